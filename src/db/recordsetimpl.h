#pragma once
// The one implementation of db::Recordset: a dynaset (row ids fixed at open, with the rows
// themselves as far as they fit; see ARCHITECTURE.md, "The recordset inside"), a table-type recordset (a table in the order of an index, Seek), or a
// snapshot (a query that cannot be written, read whole at open).
#include "db/connection.h"
#include "db/jetsql.h"
#include "db/rowstore.h"
#include "db/recordset.h"
#include <QHash>
#include <algorithm>
#include <memory>
#include <vector>

namespace db::detail {

class RecordsetImpl final : public Recordset {
public:
    enum class Mode { Dynaset, Table, Snapshot };

    // A dynaset, or a snapshot when the translation cannot be written.
    RecordsetImpl(std::shared_ptr<Connection> conn, const Translation& tr, const QVariantList& params);
    // A table-type recordset; index may be null (insertion order).
    RecordsetImpl(std::shared_ptr<Connection> conn, std::shared_ptr<const TableInfo> table, const IndexInfo* index);
    ~RecordsetImpl() override;

    bool isEOF() const override;
    bool isBOF() const override;
    int RecordCount() const override;
    void MoveFirst() override;
    void MoveNext() override;
    void MovePrevious() override;
    void MoveLast() override;
    int AbsolutePosition() const override;
    void setAbsolutePosition(int pos) override;

    QStringList fieldNames() const override;
    int fieldIndex(const QString& name) const override;
    QVariant value(const QString& field) const override;
    QVariant value(int index) const override;
    bool textValue(int index, QString& text) const override;
    bool textUtf8(int index, Utf8View& bytes) const override;
    void setValue(const QString& field, const QVariant& v) override;
    void setValue(int index, const QVariant& v) override;

    void AddNew() override;
    void Edit() override;
    void Update() override;
    void CancelUpdate() override;
    void Delete() override;
    EditMode editMode() const override;
    void Seek(const QString& op, const QVariantList& keys) override;
    bool NoMatch() const override;
    void Close() override;
    qint64 bookmark() const override;
    void setBookmark(qint64 b) override;
    qint64 lastModified() const override;
    bool updatable() const override;

private:
    void setColumns(std::vector<OutColumn> cols);
    void checkAlive() const;
    void checkWritable() const;
    bool current() const { return !bof_ && !eof_ && !hole_; }
    void requireCurrent() const;
    // The field's stored value when the current row holds it as read (not in an edit, not left
    // out); null otherwise. Counts it as read.
    const StoredValue* storedCurrent(int index) const;
    int requireField(const QString& name) const;
    void loadIds();
    void loadIdsAndRows();                  // a dynaset's at open, with its rows
    bool readRow(qint64 id);                // this row, from the file now
    bool readRowAt(qsizetype i, int dir);   // row i, read ahead with the next ones of a walk
    void land(qsizetype i, int dir);
    void relocate(qint64 id, bool wasCurrent);
    void discardEdit()
    {
        edit_ = EditMode::None;
        views_.end();
    }
    void keepCurrent();  // the current row's fields copied out of what was read ahead
    void dropPreload();
    void givePreloadBack(); // its room, to the connection for the next open

    std::shared_ptr<Connection> conn_;
    std::shared_ptr<const TableInfo> table_; // null for a snapshot
    Mode mode_ = Mode::Dynaset;
    std::vector<OutColumn> cols_;
    QStringList names_;
    QHash<QString, int> byName_;  // folded names
    QHash<QString, int> byExact_; // names as spelt in the file, tried first
    // Code reads the fields of row after row in one order: the field asked after field k last
    // time is tried first next time (slot n for the first field asked). Only a field that is
    // the first of its spelling is tried, so the answer is the one byExact_ would give.
    mutable std::vector<int> nextAsked_;
    mutable int lastAsked_ = -1;
    std::vector<char> firstOfSpelling_;
    QString idSql_;   // the ids alone
    QString openSql_; // a dynaset's ids with their rows
    QString openHead_; // "SELECT rowid", then fields, then openRows_
    QString openRows_;
    // The fields the open reads, chosen from what the code read of the rows of the query's
    // latest recordset; null when all.
    std::shared_ptr<FieldUse> use_;
    std::vector<int> openFields_; // every field, or those chosen
    bool openAll_ = true;
    QString openSomeSql_; // the ids with the fields of openFields_
    mutable std::vector<char> askedHere_; // the fields read on the current row
    int preMisses_ = 0;                    // rows read at open then read whole for a field
    void chooseOpenFields();
    void reserveFor(RowStore& store);
    void landed()
    {
        if (!use_)
            return;
        ++use_->landed;
        int* rows = use_->rows.data();
        char* here = askedHere_.data();
        const size_t n = askedHere_.size();
        for (size_t c = 0; c < n; ++c)
            rows[c] += here[c];
        std::fill(here, here + n, 0);
    }
    QString rowSql_;
    // Reading ahead: "SELECT rowid, fields FROM ... WHERE rowid IN (?, ... ?)", of the fields
    // the code read since the last rows were read ahead (a walk reads the same few fields row
    // after row); a field left out is read with its whole row when asked.
    QString aheadRowid_; // the row id expression
    QString aheadFrom_;  // " FROM ... WHERE rowid IN ("
    int aheadParam_ = 1; // its first row id parameter
    sqlite3_stmt* aheadStmt_ = nullptr;
    int aheadStmtGeneration_ = -1;
    std::vector<char> textual_; // by field: stored as text whatever it holds
    std::vector<int> aheadFields_; // the fields aheadStmt_ reads
    std::vector<int> aheadSlots_;  // where each field stands in a row it read
    mutable std::vector<char> asked_; // fields read since the last rows were read ahead
    qint64 currentStoredId_ = -1;     // the row currentStored_ holds
    std::vector<StoredValue> keptRow_; // the current row read without some fields, once
    std::vector<int> keptSlots_;
    ByteArena keptBytes_;             // its rows read ahead are read again
    void readCurrentWhole();          // the current row again, every field
    // The statements of Update, one per kind of write and set of fields, prepared once and
    // used while the connection's cache keeps them (a copy writes row after row alike).
    struct WriteStatement {
        EditMode mode = EditMode::None;
        std::vector<int> fields;
        sqlite3_stmt* stmt = nullptr;
        int generation = -1;
    };
    std::vector<WriteStatement> writeStmts_;
    size_t nextWriteStmt_ = 0;
    sqlite3_stmt* writeStatement(EditMode mode, const std::vector<int>& fields);
    QVariantList params_;
    int rowIdParam_ = 1;
    sqlite3_stmt* rowStmt_ = nullptr;
    int rowStmtGeneration_ = -1;

    // Rows read ahead: one read of the file for many rows of a walk (each read of its own
    // takes and drops the file's lock). Good while nothing was written to the file through
    // this process and for a moment at most, as Jet's own page cache.
    // A field turned into a QVariant only when the code reads it.
    using Stored = StoredValue;
    std::vector<qint64> aheadAsked_; // the ids read ahead and not yet current
    std::vector<qint64> aheadFound_; // those the file still held
    std::vector<Stored> aheadRows_;  // their fields, row after row
    ByteArena aheadBytes_;           // their texts
    const Stored* currentStored_ = nullptr; // the current row when it was read ahead
    const int* currentSlots_ = nullptr;     // where each field stands in it (-1: not read)
    const char* currentBytes_ = nullptr;    // and where its texts are
    Freshness aheadFresh_; // for the moment only
    int aheadSize_ = 1;

    // A dynaset's rows as the pass that took their ids found them, or as an earlier open of
    // the same query found them while the file has not changed since: row k is ids_[k]
    // (dropped as soon as ids_ changes otherwise than at its end). Good as long as preFresh_
    // holds: a walk after open reads the file once, however long after.
    std::shared_ptr<RowStore> pre_;
    std::vector<int> preWhere_; // by field, where it stands in the store's rows; -1 when not held
    Freshness preFresh_;
    bool preloaded() const { return pre_ && pre_->count > 0; }

    // Texts met again and again down a column (levels, teachers, towns, "n.c.") are shared
    // instead of decoded anew: a text is decoded for the slot the second time it is met, so
    // texts of their own pass through. A column whose texts rarely repeat stops being looked at.
    struct TextCache {
        static constexpr int Slots = 32;
        static constexpr int KeyMax = SpareBytes;
        struct Slot {
            int size = -1;
            bool decoded = false;
            quint64 key[3] = {}; // the text's bytes, zeros after its end
            QString value;
        };
        std::vector<Slot> entries = std::vector<Slot>(Slots);
        int lookups = 0;
        int hits = 0;
        bool enabled = true;
    };
    mutable std::vector<std::unique_ptr<TextCache>> textCache_; // by field; null for other kinds
    // How a column's stored values become QVariants, chosen once from its kind.
    enum class Read : char { Text, Date, Int, YesNo, Real, Other };
    std::vector<Read> reads_;
    QVariant storedField(const Stored& v, const char* bytes, size_t field) const;
    template <typename Out> // QVariant or QString
    Out storedText(const char* p, int n, size_t field) const;
    QStringList indexColumns_;

    std::vector<qint64> ids_;                         // row ids (a snapshot: row numbers)
    std::vector<std::vector<QVariant>> snapshotRows_; // a snapshot's rows
    qsizetype pos_ = -1;
    bool bof_ = true;
    bool eof_ = true;
    bool hole_ = false; // after Delete: no current row, pos_ is the next row
    std::vector<QVariant> row_;
    const QVariant* current_ = nullptr; // the current row's fields: in row_, or where it was read ahead

    // The life of the views textUtf8 hands out: ended by every move, edit, value read and
    // Close, whether or not their bytes change then, so that a caller breaking the rule is
    // caught whichever path the rows took.
    mutable ViewEpoch views_;

    EditMode edit_ = EditMode::None;
    std::vector<QVariant> buf_;
    std::vector<char> dirty_;
    qint64 lastModified_ = -1;
    bool noMatch_ = false;
    bool closed_ = false;
};

} // namespace db::detail
