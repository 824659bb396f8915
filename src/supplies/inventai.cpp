#include "supplies/inventai.h"
#include "frame/globals.h"
#include "ui/controls.h"
#include "ui/twips.h"
#include <QAction>
#include <QMenu>
#include <QPushButton>

inventai::inventai() : FormulaireModule(QStringLiteral("inventai"))
{
    setWindowTitle(QStringLiteral("Inventaire"));
    saisie = new ui::Panel(fond(), QStringLiteral("saisie"));
    // The item card and the list come with the inventory itself.
    saisie->setCaption(QStringLiteral("Ce module n'est pas encore disponible."));
    Quitter = new QPushButton(QStringLiteral("Quitter le Module"), saisie);
    Quitter->setObjectName(QStringLiteral("Quitter"));
    ui::place(Quitter, 6780, 4020, 2355, 435);
    handle(Quitter, &QPushButton::clicked, [this] { QuitterModule(); });
    Note = new ui::Panel(saisie, QStringLiteral("Note"));
    ui::place(Note, 120, 5160, 9015, 795);
    setHelpPanel(Note);

    A_Fichier = AjouteMenu(this, QStringLiteral("A_Fichier"), QStringLiteral("&Fichier"));
    A_Quitter = AjouteElement(A_Fichier, QStringLiteral("A_Quitter"), QStringLiteral("&Quitter le module"),
                              QKeySequence(Qt::CTRL | Qt::Key_Q));
    handle(A_Quitter, &QAction::triggered, [this] { QuitterModule(); });
    aaaa = AjouteMenu(this, QStringLiteral("aaaa"), QStringLiteral("&?"));
    maide = AjouteElement(aaaa, QStringLiteral("maide"), QStringLiteral("&Aide"), QKeySequence(Qt::Key_F1));
    connectHelpCommand(maide);
    aaaa->addSeparator()->setObjectName(QStringLiteral("tiret2"));
    A_propos = AjouteElement(aaaa, QStringLiteral("A_propos"), QStringLiteral("A &Propos de"));
    handle(A_propos, &QAction::triggered, [] { AfficheAPropos(); });
}

void inventai::Form_Load()
{
    RubriqueAide = 13;
    DisposePanneaux();
    saisie->show();
    OuvreModule(*this);
}

void inventai::DisposePanneaux()
{
    ui::place(saisie, (ui::screenWidth() - 9255) / 2, (ui::screenHeight() - 6135) / 2, 9350, 6090);
}

void inventai::QuitterModule()
{
    RetourDepart();
}
