// The start module's change of school year: its page of OngletFic and its menu item, then the
// promotion panel CadreMAJE. The work on files and on the pupils' table is done by the plain
// procedures of the data maintenance.
#include "attendance/entry/majfichierpresences.h"
#include "db/recordset.h"
#include "kernel/anneedossier.h"
#include "kernel/configuration.h"
#include "kernel/globals.h"
#include "kernel/messages.h"
#include "kernel/verroudonnees.h"
#include "maintenance/changementannee.h"
#include "maintenance/niveaux.h"
#include "maintenance/promotion.h"
#include "platform/etatfichier.h"
#include "platform/clock.h"
#include "platform/error.h"
#include "platform/files.h"
#include "platform/vb.h"
#include "start/depart.h"
#include "ui/controls.h"
#include "ui/dialogs.h"
#include "ui/help.h"
#include "ui/twips.h"
#include <QHeaderView>
#include <QAction>
#include <QComboBox>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QTabWidget>
#include <QTableWidget>
#include <algorithm>

namespace {

// Caption of the boxes raised from the promotion panel by PassageMAJE_Click and ErreurLigne;
// ChangementAnnee titles its own boxes differently.
const QString TitrePromotion = QStringLiteral("Perlinor - Changement d'année scolaire");

// Builds a wrapped label at a place given in twips. The object name is set apart from the member
// name, so that the widget can be found by it.
QLabel* texte(QWidget* parent, const QString& nom, const QString& t, int gauche, int haut, int large, int hauteur)
{
    auto* l = new QLabel(t, parent);
    l->setObjectName(nom);
    l->setWordWrap(true);
    ui::place(l, gauche, haut, large, hauteur);
    return l;
}

// The button is left unplaced: the caller gives it its geometry, directly for ChgtAnneeScol and
// through disposeCadreMAJE for those of the promotion panel.
QPushButton* bouton(QWidget* parent, const QString& nom, const QString& t)
{
    auto* b = new QPushButton(t, parent);
    b->setObjectName(nom);
    return b;
}

QComboBox* liste(QWidget* parent, const QString& nom)
{
    auto* c = new QComboBox(parent);
    c->setObjectName(nom);
    c->setEditable(false);
    return c;
}

// The promotion panel's measures: margins, the column of choices on the right, the lists'
// width and the panel's height.
constexpr int MargeMAJE = 120;
constexpr int ColonneChoix = 2895;
// Width of the current list when side by side, and the least the new list asks for; only the
// stacked layout may go below it.
constexpr int ListeMAJE = 3000;
// Fixed in both layouts: stacking the lists divides this height between them instead of making the
// panel taller.
constexpr int HauteurMAJE = 6105;

} // namespace

// Needs OngletFic with its third page, the feleves action, CadreMAJE and ListNouv to exist
// already: they are used here, not created. The other widgets of the panel are created here, then
// laid out together by disposeCadreMAJE.
void Depart::construitChangementAnnee()
{
    QWidget* page = OngletFic->widget(2);
    Label11 = texte(page, QStringLiteral("Label11"),
                    QStringLiteral("Le changement d'année scolaire sauvegarde d'abord tous vos fichiers. Il vous "
                                   "indique ensuite comment remettre votre comptabilité à 0, remet à zéro le "
                                   "fichier des présences, puis vous conduit à la mise à jour des classes et des "
                                   "enseignants de la nouvelle année. Un panneau avec deux listes vous permet "
                                   "enfin de faire passer les élèves d'une classe à l'autre, leur scolarité étant "
                                   "mise à jour automatiquement."),
                    120, 120, 6255, 1575);
    Label12 = texte(page, QStringLiteral("Label12"),
                    QStringLiteral("Vous noterez que, pour le bon fonctionnement du programme, la migration des "
                                   "élèves d'une classe vers l'autre devra se faire en une seule session. Vous "
                                   "devrez donc connaître, pour le faire, la structure définitive de votre école, "
                                   "ainsi que les classes et niveaux à affecter pour chaque enfant.  Vous noterez "
                                   "également que tous vos anciens fichiers auront été auparavant sauvegardés "
                                   "automatiquement."),
                    120, 1800, 6255, 2055);
    Label12->setFrameStyle(QFrame::Box | QFrame::Plain);
    // A label does not paint its own background by default; without this the yellow Window colour
    // set below would not show.
    Label12->setAutoFillBackground(true);
    QPalette rouge = Label12->palette();
    rouge.setColor(QPalette::Window, Qt::yellow);
    rouge.setColor(QPalette::WindowText, Qt::red);
    Label12->setPalette(rouge);
    ChgtAnneeScol = bouton(page, QStringLiteral("ChgtAnneeScol"), QStringLiteral("Changement d'Année scolaire"));
    ui::place(ChgtAnneeScol, 120, 4080, 6255, 375);
    ui::setTag(ChgtAnneeScol, QStringLiteral("Pour lancer un changement d'année scolaire."));
    hoverHelp({ChgtAnneeScol});
    handle(ChgtAnneeScol, &QPushButton::clicked, [this] { ChangementAnnee(); });
    handle(feleves, &QAction::triggered, [this] { ChangementAnnee(); });

    EnteteAnc = texte(CadreMAJE, QStringLiteral("EnteteAnc"), QStringLiteral("Liste Actuelle. Faites la sélection."),
                      120, 120, 3000, 255);
    ListAnc = new QListWidget(CadreMAJE);
    ListAnc->setObjectName(QStringLiteral("ListAnc"));
    // Extended selection gives the Ctrl and Shift picking that AideMAJE describes, so one click on
    // a button can treat several pupils.
    ListAnc->setSelectionMode(QAbstractItemView::ExtendedSelection);
    // The order received must stay as it is: parcoursMAJE passes row numbers along with the texts
    // and later removes rows by those numbers.
    ListAnc->setSortingEnabled(false);
    EnteteNouv = texte(CadreMAJE, QStringLiteral("EnteteNouv"), QStringLiteral("Nouvelle liste"), 3240, 120, 3000, 255);
    // A list of names: neither row numbers nor column headings, one line of text a row.
    ListNouv->verticalHeader()->hide();
    ListNouv->horizontalHeader()->hide();
    ListNouv->verticalHeader()->setDefaultSectionSize(ui::twipsToPixels(255));
    EnteteChoix = texte(CadreMAJE, QStringLiteral("EnteteChoix"), QStringLiteral("Choisissez l'Enseignant et le cours"),
                        6360, 120, 2895, 495);
    ChoixClasse = liste(CadreMAJE, QStringLiteral("ChoixClasse"));
    CoursMAJE = liste(CadreMAJE, QStringLiteral("CoursMAJE"));
    PassageMAJE = bouton(CadreMAJE, QStringLiteral("PassageMAJE"), QStringLiteral("Changement de classe"));
    AideMAJE = texte(CadreMAJE, QStringLiteral("AideMAJE"),
          QStringLiteral("Commencez par choisir un enseignant et un niveau, puis sélectionnez les élèves concernés "
                         "dans la liste de gauche (pour plusieurs d'un coup, maintenir la touche Ctrl enfoncée "
                         "pendant la sélection) et cliquez sur changement de classe pour les faire migrer dans la "
                         "classe choisie au-dessus. En cliquant sur supprimer, vous supprimer les élèves "
                         "sélectionnés et en choisissant terminer, les élèves restants de la liste de gauche restent "
                         "comme ils étaient, sans mise à jour."),
          6360, 2040, 2895, 2880);
    SupprimeMAJE = bouton(CadreMAJE, QStringLiteral("SupprimeMAJE"), QStringLiteral("Supprimer définitivement"));
    TermineMAJE = bouton(CadreMAJE, QStringLiteral("TermineMAJE"), QStringLiteral("Terminer la Mise à Jour"));
    // A first layout that just fits side by side: 4 x 120 + 3000 + 3000 + 2895 = 9375, so the
    // panel's left edge is 0. It also replaces the provisional places given to the headings above.
    disposeCadreMAJE(DispositionCadreMAJE(9375, 3000));
    // activated is emitted for the user's choice only, so the filling and the reset to -1 done by
    // PrepareMigration do not run the handler.
    handle(ChoixClasse, &QComboBox::activated, [this] { ChoixClasse_Click(); });
    handle(PassageMAJE, &QPushButton::clicked, [this] { PassageMAJE_Click(); });
    handle(SupprimeMAJE, &QPushButton::clicked, [this] { SupprimeMAJE_Click(); });
    handle(TermineMAJE, &QPushButton::clicked, [this] { TermineMAJE_Click(); });
}

// Pure arithmetic in twips, with no widget touched. It prefers the lists side by side and falls
// back to stacking when the total exceeds place; in both cases the panel is pushed against the
// right end of the room.
DispositionMAJE DispositionCadreMAJE(int place, int besoinNouv)
{
    DispositionMAJE d;
    // The new list may ask for more than the standard width, never for less: besoinNouv 2500 gives
    // 3000, besoinNouv 4000 gives 4000.
    const int nouv = std::max(ListeMAJE, besoinNouv);
    // Side by side: the current list, the new one, the choices.
    const int coteACote = 4 * MargeMAJE + ListeMAJE + nouv + ColonneChoix;
    // An exact fit still counts as side by side. With place 10000 and besoinNouv 3000 the width is
    // 9375 and the left edge 625.
    if (coteACote <= place) {
        d.largeurListes = nouv;
        d.largeur = coteACote;
        d.gauche = place - d.largeur;
        return d;
    }
    // One above the other, as wide as the new list needs where the room allows.
    d.superposees = true;
    // What remains after three margins and the choices' column, capped at the need. Place 9000
    // leaves 5745, so a need of 3000 is met whole; place 5000 leaves 1745, which becomes the
    // width. The outer max keeps the width positive when the room is smaller than the fixed parts:
    // place 3000 would give -255, and 120 is used.
    d.largeurListes = std::max(std::min(nouv, place - 3 * MargeMAJE - ColonneChoix), MargeMAJE);
    d.largeur = 3 * MargeMAJE + d.largeurListes + ColonneChoix;
    // For place 9000 the panel is 6255 wide and starts at 2745. When the minimum list width makes
    // the panel wider than the room, the left edge stays at 0 and the panel runs over on the
    // right.
    d.gauche = std::max(0, place - d.largeur);
    return d;
}

// Places the children of CadreMAJE only; the panel's own left edge and width in d are not applied
// here. The column of choices has the same heights in both layouts, and only its left edge moves.
void Depart::disposeCadreMAJE(const DispositionMAJE& d)
{
    const int bas = HauteurMAJE - 150; // the lists' bottom
    int droite; // the left edge of the choices' column
    if (d.superposees) {
        // Bottom of the upper list. Each list has 420 above it for its margin and heading, so the
        // rest is halved: with bas 5955, (5955 - 840) / 2 = 2557 and milieu = 2977. The upper list
        // is 2557 high; the lower one starts at 3397, is 2558 high and ends at 5955.
        const int milieu = 420 + (bas - 420 - 420) / 2;
        ui::place(EnteteAnc, MargeMAJE, 120, d.largeurListes, 255);
        ui::place(ListAnc, MargeMAJE, 420, d.largeurListes, milieu - 420);
        ui::place(EnteteNouv, MargeMAJE, milieu + 120, d.largeurListes, 255);
        ui::place(ListNouv, MargeMAJE, milieu + 420, d.largeurListes, bas - milieu - 420);
        droite = 2 * MargeMAJE + d.largeurListes;
    } else {
        ui::place(EnteteAnc, MargeMAJE, 120, ListeMAJE, 255);
        // Side by side, the current list keeps the standard width whatever d.largeurListes is: the
        // wider measure goes to the new list alone, as DispositionCadreMAJE counted it.
        ui::place(ListAnc, MargeMAJE, 420, ListeMAJE, bas - 420);
        const int nouv = 2 * MargeMAJE + ListeMAJE;
        ui::place(EnteteNouv, nouv, 120, d.largeurListes, 255);
        ui::place(ListNouv, nouv, 420, d.largeurListes, bas - 420);
        // With a new list of 3000 this is 3240 + 3000 + 120 = 6360; adding the column's 2895 and a
        // last margin gives back the panel width of 9375.
        droite = nouv + d.largeurListes + MargeMAJE;
    }
    ui::place(EnteteChoix, droite, 120, ColonneChoix, 495);
    ui::place(ChoixClasse, droite, 660, ColonneChoix, 315);
    ui::place(CoursMAJE, droite, 1080, ColonneChoix, 315);
    ui::place(PassageMAJE, droite, 1560, ColonneChoix, 375);
    ui::place(AideMAJE, droite, 2040, ColonneChoix, 2880);
    ui::place(SupprimeMAJE, droite, 5040, ColonneChoix, 375);
    ui::place(TermineMAJE, droite, 5520, ColonneChoix, 375);
}

// Runs the refusals and questions first, then the backup, the lock, and the work on the files, and
// ends on the classes page. The promotion panel is not opened here: PrepareMigration does it
// later. Each return after the application state is changed has to put the former state back.
void Depart::ChangementAnnee()
{
    // A change that stops after its backup gives back the state it found, so that leaving the
    // classes page then opens no promotion panel.
    // A change marked in progress is ended first (or, after a kill, taken back at the next
    // start): a second one would back up a half-changed year.
    if (MarqueChangementPresente()) {
        ui::MsgBox(ChangementDeCetteSession()
                       ? QStringLiteral("Un changement d'année scolaire est déjà en cours : terminez d'abord le passage "
                                        "des élèves (bouton « Terminer la Mise à Jour »).")
                       : QStringLiteral("Un changement d'année scolaire a été interrompu avant sa fin. Quittez "
                                        "Perlinor et relancez-le : il vous proposera de remettre vos fichiers tels "
                                        "qu'ils étaient avant lui."),
                   ui::vbExclamation, QStringLiteral("Changement d'année scolaire"));
        return;
    }
    // Refused before its backup while another program of the school has the folder open. The
    // backup's questions come before the lock, which is taken (and the other programs looked for
    // again) when the change begins, and held to the end of the promotion.
    const QString titre = QStringLiteral("Changement d'année scolaire");
    // A year already reached is not reached twice: nothing is backed up nor changed.
    std::optional<AnneeDossier> dossier;
    try {
        dossier = LitAnneeDossier();
    } catch (const plat::Error& e) {
        // Whether this folder's change was made is not known: none is begun.
        ui::MsgBox(TexteErreur(e) + QStringLiteral("\nLe changement d'année scolaire n'a pas été fait : ")
                       + VoieParametresAnnee() + QStringLiteral(", ce qui refait ce fichier."),
                   ui::vbExclamation, titre);
        return;
    }
    const QDate aujourdhui = plat::Clock::today();
    // A folder without a recorded change gives 0. The check comes before the question below, so
    // the user is not asked about remaining days for a change that would be refused anyway.
    if (const QString refus = ChangementAnneeRefuse(AnneeScolaire, aujourdhui, dossier ? dossier->changement : 0);
        !refus.isEmpty()) {
        ui::MsgBox(refus, ui::vbExclamation, titre);
        return;
    }
    // The ending year's last days keep their door unless the school lets them go.
    if (const QString restants = JoursRestantsAvantChangement(AnneeScolaire, aujourdhui);
        !restants.isEmpty()
        && ui::MsgBox(restants, ui::vbYesNo + ui::vbQuestion + ui::vbDefaultButton2, titre) != ui::vbYes)
        return;
    if (!OperationPossible(titre))
        return;
    // A copy, not a reference: EtatApplication() is overwritten on the next line, and the failure
    // paths below need the former value. On success the state stays at Z until PrepareMigration
    // sets N.
    const QString etat = EtatApplication();
    EtatApplication() = QStringLiteral("Z");
    // Must precede the call, since Sauvegarde reads its mode from this member rather than from an
    // argument.
    TypeSauvegarde = 2;
    QString dossierSauvegarde;
    BilanSauvegarde bilan;
    const IssueSauvegarde issue = Sauvegarde(&dossierSauvegarde, &bilan);
    // The year's data are reset only once they are safe in a backup a restore takes: the files
    // the change and the promotion write must be in it; another file left out does not stop it.
    QStringList manquent;
    // Names are compared without regard to case, so that a file listed in another case still
    // counts as one the change writes.
    for (const QString& nom : bilan.nonSauvegardes)
        if (FichiersDuChangementAnnee().contains(nom, Qt::CaseInsensitive))
            manquent << nom;
    // Two outcomes let the change go on: a backup done, or one that failed in part yet is
    // restorable and lacks none of the files to be changed. For example, a failed result whose
    // only absent file is outside FichiersDuChangementAnnee() continues. Other outcomes stop here,
    // and only Echouee adds a message.
    if (issue != IssueSauvegarde::Faite && (issue != IssueSauvegarde::Echouee || !bilan.restaurable || !manquent.isEmpty())) {
        EtatApplication() = etat;
        if (issue == IssueSauvegarde::Echouee)
            ui::MsgBox(QStringLiteral("Le changement d'année scolaire n'a pas été fait : ")
                           + (!manquent.isEmpty()
                                  ? QStringLiteral("il change ") + manquent.join(QStringLiteral(", "))
                                        + QStringLiteral(", qui n'a pas pu être sauvegardé (voir ci-dessus). Faites ce "
                                                         "qui est dit pour ce fichier, puis recommencez.")
                              : !bilan.enPlace
                                  ? QStringLiteral("la sauvegarde de vos fichiers n'a pas été faite (voir ci-dessus).")
                                  : QStringLiteral("la sauvegarde ") + dossierSauvegarde
                                        + QStringLiteral(" n'est pas complète : aucune restauration ne la prendrait "
                                                         "s'il fallait remettre vos fichiers tels qu'ils étaient. "
                                                         "Faites ce qui est dit ci-dessus, puis recommencez.")),
                       ui::vbExclamation, QStringLiteral("Changement d'année scolaire"));
        return;
    }
    // Held by pointer because its life may have to exceed this method: the early returns destroy
    // it, while success moves it on to GardeOperationDossier.
    auto operation = std::make_unique<OperationDossier>(titre, QStringLiteral("changement d'année scolaire"),
                                                        OperationDossier::Duree::JusquAuPassage);
    if (!operation->obtenue()) {
        EtatApplication() = etat;
        return;
    }
    // The accounting reminder is passed as a callback, so ChangementAnneeFichiers decides the
    // moment it is shown. The backup's folder goes with it as the last argument.
    const bool fait = ChangementAnneeFichiers(*operation, [] {
        ui::MsgBox(QStringLiteral("Si vous désirez remettre votre comptabilité à 0, vous pourrez le faire quand "
                                  "vous aurez terminé cette opération, en lançant la gestion financière et la "
                                  "gestion des crédits, et  en choisissant dans chacune l'Onglet Paramètres "
                                  "Divers. Il vous restera à cocher le type de remise à 0 que vous souhaitez."),
                   ui::vbInformation, QStringLiteral("Changement d'année scolaire"));
    }, dossierSauvegarde);
    if (!fait) {
        EtatApplication() = etat;
        return;
    }
    // Once moved from, operation is null and must not be used below.
    GardeOperationDossier(std::move(operation));
    AnScolAf->setText(TexteAnneeScolaire(AnneeScolaire));
    // This selection does not run the page switch, so the previous and current page numbers and
    // the page's loader, ListeEnseignants, are handled by hand. OngletPrecedent must take the old
    // value before OngletCourant is overwritten.
    selectionneOngletPar(1);
    OngletPrecedent = OngletCourant;
    OngletCourant = 1;
    ListeEnseignants();
}

// Fills and opens the promotion panel. Both lists are read before a widget is touched, so a read
// error leaves the panel's contents as they were, with ContChg shown for another try.
void Depart::PrepareMigration()
{
    QStringList entrees;
    QStringList cles;
    try {
        entrees = EntreesPromotion();
        cles = ClesEnseignants(LitListeEnseignants());
    } catch (const plat::Error& e) {
        // The change stays in progress: the button lets the user try again.
        AfficheErreur(e, ui::vbExclamation);
        ContChg->show();
        return;
    }
    ListAnc->clear();
    ListAnc->addItems(entrees);
    ListNouv->clearContents();
    // clearContents empties cells but keeps the rows, so the count is cut back here. One blank row
    // stays at the top; PassageMAJE_Click appends after it, which puts the first pupil in row 1.
    ListNouv->setRowCount(1);
    ChoixClasse->clear();
    // Left empty until a teacher is chosen: ChoixClasse_Click fills it, and PassageMAJE_Click
    // refuses to run without a level.
    CoursMAJE->clear();
    ChoixClasse->addItems(cles);
    // A drop-down list shows nothing until the user chooses.
    ChoixClasse->setCurrentIndex(-1);
    CadreMAJE->show();
    CadreMAJE->raise();
    OngletGen->hide();
    // TermineMAJE_Click tests this value to decide whether to bring the tabs back.
    EtatApplication() = QStringLiteral("N");
}

// Reads the teachers' file again at each choice and offers only that teacher's levels. CoursMAJE
// is cleared after the reading has succeeded, so an error leaves its former contents.
void Depart::ChoixClasse_Click()
{
    QList<FicheEnseignant> enseignants;
    try {
        // Missing only: anything else at its name is named by its reading.
        if (!plat::readableFile(DossierDonnees + QStringLiteral("listens2.ini"))) {
            ui::MsgBox(QStringLiteral("Liste des Enseignants inexistante ! Choisissez l'option Paramètres du menu "
                                      "Fichier"),
                       ui::vbCritical, QStringLiteral("Paramètres manquants"));
            return;
        }
        enseignants = LitListeEnseignants();
    } catch (const plat::Error& e) {
        AfficheErreur(e, ui::vbExclamation);
        return;
    }
    CoursMAJE->clear();
    CoursMAJE->addItems(NiveauxEnseignant(enseignants, vb::Trim(ChoixClasse->currentText())));
    // No level is preselected, so that a pupil cannot be moved to the first level of the list by
    // default.
    CoursMAJE->setCurrentIndex(-1);
}

// Common walk of PassageMAJE_Click and SupprimeMAJE_Click. It hands the full list of entries and
// the selected row numbers to ParcoursPromotion, which applies traite to the pupils' records and
// returns the rows treated; those rows then leave ListAnc. An empty selection does nothing.
void Depart::parcoursMAJE(const std::function<bool(db::Recordset&)>& traite)
{
    QStringList entrees;
    QList<int> choisies;
    for (int i = 0; i < ListAnc->count(); ++i) {
        entrees << ListAnc->item(i)->text();
        if (ListAnc->item(i)->isSelected())
            choisies << i;
    }
    if (choisies.isEmpty())
        return;
    QList<int> traitees;
    try {
        traitees = ParcoursPromotion(entrees, choisies, traite);
    } catch (const plat::Error& e) {
        AfficheErreur(e, ui::vbExclamation);
    }
    // Removed from the highest row down, because each removal shifts the rows after it. With rows
    // 2 and 5, taking 5 first leaves 2 valid; taking 2 first would make 5 point to the entry that
    // was at 6.
    std::sort(traitees.begin(), traitees.end(), std::greater<int>());
    // takeItem detaches the entry and gives up its ownership, hence the delete.
    for (int i : traitees)
        delete ListAnc->takeItem(i);
    // The entries left (not found, or refused) wait unselected.
    ListAnc->clearSelection();
}

namespace {

// Adds the pupil's name to the error, so the user knows which of several selected pupils was
// refused. The recordset must still be on that pupil's record; a null field is shown as empty
// text.
void ErreurLigne(const plat::Error& e, const db::Recordset& rs)
{
    const auto champ = [&rs](const char* nom) {
        const QVariant v = rs.value(QString::fromUtf8(nom));
        return v.isNull() ? QString() : vb::Trim(v.toString());
    };
    ui::MsgBox(TexteErreur(e) + QLatin1Char(' ') + champ("Nom") + QLatin1Char(' ') + champ("Prénom"),
               ui::vbExclamation, TitrePromotion);
}

} // namespace

// Moves the selected pupils to the chosen teacher and level. The teachers are read once, before
// the walk, so every pupil of one click is treated with the same list.
void Depart::PassageMAJE_Click()
{
    const QString cle = ChoixClasse->currentText();
    const QString niveau = CoursMAJE->currentText();
    if (cle.isEmpty() || niveau.isEmpty()) {
        ui::MsgBox(QStringLiteral("Entrez l'Enseignant et le niveau choisi SVP..."), ui::vbExclamation,
                   TitrePromotion);
        return;
    }
    QList<FicheEnseignant> enseignants;
    try {
        enseignants = LitListeEnseignants();
    } catch (const plat::Error& e) {
        AfficheErreur(e, ui::vbExclamation);
        return;
    }
    // A pupil who left comes back only by the user's choice, asked with "Non" first.
    QStringList radies;
    // Only selected entries are gathered. The mark is cut from the end of the text so that the
    // question shows the bare name.
    for (int i = 0; i < ListAnc->count(); ++i)
        if (ListAnc->item(i)->isSelected() && EntreeRadiee(ListAnc->item(i)->text()))
            radies << ListAnc->item(i)->text().chopped(MarqueRadie.size());
    bool remet = false;
    if (!radies.isEmpty()) {
        const bool un = radies.size() == 1;
        remet = ui::MsgBox((un ? QStringLiteral("Parmi les élèves choisis, cet élève a été radié (il a quitté l'école) :")
                               : QStringLiteral("Parmi les élèves choisis, ces élèves ont été radiés (ils ont quitté "
                                                "l'école) :"))
                               + QStringLiteral("\n- ") + radies.join(QStringLiteral("\n- "))
                               + (un ? QStringLiteral("\n\nLe remettre dans l'effectif de la nouvelle année, dans la "
                                                      "classe choisie ?\nOui : il revient dans l'effectif (présences, "
                                                      "cantine, listes).\nNon : il reste radié, sans changer de "
                                                      "classe ; les autres élèves choisis changent de classe.")
                                     : QStringLiteral("\n\nLes remettre dans l'effectif de la nouvelle année, dans la "
                                                      "classe choisie ?\nOui : ils reviennent dans l'effectif "
                                                      "(présences, cantine, listes).\nNon : ils restent radiés, sans "
                                                      "changer de classe ; les autres élèves choisis changent de "
                                                      "classe.")),
                           ui::vbYesNo + ui::vbQuestion + ui::vbDefaultButton2, TitrePromotion)
              == ui::vbYes;
        // After a refusal the struck-off pupils are unselected, so the walk skips them and they
        // stay in the left list. If nobody else was selected, parcoursMAJE finds an empty
        // selection and returns.
        if (!remet)
            for (int i = 0; i < ListAnc->count(); ++i)
                if (EntreeRadiee(ListAnc->item(i)->text()))
                    ListAnc->item(i)->setSelected(false);
    }
    // The captures by reference hold because parcoursMAJE runs the callback before it returns. The
    // callback's result tells whether the entry was treated: false keeps it in ListAnc and lets
    // the walk go on to the next pupil.
    parcoursMAJE([&](db::Recordset& rs) {
        try {
            PromeutLigne(rs, cle, niveau, enseignants, remet);
        } catch (const plat::Error& e) {
            ErreurLigne(e, rs);
            return false;
        }
        // A row is added only once the promotion has succeeded, so a refused pupil does not appear
        // in the new list.
        const int r = ListNouv->rowCount();
        ListNouv->setRowCount(r + 1);
        const QString cellules[] = {vb::Trim(rs.value(QStringLiteral("Nom")).toString()),
                                    vb::Trim(rs.value(QStringLiteral("Prénom")).toString()), vb::Trim(niveau)};
        // The table takes ownership of each item, so none is deleted here.
        for (int c = 0; c < 3; ++c)
            ListNouv->setItem(r, c, new QTableWidgetItem(cellules[c]));
        return true;
    });
}

// Deletes the record of each selected pupil through the common walk. A deletion that fails is
// shown with the pupil's name and leaves the entry in the list; the new list is not touched.
void Depart::SupprimeMAJE_Click()
{
    parcoursMAJE([](db::Recordset& rs) {
        try {
            rs.Delete();
        } catch (const plat::Error& e) {
            ErreurLigne(e, rs);
            return false;
        }
        return true;
    });
}

void Depart::TermineMAJE_Click()
{
    // A rebuild that fails is shown; the panel closes all the same.
    fpresences_Click();
    // The change of school year ends here.
    try {
        // Erased after the attendance file's rebuild, so a program ended during that rebuild still
        // finds the change marked as in progress.
        EffaceMarqueChangement();
    } catch (const plat::Error& e) {
        AfficheErreur(e, ui::vbExclamation);
    }
    ActiveBoutonsModules();
    CadreMAJE->hide();
    // The tabs hidden by PrepareMigration come back only in the state it set. The parameter and
    // file tabs are first put on their first pages, so the user does not return to the page that
    // launches the change.
    if (EtatApplication() == QLatin1String("N")) {
        selectionneOngletPar(0);
        OngletFic->setCurrentIndex(0);
        OngletGen->show();
    }
}
