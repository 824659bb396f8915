#include "kernel/globals.h"
#include "maintenance/dossiers.h"
#include "maintenance/restauration.h"
#include "maintenance/sauvegarde.h"
#include "platform/files.h"
#include "platform/folderlock.h"
#include "platform/steplock.h"
#include "support/autreprogramme.h"
#include "support/baseessai.h"
#include "support/fulldisk.h"
#include "support/testroot.h"
#include "ui/dialogs.h"
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <algorithm>
#include <functional>
#include <memory>
#include <optional>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

const QString Donnees = QStringLiteral("C:\\Perlinor\\datas\\");
const QString Titre = QStringLiteral("Perlinor - Sauvegarde");
const QString Invite = QStringLiteral(
    "Entrez Le lecteur et le chemin de la sauvegarde sous la forme 'lecteur:\\chemin'...Vous pouvez conserver "
    "celui qui est proposé, ou bien en proposer un nouveau, vide de tout fichier, par exemple A:\\ pour une "
    "disquette vierge formatée.");

class Sauvegardes : public ::testing::Test {
protected:
    void SetUp() override
    {
        DossierDonnees = Donnees;
        root_.writeFile(QStringLiteral("C:\\KTREP\\PERLIN32.INI"), QByteArray(128 * 4, 'k'));
        root_.writeFile(Donnees + QStringLiteral("eleves2000.mdb"), "eleves");
        root_.writeFile(Donnees + QStringLiteral("LISTENS2.INI"), "enseignants");
        root_.writeFile(Donnees + QStringLiteral("dates.mdb"), "dates");
    }
    QString boite(const QString& texte, const QString& reponse = QStringLiteral("ok"),
                  const QString& titre = Titre) const
    {
        return QStringLiteral("MSGBOX ") + titre + QStringLiteral(" | ") + QString(texte).replace(u'\n', "\\n")
            + QStringLiteral(" -> ") + reponse;
    }
    QString question(const QString& proposition, const QString& reponse) const
    {
        return QStringLiteral("INPUTBOX ") + Titre + QStringLiteral(" | ") + Invite + QStringLiteral(" | ")
            + proposition + QStringLiteral(" -> ") + reponse;
    }
    // The backup run with one folder answer and every box answered OK.
    IssueSauvegarde sauvegarde(int& type, const QString& reponse, int boites)
    {
        d_->input(reponse);
        for (int i = 0; i < boites; ++i)
            d_->answer(ui::vbOK);
        const IssueSauvegarde r = Sauvegarde(type);
        EXPECT_TRUE(d_->errors().isEmpty()) << qPrintable(d_->errors().join(u'\n'));
        return r;
    }
    QStringList contenu(const QString& dossier) const
    {
        return QDir(root_.native(dossier)).entryList(QDir::AllEntries | QDir::NoDotAndDotDot, QDir::Name);
    }

    TestRoot root_;
    ui::ScopedScriptedDialogs d_;
};

TEST_F(Sauvegardes, ProposalTakesTheFirstFreeNumber)
{
    struct Cas {
        QStringList dossiers;
        QStringList fichiers;
        QString attendu;
    };
    const Cas cas[] = {
        {{}, {}, QStringLiteral("SVG1")},
        {{QStringLiteral("SVG1"), QStringLiteral("SVG3")}, {QStringLiteral("SVG2")}, QStringLiteral("SVG4")},
        {{QStringLiteral("svg1")}, {}, QStringLiteral("SVG2")},
    };
    for (const Cas& c : cas) {
        TestRoot root;
        DossierDonnees = Donnees;
        QDir().mkpath(root.native(Donnees));
        for (const QString& d : c.dossiers)
            QDir().mkpath(root.native(Donnees + d));
        for (const QString& f : c.fichiers)
            root.writeFile(Donnees + f, "x");
        EXPECT_EQ(PropositionSauvegarde(), Donnees + c.attendu) << qPrintable(c.dossiers.join(u','));
    }
    TestRoot root;
    for (int n = 1; n <= 99; ++n)
        QDir().mkpath(root.native(Donnees + QStringLiteral("SVG%1").arg(n)));
    EXPECT_EQ(PropositionSauvegarde(), Donnees + QStringLiteral("SVG99"));
}

TEST_F(Sauvegardes, TargetPathIsTrimmedUpperCasedAndEndsWithABackslash)
{
    const struct {
        const char* reponse;
        const char* chemin;
        const char* lecteur;
        const char* dossier;
    } cas[] = {
        {"a:", "A:\\", "A:", "\\"},
        {"  c:\\sauve\\2004 ", "C:\\SAUVE\\2004\\", "C:", "\\SAUVE\\2004\\"},
        {"d:\\élèves\\", "D:\\ÉLÈVES\\", "D:", "\\ÉLÈVES\\"},
    };
    for (const auto& c : cas) {
        const CibleSauvegarde cible = CheminCible(QString::fromUtf8(c.reponse));
        EXPECT_EQ(cible.chemin, QString::fromUtf8(c.chemin));
        EXPECT_EQ(cible.lecteur, QString::fromUtf8(c.lecteur));
        EXPECT_EQ(cible.dossier, QString::fromUtf8(c.dossier));
    }
}

TEST_F(Sauvegardes, CancelCreatesNothing)
{
    for (int mode : {1, 2}) {
        int type = mode;
        EXPECT_EQ(sauvegarde(type, QString(), 0), IssueSauvegarde::Annulee);
        EXPECT_EQ(type, 10);
        EXPECT_EQ(d_->transcript(), QStringList{question(Donnees + QStringLiteral("SVG1"), QString())});
        EXPECT_FALSE(plat::folderExists(Donnees + QStringLiteral("SVG1")));
        d_->clear();
    }
}

TEST_F(Sauvegardes, AllFilesIntoTheProposedFolder)
{
    root_.writeFile(Donnees + QStringLiteral("~Liste.txt"), "temporaire");
    root_.writeFile(Donnees + QStringLiteral("SVG1\\dates.mdb"), "ancienne");
    int type = 2;
    EXPECT_EQ(sauvegarde(type, Donnees + QStringLiteral("SVG2"), 2), IssueSauvegarde::Faite);
    EXPECT_EQ(type, 2);
    const QStringList attendu = {
        question(Donnees + QStringLiteral("SVG2"), Donnees + QStringLiteral("SVG2")),
        boite(QStringLiteral("Répertoire inexistant... Création")),
        QStringLiteral("MSGBOX Perlinor - Sauvegarde | Fichiers sauvegardés :\\n\\n     dates.mdb     eleves2000.mdb"
                       "     LISTENS2.INI     PERLIN32.INI -> ok"),
    };
    EXPECT_EQ(d_->transcript(), attendu);
    const QString svg = QStringLiteral("C:\\PERLINOR\\DATAS\\SVG2\\");
    EXPECT_EQ(contenu(svg), (QStringList{"LISTENS2.INI", "PERLIN32.INI", "dates.mdb", "eleves2000.mdb"}));
    EXPECT_EQ(root_.readFile(svg + "dates.mdb"), "dates");
    EXPECT_EQ(root_.readFile(svg + "PERLIN32.INI"), QByteArray(128 * 4, 'k'));
}

// The folder lock file and the backup's step file go from a backup folder with the backup's
// locks, those a killed backup left among them; a backup running there now (another program
// holding the folder) keeps both.
TEST_F(Sauvegardes, ABackupOrTheStartsSettlingLeavesNoFolderLockFileItMade)
{
    int n = 2;
    for (const bool deja : {false, true})
        for (const bool demarrage : {false, true})
            for (const bool autreEnCours : {false, true}) {
                if (autreEnCours && !(deja && demarrage))
                    continue; // a running backup's files stand there; the start settles beside it
                SCOPED_TRACE(QStringLiteral("%1 %2 %3")
                                 .arg(deja ? "left by a killed backup" : "none there")
                                 .arg(demarrage ? "the start's settling" : "a backup")
                                 .arg(autreEnCours ? "another backup running there" : "")
                                 .toStdString());
                const QString svg = QStringLiteral("C:\\PERLINOR\\DATAS\\SVG%1\\").arg(n++);
                const QString verrou = svg + plat::FolderLock::fileName();
                const QString etape = svg + plat::StepLock::fileName(QStringLiteral("sauvegarde"));
                QDir().mkpath(root_.native(svg));
                if (deja) {
                    root_.writeFile(verrou, "");
                    root_.writeFile(etape, "");
                }
                std::optional<autreprogramme::Programme> autre;
                if (autreEnCours) {
                    autre.emplace(root_.path(), svg, plat::FolderLock::Mode::Shared);
                    ASSERT_TRUE(autre->tient());
                }
                if (demarrage) {
                    RetireCopiesSauvegardesInterrompues(Donnees);
                } else {
                    int type = 2;
                    EXPECT_EQ(sauvegarde(type, svg, 1), IssueSauvegarde::Faite);
                }
                EXPECT_EQ(QFileInfo::exists(root_.native(verrou)), autreEnCours);
                EXPECT_EQ(QFileInfo::exists(root_.native(etape)), autreEnCours);
            }
}

// A backup killed in a folder outside the data folder (a key) left its copies, its lock and step
// files there: a restore from that folder takes them away before it reads it; the lock files
// stay while another program holds the folder, whose locks they are.
TEST_F(Sauvegardes, ARestoreFromAFolderAKilledBackupLeftTakesItsLeftoversAway)
{
    const QString cle = QStringLiteral("C:\\SAUV\\");
    const QStringList restes = {plat::FolderLock::fileName(), plat::StepLock::fileName(QStringLiteral("sauvegarde")),
                                QStringLiteral(".LISTENS2.INI.123456"), QStringLiteral("~RST1.TMP")};
    for (const bool autreEnCours : {false, true}) {
        SCOPED_TRACE(autreEnCours ? "another program holding the folder" : "none holding it");
        root_.writeFile(cle + QStringLiteral("LISTENS2.INI"), "enseignants sauves");
        for (const QString& nom : restes)
            root_.writeFile(cle + nom, "reste");
        std::optional<autreprogramme::Programme> autre;
        if (autreEnCours) {
            autre.emplace(root_.path(), cle, plat::FolderLock::Mode::Shared);
            ASSERT_TRUE(autre->tient());
        }
        {
            plat::FolderLock entier(Donnees);
            ASSERT_EQ(entier.lock(plat::FolderLock::Mode::Exclusive), plat::FolderLock::Result::Taken);
            RestaureDepuis(cle, {QStringLiteral("LISTENS2.INI")});
        }
        EXPECT_EQ(root_.readFile(Donnees + QStringLiteral("LISTENS2.INI")), "enseignants sauves");
        for (const QString& nom : restes) {
            EXPECT_EQ(QFileInfo::exists(root_.native(cle + nom)), autreEnCours && plat::isLockFileName(nom))
                << qPrintable(nom);
        }
        autre.reset();
    }
}

TEST_F(Sauvegardes, PupilsFileAloneIntoAnExistingFolderEndsOnAnEmptyBox)
{
    root_.addDrive(u'A');
    root_.writeFile(QStringLiteral("A:\\ELEVES2000.MDB"), "vieux");
    int type = 1;
    EXPECT_EQ(sauvegarde(type, QStringLiteral("a:"), 1), IssueSauvegarde::Faite);
    EXPECT_EQ(d_->transcript().last(), boite(QString()));
    EXPECT_EQ(d_->transcript().size(), 2);
    EXPECT_EQ(contenu(QStringLiteral("A:\\")), QStringList{"ELEVES2000.MDB"});
    EXPECT_EQ(root_.readFile(QStringLiteral("A:\\ELEVES2000.MDB")), "eleves");
}

TEST_F(Sauvegardes, ErrorsEndTheBackupWithOneMessage)
{
    root_.writeFile(QStringLiteral("C:\\FICHIER"), "x");
    const struct {
        const char* reponse;
        QStringList messages;
    } cas[] = {
        {"b:\\svg", {"Lecteur B: indisponible..."}},
        {"sauve", {"Lecteur SA indisponible..."}},
        {"c:\\absent\\svg",
         {"Répertoire inexistant... Création",
          "Erreur n° 76 (Chemin d'accès introuvable) Création du répertoire impossible..."}},
        {"c:\\fichier",
         {"Erreur n° 75 (Erreur d'accès au chemin ou au fichier) Mauvais nom de chemin. Peut-être avez-vous mis un anti-slash à la "
          "fin ?... Dans ce cas, retirez le."}},
    };
    for (const auto& c : cas) {
        int type = 2;
        EXPECT_EQ(sauvegarde(type, QString::fromUtf8(c.reponse), c.messages.size()), IssueSauvegarde::Echouee);
        EXPECT_EQ(type, 2);
        QStringList attendu;
        for (const QString& m : c.messages)
            attendu += boite(m);
        EXPECT_EQ(d_->transcript().mid(1), attendu) << c.reponse;
        d_->clear();
    }
    EXPECT_FALSE(plat::folderExists(QStringLiteral("C:\\ABSENT")));
}

TEST_F(Sauvegardes, MissingPupilsFileIsSaidAndTheProgramGoesOn)
{
    QFile::remove(root_.native(Donnees + QStringLiteral("eleves2000.mdb")));
    root_.addDrive(u'A');
    int type = 1;
    EXPECT_EQ(sauvegarde(type, QStringLiteral("A:\\"), 1), IssueSauvegarde::Echouee);
    EXPECT_EQ(d_->transcript().last(),
              boite(QStringLiteral("Fichier manquant C:\\Perlinor\\datas\\Eleves2000.MDB - A:\\Eleves2000.MDB"),
                    QStringLiteral("ok"), QStringLiteral("PERLINOR")));
    EXPECT_TRUE(root_.processes().events().empty());
}

// The pupils' file alone, where something that is no file stands at its name: never said
// missing nor copied as empty; the backup fails naming what stands there, without a word on the
// path typed, and the key is as it was.
TEST_F(Sauvegardes, PupilsFileAloneThatIsNoFileIsNamed)
{
    const QString natif = root_.native(Donnees) + QStringLiteral("/eleves2000.mdb");
    const struct {
        const char* quoi;
        std::function<void()> pose;
        QString dit;
    } cas[] = {
        {"a folder", [&] { ASSERT_TRUE(QDir().mkpath(natif)); }, QStringLiteral("un dossier")},
        {"a FIFO", [&] { ASSERT_EQ(::mkfifo(QFile::encodeName(natif).constData(), 0644), 0); },
         QStringLiteral("un tube ou un périphérique, pas un fichier")},
        {"a link to nothing", [&] { ASSERT_TRUE(QFile::link(natif + QStringLiteral(".parti"), natif)); },
         QStringLiteral("un lien vers ") + natif + QStringLiteral(".parti, qui n'existe pas")},
    };
    root_.addDrive(u'A');
    for (const auto& c : cas) {
        SCOPED_TRACE(c.quoi);
        QFile::remove(natif);
        QDir(natif).removeRecursively();
        c.pose();
        d_->clear();
        int type = 1;
        EXPECT_EQ(sauvegarde(type, QStringLiteral("A:\\"), 1), IssueSauvegarde::Echouee);
        ASSERT_EQ(d_->transcript().size(), 2) << qPrintable(d_->transcript().join(u'\n'));
        // The path typed is not at fault: no word of it.
        EXPECT_EQ(d_->transcript()[1],
                  boite(QStringLiteral("Erreur n° 75 : À la place du fichier ") + Donnees
                        + QStringLiteral("eleves2000.mdb se trouve ") + c.dit
                        + QStringLiteral(" : Perlinor ne le lit pas et n'écrit pas au travers. Retirez-le ou "
                                         "renommez-le, puis recommencez.")));
        EXPECT_EQ(contenu(QStringLiteral("A:\\")), QStringList());
    }
}

TEST_F(Sauvegardes, AFileThatCannotBeCopiedIsNamedAfterTheClosingMessage)
{
    // A name Windows cannot hold: its copy fails, the others go on, each left out with its cause.
    QFile f(root_.native(Donnees) + QStringLiteral("/notes|2.txt"));
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.close();
    // A link out of the data folder (to a file whose reading fails, as on a damaged disk): the
    // gate reads nothing through it, so it is named before any copy.
    ASSERT_TRUE(QFile::link(QStringLiteral("/proc/self/mem"), root_.native(Donnees) + QStringLiteral("/photo.bmp")));
    root_.addDrive(u'A');
    int type = 2;
    EXPECT_EQ(sauvegarde(type, QStringLiteral("A:\\"), 2), IssueSauvegarde::Echouee);
    const QStringList t = d_->transcript();
    ASSERT_EQ(t.size(), 3) << qPrintable(t.join(u'\n'));
    EXPECT_EQ(t[1], QStringLiteral("MSGBOX Perlinor - Sauvegarde | Fichiers sauvegardés :\\n\\n     dates.mdb     "
                                   "eleves2000.mdb     LISTENS2.INI     PERLIN32.INI\\n\\nNon sauvegardés :\\n\\n     "
                                   "photo.bmp (un lien vers /proc/self/mem, hors du dossier) -> ok"));
    EXPECT_EQ(t[2], boite(QStringLiteral("Les fichiers suivants n'ont pas pu être sauvegardés :\n\n     notes|2.txt (Nom "
                                         "ou numéro de fichier incorrect)")));
    EXPECT_EQ(contenu(QStringLiteral("A:\\")).size(), 4);
}

TEST_F(Sauvegardes, OnAFullKeyOnlyTheFilesReallyCopiedAreSaidSavedAndTheSetIsMarkedIncomplete)
{
    // The key has room for the small files only, then none at all: no room for a set beside
    // another, so the files are copied one by one under the mark that no restore takes.
    root_.writeFile(Donnees + QStringLiteral("eleves2000.mdb"), QByteArray(70000, 'e'));
    root_.addDrive(u'A');
    const auto donnees = filesUnder(root_.native(QStringLiteral("C:\\")));
    const QString incomplete = QStringLiteral("\n\nLa sauvegarde de A:\\ est donc incomplète : elle est marquée comme "
                                              "telle, et aucune restauration ne la prendra. Refaites-la sur un support "
                                              "qui a de la place.");
    struct Cas {
        qint64 place;
        QString sauves;
        QString fin; // the last message
    } const cas[] = {
        {4096, QStringLiteral("     dates.mdb     LISTENS2.INI     PERLIN32.INI"),
         QStringLiteral("Les fichiers suivants n'ont pas pu être sauvegardés :\n\n     eleves2000.mdb (disque plein)")
             + incomplete},
        // Not even room for the mark: nothing is copied.
        {0, QString(),
         QStringLiteral("Le disque de A:\\ n'a pas la place de recevoir la sauvegarde : ce répertoire est resté tel "
                        "qu'il était. Faites de la place ou choisissez un autre support.")},
    };
    for (const FullDisk kind : {FullDisk::FileSizeLimit, FullDisk::FolderLimit}) {
        for (const Cas& c : cas) {
            SCOPED_TRACE(std::string(nameOf(kind)) + " " + std::to_string(c.place));
            d_->clear();
            QDir(root_.native(QStringLiteral("A:\\"))).removeRecursively();
            root_.addDrive(u'A');
            int type = 2;
            {
                DiskFull plein(kind, QStringLiteral("A:\\"), c.place);
                EXPECT_EQ(sauvegarde(type, QStringLiteral("A:\\"), 2), IssueSauvegarde::Echouee);
            }
            const QStringList t = d_->transcript();
            ASSERT_EQ(t.size(), c.sauves.isEmpty() ? 2 : 3);
            if (!c.sauves.isEmpty()) {
                EXPECT_EQ(t[1], boite(QStringLiteral("Fichiers sauvegardés :\n\n") + c.sauves));
            }
            EXPECT_EQ(t.last(), boite(c.fin)) << qPrintable(t.last());
            // What is said saved is on the key whole, beside the mark; nothing else is, not even
            // in part.
            QStringList sauves = c.sauves.split(QStringLiteral("     "), Qt::SkipEmptyParts);
            sauves.sort(Qt::CaseInsensitive);
            QStringList surLaCle = QDir(root_.native(QStringLiteral("A:\\"))).entryList(QDir::Hidden | QDir::Files);
            surLaCle.removeIf(plat::isLockFileName);
            surLaCle.sort(Qt::CaseInsensitive);
            EXPECT_EQ(surLaCle.removeAll(QStringLiteral("~SAUVEG.INC")), c.sauves.isEmpty() ? 0 : 1);
            EXPECT_EQ(surLaCle, sauves);
            for (const QString& nom : sauves) {
                const QString source = nom == QLatin1String("PERLIN32.INI") ? QStringLiteral("C:\\KTREP\\PERLIN32.INI")
                                                                           : Donnees + nom;
                EXPECT_EQ(root_.readFile(QStringLiteral("A:\\") + nom), root_.readFile(source)) << qPrintable(nom);
            }
            EXPECT_EQ(filesUnder(root_.native(QStringLiteral("C:\\"))), donnees);
        }
    }
}

TEST_F(Sauvegardes, WorkingFilesAreNeitherBackedUpNorRestored)
{
    // What programs leave beside the data while they work, or after a kill: SQLite's journals,
    // files being rebuilt, temporaries, the hidden copies of a checked write.
    const QStringList travail = {"eleves2000.mdb-journal", "dates.mdb-wal", "DATES.MDB-shm",
                                 "ELEVES2000.MDB-mj1A2B3C4D", "ELEVES2.PR$", "LOGEXT.$$$", "ELEVES2000.$$$",
                                 "TVA.ini.tmp", ".eleves2000.mdb.123456"};
    // Data files whose names come close.
    const QStringList donnees = {"ELEVES2.PRS", "Nombre.jrs", "ELEVES2000.jet", "journal.ini"};
    for (const QString& nom : travail + donnees)
        root_.writeFile(Donnees + nom, nom.toUtf8());
    int type = 2;
    EXPECT_EQ(sauvegarde(type, Donnees + QStringLiteral("SVG1"), 2), IssueSauvegarde::Faite);
    EXPECT_EQ(d_->transcript().last(),
              boite(QStringLiteral("Fichiers sauvegardés :\n\n     dates.mdb     ELEVES2.PRS     ELEVES2000.jet     "
                                   "eleves2000.mdb     journal.ini     LISTENS2.INI     Nombre.jrs     PERLIN32.INI")));
    const QString svg = Donnees + QStringLiteral("SVG1\\");
    QStringList copies = QDir(root_.native(svg)).entryList(QDir::Files | QDir::Hidden);
    copies.removeIf(plat::isLockFileName);
    EXPECT_EQ(copies.size(), 8);

    // A backup of an older version that holds them: a restore brings none back.
    for (const QString& nom : travail)
        root_.writeFile(svg + nom, "ancien");
    for (const QString& nom : travail)
        QFile::remove(root_.native(Donnees + nom));
    d_->clear();
    d_->input(svg);
    d_->input(QStringLiteral("1"));
    d_->answer(ui::vbOK);
    RestaureFichiers();
    EXPECT_EQ(d_->transcript().last(), QStringLiteral("MSGBOX PERLINOR | Restauration terminée. -> ok"));
    for (const QString& nom : travail)
        EXPECT_FALSE(QFile::exists(root_.native(Donnees) + u'/' + nom)) << qPrintable(nom);
}

TEST(Dossiers, PlainFilesOnlyWithoutCaseOrder)
{
    TestRoot root;
    root.writeFile(QStringLiteral("C:\\D\\b.txt"), "b");
    root.writeFile(QStringLiteral("C:\\D\\A.txt"), "a");
    root.writeFile(QStringLiteral("C:\\D\\.cache"), "c");
    root.writeFile(QStringLiteral("C:\\D\\SVG1\\x"), "x");
    EXPECT_EQ(FichiersDuDossier(QStringLiteral("c:\\d\\")), (QStringList{"A.txt", "b.txt"}));
    EXPECT_TRUE(FichiersDuDossier(QStringLiteral("C:\\D\\SVG1\\VIDE\\")).isEmpty());
    EXPECT_TRUE(MemeDossier(QStringLiteral("c:\\d\\svg1"), QStringLiteral("C:\\D\\SVG1\\")));
    EXPECT_FALSE(MemeDossier(QStringLiteral("C:\\D\\"), QStringLiteral("C:\\D\\SVG1\\")));
}

// Every name of the data folder a backup does not copy that may hold the school's data is named
// with why: a folder, a FIFO, a link to nothing; the program's own names are not.
TEST_F(Sauvegardes, ABackupNamesWhatItDidNotCopyAndWhy)
{
    const QString natif = root_.native(Donnees);
    ASSERT_TRUE(QDir().mkpath(natif + QStringLiteral("/CLASSE.INI")));
    ASSERT_EQ(::mkfifo(QFile::encodeName(natif + QStringLiteral("/RUE.INI")).constData(), 0644), 0);
    ASSERT_TRUE(QFile::link(natif + QStringLiteral("/parti.mdb"), natif + QStringLiteral("/BLOCAGEN.MDB")));
    root_.writeFile(Donnees + QStringLiteral("~VERIF.ETA"), "etat");
    root_.writeFile(Donnees + QStringLiteral("SVG1\\dates.mdb"), "ancienne");
    int type = 2;
    EXPECT_EQ(sauvegarde(type, Donnees + QStringLiteral("SVG2"), 2), IssueSauvegarde::Faite);
    EXPECT_EQ(d_->transcript().last(),
              boite(QStringLiteral("Fichiers sauvegardés :\n\n     dates.mdb     eleves2000.mdb     LISTENS2.INI     "
                                   "PERLIN32.INI\n\nNon sauvegardés :\n\n"
                                   "     BLOCAGEN.MDB (un lien vers C:\\Perlinor\\datas\\parti.mdb, qui n'existe pas)\n"
                                   "     CLASSE.INI (un dossier)\n"
                                   "     RUE.INI (ni un fichier ni un dossier (un tube ou un périphérique))")));

    // A restore over what is no file stops before its first copy, naming it; nothing changes.
    root_.writeFile(Donnees + QStringLiteral("SVG2\\CLASSE.INI"), "classes");
    d_->clear();
    d_->input(Donnees + QStringLiteral("SVG2\\"));
    d_->input(QStringLiteral("1"));
    d_->answer(ui::vbOK);
    d_->answer(ui::vbOK);
    RestaureFichiers();
    const QString dit = d_->transcript().join(u'\n');
    EXPECT_TRUE(dit.contains(QStringLiteral("Le fichier ") + Donnees + QStringLiteral("CLASSE.INI du répertoire de "
                                                                                        "travail est un dossier")))
        << qPrintable(dit);
    EXPECT_TRUE(QFileInfo(natif + QStringLiteral("/CLASSE.INI")).isDir());
    EXPECT_EQ(root_.readFile(Donnees + QStringLiteral("dates.mdb")), "dates");
}

// Every odd name of the data folder is left out before any copy and named with why under
// "Non sauvegardés", never dropped in silence; the set copied is the rest, a damaged file as it
// is, and each odd name stays as it was. Run by another account, where the machine has one, so
// that a file closed to it is among them.
TEST_F(Sauvegardes, EachOddNameOfTheDataFolderIsNamedAndTheRestIsCopied)
{
    const QString natif = root_.native(Donnees);
    const QString ailleurs = root_.native(QStringLiteral("C:\\Ailleurs"));
    ASSERT_TRUE(QDir().mkpath(ailleurs));
    const bool autreCompte = ::geteuid() == 0;
    const struct {
        const char* nom;
        std::function<bool(const QString&)> pose; // on the native path
        QString dit;                              // the words after the name; "" for a file copied
        bool ferme = false;                       // needs another account
    } cas[] = {
        {"RUE.INI", [](const QString& n) { return ::mkfifo(QFile::encodeName(n).constData(), 0644) == 0; },
         QStringLiteral("ni un fichier ni un dossier (un tube ou un périphérique)")},
        {"CLASSE.INI", [](const QString& n) { return QDir().mkdir(n); }, QStringLiteral("un dossier")},
        {"BLOCAGEN.MDB", [&](const QString& n) { return QFile::link(natif + QStringLiteral("/parti.mdb"), n); },
         QStringLiteral("un lien vers C:\\Perlinor\\datas\\parti.mdb, qui n'existe pas")},
        {"VILLE.INI",
         [&](const QString& n) {
             root_.writeFile(QStringLiteral("C:\\Ailleurs\\VILLE.INI"), "ville");
             return QFile::link(ailleurs + QStringLiteral("/VILLE.INI"), n);
         },
         QStringLiteral("un lien vers C:\\Ailleurs\\VILLE.INI, hors du dossier")},
        {"MEDECIN.INI",
         [](const QString& n) {
             QFile f(n);
             return f.open(QIODevice::WriteOnly) && f.write(QByteArray(10, 'm')) == 10 && (f.close(), true)
                 && ::chown(QFile::encodeName(n).constData(), 64991, 64991) == 0
                 && ::chmod(QFile::encodeName(n).constData(), 0600) == 0;
         },
         QStringLiteral("Le fichier C:\\Perlinor\\datas\\MEDECIN.INI n'est pas accessible à ce compte"), true},
        // A file the gate finds damaged (TVA.ini of one byte) is copied as it is, to be mended.
        {"TVA.ini", [](const QString& n) { QFile f(n); return f.open(QIODevice::WriteOnly) && f.write("t") == 1; }, {}},
        // A link to a file of the same folder is read through.
        {"LIEUX.INI", [&](const QString& n) { return QFile::link(natif + QStringLiteral("/dates.mdb"), n); }, {}},
    };
    QStringList copies{QStringLiteral("dates.mdb"), QStringLiteral("eleves2000.mdb"), QStringLiteral("LISTENS2.INI"),
                       QStringLiteral("PERLIN32.INI")};
    QStringList dits;
    for (const auto& c : cas) {
        if (c.ferme && !autreCompte)
            continue;
        ASSERT_TRUE(c.pose(natif + u'/' + QString::fromLatin1(c.nom))) << c.nom;
        (c.dit.isEmpty() ? copies : dits) << QString::fromLatin1(c.nom);
    }
    const auto sorte = [](QStringList l) {
        l.sort(Qt::CaseInsensitive);
        return l;
    };
    QFileInfoList avant = QDir(natif).entryInfoList(QDir::AllEntries | QDir::System | QDir::NoDotAndDotDot, QDir::Name);
    int type = 2;
    {
        std::unique_ptr<autreprogramme::SousCompte> compte;
        if (autreCompte) {
            autreprogramme::ouvreAuxComptes(root_.path(), natif);
            compte = std::make_unique<autreprogramme::SousCompte>(64992);
            ASSERT_TRUE(compte->actif());
        }
        EXPECT_EQ(sauvegarde(type, Donnees + QStringLiteral("SVG1"), 2), IssueSauvegarde::Faite);
    }
    const QString fin = d_->transcript().last();
    const qsizetype non = fin.indexOf(QStringLiteral("\\n\\nNon sauvegardés :\\n\\n"));
    ASSERT_GE(non, 0) << qPrintable(fin);
    // One line a name, in the folder's order, each with its words.
    const QStringList lignes = fin.mid(non).split(QStringLiteral("\\n     ")).mid(1);
    ASSERT_EQ(lignes.size(), dits.size()) << qPrintable(fin);
    for (int i = 0; i < lignes.size(); ++i) {
        const QString nom = sorte(dits)[i];
        const auto& c = *std::find_if(std::begin(cas), std::end(cas),
                                      [&](const auto& c) { return nom == QString::fromLatin1(c.nom); });
        EXPECT_TRUE(lignes[i].startsWith(nom + QStringLiteral(" (") + c.dit)) << qPrintable(lignes[i]);
    }
    EXPECT_EQ(sorte(contenu(Donnees + QStringLiteral("SVG1"))), sorte(copies));
    EXPECT_EQ(root_.readFile(Donnees + QStringLiteral("SVG1\\TVA.ini")), "t");
    EXPECT_EQ(root_.readFile(Donnees + QStringLiteral("SVG1\\LIEUX.INI")), "dates");
    // What stood in the data folder is as it was.
    QFileInfoList apres = QDir(natif).entryInfoList(QDir::AllEntries | QDir::System | QDir::NoDotAndDotDot, QDir::Name);
    apres.removeIf([](const QFileInfo& f) { return f.fileName() == QLatin1String("SVG1"); });
    ASSERT_EQ(apres.size(), avant.size());
    for (qsizetype i = 0; i < avant.size(); ++i) {
        EXPECT_EQ(apres[i].fileName(), avant[i].fileName());
        EXPECT_EQ(apres[i].isSymLink(), avant[i].isSymLink()) << qPrintable(avant[i].fileName());
        EXPECT_EQ(apres[i].isDir(), avant[i].isDir()) << qPrintable(avant[i].fileName());
        EXPECT_EQ(apres[i].size(), avant[i].size()) << qPrintable(avant[i].fileName());
    }
}

} // namespace

// A backup over an older set where a file is a link (to a file of the set, or out of it) is
// refused naming the link before its journal: the older set stays as it was and whole, never
// left "incomplète" for every restore after.
TEST_F(Sauvegardes, OverAnOlderSetHoldingALinkTheSetIsLeftWhole)
{
    root_.addDrive(u'A');
    const QString cle = QStringLiteral("A:\\");
    for (const char* nom : {"dates.mdb", "eleves2000.mdb", "PERLIN32.INI", "notes.txt"})
        root_.writeFile(cle + QString::fromLatin1(nom), QByteArray("ancien ") + nom);
    root_.writeFile(QStringLiteral("C:\\Ailleurs\\LISTENS2.INI"), "ailleurs");
    const QString lien = root_.native(cle) + QStringLiteral("/LISTENS2.INI");
    for (const QString& cible :
         {root_.native(cle + QStringLiteral("notes.txt")), root_.native(QStringLiteral("C:\\Ailleurs\\LISTENS2.INI"))}) {
        SCOPED_TRACE(qPrintable(cible));
        QFile::remove(lien);
        ASSERT_TRUE(QFile::link(cible, lien));
        const QStringList avant = contenu(cle);
        d_->clear();
        int type = 2;
        EXPECT_EQ(sauvegarde(type, cle, 3), IssueSauvegarde::Echouee);
        const QString tout = d_->transcript().join(u'\n');
        EXPECT_TRUE(tout.contains(QStringLiteral("LISTENS2.INI se trouve un lien vers"))) << qPrintable(tout);
        EXPECT_EQ(contenu(cle), avant);
        EXPECT_EQ(QFileInfo(lien).symLinkTarget(), cible);
        EXPECT_EQ(root_.readFile(cle + QStringLiteral("dates.mdb")), "ancien dates.mdb");
        EXPECT_FALSE(SauvegardeIncomplete(cle)) << qPrintable(tout);
    }
}

// Something else than a file at a database's side file (a FIFO, which SQLite would wait on for
// ever, or a folder) costs that database alone: every other file is saved, the side file is
// named with what works (taking it away; no backup holds one), and once it is taken away the next
// backup is whole. Over an older set, that set keeps an older copy of the database: it is marked
// incomplete meanwhile, so that no restore takes a set of two dates. (A wait for ever ends the
// test by its alarm.)
TEST_F(Sauvegardes, AnOddSideFileCostsItsDatabaseAloneAndTakingItAwayMakesTheNextBackupWhole)
{
    QFile::remove(root_.native(Donnees + QStringLiteral("dates.mdb")));
    BaseEssai(Donnees + QStringLiteral("dates.mdb"), db::schema::DatabaseSchema{})->close();
    root_.addDrive(u'A');
    root_.addDrive(u'B');
    int type = 2;
    ASSERT_EQ(sauvegarde(type, QStringLiteral("B:\\"), 1), IssueSauvegarde::Faite);
    const QByteArray ancienne = root_.readFile(QStringLiteral("B:\\dates.mdb"));
    const struct {
        const char* quoi;
        const char* suffixe;
        std::function<bool(const QByteArray&)> pose;
    } cas[] = {
        {"FIFO at the journal", "-journal", [](const QByteArray& n) { return ::mkfifo(n.constData(), 0600) == 0; }},
        {"folder at the journal", "-journal", [](const QByteArray& n) { return ::mkdir(n.constData(), 0700) == 0; }},
        {"FIFO at the log", "-wal", [](const QByteArray& n) { return ::mkfifo(n.constData(), 0600) == 0; }},
        {"folder at the log's index", "-shm", [](const QByteArray& n) { return ::mkdir(n.constData(), 0700) == 0; }},
    };
    for (const auto& c : cas) {
        SCOPED_TRACE(c.quoi);
        const QString cote = root_.native(Donnees) + QStringLiteral("/dates.mdb") + QLatin1String(c.suffixe);
        ASSERT_TRUE(c.pose(QFile::encodeName(cote)));
        for (const QString& cle : {QStringLiteral("A:\\"), QStringLiteral("B:\\")}) {
            SCOPED_TRACE(qPrintable(cle));
            QDir(root_.native(QStringLiteral("A:\\"))).removeRecursively();
            root_.addDrive(u'A');
            d_->clear();
            ::alarm(20);
            const IssueSauvegarde issue = sauvegarde(type, cle, 2);
            ::alarm(0);
            EXPECT_EQ(issue, IssueSauvegarde::Echouee);
            const QString tout = d_->transcript().join(u'\n');
            EXPECT_TRUE(tout.contains(QStringLiteral("Les fichiers suivants n'ont pas pu être sauvegardés :\\n\\n     "
                                                     "dates.mdb (À la place du fichier ")
                                      + Donnees + QStringLiteral("dates.mdb") + QLatin1String(c.suffixe)))
                << qPrintable(tout);
            EXPECT_TRUE(tout.contains(QStringLiteral("Retirez-le ou renommez-le"))) << qPrintable(tout);
            EXPECT_FALSE(tout.contains(QStringLiteral("Restauration"))) << qPrintable(tout);
            // Every other file is there.
            for (const char* nom : {"eleves2000.mdb", "LISTENS2.INI", "PERLIN32.INI"})
                EXPECT_TRUE(root_.readFile(cle + QString::fromLatin1(nom)).size() > 0) << nom;
            if (cle == QStringLiteral("A:\\")) {
                EXPECT_FALSE(QFileInfo::exists(root_.native(cle + QStringLiteral("dates.mdb"))));
                EXPECT_FALSE(SauvegardeIncomplete(cle));
            } else {
                // The older set's copy stays beside the new files: marked, and said.
                EXPECT_EQ(root_.readFile(cle + QStringLiteral("dates.mdb")), ancienne);
                EXPECT_TRUE(SauvegardeIncomplete(cle));
                EXPECT_TRUE(tout.contains(QStringLiteral("garde la copie d'une sauvegarde plus ancienne de dates.mdb")))
                    << qPrintable(tout);
            }
        }
        // The way out given, followed: the side file taken away, the backup is whole again.
        ASSERT_TRUE(QFileInfo(cote).isDir() ? QDir().rmdir(cote) : QFile::remove(cote));
        d_->clear();
        EXPECT_EQ(sauvegarde(type, QStringLiteral("B:\\"), 1), IssueSauvegarde::Faite)
            << qPrintable(d_->transcript().join(u'\n'));
        EXPECT_FALSE(SauvegardeIncomplete(QStringLiteral("B:\\")));
        EXPECT_EQ(root_.readFile(QStringLiteral("B:\\dates.mdb")), root_.readFile(Donnees + QStringLiteral("dates.mdb")));
    }
}
