/*
 * Turns loosely typed values into the one form each Kind holds, and turns what SQLite stored back
 * into that form. On the way in, normalize is the hub: it leans on the number, Decimal and French
 * date readers, then hands back text, int, double, a date, or for Currency a qint64 count of
 * ten-thousandths. On the way out, the currencyFromStored and dateFrom functions read columns
 * leniently, without raising. The text parsers report failure by false or an invalid date, and
 * normalize turns that into a Jet error: 3421 for a value of the wrong sort, 3349 for a number out
 * of range, 3163 for a text too long.
 */
#include "db/jetvalue.h"
#include "db/jeterror.h"
#include "db/jetanswer.h"
#include "platform/clock.h"
#include "platform/vb.h"
#include <QLocale>
#include <QRegularExpression>
#include <utility>
#include <cmath>
#include <cstdio>
#include <limits>

namespace db::detail {

namespace {

// Callers go on after the call without a return of their own, so they depend on raise leaving by
// an exception.
[[noreturn]] void conversionError()
{
    raise(3421);
}

bool isNullValue(const QVariant& v)
{
    return v.isNull();
}

QString frenchNumberText(double d)
{
    // Fifteen significant digits hide binary noise: 0.1 + 0.2 gives "0,3". From 1e15 up the text
    // takes an exponent, "1e+15".
    QString s = QString::number(d, 'g', 15);
    s.replace(QLatin1Char('.'), QLatin1Char(','));
    return s;
}

QString frenchDateText(const QVariant& v)
{
    if (v.typeId() == QMetaType::QDate)
        return v.toDate().toString(QStringLiteral("dd/MM/yyyy"));
    const QDateTime dt = v.toDateTime();
    // Midnight stands for "no time given", so the hours are left out; the other functions here
    // keep the same convention.
    if (dt.time() == QTime(0, 0))
        return dt.date().toString(QStringLiteral("dd/MM/yyyy"));
    return dt.toString(QStringLiteral("dd/MM/yyyy hh:mm:ss"));
}

// Any value the code may pass as a number, as a double; false when it is not one.
bool numberOf(const QVariant& v, double* out)
{
    switch (v.typeId()) {
    case QMetaType::Bool:
        *out = v.toBool() ? -1 : 0;
        return true;
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::Long:
    case QMetaType::ULong:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
    case QMetaType::Short:
    case QMetaType::UShort:
    case QMetaType::Char:
    case QMetaType::SChar:
    case QMetaType::UChar:
    case QMetaType::Double:
    case QMetaType::Float:
        *out = v.toDouble();
        return true;
    case QMetaType::QString:
        return parseNumber(v.toString(), out);
    case QMetaType::QByteArray:
        return parseNumber(QString::fromUtf8(v.toByteArray()), out);
    // Dates land here, so a date offered to a numeric field ends in error 3421 and is not turned
    // into a day count.
    default:
        return false;
    }
}

int wholeNumber(Kind kind, const QVariant& v)
{
    double d = 0;
    // NaN must stop here: it would pass both range comparisons below, and its cast to int is
    // undefined.
    if (!numberOf(v, &d) || !std::isfinite(d))
        conversionError();
    d = std::nearbyint(d); // VB rounds half to even, as the default rounding mode does
    double lo = std::numeric_limits<int>::min(), hi = std::numeric_limits<int>::max();
    if (kind == Kind::Byte) {
        lo = 0;
        hi = 255;
    } else if (kind == Kind::Integer) {
        lo = -32768;
        hi = 32767;
    }
    // The range is tested after the rounding: for a Byte, 255.4 becomes 255 and fits, while 255.5
    // becomes 256 and raises. The default bounds are those of a 32-bit Long or Counter.
    if (d < lo || d > hi)
        raise(3349);
    return int(d);
}

// The count of typed digits decides, not the value: "99" goes through the window, but "0099" stays
// the year 99, which makeDateTime then refuses.
int twoDigitYear(int y, int digits)
{
    if (digits <= 2)
        return vb::windowYear(y);
    return y;
}

QDateTime makeDateTime(int y, int m, int d, int hh, int mm, int ss)
{
    const QDate date(y, m, d);
    const QTime time(hh, mm, ss);
    // A part out of range gives an invalid QDateTime, which callers test to try another reading or
    // to raise.
    if (!date.isValid() || !time.isValid() || y < 100)
        return {};
    return QDateTime(date, time);
}

// magnitude / 10^scale as ten-thousandths, rounded half to even past four places; false
// outside the Currency range, whose lowest end has no positive twin.
bool currencyOf(bool negative, unsigned __int128 m, int scale, qint64* out)
{
    // A qint64 goes one unit further below zero than above, so a negative amount may have a
    // magnitude of 2^63.
    const auto top = static_cast<unsigned __int128>(std::numeric_limits<qint64>::max()) + (negative ? 1 : 0);
    if (scale > 4) {
        unsigned __int128 unit = 1;
        for (int i = 4; i < scale; ++i)
            unit *= 10;
        // For 1.23455, m is 123455 at scale 5 and unit is 10: q is 12345, r is exactly half, and
        // the odd q goes up to 12346. For 1.23445, q is 12344, already even, and stays.
        const unsigned __int128 q = m / unit, r = m % unit;
        m = q + ((r * 2 > unit || (r * 2 == unit && (q & 1))) ? 1 : 0);
    } else {
        // Brings fewer than four places up to ten-thousandths: 12.34 comes as 1234 at scale 2 and
        // leaves as 123400.
        for (int i = scale; i < 4 && m <= top; ++i) // past the top, it would only grow
            m *= 10;
    }
    // The output is filled with the end that was passed even on failure; currencyFromStoredText
    // relies on that to clamp. Below, the negation is done unsigned because a magnitude of 2^63
    // has no positive qint64.
    if (m > top) {
        *out = negative ? std::numeric_limits<qint64>::min() : std::numeric_limits<qint64>::max();
        return false;
    }
    *out = negative ? qint64(0 - static_cast<quint64>(m)) : qint64(m);
    return true;
}

qint64 currencyOrRaise(bool negative, unsigned __int128 m, int scale)
{
    qint64 units = 0;
    if (!currencyOf(negative, m, scale, &units))
        raise(3349);
    return units;
}

// Exact also covers a value rounded to four places. With Outside the output holds the end of the
// range, and with NotDecimal it is left untouched.
enum class Plain { Exact, Outside, NotDecimal };

// A plain decimal text ("-12,5", " +3.14159 ") as ten-thousandths, exactly; outside the range,
// the end it passed. NotDecimal for any other text (an exponent, a thousands separator), which
// the caller reads as a double.
Plain currencyOfText(QStringView s, qint64* out)
{
    s = s.trimmed();
    bool negative = false;
    if (!s.isEmpty() && (s.front() == u'-' || s.front() == u'+')) {
        negative = s.front() == u'-';
        s = s.mid(1);
    }
    // A whole part past 10^16 is out of range whatever follows; past 18 decimals only
    // whether a digit is not zero still counts, for the rounding: it stands as one more digit 1.
    unsigned __int128 m = 0;
    int scale = 0, digits = 0;
    bool point = false, tooBig = false, rest = false;
    for (const QChar c : s) {
        const char16_t u = c.unicode();
        if ((u == '.' || u == ',') && !point) {
            point = true;
        } else if (u >= '0' && u <= '9') {
            ++digits;
            if (!point) {
                m = m * 10 + (u - '0');
                // Dropping m keeps the 128 bits from overflowing on a very long text. The scan
                // still goes on, since a later character such as an exponent can make the whole
                // text NotDecimal.
                if (m > 10'000'000'000'000'000) {
                    tooBig = true;
                    m = 0;
                }
            } else if (scale < 18) {
                m = m * 10 + (u - '0');
                ++scale;
            } else if (u != '0') {
                rest = true;
            }
        } else {
            return Plain::NotDecimal;
        }
    }
    // An empty text, a lone sign or a lone comma is no number, and must not pass for zero.
    if (digits == 0)
        return Plain::NotDecimal;
    if (tooBig) {
        *out = negative ? std::numeric_limits<qint64>::min() : std::numeric_limits<qint64>::max();
        return Plain::Outside;
    }
    // With 0,00005 then zeros and a 1 in the twentieth decimal, the first 18 decimals alone are an
    // exact half and would round to the even 0. The added digit puts the value above the half, so
    // it rounds to 1.
    if (rest) {
        m = m * 10 + 1;
        ++scale;
    }
    return currencyOf(negative, m, scale, out) ? Plain::Exact : Plain::Outside;
}

// A Decimal of a Jet file as its exact digits, the point placed by its scale: "-12.3400".
QByteArray decimalDigits(const jetanswer::Decimal& d)
{
    QByteArray digits;
    unsigned __int128 m = d.magnitude;
    // The test comes last so that a magnitude of zero still gives the digit "0".
    do {
        digits.prepend(char('0' + int(m % 10)));
        m /= 10;
    } while (m != 0);
    if (d.scale > 0) {
        // Zeros are added until one digit stands before the point: magnitude 5 at scale 2 goes
        // from "5" to "005", then "0.05".
        if (digits.size() <= d.scale)
            digits.prepend(QByteArray(d.scale - digits.size() + 1, '0'));
        digits.insert(digits.size() - d.scale, '.');
    }
    // A zero flagged negative is written without its sign.
    if (d.negative && d.magnitude != 0)
        digits.prepend('-');
    return digits;
}

// A Decimal taken as the field's type asks: exact in a Currency (rounded half to even past
// four places, as Jet does), as the nearest double in a Single or Double, as its French text.
QVariant fromDecimal(Kind kind, int size, const jetanswer::Decimal& d)
{
    // The digits go straight to the Currency count; passing through a double would lose the last
    // units of large amounts.
    if (kind == Kind::Currency)
        return currencyOrRaise(d.negative, d.magnitude, d.scale);
    QByteArray digits = decimalDigits(d);
    if (isTextKind(kind)) {
        // Zeros are trimmed only behind a point: "-12.3400" becomes "-12,34", while "100" keeps
        // its zeros.
        if (digits.contains('.')) {
            while (digits.endsWith('0'))
                digits.chop(1);
            if (digits.endsWith('.'))
                digits.chop(1);
        }
        // The value is now a QString, so this second call cannot come back here, and it applies
        // the field's size limit.
        return normalize(kind, size, QString::fromLatin1(digits.replace('.', ',')));
    }
    bool ok = false;
    const double x = digits.toDouble(&ok);
    if (!ok)
        conversionError();
    // The remaining kinds take the double by their usual rules: whole kinds round and check their
    // range, a DateTime reads it as a count of days.
    return normalize(kind, size, x);
}

} // namespace

Kind kindOf(schema::FieldType t)
{
    using FT = schema::FieldType;
    switch (t) {
    case FT::Text: return Kind::Text;
    case FT::Memo: return Kind::Memo;
    case FT::Byte: return Kind::Byte;
    case FT::Integer: return Kind::Integer;
    case FT::Long: return Kind::Long;
    case FT::Single: return Kind::Single;
    case FT::Double: return Kind::Double;
    case FT::Currency: return Kind::Currency;
    case FT::DateTime: return Kind::DateTime;
    case FT::YesNo: return Kind::YesNo;
    case FT::Counter: return Kind::Counter;
    }
    return Kind::Variant;
}

bool isTextKind(Kind k)
{
    return k == Kind::Text || k == Kind::Memo;
}

// The names keep Jet's types readable in the file and give SQLite the right affinity:
// TEXT for texts, INTEGER for whole numbers, REAL for floating ones, NUMERIC for the rest
// (ISO dates are not numbers, so they stay text).
QString declaredType(schema::FieldType t, int size)
{
    using FT = schema::FieldType;
    // Each name written here must be read back by parseDeclaredType as the same kind, so a change
    // in one needs the matching change in the other.
    switch (t) {
    case FT::Text: return QStringLiteral("TEXT(%1)").arg(size > 0 ? size : 255);
    case FT::Memo: return QStringLiteral("LONGTEXT");
    case FT::Byte: return QStringLiteral("TINYINT");
    case FT::Integer: return QStringLiteral("SMALLINT");
    case FT::Long: return QStringLiteral("INT");
    case FT::Single: return QStringLiteral("FLOAT");
    case FT::Double: return QStringLiteral("DOUBLE");
    case FT::Currency: return QStringLiteral("CURRENCY");
    case FT::DateTime: return QStringLiteral("DATETIME");
    case FT::YesNo: return QStringLiteral("YESNO");
    case FT::Counter: return QStringLiteral("COUNTER");
    }
    return QStringLiteral("TEXT");
}

Kind parseDeclaredType(const QString& declared, int* size)
{
    // A second number in the brackets, as in "DECIMAL(10,2)", is accepted and ignored. A
    // declaration that does not fit the pattern is compared whole.
    static const QRegularExpression re(QStringLiteral("^\\s*([A-Za-z_ ]*?)\\s*(?:\\(\\s*(\\d+)\\s*(?:,\\s*\\d+\\s*)?\\))?\\s*$"));
    *size = 0;
    const auto m = re.match(declared);
    const QString name = (m.hasMatch() ? m.captured(1) : declared).toUpper().trimmed();
    const int n = m.hasMatch() && !m.captured(2).isEmpty() ? m.captured(2).toInt() : 0;
    if (name == QLatin1String("TEXT") || name == QLatin1String("VARCHAR") || name == QLatin1String("CHAR")) {
        *size = n;
        // A bare TEXT is a Text of size 0, which normalize takes as having no limit; a bare
        // VARCHAR or CHAR becomes a Memo.
        return n > 0 || name == QLatin1String("TEXT") ? Kind::Text : Kind::Memo;
    }
    if (name == QLatin1String("LONGTEXT") || name == QLatin1String("MEMO"))
        return Kind::Memo;
    if (name == QLatin1String("TINYINT") || name == QLatin1String("BYTE"))
        return Kind::Byte;
    if (name == QLatin1String("SMALLINT") || name == QLatin1String("SHORT"))
        return Kind::Integer;
    if (name == QLatin1String("INT") || name == QLatin1String("INTEGER") || name == QLatin1String("LONG"))
        return Kind::Long;
    if (name == QLatin1String("FLOAT") || name == QLatin1String("SINGLE"))
        return Kind::Single;
    if (name == QLatin1String("DOUBLE") || name == QLatin1String("REAL"))
        return Kind::Double;
    if (name == QLatin1String("CURRENCY") || name == QLatin1String("MONEY"))
        return Kind::Currency;
    if (name == QLatin1String("DATETIME") || name == QLatin1String("DATE"))
        return Kind::DateTime;
    if (name == QLatin1String("YESNO") || name == QLatin1String("BIT") || name == QLatin1String("BOOLEAN"))
        return Kind::YesNo;
    if (name == QLatin1String("COUNTER") || name == QLatin1String("AUTOINCREMENT"))
        return Kind::Counter;
    // These looser tests must follow the exact names: SMALLINT and TINYINT contain INT, and would
    // otherwise become Long. BIGINT does end here, and so is held to the 32-bit range on writing.
    if (name.contains(QLatin1String("INT")))
        return Kind::Long;
    if (name.contains(QLatin1String("CHAR")) || name.contains(QLatin1String("CLOB")) || name.contains(QLatin1String("TEXT")))
        return Kind::Memo;
    if (name.contains(QLatin1String("REAL")) || name.contains(QLatin1String("FLOA")) || name.contains(QLatin1String("DOUB")))
        return Kind::Double;
    return Kind::Variant;
}

QVariant normalize(Kind kind, int size, const QVariant& v)
{
    // Null passes for every kind and raises nothing; whether a field may be null is not checked
    // here.
    if (isNullValue(v))
        return {};
    // A Decimal is a registered custom type that none of the switches below has a case for, so it
    // has to be taken out first.
    if (v.userType() == qMetaTypeId<jetanswer::Decimal>())
        return fromDecimal(kind, size, v.value<jetanswer::Decimal>());
    switch (kind) {
    case Kind::Text:
    case Kind::Memo: {
        QString s;
        switch (v.typeId()) {
        case QMetaType::QString: s = v.toString(); break;
        case QMetaType::Bool: s = v.toBool() ? QStringLiteral("Vrai") : QStringLiteral("Faux"); break;
        case QMetaType::Double:
        case QMetaType::Float: s = frenchNumberText(v.toDouble()); break;
        case QMetaType::QDate:
        case QMetaType::QDateTime: s = frenchDateText(v); break;
        case QMetaType::QByteArray: s = QString::fromUtf8(v.toByteArray()); break;
        default:
            if (!v.canConvert<QString>())
                conversionError();
            s = v.toString();
        }
        // A text too long is refused, not cut. The length counts UTF-16 units, and a Memo ignores
        // the size.
        if (kind == Kind::Text && size > 0 && s.size() > size)
            raise(3163);
        return s;
    }
    case Kind::Byte:
    case Kind::Integer:
    case Kind::Long:
    case Kind::Counter:
        return wholeNumber(kind, v);
    case Kind::Single:
    case Kind::Double: {
        double d = 0;
        if (!numberOf(v, &d) || !std::isfinite(d))
            conversionError();
        if (kind == Kind::Single) {
            // The test must precede the cast, since a double beyond the float range has no defined
            // conversion.
            if (std::fabs(d) > double(std::numeric_limits<float>::max()))
                raise(3349);
            // The double keeps only what a Single can hold: 0.1 comes back as about 0.100000001.
            d = double(float(d));
        }
        return d;
    }
    case Kind::Currency: {
        qint64 units = 0;
        switch (v.typeId()) {
        // A qint64 is taken as already counted in ten-thousandths, while the narrower integers
        // below are whole amounts: an int 5 gives 50000, a qint64 5 stays 5, or 0.0005. The C++
        // type passed by the caller therefore changes the amount.
        case QMetaType::LongLong:
            return v.toLongLong();
        case QMetaType::Int:
        case QMetaType::UInt:
        case QMetaType::Long:
        case QMetaType::Short:
        case QMetaType::UShort:
        case QMetaType::SChar:
        case QMetaType::UChar: {
            const qint64 whole = v.toLongLong();
            return currencyOrRaise(whole < 0, whole < 0 ? 0 - quint64(whole) : quint64(whole), 0);
        }
        case QMetaType::QString:
        case QMetaType::QByteArray: {
            // Text is read digit by digit first, so "1234,56" gives exactly 12345600. Only a form
            // such as "1e3" goes on to the double below, giving 10000000.
            const QString text = v.typeId() == QMetaType::QString ? v.toString() : QString::fromUtf8(v.toByteArray());
            const Plain p = currencyOfText(text, &units);
            if (p == Plain::Outside)
                raise(3349);
            if (p == Plain::Exact)
                return units;
            break;
        }
        default:
            break;
        }
        double d = 0;
        if (!numberOf(v, &d) || !std::isfinite(d))
            conversionError();
        const double scaled = std::nearbyint(d * 10000.0);
        // The upper bound is strict because 2^63 is a double but does not fit a qint64; written
        // this way round, the test also refuses NaN.
        if (!(scaled >= -0x1p63 && scaled < 0x1p63))
            raise(3349);
        return qint64(scaled);
    }
    case Kind::DateTime: {
        QDateTime dt;
        switch (v.typeId()) {
        case QMetaType::QDate:
            if (!v.toDate().isValid())
                conversionError();
            return v.toDate();
        case QMetaType::QDateTime: dt = v.toDateTime(); break;
        case QMetaType::QString: dt = parseFrenchDate(v.toString()); break;
        // Any other value must be a number, read as days from 30/12/1899; one out of range gives
        // an invalid date and error 3421.
        default: {
            double d = 0;
            if (!numberOf(v, &d))
                conversionError();
            dt = dateTimeFromDays(d);
        }
        }
        if (!dt.isValid())
            conversionError();
        // A midnight time is dropped, so the same day has one form whether it came as a date or as
        // a date and time.
        if (dt.time() == QTime(0, 0))
            return dt.date();
        return dt;
    }
    case Kind::YesNo: {
        if (v.typeId() == QMetaType::QString) {
            const QString s = v.toString().trimmed().toLower();
            static const QStringList yes = {QStringLiteral("vrai"), QStringLiteral("true"), QStringLiteral("oui"),
                                            QStringLiteral("yes")};
            static const QStringList no = {QStringLiteral("faux"), QStringLiteral("false"), QStringLiteral("non"),
                                           QStringLiteral("no")};
            if (yes.contains(s))
                return -1;
            if (no.contains(s))
                return 0;
        }
        // Text that is none of the words may still be a number: "2" gives -1 and "0" gives 0,
        // while other text raises 3421.
        double d = 0;
        if (!numberOf(v, &d))
            conversionError();
        return d != 0 ? -1 : 0;
    }
    case Kind::Variant:
        return v;
    }
    return v;
}

bool currencyStoredAsReal(qint64 units)
{
    // Every count up to 2^50 comes back from its amount's nearest double, rounded.
    constexpr qint64 exact = qint64(1) << 50;
    // The limit is 112 589 990 684,2624. A double's relative error of at most 2^-53 is about an
    // eighth of a unit there, well under the half that would round to a neighbouring count.
    return units >= -exact && units <= exact;
}

qint64 currencyFromStoredInteger(qint64 stored)
{
    // A column of NUMERIC affinity keeps 12.0 as the integer 12, so a small integer is a whole
    // amount: 12 gives 120000. Past 922337203685477 the product would overflow, and the integer is
    // taken as the count itself. That bound lies below the 2^50 of currencyStoredAsReal, so a
    // count refused there cannot be mistaken for an amount here; keep the two in that order.
    constexpr qint64 wholeUnits = std::numeric_limits<qint64>::max() / 10000;
    if (stored > wholeUnits || stored < -wholeUnits)
        return stored;
    return stored * 10000;
}

qint64 currencyFromStoredText(const char* text, int size)
{
    qint64 units = 0;
    // Both Exact and Outside have filled units, so an amount too large reads as the end of the
    // range.
    if (currencyOfText(QString::fromUtf8(text, size), &units) != Plain::NotDecimal)
        return units;
    double d = 0;
    // Unreadable text reads as 0 instead of raising, so one bad cell does not stop the reading of
    // a row.
    if (!parseNumber(QString::fromUtf8(text, size), &d) || std::isnan(d))
        return 0;
    const double scaled = std::round(d * 10000.0);
    // Both ends are clamped before the cast, which is undefined for a double outside the qint64
    // range.
    if (scaled >= 0x1p63)
        return std::numeric_limits<qint64>::max();
    if (scaled < -0x1p63)
        return std::numeric_limits<qint64>::min();
    return qint64(scaled);
}

int isoBytes(char (&out)[32], const QDate& d, const QTime& t)
{
    // Fixed widths make the text sort in date order. The result has 10 characters for a date alone
    // or 19 with a time, the two lengths that dateFromStored and dateFromUtf8 look for.
    int n = std::snprintf(out, sizeof out, "%04d-%02d-%02d", d.year(), d.month(), d.day());
    if (t != QTime(0, 0))
        n += std::snprintf(out + n, sizeof out - size_t(n), " %02d:%02d:%02d", t.hour(), t.minute(), t.second());
    return n;
}

QString isoText(const QDate& d)
{
    char b[32];
    return QString::fromLatin1(b, isoBytes(b, d));
}

QString isoText(const QDateTime& dt)
{
    char b[32];
    return QString::fromLatin1(b, isoBytes(b, dt.date(), dt.time()));
}

QDateTime dateTimeFromDays(double days)
{
    if (!std::isfinite(days) || days < -657434 || days > 2958466)
        return {};
    // The whole part gives the day and the fraction the time: 2.5 is 01/01/1900 at 12:00.
    const double whole = std::floor(days);
    const QDate date = QDate(1899, 12, 30).addDays(qint64(whole));
    // A fraction just under a full day can round to 86400 seconds; adding them to midnight carries
    // into the next day, where building a QTime from them would fail.
    const qint64 secs = qint64(std::llround((days - whole) * 86400.0));
    return QDateTime(date, QTime(0, 0)).addSecs(secs);
}

QVariant dateFromStored(const QString& s)
{
    const ushort* p = s.utf16();
    auto digits = [&](int from, int n) {
        int v = 0;
        for (int i = from; i < from + n; ++i) {
            if (p[i] < '0' || p[i] > '9')
                return -1;
            v = v * 10 + (p[i] - '0');
        }
        return v;
    };
    // The length is tested before the fixed positions are read. A text of the right shape with an
    // impossible month or hour is not refused here but goes on to the readings below.
    if ((s.size() == 10 || s.size() == 19) && p[4] == '-' && p[7] == '-') {
        const int y = digits(0, 4), m = digits(5, 2), d = digits(8, 2);
        const QDate date(y, m, d);
        if (date.isValid()) {
            if (s.size() == 10)
                return date;
            const QTime t(digits(11, 2), digits(14, 2), digits(17, 2));
            if (t.isValid())
                return t == QTime(0, 0) ? QVariant(date) : QVariant(QDateTime(date, t));
        }
    }
    double days = 0;
    bool ok = false;
    // The number must be tried before the French date, which accepts a dot between day and month:
    // "12.5" is 12 and a half days, 11/01/1900 at 12:00, and not the 12th of May.
    days = s.toDouble(&ok);
    if (ok) {
        const QDateTime dt = dateTimeFromDays(days);
        if (dt.isValid())
            return dt.time() == QTime(0, 0) ? QVariant(dt.date()) : QVariant(dt);
    }
    const QDateTime dt = parseFrenchDate(s);
    if (dt.isValid())
        return dt.time() == QTime(0, 0) ? QVariant(dt.date()) : QVariant(dt);
    // What no reading accepts is returned as the stored text, so the content is not lost; callers
    // must expect a string as well as a date.
    return s;
}

QVariant dateFromUtf8(const char* p, int n)
{
    auto digits = [&](int from, int count) {
        int v = 0;
        for (int i = from; i < from + count; ++i) {
            if (p[i] < '0' || p[i] > '9')
                return -1;
            v = v * 10 + (p[i] - '0');
        }
        return v;
    };
    // The form isoBytes writes is read directly from the bytes, without building a QString.
    if ((n == 10 || n == 19) && p[4] == '-' && p[7] == '-') {
        const QDate date(digits(0, 4), digits(5, 2), digits(8, 2));
        if (date.isValid()) {
            if (n == 10)
                return date;
            const QTime t(digits(11, 2), digits(14, 2), digits(17, 2));
            // Another separator, such as the T of "2024-01-02T03:04:05", is left to
            // dateFromStored, which does not look at that character.
            if (t.isValid() && p[10] == ' ')
                return t == QTime(0, 0) ? QVariant(date) : QVariant(QDateTime(date, t));
        }
    }
    return dateFromStored(QString::fromUtf8(p, n));
}

QDateTime parseFrenchDate(const QString& text)
{
    static const QRegularExpression dmy(QStringLiteral(
        "^\\s*(\\d{1,2})\\s*[/.-]\\s*(\\d{1,2})(?:\\s*[/.-]\\s*(\\d{1,4}))?"
        "(?:\\s+(\\d{1,2})\\s*:\\s*(\\d{1,2})(?:\\s*:\\s*(\\d{1,2}))?)?\\s*$"));
    static const QRegularExpression iso(QStringLiteral(
        "^\\s*(\\d{4})-(\\d{1,2})-(\\d{1,2})(?:[ T](\\d{1,2}):(\\d{1,2})(?::(\\d{1,2}))?)?\\s*$"));
    auto m = iso.match(text);
    // Groups that did not match give 0 through toInt, so a date without a time becomes midnight.
    if (m.hasMatch())
        return makeDateTime(m.captured(1).toInt(), m.captured(2).toInt(), m.captured(3).toInt(),
                            m.captured(4).toInt(), m.captured(5).toInt(), m.captured(6).toInt());
    m = dmy.match(text);
    if (!m.hasMatch())
        return {};
    const int d = m.captured(1).toInt(), mo = m.captured(2).toInt();
    // A date without a year, such as "14/7", takes the current year of the application's clock, so
    // its meaning changes with the day it is read.
    const int y = m.captured(3).isEmpty() ? plat::Clock::today().year()
                                          : twoDigitYear(m.captured(3).toInt(), int(m.captured(3).size()));
    const int hh = m.captured(4).toInt(), mm = m.captured(5).toInt(), ss = m.captured(6).toInt();
    QDateTime dt = makeDateTime(y, mo, d, hh, mm, ss);
    // "03/25/2024" fails with month 25 and is read as 25 March. The second try cannot rescue a day
    // that does not exist: "31/02" would need a month 31.
    if (!dt.isValid()) // as VB does, a month above 12 is read as the day
        dt = makeDateTime(y, d, mo, hh, mm, ss);
    return dt;
}

QDateTime parseUsDate(const QString& text)
{
    // Unlike the French form, the year is required and a dot is no separator.
    static const QRegularExpression mdy(QStringLiteral(
        "^\\s*(\\d{1,2})\\s*[/-]\\s*(\\d{1,2})\\s*[/-]\\s*(\\d{1,4})"
        "(?:\\s+(\\d{1,2})\\s*:\\s*(\\d{1,2})(?:\\s*:\\s*(\\d{1,2}))?\\s*([AaPp][Mm])?)?\\s*$"));
    static const QRegularExpression iso(QStringLiteral(
        "^\\s*(\\d{4})\\s*-\\s*(\\d{1,2})\\s*-\\s*(\\d{1,2})(?:\\s+(\\d{1,2})\\s*:\\s*(\\d{1,2})(?:\\s*:\\s*(\\d{1,2}))?)?\\s*$"));
    auto m = iso.match(text);
    if (m.hasMatch())
        return makeDateTime(m.captured(1).toInt(), m.captured(2).toInt(), m.captured(3).toInt(),
                            m.captured(4).toInt(), m.captured(5).toInt(), m.captured(6).toInt());
    m = mdy.match(text);
    if (!m.hasMatch())
        return {};
    int hh = m.captured(4).toInt();
    const QString ampm = m.captured(7).toLower();
    // 12 PM stays 12 and 12 AM becomes 0; without a suffix the hour is taken on the 24-hour clock.
    if (ampm == QLatin1String("pm") && hh < 12)
        hh += 12;
    else if (ampm == QLatin1String("am") && hh == 12)
        hh = 0;
    int month = m.captured(1).toInt();
    int day = m.captured(2).toInt();
    // Jet reads a literal that cannot be month first, day second the other way round.
    if (month > 12 && day <= 12)
        std::swap(month, day);
    return makeDateTime(twoDigitYear(m.captured(3).toInt(), int(m.captured(3).size())), month, day, hh,
                        m.captured(5).toInt(), m.captured(6).toInt());
}

bool parseNumber(const QString& text, double* out)
{
    QString s = text.trimmed();
    if (s.isEmpty())
        return false;
    // Comma and dot both serve as the decimal mark, so "1,234" is a little over one, and "1.234,5"
    // ends with two dots and is refused. On failure the output is left untouched.
    s.replace(QLatin1Char(','), QLatin1Char('.'));
    bool ok = false;
    const double d = QLocale::c().toDouble(s, &ok);
    if (ok)
        *out = d;
    return ok;
}

double vbVal(const QString& text)
{
    QByteArray num;
    bool dot = false, exp = false, digits = false;
    for (const QChar c : text) {
        // Blanks are skipped even between digits, and the first character that cannot continue the
        // number ends it: "12 34abc" gives 1234, and "12,5" gives 12. A D serves as an exponent
        // too, so "1d3" is 1000.
        const char16_t u = c.unicode();
        if (u == ' ' || u == '\t' || u == '\n' || u == '\r')
            continue;
        const char last = num.isEmpty() ? 0 : num.back();
        if (u >= '0' && u <= '9') {
            num += char(u);
            digits = true;
        } else if ((u == '-' || u == '+') && (num.isEmpty() || last == 'e')) {
            num += char(u);
        } else if (u == '.' && !dot && !exp) {
            num += '.';
            dot = true;
        } else if ((u == 'e' || u == 'E' || u == 'd' || u == 'D') && digits && !exp) {
            num += 'e';
            exp = true;
        } else {
            break;
        }
    }
    // An exponent left without digits is taken off, so "5e+" reads as 5.
    while (!num.isEmpty() && (num.back() == 'e' || num.back() == '-' || num.back() == '+'))
        num.chop(1);
    // Without a single digit, as in "abc" or "-.", the result is 0 and not an error.
    if (!digits)
        return 0;
    return std::strtod(num.constData(), nullptr);
}

} // namespace db::detail
