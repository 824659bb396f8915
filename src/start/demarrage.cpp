#include "start/demarrage.h"
#include "attendance/entry/registrejours.h"
#include "kernel/anneedossier.h"
#include "kernel/configuration.h"
#include "kernel/globals.h"
#include "kernel/messages.h"
#include "platform/clock.h"
#include "platform/drivemap.h"
#include "platform/error.h"
#include "platform/etatfichier.h"
#include "platform/files.h"
#include "platform/recordfile.h"
#include "platform/textfile.h"
#include "platform/vb.h"
#include "settings/gestjour.h"
#include "start/configinitiale.h"
#include "start/motdepasse.h"
#include "ui/dialogs.h"
#include <algorithm>
#include <map>

namespace {

const QString Perlinor = QStringLiteral("Perlinor");

template <typename F>
void IgnoreErreur(F&& f)
{
    try {
        f();
    } catch (const plat::Error&) {
        // the load goes on with its next step whatever fails here
    }
}

// Step 8: C:\ current, C:\KTREP made when missing.
void PrepareDossierConfig()
{
    auto& dm = plat::DriveMap::instance();
    dm.chDrive(QStringLiteral("C"));
    dm.chDir(QStringLiteral("C:\\"));
    if (!plat::folderExists(QStringLiteral("C:\\KTREP")))
        dm.mkDir(plat::UngroupedPath(plat::Ungrouped::ProgramFolder, QStringLiteral("C:\\KTREP")));
    DossierConfig = QStringLiteral("C:\\KTREP");
}

// Step 8 after the first pass: each statement on its own.
void PrepareDossierConfigSansErreur()
{
    auto& dm = plat::DriveMap::instance();
    IgnoreErreur([&] { dm.chDrive(QStringLiteral("C")); });
    IgnoreErreur([&] { dm.chDir(QStringLiteral("C:\\")); });
    IgnoreErreur([&] {
        if (!plat::folderExists(QStringLiteral("C:\\KTREP")))
            dm.mkDir(plat::UngroupedPath(plat::Ungrouped::ProgramFolder, QStringLiteral("C:\\KTREP")));
    });
    DossierConfig = QStringLiteral("C:\\KTREP");
}

enum class Etape { Suite, Recommence, Fin };

// Step 12: a program folder that is not found is asked again and written as record 2.
Etape VerifieDossierProgramme()
{
    try {
        plat::DriveMap::instance().chDir(DossierProgramme);
        return Etape::Suite;
    } catch (const plat::Error& e) {
        if (e.number() != plat::PathNotFound)
            return Etape::Suite;
    }
    const QString r = ui::InputBox(QStringLiteral("Le répertoire ") + DossierProgramme
                                       + QStringLiteral(" n'existe pas. Veuillez redonner le chemin du "
                                                        "répertoire d'installation du programme."),
                                   Perlinor, QStringLiteral("C:\\Perlinor"));
    if (vb::Trim(r).isEmpty()) {
        AnnulationApplication();
        return Etape::Fin;
    }
    try {
        EcritEnregistrementConfig(2, r);
    } catch (const plat::Error& e) {
        AfficheErreur(e, ui::vbExclamation);
    }
    return Etape::Recommence;
}

// Steps 13 and 14: the program folder current, then the data folder, made when missing.
Etape VerifieDossierDonnees()
{
    auto& dm = plat::DriveMap::instance();
    IgnoreErreur([&] { dm.chDrive(DossierProgramme); });
    IgnoreErreur([&] { dm.chDir(DossierProgramme); });
    try {
        dm.chDir(DossierDonnees);
        return Etape::Suite;
    } catch (const plat::Error& e) {
        if (e.number() != plat::PathNotFound)
            return Etape::Suite;
    }
    const int r = ui::MsgBox(QStringLiteral("Le répertoire ") + DossierDonnees
                                 + QStringLiteral(" n'existe pas. Faut-il le créer ?"),
                             ui::vbYesNo + ui::vbExclamation, Perlinor);
    if (r != ui::vbYes) {
        AnnulationApplication();
        return Etape::Fin;
    }
    // A folder that cannot be made is said once, and the program ends as after No.
    try {
        dm.mkPath(plat::UngroupedPath(plat::Ungrouped::UserNamed, DossierDonnees));
    } catch (const plat::Error& e) {
        DossierNonCree(DossierDonnees, e);
        AnnulationApplication();
        return Etape::Fin;
    }
    IgnoreErreur([&] { dm.chDrive(DossierProgramme); });
    IgnoreErreur([&] { dm.chDir(DossierProgramme); });
    return Etape::Recommence;
}

} // namespace

void LitConfiguration(AffichageConfig& affichage)
{
    // A file without its two folders would make the drive's root the school's folder.
    if (!ConfigurationLisible(CheminConfig()))
        throw ConfigurationIncomplete(CheminConfig());
    plat::RecordFile f(plat::UngroupedPath(plat::Ungrouped::ProgramFolder, CheminConfig()), FicheConfig::Length);
    const int n = f.count();
    const QString donnees = FicheConfig::read(f.read(1)).texte;
    const QString programme = FicheConfig::read(f.read(2)).texte;
    if (n < 2 || donnees.isEmpty() || programme.isEmpty())
        throw ConfigurationIncomplete(CheminConfig());
    DossierDonnees = DossierAvecSeparateur(donnees);
    DossierProgramme = DossierAvecSeparateur(programme);
    if (n >= 3) {
        LecteurCDROM = vb::Left(FicheConfig::read(f.read(3)).texte, 1);
        affichage.cdrm = LecteurCDROM + QStringLiteral(":\\");
    }
    if (n > 3) {
        const double annee = vb::Val(FicheConfig::read(f.read(4)).texte);
        // A bad year is replaced for this run only: the file keeps what it holds.
        AnneeScolaire = AnneeScolaireValide(annee) ? vb::CInt(annee) : AnneeScolaireDuJour();
    } else {
        AnneeScolaire = AnneeScolaireDuJour();
        f.write(4, FicheConfig{vb::Str(AnneeScolaire)}.write());
    }
    affichage.anneeScolaire = TexteAnneeScolaire(AnneeScolaire);
    f.close();
}

bool PrepareDossiers(AffichageConfig& affichage)
{
    bool premierPassage = true;
    for (;;) {
        if (premierPassage) {
            // Without its configuration folder or file the start module has nothing to work
            // on: the failure is shown and the program ends.
            try {
                PrepareDossierConfig();
            } catch (const plat::Error& e) {
                AfficheErreur(e, ui::vbCritical);
                TermineApplication();
                return false;
            }
            premierPassage = false;
        } else {
            PrepareDossierConfigSansErreur();
        }
        // Only a missing file leads to the first configuration: one that cannot be read or
        // trusted is named and the program ends, having written nothing.
        try {
            if (!ConfigurationLisible(CheminConfig())) {
                if (!ConfigInitiale())
                    return false;
            } else {
                LitConfiguration(affichage);
            }
        } catch (const plat::Error& e) {
            AfficheErreur(e, ui::vbCritical);
            TermineApplication();
            return false;
        }

        Etape e = VerifieDossierProgramme();
        if (e == Etape::Fin)
            return false;
        if (e == Etape::Recommence)
            continue;
        e = VerifieDossierDonnees();
        if (e == Etape::Fin)
            return false;
        if (e == Etape::Suite)
            return true;
    }
}

std::optional<FicheCode> PrepareMotDePasse()
{
    const QString chemin = CheminMotDePasse();
    try {
        if (plat::fileState(chemin) == plat::FileState::Absent)
            CreeFicheCode(chemin);
    } catch (const plat::Error& e) {
        AfficheErreurFichier(chemin, e, ui::vbExclamation, true);
    }
    try {
        const std::optional<FicheCode> fiche = LitFicheCode(chemin);
        if (fiche)
            NoteProtectionLue(*fiche);
        return fiche;
    } catch (const plat::Error& e) {
        // Where no protection was ever turned on, the keypad would close the very tabs that mend
        // the file: the hub opens, and the file is named with what to do.
        if (ProtectionJamaisActivee()) {
            ui::MsgBox(TexteErreur(e)
                           + QStringLiteral("\nLa protection par code n'a jamais été activée dans ce dossier : "
                                            "Perlinor s'ouvre sans code. Pour réécrire ce fichier, cliquez « Sans "
                                            "protection » dans l'onglet « Protection et année en cours » des "
                                            "paramètres, ou restaurez-le depuis une sauvegarde (onglet Restauration)."),
                       ui::vbExclamation, QStringLiteral("Code d'Accès"));
            return FicheCode{};
        }
        // A code that cannot be checked keeps the module closed: the keypad is asked for, and
        // only the master code opens it. The restore's tab is behind it too: the way out named
        // is one outside Perlinor.
        ui::MsgBox(QString(TexteErreur(e)).remove(QStringLiteral(" (onglet Restauration)"))
                       + QStringLiteral("\nLe code d'accès ne peut pas être vérifié : le module reste fermé "
                                        "jusqu'à ce que le code soit donné. Sans le code, l'onglet Restauration "
                                        "reste fermé lui aussi : copiez vous-même le fichier PERLINOR.PWD d'une "
                                        "sauvegarde dans le dossier des données ")
                       + DossierDonnees
                       + QStringLiteral(", ou retirez-le de ce dossier (au besoin avec l'administrateur de "
                                        "l'ordinateur) : Perlinor en refait un, sans protection, au démarrage "
                                        "suivant."),
                   ui::vbExclamation, QStringLiteral("Code d'Accès"));
        FicheCode protege;
        protege.Protection = 1;
        return protege;
    }
}

bool GestJourDisponible()
{
    QStringList lignes;
    const auto manquant = [] { return plat::fileState(FichierGestJour()) == plat::FileState::Absent; };
    // Only a missing file is made, under its lock; a file there is only read.
    if (manquant()) {
        const auto issue = plat::writeUnder<GroupeGestJour>(DossierDonnees, [](const VerrouGestJour& verrou) {
            return CreeOptionsGestJour(verrou, QStringLiteral("N"));
        });
        if (issue.result && *issue.result)
            return true;
        if (issue.error) {
            AfficheErreur(*issue.error, ui::vbExclamation);
            // Not made: the button follows the file as it now is, another program's run of
            // today included; still missing, it stays lit as a new file would leave it.
            if (manquant())
                return true;
        }
    }
    try {
        lignes = plat::readLines(plat::toRead(FichierGestJour()));
    } catch (const plat::Error& e) {
        // Options that cannot be read have no date: the button goes off, and why is said.
        AfficheErreur(e, ui::vbExclamation);
        return false;
    }
    // A line 6 that is missing, empty or not a date leaves the daily management off.
    if (lignes.size() < 6)
        return false;
    const auto jour = vb::parseDate(vb::Trim(lignes[5]));
    return jour && *jour != plat::Clock::today();
}

std::optional<AnneeDuDossier> LitAnneeDuDossier()
{
    if (const std::optional<AnneeDossier> a = LitAnneeDossier())
        return AnneeDuDossier{a->annee, a->changement, false};
    // An earlier version's folder: the register is emptied by every change of year, so its days
    // are those of the year the data is in; a day an earlier build let in from another year is
    // outnumbered (the year of most days, the earlier of two as many). A register that cannot be
    // read tells nothing.
    try {
        if (plat::fileState(DossierDonnees + QStringLiteral("dates.mdb")) != plat::FileState::Readable)
            return std::nullopt;
        std::map<int, int> parAnnee;
        for (const JourRegistre& j : JoursParDate())
            if (j.jour.isValid())
                ++parAnnee[AnneeScolaireDe(j.jour)];
        const auto plus = std::max_element(parAnnee.begin(), parAnnee.end(),
                                           [](const auto& a, const auto& b) { return a.second < b.second; });
        if (plus == parAnnee.end() || !AnneeScolaireValide(plus->first))
            return std::nullopt;
        return AnneeDuDossier{plus->first, 0, true};
    } catch (const plat::Error&) {
        // A register that cannot be read tells nothing of the year: the machine keeps its own.
        return std::nullopt;
    }
}

QString AccordeAnneeDossier(bool annonceLointaine)
{
    QString mots;
    try {
        const std::optional<AnneeDuDossier> dossier = LitAnneeDuDossier();
        if (dossier && dossier->annee != AnneeScolaire) {
            const int avant = AnneeScolaire;
            AnneeScolaire = dossier->annee;
            mots = QStringLiteral("L'année scolaire de ce poste (%1) était %2 ; le dossier des données %3 est dans "
                                  "l'année scolaire %4")
                       .arg(CheminConfig(), NomAnneeScolaire(avant), DossierDonnees, NomAnneeScolaire(dossier->annee));
            if (dossier->duRegistre)
                mots += QStringLiteral(" (celle des jours de son registre des présences)");
            else if (dossier->changement == dossier->annee)
                mots += QStringLiteral(" (le changement d'année scolaire y a été fait)");
            mots += QStringLiteral(" : ce poste y travaille désormais aussi.");
            try {
                EcritEnregistrementConfig(4, vb::Str(AnneeScolaire));
            } catch (const plat::Error& e) {
                mots += QLatin1Char(' ') + TexteErreur(e) + QLatin1Char(' ') + CheminConfig();
            }
        }
    } catch (const plat::Error& e) {
        QString voie = VoieParametresAnnee();
        voie[0] = voie[0].toUpper();
        mots = TexteErreur(e)
            + QStringLiteral("\nCe poste travaille dans son année scolaire, %1, sans la comparer à celle du dossier "
                             "des données. ")
                  .arg(NomAnneeScolaire(AnneeScolaire))
            + voie + QStringLiteral(" : ce fichier sera refait.");
    }
    const QDate aujourdhui = plat::Clock::today();
    if (annonceLointaine && AnneeScolaireValide(AnneeScolaire)
        && EcartAnneeScolaire(AnneeScolaire, aujourdhui) == EcartAnnee::Lointaine) {
        QString voie = VoieParametresAnnee();
        voie[0] = voie[0].toUpper();
        if (!mots.isEmpty())
            mots += QStringLiteral("\n\n");
        mots += QStringLiteral("L'année scolaire de Perlinor, %1, est loin de celle d'aujourd'hui (%2) : les présences "
                               "d'aujourd'hui ne peuvent pas y être saisies. ")
                    .arg(NomAnneeScolaire(AnneeScolaire), NomAnneeScolaire(AnneeScolaireDe(aujourdhui)))
            + voie + QLatin1Char('.');
    }
    return mots;
}
