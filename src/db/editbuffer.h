#pragma once
// The row being edited or added: the values of its fields as the code assigned them, until
// Update writes them or the edit is given up.
#include "db/connection.h"
#include "db/jetsql.h"
#include "db/keptstatement.h"
#include "db/recordset.h"
#include "db/recordsetsql.h"
#include "db/rowimage.h"
#include <QVariant>
#include <sqlite3.h>
#include <vector>

namespace db::detail {

// One value a field of the recordset (its columns fixed at open, `cols` below), open between a
// begin and end(). What a write carries is each table column assigned, once: where two fields
// are one column, the one later among the fields wins, whichever was assigned last. The write's
// statements are prepared once per kind of write and set of columns (a copy writes row after
// row alike); a few kinds at most in a recordset's life, beyond which the oldest gives way.
class EditBuffer {
public:
    EditMode mode() const { return mode_; }
    bool open() const { return mode_ != EditMode::None; }
    // An addition: each field of a table column at that column's default, the others Null.
    void beginAddNew(const std::vector<OutColumn>& cols, const TableInfo& table);
    // An edit of the row whose fields hold values[0..count).
    void beginEdit(const QVariant* values, size_t count);
    void end() { mode_ = EditMode::None; }
    // While open. A value set is one already converted to its column (the caller converts
    // first, so a value refused leaves the field as it was); field is one of the recordset's.
    const QVariant& value(size_t field) const { return values_[field]; }
    void set(size_t field, QVariant v);

    // The open write's statement over the table, the values bound ?1..?n in the order of the
    // columns assigned, and for an edit the row's id ?n+1, then, with a guard, the image's
    // values it checks (the image holds the guard's columns in its order); reset by the caller
    // once stepped. Null for an edit that assigned nothing (nothing to write); an addition that
    // assigned nothing writes a row of defaults.
    sqlite3_stmt* statement(Connection& c, const RecordsetSql& sql, const TableInfo& table,
                            const std::vector<OutColumn>& cols, qint64 rowId = 0, const RowGuard& guard = {},
                            const RowImage* image = nullptr);
    // The statements let go (Close).
    void drop() { writes_.clear(); }

private:
    sqlite3_stmt* prepared(Connection& c, const RecordsetSql& sql, const TableInfo& table,
                           const std::vector<int>& columns, const RowGuard& guard);

    EditMode mode_ = EditMode::None;
    std::vector<QVariant> values_;
    std::vector<char> assigned_; // by field
    struct WriteStatement {
        EditMode mode = EditMode::None;
        std::vector<int> columns;
        bool guarded = false;
        KeptStatement stmt;
    };
    static constexpr size_t KeptWrites = 8;
    std::vector<WriteStatement> writes_;
    size_t nextOut_ = 0; // the one to give way
};

} // namespace db::detail
