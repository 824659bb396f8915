#pragma once
// Where the fields of a recordset's current row are.
#include "db/storedrow.h"
#include <QVariant>
#include <vector>

namespace db::detail {

// The current row of a recordset: every field of it from one read of the file, never some
// fields from one read and some from another. It stands in one of three places:
// - in rows another part holds (the row store, the read-ahead): `pointAt`. Good until that
//   holder fills its rows again or lets them go; the holder calls keep() first, which copies
//   the row into room of its own;
// - as values read on their own (one row read whole, a snapshot's row): `readInto`, `show`;
// - nowhere (`clear`): no current row.
// The recordset owns it and moves it at each move; what it holds changes only then, at a
// keep() (same values, other room), or when the recordset reads the row afresh for an edit.
class CurrentRow {
public:
    void setColumns(size_t columns);

    void pointAt(qint64 id, const StoredValue* row, const int* places, const char* bytes);
    // Room for the values of a row read whole; they are the current row once filled.
    std::vector<QVariant>& readInto(qint64 id);
    // Values someone holds for as long as the row is current (a snapshot's rows).
    void show(qint64 id, const QVariant* values);
    void clear();
    // A row pointed at copied into room of its own, so that it stays when its holder fills or
    // frees its rows. Nothing to do for a row held otherwise.
    void keep();

    qint64 id() const { return id_; }
    // The field as stored, when the row is held so; null when it is held as values.
    const StoredValue* stored(size_t field) const
    {
        return stored_ ? stored_ + slots_[field] : nullptr;
    }
    // The arena the stored fields' offsets point into.
    const char* bytes() const { return bytes_; }
    // When not stored: the values (null when there is no current row).
    const QVariant* values() const { return values_; }

private:
    const StoredValue* stored_ = nullptr;
    const int* slots_ = nullptr; // where each field stands in stored_
    const char* bytes_ = nullptr;
    const QVariant* values_ = nullptr;
    qint64 id_ = -1;
    size_t columns_ = 0;
    std::vector<QVariant> own_;     // a row read whole
    std::vector<StoredValue> kept_; // a row kept, its fields in order
    std::vector<int> keptSlots_;    // 0, 1, 2 …
    ByteArena keptBytes_;
};

} // namespace db::detail
