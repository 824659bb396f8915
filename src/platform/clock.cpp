#include "platform/clock.h"
#include "platform/vb.h"
#include <cstdio>

namespace plat::Clock {

namespace {

QDate setDate;
QTime setTime;

// The environment's date and time, read once per run; a value that cannot be read is
// reported and left aside, so the run goes on with the system's.
const QDate& envDate()
{
    static const QDate d = [] {
        const QString s = qEnvironmentVariable("PERLINOR_TODAY");
        if (s.isEmpty())
            return QDate();
        const auto parsed = vb::parseDate(s);
        if (!parsed)
            std::fprintf(stderr, "PERLINOR_TODAY=%s is not a date dd/mm/yyyy\n", qPrintable(s));
        return parsed.value_or(QDate());
    }();
    return d;
}

const QTime& envTime()
{
    static const QTime t = [] {
        const QString s = qEnvironmentVariable("PERLINOR_NOW");
        if (s.isEmpty())
            return QTime();
        QTime parsed = QTime::fromString(s.trimmed(), QStringLiteral("H:mm:ss"));
        if (!parsed.isValid())
            parsed = QTime::fromString(s.trimmed(), QStringLiteral("H:mm"));
        if (!parsed.isValid())
            std::fprintf(stderr, "PERLINOR_NOW=%s is not a time hh:mm:ss\n", qPrintable(s));
        return parsed;
    }();
    return t;
}

} // namespace

QDate today()
{
    if (setDate.isValid())
        return setDate;
    if (envDate().isValid())
        return envDate();
    return QDate::currentDate();
}

QTime now()
{
    if (setTime.isValid())
        return setTime;
    if (envTime().isValid())
        return envTime();
    const QTime t = QTime::currentTime();
    return QTime(t.hour(), t.minute(), t.second()); // whole seconds, as the program shows them
}

QDateTime nowDateTime()
{
    return QDateTime(today(), now());
}

void setToday(const QDate& d)
{
    setDate = d;
}

void setNow(const QTime& t)
{
    setTime = t;
}

} // namespace plat::Clock
