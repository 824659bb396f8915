/*
 * Lets a caller keep one cached statement between calls: reused() resets and returns it while the
 * connection's cacheGeneration is unchanged, otherwise prepare() is needed.
 */
#include "db/keptstatement.h"
#include "db/connection.h"

namespace db::detail {

sqlite3_stmt* KeptStatement::reused(const Connection& c)
{
    if (!stmt_ || generation_ != c.cacheGeneration)
        return nullptr;
    sqlite3_reset(stmt_);
    return stmt_;
}

sqlite3_stmt* KeptStatement::prepare(Connection& c, const QString& sql)
{
    stmt_ = c.prepare(sql);
    generation_ = c.cacheGeneration;
    return stmt_;
}

} // namespace db::detail
