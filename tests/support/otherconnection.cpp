/*
 * Runs SQL on a database file through a short-lived SQLite connection of its own, and reports a
 * failure as a test failure without throwing.
 */
#include "support/otherconnection.h"
#include "db/connection.h"
#include "platform/drivemap.h"
#include <gtest/gtest.h>
#include <sqlite3.h>

void otherProgramWrites(const QString& winPath, const char* sql)
{
    const QByteArray native = plat::DriveMap::instance().resolve(winPath).toUtf8();
    sqlite3* other = nullptr;
    // Without the create flag, a missing file is an error, not a new empty database.
    if (sqlite3_open_v2(native.constData(), &other, SQLITE_OPEN_READWRITE, nullptr) != SQLITE_OK) {
        ADD_FAILURE() << "cannot open " << native.constData() << ": " << sqlite3_errmsg(other);
        // SQLite usually hands back a handle even when opening fails, and it must be closed.
        sqlite3_close(other);
        return;
    }
    db::detail::registerJetFunctions(other);
    EXPECT_EQ(sqlite3_exec(other, sql, nullptr, nullptr, nullptr), SQLITE_OK) << sqlite3_errmsg(other) << " in " << sql;
    sqlite3_close(other);
}
