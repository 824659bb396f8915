// A restore and a change of school year killed at each of their renames, and the promotion that
// ends the change killed at each write of the pupils' database, then a start: the data folder
// wholly as before or wholly after, every database sound, nothing left over, the user told.
#include "support/baseessai.h"
#include "support/cheminessai.h"
#include "accounts/fichiersfinanciers.h"
#include "attendance/entry/majfichierpresences.h"
#include "db/database.h"
#include "db/recordset.h"
#include "db/schema/schema.h"
#include "kernel/configuration.h"
#include "kernel/globals.h"
#include "kernel/verroudonnees.h"
#include "maintenance/changementannee.h"
#include "maintenance/promotion.h"
#include "maintenance/reprise.h"
#include "maintenance/restauration.h"
#include "maintenance/sauvegarde.h"
#include "platform/clock.h"
#include "platform/drivemap.h"
#include "platform/files.h"
#include "platform/folderlock.h"
#include "platform/steplock.h"
#include "support/dossierentier.h"
#include "support/interruption.h"
#include "support/machineneeds.h"
#include "support/testroot.h"
#include "ui/dialogs.h"
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <csignal>
#include <QRegularExpression>
#include <gtest/gtest.h>

namespace {

const QString Donnees = QStringLiteral("C:\\Perlinor\\datas\\");
const QString Programme = QStringLiteral("C:\\Perlinor\\");
const QString Svg = QStringLiteral("C:\\Perlinor\\datas\\SVG1\\");
const QString Config = QStringLiteral("C:\\KTREP\\PERLIN32.INI");

void base(const QString& chemin, const char* cle, const QStringList& noms = {})
{
    const auto b = BaseEssai(chemin, db::schema::database(QString::fromLatin1(cle)));
    for (const QString& n : noms)
        b->execute(QStringLiteral("INSERT INTO eleves (Nom, Prénom) VALUES (?, ?)"), {n, QStringLiteral("Léa")});
    b->close();
}

int eleves(const QString& chemin)
{
    const auto b = db::Database::open(chemin, true);
    const auto rs = b->openRecordset(QStringLiteral("SELECT Count(*) AS n FROM eleves"));
    const int n = rs->value(0).toInt();
    b->close();
    return n;
}

void globales()
{
    DossierDonnees = Donnees;
    DossierProgramme = Programme;
    DossierConfig = QStringLiteral("C:\\KTREP");
    AnneeScolaire = 2027;
    OublieChangementDeCetteSession();
}

// The child's side: the parent's root, and the globals a start would have set.
bool prepareEnfant()
{
    const QString racine = qEnvironmentVariable(interruption::Racine);
    if (racine.isEmpty())
        return false;
    plat::DriveMap::instance().setRoot(racine);
    plat::Clock::setToday(QDate(2026, 12, 12));
    globales();
    return true;
}

// A data folder with its backup: the pupils' database, the dates, the attendance file and a
// settings file, each different in the backup; the backup spells the dates database otherwise
// and holds a file the data folder lacks.
QMap<QString, QByteArray> dossierAvecSauvegarde()
{
    TestRoot root;
    globales();
    QDir().mkpath(root.native(Svg));
    base(Donnees + QStringLiteral("eleves2000.mdb"), "eleves2000", {"ARNAUD", "BLANC", "CAMUS"});
    base(Donnees + QStringLiteral("DATES.MDB"), "dates");
    root.writeFile(Donnees + QStringLiteral("ELEVES2.PRS"), QByteArray(1708 * 3, 'p'));
    root.writeFile(Donnees + QStringLiteral("classe.ini"), "CP                  CE1                 ");
    root.writeFile(Donnees + QStringLiteral("PERLINOR.PWD"), QByteArray::fromHex("000039300000"));
    base(Svg + QStringLiteral("eleves2000.mdb"), "eleves2000", {"ARNAUD", "BLANC", "CAMUS", "DURAND", "ÉMERY"});
    base(Svg + QStringLiteral("Dates.mdb"), "dates");
    db::Database::open(Svg + QStringLiteral("Dates.mdb"))->execute(QStringLiteral("CREATE TABLE jours (j TEXT)"));
    root.writeFile(Svg + QStringLiteral("ELEVES2.PRS"), QByteArray(1708 * 5, 's'));
    root.writeFile(Svg + QStringLiteral("classe.ini"), "CP                  ");
    root.writeFile(Svg + QStringLiteral("LISTENS2.INI"), QByteArray(106, 'e'));
    root.writeFile(Svg + QStringLiteral("PERLIN32.INI"), QByteArray(128 * 5, 'c'));
    root.writeFile(Svg + QStringLiteral("~Liste.txt"), "liste");
    return interruption::arbre(root.path());
}

class Interruption : public ::testing::Test {
protected:
    void SetUp() override
    {
        if (!interruption::disponible())
            SKIP_WITHOUT("strace that can trace");
    }

    // Runs the child test on a fresh copy of depart, killed at its 1st, 2nd… rename until it
    // runs to its end; verifie looks at each root after the kill. The number of kills.
    template <typename Verifie>
    int aChaqueRenommage(const char* test, const QMap<QString, QByteArray>& depart, Verifie&& verifie,
                         const QString& appel = QStringLiteral("renameat2"))
    {
        int tues = 0;
        for (int n = 1; n < 400; ++n) {
            TestRoot root;
            interruption::ecrit(root.path(), depart);
            const interruption::Fin fin = interruption::lance(QString::fromLatin1(test), root.path(), n, appel);
            EXPECT_NE(fin, interruption::Fin::Echoue) << "kill " << n;
            if (fin == interruption::Fin::Echoue)
                return tues;
            globales();
            SCOPED_TRACE("killed at " + appel.toStdString() + " " + std::to_string(n));
            verifie(root, fin == interruption::Fin::Tue);
            if (fin == interruption::Fin::Fini)
                return tues;
            ++tues;
        }
        ADD_FAILURE() << "the operation never ended";
        return tues;
    }

    // The data folder as the child leaves it when nothing stops it.
    QMap<QString, QByteArray> jusquAuBout(const char* test, const QMap<QString, QByteArray>& depart)
    {
        TestRoot root;
        interruption::ecrit(root.path(), depart);
        EXPECT_EQ(interruption::lance(QString::fromLatin1(test), root.path(), 0), interruption::Fin::Fini);
        return interruption::fichiers(root.native(Donnees));
    }
};

void restaure(const char* mode)
{
    ui::ScopedScriptedDialogs d;
    d->input(Svg);
    d->input(QString::fromLatin1(mode));
    d->answer(ui::vbOK);
    RestaureFichiers();
    ASSERT_EQ(d->transcript().last(), QStringLiteral("MSGBOX PERLINOR | Restauration terminée. -> ok"));
}

ENTREE_ENFANT(Restauration1)
{
    if (prepareEnfant())
        restaure("1");
}

ENTREE_ENFANT(Restauration3)
{
    if (prepareEnfant())
        restaure("3");
}

TEST_F(Interruption, ARestoreKilledAtAnyRenameIsFinishedOrUndoneAtTheNextStart)
{
    const QMap<QString, QByteArray> depart = dossierAvecSauvegarde();
    const QString message = QStringLiteral("MSGBOX Perlinor - Restauration | Une restauration a été interrompue avant "
                                           "sa fin (arrêt de l'ordinateur ou du programme).");
    for (const char* test : {"Restauration1", "Restauration3"}) {
        SCOPED_TRACE(test);
        QMap<QString, QByteArray> avant;
        {
            TestRoot root;
            interruption::ecrit(root.path(), depart);
            avant = interruption::fichiers(root.native(Donnees));
        }
        const QMap<QString, QByteArray> apres = jusquAuBout(test, depart);
        ASSERT_NE(avant, apres);
        int terminees = 0, annulees = 0;
        const int tues = aChaqueRenommage(test, depart, [&](const TestRoot& root, bool tue) {
            ui::ScopedScriptedDialogs d;
            d->answer(ui::vbOK);
            OuvreSessionDonnees();
            QuitteDossierDonnees();
            const QMap<QString, QByteArray> etat = interruption::fichiers(root.native(Donnees));
            const QStringList t = d->transcript();
            if (etat == apres) {
                EXPECT_EQ(eleves(Donnees + QStringLiteral("eleves2000.mdb")), 5);
                // Killed after its journal went, the restore was whole: nothing to say.
                if (!t.isEmpty()) {
                    EXPECT_TRUE(t.first().startsWith(message + QStringLiteral(" Elle vient d'être terminée")))
                        << qPrintable(t.first());
                    ++terminees;
                }
            } else if (etat == avant) {
                EXPECT_TRUE(tue);
                EXPECT_EQ(eleves(Donnees + QStringLiteral("eleves2000.mdb")), 3);
                if (!t.isEmpty()) {
                    EXPECT_TRUE(t.first().startsWith(message + QStringLiteral(" Elle a été annulée")))
                        << qPrintable(t.first());
                    ++annulees;
                }
            } else {
                ADD_FAILURE() << "neither before nor after: " << qPrintable(QStringList(etat.keys()).join(u' '));
            }
            EXPECT_LE(t.size(), 1);
        });
        // Both ways were met, the staging and the swaps each killed several times.
        EXPECT_GE(tues, 8);
        EXPECT_GE(terminees, 3);
        EXPECT_GE(annulees, 3);
    }
}

// An accounts change killed with its journal cut short: never played, set aside by the restore.
QByteArray journalComptesAbime()
{
    ChangementComptes c;
    c.ecrit(Fichier::Finances, 1, QByteArray(190, 'N'));
    return c.journal().chopped(30);
}

QString journalComptes()
{
    return JournalComptes(FichiersFinanciers(Donnees));
}

ENTREE_ENFANT(RestaurationSurJournalComptesAbime)
{
    if (!prepareEnfant())
        return;
    ui::ScopedScriptedDialogs d;
    d->input(Svg);
    d->input(QStringLiteral("1"));
    d->answer(ui::vbOK);
    d->answer(ui::vbOK);
    RestaureFichiers();
}

// A restore over a damaged accounts journal, killed at each rename around its set-aside: the
// journal is at its name or set aside, never played nor lost, and once it is set aside the start
// that settles the restore says so, with the repair to run (or that the accounts are the
// backup's) — but a restore killed once whole, whose set-aside the accounts' opening says.
TEST_F(Interruption, ARestoreKilledAroundTheAccountsJournalsSetAsideIsSaidByTheNextStart)
{
    const QByteArray abime = journalComptesAbime();
    for (const bool comptesSauves : {false, true}) {
        SCOPED_TRACE(comptesSauves ? "the accounts restored" : "the accounts not in the backup");
        QMap<QString, QByteArray> depart = dossierAvecSauvegarde();
        {
            TestRoot root;
            interruption::ecrit(root.path(), depart);
            root.writeFile(Donnees + QStringLiteral("finances.fin"), QByteArray(190, 'a'));
            if (comptesSauves)
                root.writeFile(Svg + QStringLiteral("finances.fin"), QByteArray(190, 's'));
            root.writeFile(journalComptes(), abime);
            depart = interruption::arbre(root.path());
        }
        int ditsAuDemarrage = 0;
        const int tues = aChaqueRenommage("RestaurationSurJournalComptesAbime", depart, [&](const TestRoot& root, bool) {
            ui::ScopedScriptedDialogs d;
            d->answer(ui::vbOK);
            d->answer(ui::vbOK);
            OuvreSessionDonnees();
            QuitteDossierDonnees();
            const QString t = d->transcript().join(u'\n');
            const QString bad = journalComptes() + QStringLiteral(".BAD");
            const bool aSonNom = plat::entryAt(journalComptes()) != plat::Entry::None;
            const bool deCote = plat::entryAt(bad) != plat::Entry::None;
            ASSERT_NE(aSonNom, deCote) << qPrintable(t);
            EXPECT_EQ(root.readFile(aSonNom ? journalComptes() : bad), abime);
            if (!deCote)
                return;
            const QString repare = QStringLiteral("Réparation des bases");
            if (t.isEmpty()) {
                // Nothing to settle: the restore was whole.
                EXPECT_EQ(eleves(Donnees + QStringLiteral("eleves2000.mdb")), 5);
                EXPECT_TRUE(AvisJournalMisDeCote(FichiersFinanciers(Donnees)).contains(repare));
                return;
            }
            ++ditsAuDemarrage;
            EXPECT_TRUE(t.contains(bad)) << qPrintable(t);
            EXPECT_TRUE(t.contains(repare)
                        || (comptesSauves && t.contains(QStringLiteral("les fichiers des comptes sont ceux de la "
                                                                       "sauvegarde"))))
                << qPrintable(t);
        });
        EXPECT_GE(tues, 8);
        EXPECT_GE(ditsAuDemarrage, 3);
    }
}

// A backup of every file into SVG1, over the older backup there.
ENTREE_ENFANT(SauvegardeSurAncienne)
{
    if (!prepareEnfant())
        return;
    ui::ScopedScriptedDialogs d;
    d->input(Svg);
    d->answer(ui::vbOK); // the files saved
    int type = 2;
    ASSERT_EQ(Sauvegarde(type), IssueSauvegarde::Faite);
}

TEST_F(Interruption, ABackupKilledOverAnOlderOneLeavesOneWholeSetOrOneNoRestoreTakes)
{
    QMap<QString, QByteArray> depart = dossierAvecSauvegarde();
    {
        TestRoot root;
        interruption::ecrit(root.path(), depart);
        root.writeFile(Config, QByteArray(128 * 3, 'k'));
        depart = interruption::arbre(root.path());
    }
    // The backup folder before and after a backup run to its end, and the data folder as a
    // restore from each leaves it.
    const auto restaureMode1 = [] {
        ui::ScopedScriptedDialogs d;
        d->input(Svg);
        d->input(QStringLiteral("1"));
        d->answer(ui::vbOK);
        RestaureFichiers();
        return d->transcript();
    };
    QMap<QString, QByteArray> ancienne, nouvelle, depuisAncienne, depuisNouvelle, donnees;
    {
        TestRoot root;
        interruption::ecrit(root.path(), depart);
        globales();
        ancienne = interruption::fichiers(root.native(Svg));
        donnees = interruption::fichiers(root.native(Donnees));
        restaureMode1();
        depuisAncienne = interruption::fichiers(root.native(Donnees));
    }
    {
        TestRoot root;
        interruption::ecrit(root.path(), depart);
        ASSERT_EQ(interruption::lance(QStringLiteral("SauvegardeSurAncienne"), root.path(), 0),
                  interruption::Fin::Fini);
        globales();
        nouvelle = interruption::fichiers(root.native(Svg));
        restaureMode1();
        depuisNouvelle = interruption::fichiers(root.native(Donnees));
    }
    ASSERT_NE(ancienne, nouvelle);
    ASSERT_NE(depuisAncienne, depuisNouvelle);
    int refusees = 0, anciennes = 0, nouvelles = 0;
    const int tues = aChaqueRenommage("SauvegardeSurAncienne", depart, [&](const TestRoot& root, bool) {
        // A restore straight after the kill, before any start: it settles the backup folder
        // first, and restores the older set or the new one, whole.
        const QStringList t = restaureMode1();
        const QMap<QString, QByteArray> etat = interruption::fichiers(root.native(Donnees));
        if (t.last().contains(QStringLiteral("est incomplète"))) {
            ++refusees;
            EXPECT_TRUE(t.last().startsWith(QStringLiteral("MSGBOX PERLINOR | Une erreur s'est produite. "
                                                            "Restauration abandonnée.")));
            EXPECT_EQ(etat, donnees);
        } else {
            EXPECT_EQ(t.last(), QStringLiteral("MSGBOX PERLINOR | Restauration terminée. -> ok"));
            if (etat == depuisAncienne)
                ++anciennes;
            else if (etat == depuisNouvelle)
                ++nouvelles;
            else
                ADD_FAILURE() << "restored from a mixed set";
        }
        // The start settles the backup folder: the older set or the new one, whole.
        {
            ui::ScopedScriptedDialogs d;
            OuvreSessionDonnees();
            QuitteDossierDonnees();
            EXPECT_EQ(d->transcript(), QStringList());
        }
        const QMap<QString, QByteArray> svg = interruption::fichiers(root.native(Svg));
        EXPECT_TRUE(svg == ancienne || svg == nouvelle) << qPrintable(QStringList(svg.keys()).join(u' '));
    });
    EXPECT_GE(tues, 8);
    EXPECT_EQ(refusees, 0);
    EXPECT_GE(anciennes, 2);
    EXPECT_GE(nouvelles, 1);
}

// Every plain file of a folder with its bytes, hidden ones and the programs' lock files too:
// all that a backup may leave there.
QMap<QString, QByteArray> toutes(const QString& natif)
{
    QMap<QString, QByteArray> m;
    for (const QFileInfo& fi : QDir(natif).entryInfoList(QDir::Files | QDir::Hidden | QDir::System)) {
        QFile f(fi.filePath());
        m.insert(fi.fileName(), f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("(illisible)"));
    }
    return m;
}

const QString Dehors = QStringLiteral("C:\\SAUV\\");
const QString Cle = QStringLiteral("E:\\SAUV\\");
const QString ListeCibles = Donnees + QStringLiteral("~SAUVEG.CIB");

ENTREE_ENFANT(SauvegardeHorsDonnees)
{
    if (!prepareEnfant())
        return;
    ui::ScopedScriptedDialogs d;
    d->input(Dehors);
    d->answer(ui::vbOK); // the files saved
    int type = 2;
    ASSERT_EQ(Sauvegarde(type), IssueSauvegarde::Faite);
}

// A backup into a folder outside the data folder, over an older set, killed at each rename:
// the next start finds that folder and leaves in it the older set or the new one, whole, with
// nothing else of the backup (no hidden copy, lock or step file), and takes its line away; a
// restore from that folder before the start does the same there first.
TEST_F(Interruption, ABackupOutsideTheDataFolderKilledAtAnyRenameIsSettledThereByTheNextStart)
{
    QMap<QString, QByteArray> depart = dossierAvecSauvegarde();
    QMap<QString, QByteArray> ancienne, nouvelle;
    {
        TestRoot root;
        interruption::ecrit(root.path(), depart);
        root.writeFile(Config, QByteArray(128 * 3, 'k'));
        QDir().mkpath(root.native(Dehors));
        for (const QString& nom : QDir(root.native(Svg)).entryList(QDir::Files))
            QFile::copy(root.native(Svg) + u'/' + nom, root.native(Dehors) + u'/' + nom);
        depart = interruption::arbre(root.path());
        ancienne = toutes(root.native(Dehors));
    }
    {
        TestRoot root;
        interruption::ecrit(root.path(), depart);
        ASSERT_EQ(interruption::lance(QStringLiteral("SauvegardeHorsDonnees"), root.path(), 0), interruption::Fin::Fini);
        nouvelle = toutes(root.native(Dehors));
        EXPECT_FALSE(QFileInfo::exists(root.native(ListeCibles)));
    }
    ASSERT_NE(ancienne, nouvelle);
    for (const bool restaure : {false, true}) {
        SCOPED_TRACE(restaure ? "a restore from it, then a start" : "a start");
        int laisses = 0;
        const int tues = aChaqueRenommage("SauvegardeHorsDonnees", depart, [&](const TestRoot& root, bool) {
            const QMap<QString, QByteArray> tue = toutes(root.native(Dehors));
            if (tue != ancienne && tue != nouvelle)
                ++laisses;
            if (restaure) {
                ui::ScopedScriptedDialogs d;
                d->input(Dehors);
                d->input(QStringLiteral("1"));
                d->answer(ui::vbOK);
                RestaureFichiers();
                const QMap<QString, QByteArray> apres = toutes(root.native(Dehors));
                EXPECT_TRUE(apres == ancienne || apres == nouvelle)
                    << qPrintable(QStringList(apres.keys()).join(u' ')) << "\n" << qPrintable(d->transcript().join(u'\n'));
            }
            {
                ui::ScopedScriptedDialogs d;
                OuvreSessionDonnees();
                QuitteDossierDonnees();
                EXPECT_EQ(d->transcript(), QStringList());
            }
            const QMap<QString, QByteArray> apres = toutes(root.native(Dehors));
            EXPECT_TRUE(apres == ancienne || apres == nouvelle) << qPrintable(QStringList(apres.keys()).join(u' '));
            EXPECT_FALSE(QFileInfo::exists(root.native(ListeCibles)));
        });
        EXPECT_GE(tues, 5);
        EXPECT_GE(laisses, 3); // the kills left something there for the start to take away
    }
}

ENTREE_ENFANT(SauvegardeSurCleTuee)
{
    if (!prepareEnfant())
        return;
    CrochetSauvegarde([](const char* etape) {
        if (qstrcmp(etape, "copies") == 0)
            ::raise(SIGKILL);
    });
    ui::ScopedScriptedDialogs d;
    d->input(Cle);
    int type = 2;
    Sauvegarde(type);
}

// A backup killed on a key, the key then taken out: the start says so once and keeps the line;
// with the key back, the next start takes away what the backup left there, then the line.
TEST_F(Interruption, ABackupKilledOnAKeyTakenOutIsSaidOnceAndSettledOnceTheKeyIsBack)
{
    const QMap<QString, QByteArray> depart = dossierAvecSauvegarde();
    TestRoot root;
    interruption::ecrit(root.path(), depart);
    root.addDrive(u'E');
    root.writeFile(Cle + QStringLiteral("classe.ini"), "ancien");
    const QMap<QString, QByteArray> avant = toutes(root.native(Cle));
    ASSERT_EQ(interruption::lance(QStringLiteral("SauvegardeSurCleTuee"), root.path(), 0), interruption::Fin::Tue);
    globales();
    ASSERT_NE(toutes(root.native(Cle)), avant);
    ASSERT_TRUE(QFileInfo::exists(root.native(ListeCibles)));
    const auto demarre = [] {
        ui::ScopedScriptedDialogs d;
        d->answer(ui::vbOK);
        OuvreSessionDonnees();
        QuitteDossierDonnees();
        return d->transcript();
    };
    ASSERT_TRUE(QDir(root.path()).rename(QStringLiteral("E"), QStringLiteral("E-retiree")));
    EXPECT_EQ(demarre(), QStringList{QStringLiteral("MSGBOX Perlinor | Une sauvegarde arrêtée avant sa fin a laissé ses "
                                                    "fichiers de travail dans E:\\SAUV\\ (le lecteur E: n'est pas "
                                                    "là) : Perlinor les retirera au premier démarrage où ce répertoire "
                                                    "sera accessible. -> ok")});
    EXPECT_EQ(demarre(), QStringList());
    EXPECT_TRUE(QFileInfo::exists(root.native(ListeCibles)));
    ASSERT_TRUE(QDir(root.path()).rename(QStringLiteral("E-retiree"), QStringLiteral("E")));
    EXPECT_EQ(demarre(), QStringList());
    EXPECT_EQ(toutes(root.native(Cle)), avant);
    EXPECT_FALSE(QFileInfo::exists(root.native(ListeCibles)));
}

// A backup with no room for two sets on its disk, cut short: marked, and refused by every
// restore; a backup made before the mark existed is restored as it always was.
TEST_F(Interruption, ABackupMarkedIncompleteIsRefusedAndAnUnmarkedOneRestored)
{
    const QMap<QString, QByteArray> depart = dossierAvecSauvegarde();
    TestRoot root;
    interruption::ecrit(root.path(), depart);
    globales();
    const QMap<QString, QByteArray> donnees = interruption::fichiers(root.native(Donnees));
    root.writeFile(Svg + QStringLiteral("~SAUVEG.INC"), "Sauvegarde incomplète\r\n");
    {
        ui::ScopedScriptedDialogs d;
        d->input(Svg);
        d->input(QStringLiteral("1"));
        d->answer(ui::vbOK);
        RestaureFichiers();
        EXPECT_EQ(d->transcript().last(),
                  QStringLiteral("MSGBOX PERLINOR | Une erreur s'est produite. Restauration abandonnée.\\n\\nLa "
                                 "sauvegarde C:\\Perlinor\\datas\\SVG1\\ est incomplète : elle a été interrompue avant "
                                 "sa fin (arrêt de l'ordinateur ou du programme, support plein ou retiré). Aucun "
                                 "fichier n'a été restauré. Restaurez une autre sauvegarde, ou refaites celle-ci. -> ok"));
        EXPECT_EQ(interruption::fichiers(root.native(Donnees)), donnees);
    }
    plat::kill(CheminEssai(Svg + QStringLiteral("~SAUVEG.INC")));
    ui::ScopedScriptedDialogs d;
    d->input(Svg);
    d->input(QStringLiteral("1"));
    d->answer(ui::vbOK);
    RestaureFichiers();
    EXPECT_EQ(d->transcript().last(), QStringLiteral("MSGBOX PERLINOR | Restauration terminée. -> ok"));
    EXPECT_EQ(eleves(Donnees + QStringLiteral("eleves2000.mdb")), 5);
}

// A data folder and a program folder for a change of school year, no backup yet.
QMap<QString, QByteArray> dossierAvantChangement()
{
    TestRoot root;
    globales();
    QDir().mkpath(root.native(Donnees));
    base(Donnees + QStringLiteral("eleves2000.mdb"), "eleves2000", {"ARNAUD", "BLANC", "CAMUS"});
    base(Donnees + QStringLiteral("DATES.MDB"), "dates");
    db::Database::open(Donnees + QStringLiteral("DATES.MDB"))->execute(QStringLiteral("CREATE TABLE jours (j TEXT)"));
    base(Programme + QStringLiteral("DATES.M~B"), "dates");
    root.writeFile(Donnees + QStringLiteral("ELEVES2.PRS"), QByteArray(1708 * 3, 'p'));
    root.writeFile(Donnees + QStringLiteral("Nombre.jrs"), QByteArray::fromHex("0c000000"));
    root.writeFile(Donnees + QStringLiteral("classe.ini"), "CP                  ");
    root.writeFile(Config, FicheConfig{QStringLiteral("C:\\Perlinor\\datas")}.write()
                               + FicheConfig{QStringLiteral("C:\\Perlinor")}.write()
                               + FicheConfig{QStringLiteral("Z")}.write() + FicheConfig{QStringLiteral(" 2027")}.write()
                               + FicheConfig{QStringLiteral("OUI")}.write());
    return interruption::arbre(root.path());
}

ENTREE_ENFANT(ChangementAnnee)
{
    if (!prepareEnfant())
        return;
    ui::ScopedScriptedDialogs d;
    d->input(QStringLiteral("C:\\Perlinor\\datas\\SVG1"));
    d->answer(ui::vbOK); // the folder is made
    d->answer(ui::vbOK); // the files saved
    int type = 2;
    QString dossier;
    ASSERT_EQ(Sauvegarde(type, &dossier), IssueSauvegarde::Faite);
    {
        const OperationDossier operation(QStringLiteral("Changement d'année scolaire"),
                                         QStringLiteral("changement d'année scolaire"),
                                         OperationDossier::Duree::JusquAuPassage);
        ASSERT_TRUE(ChangementAnneeFichiers(operation, [] {}, dossier));
    }
}

TEST_F(Interruption, AChangeOfYearKilledAtAnyRenameIsOfferedBackAndNoBackupLeavesATemporary)
{
    const QMap<QString, QByteArray> depart = dossierAvantChangement();
    QMap<QString, QByteArray> avant;
    QByteArray config;
    {
        TestRoot root;
        interruption::ecrit(root.path(), depart);
        avant = interruption::fichiers(root.native(Donnees));
        config = root.readFile(Config);
    }
    int offerts = 0;
    const int tues = aChaqueRenommage("ChangementAnnee", depart, [&](const TestRoot& root, bool) {
        {
            ui::ScopedScriptedDialogs d;
            d->answer(ui::vbYes);
            d->answer(ui::vbOK);
            OuvreSessionDonnees();
            QuitteDossierDonnees();
            const QStringList t = d->transcript();
            if (!t.isEmpty()) {
                ++offerts;
                ASSERT_EQ(t.size(), 2);
                EXPECT_TRUE(t[0].startsWith(QStringLiteral("MSGBOX Perlinor - Changement d'année scolaire | Le "
                                                            "changement d'année scolaire commencé n'a pas été "
                                                            "terminé")));
                EXPECT_TRUE(t[0].endsWith(QStringLiteral(" -> yes")));
                EXPECT_TRUE(t[1].contains(QStringLiteral("Vos fichiers ont été remis tels qu'ils étaient")))
                    << qPrintable(t[1]);
            }
        }
        // The start removed the hidden copies a kill in the backup left in its folder.
        const auto cachees = [&] {
            QStringList l = QDir(root.native(Svg))
                                .entryList(QDir::Hidden | QDir::Files | QDir::NoDotAndDotDot)
                                .filter(QRegularExpression(QStringLiteral("^\\.")));
            l.removeIf(plat::isLockFileName);
            return l;
        };
        EXPECT_EQ(cachees(), QStringList());
        // Wholly as before the change, the year with them.
        EXPECT_EQ(interruption::fichiers(root.native(Donnees)), avant);
        EXPECT_EQ(root.readFile(Config), config);
        EXPECT_EQ(AnneeScolaire, 2027);
        // The next backup into the same folder finds no copy left by the killed one.
        if (QDir(root.native(Svg)).exists()) {
            ui::ScopedScriptedDialogs d;
            d->input(QStringLiteral("C:\\Perlinor\\datas\\SVG1"));
            d->answer(ui::vbOK);
            int type = 2;
            EXPECT_EQ(Sauvegarde(type), IssueSauvegarde::Faite);
            EXPECT_EQ(cachees(), QStringList());
        }
    });
    EXPECT_GE(tues, 5);
    EXPECT_GE(offerts, 2);
}

// The promotion of every pupil into CE2, then its end: the pupils' database written row by row,
// the change of year's mark removed last.
ENTREE_ENFANT(Promotion)
{
    if (!prepareEnfant())
        return;
    // The change of year's session holds the folder whole to the end of its promotion.
    const DossierEntier entier(Donnees);
    AnneeScolaire = 2028;
    const QStringList entrees = EntreesPromotion();
    QList<int> toutes;
    for (int i = 0; i < entrees.size(); ++i)
        toutes << i;
    const QList<int> faites = ParcoursPromotion(entrees, toutes, [](db::Recordset& rs) {
        PromeutLigne(rs, QStringLiteral("A"), QStringLiteral("CE2"), {}, true);
        return true;
    });
    ASSERT_EQ(faites.size(), entrees.size());
    EffaceMarqueChangement();
}

TEST_F(Interruption, APromotionKilledAtAnyWriteIsOfferedBackWhole)
{
    const QMap<QString, QByteArray> depart = dossierAvantChangement();
    QMap<QString, QByteArray> avant;
    QMap<QString, QByteArray> change;
    QByteArray config;
    {
        TestRoot root;
        interruption::ecrit(root.path(), depart);
        avant = interruption::fichiers(root.native(Donnees));
        config = root.readFile(Config);
        ASSERT_EQ(interruption::lance(QStringLiteral("ChangementAnnee"), root.path(), 0),
                  interruption::Fin::Fini);
        change = interruption::arbre(root.path());
    }
    int offerts = 0;
    int promus = 0;
    const int tues = aChaqueRenommage(
        "Promotion", change,
        [&](const TestRoot& root, bool tue) {
            ui::ScopedScriptedDialogs d;
            d->answer(ui::vbYes);
            d->answer(ui::vbOK);
            OuvreSessionDonnees();
            QuitteDossierDonnees();
            if (d->transcript().isEmpty()) {
                // Killed after the mark went: the change and the promotion are whole.
                ++promus;
                const auto b = db::Database::open(Donnees + QStringLiteral("eleves2000.mdb"), true);
                EXPECT_EQ(b->openRecordset(QStringLiteral("SELECT Count(*) FROM eleves WHERE Classe = 'CE2'"))
                              ->value(0)
                              .toInt(),
                          3);
                b->close();
                return;
            }
            ++offerts;
            EXPECT_TRUE(tue);
            EXPECT_EQ(d->transcript().size(), 2);
            EXPECT_EQ(interruption::fichiers(root.native(Donnees)), avant);
            EXPECT_EQ(root.readFile(Config), config);
            EXPECT_EQ(eleves(Donnees + QStringLiteral("eleves2000.mdb")), 3);
        },
        QStringLiteral("pwrite64"));
    EXPECT_GE(tues, 3);
    EXPECT_GE(offerts, 3);
    EXPECT_EQ(promus, 1);
}

// A pre-enrolment stored as enrolpad's Valider stores it.
void preinscrit(const QString& nom)
{
    const auto b = db::Database::open(Donnees + QStringLiteral("DIRUZO2000.MDB"));
    b->execute(QStringLiteral("INSERT INTO eleves (Nom, Prénom) VALUES (?, ?)"), {nom, QStringLiteral("Léo")});
    b->close();
}

TEST_F(Interruption, EnrolpadStartedAfterARestoreKilledAtAnyRenameSettlesItFirstAndItsPreEnrolmentStays)
{
    QMap<QString, QByteArray> depart = dossierAvecSauvegarde();
    {
        TestRoot root;
        interruption::ecrit(root.path(), depart);
        globales();
        base(Donnees + QStringLiteral("DIRUZO2000.MDB"), "eleves2000");
        depart = interruption::arbre(root.path());
    }
    int dits = 0;
    aChaqueRenommage("Restauration1", depart, [&](const TestRoot& root, bool) {
        {
            // enrolpad's start: the settling, then the form, where a pre-enrolment is typed.
            ui::ScopedScriptedDialogs d;
            d->answer(ui::vbOK);
            ASSERT_TRUE(OuvreSessionDonnees().continuer);
            dits += !d->transcript().isEmpty();
            preinscrit(QStringLiteral("NOUVEAU"));
            QuitteDossierDonnees();
        }
        {
            // perlin2001's next start finds nothing left to settle.
            ui::ScopedScriptedDialogs d;
            ASSERT_TRUE(OuvreSessionDonnees().continuer);
            EXPECT_EQ(d->transcript(), QStringList());
            QuitteDossierDonnees();
        }
        EXPECT_EQ(eleves(Donnees + QStringLiteral("DIRUZO2000.MDB")), 1);
        const int n = eleves(Donnees + QStringLiteral("eleves2000.mdb"));
        EXPECT_TRUE(n == 3 || n == 5) << n;
        const QStringList restes = QDir(root.native(Donnees))
                                       .entryList(QDir::Files | QDir::Hidden)
                                       .filter(QRegularExpression(QStringLiteral("^[~.]")));
        EXPECT_EQ(restes, QStringList(plat::FolderLock::fileName()));
    });
    EXPECT_GE(dits, 3);
}

// A data folder where "Terminer la Mise à Jour" rebuilds the attendance file.
QMap<QString, QByteArray> dossierPresences()
{
    TestRoot root;
    globales();
    QDir().mkpath(root.native(Donnees));
    base(Donnees + QStringLiteral("ELEVES2000.MDB"), "eleves2000", {"ARNAUD", "BLANC", "CAMUS"});
    root.writeFile(Donnees + QStringLiteral("NOMBRE.JRS"), QByteArray::fromHex("00000000"));
    return interruption::arbre(root.path());
}

ENTREE_ENFANT(Presences)
{
    if (prepareEnfant())
        MajFichierPresences();
}

TEST_F(Interruption, AnAttendanceRebuildKilledAtAnyStepLeavesNothingAfterTheNextStart)
{
    const QMap<QString, QByteArray> depart = dossierPresences();
    int tues = 0;
    for (const char* appel : {"renameat2", "write", "openat"}) {
        tues += aChaqueRenommage(
            "Presences", depart,
            [&](const TestRoot& root, bool) {
                ui::ScopedScriptedDialogs d;
                ASSERT_TRUE(OuvreSessionDonnees().continuer);
                QuitteDossierDonnees();
                QStringList restes = QDir(root.native(Donnees)).entryList(QDir::Files | QDir::Hidden, QDir::Name);
                restes.removeIf(plat::isLockFileName);
                restes.removeAll(QStringLiteral("ELEVES2.PRS"));
                // SQLite's own journal of the marks written into the pupils' database: its next
                // opening plays it.
                restes.removeAll(QStringLiteral("ELEVES2000.MDB-journal"));
                EXPECT_EQ(restes, QStringList({QStringLiteral("ELEVES2000.MDB"), QStringLiteral("NOMBRE.JRS")}));
                // The attendance file is whole or not there yet.
                if (QFileInfo::exists(root.native(Donnees + QStringLiteral("ELEVES2.PRS")))) {
                    EXPECT_EQ(root.readFile(Donnees + QStringLiteral("ELEVES2.PRS")).size(), 1708 * 3);
                }
            },
            QString::fromLatin1(appel));
    }
    EXPECT_GE(tues, 3);
}

} // namespace
