#include "settings/classes.h"
#include "kernel/globals.h"
#include "platform/files.h"
#include "platform/recordfile.h"
#include "platform/vb.h"
#include "settings/ficheclasse.h"
#include "settings/listesfichiers.h"

QString FichierClasses()
{
    return DossierDonnees + QStringLiteral("classe.ini");
}

ListesClasses LitListesClasses(const QString& fichier)
{
    ListesClasses listes;
    if (!plat::fileExists(fichier))
        return listes;
    plat::RecordFile f(fichier, FicheClasse::Length);
    const int nombre = f.count();
    for (int n = 1; n <= nombre; ++n) {
        const QString nom = FicheClasse::read(f.read(n)).nom;
        listes.lignes << nom;
        if (!vb::Trim(nom).isEmpty())
            listes.noms << vb::Trim(nom);
    }
    return listes;
}

QStringList ClassesProposees(const QString& fichier)
{
    plat::RecordFile(fichier, FicheClasse::Length).close();
    return LitListesClasses(fichier).noms;
}

QString NomClasseStocke(const QString& saisie)
{
    return vb::UCase(vb::Trim(saisie)).left(FicheClasse::Length);
}

bool ClasseExiste(const QString& fichier, const QString& saisie)
{
    // Compared in the form the add would store, so two names sharing their first 20
    // characters count as one.
    const QString cle = vb::Trim(NomClasseStocke(saisie));
    plat::RecordFile f(fichier, FicheClasse::Length);
    const int nombre = f.count();
    for (int n = 1; n <= nombre; ++n) {
        if (vb::UCase(vb::Trim(FicheClasse::read(f.read(n)).nom)) == cle)
            return true;
    }
    return false;
}

void AjouteClasse(const QString& fichier, const QString& saisie)
{
    plat::RecordFile f(fichier, FicheClasse::Length);
    f.append(FicheClasse{NomClasseStocke(saisie)}.write());
}

QString LitClasse(const QString& fichier, int numero)
{
    plat::RecordFile f(fichier, FicheClasse::Length);
    return FicheClasse::read(f.read(numero)).nom;
}

void RenommeClasse(const QString& fichier, int numero, const QString& reponse)
{
    plat::RecordFile f(fichier, FicheClasse::Length);
    QString nom = reponse.left(FicheClasse::Length);
    nom += QString(FicheClasse::Length - nom.size(), QLatin1Char(' '));
    if (vb::Trim(nom).isEmpty())
        nom = FicheClasse::read(f.read(numero)).nom;
    f.write(numero, FicheClasse{vb::UCase(nom)}.write());
}

void SupprimeClasse(const QString& fichier, int numero)
{
    SupprimeEnregistrement(fichier, FicheClasse::Length, numero);
}
