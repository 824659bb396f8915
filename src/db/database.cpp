#include "db/database.h"
#include "db/connection.h"
#include "db/ddl.h"
#include "db/jeterror.h"
#include "db/jetsql.h"
#include "db/recordsetimpl.h"
#include "db/sidefiles.h"
#include "platform/drivemap.h"
#include "platform/error.h"
#include "platform/etatfichier.h"
#include "platform/files.h"
#include "platform/nativefiles.h"
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QtEndian>
#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <vector>
#include <exception>
#include <optional>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace db {

using namespace detail;

namespace {

// SQLite's header; anything else (a genuine Jet file, a text) is not a database of ours.
bool isSqliteFile(const QString& native, QString* failure)
{
    QFile f(native);
    if (!f.open(QIODevice::ReadOnly)) {
        *failure = QStringLiteral("open");
        // Closed to this account, not damaged: the file and its owner are named.
        if (::faccessat(AT_FDCWD, QFile::encodeName(native).constData(), R_OK, AT_EACCESS) != 0 && errno == EACCES)
            throw plat::Error::refused(native, 3051);
        return false;
    }
    static const QByteArray magic("SQLite format 3\0", 16);
    return f.read(16) == magic;
}

// Why a database's length cannot be right, from its header (read by isSqliteFile's caller
// through the gate): not a whole number of its pages, or fewer pages than the header counts.
// Empty when it can be, or when a journal beside it may put its length back (SQLite's rollback).
QString cutDatabase(const QString& native)
{
    if (QFileInfo::exists(native + QStringLiteral("-journal")) || QFileInfo::exists(native + QStringLiteral("-wal")))
        return {};
    QFile f(native);
    if (!f.open(QIODevice::ReadOnly))
        return {}; // said by the opening that follows
    const QByteArray h = f.read(100);
    const qint64 size = f.size();
    if (h.size() < 100)
        return QStringLiteral("sa longueur (%1 octets) est moindre que son en-tête").arg(size);
    const auto nombre = [&h](int at, int octets) {
        quint32 n = 0;
        for (int i = 0; i < octets; ++i)
            n = (n << 8) | quint8(h[at + i]);
        return n;
    };
    const quint32 page = nombre(16, 2) == 1 ? 65536 : nombre(16, 2);
    if (page < 512 || (page & (page - 1)) != 0)
        return {}; // no page size: SQLite says what it finds
    if (size % page != 0)
        return QStringLiteral("sa longueur (%1 octets) n'est pas un nombre entier de pages de %2 octets").arg(size).arg(page);
    // The header's page count holds when its check matches the change counter.
    if (const quint32 pages = nombre(28, 4); pages > 0 && nombre(92, 4) == nombre(24, 4) && size < qint64(pages) * page)
        return QStringLiteral("il ne contient que %1 pages sur les %2 qu'il doit avoir").arg(size / page).arg(pages);
    return {};
}

void runAll(Connection& c, const QStringList& statements)
{
    for (const QString& sql : statements) {
        Statement st(c, sql);
        st.step();
    }
}

void inTransaction(Connection& c, const QStringList& statements)
{
    runAll(c, {QStringLiteral("BEGIN")});
    try {
        runAll(c, statements);
        runAll(c, {QStringLiteral("COMMIT")});
    } catch (...) {
        sqlite3_exec(c.db, "ROLLBACK", nullptr, nullptr, nullptr);
        throw;
    }
}

} // namespace

std::shared_ptr<Database> Database::open(const QString& winPath, bool readOnly)
{
    return open(plat::ResolvedPath::of(winPath), readOnly);
}

std::shared_ptr<Database> Database::open(const plat::ResolvedPath& path, bool readOnly)
{
    return open(path, readOnly, false);
}

std::shared_ptr<Database> Database::openToRead(const QString& winPath)
{
    return open(plat::ResolvedPath::of(winPath), true, true);
}

std::shared_ptr<Database> Database::open(const plat::ResolvedPath& path, bool readOnly, bool foreign)
{
    const QString& winPath = path.windows();
    // A link out of its folder, a folder or a FIFO at the name is named as such, never opened:
    // SQLite would write through the link, its journal beside what the link leads to.
    std::unique_ptr<plat::Error> why;
    const plat::FileState state = plat::fileState(path, {}, &why);
    if (state == plat::FileState::NotAFile)
        throw *why;
    // Closed to this account (the file, or a folder on its way): Jet's number, the refusal's
    // cause and owner; never "introuvable".
    if (state == plat::FileState::Closed)
        throw why->refusedPath().isEmpty() ? plat::Error(3051, why->description())
                                           : plat::Error::refused(why->refusedPath(), 3051);
    const QString& native = path.native();
    const QFileInfo fi(native);
    if (!fi.exists() || !fi.isFile())
        raise(3024, QStringLiteral("Fichier « %1 » introuvable.").arg(winPath));
    checkSideFiles(path);
    QString failure;
    if (!isSqliteFile(native, &failure)) {
        if (!failure.isEmpty())
            raise(3051, QStringLiteral("Impossible d'ouvrir le fichier « %1 ».").arg(winPath));
        raise(3343, QStringLiteral("Format de base de données non reconnu « %1 ».").arg(winPath));
    }
    // A database cut short (a copy stopped, a medium pulled out) is never read as the rows left.
    if (const QString cut = cutDatabase(native); !cut.isEmpty())
        throw plat::Error::aboutFile(3343, plat::damagedFile(winPath, cut).description());
    auto conn = std::make_shared<Connection>();
    conn->winPath = winPath;
    conn->foreign = foreign;
    conn->open(native, readOnly);
    std::shared_ptr<Database> d(new Database);
    d->conn_ = conn;
    d->db_ = conn->db;
    d->path_ = winPath;
    d->readOnly_ = conn->readOnly;
    return d;
}

bool Database::interruptedWriteLocked(const QString& winPath)
{
    const QString native = plat::DriveMap::instance().resolve(winPath);
    const QString journal = native + QStringLiteral("-journal");
    if (!QFileInfo(journal).isFile())
        return false;
    // The effective account's rights, as SQLite meets them; a file without any write permission
    // is opened read-only whoever asks (db/connection.cpp).
    const auto peutEcrire = [](const QString& chemin) {
        return ::faccessat(AT_FDCWD, QFile::encodeName(chemin).constData(), W_OK, AT_EACCESS) == 0;
    };
    constexpr auto anyWrite = QFileDevice::WriteOwner | QFileDevice::WriteGroup | QFileDevice::WriteOther;
    return !(QFile::permissions(native) & anyWrite) || !peutEcrire(native) || !peutEcrire(journal)
        || !peutEcrire(QFileInfo(native).absolutePath());
}

std::shared_ptr<Database> Database::create(const plat::WritePath& path, const schema::DatabaseSchema& s)
{
    const QString& winPath = path.windows();
    const QString native = path.native();
    const QFileInfo fi(native);
    if (!fi.absoluteDir().exists())
        raise(3044, QStringLiteral("« %1 » n'est pas un chemin d'accès valide.").arg(winPath));
    plat::native::refuseOddTarget(native);
    // Built aside and renamed into place, so a failure never leaves half a database; under a name
    // of this process and call, so that two makers of one file never build in each other's.
    static std::atomic<unsigned> made{0};
    const QString temp = fi.absolutePath() + QStringLiteral("/.") + fi.fileName() + QStringLiteral(".creating-")
        + QString::number(QCoreApplication::applicationPid()) + u'-' + QString::number(++made);
    QFile::remove(temp);
    {
        Connection c;
        c.winPath = winPath;
        sqlite3* db = nullptr;
        const int rc = sqlite3_open_v2(temp.toUtf8().constData(), &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr);
        if (rc != SQLITE_OK) {
            sqlite3_close_v2(db);
            QFile::remove(temp);
            // A folder closed to this account or on a medium that takes no writing: said as such.
            if (!QFileInfo(fi.absolutePath()).isWritable() || plat::onReadOnlyMedium(fi.absolutePath()))
                throw plat::Error::refused(fi.absolutePath(), 3044);
            raise(3044, QStringLiteral("Impossible de créer « %1 ».").arg(winPath));
        }
        c.db = db;
        sqlite3_extended_result_codes(db, 1);
        registerJetFunctions(db);
        try {
            // Written even for a database without tables, so that the file has SQLite's header.
            QStringList ddl{QStringLiteral("PRAGMA user_version = 1")};
            for (const schema::Table& t : s.tables)
                ddl << tableDdl(t);
            inTransaction(c, ddl);
        } catch (...) {
            c.close();
            QFile::remove(temp);
            throw;
        }
        c.close();
    }
    // SQLite made it under the umask: every account the folder lets write may write it.
    plat::native::giveRights(temp, native);
    try {
        plat::native::refuseOddTarget(native);
    } catch (const plat::Error&) {
        QFile::remove(temp);
        throw;
    }
    if (plat::native::rename(temp, native) != 0) {
        QFile::remove(temp);
        raise(3044, QStringLiteral("Impossible de créer « %1 ».").arg(winPath));
    }
    return open(path);
}

Database::~Database()
{
    close();
}

void Database::close()
{
    transactions_ = 0; // what was not committed is dropped with the connection
    if (conn_)
        conn_->close();
    db_ = nullptr;
}

bool Database::isOpen() const
{
    return conn_ && conn_->isOpen();
}

QString Database::path() const
{
    return path_;
}

bool Database::isReadOnly() const
{
    return readOnly_;
}

int Database::execute(const QString& jetSql, const QVariantList& params)
{
    if (!conn_)
        raise(3420);
    conn_->checkOpen();
    const Translation tr = translateJet(*conn_, jetSql);
    switch (tr.type) {
    case Translation::Select:
        raise(3065, QStringLiteral("Impossible d'exécuter une requête Sélection."));
    case Translation::Update:
    case Translation::Delete:
    case Translation::Insert: {
        conn_->checkWritable();
        Statement st(*conn_, tr.sql);
        bindParams(st.get(), params);
        conn_->wrote();
        st.step();
        return sqlite3_changes(conn_->db);
    }
    case Translation::CreateTable:
        conn_->checkWritable();
        if (conn_->table(tr.newTable.name))
            raise(3010, QStringLiteral("La table « %1 » existe déjà.").arg(tr.newTable.name));
        inTransaction(*conn_, tableDdl(tr.newTable));
        break;
    case Translation::DropTable:
        conn_->checkWritable();
        runAll(*conn_, {QStringLiteral("DROP TABLE %1").arg(quoteId(tr.targetTable))});
        break;
    case Translation::CreateIndex: {
        conn_->checkWritable();
        auto t = conn_->table(tr.targetTable);
        if (t->index(tr.newIndex.name))
            raise(3375, QStringLiteral("La table « %1 » a déjà un index nommé « %2 ».").arg(t->name, tr.newIndex.name));
        runAll(*conn_, {indexDdl(t->name, tr.newIndex)});
        break;
    }
    case Translation::DropIndex: {
        conn_->checkWritable();
        const IndexInfo* ix = conn_->table(tr.targetTable)->index(tr.indexName);
        if (!ix)
            raise(3265, QStringLiteral("Index « %1 » introuvable.").arg(tr.indexName));
        runAll(*conn_, {QStringLiteral("DROP INDEX %1").arg(quoteId(ix->sqlName))});
        break;
    }
    }
    conn_->wrote();
    conn_->loadSchema();
    return 0;
}

std::unique_ptr<Recordset> Database::openRecordset(const QString& source, const QVariantList& params)
{
    if (!conn_)
        raise(3420);
    conn_->checkOpen();
    const QString name = loneTableName(source);
    if (!name.isEmpty()) {
        auto t = conn_->table(name);
        if (!t)
            raise(3078, QStringLiteral("Table ou requête introuvable : « %1 ».").arg(name));
        Translation tr;
        tr.updatable = true;
        tr.table = t;
        tr.fromSql = quoteId(t->name);
        tr.rowidSql = quoteId(t->name) + QStringLiteral(".rowid");
        tr.orderSql = tr.rowidSql; // insertion order
        for (size_t k = 0; k < t->columns.size(); ++k) {
            const ColumnInfo& c = t->columns[k];
            tr.columns.push_back({c.name, quoteId(t->name) + QLatin1Char('.') + quoteId(c.name), int(k), c.kind});
        }
        return std::make_unique<RecordsetImpl>(conn_, tr, params);
    }
    const Translation tr = translateJet(*conn_, source);
    if (tr.type != Translation::Select)
        raise(3219);
    return std::make_unique<RecordsetImpl>(conn_, tr, params);
}

std::unique_ptr<Recordset> Database::openTable(const QString& table, const QString& indexName)
{
    if (!conn_)
        raise(3420);
    conn_->checkOpen();
    auto t = conn_->table(table);
    if (!t)
        raise(3078, QStringLiteral("Table ou requête introuvable : « %1 ».").arg(table));
    const IndexInfo* ix = nullptr;
    if (!indexName.isEmpty()) {
        ix = t->index(indexName);
        if (!ix)
            raise(3800, QStringLiteral("« %1 » n'est pas un index de cette table.").arg(indexName));
    }
    return std::make_unique<RecordsetImpl>(conn_, t, ix);
}

void Database::BeginTrans()
{
    if (!conn_)
        raise(3420);
    conn_->checkOpen();
    runAll(*conn_, {QStringLiteral("SAVEPOINT jet%1").arg(transactions_ + 1)});
    ++transactions_;
}

void Database::CommitTrans()
{
    if (!conn_)
        raise(3420);
    conn_->checkOpen();
    if (transactions_ == 0)
        raise(3034, QStringLiteral("Validation ou annulation d'une transaction qui n'a pas été commencée."));
    conn_->wrote();
    // The engine rolls the whole transaction back itself after some failures (a full disk, an
    // I/O error): its changes are gone, which the commit must not hide behind "no such savepoint".
    if (sqlite3_get_autocommit(conn_->db)) {
        transactions_ = 0;
        raise(3043, QStringLiteral("Les changements en cours n'ont pas été enregistrés dans %1 : une erreur "
                                   "d'écriture sur le disque les a annulés, et rien n'en a été écrit.")
                        .arg(path_));
    }
    runAll(*conn_, {QStringLiteral("RELEASE jet%1").arg(transactions_)});
    --transactions_;
}

void Database::Rollback()
{
    if (!conn_)
        raise(3420);
    conn_->checkOpen();
    if (transactions_ == 0)
        raise(3034, QStringLiteral("Validation ou annulation d'une transaction qui n'a pas été commencée."));
    conn_->wrote();
    // Rolled back already by the engine after a failure (a full disk): nothing is left to undo,
    // and the failure that did it is the one the caller reports.
    if (sqlite3_get_autocommit(conn_->db)) {
        transactions_ = 0;
        return;
    }
    // The outermost one undone whole: rolled back to its savepoint and released, its pages would
    // still be written back, the file's bytes changed for nothing undone.
    if (transactions_ == 1)
        runAll(*conn_, {QStringLiteral("ROLLBACK")});
    else
        runAll(*conn_, {QStringLiteral("ROLLBACK TO jet%1").arg(transactions_), QStringLiteral("RELEASE jet%1").arg(transactions_)});
    --transactions_;
}

QString Database::translate(const QString& jetSql) const
{
    if (!conn_)
        raise(3420);
    conn_->checkOpen();
    return translateJet(*conn_, jetSql).sql;
}

QStringList Database::tableNames() const
{
    QStringList names;
    if (conn_)
        for (const auto& t : conn_->tables)
            names << t->name;
    return names;
}

bool Database::hasRows(const QString& table) const
{
    if (!conn_)
        raise(3420);
    conn_->checkOpen();
    const auto t = conn_->table(table);
    if (!t)
        raise(3078, QStringLiteral("Table ou requête introuvable : « %1 ».").arg(table));
    Statement st(*conn_, QStringLiteral("SELECT 1 FROM %1 LIMIT 1").arg(quoteId(t->name)));
    return st.step();
}

namespace {

// The lines of a check's pragma, "ok" left out; raises the file's error when SQLite cannot read
// it far enough, and gives nullopt when the bound of work interrupted it.
std::optional<QStringList> checkFindings(sqlite3* db, const char* pragma, const QString& path, bool foreign)
{
    sqlite3_stmt* st = nullptr;
    int rc = sqlite3_prepare_v2(db, pragma, -1, &st, nullptr);
    QStringList findings;
    while (rc == SQLITE_OK || rc == SQLITE_ROW) {
        rc = sqlite3_step(st);
        if (rc != SQLITE_ROW)
            continue;
        // A row may hold several findings, one a line, under the name of the database checked.
        const QString row = QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(st, 0)));
        for (const QString& l : row.split(u'\n', Qt::SkipEmptyParts)) {
            const QString line = l.trimmed();
            const bool heading = line.startsWith(QLatin1String("***")) && line.endsWith(QLatin1String("***"));
            if (line != QLatin1String("ok") && !heading)
                findings << line;
        }
    }
    sqlite3_finalize(st);
    if (rc == SQLITE_INTERRUPT)
        return std::nullopt;
    // A check that stops on a page it cannot read after its first findings: one more finding,
    // of a page that holds data, so that the file is not taken for one of free pages alone.
    if (rc != SQLITE_DONE && findings.isEmpty())
        raiseSqlite(db, rc, path, foreign);
    if (rc != SQLITE_DONE)
        findings << QString::fromUtf8(sqlite3_errstr(rc));
    return findings;
}

// A finding about pages that hold no data: the free list, a page no tree reaches. A page
// reached twice (a free page that is also a table's) holds data and is not one of them.
bool aboutFreePages(const QString& finding)
{
    static const QRegularExpression neverUsed(QStringLiteral("^Page \\d+ is never used$"));
    return finding.startsWith(QLatin1String("Freelist: ")) || finding.startsWith(QLatin1String("Main freelist: "))
        || finding.startsWith(QLatin1String("freelist leaf count too big")) || neverUsed.match(finding).hasMatch();
}

bool aboutIndex(const QString& finding)
{
    return finding.contains(QLatin1String(" from index ")) || finding.contains(QLatin1String(" in index "));
}

int stopPastBound(void* left)
{
    return --*static_cast<qint64*>(left) < 0 ? 1 : 0;
}

} // namespace

Database::Check Database::check(qint64 indexCheckSteps) const
{
    // The integrity check does all the quick check does, and the indexes besides: on a sound
    // file, which every start but a rare one finds, it alone reads the pages, once. Whatever it
    // finds beyond an index, or a run it could not end, is told as the quick check tells it.
    qint64 left = indexCheckSteps;
    sqlite3_progress_handler(db_, 1000, &stopPastBound, &left);
    std::optional<QStringList> whole;
    std::exception_ptr failed;
    try {
        whole = checkFindings(db_, "PRAGMA integrity_check(100)", path_, conn_->foreign);
    } catch (...) {
        failed = std::current_exception();
    }
    sqlite3_progress_handler(db_, 0, nullptr, nullptr);
    if (whole && whole->isEmpty())
        return {};
    // Fewer than its hundred findings, all of indexes: the pages themselves are sound.
    if (whole && whole->size() < 100 && std::all_of(whole->cbegin(), whole->cend(), aboutIndex))
        return {Check::Index, whole->first()};

    // The first finding says whether the pages are sound, as the start always asked; the first
    // hundred tell damage in the free pages alone (a check that cannot go that far is damage).
    const QStringList first = *checkFindings(db_, "PRAGMA quick_check(1)", path_, conn_->foreign);
    if (!first.isEmpty()) {
        std::optional<QStringList> pages;
        try {
            pages = checkFindings(db_, "PRAGMA quick_check(100)", path_, conn_->foreign);
        } catch (const plat::Error&) {
            // The longer look failed: the first finding stands, and the file is called damaged.
        }
        if (pages && !pages->isEmpty() && std::all_of(pages->cbegin(), pages->cend(), aboutFreePages))
            return {Check::FreePages, pages->first()};
        return {Check::Damaged, first.first()};
    }
    if (failed)
        std::rethrow_exception(failed);
    // Past the bound of work, the pages' verdict stands, said not whole.
    if (!whole)
        return {Check::Sound, {}, false};
    for (const QString& f : *whole)
        if (!aboutIndex(f))
            return {Check::Damaged, f};
    return {Check::Index, whole->first()};
}

QString Database::sqliteVersion()
{
    return QString::fromLatin1(sqlite3_libversion());
}

std::optional<Database::Stamp> Database::stamp() const
{
    if (!db_)
        return std::nullopt;
    sqlite3_file* f = nullptr;
    if (sqlite3_file_control(db_, "main", SQLITE_FCNTL_FILE_POINTER, &f) != SQLITE_OK || !f || !f->pMethods)
        return std::nullopt;
    sqlite3_int64 size = 0;
    unsigned char counter[4] = {};
    if (f->pMethods->xFileSize(f, &size) != SQLITE_OK || size < 28
        || f->pMethods->xRead(f, counter, sizeof counter, 24) != SQLITE_OK)
        return std::nullopt;
    const char* name = sqlite3_db_filename(db_, "main");
    struct stat st {};
    if (!name || !*name || ::stat(name, &st) != 0)
        return std::nullopt;
    return Stamp{size, qint64(st.st_mtim.tv_sec) * 1000000000 + st.st_mtim.tv_nsec, qFromBigEndian<quint32>(counter)};
}

} // namespace db

namespace db {

namespace {

// Four lanes of 64-bit words mixed as xxHash's rounds: several gigabytes a second, a fraction of
// SQLite's quick check of the same pages, which it spares on a file unchanged. Every step is one
// to one in the word it takes and in the state it gets, so one word changed anywhere, one byte
// among them, always gives another sum; not a defence against forgery, only against bytes
// changed by a medium or a copy.
class SommeContenu {
public:
    void ajoute(const unsigned char* p, qint64 n)
    {
        qint64 i = 0;
        for (; i + 32 <= n; i += 32)
            for (int l = 0; l < 4; ++l)
                lanes_[l] = tour(lanes_[l], mot(p + i + 8 * l));
        for (; i < n; ++i)
            reste_ = (reste_ ^ p[i]) * P1;
        total_ += quint64(n);
    }
    quint64 valeur() const
    {
        quint64 h = total_ * P2;
        for (const quint64 l : lanes_)
            h = (h ^ tour(0, l)) * P1 + P3;
        h ^= reste_;
        h ^= h >> 33;
        h *= P2;
        h ^= h >> 29;
        return h;
    }

private:
    static constexpr quint64 P1 = 0x9E3779B185EBCA87ULL;
    static constexpr quint64 P2 = 0xC2B2AE3D27D4EB4FULL;
    static constexpr quint64 P3 = 0x165667B19E3779F9ULL;
    static quint64 mot(const unsigned char* p)
    {
        quint64 v;
        std::memcpy(&v, p, sizeof v);
        return v;
    }
    static quint64 tour(quint64 acc, quint64 v)
    {
        acc += v * P2;
        acc = (acc << 31) | (acc >> 33);
        return acc * P1;
    }
    quint64 lanes_[4] = {P1 + P2, P2, 0, 0 - P1};
    quint64 reste_ = P3;
    quint64 total_ = 0;
};

} // namespace

std::optional<quint64> Database::contentSum() const
{
    if (!db_)
        return std::nullopt;
    sqlite3_file* f = nullptr;
    if (sqlite3_file_control(db_, "main", SQLITE_FCNTL_FILE_POINTER, &f) != SQLITE_OK || !f || !f->pMethods)
        return std::nullopt;
    sqlite3_int64 size = 0;
    if (f->pMethods->xFileSize(f, &size) != SQLITE_OK)
        return std::nullopt;
    constexpr int Bloc = 1 << 20; // whole pages at every page size; the rest read as it comes
    std::vector<unsigned char> tampon(Bloc);
    SommeContenu somme;
    for (sqlite3_int64 lu = 0; lu < size;) {
        const int n = int(std::min<sqlite3_int64>(Bloc, size - lu));
        if (f->pMethods->xRead(f, tampon.data(), n, lu) != SQLITE_OK)
            return std::nullopt;
        somme.ajoute(tampon.data(), n);
        lu += n;
    }
    return somme.valeur();
}

} // namespace db
