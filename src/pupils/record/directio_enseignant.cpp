// The record panel's teacher, class and level: the teacher chooser classec over
// enseignant, the level chooser niveau over classe, and the teacher lookup that
// gives the class name and the levels from listens2.ini.
#include "kernel/globals.h"
#include "kernel/procgen2.h"
#include "platform/error.h"
#include "platform/files.h"
#include "platform/vb.h"
#include "pupils/record/directio.h"
#include "pupils/record/fichierseleves.h"
#include "pupils/record/reglesfiche.h"
#include "pupils/record/validation.h"
#include "db/recordset.h"
#include "ui/controls.h"
#include "ui/datacontrol.h"
#include "ui/datepicker.h"
#include "ui/dialogs.h"
#include "ui/events.h"
#include "ui/help.h"
#include <QComboBox>
#include <QLineEdit>

namespace {

QString ListeEnseignants()
{
    return DossierDonnees + QStringLiteral("listens2.ini");
}

void MessageListeManquante()
{
    ui::MsgBox(QStringLiteral("Liste des Enseignants inexistante ! Choisissez "
                              "l'option Paramètres du menu Fichier"),
               ui::vbCritical, QStringLiteral("Paramètres manquants"));
}

} // namespace

void directio::connecteEnseignant()
{
    ui::onClick(enseignant, [this] { enseignant_Click(); });
    surFocus(enseignant, [this] { enseignant_GotFocus(); });
    handle(enseignant, &QLineEdit::textChanged, [this] { enseignant_Change(); });
    // A row's boxes are all filled before its teacher is looked up, so that the
    // class name the list gives is the one shown.
    // Shown, the teacher's class is no change of the row: it is stored with the user's own
    // changes, never by a mere move.
    handle(Data1, &ui::DataControl::Reposition, [this] {
        chercheEnseignantAffiche();
        Data1->setDataChanged(cours, false);
    });
    // A job walking the selection shows no pupil; each pupil it reaches gets the class name his
    // teacher has now, so that what the job makes and the file agree, from one reading of the
    // list for the whole job.
    Data1->setWalkStore([this]() -> std::function<void()> { return classeDesElevesParcourus(); });
    handle(classec, &QComboBox::activated, [this] { classec_Click(); });
    ui::onKeyPress(classec, [this](int& touche) { classec_KeyPress(touche); });
    surPerteFocus(classec, [this] { classec_LostFocus(); });
    ui::onClick(classe, [this] { classe_Click(); });
    surFocus(classe, [this] { classe_Click(); });
    handle(niveau, &QComboBox::activated, [this] { niveau_Click(); });
    ui::onKeyPress(niveau, [this](int& touche) { niveau_KeyPress(touche); });
    surPerteFocus(niveau, [this] { niveau_LostFocus(); });
}

void directio::RechercheEnseignant(const QString& clef)
{
    const QString chemin = ListeEnseignants();
    if (!plat::fileExists(chemin)) {
        MessageListeManquante();
        return;
    }
    const std::optional<EnseignantTrouve> trouve = TrouveEnseignant(chemin, clef);
    if (trouve)
        cours->setText(trouve->classe);
    niveau->clear();
    if (trouve)
        niveau->addItems(NiveauxProposes(trouve->drapeaux));
    // No level is chosen until the user picks one: leaving the chooser then keeps the level.
    niveau->setCurrentIndex(-1);
}

void directio::chercheEnseignantAffiche()
{
    try {
        RechercheEnseignant(vb::Trim(enseignant->text()));
    } catch (const plat::Error&) {
        // An unreadable list leaves the row shown as it is stored.
    }
}

std::function<void()> directio::classeDesElevesParcourus()
{
    const db::Recordset* rs = Data1->Recordset();
    if (!enseignant || !cours || !rs || rs->fieldIndex(QStringLiteral("Enseignant")) < 0
        || rs->fieldIndex(QStringLiteral("cours")) < 0)
        return {};
    const QString chemin = ListeEnseignants();
    QHash<QString, QString> classes;
    try {
        // Without the list a shown pupil keeps its class name (the message comes once, with
        // the pupil shown at the end of the job); an unreadable list is passed over as there.
        if (!plat::fileExists(chemin))
            return {};
        classes = ClassesDesEnseignants(chemin);
    } catch (const plat::Error&) {
        // The teachers' list unreadable: the pupil keeps its class name, as without the list.
        return {};
    }
    return [this, classes = std::move(classes)] {
        const auto trouve = classes.constFind(vb::Trim(Data1->rowText(enseignant)));
        if (trouve != classes.constEnd())
            Data1->storeRowText(cours, *trouve);
    };
}

void directio::enseignant_Click()
{
    if (!enseignant->isVisible())
        return; // its focus already opened the chooser
    classec->show();
    enseignant->hide();
}

void directio::enseignant_GotFocus()
{
    classec->show();
    classec->setFocus();
    enseignant->hide();
}

void directio::enseignant_Change()
{
    if (Data1->showingRow())
        return; // the row's lookup follows once all its boxes are filled
    chercheEnseignantAffiche();
}

void directio::classec_Click()
{
    if (!plat::fileExists(ListeEnseignants())) {
        MessageListeManquante();
        classec->setCurrentIndex(-1);
        return;
    }
    const QString clef = vb::Trim(classec->currentText());
    essaie([this, &clef] { RechercheEnseignant(clef); });
    enseignant->setText(clef);
    niveau->show();
    classe->hide();
}

void directio::classec_KeyPress(int& touche)
{
    if (touche != ui::vbKeyReturn)
        return;
    if (!plat::fileExists(ListeEnseignants())) {
        MessageListeManquante();
        classec->setCurrentIndex(-1);
        return;
    }
    // The level chooser takes the focus before the teacher chooser goes, as
    // leaving it gives.
    niveau->show();
    niveau->setFocus();
    classec->hide();
    enseignant->show();
}

void directio::classec_LostFocus()
{
    enseignant->show();
    classec->hide();
    niveau->show();
    classe->hide();
}

void directio::classe_Click()
{
    if (!classe->isVisible())
        return;
    niveau->show();
    niveau->setFocus();
    classe->hide();
}

void directio::niveau_Click()
{
    classe->setText(niveau->currentText());
    niveau->hide();
    classe->show();
    if (vb::Trim(classe->text()).isEmpty())
        classe->setText(QStringLiteral("n.c."));
    if (NiveauAClasser(classe->text()))
        essaie([this] { Vitesse->setText(CalculVitesse(naissance->value(), vb::Trim(classe->text()))); });
}

void directio::niveau_LostFocus()
{
    // Left without a choice, the level stays the one stored: passing through the chooser is
    // not choosing "n.c.".
    if (niveau->currentIndex() >= 0) {
        niveau_Click();
        return;
    }
    niveau->hide();
    classe->show();
}

void directio::niveau_KeyPress(int& touche)
{
    if (touche != ui::vbKeyReturn)
        return;
    classe->show();
    cours->setFocus();
    niveau->hide();
}
