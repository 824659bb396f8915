// mkjet's databases as an independent reader (mdbtools) sees them, in both formats.
#include "support/jetfixture.h"

#include <gtest/gtest.h>

#include <QDate>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QProcess>
#include <QTemporaryDir>

#include <cstring>

namespace {

// One run of the parameterised tests: the name ends up in the test's name, the format goes into
// the description as it stands.
struct Variant {
    const char* name;
    const char* format;
    bool compressed; // Jet4 text in its compressed form
};

// GoogleTest finds this by argument-dependent lookup and prints the variant's name in its messages
// instead of the struct's bytes.
void PrintTo(const Variant& v, std::ostream* os)
{
    *os << v.name;
}

class MkJet : public ::testing::TestWithParam<Variant> {
protected:
    QString format() const { return QString::fromLatin1(GetParam().format); }
    // Works on a copy, so the caller's description stays neutral and serves each variant.
    // "compressed" is added only when wanted, because mkjet refuses it set to true for jet3.
    QJsonObject description(QJsonObject s) const
    {
        s.insert(QStringLiteral("format"), format());
        if (GetParam().compressed)
            s.insert(QStringLiteral("compressed"), true);
        return s;
    }
    QTemporaryDir dir_;
    QString out(const QString& name) const { return dir_.filePath(name); }
};

// Copies the double in the host's own byte order, so the search in the file needs a little-endian
// host.
QByteArray doubleBytes(double d)
{
    QByteArray b(8, '\0');
    std::memcpy(b.data(), &d, 8); // little-endian, as the file stores it
    return b;
}

// Every type and edge value of the shared description, field by field as mdb-export prints it ("*": a
// date before 30/12/1899, which mdb-export cannot print; checked in the file's bytes below).
TEST_P(MkJet, EveryTypeAndEdgeValueReadBack)
{
    const QString path = out(QStringLiteral("types.mdb"));
    QFile json(jetfixture::dataFile(QStringLiteral("types.json")));
    ASSERT_TRUE(json.open(QIODevice::ReadOnly));
    ASSERT_TRUE(jetfixture::write(description(QJsonDocument::fromJson(json.readAll()).object()), path));

    // Stands for Null in the export, to keep it apart from an empty text.
    const QString n = QStringLiteral("(nul)");
    // The first line holds the column names, so data row r is at index r. In the row of Nulls
    // "Présent" still reads "0", since a Yes/No field cannot be Null. "-0.0001" is the smallest
    // currency step, one unit below zero.
    const QList<QStringList> want{
        {"Nom", "Prénom", "Âge", "Rang", "Numéro", "Taux", "Mesure", "Montant", "Né le", "Présent", "Observations"},
        {"Cœur", "Éloïse", "0", "-32768", "-2147483648", "-0.25", "-1234.5", "-0.0001", "1899-12-31 00:00:00", "1",
         "œuvre, Œdipe & ça"},
        {"Œillet", "François", "255", "32767", "2147483647", "1.5", "1e+300", "1234.5678", "2001-02-03 04:05:06", "0", n},
        {n, n, n, n, n, n, n, n, n, "0", n},
        {"Garçon \"Noël\"", "Zoé", "7", "-1", "-1", "3.1415901", "0.1", "12.5000", "*", "1", "ligne 1\nligne 2"},
    };
    QList<QStringList> got = jetfixture::mdbExport(path, QStringLiteral("Élèves"), n);
    // Fatal on a mismatch, because the next statement indexes the fifth line directly.
    ASSERT_EQ(got.size(), want.size());
    // Overwrites the one date that cannot be compared as text, so that the rest of its row still
    // is.
    got[4][8] = QStringLiteral("*");
    for (int r = 0; r < want.size(); ++r)
        EXPECT_EQ(got[r], want[r]) << "ligne " << r;

    // 15/06/1850 at noon: the day counted back from 30/12/1899, the half day still forward.
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    const QByteArray bytes = f.readAll();
    // daysTo gives -18095 here and the half day is subtracted, not added: noon is stored as
    // -18095.5, the whole part carrying the sign and the fraction giving the time.
    const double day = double(QDate(1899, 12, 30).daysTo(QDate(1850, 6, 15)));
    EXPECT_EQ(bytes.count(doubleBytes(day - 0.5)), 1);
    // Compressed: "Garçon" one byte a letter after the mark, "Œillet" switching to two bytes for
    // its "Œ" and back; "Cœur" as it is, since that would not make it shorter.
    EXPECT_EQ(bytes.contains(QByteArray("\xFF\xFEGar\xE7on", 8)), GetParam().compressed);
    // After the FF FE mark, a zero byte switches to two-byte letters, 52 01 is U+0152 with its low
    // byte first, and another zero switches back: 11 bytes against 12 uncompressed.
    EXPECT_EQ(bytes.contains(QByteArray("\xFF\xFE\0\x52\x01\0illet", 11)), GetParam().compressed);
    // Expected in both Jet4 variants: plain, "Cœur" takes 8 bytes, and compressed it would take 9
    // with the mark and the two switches. In Jet3 a letter takes one byte, so this sequence is
    // absent.
    EXPECT_EQ(bytes.contains(QByteArray("C\0\x53\x01u\0r\0", 8)), format() == u"jet4");

    EXPECT_EQ(jetfixture::mdbTool(QStringLiteral("mdb-ver"), {path}).trimmed(), format().toUpper());
    // The exact match also shows that no table of the system catalog is listed among the user's.
    EXPECT_EQ(jetfixture::mdbTool(QStringLiteral("mdb-tables"), {QStringLiteral("-1"), path}),
              QStringLiteral("Élèves\nVide\n"));
    const QString schema = jetfixture::mdbTool(QStringLiteral("mdb-schema"), {path});
    for (const char* line : {"CREATE TABLE [Élèves]", "[Nom]\t\t\tText (30)", "[Prénom]\t\t\tText (20)",
                             "[Âge]\t\t\tByte", "[Rang]\t\t\tInteger", "[Numéro]\t\t\tLong Integer",
                             "[Taux]\t\t\tSingle", "[Mesure]\t\t\tDouble", "[Montant]\t\t\tCurrency",
                             "[Né le]\t\t\tDateTime", "[Présent]\t\t\tBoolean", "[Observations]\t\t\tMemo",
                             "CREATE TABLE [Vide]", "[Libellé]\t\t\tText (50)"})
        EXPECT_TRUE(schema.contains(QString::fromUtf8(line))) << line;
}

// Hundreds of rows over many pages, a table of many columns whose definition takes more than
// a page, rows longer than 256 bytes, and memos in the row, on a long-value page, and over
// several pages.
TEST_P(MkJet, ManyRowsLongRowsAndLongMemos)
{
    QJsonArray cols{QJsonArray{"Numéro", "long"}, QJsonArray{"Nom", "text", 255}, QJsonArray{"Note", "memo"}};
    for (int c = 0; c < 70; ++c)
        cols.append(QJsonArray{QStringLiteral("Colonne supplémentaire %1").arg(c), "text", 10});
    // Row r takes length r % 6, so 50 rows get each size; length 0 becomes a Null below.
    const int memoLengths[] = {0, 40, 1000, 1500, 5000, 12000};
    QJsonArray rows;
    for (int r = 0; r < 300; ++r) {
        const int len = memoLengths[r % 6];
        // The name is repeated 1 to 20 times: row 299 holds 20 copies of 9 letters, 180 in all, or
        // 360 bytes in uncompressed Jet4. Memos over 1000 letters are filled with "œ", which takes
        // two bytes in Jet4 even when compressed, so 12000 letters need about 24000 bytes and
        // several pages.
        QJsonArray row{r, QStringLiteral("Cœur %1 ").arg(r).repeated(r % 20 + 1).left(255),
                       len ? QJsonValue(QStringLiteral("é%1").arg(r).leftJustified(len, len <= 1000 ? u'e' : u'œ')) : QJsonValue()};
        // The Nulls shift by one column from row to row: row 0 has them in columns 0, 9, 18 and so
        // on, row 1 in 8, 17, 26. A misplaced null flag therefore shows up.
        for (int c = 0; c < 70; ++c)
            row.append((r + c) % 9 ? QJsonValue(QStringLiteral("ç%1").arg(c)) : QJsonValue());
        rows.append(row);
    }
    const QJsonObject grande{{"tables", QJsonArray{QJsonObject{{"name", "Grande"}, {"columns", cols}, {"rows", rows}},
                                                 QJsonObject{{"name", "Après"},
                                                             {"columns", QJsonArray{QJsonArray{"Clé", "integer"}}},
                                                             {"rows", QJsonArray{QJsonArray{1}, QJsonArray{2}}}}}}};
    const QString path = out(QStringLiteral("grande.mdb"));
    ASSERT_TRUE(jetfixture::write(description(grande), path)); // every field of every row, through mdb-export

    const QList<QStringList> got = jetfixture::mdbExport(path, QStringLiteral("Grande"), QStringLiteral("(nul)"));
    // 300 rows and the line of column names, so row r is at index r + 1: got[6] is row 5, whose
    // memo has 12000 letters.
    ASSERT_EQ(got.size(), 301);
    EXPECT_EQ(got[300][0], QStringLiteral("299"));
    EXPECT_EQ(got[6][2].size(), 12000);
    EXPECT_TRUE(got[6][2].startsWith(QStringLiteral("é5œœ")));
    const int pageSize = format() == u"jet3" ? 2048 : 4096;
    // At least 204800 bytes in Jet3 and 409600 in Jet4, which proves that the rows really spread
    // over many pages.
    EXPECT_GT(QFileInfo(path).size(), 100 * pageSize);
}

// Forty tables, one empty: the catalog over several pages, their usage maps over several pages.
TEST_P(MkJet, ManyTables)
{
    QJsonArray tables;
    QStringList names;
    // Table t has t rows, from none to 39, and its keys start at t * 100, so that no key occurs in
    // two tables.
    for (int t = 0; t < 40; ++t) {
        QJsonArray rows;
        for (int r = 0; r < t; ++r)
            rows.append(QJsonArray{t * 100 + r, QStringLiteral("é%1").arg(r)});
        names << QStringLiteral("Table n°%1").arg(t);
        tables.append(QJsonObject{{"name", names.back()},
                                  {"columns", QJsonArray{QJsonArray{"Clé", "long"}, QJsonArray{"Libellé", "text", 20}}},
                                  {"rows", rows}});
    }
    const QString path = out(QStringLiteral("tables.mdb"));
    ASSERT_TRUE(jetfixture::write(description(QJsonObject{{"tables", tables}}), path));
    // Also checks the order: the tables must be listed as the description gives them.
    EXPECT_EQ(jetfixture::mdbTool(QStringLiteral("mdb-tables"), {QStringLiteral("-1"), path}),
              names.join(u'\n') + u'\n');
}

// The variant's name becomes part of the test's name, so it must be unique and keep to letters,
// digits and underscores.
INSTANTIATE_TEST_SUITE_P(Formats, MkJet,
                         ::testing::Values(Variant{"jet3", "jet3", false}, Variant{"jet4", "jet4", false},
                                           Variant{"jet4_compressed", "jet4", true}),
                         [](const auto& info) { return std::string(info.param.name); });

// A description it cannot write is refused with a message naming the place, and no file is left.
TEST(MkJetSpec, RefusesWhatItCannotWrite)
{
    // Columns and rows are raw JSON pasted into the template below, and the message is only a
    // fragment of what mkjet prints. The last format closes its own quote to slip in a
    // "compressed" key, then opens "x" to use up the template's closing quote.
    const struct {
        const char* format;
        const char* columns;
        const char* rows;
        const char* message;
    } cases[] = {
        {"jet5", R"([["A","long"]])", "[]", "« format »"},
        {"jet3", R"([["A","entier"]])", "[]", "colonne « A » : type « entier » inconnu"},
        {"jet3", R"([["A","text",300]])", "[]", "taille de texte de 1 à 255"},
        {"jet3", R"([["A","text",3]])", R"([["abcd"]])", "ligne 1, colonne « A » : texte de plus de 3 caractères"},
        {"jet3", R"([["A","text",9]])", R"([["Ωmega"]])", "n'a pas d'équivalent en Windows-1252"},
        {"jet4", R"([["A","byte"]])", R"([[1],[256]])", "ligne 2, colonne « A » : entier de 0 à 255"},
        {"jet4", R"([["A","integer"]])", R"([[1.5]])", "entier de -32768 à 32767"},
        {"jet4", R"([["A","boolean"]])", R"([[null]])", "Oui/Non ne peut être Null"},
        {"jet4", R"([["A","datetime"]])", R"([["2001-02-30"]])", "date attendue"},
        {"jet4", R"([["A","currency"]])", R"([["1.23456"]])", "montant attendu"},
        {"jet4", R"([["A","currency"]])", R"([["922337203685477.5808"]])", "montant attendu"},
        {"jet4", R"([["A","currency"]])", R"([["-922337203685477.5809"]])", "montant attendu"},
        {"jet4", R"([["A","long"],["a","long"]])", "[]", "en double"},
        {"jet4", R"([["A","long"]])", R"([[1,2]])", "2 valeurs pour 1 colonnes"},
        {"jet3\",\"compressed\":true,\"x\":\"", R"([["A","long"]])", "[]", "« compressed » ne vaut que pour le format jet4"},
    };
    QTemporaryDir dir;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.message);
        const QString description = dir.filePath(QStringLiteral("description.json"));
        QFile f(description);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        // The three texts are replaced in a single call, so a percent sign in one of them is not
        // taken for a marker.
        f.write(QStringLiteral(R"({"format":"%1","tables":[{"name":"T","columns":%2,"rows":%3}]})")
                    .arg(c.format, c.columns, c.rows)
                    .toUtf8());
        // Closed before mkjet starts, so that the buffered text is on disk when the other process
        // reads it.
        f.close();
        const QString mdb = dir.filePath(QStringLiteral("t.mdb"));
        QProcess p;
        // Runs the real program rather than build(), since the exit code, the stderr text and the
        // absence of a file are what is tested.
        p.start(jetfixture::mkjetPath(), {description, mdb});
        ASSERT_TRUE(p.waitForFinished());
        // 1 is a refusal; 2 would mean that the command line was wrong.
        EXPECT_EQ(p.exitCode(), 1);
        EXPECT_TRUE(QString::fromUtf8(p.readAllStandardError()).contains(QString::fromUtf8(c.message)));
        EXPECT_FALSE(QFile::exists(mdb));
    }
}

} // namespace
