// The tab "Saisies" of the accounts form: the entry of an operation, the walks through the
// operations, pointing and deletion.
#include "accounts/fichesfinances.h"
#include "accounts/finans.h"
#include "accounts/montant.h"
#include "accounts/parametrage.h"
#include "kernel/messages.h"
#include "platform/clock.h"
#include "platform/error.h"
#include "ui/controls.h"
#include "ui/datepicker.h"
#include "ui/dialogs.h"
#include "ui/events.h"
#include "ui/form.h"
#include "ui/help.h"
#include "ui/twips.h"
#include <QCheckBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QSignalBlocker>

namespace {

const QString FormatSolde = QStringLiteral("##,##00.00 €");
const QString PlusApres = QStringLiteral("Il n'y a plus d'opérations entrées après l'actuelle.");

QPushButton* bouton(QWidget* parent, const char* nom, const char* texte, int x, int y, int l, int h, const char* aide)
{
    auto* b = new QPushButton(QString::fromUtf8(texte), parent);
    b->setObjectName(QString::fromUtf8(nom));
    ui::place(b, x, y, l, h);
    ui::setTag(b, QString::fromUtf8(aide));
    return b;
}

QLineEdit* boite(QWidget* parent, const char* nom, int x, int y, int l, const char* aide)
{
    auto* e = new QLineEdit(parent);
    e->setObjectName(QString::fromUtf8(nom));
    ui::place(e, x, y, l, 315);
    ui::setTag(e, QString::fromUtf8(aide));
    return e;
}

ui::Panel* panneau(QWidget* parent, const char* nom, int x, int y, int l, int h)
{
    auto* p = new ui::Panel(parent, QString::fromUtf8(nom));
    ui::place(p, x, y, l, h);
    return p;
}

QLabel* etiquette(QWidget* parent, const char* nom, const char* texte, int x, int y, int l)
{
    auto* e = new QLabel(QString::fromUtf8(texte), parent);
    e->setObjectName(QString::fromUtf8(nom));
    ui::place(e, x, y, l, 255);
    return e;
}

} // namespace

// Builds the tab in its browsing state: text boxes read-only, amount buttons disabled, balances
// hidden. NouvelleOperation opens the entry; etatParcours closes it.
void Finans::construitSaisies(QWidget* p)
{
    Panel3D2 = panneau(p, "Panel3D2", 60, 60, 6690, 495);
    ajouter = bouton(Panel3D2, "ajouter", "Ajouter", 15, 15, 1095, 465, "Ce bouton commence la saisie d'une nouvelle opération.");
    Valider = bouton(Panel3D2, "Valider", "Valider", 1125, 15, 1095, 465,
                     "Ce bouton enregistre l'opération et l'ajoute aux soldes de son compte, de sa classe et de son "
                     "chapitre.");
    precedent = bouton(Panel3D2, "precedent", "Précédent", 2235, 15, 1095, 465,
                       "Ce bouton affiche l'opération précédente.");
    suivant = bouton(Panel3D2, "suivant", "suivant", 3345, 15, 1095, 465, "Ce bouton affiche l'opération suivante.");
    pointer = bouton(Panel3D2, "pointer", "Pointer", 4455, 15, 1095, 465,
                     "Ce bouton marque l'opération affichée comme prise en compte par la banque, ou enlève cette "
                     "marque.");
    supprimer = bouton(Panel3D2, "supprimer", "Supprimer", 5565, 15, 1095, 465,
                       "Ce bouton supprime l'opération affichée et retire son montant des soldes.");
    Annulop = bouton(p, "Annulop", "Annuler", 6810, 60, 1095, 495, "Ce bouton abandonne la saisie en cours.");
    Sortie_module = bouton(p, "Sortie_module", "Quitter", 7965, 60, 1050, 495,
                           "Ce bouton vous ramène au module de départ.");

    SSPanel1 = panneau(p, "SSPanel1", 60, 600, 8955, 375);
    auto option = [this](const char* nom, const char* texte, int x, const char* aide) {
        auto* o = new QRadioButton(QString::fromUtf8(texte), SSPanel1);
        o->setObjectName(QString::fromUtf8(nom));
        ui::place(o, x, 60, 2800, 255);
        ui::setTag(o, QString::fromUtf8(aide));
        // clicked is sent for the user's click and not for setChecked(), so choisitOption can put
        // the ticks back without being called again.
        handle(o, &QRadioButton::clicked, [this, o] { choisitOption(o); });
        return o;
    };
    AfficheTous = option("AfficheTous", "Tout afficher", 120, "Cette option fait parcourir toutes les opérations.");
    AffichePointes = option("AffichePointes", "Afficher pointées", 3060,
                            "Cette option ne fait parcourir que les opérations pointées.");
    AfficheNonPointes = option("AfficheNonPointes", "Affiche non pointées", 6000,
                               "Cette option ne fait parcourir que les opérations non pointées.");

    // For each column: object name of the button, its text, object name of the box. The columns
    // must stand in the order of FichiersDeComptes (account, class, chapter), as choisit and
    // RemplitListesChoix use the same index for both.
    const char* noms[3][3] = {{"compte2", "Compte", "compte"}, {"Organisme2", "Classe", "Organisme"},
                              {"Chapitre2", "Chapitre", "Chapitre"}};
    const char* aides[3] = {"Ce bouton ouvre la liste des comptes.", "Ce bouton ouvre la liste des classes.",
                            "Ce bouton ouvre la liste des chapitres."};
    const char* listes[3] = {"ChoixCt", "Choixorg", "ChoixCp"};
    QPushButton** boutons[3] = {&compte2, &Organisme2, &Chapitre2};
    QLineEdit** boites[3] = {&compte, &Organisme, &Chapitre};
    QListWidget** choix[3] = {&ChoixCt, &Choixorg, &ChoixCp};
    for (int i = 0; i < 3; ++i) {
        const int x = 60 + i * 3000;
        *boutons[i] = bouton(p, noms[i][0], noms[i][1], x, 1035, 2955, 345, aides[i]);
        *boites[i] = boite(p, noms[i][2], x, 1395, 2955, "Le nom choisi pour l'opération.");
        (*boites[i])->setReadOnly(true);
        auto* l = new QListWidget(p);
        l->setObjectName(QString::fromUtf8(listes[i]));
        // Starts at 1710, where the box above ends (1395 + 315), and so covers part of the panels
        // saisies and Frame1. These are made later and would hide it: hence raise() when it opens.
        ui::place(l, x, 1710, 2955, 1815);
        l->hide();
        ui::setTag(l, QStringLiteral("Cliquez sur le nom voulu."));
        *choix[i] = l;
        // The list opens with the focus on its first line: the arrows move, Enter or a click
        // chooses, Tab or Escape leaves it closed with nothing chosen.
        handle(*boutons[i], &QPushButton::clicked, [l] {
            l->show();
            l->raise();
            if (!l->currentIndex().isValid() && l->count() > 0) {
                // Without the blocker, highlighting the first line from code could pass for a
                // choice. A line already current is kept as it is.
                const QSignalBlocker silence(l->selectionModel());
                l->setCurrentRow(0);
            }
            l->setFocus();
        });
        ui::onListClick(l, [this, i, l] { choisit(i, l->currentRow()); });
        ui::onLostFocus(l, [l] { l->hide(); });
    }

    saisies = panneau(p, "saisies", 60, 1770, 5835, 1755);
    // Rows 360 twips apart, so that the bank check box finds its whole height below them; the
    // labels wide enough for "Provenance ou destination" on one line, the boxes ending where
    // they did.
    const int gauche = 2220;
    etiquette(saisies, "Label4", "Date", 120, 90, 2070);
    datope = new ui::DatePicker(saisies);
    datope->setObjectName(QStringLiteral("datopé"));
    datope->setMayBeEmpty(false); // an operation has its day
    ui::place(datope, gauche, 60, 1935, 315);
    ui::setTag(datope, QStringLiteral("La date de l'opération."));
    etiquette(saisies, "Label5", "Référence", 120, 450, 2070);
    reference = boite(saisies, "référence", gauche, 420, 1935, "La référence de l'opération (numéro de chèque...).");
    etiquette(saisies, "Label6", "Provenance ou destination", 120, 810, 2070);
    But = boite(saisies, "But", gauche, 780, 5715 - gauche, "D'où vient l'argent, ou à qui il va (facultatif).");
    etiquette(saisies, "Label7", "Libellé de l'opération", 120, 1170, 2070);
    libelle = boite(saisies, "libellé", gauche, 1140, 5715 - gauche, "Le libellé de l'opération.");
    // Each box takes no more than its field keeps, and says so: a longer text was cut at the
    // entry while the screen kept showing it whole.
    ui::holdToLength(reference, FicheOperation::LongueurReference);
    ui::holdToLength(But, FicheOperation::LongueurBut);
    ui::holdToLength(libelle, FicheOperation::LongueurLibelle);
    marque = new QCheckBox(QStringLiteral("Prise en compte par la banque"), saisies);
    marque->setObjectName(QStringLiteral("marqué"));
    // 1455 is where the box above ends (1140 + 315); the check box then ends at 1725, within the
    // panel's 1755.
    ui::place(marque, gauche, 1455, 5715 - gauche, 270); // below the box above it
    ui::setTag(marque, QStringLiteral("Cochez cette case si la banque a déjà pris l'opération en compte."));

    Frame1 = new QGroupBox(QStringLiteral("Montant"), p);
    Frame1->setObjectName(QStringLiteral("Frame1"));
    ui::place(Frame1, 5955, 1770, 3060, 1755);
    Label16 = new QLabel(QStringLiteral("Pour saisir un montant, cliquer sur un des boutons ci-dessous."), Frame1);
    Label16->setObjectName(QStringLiteral("Label16"));
    Label16->setWordWrap(true);
    ui::place(Label16, 90, 240, 2880, 435);
    // This caption is where the amount being entered is kept: Seuros_Click and Sfrancs_Click write
    // it, Valider_Click reads it back as a number. A change of its format touches all three.
    mouvement = panneau(Frame1, "mouvement", 90, 720, 2880, 375);
    ui::setTag(mouvement, QStringLiteral("Le montant de l'opération, en euros."));
    Seuros = bouton(Frame1, "Seuros", "Saisie en Euros", 90, 1170, 1395, 435,
                    "Ce bouton demande le montant en euros.");
    Sfrancs = bouton(Frame1, "Sfrancs", "Saisie en Francs", 1575, 1170, 1395, 435,
                     "Ce bouton demande le montant en francs.");

    Soldes = panneau(p, "Soldes", 60, 3555, 8955, 840);
    Label1 = new ui::Label(Soldes, QStringLiteral("Label1"));
    Label1->setText(QStringLiteral("Solde Compte            Solde Classe                Solde Chapitre"));
    Label1->setWordWrap(false);
    ui::place(Label1, 60, 30, 8835, 195);
    // Rows: name, balance, bilan. Columns: account, class, chapter. The names of nomsRangs below
    // must stand in the same places.
    ui::Panel** rangs[3][3] = {{&ComSol, &OrgSol, &ChaBil}, {&SolCom, &SolOrg, &BilCha},
                               {&SolComEur, &SolOrgEur, &SolChaEur}};
    const char* nomsRangs[3][3] = {{"ComSol", "OrgSol", "ChaBil"}, {"SolCom", "SolOrg", "BilCha"},
                                   {"SolComEur", "SolOrgEur", "SolChaEur"}};
    // Each panel one line of text high inside its border: the names on one row, below them the
    // balance and the bilan side by side, as the strip has no room for three rows.
    for (int c = 0; c < 3; ++c) {
        const int x = 60 + c * 2970;
        *rangs[0][c] = panneau(Soldes, nomsRangs[0][c], x, 225, 2895, 300);
        // A name of 30 capitals read whole on its one line.
        (*rangs[0][c])->setShrinkToFit(true);
        *rangs[1][c] = panneau(Soldes, nomsRangs[1][c], x, 525, 1440, 300);
        *rangs[2][c] = panneau(Soldes, nomsRangs[2][c], x + 1455, 525, c == 0 ? 1200 : 1440, 300);
    }
    // Each heading over its own column, whatever the font's blanks measure.
    Label1->setHeadingsOver({ComSol, OrgSol, ChaBil});
    Soldes->hide();

    handle(ajouter, &QPushButton::clicked, [this] { NouvelleOperation(); });
    handle(Valider, &QPushButton::clicked, [this] { Valider_Click(); });
    handle(Annulop, &QPushButton::clicked, [this] { Annulop_Click(); });
    handle(precedent, &QPushButton::clicked, [this] { precedent_Click(); });
    handle(suivant, &QPushButton::clicked, [this] { suivant_Click(); });
    handle(pointer, &QPushButton::clicked, [this] { pointer_Click(); });
    handle(supprimer, &QPushButton::clicked, [this] { supprimer_Click(); });
    handle(Seuros, &QPushButton::clicked, [this] { Seuros_Click(); });
    handle(Sfrancs, &QPushButton::clicked, [this] { Sfrancs_Click(); });
    handle(Sortie_module, &QPushButton::clicked, [this] { QuitterModule(); });
    // Enter on "Annuler" asks before what was typed is dropped; a click drops it at once.
    ui::guardDrop(Annulop, [this] { return saisieTapee(); });
    ouvreBoites(false);
    // The boxes follow the way choisit hands on the focus: account, class, chapter, date. A box
    // added to the entry needs a place here.
    ui::setKeyOrder({compte2, ChoixCt, Organisme2, Choixorg, Chapitre2, ChoixCp, datope, reference, But, libelle,
                     marque, Seuros, Sfrancs},
                    Valider,
                    {Annulop, ajouter, precedent, suivant, pointer, supprimer, AfficheTous, AffichePointes,
                     AfficheNonPointes, Sortie_module});
    hoverHelp({ajouter, Valider, precedent, suivant, pointer, supprimer, Annulop, Sortie_module, AfficheTous,
               AffichePointes, AfficheNonPointes, compte2, Organisme2, Chapitre2, compte, Organisme, Chapitre,
               ChoixCt, Choixorg, ChoixCp, datope, reference, But, libelle, marque, mouvement, Seuros, Sfrancs});
}

// Aucune is the answer while none of the three is ticked; the walks then move without showing a
// record.
OptionAffichage Finans::option() const
{
    if (AfficheTous->isChecked())
        return OptionAffichage::Tous;
    if (AffichePointes->isChecked())
        return OptionAffichage::Pointees;
    if (AfficheNonPointes->isChecked())
        return OptionAffichage::NonPointees;
    return OptionAffichage::Aucune;
}

// Puts a record on screen and nothing more: callers keep NumOperation, enregistrementAffiche_,
// ligneAffichee_ and affichee_ in step with it themselves. The balances are hidden, as they belong
// to an entry and not to the record shown.
void Finans::AfficheOperation(const FicheOperation& op)
{
    Soldes->hide();
    compte->setText(op.compte);
    Organisme->setText(op.classe);
    Chapitre->setText(op.chapitre);
    libelle->setText(op.libelle);
    But->setText(op.but);
    reference->setText(op.reference);
    mouvement->setCaption(TexteMontant(op.montant));
    // -1 stands for ticked, as Valider_Click writes it; another value shows unticked.
    marque->setChecked(op.pointee == -1);
    datope->setDate(op.jour());
}

// Restarts the walk from record 1, with the option ticked. The texts, amount and tick are emptied
// first, so that an empty file, a search without result or a failed read does not leave those of
// the former operation.
void Finans::AffichePremiereOperation()
{
    for (QLineEdit* e : {compte, Organisme, Chapitre, libelle, But, reference})
        e->clear();
    mouvement->setCaption(QString());
    marque->setChecked(false);
    // Set to true again once a record is displayed. Until then pointer_Click and supprimer_Click
    // have no operation to act on.
    affichee_ = false;
    NumOperation = 0;
    try {
        const FichiersFinanciers f = fichiers();
        if (f.nombre(Fichier::Finances) == 0) {
            ui::MsgBox(QStringLiteral("Il n'y a actuellement pas d'opérations entrées"));
        } else if (option() == OptionAffichage::Aucune) {
            // No option chosen yet: the walks go through the records and show none.
            NumOperation = 1;
        } else if (const int n = ChercheOperation(f, option(), 1, 1); n == 0) {
            ui::MsgBox(PlusApres);
        } else {
            // The raw record and its line are kept beside the number: another program may shift
            // the numbers, and pointer_Click and supprimer_Click hand both over so that the
            // operation is recognised, not just its place.
            NumOperation = n;
            enregistrementAffiche_ = f.lit(Fichier::Finances, n);
            ligneAffichee_ = LigneOperation(f, NumOperation, enregistrementAffiche_);
            AfficheOperation(FicheOperation::read(enregistrementAffiche_));
            affichee_ = true;
        }
    } catch (const plat::Error& e) {
        AfficheErreur(e, ui::vbExclamation);
    }
    // Done after an error or an empty file too: "Ajouter" must stay within reach.
    for (QWidget* b : std::initializer_list<QWidget*>{supprimer, ajouter, suivant, precedent, pointer})
        b->setEnabled(true);
}

// pas is 1 or -1. The count is read anew at each step, as the file may have changed since the last
// one. A refusal at either end leaves the operation shown as it is.
void Finans::bouge(int pas)
{
    try {
        const FichiersFinanciers f = fichiers();
        const int nombre = f.nombre(Fichier::Finances);
        if (pas > 0 && NumOperation >= nombre) {
            ui::MsgBox(PlusApres);
            return;
        }
        if (pas < 0 && NumOperation <= 1) {
            ui::MsgBox(QStringLiteral("Cette opération est la première."));
            return;
        }
        // min covers a file that has shrunk: at operation 10 with 6 left, going back starts at 6
        // and not at 9. Forward needs no such limit, the test above having kept NumOperation below
        // nombre.
        const int debut = pas > 0 ? NumOperation + 1 : std::min(NumOperation - 1, nombre);
        if (option() == OptionAffichage::Aucune) {
            NumOperation = debut;
            return;
        }
        const int n = ChercheOperation(f, option(), debut, pas);
        if (n == 0) {
            // The operation shown stays shown, and current.
            ui::MsgBox(pas > 0 ? PlusApres : QStringLiteral("Il n'y a plus d'opérations entrées avant l'actuelle."));
            return;
        }
        NumOperation = n;
        enregistrementAffiche_ = f.lit(Fichier::Finances, n);
        ligneAffichee_ = LigneOperation(f, NumOperation, enregistrementAffiche_);
        AfficheOperation(FicheOperation::read(enregistrementAffiche_));
        affichee_ = true;
    } catch (const plat::Error& e) {
        AfficheErreur(e, ui::vbExclamation);
    }
}

void Finans::suivant_Click()
{
    bouge(1);
}

void Finans::precedent_Click()
{
    bouge(-1);
}

// Changes the bank mark of the operation shown through PointeOperation, which gets the record as
// it was displayed and gives back its number and new content, or nothing if it was not found.
void Finans::pointer_Click()
{
    if (!affichee_)
        return;
    try {
        const FichiersFinanciers f = fichiers();
        // The lock is taken on f.resolu() and the write goes through the same f, so that both
        // concern the same files.
        const auto issue = plat::writeUnder<GroupeComptes>(f.resolu(), [&](const VerrouComptes& verrou) {
            return PointeOperation(f, verrou, {ligneAffichee_, enregistrementAffiche_});
        });
        // On an error the screen is filled again from the file, as it may no longer show what is
        // stored.
        if (issue.error) {
            AfficheErreur(*issue.error, ui::vbExclamation);
            AfficheProche(NumOperation);
            return;
        }
        const auto& pointee = *issue.result;
        if (!pointee) {
            ListeChangee();
            AfficheProche(NumOperation);
            return;
        }
        // The number may differ from the one shown if records moved. The kept copy is read again
        // because the mark is part of the record: with the old copy, the next click would look for
        // a record that is no longer there.
        NumOperation = pointee->first;
        enregistrementAffiche_ = f.lit(Fichier::Finances, NumOperation);
        ligneAffichee_ = LigneOperation(f, NumOperation, enregistrementAffiche_);
        AfficheOperation(pointee->second);
    } catch (const plat::Error& e) {
        AfficheErreur(e, ui::vbExclamation);
    }
}

void Finans::supprimer_Click()
{
    if (!affichee_)
        return;
    // The question is built from the kept copy, the very one given to SupprimeOperation, so that
    // the "Oui" and the deletion concern the same operation.
    const QString question = QStringLiteral("Etes-vous sûr de vouloir supprimer cette opération (")
                           + NomOperation(FicheOperation::read(enregistrementAffiche_)) + QStringLiteral(") ?");
    if (ui::MsgBox(question,
                   ui::vbYesNo + ui::vbQuestion + ui::vbDefaultButton2, QStringLiteral("Avertissement avant effacement"))
        != ui::vbYes)
        return;
    try {
        // The operation the user saw and confirmed, wherever it stands now; gone or changed,
        // nothing is deleted.
        const FichiersFinanciers f = fichiers();
        DitEcriture(plat::writeUnder<GroupeComptes>(f.resolu(), [&](const VerrouComptes& verrou) {
            return SupprimeOperation(f, verrou, {ligneAffichee_, enregistrementAffiche_});
        }));
    } catch (const plat::Error& e) {
        AfficheErreur(e, ui::vbExclamation);
    }
    // Deleted, its neighbour took its number; refused, it is shown as the file now holds it.
    AfficheProche(NumOperation);
}

// Shows the nearest operation the option allows: forward from n first, then backward. If operation
// 5 is deleted, the former 6 now bears number 5 and is tried first; if the last of 8 is deleted,
// the search starts at 7.
void Finans::AfficheProche(int n)
{
    try {
        const FichiersFinanciers f = fichiers();
        const int nombre = f.nombre(Fichier::Finances);
        // There is nowhere to search from: the walk restarts, which also empties the boxes.
        if (option() == OptionAffichage::Aucune || nombre == 0 || n < 1) {
            AffichePremiereOperation();
            return;
        }
        int k = ChercheOperation(f, option(), std::min(n, nombre), 1);
        if (k == 0)
            k = ChercheOperation(f, option(), std::min(n, nombre), -1);
        if (k == 0) {
            AffichePremiereOperation();
            return;
        }
        NumOperation = k;
        enregistrementAffiche_ = f.lit(Fichier::Finances, k);
        ligneAffichee_ = LigneOperation(f, NumOperation, enregistrementAffiche_);
        AfficheOperation(FicheOperation::read(enregistrementAffiche_));
        affichee_ = true;
    } catch (const plat::Error& e) {
        AfficheErreur(e, ui::vbExclamation);
    }
}

// No try here: a plat::Error goes up to NouvelleOperation and choisit, which catch it.
void Finans::RemplitListesChoix()
{
    const FichiersFinanciers f = fichiers();
    QListWidget* listes[3] = {ChoixCt, Choixorg, ChoixCp};
    for (int i = 0; i < 3; ++i) {
        listes[i]->clear();
        const QByteArray tout = f.contenu(FichiersDeComptes[i]);
        // The content is cut into records of FicheCompte::Length bytes, each giving one line, so
        // that line k is record k counted from 0. An incomplete piece at the end is left out: two
        // and a half lengths give two names.
        for (qsizetype k = 0; k + FicheCompte::Length <= tout.size(); k += FicheCompte::Length)
            listes[i]->addItem(FicheCompte::read(tout.mid(k, FicheCompte::Length)).nom);
    }
}

void Finans::ViderSaisie()
{
    for (QLineEdit* e : {compte, Organisme, Chapitre, reference, But, libelle})
        e->clear();
    for (ui::Panel* p : {ComSol, SolCom, SolOrg, OrgSol, ChaBil, BilCha, SolChaEur, SolOrgEur, mouvement})
        p->setCaption(QString());
    marque->setChecked(false);
}

// Opens an entry. The lists are read before the boxes are emptied or a button disabled, so that a
// failed read returns with the browsing state and the operation shown intact.
void Finans::NouvelleOperation()
{
    try {
        RemplitListesChoix();
    } catch (const plat::Error& e) {
        AfficheErreur(e, ui::vbExclamation);
        return;
    }
    ViderSaisie();
    choix_ = {};
    // These buttons walk, mark or delete: used during an entry, they would replace what is being
    // typed or act on an operation no longer on screen.
    for (QWidget* b : std::initializer_list<QWidget*>{precedent, suivant, ajouter, supprimer, pointer})
        b->setEnabled(false);
    for (QWidget* b : std::initializer_list<QWidget*>{Valider, Annulop, compte2, Organisme2, Chapitre2, saisies})
        b->setEnabled(true);
    Soldes->show();
    datope->setDate(plat::Clock::today());
    enSaisie_ = true;
    ouvreBoites(true);
    // Taken once the boxes are empty and the date is set: taken sooner, today's date would itself
    // count as typed in saisieTapee().
    saisieVide_ = contenuSaisie();
    // "Ajouter", now disabled, would hand the focus on to "Quitter": the entry starts at its
    // first box.
    compte2->setFocus();
}

// i is 0 for the account, 1 for the class, 2 for the chapter, the index of FichiersDeComptes and
// of choix_.lignes. Fills the box and its balances from the file, and keeps the line for
// Valider_Click.
void Finans::choisit(int i, int ligne)
{
    QListWidget* listes[3] = {ChoixCt, Choixorg, ChoixCp};
    if (ligne < 0)
        return;
    const QString nom = listes[i]->item(ligne)->text();
    // On to the next choice, the date after the chapter.
    QWidget* apres[3] = {Organisme2, Chapitre2, datope};
    apres[i]->setFocus();
    listes[i]->hide();
    if (i == 1)
        ChoixCt->hide();
    try {
        // The record of the name shown, wherever another program moved it meanwhile.
        const FichiersFinanciers lus = fichiers();
        const Fichier f = FichiersDeComptes[i];
        LigneMontree montree = LigneSurListe(*listes[i], ligne);
        const int n = RetrouveFiche(lus, f, montree, nom);
        // The record is gone: the box keeps what it held before and the lists are read again, so
        // that the user can choose among what exists now.
        if (n == 0) {
            ListeChangee();
            RemplitListesChoix();
            return;
        }
        const FicheCompte c = lus.fiche(f, n);
        // The number just found replaces the one taken from the list, which may be out of date;
        // EnregistreOperation receives it through choix_.
        montree.numero = n;
        choix_.lignes[i] = montree;
        // The balances are those before this operation; Valider_Click replaces them by those after
        // it. The account shows its balance alone, the two others their bilan as well.
        switch (i) {
        case 0:
            compte->setText(nom);
            ComSol->setCaption(nom);
            SolCom->setCaption(vb::Format(c.solde, FormatSolde));
            break;
        case 1:
            Organisme->setText(nom);
            OrgSol->setCaption(nom);
            SolOrg->setCaption(vb::Format(c.solde, FormatSolde));
            SolOrgEur->setCaption(vb::Format(c.bilan, FormatSolde));
            break;
        default:
            Chapitre->setText(nom);
            ChaBil->setCaption(nom);
            BilCha->setCaption(vb::Format(c.solde, FormatSolde));
            SolChaEur->setCaption(vb::Format(c.bilan, FormatSolde));
            break;
        }
    } catch (const plat::Error& e) {
        AfficheErreur(e, ui::vbExclamation);
    }
}

void Finans::Seuros_Click()
{
    const QString reponse = ui::InputBox(QStringLiteral("Entrez la somme de départ de votre compte en € (EUROS). "
                                                        "S'il s'agit d'un débit, mettez le signe - avant."),
                                         QStringLiteral("Création de compte"));
    // Cancelled (the box cannot tell it from an empty answer): the amount shown stays.
    if (reponse.isEmpty())
        return;
    // Text that cannot be read as an amount gives no value and leaves the amount shown as it was,
    // without a message.
    if (const std::optional<vb::Currency> m = LitMontantNettoye(reponse))
        mouvement->setCaption(TexteMontant(*m));
}

// The result goes into the same caption as an amount in euros, so nothing tells afterwards that it
// was given in francs, and Valider_Click reads both alike.
void Finans::Sfrancs_Click()
{
    const QString reponse = ui::InputBox(QStringLiteral("Entrez la somme de départ de votre compte en F (FRANCS). "
                                                        "S'il s'agit d'un débit, mettez le signe - avant."),
                                         QStringLiteral("Création de compte"));
    // Cancelled (the box cannot tell it from an empty answer): the amount shown stays.
    if (reponse.isEmpty())
        return;
    if (const std::optional<vb::Currency> m = LitMontantFrancs(reponse))
        mouvement->setCaption(TexteMontant(*m));
}

// Stores the operation entered. The early returns leave the entry open with its content, so that
// the user can correct it; etatParcours() at the end closes it.
void Finans::Valider_Click()
{
    // The reference, the purpose and the label may be empty; these four may not. The three names
    // come from the lists, their boxes being read-only.
    if (mouvement->caption().isEmpty() || Chapitre->text().isEmpty() || Organisme->text().isEmpty()
        || compte->text().isEmpty()) {
        ui::MsgBox(QStringLiteral("Les champs Compte, Classe, Chapitre et Montant doivent être renseignés..."),
                   ui::vbExclamation, QStringLiteral("Validation non effectuée"));
        return;
    }
    FicheOperation op;
    op.classe = Organisme->text();
    op.chapitre = Chapitre->text();
    op.compte = compte->text();
    op.reference = reference->text();
    op.but = But->text();
    op.libelle = libelle->text();
    op.pointee = marque->isChecked() ? -1 : 0;
    op.setJour(datope->date());
    // "12,50 €" loses its last two characters and gives 12,50. TexteMontant must therefore go on
    // ending in exactly a blank and the sign.
    try {
        // The amount as shown, to the cent: the caption less its blank and "€".
        op.montant = vb::Currency(vb::CCur(mouvement->caption().chopped(2)));
        const FichiersFinanciers f = fichiers();
        const auto issue = plat::writeUnder<GroupeComptes>(
            f.resolu(), [&](const VerrouComptes& verrou) { return EnregistreOperation(f, verrou, op, choix_); });
        if (issue.error)
            throw *issue.error;
        const ResultatSaisie& r = *issue.result;
        if (!r.ecrit) {
            ui::MsgBox(QStringLiteral("Le compte, la classe ou le chapitre choisi n'existe plus. Choisissez-le à "
                                      "nouveau."),
                       ui::vbExclamation, QStringLiteral("Validation non effectuée"));
            return;
        }
        // The new operation becomes the current one, so "Pointer" and "Supprimer" act on it and
        // the walk goes on from it, whatever the option ticked.
        NumOperation = r.numOperation;
        enregistrementAffiche_ = op.write();
        ligneAffichee_ = LigneOperation(f, NumOperation, enregistrementAffiche_);
        affichee_ = true;
        // fiches is in the order account, class, chapter, and holds the records as the write left
        // them: the strip goes from the balances before to those after.
        SolCom->setCaption(vb::Format(r.fiches[0].solde, FormatSolde));
        SolOrg->setCaption(vb::Format(r.fiches[1].solde, FormatSolde));
        SolOrgEur->setCaption(vb::Format(r.fiches[1].bilan, FormatSolde));
        BilCha->setCaption(vb::Format(r.fiches[2].solde, FormatSolde));
        SolChaEur->setCaption(vb::Format(r.fiches[2].bilan, FormatSolde));
    } catch (const plat::Error& e) {
        AfficheErreur(e, ui::vbExclamation);
        return;
    }
    // Unlike annuleSaisie, this leaves the balances on screen, so that the new ones can be read
    // until AfficheOperation hides them.
    etatParcours();
}

// The panel saisies is not disabled with the buttons: ouvreBoites locks its boxes one by one, so
// that their texts can still be selected.
void Finans::etatParcours()
{
    enSaisie_ = false;
    ouvreBoites(false);
    for (QWidget* b : std::initializer_list<QWidget*>{Annulop, Valider, compte2, Organisme2, Chapitre2})
        b->setEnabled(false);
    for (QWidget* b : std::initializer_list<QWidget*>{precedent, suivant, ajouter, pointer, supprimer})
        b->setEnabled(true);
}

// Drops the entry without asking: the question, for Enter, is put beforehand by guardDrop.
void Finans::Annulop_Click()
{
    AffichePremiereOperation();
    annuleSaisie();
}

void Finans::annuleSaisie()
{
    // As "Annuler", less the walk: coming back to the tab shows the first operation anyway.
    etatParcours();
    Soldes->hide();
    for (QListWidget* l : {ChoixCt, Choixorg, ChoixCp})
        l->hide();
}

// The three name boxes are absent: they are read-only from construitSaisies on, and filled by
// choisit.
void Finans::ouvreBoites(bool saisie)
{
    // Browsing, nothing typed here would ever be stored: the texts stay readable and
    // selectable, the date, the tick box and the amount are only shown.
    for (QLineEdit* e : {reference, But, libelle})
        e->setReadOnly(!saisie);
    for (QWidget* w : std::initializer_list<QWidget*>{datope, marque, Seuros, Sfrancs})
        w->setEnabled(saisie);
}

// The whole entry as one list, for comparison with saisieVide_. A box added to the entry must be
// added here, or what is typed in it would be dropped without a question.
QStringList Finans::contenuSaisie() const
{
    return {compte->text(),    Organisme->text(),   Chapitre->text(), reference->text(),
            But->text(),       libelle->text(),     mouvement->caption(), datope->text(),
            marque->isChecked() ? QStringLiteral("1") : QString()};
}

// Compares contents, not keystrokes: a text typed then erased counts as nothing typed.
bool Finans::saisieTapee() const
{
    return enSaisie_ && contenuSaisie() != saisieVide_;
}

// Tells whether the form may move on from the entry. True: there was none, or it has been closed,
// with the user's consent if something was typed. False: the user keeps it, and the caller must
// leave things as they are.
bool Finans::saisieReglee()
{
    if (!enSaisie_)
        return true;
    if (saisieTapee() && !ui::confirmDrop())
        return false;
    annuleSaisie();
    return true;
}

// o is already ticked by Qt when this runs, hence the ticks put back when the entry is kept.
// optionCochee_ is noted once the entry is settled, and the walk restarts at the first operation
// of the new choice.
void Finans::choisitOption(QRadioButton* o)
{
    if (!saisieReglee()) {
        // The entry kept: the option shown before stays the one ticked.
        for (QRadioButton* r : {AfficheTous, AffichePointes, AfficheNonPointes}) {
            // In an exclusive group Qt does not let setChecked(false) untick the ticked button, so
            // the exclusion is lifted for the time of the change. If optionCochee_ is none of the
            // three, all end unticked.
            r->setAutoExclusive(false);
            r->setChecked(r == optionCochee_);
            r->setAutoExclusive(true);
        }
        return;
    }
    optionCochee_ = o;
    AffichePremiereOperation();
}
