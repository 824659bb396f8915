// The tabs "Comptes", "Classes" and "Chapitres" of the accounts form: one design over the
// table of kinds (sortes.h), the files handled by parametrage.h.
#include "accounts/finans.h"
#include "accounts/montant.h"
#include "accounts/parametrage.h"
#include "accounts/sortes.h"
#include "kernel/globals.h"
#include "kernel/messages.h"
#include "kernel/saisiereprise.h"
#include "platform/error.h"
#include "ui/controls.h"
#include "ui/dialogs.h"
#include "ui/events.h"
#include "ui/help.h"
#include "ui/twips.h"
#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>

namespace {

// A control's rectangle in twips, handed unchanged to ui::place: x and y within the parent, then
// width l and height h.
struct Place {
    int x, y, l, h;
};

// Where each kind puts its controls, and their names.
struct Disposition {
    // The rows of Dispositions fill these fields by position. A field added or moved here must
    // move in the three rows as well, and as many neighbours are plain const char*, the compiler
    // would let two swapped texts pass.
    const char* titre;
    const char* texteTitre;
    Place placeTitre;
    const char* cliquer;
    Place placeCliquer;
    const char* liste;
    Place placeListe;
    const char* aideListe;
    const char* etiquetteNom;
    Place placeEtiquetteNom;
    const char* nom;
    Place placeNom;
    const char* etiquetteSomme;
    const char* texteSomme;
    Place placeEtiquetteSomme;
    const char* somme;
    Place placeSomme;
    const char* aideSomme;
    const char* ajoute;
    const char* texteAjoute;
    Place placeAjoute;
    const char* supprime;
    Place placeSupprime;
    const char* modifie;
    Place placeModifie;
    const char* explication;
    Place placeExplication;
    const char* texteExplication;
};

// The titles are one line high: taller, they ran over the explanation and the list below.
const Disposition Dispositions[3] = {
    {"Label15", "Paramètres des Comptes", {2340, 450, 3375, 270}, "Label20", {120, 720, 1500, 255}, "ListCom",
     {150, 1080, 3015, 1230}, "Liste des différents comptes existants. Pour en sélectionner un, cliquer dessus.",
     "Label18", {120, 2520, 1500, 255}, "Com_nom", {120, 2760, 3015, 375}, "Label17", "Somme :",
     {120, 3270, 1500, 255}, "Com_somme", {120, 3570, 1815, 315}, "Somme qu'il y a sur le compte sélectionné. ",
     "AjouteCom", "Ajouter Compte", {3450, 1500, 1845, 315}, "SupprimeCom", {3450, 1140, 1845, 315},
     "ValidModifCom", {3450, 1860, 1845, 315}, "Label25", {5580, 720, 3375, 3255},
     "Les comptes sont les comptes bancaires de l'école (compte courant, livret...). Plutôt que "
     "d'utiliser le premier compte, créez-en de nouveaux : le premier compte ne pourra jamais être "
     "supprimé."},
    {"Label2", "Paramètres des Classes", {2640, 480, 3375, 270}, "Label10", {180, 570, 1500, 255}, "ListOr",
     {150, 870, 4335, 1815}, "Liste des classes existantes. Pour en sélectionner un, cliquer dessus.", "Label3",
     {180, 2760, 1500, 255}, "Org_nom", {150, 3120, 1815, 615}, "Label9", "Somme de départ :",
     {180, 3840, 1815, 255}, "Org_somme", {180, 4200, 1815, 375}, "Somme affectée à cette classe.", "ajoutOr",
     "Ajouter Classe", {2430, 3120, 1815, 405}, "SupprimOr", {2430, 3540, 1815, 405}, "ModifOr",
     {2430, 3960, 1815, 405}, "Label27", {4980, 810, 3885, 3735},
     "Les classes sont des divisions des comptes (une classe, la bibliothèque, la direction...), "
     "avec une somme affectée si vous le souhaitez. Le logiciel ne vérifie pas l'argent disponible : "
     "il montre en temps réel ce qui reste de la somme affectée (ou le bilan quand rien n'est "
     "affecté). La classe \"Sans classe\" est nécessaire au système : elle peut recevoir des "
     "opérations, mais ne peut être ni supprimée ni modifiée."},
    {"Label14", "Paramètres des Chapitres", {2700, 450, 3375, 270}, "Label11", {60, 630, 1500, 255}, "ListCha",
     {90, 870, 5055, 1425}, "Liste des chapitres existants. Pour en sélectionner un, cliquer dessus.", "Label13",
     {630, 2550, 1500, 255}, "Cha_nom", {150, 2820, 1815, 705}, "Label12", "Somme de départ :",
     {150, 3630, 1815, 255}, "Cha_somme", {150, 3930, 1815, 375},
     "Somme disponible affectée à l'organisme sélectionné.", "AjoutCha", "Ajouter Chapitre",
     {2160, 2820, 1815, 405}, "SupprimeCha", {2160, 3240, 1815, 405}, "ValidModifCha", {2160, 3660, 1815, 405},
     "Label28", {5250, 1140, 3735, 3015},
     "Les chapitres sont une autre division des comptes (la fête de l'école, le gros matériel...), "
     "indépendante des classes et qui fonctionne comme elles, avec la même somme affectée facultative. "
     "\"Sans chapitre\" est un chapitre du système : il peut recevoir des opérations, mais ne peut être "
     "ni modifié ni supprimé."},
};

// W must have a constructor that takes the parent alone. The parent owns the control and deletes
// it with itself, so callers free nothing.
template <class W> W* cree(QWidget* parent, const char* nom, const Place& p)
{
    auto* w = new W(parent);
    w->setObjectName(QString::fromUtf8(nom));
    ui::place(w, p.x, p.y, p.l, p.h);
    return w;
}

QLabel* etiquette(QWidget* parent, const char* nom, const char* texte, const Place& p)
{
    auto* l = cree<QLabel>(parent, nom, p);
    l->setText(QString::fromUtf8(texte));
    return l;
}

// One index serves both Dispositions and the pages of construitFiches, so the two arrays must keep
// the order accounts, classes, chapters. A value other than Comptes or Classes lands on 2, the
// chapters.
int indice(Fichier f)
{
    return f == Fichier::Comptes ? 0 : f == Fichier::Classes ? 1 : 2;
}

// Blanks count as no answer: "" and "   " both give the default name of the kind. Another answer
// keeps its leading blanks, as Trim serves the test alone. The cut to LongueurNom comes last and
// so applies to the default too.
QString nomOuDefaut(const QString& reponse, const Sorte& s)
{
    return vb::Left(vb::Trim(reponse).isEmpty() ? T(s.defaut) : reponse, FicheOperation::LongueurNom);
}

} // namespace

// Builds the three tabs in one loop, with texts and places taken from Dispositions, and stores the
// controls in the members. It must run before controles(), which hands out those members, and so
// before a list is loaded or clicked.
void Finans::construitFiches(QWidget* pageComptes, QWidget* pageClasses, QWidget* pageChapitres)
{
    QWidget* pages[3] = {pageComptes, pageClasses, pageChapitres};
    for (const Fichier f : FichiersDeComptes) {
        const Disposition& d = Dispositions[indice(f)];
        QWidget* p = pages[indice(f)];
        QLabel* titre = etiquette(p, d.titre, d.texteTitre, d.placeTitre);
        // Yellow letters on a dark band: on the page's light grey they could not be read.
        titre->setStyleSheet(QStringLiteral("color: rgb(255, 255, 0); background-color: rgb(0, 0, 128); "
                                            "font-weight: bold; text-decoration: underline;"));
        etiquette(p, d.cliquer, "Cliquer :", d.placeCliquer);
        auto* liste = cree<QListWidget>(p, d.liste, d.placeListe);
        ui::setTag(liste, QString::fromUtf8(d.aideListe));
        etiquette(p, d.etiquetteNom, "Nom :", d.placeEtiquetteNom);
        // The chapter's name box is a QPlainTextEdit, the two others are QLineEdit. That is why
        // ChargeListe and ClicListe write the name through ui::setCaption, while the sum, a
        // QLineEdit on the three tabs, is written directly.
        if (f == Fichier::Chapitres) {
            Cha_nom = cree<QPlainTextEdit>(p, d.nom, d.placeNom);
            Cha_nom->setReadOnly(true);
        } else {
            auto* boite = cree<QLineEdit>(p, d.nom, d.placeNom);
            // The class's name box takes typing, which stores nothing.
            boite->setReadOnly(f == Fichier::Comptes);
            (f == Fichier::Comptes ? Com_nom : Org_nom) = boite;
        }
        etiquette(p, d.etiquetteSomme, d.texteSomme, d.placeEtiquetteSomme);
        auto* somme = cree<QLineEdit>(p, d.somme, d.placeSomme);
        somme->setReadOnly(true);
        ui::setTag(somme, QString::fromUtf8(d.aideSomme));
        auto* ajoute = cree<QPushButton>(p, d.ajoute, d.placeAjoute);
        ajoute->setText(QString::fromUtf8(d.texteAjoute));
        auto* supprime = cree<QPushButton>(p, d.supprime, d.placeSupprime);
        supprime->setText(QStringLiteral("Supprimer"));
        auto* modifie = cree<QPushButton>(p, d.modifie, d.placeModifie);
        modifie->setText(QStringLiteral("Modifier"));
        ui::setTag(ajoute, QStringLiteral("Ce bouton ajoute une ligne à la liste."));
        ui::setTag(modifie, QStringLiteral("Ce bouton change le nom ou la somme de la ligne sélectionnée."));
        ui::setTag(supprime, QStringLiteral("Ce bouton supprime la ligne sélectionnée, quand aucune opération ne "
                                            "l'utilise."));
        auto* explication = etiquette(p, d.explication, d.texteExplication, d.placeExplication);
        explication->setWordWrap(true);
        explication->setAlignment(Qt::AlignTop | Qt::AlignLeft);
        // Up to here the controls are locals common to the three kinds; this puts them in the
        // members of their own tab, from which controles() takes them.
        switch (f) {
        case Fichier::Comptes:
            Label15 = titre;
            ListCom = liste;
            Com_somme = somme;
            AjouteCom = ajoute;
            SupprimeCom = supprime;
            ValidModifCom = modifie;
            break;
        case Fichier::Classes:
            Label2 = titre;
            ListOr = liste;
            Org_somme = somme;
            ajoutOr = ajoute;
            SupprimOr = supprime;
            ModifOr = modifie;
            break;
        default:
            Label14 = titre;
            ListCha = liste;
            Cha_somme = somme;
            AjoutCha = ajoute;
            SupprimeCha = supprime;
            ValidModifCha = modifie;
            break;
        }
        // The arrows move through the lines, Enter or a click shows the one highlighted.
        ui::onListClick(liste, [this, f] { ClicListe(f); });
        // f is captured by value: it belongs to this turn of the loop and is gone when a button is
        // clicked.
        handle(ajoute, &QPushButton::clicked, [this, f] { AjouteFiche_Click(f); });
        handle(modifie, &QPushButton::clicked, [this, f] { ModifieFiche_Click(f); });
        handle(supprime, &QPushButton::clicked, [this, f] { SupprimeFiche_Click(f); });
        hoverHelp({liste, somme, ajoute, supprime, modifie});
    }
    // The frame runs from 3360 to 5385 across and 1050 to 2265 down, around the three buttons of
    // the accounts, which span 3450 to 5295 and 1140 to 2175. Made after them, it would lie on top
    // and take their clicks, hence lower().
    auto* cadre = cree<QFrame>(pageComptes, "Shape1", {3360, 1050, 2025, 1215});
    cadre->setFrameShape(QFrame::Box);
    cadre->lower();
    // An emptied class name empties its sum too, and the user stays on the name.
    handle(Org_nom, &QLineEdit::textChanged, [this] {
        // clear() on a box of blanks sends textChanged again and comes back here once. The second
        // clear() finds the box already empty and sends nothing, so the calls end there.
        if (vb::Trim(Org_nom->text()).isEmpty()) {
            Org_nom->clear();
            Org_somme->clear();
            Org_nom->setFocus();
        }
    });
}

// Gathers a tab's controls so that the methods below are written once for the three kinds. The
// last field is the address of the member holding the selected line: ClicListe writes through it
// and the "Modifier" and "Supprimer" methods read it back. A value not listed falls to the
// accounts here but to the chapters in indice(), so a new kind needs a place in both.
Finans::ControlesFiches Finans::controles(Fichier f)
{
    switch (f) {
    case Fichier::Classes:
        return {ListOr, Org_nom, Org_somme, ajoutOr, SupprimOr, ModifOr, &NumClasse};
    case Fichier::Chapitres:
        return {ListCha, Cha_nom, Cha_somme, AjoutCha, SupprimeCha, ValidModifCha, &NumChapitre};
    default:
        break;
    }
    return {ListCom, Com_nom, Com_somme, AjouteCom, SupprimeCom, ValidModifCom, &NumCompte};
}

void Finans::ChargeListeComptes()
{
    ChargeListe(Fichier::Comptes);
}

void Finans::ChargeListeClasses()
{
    ChargeListe(Fichier::Classes);
}

void Finans::ChargeListeChapitres()
{
    ChargeListe(Fichier::Chapitres);
}

// Puts the tab back to "nothing selected": name and sum empty, names read again from the files,
// "Ajouter" alone enabled. The remembered line number is left as it was; the two disabled buttons
// keep it out of use until ClicListe sets it again.
void Finans::ChargeListe(Fichier f)
{
    const ControlesFiches c = controles(f);
    // Only the accounts' list brings its tab forward; the tab's switch then loads it.
    if (f == Fichier::Comptes && Ongletgen->currentIndex() != 3) {
        Ongletgen->setCurrentIndex(3);
        return;
    }
    c.ajoute->setEnabled(true);
    c.modifie->setEnabled(false);
    c.supprime->setEnabled(false);
    c.liste->clear();
    ui::setCaption(c.nom, QString());
    c.somme->clear();
    try {
        c.liste->addItems(NomsDesFiches(fichiers(), f));
    } catch (const plat::Error& e) {
        AfficheErreur(e, ui::vbExclamation);
    }
}

// Shows the record behind the highlighted line, read from the files. The name and sum are emptied
// first, so that a failed read cannot leave the former record beside the new selection.
void Finans::ClicListe(Fichier f)
{
    const ControlesFiches c = controles(f);
    ui::setCaption(c.nom, QString());
    c.somme->clear();
    *c.ligne = c.liste->currentRow();
    // The first record belongs to the system (or is the first account): never changed here.
    c.modifie->setEnabled(*c.ligne != 0);
    c.supprime->setEnabled(*c.ligne != 0);
    // With nothing highlighted currentRow() is -1 and item(-1) is null: the text() below would be
    // called on nothing.
    if (*c.ligne < 0)
        return;
    try {
        // The record of the name shown, wherever another program moved it meanwhile.
        const FichiersFinanciers lus = fichiers();
        const int n = RetrouveFiche(lus, f, LigneSurListe(*c.liste, *c.ligne), c.liste->item(*c.ligne)->text());
        // 0 means that the record was not found again. ChargeListe empties the list and the boxes,
        // so the display must not go on after it.
        if (n == 0) {
            ListeChangee();
            ChargeListe(f);
            return;
        }
        const FicheCompte fiche = lus.fiche(f, n);
        ui::setCaption(c.nom, fiche.nom);
        // The amount is depart, not the running balance solde that the entry tab shows. Zero still
        // shows a digit before its two decimals.
        c.somme->setText(vb::Format(fiche.depart, QStringLiteral("##,##0.00 €")));
    } catch (const plat::Error& e) {
        AfficheErreur(e, ui::vbExclamation);
        ChargeListe(f);
    }
}

// Asks for the name, then the amount, then writes under the lock. The name is checked before the
// amount is asked, so that nobody types a sum for a name already refused; that early return leaves
// the list as it stands.
void Finans::AjouteFiche_Click(Fichier f)
{
    const Sorte& s = SorteDe(f);
    const QString titre = T(s.titreCreation);
    SaisieReprise saisie(titre, QString());
    const QString nom = nomOuDefaut(saisie.inputBox(T(s.invitationNom), titre, T(s.defaut), {FicheOperation::LongueurNom}), s);
    try {
        if (NomDejaPris(fichiers(), f, nom)) {
            ui::MsgBox(nom + T(s.doublon), ui::vbExclamation, titre);
            return;
        }
        const vb::Currency depart = DemandeMontant(T(s.sommeEuros), T(s.sommeFrancs), titre, &saisie);
        // Compared again with the list as it is now: another program may have added the name.
        const auto issue = saisie.issue(plat::writeUnder<GroupeComptes>(
            DossierDonnees, [&](const VerrouComptes& verrou) { return AjouteFiche(fichiers(), verrou, f, nom, depart); }));
        // Three outcomes: an error, reported; 0, the name was taken between the first check and
        // the lock; another value, nothing is said and the reloaded list is the answer. result is
        // read once an error has been ruled out.
        if (issue.error)
            AfficheErreur(*issue.error, ui::vbExclamation);
        else if (*issue.result == 0)
            ui::MsgBox(nom + T(s.doublon), ui::vbExclamation, titre);
    } catch (const plat::Error& e) {
        AfficheErreur(e, ui::vbExclamation);
    }
    ChargeListe(f);
}

// Asks for a new name and, if wanted, a new sum, then has the databases repaired. A refused or
// failed write reloads the list and returns before the repair.
void Finans::ModifieFiche_Click(Fichier f)
{
    const Sorte& s = SorteDe(f);
    const ControlesFiches c = controles(f);
    const int ligne = *c.ligne;
    QListWidgetItem* item = c.liste->item(ligne);
    if (!item || ligne < 1)
        return;
    try {
        const QString affiche = item->text();
        const LigneMontree montree = LigneSurListe(*c.liste, ligne);
        SaisieReprise saisie(T(s.titreModif), affiche);
        const QString nom = nomOuDefaut(
            saisie.inputBox(T(s.invitationModif), T(s.titreModif), vb::RTrim(affiche), {FicheOperation::LongueurNom}), s);
        // Stays empty unless the user answers "Oui", so that ModifieFiche can tell "leave the sum"
        // from a new sum of zero. "Non" is the default button: Enter alone leaves the sum.
        std::optional<vb::Currency> depart;
        if (ui::MsgBox(T(s.questionSomme), ui::vbYesNo + ui::vbQuestion + ui::vbDefaultButton2, T(s.titreQuestion))
            == ui::vbYes)
            depart = DemandeMontant(T(s.sommeEuros), T(s.sommeFrancs), T(s.titreSommeModif), &saisie);
        if (!DitEcriture(saisie.issue(plat::writeUnder<GroupeComptes>(DossierDonnees, [&](const VerrouComptes& verrou) {
                return ModifieFiche(fichiers(), verrou, f, montree, affiche, nom, depart);
            })))) {
            ChargeListe(f);
            return;
        }
    } catch (const plat::Error& e) {
        AfficheErreur(e, ui::vbExclamation);
        ChargeListe(f);
        return;
    }
    ChargeListe(f);
    ui::MsgBox(QStringLiteral("Pour terminer, le logiciel va effectuer une réparation des bases afin que les données "
                              "soient cohérentes. Cliquez sur OK"));
    // Operations carry the names of their account, class and chapter as text (see Valider_Click),
    // so a renamed record concerns them too.
    ReparationBases();
}

// Deletes the selected record if no operation uses it. The use is counted twice: before the
// question, to refuse at once, and by SupprimeFiche under the lock, as an operation may be entered
// while the question is on screen.
void Finans::SupprimeFiche_Click(Fichier f)
{
    const Sorte& s = SorteDe(f);
    const ControlesFiches c = controles(f);
    const int ligne = *c.ligne;
    QListWidgetItem* item = c.liste->item(ligne);
    if (!item || ligne < 1)
        return;
    try {
        const int nombre = OperationsDe(fichiers(), f, item->text());
        if (nombre > 0) {
            ui::MsgBox(QStringLiteral("Vous avez ") + vb::Str(nombre) + T(nombre == 1 ? s.refusUne : s.refusPlusieurs),
                       ui::vbOKOnly, T(s.titreRefus));
            return;
        }
        // The question names the record chosen, so that a "Oui" is given to that one.
        if (ui::MsgBox(T(s.confirmation) + QStringLiteral("\n\n") + vb::RTrim(item->text()),
                       ui::vbYesNo + ui::vbQuestion + ui::vbDefaultButton2, T(s.titreConfirmation))
            != ui::vbYes)
            return;
        const QString affiche = item->text();
        const LigneMontree montree = LigneSurListe(*c.liste, ligne);
        const auto issue = plat::writeUnder<GroupeComptes>(DossierDonnees, [&](const VerrouComptes& verrou) {
            return SupprimeFiche(fichiers(), verrou, f, montree, affiche);
        });
        if (issue.error)
            throw *issue.error;
        // Empty: the record was no longer found. Above 0: that many operations use it by now and
        // it was kept; 1 takes the singular text. 0: deleted, and the shorter list is the answer.
        const std::optional<int> utilisee = *issue.result;
        if (!utilisee)
            ListeChangee();
        else if (*utilisee > 0)
            ui::MsgBox(QStringLiteral("Vous avez ") + vb::Str(*utilisee)
                           + T(*utilisee == 1 ? s.refusUne : s.refusPlusieurs),
                       ui::vbOKOnly, T(s.titreRefus));
    } catch (const plat::Error& e) {
        AfficheErreur(e, ui::vbExclamation);
    }
    ChargeListe(f);
}
