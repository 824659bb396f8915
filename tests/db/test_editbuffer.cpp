// The row being edited or added: its values from the defaults or the row, and the write of what
// was assigned, each column once, on the one row.
#include "db/connection.h"
#include "db/editbuffer.h"
#include "db/recordsetsql.h"
#include "dbfixture.h"
#include <QDir>

using namespace dbtest;
using db::EditMode;
using db::detail::Connection;
using db::detail::EditBuffer;
using db::detail::OutColumn;

namespace {

class EditBuffers : public ::testing::Test {
protected:
    void SetUp() override
    {
        const QString file = QDir(root_.path()).filePath(QStringLiteral("t.db"));
        sqliteFile(file, "CREATE TABLE t (n INTEGER DEFAULT 5, nom TEXT DEFAULT 'x', d TEXT);"
                         "INSERT INTO t VALUES (1, 'a', 'p'), (2, 'b', 'q');");
        c_.open(file, false);
        table_ = c_.table(u("t"));
        ASSERT_TRUE(table_);
        sql_ = db::detail::RecordsetSql::ofTable(*table_, nullptr);
    }
    // Steps the open write, as Update does.
    void write(EditBuffer& e, qint64 rowId = 0)
    {
        sqlite3_stmt* st = e.statement(c_, sql_, *table_, cols_, rowId);
        ASSERT_NE(st, nullptr);
        db::detail::ResetGuard guard{st};
        ASSERT_EQ(sqlite3_step(st), SQLITE_DONE);
    }
    QString rows()
    {
        QStringList out;
        db::detail::Statement st(c_, QStringLiteral("SELECT rowid, n, nom, d FROM t ORDER BY rowid"));
        while (st.step())
            out << rowText(st.get());
        return out.join(u' ');
    }

    TestRoot root_;
    Connection c_;
    std::shared_ptr<const db::detail::TableInfo> table_;
    db::detail::RecordsetSql sql_;
    // The fields: nom, n, a computed one, nom again, d.
    const std::vector<OutColumn> cols_ = {{u("nom"), u("nom"), 1, db::detail::Kind::Text},
                                          {u("n"), u("n"), 0, db::detail::Kind::Long},
                                          {u("calc"), u("n * 2"), -1, db::detail::Kind::Long},
                                          {u("nom2"), u("nom"), 1, db::detail::Kind::Text},
                                          {u("d"), u("d"), 2, db::detail::Kind::Text}};
};

// An addition starts at the table's defaults (Null where the field is no column); one that
// assigned nothing writes a row of defaults.
TEST_F(EditBuffers, AnAdditionStartsAtTheDefaults)
{
    EditBuffer e;
    EXPECT_FALSE(e.open());
    e.beginAddNew(cols_, *table_);
    EXPECT_EQ(e.mode(), EditMode::AddNew);
    EXPECT_EQ(e.value(0).toString(), u("x"));
    EXPECT_EQ(e.value(1).toInt(), 5);
    EXPECT_TRUE(e.value(2).isNull());
    EXPECT_EQ(e.value(3).toString(), u("x"));
    write(e);
    e.end();
    EXPECT_FALSE(e.open());
    EXPECT_EQ(e.mode(), EditMode::None);
    EXPECT_EQ(rows(), u("1|1|a|p 2|2|b|q 3|5|x|-"));
}

// Two fields on one column: the later field's value is written, whichever was assigned last;
// the other columns keep their defaults.
TEST_F(EditBuffers, TheLaterFieldOnAColumnWins)
{
    const struct {
        std::vector<std::pair<size_t, const char*>> sets;
        const char* row;
    } cases[] = {
        {{{0, "A"}, {3, "B"}}, "3|5|B|-"},
        {{{3, "B"}, {0, "A"}}, "3|5|B|-"},
        {{{0, "A"}}, "3|5|A|-"},
        {{{3, "B"}, {1, "7"}, {3, "C"}}, "3|7|C|-"},
    };
    for (const auto& t : cases) {
        SCOPED_TRACE(t.row);
        EditBuffer e;
        e.beginAddNew(cols_, *table_);
        for (const auto& [field, v] : t.sets)
            e.set(field, u(v));
        write(e);
        EXPECT_EQ(rows(), u("1|1|a|p 2|2|b|q ") + u(t.row));
        db::detail::Statement(c_, QStringLiteral("DELETE FROM t WHERE rowid > 2")).step();
    }
}

// An edit holds the row's values; it writes only the columns assigned, on its row alone, and
// nothing when nothing was assigned.
TEST_F(EditBuffers, AnEditWritesWhatWasAssignedOnItsRow)
{
    EditBuffer e;
    const QVariant row[] = {u("changé ailleurs"), 9, 18, u("changé ailleurs"), u("r")};
    e.beginEdit(row, 5);
    EXPECT_EQ(e.mode(), EditMode::Edit);
    EXPECT_EQ(e.value(1).toInt(), 9);
    EXPECT_EQ(e.statement(c_, sql_, *table_, cols_, 2), nullptr);
    e.set(1, 4);
    EXPECT_EQ(e.value(1).toInt(), 4);
    write(e, 2);
    EXPECT_EQ(rows(), u("1|1|a|p 2|4|b|q"));
}

// The statements of one kind of write and set of columns are prepared once, their values bound
// afresh at each write; past the kinds kept, the oldest gives way and every write stays right.
TEST_F(EditBuffers, WritesOfOneKindShareTheirStatement)
{
    EditBuffer e;
    e.beginAddNew(cols_, *table_);
    e.set(0, u("un"));
    sqlite3_stmt* first = e.statement(c_, sql_, *table_, cols_);
    sqlite3_reset(first);
    e.beginAddNew(cols_, *table_);
    e.set(3, u("deux"));
    EXPECT_EQ(e.statement(c_, sql_, *table_, cols_), first); // nom alone again
    sqlite3_step(first);
    sqlite3_reset(first);
    EXPECT_EQ(rows(), u("1|1|a|p 2|2|b|q 3|5|deux|-"));

    // Every kind: an edit of row 1 or an addition, of each set of the columns n, nom and d;
    // twice round, more kinds than are kept.
    int value = 100;
    for (int round = 0; round < 2; ++round)
        for (const EditMode mode : {EditMode::Edit, EditMode::AddNew})
            for (int set = 1; set < 8; ++set) {
                SCOPED_TRACE(QStringLiteral("round %1, %2, columns %3")
                                 .arg(round)
                                 .arg(mode == EditMode::Edit ? "edit" : "addition")
                                 .arg(set)
                                 .toStdString());
                QStringList before = rows().split(u' ');
                QStringList expected = mode == EditMode::Edit ? before.first().split(u'|')
                                                              : QStringList{QString::number(before.size() + 1),
                                                                            u("5"), u("x"), u("-")};
                if (mode == EditMode::Edit) {
                    const QVariant row[] = {u("?"), 0, 0, u("?"), u("?")};
                    e.beginEdit(row, 5);
                } else {
                    e.beginAddNew(cols_, *table_);
                }
                ++value;
                if (set & 1) {
                    e.set(1, value);
                    expected[1] = QString::number(value);
                }
                if (set & 2) {
                    e.set(0, QStringLiteral("v%1").arg(value));
                    expected[2] = QStringLiteral("v%1").arg(value);
                }
                if (set & 4) {
                    e.set(4, QStringLiteral("d%1").arg(value));
                    expected[3] = QStringLiteral("d%1").arg(value);
                }
                write(e, 1);
                if (mode == EditMode::Edit)
                    before.first() = expected.join(u'|');
                else
                    before << expected.join(u'|');
                EXPECT_EQ(rows(), before.join(u' '));
            }
}

} // namespace
