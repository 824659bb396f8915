// The start module's parameters tab seen from the form: the floating panels' places, the page
// switch and the teacher list's loader.
#include "kernel/globals.h"
#include "settings/cadregestj.h"
#include "settings/ongletbases.h"
#include "settings/ongletclasses.h"
#include "settings/ongletlibelles.h"
#include "settings/ongletlogiciels.h"
#include "settings/ongletrepertoires.h"
#include "settings/panneauensei.h"
#include "start/demarrage.h"
#include "platform/error.h"
#include "start/depart.h"
#include "support/clavier.h"
#include "support/fulldisk.h"
#include "support/tablelongueurs.h"
#include "support/testroot.h"
#include "ui/controls.h"
#include "ui/dialogs.h"
#include "ui/twips.h"
#include <QAction>
#include <QApplication>
#include <QKeyEvent>
#include <QDir>
#include <QFile>
#include <QStyle>
#include <QCheckBox>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QTableWidget>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

void ensureApp()
{
    if (!QApplication::instance()) {
        static int argc = 1;
        static char name[] = "test_frame";
        static char* argv[] = {name, nullptr};
        new QApplication(argc, argv);
    }
}

class Parametres : public ::testing::Test {
protected:
    void SetUp() override
    {
        ensureApp();
        QDir().mkpath(root_.native(QStringLiteral("C:\\Perlinor\\datas")));
        DossierDonnees = QStringLiteral("C:\\Perlinor\\datas\\");
        EtatApplication() = QStringLiteral("N");
        depart_ = std::make_unique<Depart>();
    }
    void TearDown() override { depart_.reset(); }

    TestRoot root_;
    std::unique_ptr<Depart> depart_;
};

} // namespace

TEST_F(Parametres, PanelsPlacedByTheirCentringConstants)
{
    depart_->DisposePanneaux();
    const int sw = ui::screenWidth();
    const int sh = ui::screenHeight();
    const struct {
        QWidget* panneau;
        int largeur, hauteur, cx, cy;
    } cas[] = {
        {depart_->Attente, 5685, 3555, 6000, 5500},   {depart_->Clavier, 2655, 3135, 2655, 3200},
        {depart_->PanneauEnsei, 5355, 5820, 5500, 6000},
        {depart_->Fond, 9375, 6015, 9500, 6500},
    };
    // Twips go to whole pixels: one pixel of tolerance.
    for (const auto& c : cas) {
        const QString nom = c.panneau->objectName();
        EXPECT_NEAR(ui::width(c.panneau), c.largeur, 15) << qPrintable(nom);
        EXPECT_NEAR(ui::height(c.panneau), c.hauteur, 15) << qPrintable(nom);
        EXPECT_NEAR(ui::left(c.panneau), (sw - c.cx) / 2.0, 15) << qPrintable(nom);
        EXPECT_NEAR(ui::top(c.panneau), (sh - c.cy) / 2.0, 15) << qPrintable(nom);
    }
    // The promotion panel keeps its height and stands within the screen, left of the module
    // buttons, which stay usable while it is shown; its new list shows its three columns whole.
    EXPECT_NEAR(ui::height(depart_->CadreMAJE), 6105, 15);
    EXPECT_NEAR(ui::top(depart_->CadreMAJE), (sh - 6500) / 2.0, 15);
    EXPECT_GE(depart_->CadreMAJE->x(), 0);
    EXPECT_LT(depart_->CadreMAJE->geometry().right(), depart_->Fond->x() + depart_->Acces->x());
    const QTableWidget* nouv = depart_->ListNouv;
    const int colonnes = nouv->columnWidth(0) + nouv->columnWidth(1) + nouv->columnWidth(2);
    EXPECT_LE(colonnes + nouv->style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, nouv) + 2 * nouv->frameWidth(),
              nouv->width());
    EXPECT_LE(nouv->geometry().right(), depart_->CadreMAJE->width());
    EXPECT_EQ(depart_->ListNouv->columnCount(), 3);
    EXPECT_GT(depart_->ListNouv->columnWidth(0), depart_->ListNouv->columnWidth(1));
    EXPECT_GT(depart_->ListNouv->columnWidth(1), depart_->ListNouv->columnWidth(2));
    EXPECT_FALSE(depart_->CadreMAJE->isVisibleTo(depart_.get()));
}

TEST(PromotionPanel, StandsLeftOfTheModuleButtonsWithItsListsSideBySideWhereTheyFit)
{
    // place: from the screen's left edge to the module buttons; besoin: the new list's columns.
    const struct {
        int place, besoin;
        bool superposees;
        int largeur, largeurListes;
    } cas[] = {
        {9375, 3000, false, 9375, 3000},  // the panel's own size, just left of the buttons
        {11810, 4245, false, 10620, 4245}, // a wide screen: the new list widened for its columns
        {9890, 4245, true, 7500, 4245},   // the lists side by side do not fit: one above the other
        {8210, 4245, true, 7500, 4245},   // 800 x 600
        {6500, 4245, true, 6500, 3245},   // too small for the columns: the lists take the room
    };
    for (const auto& c : cas) {
        const DispositionMAJE d = DispositionCadreMAJE(c.place, c.besoin);
        EXPECT_EQ(d.superposees, c.superposees) << c.place;
        EXPECT_EQ(d.largeur, c.largeur) << c.place;
        EXPECT_EQ(d.largeurListes, c.largeurListes) << c.place;
        EXPECT_EQ(d.gauche, c.place - c.largeur) << c.place;
    }
}

TEST_F(Parametres, CancelledBackupLeavesTheTeachersListAsItWas)
{
    root_.writeFile(QStringLiteral("C:\\Perlinor\\datas\\listens2.ini"),
                    QByteArray("Anne") + QByteArray(26, ' ') + QByteArray("ROUX") + QByteArray(26, ' ')
                        + QByteArray("CP") + QByteArray(14, ' ') + QByteArray(30, '0'));
    depart_->TypeSauvegarde = 10;
    depart_->OngletPar->setCurrentIndex(3);
    depart_->ListeEnseignants();
    EXPECT_EQ(depart_->Classes->ListEns->count(), 0);
    EXPECT_EQ(depart_->OngletPar->currentIndex(), 3);
    depart_->TypeSauvegarde = 0;
    depart_->ListeEnseignants();
    ASSERT_EQ(depart_->Classes->ListEns->count(), 1);
    EXPECT_EQ(depart_->Classes->ListEns->item(0)->text(), QStringLiteral("ROUX Anne CP"));
    EXPECT_EQ(depart_->OngletPar->currentIndex(), 1);
    EXPECT_EQ(RubriqueAide, 7);
}

TEST_F(Parametres, PageSwitchRecordsThePage)
{
    const struct {
        int page;
        bool parMenu;
    } cas[] = {{5, false}, {1, false}, {0, false}, {2, true}, {7, true}, {1, true}, {6, false}, {0, true}};
    depart_->OngletGen->setCurrentIndex(1);
    for (const auto& c : cas) {
        if (c.parMenu)
            depart_->ChoisitOngletPar(c.page);
        else
            depart_->OngletPar->setCurrentIndex(c.page);
        EXPECT_EQ(depart_->OngletCourant, c.page) << c.page;
        EXPECT_EQ(depart_->OngletPar->currentIndex(), c.page) << c.page;
        EXPECT_EQ(depart_->OngletGen->currentIndex(), 1) << c.page;
    }
    // A menu item from the "Fichiers" tab passes through OngletGen's own reset to page 0.
    depart_->OngletGen->setCurrentIndex(0);
    depart_->ChoisitOngletPar(4);
    EXPECT_EQ(depart_->OngletPar->currentIndex(), 4);
    EXPECT_EQ(depart_->OngletCourant, 4);
}

TEST_F(Parametres, LabelsSavedByteForByte)
{
    const QString parascol = QStringLiteral("C:\\Perlinor\\datas\\parascol.ini");
    const QString libel = QStringLiteral("C:\\Perlinor\\datas\\LIBEL.INI");
    // A 14th record is kept; an old libel.ini gives way to LIBEL.INI.
    root_.writeFile(parascol, QByteArray(13 * 50, ' ') + QByteArray("quatorze").leftJustified(50, ' '));
    root_.writeFile(QStringLiteral("C:\\Perlinor\\datas\\libel.ini"), "ancien\r\n");
    depart_->ChargeLibelles();
    OngletLibelles& l = *depart_->Libelles;
    EXPECT_EQ(l.Div[0]->text(), QStringLiteral("Divers 1")); // a blank caption offered its default
    l.Libellecole1->setPlainText(QStringLiteral("  Ecole publique\nmixte "));
    l.libellecole2->setPlainText(QString());
    l.adresse1->setPlainText(QString(60, QLatin1Char('a')));
    l.TeleFax->setText(QStringLiteral("05 49 00 00 00"));
    l.EMail->setText(QStringLiteral(" ecole@exemple.fr "));
    l.Div[1]->setText(QStringLiteral("Piscine"));
    l.RNE->setText(QStringLiteral(" 2 079 0001 Z"));
    ui::ScopedScriptedDialogs d;
    l.SauveEcole->click();
    EXPECT_TRUE(d->transcript().isEmpty());
    auto rec = [](const QByteArray& t) { return t + QByteArray(50 - t.size(), ' '); };
    const QByteArray attendu = rec("  Ecole publique\r\nmixte ") + rec("") + QByteArray(50, 'a') + rec("") + rec("")
        + rec("05 49 00 00 00") + rec("") + rec("Divers 1") + rec("Piscine") + rec("Divers 3") + rec("Divers 4")
        + rec(" ecole@exemple.fr ") + rec(" 2 079 0001 Z") + rec("quatorze");
    EXPECT_EQ(root_.readFile(parascol), attendu);
    EXPECT_EQ(root_.readFile(libel), QByteArray("Ecole publique\r\nmixte \r\n ecole@exemple.fr \r\n"));
    EXPECT_EQ(QDir(root_.native(QStringLiteral("C:\\Perlinor\\datas"))).entryList({QStringLiteral("libel.ini")}, QDir::Files,
                                                                                  QDir::Name | QDir::IgnoreCase),
              QStringList{QStringLiteral("LIBEL.INI")});
    EXPECT_EQ(RubriqueAide, 1);

    // Both labels empty: line 1 is one blank.
    l.Libellecole1->setPlainText(QString());
    l.SauveEcole->click();
    EXPECT_EQ(root_.readFile(libel), QByteArray(" \r\n ecole@exemple.fr \r\n"));
}

// Each label shown as it was typed, without the blanks that pad its record: text typed at its end
// is stored after it, padded again; a box refuses past the record's 50 characters.
TEST_F(Parametres, LabelsShownWithoutTheirPaddingTakeWhatIsTypedAtTheirEnd)
{
    const QString parascol = QStringLiteral("C:\\Perlinor\\datas\\parascol.ini");
    auto rec = [](const QByteArray& t) { return t + QByteArray(50 - t.size(), ' '); };
    QByteArray stocke;
    for (const char* t : {"Ecole publique", "Jean Moulin", "12 rue des Ecoles", "", "79000 NIORT", "05 49 00 00 00",
                          "Monsieur le Directeur", "Piscine", "Divers 2", "Divers 3", "Divers 4", "ecole@exemple.fr",
                          "2 079 0001 Z"})
        stocke += rec(t);
    root_.writeFile(parascol, stocke);
    depart_->ChargeLibelles();
    OngletLibelles& l = *depart_->Libelles;
    depart_->show();
    const struct {
        QWidget* boite;
        int page;
        const char* montre;
        const char* tape;
        int enregistrement;
        const char* garde;
    } cas[] = {
        {l.Libellecole1, 0, "Ecole publique", " mixte", 1, "Ecole publique mixte"},
        {l.CodeEtVille, 1, "79000 NIORT", " CEDEX", 5, "79000 NIORT CEDEX"},
        {l.Entetecole, 2, "Monsieur le Directeur", " ou Madame", 7, "Monsieur le Directeur ou Madame"},
        {l.Div[0], 3, "Piscine", " et sport", 8, "Piscine et sport"},
    };
    for (const auto& c : cas) {
        l.OngletLib->setCurrentIndex(c.page);
        EXPECT_EQ(ui::caption(c.boite), QString::fromUtf8(c.montre));
        clavier::focus(c.boite);
        clavier::touche(Qt::Key_End, Qt::ControlModifier);
        clavier::tape(QString::fromUtf8(c.tape));
    }
    // Past the record's length: refused, and said.
    l.OngletLib->setCurrentIndex(2);
    clavier::focus(l.TeleFax);
    clavier::touche(Qt::Key_End, Qt::ControlModifier);
    clavier::tape(QString(40, QLatin1Char('1')));
    EXPECT_EQ(l.TeleFax->text().size(), 50);
    ui::ScopedScriptedDialogs d;
    l.SauveEcole->click();
    EXPECT_TRUE(d->transcript().isEmpty()) << d->transcript().join(QStringLiteral("\n")).toStdString();
    const QByteArray apres = root_.readFile(parascol);
    for (const auto& c : cas)
        EXPECT_EQ(apres.mid((c.enregistrement - 1) * 50, 50), rec(c.garde)) << c.garde;
    EXPECT_EQ(apres.mid(5 * 50, 50), QByteArray("05 49 00 00 00") + QByteArray(36, '1'));
    EXPECT_EQ(apres.mid(1 * 50, 50), rec("Jean Moulin")); // untouched
}

// A full several-line label refuses what is typed before its text, as a one-line box does, and
// keeps its end: typed before "GROUPE SCOLAIRE", 45 characters are stored as the 35 that fit.
TEST_F(Parametres, AFullLabelRefusesTheKeysAndKeepsItsEnd)
{
    const QString parascol = QStringLiteral("C:\\Perlinor\\datas\\parascol.ini");
    const QByteArray groupe = QByteArray("GROUPE SCOLAIRE") + QByteArray(35, ' ');
    root_.writeFile(parascol, groupe + QByteArray(11 * 50, ' ') + QByteArray("2 079 0001 Z") + QByteArray(38, ' '));
    depart_->ChargeLibelles();
    OngletLibelles& l = *depart_->Libelles;
    depart_->show();
    for (QWidget* w = &l; w; w = w->parentWidget()) // the panel as its menu item shows it
        w->show();
    EXPECT_EQ(tablelongueurs::verifie(&l), 4);
    l.OngletLib->setCurrentIndex(0);
    clavier::focus(l.Libellecole1);
    clavier::touche(Qt::Key_Home, Qt::ControlModifier);
    clavier::tape(QStringLiteral("ECOLE PRIMAIRE PUBLIQUE MIXTE DU CENTRE-VILLE"));
    ui::ScopedScriptedDialogs d;
    l.SauveEcole->click();
    EXPECT_EQ(root_.readFile(parascol).left(50), QByteArray("ECOLE PRIMAIRE PUBLIQUE MIXTE DU CEGROUPE SCOLAIRE"));
}

TEST_F(Parametres, LabelsOnAFullDiskKeepTheirFiles)
{
    const QString datas = QStringLiteral("C:\\Perlinor\\datas\\");
    root_.writeFile(datas + QStringLiteral("parascol.ini"), QByteArray(13 * 50, ' '));
    root_.writeFile(datas + QStringLiteral("LIBEL.INI"), "ancien\r\nancien@exemple.fr\r\n");
    depart_->ChargeLibelles();
    OngletLibelles& l = *depart_->Libelles;
    l.Libellecole1->setPlainText(QStringLiteral("Ecole publique"));
    l.RNE->setText(QStringLiteral("2 079 0001 Z"));
    // No room at all; then room for parascol.ini only, LIBEL.INI refused after it.
    struct Cas {
        FullDisk kind;
        qint64 place;
    } const cas[] = {{FullDisk::FileSizeLimit, 0}, {FullDisk::FolderLimit, 0}, {FullDisk::FolderLimit, 13 * 50}};
    for (const Cas& c : cas) {
        SCOPED_TRACE(std::string(nameOf(c.kind)) + " " + std::to_string(c.place));
        const QByteArray parascol = root_.readFile(datas + QStringLiteral("parascol.ini"));
        const auto avant = filesUnder(root_.native(datas));
        ui::ScopedScriptedDialogs d;
        d->answer(ui::vbOK);
        {
            DiskFull plein(c.kind, datas, c.place);
            l.SauveEcole->click();
        }
        // parascol.ini written when LIBEL.INI is refused after it: said first.
        const QString plein = QStringLiteral(" n'a pas pu être écrit : le disque qui le contient est plein. Il est gardé "
                                             "tel qu'il était. Faites de la place sur ce disque (ou "
                                             "demandez à l'administrateur de l'ordinateur d'agrandir la place accordée à ce "
                                             "compte), puis recommencez.");
        EXPECT_EQ(d->transcript(),
                  QStringList{c.place > 0
                                  ? QStringLiteral("MSGBOX Perlinor | Erreur n° 61 (Les libellés de l'école ont été "
                                                   "enregistrés dans C:\\Perlinor\\datas\\parascol.ini, qui les "
                                                   "contient maintenant (en-tête « Ecole publique »). Le fichier "
                                                   "C:\\Perlinor\\datas\\LIBEL.INI")
                                      + plein
                                      + QStringLiteral(" C:\\Perlinor\\datas\\LIBEL.INI n'a donc pas reçu ces "
                                                       "libellés : enregistrez-les de nouveau une fois la cause "
                                                       "réglée.) -> ok")
                                  : QStringLiteral("MSGBOX Perlinor | Erreur n° 61 : Le fichier "
                                                   "C:\\Perlinor\\datas\\parascol.ini")
                                      + plein + QStringLiteral(" -> ok")});
        auto apres = filesUnder(root_.native(datas));
        auto attendu = avant;
        EXPECT_EQ(apres.value(QStringLiteral("LIBEL.INI")), QByteArray("ancien\r\nancien@exemple.fr\r\n"));
        if (c.place > 0) {
            // parascol.ini went through; nothing else did
            EXPECT_NE(apres.take(QStringLiteral("parascol.ini")), parascol);
            attendu.remove(QStringLiteral("parascol.ini"));
        }
        EXPECT_EQ(apres, attendu);
    }
}

TEST_F(Parametres, FirstRunStatesAtTheLabelsSave)
{
    depart_->OngletGen->setCurrentIndex(1);
    depart_->OngletPar->setCurrentIndex(2);
    depart_->Libelles->RNE->setText(QStringLiteral("2 079 0001 Z"));
    ui::ScopedScriptedDialogs d;
    d->answer(ui::vbOK);
    EtatApplication() = QStringLiteral("YDE");
    depart_->Libelles->SauveEcole->click();
    EXPECT_EQ(EtatApplication(), QStringLiteral("N"));
    EXPECT_EQ(depart_->OngletPar->currentIndex(), 0);
    ASSERT_EQ(d->transcript().size(), 1);
    EXPECT_TRUE(d->transcript()[0].startsWith(QStringLiteral("MSGBOX Perlinor - Paramétrage du logiciel | Votre logiciel "
                                                             "peut maintenant fonctionner.Quand")));
}

TEST_F(Parametres, DailyButtonFollowsLineSix)
{
    const QString gestj = QStringLiteral("C:\\Perlinor\\datas\\GESTJ.INI");
    const struct {
        QByteArray contenu;
        bool active;
    } cas[] = {
        {"N\r\nN\r\nN\r\nN\r\nN\r\n01/01/80\r\n", true},
        {"N\r\nN\r\nN\r\nN\r\nN\r\n11/12/2026\r\n", true},
        {"N\r\nN\r\nN\r\nN\r\nN\r\n12/12/2026\r\n", false}, // the run of today is done
        {"N\r\nN\r\nN\r\nN\r\nN\r\n", false},
        {"N\r\nN\r\nN\r\nN\r\nN\r\n\r\n", false},
        {"N\r\nN\r\nN\r\nN\r\nN\r\nhier\r\n", false},
        {"", false},
    };
    for (const auto& c : cas) {
        root_.writeFile(gestj, c.contenu);
        depart_->VerifGestJour();
        EXPECT_EQ(depart_->GestJour->isEnabled(), c.active) << c.contenu.constData();
    }
    // "Valider" rewrites the file and turns the button on again.
    depart_->CadreGestJ->PresRest->click();
    depart_->CadreGestJ->ValidGest->click();
    EXPECT_EQ(root_.readFile(gestj), QByteArray("1\r\n1\r\n0\r\n0\r\n0\r\n01/01/80\r\n"));
    EXPECT_TRUE(depart_->GestJour->isEnabled());
}

TEST_F(Parametres, PrintingProgramFile)
{
    const QString fichier = QStringLiteral("C:\\Perlinor\\datas\\logicimp.ini");
    depart_->LitLogicImp();
    EXPECT_EQ(root_.readFile(fichier), QByteArray("C:\\WINDOWS\\WRITE.EXE \r\nP\r\n"));
    ui::ScopedScriptedDialogs d;
    d->file(QStringLiteral("C:\\Programmes\\Traitement de texte é"));
    d->input(QString());
    depart_->Impression->ModifLogImp->click();
    EXPECT_EQ(root_.readFile(fichier), QByteArray("C:\\Programmes\\Traitement de texte \xe9\r\n\r\n"));
    EXPECT_EQ(depart_->Impression->AffLogImp->text(), QStringLiteral("C:\\Programmes\\Traitement de texte é"));
    // A file of one line reads its keys as empty; line 1 is shown as read.
    root_.writeFile(fichier, "  \\D:\\Word  \r\n");
    depart_->LitLogicImp();
    EXPECT_EQ(depart_->Impression->AffLogImp->text(), QStringLiteral("  \\D:\\Word  "));
    EXPECT_TRUE(d->unused().isEmpty());
}

TEST_F(Parametres, ConfigurationRecordsWrittenOneByOne)
{
    const QString ini = QStringLiteral("C:\\KTREP\\PERLIN32.INI");
    auto rec = [](const QByteArray& t) { return t + QByteArray(128 - t.size(), ' '); };
    const QByteArray avant = rec("C:\\Perlinor\\datas") + rec("C:\\Perlinor\\") + rec("Z") + rec(" 2027") + rec("OUI");
    root_.writeFile(ini, avant);
    DossierConfig = QStringLiteral("C:\\KTREP");
    AnneeScolaire = 2027;
    ui::ScopedScriptedDialogs d;
    d->input(QStringLiteral("e:"));
    depart_->Repertoires->ModifCDROM->click();
    d->input(QStringLiteral("1999"));
    depart_->ModifAnScol->click();
    EXPECT_EQ(root_.readFile(ini), rec("C:\\Perlinor\\datas") + rec("C:\\Perlinor\\") + rec("E") + rec(" 2000") + rec("OUI"));
    EXPECT_EQ(depart_->AnScolAf->text(), QStringLiteral(" 1999 -  2000"));
    EXPECT_EQ(LecteurCDROM, QStringLiteral("E"));
}

// The parameters page's year is the data folder's: written into its ANSCOL.INI with PERLIN32.INI,
// never back before a year a change of year reached there (its days would mix with the new
// year's, and a second change would move the pupils up again).
TEST_F(Parametres, TheSchoolYearIsTheFoldersAndNeverGoesBackBeforeAChange)
{
    const QString ini = QStringLiteral("C:\\KTREP\\PERLIN32.INI");
    const QString anscol = QStringLiteral("C:\\Perlinor\\datas\\ANSCOL.INI");
    auto rec = [](const QByteArray& t) { return t + QByteArray(128 - t.size(), ' '); };
    root_.writeFile(ini, rec("C:\\Perlinor\\datas") + rec("C:\\Perlinor\\") + rec("Z") + rec(" 2028") + rec("OUI"));
    root_.writeFile(anscol, "Annee=2028\r\nChangement=2028\r\n");
    DossierConfig = QStringLiteral("C:\\KTREP");
    AnneeScolaire = 2028;
    ui::ScopedScriptedDialogs d;
    d->input(QStringLiteral("2026"));
    d->answer(ui::vbOK);
    depart_->ModifAnScol->click();
    ASSERT_EQ(d->transcript().size(), 2);
    EXPECT_TRUE(d->transcript()[1].contains(QStringLiteral("L'année scolaire ne peut pas revenir à 2026 - 2027 : pour "
                                                           "saisir des jours de l'année 2026 - 2027, restaurez la "
                                                           "sauvegarde faite par ce changement")))
        << d->transcript()[1].toStdString();
    EXPECT_EQ(AnneeScolaire, 2028);
    EXPECT_EQ(root_.readFile(ini).mid(3 * 128, 6), " 2028 ");
    EXPECT_EQ(root_.readFile(anscol), "Annee=2028\r\nChangement=2028\r\n");
    // Forward, or where no change was made, the folder takes the year typed.
    d->input(QStringLiteral("2030"));
    depart_->ModifAnScol->click();
    EXPECT_EQ(root_.readFile(anscol), "Annee=2031\r\nChangement=2028\r\n");
    root_.writeFile(anscol, "Annee=2027\r\nChangement=0\r\n");
    d->input(QStringLiteral("2025"));
    depart_->ModifAnScol->click();
    EXPECT_EQ(root_.readFile(anscol), "Annee=2026\r\nChangement=0\r\n");
    EXPECT_EQ(root_.readFile(ini).mid(3 * 128, 6), " 2026 ");
    EXPECT_EQ(depart_->AnScolAf->text(), QStringLiteral(" 2025 -  2026"));
    EXPECT_TRUE(d->unused().isEmpty());
}

TEST_F(Parametres, ExternalProgramsFile)
{
    const QString fichier = QStringLiteral("C:\\Perlinor\\datas\\LOGEXT.INI");
    depart_->ListeLogicielsParam();
    EXPECT_EQ(root_.readFile(fichier), QByteArray());
    ui::ScopedScriptedDialogs d;
    d->input(QStringLiteral("Éditeur de texte de l'école"));
    d->file(QStringLiteral("C:\\Programmes\\editeur"));
    depart_->Logiciels->AjouterLogExt->click();
    const QByteArray attendu = QByteArray("\xc9") + QByteArray("diteur de texte de ") + QByteArray("C:\\Programmes\\editeur")
        + QByteArray(60 - 21, ' ');
    EXPECT_EQ(root_.readFile(fichier), attendu);
    // The only program removed: the file stays, empty, and still enables the launch button.
    depart_->Logiciels->ListLogExt->setCurrentRow(0);
    depart_->Logiciels->RetirerLogExt->click();
    EXPECT_EQ(root_.readFile(fichier), QByteArray());
    depart_->ActiveBoutonsModules();
    EXPECT_TRUE(depart_->LogiExt->isEnabled());
    EXPECT_EQ(RubriqueAide, 1);
}

TEST_F(Parametres, DoctorsKeepTheirAddresses)
{
    const QString fichier = QStringLiteral("C:\\Perlinor\\datas\\MEDECIN.INI");
    auto medecin = [](const QByteArray& nom, const QByteArray& adresse) {
        return nom + QByteArray(30 - nom.size(), ' ') + adresse + QByteArray(60 - adresse.size(), ' ');
    };
    root_.writeFile(fichier, medecin("Dr A", "1 rue A") + medecin("Dr B", "2 rue B") + medecin("Dr C", "3 rue C"));
    // A longer file left under an earlier version's fixed name puts nothing back.
    root_.writeFile(QStringLiteral("C:\\Perlinor\\datas\\Medecin.IN~"), QByteArray(90 * 5, 'x'));
    OngletBases& b = *depart_->Bases;
    b.Omedecins->click();
    ui::ScopedScriptedDialogs d;
    d->input(QStringLiteral("Dr Élise D"));
    d->input(QString());
    b.Command2->click();
    b.List1->item(1)->setSelected(true);
    b.Command1->click();
    EXPECT_EQ(root_.readFile(fichier), medecin("Dr A", "1 rue A") + medecin("Dr C", "3 rue C") + medecin("Dr \xc9lise D", "n.c."));
    EXPECT_EQ(depart_->BaseAffichee, 5);
    // Every town deleted leaves an empty file.
    b.Ovilles->click();
    d->input(QStringLiteral("niort"));
    b.Command2->click();
    EXPECT_EQ(root_.readFile(QStringLiteral("C:\\Perlinor\\datas\\VILLE.INI")), QByteArray("niort") + QByteArray(25, ' '));
    b.List1->selectAll();
    b.Command1->click();
    EXPECT_EQ(root_.readFile(QStringLiteral("C:\\Perlinor\\datas\\VILLE.INI")), QByteArray());
}

// A settings file the start cannot read is named with its error, not only the error's number.
// The file is closed to everyone; root, who reads it anyway, reads it under another user.
TEST_F(Parametres, AnUnreadableClassFileIsNamedWithItsError)
{
    const QString classes = QStringLiteral("C:\\Perlinor\\datas\\classe.ini");
    root_.writeFile(classes, QByteArray(60, ' '));
    ASSERT_EQ(::chmod(QFile::encodeName(root_.native(classes)).constData(), 0), 0);
    ASSERT_EQ(::chmod(QFile::encodeName(root_.path()).constData(), 0755), 0); // the folders open to all
    ui::ScopedScriptedDialogs boites;
    boites->answer(ui::vbOK);
    const bool root = ::geteuid() == 0;
    if (root) {
        ASSERT_EQ(::seteuid(65534), 0);
    }
    depart_->RemplitListesClasses();
    if (root) {
        ASSERT_EQ(::seteuid(0), 0);
    }
    ASSERT_EQ(boites->transcript().size(), 1);
    // The file closed to this account is named with its owner, and what to do.
    const QString proprietaire = plat::ownerOf(root_.native(classes));
    EXPECT_EQ(boites->transcript().at(0),
              QString::fromUtf8("MSGBOX Perlinor | Le fichier C:\\Perlinor\\datas\\classe.ini n'a pas pu être lu.\\n"
                                "Erreur n° 70 : Le fichier C:\\Perlinor\\datas\\classe.ini n'est pas accessible à ce "
                                "compte (propriétaire : ")
                  + proprietaire
                  + QString::fromUtf8("). Demandez à l'administrateur de l'ordinateur de le rendre accessible à tous "
                                      "les comptes qui utilisent Perlinor, ou lancez Perlinor depuis le compte ")
                  + proprietaire + QStringLiteral(". -> ok"));
}

// What is typed on the labels page outlives another page of the parameters opened and closed: the
// typing stays in its boxes, the boxes not typed in show the file as another program left it
// meanwhile, and the save writes both.
TEST_F(Parametres, LabelsTypedOutliveAnotherPageOfTheParameters)
{
    const QString parascol = QStringLiteral("C:\\Perlinor\\datas\\parascol.ini");
    auto rec = [](const QByteArray& t) { return t + QByteArray(50 - t.size(), ' '); };
    const QByteArray code = rec(" 2 079 0001 Z");
    root_.writeFile(parascol, rec("Ecole") + QByteArray(11 * 50, ' ') + code);
    depart_->show();
    depart_->OngletPar->setCurrentIndex(2);
    OngletLibelles& l = *depart_->Libelles;
    ASSERT_EQ(l.Libellecole1->toPlainText(), QStringLiteral("Ecole"));
    clavier::focus(l.Libellecole1);
    clavier::touche(Qt::Key_End, Qt::ControlModifier);
    clavier::tape(QStringLiteral(" mixte"));
    l.OngletLib->setCurrentIndex(1);
    clavier::focus(l.TeleFax);
    clavier::tape(QStringLiteral("05 49"));
    // Another program's save meanwhile, of another label.
    root_.writeFile(parascol, rec("Ecole") + rec("") + rec("1 rue Haute") + QByteArray(9 * 50, ' ') + code);
    for (int page : {3, 0, 2, 4, 2})
        depart_->OngletPar->setCurrentIndex(page);
    EXPECT_EQ(l.Libellecole1->toPlainText(), QStringLiteral("Ecole mixte"));
    EXPECT_EQ(l.TeleFax->text(), QStringLiteral("05 49"));
    EXPECT_EQ(l.adresse1->toPlainText(), QStringLiteral("1 rue Haute"));
    ui::ScopedScriptedDialogs d;
    l.SauveEcole->click();
    EXPECT_TRUE(d->transcript().isEmpty()) << d->transcript().join(QLatin1Char('\n')).toStdString();
    EXPECT_EQ(root_.readFile(parascol).left(6 * 50),
              rec("Ecole mixte") + rec("") + rec("1 rue Haute") + rec("") + rec("") + rec("05 49"));
}

// The boxes ticked or unticked on the daily-management page outlive another page of the
// parameters opened and closed, unvalidated: the boxes not touched show the file as another
// program left it meanwhile, and "Valider" writes both. Once validated, the page shows the file
// again.
TEST_F(Parametres, DailyOptionsTickedOutliveAnotherPageOfTheParameters)
{
    const QString gestj = QStringLiteral("C:\\Perlinor\\datas\\GESTJ.INI");
    root_.writeFile(gestj, "1\r\n1\r\n1\r\n1\r\n0\r\n01/01/80\r\n");
    depart_->show();
    depart_->OngletPar->setCurrentIndex(3);
    CadreGestJour& g = *depart_->CadreGestJ;
    ASSERT_TRUE(g.PresRest->isChecked());
    g.PresRest->click();
    g.presGardM->click();
    g.PresEc->click();
    ASSERT_FALSE(g.PresRest->isChecked() || g.presGardM->isChecked() || g.PresEc->isChecked());
    // Another program's validation meanwhile: the evening day-care off, the study on.
    root_.writeFile(gestj, "1\r\n1\r\n1\r\n0\r\n1\r\n01/01/80\r\n");
    for (int page : {0, 2, 3, 4, 3, 1, 3})
        depart_->OngletPar->setCurrentIndex(page);
    EXPECT_FALSE(g.PresEc->isChecked());
    EXPECT_FALSE(g.PresRest->isChecked());
    EXPECT_FALSE(g.presGardM->isChecked());
    EXPECT_FALSE(g.PresGardS->isChecked());
    EXPECT_TRUE(g.PresEtude->isChecked());
    ui::ScopedScriptedDialogs d;
    g.ValidGest->click();
    EXPECT_TRUE(d->transcript().isEmpty()) << d->transcript().join(QLatin1Char('\n')).toStdString();
    EXPECT_EQ(root_.readFile(gestj), QByteArray("0\r\n0\r\n0\r\n0\r\n1\r\n01/01/80\r\n"));
    root_.writeFile(gestj, "1\r\n1\r\n1\r\n1\r\n1\r\n01/01/80\r\n");
    depart_->OngletPar->setCurrentIndex(0);
    depart_->OngletPar->setCurrentIndex(3);
    for (QCheckBox* c : {g.PresEc, g.PresRest, g.presGardM, g.PresGardS, g.PresEtude})
        EXPECT_TRUE(c->isChecked()) << c->objectName().toStdString();
}

// Every key the start module's menus show reaches its item from each of its boxes: no box takes it
// first for its own. "Gestion Financière" shows Ctrl+Shift+C (Ctrl+C copies in a
// box) and keeps Ctrl+C elsewhere.
TEST_F(Parametres, TheMenuKeysAreNotTakenByTheBoxes)
{
    QList<QKeySequence> touches;
    for (const QAction* a : depart_->menuWidget()->findChildren<QAction*>())
        if (a->isVisible() && a->isEnabled())
            if (!a->shortcut().isEmpty())
                touches << a->shortcut();
    EXPECT_EQ(depart_->Cooperative->shortcuts(),
              (QList<QKeySequence>{QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_C), QKeySequence(Qt::CTRL | Qt::Key_C)}));
    int boites = 0;
    for (QWidget* w : depart_->findChildren<QWidget*>()) {
        if (!qobject_cast<QLineEdit*>(w) && !qobject_cast<QPlainTextEdit*>(w))
            continue;
        ++boites;
        for (const QKeySequence& t : touches) {
            QKeyEvent e(QEvent::ShortcutOverride, t[0].key(), t[0].keyboardModifiers());
            e.setAccepted(false);
            QApplication::sendEvent(w, &e);
            EXPECT_FALSE(e.isAccepted()) << w->objectName().toStdString() << " takes "
                                         << t.toString().toStdString();
        }
    }
    EXPECT_GT(boites, 3);
}
