// The parts of a dynaset taken one by one: the rows one pass read and its
// memory budget, when rows read earlier still stand for the file (on a clock
// the test turns), which fields an open reads, and the rows of one open taken
// over by the next open of the same query.
#include "db/connection.h"
#include "db/rowstore.h"
#include "dbfixture.h"
#include "platform/drivemap.h"
#include <sqlite3.h>

using namespace dbtest;
using db::detail::Connection;
using db::detail::FieldPolicy;
using db::detail::Freshness;
using db::detail::RowStore;

namespace {

qint64 testNow = 0;

// The clock of this file's tests, set back to the steady one when the test
// ends.
struct TestClock {
    TestClock()
    {
        Freshness::setClock([] { return testNow; });
    }
    ~TestClock() { Freshness::setClock(nullptr); }
    void advance(qint64 ms) { testNow += ms; }
};

QString nativeOf(const QString& winPath)
{
    return plat::DriveMap::instance().resolve(winPath);
}

// Another program's commit: a connection of its own on the file.
void otherProgramWrites(const QString& winPath, const char* sql)
{
    sqlite3* other = nullptr;
    ASSERT_EQ(sqlite3_open(nativeOf(winPath).toUtf8().constData(), &other), SQLITE_OK);
    ASSERT_EQ(sqlite3_exec(other, sql, nullptr, nullptr, nullptr), SQLITE_OK) << sqlite3_errmsg(other);
    sqlite3_close(other);
}

// The passes over the file that read a dynaset's ids, counted as SQLite runs
// them.
struct OpenCounter {
    explicit OpenCounter(db::Database& d)
    {
        sqlite3_trace_v2(d.handle(), SQLITE_TRACE_STMT, &OpenCounter::seen, this);
        handle = d.handle();
    }
    ~OpenCounter() { sqlite3_trace_v2(handle, 0, nullptr, nullptr); }
    static int seen(unsigned, void* self, void* stmt, void*)
    {
        const QByteArray sql = sqlite3_sql(static_cast<sqlite3_stmt*>(stmt));
        if (sql.startsWith("SELECT ") && sql.contains(".rowid, ") && !sql.contains(".rowid IN ("))
            ++static_cast<OpenCounter*>(self)->reads;
        return 0;
    }
    sqlite3* handle = nullptr;
    int reads = 0;
};

const QString RollView = QStringLiteral("select * from eleves where (eleves.Sélection<>2) order by eleves.Nom");

} // namespace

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

TEST(RowStore, KeepsRowsWithinItsBudgetAndEveryId)
{
    TestRoot root;
    pupilsDatabase()->close();
    Connection c;
    c.open(nativeOf(u("C:\\eleves2000.mdb")), false);
    const std::vector<char> textual = {1, 0, 1}; // Nom, Sélection, Ville
    struct Case {
        size_t budget;
        size_t kept;
    };
    // Each row takes two values and its two texts; the row that passes the budget
    // is the last kept.
    const size_t twoRows = 4 * sizeof(db::detail::StoredValue);
    for (const Case& k : {Case{size_t(-1), 6}, Case{1, 1}, Case{twoRows, 2}, Case{twoRows + 30, 3}}) {
        SCOPED_TRACE(k.budget);
        db::detail::Statement st(c, u("SELECT rowid, Nom, Ville FROM eleves ORDER BY rowid"));
        RowStore s;
        ASSERT_EQ(s.fill(st.get(), {0, 2}, 3, textual, k.budget), SQLITE_DONE);
        EXPECT_EQ(s.ids, (std::vector<qint64>{1, 2, 3, 4, 5, 6}));
        EXPECT_EQ(s.count, k.kept);
        EXPECT_EQ(s.where, (std::vector<int>{0, -1, 1}));
        EXPECT_TRUE(s.covers({2}));
        EXPECT_FALSE(s.covers({1, 2}));
        for (size_t r = 0; r < s.count; ++r) {
            const db::detail::StoredValue& ville = s.row(r)[1];
            ASSERT_EQ(ville.type, SQLITE_TEXT);
            EXPECT_EQ(QByteArray(s.bytes.data() + ville.offset, ville.size), QByteArray(pupils()[r].ville));
        }
        EXPECT_GE(s.bytes.size(), size_t(db::detail::SpareBytes));
    }
}

// Texts appended whatever their length and source, the arena's own bytes as it grows included,
// and its room kept when cleared.
TEST(ByteArena, AppendsFromAnySourceAndKeepsItsRoom)
{
    db::detail::ByteArena a;
    EXPECT_EQ(a.append("", 0), size_t(0));
    EXPECT_EQ(a.append("abc", 3), size_t(0));
    for (int k = 0; k < 12; ++k) // its own bytes, each append past its room
        a.append(a.data(), a.size());
    ASSERT_EQ(a.size(), size_t(3) << 12);
    for (size_t k = 0; k < a.size(); k += 3)
        ASSERT_EQ(QByteArray(a.data() + k, 3), "abc") << k;
    a.appendZeros(db::detail::SpareBytes);
    EXPECT_EQ(QByteArray(a.data() + a.size() - db::detail::SpareBytes, db::detail::SpareBytes),
              QByteArray(db::detail::SpareBytes, '\0'));
    const size_t room = a.capacity();
    a.clear();
    EXPECT_TRUE(a.empty());
    EXPECT_EQ(a.capacity(), room);
    EXPECT_EQ(a.append("xy", 2), size_t(0));
    db::detail::ByteArena b = std::move(a);
    EXPECT_EQ(QByteArray(b.data(), int(b.size())), "xy");
    EXPECT_EQ(a.capacity(), size_t(0)); // NOLINT(bugprone-use-after-move): moved-from is empty
}

TEST(FieldPolicy, LearnsPerQueryAndForgetsTheOldestBeyondItsBound)
{
    FieldPolicy p;
    auto [all, use] = p.choose(u("q0"), 4);
    EXPECT_EQ(all, (std::vector<int>{0, 1, 2, 3})); // first open: every field
    use->landed = FieldPolicy::WalkedRows;
    use->rows = {FieldPolicy::WalkedRows, FieldPolicy::ReadOnManyRows - 1, FieldPolicy::ReadOnManyRows, 0};
    EXPECT_EQ(p.choose(u("q0"), 4).first, (std::vector<int>{0, 2})); // after a walk
    // Barely moved: what the open read plus what was read since.
    auto [some, barely] = p.choose(u("q0"), 4);
    barely->rows = {0, 0, 0, 1};
    EXPECT_EQ(p.choose(u("q0"), 4).first, (std::vector<int>{0, 2, 3}));
    // Nothing read after a walk: the first field still, so the open reads
    // something.
    auto [last, walked] = p.choose(u("q1"), 2);
    walked->landed = FieldPolicy::WalkedRows;
    walked->rows = {0, 0};
    EXPECT_EQ(p.choose(u("q1"), 2).first, (std::vector<int>{0}));

    for (int q = 2; q < FieldPolicy::Queries + 1; ++q)
        p.choose(QStringLiteral("q%1").arg(q), 4);
    EXPECT_EQ(p.remembered(), FieldPolicy::Queries);
    // q0 was the oldest: forgotten, it reads every field again; q1 was used after
    // it.
    EXPECT_EQ(p.choose(u("q0"), 4).first, (std::vector<int>{0, 1, 2, 3}));
    EXPECT_EQ(p.remembered(), FieldPolicy::Queries);
}

TEST(Recordset, AnOpenOfTheSameQueryOnAnUnchangedFileTakesTheRowsOver)
{
    TestRoot root;
    auto d = pupilsDatabase();
    OpenCounter count(*d);
    auto first = d->openRecordset(RollView);
    ASSERT_EQ(count.reads, 1);
    const QStringList names = walk(*first, u("Ordre"));
    // A Refresh: the new recordset opens while the old one still stands, then the
    // old goes.
    auto second = d->openRecordset(RollView);
    first.reset();
    auto third = d->openRecordset(RollView);
    EXPECT_EQ(count.reads, 1);
    EXPECT_EQ(walk(*second, u("Ordre")), names);
    EXPECT_EQ(walk(*third, u("Ordre")), names);

    struct Case {
        const char* what;
        std::function<void()> change;
        QString source;
        QVariantList params;
        QStringList seen;
    };
    const QStringList changed = {u("100"), u("12"), u("3"), u("X"), u("")};
    const QStringList everyone = names + QStringList{u("")};
    const Case cases[] = {
        {"another program's commit",
            [] { otherProgramWrites(u("C:\\eleves2000.mdb"), "update eleves set Ordre = 'X' where rowid = 5"); },
            RollView, {}, changed},
        {"a write through this program", [&d] { d->execute(u("update eleves set Ordre = '7' where Nom = 'dupuis'")); },
            RollView, {}, names},
        {"fewer fields of the same rows", [] {},
            u("select Ordre, Nom from eleves where (eleves.Sélection<>2) order by eleves.Nom"), {}, names},
        {"another query", [] {}, RollView + u(", eleves.Prénom"), {}, {u("100"), u("3"), u("12"), u("7"), u("")}},
        {"other parameters", [] {}, u("select * from eleves where Sélection <> ? order by Nom"), {2}, names},
        {"the same parameters as another type", [] {}, u("select * from eleves where Sélection <> ? order by Nom"),
            {u("2")}, names},
        {"the same query again", [] {}, u("select * from eleves where Sélection <> ? order by Nom"), {u("2")}, names},
        {"a query reading the clock", [] {}, u("select * from eleves where Naissance < Date() order by Nom"), {},
            everyone},
        {"the clock again", [] {}, u("select * from eleves where Naissance < Date() order by Nom"), {}, everyone},
    };
    const int reads[] = {1, 1, 0, 1, 1, 1, 0, 1, 1};
    for (size_t k = 0; k < std::size(cases); ++k) {
        const Case& c = cases[k];
        SCOPED_TRACE(c.what);
        c.change();
        const int before = count.reads;
        std::unique_ptr<db::Recordset> rs;
        ASSERT_EQ(errorOf([&] { rs = d->openRecordset(c.source, c.params); }), 0);
        EXPECT_EQ(count.reads - before, reads[k]);
        EXPECT_EQ(walk(*rs, u("Ordre")), c.seen);
    }
    // The rows taken over stand no more for the file once it changed: read again.
    second->MoveFirst();
    EXPECT_EQ(walk(*second, u("Ordre")), names);
}

TEST(Recordset, AFieldNoOpenCanWorkOutFailsOnItsRowOnly)
{
    TestRoot root;
    auto d = pupilsDatabase();
    // DateValue cannot take ZOLA's empty text: the open reads the ids alone, and
    // only that row fails, when it is reached.
    auto rs = d->openRecordset(u("select Nom, IIf(Nom = 'ZOLA', DateValue(''), "
                                 "Nom) as d from eleves order by Nom"));
    EXPECT_EQ(rs->RecordCount(), 6);
    QStringList seen;
    int error = 0;
    while (!rs->isEOF() && !error) {
        error = errorOf([&] {
            seen << rs->value(u("d")).toString();
            rs->MoveNext();
        });
    }
    EXPECT_EQ(seen, (QStringList{u("ABADIE"), u("DUPONT"), u("DUPONT"), u("dupuis"), u("MARTIN")}));
    EXPECT_EQ(error, 3464);
}

// The room of the rows read through a connection outlives it: the next connection's open fills
// memory already held (the pupils' form opens its database anew at each load).
TEST(RowStore, RoomOfAClosedConnectionServesTheNextOne)
{
    TestRoot root;
    pupilsDatabase()->close();
    const QString path = nativeOf(u("C:\\eleves2000.mdb"));
    const auto filled = [](Connection& c) {
        auto s = std::make_shared<RowStore>();
        c.takeRoom(s->values, s->bytes);
        s->values.reserve(5000);
        s->bytes.reserve(70000);
        db::detail::Statement st(c, u("SELECT rowid, Nom FROM eleves"));
        EXPECT_EQ(s->fill(st.get(), {0}, 1, {1}), SQLITE_DONE);
        return s;
    };
    {
        // Whatever earlier tests of this process left.
        Connection drain;
        drain.open(path, false);
        std::vector<db::detail::StoredValue> v;
        db::detail::ByteArena b;
        drain.takeRoom(v, b);
    }
    {
        Connection first;
        first.open(path, false);
        first.latestRows = filled(first); // kept by the connection until it closes
    }
    Connection next;
    next.open(path, false);
    std::vector<db::detail::StoredValue> values;
    db::detail::ByteArena bytes;
    next.takeRoom(values, bytes);
    EXPECT_GE(values.capacity(), size_t(5000));
    EXPECT_GE(bytes.capacity(), size_t(70000));
    EXPECT_TRUE(values.empty());
    EXPECT_TRUE(bytes.empty());
    // Taken: the one after gets none of it.
    Connection third;
    third.open(path, false);
    std::vector<db::detail::StoredValue> none;
    db::detail::ByteArena noBytes;
    third.takeRoom(none, noBytes);
    EXPECT_LT(none.capacity(), size_t(5000));
}
