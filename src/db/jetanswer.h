#pragma once
// The answer of the Jet reader program (apps/jetreader) to the program that started it: the
// catalogue of a Jet file, or one table streamed in batches of rows. libmdb is not safe on a
// damaged file, so it runs only in that program; this side trusts nothing of what comes back.
//
// The stream: the 8 bytes "PJETREP1", then messages, each one kind byte, a 32-bit length
// (little-endian, like every number here) and that many bytes:
//   'F' the file: version byte (3 or 4), a 16-bit count of tables, each name as a text;
//   'D' a table: its name, a 16-bit count of columns, each a name and a kind byte, then the
//       32-bit count of rows its definition gives;
//   'R' rows: a 32-bit count, then each row's cells in the columns' order;
//   'E' the end of the table: the 32-bit count of rows sent;
//   'X' an error: a 16-bit error number and a text.
// A text is its tag (5), a 32-bit count of bytes, then UTF-16LE. A cell is a tag byte and its
// value: 0 Null, 1 a 32-bit integer, 2 a double, 3 a 64-bit amount in ten-thousandths, 4 a date
// as days since 30/12/1899 (a double), 5 a text, 6 a Decimal (sign byte, scale byte, 16-byte
// magnitude, low byte first).
#include <QByteArray>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <cstdint>
#include <vector>

namespace db::jetanswer {

inline constexpr char Magic[] = "PJETREP1";
inline constexpr int MagicLength = 8;
// No message of a sound file comes near this: rows are sent in batches of about
// BatchBytes, and the reader refuses a memo longer than MaxText characters.
inline constexpr quint32 MaxMessage = 128u << 20;
inline constexpr int BatchBytes = 64 << 10;
// The pipe the reader writes into holds this much, a few batches ahead of the program.
inline constexpr int PipeBytes = 1 << 20;
inline constexpr quint32 MaxText = 32u << 20;

// The reader program's bounds. A sound file of 30 000 pupils (20 MB) reads well
// within them: the reader streams it in 1.3 s with an address space of 50 MB
// whatever the table's size, and a batch of rows comes every few milliseconds.
// A reader past them is that file's error 3343.
inline constexpr unsigned long ReaderMemory = 256ul << 20; // address space, set before the file is opened
inline constexpr unsigned long ReaderCpuSeconds = 300; // processor time, in case nobody waits any more
inline constexpr int ReaderSilenceMs = 15000; // the longest wait for its next message

// What a column's values become.
enum class Kind : std::uint8_t {
    YesNo = 1,
    Integer = 2, // Byte, Integer, Long
    Double = 3, // Single (as its shortest decimal), Double
    Currency = 4,
    Date = 5,
    Text = 6, // Text, Memo, and a GUID as {xxxxxxxx-xxxx-xxxx-xxxx-xxxxxxxxxxxx}
    Decimal = 7,
    Unreadable = 8 // OLE Object, binary, any type the reader cannot convert: never a value
};

enum class Tag : std::uint8_t { Null = 0, Int = 1, Double = 2, Money = 3, Date = 4, Text = 5, Decimal = 6 };

// The child's side: the stream written to a file descriptor, rows gathered into
// batches.
class Writer {
public:
    explicit Writer(int fd);
    void file(int version, const QStringList& tables);
    void table(const QString& name, const QStringList& columns, const std::vector<Kind>& kinds, quint32 rows);
    // A row: begin, one cell a column, end.
    void beginRow();
    void null() { put8(std::uint8_t(Tag::Null)); }
    void integer(qint32 v);
    void real(double v);
    void money(qint64 v);
    void date(double serial);
    void text(const char16_t* s, size_t n);
    void decimal(bool negative, int scale, const unsigned char magnitude[16]);
    void endRow();
    void end();
    void error(int number, const QString& text);
    // false when a write failed (the reading side has gone).
    bool flush();

private:
    void put8(std::uint8_t v) { buf_.push_back(char(v)); }
    void put16(quint16 v);
    void put32(quint32 v);
    void put64(quint64 v);
    void putDouble(std::uint8_t tag, double v); // its bits, as the reader takes them back
    void putText(const QString& s);
    void head(char kind);    // buf_'s head, for the body after it
    void message(char kind); // buf_ made a message, queued in out_
    void sendRows();
    void writeAll(const char* p, qsizetype n);

    int fd_;
    QByteArray buf_; // the message being made: room for its head, then its body (a batch's rows)
    QByteArray out_; // whole messages not yet written
    quint32 batchRows_ = 0;
    quint32 sent_ = 0;
    bool ok_ = true;
};

struct Decimal {
    bool negative = false;
    int scale = 0; // digits after the point, 0 to 28
    unsigned __int128 magnitude = 0;
};

// The parent's side: messages cut from the bytes received, every length
// checked.
struct Message {
    char kind = 0;
    QByteArray body;
};

class Reader {
public:
    // Adds received bytes. false once the stream is malformed (why() says how).
    bool feed(const QByteArray& bytes);
    // The next whole message, when there is one.
    bool next(Message& m);
    bool malformed() const { return !why_.isEmpty(); }
    QString why() const { return why_; }
    qsizetype pending() const { return buf_.size() - pos_; }

private:
    QByteArray buf_;
    qsizetype pos_ = 0;
    bool magicSeen_ = false;
    QString why_;
};

// The bodies, each checked to its last byte; false when one does not hold what
// it says.
struct FileInfo {
    int version = 0;
    QStringList tables;
};
bool parseFile(const QByteArray& body, FileInfo& out);
struct TableInfo {
    QString name;
    QStringList columns;
    std::vector<Kind> kinds;
    quint32 rows = 0;
};
bool parseTable(const QByteArray& body, TableInfo& out);
// Appends the batch's rows (each as many cells as columns) to rows.
bool parseRows(const QByteArray& body, const TableInfo& table, std::vector<std::vector<QVariant>>& rows);
bool parseEnd(const QByteArray& body, quint32& rows);
bool parseError(const QByteArray& body, int& number, QString& text);

} // namespace db::jetanswer

Q_DECLARE_METATYPE(db::jetanswer::Decimal)
