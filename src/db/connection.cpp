#include "db/connection.h"
#include "db/ddl.h"
#include "db/jeterror.h"
#include "db/jettext.h"
#include "platform/encoding.h"
#include "platform/error.h"
#include <QFile>
#include <QFileInfo>
#include <QUrl>
#include <cmath>
#include <limits>
#include <mutex>
#include <sys/stat.h>
#include <unistd.h>

namespace db::detail {

namespace {

constexpr int CacheLimit = 100;

// One write count per file, shared by every connection of the process on it.
std::shared_ptr<quint64> writeCounter(const QString& native)
{
    static std::mutex lock;
    static QHash<QString, std::weak_ptr<quint64>> counters;
    const QString key = QFileInfo(native).canonicalFilePath();
    std::lock_guard<std::mutex> guard(lock);
    if (auto c = counters.value(key).lock())
        return c;
    auto c = std::make_shared<quint64>(0);
    counters.insert(key, c);
    return c;
}

// A stored number the field's integer cannot hold is taken as the end it passed (NaN as 0):
// another program's file may hold any number there, and a conversion out of range is
// undefined.
template <typename T>
T nearestWhole(double d)
{
    if (std::isnan(d))
        return 0;
    if (d <= double(std::numeric_limits<T>::min()))
        return std::numeric_limits<T>::min();
    if (d >= double(std::numeric_limits<T>::max()))
        return std::numeric_limits<T>::max();
    return T(d);
}

QString textOf(sqlite3_stmt* s, int col)
{
    return QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(s, col)),
                             sqlite3_column_bytes(s, col));
}

// A default as table_info reports it: a literal in SQL spelling.
QVariant parseDefault(const QString& sql, Kind kind)
{
    if (sql.isEmpty() || sql.compare(QLatin1String("NULL"), Qt::CaseInsensitive) == 0)
        return {};
    QVariant v;
    if (sql.startsWith(QLatin1Char('\'')) && sql.endsWith(QLatin1Char('\'')) && sql.size() >= 2)
        v = sql.mid(1, sql.size() - 2).replace(QLatin1String("''"), QLatin1String("'"));
    else
        v = sql;
    try {
        if (kind == Kind::DateTime)
            return dateFromStored(v.toString());
        if (kind == Kind::Currency) {
            double d = 0;
            return parseNumber(v.toString(), &d) ? QVariant(nearestWhole<qint64>(std::round(d * 10000))) : QVariant();
        }
        return normalize(kind, 0, v);
    } catch (...) {
        // A stored value no conversion takes reads as Null, as Jet shows a field it cannot convert.
        return {};
    }
}

} // namespace

int TableInfo::column(const QString& name) const
{
    return byFolded.value(foldName(name), -1);
}

const IndexInfo* TableInfo::index(const QString& name) const
{
    const QString f = foldName(name);
    for (const IndexInfo& ix : indexes)
        if (foldName(ix.name) == f)
            return &ix;
    return nullptr;
}

QString quoteId(const QString& name)
{
    QString q = name;
    q.replace(QLatin1Char('"'), QLatin1String("\"\""));
    return QLatin1Char('"') + q + QLatin1Char('"');
}

QString quoteText(const QString& text)
{
    QString q = text;
    q.replace(QLatin1Char('\''), QLatin1String("''"));
    return QLatin1Char('\'') + q + QLatin1Char('\'');
}

namespace {

// The room of the rows of connections that closed, for the next connection's opens (the
// pupils' form opens its database anew at each load): memory the process holds already
// costs less to fill than fresh pages, which the system finds and clears one by one. Kept
// while a connection is open, up to twice a store's budget each, so that a program that
// closes its last database gives it back.
struct RoomLeft {
    static constexpr size_t Bound = 2 * RowStore::Budget;
    std::mutex lock;
    int open = 0; // connections open in the process
    std::vector<StoredValue> values;
    ByteArena bytes;
};

RoomLeft& roomLeft()
{
    static RoomLeft* const r = new RoomLeft;
    return *r;
}

} // namespace

namespace {

// SQLite makes a database's journal with the database's rights, and with its group only when the
// process is root: in a folder shared through a group without the set-group-ID bit (0770) the
// journal an account leaves after a kill would keep that account's own group, and the other
// accounts could no longer open the database. Every journal is given the database's group, where
// the system lets this account give it (it belongs to the group).
sqlite3_vfs* systemVfs = nullptr;
sqlite3_vfs groupVfs;

int openWithGroup(sqlite3_vfs*, sqlite3_filename name, sqlite3_file* file, int flags, int* outFlags)
{
    const int rc = systemVfs->xOpen(systemVfs, name, file, flags, outFlags);
    if (rc != SQLITE_OK || !name || !(flags & (SQLITE_OPEN_MAIN_JOURNAL | SQLITE_OPEN_WAL)))
        return rc;
    struct ::stat base {}, journal {};
    if (::stat(sqlite3_filename_database(name), &base) == 0 && ::stat(name, &journal) == 0
        && journal.st_gid != base.st_gid)
        (void)!::chown(name, uid_t(-1), base.st_gid);
    return rc;
}

[[maybe_unused]] const bool groupVfsRegistered = [] {
    systemVfs = sqlite3_vfs_find(nullptr);
    if (!systemVfs)
        return false;
    groupVfs = *systemVfs;
    groupVfs.zName = "perlinor-groupe";
    groupVfs.pNext = nullptr;
    groupVfs.xOpen = openWithGroup;
    return sqlite3_vfs_register(&groupVfs, 1) == SQLITE_OK;
}();

} // namespace

namespace {

// Whether a rollback journal stands beside a file read from outside (its writer at work, or a
// write of it killed): read then under SQLite's read lock, which writes nothing and refuses a
// write left half-done rather than undo it. A WAL's files, or anything but a plain file at the
// journal's name, could only be read by writing beside it or waiting on it: refused, named.
bool foreignWriterBeside(const QString& native, const QString& winPath)
{
    const auto refuse = [&](const char* cote) {
        throw plat::Error::aboutFile(
            3051, QStringLiteral("Le fichier %1 ne peut pas être lu sans être modifié : un autre programme est en "
                                 "train de l'écrire, ou son écriture a été interrompue (%1%2 se trouve à côté de "
                                 "lui). Ouvrez-le avec le programme qui l'a écrit, fermez ce programme, puis "
                                 "recommencez.")
                      .arg(winPath.isEmpty() ? native : winPath, QLatin1String(cote)));
    };
    struct ::stat st {};
    for (const char* cote : {"-wal", "-shm"})
        if (::lstat(QFile::encodeName(native + QLatin1String(cote)).constData(), &st) == 0)
            refuse(cote);
    if (::lstat(QFile::encodeName(native + QLatin1String("-journal")).constData(), &st) != 0)
        return false;
    if (!S_ISREG(st.st_mode))
        refuse("-journal");
    return true;
}

} // namespace

Connection::~Connection()
{
    close();
}

void Connection::open(const QString& native, bool readOnlyWanted)
{
    nativePath = native;
    writes_ = writeCounter(native);
    // A file without any write permission is read-only, as a file with Windows's read-only
    // attribute is, even for a user whom the permissions do not bind (root).
    constexpr auto anyWrite = QFileDevice::WriteOwner | QFileDevice::WriteGroup | QFileDevice::WriteOther;
    if (!(QFile::permissions(native) & anyWrite))
        readOnlyWanted = true;
    // One thread uses a connection: SQLite's own locking of every call is not needed.
    int flags = (readOnlyWanted || foreign ? SQLITE_OPEN_READONLY : SQLITE_OPEN_READWRITE) | SQLITE_OPEN_NOMUTEX;
    QByteArray name = native.toUtf8();
    if (foreign) {
        // Read-only alone still lets SQLite make a WAL file's -wal and -shm beside it: a file that
        // no other program is writing (no side file beside it) is read as one that cannot change,
        // with no lock, journal or shared memory made; one beside a journal is read under
        // SQLite's read lock, which writes nothing, a write left half-done in it refused.
        flags |= SQLITE_OPEN_URI;
        name = QByteArray("file:") + QUrl::toPercentEncoding(native, "/") + "?mode=ro";
        if (!foreignWriterBeside(native, winPath))
            name += "&immutable=1";
    }
    int rc = sqlite3_open_v2(name.constData(), &db, flags, nullptr);
    if (rc != SQLITE_OK) {
        sqlite3* failed = db;
        db = nullptr;
        try {
            raiseSqlite(failed, rc, winPath, foreign);
        } catch (...) {
            sqlite3_close_v2(failed);
            throw;
        }
    }
    sqlite3_extended_result_codes(db, 1);
    // Two connections on one file (the pupils' form and the attendance rebuild; two
    // programs on the pre-enrolment database) wait for each other instead of failing.
    sqlite3_busy_timeout(db, 5000);
    // Rows are read one at a time as they become current: keep the file's pages at hand.
    sqlite3_exec(db, "PRAGMA cache_size = -16384; PRAGMA mmap_size = 268435456", nullptr, nullptr, nullptr);
    registerJetFunctions(db);
    try {
        loadSchema();
    } catch (...) {
        close();
        throw;
    }
    readOnly = readOnlyWanted || sqlite3_db_readonly(db, "main") == 1;
    RoomLeft& r = roomLeft();
    const std::lock_guard guard(r.lock);
    ++r.open;
    counted_ = true;
}


void Connection::close()
{
    for (sqlite3_stmt* s : std::as_const(cache_))
        sqlite3_finalize(s);
    cache_.clear();
    ++cacheGeneration;
    recycle(std::move(latestRows_));
    latestRows_.reset();
    std::vector<StoredValue> values;
    ByteArena bytes;
    {
        RoomLeft& r = roomLeft();
        const std::lock_guard guard(r.lock);
        if (counted_)
            --r.open;
        counted_ = false;
        if (spareValues_.capacity() > r.values.capacity() && spareValues_.capacity() * sizeof(StoredValue) <= r.Bound)
            r.values.swap(spareValues_);
        if (spareBytes_.capacity() > r.bytes.capacity() && spareBytes_.capacity() <= r.Bound)
            r.bytes.swap(spareBytes_);
        if (r.open == 0) { // freed below, outside the lock
            values.swap(r.values);
            bytes.swap(r.bytes);
        }
    }
    spareValues_ = std::vector<StoredValue>();
    spareBytes_ = ByteArena();
    if (db)
        sqlite3_close_v2(db);
    db = nullptr;
}

void Connection::closedError()
{
    raise(3420);
}

void Connection::checkWritable()
{
    checkOpen();
    if (readOnly) {
        // A medium that takes no writing is said as such, the file named.
        if (plat::onReadOnlyMedium(nativePath))
            throw plat::Error::refused(nativePath, 3027);
        raise(3027);
    }
    // Laid in a transaction of its own: one the caller rolls back would take it away unseen.
    if (!idsLaid_ && sqlite3_get_autocommit(db)) {
        idsLaid_ = true;
        keepRowIds();
    }
}

std::shared_ptr<const TableInfo> Connection::table(const QString& name) const
{
    return byFolded_.value(foldName(name));
}

void Connection::loadSchema()
{
    tables.clear();
    byFolded_.clear();
    QStringList names;
    {
        // Not LIKE: the connection's like() is Jet's.
        Statement st(*this, QStringLiteral("SELECT name FROM sqlite_master WHERE type = 'table' "
                                           "AND substr(name, 1, 7) <> 'sqlite_' AND name <> %1 ORDER BY rowid")
                                .arg(quoteText(QString::fromLatin1(RowIdsTable))));
        while (st.step())
            names << textOf(st.get(), 0);
    }
    QStringList kept;
    {
        Statement st(*this, QStringLiteral("SELECT tbl_name FROM sqlite_master WHERE type = 'trigger' "
                                           "AND name = tbl_name || '.rowid'"));
        while (st.step())
            kept << textOf(st.get(), 0);
    }
    for (const QString& name : std::as_const(names)) {
        auto t = std::make_shared<TableInfo>();
        t->name = name;
        t->idsKept = kept.contains(name);
        {
            Statement st(*this, QStringLiteral("PRAGMA table_info(%1)").arg(quoteId(name)));
            while (st.step()) {
                ColumnInfo c;
                c.name = textOf(st.get(), 1);
                c.kind = parseDeclaredType(textOf(st.get(), 2), &c.size);
                c.notNull = sqlite3_column_int(st.get(), 3) != 0;
                c.defaultValue = parseDefault(textOf(st.get(), 4), c.kind);
                t->byFolded.insert(foldName(c.name), int(t->columns.size()));
                t->columns.push_back(c);
            }
        }
        QList<QPair<QString, bool>> indexes;
        {
            Statement st(*this, QStringLiteral("PRAGMA index_list(%1)").arg(quoteId(name)));
            while (st.step())
                indexes.append({textOf(st.get(), 1), sqlite3_column_int(st.get(), 2) != 0});
        }
        for (const auto& [sqlName, unique] : std::as_const(indexes)) {
            IndexInfo ix;
            ix.sqlName = sqlName;
            ix.unique = unique;
            const QString prefix = name + QLatin1Char('.');
            ix.name = sqlName.startsWith(prefix) ? sqlName.mid(prefix.size()) : sqlName;
            Statement st(*this, QStringLiteral("PRAGMA index_info(%1)").arg(quoteId(sqlName)));
            while (st.step())
                ix.columns << textOf(st.get(), 2);
            t->indexes.push_back(ix);
        }
        // Indexes in the order they were declared.
        std::reverse(t->indexes.begin(), t->indexes.end());
        byFolded_.insert(foldName(name), t);
        tables.push_back(t);
    }
}

void Connection::keepRowIds()
{
    QStringList ddl;
    for (const auto& t : tables) {
        if (t->idsKept)
            continue;
        QStringList counters;
        for (const ColumnInfo& c : t->columns)
            if (c.kind == Kind::Counter)
                counters << c.name;
        ddl << rowIdsDdl(t->name, counters);
    }
    if (ddl.isEmpty())
        return;
    // Another program opening the file at the same moment lays the same: each statement
    // stands once laid.
    if (sqlite3_exec(db, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr) != SQLITE_OK)
        return;
    bool laid = true;
    try {
        for (const QString& sql : std::as_const(ddl)) {
            Statement st(*this, sql);
            st.step();
        }
    } catch (const plat::Error&) {
        // Said below: only the rows' identities are lost until the next opening lays them.
        laid = false;
    }
    // Not laid (a full disk, a folder closed to this account): the rows' values alone tell a
    // row from another under its id, as before; the next open tries again.
    if (!laid || sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr) != SQLITE_OK) {
        sqlite3_exec(db, "ROLLBACK", nullptr, nullptr, nullptr);
        return;
    }
    wrote();
    loadSchema();
}

void Connection::takeRoom(std::vector<StoredValue>& values, ByteArena& bytes)
{
    values.swap(spareValues_);
    bytes.swap(spareBytes_);
    if (values.capacity() > 0 && bytes.capacity() > 0)
        return;
    RoomLeft& r = roomLeft();
    const std::lock_guard guard(r.lock);
    if (values.capacity() == 0)
        values.swap(r.values);
    if (bytes.capacity() == 0)
        bytes.swap(r.bytes);
}

qint64 Connection::dataVersion()
{
    sqlite3_stmt* st = prepare(QStringLiteral("PRAGMA data_version"));
    ResetGuard guard{st};
    return sqlite3_step(st) == SQLITE_ROW ? sqlite3_column_int64(st, 0) : -1;
}

void Connection::recycle(std::shared_ptr<RowStore>&& store)
{
    if (!store || store.use_count() > 1 || !db)
        return;
    RowStore& s = *store;
    s.values.clear();
    s.bytes.clear();
    if (s.values.capacity() > spareValues_.capacity())
        s.values.swap(spareValues_);
    if (s.bytes.capacity() > spareBytes_.capacity())
        s.bytes.swap(spareBytes_);
    store.reset();
}

void Connection::keepLatest(std::shared_ptr<RowStore> store)
{
    std::shared_ptr<RowStore> older = std::exchange(latestRows_, std::move(store));
    recycle(std::move(older));
}

sqlite3_stmt* Connection::prepare(const QString& sql)
{
    checkOpen();
    if (sqlite3_stmt* s = cache_.value(sql)) {
        sqlite3_reset(s);
        sqlite3_clear_bindings(s);
        return s;
    }
    if (cache_.size() >= CacheLimit) {
        for (sqlite3_stmt* s : std::as_const(cache_))
            sqlite3_finalize(s);
        cache_.clear();
        ++cacheGeneration;
    }
    sqlite3_stmt* s = nullptr;
    const QByteArray utf8 = sql.toUtf8();
    const int rc = sqlite3_prepare_v3(db, utf8.constData(), int(utf8.size()), SQLITE_PREPARE_PERSISTENT, &s, nullptr);
    if (rc != SQLITE_OK)
        fail(rc);
    cache_.insert(sql, s);
    return s;
}

void Connection::fail(int rc) const
{
    raiseSqlite(db, rc, winPath, foreign);
}

Statement::Statement(Connection& c, const QString& sql)
    : conn_(c)
{
    c.checkOpen();
    const QByteArray utf8 = sql.toUtf8();
    const int rc = sqlite3_prepare_v2(c.db, utf8.constData(), int(utf8.size()), &stmt_, nullptr);
    if (rc != SQLITE_OK)
        c.fail(rc);
}

Statement::~Statement()
{
    sqlite3_finalize(stmt_);
}

bool Statement::step()
{
    const int rc = sqlite3_step(stmt_);
    if (rc == SQLITE_ROW)
        return true;
    if (rc == SQLITE_DONE)
        return false;
    conn_.fail(rc);
}

void bindValue(sqlite3_stmt* stmt, int index, Kind kind, const QVariant& v)
{
    if (v.isNull()) {
        sqlite3_bind_null(stmt, index);
        return;
    }
    switch (kind) {
    case Kind::Text:
    case Kind::Memo: {
        const QByteArray u = v.toString().toUtf8();
        // Bound up to its terminating zero, unless a zero lies inside: SQLite keeps the text
        // terminated, and the length check of its column reads it without copying it again.
        const int n = u.contains('\0') ? int(u.size()) : -1;
        sqlite3_bind_text(stmt, index, u.constData(), n, SQLITE_TRANSIENT);
        return;
    }
    case Kind::Byte:
    case Kind::Integer:
    case Kind::Long:
    case Kind::Counter:
    case Kind::YesNo:
        sqlite3_bind_int64(stmt, index, v.toLongLong());
        return;
    case Kind::Single:
    case Kind::Double:
        sqlite3_bind_double(stmt, index, v.toDouble());
        return;
    case Kind::Currency: {
        const qint64 units = v.toLongLong();
        if (currencyStoredAsReal(units))
            sqlite3_bind_double(stmt, index, double(units) / 10000.0);
        else
            sqlite3_bind_int64(stmt, index, units);
        return;
    }
    case Kind::DateTime:
    case Kind::Variant:
        break;
    }
    // By the value's own type.
    switch (v.typeId()) {
    case QMetaType::Bool:
        sqlite3_bind_int64(stmt, index, v.toBool() ? -1 : 0);
        return;
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
    case QMetaType::Long:
    case QMetaType::ULong:
    case QMetaType::Short:
    case QMetaType::UShort:
        sqlite3_bind_int64(stmt, index, v.toLongLong());
        return;
    case QMetaType::Double:
    case QMetaType::Float:
        sqlite3_bind_double(stmt, index, v.toDouble());
        return;
    case QMetaType::QDate: {
        char b[32];
        sqlite3_bind_text(stmt, index, b, isoBytes(b, v.toDate()), SQLITE_TRANSIENT);
        return;
    }
    case QMetaType::QDateTime: {
        const QDateTime dt = v.toDateTime();
        char b[32];
        sqlite3_bind_text(stmt, index, b, isoBytes(b, dt.date(), dt.time()), SQLITE_TRANSIENT);
        return;
    }
    case QMetaType::QByteArray: {
        const QByteArray b = v.toByteArray();
        sqlite3_bind_blob(stmt, index, b.constData(), int(b.size()), SQLITE_TRANSIENT);
        return;
    }
    default: {
        const QByteArray u = v.toString().toUtf8();
        sqlite3_bind_text(stmt, index, u.constData(), int(u.size()), SQLITE_TRANSIENT);
        return;
    }
    }
}

void bindParams(sqlite3_stmt* stmt, const QVariantList& params)
{
    const int n = std::min(int(params.size()), sqlite3_bind_parameter_count(stmt));
    for (int i = 0; i < n; ++i)
        bindValue(stmt, i + 1, Kind::Variant, params[i]);
}

QVariant columnValue(sqlite3_stmt* s, int col, Kind kind)
{
    const int type = sqlite3_column_type(s, col);
    switch (type) {
    case SQLITE_NULL:
        return {};
    case SQLITE_INTEGER:
        return storedValue(kind, type, sqlite3_column_int64(s, col), 0, nullptr, 0);
    case SQLITE_FLOAT:
        return storedValue(kind, type, 0, sqlite3_column_double(s, col), nullptr, 0);
    case SQLITE_BLOB: {
        const char* p = static_cast<const char*>(sqlite3_column_blob(s, col));
        return storedValue(kind, type, 0, 0, p, sqlite3_column_bytes(s, col));
    }
    default: {
        const char* p = reinterpret_cast<const char*>(sqlite3_column_text(s, col));
        return storedValue(kind, type, 0, 0, p, sqlite3_column_bytes(s, col));
    }
    }
}

QVariant storedValue(Kind kind, int type, qint64 i, double d, const char* p, int n)
{
    if (type == SQLITE_NULL)
        return {};
    const bool number = type == SQLITE_INTEGER || type == SQLITE_FLOAT;
    const double real = type == SQLITE_INTEGER ? double(i) : d;
    auto textNumber = [&] {
        double v = 0;
        return parseNumber(QString::fromUtf8(p, n), &v) ? v : 0.0;
    };
    switch (kind) {
    case Kind::Text:
    case Kind::Memo:
        if (type == SQLITE_INTEGER)
            return QString::number(i);
        if (type == SQLITE_FLOAT)
            return QString::number(d, 'g', 15);
        return plat::fromUtf8(QByteArrayView(p, n));
    case Kind::Byte:
    case Kind::Integer:
    case Kind::Long:
    case Kind::Counter:
        return type == SQLITE_INTEGER ? int(i) : nearestWhole<int>(number ? real : textNumber());
    case Kind::YesNo:
        return (number ? real : textNumber()) != 0 ? -1 : 0;
    case Kind::Single:
    case Kind::Double:
        return number ? real : textNumber();
    case Kind::Currency:
        if (type == SQLITE_INTEGER)
            return currencyFromStoredInteger(i);
        if (type == SQLITE_FLOAT)
            return nearestWhole<qint64>(std::round(d * 10000.0));
        return currencyFromStoredText(p, n);
    case Kind::DateTime:
        if (type == SQLITE_TEXT)
            return dateFromUtf8(p, n);
        return dateFromStored(QString::number(real, 'g', 17));
    case Kind::Variant:
        break;
    }
    switch (type) {
    case SQLITE_INTEGER:
        if (i >= std::numeric_limits<int>::min() && i <= std::numeric_limits<int>::max())
            return int(i);
        return i;
    case SQLITE_FLOAT:
        return d;
    case SQLITE_BLOB:
        return QByteArray(p, n);
    default:
        return plat::fromUtf8(QByteArrayView(p, n));
    }
}

} // namespace db::detail
