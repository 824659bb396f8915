#pragma once
// dBASE III/IV tables of character fields, read and written as bytes: the 32-byte header
// (version, last-update date, record count, header and record lengths, language driver), one
// 32-byte descriptor per field, the terminator 0x0D, the fixed-length records (deletion flag,
// then each field cut to its width and filled with blanks) and, as an option, the end byte
// 0x1A. A table is built in memory and written whole by its caller.
#include <QByteArray>
#include <QByteArrayView>
#include <QDate>
#include <QString>
#include <span>
#include <utility>
#include <vector>

namespace db::dbf {

struct Field {
    QByteArray name; // ASCII, at most 10 characters
    int width;       // bytes, 1 to 254
    bool operator==(const Field&) const = default;
};

// A record's values by field name (matched without regard to case), or by the field's index
// (bytes that need only last through the call), already in the table's character set.
using Values = std::vector<std::pair<QString, QByteArray>>;
using ValueAt = std::pair<int, QByteArrayView>;

class Table {
public:
    // A new table of these character fields, without a record.
    explicit Table(std::vector<Field> fields, quint8 version = 0x03, quint8 language = 0x00);
    // An existing table, by its header and descriptors; its records are kept as they stand.
    // Raises plat::Error 3343 when the bytes are not such a table.
    static Table read(const QByteArray& bytes);

    const std::vector<Field>& fields() const { return fields_; }
    int headerLength() const { return 32 + 32 * int(fields_.size()) + 1; }
    int recordLength() const { return length_; }
    quint32 count() const { return count_; }
    quint8 language() const { return language_; }
    QDate date() const;

    void setDate(const QDate& d); // the last-update date, years 1900 to 2155
    // Appends a record: the flag 0x20, each named field cut to its width and filled with
    // blanks; fields not named are blank. A name the table does not have raises 3265.
    void append(const Values& values);
    void append(std::span<const ValueAt> values);
    // Appends a record of blanks flagged 0x20 and gives its bytes, to be filled in place
    // before the next change to the table: field i at position(i), its width wide.
    char* appendBlank();
    int position(int i) const { return positions_[size_t(i)]; }
    // Room made at once for so many more records.
    void reserve(qsizetype records);
    // The index of a field by name, without regard to case (-1 when none).
    int fieldIndex(const QString& name) const;
    // The whole file, 0x1A after the last record when endMark.
    QByteArray bytes(bool endMark) const&;
    // The same, from a table no longer needed: its records are not copied.
    QByteArray bytes(bool endMark) &&;

private:
    Table() = default;
    void placeFields();
    void writeHeader(char* out) const;
    std::vector<Field> fields_;
    std::vector<int> positions_; // each field's offset in a record
    int length_ = 1;             // a record's length
    QByteArray header_ = QByteArray(32, '\0'); // the header as read: reserved bytes kept
    // The file: room for the header and descriptors, written when the bytes are asked for,
    // then the records.
    QByteArray file_;
    quint32 count_ = 0;
    quint8 language_ = 0;
};

} // namespace db::dbf
