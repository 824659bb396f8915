// The rows one pass over the file read at a dynaset's open, their memory budget and room, and
// the rows of one open taken over by the next open of the same rows.
#include "db/connection.h"
#include "db/rowstore.h"
#include "dbfixture.h"
#include "support/otherconnection.h"
#include <functional>
#include <sqlite3.h>

using namespace dbtest;
using db::detail::Connection;
using db::detail::RowStore;

namespace {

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
