#pragma once
// Random-access files of fixed-length records, numbered from 1. Opening reads what stands at the
// name first (fileState, the gate): a link out of its folder or to nothing, a folder, a FIFO or
// device, a file that is not whole records or holds fewer than its name's least (cut), or one
// longer than the bound of its name (damaged) raises its error and is never opened, written
// through nor made a file of; only a missing file is made, empty. A file closed to
// this account raises Error::refused (its owner named where the rights are the cause); one it may
// only read opens for reading, and a write to it is refused naming the file. count = length /
// record length; reading past the end gives zero bytes; writing past the end extends the file, the
// gap zero-filled, but never past the bound of its name (63, nothing written). A write the disk
// cannot take leaves the file's length as it was and raises its true cause (Error::writeFailure:
// a full disk, 61, names the file and what to do); a file its opening made and no write filled
// is taken away again, so that a missing file stays missing. Every write holds the file's own
// lock (an open-file-description fcntl lock, waited for) while it lasts: two programs appending
// at once each add their record, neither lands on the other's. A change that follows from a reading holds
// its group's lock besides, from the reading to the write (platform/steplock).
#include "platform/etatfichier.h"
#include "platform/writepath.h"
#include <QByteArray>
#include <QDate>
#include <QDateTime>
#include <QFile>
#include <QString>
#include <cstdint>

namespace plat {

// A record file read only: a missing file is made empty (replacing nothing; never one the bounds
// table says must hold a record) or, where it is not made, reads as no records; nothing is
// written in it. A file closed to this account raises its error (its owner named).
class RecordReader {
public:
    // As the gate found it (toRead): a file under its group's lock before it is written, a
    // resolved folder's, or one named.
    RecordReader(const ReadPath& path, int recordLength); // raises plat::Error
    ~RecordReader();
    RecordReader(const RecordReader&) = delete;
    RecordReader& operator=(const RecordReader&) = delete;
    int recordLength() const { return length_; }
    int count() const;
    QByteArray read(int n) const;              // always recordLength() bytes
    // Records first to first + count - 1 in one read: count * recordLength() bytes, those past
    // the end zero.
    QByteArray readRange(int first, int count) const;
    void close();

protected:
    explicit RecordReader(int recordLength);
    void openForReading(FileState state, const Error* why, const ResolvedPath& path);
    mutable QFile file_;
    int length_;
    bool absent_ = false;
};

// While it lives, no program writes the file: every record file's write holds the file's own
// lock, which this waits for and holds shared. A reader that looks at a file's length and opens
// it under it never finds records an append has only begun to write. Nothing where the file is
// missing, or the file system takes no lock.
class WritesHeld {
public:
    explicit WritesHeld(const ResolvedPath& path);
    ~WritesHeld();
    WritesHeld(const WritesHeld&) = delete;
    WritesHeld& operator=(const WritesHeld&) = delete;

private:
    int fd_ = -1;
};

// A record file written: its path is one a group's lock (or a write outside every group, with
// its reason) hands out. Opening makes a missing file empty.
class RecordFile : public RecordReader {
public:
    RecordFile(const WritePath& path, int recordLength); // raises plat::Error
    void write(int n, const QByteArray& rec);  // padded with zeros / cut to recordLength()
    // Records n, n+1… in one write: recs holds them in turn, its last padded with zeros.
    void writeRecords(int n, QByteArrayView recs);
    // After the last record as the file is at the moment of writing; its number.
    int append(const QByteArray& rec);
    // Keeps the first count records only: records appended by a step that failed taken back.
    void resize(int count);
    // What was written forced to the disk (a journal that described it may then go).
    void sync();

private:
    void put(int n, QByteArrayView data);
    void reopenIfRemoved();
    QString winPath_;
    qint64 most_ = 0; // bytes, 0 for a file without a bound
    bool made_ = false; // this opening made the file: a first write that fails takes it away
};

// Field codecs over one record: sequential fields from offset 0, little-endian.
class FieldReader {
public:
    // Keeps its own (shared) copy, so reading straight from RecordFile::read() is safe.
    explicit FieldReader(const QByteArray& rec) : rec_(rec) {}
    QString text(int len, bool trim = true); // Windows-1252, up to the first zero byte
    int16_t int16();
    int32_t int32();
    float float32();
    double float64();
    QDateTime date();  // days since 30/12/1899 as a double; 0 = 30/12/1899
    double dateSerial() { return float64(); } // the same field as its stored number
    int64_t currency(); // ten-thousandths
    QByteArray bytes(int len);
    void skip(int len) { pos_ += len; }
    int pos() const { return pos_; }

private:
    QByteArray rec_;
    int pos_ = 0;
};

class FieldWriter {
public:
    FieldWriter& text(const QString& s, int len); // Windows-1252, padded with blanks
    FieldWriter& int16(int16_t v);
    FieldWriter& int32(int32_t v);
    FieldWriter& float32(float v);
    FieldWriter& float64(double v);
    FieldWriter& date(const QDateTime& d); // an invalid date is written as 0
    FieldWriter& date(const QDate& d);
    FieldWriter& currency(int64_t tenThousandths);
    FieldWriter& bytes(const QByteArray& b);
    const QByteArray& data() const { return out_; }

private:
    QByteArray out_;
};

// The 8-byte date of the files: days since 30/12/1899, the time of day as the fraction (a
// date before that day counts its days negative with the fraction still forward in the day).
double toDateSerial(const QDateTime& d);
QDateTime fromDateSerial(double serial); // to the nearest second, local time
// The same reading as its calendar day and the second within it (0 to 86399), without asking
// the time zone anything; false when the serial is no date.
bool splitDateSerial(double serial, QDate& day, int& second);

} // namespace plat
