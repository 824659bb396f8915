// The selection and sort panel of the pupils' form: its opening, the ready-made criteria and
// their pick list, the struck-off view at once, and the launch of the criterion, the sort or
// both.
#include "kernel/globals.h"
#include "platform/error.h"
#include "pupils/record/directio.h"
#include "pupils/record/onglettri.h"
#include "pupils/selection/requetes.h"
#include "pupils/selection/selectioncourante.h"
#include "pupils/selection/selectionspredefinies.h"
#include "pupils/selection/tris.h"
#include "ui/datacontrol.h"
#include "ui/dialogs.h"
#include <QAction>
#include <QComboBox>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>

void directio::connecteTris()
{
    handle(req, &QAction::triggered, [this] { req_Click(); });
    handle(Command2, &QPushButton::clicked, [this] { req_Click(); });
    for (int n : OngletTri->options())
        handle(OngletTri->SSOption[size_t(n)], &QRadioButton::clicked, [this, n] { SSOption_Click(n); });
    // A pick comes whenever an entry is chosen, the one already shown included.
    handle(OngletTri->sechx, &QComboBox::activated, [this] { sechx_Click(); });
    handle(OngletTri->AnnuleTri, &QPushButton::clicked, [this] { AnnuleTri_Click(); });
    handle(OngletTri->TrierOui, &QPushButton::clicked, [this] { TrierOui_Click(); });
}

// ---- opening ----

void directio::req_Click()
{
    // The card is hidden only once what is typed on it is written: refused, it stays shown.
    if (!Data1->passes())
        return;
    OngletUtilise = 0;
    OngletTri1->setCurrentIndex(0);
    OngletTri->Ongletrequete->setCurrentIndex(0);
    OuvreSelectionsTris();
    InitRequete();
}

void directio::OuvreSelectionsTris()
{
    OngletTri->RemplitTris();
    OngletTri->show();
    OngletTri->raise();
    InitRequete();
}

void directio::InitRequete()
{
    MasquePanneauCourant();
    OngletTri->ChampsRequete->clear();
    OngletTri->OperateursRequete->clear();
    OngletTri->ConditionsRequete->clear();
    LibelleChamp = {QStringLiteral("Divers 1"), QStringLiteral("Divers 2"), QStringLiteral("Divers 3"),
                    QStringLiteral("Divers 4")};
    try {
        LibelleChamp = LitLibellesChamps(DossierDonnees + QStringLiteral("parascol.ini"));
    } catch (const plat::Error&) {
        // Unreadable labels: the builder offers the free fields as "Divers 1" to "Divers 4".
    }
    for (const ChampRequete& c : ChampsRequete(LibelleChamp))
        OngletTri->ChampsRequete->addItem(c.libelle);
    OngletTri->OperateursRequete->addItems(OperateursRequete());
    OngletTri->ConditionsRequete->addItems(ConditionsRequete());
    for (QComboBox* c : {OngletTri->ChampsRequete, OngletTri->OperateursRequete, OngletTri->ConditionsRequete})
        c->setCurrentIndex(-1);
    ClauseSelection.clear();
    ClausePrecedente.clear();
    OngletTri->AffichageRequete->clear();
}

// ---- ready-made criteria ----

void directio::SSOption_Click(int n)
{
    const int avant = OngletUtilise;
    OngletUtilise = 1;
    if (n != 2) {
        // A year of birth abandoned leaves the panel as it was before the click.
        if (!ChoixOptionSelection())
            OngletUtilise = avant;
        return;
    }
    // The struck-off pupils at once: neither the clause nor the counters change.
    if (Deradie2)
        Deradie2->show();
    essaie([this] {
        Data1->setRecordSource(SelectionRadies());
        Data1->Refresh();
    });
    if (ModeAffichage == 2)
        essaie([this] { AfficheListe(); });
    OngletTri->hide();
    RensGen->show();
}

bool directio::ChoixOptionSelection()
{
    const int n = OngletTri->optionCochee();
    switch (n) {
    case 0:
    case 2:
        return true;
    case 3:
        ProposeEnseignants();
        return true;
    case 4:
        ProposeNiveaux();
        TypeSelection = 2;
        return true;
    case 5:
        return SelectionAnneeNaissance();
    default:
        break;
    }
    if (Deradie2)
        Deradie2->hide();
    ClauseSelection = CritereOption(n);
    if (n == 1) {
        TypeSelection = 1; // the keys chosen stay
        return true;
    }
    OngletTri->RemplitTris();
    TypeSelection = 2;
    return true;
}

void directio::ProposeEnseignants()
{
    if (Deradie2)
        Deradie2->hide();
    TypeSelection = 200;
    QStringList enseignants;
    // A list that cannot be read is reported; the pick list is offered empty all the same.
    essaie([&enseignants] { enseignants = EnseignantsAChoisir(DossierDonnees + QStringLiteral("listens2.ini")); });
    OngletTri->proposeChoix(ContenuChoix::Enseignants, enseignants);
}

void directio::ProposeNiveaux()
{
    if (Deradie2)
        Deradie2->hide();
    OngletTri->proposeChoix(ContenuChoix::Niveaux, NiveauxAChoisir());
}

bool directio::SelectionAnneeNaissance()
{
    if (Deradie2)
        Deradie2->hide();
    int annee = 0;
    for (;;) {
        const QString reponse =
            ui::InputBox(QStringLiteral("Entrez l'année recherchée (nombre à 4 chiffres uniquement)"));
        const ReponseAnnee r = LitReponseAnnee(reponse, annee);
        if (r == ReponseAnnee::Abandon)
            return false; // the clause, the kind of selection and the keys stay as they were
        if (r == ReponseAnnee::Acceptee)
            break;
    }
    ClauseSelection = CritereAnnee(annee);
    TypeSelection = 2;
    OngletTri->RemplitTris();
    return true;
}

void directio::sechx_Click()
{
    TypeSelection = 2;
    // The criterion follows what the list holds, whatever option was clicked since it was filled.
    ClauseSelection = CritereChoix(OngletTri->contenuChoix(), OngletTri->sechx->currentText());
    OngletTri->termineChoix();
    OngletTri->RemplitTris();
}

void directio::AnnuleTri_Click()
{
    OngletTri->hide();
    RensGen->show();
}

// ---- the launch ----

void directio::TrierOui_Click()
{
    OngletTri->hide();
    // Built afresh: a launch without a first key keeps no sort of an earlier one.
    ListeTri = ConstruitListeTri(OngletTri->combosTri());
    TypeSelection = ListeTri.isEmpty() ? 0 : 2;
    LanceSelectionTri();
    OngletTri->decocheOptions();
}

void directio::LanceSelectionTri()
{
    const bool cle = TypeSelection == 2;
    if (OngletUtilise >= 1 && OngletUtilise <= 3) {
        if (cle)
            ConstruitTri();
        else
            AppliqueTypeSelection();
    } else if (!cle) {
        RensGen->show();
    } else {
        ClauseSelection = QStringLiteral(" (eleves.Sélection<>2) ");
        TypeSelection = 2;
        ConstruitTri();
    }
}

void directio::AppliqueTypeSelection()
{
    RensGen->setEnabled(true);
    AppliqueSelection();
}

void directio::ConstruitTri()
{
    ListeTri = ConstruitListeTri(OngletTri->combosTri());
    AppliqueTri();
}

void directio::AppliqueTri()
{
    if (TypeSelection == 2) {
        ClauseSelection += QStringLiteral(" ORDER BY") + ListeTri;
        AppliqueSelection();
    }
    if (ModeImpression == 1 || ModeImpression == 2) {
        CadreImpression->show();
        RensGen->hide();
        ListeDesEleves2->hide();
    } else {
        ActivePanneaux();
    }
}
