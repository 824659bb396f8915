#pragma once
// Every table of every database, declared once. Templates and test databases are built
// from these declarations.
#include <QString>
#include <QStringList>
#include <QVariant>
#include <vector>

namespace db::schema {

enum class FieldType { Text, Memo, Byte, Integer, Long, Single, Double, Currency, DateTime, YesNo, Counter };

struct Field {
    QString name;      // exact spelling, accents included
    FieldType type;
    int size = 0;      // Text: maximum length (255 unless declared shorter); 0 otherwise
    bool required = false;
    // What a new row holds when the field is not set: 0 for numbers and Yes/No (as Jet gives
    // them), Null (an invalid QVariant) for texts and dates.
    QVariant defaultValue = {};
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
    int fieldIndex(const QString& name) const;     // -1 when unknown
    const Index* index(const QString& name) const; // matched without case
    QStringList fieldNames() const;
};

struct DatabaseSchema {
    QString key;          // "eleves2000"
    QString templateName; // "ELEVES2000.M~B"; empty for an older database nothing creates
    std::vector<Table> tables;
    const Table* table(const QString& name) const;
};

// Every database the system creates or reads, by a short key:
// "eleves2000", "eleves_old", "eleves298", "dates", "fournit2", "fournit_old", "inventa2",
// "inventai_old", "blocagen", "stats". The current database of a table comes before its
// older form, so findTable() gives the current one.
// An unknown key raises std::out_of_range.
const DatabaseSchema& database(const QString& key);
QStringList databaseKeys();
// The table of a database containing a table of that name (first found), for the layer's
// identifier matching and field sizes.
const Table* findTable(const QString& tableName);

// True for the types whose values are text (Text and Memo).
bool isText(FieldType t);
bool isNumeric(FieldType t); // Byte to Currency, and Counter

} // namespace db::schema
