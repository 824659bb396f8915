// The report screen of the attendance form: the choice of report, the list of days, the
// double-click handed to the report procedures, the state of one day, the print and the ways out.
#include "attendance/entry/presence.h"
#include "attendance/entry/registrejours.h"
#include "kernel/document.h"
#include "kernel/globals.h"
#include "kernel/messages.h"
#include "platform/error.h"
#include "platform/files.h"
#include "platform/printhandoff.h"
#include "platform/rundocuments.h"
#include "platform/vb.h"
#include "ui/controls.h"
#include "ui/dialogs.h"
#include <QAction>
#include <QListWidget>
#include <QMenu>
#include <QPushButton>

void Presence::Bouton_Affiche_Click()
{
    Terminer->setEnabled(true);
    saisiejour->setVisible(false);
    boutons->hide();
    affichage->menuAction()->setVisible(true);
    quit->menuAction()->setVisible(false);
    propos->setVisible(false);
    Boutaff->show();
}

void Presence::DemarreRapport(int genre)
{
    Boutaff->hide();
    ListRec->clear();
    affpres->clear();
    etat_.EtatAffichage = genre;
    // A report started after the state of a day shows its days list again.
    CadreListrec->show();
    modifier->hide();
    ListeJours();
    AfficheGrille();
    // The keyboard starts in the list of days, where Enter opens one.
    if (!ListRec->isHidden())
        ListRec->setFocus();
}

void Presence::ListeJours()
{
    ::ListeJours(*this);
}

void Presence::AfficheGrille()
{
    DisposePanneaux();
    Saisie_3->hide();
    grillaffiche->show();
}

void Presence::ListRec_DblClick()
{
    // A double-click that picks no line leaves the report shown as it is.
    if (ligneChoisie() < 0)
        return;
    Messagerie->setCaption(QString());
    if (const auto p = ProcedureDuDoubleClic(etat_.EtatAffichage, CodeModule))
        ExecuteRapport(*this, *p);
}

void Presence::EtatDuJour()
{
    ListRec->hide();
    Terminer->setEnabled(false);
    const std::optional<int> numero = ChercheJour(etat_.DateDebut);
    if (!numero)
        throw plat::Error(3021); // no current row after the seek
    etat_.NumJour = float(*numero);
    Messagerie->setCaption(QStringLiteral("Etat des présences le ") + vb::shortDate(etat_.DateDebut));
    affpres->clear();
    affpres->addItems(LignesEtatDuJour(*numero));
    affpres->show();
    grillaffiche->show();
    CadreListrec->hide();
    modifier->show();
}

void Presence::impr_Click()
{
    try {
        plat::handOffDocument(DossierDonnees, FichierDocument(QStringLiteral("~liste.txt")));
    } catch (const plat::Error& e) {
        ErreurImpression(e);
    }
}

void Presence::porte_sortie_Click()
{
    impr->setEnabled(false);
    RetourChoix();
}

void Presence::quitter_Click()
{
    Boutaff->hide();
    RetourChoix();
}

void Presence::terminer_Click()
{
    impr->setEnabled(false);
    FermeGrille();
    const QString titres = FichierDocument(QStringLiteral("~ficimp.tmp"));
    try {
        if (plat::fileExists(titres))
            plat::kill(plat::runDocumentFile(titres));
    } catch (const plat::Error& e) {
        AfficheErreur(e, ui::vbExclamation);
    }
    saisiejour->setVisible(true);
    affichage->menuAction()->setVisible(false);
    quit->menuAction()->setVisible(true);
    propos->setVisible(true);
    // The entry frame left under the state of a day would cover the buttons.
    Saisie_3->hide();
    boutons->show();
}

void Presence::FermeGrille()
{
    ListRec->clear();
    ListRec->hide();
    affpres->clear();
    Messagerie->setCaption(QString());
    affpres->hide();
    grillaffiche->hide();
    CadreListrec->show();
    modifier->hide();
}

void Presence::videListRec()
{
    ListRec->clear();
}

void Presence::ajouteListRec(const QString& ligne)
{
    ListRec->addItem(ligne);
}

void Presence::montreListRec(bool visible)
{
    ListRec->setVisible(visible);
}

bool Presence::listRecVisible() const
{
    return !ListRec->isHidden();
}

QStringList Presence::lignesListRec() const
{
    QStringList lignes;
    for (int i = 0; i < ListRec->count(); ++i)
        lignes << ListRec->item(i)->text();
    return lignes;
}

int Presence::ligneChoisie() const
{
    for (int i = 0; i < ListRec->count(); ++i)
        if (ListRec->item(i)->isSelected())
            return i;
    return -1;
}

void Presence::videAffpres()
{
    affpres->clear();
}

void Presence::ajouteAffpres(const QString& ligne)
{
    affpres->addItem(ligne);
}

void Presence::montreAffpres(bool visible)
{
    affpres->setVisible(visible);
}

QString Presence::messagerie() const
{
    return Messagerie->caption();
}

void Presence::setMessagerie(const QString& texte)
{
    Messagerie->setCaption(texte);
}

void Presence::activeImpr(bool actif)
{
    impr->setEnabled(actif);
}
