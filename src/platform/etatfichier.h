#pragma once
// The gate every reading of a file goes through: what stands at a file's name is absent, a plain
// file this account can read (whole records within its bound and the least it must hold), or one
// of three states that are never taken as empty nor made again: something else at its name (a
// link out of its folder or to nothing, a folder, a FIFO or device), a file closed to this
// account (its owner named where the rights are the cause), a file whose length cannot be right
// (damaged: cut, or past its bound). By Windows path. The platform's readers (readAll, readLines,
// TextReader, RecordReader, RecordFile) ask it first; tests/readers holds the others to it.
#include "platform/error.h"
#include "platform/writepath.h"
#include <QString>
#include <QtGlobal>
#include <memory>
#include <span>

namespace plat {

enum class FileState { Absent, Readable, NotAFile, Closed, Damaged };

// The length a file can have: whole records of recordLength bytes (when not 0), between
// minRecords and maxRecords (the most the program can write; when not 0); maxBytes bounds any
// file (when not 0).
struct FileBound {
    int recordLength = 0;
    qint64 minRecords = 0;
    qint64 maxRecords = 0;
    qint64 maxBytes = 0;
};

// The most a file of the school may hold, by its name: records of its reader's length (0 for a
// text file) and how many (or bytes, for a text file). filebounds.cpp is the one place that
// decides it; fileState applies it to every reading besides the bound its caller gives, and a
// record file to every write. {} for a name without a bound.
struct FileMost {
    int recordLength = 0;
    qint64 most = 0;
    qint64 bytes() const { return recordLength > 0 ? most * recordLength : most; }
};
FileMost mostOf(const QString& winPath);

// A file of the data folder the program reads, as the bounds table (filebounds.cpp) knows it:
// whole records of recordLength bytes (0: a file of bytes), at least `least` and at most `most`
// of them (bytes for a file of bytes). Every reading through the gate below applies its entry.
struct KnownFile {
    const char* name;
    int recordLength;
    qint64 least;
    qint64 most;
};
std::span<const KnownFile> knownFiles();
const KnownFile* knownFile(const QString& winPath); // by its last name, without case; or null
// The gate every reading of a file of the school goes through: what stands at its name, finer
// than FileState. Only Missing may be taken as empty or made (where nothing stands); every
// other state but Whole comes with the error that names the file, its cause and what to do.
enum class Finding {
    Missing,
    Whole,
    Cut,        // not a whole number of records, or fewer than it must hold (empty among them)
    PastBound,  // longer than its bound or its name's
    NotAFile,   // a folder, a FIFO or device, a link to nothing or out of its folder
    Unreadable, // closed to this account (its owner named) or failing for the system's cause
};
Finding examine(const QString& winPath, const FileBound& bound = {}, std::unique_ptr<Error>* why = nullptr);
Finding examine(const ResolvedPath& path, const FileBound& bound = {}, std::unique_ptr<Error>* why = nullptr);
// The coarse state of a finding: Cut and PastBound are Damaged, Unreadable Closed.
FileState stateOf(Finding finding);

// A file as the gate found it: what the platform's readers (readAll, readLines, TextReader,
// RecordReader) take, never a bare name, so that what stands at the name is looked at once and
// its finding goes with the read. Made only by toRead; neither copied nor moved, so a finding is
// not kept past the scope that looked.
class ReadPath : public ResolvedPath {
public:
    ReadPath(const ReadPath&) = delete;
    ReadPath(ReadPath&&) = delete;
    ReadPath& operator=(const ReadPath&) = delete;
    ReadPath& operator=(ReadPath&&) = delete;
    ~ReadPath();
    Finding finding() const { return finding_; }
    // Only a missing file may be taken as empty, made or set up anew.
    bool missing() const { return finding_ == Finding::Missing; }
    // true for a whole file, false for a missing one; raises the error of every other finding.
    bool readable() const;
    // The error that names the file, its cause and what to do, for a finding other than
    // Missing and Whole; else null.
    const Error* why() const { return why_.get(); }

private:
    ReadPath(const ResolvedPath& path, Finding finding, std::unique_ptr<Error> why);
    friend ReadPath toRead(const ResolvedPath& path, const FileBound& bound);
    Finding finding_;
    std::unique_ptr<Error> why_;
};
// The gate's look at a file before it is read, the bound its caller gives applied besides its
// name's.
ReadPath toRead(const QString& winPath, const FileBound& bound = {});
ReadPath toRead(const ResolvedPath& path, const FileBound& bound = {});

// The state, and for the last three the error that names the file, the cause and what to do
// (70 with the owner when closed to this account, else 75).
FileState fileState(const QString& winPath, const FileBound& bound = {}, std::unique_ptr<Error>* why = nullptr);
// The same, at its native path found already (a file about to be written, a resolved folder's).
FileState fileState(const ResolvedPath& path, const FileBound& bound = {}, std::unique_ptr<Error>* why = nullptr);
// true for a readable file, false for an absent one; raises the error of every other state.
bool readableFile(const QString& winPath, const FileBound& bound = {});
bool readableFile(const ResolvedPath& path, const FileBound& bound = {});
// The error that names a file damaged for this reason ("il est vide"…) and what to do.
Error damagedFile(const QString& winPath, const QString& reason);

// The cause a system error number (errno) gives, in French, for a sentence: "le disque est
// plein", "le support n'accepte que la lecture"…
QString systemCause(int err);

} // namespace plat
