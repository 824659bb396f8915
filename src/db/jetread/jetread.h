#pragma once
// A Jet file of the Windows versions read through libmdb, to the reader
// program's answer (db/jetanswer.h). Only the reader program calls it (and
// tests): libmdb may crash or loop on a damaged file, which the program that
// started the reader survives.
#include "db/jetanswer.h"
#include <QString>

namespace db::jetread {

// Writes the catalogue of the file at path (a native path), or, when table is
// not empty, the definition and every row of the user table of exactly that
// name. Raises plat::Error 3343 when the file is not a Jet file or does not
// hold what it says (a size or offset outside its row or page, fewer or more
// rows than counted), 3078 when there is no such table.
void read(const QString& path, const QString& table, jetanswer::Writer& w);

} // namespace db::jetread
