/*
 * Builds the tools window and governs which of its panels is on screen. The choice of tools shows
 * first; a tool's opener swaps it for that tool's panel through ouvrePanneau, and fermePanneau
 * swaps them back. The buttons and the menu lead to the tools, but the menu also works while a
 * panel is open, so it closes that one first. Before a panel is closed by the menu or Escape, or
 * the module is left, fichesReglees settles what was typed in the notepad and phone book, and its
 * refusal stops the move.
 */
#include "tools/outils.h"
#include "db/recordset.h"
#include "kernel/globals.h"
#include "kernel/messages.h"
#include "platform/error.h"
#include "tools/certificats.h"
#include "tools/controles.h"
#include "ui/controls.h"
#include "ui/datacontrol.h"
#include "ui/dialogs.h"
#include "ui/events.h"
#include "ui/form.h"
#include "ui/help.h"
#include "ui/twips.h"
#include <QAction>
#include <QApplication>
#include <QListWidget>
#include <QMenu>
#include <QPushButton>
#include <QRadioButton>
#include <QStyle>
#include <functional>

namespace {

// Panels start hidden, so that Form_Load can show the choice alone.
ui::Panel* panneau(QWidget* parent, const QString& nom)
{
    auto* p = new ui::Panel(parent, nom);
    p->hide();
    return p;
}

} // namespace

outils::outils() : FormulaireModule(QStringLiteral("outils"))
{
    setWindowTitle(QStringLiteral("OUTILS"));
    ui::setTag(this, QStringLiteral("Accès aux statistiques, listes, certificats, électeurs etc."));
    // The builders run before the Escape loop at the end, which takes the panel pointers they
    // fill; until then these are null.
    construitChoix();
    construitStatistiques();
    construitChoixEleves();
    construitChoixElect();
    construitDocuments();
    construitBlocNotes();
    construitAgenda();
    construitMenus();

    Data1 = new ui::DataControl(fond());
    Data1->setObjectName(QStringLiteral("Data1"));
    Data1->hide();
    // Exists though no tool uses it: QuitterModule calls all four data controls without testing
    // their pointers.
    Data4 = new ui::DataControl(fond());
    Data4->setObjectName(QStringLiteral("Data4"));
    Data4->hide();
    // Escape, which no control of a panel keeps, leaves it as its close button does.
    for (QWidget* p : {CadreStat, ChoixEleves, ChoixElect, CadreDocu, blocN, telep})
        ui::onKeyDown(p, [this](int& touche, int) {
            if (touche != ui::vbKeyEscape)
                return;
            touche = 0;
            fermePanneauOuvert();
        });
}

void outils::construitChoix()
{
    Choix = panneau(fond(), QStringLiteral("Choix"));
    Panel3D1 = new ui::Panel(Choix, QStringLiteral("Panel3D1"));
    Panel3D1->setCaption(QStringLiteral("Choisissez votre outil"));
    ui::place(Panel3D1, 120, 120, 8895, 495);
    Panel3D2 = new ui::Panel(Choix, QStringLiteral("Panel3D2"));
    ui::place(Panel3D2, 120, 720, 8895, 3825);

    // Each row carries the address of a form field, which the loop fills with the button it makes.
    // The grid has room for these eight only: a ninth would fall at x = 120, y = 120 + 2 * 915 =
    // 1950, on top of Sortie_module.
    const struct {
        QPushButton** membre;
        const char* nom;
        const char* texte;
        const char* tag;
        void (outils::*action)();
    } outilsDuChoix[] = {
        {&BStatistiques, "BStatistiques", "Statistiques",
         "Pour faire des statistiques à partir des données entrées dans Perlinor. Pour des statistiques à envoyer à "
         "votre IEN, passez plutôt au module \"Vozoroz Uvadu\" qui est plus complet.",
         &outils::EditeStatistiques},
        {&BElecteurs, "BElecteurs", "Liste des Electeurs",
         "Pour faire la liste des électeurs de votre école. Cette liste est paramétrable, avec ou sans les adresses, "
         "par classe ou par o. alphabétique, pour émargement (avec lignes séparatrices) ou liste simple, etc.",
         &outils::EnteteElecteurs},
        {&BCertificat, "BCertificat", "Certificat de Scolarité",
         "Pour faire des certificats de scolarité aux élèves normalement inscrits dans l'école.",
         &outils::BCertificat_Click},
        {&blocnotes, "blocnotes", "Bloc-Notes",
         "Un Bloc Note qui permet de marquer plus particulièrement des rendez-vous, avec alarme pour le jour "
         "concerné. Ce jour là, le logiciel vous avertit qu'il y a un évènement de prévu.",
         &outils::OuvreBlocNotes},
        {&BRadiation, "BRadiation", "Certificat de Radiation",
         "Pour faire des certificats de radiation. Attention, on ne peut choisir que parmi les élèves radiés, et non "
         "parmi les autres.",
         &outils::BRadiation_Click},
        {&BAPE, "BAPE", "Listes pour A.P.E.",
         "Pour editer des listes des familles qui peuvent être remises aux APE, sur leur demande.",
         &outils::BAPE_Click},
        {&BBulletins, "BBulletins", "Documents divers",
         "Des documents, créés dans différents logiciels, peuvent être consultés ou modifiés de Perlinor. Il suffit "
         "qu'ils soient correctement paramétrés pour pouvoir être lancés en double-cliquant dessus.",
         &outils::ChargeDocuments},
        {&Numtel, "Numtel", "Téléphones Divers", "Petit agenda qui permet d'entrer des adresses et n° de téléphone.",
         &outils::OuvreAgenda},
    };
    int i = 0;
    for (const auto& o : outilsDuChoix) {
        QPushButton* b = bouton(Panel3D2, QString::fromUtf8(o.nom), QString::fromUtf8(o.texte), 120 + (i % 4) * 2160,
                                120 + (i / 4) * 915, 2100, 855);
        *o.membre = b;
        ui::setTag(b, QString::fromUtf8(o.tag));
        // The method pointer is copied into the handler, because the table and o are gone by the
        // time the button is clicked.
        handle(b, &QPushButton::clicked, [this, action = o.action] { (this->*action)(); });
        hoverHelp(b);
        ++i;
    }
    // A picture button across the four columns.
    Sortie_module = bouton(Panel3D2, QStringLiteral("Sortie_module"), QString(), 120, 1950, 8655, 615);
    Sortie_module->setIcon(ui::standardIcon(nullptr, QStyle::SP_ArrowBack));
    ui::setTag(Sortie_module, QStringLiteral("Pour retourner au module de départ."));
    handle(Sortie_module, &QPushButton::clicked, [this] { QuitterModule(); });
    Note2 = new ui::Panel(Panel3D2, QStringLiteral("Note2"));
    ui::place(Note2, 120, 2685, 8655, 1020);
    ui::setTag(Note2, QStringLiteral("La présente aide contextuelle"));
    hoverHelp({Sortie_module, Note2});
    // Note2 becomes the place where the tags set above are displayed, its own included.
    setHelpPanel(Note2);
}

void outils::construitMenus()
{
    A_outil = AjouteMenu(this, QStringLiteral("A_outil"), QStringLiteral("Accès aux &Outils"));
    // The items run the same methods as the buttons, save the A.P.E. one, which goes to
    // PrepareListesAPE where the button goes to BAPE_Click. Each shortcut is Ctrl with the key
    // given here, so two rows must not share a key.
    const struct {
        QAction** membre;
        const char* nom;
        const char* texte;
        Qt::Key touche;
        void (outils::*action)();
    } elements[] = {
        {&MCertificat, "MCertificat", "&Certificat de Scolarité", Qt::Key_C, &outils::BCertificat_Click},
        {&MRadiation, "MRadiation", "Certificat de &Radiation", Qt::Key_R, &outils::BRadiation_Click},
        {&mbulletins, "mbulletins", "&Documents divers", Qt::Key_D, &outils::ChargeDocuments},
        {&MElecteurs, "MElecteurs", "Liste des &Electeurs", Qt::Key_E, &outils::EnteteElecteurs},
        {&M_APE, "M_APE", "Listes pour les &A.P.E.", Qt::Key_A, &outils::PrepareListesAPE},
        {&Noter2, "Noter2", "&Bloc Notes", Qt::Key_B, &outils::OuvreBlocNotes},
        {&T_Tele, "T_Télé", "&Téléphones Divers", Qt::Key_T, &outils::OuvreAgenda},
        {&MStatistiques, "MStatistiques", "&Statistiques", Qt::Key_S, &outils::EditeStatistiques},
    };
    for (const auto& e : elements) {
        *e.membre = AjouteElement(A_outil, QString::fromUtf8(e.nom), QString::fromUtf8(e.texte),
                                  QKeySequence(Qt::CTRL | e.touche));
        // One panel at a time: the one open is closed first.
        handle(*e.membre, &QAction::triggered, [this, action = e.action] {
            // A false means the user stays on his typing, and the tool asked for is then not
            // opened.
            if (fermePanneauOuvert())
                (this->*action)();
        });
    }
    A_outil->addSeparator();
    quitte = AjouteElement(A_outil, QStringLiteral("quitte"), QStringLiteral("&Quitter le module"),
                           QKeySequence(Qt::CTRL | Qt::Key_Q));
    // Needs no fermePanneauOuvert, as QuitterModule settles the typing itself.
    handle(quitte, &QAction::triggered, [this] { QuitterModule(); });
    aaaa = AjouteMenu(this, QStringLiteral("aaaa"), QStringLiteral("&?"));
    Maide = AjouteElement(aaaa, QStringLiteral("Maide"), QStringLiteral("&Aide"), QKeySequence(Qt::Key_F1));
    connectHelpCommand(Maide);
    aaaa->addSeparator();
    propos = AjouteElement(aaaa, QStringLiteral("propos"), QStringLiteral("A &Propos"));
    handle(propos, &QAction::triggered, [] { AfficheAPropos(); });
}

void outils::Form_Load()
{
    RubriqueAide = 16;
    // The panels are placed while all are still hidden, then the choice alone is shown.
    DisposePanneaux();
    Choix->show();
    OuvreModule(*this);
}

void outils::DisposePanneaux()
{
    // constante stands in for the height when centring, and hauteur is the real one. Where
    // constante is larger the panel sits higher by half the difference: for Choix (5500 - 4665) /
    // 2 = 417.5. For telep and blocN the two are equal, which centres them exactly.
    const struct {
        QWidget* panneau;
        int largeur, hauteur, constante;
    } panneaux[] = {
        {Choix, 9135, 4665, 5500},   {ChoixElect, 9135, 3750, 4100}, {CadreStat, 9135, 6135, 6600},
        {ChoixEleves, 4815, 5535, 6000}, {CadreDocu, 6255, 4785, 5000}, {telep, 8532, 5676, 5676},
        {blocN, 8532, 5676, 5676},
    };
    const float ecranL = float(ui::screenWidth());
    const float ecranH = float(ui::screenHeight());
    for (const auto& p : panneaux) {
        // Single precision, as the layout was always computed; five panels sit above the middle.
        const float gauche = (ecranL - float(p.largeur)) / 2.0f;
        const float haut = (ecranH - float(p.constante)) / 2.0f;
        // Halves are rounded here, not cut: on a screen 15360 wide, Choix gets (15360 - 9135) / 2
        // = 3112.5 and is placed at 3113.
        ui::place(p.panneau, qRound(gauche), qRound(haut), p.largeur, p.hauteur);
    }
}

// Picks the help panel by where the control sits. A widget is not its own ancestor in Qt, so
// ChoixEleves itself would count with the rest and use Note2.
void outils::mouseMoveOn(QWidget* control, int xTwips, int yTwips)
{
    // The pupil-choice panel has a help panel of its own, which shows even while hidden.
    ui::AfficheAideNote(control, xTwips, yTwips, ChoixEleves->isAncestorOf(control) ? Note : Note2);
}

// Hides the choice and nothing else, so any other tool's panel must be closed beforehand. From a
// button that holds by itself, the choice being hidden while a panel is open; the menu sees to it
// with fermePanneauOuvert.
void outils::ouvrePanneau(QWidget* panneau)
{
    Choix->hide();
    panneau->show();
    panneau->raise();
    // The button that opened it is hidden with the choice: the panel goes on from its first list
    // or box (the notepad and the phone book choose theirs).
    QWidget* premier = panneau == CadreStat ? static_cast<QWidget*>(ListStat)
        : panneau == ChoixEleves            ? static_cast<QWidget*>(Listeleves)
        : panneau == CadreDocu              ? static_cast<QWidget*>(ListDoc)
        : panneau == ChoixElect             ? (Option2->isChecked() ? Option2 : Option1)
                                            : nullptr;
    if (premier)
        premier->setFocus(Qt::TabFocusReason);
}

// Takes the notepad, then the phone book, and stops at the first refusal. When the phone book
// refuses, what was done for the notepad stands, so a change written there stays written.
bool outils::fichesReglees()
{
    for (ui::DataControl* d : {Data3, Data2}) {
        const db::Recordset* rs = d->Recordset();
        // A note or an entry being added is stored only by its "Valider": asked, "Non" keeps it.
        if (rs && rs->editMode() == db::EditMode::AddNew) {
            // The question comes only if something was typed: an addition still untouched goes
            // through without one.
            if (d->DataChanged() && !ui::confirmDrop())
                return false;
            // The addition is neither stored nor cancelled here. It skips passes(), which would
            // write it, and is left for the caller to cancel.
            continue;
        }
        // A change of the note or entry shown is written on it, as a move writes it.
        if (!d->passes())
            return false;
    }
    return true;
}

// Works in three steps whose order matters: settle the typing, which may still be refused, then
// cancel what is left of an edit, then run the closer of the panel on show. Nothing is cancelled
// or hidden before the user has agreed. With no panel open, the last two steps do nothing.
bool outils::fermePanneauOuvert()
{
    if (!fichesReglees())
        return false;
    // An edit begun in the notepad or the phone book is dropped, their buttons at rest again.
    if (!blocN->isHidden() && (Data3->DataChanged() || B_Annuler->isEnabled()))
        B_Annuler_Click();
    if (!telep->isHidden() && (Data2->DataChanged() || T_Annuler->isEnabled()))
        T_Annuler_Click();
    // One panel serves three buttons, so ModeChoix tells which opened it: 1 gives BCertificat, 2
    // gives BRadiation, and both address lists, 3 and 4, give BAPE.
    QPushButton* boutonChoixEleves = ModeChoix == CertificatRadiation ? BRadiation
        : ModeChoix == CertificatScolarite                          ? BCertificat
                                                                    : BAPE;
    const struct {
        QWidget* panneau;
        std::function<void()> ferme;
        QPushButton* bouton;
    } panneaux[] = {
        {CadreStat, [this] { QuitteStat_Click(); }, BStatistiques},
        {ChoixEleves, [this] { AnnuleEl_Click(); }, boutonChoixEleves},
        {ChoixElect, [this] { fermePanneau(ChoixElect); }, BElecteurs},
        {CadreDocu, [this] { terminer_Click(); }, BBulletins},
        {blocN, [this] { B_Quitter_Click(); }, blocnotes},
        {telep, [this] { T_Quitter_Click(); }, Numtel},
    };
    for (const auto& p : panneaux) {
        // isHidden looks at the panel's own state, so a panel left open still counts as open if
        // the whole window is not on screen.
        if (p.panneau->isHidden())
            continue;
        p.ferme();
        // The focus comes after the closer, since the button sits on Choix, which is hidden as
        // long as the panel is open.
        p.bouton->setFocus(Qt::TabFocusReason);
    }
    return true;
}

// Settles no typing by itself: that must be done before the call.
void outils::fermePanneau(QWidget* panneau)
{
    panneau->hide();
    Choix->show();
}

// Leaves in four steps: the typing settled, pending edits cancelled, the data controls closed,
// then the return to the start module. Only the first can keep the user here through a refusal; a
// plat::Error in the next two is swallowed.
void outils::QuitterModule()
{
    // Every way out (the window's close box included) writes a change typed on its note or
    // entry, and asks before an addition is dropped.
    if (!fichesReglees())
        return;
    // A note or an entry being added is dropped once the user agreed. A control that was never
    // bound has nothing to close.
    for (ui::DataControl* d : {Data1, Data2, Data3, Data4}) {
        // The try is inside the loop, so a control that fails does not keep the next ones from
        // being cancelled.
        try {
            if (db::Recordset* rs = d->Recordset()) {
                // Catches edits as well as additions, and leaves alone a recordset with nothing
                // pending.
                if (rs->editMode() != db::EditMode::None)
                    rs->CancelUpdate();
                d->UpdateControls();
            }
        } catch (const plat::Error&) {
            // Leaving after the user agreed to drop the typing: a cancel that fails changes nothing stored.
        }
    }
    // A second loop, so that every cancel has been tried before the first control is closed.
    for (ui::DataControl* d : {Data1, Data2, Data3, Data4}) {
        try {
            d->Close();
        } catch (const plat::Error&) {
            // Leaving: a recordset that fails to close writes nothing more.
        }
    }
    RetourDepart();
}
