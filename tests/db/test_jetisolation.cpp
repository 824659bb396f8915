// A damaged Jet file can neither freeze nor crash the program: the reader
// program's failures are the file's error 3343, its answer is checked to its
// last byte, and our own reading checks every size it takes from a row.
#include "db/jetanswer.h"
#include "db/jetfile.h"
#include "db/jetread/jetread.h"
#include "support/errorof.h"
#include "support/jetfixture.h"
#include "support/localzone.h"
#include "support/testroot.h"
#include <QElapsedTimer>
#include <QFile>
#include <QJsonArray>
#include <QJsonObject>
#include <QProcess>
#include <QRegularExpression>
#include <cmath>
#include <cstring>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <unistd.h>

namespace {

namespace ja = db::jetanswer;

QByteArray dataBytes(const QString& name)
{
    QFile f(jetfixture::dataFile(name));
    EXPECT_TRUE(f.open(QIODevice::ReadOnly)) << qPrintable(name);
    return f.readAll();
}

class JetEndommage : public ::testing::TestWithParam<QString> { };

// Each one ends, within the reader's bounds, with 3343 at its opening or at a
// table's reading; the file keeps its bytes and the next file reads as ever.
TEST_P(JetEndommage, EndsWithUnreadableInBoundedTime)
{
    TestRoot root;
    const QString path = QStringLiteral("C:\\D\\ELEVES2000.MDB");
    const QByteArray bytes = jetfixture::damagedFile(GetParam());
    root.writeFile(path, bytes);
    QElapsedTimer t;
    t.start();
    const int err = errorOf([&] {
        const auto jet = db::JetFile::open(path);
        for (const QString& table : jet->tableNames())
            jet->readTable(table);
    });
    EXPECT_EQ(err, 3343);
    EXPECT_LT(t.elapsed(), ja::ReaderSilenceMs + 10000);
    EXPECT_EQ(root.readFile(path), bytes);

    root.writeFile(QStringLiteral("C:\\D\\SAIN.MDB"), dataBytes(QStringLiteral("samples/testV2000.mdb")));
    EXPECT_EQ(
        db::JetFile::open(QStringLiteral("C:\\D\\SAIN.MDB"))->readTable(QStringLiteral("Table1")).rows.size(), 2u);
}

INSTANTIATE_TEST_SUITE_P(Jet, JetEndommage, ::testing::ValuesIn(jetfixture::damagedFiles()), [](const auto& info) {
    return QString(info.param)
        .replace(QRegularExpression(QStringLiteral("[^A-Za-z0-9]")), QStringLiteral("_"))
        .toStdString();
});

// A reader that is not there, or that answers anything but the answer, is the
// file's 3343.
TEST(JetLecteur, AReaderThatFailsIsTheFilesError)
{
    TestRoot root;
    const QString path = QStringLiteral("C:\\D\\A.MDB");
    root.writeFile(path, dataBytes(QStringLiteral("samples/testV1997.mdb")));
    const QByteArray before = qgetenv("PERLINOR_JETREADER");
    const struct {
        const char* programme;
    } cas[] = {{"/nonexistent/jetreader"}, {"/bin/true"}, {"/bin/false"}, {"/bin/ls"}};
    for (const auto& c : cas) {
        qputenv("PERLINOR_JETREADER", c.programme);
        EXPECT_EQ(errorOf([&] { db::JetFile::open(path); }), 3343) << c.programme;
    }
    if (before.isEmpty())
        qunsetenv("PERLINOR_JETREADER");
    else
        qputenv("PERLINOR_JETREADER", before);
    EXPECT_EQ(db::JetFile::open(path)->version(), 3);
}

// libmdb prints on both standard streams when a file is damaged: none of it reaches the
// answer, which stays a stream of whole messages, nor the reader's standard error.
TEST(JetLecteur, LibmdbsPrintsNeverReachTheAnswer)
{
    TestRoot root;
    const QString path = root.native(QStringLiteral("C:\\D\\FOURNIT2.MDB"));
    root.writeFile(
        QStringLiteral("C:\\D\\FOURNIT2.MDB"), jetfixture::damagedFile(QStringLiteral("crash-usagemap-FOURNIT2.mdb")));
    for (const QStringList& args : {QStringList{path}, QStringList{path, QStringLiteral("Fournit1")}}) {
        QProcess p;
        p.start(db::JetFile::readerProgram(), args);
        ASSERT_TRUE(p.waitForFinished(ja::ReaderSilenceMs)) << qPrintable(args.join(u' '));
        EXPECT_EQ(p.readAllStandardError(), QByteArray()) << qPrintable(args.join(u' '));
        const QByteArray out = p.readAllStandardOutput();
        ja::Reader r;
        EXPECT_TRUE(r.feed(out)) << qPrintable(r.why());
        ja::Message m;
        int messages = 0;
        while (r.next(m))
            ++messages;
        EXPECT_FALSE(r.malformed()) << qPrintable(r.why());
        EXPECT_GT(messages, 0) << qPrintable(args.join(u' '));
    }
}

// Bodies that do not hold what they say are refused, whatever their lengths
// claim.
TEST(JetReponse, EveryLengthIsChecked)
{
    ja::TableInfo table;
    table.name = QStringLiteral("T");
    table.columns = QStringList{QStringLiteral("N"), QStringLiteral("Texte")};
    table.kinds = {ja::Kind::Integer, ja::Kind::Text};
    table.rows = 1;

    const auto le32 = [](quint32 v) { return QByteArray(1, char(v)) + char(v >> 8) + char(v >> 16) + char(v >> 24); };
    const QByteArray texte = QByteArray(1, char(ja::Tag::Text)) + le32(4) + QByteArray("a\0b\0", 4);
    const QByteArray entier = QByteArray(1, char(ja::Tag::Int)) + le32(7);
    const struct {
        const char* quoi;
        QByteArray corps;
        bool bon;
    } cas[] = {
        {"one row", le32(1) + entier + texte, true},
        {"count past the body", le32(0xffffffffu) + entier + texte, false},
        {"text longer than the body", le32(1) + entier + QByteArray(1, char(ja::Tag::Text)) + le32(0x7ffffff0), false},
        {"odd text length", le32(1) + entier + QByteArray(1, char(ja::Tag::Text)) + le32(3) + "abc", false},
        {"cell of another kind", le32(1) + texte + texte, false},
        {"unknown tag", le32(1) + entier + QByteArray(1, char(9)), false},
        {"bytes left over", le32(1) + entier + texte + "x", false},
        {"row cut short", le32(1) + entier, false},
    };
    for (const auto& c : cas) {
        std::vector<std::vector<QVariant>> rows;
        EXPECT_EQ(ja::parseRows(c.corps, table, rows), c.bon) << c.quoi;
        if (c.bon) {
            ASSERT_EQ(rows.size(), 1u);
            EXPECT_EQ(rows[0][0], 7);
            EXPECT_EQ(rows[0][1], QStringLiteral("ab"));
        }
    }

    ja::Reader r;
    EXPECT_FALSE(r.feed(QByteArray("PJETREPX")));
    ja::Reader longue;
    ASSERT_TRUE(longue.feed(QByteArray(ja::Magic, ja::MagicLength) + 'R' + le32(ja::MaxMessage + 1)));
    ja::Message m;
    EXPECT_FALSE(longue.next(m));
    EXPECT_TRUE(longue.malformed());
}

// A date cell is the day alone at midnight, else that day at that time: the time the file holds
// even where the local clock skips it (summer time in Paris), never an unreadable answer.
TEST(JetReponse, DatesAreTheDayAndTimeTheFileHolds)
{
    const LocalZone paris("Europe/Paris");
    ja::TableInfo table;
    table.name = QStringLiteral("T");
    table.columns = QStringList{QStringLiteral("Le")};
    table.kinds = {ja::Kind::Date};
    table.rows = 1;
    const auto cellule = [](double serial) {
        QByteArray b("\x01\0\0\0", 4);
        b += char(ja::Tag::Date);
        quint64 bits;
        std::memcpy(&bits, &serial, sizeof bits);
        for (int i = 0; i < 8; ++i)
            b += char(bits >> (8 * i));
        return b;
    };
    const QDate origine(1899, 12, 30);
    // Before 30/12/1899 the days count negative, the time of day still forward.
    const auto serie = [&](const QDate& d, const QTime& t) {
        const double jours = double(origine.daysTo(d));
        const double fraction = t.msecsSinceStartOfDay() / 86400000.0;
        return jours < 0 ? jours - fraction : jours + fraction;
    };
    const struct {
        QDate day;
        QTime time; // invalid: the day alone
    } cas[] = {
        {QDate(2024, 3, 31), QTime()},
        {QDate(2024, 3, 31), QTime(2, 30)},
        {QDate(2024, 3, 31), QTime(3, 0)},
        {QDate(2024, 10, 27), QTime(2, 30)},
        {QDate(1850, 6, 15), QTime(12, 0)},
        {QDate(1969, 12, 31), QTime(23, 59, 59)},
        {QDate(2050, 3, 27), QTime(2, 0, 1)},
        {QDate(2107, 1, 1), QTime()},
    };
    for (const auto& c : cas) {
        std::vector<std::vector<QVariant>> rows;
        ASSERT_TRUE(ja::parseRows(cellule(serie(c.day, c.time.isValid() ? c.time : QTime(0, 0))), table, rows))
            << qPrintable(c.day.toString()) << " " << qPrintable(c.time.toString());
        const QVariant& v = rows.at(0).at(0);
        if (!c.time.isValid()) {
            EXPECT_EQ(v.typeId(), QMetaType::QDate);
            EXPECT_EQ(v.toDate(), c.day);
            continue;
        }
        EXPECT_EQ(v.typeId(), QMetaType::QDateTime);
        EXPECT_EQ(v.toDateTime().date(), c.day) << qPrintable(c.time.toString());
        EXPECT_EQ(v.toDateTime().time(), c.time) << qPrintable(c.day.toString());
    }
    std::vector<std::vector<QVariant>> rows;
    EXPECT_FALSE(ja::parseRows(cellule(std::nan("")), table, rows));
}

// Our own reading, in this process: a row whose sizes or offsets are changed
// gives its rows or 3343, never a size taken unchecked (std::bad_alloc, a
// crash).
TEST(JetLecture, ChangedRowBytesGiveTheRowsOrUnreadable)
{
    for (const char* format : {"jet3", "jet4"}) {
        TestRoot root;
        const QString path = root.native(QStringLiteral("C:\\D\\T.MDB"));
        const QJsonObject description{{"format", format},
            {"tables",
                QJsonArray{QJsonObject{{"name", "T"},
                    {"columns",
                        QJsonArray{
                            QJsonArray{"N", "long"}, QJsonArray{"Texte", "text", 50}, QJsonArray{"Note", "memo"}}},
                    {"rows", QJsonArray{QJsonArray{1, "abcdefghij", "klmnopqrst"}}}}}}};
        ASSERT_TRUE(jetfixture::write(description, path));
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::ReadOnly));
        const QByteArray sain = f.readAll();
        f.close();
        const bool jet4 = QByteArray(format) == "jet4";
        const QByteArray texte = jet4 ? QByteArray("a\0b\0c\0d\0e\0f\0g\0h\0i\0j\0", 20) : QByteArray("abcdefghij");
        const QByteArray note = jet4 ? QByteArray("k\0l\0m\0n\0o\0p\0q\0r\0s\0t\0", 20) : QByteArray("klmnopqrst");
        const qsizetype debut = sain.indexOf(texte);
        const qsizetype fin = sain.indexOf(note);
        ASSERT_GT(debut, 0);
        ASSERT_GT(fin, debut);
        // The memo's 12-byte head before its text, and the row's end: offsets,
        // counts, null mask.
        std::vector<qsizetype> octets;
        for (qsizetype i = fin - 12; i < fin - 4; ++i)
            octets.push_back(i);
        for (qsizetype i = fin + note.size(); i < fin + note.size() + (jet4 ? 10 : 6); ++i)
            octets.push_back(i);
        int refuses = 0;
        const int vide = open("/dev/null", O_WRONLY);
        for (const qsizetype i : octets)
            for (const char v : {char(0x00), char(0x7f), char(0xff), char(sain[i] + 1)}) {
                QByteArray b = sain;
                if (b[i] == v)
                    continue;
                b[i] = v;
                QFile g(path);
                ASSERT_TRUE(g.open(QIODevice::WriteOnly | QIODevice::Truncate));
                g.write(b);
                g.close();
                ja::Writer w(vide);
                try {
                    db::jetread::read(path, QStringLiteral("T"), w);
                } catch (const plat::Error& e) {
                    EXPECT_EQ(e.number(), 3343) << format << " byte " << i << " = " << int(uchar(v));
                    ++refuses;
                } catch (const std::exception& e) {
                    ADD_FAILURE() << format << " byte " << i << " = " << int(uchar(v)) << ": " << e.what();
                }
            }
        close(vide);
        EXPECT_GT(refuses, 0) << format;
    }
}

} // namespace

namespace {

// No test, a timing run by hand (as every DISABLED_ test of the suite is): the time to stream a
// Jet4 pupils' table of 10 000 and 30 000 rows through the reader into this program's values.
//   test_db --gtest_also_run_disabled_tests --gtest_filter='JetLecteur.DISABLED_*'
TEST(JetLecteur, DISABLED_ReadingTimeOfTenAndThirtyThousandPupils)
{
    for (const int n : {10000, 30000}) {
        TestRoot root;
        const QString path = root.native(QStringLiteral("C:\\D\\E.MDB"));
        QJsonArray rows;
        for (int i = 0; i < n; ++i)
            rows.append(QJsonArray{QStringLiteral("NOM%1").arg(i), QStringLiteral("Prénom%1").arg(i), "F", "2015-03-01",
                "Saint-Étienne", 42, i % 2 == 0, "12 rue des Écoles, bâtiment B", "42000",
                QStringLiteral("Observation de l'élève %1, avec des accents éèà.").arg(i), 1.5});
        const QJsonObject description{{"format", "jet4"},
            {"tables",
                QJsonArray{QJsonObject{{"name", "eleves"},
                    {"columns",
                        QJsonArray{QJsonArray{"Nom", "text", 30}, QJsonArray{"Prénom", "text", 30},
                            QJsonArray{"Sexe", "text", 1}, QJsonArray{"Naissance", "datetime"},
                            QJsonArray{"Lieu", "text", 50}, QJsonArray{"département", "integer"},
                            QJsonArray{"Cantine", "boolean"}, QJsonArray{"adresse", "text", 100},
                            QJsonArray{"Code_Postal", "text", 5}, QJsonArray{"Observ", "memo"},
                            QJsonArray{"reel1", "double"}}},
                    {"rows", rows}}}}};
        ASSERT_TRUE(jetfixture::write(description, path));
        QElapsedTimer t;
        t.start();
        const auto jet = db::JetFile::open(QStringLiteral("C:\\D\\E.MDB"));
        const auto r = jet->rows(QStringLiteral("eleves"));
        std::vector<QVariant> row;
        int got = 0;
        while (r->next(row))
            ++got;
        EXPECT_EQ(got, n);
        std::printf("%d pupils: %lld ms\n", n, static_cast<long long>(t.elapsed()));
    }
}

} // namespace
