// The parts of a dynaset taken one by one: the rows one pass read and its memory budget, when
// rows read earlier still stand for the file (on a clock the test turns), and the rows of one
// open taken over by the next open of the same rows.
#include "db/connection.h"
#include "db/currentrow.h"
#include "db/readahead.h"
#include "db/rowstore.h"
#include "db/textcache.h"
#include "dbfixture.h"
#include "platform/drivemap.h"
#include "platform/encoding.h"
#include <functional>
#include <sqlite3.h>

using namespace dbtest;
using db::detail::Connection;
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

// Every text decodes as it would alone, whatever the cache met before; a column whose texts
// rarely repeat stops being looked at, one whose texts repeat goes on.
TEST(TextCache, GivesEveryTextAsDecodedAloneAndStopsWhereTextsRarelyRepeat)
{
    const auto padded = [](QByteArray b) { return b + QByteArray(db::detail::SpareBytes, '\0'); };
    // Texts alike but for their length, a zero byte, their last byte, a leading U+FEFF.
    const QList<QByteArray> near = {"", "ab", QByteArray("ab\0", 3), "123456789012345678901234",
        "123456789012345678901235", "1234567890123456789012345", "\xef\xbb\xbfx", "x", "\xc3\xa9", " "};
    const auto decodesAlike = [&](db::detail::TextCache& cache, const QByteArray& t) {
        const QByteArray b = padded(t);
        EXPECT_EQ(cache.text(b.constData(), int(t.size())), plat::fromUtf8(t)) << t.toHex().constData();
    };
    {
        db::detail::TextCache cache;
        for (int round = 0; round < 3; ++round)
            for (const QByteArray& t : near)
                decodesAlike(cache, t);
        EXPECT_TRUE(cache.enabled());
    }
    struct Case {
        const char* what;
        std::function<QByteArray(int)> text;
        bool enabled;
    };
    const Case cases[] = {
        {"levels repeating", [](int k) { return QByteArray("CE") + QByteArray::number(k % 5); }, true},
        {"names met once", [](int k) { return "NOM" + QByteArray::number(k); }, false},
        {"one in eight met again", [](int k) { return "NOM" + QByteArray::number(k % 8 ? k : k - 1); }, false},
        {"longer than the key, never looked up", [](int) { return QByteArray(40, 'a'); }, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        db::detail::TextCache cache;
        for (int k = 0; k < db::detail::TextCache::Lookups; ++k)
            decodesAlike(cache, c.text(k));
        EXPECT_EQ(cache.enabled(), c.enabled);
        // Switched off for good: texts that repeat from now on pass through, decoded alike.
        for (int k = 0; k < 2 * db::detail::TextCache::Lookups; ++k)
            decodesAlike(cache, near[k % near.size()]);
        EXPECT_EQ(cache.enabled(), c.enabled);
    }
}

// A row pointed at in another part's rows, kept in room of its own before those rows change.
TEST(CurrentRow, AKeptRowOutlivesTheRowsItPointedInto)
{
    using db::detail::StoredValue;
    db::detail::CurrentRow row;
    row.setColumns(3);
    EXPECT_EQ(row.values(), nullptr);
    db::detail::ByteArena bytes;
    std::vector<StoredValue> held(3);
    held[0].type = SQLITE_INTEGER;
    held[0].i = 42;
    held[1].type = SQLITE_NULL;
    held[1].size = 0;
    held[2].type = SQLITE_TEXT;
    held[2].size = 5;
    held[2].offset = bytes.append("xxNIORT", 7) + 2;
    bytes.appendZeros(db::detail::SpareBytes);
    const int places[] = {2, 0, 1}; // field 0 is the text
    row.pointAt(7, held.data(), places, bytes.data());
    row.keep();
    // The holder fills its rows again.
    bytes.clear();
    bytes.append("zzzzzzzzzzzz", 12);
    for (StoredValue& v : held) {
        v.type = SQLITE_BLOB;
        v.size = 12;
        v.offset = 0;
    }
    const StoredValue* text = row.stored(0);
    ASSERT_NE(text, nullptr);
    ASSERT_EQ(text->type, SQLITE_TEXT);
    EXPECT_EQ(QByteArrayView(row.bytes() + text->offset, text->size), QByteArrayView("NIORT"));
    EXPECT_EQ(row.bytes()[text->offset + text->size], '\0');
    EXPECT_EQ(row.stored(1)->i, 42);
    EXPECT_EQ(row.stored(2)->type, SQLITE_NULL);
    EXPECT_EQ(row.id(), 7);
    const char* keptAt = row.bytes();
    row.keep(); // kept already: stays where it is
    EXPECT_EQ(row.bytes(), keptAt);
    // A row read whole, then none.
    std::vector<QVariant>& values = row.readInto(8);
    values[0] = u("CHAURAY");
    EXPECT_EQ(row.stored(0), nullptr);
    EXPECT_EQ(row.values()[0], QVariant(u("CHAURAY")));
    row.keep();
    EXPECT_EQ(row.values()[0], QVariant(u("CHAURAY")));
    row.clear();
    EXPECT_EQ(row.values(), nullptr);
    EXPECT_EQ(row.stored(0), nullptr);
}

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
    {
        Connection other; // another program's connection, with the collation its keys need
        other.open(nativeOf(u("C:\\eleves2000.mdb")), false);
        ASSERT_EQ(sqlite3_exec(other.db, "delete from eleves where rowid = 6", nullptr, nullptr, nullptr), SQLITE_OK);
    }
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

// An open takes the rows of the latest one over only when its parameters bind what the
// latest bound: one instant written in two time zones binds two dates and times.
TEST(Recordset, AnOpenTakesRowsOverOnlyForTheSameBoundParameters)
{
    TestRoot root;
    auto d = pupilsDatabase();
    OpenCounter count(*d);
    const QString sql = u("select * from eleves where Naissance < ? order by Nom");
    const QDateTime utc(QDate(2019, 3, 11), QTime(23, 30), Qt::UTC);
    const QDateTime paris = utc.toOffsetFromUtc(3600); // 12/03/2019 00:30
    ASSERT_EQ(QVariant(utc), QVariant(paris));
    const QStringList before = {u("DUPONT"), u("dupuis"), u("ZOLA")};
    const QStringList withMarie = {u("DUPONT"), u("DUPONT"), u("dupuis"), u("ZOLA")};
    const struct {
        const char* what;
        QVariant param;
        int reads;
        QStringList seen;
    } cases[] = {
        {"an instant in UTC", utc, 1, before},
        {"the same instant an hour east", paris, 1, withMarie},
        {"the same again", paris, 0, withMarie},
        {"its date and time as a text", u("2019-03-12 00:30:00"), 0, withMarie},
        {"the first again", utc, 1, before},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const int reads = count.reads;
        auto rs = d->openRecordset(sql, {c.param});
        EXPECT_EQ(count.reads - reads, c.reads);
        EXPECT_EQ(walk(*rs, u("Nom")), c.seen);
    }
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
// The room of the rows read through a connection outlives it while another connection is
// open: the next connection's open fills memory already held (the pupils' form opens its
// database anew at each load). The last connection to close gives it back.
TEST(RowStore, RoomOfAClosedConnectionServesTheNextOneWhileAnotherIsOpen)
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
    const auto room = [&path] {
        Connection c;
        c.open(path, false);
        std::vector<db::detail::StoredValue> values;
        db::detail::ByteArena bytes;
        c.takeRoom(values, bytes);
        EXPECT_TRUE(values.empty());
        EXPECT_TRUE(bytes.empty());
        return std::pair(values.capacity(), bytes.capacity());
    };
    room(); // whatever earlier tests of this process left
    auto held = std::make_unique<Connection>(); // the program holds another database open
    held->open(path, false);
    {
        Connection first;
        first.open(path, false);
        first.keepLatest(filled(first)); // kept by the connection until it closes
    }
    const auto [values, bytes] = room();
    EXPECT_GE(values, size_t(5000));
    EXPECT_GE(bytes, size_t(70000));
    // Taken: the one after gets none of it.
    EXPECT_LT(room().first, size_t(5000));

    // The last connection closes: the room goes back to the system.
    {
        Connection last;
        last.open(path, false);
        last.keepLatest(filled(last));
        held.reset();
    }
    EXPECT_EQ(room(), std::pair(size_t(0), size_t(0)));
}
