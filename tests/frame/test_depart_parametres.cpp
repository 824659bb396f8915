// The start module's parameters tab seen from the form: the floating panels' places, the page
// switch and the teacher list's loader.
#include "frame/depart.h"
#include "frame/globals.h"
#include "settings/ongletclasses.h"
#include "settings/panneauensei.h"
#include "support/testroot.h"
#include "ui/controls.h"
#include "ui/twips.h"
#include <QApplication>
#include <QDir>
#include <QListWidget>
#include <QPushButton>
#include <QTabWidget>
#include <QTableWidget>
#include <gtest/gtest.h>

namespace {

// Does nothing when an application already exists, so each test may call it. The application is
// never deleted and serves the whole process.
void ensureApp()
{
    if (!QApplication::instance()) {
        // QApplication keeps references to argc and argv, so they are static to outlive this call.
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
        // Order matters: a widget cannot be built without a QApplication, and the data folder and
        // both globals are in place before the form is constructed.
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
    // cx and cy are the sizes used for centring, distinct from the panel's own largeur and
    // hauteur. Attente is 5685 twips wide but placed as if 6000, so its left edge sits 157.5 twips
    // left of true centre.
    const struct {
        QWidget* panneau;
        int largeur, hauteur, cx, cy;
    } cas[] = {
        {depart_->Attente, 5685, 3555, 6000, 5500},   {depart_->Clavier, 2655, 3135, 2655, 3200},
        {depart_->PanneauEnsei, 5355, 5820, 5500, 6000}, {depart_->CadreMAJE, 9375, 6105, 9375, 6500},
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
    EXPECT_EQ(depart_->ListNouv->columnCount(), 3);
    EXPECT_GT(depart_->ListNouv->columnWidth(0), depart_->ListNouv->columnWidth(1));
    EXPECT_GT(depart_->ListNouv->columnWidth(1), depart_->ListNouv->columnWidth(2));
    // isVisibleTo leaves aside whether the form itself is shown; isVisible would be false for any
    // child of a hidden form.
    EXPECT_FALSE(depart_->CadreMAJE->isVisibleTo(depart_.get()));
}

TEST_F(Parametres, CancelledBackupLeavesTheTeachersListAsItWas)
{
    // One 106-byte record of padded fields: first name on 30, surname on 30, "CP" on 16, then 30
    // "0" characters.
    root_.writeFile(QStringLiteral("C:\\Perlinor\\datas\\listens2.ini"),
                    QByteArray("Anne") + QByteArray(26, ' ') + QByteArray("ROUX") + QByteArray(26, ' ')
                        + QByteArray("CP") + QByteArray(14, ' ') + QByteArray(30, '0'));
    depart_->TypeSauvegarde = 10;
    depart_->OngletPar->setCurrentIndex(3);
    depart_->ListeEnseignants();
    EXPECT_EQ(depart_->Classes->ListEns->count(), 0);
    EXPECT_EQ(depart_->OngletPar->currentIndex(), 3);
    // Same file, only the type changes: the empty list above thus comes from the value 10, not
    // from an unreadable record.
    depart_->TypeSauvegarde = 0;
    depart_->ListeEnseignants();
    ASSERT_EQ(depart_->Classes->ListEns->count(), 1);
    EXPECT_EQ(depart_->Classes->ListEns->item(0)->text(), QStringLiteral("ROUX Anne CP"));
    EXPECT_EQ(depart_->OngletPar->currentIndex(), 1);
    EXPECT_EQ(RubriqueAide, 7);
}

TEST_F(Parametres, PageSwitchRecordsThePage)
{
    // The cases run in order on one form, and each page differs from the one before, because
    // QTabWidget signals only a real change of page.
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
    // The loop ended on page 0, so a 4 below must come from this call.
    depart_->ChoisitOngletPar(4);
    EXPECT_EQ(depart_->OngletPar->currentIndex(), 4);
    EXPECT_EQ(depart_->OngletCourant, 4);
}
