// The print mode of the pupils' module: impression.ini as the dialog rewrites it, the template
// choice and its copies, the hand-off of documents and the items of the manual choice.
#include "kernel/ficheimpression.h"
#include "kernel/globals.h"
#include "kernel/procgen2.h"
#include "platform/error.h"
#include "pupils/printing/lancedocument.h"
#include "pupils/printing/modeimpression.h"
#include "pupils/printing/selectionmanuelle.h"
#include "support/testroot.h"
#include "ui/dialogs.h"
#include <QDate>
#include <QDir>
#include <gtest/gtest.h>

namespace {

QString u(const char* s)
{
    return QString::fromUtf8(s);
}

// Ends with a backslash because file names are appended to it as they stand.
const QString Dossier = QStringLiteral("C:\\Perlinor\\datas\\");

// Gives each test an empty data folder under a test root and scripted answers to the boxes. There
// is no form and no database here: the tests call the printing functions directly and read back
// the files and the recorded starts.
class ModeImpression : public ::testing::Test {
protected:
    void SetUp() override
    {
        QDir().mkpath(root_.native(Dossier));
        // Set again for each test, since it is shared and one of the tests points it to another
        // folder.
        DossierDonnees = Dossier;
    }
    QByteArray impression() const { return root_.readFile(Dossier + QStringLiteral("impression.ini")); }
    // A record of impression.ini is 52 bytes: a flag of two bytes, "0000" or "ffff" in
    // hexadecimal, then 50 bytes for the path of the template.
    static QByteArray fiche(const char* avecModele, const QByteArray& chemin)
    {
        return QByteArray::fromHex(avecModele) + chemin;
    }
    // Fills the path with blanks up to 50 bytes. debut must not be longer than that, or the count
    // of blanks turns negative.
    static QByteArray blancs(const QByteArray& debut = {})
    {
        return debut + QByteArray(50 - debut.size(), ' ');
    }
    // The prompt of the dialog as the transcript writes it.
    static QString boite(const QString& reponse)
    {
        return u("INPUTBOX Choisissez en tapant le nombre choisi | Voulez-vous, pour imprimer une fiche individuelle "
                 ":\\n\\n    -1- Garder le mode d'impression prédéfini\\n    -2- Choisir un modèle par défaut\\n    "
                 "-3- Choisir un modèle pour chaque impression\\n | 1 -> ")
            + reponse;
    }

    // Declared before the dialogs, hence destroyed after them.
    TestRoot root_;
    ui::ScopedScriptedDialogs boites_;
};

TEST_F(ModeImpression, FirstRunFileThenEachChoiceRewritesRecordOneOnly)
{
    CreeImpressionIni();
    QByteArray attendu;
    // Twenty records of 52 bytes make the 1040 checked below; each has its flag off and a blank
    // path.
    for (int i = 0; i < 20; ++i)
        attendu += fiche("0000", blancs());
    ASSERT_EQ(impression(), attendu);
    ASSERT_EQ(attendu.size(), 1040);
    root_.writeFile(QStringLiteral("C:\\Modeles\\Lettre.rtf"), "{\\rtf1 |001}");

    // The cases run in order on one file, each overwriting what the last one left in record 1.
    // Answer 1 clears the flag and leaves 50 zero bytes, not blanks; answer 3 sets the flag with a
    // blank path; answer 2 sets it with the path of the copy. "0", "4" and "abc" are asked again,
    // " 3 " is taken as 3, and "2.5" is accepted and gives the same record as 1.
    struct Cas {
        QStringList reponses;
        QString fichier; // the template dialog's answer, "" when not asked
        QByteArray fiche1;
    } cas[] = {
        {{QStringLiteral("3")}, {}, fiche("ffff", blancs())},
        {{QStringLiteral("1")}, {}, fiche("0000", QByteArray(50, '\0'))},
        {{QStringLiteral("0"), QStringLiteral("4"), QStringLiteral("abc"), QStringLiteral(" 3 ")}, {},
         fiche("ffff", blancs())},
        {{QStringLiteral("2.5")}, {}, fiche("0000", QByteArray(50, '\0'))},
        {{QStringLiteral("2")}, QStringLiteral("C:\\Modeles\\Lettre.rtf"),
         fiche("ffff", blancs("C:\\Perlinor\\datas\\Lettre.z01"))},
    };
    for (const Cas& c : cas) {
        // The transcript is emptied for each case, so after the loop it holds the last case only,
        // the one where a template is chosen.
        boites_->clear();
        for (const QString& r : c.reponses)
            boites_->input(r);
        if (!c.fichier.isEmpty()) {
            // Choice 2 first shows a message, then the file dialog: two more entries in the
            // transcript, which the count below adds.
            boites_->answer(ui::vbOK);
            boites_->file(c.fichier);
        }
        ConfImp();
        EXPECT_EQ(boites_->transcript().size(), c.reponses.size() + (c.fichier.isEmpty() ? 0 : 2))
            << qPrintable(c.reponses.join(u'/'));
        const QByteArray f = impression();
        ASSERT_EQ(f.size(), 1040);
        // Compared in hexadecimal, so that zero bytes and blanks can be told apart in a failure.
        EXPECT_EQ(f.left(52).toHex(), c.fiche1.toHex()) << qPrintable(c.reponses.join(u'/'));
        // The other 19 records, 988 bytes, must stay as the first run made them.
        EXPECT_EQ(f.mid(52), attendu.mid(52));
    }
    EXPECT_EQ(boites_->transcript().first(), boite(QStringLiteral("2")));
    EXPECT_EQ(boites_->transcript().at(1),
              u("MSGBOX PERLINOR | Vous allez choisir un fichier .rtf ou .z01 qui vous servira de modèle -> ok"));
    // The chosen .rtf has been copied into the data folder under the .z01 extension, with its
    // content unchanged.
    EXPECT_EQ(root_.readFile(Dossier + QStringLiteral("Lettre.z01")), QByteArray("{\\rtf1 |001}"));
}

// Cancel, a closed template dialog, a path too long to be stored, a failed copy: record 1 stays.
TEST_F(ModeImpression, NothingWrittenWhenTheChoiceGoesNoFurther)
{
    CreeImpressionIni();
    const QByteArray avant = impression();
    // 51 characters by itself, so any file in it is beyond the 50 that a record can hold.
    const QString longDossier = QStringLiteral("C:\\Perlinor\\datas\\un dossier au nom bien trop long\\");
    root_.writeFile(longDossier + QStringLiteral("Lettre.z01"), "z");
    root_.writeFile(QStringLiteral("C:\\Modeles\\Lettre.rtf"), "r");
    const QString refus = u("MSGBOX Perlinor - Impression | Le chemin du modèle dépasse 50 caractères : choisissez "
                            "un fichier au nom plus court. -> ok");

    // Cancelled at once.
    boites_->input(QString());
    ConfImp();
    // The template dialog closed without a choice.
    boites_->input(QStringLiteral("2"));
    boites_->answer(ui::vbOK);
    boites_->file(QString());
    ConfImp();
    // A .z01 where it lies, whose path is too long.
    boites_->input(QStringLiteral("2"));
    boites_->answer(ui::vbOK);
    boites_->file(longDossier + QStringLiteral("Lettre.z01"));
    // This second OK closes the refusal; the first closed the message shown before the file
    // dialog.
    boites_->answer(ui::vbOK);
    ConfImp();
    EXPECT_EQ(boites_->transcript().last(), refus);
    // A copy whose name would be too long: refused before anything is copied.
    DossierDonnees = QStringLiteral("C:\\Perlinor\\datas\\un dossier au nom bien trop\\");
    // This folder's path has 46 characters. With "Lettre.z01" the copy would reach 56, though the
    // path of the chosen file itself is short.
    QDir().mkpath(root_.native(DossierDonnees));
    // The folder gets an impression.ini of its own, so that the check below can show it was left
    // alone.
    root_.writeFile(DossierDonnees + QStringLiteral("impression.ini"), avant);
    boites_->input(QStringLiteral("2"));
    boites_->answer(ui::vbOK);
    boites_->file(QStringLiteral("C:\\Modeles\\Lettre.rtf"));
    boites_->answer(ui::vbOK);
    ConfImp();
    EXPECT_EQ(boites_->transcript().last(), refus);
    EXPECT_FALSE(QFile::exists(root_.native(DossierDonnees + QStringLiteral("Lettre.z01"))));
    EXPECT_EQ(root_.readFile(DossierDonnees + QStringLiteral("impression.ini")), avant);
    // A copy that fails (the chosen file has gone): the print error message.
    DossierDonnees = Dossier;
    boites_->input(QStringLiteral("2"));
    boites_->answer(ui::vbOK);
    // This file is not created, so the copy fails with error 53.
    boites_->file(QStringLiteral("C:\\Modeles\\Parti.rtf"));
    boites_->answer(ui::vbOK);
    ConfImp();
    EXPECT_TRUE(boites_->transcript().last().startsWith(u("MSGBOX Perlinor - Impression | Erreur n° 53 (")))
        << qPrintable(boites_->transcript().last());
    EXPECT_TRUE(boites_->transcript().last().endsWith(u(") Erreur Imprimante ou d'Impression... -> ok")));
    EXPECT_EQ(impression(), avant);
    EXPECT_TRUE(boites_->errors().isEmpty());
}

TEST_F(ModeImpression, TemplateNamesAndCopies)
{
    // The path is cut at its first dot, even one in a folder's name, and what follows the last
    // backslash or colon is kept: "C:\Mes.Modeles\Lettre.rtf" becomes "C:\Mes", then "Mes".
    const struct {
        const char* choisi;
        const char* base;
    } bases[] = {
        {"C:\\Modeles\\Lettre.rtf", "Lettre"},
        {"C:\\Mes.Modeles\\Lettre.rtf", "Mes"},
        {"D:Lettre.RTF", "Lettre"},
        {"Lettre", "Lettre"},
    };
    for (const auto& b : bases)
        EXPECT_EQ(BaseDuFichier(u(b.choisi)), u(b.base)) << b.choisi;

    root_.writeFile(Dossier + QStringLiteral("Lettre.z01"), "1");
    // Written in another case on purpose: the name must still count as taken. With Lettre and
    // Lettre0 both in use, the next free name is Lettre01.
    root_.writeFile(Dossier + QStringLiteral("lettre0.Z01"), "2");
    EXPECT_EQ(CheminModeleLibre(QStringLiteral("Lettre"), QStringLiteral(".z01")), Dossier + QStringLiteral("Lettre01.z01"));
    // The extension is part of the name looked for, so the files in .z01 do not stand in the way
    // of Lettre.z02.
    EXPECT_EQ(CheminModeleLibre(QStringLiteral("Lettre"), QStringLiteral(".z02")), Dossier + QStringLiteral("Lettre.z02"));

    // An RTF file is copied under the free name; a .z01 file (or any other) is used where it lies.
    root_.writeFile(QStringLiteral("C:\\Mes.Modeles\\Lettre.rtf"), "mes");
    root_.writeFile(QStringLiteral("C:\\Modeles\\Lettre.rtf"), "modele");
    root_.writeFile(QStringLiteral("C:\\Modeles\\Avis.z01"), "avis");
    // The order of the rows counts: the first leaves Lettre01.z01 behind, so the same choice made
    // again gets Lettre012.z01, the digits being added one after the other.
    const struct {
        const char* choisi;
        const char* resultat;
    } choix[] = {
        {"C:\\Modeles\\Lettre.rtf", "C:\\Perlinor\\datas\\Lettre01.z01"},
        {"C:\\Modeles\\Lettre.rtf", "C:\\Perlinor\\datas\\Lettre012.z01"},
        {"C:\\Mes.Modeles\\Lettre.rtf", "C:\\Perlinor\\datas\\Mes.z01"},
        {"C:\\Modeles\\Avis.z01", "C:\\Modeles\\Avis.z01"},
    };
    for (const auto& c : choix) {
        boites_->answer(ui::vbOK);
        boites_->file(u(c.choisi));
        EXPECT_EQ(ChoisitModele(QStringLiteral("m"), QStringLiteral("*.rtf;*.z01"), QStringLiteral(".z01")), u(c.resultat));
    }
    EXPECT_EQ(root_.readFile(Dossier + QStringLiteral("Lettre01.z01")), QByteArray("modele"));
    EXPECT_EQ(root_.readFile(Dossier + QStringLiteral("Mes.z01")), QByteArray("mes"));
    // At print time a long path is kept whole.
    const QString loin = QStringLiteral("C:\\Modeles\\un dossier dont le chemin depasse cinquante\\Avis.z01");
    // The path has 63 characters. ChoisitModele accepts it; the limit of 50 belongs to ConfImp,
    // which has to store it.
    boites_->answer(ui::vbOK);
    boites_->file(loin);
    EXPECT_EQ(ChoisitModele(QStringLiteral("m"), QStringLiteral("*.rtf;*.z01"), QStringLiteral(".z01")), loin);
}

// Two programs choose templates of one name at once: the other takes the free name between this
// one's look and its copy. Each keeps its own copy under a name of its own and uses it; neither's
// file is replaced, and no working copy is left.
TEST_F(ModeImpression, TwoProgramsChoosingOneNameEachKeepTheirOwnCopy)
{
    root_.writeFile(QStringLiteral("C:\\Ecole A\\Lettre.rtf"), "modele de A");
    root_.writeFile(QStringLiteral("C:\\Ecole B\\Lettre.rtf"), "modele de B");
    // Plays one program's whole choice. It queues its own answers just before they are used, so a
    // choice nested inside another does not take the other's.
    const auto choisit = [&](const char* modele) {
        boites_->answer(ui::vbOK);
        boites_->file(u(modele));
        return ChoisitModele(QStringLiteral("m"), QStringLiteral("*.rtf;*.z01"), QStringLiteral(".z01"));
    };
    // Takes the hook away when the test ends, however it ends. The hook refers to local variables
    // here and must not be called once they are gone.
    struct Crochet {
        ~Crochet() { CrochetModeleLibre({}); }
    } rendu;
    QStringList vusParA;
    QString deB;
    bool dansB = false;
    // Called with the free name just found, before the copy is made: the moment when another
    // program can take that name.
    CrochetModeleLibre([&](const QString& libre) {
        // The nested choice runs through the same hook. Without this return its names would be
        // noted as A's.
        if (dansB)
            return;
        vusParA << libre;
        // Only the first look is disturbed, so the second attempt can succeed.
        if (vusParA.size() == 1) {
            // The other program, between this one's look and its copy.
            dansB = true;
            deB = choisit("C:\\Ecole B\\Lettre.rtf");
            dansB = false;
        }
    });
    const QString deA = choisit("C:\\Ecole A\\Lettre.rtf");
    // A first finds Lettre.z01 free, loses it to B, looks again and gets Lettre0.z01.
    EXPECT_EQ(vusParA, (QStringList{Dossier + QStringLiteral("Lettre.z01"), Dossier + QStringLiteral("Lettre0.z01")}));
    EXPECT_EQ(deB, Dossier + QStringLiteral("Lettre.z01"));
    EXPECT_EQ(deA, Dossier + QStringLiteral("Lettre0.z01"));
    EXPECT_EQ(root_.readFile(deB), QByteArray("modele de B"));
    EXPECT_EQ(root_.readFile(deA), QByteArray("modele de A"));
    // Hidden files are listed too, so that a working copy left behind would show up.
    EXPECT_EQ(QDir(root_.native(Dossier)).entryList(QDir::Files | QDir::Hidden | QDir::NoDotAndDotDot),
              (QStringList{QStringLiteral("Lettre.z01"), QStringLiteral("Lettre0.z01")}));
}

// The command line and keys of each logicimp.ini: as the recording service sees them.
TEST_F(ModeImpression, HandOffOfEachPrintProgramFile)
{
    const QString fichier = Dossier + QStringLiteral("logicimp.ini");
    // A backslash before the program's path and the blanks around it are dropped, while the keys
    // are sent as written. Without the file, Write and the key P are used. With a program but no
    // second line, the program is started and no keys are sent.
    const struct {
        const char* contenu; // nullptr: no logicimp.ini
        QStringList lignes;
    } cas[] = {
        {nullptr, {u("START C:\\WINDOWS\\WRITE.EXE | C:\\Perlinor\\datas\\~liste.rtf"), u("SENDKEYS P")}},
        {"\\C:\\Outils\\Traitement.exe\r\n%fp\r\n",
         {u("START C:\\Outils\\Traitement.exe | C:\\Perlinor\\datas\\~liste.rtf"), u("SENDKEYS %fp")}},
        {"   \\C:\\Outils\\Traitement.exe  \r\n^p\r\n",
         {u("START C:\\Outils\\Traitement.exe | C:\\Perlinor\\datas\\~liste.rtf"), u("SENDKEYS ^p")}},
        {"C:\\Outils\\Write.exe   \r\nP\r\n", {u("START C:\\Outils\\Write.exe | C:\\Perlinor\\datas\\~liste.rtf"), u("SENDKEYS P")}},
        {"C:\\Outils\\Write.exe\r\n", {u("START C:\\Outils\\Write.exe | C:\\Perlinor\\datas\\~liste.rtf")}},
    };
    for (const auto& c : cas) {
        // Removed for each case, so that the one without a file does not meet the previous one's.
        QFile::remove(root_.native(fichier));
        if (c.contenu)
            root_.writeFile(fichier, c.contenu);
        root_.processes().clear();
        LanceDocument(QStringLiteral("~liste.rtf"));
        EXPECT_EQ(root_.processes().lines(), c.lignes) << (c.contenu ? c.contenu : "none");
    }
    // The list view's hand-off reads line 2 before it starts anything.
    root_.processes().clear();
    // logicimp.ini is still that of the last case above, with no second line. LanceDocument starts
    // the program with it, whereas LanceTraitementTexte shows its message and starts nothing.
    boites_->answer(ui::vbOK);
    LanceTraitementTexte();
    EXPECT_TRUE(root_.processes().lines().isEmpty());
    EXPECT_EQ(boites_->transcript(),
              QStringList{u("MSGBOX Perlinor - Elèves | retournez à l'application vous permettant d'imprimer -comme "
                            "WRITE - (Alt+Echap plusieurs fois) et fermez-le (Alt+F4) pour pouvoir continuer. -> ok")});
    QFile::remove(root_.native(fichier));
    // With the file gone, the default program is started on ~liste.txt, the text document and not
    // the RTF one.
    LanceTraitementTexte();
    EXPECT_EQ(root_.processes().lines(),
              (QStringList{u("START C:\\WINDOWS\\WRITE.EXE | C:\\Perlinor\\datas\\~liste.txt"), u("SENDKEYS P")}));
    // A program that does not start sends no keys.
    root_.processes().clear();
    // Given in small letters, and yet it must stop the default program, whose path is in capitals.
    root_.processes().refuse(QStringLiteral("c:\\windows\\write.exe"));
    // Turns the outcome into a number: that of the error, or 0 if the start went through.
    const auto echec = [] {
        try {
            LanceDocument(QStringLiteral("~liste.rtf"));
        } catch (const plat::Error& e) {
            return e.number();
        }
        return 0;
    };
    EXPECT_EQ(echec(), 53);
    EXPECT_TRUE(root_.processes().lines().isEmpty());
}

TEST(SelectionManuelle, ItemOfEachPupil)
{
    // The name and first name are trimmed and joined by a blank, which stays in front when the
    // name is missing: " Léa". An absent first name or date adds no blank of its own. 30/12/1899
    // counts as no date, while 31/12/1899 is written.
    const struct {
        QVariant nom, prenom, naissance;
        const char* item;
    } cas[] = {
        {QStringLiteral(" DUPONT "), QStringLiteral(" Marie "), QDate(2019, 4, 3), "DUPONT Marie 03/04/2019"},
        {QVariant(), QStringLiteral("Léa"), QVariant(), " Léa"},
        {QStringLiteral(""), QStringLiteral("Léa"), QDate(1899, 12, 30), " Léa"},
        {QStringLiteral("MARTIN"), QStringLiteral(""), QDate(1899, 12, 31), "MARTIN 31/12/1899"},
        {QVariant(), QVariant(), QVariant(), ""},
    };
    for (const auto& c : cas) {
        // Any field other than the two names is answered with the date of birth. c is held by
        // reference, so the reader serves only within this turn of the loop.
        const LectureChamp champ = [&c](const QString& n) {
            return n == QStringLiteral("nom") ? c.nom : n == u("prénom") ? c.prenom : c.naissance;
        };
        EXPECT_EQ(ItemSelectionManuelle(champ), u(c.item));
    }
}

} // namespace
