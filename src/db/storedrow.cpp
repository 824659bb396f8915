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
    const size_t n = fields.size();
    for (size_t k = 0; k < n; ++k)
        storeValue(sqlite3_column_value(st, int(k + 1)), out[k], bytes, textual[size_t(fields[k])] != 0);
}

} // namespace db::detail
