/*
 * Builds the accounts form and steers it: the constructor lays out the frame, the seven tabs and
 * the menus, and Form_Load then prepares the data files and shows the first operation. After that,
 * control comes in through the signals: a change of tab goes to ChangeOnglet, which loads what the
 * chosen tab shows. An entry being typed on the first tab is guarded by saisieReglee, asked before
 * the tab or the module is left. The repair and the reset change the accounts files under the
 * GroupeComptes lock and tell the user the outcome once it is released.
 */
#include "accounts/finans.h"
#include "accounts/creation.h"
#include "accounts/reparation.h"
#include "kernel/globals.h"
#include "kernel/messages.h"
#include "kernel/procgen2.h"
#include "kernel/saisiereprise.h"
#include "kernel/verroudonnees.h"
#include "platform/error.h"
#include "platform/files.h"
#include "ui/controls.h"
#include "ui/dialogs.h"
#include "ui/formstyle.h"
#include "ui/help.h"
#include "ui/twips.h"
#include <QAction>
#include <QEvent>
#include <QCheckBox>
#include <QGroupBox>
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QRadioButton>
#include <QSignalBlocker>
#include <QTabBar>
#include <QTabWidget>

namespace {

// The controls of a tab are placed from the top left corner of the tab control, its row of
// tabs included, so each page holds them in a sheet the size of the whole control, drawn up
// and left by the place the tab control gives the page.
class Feuille : public QObject {
public:
    // The page is the QObject parent, so this watcher is destroyed with it and the caller keeps no
    // pointer to delete.
    Feuille(QTabWidget* onglets, QWidget* page, QWidget* feuille)
        : QObject(page), onglets_(onglets), page_(page), feuille_(feuille)
    {
        // Both the page and its parent are watched: the offset from the tab control to the page
        // also changes when the parent moves inside the control while the page stays put within
        // it.
        page->installEventFilter(this);
        if (page->parentWidget())
            page->parentWidget()->installEventFilter(this);
    }

    // Only observes: false lets the event go on to the widget it was meant for. The sheet itself
    // is not watched, so the setGeometry in cale does not bring the filter back here.
    bool eventFilter(QObject*, QEvent* e) override
    {
        if (e->type() == QEvent::Move || e->type() == QEvent::Resize || e->type() == QEvent::Show)
            cale();
        return false;
    }

    void cale()
    {
        // mapTo gives the page's corner as seen from the tab control, and its negative brings the
        // sheet's corner back onto the control's. With the page at (2, 24), the sheet goes to (-2,
        // -24), and a control at (10, 40) in the sheet appears at (8, 16) in the page, still (10,
        // 40) from the tab control.
        feuille_->setGeometry(QRect(-page_->mapTo(onglets_, QPoint()), onglets_->size()));
    }

private:
    QTabWidget* onglets_;
    QWidget* page_;
    QWidget* feuille_;
};

// Returns the widget that the tab's controls must take as parent: the page itself with dansLaPage,
// otherwise the sheet laid over it.
QWidget* page(QTabWidget* onglets, const QString& titre, bool dansLaPage = false)
{
    auto* p = new QWidget(onglets);
    // Must come before the Feuille is made: addTab gives the page its final parent inside the tab
    // control, and that parent is the one the Feuille watches.
    onglets->addTab(p, titre);
    if (dansLaPage)
        return p;
    // cale is called by hand once, because the filter reacts only to later events and the sheet
    // would keep its default geometry until the first of them.
    auto* feuille = new QWidget(p);
    (new Feuille(onglets, p, feuille))->cale();
    return feuille;
}

} // namespace

Finans::Finans() : FormulaireModule(QStringLiteral("Finans"))
{
    setWindowTitle(QStringLiteral(" "));
    CadreFond = new ui::Panel(fond(), QStringLiteral("CadreFond"));
    Ongletgen = new QTabWidget(CadreFond);
    Ongletgen->setObjectName(QStringLiteral("Ongletgen"));
    ui::place(Ongletgen, 60, 60, 9135, 4860);
    ui::setTag(Ongletgen, QStringLiteral("Choisissez l'onglet de l'opération que vous souhaitez effectuer."));
    // Tabs no wider than their caption and a little room on each side, so that the seven fit in
    // the row, as they did on the 3-D tab control.
    Ongletgen->tabBar()->setStyle(new ui::OngletsSerres(Ongletgen->tabBar()));
    // The entry tab alone is laid out within its page, below the row of tabs.
    QWidget* pageSaisies = page(Ongletgen, QStringLiteral("Saisies"), true);
    // The order of these calls sets the tab indexes, from 0 for "Saisies" to 6 for "Paramètres
    // divers". The switch in ChangeOnglet and its test for tab 0 rely on them, so a tab added or
    // moved here must be followed there.
    QWidget* pageBilans = page(Ongletgen, QStringLiteral("Bilans et soldes"));
    QWidget* pageListes = page(Ongletgen, QStringLiteral("Listes des Opérations"));
    QWidget* pageComptes = page(Ongletgen, QStringLiteral("Comptes"));
    QWidget* pageClasses = page(Ongletgen, QStringLiteral("Classes"));
    QWidget* pageChapitres = page(Ongletgen, QStringLiteral("Chapitres"));
    QWidget* pageDivers = page(Ongletgen, QStringLiteral("Paramètres divers"));
    // The tab control ends at 60 + 4860 = 4920, so Note starts just below it at 4980 and ends at
    // 5655, within the 5775 that CentreCadre gives the frame.
    Note = new ui::Panel(CadreFond, QStringLiteral("Note"));
    ui::place(Note, 120, 4980, 9015, 675);
    setHelpPanel(Note);
    construitSaisies(pageSaisies);
    construitBilans(pageBilans);
    construitListes(pageListes);
    construitFiches(pageComptes, pageClasses, pageChapitres);
    construitParametres(pageDivers);
    construitMenus();
    hoverHelp(Ongletgen);
    // Connected last: adding the first tab already emits currentChanged, and ChangeOnglet would
    // then run on controls still null.
    handle(Ongletgen, &QTabWidget::currentChanged, [this] { ChangeOnglet(); });
}

void Finans::construitParametres(QWidget* p)
{
    MiseAZero = new QPushButton(QStringLiteral("Remettre les Finances à 0"), p);
    MiseAZero->setObjectName(QStringLiteral("MiseAZero"));
    ui::place(MiseAZero, 600, 3570, 7845, 435);
    ui::setTag(MiseAZero, QStringLiteral("Ce bouton met de côté les opérations, et les fichiers cochés, puis les "
                                         "remet à 0."));
    handle(MiseAZero, &QPushButton::clicked, [this] { MiseAZero_Click(); });
    SSFrame1 = new QGroupBox(p);
    SSFrame1->setObjectName(QStringLiteral("SSFrame1"));
    ui::place(SSFrame1, 360, 1200, 8475, 2985);
    // The button and the frame are siblings and overlap: the frame spans 1200 to 4185 in height,
    // the button 3570 to 4005. The frame, created later, would lie on top and take the clicks
    // without this.
    MiseAZero->raise();
    // The boxes are children of SSFrame1, so the frame must exist first and the positions count
    // from its corner. The columns 90, 2880 and 5670 leave 90 between boxes 2700 wide.
    auto coche = [this](const char* nom, const char* texte, int x, int y, const char* aide) {
        auto* c = new QCheckBox(QString::fromUtf8(texte), SSFrame1);
        c->setObjectName(QString::fromUtf8(nom));
        ui::place(c, x, y, 2700, 255);
        ui::setTag(c, QString::fromUtf8(aide));
        return c;
    };
    Eff1 = coche("Eff1", "Effacement de tous les comptes", 90, 1110,
                 "Cochez cette case pour effacer aussi tous les comptes lors de la remise à 0.");
    Eff2 = coche("Eff2", "Effacement de toutes les classes", 2880, 1140,
                 "Cochez cette case pour effacer aussi toutes les classes lors de la remise à 0.");
    Eff3 = coche("Eff3", "Effacement de tous les chapitres", 5670, 1140,
                 "Cochez cette case pour effacer aussi tous les chapitres lors de la remise à 0.");
    Label44 = new QLabel(QStringLiteral("Cochez les options voulues avant de cliquer sur le bouton \"Remettre les "
                                        "Crédits à 0\". Si aucune option n'est cochée, seules les opérations sont "
                                        "effacées et les soldes remis à 0. Le fichier actuel est sauvegardé "
                                        "automatiquement avant la remise à 0."),
                         SSFrame1);
    Label44->setObjectName(QStringLiteral("Label44"));
    ui::place(Label44, 120, 300, 8265, 675);
    Label44->setAlignment(Qt::AlignCenter);
    Label44->setWordWrap(true);
    Label44->setStyleSheet(QStringLiteral("color: rgb(128, 0, 0);"));
    Label43 = new QLabel(QStringLiteral("Dans tous les cas choisis, les soldes sont remis à 0 : donnez ensuite les "
                                        "nouvelles sommes de départ sur les onglets avant de commencer une "
                                        "nouvelle période. Toutes les opérations sont effacées."),
                         SSFrame1);
    Label43->setObjectName(QStringLiteral("Label43"));
    ui::place(Label43, 180, 1590, 8235, 765);
    Label43->setWordWrap(true);
    Label43->setStyleSheet(QStringLiteral("color: rgb(0, 0, 128);"));
    hoverHelp({MiseAZero, Eff1, Eff2, Eff3});
    // The options are ticked before the button that acts on them.
    ui::setKeyOrder({Eff1, Eff2, Eff3}, MiseAZero, {});
}

void Finans::construitMenus()
{
    fichier = AjouteMenu(this, QStringLiteral("fichier"), QStringLiteral("&Fichier"));
    M_Imprimer = AjouteElement(fichier, QStringLiteral("M_Imprimer"), QStringLiteral("&Imprimer"),
                               QKeySequence(Qt::CTRL | Qt::Key_I));
    // Hands over ~liste.txt as it stands, so what is printed is the last list or statement
    // written, whichever tab is in front.
    handle(M_Imprimer, &QAction::triggered, [this] { OuvreListeTexte(); });
    quitte = AjouteElement(fichier, QStringLiteral("quitte"), QStringLiteral("&Quitter le module"),
                           QKeySequence(Qt::CTRL | Qt::Key_Q));
    handle(quitte, &QAction::triggered, [this] { QuitterModule(); });
    para = AjouteMenu(this, QStringLiteral("para"), QStringLiteral("P&aramètres"));
    M_Reparation = AjouteElement(para, QStringLiteral("M_Reparation"), QStringLiteral("&Réparation des bases"));
    handle(M_Reparation, &QAction::triggered, [this] { ReparationBases(); });
    para1 = AjouteElement(para, QStringLiteral("para1"), QStringLiteral("Paramètrer les &Comptes"),
                          QKeySequence(Qt::CTRL | Qt::Key_C));
    handle(para1, &QAction::triggered, [this] { ChargeListeComptes(); });
    para2 = AjouteElement(para, QStringLiteral("para2"), QStringLiteral("Paramètrer les Cla&sses"),
                          QKeySequence(Qt::CTRL | Qt::Key_O));
    handle(para2, &QAction::triggered, [this] { ChargeListeClasses(); });
    Para3 = AjouteElement(para, QStringLiteral("Para3"), QStringLiteral("Paramètrer les C&hapitres"),
                          QKeySequence(Qt::CTRL | Qt::Key_H));
    handle(Para3, &QAction::triggered, [this] { ChargeListeChapitres(); });
    para4 = AjouteElement(para, QStringLiteral("para4"), QStringLiteral("Paramètres &Divers"),
                          QKeySequence(Qt::CTRL | Qt::Key_D));
    afficher = AjouteMenu(this, QStringLiteral("afficher"), QStringLiteral("Affi&cher"));
    M_Saisie = AjouteElement(afficher, QStringLiteral("M_Saisie"), QStringLiteral("&Saisie des Opérations"),
                             QKeySequence(Qt::Key_F2));
    M_Soldes = AjouteElement(afficher, QStringLiteral("M_Soldes"), QStringLiteral("&Affichage des Soldes"),
                             QKeySequence(Qt::Key_F3));
    handle(M_Soldes, &QAction::triggered, [this] { OngletBilans(); });
    // The object name carries an accent that the C++ member does not: a search by name must use
    // "M_listOpé".
    M_listOpe = AjouteElement(afficher, QStringLiteral("M_listOpé"), QStringLiteral("&Lister les Opérations"),
                              QKeySequence(Qt::Key_F4));
    handle(M_listOpe, &QAction::triggered, [this] { OngletListes(); });
    aaaa = AjouteMenu(this, QStringLiteral("aaaa"), QStringLiteral("&?"));
    maide = AjouteElement(aaaa, QStringLiteral("maide"), QStringLiteral("&Aide"), QKeySequence(Qt::Key_F1));
    connectHelpCommand(maide);
    aaaa->addSeparator();
    propos = AjouteElement(aaaa, QStringLiteral("propos"), QStringLiteral("A &Propos"));
    handle(propos, &QAction::triggered, [] { AfficheAPropos(); });
}

// Built anew at each call, so an action does not work on a folder kept from an earlier one. The
// fallback lets callers such as Form_Load call this outside their try block when the folder cannot
// be resolved.
FichiersFinanciers Finans::fichiers() const
{
    try {
        return FichiersFinanciers(DossierDonneesResolu());
    } catch (const plat::Error&) {
        // A folder that cannot be found raises its error where its files are used.
        return FichiersFinanciers(DossierDonnees);
    }
}

void Finans::Form_Load()
{
    RubriqueAide = 15;
    CentreCadre();
    // Everything that acts on an operation starts disabled. An error raised before the Finances
    // file is found leaves these buttons so; the branches below enable only what their case
    // allows.
    for (QWidget* b : std::initializer_list<QWidget*>{ajouter, Annulop, Valider, pointer, supprimer, compte2,
                                                      Organisme2, Chapitre2})
        b->setEnabled(false);
    OuvreModule(*this);
    const FichiersFinanciers f = fichiers();
    try {
        // Runs before any operation is read, so that the display follows the completed change. A
        // refused journal is reported and the load goes on; any other error is thrown to the catch
        // below, and nothing is displayed.
        const FinChangementInterrompu fin = TermineChangementInterrompu(f);
        // A journal not played is said, and the accounts are still shown as they are.
        if (fin.journalRefuse)
            ui::MsgBox(fin.issue.error->description(), ui::vbExclamation, QStringLiteral("Comptes"));
        else if (fin.issue.error)
            throw *fin.issue.error;
        // An empty result counts as false: the message appears only when a change was really
        // completed.
        if (fin.issue.result.value_or(false))
            ui::MsgBox(QStringLiteral("Une modification des comptes avait été interrompue (programme arrêté, ou "
                                      "écriture refusée) : elle vient d'être terminée."),
                       ui::vbInformation, QStringLiteral("Comptes"));
        // Said at each opening until the repair takes it away.
        if (const QString avis = AvisJournalMisDeCote(f); !avis.isEmpty() && !fin.journalRefuse)
            ui::MsgBox(avis, ui::vbExclamation, QStringLiteral("Comptes"));
        // Three cases, tested in order: the Finances file exists and is shown; it does not, but
        // one of two .mdb files is there, and no creation is offered; neither is there, and the
        // user is asked. The .mdb names are joined straight to DossierDonnees, which must
        // therefore end with a separator.
        if (f.existe(Fichier::Finances)) {
            for (QWidget* b : std::initializer_list<QWidget*>{ajouter, precedent, suivant, pointer, supprimer})
                b->setEnabled(true);
            Soldes->hide();
            AffichePremiereOperation();
            AfficheTous->setChecked(true);
            // Set together with the tick, so that the remembered option and the button shown agree
            // before the display is run again.
            optionCochee_ = AfficheTous;
            AffichePremiereOperation();
        } else if (plat::fileExists(DossierDonnees + QStringLiteral("finances2.mdb"))
                   || plat::fileExists(DossierDonnees + QStringLiteral("finances.mdb"))) {
            ProcedureVide();
        } else if (ui::MsgBox(QStringLiteral("Il n'existe pas de fichier financier. voulez-vous le créer ?"),
                              ui::vbYesNo, QStringLiteral("Création d'un fichier financier"))
                   == ui::vbYes) {
            CreeFichiersFinanciers(f);
            // After a creation only the entry button is enabled; browsing, pointing and deletion
            // stay off.
            ajouter->setEnabled(true);
        }
    } catch (const plat::Error& e) {
        AfficheErreur(e, ui::vbExclamation);
    }
}

// Uses the same units as ui::place. On a screen of 15255 by 12000 the frame goes to (3000, 3000),
// where its own height of 5775 would have put its top near 3112. A screen narrower than 9255 gives
// a negative left edge.
void Finans::CentreCadre()
{
    // 6000 rather than the frame's height in the top, so the frame sits a little high.
    ui::place(CadreFond, (ui::screenWidth() - 9255) / 2, (ui::screenHeight() - 6000) / 2, 9255, 5775);
}

// The menu and the button of the statements tab both come here, so the question about an open
// entry is asked on either way out.
void Finans::QuitterModule()
{
    // Every action of the module closes its files: nothing is open here. An entry typed is
    // dropped only once the user agreed.
    if (!saisieReglee())
        return;
    RetourDepart();
}

// ongletPrecedent_ is the last tab accepted, while currentIndex is already the new one. With an
// entry open, a click on tab 3 arrives here with 0 and 3; if the user keeps the entry, the control
// returns to 0 and ongletPrecedent_ has not moved.
void Finans::ChangeOnglet()
{
    const int onglet = Ongletgen->currentIndex();
    // An entry lives on its tab only: left by any way, it ends through the gate, and a refusal
    // brings the entry's tab back with the entry as it was.
    if (ongletPrecedent_ == 0 && onglet != 0 && !saisieReglee()) {
        // Without the blocker, going back to tab 0 would emit currentChanged and re-enter this
        // method, whose case 0 displays the first operation over the entry just kept. Signals
        // resume when the block is left.
        const QSignalBlocker silence(Ongletgen);
        Ongletgen->setCurrentIndex(0);
        return;
    }
    // Recorded only once the gate has let the change through; earlier, a refusal would leave the
    // wrong tab remembered and the next departure from the entry would go unchecked.
    ongletPrecedent_ = onglet;
    switch (onglet) {
    case 0:
        AffichePremiereOperation();
        break;
    case 1:
        OngletBilans();
        break;
    case 2:
        OngletListes();
        break;
    case 3:
        ChargeListeComptes();
        break;
    case 4:
        ChargeListeClasses();
        break;
    case 5:
        ChargeListeChapitres();
        break;
    case 6:
        ProcedureVide();
        break;
    default:
        break;
    }
}

void Finans::ReparationBases()
{
    Note->setCaption(QStringLiteral("----- VEUILLEZ PATIENTER, SVP, TRAVAIL EN COURS ---------"));
    // The lambda is called on the spot to bound the life of sablier: the hourglass ends with the
    // work, before any message box opens.
    const auto issue = [this] {
        const ui::Hourglass sablier;
        const FichiersFinanciers f = fichiers();
        // RecalculeBases takes the VerrouComptes as an argument, so it can be called only from
        // code that has been handed the lock. A failure comes back in issue and is reported after
        // the lock is released.
        return plat::writeUnder<GroupeComptes>(
            f.dossier(), [&](const VerrouComptes& verrou) { RecalculeBases(f, verrou); });
    }();
    Note->setCaption(QString());
    // The closing message depends on DitEcriture returning true.
    if (DitEcriture(issue))
        ui::MsgBox(QStringLiteral("Réparation terminée."));
}

// Checks and questions come first, then the write under the lock, then the report. Each early
// return skips the success message at the end.
void Finans::MiseAZero_Click()
{
    try {
        const FichiersFinanciers f = fichiers();
        // The positions matter: 0 for accounts, 1 for classes, 2 for chapters. The same array goes
        // to CopiesPossibles and RemetAZero, and efface[0] decides below whether an account is
        // asked for.
        const std::array<bool, 3> efface{Eff1->isChecked(), Eff2->isChecked(), Eff3->isChecked()};
        if (!CopiesPossibles(f, efface))
            return;
        // The first account asked before the lock is taken: never held while the user types.
        SaisieReprise saisie(QStringLiteral("remettre les comptes à 0"), QString());
        // An account is asked for only when the accounts are to be erased; otherwise a default
        // FicheCompte is passed along.
        const FicheCompte premier = efface[0] ? DemandePremierCompte(&saisie) : FicheCompte{};
        const auto issue = saisie.issue(plat::writeUnder<GroupeComptes>(f.dossier(), [&](const VerrouComptes& verrou) {
            return RemetAZero(f, verrou, efface, premier);
        }));
        // Thrown again so that a failure of the write ends in the same catch as one met before it.
        // Past this test, issue.result is read without a further check.
        if (issue.error)
            throw *issue.error;
        // Copies made by another program meanwhile: said once the lock is let go.
        if (const std::optional<Fichier> sans = *issue.result) {
            // A value here names the file for which no copy could be made, and the method ends
            // without announcing a reset. An empty optional means the reset went through.
            CopiesEpuisees(*sans);
            return;
        }
    } catch (const plat::Error& e) {
        AfficheErreur(e, ui::vbExclamation);
        return;
    }
    ui::MsgBox(QStringLiteral("Remise à 0 effectuée"), ui::vbInformation, QStringLiteral("Mise à 0"));
}
