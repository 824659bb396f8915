#pragma once
// File services by Windows path, through the drive map. Failures raise plat::Error.
#include "platform/writepath.h"
#include <QString>
#include <QStringList>
#include <memory>

namespace plat {

bool fileExists(const QString& winPath);   // a visible regular file (not a folder, no leading ".")
// The same of a path found already (a group lock's file, a resolved folder's file): the drive map
// is not asked again.
bool fileExists(const ResolvedPath& path);
bool folderExists(const QString& winPath);
bool folderExists(const ResolvedPath& path);
// What stands under a name, for a caller that must tell a missing file from a name taken by
// something it cannot use: a symbolic link whose target is missing (the target in linkTarget,
// a native path), or a pipe, a device, a socket (Other). A link to a file or a folder is what
// it leads to.
enum class Entry { None, File, Folder, DanglingLink, Other };
Entry entryAt(const QString& winPath, QString* linkTarget = nullptr);
Entry entryAt(const ResolvedPath& path, QString* linkTarget = nullptr);
qint64 fileLen(const QString& winPath);    // 53 when missing
qint64 fileLen(const ResolvedPath& path);
// Overwrites the target only once the whole copy is on disk: a failure (61 on a full disk)
// leaves the target as it was and no partial copy.
void fileCopy(const QString& from, const WritePath& to);
// The same copy put at `to` only where nothing stands there: false, nothing written, when
// something does (a file another program made meanwhile is kept).
bool fileCopyIfMissing(const QString& from, const NewOnlyPath& to);
// What a write that replaces `to` meets there, looked at before anything is written: its folder
// missing (76); something else than a plain file at its name (a folder, a link, a FIFO, a
// device), named and left as it is (75); a file closed to this account or on a medium that takes
// no writing, named (70, with its owner where the rights are the cause).
void checkReplaceable(const WritePath& to);
void kill(const WritePath& path);         // 53 when missing
void rename(const WritePath& from, const WritePath& to);   // 58 when the target exists
// Puts `from` in the place of `to` in one rename, `to` replaced when it exists: there is never a
// moment without `to`, and a failure leaves it as it was.
void replaceFile(const WritePath& from, const WritePath& to);
// The file's bytes under a second name too (kept), which must not exist: a hard link, or a
// checked copy where the file system has no links.
void keepUnder(const WritePath& path, const WritePath& kept);
// `to` kept under `kept`, then `from` put in its place in one rename: at every moment `to`
// is the old file or the new one, and the old bytes are under `to` or `kept`. When the
// rename fails the second name goes again and `to` is as it was.
void replaceKeeping(const WritePath& from, const WritePath& to, const WritePath& kept);
// Both paths lead to the same file (hard links, or one name under two letter cases).
bool sameFile(const QString& a, const QString& b);
// The renames made in the folder forced to the disk (nothing when that cannot be done).
void syncFolder(const QString& winFolder) noexcept;
// Removes from the folder the hidden copies the program's checked writes leave when killed
// (".NAME.nnnnnn"), none that a running write still holds; how many went (none once the folder's
// lock is gone).
int removeOwnTemporaries(const WritePath& folder) noexcept;
// Names (not paths) of the files matching a pattern with * and ?, matched without case,
// sorted; "C:\data\SVG*" lists folders too when folders is true.
QStringList dir(const QString& winPattern, bool folders = false);
// A rewrite through a temporary file of the caller's naming: the temporary file emptied,
// written whole and checked on disk (removed again when that fails), then put in place by
// replaceFile.
void writeTemporaryFile(const WritePath& temp, const QByteArray& bytes);
void discardTemporaryFile(const WritePath& temp) noexcept;
// A disk that fills up, as scenarios play it: from now on the files written under that folder
// (its subfolders too) get only `bytes` more bytes in all; a write that does not fit fails as
// on a full disk, with 61. A new file or copy given up gives its bytes back; the space of
// files replaced or deleted is not counted. A negative count lifts the limit.
void limitSpace(const QString& winFolder, qint64 bytes);
// A file-size limit (ulimit -f) then stops a write with 61, as a full disk does, instead of
// ending the program.
void keepRunningPastFileSizeLimit();
// A working file of one run of an operation: a checked copy of `from` beside `target`, under a
// hidden name of its own (".NAME.nnnnnn") that no other run takes, and held (locked) until the
// object ends, so that no start or other program takes it for a leftover (removeOwnTemporaries).
// Removed at the end unless it was put in place.
class WorkingCopy {
public:
    WorkingCopy(const QString& from, const WritePath& target);
    WorkingCopy(const QString& from, const NewOnlyPath& target) : WorkingCopy(from, target.path()) {}
    ~WorkingCopy();
    WorkingCopy(const WorkingCopy&) = delete;
    WorkingCopy& operator=(const WorkingCopy&) = delete;
    // Its Windows path, for the operation to open and fill it.
    const QString& path() const { return winPath_; }
    // replaceKeeping(path(), to, kept): the copy takes `to`'s place.
    void replaceKeeping(const WritePath& to, const WritePath& kept);
    // rename(path(), to): the copy takes the name `to`, which must not exist.
    void renameTo(const WritePath& to);
    void renameTo(const NewOnlyPath& to) { renameTo(to.path()); }
    // replaceFile(path(), to): the copy takes `to`'s place in one rename, `to` replaced.
    void replace(const WritePath& to);

private:
    struct Held;
    std::unique_ptr<Held> held_;
    QString winPath_;
    WritePath own() const;
};

// First name from base + number + ext that does not exist in the folder.
QString freeName(const QString& winFolder, const QString& base, const QString& ext);

} // namespace plat
