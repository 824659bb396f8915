// The SQL texts of a recordset, run on a table whose names need quoting: each gives the rows it
// promises, in the set's order, and each write touches the one row and the fields it names.
#include "db/connection.h"
#include "db/jetsql.h"
#include "db/recordsetsql.h"
#include "dbfixture.h"
#include <QDir>

using namespace dbtest;
using db::detail::Connection;
using db::detail::RecordsetSql;

namespace {

// Table `la "classe"`: rowids 1 to 5, two rows equal on every key of the index.
const char* const Schema = R"(
CREATE TABLE "la ""classe""" ("n" INTEGER, "nom é" TEXT, "a""b" TEXT DEFAULT 'défaut');
CREATE INDEX "la ""classe"".parN" ON "la ""classe""" ("n");
INSERT INTO "la ""classe""" VALUES (2, 'b', 'p'), (1, 'a', 'q'), (2, 'a', 'r'), (1, 'a', 's'), (3, 'c', NULL);
)";

// Every row a statement gives, its fields joined by '|', NULL as '-'.
QStringList rowsOf(Connection& c, const QString& sql, const QVariantList& params = {},
                   std::pair<int, qint64> extra = {0, 0})
{
    db::detail::Statement st(c, sql);
    db::detail::bindParams(st.get(), params);
    if (extra.first > 0)
        sqlite3_bind_int64(st.get(), extra.first, extra.second);
    QStringList out;
    while (st.step())
        out << rowText(st.get());
    return out;
}

class RecordsetSqlTexts : public ::testing::Test {
protected:
    void SetUp() override
    {
        const QString file = QDir(root_.path()).filePath(QStringLiteral("classes.db"));
        sqliteFile(file, Schema);
        c_.open(file, false);
        table_ = c_.table(u("LA \"CLASSE\""));
        ASSERT_TRUE(table_);
    }
    // The rowids a statement gives, in its order.
    QStringList idsOf(const QString& sql, const QVariantList& params = {})
    {
        QStringList ids;
        for (const QString& r : rowsOf(c_, sql, params))
            ids << r.section(u'|', 0, 0);
        return ids;
    }

    TestRoot root_;
    Connection c_;
    std::shared_ptr<const db::detail::TableInfo> table_;
};

// A dynaset over a query: the ids in the set's order (rows equal on the order in the order they
// were written), the open's pass giving the same ids with every field, one row alone and the
// rows ahead giving the fields of those rows, the query's own parameters bound before rowParam.
TEST_F(RecordsetSqlTexts, AQuerysTextsGiveItsRowsInItsOrder)
{
    const struct {
        const char* jet;
        QVariantList params;
        QStringList ids;
    } cases[] = {
        {R"(SELECT * FROM [la "classe"])", {}, {u("1"), u("2"), u("3"), u("4"), u("5")}},
        {R"(SELECT * FROM [la "classe"] ORDER BY n)", {}, {u("2"), u("4"), u("1"), u("3"), u("5")}},
        {R"(SELECT * FROM [la "classe"] ORDER BY n DESC, [nom é])", {}, {u("5"), u("3"), u("1"), u("2"), u("4")}},
        {R"(SELECT [a"b], n FROM [la "classe"] WHERE [nom é] = ? ORDER BY [a"b] DESC)", {u("a")},
         {u("4"), u("3"), u("2")}},
        {R"(SELECT * FROM [la "classe"] WHERE n > ? AND [nom é] <> ? ORDER BY n)", {1, u("c")}, {u("1"), u("3")}},
        {R"(SELECT TOP 2 * FROM [la "classe"] ORDER BY n)", {}, {u("2"), u("4")}},
    };
    for (const auto& t : cases) {
        SCOPED_TRACE(t.jet);
        const db::detail::Translation tr = db::detail::translateJet(c_, u(t.jet));
        ASSERT_TRUE(tr.updatable);
        const RecordsetSql s = RecordsetSql::ofQuery(tr, tr.columns);
        EXPECT_EQ(s.rowParam, int(t.params.size()) + 1);
        EXPECT_EQ(rowsOf(c_, s.ids, t.params), t.ids);
        EXPECT_EQ(idsOf(QStringLiteral("SELECT rowid") + s.rows, t.params), t.ids);
        EXPECT_EQ(s.table, db::detail::quoteId(table_->name));

        // The open's pass: the same ids, each with the fields of the row read alone.
        const QStringList open = rowsOf(c_, s.open, t.params);
        ASSERT_EQ(open.size(), t.ids.size());
        QStringList ahead;
        for (qsizetype i = 0; i < open.size(); ++i) {
            EXPECT_EQ(open[i].section(u'|', 0, 0), t.ids[i]);
            const QStringList alone = rowsOf(c_, s.row, t.params, {s.rowParam, t.ids[i].toLongLong()});
            ASSERT_EQ(alone.size(), 1);
            EXPECT_EQ(t.ids[i] + u'|' + alone[0], open[i]);
            EXPECT_EQ(alone[0].count(u'|') + 1, qsizetype(tr.columns.size()));
            ahead << QStringLiteral("?%1").arg(s.rowParam + i);
        }
        // The rows ahead: those of the ids bound from rowParam on, each with its id first.
        db::detail::Statement st(c_, s.ahead + ahead.join(u',') + u')');
        db::detail::bindParams(st.get(), t.params);
        for (qsizetype i = 0; i < t.ids.size(); ++i)
            sqlite3_bind_int64(st.get(), int(s.rowParam + i), t.ids[i].toLongLong());
        QStringList seen;
        while (st.step())
            seen << QString::number(sqlite3_column_int64(st.get(), 0));
        seen.sort();
        QStringList expected = t.ids;
        expected.sort();
        EXPECT_EQ(seen, expected);
    }
}

// A row read alone is the row of that id whatever the query's condition says of it now: a row
// changed out of the set since the open is still read (a dynaset keeps its rows).
TEST_F(RecordsetSqlTexts, ARowReadAloneIgnoresTheConditionThatChoseIt)
{
    const db::detail::Translation tr =
        db::detail::translateJet(c_, u(R"(SELECT * FROM [la "classe"] WHERE [nom é] = 'a')"));
    const RecordsetSql s = RecordsetSql::ofQuery(tr, tr.columns);
    EXPECT_EQ(rowsOf(c_, s.row, {}, {s.rowParam, 1}), QStringList{u("2|b|p")});
    EXPECT_TRUE(rowsOf(c_, s.row, {}, {s.rowParam, 99}).isEmpty());
}

// The rows of two queries are the same rows when only their fields differ, not when their
// condition, order or parameters' place does.
TEST_F(RecordsetSqlTexts, TheRowsTextNamesWhichRowsInWhichOrderAndNothingElse)
{
    const auto rows = [&](const char* jet) {
        const db::detail::Translation tr = db::detail::translateJet(c_, u(jet));
        return RecordsetSql::ofQuery(tr, tr.columns).rows;
    };
    const QString all = rows(R"(SELECT * FROM [la "classe"] ORDER BY n)");
    EXPECT_EQ(rows(R"(SELECT n, [a"b] FROM [la "classe"] ORDER BY n)"), all);
    EXPECT_NE(rows(R"(SELECT * FROM [la "classe"] ORDER BY n DESC)"), all);
    EXPECT_NE(rows(R"(SELECT * FROM [la "classe"] WHERE n = 1 ORDER BY n)"), all);
    EXPECT_NE(rows(R"(SELECT * FROM [la "classe"])"), all);
}

// A table-type recordset: its ids in the order of an index (equal keys in the order written) or
// of insertion; no open's pass; one row alone by ?1; the rows ahead from ?1 on.
TEST_F(RecordsetSqlTexts, ATablesTextsFollowItsIndex)
{
    const db::detail::IndexInfo* parN = table_->index(u("parN"));
    ASSERT_TRUE(parN);
    for (const auto& [index, ids] : {std::pair{parN, QStringList{u("2"), u("4"), u("1"), u("3"), u("5")}},
                                     std::pair{static_cast<const db::detail::IndexInfo*>(nullptr),
                                               QStringList{u("1"), u("2"), u("3"), u("4"), u("5")}}}) {
        SCOPED_TRACE(index ? "by its index" : "in insertion order");
        const RecordsetSql s = RecordsetSql::ofTable(*table_, index);
        EXPECT_EQ(rowsOf(c_, s.ids), ids);
        EXPECT_TRUE(s.open.isEmpty());
        EXPECT_EQ(s.rowParam, 1);
        EXPECT_EQ(rowsOf(c_, s.row, {}, {1, 5}), QStringList{u("3|c|-")});
        QStringList ahead = rowsOf(c_, s.ahead + u("?1, ?2)"), {4, 2});
        ahead.sort();
        EXPECT_EQ(ahead, QStringList({u("2|1|a|q"), u("4|1|a|s")}));
    }
}

// Update's statements: an edit sets the fields named, ?1..?n, on the row of ?n+1 and no other;
// an addition writes the fields named and leaves the others to their defaults, or writes only
// defaults; a deletion takes one row; the highest id is that of the file now (NULL when empty).
TEST_F(RecordsetSqlTexts, TheWritesTouchTheRowAndTheFieldsTheyName)
{
    const RecordsetSql s = RecordsetSql::ofTable(*table_, nullptr);
    const QString all = QStringLiteral("SELECT rowid, * FROM ") + s.table + QStringLiteral(" ORDER BY rowid");
    const auto exec = [&](const QString& sql, const QVariantList& params) {
        db::detail::Statement st(c_, sql);
        db::detail::bindParams(st.get(), params);
        EXPECT_FALSE(st.step());
    };
    exec(s.write(*table_, db::EditMode::Edit, {2, 0}), {u("neuf"), 7, 3});
    exec(s.write(*table_, db::EditMode::Edit, {1}), {QVariant(), 4});
    exec(s.write(*table_, db::EditMode::AddNew, {1}), {u("é")});
    exec(s.write(*table_, db::EditMode::AddNew, {}), {});
    exec(s.write(*table_, db::EditMode::AddNew, {2, 0, 1}), {u("x"), 9, u("y")});
    EXPECT_EQ(rowsOf(c_, all), QStringList({u("1|2|b|p"), u("2|1|a|q"), u("3|7|a|neuf"), u("4|1|-|s"),
                                            u("5|3|c|-"), u("6|-|é|défaut"), u("7|-|-|défaut"), u("8|9|y|x")}));
    EXPECT_EQ(rowsOf(c_, s.highestId()), QStringList{u("8")});
    exec(s.remove(), {4});
    exec(s.remove(), {99});
    EXPECT_EQ(idsOf(all).join(u' '), u("1 2 3 5 6 7 8"));
    exec(QStringLiteral("DELETE FROM ") + s.table, {});
    EXPECT_EQ(rowsOf(c_, s.highestId()), QStringList{u("-")});
}

} // namespace
