// The record form's print look while the current pupil's sheet is printed, and the sheet's
// hand-off that takes it off again.
#include "db/recordset.h"
#include "kernel/ficheimpression.h"
#include "kernel/fusion.h"
#include "kernel/messages.h"
#include "platform/error.h"
#include "platform/vb.h"
#include "pupils/printing/formulairevierge.h"
#include "pupils/printing/impressionfiches.h"
#include "pupils/printing/lancedocument.h"
#include "pupils/printing/modeimpression.h"
#include "pupils/printing/publipostage.h"
#include "pupils/record/directio.h"
#include "settings/parascol.h"
#include "ui/controls.h"
#include "ui/datacontrol.h"
#include "ui/dialogs.h"
#include "ui/form.h"
#include <QAction>
#include <QMenu>
#include <QPushButton>

namespace {

void menusVisibles(directio& f, bool visibles)
{
    for (QMenu* m : {f.fichier, f.selection, f.affichage})
        m->menuAction()->setVisible(visibles);
    f.propos->setVisible(visibles);
}

} // namespace

void directio::PrepareImpressionEcran()
{
    // Each step on its own: a school without labels still prints, under a blank heading.
    QString entete;
    try {
        entete = EnteteImpressionEcran();
    } catch (const plat::Error&) {
        // The labels unreadable: a blank heading, as the comment above says.
    }
    RensGen->setCaption(entete);
    RensGen->setEnabled(false);
    menusVisibles(*this, false);
}

void directio::RestaureImpressionEcran()
{
    Data1->show();
    for (QPushButton* b : {ajouter, Confirmer, supprimer, impFormCours})
        b->show();
    RensGen->setCaption(QStringLiteral("Renseignements généraux sur les élèves"));
    menusVisibles(*this, true);
    RensGen->setEnabled(true);
}

void directio::OuvreListe(const QString& nom)
{
    try {
        LanceDocument(nom);
    } catch (const plat::Error& e) {
        ErreurImpression(e);
    }
    RestaureImpressionEcran();
}

void directio::OuvreListeTexte()
{
    OuvreListe(QStringLiteral("~liste.txt"));
}

void directio::OuvreListeRtf()
{
    OuvreListe(QStringLiteral("~liste.rtf"));
}

void directio::ImprimeFicheCourante()
{
    const db::Recordset* rs = Data1->Recordset();
    // Without a current pupil every field reads as empty.
    const LectureFiche eleve(rs ? LectureRecordset(*rs) : LectureChamp([](const QString&) -> QVariant {
        throw plat::Error(3021);
    }));
    const bool rtf = DemandeFormeImpression() == FormeImpression::Rtf;
    try {
        if (rtf)
            EditeFicheRtfSeule(eleve, EcrivainsFiche{profil_.courriels});
        else
            AjouteFicheTexte(eleve, EcrivainsFiche{profil_.courriels});
    } catch (const plat::Error& e) {
        ErreurImpression(e);
        RestaureImpressionEcran();
        return;
    }
    if (rtf)
        OuvreListeRtf();
    else
        OuvreListeTexte();
}

void directio::impFormCours_Click()
{
    // The sheet is the card as shown: a pupil being added is printed once validated, and what is
    // typed is written first; refused, nothing is printed and the card stays with the typing.
    if (AjoutEnCours == 1) {
        ui::MsgBox(QStringLiteral("L'élève en cours d'ajout n'est pas encore enregistré : cliquez sur « Valider », "
                                  "puis imprimez sa fiche."),
                   ui::vbExclamation, QStringLiteral("Perlinor"));
        return;
    }
    if (!Data1->passes(ui::vbDataActionMoveFirst, QStringLiteral("La fiche n'a pas été imprimée.")))
        return;
    // Each step on its own: a failing one is reported and the print goes on with the next.
    // enrolpad prints the sheet itself: impression.ini is not its own.
    FicheImpression fiche;
    if (profil_.impressionsModeles) {
        try {
            fiche = LitFicheImpression(1);
        } catch (const plat::Error& e) {
            ErreurImpression(e);
        }
    }
    const db::Recordset* rs = Data1->Recordset();
    if (!rs || rs->isEOF() || rs->isBOF()) {
        MessageSelectionVide();
        return;
    }
    if (fiche.AvecModele != 0) {
        QString modele = vb::Trim(fiche.FichierModele);
        if (modele.isEmpty()) {
            try {
                modele = ChoisitModele(QStringLiteral("Vous allez choisir un fichier .RTF ou .Z01 qui va servir de modèle"),
                                       QStringLiteral("*.rtf;*.z01"), QStringLiteral(".z01"));
            } catch (const plat::Error& e) {
                ErreurImpression(e);
            }
            if (modele.isEmpty())
                return;
        }
        try {
            VariablesPublipostage(QStringLiteral("1"), modele, LectureFiche(LectureRecordset(*rs)));
        } catch (const plat::Error& e) {
            ErreurImpression(e);
        }
        return;
    }
    ui::Hourglass sablier;
    try {
        CreeParascol(FichierParascol());
    } catch (const plat::Error& e) {
        ErreurImpression(e);
    }
    PrepareImpressionEcran();
    try {
        EffaceSortiesImpression();
    } catch (const plat::Error& e) {
        ErreurImpression(e);
    }
    ImprimeFicheCourante();
}

void directio::ImpListeAff_Click()
{
    if (!profil_.impressionsModeles) {
        LanceTraitementTexte();
        return;
    }
    FicheImpression fiche;
    try {
        fiche = LitFicheImpression(2);
    } catch (const plat::Error& e) {
        ErreurImpression(e);
        return;
    }
    if (fiche.AvecModele == 0) {
        LanceTraitementTexte();
        return;
    }
    try {
        QString modele = vb::Trim(fiche.FichierModele);
        if (modele.isEmpty())
            modele = ChoisitModele(QStringLiteral("Vous allez choisir un fichier .RTF ou .Z02 qui va servir de modèle"),
                                   QStringLiteral("*.rtf;*.z02"), QStringLiteral(".z02"));
        if (!modele.isEmpty())
            FusionImprime(QStringLiteral("2"), modele);
    } catch (const plat::Error& e) {
        ErreurImpression(e);
    }
}

void directio::imp_vierge()
{
    const FormeImpression forme = DemandeFormeImpression();
    try {
        LanceDocument(EcritFormulaireVierge(forme));
    } catch (const plat::Error& e) {
        ErreurImpression(e);
    }
}

void directio::connecteImpression()
{
    handle(impFormCours, &QPushButton::clicked, [this] { impFormCours_Click(); });
    handle(ImpListeAff, &QPushButton::clicked, [this] { ImpListeAff_Click(); });
    if (Impvierge)
        handle(Impvierge, &QPushButton::clicked, [this] { imp_vierge(); });
}
