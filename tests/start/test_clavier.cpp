// The parameters' pages and the teacher panel by keyboard: Tab goes through each one's boxes in
// reading order, then its confirming button, then the others.
#include "kernel/globals.h"
#include "settings/panneauensei.h"
#include "start/depart.h"
#include "support/clavier.h"
#include "support/testroot.h"
#include "ui/dialogs.h"
#include "ui/uitest.h"
#include <QApplication>
#include <QDir>
#include <QLineEdit>
#include <QTabWidget>
#include <gtest/gtest.h>

// Opens the start window once, brings up each parameters page and then the teacher panel, and
// compares the names met by pressing Tab with a written list. Each case names its page and the
// expected widgets, whose first name is also where the walk begins. The window is shared by all
// the cases, so each must make its own page current before the walk.
TEST(ClavierParametres, EachPageTabsThroughItsBoxesThenItsButtons)
{
    ensureApp();
    TestRoot root;
    QDir().mkpath(root.native(QStringLiteral("C:\\Perlinor\\datas")));
    DossierDonnees = QStringLiteral("C:\\Perlinor\\datas\\");
    EtatApplication() = QStringLiteral("N");
    // Stands in for the message boxes, so that none waits for a user.
    ui::ScopedScriptedDialogs boites;
    Depart d;
    // The parameters' pages lie inside this outer tab; Tab passes over widgets that are not
    // visible, so it must be the current one.
    d.OngletGen->setCurrentIndex(1);
    const struct {
        int page; // of the parameters; -1 for the teacher panel
        QStringList ordre;
    } cas[] = {
        {1, {"ListClas", "AjouterClas", "ModifierClas", "SupprimerClas", "ListEns", "AjoutEns", "ModifEns", "SupprEns"}},
        {2, {"Libellecole1", "libellecole2", "RNE", "SauveEcole"}},
        {3, {"PresEc", "PresRest", "presGardM", "PresGardS", "PresEtude", "ValidGest"}},
        {4, {"ListLogExt", "AjouterLogExt", "RetirerLogExt"}},
        {5, {"Ovilles", "Olieux", "Orues", "Omedecins", "List1", "Command2", "Command1"}},
        {6, {"Programmes", "Modifprog", QString::fromUtf8("Données"), "modifdon", "parcourir", "CDRM", "ModifCDROM"}},
        {7, {"AffLogImp", "ModifLogImp"}},
        // The left column to its foot, then the right one.
        {-1, {"NomEns", QString::fromUtf8("PrénomEns"), "NomClasse", "tps", "ps", "MS", "gs", "CP", "CE1", "CE2", "CM1",
              "CM2", "adapt", "perf", "clin", "Zil", "BGC", "BGS", "Ensp", "Psy", "AED", "Autre", "PE", "Direct",
              "dech", "mitps", "TD", "tit", "Sauver_", "Annuler_"}},
    };
    for (const auto& c : cas) {
        QWidget* premier = nullptr;
        if (c.page < 0) {
            d.PanneauEnsei->show();
            premier = d.PanneauEnsei->NomEns;
        } else {
            d.OngletPar->setCurrentIndex(c.page);
            // Lets the change of page take effect before focus is given.
            QCoreApplication::processEvents();
            premier = d.OngletPar->widget(c.page)->findChild<QWidget*>(c.ordre.first());
        }
        ASSERT_TRUE(premier) << c.page;
        // One step fewer than the names, because the starting box counts: page 1 has 8 names,
        // hence 7 steps.
        EXPECT_EQ(clavier::parcours(premier, int(c.ordre.size()) - 1), c.ordre) << c.page;
    }
}
