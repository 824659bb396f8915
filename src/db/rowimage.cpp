/*
 * Keeps chosen fields of one row apart from where they were read, so that two reads can be
 * compared exactly and the values bound to a statement later. Texts and blobs lie together in
 * bytes_, and values_ holds their offsets, so the two change together. Position k is a place in
 * the field list given, not a field number; images to be compared must come from the same list.
 */
#include "db/rowimage.h"
#include <cstring>

namespace db::detail {

void RowImage::take(const CurrentRow& row, const std::vector<int>& fields)
{
    clear();
    values_.resize(fields.size());
    for (size_t k = 0; k < fields.size(); ++k) {
        StoredValue v = *row.stored(size_t(fields[k]));
        // The offset copied from the row counts within the row's own bytes; it is replaced by the
        // place in bytes_.
        if (v.type == SQLITE_TEXT || v.type == SQLITE_BLOB)
            v.offset = bytes_.append(row.bytes() + v.offset, size_t(v.size));
        values_[k] = v;
    }
}

void RowImage::read(sqlite3_stmt* st, int firstColumn, const std::vector<int>& fields, const std::vector<char>& textual)
{
    clear();
    values_.resize(fields.size());
    // textual goes by field number, not by k: with firstColumn 1, field 2 is read from column 3
    // and uses textual[2].
    for (size_t k = 0; k < fields.size(); ++k)
        storeValue(sqlite3_column_value(st, firstColumn + fields[k]), values_[k], bytes_,
                   textual[size_t(fields[k])] != 0);
}

void RowImage::copy(const RowImage& other)
{
    values_ = other.values_;
    bytes_.clear();
    bytes_.append(other.bytes_.data(), other.bytes_.size());
}

void RowImage::clear()
{
    values_.clear();
    bytes_.clear();
}

bool RowImage::sameAt(const RowImage& other, size_t k) const
{
    const StoredValue& a = values_[k];
    const StoredValue& b = other.values_[k];
    if (a.type != b.type)
        return false;
    // The types already agree here, so integer 1 and real 1.0 have been told apart. Offsets may
    // differ between equal values and are not compared.
    switch (a.type) {
    case SQLITE_NULL: return true;
    case SQLITE_INTEGER: return a.i == b.i;
    // Bit for bit: a value is the one read, never one merely equal to it.
    case SQLITE_FLOAT: return std::memcmp(&a.d, &b.d, sizeof a.d) == 0;
    default:
        return a.size == b.size
            && (a.size == 0 || std::memcmp(bytes_.data() + a.offset, other.bytes_.data() + b.offset, size_t(a.size)) == 0);
    }
}

bool RowImage::operator==(const RowImage& other) const
{
    if (values_.size() != other.values_.size())
        return false;
    for (size_t k = 0; k < values_.size(); ++k)
        if (!sameAt(other, k))
            return false;
    return true;
}

// index is the statement's parameter number, k the place in the image. SQLITE_TRANSIENT makes
// SQLite copy the bytes, so the image may change before the statement runs.
void RowImage::bind(sqlite3_stmt* st, int index, size_t k) const
{
    const StoredValue& v = values_[k];
    switch (v.type) {
    case SQLITE_NULL: sqlite3_bind_null(st, index); break;
    case SQLITE_INTEGER: sqlite3_bind_int64(st, index, v.i); break;
    case SQLITE_FLOAT: sqlite3_bind_double(st, index, v.d); break;
    // An empty text or blob is bound as one, never as the Null a null pointer would make.
    case SQLITE_BLOB:
        if (v.size == 0)
            sqlite3_bind_zeroblob(st, index, 0);
        else
            sqlite3_bind_blob(st, index, bytes_.data() + v.offset, v.size, SQLITE_TRANSIENT);
        break;
    default:
        sqlite3_bind_text(st, index, v.size == 0 ? "" : bytes_.data() + v.offset, v.size, SQLITE_TRANSIENT);
        break;
    }
}

} // namespace db::detail
