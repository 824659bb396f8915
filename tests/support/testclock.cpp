/*
 * Feeds db::detail::Freshness a millisecond count that moves only through advance, until the
 * TestClock is destroyed.
 */
#include "support/testclock.h"
#include "db/freshness.h"

namespace {

qint64 testNow = 0;

} // namespace

TestClock::TestClock()
{
    db::detail::Freshness::setClock([] { return testNow; });
}

TestClock::~TestClock()
{
    db::detail::Freshness::setClock(nullptr);
}

void TestClock::advance(qint64 ms)
{
    testNow += ms;
}
