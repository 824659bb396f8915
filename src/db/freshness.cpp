/*
 * Tells whether rows read earlier can still be served, from a stamp of write count, data version
 * and time. holds() makes the cheap tests first and asks for the data version only once the window
 * is past.
 */
#include "db/freshness.h"
#include "db/connection.h"
#include <QElapsedTimer>

namespace db::detail {

namespace {

qint64 steadyClock()
{
    static QElapsedTimer origin = [] {
        QElapsedTimer t;
        t.start();
        return t;
    }();
    return origin.elapsed();
}

Freshness::Clock clock_ = nullptr;

} // namespace

void Freshness::setClock(Clock clock)
{
    clock_ = clock;
}

qint64 Freshness::now()
{
    return clock_ ? clock_() : steadyClock();
}

void Freshness::stamp(Connection& c, bool withVersion)
{
    writes_ = c.writeCount();
    version_ = withVersion ? c.dataVersion() : -1;
    at_ = now();
}

bool Freshness::withinWindow(const Connection& c) const
{
    return at_ >= 0 && writes_ == c.writeCount() && now() - at_ < Window;
}

bool Freshness::holds(Connection& c)
{
    if (at_ < 0 || writes_ != c.writeCount())
        return false;
    if (now() - at_ < Window)
        return true;
    // version_ is -1 when the stamp was taken without one, so such rows end with the window.
    if (version_ < 0 || c.dataVersion() != version_)
        return false;
    // Only the time moves; the write count and version were just found equal.
    at_ = now();
    return true;
}

bool Freshness::unchanged(Connection& c) const
{
    return at_ >= 0 && version_ >= 0 && writes_ == c.writeCount() && c.dataVersion() == version_;
}

} // namespace db::detail
