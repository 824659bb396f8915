/*
 * Checks how numbers, amounts, texts and dates are converted to and from text by vb, then the
 * clock and the error texts of plat. Most tests walk a table of inputs with the results expected,
 * and name the failing input in the message. Failures are checked through errorOf, which runs a
 * lambda and gives the number of the error it raised: 5, 6 or 13 here. The tests share no data and
 * can run in any order, but the clock's date and time are global, so the test that sets them also
 * clears them.
 */
#include "helpers.h"
#include "platform/clock.h"
#include "platform/error.h"
#include "platform/vb.h"
#include <gtest/gtest.h>
#include <limits>

TEST(Conversions, NumbersToText)
{
    // Str and CStr differ in three ways: Str puts a space where a minus sign would stand, writes a
    // point and drops the zero before it, while CStr writes a comma and keeps that zero. So 0.5
    // gives " .5" and "0,5". Negative zero must come out as plain zero in both.
    const struct {
        double v;
        const char* str;
        const char* cstr;
    } cases[] = {
        {13, " 13", "13"},
        {-2, "-2", "-2"},
        {0, " 0", "0"},
        {-0.0, " 0", "0"},
        {1.5, " 1.5", "1,5"},
        {0.5, " .5", "0,5"},
        {-0.25, "-.25", "-0,25"},
        {0.1 + 0.2, " .3", "0,3"}, // 15 significant digits, as the platform shows doubles
        {123456789012345.0, " 123456789012345", "123456789012345"},
        {1e20, " 1E+20", "1E+20"},
        {1.5e-7, " 1.5E-07", "1,5E-07"},
        {2025, " 2025", "2025"},
        {-999999999999999.0, "-999999999999999", "-999999999999999"},
        {1e15, " 1E+15", "1E+15"},
        {-1e15, "-1E+15", "-1E+15"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(vb::Str(c.v), W(c.str)) << c.v;
        EXPECT_EQ(vb::CStr(c.v), W(c.cstr)) << c.v;
    }
    // Integers keep every digit; a single shows 7 digits.
    EXPECT_EQ(vb::Str(12), W(" 12"));
    EXPECT_EQ(vb::Str(int16_t(-7)), W("-7"));
    // This is 2^53 + 1, which a double cannot hold: an integer passed through the double
    // conversion would end in 992.
    EXPECT_EQ(vb::Str(qint64(9007199254740993)), W(" 9007199254740993"));
    EXPECT_EQ(vb::Str(0), W(" 0"));
    EXPECT_EQ(vb::Str(std::numeric_limits<qint64>::max()), W(" 9223372036854775807"));
    // The smallest value has no positive counterpart in 64 bits, so its digits cannot be had by
    // negating it first.
    EXPECT_EQ(vb::Str(std::numeric_limits<qint64>::min()), W("-9223372036854775808"));
    EXPECT_EQ(vb::CStr(qsizetype(42)), W("42"));
    // Widened to a double, 0.1f is 0.100000001490116 at 15 digits; a single must be cut to 7
    // digits to give .1.
    EXPECT_EQ(vb::Str(0.1f), W(" .1"));
    EXPECT_EQ(vb::CStr(180.5f), W("180,5"));
    // Seven digits are the most a single shows in full; 1e7 needs eight and goes to exponent form,
    // as 1E+15 does for a double.
    EXPECT_EQ(vb::Str(9999999.0f), W(" 9999999"));
    EXPECT_EQ(vb::Str(1e7f), W(" 1E+07"));
}

TEST(Conversions, ValReadsTheNumberATextBeginsWith)
{
    // Reading skips leading blanks and stops at the first character that cannot continue the
    // number, so no text is refused. Only the point is a decimal sign: "19,6" gives 19. "1D3" is
    // an exponent like "1e3", an exponent without digits is ignored ("1e" gives 1), and a sign cut
    // off from its digits gives 0. "&o17" is octal: 8 + 7 = 15.
    const struct {
        const char* text;
        double v;
    } cases[] = {
        {"  12abc", 12},   {"1.5e2", 150},   {"&H10", 16},    {"&o17", 15},   {"abc", 0},
        {"", 0},           {"-3.7", -3.7},   {".5", 0.5},     {"19,6", 19},   {"\t\n 7", 7},
        {"1e", 1},         {"+4", 4},        {"- 5", 0},      {"12 34", 12},  {"1D3", 1000},
        {"2.", 2},         {"007", 7},       {"-", 0},        {" 2025 ", 2025}, {"1e-400", 0},
    };
    for (const auto& c : cases)
        EXPECT_DOUBLE_EQ(vb::Val(W(c.text)), c.v) << c.text;
    // Too large a number raises error 6, whereas one too small, such as 1e-400 above, quietly
    // becomes 0.
    EXPECT_EQ(errorOf([] { vb::Val(W("1e400")); }), 6);
}

TEST(Conversions, RoundingHalfToEven)
{
    const struct {
        double v;
        // One expected value serves both CInt and CLng, so the table stays within 16 bits.
        int i;
    } cases[] = {
        {2.5, 2}, {3.5, 4}, {-2.5, -2}, {-3.5, -4}, {0.5, 0}, {1.5, 2},
        {1.4999, 1}, {2.5001, 3}, {-0.4, 0}, {32767.4, 32767}, {-32768.5, -32768},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(vb::CInt(c.v), c.i) << c.v;
        EXPECT_EQ(vb::CLng(c.v), c.i) << c.v;
    }
    EXPECT_EQ(vb::CLng(2147483647.4), 2147483647);
    // The range is tested after rounding: 32767.5 is a tie that goes to the even 32768, one too
    // many, while -32768.5 in the table goes to the even -32768 and is accepted.
    EXPECT_EQ(errorOf([] { vb::CInt(32767.5); }), 6);
    EXPECT_EQ(errorOf([] { vb::CInt(-40000); }), 6);
    EXPECT_EQ(errorOf([] { vb::CLng(2.5e9); }), 6);
}

TEST(Conversions, RegionalTextToNumbersAndCurrency)
{
    const struct {
        const char* text;
        // Amounts are whole numbers of ten-thousandths: "12,50" is 125000. Further decimals are
        // rounded with ties to even, so "0,00005", half a unit, gives 0 and "0,00015", one and a
        // half, gives 2.
        int64_t cur;
    } cases[] = {
        {"12,50", 125000},        {"0.00", 0},           {"1 234,56 €", 12345600},
        {"-3,14159", -31416},     {"0,00005", 0},        {"0,00015", 2},
        {"  +7 ", 70000},         {"1\u00a0000,5", 10005000}, {",5", 5000},
    };
    for (const auto& c : cases)
        EXPECT_EQ(vb::CCur(W(c.text)), c.cur) << c.text;
    // Spaces may separate groups of digits or precede the euro sign, but not the comma, and
    // nothing may follow the sign. Empty text is an error here, where Val gives 0.
    for (const char* bad : {"abc", "", "1,2,3", "12 €x", "1 ,5", "€"})
        EXPECT_EQ(errorOf([bad] { vb::CCur(W(bad)); }), 13) << bad;
    // Well-formed but too large is an overflow, error 6, and not the type mismatch 13 of the texts
    // above.
    EXPECT_EQ(errorOf([] { vb::CCur(W("99999999999999999999")); }), 6);
    EXPECT_EQ(vb::CCur(1000 / 6.55957), 1524490);
    EXPECT_EQ(vb::CCur(-0.00005), 0);
    EXPECT_DOUBLE_EQ(vb::CDbl(W("19,6")), 19.6);
    EXPECT_DOUBLE_EQ(vb::CDbl(W("-1e3")), -1000);
    // CDbl wants the whole text to be a number; Val would have stopped at the comma and given 19.
    EXPECT_EQ(errorOf([] { vb::CDbl(W("19,6 kg")); }), 13);
}

TEST(Conversions, NumberPatterns)
{
    // In the pattern the comma asks for groups and the point marks the decimals, whatever signs
    // are written in the result. A "0" forces a digit and a "#" does not, so 0.5 under "#.##" has
    // no leading zero. 2.005 is stored slightly below its written value: rounding the binary
    // number would give 2,00. A carry may add a digit, as 999.995 does.
    const struct {
        double v;
        const char* pattern;
        const char* text;
    } cases[] = {
        {1234.5, "##,##0.00 €", "1 234,50 €"},
        {0, "0.00 €", "0,00 €"},
        {-5, "0.00 F", "-5,00 F"},
        {1234567.891, "##,##0.00", "1 234 567,89"},
        {2.005, "0.00", "2,01"}, // halves away from zero, on the digits shown
        {-0.001, "0.00", "0,00"},
        {0.5, "#.##", ",5"},
        {999.995, "0.00", "1000,00"},
        {152.449, "##,##0.00 €", "152,45 €"},
        {1000 * 6.55957, "##,##0.00 F", "6 559,57 F"},
        {7, "000", "007"},
    };
    // More patterns than are kept taken apart, then the first ones again.
    for (int n = 0; n < 100; ++n) {
        // A different suffix for each n: "a" to "z", then "aa" and so on up to "vvvv" for 99,
        // which makes a hundred distinct patterns. The letters must come out unchanged.
        const QString unite = QString(n / 26 + 1, QChar(u'a' + n % 26));
        EXPECT_EQ(vb::Format(-1234.5, W("##,##0.00 ") + unite), W("-1 234,50 ") + unite);
    }
    for (const auto& c : cases)
        EXPECT_EQ(vb::Format(c.v, W(c.pattern)), W(c.text)) << c.v << " " << c.pattern;
}

TEST(Conversions, TextsAndCase)
{
    EXPECT_EQ(vb::UCase(W("élève ça œuf à l'île")), W("ÉLÈVE ÇA ŒUF À L'ÎLE"));
    EXPECT_EQ(vb::UCase(W("straße")), W("STRAßE")); // the length never changes
    EXPECT_EQ(vb::LCase(W("ÉCOLE ÇA")), W("école ça"));
    // Within the code page every case pair is kept; "µ" has no upper case there.
    EXPECT_EQ(vb::UCase(W("ÿšžœ µ")), W("ŸŠŽŒ µ"));
    EXPECT_EQ(vb::LCase(W("ŸŠŽŒ")), W("ÿšžœ"));
    // Only spaces are trimmed; a tab stays, and shields the spaces behind it.
    EXPECT_EQ(vb::Trim(W("  \ta b  ")), W("\ta b"));
    EXPECT_EQ(vb::LTrim(W("  a ")), W("a "));
    EXPECT_EQ(vb::RTrim(W(" a \t ")), W(" a \t"));
    for (const char* t : {"", "   ", "a", "  \ta b  ", " a \t ", "  a", "é "}) { // the views as the copies
        EXPECT_EQ(vb::TrimView(W(t)).toString(), vb::Trim(W(t))) << t;
        EXPECT_EQ(vb::RTrimView(W(t)).toString(), vb::RTrim(W(t))) << t;
    }
    // Positions count from 1, so 3 is the "r". A start past the end gives an empty text and a
    // length too great is cut short, but a start of 0 or a negative length raises error 5.
    EXPECT_EQ(vb::Mid(W("Perlinor"), 3, 2), W("rl"));
    EXPECT_EQ(vb::Mid(W("Perlinor"), 5), W("inor"));
    EXPECT_EQ(vb::Mid(W("Perlinor"), 20), QString());
    EXPECT_EQ(vb::Left(W("abc"), 5), W("abc"));
    EXPECT_EQ(vb::Right(W("abc"), 2), W("bc"));
    EXPECT_EQ(errorOf([] { vb::Mid(W("a"), 0); }), 5);
    EXPECT_EQ(errorOf([] { vb::Left(W("a"), -1); }), 5);
    // Codes are those of Windows-1252 and not Unicode: the euro sign is 128, and 255 is the last
    // code Chr takes.
    EXPECT_EQ(vb::Asc(W("€")), 128);
    EXPECT_EQ(vb::Asc(W("é")), 233);
    EXPECT_EQ(vb::Chr(156), W("œ"));
    EXPECT_EQ(errorOf([] { vb::Chr(256); }), 5);
}

TEST(Conversions, DatesAsText)
{
    EXPECT_EQ(vb::shortDate(QDate(2024, 2, 12)), W("12/02/2024"));
    EXPECT_EQ(vb::longDate(QDate(2024, 2, 12)), W("lundi 12 février 2024"));
    EXPECT_EQ(vb::longDate(QDate(2024, 8, 1)), W("jeudi 1 août 2024"));
    EXPECT_EQ(vb::longDate(QDate(2023, 12, 31)), W("dimanche 31 décembre 2023"));
    EXPECT_EQ(vb::longTime(QTime(14, 30)), W("14:30:00"));
    EXPECT_EQ(vb::longTime(QTime(9, 5, 3)), W("09:05:03"));
    EXPECT_EQ(vb::shortDate(QDate()), QString());
    // Every day and month, and years of fewer or more than four digits, as Qt's own pattern.
    for (QDate d(1999, 1, 1); d < QDate(2001, 1, 1); d = d.addDays(1))
        ASSERT_EQ(vb::shortDate(d), d.toString(W("dd/MM/yyyy")));
    for (const QDate d : {QDate(1, 1, 1), QDate(999, 12, 31), QDate(1000, 1, 1), QDate(9999, 12, 31),
                          QDate(10000, 1, 1), QDate(-44, 3, 15)})
        EXPECT_EQ(vb::shortDate(d), d.toString(W("dd/MM/yyyy"))) << d.year();
    // A fixed text beside the comparisons with Qt: years below 1000 are padded to four digits.
    EXPECT_EQ(vb::shortDate(QDate(987, 6, 5)), W("05/06/0987"));
}

TEST(Conversions, DatesReadFromText)
{
    // Two-digit years up to 29 fall in the 2000s and from 30 in the 1900s; three digits are
    // refused. The day comes first unless the text starts with a four-digit year, and day and
    // month are never swapped to rescue a date: "12/13/2024" is invalid. Both separators must be
    // the same, and only a time may follow.
    const struct {
        const char* text;
        QDate date; // invalid: not a date
    } cases[] = {
        {"01/01/80", QDate(1980, 1, 1)},
        {"01/01/29", QDate(2029, 1, 1)},
        {"01/01/30", QDate(1930, 1, 1)},
        {"31/12/99", QDate(1999, 12, 31)},
        {"29/02/00", QDate(2000, 2, 29)},
        {"12/02/2024", QDate(2024, 2, 12)},
        {"1/2/2024", QDate(2024, 2, 1)},
        {"12-02-2024", QDate(2024, 2, 12)},
        {"12.02.24", QDate(2024, 2, 12)},
        {"2024-02-12", QDate(2024, 2, 12)},
        {" 12/02/2024 ", QDate(2024, 2, 12)},
        {"12/02/2024 14:30:00", QDate(2024, 2, 12)},
        {"31/02/2024", QDate()},
        {"29/02/2023", QDate()},
        {"12/13/2024", QDate()},
        {"00/01/2024", QDate()},
        {"12/02", QDate()},
        {"12/02/024", QDate()},
        {"12/02-2024", QDate()},
        {"12/02/2024 midi", QDate()},
        {"ab/cd/efgh", QDate()},
        {"", QDate()},
    };
    for (const auto& c : cases) {
        const auto d = vb::parseDate(W(c.text));
        // A missing result becomes an invalid QDate, which equals the table's QDate(), so one
        // comparison covers both outcomes.
        EXPECT_EQ(d.value_or(QDate()), c.date) << c.text;
        EXPECT_EQ(vb::IsDate(W(c.text)), c.date.isValid()) << c.text;
    }
    // Days and months out of range carry over: February 2024 has 29 days, so the 30th is 1 March,
    // and month 0 is December of the year before.
    EXPECT_EQ(vb::DateSerial(2024, 2, 30), QDate(2024, 3, 1));
    EXPECT_EQ(vb::DateSerial(2024, 13, 1), QDate(2025, 1, 1));
    EXPECT_EQ(vb::DateSerial(2024, 0, 1), QDate(2023, 12, 1));
}

TEST(Clock, TodayAndNowAreSetForTheRun)
{
    plat::Clock::setToday(QDate(2024, 2, 12));
    plat::Clock::setNow(QTime(14, 30));
    EXPECT_EQ(plat::Clock::today(), QDate(2024, 2, 12));
    EXPECT_EQ(plat::Clock::nowDateTime(), QDateTime(QDate(2024, 2, 12), QTime(14, 30)));
    // An invalid date and time give the clock back to the system; left set, they would hold for
    // the tests that run after this one.
    plat::Clock::setToday(QDate());
    plat::Clock::setNow(QTime());
    EXPECT_TRUE(plat::Clock::today().isValid());
    EXPECT_EQ(plat::Clock::now().msec(), 0);
}

TEST(Errors, NumbersCarryTheirFrenchText)
{
    EXPECT_EQ(plat::Error(53).description(), W("Fichier introuvable"));
    EXPECT_EQ(plat::Error(3021).description(), W("Aucun enregistrement en cours."));
    EXPECT_EQ(plat::Error(76).number(), 76);
    EXPECT_FALSE(plat::Error(99999).description().isEmpty());
    // Checked on errorText itself, since description() gives some text even for an unknown number
    // and would hide a missing entry.
    for (int n : {52, 53, 58, 68, 70, 71, 75, 76, 3022, 3024, 3058, 3061, 3075, 3138, 3163, 3265, 3343, 3421})
        EXPECT_FALSE(plat::errorText(n).isEmpty()) << n;
    EXPECT_EQ(plat::errorText(99999), QString());
}

TEST(Conversions, MoneyExactly)
{
    using vb::Currency;
    const struct {
        // In ten-thousandths: 12345000 is 1234,50. The two extremes check that no step overflows,
        // the lowest having no positive counterpart.
        int64_t v;
        const char* pattern;
        const char* text;
    } cases[] = {
        {12345000, "0.00 €", "1234,50 €"},
        {12345000, "##,##0.00 €", "1 234,50 €"},
        {12345000, "##,##00.00 €", "1 234,50 €"},
        {50000, "##,##00.00 €", "05,00 €"},
        {50000, "##,##0.00 €", "5,00 €"},
        {12345, "0.00 €", "1,23 €"},
        {12350, "0.00 €", "1,24 €"},     // a half cent, away from zero
        {-12350, "0.00 €", "-1,24 €"},
        {-49, "0.00 €", "0,00 €"},       // no "-0,00"
        {INT64_MAX, "##,##0.00 €", "922 337 203 685 477,58 €"},
        {INT64_MIN, "0.00 €", "-922337203685477,58 €"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(vb::Format(Currency(c.v), W(c.pattern)), W(c.text)) << c.v << " " << c.pattern;
    // Francs: the exact product by 6.55957, rounded only when written.
    EXPECT_EQ(vb::FormatFrancs(Currency(12345000), W("0.00 F")), W("8097,79 F"));
    EXPECT_EQ(vb::FormatFrancs(Currency(12345000), W("##,##0.00 F")), W("8 097,79 F"));
    EXPECT_EQ(vb::FormatFrancs(Currency(-400000), W("##,##0.00 F")), W("-262,38 F"));
    // This many francs would not fit in a Currency, so the product must be held in something wider
    // than 64 bits until it is written.
    EXPECT_EQ(vb::FormatFrancs(Currency(INT64_MAX), W("0.00 F")), W("6050135451179148,17 F"));
    // Francs to euros: four decimals, halves to even.
    EXPECT_EQ(vb::FrancsEnEuros(Currency(1000000)), Currency(152449));  // 100 F
    EXPECT_EQ(vb::FrancsEnEuros(Currency(10000000)), Currency(1524490)); // 1000 F
    EXPECT_EQ(vb::FrancsEnEuros(Currency(-1000000)), Currency(-152449));
    EXPECT_EQ(vb::FrancsEnEuros(Currency(65595700)), Currency(10000000)); // 6559,57 F = 1000 €
    EXPECT_EQ(vb::FrancsEnEuros(Currency(1)), Currency(0));
    EXPECT_EQ(vb::FrancsEnEuros(Currency(4)), Currency(1)); // 0,6098 ten-thousandths
    // Sums and differences past either end raise error 6 instead of wrapping round.
    EXPECT_EQ(errorOf([] { return vb::Currency(INT64_MAX) + vb::Currency(1); }), 6);
    EXPECT_EQ(errorOf([] { return vb::Currency(INT64_MIN) - vb::Currency(1); }), 6);
}
