#pragma once
// The rows one pass over the file read at a dynaset's open.
#include "db/freshness.h"
#include "db/storedrow.h"
#include <QByteArray>
#include <QString>
#include <QVariantList>
#include <vector>

namespace db::detail {

struct Connection;

// What the parameters of a query bind, as SQLite holds it once bound: for each, its storage
// class and its exact bytes (an integer's, a double's bits, a text's UTF-8). Two lists bind
// the same when these are equal, whatever their QVariants compare as (a moment written in two
// time zones is one instant, and two texts).
QByteArray boundParameters(Connection& c, const QVariantList& params);

// The rows of one open: every id (ids[k] is the set's row k), and the fields `fields` of the
// first `count` rows that fit the budget, side by side (row k at values[k * fields.size()]),
// their texts in `bytes`. Rows past the budget keep their ids only.
//
// Filled once, then never changed: recordsets opened on the same rows while the file is
// unchanged share it (through a shared_ptr); its room goes back to the connection when the
// last of them lets it go (Connection::recycle).
struct RowStore {
    static constexpr size_t Budget = size_t(64) << 20;

    QString sql;  // the query that read it
    QString rows; // its FROM, WHERE and ORDER BY: which rows, in which order
    QByteArray bound; // its parameters as bound (boundParameters)
    std::vector<QString> exprs; // by field held, its expression
    Freshness stamp; // taken before the read
    std::vector<qint64> ids;
    std::vector<StoredValue> values;
    ByteArena bytes; // ends with SpareBytes zero bytes once filled
    std::vector<int> fields;
    std::vector<int> where; // by field, where it stands in a row; -1 when not read
    size_t count = 0;

    // Steps `st` to its end (column 0 the row id, then `fields`) and keeps the rows while they
    // take less than `budget` bytes. Gives SQLite's last result: SQLITE_DONE when every row
    // was read.
    int fill(sqlite3_stmt* st, const std::vector<int>& fields, size_t columns, const std::vector<char>& textual,
        size_t budget = Budget);
    const StoredValue* row(size_t k) const { return values.data() + k * fields.size(); }
    bool holds(const StoredValue* v) const { return v >= values.data() && v < values.data() + values.size(); }
    // Holds at least these fields.
    bool covers(const std::vector<int>& wanted) const;
    // The same rows with the same parameters bound, whatever fields the other query reads.
    bool sameRows(const QString& otherRows, const QByteArray& otherBound) const
    {
        return otherRows == rows && otherBound == bound;
    }
    // Where the field of that expression stands in a row; -1 when not held.
    int find(const QString& expr) const;
};

} // namespace db::detail
