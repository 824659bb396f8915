#pragma once
// Internal to platform/ (only its own files and its tests include it): the error number of a
// failed file operation, and the one way bytes reach a file (every write's result checked, a new
// file checked on disk before it takes its name). The rest of the program has the public faces:
// files.h by Windows path (keepUnder, replaceKeeping, the checked writes, WorkingCopy) and
// nativefiles.h by exact native name (NewFile, the checked write of a new file, among them).
#include "platform/nativefiles.h"
#include <QString>
#include <QtGlobal>
#include <cerrno>
#include <vector>

namespace plat::detail {

// The error of a file that could not be opened (or created) with this errno: 76 when its folder
// is missing, 53 when it must exist and does not, 70 when access is refused (Error::refused: the
// file, or the folder that refused to make it, named with its owner); a file that could not be
// made, by the system's cause (Error::creationFailure: no room, no room for a new file); else 75.
[[noreturn]] void raiseOpenError(const QString& native, bool mustExist, int err = errno);
// The error of a write of the file at native that failed with this errno (Error::writeFailure):
// 61 when the disk is full (no space, quota, or the file-size limit), the file named with what to
// do; a read-only medium or the rights said as such; else 75 with the system's cause.
[[noreturn]] void raiseWriteError(int err, const QString& native);

// What stands at a name when it is no plain file, in words: "un dossier", "un lien vers …" (any
// link, whatever it leads to), "un tube ou un périphérique…"; "" for nothing or a plain file.
QString oddEntry(const QString& native);
// A write that would replace the file at native: refused (Error::notAFile) when something else
// than a plain file stands there, which is left as it is.
void refuseOddTarget(const QString& native);

// Every byte written at pos (at the descriptor's position when pos < 0), as far as the disk
// takes them. 0, or the errno of the failure. native names the file, for the space limits.
int writeAll(int fd, const QString& native, const char* data, qint64 size, qint64 pos = -1);
// From now on the files under that folder get only `bytes` more bytes in all; a write that
// does not fit fails with ENOSPC, as on a full disk (see plat::limitSpace). A new file given up
// gives its bytes back.
void limitSpace(const QString& nativeFolder, qint64 bytes);
void releaseSpace(const QString& native, qint64 bytes);
// Tests: from now on each write under a space limit, and each return of space, noted in order
// (the file, its bytes; a return negative), so that a test finds the allowance that stops each
// write; nullptr stops the notes.
struct SpaceUse {
    QString native;
    qint64 bytes;
};
void noteSpaceUse(std::vector<SpaceUse>* uses);

// The rights a file written at nativeTarget takes, whatever the process's umask, so that every
// account the folder lets write can write it too: those of the file it replaces and its group,
// else every account's reading and writing (0666) less what the folder's own rights withhold
// and the folder's group (a group only where this account may give it: it belongs to it). Given to the open file fd, or to the file at native
// (its owner's doing: nothing otherwise). made: fd is the file just made under that name, which
// replaces nothing.
void giveRights(int fd, const QString& nativeTarget, bool made = false) noexcept;
void giveRights(const QString& native, const QString& nativeTarget) noexcept;
// A folder made by the program takes its parent's rights, set-group-ID bit included, and its
// parent's group (where this account belongs to it), whatever the umask.
void giveFolderRights(const QString& nativeFolder) noexcept;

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

using NewFile = plat::native::NewFile;

// A lock file (the folder's, a step's) opened for writing where this account may, else for
// reading (writable false); -1 with errno saying why neither: the folder read-only or full, the
// file unreadable, or EEXIST where something else than a plain file holds the name (a folder, a
// link, a FIFO, a device), which is left as it is. Made 0666 whatever the umask, and mended so
// when this account owns it, so that every account that can write the folder may hold the lock
// whole.
int openLockFile(const QByteArray& path, bool& writable);
// Whether the lock file open as fd is still the one at its name (same device and inode): a lock
// taken on one that was removed or replaced since its opening keeps no one else out.
bool stillAtName(int fd, const QByteArray& path);

} // namespace plat::detail
