#pragma once
// The SQLite statements that lay a table of the schema in a file: Jet's types kept in the
// declared types, the Jet collation on texts, sizes and keys as named CHECK constraints
// (their names tell which Jet error a failure stands for), indexes named "table.index".
#include "db/schema/schema.h"
#include <QStringList>

namespace db::detail {

QStringList tableDdl(const schema::Table& t);

// A row id is never given twice in a table, so that a row deleted by another program never
// reads as the same row changed when another row is added after it: the file keeps, table by
// table, the highest id ever given (this table, which a Jet name cannot spell), and a trigger
// moves a row SQLite put under an id given before (once the last row was deleted) past it.
// Laid in every file, whichever program inserts, by whatever statement; `counters` are the
// table's Counter columns, numbered there too whichever trigger runs first.
inline constexpr char RowIdsTable[] = "rowids.given";
QString rowIdsTrigger(const QString& table);
QStringList rowIdsDdl(const QString& table, const QStringList& counters);
QString indexDdl(const QString& table, const schema::Index& ix);

} // namespace db::detail
