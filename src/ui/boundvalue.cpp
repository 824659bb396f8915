/*
 * Converts field values to the text shown for them and typed text back to field values. boundText
 * writes a value out; boundFieldValue picks a parser by field type, and text a parser refuses
 * leaves as a plat::Error through conversionFailed. Currency travels as whole ten-thousandths in a
 * qint64, so both directions need the field type to place the decimal mark. The last functions
 * handle text alone: they switch line ends between LF and CR LF and cut to a length counted in
 * UTF-16 units.
 */
#include "ui/boundvalue.h"
#include "platform/error.h"
#include "platform/vb.h"
#include <QDateTime>
#include <QLocale>
#include <cmath>
#include <limits>

namespace ui {

using db::schema::FieldType;

namespace {

constexpr int ConversionError = 3421;

// Never returns, so the parsers can go on to use a value such as *parsed without testing it again.
[[noreturn]] void conversionFailed()
{
    throw plat::Error(ConversionError);
}

double parseNumber(const QString& text)
{
    QString s = text.trimmed();
    // One decimal mark, either the French one or the point.
    if (s.count(QLatin1Char(',')) + s.count(QLatin1Char('.')) > 1)
        conversionFailed();
    s.replace(QLatin1Char(','), QLatin1Char('.'));
    bool ok = false;
    const double v = QLocale::c().toDouble(s, &ok);
    if (!ok || !std::isfinite(v))
        conversionFailed();
    return v;
}

qint64 parseWhole(const QString& text, qint64 min, qint64 max)
{
    const double v = parseNumber(text);
    // Jet rounds a fraction to the nearest whole number, halves to even.
    const double r = std::nearbyint(v);
    // Tested after the rounding: for a Byte "254,5" gives 254, but "255,5" becomes 256 and raises.
    if (r < double(min) || r > double(max))
        conversionFailed();
    return qint64(r);
}

// Gives a QDate when nothing follows the first blank, a QDateTime otherwise. The ISO form is tried
// before vb::parseDate, and the seconds may be left out.
QVariant parseDateTime(const QString& text)
{
    const QString s = text.trimmed();
    const int blank = s.indexOf(QLatin1Char(' '));
    const QString datePart = blank < 0 ? s : s.left(blank);
    const QString timePart = blank < 0 ? QString() : s.mid(blank + 1).trimmed();

    QDate d = QDate::fromString(datePart, Qt::ISODate);
    if (!d.isValid()) {
        const auto parsed = vb::parseDate(datePart);
        if (!parsed || !parsed->isValid())
            conversionFailed();
        d = *parsed;
    }
    if (timePart.isEmpty())
        return d;
    QTime t = QTime::fromString(timePart, QStringLiteral("H:mm:ss"));
    if (!t.isValid())
        t = QTime::fromString(timePart, QStringLiteral("H:mm"));
    if (!t.isValid())
        conversionFailed();
    return QDateTime(d, t);
}

bool parseYesNo(const QString& text)
{
    const QString s = text.trimmed();
    if (s.compare(QLatin1String("Vrai"), Qt::CaseInsensitive) == 0
        || s.compare(QLatin1String("True"), Qt::CaseInsensitive) == 0
        || s.compare(QLatin1String("Oui"), Qt::CaseInsensitive) == 0)
        return true;
    if (s.compare(QLatin1String("Faux"), Qt::CaseInsensitive) == 0
        || s.compare(QLatin1String("False"), Qt::CaseInsensitive) == 0
        || s.compare(QLatin1String("Non"), Qt::CaseInsensitive) == 0)
        return false;
    // Any other text must be a number, so "-1" is a yes, "0" a no, and an unknown word raises.
    return parseNumber(s) != 0;
}

// Ten-thousandths, exactly: a currency amount never goes through a double.
qint64 parseCurrency(const QString& text)
{
    QString s = text.trimmed();
    bool negative = false;
    if (s.startsWith(QLatin1Char('-')) || s.startsWith(QLatin1Char('+'))) {
        negative = s.startsWith(QLatin1Char('-'));
        s = s.mid(1);
    }
    s.replace(QLatin1Char(','), QLatin1Char('.'));
    const QStringList parts = s.split(QLatin1Char('.'));
    if (parts.size() > 2 || s.isEmpty())
        conversionFailed();
    const QString whole = parts[0];
    QString frac = parts.size() == 2 ? parts[1] : QString();
    // isDigit also accepts the decimal digits of other scripts; the bound at '9' keeps them out.
    auto digitsOnly = [](const QString& p) {
        for (QChar c : p)
            if (!c.isDigit() || c.unicode() > '9')
                return false;
        return true;
    };
    if ((whole.isEmpty() && frac.isEmpty()) || !digitsOnly(whole) || !digitsOnly(frac))
        conversionFailed();
    // Beyond four decimals Jet rounds, halves to even.
    int roundUp = 0;
    if (frac.size() > 4) {
        const QString rest = frac.mid(4);
        const int first = rest[0].digitValue();
        bool beyondHalf = false;
        for (qsizetype i = 1; i < rest.size(); ++i)
            beyondHalf = beyondHalf || rest[i] != QLatin1Char('0');
        frac = frac.left(4);
        const int last = frac.back().digitValue();
        // On an exact half the fourth decimal decides: "1,23455" goes up to 12346 units because 5
        // is odd, "1,23445" stays at 12344.
        if (first > 5 || (first == 5 && (beyondHalf || last % 2 == 1)))
            roundUp = 1;
    }
    frac = frac.leftJustified(4, QLatin1Char('0'));
    // Fifteen digits times 10000 stay below 2^64, so the sum that follows cannot wrap before the
    // range check.
    if (whole.size() > 15)
        conversionFailed();
    // Counted unsigned: the lowest amount has no positive twin.
    const quint64 units = quint64(whole.isEmpty() ? 0 : whole.toLongLong()) * 10000 + quint64(frac.toLongLong()) + roundUp;
    if (units > quint64(std::numeric_limits<qint64>::max()) + (negative ? 1 : 0))
        conversionFailed();
    // The unsigned subtraction wraps, so a magnitude of 2^63 becomes the lowest qint64 without a
    // signed overflow.
    return negative ? qint64(0 - units) : qint64(units);
}

} // namespace

QString boundText(const QVariant& value)
{
    if (!value.isValid() || value.isNull())
        return QString();
    switch (value.metaType().id()) {
    case QMetaType::QString:
        return value.toString();
    case QMetaType::QDate:
        return vb::shortDate(value.toDate());
    case QMetaType::QDateTime: {
        const QDateTime dt = value.toDateTime();
        // Midnight counts as no time at all, so only the date is written.
        if (dt.time() == QTime(0, 0))
            return vb::shortDate(dt.date());
        return vb::shortDate(dt.date()) + QLatin1Char(' ') + vb::longTime(dt.time());
    }
    case QMetaType::Bool:
        return value.toBool() ? QStringLiteral("Vrai") : QStringLiteral("Faux");
    case QMetaType::Double:
    case QMetaType::Float:
        return vb::CStr(value.toDouble());
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
    case QMetaType::Short:
    case QMetaType::UShort:
    case QMetaType::UChar:
    case QMetaType::SChar:
        return QString::number(value.toLongLong());
    default:
        return value.toString();
    }
}

// Undoes parseCurrency: -12500 units split into 1 and "2500", lose the trailing zeros and give
// "-1,25". A currency held in a type other than Int or LongLong goes through the plain boundText.
QString boundText(const QVariant& value, FieldType type)
{
    if (type != FieldType::Currency || !value.isValid() || value.isNull()
        || (value.metaType().id() != QMetaType::LongLong && value.metaType().id() != QMetaType::Int))
        return boundText(value);
    const qint64 units = value.toLongLong();
    // Negated as unsigned, because the lowest qint64 has no positive counterpart.
    const quint64 magnitude = units < 0 ? 0 - quint64(units) : quint64(units);
    QString text = QString::number(magnitude / 10000);
    QString frac = QString::number(magnitude % 10000).rightJustified(4, QLatin1Char('0'));
    while (frac.endsWith(QLatin1Char('0')))
        frac.chop(1);
    if (!frac.isEmpty())
        text += QLatin1Char(',') + frac;
    return units < 0 ? QLatin1Char('-') + text : text;
}

// Only truly empty text becomes Null: blanks alone are kept in a Text or Memo field and raise in
// the others.
QVariant boundFieldValue(const QString& text, FieldType type)
{
    if (text.isEmpty())
        return QVariant();
    switch (type) {
    case FieldType::Text:
    case FieldType::Memo:
        return text;
    case FieldType::Byte:
        return int(parseWhole(text, 0, 255));
    case FieldType::Integer:
        return int(parseWhole(text, std::numeric_limits<qint16>::min(), std::numeric_limits<qint16>::max()));
    case FieldType::Long:
    case FieldType::Counter:
        return int(parseWhole(text, std::numeric_limits<qint32>::min(), std::numeric_limits<qint32>::max()));
    case FieldType::Single:
    case FieldType::Double:
        return parseNumber(text);
    case FieldType::Currency:
        return parseCurrency(text);
    case FieldType::DateTime:
        return parseDateTime(text);
    case FieldType::YesNo:
        // Stored as the number -1 or 0, not as a bool, so the plain boundText shows digits for it.
        return parseYesNo(text) ? -1 : 0;
    }
    return text;
}

QString fromFieldLines(const QString& s)
{
    QString r = s;
    r.replace(QLatin1String("\r\n"), QLatin1String("\n"));
    return r;
}

// Existing CR LF pairs are first reduced to LF; otherwise their LF would gain a second CR.
QString toFieldLines(const QString& s)
{
    QString r = fromFieldLines(s);
    r.replace(QLatin1Char('\n'), QLatin1String("\r\n"));
    return r;
}

// A negative n means no limit.
QString fieldCut(const QString& s, int n)
{
    if (n < 0 || s.size() <= n)
        return s;
    qsizetype keep = n;
    // A cut between the two halves of a surrogate pair would leave a broken character, so the
    // whole pair goes and the result is one unit shorter than n.
    if (keep > 0 && s[keep - 1].isHighSurrogate())
        --keep;
    return s.left(keep);
}

// Measures the text with each line end counted as two units, but returns it with LF. "ab", LF,
// "cd" takes six units: n = 4 keeps "ab" and its line end, n = 3 keeps "ab" alone.
QString fieldCutLines(const QString& s, int n)
{
    QString text = toFieldLines(s);
    if (n < 0 || text.size() <= n)
        return s;
    text = fieldCut(text, n);
    // The cut fell inside a CR LF pair; fromFieldLines would not remove a CR left on its own.
    if (text.endsWith(QLatin1Char('\r')))
        text.chop(1);
    return fromFieldLines(text);
}

} // namespace ui
