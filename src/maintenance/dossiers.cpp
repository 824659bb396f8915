/*
 * Decides which entries of a folder are plain files to copy, words the reason for those left out,
 * and checks folder paths. Windows paths are turned into native ones by the drive map before Qt
 * examines them, and link targets are turned back for the messages. FichiersDuDossier and
 * NomsLaisses share the filter FichierDeTravail. The latter takes the names already chosen and has
 * PourquoiNonCopie explain the others, which in turn leans on NonFichier.
 */
#include "maintenance/dossiers.h"
#include "platform/drivemap.h"
#include "platform/error.h"
#include "platform/etatfichier.h"
#include "platform/files.h"
#include "platform/nativefiles.h"
#include "platform/vb.h"
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <memory>

QStringList FichiersDuDossier(const QString& dossier)
{
    const QString base = plat::DriveMap::instance().resolve(dossier);
    // A folder this account may not list is never taken for an empty one.
    if (QFileInfo(base).isDir() && plat::native::listFolderError(base) != 0)
        throw plat::Error::refused(base);
    // The pattern is appended directly, so dossier must end with its separator.
    const QStringList noms = plat::dir(dossier + QStringLiteral("*.*"));
    if (noms.isEmpty())
        return noms;
    // The listing also holds special files and links to nothing: only real files are copied.
    QStringList fichiers;
    // isFile follows links: a link to a real file is kept, while one to a folder or to nothing is
    // dropped.
    for (const QString& n : noms)
        if (!FichierDeTravail(n) && QFileInfo(base + u'/' + n).isFile())
            fichiers += n;
    return fichiers;
}

QString NonFichier(const QString& chemin)
{
    return NonFichier(plat::ResolvedPath::of(chemin));
}

QString LienVers(const plat::ResolvedPath& chemin)
{
    const QFileInfo lien(chemin.native());
    // exists looks at the link's target, so a dangling link gives an empty text here; NonFichier
    // is the one that describes it.
    if (!lien.isSymLink() || !lien.exists())
        return {};
    const QString cible = lien.symLinkTarget();
    const QString windows = plat::DriveMap::instance().toWindows(cible);
    // A target with no Windows form is shown by its native path instead.
    return QStringLiteral("un lien vers ") + (windows.isEmpty() ? cible : windows);
}

QString NonFichier(const plat::ResolvedPath& chemin)
{
    QString cible;
    switch (plat::entryAt(chemin, &cible)) {
    case plat::Entry::None:
    case plat::Entry::File:
        return {};
    case plat::Entry::Folder:
        return QStringLiteral("un dossier");
    case plat::Entry::DanglingLink: {
        const QString windows = plat::DriveMap::instance().toWindows(cible);
        return QStringLiteral("un lien vers ") + (windows.isEmpty() ? cible : windows)
            + QStringLiteral(", qui n'existe pas");
    }
    case plat::Entry::Other:
        break;
    }
    return QStringLiteral("ni un fichier ni un dossier (un tube ou un périphérique)");
}

QString PourquoiNonCopie(const QString& chemin)
{
    std::unique_ptr<plat::Error> pourquoi;
    plat::Finding trouve = plat::Finding::Whole;
    try {
        trouve = plat::examine(chemin, {}, &pourquoi);
    } catch (const plat::Error&) {
        // A name Windows cannot hold: left to the copy, which fails on it and names it with its cause.
        return {};
    }
    switch (trouve) {
    // A cut file or one past the bound gives no reason either, since damage does not keep a file
    // out of the copy.
    case plat::Finding::Missing:
    case plat::Finding::Whole:
    case plat::Finding::Cut:
    case plat::Finding::PastBound:
        return {};
    case plat::Finding::NotAFile:
        break;
    case plat::Finding::Unreadable:
        return pourquoi ? pourquoi->description() : QStringLiteral("un fichier qui ne peut pas être lu");
    }
    // NotAFile covers links as well as things that are no file. When NonFichier has nothing to
    // say, a link is what remains.
    if (QString quoi = NonFichier(chemin); !quoi.isEmpty())
        return quoi;
    // A link to a file of another folder: the gate reads nothing through it.
    const QString cible = QFileInfo(plat::DriveMap::instance().resolve(chemin)).symLinkTarget();
    const QString windows = plat::DriveMap::instance().toWindows(cible);
    return QStringLiteral("un lien vers ") + (windows.isEmpty() ? cible : windows)
        + QStringLiteral(", hors du dossier");
}

QStringList NomsLaisses(const QString& dossier, const QStringList& pris)
{
    // The program's own names, never data of the school: its journals and marks ("~"), the
    // working files of its writes, the numbered backup folders.
    static const QRegularExpression sauvegarde(QStringLiteral("^SVG[0-9]+$"),
                                               QRegularExpression::CaseInsensitiveOption);
    QStringList laisses;
    for (const QString& nom : plat::dir(dossier + QStringLiteral("*.*"), true)) {
        if (pris.contains(nom, Qt::CaseInsensitive) || vb::Trim(nom).startsWith(u'~') || FichierDeTravail(nom))
            continue;
        QString pourquoi = PourquoiNonCopie(dossier + nom);
        // This relies on the exact wording of NonFichier: change it there and the numbered backup
        // folders would appear in the list. A plain file called "SVG3" is not skipped by this
        // test.
        if (pourquoi == QStringLiteral("un dossier") && sauvegarde.match(nom).hasMatch())
            continue;
        // An empty reason means the gate found nothing against the file, yet it is not among pris,
        // so the list still needs some words for it.
        if (pourquoi.isEmpty())
            pourquoi = QStringLiteral("un fichier qui ne peut pas être lu");
        laisses << nom + QStringLiteral(" (") + pourquoi + u')';
    }
    return laisses;
}

bool FichierDeTravail(const QString& nom)
{
    // Anchored at the end of the name only. The "$" must follow the last dot: "CLASSE.$01" is a
    // working file, "A$B.INI" is not.
    static const QRegularExpression travail(
        QStringLiteral("(-journal|-wal|-shm|-mj[0-9a-f]+|\\.[^.]*\\$[^.]*|\\.tmp)$"),
        QRegularExpression::CaseInsensitiveOption);
    return travail.match(nom).hasMatch();
}

bool FichierLisible(const QString& fichier)
{
    QFile f;
    try {
        f.setFileName(plat::DriveMap::instance().resolve(fichier));
    } catch (const plat::Error&) {
        // A path the drive map cannot find is a file that cannot be read.
        return false;
    }
    if (!f.open(QIODevice::ReadOnly))
        return false;
    qint64 lu = 0;
    QByteArray bloc;
    // read returns an empty block both at the end and on an error, so the loop's end proves
    // nothing by itself.
    while (!(bloc = f.read(1 << 16)).isEmpty())
        lu += bloc.size();
    // Both the error state and the byte count must agree. An empty file passes, with 0 bytes read
    // out of 0.
    return f.error() == QFileDevice::NoError && lu == f.size();
}

bool SauvegardeNumeroPrise(const QString& dossierDonnees, int n)
{
    const QString nom = dossierDonnees + QStringLiteral("SVG") + QString::number(n);
    // A plain file counts too, since a folder could not be created under the same name.
    return plat::folderExists(nom) || plat::fileExists(nom);
}

void VerifieDossier(const QString& lecteur, const QString& chemin)
{
    plat::DriveMap& carte = plat::DriveMap::instance();
    // The length is tested first, which makes the two character reads valid. "C" and "C:\" both
    // fail here as an unavailable device.
    if (lecteur.size() != 2 || lecteur.at(1) != u':' || !lecteur.at(0).isLetter()
        || !carte.driveExists(lecteur.at(0).toUpper()))
        throw plat::Error(plat::DeviceUnavailable);
    const QFileInfo fi(carte.resolve(lecteur + chemin));
    if (fi.isDir())
        return;
    // Something stands there but is no folder; this must come before the error for a missing path.
    if (fi.exists())
        throw plat::Error(plat::PathFileAccessError);
    throw plat::Error(plat::PathNotFound);
}

namespace {

QString cheminNatif(const QString& dossier)
{
    QString natif;
    try {
        natif = plat::DriveMap::instance().resolve(dossier);
    } catch (const plat::Error&) {
        // A path the drive map cannot find: the caller takes it for no folder.
        return QString();
    }
    const QFileInfo fi(natif);
    // The canonical path follows links and is empty when nothing exists there; the cleaned path
    // then lets missing folders be compared by name.
    const QString canonique = fi.canonicalFilePath();
    return canonique.isEmpty() ? QDir::cleanPath(natif) : canonique;
}

} // namespace

bool MemeDossier(const QString& a, const QString& b)
{
    const QString na = cheminNatif(a);
    // Without the first test, two paths that cannot be resolved would both be empty and count as
    // the same folder.
    return !na.isEmpty() && na == cheminNatif(b);
}
