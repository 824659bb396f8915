#include "tools/outils.h"
#include "frame/globals.h"
#include "ui/controls.h"
#include "ui/help.h"
#include "ui/twips.h"
#include <QAction>
#include <QApplication>
#include <QMenu>
#include <QPushButton>
#include <QStyle>

outils::outils() : FormulaireModule(QStringLiteral("outils"))
{
    Choix = new ui::Panel(fond(), QStringLiteral("Choix"));
    Panel3D1 = new ui::Panel(Choix, QStringLiteral("Panel3D1"));
    Panel3D1->setCaption(QStringLiteral("Choisissez votre outil"));
    ui::place(Panel3D1, 120, 120, 8895, 495);
    Panel3D2 = new ui::Panel(Choix, QStringLiteral("Panel3D2"));
    // The tools come with the module itself.
    Panel3D2->setCaption(QStringLiteral("Ce module n'est pas encore disponible."));
    ui::place(Panel3D2, 120, 720, 8895, 2895);
    // A picture button, as the exit of every tools panel.
    Sortie_module = new QPushButton(Panel3D2);
    Sortie_module->setObjectName(QStringLiteral("Sortie_module"));
    Sortie_module->setIcon(QApplication::style()->standardIcon(QStyle::SP_ArrowBack));
    ui::place(Sortie_module, 120, 2160, 8655, 615);
    ui::setTag(Sortie_module, QStringLiteral("Pour retourner au module de départ."));
    handle(Sortie_module, &QPushButton::clicked, [this] { QuitterModule(); });
    Note2 = new ui::Panel(Choix, QStringLiteral("Note2"));
    ui::place(Note2, 120, 3720, 8895, 825);
    ui::setTag(Note2, QStringLiteral("La présente aide contextuelle"));
    hoverHelp({Sortie_module, Note2});
    setHelpPanel(Note2);

    A_outil = AjouteMenu(this, QStringLiteral("A_outil"), QStringLiteral("Accès aux &Outils"));
    quitte = AjouteElement(A_outil, QStringLiteral("quitte"), QStringLiteral("&Quitter le module"),
                           QKeySequence(Qt::CTRL | Qt::Key_Q));
    handle(quitte, &QAction::triggered, [this] { QuitterModule(); });
    aaaa = AjouteMenu(this, QStringLiteral("aaaa"), QStringLiteral("&?"));
    Maide = AjouteElement(aaaa, QStringLiteral("Maide"), QStringLiteral("&Aide"), QKeySequence(Qt::Key_F1));
    connectHelpCommand(Maide);
    aaaa->addSeparator();
    propos = AjouteElement(aaaa, QStringLiteral("propos"), QStringLiteral("A &Propos"));
    handle(propos, &QAction::triggered, [] { AfficheAPropos(); });
}

void outils::Form_Load()
{
    RubriqueAide = 16;
    DisposePanneaux();
    Choix->show();
    OuvreModule(*this);
}

void outils::DisposePanneaux()
{
    // Centred as a panel 5500 high, a little above the middle.
    ui::place(Choix, (ui::screenWidth() - 9135) / 2, (ui::screenHeight() - 5500) / 2, 9135, 4665);
}

void outils::QuitterModule()
{
    RetourDepart();
}
