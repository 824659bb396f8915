// The rows of a walk read many at a time, on a clock the test turns.
#include "db/connection.h"
#include "db/currentrow.h"
#include "db/readahead.h"
#include "dbfixture.h"
#include "support/otherconnection.h"
#include "support/testclock.h"

using namespace dbtest;
using db::detail::Connection;
using db::detail::Freshness;

// A walk's rows read many at a time, more each time the walk used them all; for the moment
// only; a row another program deleted before the read is gone; the current row kept before the
// rows are read over.
TEST(ReadAhead, ReadsMoreRowsAsAWalkUsesThemForTheMomentOnly)
{
    TestRoot root;
    pupilsDatabase()->close();
    Connection c;
    c.open(nativeOf(u("C:\\eleves2000.mdb")), false);
    TestClock clock;
    db::detail::ReadAhead ahead;
    ahead.setQuery(u("SELECT rowid, Nom, Ville FROM eleves WHERE rowid IN ("), 1, {1, 1});
    db::detail::CurrentRow current;
    current.setColumns(2);
    const std::vector<qint64> ids = {1, 2, 3, 4, 5, 6};
    const auto nom = [](const db::detail::StoredValue* row, const char* bytes) {
        return QByteArray(bytes + row[0].offset, row[0].size);
    };
    using Found = db::detail::ReadAhead::Found;
    EXPECT_EQ(ahead.take(c, ids, 0, 1, {}, current).what, Found::NotRead); // a walk starting
    auto a = ahead.take(c, ids, 1, 1, {}, current);
    ASSERT_EQ(a.what, Found::Row);
    EXPECT_EQ(ahead.size(), 2);
    EXPECT_EQ(nom(a.row, ahead.bytes()), "DUPONT");
    a = ahead.take(c, ids, 2, 1, {}, current);
    ASSERT_EQ(a.what, Found::Row);
    EXPECT_EQ(nom(a.row, ahead.bytes()), "ABADIE");
    current.pointAt(3, a.row, ahead.places(), ahead.bytes());
    otherProgramWrites(u("C:\\eleves2000.mdb"), "delete from eleves where rowid = 6");
    a = ahead.take(c, ids, 3, 1, {}, current); // rows 4 to 6 read now
    EXPECT_EQ(ahead.size(), 4);
    ASSERT_EQ(a.what, Found::Row);
    EXPECT_EQ(nom(a.row, ahead.bytes()), "ZOLA");
    EXPECT_EQ(nom(current.stored(0), current.bytes()), "ABADIE");
    EXPECT_EQ(ahead.take(c, ids, 5, 1, {}, current).what, Found::Gone);
    // Past the moment, or after a write through this process: one row at a time again.
    clock.advance(Freshness::Window);
    EXPECT_EQ(ahead.take(c, ids, 4, -1, {}, current).what, Found::NotRead);
    a = ahead.take(c, ids, 3, -1, {}, current); // backwards: rows 3 and 4
    ASSERT_EQ(a.what, Found::Row);
    EXPECT_EQ(nom(a.row, ahead.bytes()), "ZOLA");
    EXPECT_EQ(ahead.take(c, ids, 2, -1, {}, current).what, Found::Row);
    c.wrote();
    EXPECT_EQ(ahead.take(c, ids, 1, -1, {}, current).what, Found::NotRead);
    EXPECT_EQ(ahead.size(), 1);
}
