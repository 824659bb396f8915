#include "accounts/fichesfinances.h"
#include "accounts/fichiersfinanciers.h"
#include "kernel/configuration.h"
#include "kernel/globals.h"
#include "platform/drivemap.h"
#include "platform/error.h"
#include "platform/process.h"
#include "platform/steplock.h"
#include "platform/textfile.h"
#include "settings/gestjour.h"
#include "start/configinitiale.h"
#include "start/demarrage.h"
#include "start/motdepasse.h"
#include "settings/ficheenseignant.h"
#include "support/cheminessai.h"
#include "support/comptesgroupe.h"
#include "support/machineneeds.h"
#include "support/testroot.h"
#include "ui/dialogs.h"
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QDirIterator>
#include <functional>
#include <optional>
#include <sys/stat.h>
#include <unistd.h>
#include <gtest/gtest.h>
#include <vector>

namespace {

QByteArray hex(const char* h)
{
    return QByteArray::fromHex(h);
}

QByteArray enregistrement(const QString& texte)
{
    return FicheConfig{texte}.write();
}

QByteArray fichierConfig(const QStringList& textes)
{
    QByteArray b;
    for (const QString& t : textes)
        b += enregistrement(t);
    return b;
}

const QString Ini = QStringLiteral("C:\\KTREP\\PERLIN32.INI");

void dossier(const TestRoot& root, const QString& winPath)
{
    QDir().mkpath(root.native(winPath));
}

// Globals set by the start-up code, reset for each test; the end of the program recorded.
class Demarrage : public ::testing::Test {
protected:
    void SetUp() override
    {
        DossierConfig = QStringLiteral("C:\\KTREP");
        DossierDonnees.clear();
        DossierProgramme.clear();
        LecteurCDROM.clear();
        AnneeScolaire = 0;
        plat::setProcessService(std::make_unique<plat::RecordingProcessService>());
    }
    void TearDown() override { plat::setProcessService(nullptr); }
};

TEST(Codecs, RecordBytes)
{
    EXPECT_EQ(FicheCode{}.write(), hex("00000ffd0104"));
    EXPECT_EQ((FicheCode{1, 42 * FicheCode::CodeMaitre}.write()), hex("0100" "0adb0500"));
    const FicheCode lu = FicheCode::read(hex("0100" "0adb0500"));
    EXPECT_EQ(lu.Protection, 1);
    EXPECT_EQ(lu.CodeStocke, 383754);

    const QByteArray annee = enregistrement(QStringLiteral(" 2027"));
    EXPECT_EQ(annee, QByteArray(" 2027") + QByteArray(123, ' '));
    EXPECT_EQ(FicheConfig::read(annee).texte, QStringLiteral("2027"));
    // A record past the end of a file is zeros: read as an empty text.
    EXPECT_EQ(FicheConfig::read(QByteArray(128, '\0')).texte, QString());
    EXPECT_EQ(FicheConfig::read(enregistrement(QStringLiteral("C:\\Données"))).texte,
              QStringLiteral("C:\\Données"));
}

TEST(CodeAcces, AcceptedCodes)
{
    struct Cas {
        std::optional<FicheCode> fiche;
        int32_t saisi;
        bool accepte;
    };
    const FicheCode defaut;
    const FicheCode quarantedeux{1, 42 * FicheCode::CodeMaitre};
    const FicheCode abime{1, 1000};  // no multiple of the master code
    const FicheCode zero{1, 0};
    const std::vector<Cas> cas = {
        {defaut, 7359, true},       {defaut, 9137, true},     {defaut, 7358, false},
        {defaut, 0, false},         {quarantedeux, 42, true}, {quarantedeux, 420, false},
        {abime, 9137, true},        {abime, 0, false},        {zero, 0, true},
        {std::nullopt, 9137, true}, {std::nullopt, 0, false}, {std::nullopt, 7359, false},
    };
    for (const Cas& c : cas)
        EXPECT_EQ(CodeAccepte(c.fiche, c.saisi), c.accepte) << c.saisi;
}

TEST(CodeAcces, FourPressesMakeAnEntry)
{
    SaisieCode s;
    s.arme();
    EXPECT_FALSE(s.chiffre(7));
    s.arme();  // "Annule" restarts the entry
    EXPECT_FALSE(s.chiffre(0));
    EXPECT_FALSE(s.chiffre(0));
    EXPECT_FALSE(s.chiffre(4));
    EXPECT_TRUE(s.chiffre(2));
    EXPECT_EQ(s.CodeSaisi, 42);
}

TEST_F(Demarrage, SchoolYearFromRecord4)
{
    struct Cas {
        QDate jour;
        QStringList enregistrements;
        int annee;
        QString enregistrement4Apres;  // "" : the file is unchanged
    };
    const QStringList debut = {QStringLiteral("C:\\Perlinor\\datas"), QStringLiteral("C:\\Perlinor\\"),
                               QStringLiteral("d")};
    const std::vector<Cas> cas = {
        {QDate(2026, 8, 1), debut + QStringList{" 2099", "OUI"}, 2099, {}},
        {QDate(2026, 8, 1), debut + QStringList{" 1950", "OUI"}, 1950, {}},
        {QDate(2026, 8, 1), debut + QStringList{" 2100", "OUI"}, 2027, {}},
        {QDate(2026, 8, 1), debut + QStringList{" 1949", "OUI"}, 2027, {}},
        {QDate(2026, 8, 1), debut + QStringList{"", "OUI"}, 2027, {}},
        {QDate(2026, 7, 31), debut + QStringList{"abc"}, 2026, {}},
        {QDate(2026, 8, 1), debut, 2027, QStringLiteral(" 2027")},
        {QDate(2026, 7, 31), debut, 2026, QStringLiteral(" 2026")},
    };
    for (const Cas& c : cas) {
        TestRoot root(c.jour);
        const QByteArray avant = fichierConfig(c.enregistrements);
        root.writeFile(Ini, avant);
        AffichageConfig affichage;
        LitConfiguration(affichage);
        EXPECT_EQ(AnneeScolaire, c.annee) << c.enregistrements.join('|').toStdString();
        EXPECT_EQ(affichage.anneeScolaire, TexteAnneeScolaire(c.annee));
        EXPECT_EQ(DossierDonnees, QStringLiteral("C:\\Perlinor\\datas\\"));
        EXPECT_EQ(DossierProgramme, QStringLiteral("C:\\Perlinor\\"));
        EXPECT_EQ(LecteurCDROM, QStringLiteral("d"));
        EXPECT_EQ(affichage.cdrm, QStringLiteral("d:\\"));
        const QByteArray apres = root.readFile(Ini);
        if (c.enregistrement4Apres.isEmpty())
            EXPECT_EQ(apres, avant);
        else
            EXPECT_EQ(apres, avant + enregistrement(c.enregistrement4Apres));
    }
    EXPECT_EQ(TexteAnneeScolaire(2027), QStringLiteral(" 2026 -  2027"));
}

TEST_F(Demarrage, ShortConfigurationFile)
{
    // Two records: no CD-ROM letter is read, the year still lands in record 4.
    TestRoot root(QDate(2026, 9, 1));
    root.writeFile(Ini, fichierConfig({QStringLiteral("D:\\ecole"), QStringLiteral("C:\\Perlinor")}));
    AffichageConfig affichage;
    LitConfiguration(affichage);
    EXPECT_FALSE(affichage.cdrm);
    EXPECT_EQ(DossierDonnees, QStringLiteral("D:\\ecole\\"));
    EXPECT_EQ(DossierProgramme, QStringLiteral("C:\\Perlinor\\"));
    const QByteArray apres = root.readFile(Ini);
    ASSERT_EQ(apres.size(), 4 * 128);
    EXPECT_EQ(apres.mid(3 * 128), enregistrement(QStringLiteral(" 2027")));
}

TEST_F(Demarrage, FirstRunAnswers)
{
    struct Cas {
        QString dossierCourant;  // current folder of C: when the dialog starts
        QString programme;       // answer to the first question
        QString donnees;         // answer to the second
        QString cdrom;
        QString proposition;     // expected defaults of the first two questions
        QString propositionDonnees;
        QString enregistrement2;
        QString lecteur;
    };
    const std::vector<Cas> cas = {
        {"C:\\", "C:\\Perlinor", "C:\\Perlinor\\datas", "d:", "C:\\Perlinor", "C:\\Perlinor\\datas",
         "C:\\Perlinor\\", "D"},
        {"C:\\Ailleurs", "C:\\Prog\\", "C:\\Prog\\datas", "", "C:\\Ailleurs\\", "C:\\Prog\\datas",
         "C:\\Prog\\", "Z"},
        {"C:\\", " C:\\Prog ", "C:\\Prog\\datas", " e ", "C:\\Perlinor", "C:\\Prog\\datas", "C:\\Prog\\",
         "E"},
    };
    for (const Cas& c : cas) {
        TestRoot root(QDate(2026, 8, 1));
        dossier(root, c.dossierCourant);
        dossier(root, c.donnees);
        dossier(root, QStringLiteral("C:\\KTREP"));
        plat::DriveMap::instance().chDir(c.dossierCourant);
        ui::ScopedScriptedDialogs d;
        d->input(c.programme);
        d->input(c.donnees);
        d->input(c.cdrom);
        d->answer(ui::vbYes); // the coming school year, offered first in August
        ASSERT_TRUE(ConfigInitiale());
        ASSERT_EQ(d->transcript().size(), 4);
        EXPECT_TRUE(d->transcript()[0].contains(" | " + c.proposition + " -> ")) << d->transcript()[0].toStdString();
        EXPECT_TRUE(d->transcript()[1].contains(" | " + c.propositionDonnees + " -> "));
        EXPECT_EQ(root.readFile(Ini),
                  fichierConfig({c.donnees, c.enregistrement2, c.lecteur, " 2027", "OUI"}));
        EXPECT_EQ(DossierProgramme, c.enregistrement2);
        EXPECT_EQ(DossierDonnees, c.donnees + "\\");
        EXPECT_EQ(LecteurCDROM, c.lecteur);
        EXPECT_EQ(AnneeScolaire, 2027);
        QByteArray impression;
        for (int i = 0; i < 20; ++i)
            impression += QByteArray(2, '\0') + QByteArray(50, ' ');
        EXPECT_EQ(root.readFile(c.donnees + "\\impression.ini"), impression);
    }
}

TEST_F(Demarrage, FirstRunOverAnExistingFile)
{
    // Records 6 and beyond and an existing impression.ini are left alone.
    TestRoot root(QDate(2026, 7, 31));
    QStringList ancien = {"X", "Y", "Z", " 1999", "OUI", "six", "sept"};
    root.writeFile(Ini, fichierConfig(ancien));
    const QByteArray garde = QByteArray("garde").leftJustified(52, ' '); // one whole record
    root.writeFile(QStringLiteral("C:\\Perlinor\\datas\\impression.ini"), garde);
    ui::ScopedScriptedDialogs d;
    d->input(QStringLiteral("C:\\Perlinor"));
    d->input(QStringLiteral("C:\\Perlinor\\datas"));
    d->input(QStringLiteral("Z"));
    d->answer(ui::vbNo); // the school year that ends
    ASSERT_TRUE(ConfigInitiale());
    EXPECT_EQ(root.readFile(Ini), fichierConfig({"C:\\Perlinor\\datas", "C:\\Perlinor\\", "Z", " 2026", "OUI",
                                                 "six", "sept"}));
    EXPECT_EQ(root.readFile(QStringLiteral("C:\\Perlinor\\datas\\impression.ini")), garde);
}

// The school year of a first start: named from September to May; from June to August both the
// year that ends and the coming one are offered, the coming one first in July and August.
TEST_F(Demarrage, FirstRunSchoolYearByMonth)
{
    const struct {
        QDate jour;
        int reponse;     // ui::vbOK for the box that only names the year
        bool defautNon;  // the question's default is "Non" (the year that ends)
        const char* mot; // a part of the box's words
        int annee;       // the year written and taken
    } cas[] = {
        {QDate(2026, 5, 31), ui::vbOK, false, "travaillera dans l'année scolaire 2025 - 2026 (du 01/08/2025 au "
                                              "31/07/2026).", 2026},
        {QDate(2026, 6, 1), ui::vbNo, true, "Oui : l'année scolaire 2026 - 2027, qui commence à la rentrée.\\n"
                                            "Non : l'année scolaire 2025 - 2026, qui s'achève.", 2026},
        {QDate(2026, 6, 30), ui::vbYes, true, "Non : l'année scolaire 2025 - 2026", 2027},
        {QDate(2026, 7, 15), ui::vbYes, false, "Oui : l'année scolaire 2026 - 2027", 2027},
        {QDate(2026, 7, 31), ui::vbNo, false, "Non : l'année scolaire 2025 - 2026, qui s'achève.", 2026},
        {QDate(2026, 8, 31), ui::vbYes, false, "Non : l'année scolaire 2025 - 2026, qui vient de s'achever.", 2027},
        {QDate(2026, 9, 1), ui::vbOK, false, "travaillera dans l'année scolaire 2026 - 2027", 2027},
        {QDate(2027, 1, 4), ui::vbOK, false, "travaillera dans l'année scolaire 2026 - 2027", 2027},
    };
    for (const auto& c : cas) {
        SCOPED_TRACE(c.jour.toString(Qt::ISODate).toStdString());
        TestRoot root(c.jour);
        dossier(root, QStringLiteral("C:\\Perlinor\\datas"));
        dossier(root, QStringLiteral("C:\\KTREP"));
        ui::ScopedScriptedDialogs d;
        d->input(QStringLiteral("C:\\Perlinor"));
        d->input(QStringLiteral("C:\\Perlinor\\datas"));
        d->input(QStringLiteral("Z"));
        d->answer(c.reponse);
        ASSERT_TRUE(ConfigInitiale());
        ASSERT_EQ(d->transcript().size(), 4);
        EXPECT_TRUE(d->transcript()[3].startsWith(QStringLiteral("MSGBOX Configuration | ")))
            << d->transcript()[3].toStdString();
        EXPECT_TRUE(d->transcript()[3].contains(QString::fromUtf8(c.mot))) << d->transcript()[3].toStdString();
        if (c.reponse != ui::vbOK) {
            EXPECT_EQ(d->lastStyle() & ui::vbDefaultButton2, c.defautNon ? ui::vbDefaultButton2 : 0);
        }
        EXPECT_TRUE(d->unused().isEmpty());
        EXPECT_EQ(AnneeScolaire, c.annee);
        EXPECT_EQ(root.readFile(Ini).mid(3 * 128, 128), enregistrement(QStringLiteral(" ") + QString::number(c.annee)));
    }
}

TEST_F(Demarrage, FirstRunDataFolder)
{
    // A missing drive asks the data folder again; a missing folder is made on Yes.
    TestRoot root(QDate(2026, 8, 1));
    dossier(root, QStringLiteral("C:\\KTREP"));
    dossier(root, QStringLiteral("C:\\Perlinor"));
    ui::ScopedScriptedDialogs d;
    d->input(QStringLiteral("C:\\Perlinor"));
    d->input(QStringLiteral("Q:\\datas"));
    d->answer(ui::vbOK);
    d->input(QStringLiteral("C:\\Perlinor\\datas"));
    d->answer(ui::vbYes);
    d->input(QStringLiteral("Z"));
    d->answer(ui::vbYes);
    ASSERT_TRUE(ConfigInitiale());
    EXPECT_TRUE(d->unused().isEmpty());
    EXPECT_TRUE(d->transcript()[2].contains(QStringLiteral("Lecteur non trouvé ou inexistant")));
    EXPECT_TRUE(d->transcript()[4].contains(QStringLiteral("Le répertoire n'existe pas. Faut-il le créer ?")));
    EXPECT_TRUE(QFileInfo(root.native(QStringLiteral("C:\\Perlinor\\datas"))).isDir());
}

TEST_F(Demarrage, FirstRunCancelled)
{
    // An empty answer to either folder question, or No to the creation, ends the program.
    const std::vector<std::vector<QString>> cas = {{""}, {"C:\\Perlinor", ""}, {"C:\\Perlinor", "C:\\Nulle"}};
    for (const auto& reponses : cas) {
        TestRoot root(QDate(2026, 8, 1));
        dossier(root, QStringLiteral("C:\\Perlinor"));
        ui::ScopedScriptedDialogs d;
        for (const QString& r : reponses)
            d->input(r);
        if (reponses.size() == 2 && !reponses[1].isEmpty())
            d->answer(ui::vbNo);
        d->answer(ui::vbOK);
        EXPECT_THROW(ConfigInitiale(), plat::ProgramEnded);
        EXPECT_TRUE(d->transcript().last().contains(QStringLiteral("Annulation. Application terminée...")));
        EXPECT_FALSE(QFile::exists(root.native(Ini)));
    }
}

TEST_F(Demarrage, FolderChecks)
{
    // The loop of the load: a missing program folder is asked again and written as typed,
    // a missing data folder made on Yes; giving up ends the program.
    struct Cas {
        const char* nom;
        QStringList enregistrements;   // PERLIN32.INI; empty: no file
        QStringList entrees;           // input boxes
        std::vector<int> reponses;     // message boxes
        QStringList boites;            // a piece of each box's text, in order
        bool fin;
        QString enregistrement2;       // record 2 afterwards ("" : not checked)
        QString dossierCree;           // a folder that must exist afterwards
    };
    const QString datas = QStringLiteral("C:\\Perlinor\\datas");
    const std::vector<Cas> cas = {
        {"all present", {datas, "C:\\Perlinor\\", "Z", " 2027", "OUI"}, {}, {}, {}, false, "C:\\Perlinor\\", {}},
        {"program folder retyped", {datas, "C:\\Ailleurs\\", "Z", " 2027", "OUI"}, {"C:\\Perlinor"}, {},
         {"Le répertoire C:\\Ailleurs\\ n'existe pas. Veuillez redonner"}, false, "C:\\Perlinor", {}},
        {"program folder given up", {datas, "C:\\Ailleurs\\", "Z", " 2027", "OUI"}, {""}, {ui::vbOK},
         {"n'existe pas. Veuillez redonner", "Annulation. Application terminée..."}, true, "C:\\Ailleurs\\", {}},
        {"data folder made", {"C:\\Perlinor\\neuf", "C:\\Perlinor\\", "Z", " 2027", "OUI"}, {}, {ui::vbYes},
         {"Le répertoire C:\\Perlinor\\neuf\\ n'existe pas. Faut-il le créer ?"}, false, {}, "C:\\Perlinor\\neuf"},
        {"data folder made two levels deep", {"C:\\Perlinor\\a\\b", "C:\\Perlinor\\", "Z", " 2027", "OUI"}, {},
         {ui::vbYes}, {"C:\\Perlinor\\a\\b\\ n'existe pas. Faut-il"}, false, {}, "C:\\Perlinor\\a\\b"},
        // Said once, then the end as after No.
        {"data folder that cannot be made", {"C:\\Perlinor\\fichier\\b", "C:\\Perlinor\\", "Z", " 2027", "OUI"},
         {}, {ui::vbYes, ui::vbOK, ui::vbOK},
         {"C:\\Perlinor\\fichier\\b\\ n'existe pas. Faut-il",
          "Le répertoire C:\\Perlinor\\fichier\\b\\ n'a pas pu être créé.\\nErreur n° 75 (",
          "Annulation. Application terminée..."}, true, {}, {}},
        {"no configuration file", {}, {"C:\\Perlinor", datas, "Z"}, {ui::vbYes},
         {"d'installation", "où vous voulez", "CD-ROM", "Dans quelle année scolaire"}, false, "C:\\Perlinor\\", {}},
    };
    for (const Cas& c : cas) {
        SCOPED_TRACE(c.nom);
        TestRoot root(QDate(2026, 8, 1));
        dossier(root, datas);
        root.writeFile(QStringLiteral("C:\\Perlinor\\fichier"), "x");
        if (!c.enregistrements.isEmpty())
            root.writeFile(Ini, fichierConfig(c.enregistrements));
        ui::ScopedScriptedDialogs d;
        for (const QString& e : c.entrees)
            d->input(e);
        for (int r : c.reponses)
            d->answer(r);
        AffichageConfig affichage;
        if (c.fin) {
            EXPECT_THROW(PrepareDossiers(affichage), plat::ProgramEnded);
        } else {
            EXPECT_TRUE(PrepareDossiers(affichage));
            EXPECT_EQ(DossierProgramme, QStringLiteral("C:\\Perlinor\\"));
        }
        ASSERT_EQ(d->transcript().size(), c.boites.size());
        for (int i = 0; i < c.boites.size(); ++i)
            EXPECT_TRUE(d->transcript()[i].contains(c.boites[i])) << d->transcript()[i].toStdString();
        EXPECT_TRUE(d->unused().isEmpty());
        if (!c.enregistrement2.isEmpty()) {
            EXPECT_EQ(root.readFile(Ini).mid(128, 128), enregistrement(c.enregistrement2));
        }
        if (!c.dossierCree.isEmpty()) {
            EXPECT_TRUE(QFileInfo(root.native(c.dossierCree)).isDir());
        }
        // Only a configuration read from the file is shown on the start module.
        EXPECT_EQ(bool(affichage.anneeScolaire), !c.enregistrements.isEmpty());
    }
}

TEST_F(Demarrage, ConfigurationFolderCannotBeMade)
{
    // A file named KTREP stands where the folder should be: the failure is shown, the
    // program ends.
    TestRoot root(QDate(2026, 8, 1));
    root.writeFile(QStringLiteral("C:\\KTREP"), "x");
    ui::ScopedScriptedDialogs d;
    d->answer(ui::vbOK);
    AffichageConfig affichage;
    EXPECT_THROW(PrepareDossiers(affichage), plat::ProgramEnded);
    ASSERT_EQ(d->transcript().size(), 1);
    EXPECT_TRUE(d->transcript()[0].startsWith(QStringLiteral("MSGBOX Perlinor | Erreur n° ")))
        << d->transcript()[0].toStdString();
}

TEST_F(Demarrage, PasswordFileAndDailyOptions)
{
    TestRoot root(QDate(2026, 8, 1));
    dossier(root, QStringLiteral("C:\\Perlinor\\datas"));
    DossierDonnees = QStringLiteral("C:\\Perlinor\\datas\\");
    const auto fiche = PrepareMotDePasse();
    ASSERT_TRUE(fiche);
    EXPECT_EQ(fiche->Protection, 0);
    EXPECT_EQ(root.readFile(QStringLiteral("C:\\Perlinor\\datas\\PERLINOR.PWD")), hex("00000ffd0104"));
    // An existing file is read, not replaced.
    root.writeFile(QStringLiteral("C:\\Perlinor\\datas\\perlinor.pwd"), hex("0100" "0adb0500"));
    EXPECT_EQ(PrepareMotDePasse()->CodeStocke, 42 * FicheCode::CodeMaitre);

    EXPECT_TRUE(GestJourDisponible());
    EXPECT_EQ(root.readFile(QStringLiteral("C:\\Perlinor\\datas\\GESTJ.INI")),
              QByteArray("N\r\nN\r\nN\r\nN\r\nN\r\n01/01/80\r\n"));
    root.writeFile(QStringLiteral("C:\\Perlinor\\datas\\gestj.ini"), "1\r\n0\r\n1\r\n1\r\n1\r\n01/08/2026\r\n");
    EXPECT_FALSE(GestJourDisponible());
}

// GESTJ.INI missing at the start's look, and its lock held past the wait by another program
// that makes it meanwhile: the refusal is said, and the daily button follows the file as it now
// is (off when it notes today's run), or stays lit while it is still missing.
static const char* gestJourDeLAutre = nullptr;
static void ecritGestJourDeLAutre(const QString&)
{
    if (gestJourDeLAutre)
        plat::writeLines(CheminEssai(FichierGestJour()), QString::fromLatin1(gestJourDeLAutre).split(u'|'));
}

TEST_F(Demarrage, DailyButtonAfterARefusalFollowsTheFileAsItNowIs)
{
    TestRoot root(QDate(2026, 8, 1));
    dossier(root, QStringLiteral("C:\\Perlinor\\datas"));
    DossierDonnees = QStringLiteral("C:\\Perlinor\\datas\\");
    plat::StepLock::setLongestWait(20);
    plat::StepLock::setWaitHook(ecritGestJourDeLAutre);
    const struct {
        const char* autre; // what the other program writes; nullptr: nothing
        bool allume;
    } cas[] = {
        {"1|0|1|1|1|01/08/2026", false},
        {"1|0|1|1|1|31/07/2026", true},
        {nullptr, true},
    };
    for (const auto& c : cas) {
        SCOPED_TRACE(c.autre ? c.autre : "nothing");
        QFile::remove(root.native(FichierGestJour()));
        gestJourDeLAutre = c.autre;
        const VerrouGestJour autre(DossierDonnees);
        ui::ScopedScriptedDialogs d;
        d->setLockCheck(false); // the lock held here stands for another program's
        d->answer(ui::vbOK);
        EXPECT_EQ(GestJourDisponible(), c.allume);
        ASSERT_EQ(d->transcript().size(), 1);
        EXPECT_TRUE(d->transcript()[0].contains(QStringLiteral("rien n'a été écrit"))) << d->transcript()[0].toStdString();
    }
    plat::StepLock::setWaitHook(nullptr);
    plat::StepLock::setLongestWait(0);
}

// Every file and folder under the root, with its size: what a start wrote shows in it.
QStringList arbre(const TestRoot& root)
{
    QStringList l;
    QDirIterator it(root.path(), QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot,
                    QDirIterator::Subdirectories);
    while (it.hasNext()) {
        it.next();
        const QFileInfo fi = it.fileInfo();
        l << fi.filePath() + u' ' + QString::number(fi.isFile() ? fi.size() : -1);
    }
    l.sort();
    return l;
}

// Gives the file or folder to account A with these rights (the reader is then B).
void aA(const TestRoot& root, const QString& winPath, mode_t droits)
{
    const QByteArray n = QFile::encodeName(root.native(winPath));
    ASSERT_EQ(::chown(n.constData(), comptesgroupe::A, comptesgroupe::A), 0);
    ASSERT_EQ(::chmod(n.constData(), droits), 0);
}

// A configuration file that is there but cannot be read or trusted is named as the configuration
// file, and the start ends having written nothing: never the drive's root taken for the school's
// folder, never the first configuration's questions.
TEST_F(Demarrage, AConfigurationFileThatCannotBeTrustedEndsTheStart)
{
    const QStringList complet = {QStringLiteral("C:\\Perlinor\\datas"), QStringLiteral("C:\\Perlinor\\"),
                                 QStringLiteral("d"), QStringLiteral(" 2027"), QStringLiteral("OUI")};
    const QString incomplet =
        QStringLiteral("Le fichier de configuration C:\\KTREP\\PERLIN32.INI est introuvable ou incomplet.");
    struct Cas {
        const char* quoi;
        std::function<void(const TestRoot&)> prepare;
        QString dit;
        bool autreCompte = false;   // read by account B
    };
    const std::vector<Cas> cas = {
        {"empty", [&](const TestRoot& r) { r.writeFile(Ini, QByteArray()); }, incomplet},
        {"cut", [&](const TestRoot& r) { r.writeFile(Ini, fichierConfig(complet).left(200)); }, incomplet},
        {"one record", [&](const TestRoot& r) { r.writeFile(Ini, fichierConfig(complet.mid(0, 1))); }, incomplet},
        {"blank data folder",
         [&](const TestRoot& r) { r.writeFile(Ini, fichierConfig(QStringList{QString()} + complet.mid(1))); },
         incomplet},
        {"grown", [&](const TestRoot& r) { r.writeFile(Ini, fichierConfig(complet + complet)); },
         QStringLiteral("Le fichier C:\\KTREP\\PERLIN32.INI est endommagé : il contient 10 enregistrements")},
        {"a folder", [&](const TestRoot& r) { dossier(r, Ini); }, QStringLiteral(" se trouve un dossier")},
        {"unreadable",
         [&](const TestRoot& r) {
             r.writeFile(Ini, fichierConfig(complet));
             aA(r, Ini, 0600);
         },
         QStringLiteral("Le fichier C:\\KTREP\\PERLIN32.INI n'est pas accessible à ce compte"), true},
        {"its folder closed",
         [&](const TestRoot& r) {
             r.writeFile(Ini, fichierConfig(complet));
             aA(r, QStringLiteral("C:\\KTREP"), 0700);
         },
         QStringLiteral("Le répertoire C:\\KTREP n'est pas accessible à ce compte"), true},
    };
    for (const Cas& c : cas) {
        SCOPED_TRACE(c.quoi);
        TestRoot root(QDate(2026, 8, 1));
        dossier(root, QStringLiteral("C:\\Perlinor\\datas"));
        c.prepare(root);
        ::chmod(QFile::encodeName(root.path()).constData(), 0755);
        const QStringList avant = arbre(root);
        std::optional<comptesgroupe::Compte> compte;
        if (!comptesgroupe::commeAutreCompte(compte, c.autreCompte))
            SKIP_WITHOUT("root, which the other user accounts need");
        ui::ScopedScriptedDialogs d;
        d->answer(ui::vbOK);
        AffichageConfig affichage;
        EXPECT_THROW(PrepareDossiers(affichage), plat::ProgramEnded);
        compte.reset();
        ASSERT_EQ(d->transcript().size(), 1) << qPrintable(d->transcript().join(u'\n'));
        EXPECT_TRUE(d->transcript()[0].contains(c.dit)) << qPrintable(d->transcript()[0]);
        EXPECT_EQ(arbre(root), avant);
    }
}

// The password file that cannot be read or trusted keeps the module closed: it is named, with
// what to do, and the code is asked for; its bytes stay as they are.
TEST_F(Demarrage, APasswordFileThatCannotBeReadAsksForTheCode)
{
    const QString pwd = QStringLiteral("C:\\Perlinor\\datas\\PERLINOR.PWD");
    struct Cas {
        const char* quoi;
        std::function<void(const TestRoot&)> prepare;
        QString dit;
        bool autreCompte = false;
    };
    const std::vector<Cas> cas = {
        {"empty", [&](const TestRoot& r) { r.writeFile(pwd, QByteArray()); }, QStringLiteral("il est vide")},
        {"cut", [&](const TestRoot& r) { r.writeFile(pwd, hex("000000")); },
         QStringLiteral("sa longueur (3 octets) n'est pas un nombre entier")},
        {"grown", [&](const TestRoot& r) { r.writeFile(pwd, hex("00000ffd0104" "00000ffd0104")); },
         QStringLiteral("il contient 2 enregistrements")},
        {"a folder", [&](const TestRoot& r) { dossier(r, pwd); }, QStringLiteral(" se trouve un dossier")},
        {"unreadable",
         [&](const TestRoot& r) {
             r.writeFile(pwd, hex("0100" "0adb0500"));
             aA(r, pwd, 0600);
         },
         QStringLiteral("n'est pas accessible à ce compte (propriétaire : "), true},
    };
    for (const Cas& c : cas) {
        SCOPED_TRACE(c.quoi);
        TestRoot root(QDate(2026, 8, 1));
        dossier(root, QStringLiteral("C:\\Perlinor\\datas"));
        DossierDonnees = QStringLiteral("C:\\Perlinor\\datas\\");
        c.prepare(root);
        const QStringList avant = arbre(root);
        std::optional<comptesgroupe::Compte> compte;
        if (c.autreCompte)
            ::chmod(QFile::encodeName(root.path()).constData(), 0755);
        if (!comptesgroupe::commeAutreCompte(compte, c.autreCompte))
            SKIP_WITHOUT("root, which the other user accounts need");
        ui::ScopedScriptedDialogs d;
        d->answer(ui::vbOK);
        const std::optional<FicheCode> fiche = PrepareMotDePasse();
        compte.reset();
        ASSERT_TRUE(fiche);
        EXPECT_EQ(fiche->Protection, 1);
        ASSERT_EQ(d->transcript().size(), 1) << qPrintable(d->transcript().join(u'\n'));
        EXPECT_TRUE(d->transcript()[0].contains(c.dit)) << qPrintable(d->transcript()[0]);
        EXPECT_TRUE(d->transcript()[0].contains(pwd)) << qPrintable(d->transcript()[0]);
        EXPECT_TRUE(d->transcript()[0].contains(QStringLiteral("le module reste fermé")));
        EXPECT_EQ(arbre(root), avant);
    }
}

// Where no protection was ever on, a password file that cannot be read opens the hub, named
// with a way out that the keypad does not close; where one was on (read whole at a start, or
// written on, even turned off since), it stays closed behind the keypad.
TEST_F(Demarrage, ADamagedPasswordFileOpensOnlyWhereNoProtectionWasEverOn)
{
    const QString pwd = QStringLiteral("C:\\Perlinor\\datas\\PERLINOR.PWD");
    const struct {
        const char* quoi;
        std::function<void()> avant;
        bool ouvert;
    } cas[] = {
        {"never on", [] { EXPECT_EQ(PrepareMotDePasse()->Protection, 0); }, true},
        {"on at a start",
         [&] {
             EcritProtection(pwd, FicheCode{1, 1234 * FicheCode::CodeMaitre});
             ASSERT_EQ(PrepareMotDePasse()->Protection, 1);
         },
         false},
        {"turned on then off", [&] {
             EcritProtection(pwd, FicheCode{1, 1234 * FicheCode::CodeMaitre});
             EcritProtection(pwd, FicheCode{0, 1234 * FicheCode::CodeMaitre});
         },
         false},
    };
    for (const auto& c : cas)
        for (const char* abime : {"", "0000" "0a"}) {
            SCOPED_TRACE(c.quoi);
            TestRoot root(QDate(2026, 8, 1));
            dossier(root, QStringLiteral("C:\\Perlinor\\datas"));
            DossierDonnees = QStringLiteral("C:\\Perlinor\\datas\\");
            c.avant();
            root.writeFile(pwd, hex(abime));
            ui::ScopedScriptedDialogs d;
            d->answer(ui::vbOK);
            const std::optional<FicheCode> fiche = PrepareMotDePasse();
            ASSERT_TRUE(fiche);
            EXPECT_EQ(fiche->Protection, c.ouvert ? 0 : 1);
            ASSERT_EQ(d->transcript().size(), 1);
            EXPECT_TRUE(d->transcript()[0].contains(pwd)) << qPrintable(d->transcript()[0]);
            EXPECT_EQ(d->transcript()[0].contains(QStringLiteral("Perlinor s'ouvre sans code")), c.ouvert)
                << qPrintable(d->transcript()[0]);
            EXPECT_EQ(root.readFile(pwd), hex(abime));
            if (c.ouvert)
                continue;
            // Behind the keypad, no way out behind it: the restore's tab is not offered, and the
            // one offered, the file taken away, opens the next start without the code.
            EXPECT_FALSE(d->transcript()[0].contains(QStringLiteral("(onglet Restauration)")))
                << qPrintable(d->transcript()[0]);
            EXPECT_TRUE(d->transcript()[0].contains(QStringLiteral("retirez-le de ce dossier")))
                << qPrintable(d->transcript()[0]);
            ASSERT_TRUE(QFile::remove(root.native(pwd)));
            EXPECT_EQ(PrepareMotDePasse()->Protection, 0);
        }
}

// A password file another program made meanwhile is kept: the one made at first use never
// replaces it.
TEST_F(Demarrage, ThePasswordFileIsMadeWithoutReplacingOne)
{
    TestRoot root(QDate(2026, 8, 1));
    dossier(root, QStringLiteral("C:\\Perlinor\\datas"));
    const QString pwd = QStringLiteral("C:\\Perlinor\\datas\\PERLINOR.PWD");
    EXPECT_TRUE(CreeFicheCode(pwd));
    EXPECT_EQ(root.readFile(pwd), hex("00000ffd0104"));
    root.writeFile(pwd, hex("0100" "0adb0500"));
    EXPECT_FALSE(CreeFicheCode(pwd));
    EXPECT_EQ(root.readFile(pwd), hex("0100" "0adb0500"));
    EXPECT_EQ(QDir(root.native(QStringLiteral("C:\\Perlinor\\datas"))).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
              QStringList{QStringLiteral("PERLINOR.PWD")});
}

// A change of the flag or of the code writes the record whole, under the file's lock, with the
// other field as the file holds it then: what another program made of it since this one read the
// file stays. A missing file is made whole from the record; one that holds no whole record is
// rewritten whole, a new code with the protection on.
TEST_F(Demarrage, APasswordChangeWritesOnlyTheFieldTheUserChanged)
{
    TestRoot root(QDate(2026, 8, 1));
    dossier(root, QStringLiteral("C:\\Perlinor\\datas"));
    const QString pwd = QStringLiteral("C:\\Perlinor\\datas\\PERLINOR.PWD");
    // As this program holds it: protection on, the code 1234; or, after a start over a file it
    // could not read, the protection off it had by default.
    const FicheCode tampon{1, 1234 * FicheCode::CodeMaitre};
    const FicheCode parDefaut{0, 1234 * FicheCode::CodeMaitre};
    const struct {
        const char* nom;
        void (*ecrit)(const QString&, const FicheCode&);
        const FicheCode& fiche;
        const char* avant; // another program's: protection off, the code 42; null: no file
        const char* apres;
    } cas[] = {
        {"flag", EcritProtection, tampon, "0000" "0adb0500", "0100" "0adb0500"},
        {"code", EcritCode, tampon, "0000" "0adb0500", "0000" "320bac00"},
        {"flag, no file", EcritProtection, tampon, nullptr, "0100" "320bac00"},
        {"code, no file", EcritCode, tampon, nullptr, "0100" "320bac00"},
        {"code, emptied file", EcritCode, parDefaut, "", "0100" "320bac00"},
        {"code, cut file", EcritCode, parDefaut, "0000" "0a", "0100" "320bac00"},
        {"code, grown file", EcritCode, parDefaut, "0000" "0adb0500" "00", "0100" "320bac00"},
        {"flag off, emptied file", EcritProtection, parDefaut, "", "0000" "320bac00"},
    };
    for (const auto& c : cas) {
        SCOPED_TRACE(c.nom);
        QFile::remove(root.native(pwd));
        if (c.avant)
            root.writeFile(pwd, hex(c.avant));
        c.ecrit(pwd, c.fiche);
        EXPECT_EQ(root.readFile(pwd), hex(c.apres));
        QStringList fichiers = QDir(root.native(QStringLiteral("C:\\Perlinor\\datas")))
                                   .entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot);
        fichiers.removeIf([](const QString& f) { return plat::isLockFileName(f); });
        EXPECT_EQ(fichiers, QStringList{QStringLiteral("PERLINOR.PWD")});
    }
    // Nothing is written through what is no file.
    QFile::remove(root.native(pwd));
    dossier(root, pwd);
    EXPECT_THROW(EcritCode(pwd, tampon), plat::Error);
    EXPECT_TRUE(QFileInfo(root.native(pwd)).isDir());
}

// Protection on and the password file emptied: the start asks the code, the master code opens,
// a new code is set; the next start still asks it, and the new code opens.
TEST_F(Demarrage, ACodeChangedAfterADamagedPasswordFileKeepsTheProtection)
{
    TestRoot root(QDate(2026, 8, 1));
    dossier(root, QStringLiteral("C:\\Perlinor\\datas"));
    DossierDonnees = QStringLiteral("C:\\Perlinor\\datas\\");
    const QString pwd = CheminMotDePasse();
    root.writeFile(pwd, QByteArray());
    ui::ScopedScriptedDialogs d;
    d->answer(ui::vbOK);
    const std::optional<FicheCode> lue = PrepareMotDePasse();
    ASSERT_TRUE(lue);
    EXPECT_EQ(lue->Protection, 1);
    EXPECT_TRUE(CodeAccepte(std::nullopt, FicheCode::CodeMaitre));
    // The start's buffer, as the keypad leaves it: nothing read, the new code typed.
    FicheCode tampon;
    tampon.CodeStocke = 2468 * FicheCode::CodeMaitre;
    EcritCode(pwd, tampon);
    const std::optional<FicheCode> suivante = PrepareMotDePasse();
    ASSERT_TRUE(suivante);
    EXPECT_EQ(suivante->Protection, 1);
    EXPECT_TRUE(CodeAccepte(suivante, 2468));
    EXPECT_FALSE(CodeAccepte(suivante, FicheCode::CodeDefaut));
}

// The daily run's options, the teachers' list and the accounts' files, each in every state a
// reading must tell from a missing file: named by the file, with its cause, never read as empty
// nor made again; what stands at the name is left as it was.
TEST_F(Demarrage, TheOptionsTeachersAndAccountsFilesThatCannotBeReadAreNamed)
{
    const QString donnees = QStringLiteral("C:\\Perlinor\\datas\\");
    struct Lecteur {
        const char* nom;
        QByteArray octets;                  // a sound content, for the link's target and the closed file
        std::function<QString()> lit;       // the reader; what it raised
    };
    const auto raise = [](const std::function<void()>& f) {
        try {
            f();
        } catch (const plat::Error& e) {
            EXPECT_TRUE(e.namesFile()) << qPrintable(e.description());
            return e.description();
        }
        ADD_FAILURE() << "nothing raised";
        return QString();
    };
    const std::vector<Lecteur> fichiers = {
        {"GESTJ.INI", "1\r\n1\r\n1\r\n1\r\n1\r\n01/08/2026\r\n",
         [] {
             EXPECT_FALSE(GestJourDisponible());
             return QString();
         }},
        {"listens2.ini", QByteArray(FicheEnseignant::Length, ' '),
         [&] { return raise([&] { LitFichesEnseignants(donnees + QStringLiteral("listens2.ini")); }); }},
        {"comptes.fin", QByteArray(FicheCompte::Length, ' '),
         [&] { return raise([&] { FichiersFinanciers(donnees).contenu(Fichier::Comptes); }); }},
        {"finances.fin", QByteArray(FicheOperation::Length, ' '),
         [&] { return raise([&] { FichiersFinanciers(donnees).nombre(Fichier::Finances); }); }},
    };
    struct Etat {
        const char* quoi;
        std::function<void(const TestRoot&, const QString&, const QByteArray&)> prepare;
        QString dit;
        bool autreCompte = false;
    };
    const auto natif = [](const TestRoot& r, const QString& w) { return QFile::encodeName(r.native(w)); };
    const std::vector<Etat> etats = {
        {"a folder", [&](const TestRoot& r, const QString& f, const QByteArray&) { dossier(r, f); },
         QStringLiteral(" se trouve un dossier")},
        {"a FIFO",
         [&](const TestRoot& r, const QString& f, const QByteArray&) {
             ASSERT_EQ(::mkfifo(natif(r, f).constData(), 0666), 0);
         },
         QStringLiteral(" se trouve un tube ou un périphérique")},
        {"a link out of the data folder",
         [&](const TestRoot& r, const QString& f, const QByteArray& octets) {
             r.writeFile(QStringLiteral("C:\\Ailleurs\\F"), octets);
             ASSERT_EQ(::symlink(natif(r, QStringLiteral("C:\\Ailleurs\\F")).constData(), natif(r, f).constData()), 0);
         },
         QStringLiteral(", hors de son dossier")},
        {"closed to this account",
         [&](const TestRoot& r, const QString& f, const QByteArray& octets) {
             r.writeFile(f, octets);
             aA(r, f, 0600);
         },
         QStringLiteral("n'est pas accessible à ce compte (propriétaire : "), true},
    };
    for (const Lecteur& f : fichiers)
        for (const Etat& e : etats) {
            SCOPED_TRACE(std::string(f.nom) + ", " + e.quoi);
            const QString chemin = donnees + QString::fromLatin1(f.nom);
            TestRoot root(QDate(2026, 8, 1));
            dossier(root, donnees);
            DossierDonnees = donnees;
            e.prepare(root, chemin, f.octets);
            // Every account may pass and take the folder's locks; only the file is closed.
            ::chmod(QFile::encodeName(root.path()).constData(), 0755);
            ::chmod(natif(root, donnees).constData(), 0777);
            const auto sansVerrous = [&] {
                QStringList l = arbre(root);
                l.removeIf([](const QString& x) { return x.contains(QStringLiteral(".perlinor-")); });
                return l;
            };
            const QStringList avant = sansVerrous();
            std::optional<comptesgroupe::Compte> compte;
            if (!comptesgroupe::commeAutreCompte(compte, e.autreCompte))
                SKIP_WITHOUT("root, which the other user accounts need");
            ui::ScopedScriptedDialogs d;
            d->answer(ui::vbOK);
            QString dit = f.lit();
            dit += d->transcript().join(u'\n');
            compte.reset();
            EXPECT_TRUE(dit.contains(chemin, Qt::CaseInsensitive)) << qPrintable(dit);
            EXPECT_TRUE(dit.contains(e.dit)) << qPrintable(dit);
            EXPECT_EQ(sansVerrous(), avant);
        }
    // The options' file grown past its six short lines is damaged, never read whole.
    TestRoot root(QDate(2026, 8, 1));
    DossierDonnees = donnees;
    root.writeFile(donnees + QStringLiteral("GESTJ.INI"), QByteArray(5000, '1'));
    ui::ScopedScriptedDialogs d;
    d->answer(ui::vbOK);
    EXPECT_FALSE(GestJourDisponible());
    ASSERT_EQ(d->transcript().size(), 1);
    EXPECT_TRUE(d->transcript()[0].contains(QStringLiteral("GESTJ.INI est endommagé : sa longueur (5000 octets)")))
        << qPrintable(d->transcript()[0]);
    EXPECT_EQ(root.readFile(donnees + QStringLiteral("GESTJ.INI")), QByteArray(5000, '1'));
}

} // namespace
