// The accounts' operation entry on a real screen (Xvfb), by keyboard alone, keys typed by xdotool:
// the operation's date typed "14" Tab "11" Tab "25" is stored as 14/11/2025, its year of two
// digits read as Windows reads it, never the year shown before. The file is read afterwards.
#include "accounts/finans.h"
#include "accounts/formulaires.h"
#include "comptesfixture.h"
#include "kernel/globals.h"
#include "support/ecranreel.h"
#include "support/interruption.h"
#include "support/machineneeds.h"
#include "ui/datepicker.h"
#include "ui/forms.h"
#include <QApplication>
#include <QProcess>
#include <QPushButton>

namespace {

const QString Fenetre = QStringLiteral("Comptes");

} // namespace

ENTREE_ENFANT(ComptesEcran)
{
    ecranreel::prepareApplication();
    TestRoot root(QDate(2026, 12, 1));
    DossierDonnees = Donnees;
    QDir().mkpath(root.native(Donnees));
    const FichiersFinanciers fichiers(Donnees);
    root.writeFile(fichiers.chemin(Fichier::Comptes), compte("Banque", E(100), E(105), E(0)));
    root.writeFile(fichiers.chemin(Fichier::Classes), compte("CP", E(0), E(5), E(0)));
    root.writeFile(fichiers.chemin(Fichier::Chapitres), compte("Kermesse", E(0), E(5), E(0)));
    root.writeFile(fichiers.chemin(Fichier::Finances), operation("Banque", "CP", "Kermesse", E(5)));
    EnregistreFormulairesFinances();
    auto* f = ui::Forms::load<Finans>(QStringLiteral("Finans"));
    ASSERT_TRUE(f);
    f->setWindowTitle(Fenetre); // a title of its own, for the keys to find the window
    f->ajouter->click();
    // F11: the date shown; F12: the operations' dates as stored.
    ecranreel::Temoin temoin([f] { return ecranreel::uneLigne(f->datope->text()); },
                             [&fichiers] {
                                 QStringList jours;
                                 for (int n = 1; n <= fichiers.nombre(Fichier::Finances); ++n)
                                     jours << fichiers.operation(n).jour().toString(Qt::ISODate);
                                 return ecranreel::uneLigne(jours.join(u(" / ")));
                             });
    ecranreel::Temoin::attend(f, f->compte2);
    qApp->exec();
    ui::Forms::clear();
}

TEST(ComptesEcranReel, AnOperationsDateTypedWithATwoDigitYearIsStoredInThatYear)
{
    if (const QString manque = ecranreel::manqueClavier(); !manque.isEmpty())
        SKIP_WITHOUT(manque.toStdString());
    ecranreel::Xvfb x;
    ASSERT_TRUE(x.demarre(u("800x600x24"))) << "Xvfb did not start";
    QProcess enfant;
    ASSERT_TRUE(ecranreel::lanceEnfant(enfant, x, u("ComptesEcran"), Fenetre));
    const auto focusSur = [&] { return ecranreel::focusSur(x, enfant); };

    // The account, the class and the chapter: each list opened by Enter, its first line chosen by
    // Enter.
    ASSERT_EQ(focusSur(), u("compte2"));
    ASSERT_TRUE(ecranreel::touches(x, {u("Return"), u("Return")}));
    ASSERT_EQ(focusSur(), u("Organisme2"));
    ASSERT_TRUE(ecranreel::touches(x, {u("Return"), u("Return")}));
    ASSERT_EQ(focusSur(), u("Chapitre2"));
    ASSERT_TRUE(ecranreel::touches(x, {u("Return"), u("Return")}));
    ASSERT_EQ(focusSur(), u("datopé"));
    ASSERT_EQ(ecranreel::demande(x, enfant, u("F11")), u("01/12/2026"));

    // The date, each part ended by Tab: a last year's receipt.
    for (const char* partie : {"14", "11", "25"}) {
        ASSERT_TRUE(ecranreel::tape(x, u(partie)));
        ASSERT_TRUE(ecranreel::touches(x, {u("Tab")}));
    }
    ASSERT_EQ(focusSur(), u("référence"));
    ASSERT_EQ(ecranreel::demande(x, enfant, u("F11")), u("14/11/2025"));

    // The amount in euros, asked by its button; then "Valider".
    ASSERT_EQ(ecranreel::toucheJusqua(x, enfant, u("Seuros")), u("Seuros"));
    ASSERT_TRUE(ecranreel::touches(x, {u("Return")}));
    ASSERT_EQ(QString::fromUtf8(interruption::ditPar(enfant)), u("question Création de compte"));
    ASSERT_TRUE(ecranreel::focus(x, u("Création de compte")));
    ASSERT_TRUE(ecranreel::tape(x, u("12")));
    ASSERT_TRUE(ecranreel::touches(x, {u("Return")}));
    ASSERT_TRUE(ecranreel::focus(x, Fenetre));
    ASSERT_EQ(ecranreel::toucheJusqua(x, enfant, u("Valider")), u("Valider"));
    ASSERT_TRUE(ecranreel::touches(x, {u("Return")}));

    const QString stocke = ecranreel::demande(x, enfant, u("F12"));
    EXPECT_TRUE(stocke.contains(u("2025-11-14"))) << stocke.toStdString();
    EXPECT_FALSE(stocke.contains(u("2026-11-14"))) << stocke.toStdString();
    EXPECT_TRUE(enfant.waitForFinished(30000)) << enfant.readAllStandardError().toStdString();
    EXPECT_EQ(enfant.exitCode(), 0);
}
