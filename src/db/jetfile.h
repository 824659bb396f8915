#pragma once
// The databases of the program's Windows versions: Jet3 or Jet4 files, never written.
// libmdb, which reads them, is not safe on a damaged file: each reading runs in the reader
// program (apps/jetreader, beside the programs) under a bound of memory and of time, and comes
// back as a stream whose every length is checked (db/jetanswer.h). Whatever happens to the
// reader — a crash, a hang, memory exhausted, an answer that does not hold — is that file's
// error 3343, and the program goes on.
// Values come as the recordsets of this layer give them (see recordset.h): texts as QString,
// Byte/Integer/Long as int, Single/Double as double, Currency as a qint64 of ten-thousandths,
// Date/Time as QDate or QDateTime, Yes/No as -1/0, Null as an empty QVariant; a GUID as its
// text {xxxxxxxx-xxxx-xxxx-xxxx-xxxxxxxxxxxx}, a Decimal as a jetanswer::Decimal, exact, which
// a field takes as its type asks (see jetvalue.cpp). An OLE Object, a binary field or any other
// type has no value this system can hold: its column is named in unreadable.
#include "db/recordset.h"
#include <QString>
#include <QStringList>
#include <QVariant>
#include <memory>
#include <vector>

namespace db {

class JetFile {
public:
    // True when the file begins as a Jet (or ACE) database does; false when it
    // cannot be read.
    static bool isJetFile(const QString& winPath);
    // 3024 when the file is missing, 3343 when it is not a Jet database the
    // reader can open.
    static std::shared_ptr<JetFile> open(const QString& winPath);
    ~JetFile();
    JetFile(const JetFile&) = delete;
    JetFile& operator=(const JetFile&) = delete;

    int version() const; // 3 or 4 (4 for the later formats too)
    QString path() const { return path_; }
    QStringList tableNames() const; // the user's tables, in the catalogue's order

    struct Table {
        QString name; // as the file spells it
        QStringList columns; // in the definition's order
        QStringList unreadable; // the columns of a type this system cannot hold
                                // (always Null here)
        std::vector<std::vector<QVariant>> rows;
    };

    // A table read as the reader sends it, a batch of rows at a time.
    class Rows {
    public:
        virtual ~Rows() = default;
        virtual const Table& head() const = 0; // name, columns, unreadable; rows empty
        // The next row; false after the last. 3343 when the reading fails on the
        // way.
        virtual bool next(std::vector<QVariant>& row) = 0;
    };
    // The table, its name matched without regard to case: 3078 when there is
    // none, 3343 when the file does not give every row its definition counts (a
    // truncated or damaged file), or a value that cannot be read.
    std::unique_ptr<Rows> rows(const QString& name) const;
    // The whole table at once.
    Table readTable(const QString& name) const;
    // The same rows as a recordset that cannot be written (3027); reading a field
    // of unreadable gives 3421.
    std::unique_ptr<Recordset> openRecordset(const QString& table) const;
    void close();

    // The reader program: PERLINOR_JETREADER when set, the one beside the running
    // program, or the build tree's.
    static QString readerProgram();

private:
    JetFile() = default;
    QString exactName(const QString& name) const;
    QString path_;
    QString native_;
    int version_ = 0;
    QStringList tables_;
    bool open_ = false;
};

// A database opened to be read from: a Jet file of the Windows versions (unless
// jet is false), or one of this system (opened read-only unless asked
// otherwise). 3024 when missing; any other file is refused with 3343 and left
// untouched.
class Database;
class SourceDatabase {
public:
    static std::unique_ptr<SourceDatabase> open(const QString& winPath, bool readOnly = true, bool jet = true);
    // A file chosen outside the data folder (or anywhere the program must not write): a database
    // of this system is opened by Database::openToRead, nothing written in it or beside it.
    static std::unique_ptr<SourceDatabase> openToRead(const QString& winPath, bool jet = true);
    bool isJet() const { return jet_ != nullptr; }
    std::unique_ptr<Recordset> openRecordset(const QString& table);
    // Whether the table holds a row: a database of this system is asked for one; a Jet file is
    // read through its reader, which gives the table whole.
    bool hasRows(const QString& table);
    QStringList tableNames() const;
    void close();

private:
    static std::unique_ptr<SourceDatabase> opened(const QString& winPath, bool readOnly, bool jet, bool foreign);
    std::shared_ptr<JetFile> jet_;
    std::shared_ptr<Database> base_;
};

} // namespace db
