/*
 * Keeps what one run of a query gave, in a form other recordsets can be compared with and read
 * from. boundParameters turns the parameters into a byte string, so that two lists compare as
 * bytes rather than as QVariants. RowStore::fill steps the statement to its end, taking every id
 * but the field values only up to the budget. It also builds the `where` table, which covers()
 * reads and so needs fill() to have run first.
 */
#include "db/rowstore.h"
#include "db/connection.h"
#include <QtEndian>
#include <algorithm>
#include <cstring>

namespace db::detail {

// Each parameter gives a type byte, then its value in little-endian order: the integer 5 is the
// type, 05 and seven zero bytes. Null is its type alone, and an empty list an empty array.
QByteArray boundParameters(Connection& c, const QVariantList& params)
{
    QByteArray out;
    if (params.isEmpty())
        return out;
    // Bound as any query binds them, then read back as SQLite holds them.
    QString sql = QStringLiteral("SELECT ");
    // Two parameters give "SELECT ?1, ?2", so column k reads back parameter k + 1.
    for (qsizetype k = 0; k < params.size(); ++k)
        sql += QStringLiteral("%1?%2").arg(k ? QStringLiteral(", ") : QString()).arg(k + 1);
    sqlite3_stmt* st = c.prepare(sql);
    ResetGuard guard{st};
    bindParams(st, params);
    const int rc = sqlite3_step(st);
    if (rc != SQLITE_ROW)
        c.fail(rc);
    for (int k = 0; k < int(params.size()); ++k) {
        const int type = sqlite3_column_type(st, k);
        out.append(char(type));
        switch (type) {
        case SQLITE_INTEGER: {
            const qint64 i = qToLittleEndian(sqlite3_column_int64(st, k));
            out.append(reinterpret_cast<const char*>(&i), sizeof i);
            break;
        }
        case SQLITE_FLOAT: {
            const double d = sqlite3_column_double(st, k);
            quint64 bits;
            // The bits are compared later, not the number: 0.0 and -0.0 stay different.
            std::memcpy(&bits, &d, sizeof bits);
            bits = qToLittleEndian(bits);
            out.append(reinterpret_cast<const char*>(&bits), sizeof bits);
            break;
        }
        case SQLITE_NULL: break;
        default: {
            const void* p = type == SQLITE_BLOB ? sqlite3_column_blob(st, k) : sqlite3_column_text(st, k);
            // The length goes before the bytes, so that "ab", "c" and "a", "bc" do not run
            // together into the same string.
            const qint32 n = qToLittleEndian(qint32(sqlite3_column_bytes(st, k)));
            out.append(reinterpret_cast<const char*>(&n), sizeof n);
            out.append(static_cast<const char*>(p), qFromLittleEndian(n));
        }
        }
    }
    return out;
}

// Every number in `wanted` must be below `columns`, since it indexes `where` directly. With fields
// {4, 2} of 6 columns, where[4] is 0, where[2] is 1 and the others stay -1.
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
        // Past the budget the loop goes on stepping, for the ids alone.
        if (!keep)
            continue;
        values.resize(values.size() + nc);
        // The row's address is worked out again after each resize, which may have moved the
        // values.
        storeRow(st, values.data() + values.size() - nc, bytes, fields, textual);
        ++count;
        // Tested once the row is in, so the row that crosses the budget is still kept: even a
        // budget of 0 keeps one.
        keep = values.size() * sizeof(StoredValue) + bytes.size() < budget;
    }
    bytes.appendZeros(SpareBytes);
    return rc;
}

// The size is tested before `where` is read, so a field number beyond the table is simply not
// covered. An empty list is covered.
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

} // namespace db::detail
