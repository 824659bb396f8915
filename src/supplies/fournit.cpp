#include "supplies/fournit.h"
#include "frame/globals.h"
#include "ui/controls.h"
#include "ui/help.h"
#include "ui/twips.h"
#include <QAction>
#include <QMenu>
#include <QPushButton>

Fournit::Fournit() : FormulaireModule(QStringLiteral("Fournit"))
{
    setWindowTitle(QStringLiteral("Fournitures"));
    saisie = new ui::Panel(fond(), QStringLiteral("saisie"));
    // The article card, the list and the orders come with the supplies themselves.
    saisie->setCaption(QStringLiteral("Ce module n'est pas encore disponible."));
    Quitter = new QPushButton(QStringLiteral("Quitter le Module"), saisie);
    Quitter->setObjectName(QStringLiteral("Quitter"));
    ui::place(Quitter, 7530, 4140, 1605, 435);
    ui::setTag(Quitter, QStringLiteral("Pour quitter le module et revenir à celui de départ."));
    hoverHelp(Quitter);
    handle(Quitter, &QPushButton::clicked, [this] { QuitterModule(); });
    Note = new ui::Panel(saisie, QStringLiteral("Note"));
    ui::place(Note, 120, 4680, 9075, 1155);
    setHelpPanel(Note);

    c_fichier = AjouteMenu(this, QStringLiteral("c_fichier"), QStringLiteral("&Fichier"));
    c_quitter = AjouteElement(c_fichier, QStringLiteral("c_quitter"), QStringLiteral("&Quitter le module"),
                              QKeySequence(Qt::CTRL | Qt::Key_Q));
    handle(c_quitter, &QAction::triggered, [this] { QuitterModule(); });
    aaaa = AjouteMenu(this, QStringLiteral("aaaa"), QStringLiteral("&?"));
    maide = AjouteElement(aaaa, QStringLiteral("maide"), QStringLiteral("&Aide"), QKeySequence(Qt::Key_F1));
    connectHelpCommand(maide);
    C_propos = AjouteElement(aaaa, QStringLiteral("C_propos"), QStringLiteral("A &Propos"));
    handle(C_propos, &QAction::triggered, [] { AfficheAPropos(); });
}

void Fournit::Form_Load()
{
    RubriqueAide = 14;
    DisposePanneaux();
    saisie->show();
    OuvreModule(*this);
}

void Fournit::DisposePanneaux()
{
    ui::place(saisie, (ui::screenWidth() - 9375) / 2, (ui::screenHeight() - 6015) / 2 - 200, 9375, 6015);
}

void Fournit::QuitterModule()
{
    RetourDepart();
}
