/*
 * Pairs data-folder file names with a callable that reads the file the way its module does, so a
 * caller can pick a file by name and run its real reading. The table is built once, on the first
 * call, and the lookup by name walks that same table. Results of the readings are dropped and
 * nothing is caught here, so a caller learns only whether a reading returned or threw.
 */
#include "lecteursfichiers.h"
#include "accounts/fichesfinances.h"
#include "accounts/fichiersfinanciers.h"
#include "attendance/entry/ficheassiduite.h"
#include "attendance/entry/registrejours.h"
#include "exchange/import/filtreimport.h"
#include "kernel/anneedossier.h"
#include "kernel/ficheimpression.h"
#include "platform/printhandoff.h"
#include "platform/recordfile.h"
#include "platform/textfile.h"
#include "pupils/record/fichecodepostal.h"
#include "pupils/record/listesadresses.h"
#include "pupils/selection/ficherequete.h"
#include "settings/classes.h"
#include "settings/enseignants.h"
#include "settings/ficheclasse.h"
#include "settings/ficheenseignant.h"
#include "settings/fichelibelle.h"
#include "settings/fichelogiciel.h"
#include "settings/fichesbases.h"
#include "settings/fieldchoice.h"
#include "settings/gestjour.h"
#include "settings/parascol.h"
#include "start/motdepasse.h"
#include "supplies/tva.h"
#include "tools/fichedocument.h"

namespace lecteursfichiers {

// The header's extern declaration gives this const external linkage; without it each source file
// would keep its own. The finance and TVA entries read in this folder whatever path they are
// handed.
const QString D = QStringLiteral("C:\\Perlinor\\datas\\");

namespace {

// A record file's whole reading through the platform, for the files whose reader is a form's.
void litEnregistrements(const QString& chemin, int longueur)
{
    plat::RecordReader f(plat::toRead(chemin), longueur);
    // Records are numbered from 1, so the last one read is count() itself. With a count of 0
    // nothing is read, and only the opening is exercised.
    for (int n = 1; n <= f.count(); ++n)
        f.read(n);
}

} // namespace

const std::vector<Lecteur>& lecteurs()
{
    // The kind of file is captured by value because the callable outlives this call inside the
    // static table; a reference would dangle.
    const auto comptes = [](Fichier f) { return [f](const QString&) { FichiersFinanciers(D).contenu(f); }; };
    const auto enregistrements = [](int longueur) {
        return [longueur](const QString& c) { litEnregistrements(c, longueur); };
    };
    // The length given to enregistrements must be the one in the entry's second column, since
    // nothing compares the two. Entries whose callable leaves its parameter unnamed ignore the
    // path passed in: for those, a copy placed elsewhere is not what gets read.
    static const std::vector<Lecteur> l = {
        {"classe.ini", FicheClasse::Length, [](const QString& c) { LitListesClasses(c); }},
        {"listens2.ini", FicheEnseignant::Length, [](const QString& c) { LignesEnseignants(c); }},
        {"LOGEXT.INI", FicheLogiciel::Length, enregistrements(FicheLogiciel::Length)},
        {"VILLE.INI", FicheVille::Length, [](const QString& c) { EntreesVilles(c); }},
        {"LIEUX.INI", FicheLibelle::Length, [](const QString& c) { EntreesLibelles(c); }},
        {"RUE.INI", FicheLibelle::Length, [](const QString& c) { EntreesLibelles(c); }},
        {"MEDECIN.INI", FicheMedecin::Length, [](const QString& c) { EntreesMedecins(c); }},
        {"CodeVill.INI", FicheCodePostal::Length, [](const QString& c) { CodePostalDeVille(c, QStringLiteral("X")); }},
        {"requete.ini", FicheRequete::Length, [](const QString& c) { LitRequetes(c); }},
        {"Document.ini", FicheDocument::Length, [](const QString& c) { NomsDocuments(c); }},
        {"filtres.ini", FiltreImport::Length, enregistrements(FiltreImport::Length)},
        {"finances.fin", FicheOperation::Length, comptes(Fichier::Finances)},
        {"comptes.fin", FicheCompte::Length, comptes(Fichier::Comptes)},
        {"classes.fin", FicheCompte::Length, comptes(Fichier::Classes)},
        {"chapitres.fin", FicheCompte::Length, comptes(Fichier::Chapitres)},
        {"ELEVES2.PRS", FicheAssiduite::Length, enregistrements(FicheAssiduite::Length)},
        {"RADIES.PRS", FicheAssiduite::Length, enregistrements(FicheAssiduite::Length)},
        {"Nombre.jrs", 4, [](const QString&) { LitNombreJours(); }},
        {"PERLINOR.PWD", FicheCode::Length, [](const QString& c) { LitFicheCode(c); }},
        {"parascol.ini", FicheLibelle::Length, [](const QString& c) { LegendesDivers(c); }},
        {"LIBEL.INI", 0, [](const QString& c) { plat::readLines(plat::toRead(c)); }},
        {"impression.ini", FicheImpression::Length, [](const QString&) { LitFicheImpression(1); }},
        {"TVA.ini", FichierTVA::Length, [](const QString&) { FichierTVA(D).tousLesTaux(); }},
        {"affiche.ini", 0, [](const QString& c) { LitTableChamps(c); }},
        {"export.ini", 0, [](const QString& c) { LitTableChamps(c); }},
        {"impress1.ini", 0, [](const QString& c) { LitTableChamps(c); }},
        {"logicimp.ini", 0, [](const QString& c) { plat::readPrintProgramLines(plat::toRead(c)); }},
        {"GESTJ.INI", 0, [](const QString&) { LitDrapeauxGestJour(); }},
        {"ANSCOL.INI", 0, [](const QString&) { LitFichierAnneeDossier(); }},
    };
    return l;
}

// The pointer aims into the static table, which is const and never grows, so it stays valid after
// the call and must not be deleted. "lieux.ini" finds the "LIEUX.INI" entry; a name with a folder
// in front finds nothing and gives null.
const Lecteur* lecteur(const QString& nom)
{
    for (const Lecteur& l : lecteurs())
        if (nom.compare(QLatin1String(l.nom), Qt::CaseInsensitive) == 0)
            return &l;
    return nullptr;
}

} // namespace lecteursfichiers
