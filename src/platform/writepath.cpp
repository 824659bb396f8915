/*
 * Turns Windows paths, through the drive map, into the path types that the reading and writing
 * functions take. An UngroupedPath made for WholeFolder is refused unless the folder's whole lock
 * is held above it. A WritePath bound to a lock ends in lockGone when its native path is asked for
 * after that lock has expired.
 */
#include "platform/writepath.h"
#include "platform/drivemap.h"
#include "platform/error.h"
#include "platform/folderlock.h"

namespace plat {

UngroupedPath::UngroupedPath(Reason why, const QString& winPath)
    : WritePath(winPath, DriveMap::instance().resolve(winPath)), why_(why.why())
{
    // Tested after the base is built, since the lock is looked up from the resolved path; the
    // throw leaves no object to write through.
    if (why_ == Ungrouped::WholeFolder && !FolderLock::heldWholeAbove(*this))
        throw LockRefusal(QStringLiteral("Le fichier ") + winPath
                          + QStringLiteral(" n'est pas écrit : son dossier n'est pas tenu en entier par ce programme."));
}

UngroupedPath::UngroupedPath(ByItsMaker, Ungrouped why, const QString& winPath)
    : WritePath(winPath, DriveMap::instance().resolve(winPath)), why_(why)
{
}

void WritePath::lockGone() const
{
    throw LockRefusal(QStringLiteral("Le verrou du fichier ") + windows()
                      + QStringLiteral(" est déjà rendu : le fichier n'est pas écrit."));
}

ResolvedPath ResolvedPath::of(const QString& winPath)
{
    return ResolvedPath(winPath, DriveMap::instance().resolve(winPath));
}

ResolvedFolder::ResolvedFolder(const QString& winFolder)
    : win_(winFolder), native_(DriveMap::instance().resolve(winFolder))
{
}

QString ResolvedFolder::windowsOf(const QString& name) const
{
    // "C:\" takes the name as it is, "C:\ECOLE" gets a "\" first; an empty folder leaves the bare
    // name.
    const bool separated = win_.isEmpty() || win_.endsWith(u'\\') || win_.endsWith(u'/');
    return win_ + (separated ? QString() : QStringLiteral("\\")) + name;
}

QString ResolvedFolder::nativeOf(const QString& name) const
{
    return DriveMap::instance().resolveIn(native_, name);
}

} // namespace plat
