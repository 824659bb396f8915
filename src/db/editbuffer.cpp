/*
 * Holds the fields of one pending edit or addition and turns the assigned ones into a bound write
 * statement. A begin call fills the values and clears the marks, set() marks a field, and
 * statement() carries only marked fields, through a small cache of prepared statements.
 */
#include "db/editbuffer.h"
#include <algorithm>

namespace db::detail {

void EditBuffer::beginAddNew(const std::vector<OutColumn>& cols, const TableInfo& table)
{
    values_.assign(cols.size(), QVariant());
    // Defaults are put here for reading: they stay unmarked, so the write does not carry them.
    for (size_t i = 0; i < cols.size(); ++i)
        if (cols[i].tableColumn >= 0)
            values_[i] = table.columns[size_t(cols[i].tableColumn)].defaultValue;
    assigned_.assign(cols.size(), 0);
    mode_ = EditMode::AddNew;
}

void EditBuffer::beginEdit(const QVariant* values, size_t count)
{
    values_.assign(values, values + count);
    assigned_.assign(count, 0);
    mode_ = EditMode::Edit;
}

void EditBuffer::set(size_t field, QVariant v)
{
    values_[field] = std::move(v);
    assigned_[field] = 1;
}

sqlite3_stmt* EditBuffer::statement(Connection& c, const RecordsetSql& sql, const TableInfo& table,
                                    const std::vector<OutColumn>& cols, qint64 rowId, const RowGuard& guard,
                                    const RowImage* image)
{
    // Each column of the table once, the later field winning.
    std::vector<int> columns;
    // from[k] is the field whose value goes to columns[k]. If fields 0 and 2 are both column 3,
    // columns is {3} and from ends as {2}. The order follows the fields, not the assignments, so
    // assigning the same fields in another order finds the same kept statement.
    std::vector<size_t> from;
    for (size_t i = 0; i < cols.size(); ++i) {
        if (!assigned_[i])
            continue;
        const int tc = cols[i].tableColumn;
        const auto at = std::find(columns.begin(), columns.end(), tc);
        if (at == columns.end()) {
            columns.push_back(tc);
            from.push_back(i);
        } else {
            from[size_t(at - columns.begin())] = i;
        }
    }
    if (mode_ == EditMode::Edit && columns.empty())
        return nullptr;
    static const RowGuard unchecked;
    const RowGuard& checked = mode_ == EditMode::Edit && image ? guard : unchecked;
    sqlite3_stmt* st = prepared(c, sql, table, columns, checked);
    for (size_t k = 0; k < columns.size(); ++k)
        bindValue(st, int(k + 1), table.columns[size_t(columns[k])].kind, values_[from[k]]);
    // With two columns assigned, the row id is ?3 and the guard's values start at ?4.
    if (mode_ == EditMode::Edit) {
        sqlite3_bind_int64(st, int(columns.size() + 1), rowId);
        for (size_t k = 0; k < checked.columns.size(); ++k)
            image->bind(st, int(columns.size() + 2 + k), k);
    }
    return st;
}

sqlite3_stmt* EditBuffer::prepared(Connection& c, const RecordsetSql& sql, const TableInfo& table,
                                   const std::vector<int>& columns, const RowGuard& guard)
{
    const bool guarded = !guard.empty();
    for (WriteStatement& w : writes_) {
        if (w.mode == mode_ && w.columns == columns && w.guarded == guarded) {
            if (sqlite3_stmt* st = w.stmt.reused(c)) {
                // SQLite keeps the old bindings through a reset.
                sqlite3_clear_bindings(st);
                return st;
            }
        }
    }
    WriteStatement w{mode_, columns, guarded, {}};
    sqlite3_stmt* st = w.stmt.prepare(c, sql.write(table, mode_, columns, guard));
    if (writes_.size() < KeptWrites) {
        writes_.push_back(std::move(w));
    } else {
        // The ninth statement takes slot 0, the tenth slot 1, and after slot 7 it starts again at
        // 0.
        writes_[nextOut_] = std::move(w);
        nextOut_ = (nextOut_ + 1) % KeptWrites;
    }
    return st;
}

} // namespace db::detail
