// A damaged Jet file can neither freeze nor crash the program: the reader
// program's failures are the file's error 3343, its answer is checked to its
// last byte, and our own reading checks every size it takes from a row.
#include "db/jetanswer.h"
#include "db/jetfile.h"
#include "db/jetread/jetread.h"
#include "support/errorof.h"
#include "support/jetfixture.h"
#include "support/testroot.h"
#include <QElapsedTimer>
#include <QFile>
#include <QJsonArray>
#include <QJsonObject>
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

struct Endommage {
    const char* nom;
    QByteArray (*bytes)();
};

QByteArray fichier(const char* nom)
{
    return dataBytes(QStringLiteral("damaged/") + QString::fromLatin1(nom));
}

// The real engine's Jet3 sample with its page 49 set to zeros.
QByteArray pageZero()
{
    QByteArray b = dataBytes(QStringLiteral("samples/testV1997.mdb"));
    b.replace(100352, 2048, QByteArray(2048, '\0'));
    return b;
}

const Endommage endommages[] = {
    {"hang_catalogue", [] { return fichier("hang-catalogue.mdb"); }},
    {"hang2", [] { return fichier("hang2.mdb"); }},
    {"hang3", [] { return fichier("hang3.mdb"); }},
    {"crash_usagemap", [] { return fichier("crash-usagemap-FOURNIT2.mdb"); }},
    {"heapoverflow_catalogue", [] { return fichier("heapoverflow-catalogue.mdb"); }},
    {"page49_zero", pageZero},
};

class JetEndommage : public ::testing::TestWithParam<Endommage> { };

// Each one ends, within the reader's bounds, with 3343 at its opening or at a
// table's reading; the file keeps its bytes and the next file reads as ever.
TEST_P(JetEndommage, EndsWithUnreadableInBoundedTime)
{
    TestRoot root;
    const QString path = QStringLiteral("C:\\D\\ELEVES2000.MDB");
    const QByteArray bytes = GetParam().bytes();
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

INSTANTIATE_TEST_SUITE_P(
    Jet, JetEndommage, ::testing::ValuesIn(endommages), [](const auto& info) { return std::string(info.param.nom); });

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
                    db::jetread::lis(path, QStringLiteral("T"), w);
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
