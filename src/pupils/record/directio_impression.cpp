// The record form's print look while the current pupil's sheet is printed, and the sheet's
// hand-off that takes it off again.
#include "db/recordset.h"
#include "frame/messages.h"
#include "platform/error.h"
#include "pupils/printing/impressionfiches.h"
#include "pupils/printing/lancedocument.h"
#include "pupils/printing/modeimpression.h"
#include "pupils/record/directio.h"
#include "ui/controls.h"
#include "ui/datacontrol.h"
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
    const LectureFiche eleve([rs](const QString& nom) {
        if (!rs)
            throw plat::Error(3021);
        return rs->value(nom);
    });
    const bool rtf = DemandeFormeImpression() == FormeImpression::Rtf;
    try {
        if (rtf)
            EditeFicheRtfSeule(eleve);
        else
            AjouteFicheTexte(eleve);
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
