#pragma once
// The databases of the program's Windows versions: Jet3 or Jet4 files, read through libmdb and
// never written (the file is opened read-only, so one on a read-only medium reads as well).
// Values come as the recordsets of this layer give them (see recordset.h): texts as QString,
// Byte/Integer/Long as int, Single/Double as double, Currency as a qint64 of ten-thousandths,
// Date/Time as QDate or QDateTime, Yes/No as -1/0, Null as an empty QVariant.
#include "db/recordset.h"
#include <QString>
#include <QStringList>
#include <QVariant>
#include <memory>
#include <vector>

namespace db {

class JetFile {
public:
    // True when the file begins as a Jet (or ACE) database does; false when it cannot be read.
    static bool isJetFile(const QString& winPath);
    // 3024 when the file is missing, 3343 when it is not a Jet database libmdb can open.
    static std::shared_ptr<JetFile> open(const QString& winPath);
    ~JetFile();
    JetFile(const JetFile&) = delete;
    JetFile& operator=(const JetFile&) = delete;

    int version() const; // 3 or 4 (4 for the later formats too)
    QString path() const { return path_; }
    QStringList tableNames() const; // the user's tables, in the catalogue's order

    struct Table {
        QString name;         // as the file spells it
        QStringList columns;  // in the definition's order
        std::vector<std::vector<QVariant>> rows;
    };
    // The whole table, its name matched without regard to case: 3078 when there is none,
    // 3343 when the file does not give every row its definition counts (a truncated or
    // damaged file), or a value that cannot be read.
    Table readTable(const QString& name) const;
    // The same rows as a recordset that cannot be written (3027).
    std::unique_ptr<Recordset> openRecordset(const QString& table) const;
    void close();

private:
    JetFile() = default;
    struct Handle;
    std::unique_ptr<Handle> h_;
    QString path_;
};

// A database opened to be read from: a Jet file of the Windows versions (unless jet is
// false), or one of this system (opened read-only unless asked otherwise). 3024 when missing;
// any other file is refused with 3343 and left untouched.
class Database;
class SourceDatabase {
public:
    static std::unique_ptr<SourceDatabase> open(const QString& winPath, bool readOnly = true, bool jet = true);
    bool isJet() const { return jet_ != nullptr; }
    std::unique_ptr<Recordset> openRecordset(const QString& table);
    QStringList tableNames() const;
    void close();

private:
    std::shared_ptr<JetFile> jet_;
    std::shared_ptr<Database> base_;
};

} // namespace db
