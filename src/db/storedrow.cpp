#include "db/storedrow.h"
#include <functional>

namespace db::detail {

const void* ByteArena::regrow(size_t n, const void* source)
{
    auto room = std::make_unique_for_overwrite<char[]>(n);
    const char* old = data_.get();
    if (size_ > 0)
        std::memcpy(room.get(), old, size_);
    const char* from = static_cast<const char*>(source);
    if (from && old && std::less_equal<const char*>()(old, from) && std::less<const char*>()(from, old + capacity_))
        source = room.get() + (from - old);
    data_ = std::move(room);
    capacity_ = n;
    return source;
}

void ByteArena::appendZeros(size_t n)
{
    if (n > capacity_ - size_)
        regrow(std::max(size_ + n, 2 * capacity_), nullptr);
    std::memset(data_.get() + size_, 0, n);
    size_ += n;
}

void storeRow(sqlite3_stmt* st, StoredValue* out, ByteArena& bytes, const std::vector<int>& fields,
    const std::vector<char>& textual)
{
    // Each field's value taken once and read through it: the statement's own
    // accessors enter and leave the connection each time (connections are not
    // shared between threads).
    const auto keep = [&bytes](StoredValue& v, const void* p) { v.offset = bytes.append(p, size_t(v.size)); };
    const size_t n = fields.size();
    for (size_t k = 0; k < n; ++k) {
        sqlite3_value* value = sqlite3_column_value(st, int(k + 1));
        StoredValue& v = out[k];
        if (textual[size_t(fields[k])]) {
            // Stored as texts: no need to ask the type.
            const unsigned char* p = sqlite3_value_text(value);
            if (!p) {
                v.type = SQLITE_NULL;
                v.size = 0;
                continue;
            }
            v.type = SQLITE_TEXT;
            v.size = sqlite3_value_bytes(value);
            keep(v, p);
            continue;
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
            keep(v, p);
        }
        }
    }
}

} // namespace db::detail
