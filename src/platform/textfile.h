#pragma once
// Sequential text files by Windows path: Windows-1252, lines ended by CR LF (a lone LF
// accepted when reading). Whole-file rewrites go through a temporary file and a rename.
#include "platform/etatfichier.h"
#include "platform/writepath.h"
#include <QByteArray>
#include <QString>
#include <QStringList>
#include <memory>

namespace plat {

// Every line of the file (raises 53 when missing; as readAll, every other finding than a whole
// file raises its error).
QStringList readLines(const ReadPath& path);
// Rewrites the file whole with these lines, each ended by CR LF (temporary file + rename).
void writeLines(const WritePath& path, const QStringList& lines);
// Appends lines (each ended by CR LF), creating the file when missing; when they cannot all
// be written, the file is cut back to its length before.
void appendLines(const WritePath& path, const QStringList& lines);
// Makes the file with these lines only where nothing stands at its name, as writeLines would;
// false, nothing written, when something does (another program made it meanwhile).
bool createLines(const WritePath& path, const QStringList& lines);
bool createLines(const NewOnlyPath& path, const QStringList& lines);
// The same with these bytes.
bool createFile(const WritePath& path, const QByteArray& bytes);
bool createFile(const NewOnlyPath& path, const QByteArray& bytes);
// Rewrites a file whole with these bytes: a temporary file of its own name, checked on disk,
// then rename.
void writeFileAtomically(const WritePath& path, const QByteArray& bytes);
// The file's bytes. Raises 53 when missing, and the error of its finding for anything else at
// its name than a plain file this account can read within the bound of its name (mostOf).
QByteArray readAll(const ReadPath& path);

// A file written bit by bit that takes its name only once complete: the bytes go to a
// temporary file beside it, which replaces the file at commit() once it is checked on disk
// (flushed, its size what was written). Destroyed without commit(), or after any failure, it
// leaves the file as it was and removes the temporary file. Failures raise plat::Error (61 on
// a full disk).
class AtomicFile {
public:
    explicit AtomicFile(const WritePath& path);
    ~AtomicFile();
    AtomicFile(const AtomicFile&) = delete;
    AtomicFile& operator=(const AtomicFile&) = delete;
    void write(const QByteArray& bytes);
    // Checked on disk, not yet in place: what must follow the new file's completion can be
    // done before commit() puts it in place.
    void complete();
    void commit();
    // Put in place only where nothing stands at its name (made while missing, replacing nothing):
    // false, nothing written, when something does.
    bool commitIfMissing();

private:
    struct Impl;
    std::unique_ptr<Impl> d_;
};

// Line-by-line reader, for files read a line at a time until their end (Line Input until EOF).
class TextReader {
public:
    enum class LineEnds {
        CrLfOrLf, // CR LF, CR or a lone LF end a line
        // CR ends a line (an LF right after it skipped) and a lone LF stays inside it, as a
        // spreadsheet writes a cell of several lines; a file without any CR ends them at LF.
        CarriageReturn,
    };
    explicit TextReader(const ReadPath& path, LineEnds ends = LineEnds::CrLfOrLf); // 53 when missing
    // Over bytes read already.
    explicit TextReader(QByteArray data, LineEnds ends = LineEnds::CrLfOrLf);
    bool atEnd() const { return pos_ >= data_.size(); }
    QString readLine(); // without its line end
private:
    QByteArray data_;
    qsizetype pos_ = 0;
    bool lfEnds_ = true;
};

} // namespace plat
