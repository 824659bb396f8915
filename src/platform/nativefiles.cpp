/*
 * A thin public face: apart from the folder listing test, which asks the system itself, each
 * function hands its arguments unchanged to its namesake in plat::detail, so both sides share one
 * implementation.
 */
#include "platform/nativefiles.h"
#include "platform/fsdetail.h"
#include <QFile>
#include <cerrno>
#include <dirent.h>

namespace plat::native {

int rename(const QString& from, const QString& to, bool noReplace)
{
    return detail::renameNative(from, to, noReplace);
}

void refuseOddTarget(const QString& path)
{
    detail::refuseOddTarget(path);
}

void keepUnder(const QString& path, const QString& keptPath)
{
    detail::keepUnder(path, keptPath);
}

bool sameFile(const QString& a, const QString& b)
{
    return detail::sameFile(a, b);
}

int listFolderError(const QString& folder)
{
    // Opening alone settles it: no entry is read, so an empty folder gives 0 as a full one does.
    DIR* d = ::opendir(QFile::encodeName(folder).constData());
    if (!d)
        return errno;
    ::closedir(d);
    return 0;
}

void syncFolder(const QString& folder) noexcept
{
    detail::syncFolder(folder);
}

void giveRights(const QString& path, const QString& target) noexcept
{
    detail::giveRights(path, target);
}

void raiseOpenError(const QString& path, bool mustExist, int err)
{
    detail::raiseOpenError(path, mustExist, err);
}

} // namespace plat::native
