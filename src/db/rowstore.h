#pragma once
// The parts a dynaset is made of, each with one job:
// - RowStore: the rows one pass over the file read (their ids, their fields
// side by side, their
//   texts in one buffer), within a memory budget;
// - Freshness: when rows read earlier still stand for what the file holds;
// - FieldPolicy: which fields an open reads, learned from what the code read of
// the query's
//   latest recordset, for a bounded number of queries.
#include <QString>
#include <QVariantList>
#include <algorithm>
#include <cstddef>
#include <cstring>
#include <list>
#include <memory>
#include <sqlite3.h>
#include <utility>
#include <vector>

namespace db::detail {

struct Connection;

// A field as the file gave it, kept until the code reads it (texts and blobs in
// a byte buffer beside it).
struct StoredValue {
    StoredValue() { } // left unset: filled field by field as rows are read
    int type; // SQLite's storage class
    int size;
    union {
        qint64 i;
        double d;
        size_t offset; // of a text in its buffer
    };
};

// What the code read of a dynaset's rows.
struct FieldUse {
    std::vector<int> rows; // by field, the rows it was read on
    int landed = 0; // rows made current
    std::vector<char> read; // the fields the open read
};

// Texts appended one after another into room kept from one use to the next: a copy into room
// already there, without the zero-filling and bounds juggling of a vector's insert. The room
// stays when it is cleared.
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

// Bytes left after the last text of a buffer, so that a text's first 24 bytes
// can be loaded whole whatever its length.
constexpr int SpareBytes = 24;

// Columns 1..n of the statement into out[0..n-1], as the fields `fields` of a
// row; `textual[c]` says field c is stored as text whatever it holds (its
// affinity makes it so). Texts and blobs go to the end of `bytes`, each value
// keeping its offset there.
void storeRow(sqlite3_stmt* st, StoredValue* out, ByteArena& bytes, const std::vector<int>& fields,
    const std::vector<char>& textual);

// When rows read earlier still stand for what the file holds. A stamp taken
// *before* the read it vouches for: a commit by another program between the
// stamp and the read only makes the rows look older than they are, never
// fresher.
// - For `Window` ms after the stamp, while nothing was written through this
// process, they
//   stand (another program's change is seen within that time at most, as Jet's
//   page cache).
// - Later, they stand while SQLite's data version (which any other connection's
// commit moves)
//   is the stamp's; each such check opens another window.
class Freshness {
public:
    static constexpr qint64 Window = 2000;
    // The clock, in milliseconds from any origin; tests set their own (null: the
    // steady clock).
    using Clock = qint64 (*)();
    static void setClock(Clock clock);
    static qint64 now();

    // Taken before the rows are read; `withVersion` false for rows that serve the
    // moment only.
    void stamp(Connection& c, bool withVersion = true);
    void clear() { at_ = -1; }
    bool stamped() const { return at_ >= 0; }
    // Inside the window and nothing written through this process.
    bool withinWindow(const Connection& c) const;
    // The rule above; a check of the data version past the window opens the next
    // one.
    bool holds(Connection& c);
    // Nothing written through this process and no commit by another since the
    // stamp, however recent (a new read would give the same rows).
    bool unchanged(Connection& c) const;

private:
    quint64 writes_ = 0;
    qint64 version_ = -1;
    qint64 at_ = -1;
};

// The rows read by a dynaset's open: ids_[k] of the set is ids[k]; the first
// `count` rows hold the fields `fields`, side by side (row k at values[k *
// fields.size()]), their texts in `bytes`. Rows past the budget are not kept
// (their ids are). Once filled it does not change, so recordsets opened on the
// same query while the file is unchanged share it.
struct RowStore {
    static constexpr size_t Budget = size_t(64) << 20;

    QString sql;  // the query that read it, with its parameters
    QString rows; // its FROM, WHERE and ORDER BY: which rows, in which order
    QVariantList params;
    std::vector<QString> exprs; // by field held, its expression
    Freshness stamp; // taken before the read
    std::vector<qint64> ids;
    std::vector<StoredValue> values;
    ByteArena bytes; // ends with SpareBytes zero bytes once filled
    std::vector<int> fields;
    std::vector<int> where; // by field, where it stands in a row; -1 when not read
    size_t count = 0;

    // Steps `st` to its end (column 0 the row id, then `fields`) and keeps the
    // rows while they take less than `budget` bytes. Gives SQLite's last result:
    // SQLITE_DONE when every row was read.
    int fill(sqlite3_stmt* st, const std::vector<int>& fields, size_t columns, const std::vector<char>& textual,
        size_t budget = Budget);
    const StoredValue* row(size_t k) const { return values.data() + k * fields.size(); }
    bool holds(const StoredValue* v) const { return v >= values.data() && v < values.data() + values.size(); }
    // Holds at least these fields.
    bool covers(const std::vector<int>& wanted) const;
    // The same rows with the same parameters (texts, numbers and dates alike), whatever
    // fields the other query reads.
    bool sameRows(const QString& otherRows, const QVariantList& otherParams) const;
    // Where the field of that expression stands in a row; -1 when not held.
    int find(const QString& expr) const;
};

// Which fields a dynaset's open reads. The connection remembers, for its latest
// `Queries` queries, how many rows each field was read on by that query's
// latest recordset:
// - the first open of a query reads every field;
// - after a walk (at least `WalkedRows` rows made current) the open reads the
// fields read on
//   at least `ReadOnManyRows` rows;
// - after a recordset barely moved through, what its open read plus what was
// read since. A field left out is read with its row when the code asks for it.
class FieldPolicy {
public:
    static constexpr int Queries = 64;
    static constexpr int WalkedRows = 8;
    static constexpr int ReadOnManyRows = 3;

    // The fields the next open of `sql` reads (never none when there are fields),
    // and the use it records from now on.
    std::pair<std::vector<int>, std::shared_ptr<FieldUse>> choose(const QString& sql, size_t columns);
    int remembered() const { return int(order_.size()); }

private:
    using Entry = std::pair<QString, std::shared_ptr<FieldUse>>;
    std::list<Entry> order_; // the most recent first
};

} // namespace db::detail
