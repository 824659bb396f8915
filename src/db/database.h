#pragma once
// A Jet database (.mdb) stood in for by an SQLite file, opened by Windows path.
// Errors raise plat::Error with Jet's numbers (3021, 3022, 3058, 3061, 3075, 3138, 3163, 3421...).
#include "db/recordset.h"
#include "db/schema/schema.h"
#include "platform/writepath.h"
#include <QString>
#include <QVariant>
#include <memory>
#include <optional>

struct sqlite3;

namespace db {

namespace detail {
struct Connection;
}

// The mark a finding of damage in a database (SQLite's corruption, Jet's 3343) leaves in the
// file's folder, made where none stands: while anything stands there, the start trusts no
// earlier good check of the folder's databases.
extern const QString DamageMark;

class Database {
public:
    // Opens an existing database (3024 "fichier introuvable" when missing; a file that is
    // not SQLite fails with 3343 and a French text). Writing through a database opened
    // read-only, or to a file that cannot be written, raises 3027.
    static std::shared_ptr<Database> open(const QString& winPath, bool readOnly = false);
    // The same, at its native path found already.
    static std::shared_ptr<Database> open(const plat::ResolvedPath& path, bool readOnly = false);
    // Opens a database only to be read from, wherever it lies (another school's file, a key, a
    // CD): nothing is written in it or beside it, not even the mark of damage found in it, which
    // is named. Any write through it raises 3027.
    static std::shared_ptr<Database> openToRead(const QString& winPath);
    // Whether a write of the file was interrupted (its journal stands beside it) and this account
    // may not write the file, its journal or its folder: SQLite cannot undo that write, so the
    // file cannot be read here, whatever its state.
    static bool interruptedWriteLocked(const QString& winPath);
    // Creates (or replaces) a database file with every table of a schema, empty: built whole under
    // a hidden name of this process's own, then renamed into place. Its path comes from a lock or a
    // reason, as every writer's does.
    static std::shared_ptr<Database> create(const plat::WritePath& path, const schema::DatabaseSchema& s);
    ~Database();
    void close();
    bool isOpen() const;
    QString path() const; // Windows path
    bool isReadOnly() const; // opened read-only, or a file that cannot be written

    // Runs a Jet SQL statement (UPDATE, DELETE, INSERT, CREATE...); returns rows affected.
    // Parameters stand as "?" in the text, bound in order.
    int execute(const QString& jetSql, const QVariantList& params = {});
    // A dynaset on a table name or a Jet SQL SELECT. A table name gives its rows in insertion
    // order. A SELECT over several tables or with a grouping gives a read-only snapshot.
    std::unique_ptr<Recordset> openRecordset(const QString& source, const QVariantList& params = {});
    // A table-type recordset in the order of a named index (Seek "="); without an index, in
    // insertion order. Names of tables and indexes are matched without regard to case.
    std::unique_ptr<Recordset> openTable(const QString& table, const QString& indexName = {});
    // DAO's transactions (they nest): the writes between BeginTrans and CommitTrans land
    // together, and far faster than one by one; Rollback drops them. 3034 without BeginTrans.
    void BeginTrans();
    void CommitTrans();
    void Rollback();
    // Translation of a Jet SQL text to SQLite SQL (for tests and diagnostics).
    QString translate(const QString& jetSql) const;
    QStringList tableNames() const;
    // Whether the table holds a row: one asked of SQLite, none loaded. 3078 for no such table.
    bool hasRows(const QString& table) const;
    // What SQLite's checks find in the file: first the quick check of every page; when it finds
    // nothing, the contents of the indexes against their tables (SQLite's integrity check, which
    // the quick check leaves out), within a bound of work (indexCheckSteps thousand steps of
    // SQLite's machine) so that a big file does not hold the start: past it, the pages' verdict
    // stands. A file that cannot be read far enough raises 3343. On a sound file the pages are
    // read once: the integrity check alone, whose findings hold the quick check's.
    struct Check {
        enum Verdict {
            Sound,
            FreePages, // only pages that hold no data (free or never used): the data are whole
            Index,     // an index no longer matches its table's rows
            Damaged,   // pages that hold data
        };
        Verdict verdict = Sound;
        QString finding; // SQLite's first finding of that verdict
        // false when the indexes were not all read, the bound of work reached: the pages are
        // sound, the rest unknown; no verdict to keep as good.
        bool whole = true;
    };
    static constexpr qint64 IndexCheckSteps = 200000;
    // The SQLite library the checks run with (sqlite3_libversion): another one may find what
    // this one did not.
    static QString sqliteVersion();
    Check check(qint64 indexCheckSteps = IndexCheckSteps) const;
    // What tells one state of the file from another without reading its pages: its length, the
    // time of its last change (nanoseconds) and SQLite's change counter (header bytes 24..27,
    // raised by every transaction that writes it), read through the connection's own file.
    // nullopt when any of them cannot be read.
    struct Stamp {
        qint64 size = 0;
        qint64 modified = 0;
        quint32 changeCounter = 0;
        bool operator==(const Stamp&) const = default;
    };
    std::optional<Stamp> stamp() const;
    // A checksum of every byte of the file, read through the connection's own file: what a copy
    // that keeps the length, the time of change and the header tells apart. nullopt when the
    // file cannot be read whole.
    std::optional<quint64> contentSum() const;

    sqlite3* handle() const { return db_; }

private:
    Database() = default;
    static std::shared_ptr<Database> open(const plat::ResolvedPath& path, bool readOnly, bool foreign);
    sqlite3* db_ = nullptr;
    QString path_;
    bool readOnly_ = false;
    std::shared_ptr<detail::Connection> conn_; // shared with the recordsets; closed by close()
    int transactions_ = 0;
};

} // namespace db
