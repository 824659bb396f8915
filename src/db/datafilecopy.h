#pragma once
// A data file copied as one state of it, even while another program writes it.
#include "platform/writepath.h"
#include <QString>

namespace db {

// Copies a file of the data folder (a Windows path) to `to`, through a hidden temporary beside
// the target that takes its name once complete and checked on disk. A database is read under
// SQLite's read lock: no connection, of this process or another program, can commit into it
// during the copy, and a journal a killed writer left is played back first, so the copy is
// never half of one commit and half of the next. Any other file (fixed records, settings, a
// Jet file) is copied as its bytes. Raises plat::Error: 53 missing source, 61 full disk, 70,
// 75, 76 as plat::fileCopy does; 3043 a source that cannot be read; 3260 a database another
// program keeps locked (its text says a copy was refused, not an update).
void copyDataFile(const QString& from, const plat::WritePath& to);

} // namespace db
