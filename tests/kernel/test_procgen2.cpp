/*
 * Checks small helpers by direct calls: a pupil's birth year compared with the school level,
 * accents turned into RTF escapes, amounts cleaned, and separated lines counted and split. Nearly
 * every test is a table of inputs and expected results walked by one loop. CalculVitesse also
 * depends on the global AnneeScolaire, hence its fixture; the other helpers are given their whole
 * input as arguments. Failures are expected as plat::Error and recognised by their number.
 */
#include "kernel/globals.h"
#include "kernel/procgen2.h"
#include "platform/error.h"
#include <QDate>
#include <QDateTime>
#include <gtest/gtest.h>
#include <ostream>

// Readable failures.
void PrintTo(const QString& s, std::ostream* os)
{
    *os << '"' << s.toStdString() << '"';
}

namespace {

// CalculVitesse reads the school year: each test sets it and puts the old one back.
class CalculVitesseTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        saved_ = AnneeScolaire;
        // The birth years expected in the tables hold for 2005 only: a standard CP pupil is born
        // in 2005 - 7 = 1998.
        AnneeScolaire = 2005;
    }
    // Runs even after a failed expectation, so a year changed inside a test does not leak into the
    // next one.
    void TearDown() override { AnneeScolaire = saved_; }

private:
    int saved_ = 0;
};

const QString Standard = QStringLiteral("Standard");
const QString EnsSpec = QStringLiteral("ens. spéc.");

// Month and day have defaults because only the year matters to the result; a test gives them when
// it wants to prove just that.
QVariant ne(int y, int m = 6, int d = 15)
{
    return QDate(y, m, d);
}

TEST_F(CalculVitesseTest, BirthYearAgainstLevel)
{
    // The birth date is a QVariant so that dates, date-times, texts and nulls can share one table.
    struct Case {
        const char* niveau;
        QVariant naissance;
        QString attendu;
    };
    // The standard birth year goes back by one with each level, from 2000 for MS to 1994 for CM2.
    // Around it, for CP: 1999 and 2000 are one and two years ahead, 2001 gives an empty string,
    // 1997 and 1996 are one and two years late, and 1995 or 1980 give the special class. Level
    // names must match exactly, case and trailing blank included.
    const Case cases[] = {
        {"CP", ne(1998, 3, 14), Standard},
        {"CP", ne(1999), QStringLiteral("1 an d'avance")},
        {"CP", ne(2000), QStringLiteral("2 ans d'avance")},
        {"CP", ne(2001), QString()},
        {"CP", ne(1997), QStringLiteral("1 an de retard")},
        {"CP", ne(1996), QStringLiteral("2 ans de retard")},
        {"CP", ne(1995), EnsSpec},
        {"CP", ne(1980), EnsSpec},
        {"MS", ne(2000), Standard},
        {"MS", ne(1997), EnsSpec},
        {"GS", ne(1999), Standard},
        {"CE1", ne(1997), Standard},
        {"CE2", ne(1996), Standard},
        {"CM1", ne(1995), Standard},
        {"CM2", ne(1994), Standard},
        {"CM2", ne(1992), QStringLiteral("2 ans de retard")},
        {"CM2", ne(1991), EnsSpec},
        // Only the calendar year counts.
        {"CP", ne(1998, 1, 1), Standard},
        {"CP", ne(1998, 12, 31), Standard},
        {"CP", QDateTime(QDate(1998, 12, 31), QTime(23, 59)), Standard},
        // A text that reads as a date, two-digit years included.
        {"CP", QStringLiteral("14/03/1998"), Standard},
        {"CP", QStringLiteral("14/03/98"), Standard},
        {"CP", QStringLiteral("1998-03-14"), Standard},
        {"CP", QStringLiteral("1998-03-14 00:00:00"), Standard},
        // Fixed levels ignore the date, even a null one.
        {"PS", ne(1990), Standard},
        {"TPS", ne(2010), Standard},
        {"PS", QVariant(), Standard},
        {"Adapt.", ne(1998), EnsSpec},
        {"Perf./CLIS", QVariant(), EnsSpec},
        // A null date matches no year.
        {"CP", QVariant(), QString()},
        {"CM2", QVariant(QDate()), QString()},
        // Other levels, and levels not written exactly.
        {"CLIN", ne(1998), QString()},
        {"n.c.", ne(1998), QString()},
        {"", ne(1998), QString()},
        {"cp", ne(1998), QString()},
        {"CP ", ne(1998), QString()},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.niveau) + " " + c.naissance.toString().toStdString());
        EXPECT_EQ(CalculVitesse(c.naissance, QString::fromUtf8(c.niveau)), c.attendu);
    }
}

// In 2006 the standard CP year becomes 1999. A pupil born in 1998 is then one year late, and one
// born in 2001, too far ahead for a result in 2005, is two years ahead.
TEST_F(CalculVitesseTest, NextSchoolYearMovesTowardsLate)
{
    EXPECT_EQ(CalculVitesse(ne(1998), QStringLiteral("CP")), Standard);
    AnneeScolaire = 2006;
    EXPECT_EQ(CalculVitesse(ne(1998), QStringLiteral("CP")), QStringLiteral("1 an de retard"));
    EXPECT_EQ(CalculVitesse(ne(2001), QStringLiteral("CP")), QStringLiteral("2 ans d'avance"));
}

TEST_F(CalculVitesseTest, NotADateIsATypeErrorWhateverTheLevel)
{
    // A bare year is no date, as text or as a number, and neither is 31 February. Unlike these, a
    // null is accepted by the tests above.
    const QVariant pasDates[] = {QStringLiteral("abc"), QStringLiteral(""), QStringLiteral("1998"),
                                 QStringLiteral("31/02/1998"), QVariant(1998)};
    for (const QVariant& v : pasDates) {
        // PS ignores the date when it gives its result, yet a value that is no date still raises
        // error 13: the conversion comes before the choice by level.
        for (const char* niveau : {"CP", "PS"}) {
            try {
                CalculVitesse(v, QString::fromLatin1(niveau));
                // Reached only if the call returned normally; it records the failure and lets the
                // remaining cases run.
                ADD_FAILURE() << "no error for " << v.toString().toStdString();
            } catch (const plat::Error& e) {
                EXPECT_EQ(e.number(), 13);
            }
        }
    }
}

// Each escape is the letter's Windows-1252 code in hexadecimal, so é, code E9, becomes \'e9.
// Braces and backslashes are left alone, so a text holding them needs DocumentRtf::valeur or
// echappe to be written as plain RTF text.
TEST(AccentsRtf, EscapesTheFifteenLowerCaseLetters)
{
    const struct {
        QString texte, attendu;
    } cases[] = {
        {QStringLiteral("élève à l'école"), QStringLiteral("\\'e9l\\'e8ve \\'e0 l'\\'e9cole")},
        {QStringLiteral("Noël"), QStringLiteral("No\\'ebl")},
        {QStringLiteral("éèçàùêâôûîäëïüö"),
         QStringLiteral("\\'e9\\'e8\\'e7\\'e0\\'f9\\'ea\\'e2\\'f4\\'fb\\'ee\\'e4\\'eb\\'ef\\'fc\\'f6")},
        // Capitals, other letters and RTF's specials go through unchanged.
        {QStringLiteral("ÉCOLE"), QStringLiteral("ÉCOLE")},
        {QStringLiteral("ÀÇÈñœ€ÿ"), QStringLiteral("ÀÇÈñœ€ÿ")},
        {QStringLiteral("{a}\\b"), QStringLiteral("{a}\\b")},
        {QString(), QString()},
    };
    for (const auto& c : cases)
        EXPECT_EQ(AccentsRtf(c.texte), c.attendu) << c.texte.toStdString();
}

// A point becomes a comma, digits, minus signs and commas stay, and the rest is dropped: "1
// 234.50" loses its space and gives 1234,50. The result may be empty or not a valid number, as
// 1,234,5- shows, so a caller cannot take it for an amount without checking.
TEST(NettoieSomme, KeepsDigitsMinusAndCommas)
{
    const struct {
        QString valeur, attendu;
    } cases[] = {
        {QStringLiteral("12.50"), QStringLiteral("12,50")},
        {QStringLiteral("12.50 €"), QStringLiteral("12,50")},
        {QStringLiteral("1 234.50"), QStringLiteral("1234,50")},
        {QStringLiteral("-15"), QStringLiteral("-15")},
        {QStringLiteral("abc"), QString()},
        {QString(), QString()},
        // A French amount keeps its decimal mark.
        {QStringLiteral("12,50"), QStringLiteral("12,50")},
        {QStringLiteral("0,00"), QStringLiteral("0,00")},
        {QStringLiteral("0.00"), QStringLiteral("0,00")},
        {QStringLiteral("+1'234,5"), QStringLiteral("1234,5")},
        // Not checked: several marks or signs stay.
        {QStringLiteral("1.234,5-"), QStringLiteral("1,234,5-")},
        // Only the ASCII digits are digits.
        {QStringLiteral("١٢"), QString()},
    };
    for (const auto& c : cases)
        EXPECT_EQ(NettoieSomme(c.valeur), c.attendu) << c.valeur.toStdString();
}

// A whole double comes out without decimals: -15.0 gives -15.
TEST(NettoieSomme, NumberIsTurnedIntoTextFirst)
{
    EXPECT_EQ(NettoieSomme(12.5), QStringLiteral("12,5"));
    EXPECT_EQ(NettoieSomme(-15.0), QStringLiteral("-15"));
}

// NombreChamps counts separators of every kind, whichever one TrouveSeparateur returns. In
// "nom;prenom;12, rue" two semicolons and one comma make four fields, though the separator found
// is the comma. An empty line still has one field.
TEST(SeparatedLine, SeparatorAndFieldCount)
{
    const struct {
        QString ligne, separateur;
        qint16 champs;
    } cases[] = {
        {QStringLiteral("nom;prenom;CP"), QStringLiteral(";"), 3},
        {QStringLiteral("nom;prenom;12, rue"), QStringLiteral(","), 4},
        {QStringLiteral("nom,prenom\tCP"), QStringLiteral("\t"), 3},
        {QStringLiteral("nom"), QString(), 1},
        {QString(), QString(), 1},
        {QStringLiteral(";;"), QStringLiteral(";"), 3},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(TrouveSeparateur(c.ligne), c.separateur) << c.ligne.toStdString();
        EXPECT_EQ(NombreChamps(c.ligne), c.champs) << c.ligne.toStdString();
    }
}

TEST(SeparatedLine, FieldCountPastSixteenBitsIsAnError)
{
    // n separators make n + 1 fields: 32766 of them reach 32767, the largest signed 16-bit value,
    // and one more raises error 6.
    EXPECT_EQ(NombreChamps(QString(32766, u';')), 32767);
    try {
        NombreChamps(QString(32767, u';'));
        ADD_FAILURE() << "no overflow error";
    } catch (const plat::Error& e) {
        EXPECT_EQ(e.number(), 6);
    }
}

// Fields are numbered from 1. An empty field and a number out of range both give a single space,
// so the caller cannot tell them apart and never gets an empty string in these cases.
TEST(SeparatedLine, ExtractField)
{
    // Field 2 is quoted and field 3 is empty; numbers 5, 0 and -1 fall outside the line.
    const QString quatre = QStringLiteral("nom;\"prenom\";;CP");
    const struct {
        QString separateur;
        int n;
        QString ligne, attendu;
    } cases[] = {
        {QStringLiteral(";"), 1, quatre, QStringLiteral("nom")},
        {QStringLiteral(";"), 2, quatre, QStringLiteral("prenom")},
        {QStringLiteral(";"), 3, quatre, QStringLiteral(" ")},
        {QStringLiteral(";"), 4, quatre, QStringLiteral("CP")},
        {QStringLiteral(";"), 5, quatre, QStringLiteral(" ")},
        {QStringLiteral(";"), 0, quatre, QStringLiteral(" ")},
        {QStringLiteral(";"), -1, quatre, QStringLiteral(" ")},
        // Only the given separator splits.
        {QStringLiteral(","), 1, QStringLiteral("a;b,c"), QStringLiteral("a;b")},
        {QStringLiteral(","), 2, QStringLiteral("a;b,c"), QStringLiteral("c")},
        {QStringLiteral("\t"), 2, QStringLiteral("a,b\tc;d"), QStringLiteral("c;d")},
        // Quotes do not protect a separator and vanish anywhere in the field.
        {QStringLiteral(";"), 1, QStringLiteral("\"a;b\""), QStringLiteral("a")},
        {QStringLiteral(";"), 2, QStringLiteral("\"a;b\""), QStringLiteral("b")},
        {QStringLiteral(";"), 1, QStringLiteral("l'\"ami\" x"), QStringLiteral("l'ami x")},
        {QStringLiteral(";"), 1, QStringLiteral("\"\";b"), QStringLiteral(" ")},
        // No separator found: the whole line is field 1.
        {QString(), 1, QStringLiteral("nom prenom"), QStringLiteral("nom prenom")},
        {QString(), 2, QStringLiteral("nom prenom"), QStringLiteral(" ")},
        {QStringLiteral(";"), 1, QString(), QStringLiteral(" ")},
    };
    for (const auto& c : cases) {
        const int n = c.n;
        EXPECT_EQ(ExtraitChamp(c.separateur, n, c.ligne), c.attendu)
            << c.separateur.toStdString() << " " << c.n << " " << c.ligne.toStdString();
        EXPECT_EQ(n, c.n);
    }
}

} // namespace
