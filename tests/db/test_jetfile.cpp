// The Jet files of the Windows versions, read through libmdb, on two databases written by the
// real engine (Jet3 and Jet4).
#include "db/database.h"
#include "db/jetfile.h"
#include "support/baseessai.h"
#include "support/errorof.h"
#include "support/jetfixture.h"
#include "support/testroot.h"
#include <QCryptographicHash>
#include <QDate>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <gtest/gtest.h>

namespace {

// Returns the whole content of one sample file. The check is EXPECT because ASSERT_* needs a
// function returning void; when the open fails, the failure is recorded and the test goes on with
// whatever readAll gives.
QByteArray sample(const char* name)
{
    QFile f(jetfixture::dataFile(QStringLiteral("samples/") + QString::fromLatin1(name)));
    EXPECT_TRUE(f.open(QIODevice::ReadOnly)) << name;
    return f.readAll();
}

// The version is more than an expected result: it also selects the row order in expectedRows, the
// page size of the cuts and the suffix of the test's name.
struct Sample {
    const char* file;
    int version;
};

// SetUp runs before each test and writes the sample afresh under a new root, so a test may cut the
// file or change its permissions without touching the next one.
class JetSamples : public ::testing::TestWithParam<Sample> {
protected:
    TestRoot root;
    QString path = QStringLiteral("C:\\ANCIEN\\TEST.MDB");
    // The sample as first written: the reference for "unchanged", and the source from which the
    // cuts are taken.
    QByteArray bytes;
    void SetUp() override
    {
        bytes = sample(GetParam().file);
        root.writeFile(path, bytes);
    }
};

// Table1's two rows, in the file's order: the row of "a" comes first in the Jet3 file.
std::vector<QVariantList> expectedRows(int version)
{
    // The C++ types count as much as the values, since the test compares typeId too: whole numbers
    // are int, column H is qint64, a date without time is QDate and the yes/no column is the int
    // -1 or 0.
    const QVariantList first = {QStringLiteral("abcdefg"), QStringLiteral("hijklmnop"), 2, 222, 333333333, 444.555,
                                QDate(1974, 9, 21), qint64(35000), -1};
    const QVariantList second = {QStringLiteral("a"), QStringLiteral("b"), 0, 0, 0, 0.0, QDate(1981, 12, 12),
                                 qint64(0), 0};
    return version == 3 ? std::vector<QVariantList>{second, first} : std::vector<QVariantList>{first, second};
}

TEST_P(JetSamples, ReadsEveryTypeOfTable1AsThisSystemsValues)
{
    const auto jet = db::JetFile::open(path);
    EXPECT_EQ(jet->version(), GetParam().version);
    const QStringList tables = jet->tableNames();
    for (const char* t : {"Table1", "Table2", "Table3", "Table4"})
        EXPECT_TRUE(tables.contains(QString::fromLatin1(t))) << t;
    EXPECT_FALSE(tables.contains(QStringLiteral("MSysObjects")));

    // Asked in capitals, the table is found all the same, and its name comes back as the file
    // spells it.
    const db::JetFile::Table t = jet->readTable(QStringLiteral("TABLE1"));
    EXPECT_EQ(t.name, QStringLiteral("Table1"));
    EXPECT_EQ(t.columns, (QStringList{"A", "B", "C", "D", "E", "F", "G", "H", "I"}));
    const auto expected = expectedRows(GetParam().version);
    // ASSERT, because the loop below indexes t.rows by the expected size.
    ASSERT_EQ(t.rows.size(), expected.size());
    for (size_t r = 0; r < expected.size(); ++r)
        for (int c = 0; c < expected[r].size(); ++c) {
            const QVariant& got = t.rows[r][size_t(c)];
            EXPECT_EQ(got, expected[r][c]) << "row " << r << " column " << c;
            // QVariant's == converts between numeric types, so an int would pass for an equal
            // qint64; only the type id tells them apart.
            EXPECT_EQ(got.typeId(), expected[r][c].typeId()) << "row " << r << " column " << c;
        }
    EXPECT_TRUE(jet->readTable(QStringLiteral("Table2")).rows.empty());
}

TEST_P(JetSamples, RecordsetWalksTheRowsByFieldNameWithoutCaseAndCannotWrite)
{
    const auto source = db::SourceDatabase::open(path);
    EXPECT_TRUE(source->isJet());
    const auto rs = source->openRecordset(QStringLiteral("table1"));
    EXPECT_FALSE(rs->updatable());
    EXPECT_EQ(rs->RecordCount(), 2);
    QStringList seen;
    // The rows are gathered without regard to order, as the two samples hold them in opposite
    // orders. The loop also leaves the recordset at EOF, which the 3021 check below relies on.
    for (rs->MoveFirst(); !rs->isEOF(); rs->MoveNext())
        seen << rs->value(QStringLiteral("a")).toString() + u'/' + rs->value(QStringLiteral("h")).toString();
    EXPECT_EQ(seen.size(), 2);
    EXPECT_TRUE(seen.contains(QStringLiteral("abcdefg/35000")));
    EXPECT_EQ(errorOf([&] { rs->value(QStringLiteral("A")); }), 3021);
    // Back on a current row, so that the unknown field name is what raises 3265, not the missing
    // row.
    rs->MoveFirst();
    EXPECT_EQ(errorOf([&] { rs->value(QStringLiteral("Z")); }), 3265);
    EXPECT_EQ(errorOf([&] { rs->Edit(); }), 3027);
    EXPECT_EQ(errorOf([&] { rs->AddNew(); }), 3027);
    EXPECT_EQ(errorOf([&] { rs->Delete(); }), 3027);
    EXPECT_EQ(errorOf([&] { source->openRecordset(QStringLiteral("eleves")); }), 3078);
    const auto empty = source->openRecordset(QStringLiteral("Table3"));
    EXPECT_TRUE(empty->isEOF() && empty->isBOF());
    EXPECT_EQ(errorOf([&] { empty->MoveFirst(); }), 3021);
    source->close();
}

TEST_P(JetSamples, ReadingLeavesTheFileAsItWasAndWorksOnAReadOnlyFile)
{
    const QString native = root.native(path);
    QFile::setPermissions(native, QFile::ReadOwner | QFile::ReadUser | QFile::ReadGroup | QFile::ReadOther);
    {
        // The inner block destroys the reader before the bytes are compared, so a write made on
        // closing would be seen too.
        const auto jet = db::JetFile::open(path);
        for (const QString& t : jet->tableNames())
            jet->readTable(t);
    }
    EXPECT_EQ(root.readFile(path), bytes);
}

// Cut at every page, the file gives all of Table1 or nothing: never fewer rows as if complete.
TEST_P(JetSamples, ATruncatedFileIsUnreadableNeverShort)
{
    const int page = GetParam().version == 3 ? 2048 : 4096;
    const int pages = int(bytes.size() / page);
    // Two cuts fall inside a page: half of the first one, and 100 bytes into the last. With Jet4's
    // 4096-byte pages the first cut leaves 2048 bytes.
    std::vector<qsizetype> cuts = {page / 2, qsizetype(pages - 1) * page + 100};
    // Whole-page cuts keep 1 to 63 pages, then all but the last 7 to 1. For a file of 100 pages
    // that is n = 1..63 and 93..99; the middle is skipped.
    for (int n = 1; n < pages; ++n)
        if (n < 64 || n > pages - 8)
            cuts.push_back(qsizetype(n) * page);
    int refused = 0;
    for (const qsizetype n : cuts) {
        root.writeFile(path, bytes.left(n));
        int rows = -1;
        // Opening and reading share one errorOf, since a cut may show at either: 3343 for an
        // unreadable file, 3078 when the table is no longer found.
        const int err = errorOf([&] {
            const auto jet = db::JetFile::open(path);
            rows = int(jet->readTable(QStringLiteral("Table1")).rows.size());
        });
        if (err == 0)
            EXPECT_EQ(rows, 2) << n << " bytes";
        else {
            EXPECT_TRUE(err == 3343 || err == 3078) << n << " bytes: " << err;
            ++refused;
        }
    }
    // Without at least one refusal, the loop would have shown nothing about truncated files.
    EXPECT_GT(refused, 0);
}

INSTANTIATE_TEST_SUITE_P(Jet, JetSamples,
                         ::testing::Values(Sample{"testV1997.mdb", 3}, Sample{"testV2000.mdb", 4}),
                         [](const auto& info) { return info.param.version == 3 ? "Jet3" : "Jet4"; });

// A file is judged by its content, not its extension: text and an empty file, both named .MDB,
// give 3343, while an absent file gives 3024. The text file must keep its bytes after being
// refused.
TEST(SourceDatabase, OpensThisSystemsDatabasesAndRefusesAnyOtherFile)
{
    TestRoot root;
    root.writeFile(QStringLiteral("C:\\D\\TEXTE.MDB"), "Nom;Prénom\r\nDUPONT;Marie\r\n");
    BaseEssai(QStringLiteral("C:\\D\\A.MDB"), db::schema::database(QStringLiteral("eleves2000")))->close();
    const auto base = db::SourceDatabase::open(QStringLiteral("C:\\D\\A.MDB"));
    EXPECT_FALSE(base->isJet());
    EXPECT_TRUE(base->openRecordset(QStringLiteral("eleves"))->isEOF());
    base->close();

    root.writeFile(QStringLiteral("C:\\D\\VIDE.MDB"), {});
    for (const char* f : {"C:\\D\\TEXTE.MDB", "C:\\D\\VIDE.MDB"}) {
        EXPECT_EQ(errorOf([&] { db::SourceDatabase::open(QString::fromLatin1(f)); }), 3343) << f;
        EXPECT_EQ(errorOf([&] { db::JetFile::open(QString::fromLatin1(f)); }), 3343) << f;
    }
    EXPECT_EQ(root.readFile(QStringLiteral("C:\\D\\TEXTE.MDB")), QByteArray("Nom;Prénom\r\nDUPONT;Marie\r\n"));
    EXPECT_EQ(errorOf([] { db::SourceDatabase::open(QStringLiteral("C:\\D\\ABSENT.MDB")); }), 3024);
    EXPECT_EQ(errorOf([] { db::JetFile::open(QStringLiteral("C:\\D\\ABSENT.MDB")); }), 3024);
}

} // namespace

namespace {

// Every type and edge value of tests/data/jet/types.json, written by mkjet in each format.
class JetTypes : public ::testing::TestWithParam<const char*> {};

TEST_P(JetTypes, EveryTypeNullAndEmptyTextAccentsCurrencyAndDates)
{
    TestRoot root;
    const QString path = QStringLiteral("C:\\T\\TYPES.MDB");
    QJsonObject description;
    {
        QFile f(jetfixture::dataFile(QStringLiteral("types.json")));
        ASSERT_TRUE(f.open(QIODevice::ReadOnly));
        description = QJsonDocument::fromJson(f.readAll()).object();
    }
    const QString variante = QString::fromLatin1(GetParam());
    // The parameter holds two settings: "jet4c" gives the format "jet4" from its first four
    // letters, and its final "c" asks for compressed text.
    description.insert(QStringLiteral("format"), variante.left(4));
    if (variante.endsWith(QLatin1String("c")))
        description.insert(QStringLiteral("compressed"), true);
    ASSERT_TRUE(jetfixture::write(description, root.native(path)));
    const QByteArray avant = root.readFile(path);

    const auto jet = db::JetFile::open(path);
    const db::JetFile::Table t = jet->readTable(QString::fromUtf8("élèves"));
    EXPECT_EQ(t.columns.join(u','), QString::fromUtf8("Nom,Prénom,Âge,Rang,Numéro,Taux,Mesure,Montant,Né le,Présent,Observations"));
    const QVariant nul;
    const auto s = [](const char* x) { return QVariant(QString::fromUtf8(x)); };
    // Midnight dates are expected as QDate, others as QDateTime. The lowest int is written as a
    // subtraction because 2147483648 does not fit an int and the literal would get a wider type,
    // failing the typeId check. In the third row the yes/no column is 0 where its neighbours are
    // Null.
    const std::vector<QVariantList> attendu = {
        {s("Cœur"), s("Éloïse"), 0, -32768, int(-2147483647 - 1), -0.25, -1234.5, qint64(-1), QDate(1899, 12, 31), -1,
         s("œuvre, Œdipe & ça")},
        {s("Œillet"), s("François"), 255, 32767, 2147483647, 1.5, 1e300, qint64(12345678),
         QDateTime(QDate(2001, 2, 3), QTime(4, 5, 6)), 0, nul},
        {QVariant(QString()), nul, nul, nul, nul, nul, nul, nul, nul, 0, QVariant(QString())},
        {s("Garçon \"Noël\""), s("Zoé"), 7, -1, -1, 3.14159, 0.1, qint64(125000),
         QDateTime(QDate(1850, 6, 15), QTime(12, 0)), -1, s("ligne 1\nligne 2")},
    };
    ASSERT_EQ(t.rows.size(), attendu.size());
    for (size_t r = 0; r < attendu.size(); ++r)
        for (int c = 0; c < attendu[r].size(); ++c) {
            const QVariant& v = t.rows[r][size_t(c)];
            EXPECT_EQ(v, attendu[r][c]) << "row " << r << " column " << c << ": " << v.toString().toStdString();
            // Separates Null from empty text: in Qt 6 a QVariant holding an empty QString is not
            // null, whereas a default QVariant is.
            EXPECT_EQ(v.isNull(), attendu[r][c].isNull()) << "row " << r << " column " << c;
            EXPECT_EQ(v.typeId(), attendu[r][c].typeId()) << "row " << r << " column " << c;
        }
    EXPECT_TRUE(jet->readTable(QStringLiteral("VIDE")).rows.empty());
    EXPECT_EQ(root.readFile(path), avant);
}

// Memos longer than libmdb's bound values (16 KB), kept on long-value pages, come whole.
TEST_P(JetTypes, LongMemosComeWhole)
{
    TestRoot root;
    const QString path = QStringLiteral("C:\\T\\MEMO.MDB");
    const QString variante = QString::fromLatin1(GetParam());
    QJsonArray rows;
    QStringList memos;
    // Lengths in characters: the two-letter pattern is repeated len / 2 times, so they must stay
    // even for column N to be true. 17000 passes 16 KB even at one byte per character.
    for (int len : {0, 100, 3000, 17000, 40000}) {
        const QString m = QString::fromUtf8("Œé").repeated(len / 2);
        memos << m;
        rows.append(QJsonArray{len, m});
    }
    QJsonObject description{{"format", variante.left(4)},
                     {"tables", QJsonArray{QJsonObject{{"name", "Notes"},
                                                       {"columns", QJsonArray{QJsonArray{"N", "long"}, QJsonArray{"Texte", "memo"}}},
                                                       {"rows", rows}}}}};
    if (variante.endsWith(QLatin1String("c")))
        description.insert(QStringLiteral("compressed"), true);
    ASSERT_TRUE(jetfixture::write(description, root.native(path)));
    const db::JetFile::Table t = db::JetFile::open(path)->readTable(QStringLiteral("notes"));
    ASSERT_EQ(t.rows.size(), size_t(memos.size()));
    // Compared as strings, so the memo of length 0 would match whether it came back Null or empty;
    // the test above makes that distinction.
    for (size_t r = 0; r < t.rows.size(); ++r)
        EXPECT_EQ(t.rows[r][1].toString(), memos[qsizetype(r)]) << "row " << r;
}

// No name generator is given, so the tests end in /0, /1 and /2, in the order of these values.
INSTANTIATE_TEST_SUITE_P(Jet, JetTypes, ::testing::Values("jet3", "jet4", "jet4c"));

} // namespace
