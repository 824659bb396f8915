#pragma once
// Internal to platform/ (only its own files and its tests include it): the error number of a
// failed file operation, and the one way bytes reach a file (every write's result checked, a new
// file checked on disk before it takes its name). The rest of the program has the public faces:
// files.h by Windows path (keepUnder, replaceKeeping, the checked writes, WorkingCopy) and
// nativefiles.h by exact native name.
#include <QFile>
#include <QString>
#include <QtGlobal>
#include <utility>

namespace plat::detail {

// The error of a file that could not be opened (or created): 76 when its folder is missing,
// 53 when it must exist and does not, 70 when access is refused, else 75.
[[noreturn]] void raiseOpenError(const QString& native, bool mustExist);
// The error number of a write that failed with this errno: 61 when the disk is full (no
// space, quota, or the file-size limit), else 75.
int writeErrorNumber(int err);
[[noreturn]] void raiseWriteError(int err);

// Every byte written at pos (at the descriptor's position when pos < 0), as far as the disk
// takes them. 0, or the errno of the failure. native names the file, for the space limits.
int writeAll(int fd, const QString& native, const char* data, qint64 size, qint64 pos = -1);
// From now on the files under that folder get only `bytes` more bytes in all; a write that
// does not fit fails with ENOSPC, as on a full disk (see plat::limitSpace). A new file given up
// gives its bytes back.
void limitSpace(const QString& nativeFolder, qint64 bytes);
void releaseSpace(const QString& native, qint64 bytes);

// Every rename of the program goes through here, as one renameat2 call: 0, or the errno.
// noReplace fails with EEXIST when the target exists.
int renameNative(const QString& from, const QString& to, bool noReplace = false);
// The file's bytes under a second name that does not exist yet: a hard link, or a checked copy
// where the file system has no links. Raises plat::Error.
void keepUnder(const QString& native, const QString& keptNative);
// Both names lead to the same file (the same inode).
bool sameFile(const QString& a, const QString& b);
// The folder's entries forced to the disk, so that renames made in it survive a power cut.
void syncFolder(const QString& nativeFolder) noexcept;
// The hidden copies that NewFile::beside leaves when the program is killed: ".NAME.nnnnnn" with
// six digits. One that a running write still holds (locked) is left alone.
bool isOwnTemporaryName(const QString& fileName);
int removeOwnTemporaries(const QString& nativeFolder) noexcept;

// A new file written whole, then checked on disk before it is used: flushed to the disk and
// its size compared with what was written. Until then, and after any failure, it is removed:
// no half-written or empty file is ever left behind. Failures raise plat::Error.
class NewFile {
public:
    // Created beside target under a unique hidden name (".NAME.nnnnnn"), with target's
    // permissions when it exists; locked while it is written, so that no cleaning takes it.
    static NewFile beside(const QString& nativeTarget);
    // Created (emptied when present) under the caller's name.
    static NewFile named(const QString& native);
    NewFile(NewFile&& other) noexcept;
    NewFile& operator=(NewFile&&) = delete;
    ~NewFile();

    void write(const char* data, qint64 size);
    void write(const QByteArray& bytes) { write(bytes.constData(), bytes.size()); }
    // Flushed to the disk and its size checked: the file is complete (still removed at the
    // end unless kept or put in place).
    void finish();
    // finish(), and the file stays.
    void keep();
    // finish(), then the file takes target's place in one rename.
    void replace(const QString& nativeTarget);
    // The whole of an open file written in, and checked read to its end (75 otherwise).
    void copyFrom(QFile& in);
    const QString& path() const { return path_; }

private:
    NewFile(QString path, int fd) : path_(std::move(path)), fd_(fd) {}
    [[noreturn]] void fail(int err);
    void close();
    void discard() noexcept;

    QString path_;
    int fd_ = -1;
    qint64 written_ = 0;
    bool kept_ = false;
    bool finished_ = false;
};

} // namespace plat::detail
