// The keyboard on a real screen (Xvfb), keys typed by xdotool as the X server gives them: a card's
// several-line box is left by Tab with no tab typed, a list moves with the arrows and chooses on
// Enter, and Enter on a button that drops an edit asks a question whose default, taken by a
// second Enter, keeps the edit. Offscreen, Qt's own focus moves and default buttons are not those
// of a real window.
#include "support/interruption.h"
#include "support/ecranreel.h"
#include "support/machineneeds.h"
#include "ui/events.h"
#include "ui/form.h"
#include <QApplication>
#include <QDeadlineTimer>
#include <QFileInfo>
#include <QKeyEvent>
#include <QLineEdit>
#include <QListWidget>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QProcess>
#include <QPushButton>
#include <QStandardPaths>
#include <QWindow>
#include <gtest/gtest.h>
#include <functional>

namespace {

QString u(const char* s)
{
    return QString::fromUtf8(s);
}

} // namespace

ENTREE_ENFANT(ClavierEcran)
{
    static int argc = 1;
    static char nom[] = "test_ui";
    static char* argv[] = {nom, nullptr};
    QApplication app(argc, argv);
    ui::useFormFont();
    ui::Form form(u("carte"));
    auto* centre = new QWidget(&form);
    form.setCentralWidget(centre);
    auto* nomBoite = new QLineEdit(centre);
    nomBoite->setGeometry(20, 20, 300, 24);
    auto* description = new QPlainTextEdit(centre);
    description->setGeometry(20, 60, 300, 80);
    auto* nombre = new QLineEdit(centre);
    nombre->setGeometry(20, 160, 300, 24);
    auto* villes = new QListWidget(centre);
    villes->setGeometry(20, 200, 300, 100);
    villes->addItems({u("LYON"), u("NIORT"), u("Autre")});
    villes->setCurrentRow(0);
    auto* valider = new QPushButton(u("Valider"), centre);
    valider->setGeometry(20, 320, 100, 30);
    auto* ajouter = new QPushButton(u("Ajouter"), centre);
    ajouter->setGeometry(140, 320, 100, 30);
    ui::setKeyOrder({nomBoite, description, nombre, villes}, valider, {ajouter});
    QStringList choix;
    ui::onListClick(villes, [&] { choix << villes->currentItem()->text(); });
    int ajouts = 0;
    QObject::connect(ajouter, &QPushButton::clicked, [&] { ++ajouts; });
    ui::guardDrop(ajouter, [] { return true; });
    ecranreel::Temoin temoin([&] {
        return ecranreel::uneLigne(QStringLiteral("%1|%2|%3|%4|%5")
                                       .arg(nomBoite->text(), description->toPlainText(), nombre->text(),
                                            choix.join(u(",")))
                                       .arg(ajouts));
    });
    form.setWindowTitle(u("Carte au clavier"));
    form.setGeometry(0, 0, 800, 600);
    ecranreel::Temoin::attend(&form, nomBoite);
    app.exec();
}

TEST(ClavierEcranReel, TabLeavesTheSeveralLineBoxListsChooseOnEnterAndTheQuestionKeepsTheEdit)
{
    if (const QString manque = ecranreel::manqueClavier(); !manque.isEmpty())
        SKIP_WITHOUT(manque.toStdString());
    ecranreel::Xvfb x;
    ASSERT_TRUE(x.demarre(u("800x600x24"))) << "Xvfb did not start";
    QProcess enfant;
    ASSERT_TRUE(ecranreel::lanceEnfant(enfant, x, u("ClavierEcran"), u("Carte au clavier")));
    ASSERT_TRUE(ecranreel::tape(x, u("ECOLE")));
    ASSERT_TRUE(ecranreel::touches(x, {u("Tab")}));
    ASSERT_TRUE(ecranreel::tape(x, u("Boite de 12")));
    ASSERT_TRUE(ecranreel::touches(x, {u("Tab")}));
    ASSERT_TRUE(ecranreel::tape(x, u("5")));
    // Into the list: the arrows move, Enter chooses.
    ASSERT_TRUE(ecranreel::touches(x, {u("Tab"), u("Down"), u("Down"), u("Up"), u("Return")}));
    // On to "Ajouter", Enter: the question; a second Enter answers its default.
    ASSERT_TRUE(ecranreel::touches(x, {u("Tab"), u("Tab"), u("Return")}));
    ASSERT_EQ(interruption::ditPar(enfant), "question Annulation de fiche");
    ASSERT_TRUE(ecranreel::focus(x, u("Annulation de fiche")));
    ASSERT_TRUE(ecranreel::touches(x, {u("Return")}));
    ASSERT_TRUE(ecranreel::focus(x, u("Carte au clavier")));
    EXPECT_EQ(ecranreel::demande(x, enfant, u("F12")), u("ECOLE|Boite de 12|5|NIORT|0"));
    EXPECT_TRUE(enfant.waitForFinished(30000));
}
