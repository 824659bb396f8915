// The supplier card Fd_F on Data2 (table Fournisseur) and the chooser that
// gives an article its supplier's name and code.
#include "db/recordset.h"
#include "kernel/messages.h"
#include "platform/error.h"
#include "platform/vb.h"
#include "supplies/controles.h"
#include "supplies/fournit.h"
#include "supplies/refus.h"
#include "ui/cardwrite.h"
#include "ui/controls.h"
#include "ui/datacontrol.h"
#include "ui/dialogs.h"
#include "ui/events.h"
#include "ui/form.h"
#include "ui/help.h"
#include "ui/twips.h"
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>

using namespace fournitures;

namespace {

const QString Inconnu = QStringLiteral("0000 - Inconnu");
const QString NonListe = QStringLiteral("Non listé");
const QString NonCommunique = QStringLiteral("n.c.");


QString texteDe(const db::Recordset& rs, const QString& champ)
{
    const QVariant v = rs.value(champ);
    return v.isNull() ? QString() : v.toString();
}

struct Ligne {
    QLineEdit* Fournit::*boite;
    const char* nom;
    const char* etiquette;
    const char* champ;
    int y;
    int hauteur;
    int longueur;
    bool facultatif;
    const char* aide;
};
const Ligne Lignes[] = {
    {&Fournit::NomF, "NomF", "Fournisseur ", "Fournisseur", 180, 285, 40, false, "Entrer ou modifier le fournisseur."},
    {&Fournit::CodeF, "CodeF", "Code du Fournisseur", "Code_F", 540, 285, 10, false, "Code du fournisseur."},
    {&Fournit::Adresse1F, "Adresse1F", "Adresse 1", "Adresse1", 900, 570, 50, true,
     "Début de l'adresse, par exemple le N° et la rue."},
    {&Fournit::Adresse2F, "Adresse2F", "Adresse 2", "Adresse2", 1560, 570, 50, true,
     "La suite de l'adresse, par exemple, le lieu dit."},
    {&Fournit::CodePF, "CodePF", "Code postal", "Code_P", 2280, 285, 5, true, "Le code postal..."},
    {&Fournit::VilleF, "VilleF", "Ville", "Ville", 2640, 285, 30, true, "La ville."},
    {&Fournit::TelephoneF, "TelephoneF", "Téléphone", "téléphone", 3000, 285, 20, true, "Le N° de téléphone."},
    {&Fournit::FaxF, "FaxF", "Fax", "Fax", 3360, 285, 20, true, "Le N° de fax, s'il existe."},
    {&Fournit::EMailF, "EMailF", "E-Mail", "E_Mail", 3720, 285, 30, true, "L'adresse électronique si elle existe."},
};

} // namespace

void Fournit::construitFournisseur()
{
    Fd_F = new ui::Panel(fond(), QStringLiteral("Fd_F"));
    // The card opens over the article card, which must not show through it.
    Fd_F->setAutoFillBackground(true);
    Fd_F->hide();
    Data2 = new ui::DataControl(Fd_F);
    Data2->setObjectName(QStringLiteral("Data2"));
    ui::place(Data2, 195, 4140, 1095, 375);
    hoverHelp(Data2);
    int n = 0;
    for (const Ligne& l : Lignes) {
        const QString nom = QString::fromUtf8(l.nom);
        // The e-mail's label gives its place to the button Fermer.
        const int x = l.boite == &Fournit::EMailF ? 1020 : 60;
        etiquette(Fd_F, QStringLiteral("Label%1F").arg(++n), QString::fromUtf8(l.etiquette), x, l.y, 1680 - x - 60,
                  285);
        QLineEdit* b = boite(Fd_F, nom, 1680, l.y, 2055, l.hauteur);
        this->*l.boite = b;
        aide(this, {b}, QString::fromUtf8(l.aide));
        Data2->bind(b, QString::fromUtf8(l.champ), QString::fromUtf8(l.etiquette));
        if (l.facultatif)
            Data2->setYields(b, NonCommunique);
        const int longueur = l.longueur;
        const bool facultatif = l.facultatif;
        // Trimmed and cut without a word; an optional box left empty says it is not
        // known.
        ui::onLostFocus(b, [this, b, longueur, facultatif] {
            // A card only passed through stays as stored; a new one gets its "n.c.".
            const db::Recordset* rs = Data2->Recordset();
            if (!Data2->DataChanged(b) && !(rs && rs->editMode() == db::EditMode::AddNew))
                return;
            QString t = vb::Left(vb::Trim(b->text()), longueur);
            if (facultatif && t.isEmpty())
                t = NonCommunique;
            if (t != b->text())
                b->setText(t);
        });
    }
    Ajouter_F = bouton(Fd_F, QStringLiteral("Ajouter_F"), QStringLiteral("Ajouter"), 1320, 4140, 675, 375);
    aide(this, {Ajouter_F}, QStringLiteral("Pour ajouter la fiche d'un fournisseur."));
    Supprimer_F = bouton(Fd_F, QStringLiteral("Supprimer_F"), QStringLiteral("Suppr."), 2040, 4140, 675, 375);
    aide(this, {Supprimer_F}, QStringLiteral("Pour supprimer la fiche d'un fournisseur."));
    Valider_F = bouton(Fd_F, QStringLiteral("Valider_F"), QStringLiteral("Valider"), 2760, 4140, 855, 375);
    aide(this, {Valider_F},
         QStringLiteral("Pour valider l'entrée ou la modification de la fiche "
                        "d'un  fournisseur."));
    Fermer_F = bouton(Fd_F, QStringLiteral("Fermer_F"), QStringLiteral("Fermer"), 240, 3720, 735, 375);
    aide(this, {Fermer_F}, QStringLiteral("Pour fermer cette fenêtre."));

    // Tab from the last box reaches "Valider" first; "Ajouter" writes the card shown first, as a
    // move does.
    ui::setKeyOrder({NomF, CodeF, Adresse1F, Adresse2F, CodePF, VilleF, TelephoneF, FaxF, EMailF}, Valider_F,
                    {Ajouter_F, Supprimer_F, Fermer_F});
    handle(Ajouter_F, &QPushButton::clicked, [this] { NouveauFournisseur(); });
    handle(Supprimer_F, &QPushButton::clicked, [this] { Supprimer_F_Click(); });
    handle(Valider_F, &QPushButton::clicked, [this] { ValideFicheFournisseur(); });
    handle(Fermer_F, &QPushButton::clicked, [this] { FermerFicheFournisseur(); });

    // The chooser opens from the article's supplier boxes as a drop-down list does: on a
    // double-click, F4 or Alt+Down, or a character typed, which goes to the line it begins and
    // into neither box. Tab, Enter, Escape and the other keys pass as in any box.
    for (QLineEdit* b : {Fournisseur, Code_Fournisseur}) {
        ui::onDoubleClick(b, [this] { OuvreChoixFournisseur(); });
        ui::onKeyDown(b, [this](int& code, int shift) {
            if ((code == ui::vbKeyF1 + 3 && shift == 0) || (code == 40 && shift == ui::vbAltMask)) {
                code = 0;
                OuvreChoixFournisseur({});
            }
        });
        ui::onKeyPress(b, [this](int& touche) {
            if (touche <= 32 || touche == 127)
                return;
            const QString lettre{QChar(char16_t(touche))};
            touche = 0;
            OuvreChoixFournisseur(lettre);
        });
    }
    // The arrows move, Enter or a click chooses, Escape and Tab leave it closed, nothing chosen.
    ui::onListClick(choix_fournisseur, [this] { ChoixFournisseur(); });
    ui::onLostFocus(choix_fournisseur, [this] {
        choix_fournisseur->hide();
        Fournisseur->show();
    });
}

void Fournit::OuvreFicheFournisseur()
{
    // An article being added waits, pending, while its supplier is made; what is typed on an
    // article shown is written before its card is set aside: refused, the card stays.
    if (AjoutFourniture == 0 && !Data1->passes())
        return;
    try {
        Data2->Refresh();
    } catch (const plat::Error& e) {
        AfficheErreur(e, ui::vbExclamation);
    }
    Fd_F->show();
    Fd_F->raise();
    saisie->setEnabled(false);
    // The article card just disabled held the focus: by keyboard, the card goes on from its first box.
    NomF->setFocus();
}

void Fournit::NouveauFournisseur()
{
    try {
        Data2->Refresh();
        AjoutFournisseur = 1;
        Data2->Recordset()->AddNew();
    } catch (const plat::Error& e) {
        AjoutFournisseur = 0;
        AfficheErreur(e, ui::vbExclamation);
        return;
    }
    for (QLineEdit* b : {NomF, CodeF, Adresse1F, Adresse2F, CodePF, VilleF, TelephoneF, FaxF, EMailF})
        b->clear();
    NomF->setFocus();
}

bool Fournit::ValideFicheFournisseur()
{
    if (vb::Trim(NomF->text()).isEmpty() || vb::Trim(CodeF->text()).isEmpty()) {
        AnnuleFicheFournisseur();
        return true;
    }
    const bool nouveau = AjoutFournisseur != 0;
    ui::CardDefaults parDefaut(*Data2);
    try {
        db::Recordset* rs = Data2->Recordset();
        if (!rs)
            throw plat::Error(3021);
        // Read again first: the row must still be the supplier shown. Its "n.c." then go only
        // where the user emptied a box, or where the field is empty in the row as read again.
        if (!nouveau)
            rs->Edit();
        for (QLineEdit* b : {Adresse1F, Adresse2F, CodePF, VilleF, TelephoneF, FaxF, EMailF})
            if (vb::Trim(b->text()).isEmpty())
                parDefaut.fill(b, NonCommunique, nouveau);
        rs->Update();
        AjoutFournisseur = 0;
        // The card shows the supplier just stored, not the row it showed before
        // Ajouter.
        if (nouveau && rs->lastModified() >= 0)
            rs->setBookmark(rs->lastModified());
    } catch (const plat::Error& e) {
        // Changed meanwhile: the supplier is shown as it now is, with only what the user typed.
        // Any refusal but a deletion (nothing left to write to) keeps the card with the typing.
        const db::RowRefusal refus = db::rowRefusal(e);
        if (refus == db::RowRefusal::Changed)
            parDefaut.undo();
        ui::MsgBox(fournitures::TexteRefus(e), ui::vbExclamation, QStringLiteral("Perlinor"));
        return refus == db::RowRefusal::Deleted;
    }
    return true;
}

void Fournit::AnnuleFicheFournisseur()
{
    // Said below: "fiche annulée".
    try {
        Data2->Refresh(ui::DataControl::Pending::Drop);
    } catch (const plat::Error& e) {
        AfficheErreur(e, ui::vbExclamation);
    }
    AjoutFournisseur = 0;
    ui::MsgBox(QStringLiteral("Entrée vide,fiche annulée..."), ui::vbOKOnly, QStringLiteral(" Annulation de fiche"));
}

void Fournit::FermerFicheFournisseur()
{
    // A supplier changed meanwhile stays on the card, shown as it now is, for the user to check.
    if (!ValideFicheFournisseur())
        return;
    try {
        RemplitChoixFournisseurs();
    } catch (const plat::Error& e) {
        AfficheErreur(e, ui::vbExclamation);
    }
    AjoutFournisseur = 0;
    Fd_F->hide();
    saisie->setEnabled(true);
    opt_fourn->setFocus();
}

void Fournit::Supprimer_F_Click()
{
    const QString code = vb::Trim(CodeF->text());
    if (supprimeFiche(Data2, vb::Trim(NomF->text()), code.isEmpty() ? QString() : QStringLiteral("code ") + code)) {
        try {
            Data2->Recordset()->MoveNext();
            if (Data2->Recordset()->isEOF())
                Data2->Recordset()->MoveLast();
        } catch (const plat::Error&) {
            // An emptied table has no row to move to.
        }
    }
    NomF->setFocus();
}

void Fournit::RemplitChoixFournisseurs()
{
    choix_fournisseur->clear();
    choix_fournisseur->addItem(Inconnu);
    Data2->Refresh();
    AjoutFournisseur = 0;
    db::Recordset* rs = Data2->Recordset();
    while (rs && !rs->isEOF()) {
        choix_fournisseur->addItem(vb::Trim(texteDe(*rs, QStringLiteral("Code_F"))) + QStringLiteral(" - ")
                                   + vb::Trim(texteDe(*rs, QStringLiteral("Fournisseur"))));
        rs->MoveNext();
    }
    choix_fournisseur->addItem(NonListe);
}

void Fournit::OuvreChoixFournisseur()
{
    choix_fournisseur->show();
    choix_fournisseur->raise();
    choix_fournisseur->setFocus();
    Fournisseur->hide();
}

void Fournit::OuvreChoixFournisseur(const QString& lettre)
{
    OuvreChoixFournisseur();
    if (choix_fournisseur->count() == 0)
        return;
    choix_fournisseur->setCurrentRow(0);
    if (!lettre.isEmpty())
        choix_fournisseur->keyboardSearch(lettre);
}

void Fournit::ChoixFournisseur()
{
    const QListWidgetItem* item = choix_fournisseur->currentItem();
    const QString entree = item && item->isSelected() ? item->text() : QString();
    const auto referme = [this] {
        choix_fournisseur->hide();
        Fournisseur->show();
    };
    if (entree == NonListe) {
        referme();
        OuvreFicheFournisseur();
        return;
    }
    if (entree == Inconnu) {
        referme();
        Fournisseur->setText(QStringLiteral("Inconnu"));
        Code_Fournisseur->setText(QStringLiteral("0000"));
        return;
    }
    try {
        Data2->Refresh();
        db::Recordset* rs = Data2->Recordset();
        while (rs && !rs->isEOF()) {
            const QString nom = vb::Trim(texteDe(*rs, QStringLiteral("Fournisseur")));
            const QString code = vb::Trim(texteDe(*rs, QStringLiteral("Code_F")));
            if (!entree.isEmpty() && code + QStringLiteral(" - ") + nom == entree) {
                referme();
                Fournisseur->setText(nom);
                Code_Fournisseur->setText(code);
                return;
            }
            rs->MoveNext();
        }
    } catch (const plat::Error& e) {
        AfficheErreur(e, ui::vbExclamation);
    }
}
