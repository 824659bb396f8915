// The current selection of the pupils' form: a selection applied and counted, the way back to
// every pupil on the roll, the quick search and the struck-off view.
#include "kernel/globals.h"
#include "pupils/record/directio.h"
#include "pupils/record/fichierseleves.h"
#include "pupils/record/onglettri.h"
#include "pupils/selection/selectioncourante.h"
#include "ui/controls.h"
#include "ui/datacontrol.h"
#include "ui/dialogs.h"
#include <QAction>
#include <QPushButton>

// Changes the set of pupils that Data1 walks through and counts it, in answer to the buttons and
// menu items connected here. The clause, the whole roll, the quick search and the struck-off view
// take the same path: Data1->passes() comes first and a refusal leaves everything as it was, then
// the source changes inside essaie, then the counts and captions follow. NombreSelection and
// NombreTotal are shared between them, and both counter panels receive the same caption, so the
// sheet and the list agree. The connections need the controls and menus to be built already.
void directio::connecteSelection()
{
    handle(Command3, &QPushButton::clicked, [this] { Command3_Click(); });
    handle(toutsel, &QAction::triggered, [this] { toutsel_Click(); });
    handle(jumelles, &QPushButton::clicked, [this] { jumelles_Click(); });
    if (radies)
        handle(radies, &QAction::triggered, [this] { radies_Click(); });
    if (chlistepar) {
        handle(chlistepar, &QAction::triggered, [this] { chlistepar_Click(); });
        handle(ficexport, &QAction::triggered, [this] { ficexport_Click(); });
    }
    connecteTris();
    connecteRequetes();
}

// Once the clause is accepted or replaced, the screen is rebuilt for the current mode. A print in
// preparation (ModeImpression 1 or 2) wins over ModeAffichage, where 1 brings back the sheet and 2
// the list.
void directio::AppliqueSelection()
{
    if (!Data1->passes())
        return;
    OngletTri->hide();
    if (Deradie2)
        Deradie2->hide();
    // A rejected clause has been reported and replaced by the default selection; only a
    // failure of that one ends here.
    bool acceptee = false;
    if (!essaie([this, &acceptee] { acceptee = AppliqueClause(*Data1, profil_.sourceParDefaut); }))
        return;
    ActivePanneaux();
    ActiveMenus();
    if (ModeImpression == 1 || ModeImpression == 2) {
        // A print is being prepared: its frame comes back, without a count.
        CadreImpression->show();
        RensGen->hide();
        ListeDesEleves2->hide();
        return;
    }
    if (ModeAffichage == 1) {
        RensGen->show();
    } else if (ModeAffichage == 2) {
        essaie([this] { AfficheListe(); });
        ListeDesEleves2->show();
    }
    // The refresh comes before the count because CompteSelection reads Data1's recordset. Its
    // result is ignored: a failure here does not stop the count.
    essaie([this] { Data1->Refresh(); });
    CompteSelection();
    // A typed request is offered for saving; a rejected one has been emptied and is not.
    if (acceptee && OngletUtilise == 2
        && ui::MsgBox(QStringLiteral("Voulez-vous enregistrer cette requête ?"), ui::vbYesNo,
                      QStringLiteral("Nouvelle requête"))
            == ui::vbYes)
        EnregistreRequete();
}

void directio::CompteSelection()
{
    const int n = CompteFiches(Data1->Recordset());
    MessageCompteSelection(n);
    NombreSelection = TexteNombre(n);
    const QString legende = LegendeCompteur(NombreSelection, NombreTotal);
    AfSel2->setCaption(legende);
    AfSel1->setCaption(legende);
}

void directio::Command3_Click()
{
    if (!Data1->passes())
        return;
    if (Deradie2)
        Deradie2->hide();
    int n = 0;
    if (!essaie([this, &n] { n = AfficheTousLesInscrits(*Data1, profil_.sourceInscrits); }))
        return;
    NombreSelection = TexteNombre(n);
    // The whole roll is the reference for later counts: the other handlers here change
    // NombreSelection alone and are captioned against this total.
    NombreTotal = NombreSelection;
    const QString legende = LegendeCompteur(NombreSelection, NombreTotal);
    AfSel2->setCaption(legende);
    AfSel1->setCaption(legende);
}

void directio::toutsel_Click()
{
    if (!Data1->passes())
        return;
    Command3_Click();
    if (ModeAffichage == 2)
        essaie([this] { AfficheListe(); });
}

void directio::jumelles_Click()
{
    RechercheRapide();
}

void directio::RechercheRapide()
{
    if (!Data1->passes())
        return;
    if (Deradie2)
        Deradie2->hide();
    const QString debut = ui::InputBox(QStringLiteral("Entrez le début du nom"), QStringLiteral("Début du nom"));
    if (!essaie([this, &debut] { LanceRechercheRapide(*Data1, debut, profil_.sourceParDefaut); }))
        return;
    ActivePanneaux();
    CompteSelection();
    if (ModeImpression == 1 || ModeImpression == 2)
        CadreImpression->show();
    if (ModeAffichage == 2)
        essaie([this] { AfficheListe(); });
}

void directio::radies_Click()
{
    if (!Data1->passes())
        return;
    if (Deradie2)
        Deradie2->show();
    int n = 0;
    if (!essaie([this, &n] { n = AfficheRadies(*Data1); }))
        return;
    NombreSelection = TexteNombre(n);
    // This caption takes no total, and NombreTotal is left alone, so the next ordinary selection
    // is still measured against the roll.
    const QString legende = LegendeCompteurRadies(NombreSelection);
    AfSel2->setCaption(legende);
    AfSel1->setCaption(legende);
    if (ModeAffichage == 2)
        essaie([this] { AfficheListe(); });
}
