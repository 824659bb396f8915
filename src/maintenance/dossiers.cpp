#include "maintenance/dossiers.h"
#include "platform/drivemap.h"
#include "platform/error.h"
#include "platform/files.h"
#include "platform/nativefiles.h"
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>

QStringList FichiersDuDossier(const QString& dossier)
{
    const QString base = plat::DriveMap::instance().resolve(dossier);
    // A folder this account may not list is never taken for an empty one.
    if (QFileInfo(base).isDir() && plat::native::listFolderError(base) != 0)
        throw plat::Error::refused(base);
    const QStringList noms = plat::dir(dossier + QStringLiteral("*.*"));
    if (noms.isEmpty())
        return noms;
    // The listing also holds special files and links to nothing: only real files are copied.
    QStringList fichiers;
    for (const QString& n : noms)
        if (!FichierDeTravail(n) && QFileInfo(base + u'/' + n).isFile())
            fichiers += n;
    return fichiers;
}

bool FichierDeTravail(const QString& nom)
{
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
        return false;
    }
    if (!f.open(QIODevice::ReadOnly))
        return false;
    qint64 lu = 0;
    QByteArray bloc;
    while (!(bloc = f.read(1 << 16)).isEmpty())
        lu += bloc.size();
    return f.error() == QFileDevice::NoError && lu == f.size();
}

bool SauvegardeNumeroPrise(const QString& dossierDonnees, int n)
{
    const QString nom = dossierDonnees + QStringLiteral("SVG") + QString::number(n);
    return plat::folderExists(nom) || plat::fileExists(nom);
}

void VerifieDossier(const QString& lecteur, const QString& chemin)
{
    plat::DriveMap& carte = plat::DriveMap::instance();
    if (lecteur.size() != 2 || lecteur.at(1) != u':' || !lecteur.at(0).isLetter()
        || !carte.driveExists(lecteur.at(0).toUpper()))
        throw plat::Error(plat::DeviceUnavailable);
    const QFileInfo fi(carte.resolve(lecteur + chemin));
    if (fi.isDir())
        return;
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
        return QString();
    }
    const QFileInfo fi(natif);
    const QString canonique = fi.canonicalFilePath();
    return canonique.isEmpty() ? QDir::cleanPath(natif) : canonique;
}

} // namespace

bool MemeDossier(const QString& a, const QString& b)
{
    const QString na = cheminNatif(a);
    return !na.isEmpty() && na == cheminNatif(b);
}
