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

namespace {

// Something else than a plain file at a side file's name: SQLite's own working file, which no
// backup holds and no restore puts back, so the way out is to take it away, never the restore.
plat::Error oddSideFile(const plat::ResolvedPath& database, const plat::ResolvedPath& side, const QString& what)
{
    const QString& base = database.windows();
    const QString& shown = side.windows();
    return plat::Error::notAFile(side.native(), what, false)
        .reworded(QStringLiteral("À la place du fichier ") + (shown.isEmpty() ? side.native() : shown)
                  + QStringLiteral(" se trouve ") + what
                  + QStringLiteral(" : c'est le nom du fichier de travail que la base ")
                  + (base.isEmpty() ? database.native() : base)
                  + QStringLiteral(" fait à côté d'elle, et Perlinor n'ouvre pas la base tant qu'il est là. La base "
                                   "elle-même n'a pas été touchée. Ce n'est pas un fichier de l'école : aucune "
                                   "sauvegarde n'en contient. Retirez-le ou renommez-le (au besoin avec "
                                   "l'administrateur de l'ordinateur), puis recommencez."));
}

} // namespace

void checkSideFiles(const plat::ResolvedPath& database)
{
    // SQLite names them after the database's own name on disk, letter case included.
    for (const char* suffix : {"-journal", "-wal", "-shm"}) {
        const plat::ResolvedPath side = database.suffixed(QLatin1String(suffix));
        const QByteArray name = QFile::encodeName(side.native());
        struct ::stat st {};
        if (::lstat(name.constData(), &st) != 0)
            continue;
        // Even a link within the folder: SQLite would write the journal through it.
        if (S_ISLNK(st.st_mode))
            throw oddSideFile(database, side, QStringLiteral("un lien vers ") + QFile::symLinkTarget(side.native()));
        if (S_ISDIR(st.st_mode))
            throw oddSideFile(database, side, QStringLiteral("un dossier"));
        if (!S_ISREG(st.st_mode))
            throw oddSideFile(database, side, QStringLiteral("un tube ou un périphérique, pas un fichier"));
        std::unique_ptr<plat::Error> why;
        const plat::Finding finding = plat::examine(side, {}, &why);
        if ((finding == plat::Finding::NotAFile || finding == plat::Finding::Unreadable) && why)
            throw *why;
    }
}

} // namespace db
