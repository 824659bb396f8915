/*
 * Turns a schema table into the SQLite statements that create it, in the order they must run: the
 * table, its indexes, the Counter triggers, then the row-id bookkeeping. One pass over the fields
 * collects both the column definitions and the Counter triggers. No PRIMARY KEY clause is written,
 * so no column is an alias of rowid, and a trigger can renumber a row without changing its key.
 */
#include "db/ddl.h"
#include "db/connection.h"
#include "db/jetvalue.h"

namespace db::detail {

namespace {

QString defaultLiteral(const schema::Field& f)
{
    const QVariant& v = f.defaultValue;
    if (v.isNull())
        return {};
    switch (v.typeId()) {
    case QMetaType::QString:
        return quoteText(v.toString());
    case QMetaType::QDate:
        return quoteText(isoText(v.toDate()));
    case QMetaType::QDateTime:
        return quoteText(isoText(v.toDateTime()));
    case QMetaType::Bool:
        return v.toBool() ? QStringLiteral("-1") : QStringLiteral("0");
    default:
        // 17 significant digits are enough for a double to come back from the text unchanged.
        return QString::number(v.toDouble(), 'g', 17);
    }
}

} // namespace

QStringList tableDdl(const schema::Table& t)
{
    QStringList keyFields;
    for (const schema::Index& ix : t.indexes)
        if (ix.primary)
            keyFields << ix.fields;
    QStringList cols;
    QStringList triggers;
    for (const schema::Field& f : t.fields) {
        const QString q = quoteId(f.name);
        // The primary index may spell a field in another case than the field list. The key becomes
        // only a unique index, which in SQLite admits several NULLs, so NOT NULL has to keep them
        // out.
        const bool key = f.required || keyFields.contains(f.name, Qt::CaseInsensitive);
        QString c = q + QLatin1Char(' ') + declaredType(f.type, f.size);
        if (schema::isText(f.type))
            c += QStringLiteral(" COLLATE jet");
        if (key)
            c += QStringLiteral(" NOT NULL");
        const QString def = defaultLiteral(f);
        if (!def.isEmpty() && f.type != schema::FieldType::Counter)
            c += QStringLiteral(" DEFAULT ") + def;
        // A size of 0 or less stands for 255. A Null passes, since SQLite fails a CHECK only on
        // false and length(NULL) is NULL.
        if (f.type == schema::FieldType::Text)
            c += QStringLiteral(" CONSTRAINT %1 CHECK (length(%2) <= %3)")
                     .arg(quoteId(QStringLiteral("size:") + f.name), q)
                     .arg(f.size > 0 ? f.size : 255);
        if (key && schema::isText(f.type)) // an empty key is a missing one, as Jet reports it
            c += QStringLiteral(" CONSTRAINT %1 CHECK (%2 <> '')").arg(quoteId(QStringLiteral("empty:") + f.name), q);
        cols << c;
        // Acts only on a row inserted with NULL there. MAX skips that NULL, so a highest value of
        // 7 gives 8 and an empty table gives 1.
        if (f.type == schema::FieldType::Counter)
            triggers << QStringLiteral("CREATE TRIGGER %1 AFTER INSERT ON %2 FOR EACH ROW WHEN NEW.%3 IS NULL BEGIN "
                                       "UPDATE %2 SET %3 = (SELECT IFNULL(MAX(%3), 0) + 1 FROM %2) WHERE rowid = NEW.rowid; END")
                            .arg(quoteId(t.name + QStringLiteral(".counter.") + f.name), quoteId(t.name), q);
    }
    QStringList out;
    out << QStringLiteral("CREATE TABLE %1 (%2)").arg(quoteId(t.name), cols.join(QStringLiteral(", ")));
    for (const schema::Index& ix : t.indexes)
        out << indexDdl(t.name, ix);
    out << triggers;
    QStringList counters;
    for (const schema::Field& f : t.fields)
        if (f.type == schema::FieldType::Counter)
            counters << f.name;
    out << rowIdsDdl(t.name, counters);
    return out;
}

QString rowIdsTrigger(const QString& table)
{
    return table + QStringLiteral(".rowid");
}

QStringList rowIdsDdl(const QString& table, const QStringList& counters)
{
    const QString ids = quoteId(QString::fromLatin1(RowIdsTable));
    const QString t = quoteId(table);
    const QString name = quoteText(table);
    // Once the row is moved, the Counter trigger's rowid = NEW.rowid finds nothing, so the move
    // itself numbers the counters; IFNULL keeps a number already given.
    QString numbered;
    for (const QString& c : counters)
        numbered += QStringLiteral(", %1 = IFNULL(%1, (SELECT IFNULL(MAX(%1), 0) + 1 FROM %2))").arg(quoteId(c), t);
    // WHERE true keeps SQLite from reading ON CONFLICT as a join's ON. With last at 5 and row 5
    // deleted, SQLite may give 5 again: the trigger moves the row to 6 and last becomes MAX(5 + 1,
    // 5) = 6. A fresh id 6 is not moved and also makes last 6. The update must come before the
    // insert, which changes last.
    return {
        QStringLiteral("CREATE TABLE IF NOT EXISTS %1 (tbl TEXT PRIMARY KEY, last INTEGER NOT NULL)").arg(ids),
        // The rows there already: their highest id (a file laid by an earlier build).
        QStringLiteral("INSERT INTO %1 (tbl, last) SELECT %2, IFNULL(MAX(rowid), 0) FROM %3 WHERE true "
                       "ON CONFLICT (tbl) DO UPDATE SET last = MAX(last, excluded.last)")
            .arg(ids, name, t),
        QStringLiteral("CREATE TRIGGER IF NOT EXISTS %1 AFTER INSERT ON %2 FOR EACH ROW BEGIN "
                       "UPDATE %2 SET rowid = (SELECT last + 1 FROM %3 WHERE tbl = %4)%5 "
                       "WHERE rowid = NEW.rowid AND NEW.rowid <= (SELECT last FROM %3 WHERE tbl = %4); "
                       "INSERT INTO %3 (tbl, last) VALUES (%4, NEW.rowid) "
                       "ON CONFLICT (tbl) DO UPDATE SET last = MAX(last + (NEW.rowid <= last), NEW.rowid); END")
            .arg(quoteId(rowIdsTrigger(table)), t, ids, name, numbered),
    };
}

// SQLite index names share one namespace per database, so the table's name in front lets two
// tables each have an index of the same name.
QString indexDdl(const QString& table, const schema::Index& ix)
{
    QStringList fields;
    for (const QString& f : ix.fields)
        fields << quoteId(f);
    return QStringLiteral("CREATE %1INDEX %2 ON %3 (%4)")
        .arg(ix.unique || ix.primary ? QStringLiteral("UNIQUE ") : QString(),
             quoteId(table + QLatin1Char('.') + ix.name), quoteId(table), fields.join(QStringLiteral(", ")));
}

} // namespace db::detail
