#include "db/rowstore.h"
#include "db/connection.h"
#include <QElapsedTimer>
#include <algorithm>
#include <functional>

namespace db::detail {

namespace {

qint64 steadyClock()
{
    static QElapsedTimer origin = [] {
        QElapsedTimer t;
        t.start();
        return t;
    }();
    return origin.elapsed();
}

Freshness::Clock clock_ = nullptr;

} // namespace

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

void Freshness::setClock(Clock clock)
{
    clock_ = clock;
}

qint64 Freshness::now()
{
    return clock_ ? clock_() : steadyClock();
}

void Freshness::stamp(Connection& c, bool withVersion)
{
    writes_ = *c.writes;
    version_ = withVersion ? c.dataVersion() : -1;
    at_ = now();
}

bool Freshness::withinWindow(const Connection& c) const
{
    return at_ >= 0 && writes_ == *c.writes && now() - at_ < Window;
}

bool Freshness::holds(Connection& c)
{
    if (at_ < 0 || writes_ != *c.writes)
        return false;
    if (now() - at_ < Window)
        return true;
    if (version_ < 0 || c.dataVersion() != version_)
        return false;
    at_ = now();
    return true;
}

bool Freshness::unchanged(Connection& c) const
{
    return at_ >= 0 && version_ >= 0 && writes_ == *c.writes && c.dataVersion() == version_;
}

int RowStore::fill(
    sqlite3_stmt* st, const std::vector<int>& wanted, size_t columns, const std::vector<char>& textual, size_t budget)
{
    fields = wanted;
    where.assign(columns, -1);
    for (size_t k = 0; k < fields.size(); ++k)
        where[size_t(fields[k])] = int(k);
    ids.clear();
    values.clear();
    bytes.clear();
    count = 0;
    const size_t nc = fields.size();
    bool keep = true;
    int rc;
    while ((rc = sqlite3_step(st)) == SQLITE_ROW) {
        ids.push_back(sqlite3_column_int64(st, 0));
        if (!keep)
            continue;
        values.resize(values.size() + nc);
        storeRow(st, values.data() + values.size() - nc, bytes, fields, textual);
        ++count;
        keep = values.size() * sizeof(StoredValue) + bytes.size() < budget;
    }
    bytes.appendZeros(SpareBytes);
    return rc;
}

bool RowStore::covers(const std::vector<int>& wanted) const
{
    return std::all_of(
        wanted.begin(), wanted.end(), [this](int c) { return size_t(c) < where.size() && where[size_t(c)] >= 0; });
}

int RowStore::find(const QString& expr) const
{
    const auto at = std::find(exprs.begin(), exprs.end(), expr);
    return at == exprs.end() ? -1 : int(at - exprs.begin());
}

bool RowStore::sameRows(const QString& otherRows, const QVariantList& otherParams) const
{
    if (otherRows != rows || otherParams.size() != params.size())
        return false;
    for (qsizetype k = 0; k < params.size(); ++k) {
        const QVariant& a = params[k];
        const QVariant& b = otherParams[k];
        if (a.isNull() != b.isNull() || a.metaType() != b.metaType() || (!a.isNull() && a != b))
            return false;
    }
    return true;
}

std::pair<std::vector<int>, std::shared_ptr<FieldUse>> FieldPolicy::choose(const QString& sql, size_t columns)
{
    std::shared_ptr<FieldUse> before;
    const auto found = std::find_if(order_.begin(), order_.end(), [&sql](const Entry& e) { return e.first == sql; });
    if (found != order_.end()) {
        before = found->second;
        order_.erase(found);
    }
    std::vector<char> wanted(columns, 1);
    if (before && before->rows.size() == columns) {
        // A walk tells which fields the code reads row after row; a recordset
        // barely moved through (a row shown, then the selection run again) adds
        // what it read to what its own open read.
        const bool walked = before->landed >= WalkedRows;
        for (size_t c = 0; c < columns; ++c)
            wanted[c] = walked ? before->rows[c] >= ReadOnManyRows : before->read[c] || before->rows[c] > 0;
    }
    auto use = std::make_shared<FieldUse>();
    use->rows.assign(columns, 0);
    use->read = wanted;
    order_.emplace_front(sql, use);
    if (order_.size() > size_t(Queries))
        order_.pop_back();
    std::vector<int> fields;
    for (size_t c = 0; c < columns; ++c)
        if (wanted[c])
            fields.push_back(int(c));
    if (fields.empty() && columns > 0)
        fields.push_back(0);
    return {std::move(fields), std::move(use)};
}

} // namespace db::detail
