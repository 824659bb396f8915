// The operations that take a lock by hand, and those that take the data folder whole, each driven
// once through its usual path with the scripted boxes' lock check on: a box shown while a step or
// group lock is held, or the folder held whole, fails its row. Each list is checked against the
// code: every source file that takes such a lock has its rows here, and no row names one that
// takes none.
#include "dossierpresences.h"
#include "accounts/creation.h"
#include "accounts/fichiersfinanciers.h"
#include "attendance/entry/registrejours.h"
#include "attendance/entry/saisiejour.h"
#include "kernel/configuration.h"
#include "kernel/ficheimpression.h"
#include "kernel/verroudonnees.h"
#include "maintenance/changementannee.h"
#include "maintenance/reprise.h"
#include "maintenance/restauration.h"
#include "maintenance/sauvegarde.h"
#include "platform/folderlock.h"
#include "settings/fieldchoice.h"
#include "settings/parascol.h"
#include "start/bilanverification.h"
#include "start/motdepasse.h"
#include "start/remisepresences.h"
#include "support/interruption.h"
#include "ui/dialogs.h"
#include <QDirIterator>
#include <QRegularExpression>
#include <gtest/gtest.h>
#include <functional>
#include <set>

namespace {

struct Operation {
    const char* fichier; // under src/
    const char* nom;
    // Its usual path, the answers it asks queued first; null: not driven here, pourquoi says why.
    std::function<void(ui::ScriptedDialogs&)> mene;
    const char* pourquoi = nullptr;
};

const std::vector<Operation>& operations()
{
    static const std::vector<Operation> liste = {
        {"attendance/entry/majfichierpresences.cpp", "fpresences_Click (the rebuild)",
         [](ui::ScriptedDialogs&) { EXPECT_TRUE(fpresences_Click()); }},
        {"attendance/entry/registrejours.cpp", "LitNombreJours (the missing counter made)",
         [](ui::ScriptedDialogs&) {
             plat::kill(CheminEssai(Donnees + u("Nombre.jrs")));
             LitNombreJours();
         }},
        {"attendance/entry/registrejours.cpp", "RepareNombreJours (the module's opening)",
         [](ui::ScriptedDialogs&) { RepareNombreJours(); }},
        {"attendance/entry/registrejours.cpp", "TrouveOuCreeJour (a day created)",
         [](ui::ScriptedDialogs&) { EXPECT_EQ(TrouveOuCreeJour(QDate(2026, 12, 11), 3).issue, ResultatJour::Cree); }},
        {"attendance/entry/saisiejour.cpp", "EnregistreJourService (a day's entry)",
         [](ui::ScriptedDialogs& boites) {
             MajFichierPresences();
             boites.input(u("3"));
             EnregistreJourService(3, 1, {true, false}, [](const QString& invite, const QString& titre,
                                                          const QString& defaut) {
                 return ui::InputBox(invite, titre, defaut);
             });
         }},
        {"attendance/entry/saisiejour.cpp", "EnregistreNouveauJour (a new day registered with its codes)",
         [](ui::ScriptedDialogs& boites) {
             MajFichierPresences();
             boites.input(u("3"));
             const std::vector<LigneSaisie> lignes = LignesSaisie(3);
             std::vector<bool> selection(lignes.size());
             selection.front() = true;
             EnregistreNouveauJour(QDate(2026, 12, 10), lignes, selection,
                                   [](const QString& invite, const QString& titre, const QString& defaut) {
                                       return ui::InputBox(invite, titre, defaut);
                                   });
         }},
        {"start/remisepresences.cpp", "RemisePresences::execute (the start's reset)",
         [](ui::ScriptedDialogs&) {
             BilanVerification bilan;
             RemisePresences(bilan).execute(true);
         }},
        {"maintenance/changementannee.cpp", "ChangementAnneeFichiers (the change of year)",
         [](ui::ScriptedDialogs& boites) {
             const OperationDossier operation(u("Changement d'année scolaire"), u("changement d'année scolaire"),
                                              OperationDossier::Duree::JusquAuPassage);
             boites.answer(ui::vbOK);
             EXPECT_TRUE(ChangementAnneeFichiers(
                 operation, [] { ui::MsgBox(u("Conseil"), ui::vbOKOnly, u("Changement d'année scolaire")); },
                 u("C:\\Sauvegarde\\")))
                 << qPrintable(boites.transcript().join(u'\n'));
         }},
        {"kernel/ficheimpression.cpp", "CreeImpressionIni (made while missing)",
         [](ui::ScriptedDialogs&) { CreeImpressionIni(); }},
        {"settings/parascol.cpp", "CreeParascol (made while missing)",
         [](ui::ScriptedDialogs&) { EXPECT_TRUE(CreeParascol(DossierDonnees + u("parascol.ini"))); }},
        {"settings/fieldchoice.cpp", "ChargeTableChamps (made while missing)",
         [](ui::ScriptedDialogs&) { ChargeTableChamps("affiche.ini", TableChamps::parDefaut(), JeuDrapeaux::complet()); }},
        {"start/motdepasse.cpp", "EcritProtection, EcritCode (the protection's record)",
         [](ui::ScriptedDialogs&) {
             EcritProtection(DossierDonnees + u("PERLINOR.PWD"), FicheCode{});
             EcritCode(DossierDonnees + u("PERLINOR.PWD"), FicheCode{});
         }},
        {"accounts/creation.cpp", "CreeFichiersFinanciers (the accounts' creation)",
         [](ui::ScriptedDialogs& boites) {
             boites.input(u("Banque"));
             boites.answer(ui::vbYes);
             boites.input(u("100"));
             CreeFichiersFinanciers(FichiersFinanciers(DossierDonnees));
         }},
        {"maintenance/sauvegarde.cpp", "Sauvegarde (the backup folder's step, the accounts' lock: regleComptes)",
         [](ui::ScriptedDialogs& boites) {
             boites.input(u("C:\\SVGESSAI"));
             boites.answer(ui::vbOK); // the folder made
             boites.answer(ui::vbOK);
             int type = 2;
             EXPECT_EQ(Sauvegarde(type), IssueSauvegarde::Faite) << qPrintable(boites.transcript().join(u'\n'));
         }},
    };
    return liste;
}

// The source files of src/ outside the platform (and the one file named) where the pattern stands.
std::set<std::string> fichiersOu(const QRegularExpression& motif, const QString& horsDe = {})
{
    const QString src = QStringLiteral(PERLINOR_SOURCE "/src/");
    std::set<std::string> trouves;
    QDirIterator it(src, {QStringLiteral("*.cpp")}, QDir::Files, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString chemin = it.next();
        const QString relatif = chemin.mid(src.size());
        if (relatif.startsWith(QStringLiteral("platform/")) || relatif == horsDe)
            continue;
        QFile f(chemin);
        if (!f.open(QIODevice::ReadOnly))
            ADD_FAILURE() << qPrintable(chemin);
        if (motif.match(QString::fromUtf8(f.readAll())).hasMatch())
            trouves.insert(relatif.toStdString());
    }
    return trouves;
}

// What takes a lock by hand: a lock of a group, of the attendance or a step declared as a local
// or kept to be made later, outside the platform that defines them.
std::set<std::string> fichiersAVerrouALaMain()
{
    static const QRegularExpression main(
        QStringLiteral(R"((?:^|[\s(])(?:const\s+)?(?:Verrou\w+|plat::GroupLock<\w+>|plat::StepLock|FichierVerrouFait)\s+\w+\s*\()"
                       R"(|std::optional<(?:Verrou\w+|plat::GroupLock<\w+>|plat::StepLock)>\s+\w+\s*;)"),
        QRegularExpression::MultilineOption);
    return fichiersOu(main);
}

TEST(VerrousALaMain, TheListHoldsEveryFileThatTakesALockByHand)
{
    std::set<std::string> listes;
    for (const Operation& o : operations())
        listes.insert(o.fichier);
    EXPECT_EQ(fichiersAVerrouALaMain(), listes);
}

// Each operation of the list driven from the same data folder, its boxes scripted: none shown
// under a lock (the scripted dialogs fail one), none left unanswered, no lock kept after it.
class VerrousALaMainSansBoite : public DossierSansPresences {
protected:
    void meneSansBoite(const std::vector<Operation>& liste)
    {
        MajFichierPresences();
        root_.writeFile(CheminConfig(), QByteArray()); // the change of year writes its year there
        const QString dossier = root_.native(Donnees);
        const QMap<QString, QByteArray> depart = interruption::arbre(dossier);
        for (const Operation& o : liste) {
            SCOPED_TRACE(o.nom);
            if (!o.mene) {
                EXPECT_NE(o.pourquoi, nullptr);
                continue;
            }
            QDir(dossier).removeRecursively();
            QDir(root_.native(u("C:\\SVGESSAI"))).removeRecursively();
            interruption::ecrit(dossier, depart);
            ui::ScopedScriptedDialogs boites;
            try {
                o.mene(*boites);
            } catch (const ui::UnexpectedDialog& e) {
                ADD_FAILURE() << e.what();
            } catch (const plat::Error& e) {
                ADD_FAILURE() << qPrintable(e.description());
            }
            EXPECT_EQ(boites->errors(), QStringList()) << qPrintable(boites->transcript().join(u'\n'));
            EXPECT_EQ(boites->unused(), QStringList()) << qPrintable(boites->transcript().join(u'\n'));
            EXPECT_EQ(plat::StepLock::heldInProcess(), 0);
            EXPECT_EQ(plat::FolderLock::heldWholeInProcess(), 0);
        }
    }
};

TEST_F(VerrousALaMainSansBoite, EachOperationShowsNoBoxUnderItsLock)
{
    if (!pret())
        return;
    meneSansBoite(operations());
}

// A backup of the data folder into C:\SVGESSAI, its boxes answered.
void sauvegardeEssai(ui::ScriptedDialogs& boites)
{
    boites.input(u("C:\\SVGESSAI"));
    boites.answer(ui::vbOK); // the folder made
    boites.answer(ui::vbOK);
    int type = 2;
    ASSERT_EQ(Sauvegarde(type), IssueSauvegarde::Faite) << qPrintable(boites.transcript().join(u'\n'));
}

const std::vector<Operation>& operationsDossierEntier()
{
    static const std::vector<Operation> liste = {
        {"maintenance/restauration.cpp", "RestaureFichiers (the restore)",
         [](ui::ScriptedDialogs& boites) {
             sauvegardeEssai(boites);
             boites.input(u("C:\\SVGESSAI\\"));
             boites.input(u("1"));
             boites.answer(ui::vbOK);
             RestaureFichiers();
         }},
        {"maintenance/reprise.cpp", "OuvreSessionDonnees (the start's settling: a change of year taken back)",
         [](ui::ScriptedDialogs& boites) {
             sauvegardeEssai(boites);
             AnneeScolaire = 2026;
             {
                 const OperationDossier operation(u("Changement d'année scolaire"), u("changement d'année scolaire"),
                                                  OperationDossier::Duree::JusquAuPassage);
                 ASSERT_TRUE(ChangementAnneeFichiers(operation, [] {}, u("C:\\SVGESSAI\\")));
             }
             OublieChangementDeCetteSession(); // as after a kill
             boites.answer(ui::vbYes);
             boites.answer(ui::vbOK);
             EXPECT_TRUE(OuvreSessionDonnees().continuer);
             EXPECT_FALSE(MarqueChangementPresente());
             QuitteDossierDonnees();
         }},
        {"maintenance/sauvegarde.cpp", "Sauvegarde (a backup folder's lock file taken away under it)",
         [](ui::ScriptedDialogs& boites) { sauvegardeEssai(boites); }},
        {"start/veriffichiers.cpp", "perlin2001's start (its settling, conversions, attendance reset, migrations)",
         nullptr, "its settling is OuvreSessionDonnees's row; the start's own tests drive the rest, the check on"},
        {"enrolment/preinscriptions.cpp", "enrolpad's start", nullptr, "its settling is OuvreSessionDonnees's row"},
        {"start/departannee.cpp", "the change of school year", nullptr,
         "keeps the folder whole across its promotion by design (OperationDossier::Duree::JusquAuPassage), "
         "its boxes among it; its files' change is a row of the locks taken by hand"},
    };
    return liste;
}

// What takes the data folder whole: a whole-folder operation made, a session opened (the start's
// settling), or the folder's lock asked exclusive, outside the code that defines them.
std::set<std::string> fichiersADossierEntier()
{
    static const QRegularExpression entier(QStringLiteral(
        R"(OperationDossier>\s*[({]|optional<OperationDossier>|OperationDossier\s+\w+\s*\(|\bOuvreSessionDonnees\(|FolderLock::Mode::Exclusive)"));
    return fichiersOu(entier, QStringLiteral("kernel/verroudonnees.cpp"));
}

TEST(VerrousALaMain, TheListHoldsEveryFileThatTakesTheFolderWhole)
{
    std::set<std::string> listes;
    for (const Operation& o : operationsDossierEntier())
        listes.insert(o.fichier);
    EXPECT_EQ(fichiersADossierEntier(), listes);
}

TEST_F(VerrousALaMainSansBoite, EachWholeFolderOperationShowsNoBoxUnderIt)
{
    if (!pret())
        return;
    meneSansBoite(operationsDossierEntier());
}

} // namespace
