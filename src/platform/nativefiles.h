#pragma once
// File operations by native path, each name taken exactly as given (no matching without case):
// for the callers that must name one file among names that differ only in letter case (the
// restore's swaps) or that SQLite itself names. Everything else goes through files.h by
// Windows path. Failures raise plat::Error where they say so.
#include "platform/writepath.h"
#include <QFile>
#include <QString>
#include <QtGlobal>
#include <cerrno>
#include <utility>

namespace plat::detail {
void keepUnder(const QString& native, const QString& keptNative);
}
namespace plat {
class AtomicFile;
} // namespace plat

namespace plat::native {

// One rename, in one system call: 0, or the errno. noReplace fails with EEXIST when the target
// exists.
int rename(const QString& from, const QString& to, bool noReplace = false);
// A write about to replace the file at path: refused (75, naming it) when something else than a
// plain file stands there (a folder, a link, a FIFO, a device), which is left as it is.
void refuseOddTarget(const QString& path);
// The file's bytes under a second name that does not exist yet: a hard link, or a checked copy
// where the file system has no links. Raises plat::Error. (By Windows path: plat::keepUnder.)
void keepUnder(const QString& path, const QString& keptPath);
// Both names lead to the same file (the same inode).
bool sameFile(const QString& a, const QString& b);
// 0 when this account may list the folder's entries, else the errno (EACCES: closed to it):
// a folder that cannot be listed is never taken for an empty one.
int listFolderError(const QString& folder);
// The folder's entries forced to the disk, so that renames made in it survive a power cut.
void syncFolder(const QString& folder) noexcept;
// The file at path takes the rights a file written at target gets, whatever the umask: those of
// the file it replaces and its group, else 0666 less what the folder's own rights withhold and
// the folder's group (for a file another library made, as SQLite makes a new database).
void giveRights(const QString& path, const QString& target) noexcept;
// The error of a file that could not be opened with this errno: 76 when its folder is missing, 53
// when it must exist and does not, 70 when access is refused (the file, or the folder that refused
// to make it, named with its owner), a file that could not be made by its cause, else 75.
[[noreturn]] void raiseOpenError(const QString& path, bool mustExist, int err = errno);

// A new file written whole, then checked on disk before it is used: flushed to the disk and
// its size compared with what was written. Until then, and after any failure, it is removed:
// no half-written or empty file is ever left behind. Failures raise plat::Error.
class NewFile {
public:
    // Created beside target under a unique hidden name (".NAME.nnnnnn"), with the rights target
    // has, or the folder gives (giveRights); locked while it is written, so that no cleaning takes it.
    static NewFile beside(const WritePath& target) { return besideNative(target.native()); }
    static NewFile beside(const NewOnlyPath& target) { return beside(target.path()); }
    // Created (emptied when present) under the caller's name; a new one with the folder's rights.
    static NewFile named(const WritePath& path) { return namedNative(path.native()); }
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
    void replace(const WritePath& target) { replaceAt(target.native()); }
    // finish(), then the file takes target's name only where nothing stands there: false, the
    // file gone, when something does.
    bool place(const WritePath& target) { return placeAt(target.native()); }
    bool place(const NewOnlyPath& target) { return place(target.path()); }
    // The whole of an open file written in, and checked read to its end (75 otherwise).
    void copyFrom(QFile& in);
    const QString& path() const { return path_; }

private:
    // By native path, for the platform's own copy under a second name (detail::keepUnder).
    static NewFile besideNative(const QString& nativeTarget);
    static NewFile namedNative(const QString& native);
    friend void detail::keepUnder(const QString& native, const QString& keptNative);
    // By native path, for the platform's own writers that found their target's spelling on
    // disk from its WritePath (an atomic file).
    void replaceAt(const QString& nativeTarget);
    bool placeAt(const QString& nativeTarget);
    friend class plat::AtomicFile;

    NewFile(QString path, int fd) : path_(std::move(path)), fd_(fd) {}
    [[noreturn]] void fail(int err);
    [[noreturn]] void failPlacing(int err, const QString& nativeTarget);
    void placed(const QString& nativeTarget);
    void close();
    void discard() noexcept;

    QString path_;
    int fd_ = -1;
    qint64 written_ = 0;
    bool kept_ = false;
    bool finished_ = false;
};

} // namespace plat::native
