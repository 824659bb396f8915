/*
 * Turns a translated query, or a table with an optional index, into the SQL texts a recordset
 * runs; nothing is executed here. The two factories fill the reading texts and the quoted table
 * name, from which the writing texts are made on request. Whoever binds must follow the parameter
 * numbers laid down here.
 */
#include "db/recordsetsql.h"
#include <QStringList>

namespace db::detail {

RecordsetSql RecordsetSql::ofQuery(const Translation& tr, const std::vector<OutColumn>& cols)
{
    RecordsetSql s;
    s.table = quoteId(tr.table->name);
    // ids and open both end in this tail, so they select the same rows in the same order.
    QString rows = QStringLiteral(" FROM ") + tr.fromSql;
    if (!tr.whereSql.isEmpty())
        rows += QStringLiteral(" WHERE ") + tr.whereSql;
    // Without an order the rows come as they were written (SQLite would otherwise follow
    // whatever index it picks); rows equal on every key keep that order too.
    if (tr.orderSql.isEmpty() || tr.orderSql == tr.rowidSql)
        rows += QStringLiteral(" ORDER BY ") + tr.rowidSql;
    else
        rows += QStringLiteral(" ORDER BY ") + tr.orderSql + QStringLiteral(", ") + tr.rowidSql;
    rows += tr.limitSql;
    s.ids = QStringLiteral("SELECT ") + tr.rowidSql + rows;
    QStringList exprs;
    for (const OutColumn& c : cols)
        exprs << c.sql;
    const QString fields = exprs.join(QStringLiteral(", "));
    // The pass taking the ids reads the rows too: a walk right after open needs no other.
    s.rows = rows;
    s.open = QStringLiteral("SELECT ") + tr.rowidSql + QStringLiteral(", ") + fields + rows;
    // With two query parameters the id is ?3. row and ahead leave out the query's WHERE, so a row
    // is found by its id even when it no longer meets that condition.
    s.rowParam = tr.paramCount + 1;
    s.row = QStringLiteral("SELECT ") + fields + QStringLiteral(" FROM ") + tr.fromSql + QStringLiteral(" WHERE ")
        + tr.rowidSql + QStringLiteral(" = ?%1").arg(s.rowParam);
    s.ahead = QStringLiteral("SELECT ") + tr.rowidSql + QStringLiteral(", ") + fields + QStringLiteral(" FROM ")
        + tr.fromSql + QStringLiteral(" WHERE ") + tr.rowidSql + QStringLiteral(" IN (");
    return s;
}

RecordsetSql RecordsetSql::ofTable(const TableInfo& t, const IndexInfo* index)
{
    RecordsetSql s;
    s.table = quoteId(t.name);
    QStringList exprs;
    for (const ColumnInfo& c : t.columns)
        exprs << quoteId(c.name);
    // An index on A and B gives ORDER BY A, B, rowid, so rows with equal keys stay in rowid order.
    QString order;
    if (index)
        for (const QString& c : index->columns)
            order += quoteId(c) + QStringLiteral(", ");
    s.ids = QStringLiteral("SELECT rowid FROM %1 ORDER BY %2rowid").arg(s.table, order);
    const QString fields = exprs.join(QStringLiteral(", "));
    s.rowParam = 1;
    s.row = QStringLiteral("SELECT %1 FROM %2 WHERE rowid = ?1").arg(fields, s.table);
    s.ahead = QStringLiteral("SELECT rowid, %1 FROM %2 WHERE rowid IN (").arg(fields, s.table);
    return s;
}

namespace {

// " AND col IS ?first …": the guard's columns, each as it was read.
QString guardSql(const TableInfo& t, const RowGuard& guard, size_t first)
{
    QString sql;
    for (size_t k = 0; k < guard.columns.size(); ++k) {
        const QString col = quoteId(t.columns[size_t(guard.columns[k])].name);
        // IS lets a Null match a Null, where = would match no row. With first 4, two guard columns
        // take ?4 and ?5.
        sql += QStringLiteral(" AND ")
            + (guard.textual[k] ? QStringLiteral("CAST(%1 AS TEXT)").arg(col) : col)
            + QStringLiteral(" IS ?%1 COLLATE BINARY").arg(first + k);
    }
    return sql;
}

} // namespace

QString RecordsetSql::write(const TableInfo& t, EditMode mode, const std::vector<int>& fields, const RowGuard& guard) const
{
    // Editing two fields with one guard column takes ?1 and ?2 for the values, ?3 for the row id
    // and ?4 for the guard. SET needs at least one field.
    if (mode == EditMode::Edit) {
        QStringList sets;
        for (size_t k = 0; k < fields.size(); ++k)
            sets << quoteId(t.columns[size_t(fields[k])].name) + QStringLiteral(" = ?%1").arg(k + 1);
        return QStringLiteral("UPDATE %1 SET %2 WHERE rowid = ?%3").arg(table, sets.join(QStringLiteral(", "))).arg(fields.size() + 1)
            + guardSql(t, guard, fields.size() + 2);
    }
    // SQLite takes no empty column list, so a new row with no field set needs this form.
    if (fields.empty())
        return QStringLiteral("INSERT INTO %1 DEFAULT VALUES").arg(table);
    QStringList names, marks;
    for (size_t k = 0; k < fields.size(); ++k) {
        names << quoteId(t.columns[size_t(fields[k])].name);
        marks << QStringLiteral("?%1").arg(k + 1);
    }
    return QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)").arg(table, names.join(QStringLiteral(", ")), marks.join(QStringLiteral(", ")));
}

QString RecordsetSql::remove(const TableInfo* t, const RowGuard& guard) const
{
    QString sql = QStringLiteral("DELETE FROM %1 WHERE rowid = ?1").arg(table);
    // Without t the row is deleted by its id alone, whatever the guard holds.
    if (t)
        sql += guardSql(*t, guard, 2);
    return sql;
}

// On an empty table this still returns one row, holding Null.
QString RecordsetSql::highestId() const
{
    return QStringLiteral("SELECT max(rowid) FROM ") + table;
}

} // namespace db::detail
