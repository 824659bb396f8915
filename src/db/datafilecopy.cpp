#include "db/datafilecopy.h"
#include "db/jeterror.h"
#include "db/sidefiles.h"
#include "platform/drivemap.h"
#include "platform/error.h"
#include "platform/files.h"
#include "platform/nativefiles.h"
#include <QDir>
#include <QFileInfo>
#include <algorithm>
#include <optional>
#include <sqlite3.h>

namespace db {

namespace {

constexpr int ReadTimeoutMs = 10000;

const QString CopieVerrouillee = QStringLiteral(
    "Copie impossible : un autre programme est en train d'écrire dans ce fichier et le garde verrouillé.");

// A connection of its own, without the program's functions: it only reads pages.
class ReadConnection {
public:
    explicit ReadConnection(const QString& native)
    {
        // Read-write so that a journal left by a killed writer can be played back; SQLite falls
        // back to read-only by itself on a file or folder it cannot write.
        const int rc = sqlite3_open_v2(native.toUtf8().constData(), &db_, SQLITE_OPEN_READWRITE | SQLITE_OPEN_NOMUTEX,
                                       nullptr);
        try {
            if (rc != SQLITE_OK)
                fail(rc);
            sqlite3_extended_result_codes(db_, 1);
            sqlite3_busy_timeout(db_, ReadTimeoutMs);
            sqlite3_file_control(db_, "main", SQLITE_FCNTL_FILE_POINTER, &file_);
            if (!file_ || !file_->pMethods)
                detail::raise(3043);
        } catch (...) {
            // SQLite makes its handle even when the open fails; no destructor runs for it here.
            sqlite3_close_v2(db_);
            throw;
        }
    }
    ~ReadConnection()
    {
        if (inTransaction_)
            sqlite3_exec(db_, "ROLLBACK", nullptr, nullptr, nullptr);
        sqlite3_close_v2(db_);
    }
    ReadConnection(const ReadConnection&) = delete;
    ReadConnection& operator=(const ReadConnection&) = delete;

    // Through SQLite's own descriptor: a descriptor of ours, closed, would drop the locks every
    // connection of this process holds on the file.
    QByteArray read(qint64 offset, int size) const
    {
        QByteArray b(size, '\0');
        if (file_->pMethods->xRead(file_, b.data(), size, offset) != SQLITE_OK)
            detail::raise(3043);
        return b;
    }
    qint64 size() const
    {
        sqlite3_int64 n = 0;
        if (file_->pMethods->xFileSize(file_, &n) != SQLITE_OK)
            detail::raise(3043);
        return n;
    }
    bool isDatabase() const
    {
        static const QByteArray magic("SQLite format 3\0", 16);
        return size() >= 16 && read(0, 16) == magic;
    }
    // The read lock taken (after a journal left behind is played back) and held until the end.
    void lock()
    {
        exec("BEGIN");
        inTransaction_ = true;
        exec("SELECT count(*) FROM sqlite_master");
    }
    bool wal()
    {
        sqlite3_stmt* st = nullptr;
        if (sqlite3_prepare_v2(db_, "PRAGMA journal_mode", -1, &st, nullptr) != SQLITE_OK)
            fail(sqlite3_errcode(db_));
        const bool w = sqlite3_step(st) == SQLITE_ROW
            && qstricmp(reinterpret_cast<const char*>(sqlite3_column_text(st, 0)), "wal") == 0;
        sqlite3_finalize(st);
        return w;
    }
    // The whole database as one state, through SQLite's online backup (the pages of a
    // write-ahead log are not in the file itself).
    QByteArray snapshot()
    {
        sqlite3* mem = nullptr;
        sqlite3_open_v2(":memory:", &mem, SQLITE_OPEN_READWRITE | SQLITE_OPEN_NOMUTEX, nullptr);
        sqlite3_backup* b = mem ? sqlite3_backup_init(mem, "main", db_, "main") : nullptr;
        int rc = SQLITE_NOMEM;
        if (b) {
            rc = sqlite3_backup_step(b, -1);
            sqlite3_backup_finish(b);
        }
        QByteArray bytes;
        if (rc == SQLITE_DONE) {
            sqlite3_int64 n = 0;
            if (unsigned char* p = sqlite3_serialize(mem, "main", &n, 0)) {
                bytes = QByteArray(reinterpret_cast<const char*>(p), qsizetype(n));
                sqlite3_free(p);
            } else {
                rc = SQLITE_NOMEM;
            }
        }
        sqlite3_close_v2(mem);
        if (rc != SQLITE_DONE)
            detail::raiseSqlite(nullptr, rc);
        return bytes;
    }

private:
    void exec(const char* sql)
    {
        const int rc = sqlite3_exec(db_, sql, nullptr, nullptr, nullptr);
        if (rc != SQLITE_OK)
            fail(rc);
    }
    [[noreturn]] void fail(int rc) const { detail::raiseSqlite(db_, rc); }

    sqlite3* db_ = nullptr;
    sqlite3_file* file_ = nullptr;
    bool inTransaction_ = false;
};

} // namespace

void copyDataFile(const QString& from, const plat::WritePath& to)
{
    plat::DriveMap& map = plat::DriveMap::instance();
    const QString src = map.resolve(from);
    if (!QFileInfo(src).isFile()) {
        plat::fileCopy(from, to); // its own error: 53, 76, or what stands there named
        return;
    }
    std::optional<ReadConnection> base;
    try {
        base.emplace(src);
    } catch (const plat::Error&) {
        // Not a database SQLite opens: copied below as its bytes.
        base.reset();
    }
    if (!base || !base->isDatabase()) {
        base.reset();
        plat::fileCopy(from, to);
        return;
    }
    // SQLite's lock reads a journal left beside it: a FIFO there would hold the copy for ever.
    checkSideFiles(from);
    plat::checkReplaceable(to);
    try {
        base->lock();
    } catch (const plat::Error& e) {
        // Jet's own text for 3260 speaks of an update: here nothing was to be written.
        if (e.number() == 3260)
            detail::raise(3260, CopieVerrouillee);
        // Damaged past SQLite's reading: the backup keeps it as it is, no writer can use it.
        if (e.number() != 3343)
            throw;
        base.reset();
        plat::fileCopy(from, to);
        return;
    }
    plat::native::NewFile out = plat::native::NewFile::beside(to);
    if (base->wal()) {
        out.write(base->snapshot());
    } else {
        const qint64 size = base->size();
        constexpr int Bloc = 1 << 16;
        for (qint64 pos = 0; pos < size; pos += Bloc)
            out.write(base->read(pos, int(std::min<qint64>(Bloc, size - pos))));
    }
    // Every byte is read: the writers may go on while the copy reaches the disk.
    base.reset();
    out.replace(to);
}

} // namespace db
