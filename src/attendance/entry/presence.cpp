#include "attendance/entry/presence.h"
#include "frame/globals.h"
#include "platform/error.h"
#include "platform/files.h"
#include "ui/controls.h"
#include "ui/forms.h"
#include "ui/twips.h"
#include <QAction>
#include <QMenu>
#include <QPushButton>

Presence::Presence() : FormulaireModule(QStringLiteral("Presence"))
{
    // The caption names the service once one is prepared.
    setWindowTitle(QString());

    ChoixGestion = new ui::Panel(fond(), QStringLiteral("ChoixGestion"));
    // The entry and reports of the services come with the attendance module itself.
    ChoixGestion->setCaption(QStringLiteral("Ce module n'est pas encore disponible."));
    Quitmodule = new QPushButton(QStringLiteral("Quitter le module"), ChoixGestion);
    Quitmodule->setObjectName(QStringLiteral("Quitmodule"));
    ui::place(Quitmodule, 1320, 3840, 2895, 495);
    handle(Quitmodule, &QPushButton::clicked, [this] { QuitterModule(); });

    boutons = new ui::Panel(fond(), QStringLiteral("boutons"));
    boutons->hide();
    Sortie_module = new QPushButton(QStringLiteral("Quitter"), boutons);
    Sortie_module->setObjectName(QStringLiteral("Sortie_module"));
    ui::place(Sortie_module, 3360, 600, 1215, 615);
    handle(Sortie_module, &QPushButton::clicked, [this] { RetourChoix(); });

    quit = AjouteMenu(this, QStringLiteral("quit"), QStringLiteral("&Quitter"));
    Quittemodule = AjouteElement(quit, QStringLiteral("Quittemodule"), QStringLiteral("&Quitter le module"),
                                 QKeySequence(Qt::CTRL | Qt::Key_Q));
    handle(Quittemodule, &QAction::triggered, [this] { QuitterModule(); });
    aaaa = AjouteMenu(this, QStringLiteral("aaaa"), QStringLiteral("&?"));
    maide = AjouteElement(aaaa, QStringLiteral("maide"), QStringLiteral("&Aide"), QKeySequence(Qt::Key_F1));
    connectHelpCommand(maide);
    aaaa->addSeparator()->setObjectName(QStringLiteral("tiret"));
    propos = AjouteElement(aaaa, QStringLiteral("propos"), QStringLiteral("A &Propos"));
    handle(propos, &QAction::triggered, [] { AfficheAPropos(); });
}

void Presence::Form_Load()
{
    RubriqueAide = 12;
    DisposePanneaux();
    if (CodeModule >= 3 && CodeModule <= 7)
        PrepareService();
    OuvreModule(*this);
}

void Presence::DisposePanneaux()
{
    const int w = ui::screenWidth();
    const int h = ui::screenHeight();
    // The choice is centred as a panel of 6000 x 5000, a little above and left of the middle.
    ui::place(ChoixGestion, (w - 6000) / 2, (h - 5000) / 2, 5535, 4575);
    ui::place(boutons, (w - 4815) / 2, (h - 1815) / 2, 4815, 1815);
}

void Presence::PrepareService()
{
    boutons->show();
    ChoixGestion->hide();
    if (CodeModule == 3)
        setWindowTitle(QStringLiteral("Gestion des Présences"));
}

void Presence::RetourChoix()
{
    boutons->hide();
    ChoixGestion->show();
}

void Presence::QuitterModule()
{
    // The title file of the reports lives only while the module is open.
    try {
        const QString titres = DossierDonnees + QStringLiteral("~ficimp.tmp");
        if (plat::fileExists(titres))
            plat::kill(titres);
    } catch (const plat::Error&) {
        // a leftover title file is rewritten by the next report
    }
    RetourDepart();
}

void EnregistreFormulairesPresences()
{
    ui::Forms::registerForm(QStringLiteral("Presence"), [] { return new Presence(); });
}
