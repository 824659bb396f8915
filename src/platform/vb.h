#pragma once
// The platform's conversions, each written once.
#include <QDate>
#include <QString>
#include <QStringView>
#include <QTime>
#include <concepts>
#include <cstdint>
#include <optional>

namespace vb {

// Numbers as text. Str: a blank in the sign's place for 0 and above, "." as decimal mark, no
// zero before the mark (" 13", "-2", " 1.5", " .5", " 1E+20"). CStr: no sign place, the
// French regional mark "," ("13", "1,5", "0,5"). A double shows 15 significant digits at most,
// a float (single) 7, an integer all of its digits.
QString Str(double v);
QString Str(float v);
QString Str(long long v);
template <std::integral T>
    requires(!std::same_as<T, bool>)
QString Str(T v)
{
    return Str(static_cast<long long>(v));
}
// Str's letters of a whole number written into `text`; gives how many.
int StrInto(long long v, char (&text)[20]);
QString CStr(double v);
QString CStr(float v);
QString CStr(long long v);
template <std::integral T>
    requires(!std::same_as<T, bool>)
QString CStr(T v)
{
    return CStr(static_cast<long long>(v));
}

// The number a text begins with: leading blanks (tabs, line feeds) skipped, a sign, digits,
// "." as decimal mark, an exponent ("1.5e2"), or "&H"/"&O" for hexadecimal/octal; 0 when it
// begins with none. Raises 6 when the number is too large for a double.
double Val(const QString& s);
int CInt(double v);             // half to even; 6 outside -32768..32767
long long CLng(double v);       // half to even; 6 outside the 32-bit range

// Texts converted under the French regional settings (decimal mark "," — "." is accepted
// too —, blanks as group separators, a trailing "€" allowed). Raise 13 when the text is not
// a number, 6 when it is too large.
double CDbl(const QString& s);
int64_t CCur(const QString& s); // ten-thousandths, half to even
int64_t CCur(double v);         // ten-thousandths, half to even
// A number with a pattern of "0" (digit), "#" (digit when needed), "," (groups of three) and
// "." (decimal mark), other text kept as it stands: Format(1234.5, "##,##0.00 €") gives
// "1 234,50 €" (French separators). Halves are rounded away from zero.
QString Format(double v, const QString& pattern);
inline constexpr char16_t DecimalMark = u',';
inline constexpr char16_t GroupMark = u' ';

// An amount of money as the files hold it: a signed count of ten-thousandths, exact from the
// file to the screen. Sums that leave the 64-bit range raise 6, as the platform's do.
struct Currency {
    int64_t value = 0; // ten-thousandths
    constexpr Currency() = default;
    constexpr explicit Currency(int64_t tenThousandths) : value(tenThousandths) {}
    friend constexpr bool operator==(Currency, Currency) = default;
    friend constexpr auto operator<=>(Currency, Currency) = default;
};
Currency operator+(Currency a, Currency b);
Currency operator-(Currency a, Currency b);
Currency operator-(Currency a);
inline Currency& operator+=(Currency& a, Currency b) { return a = a + b; }
inline Currency& operator-=(Currency& a, Currency b) { return a = a - b; }
// The same patterns as Format(double), on the exact amount (halves away from zero):
// Format(Currency(12345000), "##,##0.00 €") gives "1 234,50 €".
QString Format(Currency v, const QString& pattern);

// TauxEuro: 6.55957 francs to the euro, the figure of Euro.ini, held exactly.
inline constexpr int64_t TauxEuroNumerateur = 655957;
inline constexpr int64_t TauxEuroDenominateur = 100000;
// The euro amount in francs, the exact product by TauxEuro, written with a pattern
// ("0.00 F", "##,##0.00 F"; halves away from zero).
QString FormatFrancs(Currency euros, const QString& pattern);
// A franc amount in euros: the exact quotient by TauxEuro rounded to four decimals, halves
// to even (100 F gives 15,2449 €).
Currency FrancsEnEuros(Currency francs);

// Windows-1252 code of the first character (5 when empty), and the character of a code
// (5 outside 0-255).
int Asc(const QString& s);
QString Chr(int code);

// Letter case character by character, accented letters included (é → É, ç → Ç); the length
// never changes (ß stays ß).
QString UCase(const QString& s);
QString LCase(const QString& s);
QString Trim(const QString& s); // blanks only: a tab survives
QString LTrim(const QString& s);
QString RTrim(const QString& s);
// The same blanks left out of a view of the text, without a copy.
QStringView TrimView(QStringView s);
QStringView RTrimView(QStringView s);
QString Left(const QString& s, int n);
QString Right(const QString& s, int n);
QString Mid(const QString& s, int start1, int len = -1); // 5 when start1 < 1 or len < -1

QString shortDate(const QDate& d);   // "12/02/2024"
// shortDate's ten letters for a valid date of a four-digit year (false for any other date).
bool shortDateInto(const QDate& d, char16_t (&text)[10]);
QString longDate(const QDate& d);    // "lundi 12 février 2024"
QString longTime(const QTime& t);    // "14:30:00"
// A year typed with one or two digits, read in the window Windows gives by default: 0-29 → 2000-2029,
// 30-99 → 1930-1999. Every reader of a typed date (the boxes, the date pickers, Jet's text dates)
// goes through it.
int windowYear(int twoDigits);
// "dd/mm/yy" or "dd/mm/yyyy" (also with "-" or "."); yy read by windowYear.
// Also "yyyy-mm-dd"; a time after a blank ("12/02/2024 14:30:00") is allowed and ignored.
std::optional<QDate> parseDate(const QString& s);
bool IsDate(const QString& s);
// Months and days beyond their range carry over, as DateSerial(2024, 2, 30) = 01/03/2024.
QDate DateSerial(int year, int month, int day);

} // namespace vb
