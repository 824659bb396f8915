// A row's fields as read, compared with the row read again and checked in a write's statement.
#include "db/rowimage.h"
#include <QByteArray>
#include <gtest/gtest.h>
#include <sqlite3.h>

namespace {

struct Sqlite {
    Sqlite() { sqlite3_open(":memory:", &db); }
    ~Sqlite() { sqlite3_close(db); }
    void exec(const char* sql) { ASSERT_EQ(sqlite3_exec(db, sql, nullptr, nullptr, nullptr), SQLITE_OK) << sql; }
    sqlite3_stmt* prepare(const char* sql)
    {
        sqlite3_stmt* st = nullptr;
        EXPECT_EQ(sqlite3_prepare_v2(db, sql, -1, &st, nullptr), SQLITE_OK) << sqlite3_errmsg(db);
        return st;
    }
    sqlite3* db = nullptr;
};

// Row `id` of t: its fields a (no type), b (text, case-blind), c (a date's column, read as
// text whatever it holds), d (blob).
db::detail::RowImage image(Sqlite& s, int id)
{
    sqlite3_stmt* st = s.prepare("SELECT a, b, c, d FROM t WHERE rowid = ?1");
    sqlite3_bind_int(st, 1, id);
    EXPECT_EQ(sqlite3_step(st), SQLITE_ROW);
    db::detail::RowImage im;
    im.read(st, 0, {0, 1, 2, 3}, {0, 1, 1, 0});
    sqlite3_finalize(st);
    return im;
}

// Whether row `id` holds the image's values, checked as a write checks them.
bool holds(Sqlite& s, int id, const db::detail::RowImage& im)
{
    sqlite3_stmt* st = s.prepare("SELECT count(*) FROM t WHERE rowid = ?1 AND a IS ?2 COLLATE BINARY AND "
                                 "CAST(b AS TEXT) IS ?3 COLLATE BINARY AND CAST(c AS TEXT) IS ?4 COLLATE BINARY "
                                 "AND d IS ?5 COLLATE BINARY");
    sqlite3_bind_int(st, 1, id);
    for (size_t k = 0; k < im.size(); ++k)
        im.bind(st, int(k + 2), k);
    EXPECT_EQ(sqlite3_step(st), SQLITE_ROW);
    const bool found = sqlite3_column_int(st, 0) == 1;
    sqlite3_finalize(st);
    return found;
}

} // namespace

// Every storage class, the empty text and blob beside Null, a real that text would round, a
// date's column holding a number: each row holds its own image exactly, and no other's; a
// change of case, of Null to empty, of a last bit is a change.
TEST(RowImage, ARowHoldsItsImageAndNoChangedOne)
{
    Sqlite s;
    s.exec("CREATE TABLE t (a, b TEXT COLLATE NOCASE, c DATETIME, d BLOB)");
    const char* rows[] = {
        "INSERT INTO t VALUES (NULL, NULL, NULL, NULL)",
        "INSERT INTO t VALUES ('', '', '2026-12-14', x'')",
        "INSERT INTO t VALUES (42, 'Dupont', '2026-12-14 08:00:00', x'00ff')",
        "INSERT INTO t VALUES (0.1 + 0.2, 'Élodie', 45640.123456789012, 'texte')",
        "INSERT INTO t VALUES (9223372036854775807, 'x', 1e300, 7)",
    };
    const int n = int(std::size(rows));
    for (const char* r : rows)
        s.exec(r);
    std::vector<db::detail::RowImage> images;
    for (int id = 1; id <= n; ++id)
        images.push_back(image(s, id));
    for (int id = 1; id <= n; ++id)
        for (int other = 1; other <= n; ++other) {
            EXPECT_EQ(holds(s, id, images[size_t(other - 1)]), id == other) << id << " " << other;
            EXPECT_EQ(images[size_t(id - 1)] == images[size_t(other - 1)], id == other) << id << " " << other;
        }
    const char* changes[] = {
        "UPDATE t SET b = 'DUPONT' WHERE rowid = 3",             // case
        "UPDATE t SET a = NULL WHERE rowid = 2",                 // empty to Null
        "UPDATE t SET d = NULL WHERE rowid = 2",
        "UPDATE t SET a = 0.3 WHERE rowid = 4",                  // the last bit
    };
    for (const char* c : changes) {
        Sqlite t;
        t.exec("CREATE TABLE t (a, b TEXT COLLATE NOCASE, c DATETIME, d BLOB)");
        for (const char* r : rows)
            t.exec(r);
        std::vector<db::detail::RowImage> before;
        for (int id = 1; id <= n; ++id)
            before.push_back(image(t, id));
        t.exec(c);
        int changed = 0;
        for (int id = 1; id <= n; ++id) {
            const bool same = image(t, id) == before[size_t(id - 1)];
            EXPECT_EQ(holds(t, id, before[size_t(id - 1)]), same) << c << " row " << id;
            changed += same ? 0 : 1;
        }
        EXPECT_EQ(changed, 1) << c;
    }
    // A copy is the image, its bytes its own.
    db::detail::RowImage copy;
    copy.copy(images[3]);
    images[3].clear();
    EXPECT_TRUE(holds(s, 4, copy));
}
