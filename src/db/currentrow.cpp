/*
 * Switches one set of pointers between rows held elsewhere and room of its own: while stored_ is
 * set, fields are reached through slots_ and bytes_; otherwise values_ counts, null when no row is
 * current.
 */
#include "db/currentrow.h"
#include <numeric>

namespace db::detail {

void CurrentRow::setColumns(size_t columns)
{
    columns_ = columns;
    own_.assign(columns, QVariant());
    keptSlots_.resize(columns);
    std::iota(keptSlots_.begin(), keptSlots_.end(), 0);
    clear();
}

void CurrentRow::pointAt(qint64 id, const StoredValue* row, const int* places, const char* bytes)
{
    stored_ = row;
    slots_ = places;
    bytes_ = bytes;
    values_ = nullptr;
    id_ = id;
}

std::vector<QVariant>& CurrentRow::readInto(qint64 id)
{
    stored_ = nullptr;
    bytes_ = nullptr;
    values_ = own_.data();
    id_ = id;
    // values_ already points at these elements, so the caller fills them in place; resizing the
    // vector could leave it dangling.
    return own_;
}

void CurrentRow::show(qint64 id, const QVariant* values)
{
    stored_ = nullptr;
    bytes_ = nullptr;
    values_ = values;
    id_ = id;
}

void CurrentRow::clear()
{
    stored_ = nullptr;
    bytes_ = nullptr;
    values_ = nullptr;
    id_ = -1;
}

void CurrentRow::keep()
{
    // A row already in kept_ stops here: clearing keptBytes_ below would lose the very bytes to
    // copy.
    if (!stored_ || stored_ == kept_.data())
        return;
    kept_.resize(columns_);
    keptBytes_.clear();
    for (size_t c = 0; c < columns_; ++c) {
        // With places {2, 0}, field 0 goes from stored_[2] to kept_[0].
        StoredValue v = stored_[slots_[c]];
        if (v.type == SQLITE_TEXT || v.type == SQLITE_BLOB)
            v.offset = keptBytes_.append(bytes_ + v.offset, size_t(v.size));
        kept_[c] = v;
    }
    keptBytes_.appendZeros(SpareBytes);
    // Switched only after the loop, which still reads through the old pointers.
    stored_ = kept_.data();
    slots_ = keptSlots_.data();
    bytes_ = keptBytes_.data();
}

} // namespace db::detail
