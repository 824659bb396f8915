#include "settings/enseignants.h"
#include "kernel/globals.h"
#include "platform/files.h"
#include "platform/recordfile.h"
#include "platform/vb.h"
#include "settings/listesfichiers.h"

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
    if (!plat::fileExists(fichier))
        return lignes;
    plat::RecordFile f(fichier, FicheEnseignant::Length);
    const int nombre = f.count();
    for (int n = 1; n <= nombre; ++n)
        lignes << LigneEnseignant(FicheEnseignant::read(f.read(n)));
    return lignes;
}

FicheEnseignant LitEnseignant(const QString& fichier, int numero)
{
    plat::RecordFile f(fichier, FicheEnseignant::Length);
    return FicheEnseignant::read(f.read(numero), false);
}

void EcritEnseignant(const QString& fichier, int numero, const FicheEnseignant& fiche)
{
    plat::RecordFile f(fichier, FicheEnseignant::Length);
    if (numero == NouvelEnseignant)
        f.append(fiche.write());
    else
        f.write(numero, fiche.write());
}

void SupprimeEnseignant(const QString& fichier, int numero)
{
    SupprimeEnregistrement(fichier, FicheEnseignant::Length, numero);
}
