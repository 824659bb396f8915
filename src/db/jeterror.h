#pragma once
// Jet's error numbers raised as plat::Error, and SQLite's failures mapped onto them.
#include <QList>
#include <QString>

struct sqlite3;

namespace db::detail {

// Raises plat::Error with the number and the platform's text for it, or the text given.
[[noreturn]] void raise(int number, const QString& text = {});
// Leaves db::DamageMark in the folder of the database found damaged (database.h).
void markDamaged(const QString& winPath);
// The text of a number (the platform's, or this layer's own when the platform has none).
QString jetText(int number);
// The numbers whose text is this layer's own (none of them in the platform's table).
QList<int> ownNumbers();
// Raises the Jet error standing for SQLite's last failure on that connection.
// path names the file for the errors that name it; damage found leaves db::DamageMark beside it
// unless the file is foreign (read from outside the data folder: nothing is written beside it).
[[noreturn]] void raiseSqlite(sqlite3* db, int rc, const QString& path = {}, bool foreign = false);

// Functions registered on a connection report a Jet error through SQLite with this prefix
// in their message ("JET:3464:texte"), so that raiseSqlite gives back its number.
QByteArray functionError(int number, const QString& text = {});

} // namespace db::detail
