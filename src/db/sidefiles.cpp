#include "db/sidefiles.h"
#include "platform/error.h"
#include "platform/etatfichier.h"
#include "platform/writepath.h"
#include <QFile>
#include <memory>
#include <sys/stat.h>

namespace db {

void checkSideFiles(const QString& winPath)
{
    checkSideFiles(plat::ResolvedPath::of(winPath));
}

void checkSideFiles(const plat::ResolvedPath& database)
{
    // SQLite names them after the database's own name on disk, letter case included.
    for (const char* suffix : {"-journal", "-wal", "-shm"}) {
        const plat::ResolvedPath side = database.suffixed(QLatin1String(suffix));
        struct ::stat st {};
        if (::lstat(QFile::encodeName(side.native()).constData(), &st) != 0)
            continue;
        // Even a link within the folder: SQLite would write the journal through it.
        if (S_ISLNK(st.st_mode))
            throw plat::Error::notAFile(side.native(),
                                        QStringLiteral("un lien vers ") + QFile::symLinkTarget(side.native()), false);
        std::unique_ptr<plat::Error> why;
        const plat::Finding finding = plat::examine(side, {}, &why);
        if ((finding == plat::Finding::NotAFile || finding == plat::Finding::Unreadable) && why)
            throw *why;
    }
}

} // namespace db
