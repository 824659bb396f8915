#include "db/recordsetimpl.h"
#include "db/ddl.h"
#include "db/jeterror.h"
#include "db/jettext.h"
#include "platform/encoding.h"
#include <QFileInfo>
#include <algorithm>

namespace db::detail {

namespace {

// A QVariant taking the text over, without the copy's reference counting.
QVariant owned(QString&& text)
{
    QVariant v{QString()};
    v.setValue(std::move(text));
    return v;
}

// Functions whose result changes with the moment: a query calling them is read anew.
bool readsTheClock(const QString& sql)
{
    return sql.contains(QLatin1String("jet_now(")) || sql.contains(QLatin1String("jet_date("));
}

} // namespace

RecordsetImpl::RecordsetImpl(std::shared_ptr<Connection> conn, const Translation& tr, const QVariantList& params)
    : conn_(std::move(conn))
    , params_(params)
{
    setColumns(tr.columns);
    if (tr.updatable) {
        mode_ = Mode::Dynaset;
        table_ = tr.table;
        sql_ = RecordsetSql::ofQuery(tr, cols_);
        setGuard();
        ahead_.setQuery(sql_.ahead, sql_.rowParam, textual_);
        bound_ = boundParameters(*conn_, params_);
        loadIdsAndRows();
    } else {
        mode_ = Mode::Snapshot;
        Statement st(*conn_, tr.sql);
        bindParams(st.get(), params_);
        while (st.step()) {
            std::vector<QVariant> r(cols_.size());
            for (size_t i = 0; i < cols_.size(); ++i)
                r[i] = columnValue(st.get(), int(i), cols_[i].kind);
            snapshotRows_.push_back(std::move(r));
        }
        for (size_t i = 0; i < snapshotRows_.size(); ++i)
            ids_.push_back(qint64(i));
    }
    if (!ids_.empty())
        land(0, 1);
}

RecordsetImpl::RecordsetImpl(std::shared_ptr<Connection> conn, std::shared_ptr<const TableInfo> table, const IndexInfo* index)
    : conn_(std::move(conn))
    , table_(std::move(table))
    , mode_(Mode::Table)
{
    std::vector<OutColumn> cols;
    for (size_t k = 0; k < table_->columns.size(); ++k) {
        const ColumnInfo& c = table_->columns[k];
        cols.push_back({c.name, quoteId(c.name), int(k), c.kind});
    }
    setColumns(std::move(cols));
    if (index)
        indexColumns_ = index->columns;
    sql_ = RecordsetSql::ofTable(*table_, index);
    setGuard();
    ahead_.setQuery(sql_.ahead, sql_.rowParam, textual_);
    loadIds();
    if (!ids_.empty())
        land(0, 1);
}

RecordsetImpl::~RecordsetImpl()
{
    givePreloadBack();
}

void RecordsetImpl::setColumns(std::vector<OutColumn> cols)
{
    cols_ = std::move(cols);
    textCache_.resize(cols_.size());
    reads_.resize(cols_.size());
    textual_.assign(cols_.size(), 0);
    for (size_t i = 0; i < cols_.size(); ++i) {
        textual_[i] = cols_[i].kind == Kind::Text || cols_[i].kind == Kind::Memo || cols_[i].kind == Kind::DateTime;
        switch (cols_[i].kind) {
        case Kind::Text:
        case Kind::Memo:
            reads_[i] = Read::Text;
            textCache_[i] = std::make_unique<TextCache>();
            break;
        case Kind::DateTime: reads_[i] = Read::Date; break;
        case Kind::Byte:
        case Kind::Integer:
        case Kind::Long:
        case Kind::Counter: reads_[i] = Read::Int; break;
        case Kind::YesNo: reads_[i] = Read::YesNo; break;
        case Kind::Single:
        case Kind::Double: reads_[i] = Read::Real; break;
        case Kind::Currency:
        case Kind::Variant: reads_[i] = Read::Other; break;
        }
        names_.add(cols_[i].name);
    }
    row_.setColumns(cols_.size());
}

void RecordsetImpl::setGuard()
{
    for (size_t i = 0; i < cols_.size(); ++i) {
        const int tc = cols_[i].tableColumn;
        if (tc < 0 || std::find(guard_.columns.begin(), guard_.columns.end(), tc) != guard_.columns.end())
            continue;
        guard_.columns.push_back(tc);
        guard_.textual.push_back(textual_[i]);
        guardFields_.push_back(int(i));
    }
}

void RecordsetImpl::takeShown()
{
    if (!cols_.empty() && row_.stored(0))
        shown_.take(row_, guardFields_);
    else
        shown_.copy(alone_); // a row read alone: the only rows held as values but a snapshot's
}

RecordsetImpl::Found RecordsetImpl::againstShown() const
{
    // A row id is never given twice (db/ddl.h): the row found under it is the row shown, its key
    // (a pupil's name) perhaps changed by another program, never another record.
    return alone_ == shown_ ? Found::Same : Found::Changed;
}

void RecordsetImpl::leaveHole()
{
    dropPreload();
    ids_.erase(ids_.begin() + pos_);
    hole_ = true;
    bof_ = eof_ = false;
}

void RecordsetImpl::checkAlive() const
{
    if (closed_)
        raise(3420);
    conn_->checkOpen();
}

void RecordsetImpl::checkWritable() const
{
    checkAlive();
    if (mode_ == Mode::Snapshot)
        raise(3027, QStringLiteral("Impossible de mettre à jour : cette requête ne peut pas être modifiée."));
    conn_->checkWritable();
}

void RecordsetImpl::requireCurrent() const
{
    if (!current())
        raise(3021);
}

void RecordsetImpl::requireCurrentToChange() const
{
    // Where a deleted row stood, a change tried again says so again, as the first did.
    if (hole_)
        raise(RowDeletedError);
    requireCurrent();
}

int RecordsetImpl::requireField(const QString& name) const
{
    const int i = fieldIndex(name);
    if (i < 0)
        raise(3265, QStringLiteral("Élément « %1 » absent de cette collection.").arg(name));
    return i;
}

void RecordsetImpl::loadIds()
{
    dropPreload();
    ids_.clear();
    Statement st(*conn_, sql_.ids);
    if (mode_ == Mode::Dynaset)
        bindParams(st.get(), params_);
    while (st.step())
        ids_.push_back(sqlite3_column_int64(st.get(), 0));
}

void RecordsetImpl::loadIdsAndRows()
{
    dropPreload();
    ids_.clear();
    // The rows an earlier open of the same rows read (a Refresh; another query reading fewer
    // fields of them), while the file is as it was then.
    if (const std::shared_ptr<RowStore>& latest = conn_->latestRows(); latest && latest->sameRows(sql_.rows, bound_)
        && !readsTheClock(sql_.open) && !readsTheClock(latest->sql)) {
        std::vector<int> where(cols_.size());
        for (size_t c = 0; c < cols_.size(); ++c)
            where[c] = latest->find(cols_[c].sql);
        if (std::all_of(where.begin(), where.end(), [](int k) { return k >= 0; })) {
            Freshness now;
            now.stamp(*conn_);
            if (latest->stamp.unchanged(*conn_)) {
                pre_.store = latest;
                pre_.where = std::move(where);
                pre_.fresh = now;
                ids_ = pre_.store->ids;
                return;
            }
        }
    }
    auto store = std::make_shared<RowStore>();
    conn_->takeRoom(store->values, store->bytes);
    store->sql = sql_.open;
    store->rows = sql_.rows;
    store->bound = bound_;
    std::vector<int> every(cols_.size());
    for (size_t c = 0; c < cols_.size(); ++c) {
        every[c] = int(c);
        store->exprs.push_back(cols_[c].sql);
    }
    store->stamp.stamp(*conn_); // before the read: see Freshness
    reserveFor(*store);
    pre_.fresh = store->stamp;
    Statement st(*conn_, sql_.open);
    bindParams(st.get(), params_);
    const int rc = store->fill(st.get(), every, cols_.size(), textual_);
    if (rc != SQLITE_DONE) {
        conn_->recycle(std::move(store));
        // A field that cannot be worked out for some row (a function given what it cannot
        // take) fails when that row becomes current, not at open: the ids alone, then.
        if ((rc & 0xff) == SQLITE_ERROR) {
            loadIds();
            return;
        }
        conn_->fail(rc);
    }
    ids_ = store->ids;
    pre_.where = store->where;
    pre_.store = store;
    conn_->keepLatest(std::move(store));
}

// Room for the rows at once, from bounds that cost nothing to find: a set of one table holds
// at most its highest row id of rows, and its texts take less than the file's size. Room
// reserved and never filled costs no memory; growing by copies costs a copy of everything.
void RecordsetImpl::reserveFor(RowStore& store)
{
    sqlite3_stmt* st = conn_->prepare(sql_.highestId());
    qint64 rows = 0;
    {
        ResetGuard guard{st};
        if (sqlite3_step(st) == SQLITE_ROW)
            rows = sqlite3_column_int64(st, 0);
    }
    const size_t nc = std::max<size_t>(cols_.size(), 1);
    const size_t maxRows = RowStore::Budget / (nc * sizeof(StoredValue)) + 1;
    store.values.reserve(std::min(size_t(std::max<qint64>(rows, 0)), maxRows) * nc);
    const qint64 fileSize = QFileInfo(conn_->nativePath).size();
    store.bytes.reserve(std::min(size_t(std::max<qint64>(fileSize, 0)), RowStore::Budget) + SpareBytes);
}

void RecordsetImpl::dropPreload()
{
    if (!pre_.store)
        return;
    row_.keep();
    givePreloadBack();
}

void RecordsetImpl::givePreloadBack()
{
    pre_.fresh.clear();
    conn_->recycle(std::move(pre_.store));
    pre_.store.reset();
}

bool RecordsetImpl::readRow(qint64 id)
{
    if (mode_ == Mode::Snapshot) {
        row_.show(id, snapshotRows_[size_t(id)].data());
        return true;
    }
    sqlite3_stmt* st = rowRead_.reused(*conn_);
    if (!st) {
        st = rowRead_.prepare(*conn_, sql_.row);
        if (sql_.rowParam > 1)
            bindParams(st, params_);
    }
    ResetGuard guard{st};
    sqlite3_bind_int64(st, sql_.rowParam, id);
    const int rc = sqlite3_step(st);
    if (rc == SQLITE_DONE)
        return false;
    if (rc != SQLITE_ROW) {
        sqlite3_reset(st);
        rowRead_.drop();
        conn_->fail(rc);
    }
    std::vector<QVariant>& values = row_.readInto(id);
    for (size_t i = 0; i < cols_.size(); ++i)
        values[i] = columnValue(st, int(i), cols_[i].kind);
    alone_.read(st, 0, guardFields_, textual_);
    return true;
}

// The common cases straight, the others as storedValue() has them.
QVariant RecordsetImpl::storedField(const StoredValue& v, const char* bytes, size_t field) const
{
    switch (reads_[field]) {
    case Read::Text:
        if (v.type == SQLITE_TEXT)
            return owned(textCache_[field]->text(bytes + v.offset, v.size));
        break;
    case Read::Date:
        if (v.type == SQLITE_TEXT)
            return dateFromUtf8(bytes + v.offset, v.size);
        break;
    case Read::Int:
        if (v.type == SQLITE_INTEGER)
            return int(v.i);
        break;
    case Read::YesNo:
        if (v.type == SQLITE_INTEGER)
            return v.i != 0 ? -1 : 0;
        break;
    case Read::Real:
        if (v.type == SQLITE_FLOAT)
            return v.d;
        break;
    case Read::Other:
        break;
    }
    if (v.type == SQLITE_NULL)
        return {};
    if (v.type == SQLITE_TEXT || v.type == SQLITE_BLOB)
        return storedValue(cols_[field].kind, v.type, 0, 0, bytes + v.offset, v.size);
    return storedValue(cols_[field].kind, v.type, v.type == SQLITE_INTEGER ? v.i : 0, v.type == SQLITE_FLOAT ? v.d : 0,
                       nullptr, 0);
}

bool RecordsetImpl::readRowAt(qsizetype i, int dir)
{
    const qint64 id = ids_[size_t(i)];
    if (mode_ == Mode::Snapshot)
        return readRow(id);
    if (preloaded()) {
        if (pre_.fresh.holds(*conn_)) {
            if (size_t(i) < pre_.store->count) {
                row_.pointAt(id, pre_.store->row(size_t(i)), pre_.where.data(), pre_.store->bytes.data());
                return true;
            }
        } else {
            dropPreload();
        }
    }
    const ReadAhead::Answer a = ahead_.take(*conn_, ids_, i, dir, params_, row_);
    switch (a.what) {
    case ReadAhead::Found::Row: row_.pointAt(id, a.row, ahead_.places(), ahead_.bytes()); return true;
    case ReadAhead::Found::Gone: return false;
    case ReadAhead::Found::NotRead: break;
    }
    return readRow(id);
}

// Makes row i current, passing over rows that another connection deleted meanwhile, in the
// direction of the move.
void RecordsetImpl::land(qsizetype i, int dir)
{
    views_.end();
    hole_ = false;
    while (true) {
        const qsizetype n = qsizetype(ids_.size());
        if (n == 0) {
            bof_ = eof_ = true;
            pos_ = -1;
            return;
        }
        if (i < 0) {
            bof_ = true;
            eof_ = false;
            pos_ = -1;
            return;
        }
        if (i >= n) {
            eof_ = true;
            bof_ = false;
            pos_ = n;
            return;
        }
        if (readRowAt(i, dir)) {
            pos_ = i;
            bof_ = eof_ = false;
            return;
        }
        dropPreload();
        ids_.erase(ids_.begin() + i);
        if (dir < 0)
            --i;
    }
}

bool RecordsetImpl::isEOF() const
{
    return eof_ && !hole_;
}

bool RecordsetImpl::isBOF() const
{
    return bof_ && !hole_;
}

int RecordsetImpl::RecordCount() const
{
    return int(ids_.size());
}

void RecordsetImpl::MoveFirst()
{
    checkAlive();
    discardEdit();
    if (ids_.empty())
        raise(3021);
    land(0, 1);
}

void RecordsetImpl::MoveLast()
{
    checkAlive();
    discardEdit();
    if (ids_.empty())
        raise(3021);
    land(qsizetype(ids_.size()) - 1, -1);
}

void RecordsetImpl::MoveNext()
{
    checkAlive();
    discardEdit();
    if (hole_)
        land(pos_, 1);
    else if (eof_)
        raise(3021);
    else if (bof_)
        land(0, 1);
    else
        land(pos_ + 1, 1);
}

void RecordsetImpl::MovePrevious()
{
    checkAlive();
    discardEdit();
    if (hole_)
        land(pos_ - 1, -1);
    else if (bof_)
        raise(3021);
    else if (eof_)
        land(qsizetype(ids_.size()) - 1, -1);
    else
        land(pos_ - 1, -1);
}

int RecordsetImpl::AbsolutePosition() const
{
    return current() ? int(pos_) : -1;
}

void RecordsetImpl::setAbsolutePosition(int pos)
{
    checkAlive();
    discardEdit();
    if (pos < 0 || size_t(pos) >= ids_.size())
        raise(3001);
    land(pos, 1);
}

QStringList RecordsetImpl::fieldNames() const
{
    return names_.names();
}

int RecordsetImpl::fieldIndex(const QString& name) const
{
    return names_.index(name);
}

QVariant RecordsetImpl::value(const QString& field) const
{
    return value(requireField(field));
}

const StoredValue* RecordsetImpl::storedCurrent(int index) const
{
    checkAlive();
    if (index < 0 || size_t(index) >= cols_.size())
        raise(3265);
    if (edit_.open())
        return nullptr;
    requireCurrent();
    return row_.stored(size_t(index));
}

bool RecordsetImpl::textValue(int index, QString& text) const
{
    views_.end();
    if (const StoredValue* v = storedCurrent(index); v && reads_[size_t(index)] == Read::Text) {
        if (v->type == SQLITE_TEXT) {
            text = textCache_[size_t(index)]->text(row_.bytes() + v->offset, v->size);
            return true;
        }
        if (v->type == SQLITE_NULL)
            return false;
    }
    return Recordset::textValue(index, text);
}

bool RecordsetImpl::textUtf8(int index, Utf8View& bytes) const
{
    const StoredValue* v = storedCurrent(index);
    if (!v || reads_[size_t(index)] != Read::Text || v->type != SQLITE_TEXT)
        return false;
    bytes = views_.view(QByteArrayView(row_.bytes() + v->offset, v->size));
    return true;
}

QVariant RecordsetImpl::value(int index) const
{
    views_.end();
    checkAlive();
    if (index < 0 || size_t(index) >= cols_.size())
        raise(3265);
    if (edit_.open())
        return edit_.value(size_t(index));
    requireCurrent();
    if (const StoredValue* v = row_.stored(size_t(index)))
        return storedField(*v, row_.bytes(), size_t(index));
    return row_.values()[index];
}

void RecordsetImpl::setValue(const QString& field, const QVariant& v)
{
    setValue(requireField(field), v);
}

void RecordsetImpl::setValue(int index, const QVariant& v)
{
    checkAlive();
    if (index < 0 || size_t(index) >= cols_.size())
        raise(3265);
    if (!edit_.open())
        raise(3020);
    const int tc = cols_[size_t(index)].tableColumn;
    if (tc < 0 || !table_)
        raise(3164);
    const ColumnInfo& c = table_->columns[size_t(tc)];
    if (c.kind == Kind::Counter)
        raise(3164);
    // Converted and checked now, as DAO does on assignment: a failure leaves the field as it was.
    edit_.set(size_t(index), normalize(c.kind, c.size, v));
}

void RecordsetImpl::AddNew()
{
    checkWritable();
    views_.end();
    edit_.beginAddNew(cols_, *table_);
}

void RecordsetImpl::Edit()
{
    checkWritable();
    discardEdit();
    requireCurrentToChange();
    // Fresh values, which must be those of the row shown: another connection may have written
    // the row since it became current, or deleted it and given its id to another.
    takeShown();
    if (!readRow(ids_[size_t(pos_)])) {
        leaveHole();
        raise(RowDeletedError);
    }
    if (againstShown() == Found::Changed)
        raise(RowChangedError); // the row as it now is stays current
    edit_.beginEdit(row_.values(), cols_.size());
}

void RecordsetImpl::Update()
{
    checkAlive();
    views_.end();
    if (!edit_.open())
        raise(3020);
    checkWritable();
    if (edit_.mode() == EditMode::Edit) {
        const qint64 id = ids_[size_t(pos_)];
        // Written only while the row holds what Edit read of it (alone_ since).
        if (sqlite3_stmt* st = edit_.statement(*conn_, sql_, *table_, cols_, id, guard_, &alone_)) {
            bool missed = false;
            {
                ResetGuard guard{st};
                const int rc = sqlite3_step(st);
                conn_->wrote();
                if (rc != SQLITE_DONE)
                    conn_->fail(rc); // the edit stays open, as DAO leaves it
                missed = sqlite3_changes(conn_->db) == 0;
            }
            if (missed) {
                discardEdit();
                takeShown();
                if (!readRow(id)) {
                    leaveHole();
                    raise(RowDeletedError);
                }
                raise(RowChangedError); // changed since Edit: the row as it now is current
            }
        }
        discardEdit();
        lastModified_ = id;
        if (mode_ == Mode::Table)
            relocate(id, true);
        else if (!readRow(id))
            raise(RowDeletedError);
        return;
    }
    const qint64 id = insertRow();
    discardEdit();
    lastModified_ = id;
    if (mode_ == Mode::Table) {
        relocate(current() ? ids_[size_t(pos_)] : -1, current());
    } else {
        // The new row joins the set at its end; the current row stays the one it was.
        ids_.push_back(id);
    }
}

qint64 RecordsetImpl::insertRow()
{
    // A row put under an id given before is moved past it by the file's trigger, after SQLite
    // told its first id: the id it ends under is read in the same transaction (db/ddl.h).
    const auto laid = conn_->table(table_->name); // laid perhaps since the set was opened
    const bool moved = laid && laid->idsKept;
    if (moved) {
        Statement begin(*conn_, QStringLiteral("SAVEPOINT addnew"));
        begin.step();
    }
    qint64 id = -1;
    try {
        {
            sqlite3_stmt* st = edit_.statement(*conn_, sql_, *table_, cols_);
            ResetGuard guard{st};
            const int rc = sqlite3_step(st);
            conn_->wrote();
            if (rc != SQLITE_DONE)
                conn_->fail(rc); // the new row stays pending, as DAO leaves it
        }
        id = sqlite3_last_insert_rowid(conn_->db);
        if (moved) {
            Statement last(*conn_, QStringLiteral("SELECT last FROM %1 WHERE tbl = ?1")
                                       .arg(quoteId(QString::fromLatin1(RowIdsTable))));
            const QByteArray name = table_->name.toUtf8();
            sqlite3_bind_text(last.get(), 1, name.constData(), int(name.size()), SQLITE_TRANSIENT);
            if (last.step())
                id = sqlite3_column_int64(last.get(), 0);
            Statement end(*conn_, QStringLiteral("RELEASE addnew"));
            end.step();
        }
    } catch (...) {
        if (moved)
            sqlite3_exec(conn_->db, "ROLLBACK TO addnew; RELEASE addnew", nullptr, nullptr, nullptr);
        throw;
    }
    return id;
}

// After a write to a table-type recordset: the rows again in index order, the same row current.
void RecordsetImpl::relocate(qint64 id, bool wasCurrent)
{
    const bool wasBof = bof_ && !hole_;
    loadIds();
    if (wasCurrent) {
        const auto it = std::find(ids_.begin(), ids_.end(), id);
        if (it != ids_.end()) {
            land(qsizetype(it - ids_.begin()), 1);
            return;
        }
    }
    hole_ = false;
    if (ids_.empty()) {
        bof_ = eof_ = true;
        pos_ = -1;
        return;
    }
    bof_ = wasBof;
    eof_ = !wasBof;
    pos_ = wasBof ? -1 : qsizetype(ids_.size());
}

void RecordsetImpl::CancelUpdate()
{
    checkAlive();
    if (!edit_.open())
        raise(3020);
    discardEdit();
}

void RecordsetImpl::Delete()
{
    checkWritable();
    discardEdit();
    requireCurrentToChange();
    const qint64 id = ids_[size_t(pos_)];
    // Deleted only while it holds what was read of it.
    takeShown();
    sqlite3_stmt* st = conn_->prepare(sql_.remove(table_.get(), guard_));
    bool gone = false;
    {
        ResetGuard guard{st};
        sqlite3_bind_int64(st, 1, id);
        for (size_t k = 0; k < guard_.columns.size(); ++k)
            shown_.bind(st, int(k + 2), k);
        const int rc = sqlite3_step(st);
        conn_->wrote();
        if (rc != SQLITE_DONE)
            conn_->fail(rc);
        gone = sqlite3_changes(conn_->db) == 0;
    }
    // Not deleted, as the row holds something else: changed by another program, its key
    // perhaps; it becomes current as it now is.
    if (gone && readRow(id))
        raise(RowChangedError);
    // No current row now; the next move goes on from where the deleted row stood.
    leaveHole();
    if (gone)
        raise(RowDeletedError);
}

EditMode RecordsetImpl::editMode() const
{
    return edit_.mode();
}

void RecordsetImpl::Seek(const QString& op, const QVariantList& keys)
{
    checkAlive();
    if (mode_ != Mode::Table || indexColumns_.isEmpty())
        raise(3251);
    discardEdit();
    const QString o = op.trimmed();
    static const QStringList ops = {QStringLiteral("="), QStringLiteral(">="), QStringLiteral(">"), QStringLiteral("<="),
                                    QStringLiteral("<")};
    if (!ops.contains(o) || keys.isEmpty() || keys.size() > indexColumns_.size())
        raise(3001);
    QStringList cols, marks, order;
    std::vector<const ColumnInfo*> infos;
    const bool backward = o.startsWith(QLatin1Char('<'));
    for (qsizetype k = 0; k < indexColumns_.size(); ++k) {
        const QString q = quoteId(indexColumns_[k]);
        order << q + (backward ? QStringLiteral(" DESC") : QString());
        if (k < keys.size()) {
            cols << q;
            marks << QStringLiteral("?%1").arg(k + 1);
            infos.push_back(&table_->columns[size_t(table_->column(indexColumns_[k]))]);
        }
    }
    QString where;
    if (o == QLatin1String("=")) {
        QStringList eq;
        for (qsizetype k = 0; k < cols.size(); ++k)
            eq << cols[k] + QStringLiteral(" = ") + marks[k];
        where = eq.join(QStringLiteral(" AND "));
    } else {
        where = QStringLiteral("(%1) %2 (%3)").arg(cols.join(QStringLiteral(", ")), o, marks.join(QStringLiteral(", ")));
    }
    const QString sql = QStringLiteral("SELECT rowid FROM %1 WHERE %2 ORDER BY %3, rowid%4 LIMIT 1")
                            .arg(quoteId(table_->name), where, order.join(QStringLiteral(", ")),
                                 backward ? QStringLiteral(" DESC") : QString());
    qint64 found = -1;
    {
        Statement st(*conn_, sql);
        for (size_t k = 0; k < infos.size(); ++k)
            bindValue(st.get(), int(k + 1), infos[k]->kind, normalize(infos[k]->kind, 0, keys[qsizetype(k)]));
        if (st.step())
            found = sqlite3_column_int64(st.get(), 0);
    }
    if (found >= 0) {
        auto it = std::find(ids_.begin(), ids_.end(), found);
        if (it == ids_.end()) { // written by another connection since the table was opened
            loadIds();
            it = std::find(ids_.begin(), ids_.end(), found);
        }
        if (it != ids_.end() && readRow(found)) {
            pos_ = qsizetype(it - ids_.begin());
            bof_ = eof_ = hole_ = false;
            noMatch_ = false;
            return;
        }
    }
    noMatch_ = true;
    hole_ = false;
    bof_ = false;
    eof_ = true;
    pos_ = qsizetype(ids_.size());
}

bool RecordsetImpl::NoMatch() const
{
    return noMatch_;
}

void RecordsetImpl::Close()
{
    views_.end();
    closed_ = true;
    edit_.end();
    ids_.clear();
    snapshotRows_.clear();
    rowRead_.drop();
    ahead_.clear();
    edit_.drop();
    row_.clear();
    givePreloadBack();
}

qint64 RecordsetImpl::bookmark() const
{
    checkAlive();
    requireCurrent();
    return ids_[size_t(pos_)];
}

void RecordsetImpl::setBookmark(qint64 b)
{
    checkAlive();
    discardEdit();
    const auto it = std::find(ids_.begin(), ids_.end(), b);
    if (it == ids_.end())
        raise(3159);
    const qsizetype i = qsizetype(it - ids_.begin());
    if (!readRow(b)) {
        dropPreload();
        ids_.erase(it);
        pos_ = i;
        hole_ = true;
        bof_ = eof_ = false;
        raise(RowDeletedError);
    }
    pos_ = i;
    bof_ = eof_ = hole_ = false;
}

qint64 RecordsetImpl::lastModified() const
{
    return lastModified_;
}

bool RecordsetImpl::updatable() const
{
    return mode_ != Mode::Snapshot;
}

} // namespace db::detail
