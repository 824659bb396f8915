// When rows read earlier still stand for the file, on a clock the test turns.
#include "db/connection.h"
#include "db/freshness.h"
#include "dbfixture.h"
#include "support/otherconnection.h"
#include "support/testclock.h"

using namespace dbtest;
using db::detail::Connection;
using db::detail::Freshness;

TEST(Freshness, InsideTheWindowPastItAndAfterACommit)
{
    TestRoot root;
    pupilsDatabase()->close();
    Connection c;
    c.open(nativeOf(u("C:\\eleves2000.mdb")), false);
    TestClock clock;
    Freshness f;
    EXPECT_FALSE(f.holds(c)); // never stamped
    f.stamp(c);
    EXPECT_TRUE(f.withinWindow(c));
    clock.advance(Freshness::Window - 1);
    EXPECT_TRUE(f.holds(c));
    // Another program's commit inside the window is not looked for; past it, it
    // is seen.
    otherProgramWrites(u("C:\\eleves2000.mdb"), "update eleves set Ordre = 'x' where rowid = 1");
    EXPECT_TRUE(f.holds(c));
    EXPECT_FALSE(f.unchanged(c));
    clock.advance(1);
    EXPECT_FALSE(f.withinWindow(c));
    EXPECT_FALSE(f.holds(c));

    // Past the window with nobody committing: a check of the file opens the next
    // window.
    f.stamp(c);
    clock.advance(10 * Freshness::Window);
    EXPECT_FALSE(f.withinWindow(c));
    EXPECT_TRUE(f.unchanged(c));
    EXPECT_TRUE(f.holds(c));
    EXPECT_TRUE(f.withinWindow(c));

    // A write through this process ends it at once, window or not.
    c.wrote();
    EXPECT_FALSE(f.withinWindow(c));
    EXPECT_FALSE(f.holds(c));
    EXPECT_FALSE(f.unchanged(c));

    // Stamped for the moment only: no file check extends it.
    f.stamp(c, false);
    EXPECT_TRUE(f.holds(c));
    clock.advance(Freshness::Window);
    EXPECT_FALSE(f.holds(c));
}
