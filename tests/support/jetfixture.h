#pragma once
// Jet databases (Access 97 and 2000 files) for tests: written by mkjet from a JSON description, each one
// read back at once by Debian's mdb-export, an independent reader, so that a fault of the writer
// cannot pass unseen through our own reader.
//
// Description: {"format": "jet3"|"jet4", "tables": [{"name": "Élèves", "columns": [["Nom", "text", 30],
// ["Né le", "datetime"], …], "rows": [["Cœur", "1999-03-01T08:30:00"], …]}]}; column types text
// (size in characters, 1 to 255), memo, byte, integer, long, single, double, currency (a number,
// or a text "-123.4567" for an exact amount), datetime ("yyyy-MM-dd", optionally "THH:mm[:ss]"),
// boolean (true/false; never Null), decimal (["Prix", "decimal", PRECISION, SCALE]: a number, or a text
// "-123.4567" for an exact value), guid (a text "{xxxxxxxx-xxxx-xxxx-xxxx-xxxxxxxxxxxx}"), ole (a text
// whose UTF-8 bytes are the object; mdb-export cannot show one, so it is not checked); JSON null is Null. With "compressed": true (jet4 only), text
// and memo values are stored in Jet4's compressed form wherever that is shorter, as Access does.
#include <QJsonObject>
#include <QString>
#include <QStringList>

namespace jetfixture {

// Writes the database described to path (a native path; its folders are made as
// needed), then checks with mdb-ver, mdb-tables and mdb-export that it holds the description's tables
// and rows. A failure is reported to the running test (ADD_FAILURE) and gives false.
// mdb-export cannot tell Null from the empty text, nor read a date before 30/12/1899: those
// cells are only checked to be Null-or-empty, and not checked, respectively.
bool write(const QJsonObject& description, const QString& path);

// The same from a description file (tests/data/jet/NAME.json: dataFile(NAME)), its format replaced by
// format when one is given.
bool writeFrom(const QString& descriptionFile, const QString& path, const QString& format = QString());

// A file of the tests' Jet data (tests/data/jet): descriptions, and samples/ of the real engine.
QString dataFile(const QString& name);

// The damaged Jet files that stopped the program (tests/data/jet/damaged, and "page49-zero": the real
// engine's Jet3 sample with its page 49 set to zeros), by name; and the bytes of one.
QStringList damagedFiles();
QByteArray damagedFile(const QString& name);

// The mkjet program, for tests that run it themselves.
QString mkjetPath();

// What mdb-export gives for a table: the header line then one list of fields a row; nullMark
// where it gives Null or the empty text, dates as "yyyy-MM-dd hh:mm:ss". Empty on a failure,
// which is reported to the running test.
QList<QStringList> mdbExport(const QString& path, const QString& table, const QString& nullMark);

// The standard output of one of the mdbtools programs (mdb-ver, mdb-tables, mdb-schema…);
// a failure to run it, or a non-zero status, is reported to the running test.
QString mdbTool(const QString& program, const QStringList& args);

} // namespace jetfixture
