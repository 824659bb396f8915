#include "platform/fsdetail.h"
#include "platform/error.h"
#include <QDir>
#include <QFileInfo>
#include <cerrno>

namespace plat::detail {

void raiseOpenError(const QString& native, bool mustExist)
{
    const QFileInfo fi(native);
    if (!fi.dir().exists())
        throw Error(PathNotFound);
    if (!fi.exists()) {
        if (mustExist)
            throw Error(FileNotFound);
        throw Error(QFileInfo(fi.absolutePath()).isWritable() ? PathFileAccessError : PermissionDenied);
    }
    if (fi.isDir())
        throw Error(PathFileAccessError);
    throw Error(PermissionDenied);
}

void raiseWriteError()
{
    if (errno == ENOSPC || errno == EDQUOT)
        throw Error(61);
    throw Error(PathFileAccessError);
}

} // namespace plat::detail
