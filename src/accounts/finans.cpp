#include "accounts/finans.h"
#include "frame/globals.h"
#include "ui/controls.h"
#include "ui/twips.h"
#include <QAction>
#include <QMenu>
#include <QPushButton>

Finans::Finans() : FormulaireModule(QStringLiteral("Finans"))
{
    setWindowTitle(QStringLiteral(" "));
    CadreFond = new ui::Panel(fond(), QStringLiteral("CadreFond"));
    // The operations, balances and lists come with the accounts themselves.
    CadreFond->setCaption(QStringLiteral("Ce module n'est pas encore disponible."));
    Sortie_module = new QPushButton(QStringLiteral("Quitter"), CadreFond);
    Sortie_module->setObjectName(QStringLiteral("Sortie_module"));
    ui::place(Sortie_module, 7920, 4440, 1215, 435);
    handle(Sortie_module, &QPushButton::clicked, [this] { QuitterModule(); });
    Note = new ui::Panel(CadreFond, QStringLiteral("Note"));
    ui::place(Note, 120, 4980, 9015, 675);
    setHelpPanel(Note);

    fichier = AjouteMenu(this, QStringLiteral("fichier"), QStringLiteral("&Fichier"));
    quitte = AjouteElement(fichier, QStringLiteral("quitte"), QStringLiteral("&Quitter le module"),
                           QKeySequence(Qt::CTRL | Qt::Key_Q));
    handle(quitte, &QAction::triggered, [this] { QuitterModule(); });
    aaaa = AjouteMenu(this, QStringLiteral("aaaa"), QStringLiteral("&?"));
    maide = AjouteElement(aaaa, QStringLiteral("maide"), QStringLiteral("&Aide"), QKeySequence(Qt::Key_F1));
    connectHelpCommand(maide);
    aaaa->addSeparator();
    propos = AjouteElement(aaaa, QStringLiteral("propos"), QStringLiteral("A &Propos"));
    handle(propos, &QAction::triggered, [] { AfficheAPropos(); });
}

void Finans::Form_Load()
{
    RubriqueAide = 15;
    CentreCadre();
    OuvreModule(*this);
}

void Finans::CentreCadre()
{
    // 6000 rather than the frame's height in the top, so the frame sits a little high.
    ui::place(CadreFond, (ui::screenWidth() - 9255) / 2, (ui::screenHeight() - 6000) / 2, 9255, 5775);
}

void Finans::QuitterModule()
{
    // Every action of the module closes its files: nothing is open here.
    RetourDepart();
}
