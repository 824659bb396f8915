/*
 * Turns JSON values into currency units and date-time pairs, answering nullopt for whatever does
 * not fit the notation. Each text goes through an anchored pattern first, then through the check a
 * pattern cannot make: the 64-bit range for an amount, the calendar and the clock for a date.
 */
#include "jsonvalues.h"

#include <QRegularExpression>

#include <cmath>
#include <limits>

namespace mkjet {

std::optional<qint64> moneyUnits(const QJsonValue& v)
{
    if (v.isDouble()) {
        const double d = std::round(v.toDouble() * 10000.0);
        // Negated so that a NaN is refused too; the bound is just under 2^63, so the cast below
        // cannot overflow.
        if (!(std::fabs(d) < 9.2e18))
            return std::nullopt;
        return qint64(d);
    }
    static const QRegularExpression re(QStringLiteral("^(-?)(\\d{1,15})(?:\\.(\\d{1,4}))?$"));
    const auto m = re.match(v.toString());
    if (!v.isString() || !m.hasMatch())
        return std::nullopt;
    // Summed with its sign, so that the lowest amount, which has no positive twin, is written too.
    const qint64 whole = m.captured(2).toLongLong(), fraction = m.captured(3).leftJustified(4, u'0').toLongLong();
    // Stops the product by 10000 from overflowing: 922337203685477 passes, 922337203685478 does
    // not.
    if (whole > std::numeric_limits<qint64>::max() / 10000)
        return std::nullopt;
    const qint64 units = m.captured(1).isEmpty() ? whole * 10000 : -whole * 10000;
    // With fraction 5807, 922337203685477 just reaches the maximum; 5808 is accepted only with a
    // minus sign.
    if (m.captured(1).isEmpty())
        return units > std::numeric_limits<qint64>::max() - fraction ? std::nullopt : std::optional<qint64>(units + fraction);
    return units < std::numeric_limits<qint64>::min() + fraction ? std::nullopt : std::optional<qint64>(units - fraction);
}

std::optional<std::pair<QDate, QTime>> isoDateTime(const QJsonValue& v)
{
    static const QRegularExpression re(
        QStringLiteral("^(\\d{4}-\\d{2}-\\d{2})(?:[T ](\\d{2}:\\d{2})(:\\d{2})?)?$"));
    const auto m = re.match(v.toString());
    if (!v.isString() || !m.hasMatch())
        return std::nullopt;
    const QDate d = QDate::fromString(m.captured(1), QStringLiteral("yyyy-MM-dd"));
    const QTime t = m.captured(2).isEmpty()
                        ? QTime(0, 0)
                        : QTime::fromString(m.captured(2) + (m.captured(3).isEmpty() ? QStringLiteral(":00") : m.captured(3)),
                                            QStringLiteral("HH:mm:ss"));
    // The pattern lets 2001-02-30 or 25:00 through; they are refused here.
    if (!d.isValid() || !t.isValid())
        return std::nullopt;
    return std::pair{d, t};
}

} // namespace mkjet
