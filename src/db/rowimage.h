#pragma once
// A row's fields as the file held them when the row was read, to write it only while it still
// holds them: the row shown, checked again in the write's own statement.
#include "db/currentrow.h"
#include "db/storedrow.h"
#include <sqlite3.h>
#include <vector>

namespace db::detail {

// The values of some fields of one row, byte for byte as SQLite gave them (a field stored as
// text taken as its text, as the row store takes it). Two images of one row are equal when
// nothing of those fields changed between the reads. Bound into a statement, each value keeps
// its storage class (a field taken as text, its text), so that `column IS ?n COLLATE BINARY`
// (`CAST(column AS TEXT) IS …` for the latter: RowGuard) holds exactly for the value read.
class RowImage {
public:
    // The fields `fields` of a current row held as stored (never one held as values).
    void take(const CurrentRow& row, const std::vector<int>& fields);
    // The fields `fields` of the statement's current row, field f in column firstColumn + f
    // (textual: by field, stored as text whatever it holds).
    void read(sqlite3_stmt* st, int firstColumn, const std::vector<int>& fields, const std::vector<char>& textual);
    void copy(const RowImage& other);
    void clear();
    bool empty() const { return values_.empty(); }
    size_t size() const { return values_.size(); }
    // Value k of both images is the same, byte for byte.
    bool sameAt(const RowImage& other, size_t k) const;
    bool operator==(const RowImage& other) const;
    // Value k bound as parameter `index`.
    void bind(sqlite3_stmt* st, int index, size_t k) const;

private:
    std::vector<StoredValue> values_;
    ByteArena bytes_;
};

} // namespace db::detail
