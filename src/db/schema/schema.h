#pragma once
// Every table of every database, declared once. Templates and test databases are built
// from these declarations.
#include <QString>
#include <QStringList>
#include <vector>

namespace db::schema {

enum class FieldType { Text, Memo, Byte, Integer, Long, Single, Double, Currency, DateTime, YesNo, Counter };

struct Field {
    QString name;      // exact spelling, accents included
    FieldType type;
    int size = 0;      // Text: maximum length (255 when no Part gives it); 0 otherwise
    bool required = false;
};

struct Index {
    QString name;
    QStringList fields;
    bool unique = false;
    bool primary = false;
};

struct Table {
    QString name;
    std::vector<Field> fields;
    std::vector<Index> indexes;
    const Field* field(const QString& name) const; // matched without case
};

struct DatabaseSchema {
    QString templateName; // "ELEVES2000.M~B"
    std::vector<Table> tables;
    const Table* table(const QString& name) const;
};

// Every database the system creates or reads, by a short key:
// "eleves2000", "eleves_old", "eleves298", "dates", "fournit2", "fournit_old", "inventai_old",
// "inventa2", "blocagen", "stats".
const DatabaseSchema& database(const QString& key);
QStringList databaseKeys();
// The table of a database containing a table of that name (first found), for the layer's
// identifier matching and field sizes.
const Table* findTable(const QString& tableName);

} // namespace db::schema
