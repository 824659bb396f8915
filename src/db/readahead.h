#pragma once
// Rows of a walk read many at a time.
#include "db/currentrow.h"
#include "db/freshness.h"
#include "db/keptstatement.h"
#include "db/storedrow.h"
#include <QString>
#include <QStringList>
#include <QVariantList>
#include <vector>

namespace db::detail {

struct Connection;

// One read of the file for the next rows of a walk, every field of each, instead of one read
// a row (each takes and drops the file's lock). It holds the rows it read that did not become
// current yet, and the row that became current last.
//
// Its rows serve for the moment only (Freshness without the version): past the window, or
// once anything was written through this process, the next row is read again. It starts at
// one row at a time and doubles, up to Max rows, each time a walk used everything it read.
// Before it reads again it has the current row kept (CurrentRow::keep), since that row may
// lie in its rows; the recordset that owns it ends it (clear) at Close.
class ReadAhead {
public:
    static constexpr int Max = 64;

    // "SELECT rowid, every field FROM … WHERE rowid IN (": the head of its statement, whose
    // row ids are parameters from `firstParam` on (the query's own come first). `textual`:
    // by field, stored as text whatever it holds.
    void setQuery(const QString& head, int firstParam, std::vector<char> textual);

    enum class Found { Row, Gone, NotRead };
    struct Answer {
        Found what = Found::NotRead;
        const StoredValue* row = nullptr; // its fields in order, texts in bytes()
    };
    // Row i of `ids`, for a walk going in direction `dir` (1 or -1): read now with the rows
    // the walk reaches next, or already read with earlier ones. Gone: the file no longer
    // holds it. NotRead: the caller reads it alone (the walk is just starting or was
    // disturbed, or a field of some row further on cannot be worked out).
    Answer take(Connection& c, const std::vector<qint64>& ids, qsizetype i, int dir, const QVariantList& params,
        CurrentRow& current);
    const char* bytes() const { return bytes_.data(); }
    const int* places() const { return slots_.data(); } // of each field in a row: 0, 1, 2 …
    int size() const { return size_; }
    void clear();

private:
    QString sql_;
    int firstParam_ = 1;
    std::vector<char> textual_;
    std::vector<int> fields_; // every field
    std::vector<int> slots_;  // 0, 1, 2 …
    KeptStatement stmt_;
    std::vector<qint64> asked_; // the ids read ahead and not yet current
    std::vector<qint64> found_; // those the file still held, -1 once taken
    std::vector<StoredValue> rows_;
    ByteArena bytes_;
    Freshness fresh_;
    int size_ = 1;
};

} // namespace db::detail
