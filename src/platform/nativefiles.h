#pragma once
// File operations by native path, each name taken exactly as given (no matching without case):
// for the callers that must name one file among names that differ only in letter case (the
// restore's swaps) or that SQLite itself names. Everything else goes through files.h by
// Windows path. Failures raise plat::Error where they say so.
#include <QString>

namespace plat::native {

// One rename, in one system call: 0, or the errno. noReplace fails with EEXIST when the target
// exists.
int rename(const QString& from, const QString& to, bool noReplace = false);
// The file's bytes under a second name that does not exist yet: a hard link, or a checked copy
// where the file system has no links. Raises plat::Error. (By Windows path: plat::keepUnder.)
void keepUnder(const QString& path, const QString& keptPath);
// Both names lead to the same file (the same inode).
bool sameFile(const QString& a, const QString& b);
// The folder's entries forced to the disk, so that renames made in it survive a power cut.
void syncFolder(const QString& folder) noexcept;
// The error of a file that could not be opened: 76 when its folder is missing, 53 when it must
// exist and does not, 70 when access is refused, else 75.
[[noreturn]] void raiseOpenError(const QString& path, bool mustExist);

} // namespace plat::native
