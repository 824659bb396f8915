/*
 * Builds the window through which a user picks one of five attendance services, then enters a day
 * or asks for a report. The constructor creates the panels and menus once, and later steps only
 * show, hide or relabel them. A choice made by button or menu goes through ChoisitService, which
 * stores the number in CodeModule, and PrepareService, which reads it back to set the texts and
 * day count. Reports are told apart by a number from 10 to 50, passed to DemarreRapport from both
 * the buttons and the menu, so the two tables must agree.
 */
#include "attendance/entry/presence.h"
#include "attendance/entry/registrejours.h"
#include "kernel/document.h"
#include "kernel/globals.h"
#include "kernel/messages.h"
#include "platform/error.h"
#include "platform/files.h"
#include "platform/rundocuments.h"
#include "ui/controls.h"
#include "ui/dialogs.h"
#include "ui/events.h"
#include "ui/forms.h"
#include "ui/twips.h"
#include <QAction>
#include <QFont>
#include <QLabel>
#include <QListWidget>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QStyle>
#include <cmath>

namespace {

// The parent owns the new button under Qt's rules, so callers keep the pointer but never delete
// it. The click is left unconnected here because each caller attaches its own handler.
QPushButton* bouton(QWidget* parent, const QString& nom, const QString& texte, int x, int y, int w, int h)
{
    auto* b = new QPushButton(texte, parent);
    b->setObjectName(nom);
    ui::place(b, x, y, w, h);
    return b;
}

// A button known by its picture only: the style's own, so that it shows without an icon theme.
QPushButton* image(QWidget* parent, const QString& nom, QStyle::StandardPixmap dessin, int x, int y, int w, int h)
{
    QPushButton* b = bouton(parent, nom, QString(), x, y, w, h);
    b->setIcon(ui::standardIcon(parent, dessin));
    // The size is read back after bouton has placed the button, so it is the real one in pixels.
    // The shorter side less 12 leaves a margin around the picture, with 16 as the floor: a 40 by
    // 29 button gets a 17 pixel icon, while a 30 by 20 one gets 16 instead of 8.
    const int cote = std::max(16, std::min(b->width(), b->height()) - 12);
    b->setIconSize(QSize(cote, cote));
    return b;
}

// Centring can leave half units, which lround takes to the nearest whole one, halves going away
// from zero: 1372.5 becomes 1373. A plain cast would cut them off instead.
void place(QWidget* w, const PositionPanneau& p)
{
    ui::place(w, int(std::lround(p.left)), int(std::lround(p.top)), p.width, p.height);
}

} // namespace

// Works from the two sizes alone and touches no widget, so it can be called before any panel
// exists. The sizes must be in the same unit as the panel sizes written here. The choice panel
// uses 6000 x 5000 for its position but 5535 x 4575 for its size, which puts it 232.5 left of and
// 212.5 above the exact centre.
PositionsPanneaux CalculePanneaux(int w, int h)
{
    // For w = 12000 and a width of 9255, left is 1372.5. Dividing by 2.0 keeps that half for the
    // rounding done in place. A screen narrower than the panel gives a negative left, so the panel
    // overflows equally on both sides: w = 9000 gives -127.5.
    const auto centre = [w, h](int largeur, int hauteur) {
        return PositionPanneau{(w - largeur) / 2.0, (h - hauteur) / 2.0, largeur, hauteur};
    };
    PositionsPanneaux p{};
    p.Saisie_3 = centre(9255, 6255);
    // The choice is centred as a panel of 6000 x 5000, a little above and left of the middle.
    p.ChoixGestion = {(w - 6000) / 2.0, (h - 5000) / 2.0, 5535, 4575};
    // The same size as Saisie_3, hence the same rectangle: when the state of a day is shown it
    // covers the entry frame exactly. Change both sizes together.
    p.grillaffiche = centre(9255, 6255);
    p.boutons = centre(4815, 1815);
    p.Boutaff = centre(7335, 2655);
    return p;
}

// Creates the whole window before Form_Load places the panels and decides which of them is seen.
Presence::Presence() : FormulaireModule(QStringLiteral("Presence"))
{
    // The caption names the service once one is prepared.
    setWindowTitle(QString());
    // Set on the form, this font passes down to the child widgets that do not set their own, as
    // Label2 does for the title.
    QFont police(QStringLiteral("MS Sans Serif"));
    police.setPointSizeF(8.25);
    police.setBold(true);
    setFont(police);

    // Qt stacks a later sibling above an earlier one, so the grid is built after the entry frame
    // it has to cover.
    construitChoix();
    construitBoutons();
    construitBoutaff();
    construitSaisie();
    construitGrille();
    construitMenus();
}

// This panel is not hidden when built, unlike boutons, Boutaff and grillaffiche, so it is what the
// user meets when no service is set yet.
void Presence::construitChoix()
{
    ChoixGestion = new ui::Panel(fond(), QStringLiteral("ChoixGestion"));
    Label2 = new QLabel(QStringLiteral("Choisissez la Gestion désirée"), ChoixGestion);
    Label2->setObjectName(QStringLiteral("Label2"));
    Label2->setAlignment(Qt::AlignCenter);
    QFont titre(QStringLiteral("Times New Roman"));
    titre.setPointSizeF(15.75);
    titre.setBold(true);
    titre.setItalic(true);
    Label2->setFont(titre);
    Label2->setAutoFillBackground(true);
    Label2->setStyleSheet(QStringLiteral("color: white; background-color: rgb(188, 84, 84);"));
    ui::place(Label2, 120, 120, 5295, 615);

    // Each row holds the address of a member pointer, so the loop can fill the member as it
    // creates the button. The numbers must be those PrepareService switches on. They do not follow
    // the order on screen: the restaurant is 4 but comes fifth.
    const struct {
        QPushButton** membre;
        const char* nom;
        const char* texte;
        int service; // 0: leaves the module
    } services[] = {
        {&GestPresences, "GestPrésences", "Gestion Quotidienne", 3},
        {&GestGarderieM, "GestGarderieM", "Garderie du Matin", 5},
        {&GestGarderieS, "GestGarderieS", "Garderie du Soir", 6},
        {&GestEtude, "GestEtude", "Etude du Soir", 7},
        {&GestCantine, "GestCantine", "Restaurant Scolaire", 4},
        {&Quitmodule, "Quitmodule", "Quitter le module", 0},
    };
    // Tops run 900, 1500, 2100 and so on to 3900. The sixth button ends at 3900 + 495 = 4395,
    // inside the panel's height of 4575; a seventh would not fit without making the panel taller.
    int haut = 900;
    for (const auto& s : services) {
        *s.membre = bouton(ChoixGestion, QString::fromUtf8(s.nom), QString::fromUtf8(s.texte), 1320, haut, 2895, 495);
        if (s.service)
            handle(*s.membre, &QPushButton::clicked, [this, service = s.service] { ChoisitService(service); });
        else
            handle(*s.membre, &QPushButton::clicked, [this] { QuitterModule(); });
        haut += 600;
    }
}

// The three buttons are 1560 apart, and the last ends at 3360 + 1215 = 4575, leaving the same 240
// margin as on the left of the 4815 wide panel. A new width here must be matched in
// CalculePanneaux.
void Presence::construitBoutons()
{
    boutons = new ui::Panel(fond(), QStringLiteral("boutons"));
    // A child hidden explicitly stays hidden when its window is shown, so this panel appears only
    // once PrepareService shows it.
    boutons->hide();
    Bouton_saisie = image(boutons, QStringLiteral("Bouton_saisie"), QStyle::SP_FileDialogDetailedView, 240, 120, 1215, 1095);
    handle(Bouton_saisie, &QPushButton::clicked, [this] { DebutSaisie(); });
    Bouton_Affiche = image(boutons, QStringLiteral("Bouton_Affiche"), QStyle::SP_FileDialogContentsView, 1800, 120, 1215, 1095);
    handle(Bouton_Affiche, &QPushButton::clicked, [this] { Bouton_Affiche_Click(); });
    Sortie_module = image(boutons, QStringLiteral("Sortie_module"), QStyle::SP_DialogCloseButton, 3360, 120, 1215, 1095);
    handle(Sortie_module, &QPushButton::clicked, [this] { RetourChoix(); });
    Panel3D5 = new ui::Panel(boutons, QStringLiteral("Panel3D5"));
    // Each word under its button.
    Panel3D5->setCaption(QStringLiteral("Saisie") + QString(20, u' ') + QStringLiteral("Affichage")
                         + QString(17, u' ') + QStringLiteral("Quitter"));
    ui::place(Panel3D5, 120, 1320, 4575, 375);
}

void Presence::construitBoutaff()
{
    Boutaff = new ui::Panel(fond(), QStringLiteral("Boutaff"));
    Boutaff->hide();
    // The number in a member's name is not its report: Baf5 and Af5 go with 40 on the fourth row,
    // Baf4 and af4 with 50 on the fifth. LibellesService relies on this pairing when it writes the
    // texts.
    const struct {
        QPushButton** bouton;
        const char* nomBouton;
        ui::Label** label;
        const char* nomLabel;
        int genre;
        int ligne;
    } rapports[] = {
        {&baff1, "baff1", &af1, "af1", 10, 0}, {&Baf2, "Baf2", &af2, "af2", 20, 1},
        {&Baf3, "Baf3", &af3, "af3", 30, 2},   {&Baf5, "Baf5", &Af5, "Af5", 40, 3},
        {&Baf4, "Baf4", &af4, "af4", 50, 4},
    };
    for (const auto& r : rapports) {
        // Rows are 480 apart for buttons 435 high. The last starts at 120 + 4 * 480 = 2040 and
        // ends at 2475, within the panel's 2655.
        const int haut = 120 + r.ligne * 480;
        *r.bouton = image(Boutaff, QString::fromUtf8(r.nomBouton), QStyle::SP_FileDialogContentsView, 120, haut, 435, 435);
        // The number is copied into the handler because the table is local and is gone by the time
        // a click arrives.
        handle(*r.bouton, &QPushButton::clicked, [this, genre = r.genre] { DemarreRapport(genre); });
        *r.label = new ui::Label(Boutaff, QString::fromUtf8(r.nomLabel));
        // The offset of 60 centres a label 315 high beside a button 435 high: (435 - 315) / 2.
        ui::place(*r.label, 675, haut + 60, 4095, 315);
    }
    Quitter = image(Boutaff, QStringLiteral("Quitter"), QStyle::SP_DialogCloseButton, 4800, 1080, 435, 435);
    handle(Quitter, &QPushButton::clicked, [this] { quitter_Click(); });
    Panel3D9 = new ui::Panel(Boutaff, QStringLiteral("Panel3D9"));
    Panel3D9->setCaption(QStringLiteral("Quitter le module"));
    ui::place(Panel3D9, 5355, 1140, 1815, 315);
}

// The two lists start hidden inside a panel that is itself hidden, so showing the panel is not
// enough to make them appear.
void Presence::construitGrille()
{
    grillaffiche = new ui::Panel(fond(), QStringLiteral("grillaffiche"));
    // The state of a day shows over the entry frame, which must not show through it.
    grillaffiche->setAutoFillBackground(true);
    grillaffiche->hide();
    CadreListrec = new ui::Panel(grillaffiche, QStringLiteral("CadreListrec"));
    ui::place(CadreListrec, 120, 120, 2415, 4935);
    ListRec = new QListWidget(CadreListrec);
    ListRec->setObjectName(QStringLiteral("ListRec"));
    ListRec->setSelectionMode(QAbstractItemView::SingleSelection);
    // Positions are relative to the frame, here with a margin of 60 on each side: 2415 - 120 =
    // 2295 wide and 4935 - 120 = 4815 high.
    ui::place(ListRec, 60, 60, 2295, 4815);
    ListRec->hide();
    handle(ListRec, &QListWidget::itemDoubleClicked, [this] { ListRec_DblClick(); });
    // Enter or Space on the line the arrows reach opens it as a double-click does. A list given
    // the focus has that line current but none selected, which the double-click reads.
    ui::onKeyPress(ListRec, [this](int& touche) {
        if (touche != ui::vbKeyReturn && touche != ' ')
            return;
        touche = 0;
        // A list just filled again (classes, pupils) has no current line: its first one is meant.
        QListWidgetItem* ligne = ListRec->currentItem();
        if (!ligne && ListRec->count() > 0)
            ligne = ListRec->item(0);
        // The line is still null when the list is empty, and the key then opens nothing.
        if (ligne) {
            ListRec->setCurrentItem(ligne, QItemSelectionModel::ClearAndSelect);
            ListRec_DblClick();
        }
    });
    affpres = new QListWidget(grillaffiche);
    affpres->setObjectName(QStringLiteral("affpres"));
    ui::place(affpres, 2640, 120, 6495, 4935);
    affpres->hide();
    Messagerie = new ui::Panel(grillaffiche, QStringLiteral("Messagerie"));
    ui::place(Messagerie, 120, 5160, 6015, 375);
    Note = new ui::Panel(grillaffiche, QStringLiteral("Note"));
    ui::place(Note, 120, 5640, 6015, 495);
    impr = image(grillaffiche, QStringLiteral("impr"), QStyle::SP_FileDialogDetailedView, 6240, 5160, 615, 615);
    // Starts greyed, so a click does nothing until other code enables it.
    impr->setEnabled(false);
    handle(impr, &QPushButton::clicked, [this] { impr_Click(); });
    porte_sortie = image(grillaffiche, QStringLiteral("porte_sortie"), QStyle::SP_DialogCloseButton, 6960, 5160, 615, 615);
    handle(porte_sortie, &QPushButton::clicked, [this] { porte_sortie_Click(); });
    Terminer = bouton(grillaffiche, QStringLiteral("Terminer"), QStringLiteral("Terminer"), 7680, 5160, 1455, 375);
    handle(Terminer, &QPushButton::clicked, [this] { terminer_Click(); });
    // Tall enough for its caption on three lines.
    modifier = bouton(grillaffiche, QStringLiteral("modifier"), QStringLiteral("Modifier les données entrées"), 7680,
                      5580, 1455, 615);
    // Hidden at first, in the space kept for it under Terminer: that button ends at 5160 + 375 =
    // 5535, and this one runs from 5580 to 6195 in a panel 6255 high.
    modifier->hide();
    handle(modifier, &QPushButton::clicked, [this] { modifier_Click(); });
}

void Presence::construitMenus()
{
    // Added to the bar as a plain action without a submenu, so one click starts the entry at once.
    saisiejour = menuBar()->addAction(QStringLiteral("&Saisie"));
    saisiejour->setObjectName(QStringLiteral("saisiejour"));
    handle(saisiejour, &QAction::triggered, [this] { DebutSaisie(); });

    GP = AjouteMenu(this, QStringLiteral("GP"), QStringLiteral("&Gestion des présences"));
    GPQ = AjouteElement(GP, QStringLiteral("GPQ"), QStringLiteral("&Quotidiennes"));
    GPR = AjouteElement(GP, QStringLiteral("GPR"), QStringLiteral("Au &Restaurant scolaire"));
    GMGM = AjouteElement(GP, QStringLiteral("GMGM"), QStringLiteral("A la Garderie du &Matin"));
    GPGS = AjouteElement(GP, QStringLiteral("GPGS"), QStringLiteral("A la Garderie du &Soir"));
    GPE = AjouteElement(GP, QStringLiteral("GPE"), QStringLiteral("A l'&Etude du Soir"));
    // The items name the services: they choose them as the buttons do.
    const std::pair<QAction*, int> choix[] = {{GPQ, 3}, {GPR, 4}, {GMGM, 5}, {GPGS, 6}, {GPE, 7}};
    for (const auto& [item, service] : choix)
        handle(item, &QAction::triggered, [this, service] { ChoisitService(service); });

    affichage = AjouteMenu(this, QStringLiteral("affichage"), QStringLiteral("&Affichage"));
    affichage1 = AjouteElement(affichage, QStringLiteral("affichage1"),
                               QStringLiteral("Fréquentation :&tous les élèves par jour"));
    Affichage2 = AjouteElement(affichage, QStringLiteral("Affichage2"),
                               QStringLiteral("Fréquentation : par &Classe et par jour"));
    Affichage3 = AjouteElement(affichage, QStringLiteral("Affichage3"), QStringLiteral("Tous les &Absents entre 2 dates"));
    affichage4 = AjouteElement(affichage, QStringLiteral("affichage4"), QStringLiteral("Absences par &Elève entre 2 dates"));
    cladat = AjouteElement(affichage, QStringLiteral("cladat"), QStringLiteral("Absences par classe entre 2 &dates"));
    // The number ties an item to its report, not its place in the menu: cladat stands last but
    // asks for 40, and affichage4 above it asks for 50. These must match the rapports table in
    // construitBoutaff.
    const std::pair<QAction*, int> rapports[] = {
        {affichage1, 10}, {Affichage2, 20}, {Affichage3, 30}, {cladat, 40}, {affichage4, 50}};
    for (const auto& [item, genre] : rapports)
        handle(item, &QAction::triggered, [this, genre] { DemarreRapport(genre); });
    // No service yet: nothing to enter or to show.
    saisiejour->setEnabled(false);
    affichage->menuAction()->setEnabled(false);

    quit = AjouteMenu(this, QStringLiteral("quit"), QStringLiteral("&Quitter"));
    Quittemodule = AjouteElement(quit, QStringLiteral("Quittemodule"), QStringLiteral("&Quitter le module"),
                                 QKeySequence(Qt::CTRL | Qt::Key_Q));
    // The same path as the Quitmodule button, so leaving by menu or by Ctrl+Q also removes the
    // title file.
    handle(Quittemodule, &QAction::triggered, [this] { QuitterModule(); });
    aaaa = AjouteMenu(this, QStringLiteral("aaaa"), QStringLiteral("&?"));
    maide = AjouteElement(aaaa, QStringLiteral("maide"), QStringLiteral("&Aide"), QKeySequence(Qt::Key_F1));
    connectHelpCommand(maide);
    aaaa->addSeparator()->setObjectName(QStringLiteral("tiret"));
    propos = AjouteElement(aaaa, QStringLiteral("propos"), QStringLiteral("A &Propos"));
    handle(propos, &QAction::triggered, [] { AfficheAPropos(); });
}

// A CodeModule already between 3 and 7 on opening skips the choice and prepares that service
// directly. With any other value the choice panel stays in view.
void Presence::Form_Load()
{
    RubriqueAide = 12;
    DisposePanneaux();
    if (CodeModule >= 3 && CodeModule <= 7)
        PrepareService();
    OuvreModule(*this);
}

// Reads the screen size when called, and Form_Load calls it before a service is prepared, so the
// panels are in place when PrepareService shows them.
void Presence::DisposePanneaux()
{
    const PositionsPanneaux p = CalculePanneaux(ui::screenWidth(), ui::screenHeight());
    place(Saisie_3, p.Saisie_3);
    place(ChoixGestion, p.ChoixGestion);
    place(grillaffiche, p.grillaffiche);
    place(boutons, p.boutons);
    place(Boutaff, p.Boutaff);
}

// The number goes through CodeModule rather than an argument because PrepareService also runs from
// Form_Load, where only the global is set. The cast loses nothing for the values 3 to 7 passed
// here.
void Presence::ChoisitService(int service)
{
    CodeModule = qint16(service);
    PrepareService();
}

// May run again with another number when the user changes service from the menu, so it sets the
// texts and the day count afresh each time.
void Presence::PrepareService()
{
    boutons->show();
    affichage->menuAction()->setVisible(false);
    ChoixGestion->hide();
    // Enabled before the count is read, so that a failure below can turn it off again, and a later
    // choice of service gets another try.
    saisiejour->setEnabled(true);
    affichage->menuAction()->setEnabled(true);
    // The count first: in a daily run the preparation below may already look today up. A count
    // a program stopped between a day and its count is put right first, and said.
    try {
        const QString repare = RepareNombreJours();
        if (!repare.isEmpty())
            ui::MsgBox(repare, ui::vbExclamation, QStringLiteral("Perlinor - Dates"));
        // Read after the repair, so that NumJour holds the corrected count, and before the switch,
        // whose preparations may need it.
        etat_.NumJour = LitNombreJours();
    } catch (const plat::Error& e) {
        // No day can be entered without its count; what is registered can still be shown.
        ui::MsgBox(TexteErreur(e), ui::vbExclamation, QStringLiteral("Perlinor - Dates"));
        saisiejour->setEnabled(false);
        // Zero replaces the count of a service prepared earlier, which would otherwise stay in
        // etat_ after a failed read.
        etat_.NumJour = 0;
    }
    // Services 4 to 7 set their texts and then call SuiteJournee themselves. Service 3 only sets
    // its texts here, and its daily run is handled after the switch.
    switch (CodeModule) {
    case 3:
        LibellesService(QStringLiteral("Gestion des Présences"), QStringLiteral("Tous les &Absents entre 2 dates"),
                        QStringLiteral("Absences par &Elève entre 2 dates"),
                        QStringLiteral("Absences par Classe entre 2 &dates"),
                        QStringLiteral("Tous les absents entre 2 dates"),
                        QStringLiteral("Absences par élève entre 2 dates"),
                        QStringLiteral("Absences par classe entre 2 dates"));
        break;
    case 4: PrepareCantine(); break;
    case 5: PrepareGarderieMatin(); break;
    case 6: PrepareGarderieSoir(); break;
    case 7: PrepareEtude(); break;
    }
    // Both flags must be "O" for the entry to open by itself. Otherwise service 3 waits for the
    // user to press a button or choose a menu item.
    if (CodeModule == 3 && EtatApplication() == QLatin1String("O") && DrapeauxEtat[1] == QLatin1String("O"))
        DebutSaisie();
}

// Each report is named twice, in the menu with an & before its shortcut letter and on a label
// without one. The third texts belong to report 30, the fourth to 50 and the fifth to 40. The
// first two labels are the same for every service, so they are not parameters.
void Presence::LibellesService(const QString& titre, const QString& menu3, const QString& menu4,
                               const QString& menu5, const QString& af3Texte, const QString& af4Texte,
                               const QString& af5Texte)
{
    setWindowTitle(titre);
    Affichage3->setText(menu3);
    affichage4->setText(menu4);
    cladat->setText(menu5);
    af1->setText(QStringLiteral("Présence de tous les enfants par jour"));
    af2->setText(QStringLiteral("Présence des enfants par jour et par classe"));
    af3->setText(af3Texte);
    af4->setText(af4Texte);
    Af5->setText(af5Texte);
}

// The reports here speak of presences, where those of service 3 speak of absences. The number
// given to SuiteJournee must stay the one of this service's case in PrepareService.
void Presence::PrepareCantine()
{
    LibellesService(QStringLiteral("Restaurant Scolaire"), QStringLiteral("Tous les R&ationnaires entre 2 dates"),
                    QStringLiteral("Présences par &Elève entre 2 dates"),
                    QStringLiteral("Présences par Classe entre 2 &dates"),
                    QStringLiteral("Tous les rationnaires entre 2 dates"),
                    QStringLiteral("Présences par élève entre 2 dates"),
                    QStringLiteral("Rationnaires par classe entre 2 dates"));
    SuiteJournee(4);
}

// The shortcut of report 30 stays A in every service, which is why it falls inside "d&ates" here:
// T, C, E and D are taken by the other items of the same menu.
void Presence::PrepareGarderieMatin()
{
    LibellesService(QStringLiteral("Garderie du Matin"), QStringLiteral("Tous les Présents entre 2 d&ates"),
                    QStringLiteral("Présences par &Elève entre 2 dates"),
                    QStringLiteral("Présences par Classe entre 2 &dates"),
                    QStringLiteral("Tous les présents entre 2 dates"),
                    QStringLiteral("Présences par élève entre 2 dates"),
                    QStringLiteral("Présences par classe entre 2 dates"));
    SuiteJournee(5);
}

// The report texts carry the same shortcut letters as the morning's, so the keys do not change
// from one service to the next.
void Presence::PrepareGarderieSoir()
{
    LibellesService(QStringLiteral("Garderie du Soir"), QStringLiteral("Tous les Présents entre 2 d&ates"),
                    QStringLiteral("Presences par &Elève entre 2 dates"),
                    QStringLiteral("Présences par Classe entre 2 &dates"),
                    QStringLiteral("Tous les présents entre 2 dates"),
                    QStringLiteral("Présences par élève entre 2 dates"),
                    QStringLiteral("Présences par classe entre 2 dates"));
    SuiteJournee(6);
}

void Presence::PrepareEtude()
{
    LibellesService(QStringLiteral("Etude du Soir"), QStringLiteral("Tous les Présents entre 2 d&ates"),
                    QStringLiteral("Presences par &Elève entre 2 dates"),
                    QStringLiteral("Présences par Classe entre 2 &dates"),
                    QStringLiteral("Tous les présents entre 2 dates"),
                    QStringLiteral("Présences par élève entre 2 dates"),
                    QStringLiteral("Présences par classe entre 2 dates"));
    SuiteJournee(7);
}

// Only the panels change: CodeModule and the window title keep the last service until another is
// chosen.
void Presence::RetourChoix()
{
    boutons->hide();
    grillaffiche->hide();
    // The entry frame stays under the state of a day; it would cover the choice.
    Saisie_3->hide();
    ChoixGestion->show();
}

// The cleanup comes first and its errors are swallowed, so a file that is locked or cannot be
// reached never keeps the user from leaving. RetourDepart stands outside the try block so that it
// runs in either case.
void Presence::QuitterModule()
{
    // The title file of the reports lives only while the module is open.
    try {
        const QString titres = FichierDocument(QStringLiteral("~ficimp.tmp"));
        if (plat::fileExists(titres))
            plat::kill(plat::runDocumentFile(titres));
    } catch (const plat::Error&) {
        // a leftover title file is rewritten by the next report
    }
    RetourDepart();
}

// Must run before the form is asked for by name. Only a way to make the form is registered: no
// window is built until the function given here is called, and each call makes a new one.
void EnregistreFormulairesPresences()
{
    ui::Forms::registerForm(QStringLiteral("Presence"), [] { return new Presence(); });
}
