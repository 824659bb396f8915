/*
 * Manages two lists, classes above and teachers below, and writes to each file under its group's
 * lock. A class is added or renamed through a prompt, while a teacher is edited in a separate
 * panel that AjoutEns_Click or ModifEns_Click opens and that closes on a completed save or on
 * Annuler__Click. Renaming and deleting start from the row as it was shown, because another
 * program may have changed the file since. For the panel, the host's NumeroEnseignant and the
 * record and row kept at opening tell an addition from a change. When a save is refused because
 * the teacher has changed, AutreVersionEnseignant asks the user and the save may try again.
 */
#include "settings/ongletclasses.h"
#include "kernel/globals.h"
#include "kernel/messages.h"
#include "kernel/saisiereprise.h"
#include "platform/error.h"
#include "platform/etatfichier.h"
#include "platform/files.h"
#include "platform/vb.h"
#include "settings/classes.h"
#include "settings/enseignants.h"
#include "settings/ficheclasse.h"
#include "settings/hoteparametres.h"
#include "settings/panneauensei.h"
#include "ui/controls.h"
#include "ui/dialogs.h"
#include "ui/form.h"
#include "ui/help.h"
#include "ui/twips.h"
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>

namespace {

// Gives no position: the constructor stacks the buttons of each half in a loop once they all
// exist.
QPushButton* bouton(QWidget* parent, const QString& nom, const QString& texte, const QString& tag)
{
    auto* b = new QPushButton(texte, parent);
    b->setObjectName(nom);
    ui::setTag(b, tag);
    return b;
}

QLabel* etiquette(QWidget* parent, const QString& nom, const QString& texte)
{
    auto* l = new QLabel(texte, parent);
    l->setObjectName(nom);
    return l;
}

// The list keeps Qt's default of a single selected row, which suits handlers that work on the one
// index LigneChoisie returns.
QListWidget* liste(QWidget* parent, const QString& nom, const QString& tag)
{
    auto* l = new QListWidget(parent);
    l->setObjectName(nom);
    ui::setTag(l, tag);
    return l;
}

void AucuneSelection(const QString& texte)
{
    ui::MsgBox(texte, ui::vbExclamation, QStringLiteral("Aucune sélection"));
}

const QString SelectionClasse = QStringLiteral("Sélectionnez une classe, SVP");
const QString SelectionEnseignant = QStringLiteral("Sélectionnez un Enseignant, SVP");
const QString Defilement = QStringLiteral("Vous pouvez sélectionner un item ci-dessus et faire défiler");

// A missing list leaves the operation nothing to do; anything else than a whole file at its name
// is named, and the operation does nothing either.
bool present(const QString& fichier)
{
    try {
        return plat::readableFile(fichier);
    } catch (const plat::Error& e) {
        AfficheErreur(e, ui::vbExclamation);
        // Same answer as for a missing file, so callers need one test only; the error has already
        // been shown.
        return false;
    }
}

} // namespace

// The page keeps references to the host and the teacher panel, so both must outlive it. The
// panel's two buttons must exist already, since they are connected here.
OngletClasses::OngletClasses(HoteParametres& depart, PanneauEnseignant& panneau, QWidget* parent)
    : QWidget(parent), depart_(depart), panneau_(panneau)
{
    Shape8 = new QGroupBox(this);
    Shape8->setObjectName(QStringLiteral("Shape8"));
    ui::place(Shape8, 60, 60, 6435, 1950);
    ui::setTag(Shape8, QStringLiteral("Commencer toujours par entrer ou modifier les données concernant les classes, "
                                      "avant de vous occuper de celles concernat les enseignants."));
    Label20 = etiquette(Shape8, QStringLiteral("Label20"), QStringLiteral("NOM DES CLASSES"));
    ui::place(Label20, 120, 120, 4215, 255);
    ListClas = liste(Shape8, QStringLiteral("ListClas"),
                     QStringLiteral("Liste des classes de l'école. Pour en modifier ou supprimer une, la sélectionner "
                                    "en cliquant une fois dessus."));
    ui::place(ListClas, 120, 420, 4215, 1110);
    Label21 = etiquette(Shape8, QStringLiteral("Label21"), Defilement);
    ui::place(Label21, 120, 1575, 4335, 255);
    AjouterClas = bouton(Shape8, QStringLiteral("AjouterClas"), QStringLiteral("Ajouter"),
                         QStringLiteral("Pour ajouter une nouvelle classe."));
    ModifierClas = bouton(Shape8, QStringLiteral("ModifierClas"), QStringLiteral("Modifier"),
                          QStringLiteral("Pour modifier le nom d'une classe."));
    SupprimerClas = bouton(Shape8, QStringLiteral("SupprimerClas"), QStringLiteral("Supprimer"),
                           QStringLiteral("Pour supprimer une classe."));

    Shape1 = new QGroupBox(this);
    Shape1->setObjectName(QStringLiteral("Shape1"));
    ui::place(Shape1, 60, 2070, 6435, 1950);
    Label26 = etiquette(Shape1, QStringLiteral("Label26"), QStringLiteral("ENSEIGNANTS"));
    ui::place(Label26, 120, 120, 4215, 255);
    ListEns = liste(Shape1, QStringLiteral("ListEns"),
                    QStringLiteral("Liste des enseignants de l'école. Pour en sélectionner un, cliquez une seule fois "
                                   "sur son nom pour le mettre en surbrillance."));
    ui::place(ListEns, 120, 420, 4215, 1110);
    Label23 = etiquette(Shape1, QStringLiteral("Label23"), Defilement);
    ui::place(Label23, 120, 1575, 4335, 255);
    AjoutEns = bouton(Shape1, QStringLiteral("AjoutEns"), QStringLiteral("Ajouter"),
                      QStringLiteral("Pour ajouter un enseignant à la liste."));
    ModifEns = bouton(Shape1, QStringLiteral("ModifEns"), QStringLiteral("Modifier"),
                      QStringLiteral("Pour modifier les caractéristiques liées à un enseignant. (Par exemple, sa "
                                     "classe, le niveau affecté etc.)"));
    SupprEns = bouton(Shape1, QStringLiteral("SupprEns"), QStringLiteral("Supprimer"),
                      QStringLiteral("Pour supprimer un enseignant de la liste."));

    // Buttons start level with the list and step by 450: 420, 870, 1320. With a height of 375 that
    // leaves 75 between them.
    int haut = 420;
    for (QPushButton* b : {AjouterClas, ModifierClas, SupprimerClas}) {
        ui::place(b, 4560, haut, 1695, 375);
        haut += 450;
    }
    // Starts again at the top because these buttons are children of Shape1 and their positions
    // count from its corner.
    haut = 420;
    for (QPushButton* b : {AjoutEns, ModifEns, SupprEns}) {
        ui::place(b, 4560, haut, 1695, 375);
        haut += 450;
    }

    depart_.formulaire().hoverHelp(
        {Shape8, ListClas, AjouterClas, ModifierClas, SupprimerClas, ListEns, AjoutEns, ModifEns, SupprEns});
    depart_.formulaire().handle(AjouterClas, &QPushButton::clicked, [this] { AjoutClasse(); });
    depart_.formulaire().handle(ModifierClas, &QPushButton::clicked, [this] { ModifierClas_Click(); });
    depart_.formulaire().handle(SupprimerClas, &QPushButton::clicked, [this] { SupprimerClas_Click(); });
    depart_.formulaire().handle(AjoutEns, &QPushButton::clicked, [this] { AjoutEns_Click(); });
    depart_.formulaire().handle(ModifEns, &QPushButton::clicked, [this] { ModifEns_Click(); });
    depart_.formulaire().handle(SupprEns, &QPushButton::clicked, [this] { SupprEns_Click(); });
    // The panel's save and cancel are handled by this page because it holds the record and row the
    // save has to compare with.
    depart_.formulaire().handle(panneau_.Sauver_, &QPushButton::clicked, [this] { Sauver__Click(); });
    depart_.formulaire().handle(panneau_.Annuler_, &QPushButton::clicked, [this] { Annuler__Click(); });
}

// One reading feeds both the list on the page and the class choices of the teacher panel, so the
// two agree.
void OngletClasses::RemplitListesClasses()
{
    ListesClasses listes;
    // Read into a local before anything is cleared: a file that fails leaves both lists as they
    // were.
    try {
        listes = LitListesClasses(FichierClasses());
    } catch (const plat::Error& e) {
        AfficheErreurFichier(FichierClasses(), e, ui::vbExclamation);
        return;
    }
    ListClas->clear();
    ListClas->addItems(listes.lignes);
    // No row stays current after a refill, so an old choice cannot carry over to whatever class
    // now stands at that position.
    ListClas->setCurrentRow(-1);
    panneau_.remplitClasses(listes.noms);
}

// Reads first and replaces afterwards, as for the classes. It is also called when a teacher could
// not be opened or a save was refused, since the rows on screen may then be out of date.
void OngletClasses::RemplitListEns()
{
    QStringList lignes;
    try {
        lignes = LignesEnseignants(FichierEnseignants());
    } catch (const plat::Error& e) {
        AfficheErreurFichier(FichierEnseignants(), e, ui::vbExclamation);
        return;
    }
    ListEns->clear();
    ListEns->addItems(lignes);
    ListEns->setCurrentRow(-1);
}

// Asks again until a name is accepted, a blank one is given or the write fails. If CE1A is already
// taken, AjouteClasse returns false, the message is shown and the prompt comes back.
void OngletClasses::AjoutClasse()
{
    for (;;) {
        // A new object for each turn, since it goes with one prompt and the outcome of one write.
        SaisieReprise saisie(QStringLiteral("ajouter une classe"), QString());
        const QString reponse =
            saisie.inputBox(QStringLiteral("Entrez le nom de la classe (ex: CE1A à ne pas confondre avec le niveau CE1"),
                            QStringLiteral("Classes de l'école"), {}, {FicheClasse::Length});
        // Spaces alone count as no answer and end the loop without a write.
        if (vb::Trim(reponse).isEmpty())
            return;
        // The comparison and the append on the list as it is, another program's classes
        // included.
        const auto issue = saisie.issue(plat::writeUnder<GroupeClasses>(
            DossierDonnees, [&](const VerrouClasses& verrou) { return AjouteClasse(verrou, reponse); }));
        // The error has to be tested first: the result is only dereferenced once none was
        // reported.
        if (issue.error) {
            AfficheErreur(*issue.error, ui::vbExclamation);
            return;
        }
        if (*issue.result) {
            RemplitListesClasses();
            return;
        }
        ui::MsgBox(QStringLiteral("Deux classes ne peuvent porter le même nom. Donnez-en un autre."));
    }
}

// Renames the class in its list, then makes the pupils follow. The order matters: pupils are
// touched only when the rename is reported as done, so a refused or failed one leaves them under
// the old name.
void OngletClasses::ModifierClas_Click()
{
    const QString fichier = FichierClasses();
    if (!present(fichier))
        return;
    const int ligne = LigneChoisie(*ListClas);
    if (ligne < 0) {
        AucuneSelection(SelectionClasse);
        return;
    }
    // The name shown is the one renamed, wherever another program moved it meanwhile.
    const QString affiche = ListClas->item(ligne)->text();
    // Taken before the prompt opens, so it describes the row the user chose and not what the file
    // holds when he answers.
    const LigneMontree montree = LigneSurListe(*ListClas, ligne);
    SaisieReprise saisie(QStringLiteral("renommer la classe"), affiche);
    // The prompt offers the name without trailing spaces, while affiche keeps the text exactly as
    // shown for finding the class and its pupils.
    const QString reponse =
        saisie.inputBox(QStringLiteral("Entrez la classe"), QStringLiteral("Nom de la classe"), vb::RTrim(affiche),
                        {FicheClasse::Length});
    const bool renommee =
        DitEcriture(saisie.issue(plat::writeUnder<GroupeClasses>(DossierDonnees, [&](const VerrouClasses& verrou) {
            return RenommeClasse(verrou, montree, affiche, reponse);
        })));
    if (renommee) {
        try {
            // A separate step after the write under the class lock. If it fails, the error is
            // shown and the class keeps its new name.
            ElevesSuiventLaClasse(affiche, reponse);
        } catch (const plat::Error& e) {
            AfficheErreurFichier(DossierDonnees + QStringLiteral("ELEVES2000.MDB"), e, ui::vbExclamation, true);
        }
    }
    RemplitListesClasses();
}

// Works like the rename without the prompt. No confirmation is asked here: with a row chosen, the
// click goes straight to the write.
void OngletClasses::SupprimerClas_Click()
{
    const QString fichier = FichierClasses();
    if (!present(fichier))
        return;
    const int ligne = LigneChoisie(*ListClas);
    if (ligne < 0) {
        AucuneSelection(SelectionClasse);
        return;
    }
    const QString affiche = ListClas->item(ligne)->text();
    const LigneMontree montree = LigneSurListe(*ListClas, ligne);
    DitEcriture(plat::writeUnder<GroupeClasses>(DossierDonnees, [&](const VerrouClasses& verrou) {
        return SupprimeClasse(verrou, montree, affiche);
    }));
    RemplitListesClasses();
}

void OngletClasses::AjoutEns_Click()
{
    // This value is what makes Sauver__Click pass a new row to EcritEnseignant instead of the one
    // kept from an earlier opening.
    depart_.NumeroEnseignant = NouvelEnseignant;
    QStringList classes;
    try {
        classes = ClassesProposees(FichierClasses());
    } catch (const plat::Error&) {
        // an unreadable class list leaves the class to be typed
    }
    // The list is empty when the file could not be read; the call is still needed to replace the
    // choices of the previous opening.
    panneau_.remplitClasses(classes);
    panneau_.videPourNouveau();
    ouvrePanneau(true);
}

// Opens the chosen teacher as the file has him now, not as the list showed him, and keeps what was
// read for the save to compare with. The panel opens only once a record has been found.
void OngletClasses::ModifEns_Click()
{
    const QString fichier = FichierEnseignants();
    if (!present(fichier))
        return;
    const int ligne = LigneChoisie(*ListEns);
    if (ligne < 0) {
        AucuneSelection(SelectionEnseignant);
        return;
    }
    // The teacher of the line shown, wherever another program moved it meanwhile. A record that
    // cannot be read or told from a twin opens nothing: saving a panel left as it was would write
    // another teacher over this one.
    std::optional<EnseignantOuvert> ouvert;
    try {
        ouvert = OuvreEnseignant(fichier, LigneSurListe(*ListEns, ligne), ListEns->item(ligne)->text());
    } catch (const plat::Error& e) {
        AfficheErreur(e, ui::vbExclamation);
        RemplitListEns();
        return;
    }
    if (!ouvert) {
        ListeChangee();
        RemplitListEns();
        return;
    }
    ouvrePanneau(true);
    panneau_.montre(ouvert->fiche);
    // The number, the record and the row come from one reading and must change together. The
    // number marks the save as a change, and the other two let it find this teacher and notice
    // that he was altered.
    depart_.NumeroEnseignant = ouvert->ligne.numero;
    enseignantOuvert_ = ouvert->fiche;
    ligneEnseignant_ = ouvert->ligne;
}

// Row and text are both taken from the list before the lock is requested, then handed over
// together to designate the teacher. The list is refilled even when the write was refused.
void OngletClasses::SupprEns_Click()
{
    const QString fichier = FichierEnseignants();
    if (!present(fichier))
        return;
    const int ligne = LigneChoisie(*ListEns);
    if (ligne < 0) {
        AucuneSelection(SelectionEnseignant);
        return;
    }
    const QString affiche = ListEns->item(ligne)->text();
    const LigneMontree montree = LigneSurListe(*ListEns, ligne);
    DitEcriture(plat::writeUnder<GroupeEnseignants>(DossierDonnees, [&](const VerrouEnseignants& verrou) {
        return SupprimeEnseignant(verrou, montree, affiche);
    }));
    RemplitListEns();
}

// Writes until the record goes in or the user declines. The panel closes only on success; a blank
// name, an error or a refusal to overwrite leaves it open with the typed text.
void OngletClasses::Sauver__Click()
{
    if (vb::Trim(panneau_.NomEns->text()).isEmpty()) {
        ui::MsgBox(QStringLiteral("Entrez un Nom svp"));
        return;
    }
    // Read from the panel once, so each retry writes the same values.
    const FicheEnseignant saisie = panneau_.saisie();
    for (;;) {
        const auto issue = plat::writeUnder<GroupeEnseignants>(DossierDonnees, [&](const VerrouEnseignants& verrou) {
            // Chosen anew on every turn, because AutreVersionEnseignant may have turned the save
            // into an addition or moved ligneEnseignant_ to a newer row.
            const LigneMontree ligne = depart_.NumeroEnseignant == NouvelEnseignant ? LigneMontree(NouvelEnseignant)
                                                                                     : ligneEnseignant_;
            return EcritEnseignant(verrou, ligne, enseignantOuvert_, saisie);
        });
        if (issue.error) {
            // An error leaves the panel open with what was typed.
            AfficheErreur(*issue.error, ui::vbExclamation);
            return;
        }
        // Comes before the test of the result, as a refusal also means that the list on screen is
        // out of date.
        RemplitListEns();
        if (*issue.result)
            break;
        // Another program wrote over this teacher since he was opened: what was typed is kept, to
        // be written over his new record once it is shown, or added when he is no longer there.
        if (!AutreVersionEnseignant())
            return;
    }
    ouvrePanneau(false);
}

// Brings the kept state up to date before returning the answer, so it holds for Yes and No alike.
// Suppose the teacher was opened at number 4 and is now found at 3: NumeroEnseignant and
// ligneEnseignant_ take 3. Yes makes the caller retry at once against that row, and No leaves it
// ready for the next click on save.
bool OngletClasses::AutreVersionEnseignant()
{
    std::optional<EnseignantOuvert> autre;
    try {
        autre = EnseignantChange(FichierEnseignants(), ligneEnseignant_.numero, enseignantOuvert_);
    } catch (const plat::Error& e) {
        AfficheErreur(e, ui::vbExclamation);
        // Nothing has been changed yet, so a later save compares with the same opened record
        // again.
        return false;
    }
    const QString titre = QStringLiteral("Enseignant modifié");
    if (!autre) {
        const int r = ui::MsgBox(QStringLiteral("Un autre programme a supprimé ou renommé cet enseignant depuis que "
                                                "vous l'avez ouvert : « ")
                                     + LigneEnseignant(enseignantOuvert_)
                                     + QStringLiteral(" » n'est plus dans la liste.\nL'ajouter à la liste avec ce "
                                                      "que vous avez tapé ?\n(Non : rien n'est enregistré, ce que "
                                                      "vous avez tapé reste affiché.)"),
                                 ui::vbYesNo | ui::vbQuestion, titre);
        // From now on this panel is a new teacher: its next save adds him.
        depart_.NumeroEnseignant = NouvelEnseignant;
        return r == ui::vbYes;
    }
    const int r = ui::MsgBox(QStringLiteral("Un autre programme a modifié cet enseignant depuis que vous l'avez "
                                            "ouvert. Il est maintenant : « ")
                                 + LigneEnseignant(autre->fiche)
                                 + QStringLiteral(" ».\nLe remplacer par ce que vous avez tapé ?\n(Non : rien n'est "
                                                  "enregistré, ce que vous avez tapé reste affiché ; « Sauver » le "
                                                  "remplacera, « Annuler » le laissera tel qu'il est.)"),
                             ui::vbYesNo | ui::vbQuestion, titre);
    // His record as it is now is the one shown and the one the next save writes over.
    enseignantOuvert_ = autre->fiche;
    ligneEnseignant_ = autre->ligne;
    depart_.NumeroEnseignant = autre->ligne.numero;
    return r == ui::vbYes;
}

void OngletClasses::Annuler__Click()
{
    // Only the save writes to the file, so hiding the panel is enough to abandon the edit.
    ouvrePanneau(false);
}

void OngletClasses::ouvrePanneau(bool ouvert)
{
    // One flag drives both sides, so the main panel is hidden whenever the teacher panel is shown.
    depart_.afficheFond(!ouvert);
    panneau_.setVisible(ouvert);
    // Being visible is not enough when sibling widgets cover the same area; raising puts the panel
    // above them.
    if (ouvert)
        panneau_.raise();
}
