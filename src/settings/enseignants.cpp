#include "settings/enseignants.h"
#include "kernel/globals.h"
#include "platform/etatfichier.h"
#include "platform/files.h"
#include "platform/recordfile.h"
#include "platform/vb.h"

QString FichierEnseignants()
{
    return DossierDonnees + QStringLiteral("listens2.ini");
}

QString LigneEnseignant(const FicheEnseignant& fiche)
{
    return vb::Trim(fiche.nom) + QLatin1Char(' ') + vb::Trim(fiche.prenom) + QLatin1Char(' ') + vb::Trim(fiche.classe);
}

QStringList LignesEnseignants(const QString& fichier)
{
    QStringList lignes;
    // Only a missing list is empty: a folder, a FIFO, a link out or a closed file is named.
    if (!plat::readableFile(fichier))
        return lignes;
    plat::RecordReader f(plat::toRead(fichier), FicheEnseignant::Length);
    const int nombre = f.count();
    for (int n = 1; n <= nombre; ++n)
        lignes << LigneEnseignant(FicheEnseignant::read(f.read(n)));
    return lignes;
}

FicheEnseignant LitEnseignant(const QString& fichier, int numero)
{
    plat::RecordReader f(plat::toRead(fichier), FicheEnseignant::Length);
    return FicheEnseignant::read(f.read(numero), false);
}

bool EcritEnseignant(const VerrouEnseignants& verrou, int numero, const FicheEnseignant& lu,
                     const FicheEnseignant& fiche, int egauxAffiches)
{
    plat::RecordFile f(verrou.file(), FicheEnseignant::Length);
    if (numero == NouvelEnseignant) {
        f.append(fiche.write());
        return true;
    }
    QByteArray tout;
    for (int n = 1; n <= f.count(); ++n)
        tout += f.read(n);
    const QByteArray vu = lu.write();
    const QList<int> trouve = RetrouveChoisis(
        tout, FicheEnseignant::Length,
        {{numero, [&vu](const QByteArray& rec) { return FicheEnseignant::read(rec, false).write() == vu; },
          egauxAffiches, LigneEnseignant(lu)}});
    if (trouve.isEmpty())
        return false;
    f.write(trouve.first(), fiche.write());
    return true;
}

bool SupprimeEnseignant(const VerrouEnseignants& verrou, int numero, const QString& ligneAffichee, int egauxAffiches)
{
    return RetireChoisis(
        verrou, "listens2.ini", FicheEnseignant::Length,
        {{numero, [&ligneAffichee](const QByteArray& rec) {
              return LigneEnseignant(FicheEnseignant::read(rec)) == ligneAffichee;
          },
          egauxAffiches, ligneAffichee.trimmed()}});
}
