/*
 * Provides Basic-style number, currency, text and date functions, with French regional writing
 * where it applies. Doubles are turned into decimal digits (Digits), so that CCur and Format round
 * the digits shown rather than the binary value; Currency amounts reach the same form through
 * exact 128-bit integers. Format then lays the rounded digits out under a parsed pattern. In the
 * other direction, CDbl and the text CCur read through parseRegional, while Val has its own scan
 * that stops at the first character it cannot use. Failures are raised as plat::Error numbers: 6
 * for overflow, 5 for a bad argument, 13 for text that is no number. The only state kept between
 * calls is a per-thread cache of patterns.
 */
#include "platform/vb.h"
#include "platform/encoding.h"
#include "platform/error.h"
#include <QHash>
#include <QStringList>
#include <algorithm>
#include <charconv>
#include <cmath>
#include <limits>

namespace vb {

namespace {

using plat::Error;

// ---- Numbers to text -------------------------------------------------------------------------

QString numberText(double v, int digits)
{
    if (v == 0)
        v = 0; // no "-0"
    // A whole number of fewer digits than shown reads the same as an integer, without the
    // costly search for the shortest digits (a department number on every line of a list).
    double limite = 1; // exact: 10 to the 15th at most
    for (int k = 0; k < digits; ++k)
        limite *= 10;
    // Below this limit the cast to long long cannot overflow. With 15 digits, 1e15 itself fails
    // the test and comes out as "1E+15".
    if (std::abs(v) < limite && v == std::trunc(v))
        return QString::number(static_cast<long long>(v));
    return QString::number(v, 'G', digits);
}

QString withSignPlace(QString s)
{
    // The sign's place, and no zero before the decimal mark.
    const bool neg = s.startsWith(u'-');
    if (neg)
        s.remove(0, 1);
    // "-0.5" becomes "-.5" and "0.5" becomes " .5"; a plain "0" has no point after it and keeps
    // its digit.
    if (s.startsWith(QLatin1String("0.")))
        s.remove(0, 1);
    return (neg ? u'-' : u' ') + s;
}

QString regional(QString s)
{
    s.replace(u'.', DecimalMark);
    return s;
}

// ---- Decimal digits: exact rounding on the digits a double shows ------------------------------

struct Digits {
    QString intPart;  // at least one digit
    QString fracPart; // possibly empty
};

// The 15 significant digits of a non-negative double, as a decimal.
Digits toDigits(double a)
{
    Digits d;
    if (a == 0) {
        d.intPart = QStringLiteral("0");
        return d;
    }
    // One digit, a point, 14 digits and an exponent: 123.45 gives "1.23450000000000E+02". Without
    // the point that is 15 digits, and the decimal mark falls after the first 2 + 1 = 3 of them.
    const QString e = QString::number(a, 'E', 14);
    const qsizetype ePos = e.indexOf(u'E');
    const QString digits = e.left(1) + e.mid(2, ePos - 2);
    const int point = e.mid(ePos + 1).toInt() + 1;
    // The number is below 1, with -point zeros ahead of its digits: 0.05 has exponent -2, so point
    // is -1 and the fraction starts "05".
    if (point <= 0) {
        d.intPart = QStringLiteral("0");
        d.fracPart = QString(-point, u'0') + digits;
    } else if (point >= digits.size()) {
        d.intPart = digits + QString(point - digits.size(), u'0');
    } else {
        d.intPart = digits.left(point);
        d.fracPart = digits.mid(point);
    }
    return d;
}

enum class Half { Even, AwayFromZero };

// Rounds to n fraction digits (the fraction then has exactly n digits).
void roundDigits(Digits& d, int n, Half half)
{
    // Nothing to round, only zeros to add; callers count on the exact length, as tenThousandths
    // does with its 4 places.
    if (d.fracPart.size() <= n) {
        d.fracPart = d.fracPart.leftJustified(n, u'0');
        return;
    }
    const QChar next = d.fracPart.at(n);
    bool restNonZero = false;
    for (qsizetype i = n + 1; i < d.fracPart.size(); ++i)
        restNonZero = restNonZero || d.fracPart.at(i) != u'0';
    d.fracPart.truncate(n);
    bool up;
    // Only a 5 followed by nothing but zeros is a tie. To 2 places, 2.665 gives 2.66 under Even,
    // as the 6 before it is even, and 2.67 under AwayFromZero; 2.6651 goes up under both.
    if (next != u'5')
        up = next > u'5';
    else if (restNonZero || half == Half::AwayFromZero)
        up = true;
    else {
        // With no decimals kept, the digit whose parity counts is the last of the integer part.
        const QChar last = n > 0 ? d.fracPart.at(n - 1) : d.intPart.back();
        up = (last.digitValue() % 2) == 1;
    }
    if (!up)
        return;
    // One unit more in the last place, carried leftwards; all nines grow by a digit.
    auto addOne = [](QString& digits) {
        // Returns true when the carry leaves the string on the left. An empty string does so at
        // once, which is how the unit reaches the integer part when n is 0.
        for (qsizetype i = digits.size() - 1; i >= 0; --i) {
            if (digits.at(i) != u'9') {
                digits[i] = QChar(digits.at(i).unicode() + 1);
                return false;
            }
            digits[i] = u'0';
        }
        return true;
    };
    // 9.996 to 2 places: "99" turns to "00" and carries, "9" turns to "0" and carries again, and
    // the added 1 makes 10.00.
    if (addOne(d.fracPart) && addOne(d.intPart))
        d.intPart.prepend(u'1');
}

bool isZero(const Digits& d)
{
    const auto zero = [](QChar c) { return c == u'0'; };
    return std::all_of(d.intPart.cbegin(), d.intPart.cend(), zero)
        && std::all_of(d.fracPart.cbegin(), d.fracPart.cend(), zero);
}

// Ten-thousandths of a decimal (already rounded to 4 places); 6 on overflow.
int64_t tenThousandths(const Digits& d, bool neg)
{
    // The fraction must have exactly 4 digits, as roundDigits(d, 4, ...) leaves it: 12.34 is "12"
    // and "3400", read together as 123400.
    const QString all = d.intPart + d.fracPart;
    int64_t r = 0;
    for (const QChar c : all) {
        if (__builtin_mul_overflow(r, int64_t(10), &r) || __builtin_add_overflow(r, int64_t(c.digitValue()), &r))
            throw Error(6);
    }
    return neg ? -r : r;
}

// ---- Regional text to number ---------------------------------------------------------------

bool isGroupBlank(QChar c)
{
    return c == u' ' || c == u'\u00A0' || c == u'\u202F';
}

// What parseRegional fills in. It appends to the digit strings, so each parse needs a fresh
// Number, and the contents mean nothing when it returns false.
struct Number {
    bool neg = false;
    Digits digits;
    QString exponent; // "", or "e-5"
};

// A number under the French regional settings; false when the text is not one.
bool parseRegional(const QString& text, bool allowExponent, Number& n)
{
    QString s = text;
    auto trim = [&s] {
        while (!s.isEmpty() && (isGroupBlank(s.front()) || s.front() == u'\t'))
            s.remove(0, 1);
        while (!s.isEmpty() && (isGroupBlank(s.back()) || s.back() == u'\t'))
            s.chop(1);
    };
    trim();
    // The blanks before the euro sign come to the end once it is cut, hence the second trim: "1
    // 234,50 €" leaves "1 234,50".
    if (s.endsWith(u'€')) {
        s.chop(1);
        trim();
    }
    qsizetype i = 0;
    if (i < s.size() && (s.at(i) == u'-' || s.at(i) == u'+')) {
        n.neg = s.at(i) == u'-';
        ++i;
    }
    bool inFraction = false;
    bool anyDigit = false;
    for (; i < s.size(); ++i) {
        // Comma and point both serve as the decimal mark, but only once; a second one stops the
        // loop and the text is refused at the end. Group blanks need a digit on each side and are
        // not checked to stand every three digits, so "1 2" reads as 12.
        const QChar c = s.at(i);
        if (c.isDigit() && c.unicode() < 0x80) {
            (inFraction ? n.digits.fracPart : n.digits.intPart) += c;
            anyDigit = true;
        } else if ((c == u',' || c == u'.') && !inFraction) {
            inFraction = true;
        } else if (isGroupBlank(c) && !inFraction && anyDigit && i + 1 < s.size()
                   && s.at(i + 1).isDigit()) {
            // a group separator between digits
        } else {
            break;
        }
    }
    if (!anyDigit)
        return false;
    if (i < s.size() && allowExponent && (s.at(i) == u'e' || s.at(i) == u'E')) {
        QString e = QStringLiteral("e");
        qsizetype j = i + 1;
        if (j < s.size() && (s.at(j) == u'-' || s.at(j) == u'+'))
            e += s.at(j++);
        const qsizetype start = j;
        while (j < s.size() && s.at(j).isDigit() && s.at(j).unicode() < 0x80)
            e += s.at(j++);
        // An exponent letter without digits makes the whole text invalid here, whereas Val just
        // leaves it out.
        if (j == start)
            return false;
        n.exponent = e;
        i = j;
    }
    // Anything left over means the text is no number. This is also what refuses "1e3" when
    // exponents are not allowed.
    if (i != s.size())
        return false;
    // ",5" is accepted and needs a digit before the mark, since Digits promises at least one.
    if (n.digits.intPart.isEmpty())
        n.digits.intPart = QStringLiteral("0");
    return true;
}

// Takes text in C notation, with a point and an "e" exponent, whatever the regional marks were.
// Callers must have checked its form, because a failed conversion is taken to mean out of range.
double toDouble(const QString& cText)
{
    bool ok = false;
    const double r = cText.toLatin1().toDouble(&ok);
    if (ok && std::isfinite(r))
        return r;
    // The text is a number already checked: it is out of range. Too small reads as 0, too
    // large is an overflow; its decimal magnitude tells which.
    const qsizetype e = cText.indexOf(u'e');
    const QString mantissa = e < 0 ? cText : cText.left(e);
    const long long exponent = e < 0 ? 0 : qBound(-100000LL, cText.mid(e + 1).toLongLong(), 100000LL);
    const qsizetype dot = mantissa.indexOf(u'.');
    const QString intPart = dot < 0 ? mantissa : mantissa.left(dot);
    // Leading zeros and the sign do not count. "1e400" gives 1 + 400, above 0, and raises 6;
    // "1e-400" gives 1 - 400 and reads as 0.
    long long intDigits = 0;
    for (const QChar c : intPart)
        if (c.isDigit() && (intDigits > 0 || c != u'0'))
            ++intDigits;
    if (intDigits + exponent > 0)
        throw Error(6);
    return 0.0;
}

// ---- Rounding -------------------------------------------------------------------------------

double roundHalfEven(double v)
{
    // floor() makes diff lie from 0 to 1 for negative numbers too: -2.5 gives f = -3 and diff =
    // 0.5, and as -3 is odd the result is -2. Likewise 2.5 gives 2 and 3.5 gives 4.
    const double f = std::floor(v);
    const double diff = v - f;
    if (diff > 0.5)
        return f + 1;
    if (diff < 0.5)
        return f;
    return std::fmod(f, 2.0) == 0 ? f : f + 1;
}

// ---- Dates -----------------------------------------------------------------------------------

const char16_t* const DayNames[7] = {u"lundi", u"mardi", u"mercredi", u"jeudi",
                                     u"vendredi", u"samedi", u"dimanche"};
const char16_t* const MonthNames[12] = {u"janvier", u"février", u"mars", u"avril",
                                        u"mai", u"juin", u"juillet", u"août",
                                        u"septembre", u"octobre", u"novembre", u"décembre"};

bool allDigits(const QString& s)
{
    if (s.isEmpty())
        return false;
    for (const QChar c : s)
        if (c < u'0' || c > u'9')
            return false;
    return true;
}

// Hours and minutes are required and seconds optional, with one or two digits each, so toInt()
// cannot fail on them.
bool isTime(const QString& s)
{
    const QStringList p = s.split(u':');
    if (p.size() < 2 || p.size() > 3)
        return false;
    for (const QString& x : p)
        if (!allDigits(x) || x.size() > 2)
            return false;
    return p[0].toInt() < 24 && p[1].toInt() < 60 && (p.size() < 3 || p[2].toInt() < 60);
}

} // namespace

// ---- Numbers ---------------------------------------------------------------------------------

QString Str(double v)
{
    return withSignPlace(numberText(v, 15));
}

QString Str(float v)
{
    // Seven digits hide what widening a float to double brings out: 0.1f is 0.10000000149... as a
    // double and still shows as ".1".
    return withSignPlace(numberText(v, 7));
}

// Returns the length written, with no terminating null. Twenty characters are just enough: a long
// long has at most 19 digits, plus the sign's place. 42 gives " 42" and 3.
int StrInto(long long v, char (&text)[20])
{
    // The sign's place: a blank, or the minus sign to_chars writes over it.
    text[0] = ' ';
    return int(std::to_chars(v < 0 ? text : text + 1, text + 20, v).ptr - text);
}

QString Str(long long v)
{
    char text[20];
    return QString::fromLatin1(text, StrInto(v, text));
}

QString CStr(double v)
{
    return regional(numberText(v, 15));
}

QString CStr(float v)
{
    return regional(numberText(v, 7));
}

QString CStr(long long v)
{
    return QString::number(v);
}

double Val(const QString& s)
{
    qsizetype i = 0;
    const qsizetype n = s.size();
    while (i < n && (s.at(i) == u' ' || s.at(i) == u'\t' || s.at(i) == u'\n'))
        ++i;
    if (i + 1 < n && s.at(i) == u'&') {
        const QChar k = s.at(i + 1).toUpper();
        // "&HFF" gives 255 and "&O17" gives 15. With any other letter the decimal scan below meets
        // the "&", finds no digit and returns 0.
        const int base = k == u'H' ? 16 : k == u'O' ? 8 : 0;
        if (base) {
            double r = 0;
            for (i += 2; i < n; ++i) {
                const char16_t c = s.at(i).toLower().unicode();
                const int digit = (c >= u'0' && c <= u'9')   ? c - u'0'
                                  : (c >= u'a' && c <= u'f') ? c - u'a' + 10
                                                             : -1;
                if (digit < 0 || digit >= base)
                    break;
                r = r * base + digit;
            }
            return r;
        }
    }
    QString c;
    if (i < n && (s.at(i) == u'+' || s.at(i) == u'-'))
        c += s.at(i++);
    bool mantissa = false;
    while (i < n && s.at(i) >= u'0' && s.at(i) <= u'9') {
        c += s.at(i++);
        mantissa = true;
    }
    if (i < n && s.at(i) == u'.') {
        c += s.at(i++);
        while (i < n && s.at(i) >= u'0' && s.at(i) <= u'9') {
            c += s.at(i++);
            mantissa = true;
        }
    }
    if (!mantissa)
        return 0.0;
    if (i < n && QStringLiteral("eEdD").contains(s.at(i))) {
        qsizetype j = i + 1;
        QString e = QStringLiteral("e");
        if (j < n && (s.at(j) == u'+' || s.at(j) == u'-'))
            e += s.at(j++);
        const qsizetype start = j;
        while (j < n && s.at(j) >= u'0' && s.at(j) <= u'9')
            e += s.at(j++);
        if (j > start)
            c += e;
    }
    if (c.endsWith(u'.'))
        c.chop(1);
    return toDouble(c);
}

int CInt(double v)
{
    const double r = roundHalfEven(v);
    // Written as a negated range so that NaN, which fails every comparison, raises 6 too instead
    // of reaching the cast. The test follows the rounding: 32767.4 passes, 32767.5 rounds to 32768
    // and does not.
    if (!(r >= -32768 && r <= 32767))
        throw Error(6);
    return int(r);
}

long long CLng(double v)
{
    const double r = roundHalfEven(v);
    // The result type is wider, but the accepted range is that of a 32-bit integer.
    if (!(r >= -2147483648.0 && r <= 2147483647.0))
        throw Error(6);
    return static_cast<long long>(r);
}

double CDbl(const QString& s)
{
    Number n;
    if (!parseRegional(s, true, n))
        throw Error(13);
    // Rebuilds the number in C notation: "-1 234,5e3" becomes "-1234.5e3".
    QString c = (n.neg ? QStringLiteral("-") : QString()) + n.digits.intPart;
    if (!n.digits.fracPart.isEmpty())
        c += u'.' + n.digits.fracPart;
    return toDouble(c + n.exponent);
}

int64_t CCur(const QString& s)
{
    Number n;
    if (!parseRegional(s, false, n))
        throw Error(13);
    // Rounded on the typed digits without passing through a double: "0,12345" gives 1234
    // ten-thousandths and "0,12355" gives 1236, the even neighbour each time.
    roundDigits(n.digits, 4, Half::Even);
    return tenThousandths(n.digits, n.neg);
}

int64_t CCur(double v)
{
    // Infinity and NaN have no digits for toDigits to take apart.
    if (!std::isfinite(v))
        throw Error(6);
    Digits d = toDigits(std::fabs(v));
    roundDigits(d, 4, Half::Even);
    return tenThousandths(d, v < 0);
}

namespace {

// The exact decimal of |units| / 10^scale.
Digits exactDigits(unsigned __int128 units, int scale)
{
    char16_t buf[48]; // 2^128 has 39 digits; scale is at most 9
    char16_t* const end = buf + sizeof buf / sizeof *buf;
    char16_t* p = end;
    // Dividing 128 bits is slow: only the digits above the 64-bit range take it.
    while (units > std::numeric_limits<uint64_t>::max()) {
        *--p = char16_t(u'0' + int(units % 10));
        units /= 10;
    }
    uint64_t low = static_cast<uint64_t>(units);
    // do-while, so that zero still yields one digit.
    do {
        *--p = char16_t(u'0' + int(low % 10));
        low /= 10;
    } while (low != 0);
    // Leaves at least one digit before the decimal mark: 5 units at scale 4 become "00005", split
    // into "0" and "0005".
    while (end - p <= scale)
        *--p = u'0';
    Digits d;
    d.intPart = QString(reinterpret_cast<const QChar*>(p), end - p - scale);
    d.fracPart = QString(reinterpret_cast<const QChar*>(end - scale), scale);
    return d;
}

unsigned __int128 magnitude(__int128 v)
{
    // Negated in 128 bits, so a 64-bit amount of -2^63 has a magnitude too.
    return v < 0 ? static_cast<unsigned __int128>(-v) : static_cast<unsigned __int128>(v);
}

// A number pattern taken apart: the text around the digits, and what the digits ask for.
struct Pattern {
    bool hasDigits = false; // false: the pattern is written as it stands
    QString prefix, suffix;
    bool decimalMark = false;
    bool group = false;
    // minInt counts the zeros before the point, decimals both signs after it, and minDec only the
    // zeros after it, the decimals that must be shown.
    int minInt = 0, decimals = 0, minDec = 0;
};

Pattern parsePattern(const QString& pattern)
{
    Pattern p;
    qsizetype first = -1, last = -1;
    for (qsizetype i = 0; i < pattern.size(); ++i)
        if (pattern.at(i) == u'0' || pattern.at(i) == u'#') {
            if (first < 0)
                first = i;
            last = i;
        }
    if (first < 0)
        return p;
    // Takes in a mark that touches the digits from outside, so that ".00" and "0." have their
    // decimal mark in the body and not in the prefix or suffix.
    while (first > 0 && (pattern.at(first - 1) == u'.' || pattern.at(first - 1) == u','))
        --first;
    if (last + 1 < pattern.size() && pattern.at(last + 1) == u'.')
        ++last;
    p.hasDigits = true;
    p.prefix = pattern.left(first);
    p.suffix = pattern.mid(last + 1);
    // In "#,##0.00 F" the body is "#,##0.00": grouped, minInt 1, decimals 2 and minDec 2, with "
    // F" as suffix.
    const QStringView body = QStringView(pattern).mid(first, last - first + 1);
    const qsizetype dot = body.indexOf(u'.');
    const QStringView ip = dot < 0 ? body : body.left(dot);
    const QStringView fp = dot < 0 ? QStringView() : body.mid(dot + 1);
    p.decimalMark = dot >= 0;
    p.group = ip.contains(u',');
    p.minInt = int(ip.count(u'0'));
    p.decimals = int(fp.count(u'0') + fp.count(u'#'));
    p.minDec = int(fp.count(u'0'));
    return p;
}

// The few patterns a program uses are each taken apart once (per thread, so no lock).
const Pattern& parsedPattern(const QString& pattern)
{
    thread_local QHash<QString, Pattern> cache;
    auto it = cache.constFind(pattern);
    if (it == cache.cend()) {
        if (cache.size() >= 64) // patterns built on the fly must not grow it without end
            cache.clear();
        it = cache.insert(pattern, parsePattern(pattern));
    }
    // The reference points into the cache, so it holds only until another call on this thread
    // inserts a pattern or clears the cache.
    return *it;
}

QString formatDigits(Digits d, bool negative, const QString& pattern)
{
    const Pattern& p = parsedPattern(pattern);
    if (!p.hasDigits)
        return pattern;
    roundDigits(d, p.decimals, Half::AwayFromZero);
    // Decided after rounding, so that -0.004 under "0.00" shows no minus sign.
    const bool neg = negative && !isZero(d);
    // Leading zeros go, and only those the pattern asks for come back: 0.5 has no integer digit
    // under "#.00" and one zero under "0.00". The views look into d, which must not change from
    // here on.
    QStringView i = d.intPart;
    while (!i.isEmpty() && i.front() == u'0')
        i = i.mid(1);
    const qsizetype zeros = std::max<qsizetype>(0, p.minInt - i.size());
    QStringView f = d.fracPart;
    // Drops the zeros that only a "#" asked for: 1.5 under "0.0#" is rounded to "50" and cut to
    // "5".
    while (f.size() > p.minDec && f.endsWith(u'0'))
        f.chop(1);

    const qsizetype intDigits = zeros + i.size();
    QString out;
    out.reserve(1 + p.prefix.size() + intDigits * 4 / 3 + 1 + f.size() + p.suffix.size());
    if (neg)
        out += u'-';
    out += p.prefix;
    for (qsizetype k = 0; k < intDigits; ++k) {
        // Counted from the right: with 7 digits a mark goes before k = 1 and k = 4, where 6 and 3
        // digits remain. k > 0 keeps one from standing in front of the number.
        if (p.group && k > 0 && (intDigits - k) % 3 == 0)
            out += GroupMark;
        out += k < zeros ? QChar(u'0') : i.at(k - zeros);
    }
    // Follows the pattern, not the decimals left: 5 under "0.##" still ends with the mark.
    if (p.decimalMark) {
        out += DecimalMark;
        out += f;
    }
    out += p.suffix;
    return out;
}

} // namespace

QString Format(double v, const QString& pattern)
{
    return formatDigits(toDigits(std::fabs(v)), v < 0, pattern);
}

Currency operator+(Currency a, Currency b)
{
    int64_t r;
    if (__builtin_add_overflow(a.value, b.value, &r))
        throw Error(6);
    return Currency(r);
}

Currency operator-(Currency a, Currency b)
{
    int64_t r;
    if (__builtin_sub_overflow(a.value, b.value, &r))
        throw Error(6);
    return Currency(r);
}

Currency operator-(Currency a)
{
    // Goes through the checked subtraction, so the lowest amount, which has no positive
    // counterpart in 64 bits, raises 6.
    return Currency(0) - a;
}

QString Format(Currency v, const QString& pattern)
{
    return formatDigits(exactDigits(magnitude(v.value), 4), v.value < 0, pattern);
}

QString FormatFrancs(Currency euros, const QString& pattern)
{
    // ten-thousandths times hundred-thousandths: nine decimals, exact in 128 bits
    const __int128 p = static_cast<__int128>(euros.value) * TauxEuroNumerateur;
    return formatDigits(exactDigits(magnitude(p), 9), p < 0, pattern);
}

Currency FrancsEnEuros(Currency francs)
{
    const __int128 num = static_cast<__int128>(francs.value) * TauxEuroDenominateur;
    const __int128 den = TauxEuroNumerateur;
    __int128 q = num / den;
    const __int128 r = num % den; // the sign of num
    const __int128 twice = 2 * (r < 0 ? -r : r);
    // Division cuts toward zero, so the correction moves away from it, in the direction of num's
    // sign. With den = 10, -76 gives q = -7 and twice = 12, hence -8; the tie at -65 stays at the
    // even -6.
    if (twice > den || (twice == den && (q % 2) != 0))
        q += num < 0 ? -1 : 1;
    return Currency(static_cast<int64_t>(q));
}

int Asc(const QString& s)
{
    if (s.isEmpty())
        throw Error(5);
    // Through unsigned char, so accented letters give codes above 127 and not negative ones. A
    // character the code page lacks gives the code of its replacement.
    return static_cast<unsigned char>(plat::toAnsi(s.left(1)).at(0));
}

QString Chr(int code)
{
    if (code < 0 || code > 255)
        throw Error(5);
    return plat::fromAnsi(QByteArray(1, char(code)));
}

// ---- Texts -----------------------------------------------------------------------------------

namespace {

bool inCodePage(QChar c)
{
    // toAnsi writes "?" for what it cannot hold, so a real question mark has to be let through
    // first.
    return c == u'?' || plat::toAnsi(QString(c)) != "?";
}

// A letter of the code page whose other case lies outside it ("µ" and the Greek capital mu)
// keeps its case: the files could not hold the other one.
QChar changeCase(QChar c, bool upper)
{
    if (c.isSurrogate())
        return c;
    const QChar o = upper ? c.toUpper() : c.toLower();
    // The new case is refused only when it would leave the code page; a character already outside
    // it loses nothing and changes freely.
    return o == c || inCodePage(o) || !inCodePage(c) ? o : c;
}

} // namespace

QString UCase(const QString& s)
{
    QString r = s;
    for (QChar& c : r)
        c = changeCase(c, true);
    return r;
}

QString LCase(const QString& s)
{
    QString r = s;
    for (QChar& c : r)
        c = changeCase(c, false);
    return r;
}

// Removes blanks only; tabs and no-break spaces stay, as in the other trims here.
QString LTrim(const QString& s)
{
    qsizetype i = 0;
    while (i < s.size() && s.at(i) == u' ')
        ++i;
    return s.mid(i);
}

QString RTrim(const QString& s)
{
    qsizetype n = s.size();
    while (n > 0 && s.at(n - 1) == u' ')
        --n;
    return s.left(n);
}

QString Trim(const QString& s)
{
    return LTrim(RTrim(s));
}

// The result looks into the caller's text, which must outlive it; the same goes for TrimView.
QStringView RTrimView(QStringView s)
{
    qsizetype n = s.size();
    while (n > 0 && s.at(n - 1) == u' ')
        --n;
    return s.left(n);
}

QStringView TrimView(QStringView s)
{
    s = RTrimView(s);
    qsizetype i = 0;
    while (i < s.size() && s.at(i) == u' ')
        ++i;
    return s.mid(i);
}

QString Left(const QString& s, int n)
{
    if (n < 0)
        throw Error(5);
    return s.left(n);
}

QString Right(const QString& s, int n)
{
    if (n < 0)
        throw Error(5);
    return n >= s.size() ? s : s.right(n);
}

// Positions start at 1 and a len of -1 means up to the end: Mid("abc", 2, 1) is "b". A start past
// the end gives an empty text, but a start below 1 raises 5.
QString Mid(const QString& s, int start1, int len)
{
    if (start1 < 1 || len < -1)
        throw Error(5);
    if (start1 > s.size())
        return QString();
    return len < 0 ? s.mid(start1 - 1) : s.mid(start1 - 1, len);
}

// ---- Dates -----------------------------------------------------------------------------------

bool shortDateInto(const QDate& d, char16_t (&text)[10])
{
    // On false the buffer is left untouched; on true all ten characters are set, with no
    // terminating null.
    if (!d.isValid())
        return false;
    int year, month, day;
    d.getDate(&year, &month, &day);
    if (year < 1000 || year > 9999) // not four digits: as Qt writes it
        return false;
    // Written directly: lists show a date a line, and Qt's formatting is slow for that.
    const char16_t digits[10] = {char16_t(u'0' + day / 10),    char16_t(u'0' + day % 10),    u'/',
                                 char16_t(u'0' + month / 10),  char16_t(u'0' + month % 10),  u'/',
                                 char16_t(u'0' + year / 1000), char16_t(u'0' + year / 100 % 10),
                                 char16_t(u'0' + year / 10 % 10), char16_t(u'0' + year % 10)};
    std::copy(digits, digits + 10, text);
    return true;
}

QString shortDate(const QDate& d)
{
    if (!d.isValid())
        return QString();
    char16_t text[10];
    if (!shortDateInto(d, text))
        return d.toString(QStringLiteral("dd/MM/yyyy"));
    return QString(reinterpret_cast<const QChar*>(text), 10);
}

QString longDate(const QDate& d)
{
    if (!d.isValid())
        return QString();
    // dayOfWeek() runs from 1 for Monday to 7, hence the list starting at lundi and the - 1. 5
    // March 2024 gives "mardi 5 mars 2024".
    return QString::fromUtf16(DayNames[d.dayOfWeek() - 1]) + u' ' + QString::number(d.day()) + u' '
           + QString::fromUtf16(MonthNames[d.month() - 1]) + u' ' + QString::number(d.year());
}

QString longTime(const QTime& t)
{
    return t.isValid() ? t.toString(QStringLiteral("HH:mm:ss")) : QString();
}

int windowYear(int twoDigits)
{
    // 29 gives 2029 and 30 gives 1930.
    return twoDigits < 30 ? 2000 + twoDigits : 1900 + twoDigits;
}

std::optional<QDate> parseDate(const QString& text)
{
    QString s = Trim(text);
    const qsizetype blank = s.indexOf(u' ');
    // A time after the date must be valid, but it is then dropped: "5/3/24 10:30" gives 5 March
    // 2024.
    if (blank >= 0) {
        if (!isTime(Trim(s.mid(blank + 1))))
            return std::nullopt;
        s = s.left(blank);
    }
    QChar sep;
    for (const QChar c : {u'/', u'-', u'.'})
        if (s.contains(c)) {
            if (!sep.isNull())
                return std::nullopt; // mixed separators
            sep = c;
        }
    if (sep.isNull())
        return std::nullopt;
    const QStringList p = s.split(sep);
    if (p.size() != 3)
        return std::nullopt;
    // Also refuses empty parts, as in "5//24", since allDigits is false on an empty text.
    for (const QString& x : p)
        if (!allDigits(x))
            return std::nullopt;
    int y, m, d;
    // A first part of four digits is the year; otherwise the order is day, month, year. The two
    // are not swapped to make a date fit, so "3/25/2024" is refused.
    if (p[0].size() == 4) { // yyyy-mm-dd
        if (p[1].size() > 2 || p[2].size() > 2)
            return std::nullopt;
        y = p[0].toInt();
        m = p[1].toInt();
        d = p[2].toInt();
    } else {
        // The year may have one, two or four digits. These lengths also keep each toInt() in
        // range.
        if (p[0].size() > 2 || p[1].size() > 2 || p[2].size() == 3 || p[2].size() > 4)
            return std::nullopt;
        d = p[0].toInt();
        m = p[1].toInt();
        y = p[2].toInt();
        if (p[2].size() <= 2)
            y = windowYear(y);
    }
    // Reached by a year written in four digits, such as "0024"; the short ones have been moved to
    // 1930-2029 by now.
    if (y < 100)
        return std::nullopt;
    const QDate date(y, m, d);
    if (!date.isValid())
        return std::nullopt;
    return date;
}

bool IsDate(const QString& s)
{
    return parseDate(s).has_value();
}

QDate DateSerial(int year, int month, int day)
{
    const QDate first(year, 1, 1);
    if (!first.isValid())
        return QDate();
    // Months and days may lie outside their usual range: (2024, 14, 0) goes 13 months on to 1
    // February 2025, then back a day to 31 January. Starting from the 1st keeps addMonths from
    // shortening the day in a short month.
    return first.addMonths(month - 1).addDays(day - 1);
}

} // namespace vb
