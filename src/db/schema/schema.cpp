/*
 * Finds databases, tables, fields and indexes by name in the declarations that allDatabases()
 * builds. All lookups of a database or a table by name alone go through one registry, made at
 * first use and constant from then on, so the pointers and references given into it last as long
 * as it does. Searches run in declaration order and stop at the first match.
 */
#include "db/schema/schema.h"
#include "db/schema/tables.h"
#include <stdexcept>

namespace db::schema {

namespace {

// Only case is ignored, accents count: "PRÉNOM" matches "Prénom", "Prenom" does not.
bool sameName(const QString& a, const QString& b)
{
    return QString::compare(a, b, Qt::CaseInsensitive) == 0;
}

const std::vector<DatabaseSchema>& registry()
{
    static const std::vector<DatabaseSchema> all = allDatabases();
    return all;
}

} // namespace

// The pointer goes into `fields` and lasts only while that vector is left unchanged.
const Field* Table::field(const QString& name) const
{
    const int i = fieldIndex(name);
    return i < 0 ? nullptr : &fields[size_t(i)];
}

int Table::fieldIndex(const QString& name) const
{
    for (size_t i = 0; i < fields.size(); ++i)
        if (sameName(fields[i].name, name))
            return int(i);
    return -1;
}

const Index* Table::index(const QString& name) const
{
    for (const Index& ix : indexes)
        if (sameName(ix.name, name))
            return &ix;
    return nullptr;
}

QStringList Table::fieldNames() const
{
    QStringList names;
    for (const Field& f : fields)
        names << f.name;
    return names;
}

const Table* DatabaseSchema::table(const QString& name) const
{
    for (const Table& t : tables)
        if (sameName(t.name, name))
            return &t;
    return nullptr;
}

// Unlike table names, keys are matched with their case: "Dates" throws where "dates" is found.
const DatabaseSchema& database(const QString& key)
{
    for (const DatabaseSchema& d : registry())
        if (d.key == key)
            return d;
    throw std::out_of_range("unknown database key: " + key.toStdString());
}

QStringList databaseKeys()
{
    QStringList keys;
    for (const DatabaseSchema& d : registry())
        keys << d.key;
    return keys;
}

// Three databases declare "eleves"; registry order makes this give the one of "eleves2000", with
// 63 fields.
const Table* findTable(const QString& tableName)
{
    for (const DatabaseSchema& d : registry())
        if (const Table* t = d.table(tableName))
            return t;
    return nullptr;
}

bool isText(FieldType t)
{
    return t == FieldType::Text || t == FieldType::Memo;
}

// YesNo is not numeric here, although its default value is 0.
bool isNumeric(FieldType t)
{
    switch (t) {
    case FieldType::Byte:
    case FieldType::Integer:
    case FieldType::Long:
    case FieldType::Single:
    case FieldType::Double:
    case FieldType::Currency:
    case FieldType::Counter:
        return true;
    default:
        return false;
    }
}

} // namespace db::schema
