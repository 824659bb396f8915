#pragma once
// The SQL texts of a recordset, made once at its open.
#include "db/connection.h"
#include "db/jetsql.h"
#include "db/recordset.h"
#include <QString>
#include <vector>

namespace db::detail {

// What a write checks of the row it changes or deletes: that each of these table columns still
// holds what was read of it (textual: compared as the text it was read as), NULL-safe and to
// the byte, whatever the column's collation.
struct RowGuard {
    std::vector<int> columns;
    std::vector<char> textual;
    bool empty() const { return columns.empty(); }
};

// What a dynaset or a table-type recordset runs, as texts: its rows' ids, the read of its rows
// at open, one row alone, rows ahead of a walk, and its writes.
struct RecordsetSql {
    QString ids;   // the ids alone, in the set's order
    QString open;  // a dynaset's ids with every field of its rows; empty for a table-type one
    QString rows;  // a dynaset's FROM, WHERE and ORDER BY: which rows, in which order
    QString row;   // every field of one row, its id the parameter rowParam
    int rowParam = 1; // after the query's own parameters
    // "SELECT rowid, every field FROM … WHERE rowid IN (": the read-ahead's (ReadAhead::setQuery),
    // its ids from rowParam on.
    QString ahead;
    QString table; // the table written, quoted

    // A dynaset over a query that can be written (tr.updatable), its fields `cols`.
    static RecordsetSql ofQuery(const Translation& tr, const std::vector<OutColumn>& cols);
    // A table-type recordset in the order of `index` (null: insertion order), every field of
    // the table in order.
    static RecordsetSql ofTable(const TableInfo& t, const IndexInfo* index);

    // Update's statement for a kind of write and the table's fields `fields`, bound ?1..?n in
    // that order (an Edit's row id next, then the values the guard checks, in its order).
    QString write(const TableInfo& t, EditMode mode, const std::vector<int>& fields, const RowGuard& guard = {}) const;
    // One row, its id ?1, then the values the guard checks.
    QString remove(const TableInfo* t = nullptr, const RowGuard& guard = {}) const;
    QString highestId() const;
};

} // namespace db::detail
