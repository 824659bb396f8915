#pragma once
// A statement of the connection's cache held by its user from one call to the next.
#include <QString>
#include <sqlite3.h>

namespace db::detail {

struct Connection;

// Held instead of asking the cache at each call (a walk's reads, a row read alone, the
// statements of Update): good while the connection's cache keeps it, that is while the cache's
// generation is the one it was prepared in.
class KeptStatement {
public:
    // The statement, reset, its bindings left as they were, while the cache keeps it; null
    // once the cache let it go (prepare() it then).
    sqlite3_stmt* reused(const Connection& c);
    // Prepared through the cache (its bindings cleared), and kept.
    sqlite3_stmt* prepare(Connection& c, const QString& sql);
    // Given up: after a failed step, at Close.
    void drop() { stmt_ = nullptr; }

private:
    sqlite3_stmt* stmt_ = nullptr;
    int generation_ = -1;
};

} // namespace db::detail
