#pragma once
// The SQLite statements that lay a table of the schema in a file: Jet's types kept in the
// declared types, the Jet collation on texts, sizes and keys as named CHECK constraints
// (their names tell which Jet error a failure stands for), indexes named "table.index".
#include "db/schema/schema.h"
#include <QStringList>

namespace db::detail {

QStringList tableDdl(const schema::Table& t);
QString indexDdl(const QString& table, const schema::Index& ix);

} // namespace db::detail
