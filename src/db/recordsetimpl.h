#pragma once
// The one implementation of db::Recordset: a dynaset (row ids fixed at open, with the rows
// themselves as far as they fit; see ARCHITECTURE.md, "The recordset inside"), a table-type
// recordset (a table in the order of an index, Seek), or a snapshot (a query that cannot be
// written, read whole at open). It keeps DAO's rules (moves, edits, errors) and leaves the
// rows to its parts: the row store, the read-ahead, the current row, the text caches, and the
// edit's values to the edit buffer.
//
// A row while another program commits: every field the code reads on a current row comes
// from the one read that made it current (the open's pass, a read ahead, a read of that row
// alone), so a row never mixes two states of the file. A commit made while the row is current
// is seen at the next move onto a row (within about 2 s for rows read ahead or at open; see
// Freshness), and at once by Edit, which reads the row afresh.
//
// A row is written or deleted only while it is the row shown: Edit reads it again and finds it
// as it was when it became current, and Update and Delete check, in their statement, that it
// still holds the values read (every table column of the set, compared exactly). A row gone -
// deleted, or another row under its id, its primary key changed - is refused with 3167 and
// leaves the set; a row another program changed meanwhile with 3197, and becomes current as it
// now is, so that the next Edit works on it.
#include "db/connection.h"
#include "db/currentrow.h"
#include "db/editbuffer.h"
#include "db/fieldnames.h"
#include "db/jetsql.h"
#include "db/keptstatement.h"
#include "db/readahead.h"
#include "db/recordset.h"
#include "db/recordsetsql.h"
#include "db/rowimage.h"
#include "db/rowstore.h"
#include "db/textcache.h"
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
    // The same for Edit and Delete, which after a deletion say the row is deleted (3167).
    void requireCurrentToChange() const;
    // The field's stored value when the current row holds it as read (not in an edit); null
    // otherwise.
    const StoredValue* storedCurrent(int index) const;
    int requireField(const QString& name) const;
    void loadIds();
    void loadIdsAndRows(); // a dynaset's at open, with its rows
    bool readRow(qint64 id); // this row whole, from the file now
    bool readRowAt(qsizetype i, int dir); // row i: from the store, read ahead, or alone
    void land(qsizetype i, int dir);
    void relocate(qint64 id, bool wasCurrent);
    // AddNew's row written; its id.
    qint64 insertRow();
    // The guard's columns, once the set's fields and table are known.
    void setGuard();
    // shown_: the current row as it was read.
    void takeShown();
    // The row read again (alone_) beside the row shown.
    enum class Found { Same, Changed };
    Found againstShown() const;
    // The current row taken out of the set, as a row deleted is.
    void leaveHole();
    void discardEdit()
    {
        edit_.end();
        views_.end();
    }
    void dropPreload();
    void givePreloadBack(); // its room, to the connection for the next open
    void reserveFor(RowStore& store);
    // A stored field as the code gets it.
    QVariant storedField(const StoredValue& v, const char* bytes, size_t field) const;

    std::shared_ptr<Connection> conn_;
    std::shared_ptr<const TableInfo> table_; // null for a snapshot
    Mode mode_ = Mode::Dynaset;
    std::vector<OutColumn> cols_;
    FieldNames names_;
    // How a column's stored values become QVariants, chosen once from its kind.
    enum class Read : char { Text, Date, Int, YesNo, Real, Other };
    std::vector<Read> reads_;
    std::vector<char> textual_; // by field: stored as text whatever it holds
    // Texts met again and again down a column, by field; null for other kinds.
    mutable std::vector<std::unique_ptr<TextCache>> textCache_;

    RecordsetSql sql_;
    QVariantList params_;
    QByteArray bound_; // params_ as bound (boundParameters)
    KeptStatement rowRead_; // sql_.row

    // A dynaset's rows as the pass that took their ids found them, or as an earlier open of
    // the same rows found them while the file has not changed since: row k is ids_[k]
    // (dropped as soon as ids_ changes otherwise than at its end). Good as long as `fresh`
    // holds: a walk after open reads the file once, however long after, while nobody writes.
    struct Preload {
        std::shared_ptr<RowStore> store;
        std::vector<int> where; // by field, where it stands in the store's rows
        Freshness fresh;
    } pre_;
    bool preloaded() const { return pre_.store && pre_.store->count > 0; }
    // Past the store (its budget, a change of the file, a table-type recordset): rows read
    // ahead for the moment.
    ReadAhead ahead_;
    CurrentRow row_;

    QStringList indexColumns_;
    std::vector<qint64> ids_;                         // row ids (a snapshot: row numbers)
    std::vector<std::vector<QVariant>> snapshotRows_; // a snapshot's rows
    qsizetype pos_ = -1;
    bool bof_ = true;
    bool eof_ = true;
    bool hole_ = false; // after Delete: no current row, pos_ is the next row

    // The life of the views textUtf8 hands out: ended by every move, edit, value read and
    // Close, whether or not their bytes change then, so that a caller breaking the rule is
    // caught whichever path the rows took.
    mutable ViewEpoch views_;

    EditBuffer edit_;
    // What a write checks of its row: the table's columns among the fields, each once
    // (guardFields_: the field read for each).
    RowGuard guard_;
    std::vector<int> guardFields_;
    RowImage alone_; // the guard's fields of the row last read alone (readRow)
    RowImage shown_; // the current row as it was read, before Edit or Delete read it again
    qint64 lastModified_ = -1;
    bool noMatch_ = false;
    bool closed_ = false;
};

} // namespace db::detail
