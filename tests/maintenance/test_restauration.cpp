#include "db/database.h"
#include "support/baseessai.h"
#include "support/cheminessai.h"
#include "db/schema/schema.h"
#include "kernel/globals.h"
#include "maintenance/remplacement.h"
#include "maintenance/restauration.h"
#include "platform/drivemap.h"
#include "platform/error.h"
#include "platform/files.h"
#include "platform/folderlock.h"
#include "platform/steplock.h"
#include "platform/textfile.h"
#include "support/autreprogramme.h"
#include "support/dossierentier.h"
#include "support/fulldisk.h"
#include "support/machineneeds.h"
#include "support/testroot.h"
#include "ui/dialogs.h"
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QMap>
#include <functional>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

const QString Donnees = QStringLiteral("C:\\Perlinor\\datas\\");
const QString Svg = QStringLiteral("C:\\Perlinor\\datas\\SVG1\\");
const QString Question = QStringLiteral(
    "Entrez Le lecteur et le chemin de la sauvegarde sous la forme 'lecteur:\\chemin'... ou bien, par exemple A:\\ "
    "pour une disquette.");
const QString Forme = QStringLiteral(
    "Le chemin commence par un nom de lecteur suivi de : et, s'il y a ensuite un nom de répertoire, d'un "
    "anti-slash \\ que l'on obtient en appuyant simultanément sur AltGr et la touche 8 du haut.");
const QString Travail = QStringLiteral(
    "Vous ne pouvez pas restaurer à partir du répertoire de travail, mais à partir d'une sauvegarde.");
// The refusal with its cause.
QString erreur(const QString& cause)
{
    return QStringLiteral("MSGBOX PERLINOR | Une erreur s'est produite. Restauration abandonnée.\\n\\n") + cause
        + QStringLiteral(" -> ok");
}
const QString DisquePlein = QStringLiteral(
    "Le disque du répertoire de travail C:\\Perlinor\\datas\\ est plein : il n'a pas la place de recevoir les "
    "fichiers de la sauvegarde. Faites de la place sur ce disque, puis recommencez.");
const QString LectureSeule = QStringLiteral(
    "Le répertoire de travail C:\\Perlinor\\datas\\ est en lecture seule : aucun de ses fichiers ne peut être "
    "remplacé.");

// Every file under a folder with its bytes, to compare a folder before and after; the programs'
// lock file, which holds no data, left out.
QMap<QString, QByteArray> instantane(const QString& natif)
{
    QMap<QString, QByteArray> m;
    QDirIterator it(natif, QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        QFile f(it.next());
        if (QFileInfo(f).fileName() == plat::FolderLock::fileName())
            continue;
        m[f.fileName().mid(natif.size())] = f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("?");
    }
    return m;
}

class Restauration : public ::testing::Test {
protected:
    void SetUp() override
    {
        DossierDonnees = Donnees;
        root_.writeFile(QStringLiteral("C:\\KTREP\\PERLIN32.INI"), "config");
        root_.writeFile(Donnees + QStringLiteral("eleves2000.mdb"), "eleves actuel");
        root_.writeFile(Donnees + QStringLiteral("dates.mdb"), "dates actuel");
        root_.writeFile(Svg + QStringLiteral("Dates.mdb"), "dates sauve");
        root_.writeFile(Svg + QStringLiteral("eleves2000.mdb"), "eleves sauve");
        root_.writeFile(Svg + QStringLiteral("LISTENS2.INI"), "enseignants sauve");
        root_.writeFile(Svg + QStringLiteral("PERLIN32.INI"), "config sauve");
        root_.writeFile(Svg + QStringLiteral("~Liste.txt"), "temporaire");
    }
    // A run with the folder answer, then the given inputs and box answers.
    QStringList restaure(const QStringList& saisies, const QList<int>& reponses = {},
                         const RemplacementFichiers::Operations* ops = nullptr)
    {
        d_->clear();
        for (const QString& s : saisies)
            d_->input(s);
        for (int r : reponses)
            d_->answer(r);
        RestaureFichiers(ops);
        EXPECT_TRUE(d_->errors().isEmpty()) << qPrintable(d_->errors().join(u'\n'));
        EXPECT_TRUE(d_->unused().isEmpty()) << qPrintable(d_->unused().join(u'\n'));
        return d_->transcript();
    }
    QByteArray lit(const QString& nom) const { return root_.readFile(Donnees + nom); }
    QStringList donnees() const
    {
        QStringList l = QDir(root_.native(Donnees)).entryList(QDir::Files | QDir::Hidden, QDir::Name);
        l.removeAll(plat::FolderLock::fileName());
        return l;
    }

    TestRoot root_;
    ui::ScopedScriptedDialogs d_;
};

TEST_F(Restauration, ProposalIsTheLastOfTheUnbrokenRun)
{
    const struct {
        std::vector<int> numeros;
        const char* attendu;
    } cas[] = {
        {{}, ""},
        {{2, 3}, ""},
        {{1}, "C:\\Perlinor\\datas\\Svg1"},
        {{1, 2, 3, 5}, "C:\\Perlinor\\datas\\Svg3"},
    };
    for (const auto& c : cas) {
        TestRoot root;
        QDir().mkpath(root.native(Donnees));
        for (int n : c.numeros)
            QDir().mkpath(root.native(Donnees + QStringLiteral("svg%1").arg(n)));
        EXPECT_EQ(PropositionRestauration(), QString::fromUtf8(c.attendu));
    }
}

TEST_F(Restauration, AnswersReadAsTheUserMeansThem)
{
    EXPECT_EQ(DossierSource(QStringLiteral(" a: ")), QStringLiteral("a:\\"));
    EXPECT_EQ(DossierSource(QStringLiteral("c:\\x\\ ")), QStringLiteral("c:\\x\\ "));
    EXPECT_EQ(DossierSource(QStringLiteral(" c:\\x\\")), QStringLiteral(" c:\\x\\"));
    const struct {
        const char* reponse;
        int numero;
    } cas[] = {{"1", 1}, {"2abc", 2}, {" 4", 4}, {"1.5", 0}, {"abc", 0}, {"-3", 0}, {"3.0", 3}, {"1e999", 0}};
    for (const auto& c : cas)
        EXPECT_EQ(NumeroChoisi(QString::fromUtf8(c.reponse)), c.numero) << c.reponse;
}

TEST_F(Restauration, RefusedFoldersAreAskedAgainWithTheMessageAsPrompt)
{
    const QString def = QStringLiteral("C:\\Perlinor\\datas\\Svg1");
    const QStringList t = restaure({QStringLiteral("C:SAUVE"), QStringLiteral("c:\\PERLINOR\\Datas"), QString()},
                                   {ui::vbOK, ui::vbOK});
    const QStringList attendu = {
        QStringLiteral("INPUTBOX Perlinor - Restauration | ") + Question + " | " + def + " -> C:SAUVE",
        QStringLiteral("MSGBOX PERLINOR | ") + Forme + " -> ok",
        QStringLiteral("INPUTBOX Perlinor - Restauration | ") + Forme + " | " + def + " -> c:\\PERLINOR\\Datas",
        QStringLiteral("MSGBOX PERLINOR | ") + Travail + " -> ok",
        QStringLiteral("INPUTBOX Perlinor - Restauration | ") + Travail + " | " + def + " -> ",
    };
    EXPECT_EQ(t, attendu);
}

TEST_F(Restauration, MissingSourceEndsBeforeTheModeQuestion)
{
    const struct {
        const char* dossier;
        const char* cause;
    } cas[] = {
        {"C:\\ABSENT", "Le répertoire C:\\ABSENT\\ n'existe pas."},
        {"b:\\", "Le lecteur b: n'est pas disponible."},
    };
    for (const auto& c : cas) {
        const QStringList t = restaure({QString::fromUtf8(c.dossier)}, {ui::vbOK});
        ASSERT_EQ(t.size(), 2);
        EXPECT_EQ(t[1], erreur(QString::fromUtf8(c.cause)));
    }
}

TEST_F(Restauration, ModeQuestionComesBackUntilOneToFour)
{
    const QStringList t = restaure({Svg, QStringLiteral("0"), QStringLiteral("5"), QStringLiteral("abc"),
                                    QStringLiteral("1.5"), QString()});
    ASSERT_EQ(t.size(), 6);
    EXPECT_EQ(t[1], QStringLiteral("INPUTBOX PERLINOR | Voulez-vous : \\n  1 - Restaurer tous les fichiers présents sur "
                                   "votre sauvegarde\\n 2 - Restaurer les fichiers manquants dans votre répertoire de "
                                   "travail (C:\\Perlinor\\datas\\)\\n 3 - Restaurer tous les fichiers présents dans "
                                   "votre répertoire de travail (C:\\Perlinor\\datas\\)\\n  4 - Restaurer un "
                                   "fichier\\n\\nVeuillez entrer le n° correspondant à votre choix. |  -> 0"));
    EXPECT_EQ(lit(QStringLiteral("dates.mdb")), "dates actuel");
}

TEST_F(Restauration, FourModesOnASmallBackup)
{
    // 1: everything but "~" files, present files replaced whatever their letter case.
    restaure({Svg, QStringLiteral("1")}, {ui::vbOK});
    EXPECT_EQ(d_->transcript().last(), QStringLiteral("MSGBOX PERLINOR | Restauration terminée. -> ok"));
    EXPECT_EQ(donnees(), (QStringList{"Dates.mdb", "LISTENS2.INI", "PERLIN32.INI", "eleves2000.mdb"}));
    EXPECT_EQ(lit(QStringLiteral("dates.mdb")), "dates sauve");
    EXPECT_EQ(lit(QStringLiteral("PERLIN32.INI")), "config sauve");
    EXPECT_EQ(root_.readFile(QStringLiteral("C:\\KTREP\\PERLIN32.INI")), "config");
}

TEST_F(Restauration, MissingFilesOnConfirmation)
{
    const QStringList t = restaure({Svg, QStringLiteral("2")}, {ui::vbYes, ui::vbNo, ui::vbOK});
    ASSERT_EQ(t.size(), 5);
    EXPECT_EQ(t[2], QStringLiteral("MSGBOX PERLINOR | Le fichier LISTENS2.INI n'existe pas dans votre répertoire de "
                                   "travail C:\\Perlinor\\datas\\ . Voulez-vous l'ajouter ? -> yes"));
    EXPECT_EQ(t[4], QStringLiteral("MSGBOX PERLINOR | Les fichiers suivants ont été rajoutés à votre répertoire de "
                                   "travail\\n\\n     LISTENS2.INI -> ok"));
    EXPECT_EQ(donnees(), (QStringList{"LISTENS2.INI", "dates.mdb", "eleves2000.mdb"}));
    EXPECT_EQ(lit(QStringLiteral("dates.mdb")), "dates actuel");
    // Refused: the heading alone.
    restaure({Svg, QStringLiteral("2")}, {ui::vbNo, ui::vbOK});
    EXPECT_EQ(d_->transcript().last(), QStringLiteral("MSGBOX PERLINOR | Les fichiers suivants ont été rajoutés à "
                                                      "votre répertoire de travail\\n\\n -> ok"));
    EXPECT_FALSE(plat::fileExists(Donnees + QStringLiteral("PERLIN32.INI")));
}

// Each file a restore checks and puts in place asks the drive map only for its copy and its swap
// (each by Windows path, from and to): whether it is there, and a free name for its copy, are
// looked up in the data folder found once.
TEST_F(Restauration, EachFileRestoredAsksTheDriveMapOnlyForItsCopyAndSwap)
{
    const auto mesure = [this] {
        const quint64 avant = plat::DriveMap::instance().resolutions();
        restaure({Svg, QStringLiteral("1")}, {ui::vbOK});
        EXPECT_EQ(d_->transcript().last(), QStringLiteral("MSGBOX PERLINOR | Restauration terminée. -> ok"));
        return plat::DriveMap::instance().resolutions() - avant;
    };
    mesure();
    const quint64 peu = mesure(); // every file there already
    for (int i = 1; i <= 4; ++i)
        root_.writeFile(Svg + QStringLiteral("LISTE%1.INI").arg(i), "liste sauve");
    mesure();
    const quint64 plus = mesure();
    ASSERT_GE(plus, peu);
    EXPECT_LE(plus - peu, 4u * 4) << plus - peu << " look-ups for 4 files more";
    EXPECT_EQ(lit(QStringLiteral("LISTE4.INI")), "liste sauve");
}

TEST_F(Restauration, PresentFilesOnly)
{
    restaure({Svg, QStringLiteral("3")}, {ui::vbOK});
    EXPECT_EQ(donnees(), (QStringList{"Dates.mdb", "eleves2000.mdb"}));
    EXPECT_EQ(lit(QStringLiteral("eleves2000.mdb")), "eleves sauve");
}

TEST_F(Restauration, OneChosenFile)
{
    const QString liste = QStringLiteral("INPUTBOX PERLINOR |       1-Dates.mdb      2-eleves2000.mdb      3-LISTENS2.INI"
                                         "      4-PERLIN32.INI\\n\\nVeuillez entrer le n° du fichier à restaurer |  -> ");
    const QString invalide = QStringLiteral("MSGBOX PERLINOR | Le n° entré est invalide. Choisissez-en un autre -> ok");
    // 0, beyond the list and the hidden "~" file are refused; a present file answered No.
    QStringList t = restaure({Svg, QStringLiteral("4"), QStringLiteral("0"), QStringLiteral("6"),
                              QStringLiteral("5"), QStringLiteral("1")},
                             {ui::vbOK, ui::vbOK, ui::vbOK, ui::vbNo, ui::vbOK});
    ASSERT_EQ(t.size(), 11);
    EXPECT_EQ(t[2], liste + "0");
    EXPECT_EQ(t[3], invalide);
    EXPECT_EQ(t[9], QStringLiteral("MSGBOX PERLINOR | Le fichier Dates.mdb existe déjà. Voulez-vous l'écraser par sa "
                                   "sauvegarde ? -> no"));
    EXPECT_EQ(t[10], QStringLiteral("MSGBOX PERLINOR | Abandon de la procédure de restauration -> ok"));
    EXPECT_EQ(lit(QStringLiteral("dates.mdb")), "dates actuel");
    // Answered Yes, and an absent file without a question.
    restaure({Svg, QStringLiteral("4"), QStringLiteral("1")}, {ui::vbYes, ui::vbOK});
    EXPECT_EQ(d_->transcript().last(), QStringLiteral("MSGBOX PERLINOR | Restauration effectuée -> ok"));
    EXPECT_EQ(lit(QStringLiteral("dates.mdb")), "dates sauve");
    restaure({Svg, QStringLiteral("4"), QStringLiteral("3")}, {ui::vbOK});
    EXPECT_EQ(lit(QStringLiteral("LISTENS2.INI")), "enseignants sauve");
    EXPECT_EQ(donnees(), (QStringList{"Dates.mdb", "LISTENS2.INI", "eleves2000.mdb"}));
}

TEST_F(Restauration, EmptyBackup)
{
    const QString vide = Donnees + QStringLiteral("SVG2\\");
    QDir().mkpath(root_.native(Donnees) + "/SVG2");
    const auto avant = instantane(root_.native(Donnees));
    for (const char* mode : {"1", "3"}) {
        restaure({vide, QString::fromUtf8(mode)}, {ui::vbOK});
        EXPECT_EQ(d_->transcript().last(), QStringLiteral("MSGBOX PERLINOR | Restauration terminée. -> ok"));
    }
    restaure({vide, QStringLiteral("2")}, {ui::vbOK});
    EXPECT_EQ(d_->transcript().last(), QStringLiteral("MSGBOX PERLINOR | Les fichiers suivants ont été rajoutés à votre "
                                                      "répertoire de travail\\n\\n -> ok"));
    restaure({vide, QStringLiteral("4"), QStringLiteral("1"), QString()}, {ui::vbOK});
    EXPECT_EQ(avant, instantane(root_.native(Donnees)));
}

TEST_F(Restauration, AFailureHalfWayLeavesTheDataFolderAsItWas)
{
    root_.writeFile(Donnees + QStringLiteral("LISTENS2.ini"), "enseignants actuel");
    const auto avant = instantane(root_.native(Donnees));
    // The third copy fails; then the rename over the third file, after two have taken their places.
    for (int etape : {0, 1}) {
        int n = 0;
        RemplacementFichiers::Operations ops{
            [&](const QString& a, const plat::WritePath& b) {
                if (etape == 0 && ++n == 3)
                    throw plat::Error::diskFull(b.native());
                plat::fileCopy(a, b);
            },
            [&](const plat::WritePath& a, const plat::WritePath& b) {
                if (etape == 1 && ++n == 3)
                    throw plat::Error(75);
                plat::replaceFile(a, b);
            },
        };
        const QStringList t = restaure({Svg, QStringLiteral("1")}, {ui::vbOK}, &ops);
        EXPECT_EQ(t.last(), etape == 0 ? erreur(DisquePlein)
                                       : erreur(QStringLiteral("Erreur n° 75 (Erreur d'accès au chemin ou au fichier) : "
                                                               "C:\\Perlinor\\datas\\")));
        EXPECT_EQ(instantane(root_.native(Donnees)), avant) << etape;
    }
}

// A failed restore whose putting back fails in turn (at a file's name something else than a file
// now stands): the words name the file not put back and where the one it replaced is kept, the
// undo's journal stays, and the next start, once the name is free, puts it back.
TEST_F(Restauration, APuttingBackThatFailsSaysWhatStandsWhereAndLeavesItsJournalToTheStart)
{
    root_.writeFile(Donnees + QStringLiteral("LISTENS2.ini"), "enseignants actuel");
    const auto avant = instantane(root_.native(Donnees));
    const QString eleves = root_.native(Donnees + QStringLiteral("eleves2000.mdb"));
    // The swap after the pupils' database fails, a folder put at that database's name.
    bool apresEleves = false;
    RemplacementFichiers::Operations ops{
        [](const QString& a, const plat::WritePath& b) { plat::fileCopy(a, b); },
        [&](const plat::WritePath& a, const plat::WritePath& b) {
            if (apresEleves) {
                QFile::remove(eleves);
                QDir().mkpath(eleves + QStringLiteral("/dedans"));
                throw plat::Error(75);
            }
            plat::replaceFile(a, b);
            apresEleves = b.native() == eleves;
        },
    };
    const QStringList t = restaure({Svg, QStringLiteral("1")}, {ui::vbOK}, &ops);
    ASSERT_TRUE(apresEleves);
    const QStringList gardes = QDir(root_.native(Donnees)).entryList({QStringLiteral("~RSV*.TMP")}, QDir::Files);
    ASSERT_EQ(gardes.size(), 1);
    EXPECT_EQ(root_.readFile(Donnees + gardes.first()), "eleves actuel");
    EXPECT_TRUE(QFileInfo::exists(root_.native(Donnees + QStringLiteral("~RESTAUR.ANN"))));
    EXPECT_EQ(t.last(),
              erreur(QStringLiteral("Erreur n° 75 (Erreur d'accès au chemin ou au fichier) : C:\\Perlinor\\datas\\\\n\\n"
                                    "La restauration n'a pas pu être entièrement défaite :\\n- eleves2000.mdb (À la "
                                    "place du fichier C:\\Perlinor\\datas\\eleves2000.mdb se trouve un dossier : "
                                    "Perlinor ne l'a pas remplacé et n'écrit pas au travers ; il est laissé tel quel. "
                                    "Retirez-le ou renommez-le (au besoin avec l'administrateur de l'ordinateur), puis "
                                    "recommencez.) : le fichier C:\\Perlinor\\datas\\eleves2000.mdb d'avant la "
                                    "restauration est gardé sous C:\\Perlinor\\datas\\")
                     + gardes.first()
                     + QStringLiteral(".\\nLe journal d'annulation C:\\Perlinor\\datas\\~RESTAUR.ANN reste : fermez les "
                                      "autres programmes de l'école et relancez Perlinor seul, il finira de remettre "
                                      "les fichiers tels qu'ils étaient.")))
        << qPrintable(t.last());
    // The name free again: the start ends the putting back.
    QDir(eleves).removeRecursively();
    EXPECT_EQ(ReprendRestauration(Donnees), RepriseRestauration::Annulee);
    EXPECT_EQ(instantane(root_.native(Donnees)), avant);
}

TEST_F(Restauration, ARefusalSaysItsCause)
{
    root_.writeFile(Donnees + QStringLiteral("LISTENS2.ini"), "enseignants actuel");
    const QString liste = Svg + QStringLiteral("LISTENS2.INI");
    // The data folder's own files, not the backup inside it.
    const auto fichiers = [&] {
        QMap<QString, QByteArray> m;
        for (const QString& nom : donnees())
            m[nom] = lit(nom);
        return m;
    };
    const auto avant = fichiers();
    using Copie = RemplacementFichiers::Operations;
    const auto refuse = [](int numero) { return [numero](const auto&, const plat::WritePath&) { throw plat::Error(numero); }; };
    const struct {
        const char* cas;
        decltype(Copie::copie) copie;
        decltype(Copie::remplace) remplace;
        QString cause;
    } cas[] = {
        // The data folder refuses the copies, or their renames (a folder that cannot be written).
        {"read-only copies", refuse(plat::PermissionDenied), &plat::replaceFile, LectureSeule},
        {"read-only renames", &plat::fileCopy, refuse(plat::PermissionDenied), LectureSeule},
        // A backup file gone once listed (a key pulled out).
        {"gone",
         [&](const QString& a, const plat::WritePath& b) {
             if (a.endsWith(QLatin1String("LISTENS2.INI")))
                 QFile::remove(root_.native(a));
             plat::fileCopy(a, b);
         },
         &plat::replaceFile, QStringLiteral("Le fichier ") + liste + QStringLiteral(" de la sauvegarde n'existe plus.")},
    };
    for (const auto& c : cas) {
        SCOPED_TRACE(c.cas);
        root_.writeFile(liste, "enseignants sauve");
        const RemplacementFichiers::Operations ops{c.copie, c.remplace};
        EXPECT_EQ(restaure({Svg, QStringLiteral("1")}, {ui::vbOK}, &ops).last(), erreur(c.cause));
        EXPECT_EQ(fichiers(), avant);
    }
    // A backup file whose reading fails (a damaged diskette): the kernel's own read error.
    QFile::remove(root_.native(liste));
    ASSERT_TRUE(QFile::link(QStringLiteral("/proc/self/mem"), root_.native(liste)));
    EXPECT_EQ(restaure({Svg, QStringLiteral("1")}, {ui::vbOK}).last(),
              erreur(QStringLiteral("Le fichier ") + liste
                     + QStringLiteral(" de la sauvegarde ne peut pas être lu (support endommagé ou retiré ?).")));
    EXPECT_EQ(fichiers(), avant);
}

// A backup folder or file this account may not read is named with its owner, never read as
// empty: nothing is restored. A data file closed to this account, in a folder it may write, is
// replaced all the same.
TEST_F(Restauration, AFolderOrFileClosedToThisAccountIsNamedAndNeverReadAsEmpty)
{
    if (::geteuid() != 0)
        SKIP_WITHOUT("root, which the other user accounts need");
    const auto ferme = [this](const QString& chemin, mode_t mode) {
        ASSERT_EQ(::chmod(QFile::encodeName(root_.native(chemin)).constData(), mode), 0);
    };
    const QString dossierFerme = QStringLiteral("Le répertoire ") + Svg.chopped(1)
        + QStringLiteral(" n'est pas accessible à ce compte (propriétaire : « root »)");
    const QString fichierFerme = QStringLiteral("Le fichier ") + Svg + QStringLiteral("LISTENS2.INI")
        + QStringLiteral(" n'est pas accessible à ce compte (propriétaire : « root »)");
    const struct {
        const char* cas;
        std::function<void()> ferme;
        QStringList saisies; // after the folder's
        QList<int> reponses;
        QString dit;         // in the last box
        QString restaure;    // the data file that must hold its backup ("" none)
    } cas[] = {
        {"folder, every file", [&] { ferme(Svg, 0700); }, {}, {ui::vbOK}, dossierFerme, {}},
        {"file, every file", [&] { ferme(Svg + QStringLiteral("LISTENS2.INI"), 0600); }, {QStringLiteral("1")},
         {ui::vbOK}, fichierFerme, {}},
        {"file, missing files", [&] { ferme(Svg + QStringLiteral("LISTENS2.INI"), 0600); }, {QStringLiteral("2")},
         {ui::vbYes, ui::vbYes, ui::vbOK}, fichierFerme, {}},
        {"file, one file", [&] { ferme(Svg + QStringLiteral("LISTENS2.INI"), 0600); },
         {QStringLiteral("4"), QStringLiteral("3")}, {ui::vbOK}, fichierFerme, {}},
        {"data file, present files", [&] { ferme(Donnees + QStringLiteral("dates.mdb"), 0600); },
         {QStringLiteral("3")}, {ui::vbOK}, QStringLiteral("Restauration terminée."), QStringLiteral("dates.mdb")},
        {"data file, one file", [&] { ferme(Donnees + QStringLiteral("dates.mdb"), 0600); },
         {QStringLiteral("4"), QStringLiteral("1")}, {ui::vbYes, ui::vbOK}, QStringLiteral("Restauration effectuée"),
         QStringLiteral("dates.mdb")},
    };
    for (const auto& c : cas) {
        SCOPED_TRACE(c.cas);
        // Each case from the same folders, open again.
        ferme(Svg, 0755);
        for (const QString& f : {Svg + QStringLiteral("LISTENS2.INI"), Donnees + QStringLiteral("dates.mdb")})
            ferme(f, 0644);
        SetUp();
        autreprogramme::ouvreAuxComptes(root_.path(), root_.native(Donnees));
        c.ferme();
        const auto avant = instantane(root_.native(Donnees));
        QStringList t;
        {
            autreprogramme::SousCompte autre(65533);
            ASSERT_TRUE(autre.actif());
            t = restaure(QStringList{Svg} + c.saisies, c.reponses);
        }
        ASSERT_FALSE(t.isEmpty());
        EXPECT_TRUE(t.last().contains(c.dit)) << qPrintable(t.join(u'\n'));
        if (c.restaure.isEmpty()) {
            EXPECT_EQ(instantane(root_.native(Donnees)), avant);
        } else {
            EXPECT_EQ(lit(c.restaure), "dates sauve");
            EXPECT_EQ(donnees().size(), 2) << qPrintable(donnees().join(u' ')); // no copy left beside
        }
    }
}

// A name of the backup that is no file (a FIFO, a link to nothing) is not in the listing: modes 1
// to 3 stop before any copy naming it, never restoring the rest as if it were all; a folder
// there is no file of a backup and is passed over; mode 4 offers the files alone.
TEST_F(Restauration, WhatIsNoFileInTheBackupIsNamedAndNothingIsRestored)
{
    const QString svg = root_.native(Svg) + u'/';
    ASSERT_EQ(::mkfifo(QFile::encodeName(svg + QStringLiteral("RUE.INI")).constData(), 0644), 0);
    ASSERT_TRUE(QFile::link(svg + QStringLiteral("parti.ini"), svg + QStringLiteral("VILLE.INI")));
    ASSERT_TRUE(QDir().mkpath(svg + QStringLiteral("PHOTOS")));
    const QString dit = QStringLiteral("La sauvegarde ") + Svg
        + QStringLiteral(" contient ce qui ne peut pas être restauré :\\n\\n     RUE.INI (ni un fichier ni un dossier (un tube "
                         "ou un périphérique))\\n     VILLE.INI (un lien vers ")
        + Svg + QStringLiteral("parti.ini, qui n'existe pas)\\n\\nRien n'a été restauré. Retirez-le de la sauvegarde ou "
                               "restaurez les autres fichiers un par un.");
    const auto avant = instantane(root_.native(Donnees));
    for (const char* mode : {"1", "2", "3"}) {
        SCOPED_TRACE(mode);
        const QStringList t = restaure({Svg, QString::fromLatin1(mode)}, {ui::vbOK});
        EXPECT_EQ(t.last(), erreur(dit)) << qPrintable(t.join(u'\n'));
        EXPECT_EQ(instantane(root_.native(Donnees)), avant);
    }
    restaure({Svg, QStringLiteral("4"), QStringLiteral("1")}, {ui::vbYes, ui::vbOK});
    EXPECT_EQ(lit(QStringLiteral("dates.mdb")), "dates sauve");
}

// A folder standing at a data file's name in the working folder is named as that file, in
// every mode that would restore it; nothing is restored, the folder is left.
TEST_F(Restauration, AFolderAtADataFilesNameIsNamedAndNothingIsRestored)
{
    ASSERT_TRUE(QDir().mkpath(root_.native(Donnees + QStringLiteral("listens2.ini"))));
    const QString dit = QStringLiteral("Le fichier ") + Donnees
        + QStringLiteral("LISTENS2.INI du répertoire de travail est un dossier : la sauvegarde ne peut pas le "
                         "remplacer. Rien n'a été restauré.");
    const auto avant = instantane(root_.native(Donnees));
    const struct {
        const char* mode;
        QStringList saisies;
        QList<int> reponses;
    } cas[] = {
        {"every file", {Svg, QStringLiteral("1")}, {ui::vbOK}},
        // PERLIN32.INI is missing and asked for; the folder is not taken as missing.
        {"the missing files", {Svg, QStringLiteral("2")}, {ui::vbYes, ui::vbOK}},
        {"the present files", {Svg, QStringLiteral("3")}, {ui::vbOK}},
        // Not asked whether to overwrite a file that is none.
        {"one file", {Svg, QStringLiteral("4"), QStringLiteral("3")}, {ui::vbOK}},
    };
    for (const auto& c : cas) {
        SCOPED_TRACE(c.mode);
        const QStringList t = restaure(c.saisies, c.reponses);
        ASSERT_FALSE(t.isEmpty());
        EXPECT_TRUE(t.last().contains(dit)) << qPrintable(t.join(u'\n'));
        EXPECT_FALSE(t.join(u'\n').contains(QStringLiteral("LISTENS2.INI n'existe pas"))) << qPrintable(t.join(u'\n'));
        EXPECT_EQ(instantane(root_.native(Donnees)), avant);
        EXPECT_TRUE(QFileInfo(root_.native(Donnees + QStringLiteral("listens2.ini"))).isDir());
    }
}

TEST_F(Restauration, IntoAFullDataFolderNothingIsReplacedAndTheFailureIsSaid)
{
    root_.writeFile(Donnees + QStringLiteral("LISTENS2.ini"), "enseignants actuel");
    const auto avant = filesUnder(root_.path());
    // Modes 1 (every file) and 3 (the present ones), the disk full from the first byte or
    // after the first small file.
    for (const FullDisk kind : {FullDisk::FileSizeLimit, FullDisk::FolderLimit}) {
        for (const QString& mode : {QStringLiteral("1"), QStringLiteral("3")}) {
            for (const qint64 place : {0, 12}) {
                SCOPED_TRACE(std::string(nameOf(kind)) + " mode " + mode.toStdString() + " " + std::to_string(place));
                QStringList t;
                {
                    DiskFull plein(kind, Donnees, place);
                    t = restaure({Svg, mode}, {ui::vbOK});
                }
                EXPECT_EQ(t.last(), erreur(DisquePlein));
                EXPECT_EQ(filesUnder(root_.path()), avant);
            }
        }
    }
}

TEST_F(Restauration, ADatabaseWhoseCopyDoesNotOpenIsNotRestored)
{
    BaseEssai(Svg + QStringLiteral("eleves2000.mdb"), db::schema::DatabaseSchema{});
    const auto avant = filesUnder(root_.native(Donnees));
    // A copy that comes out damaged although no write failed.
    RemplacementFichiers::Operations ops{
        [](const QString& a, const plat::WritePath& b) {
            plat::fileCopy(a, b);
            if (a.endsWith(QLatin1String("eleves2000.mdb")))
                plat::writeFileAtomically(b, QByteArray("SQLite format 3\0", 16) + QByteArray(100, '\0'));
        },
        &plat::replaceFile,
    };
    EXPECT_EQ(restaure({Svg, QStringLiteral("1")}, {ui::vbOK}, &ops).last(),
              erreur(QStringLiteral("La copie de eleves2000.mdb faite dans C:\\Perlinor\\datas\\ ne s'ouvre pas comme "
                                    "sa sauvegarde (erreur du disque ?) : elle n'a pas été mise en place.")));
    EXPECT_EQ(filesUnder(root_.native(Donnees)), avant);
    // Copied whole, the database is restored with the rest.
    EXPECT_EQ(restaure({Svg, QStringLiteral("1")}, {ui::vbOK}).last(),
              QStringLiteral("MSGBOX PERLINOR | Restauration terminée. -> ok"));
    EXPECT_EQ(lit(QStringLiteral("eleves2000.mdb")), root_.readFile(Svg + QStringLiteral("eleves2000.mdb")));
}

TEST(Remplacement, NamesDifferingOnlyByCaseAreReplacedAsOne)
{
    TestRoot root;
    root.writeFile(QStringLiteral("C:\\D\\NOTES.TXT"), "1");
    root.writeFile(QStringLiteral("C:\\D\\notes.txt"), "2");
    root.writeFile(QStringLiteral("C:\\S\\Notes.txt"), "3");
    // A restore replaces the files of a folder it holds whole.
    const DossierEntier entier(QStringLiteral("C:\\D\\"));
    const auto fichiers = [&root] {
        QStringList l = QDir(root.native(QStringLiteral("C:\\D"))).entryList(QDir::Files | QDir::Hidden);
        l.removeIf(plat::isLockFileName);
        return l;
    };
    {
        RemplacementFichiers r(QStringLiteral("C:\\D\\"));
        r.ajoute(QStringLiteral("C:\\S\\Notes.txt"), QStringLiteral("Notes.txt"));
        r.valide();
    }
    EXPECT_EQ(fichiers(), QStringList{"Notes.txt"});
    EXPECT_EQ(root.readFile(QStringLiteral("C:\\D\\Notes.txt")), "3");
    {
        // Not validated: the copies go with the object.
        RemplacementFichiers r(QStringLiteral("C:\\D\\"));
        r.ajoute(QStringLiteral("C:\\S\\Notes.txt"), QStringLiteral("Autre.txt"));
    }
    EXPECT_EQ(fichiers(), QStringList{"Notes.txt"});
}

} // namespace

// A data file that is a link, to a file of the folder or out of it, is named with what to do
// before any copy or journal, in every mode that would restore it: the link stays, and no
// journal is left to stop the next start. Taken away as the words say, the restore puts the
// file of the set in its place, and what the link led to is untouched.
TEST_F(Restauration, ALinkAtADataFilesNameIsNamedBeforeAnyCopyAndItsRemovalLetsTheRestoreThrough)
{
    root_.writeFile(Donnees + QStringLiteral("enseignants.txt"), "enseignants du lien");
    root_.writeFile(QStringLiteral("C:\\Ailleurs\\listens2.ini"), "enseignants d'ailleurs");
    const struct {
        const char* quoi;
        QString cible;
    } liens[] = {
        {"in the folder", root_.native(Donnees + QStringLiteral("enseignants.txt"))},
        {"out of the folder", root_.native(QStringLiteral("C:\\Ailleurs\\listens2.ini"))},
    };
    const struct {
        const char* mode;
        QStringList saisies;
        QList<int> reponses;
    } modes[] = {
        {"every file", {Svg, QStringLiteral("1")}, {ui::vbOK}},
        {"the present files", {Svg, QStringLiteral("3")}, {ui::vbOK}},
        {"one file", {Svg, QStringLiteral("4"), QStringLiteral("3")}, {ui::vbYes, ui::vbOK}},
    };
    const QString lien = root_.native(Donnees) + QStringLiteral("/listens2.ini");
    for (const auto& l : liens) {
        for (const auto& m : modes) {
            SCOPED_TRACE(std::string(l.quoi) + ", " + m.mode);
            QFile::remove(lien);
            ASSERT_TRUE(QFile::link(l.cible, lien));
            const auto avant = instantane(root_.native(Donnees));
            const QStringList t = restaure(m.saisies, m.reponses);
            ASSERT_FALSE(t.isEmpty());
            // Named with what stands there and what to do (a link out of the folder, by the gate
            // that never writes through one).
            EXPECT_TRUE(t.last().contains(Donnees + QStringLiteral("listens2.ini"), Qt::CaseInsensitive)
                        && t.last().contains(QStringLiteral(" un lien vers "))
                        && t.last().contains(QStringLiteral("Restauration abandonnée"))
                        && t.last().contains(QStringLiteral("Retirez")))
                << qPrintable(t.join(u'\n'));
            EXPECT_EQ(instantane(root_.native(Donnees)), avant);
            EXPECT_EQ(QFileInfo(lien).symLinkTarget(), l.cible);
            for (const char* journal : {"~RESTAUR.JNL", "~RESTAUR.ANN"})
                EXPECT_FALSE(QFileInfo::exists(root_.native(Donnees + QString::fromLatin1(journal)))) << journal;
        }
        QFile::remove(lien);
        restaure({Svg, QStringLiteral("1")}, {ui::vbOK});
        EXPECT_EQ(lit(QStringLiteral("LISTENS2.INI")), "enseignants sauve");
        EXPECT_FALSE(QFileInfo(lien).isSymLink());
    }
    EXPECT_EQ(lit(QStringLiteral("enseignants.txt")), "enseignants du lien");
    EXPECT_EQ(root_.readFile(QStringLiteral("C:\\Ailleurs\\listens2.ini")), "enseignants d'ailleurs");
}
