#pragma once
// A database's side files: SQLite opens its journal (-journal), its write-ahead log (-wal) and
// that log's index (-shm) by their names, through links, and waits for ever on a FIFO at the
// journal's name (a journal left behind is read before the first page).
#include "platform/writepath.h"
#include <QString>

namespace db {

// Each side file of the database at winPath looked at through the gate before the database is
// opened: nothing there, or a plain file this account can use, passes; anything else (a FIFO, a
// folder, a link, a file closed to this account) raises plat::Error naming the side file as
// itself, never the database.
void checkSideFiles(const plat::ResolvedPath& database);
void checkSideFiles(const QString& winPath);

} // namespace db
