#pragma once
// A row's fields as SQLite gave them, kept without turning them into QVariants: a value per
// field, its texts and blobs copied into a byte arena beside it. The row store, the read-ahead
// and the kept current row hold their rows this way; the recordset makes a QVariant of a field
// only when the code reads it.
#include <QtGlobal>
#include <algorithm>
#include <cstddef>
#include <cstring>
#include <memory>
#include <sqlite3.h>
#include <utility>
#include <vector>

namespace db::detail {

// A field as the file gave it. Its text or blob lies in the arena of the row that holds it, at
// `offset`, `size` bytes.
struct StoredValue {
    StoredValue() { } // left unset: filled field by field as rows are read
    int type; // SQLite's storage class
    int size;
    union {
        qint64 i;
        double d;
        size_t offset;
    };
};

// Bytes left after the last text of an arena, so that a text's first 24 bytes can be loaded
// whole whatever its length.
constexpr int SpareBytes = 24;

// Texts appended one after another into room kept from one use to the next: a copy into room
// already there, without the zero-filling of a vector's insert. Clearing keeps the room; an
// append may move the bytes, so an offset, not a pointer, says where a text lies.
class ByteArena {
public:
    ByteArena() = default;
    ByteArena(ByteArena&& o) noexcept { swap(o); }
    ByteArena& operator=(ByteArena&& o) noexcept
    {
        ByteArena(std::move(o)).swap(*this);
        return *this;
    }

    size_t size() const { return size_; }
    size_t capacity() const { return capacity_; }
    bool empty() const { return size_ == 0; }
    const char* data() const { return data_.get(); }
    void clear() { size_ = 0; }
    void reserve(size_t n)
    {
        if (n > capacity_)
            regrow(n, nullptr);
    }
    // Copies n bytes to the end, from anywhere (this arena's own bytes too); gives where they
    // start.
    size_t append(const void* p, size_t n)
    {
        if (n > capacity_ - size_)
            p = regrow(std::max(size_ + n, 2 * capacity_), p);
        const size_t at = size_;
        if (n > 0)
            std::memcpy(data_.get() + at, p, n);
        size_ = at + n;
        return at;
    }
    void appendZeros(size_t n);
    void swap(ByteArena& o) noexcept
    {
        std::swap(data_, o.data_);
        std::swap(size_, o.size_);
        std::swap(capacity_, o.capacity_);
    }

private:
    // Room for n bytes, the bytes held moved over; a source inside the old room is found again
    // in the new one.
    const void* regrow(size_t n, const void* source);
    std::unique_ptr<char[]> data_;
    size_t size_ = 0;
    size_t capacity_ = 0;
};

// One value as the file gave it into v, its text or blob appended to bytes; textual: taken as
// text whatever it holds.
inline void storeValue(sqlite3_value* value, StoredValue& v, ByteArena& bytes, bool textual)
{
    if (textual) {
        // Stored as texts: no need to ask the type.
        const unsigned char* p = sqlite3_value_text(value);
        if (!p) {
            v.type = SQLITE_NULL;
            v.size = 0;
            return;
        }
        v.type = SQLITE_TEXT;
        v.size = sqlite3_value_bytes(value);
        v.offset = bytes.append(p, size_t(v.size));
        return;
    }
    v.type = sqlite3_value_type(value);
    v.size = 0;
    v.offset = 0;
    switch (v.type) {
    case SQLITE_INTEGER: v.i = sqlite3_value_int64(value); break;
    case SQLITE_FLOAT: v.d = sqlite3_value_double(value); break;
    case SQLITE_NULL: break;
    default: {
        const void* p = v.type == SQLITE_BLOB ? sqlite3_value_blob(value) : sqlite3_value_text(value);
        v.size = sqlite3_value_bytes(value);
        v.offset = bytes.append(p, size_t(v.size));
    }
    }
}

// Columns 1..n of the statement's current row into out[0..n-1], as the fields `fields` of a
// row; `textual[f]` says field f is stored as text whatever it holds (its affinity makes it
// so). Texts and blobs go to the end of `bytes`, each value keeping its offset there.
void storeRow(sqlite3_stmt* st, StoredValue* out, ByteArena& bytes, const std::vector<int>& fields,
    const std::vector<char>& textual);

} // namespace db::detail
