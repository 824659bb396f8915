// The tab "Requêtes" of the selection and sort panel: the typed-query builder (field, operator,
// condition or value, its undo, "Requête terminée" and "Annuler"), and the saved requests of
// requete.ini (saved after a launch, listed, loaded, edited and deleted).
#include "kernel/globals.h"
#include "kernel/messages.h"
#include "kernel/saisiereprise.h"
#include "pupils/record/directio.h"
#include "pupils/record/onglettri.h"
#include "pupils/selection/ficherequete.h"
#include "pupils/selection/requetes.h"
#include "pupils/selection/selectioncourante.h"
#include "ui/controls.h"
#include "ui/dialogs.h"
#include "ui/help.h"
#include <QComboBox>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTabWidget>

namespace {

// One step of the builder: the text appended, the clause before it kept for the undo; a null
// text (an item that is none of the list's) appends nothing.
void ajoute(const QString& texte)
{
    if (texte.isNull())
        return;
    ClausePrecedente = ClauseSelection;
    ClauseSelection += texte;
}

// The date step of a date field: false when the operator answered is none of the six, and
// then both clauses are left as they were.
bool etapeDate(const QString& colonne, const QString& titre)
{
    const QString operateur =
        ui::InputBox(QStringLiteral("Entrez l'opérateur: =,>,<"), QStringLiteral("Opérateur à appliquer"));
    if (!OperateurDateValide(operateur))
        return false;
    const QString date = ui::InputBox(QStringLiteral("Entrez la date de naissance sous le format 12/05/1986:"), titre);
    ajoute(TexteConditionDate(colonne, operateur, date));
    return true;
}

// titresel holds one entry per request, with its record number; no entry is chosen.
void remplitTitres(OngletTri& p, const QList<FicheRequete>& requetes)
{
    p.affSel->clear();
    p.titresel->clear();
    for (qsizetype i = 0; i < requetes.size(); ++i)
        p.titresel->addItem(EntreeRequete(int(i + 1), requetes[i].titre), int(i + 1));
    p.titresel->setCurrentIndex(-1);
}

// The entries of titresel, in order.
QStringList entreesRequetes(const OngletTri& p)
{
    QStringList entrees;
    for (int i = 0; i < p.titresel->count(); ++i)
        entrees << p.titresel->itemText(i);
    return entrees;
}

} // namespace

void directio::connecteRequetes()
{
    ::OngletTri* p = OngletTri;
    handle(p->ChampsRequete, &QComboBox::activated, [this] { ChampsRequete_Click(); });
    handle(p->OperateursRequete, &QComboBox::activated, [this] { OperateursRequete_Click(); });
    handle(p->ConditionsRequete, &QComboBox::activated, [this] { ConditionsRequete_Click(); });
    handle(p->AutreCondition, &QPushButton::clicked, [this] { AutreCondition_Click(); });
    handle(p->Annulederope, &QPushButton::clicked, [this] { Annulederope_Click(); });
    handle(p->AnnulerRequete, &QPushButton::clicked, [this] { AnnulerRequete_Click(); });
    handle(p->FinRequete, &QPushButton::clicked, [this] { FinRequete_Click(); });
    // Every change of tab, whichever tab is reached; the tab already shown is no change.
    handle(p->Ongletrequete, &QTabWidget::currentChanged, [this] { ChargeRequetes(); });
    handle(p->titresel, &QComboBox::activated, [this] { titresel_Click(); });
    handle(p->SupprimerSel, &QPushButton::clicked, [this] { SupprimerSel_Click(); });
    surPerteFocus(p->affSel, [this] { affSel_LostFocus(); });
}

// ---- the builder ----

void directio::ChampsRequete_Click()
{
    ChampNumerique = 0;
    const QList<ChampRequete> champs = ::ChampsRequete(LibelleChamp);
    const int i = TrouveChampRequete(champs, OngletTri->ChampsRequete->currentText());
    if (i >= 0) {
        const ChampRequete& c = champs[i];
        if (c.numerique)
            ChampNumerique = 1;
        if (c.texte == QLatin1String(" NAISSANCE")) {
            ConditionDateNaissance();
        } else if (c.texte == QLatin1String(" INSCRIPT")) {
            ConditionDateInscription();
        } else {
            ajoute(c.texte);
        }
    }
    OngletTri->AffichageRequete->setPlainText(ClauseSelection);
}

void directio::ConditionDateNaissance()
{
    etapeDate(QStringLiteral(" NAISSANCE"), QStringLiteral("Date de naissance"));
    OngletTri->AffichageRequete->setPlainText(ClauseSelection);
}

void directio::ConditionDateInscription()
{
    etapeDate(QStringLiteral(" INSCRIPT"), QStringLiteral("Date d'inscription"));
    OngletTri->AffichageRequete->setPlainText(ClauseSelection);
}

void directio::OperateursRequete_Click()
{
    ajoute(TexteOperateur(OngletTri->OperateursRequete->currentText()));
    OngletTri->AffichageRequete->setPlainText(ClauseSelection);
}

void directio::ConditionsRequete_Click()
{
    ajoute(TexteCondition(OngletTri->ConditionsRequete->currentText()));
    OngletTri->AffichageRequete->setPlainText(ClauseSelection);
}

void directio::AutreCondition_Click()
{
    const QString reponse = ui::InputBox(QStringLiteral("Entrez votre condition :"), QStringLiteral("Autre condition"));
    if (const auto texte = TexteAutreCondition(reponse, ChampNumerique == 1)) {
        ajoute(*texte);
    } else {
        ui::MsgBox(QStringLiteral("Le département doit être un nombre."), ui::vbExclamation,
                   QStringLiteral("Autre condition"));
    }
    OngletTri->AffichageRequete->setPlainText(ClauseSelection);
}

void directio::Annulederope_Click()
{
    AnnuleDerniereOperation();
    OngletTri->AffichageRequete->setPlainText(ClauseSelection);
}

void directio::FinRequete_Click()
{
    OngletUtilise = 2;
    TermineRequete(ClauseSelection, ClausePrecedente, OngletTri->AffichageRequete->toPlainText());
}

void directio::AnnulerRequete_Click()
{
    ClauseSelection.clear();
    ClausePrecedente.clear();
    ActivePanneaux();
    ActiveMenus();
    if (ModeImpression == 1 || ModeImpression == 2)
        CadreImpression->show();
    OngletTri->hide();
    RensGen->show();
}

// ---- saved requests ----

void directio::EnregistreRequete()
{
    const QString titreBoite = QStringLiteral("Enregistrer une requête");
    // Cut, it would select other pupils or none when loaded again.
    if (!ClauseEnregistrable(ClauseSelection)) {
        ui::MsgBox(QStringLiteral("Cette requête dépasse 200 caractères : elle ne peut pas être enregistrée."),
                   ui::vbExclamation, titreBoite);
        return;
    }
    SaisieReprise saisie(QStringLiteral("enregistrer la requête"), ClauseSelection);
    const QString titre = saisie.inputBox(QStringLiteral("Donnez un titre à votre requête :"), titreBoite, {},
                                          {FicheRequete::LongueurTitre});
    DitEcriture(saisie.issue(plat::writeUnder<GroupeRequetes>(
        DossierDonnees, [&](const VerrouRequetes& verrou) { AjouteRequete(verrou, titre, ClauseSelection); })));
}

void directio::ChargeRequetes()
{
    QList<FicheRequete> requetes;
    if (!essaie([&requetes] { requetes = LitRequetes(FichierRequetes()); }))
        return;
    if (requetes.isEmpty()) {
        ui::MsgBox(QStringLiteral("Aucune requête enregistrée..."), ui::vbInformation,
                   QStringLiteral("Enregistrement des requêtes"));
        return;
    }
    remplitTitres(*OngletTri, requetes);
}

void directio::titresel_Click()
{
    const QVariant numero = OngletTri->titresel->currentData();
    if (!numero.isValid())
        return;
    OngletUtilise = 3;
    // The request of the entry shown, wherever another program moved it meanwhile.
    std::optional<FicheRequete> requete;
    const LigneMontree ligne = LigneRequete(entreesRequetes(*OngletTri), OngletTri->titresel->currentIndex());
    const QString entree = OngletTri->titresel->currentText();
    const bool lue = essaie([&] { requete = RequeteChoisie(FichierRequetes(), ligne, entree); });
    if (!lue || !requete) {
        if (lue)
            ListeChangee();
        // Chosen again from the entries as the file now holds them.
        QList<FicheRequete> requetes;
        if (essaie([&requetes] { requetes = LitRequetes(FichierRequetes()); }))
            remplitTitres(*OngletTri, requetes);
        ActivePanneaux();
        ActiveMenus();
        if (ModeImpression == 1 || ModeImpression == 2)
            CadreImpression->show();
        return;
    }
    ClauseSelection = requete->clause;
    OngletTri->affSel->setPlainText(ClauseSelection);
    OngletTri->SupprimerSel->setEnabled(true);
}

void directio::affSel_LostFocus()
{
    ClauseSelection = OngletTri->affSel->toPlainText();
    OngletUtilise = 2;
}

void directio::SupprimerSel_Click()
{
    const QVariant numero = OngletTri->titresel->currentData();
    if (OngletTri->titresel->currentIndex() < 0 || !numero.isValid())
        return; // nothing chosen, nothing deleted
    const QString entree = OngletTri->titresel->currentText();
    const LigneMontree ligne = LigneRequete(entreesRequetes(*OngletTri), OngletTri->titresel->currentIndex());
    const auto issue = plat::writeUnder<GroupeRequetes>(DossierDonnees, [&](const VerrouRequetes& verrou) {
        return SupprimeRequete(verrou, ligne, entree);
    });
    // Gone meanwhile, the entry is said changed and the list follows the file.
    if (!DitEcriture(issue) && issue.error)
        return;
    ActiveMenus();
    if (ModeAffichage == 1) {
        RensGen->show();
    } else if (ModeAffichage == 2) {
        essaie([this] { AfficheListe(); });
        ListeDesEleves2->show();
    }
    // The entries follow the file at once: their numbers moved up.
    QList<FicheRequete> requetes;
    essaie([&requetes] { requetes = LitRequetes(FichierRequetes()); });
    remplitTitres(*OngletTri, requetes);
}
