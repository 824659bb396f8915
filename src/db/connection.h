#pragma once
// One SQLite connection: the Jet collation and functions registered on it, the tables and
// fields read back from the file, a cache of the statements used over and over.
#include "db/jetvalue.h"
#include "db/rowstore.h"
#include <QHash>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <memory>
#include <sqlite3.h>
#include <vector>

namespace db::detail {

struct ColumnInfo {
    QString name;
    Kind kind = Kind::Variant;
    int size = 0; // Text: its width; 0 = unlimited
    bool notNull = false;
    QVariant defaultValue; // as a new row holds it
};

struct IndexInfo {
    QString name;    // Jet's name, without the table prefix SQLite needs for uniqueness
    QString sqlName;
    QStringList columns;
    bool unique = false;
};

struct TableInfo {
    QString name;
    std::vector<ColumnInfo> columns;
    QHash<QString, int> byFolded;
    std::vector<IndexInfo> indexes;
    bool idsKept = false; // its row ids never given twice (db/ddl.h)
    int column(const QString& name) const; // -1 when unknown
    const IndexInfo* index(const QString& name) const;
};

QString quoteId(const QString& name);
QString quoteText(const QString& text);

struct Connection {
    sqlite3* db = nullptr;
    QString winPath;
    QString nativePath;
    bool readOnly = false;
    // A file read from outside the data folder (an import's source): opened so that nothing is
    // written in it or beside it, not even a mark of the damage found in it.
    bool foreign = false;
    std::vector<std::shared_ptr<const TableInfo>> tables;
    int cacheGeneration = 0; // changes whenever cached statements are finalized

    // Writes to the file through any connection of this process, counted: rows read earlier
    // stand for the file only while the count has not moved (Freshness).
    void wrote() { ++*writes_; }
    quint64 writeCount() const { return *writes_; }
    // The rows of the latest dynaset opened, kept until the next one or the close: the next
    // open of the same rows takes them over while the file is unchanged (a Refresh, a count,
    // then the form's rows read once).
    const std::shared_ptr<RowStore>& latestRows() const { return latestRows_; }
    void keepLatest(std::shared_ptr<RowStore> store);
    // A store's room back to the spares, when nobody else holds it.
    void recycle(std::shared_ptr<RowStore>&& store);
    // Room for a new store: the spares, else what connections closed earlier left (emptied,
    // their capacity kept). That room outlives its connection while another connection is
    // open, up to a store's budget; the last connection to close frees it.
    void takeRoom(std::vector<StoredValue>& values, ByteArena& bytes);

    ~Connection();
    void open(const QString& native, bool readOnlyWanted);
    void close();
    bool isOpen() const { return db != nullptr; }
    void checkOpen() const      // 3420 once closed
    {
        if (!db)
            closedError();
    }
    [[noreturn]] static void closedError();
    // 3027; before the first write through the connection, keepRowIds.
    void checkWritable();
    std::shared_ptr<const TableInfo> table(const QString& name) const; // without case
    void loadSchema();
    // Lays what keeps each table's row ids from being given twice where an earlier build did
    // not, at the first write through the connection outside a transaction (opening or
    // showing writes nothing); a file this account cannot write then goes without it.
    void keepRowIds();
    // A statement kept for reuse: handed back reset, its bindings cleared. The caller resets
    // it when done and never holds it across another prepare().
    sqlite3_stmt* prepare(const QString& sql);
    [[noreturn]] void fail(int rc) const;
    // Changes whenever another connection (of this process or another) commits to the file.
    qint64 dataVersion();

private:
    std::shared_ptr<quint64> writes_ = std::make_shared<quint64>(0);
    // Room for the rows a dynaset reads at open, handed on from one recordset to the next:
    // fresh memory costs more than filling it.
    std::vector<StoredValue> spareValues_;
    ByteArena spareBytes_;
    std::shared_ptr<RowStore> latestRows_;
    bool counted_ = false; // among the open connections
    bool idsLaid_ = false; // keepRowIds tried
    QHash<QString, sqlite3_stmt*> cache_;
    QHash<QString, std::shared_ptr<const TableInfo>> byFolded_;
};

// A statement of its own (not cached), finalized when it goes.
class Statement {
public:
    Statement(Connection& c, const QString& sql);
    ~Statement();
    Statement(const Statement&) = delete;
    Statement& operator=(const Statement&) = delete;
    sqlite3_stmt* get() const { return stmt_; }
    bool step(); // true on a row, false when done; raises on error

private:
    Connection& conn_;
    sqlite3_stmt* stmt_ = nullptr;
};

// Resets a cached statement when the scope ends, whatever happens.
struct ResetGuard {
    sqlite3_stmt* stmt;
    ~ResetGuard() { sqlite3_reset(stmt); }
};

void bindValue(sqlite3_stmt* stmt, int index, Kind kind, const QVariant& value);
// Parameters of a Jet text, "?1".."?n", from the code's values.
void bindParams(sqlite3_stmt* stmt, const QVariantList& params);
QVariant columnValue(sqlite3_stmt* stmt, int col, Kind kind);
// A stored value (SQLite's storage class and its content) as the code gets it for that kind.
QVariant storedValue(Kind kind, int type, qint64 i, double d, const char* text, int size);
void registerJetFunctions(sqlite3* db);

} // namespace db::detail
