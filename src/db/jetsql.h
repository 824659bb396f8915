#pragma once
// Jet SQL read by a tokenizer and a recursive-descent parser and written out as SQLite SQL:
// Jet's literals (#m/d/y#, "text", True/False), operators (&, LIKE patterns, \, Mod, ^),
// functions (registered as jet_*), and every identifier matched to the file's own spelling.
// Errors raise Jet's numbers: 3061 unknown name, 3075 bad expression, 3078 unknown table,
// 3085 unknown function, 3131 FROM, 3138 ORDER BY, 3141 SELECT list, 3129 no statement.
#include "db/connection.h"
#include "db/schema/schema.h"
#include <QString>
#include <memory>
#include <vector>

namespace db::detail {

struct OutColumn {
    QString name;         // the field's name in the recordset
    QString sql;          // its SQLite expression
    int tableColumn = -1; // index in the base table when it is a plain column of it
    Kind kind = Kind::Variant;
};

struct Translation {
    enum Type { Select, Update, Delete, Insert, CreateTable, DropTable, CreateIndex, DropIndex };
    Type type = Select;
    QString sql; // the whole statement
    int paramCount = 0;

    // SELECT: what a dynaset needs to take the row ids, then read one row.
    bool updatable = false; // one table, no grouping
    std::shared_ptr<const TableInfo> table;
    QString rowidSql; // "eleves".rowid
    std::vector<OutColumn> columns;
    QString fromSql, whereSql, orderSql, limitSql;

    // DDL.
    schema::Table newTable;  // CREATE TABLE
    QString targetTable;     // DROP TABLE, CREATE/DROP INDEX
    schema::Index newIndex;  // CREATE INDEX
    QString indexName;       // DROP INDEX
};

Translation translateJet(const Connection& conn, const QString& jetSql);
// The table name when a record source is a table name alone ("Fournit1", "[inventai]").
QString loneTableName(const QString& source);

} // namespace db::detail
