// The start module's controls and menus, laid out in twips.
#include "attendance/entry/majfichierpresences.h"
#include "kernel/modules.h"
#include "settings/cadregestj.h"
#include "settings/ongletbases.h"
#include "settings/ongletclasses.h"
#include "settings/ongletlibelles.h"
#include "settings/ongletlogiciels.h"
#include "settings/ongletrepertoires.h"
#include "settings/panneauensei.h"
#include "start/depart.h"
#include "ui/controls.h"
#include "ui/help.h"
#include "ui/rowtabs.h"
#include "ui/twips.h"
#include <QAction>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>
#include <QTableWidget>
#include <QTimer>

namespace {

// Gives the button an object name, by which Qt can find it, and a parent, which owns and deletes
// it. Callers therefore keep plain pointers and free nothing.
QPushButton* bouton(QWidget* parent, const QString& nom, const QString& texte)
{
    auto* b = new QPushButton(texte, parent);
    b->setObjectName(nom);
    return b;
}

// Adds an empty tab and returns its widget for the caller to fill. addTab appends, so the order of
// the calls fixes the tab indexes, on which construitMenus relies for OngletPar.
QWidget* page(QTabWidget* onglets, const QString& titre)
{
    auto* p = new QWidget(onglets);
    onglets->addTab(p, titre);
    return p;
}

// Four keys a row on a 600-twip grid, "Annule" twice as wide, the prompt panel below.
void placeTouche(QPushButton* b, int rang)
{
    const int ligne = rang / 4;
    const int colonne = rang % 4;
    // Ranks count from 0 in reading order. Rank 10 falls on row 2, column 2, so at 1260, 1260, and
    // its 1215 twips end at 2475, flush with a key of column 3 (60 + 1800 + 615). Keys are 615
    // wide on a step of 600, so neighbours overlap by 15 twips and share an edge.
    ui::place(b, 60 + colonne * 600, 60 + ligne * 600, rang == 10 ? 1215 : 615, 615);
}

} // namespace

// Builds the window in one pass: the two sets of tabs, the column of buttons, the waiting panel,
// the keypad, the panel for the change of school year, then the menus. Widgets are created under a
// parent that owns them, so the members are plain pointers. The order matters where one part is
// handed to the next, and where a signal must not fire before its handler's widgets exist.
Depart::Depart() : ui::Form(QStringLiteral("Depart"))
{
    setWindowTitle(QStringLiteral("Module de Départ"));
    // Without a frame there is no title bar and no close box, so the window offers its own ways
    // out: the button quitte and the menu entry quitter, both leading to QuitterApplication.
    setWindowFlags(Qt::Window | Qt::FramelessWindowHint);
    setWindowState(Qt::WindowMaximized);
    auto* centre = new QWidget(this);
    setCentralWidget(centre);

    // Qt stacks siblings in order of creation. Fond comes first among the children of centre, so
    // the panels created later on centre lie over it when they are shown.
    Fond = new ui::Panel(centre, QStringLiteral("Fond"));
    OngletGen = new QTabWidget(Fond);
    OngletGen->setObjectName(QStringLiteral("OngletGen"));
    ui::place(OngletGen, 60, 60, 6855, 5895);
    ui::setTag(OngletGen, QStringLiteral("Choisissez parmi les 2 onglets proposés, une intervention sur les "
                                         "fichiers, ou une intervention sur les paramètres."));
    OngletFic = new ui::RowTabs(3, page(OngletGen, QStringLiteral("Fichiers")));
    OngletFic->setObjectName(QStringLiteral("OngletFic"));
    ui::place(OngletFic, 60, 60, 6615, 5355);
    for (const char* t : {"Sauvegardes", "Import Fiches externes Perlinor", "Chgt d'année scolaire",
                          "Restauration", "Import Fiches Externes non Perlinor"})
        page(OngletFic, QString::fromUtf8(t));
    // The tabs are numbered in the order they are added below: 0 protection, 1 classes, 2 labels,
    // 3 daily management, 4 external software, 5 INI files, 6 directories, 7 printing.
    // construitMenus opens some of them by number, so a tab inserted or moved here needs the same
    // change in its table.
    OngletPar = new ui::RowTabs(4, page(OngletGen, QStringLiteral("Paramètres")));
    OngletPar->setObjectName(QStringLiteral("OngletPar"));
    ui::place(OngletPar, 60, 60, 6615, 5355);
    ui::setTag(OngletPar, QStringLiteral("Choisissez l'onglet qui correspond aux paramètres que vous "
                                         "souhaitez modifier."));
    construitOngletProtection(page(OngletPar, QStringLiteral("Protection et année en cours")));
    // Must exist before Classes, which receives it by reference. Its parent is centre and not the
    // tab, so it is neither clipped to the page nor hidden with it when another tab is chosen.
    PanneauEnsei = new PanneauEnseignant(centre);
    Classes = new OngletClasses(*this, *PanneauEnsei, OngletPar);
    OngletPar->addTab(Classes, QStringLiteral("Classes et Enseignants"));
    // Shown while the first settings or the change of school year wait for the user.
    ContChg = bouton(Classes, QStringLiteral("ContChg"), QStringLiteral("Cliquer quand les opérations sont finies"));
    ui::place(ContChg, 120, 4080, 6255, 375);
    // A child created before its window is shown would appear with it, hence the explicit hide. As
    // the button sits on the Classes page, showing it later is not enough: that tab must also be
    // the current one.
    ContChg->hide();
    ui::setTag(ContChg, QStringLiteral("Cliquez sur ce bouton quand vous avez terminé les différentes opérations à "
                                       "effectuer sur cette feuille."));
    handle(ContChg, &QPushButton::clicked, [this] { ContChg_Click(); });
    Libelles = new OngletLibelles(*this, OngletPar);
    OngletPar->addTab(Libelles, QStringLiteral("Libellés et champs divers"));
    // Unlike the Onglet widgets, which are themselves the tab pages and take their size from the
    // tab widget, this frame stands inside an ordinary page and has to be placed by hand.
    CadreGestJ = new CadreGestJour(*this, page(OngletPar, QStringLiteral("Gestion journalière")));
    ui::place(CadreGestJ, 120, 120, 6255, 4335);
    Logiciels = new OngletLogiciels(*this, OngletPar);
    OngletPar->addTab(Logiciels, QStringLiteral("Logiciels externes"));
    Bases = new OngletBases(*this, OngletPar);
    OngletPar->addTab(Bases, QStringLiteral("Fichiers .INI"));
    Repertoires = new OngletRepertoires(*this, OngletPar);
    OngletPar->addTab(Repertoires, QStringLiteral("Répertoires "));
    // Read once, here, so Repertoires must already be built. Should that tab ever be created
    // again, this member has to be taken from it again.
    CDRM = Repertoires->CDRM;
    Impression = new OngletImpression(*this, OngletPar);
    OngletPar->addTab(Impression, QStringLiteral("Logiciel d'Impression"));

    hoverHelp({OngletGen, OngletPar, ContChg});
    // Both connections wait until the tabs are in place: QTabWidget emits currentChanged when its
    // first tab is added, and the handlers would otherwise run while later members of the window
    // are not yet built.
    handle(OngletGen, &QTabWidget::currentChanged, [this] { OngletGen_Click(); });
    handle(OngletPar, &QTabWidget::currentChanged, [this] { OngletPar_Click(); });

    construitAcces(Fond);

    Attente = new ui::Panel(centre, QStringLiteral("Attente"));
    // Opaque: its caption stands over the pages and the keypad and must be read on its own.
    Attente->setAutoFillBackground(true);
    Attente->hide();
    // One tick only: its handler stops it first.
    Timer1 = new QTimer(this);
    Timer1->setObjectName(QStringLiteral("Timer1"));
    // In milliseconds. The constructor sets the interval without starting the timer, so the second
    // counts from whatever call starts it.
    Timer1->setInterval(1000);
    handle(Timer1, &QTimer::timeout, [this] { Timer1_Timer(); });
    construitClavier(centre);
    // Filled and shown by the change of school year.
    CadreMAJE = new ui::Panel(centre, QStringLiteral("CadreMAJE"));
    // Opaque: the edges of Fond, left under it, must not show through.
    CadreMAJE->setAutoFillBackground(true);
    CadreMAJE->hide();
    ListNouv = new QTableWidget(0, 3, CadreMAJE);
    ListNouv->setObjectName(QStringLiteral("ListNouv"));
    construitMenus();
    construitOngletsFichiers();
    construitChangementAnnee();
}

// Builds the column to the right of OngletGen, which ends at 6915 (60 + 6855), from a table with
// one row for each module button. Each row gives the member to fill, the object name, the caption,
// the help text and the handler, so a new button needs a row here and a member in the class. Note
// and quitte follow under the last button.
void Depart::construitAcces(QWidget* parent)
{
    Acces = new ui::Panel(parent, QStringLiteral("Accès"));
    ui::place(Acces, 7020, 60, 2295, 5895);
    // Made visible at the end of the load.
    Acces->hide();

    struct Bouton {
        // The address of the member, not its value: the members are still unset when the table is
        // filled, and the loop stores each new button through this pointer.
        QPushButton** membre;
        const char* nom;
        const char* texte;
        const char* aide;
        void (Depart::*clic)();
    };
    // The object names keep their accents (GestElèves) while the members drop them (GestEleves),
    // so a search by name must use the accented form. The texts are UTF-8 bytes and go through
    // QString::fromUtf8.
    const Bouton boutons[] = {
        {&GestEleves, "GestElèves", "Gestion des Elèves",
         "Ce bouton donne accès à la Gestion des élèves. Veuillez patienter quelques secondes avant "
         "l'affichage, si la liste est longue.",
         &Depart::GestEleves_Click},
        {&Preinscriptions, "Préinscriptions", "Préinscriptions",
         "Pour inscrire des élèves sans qu'ils apparaissent encore dans le fichier de l'école. Pour "
         "les incorporer définitivement, aller dans l'onglet \"Fichiers\" - \"Fiches externes\"",
         &Depart::Preinscriptions_Click},
        {&FicEcole, "FicEcole", "Enquête \"Lourde\"",
         "L'enquête de début d'année scolaire en fonction des données entrées.", &Depart::FicEcole_Click},
        {&outil2, "outil2", "Outils Divers",
         "Accès aux statistiques, aux certificats divers, aux listes électorales, etc.", &Depart::outil2_Click},
        {&GestInventaire, "GestInventaire", "Inventaire du matériel",
         "Pour inventorier tout ce que possède l'école.", &Depart::GestInventaire_Click},
        {&fournitures, "fournitures", "Fournitures Scolaires",
         "Pour gérer les fournitures scolaires, les commander, suivre les stocks.", &Depart::fournitures_Click},
        {&GestCooperative, "GestCoopérative", "Gestion Financière",
         "Gestion multi-comptes des finances de l'école. Bilans financiers.", &Depart::GestCooperative_Click},
        {&LogiExt, "LogiExt", "Logiciels Externes",
         "N'importe quel logiciel fonctionnant sous Windows peut être paramétré pour être lancé "
         "directement de Perlinor (Onglet Paramètres - logiciels externes.",
         &Depart::LogiExt_Click},
        {&GestPresences, "GestPrésences", "Gestion des Présences",
         "Pour gérer les présences en classe, au restaurant scolaire, à l'étude, aux garderies. "
         "Possibilité de faire des états des présences - absences -, des recherches entre dates etc.",
         &Depart::GestPresences_Click},
        {&GestJour, "GestJour", "Gestion Journalière",
         "Quand on gère les présences régulièrement, on peut automatiser la tâche entre la classe, "
         "l'étude, les garderies, le restaurant scolaire, en cliquant ici.",
         &Depart::GestJour_Click},
    };
    int haut = 60;
    for (const Bouton& b : boutons) {
        *b.membre = bouton(Acces, QString::fromUtf8(b.nom), QString::fromUtf8(b.texte));
        ui::place(*b.membre, 60, haut, 2175, 285);
        ui::setTag(*b.membre, QString::fromUtf8(b.aide));
        hoverHelp(*b.membre);
        // The handler is copied into the lambda because boutons is local and gone by the time of a
        // click. Capturing b by reference would leave the click reading a dead row.
        handle(*b.membre, &QPushButton::clicked, [this, clic = b.clic] { (this->*clic)(); });
        // A button takes 285 and the gap 45. The ten rows bring haut from 60 to 3360, where Note
        // starts; it ends at 5025, and quitte stands at 5085, ending at 5370. One more row pushes
        // both down by 330, still within the 5895 of Acces, but two more would not fit.
        haut += 330;
    }
    Note = new ui::Panel(Acces, QStringLiteral("Note"));
    ui::place(Note, 60, haut, 2175, 1665);
    ui::setTag(Note, QStringLiteral("La présente aide contextuelle."));
    hoverHelp(Note);
    // Note has a help text of its own and is also the panel registered to receive help, so it must
    // be created before this call.
    setHelpPanel(Note);
    quitte = bouton(Acces, QStringLiteral("quitte"), QStringLiteral("Quitter l'Application"));
    ui::place(quitte, 60, haut + 1725, 2175, 285);
    ui::setTag(quitte, QStringLiteral("Pour quitter l'application Perlinor."));
    hoverHelp(quitte);
    handle(quitte, &QPushButton::clicked, [this] { QuitterApplication(); });
}

// Builds the keypad that stands on its own over the window, hidden at first. Its keys call the
// same ToucheChiffre and ToucheAnnule as those of Clavier1, the keypad of the protection tab.
void Depart::construitClavier(QWidget* parent)
{
    Clavier = new ui::Panel(parent, QStringLiteral("Clavier"));
    Clavier->hide();
    // Command3D1 spans both keypads: element 0 is the "1" key of this one, element 1 that of
    // Clavier1. The remaining keys are in Command3D here and in SSCommand there.
    Command3D1[0] = bouton(Clavier, arrayName(QStringLiteral("Command3D1"), 0), QStringLiteral("1"));
    placeTouche(Command3D1[0], 0);
    handle(Command3D1[0], &QPushButton::clicked, [this] { ToucheChiffre(1); });
    // Here n is the digit itself up to 9, and the rank is n - 1. So n = 10 is the "0" key at rank
    // 9, sending 10 % 10 = 0, and n = 11 is "Annule" at rank 10, the wide key. Elements 0 and 1 of
    // Command3D are not filled by this loop.
    for (int n = 2; n <= 11; ++n) {
        const QString texte = n == 10 ? QStringLiteral("0") : n == 11 ? QStringLiteral("Annule") : QString::number(n);
        Command3D[n] = bouton(Clavier, QStringLiteral("Command3D%1").arg(n), texte);
        placeTouche(Command3D[n], n - 1);
        // "Annule" carries no digit and so has its own handler. The digit keys capture n by value,
        // since the loop variable no longer exists when a key is pressed.
        if (n == 11)
            handle(Command3D[n], &QPushButton::clicked, [this] { ToucheAnnule(); });
        else
            handle(Command3D[n], &QPushButton::clicked, [this, n] { ToucheChiffre(n % 10); });
    }
    Panel3D2 = new ui::Panel(Clavier, QStringLiteral("Panel3D2"));
    // The prompt is taken at the time of building; if it has to differ later, the caption must be
    // set again.
    Panel3D2->setCaption(InviteClavier());
    ui::place(Panel3D2, 60, 1920, 2535, 1155);
}

// Fills the first tab of OngletPar: on the left the school year, the choice of protection and the
// button that changes the code, on the right the keypad for entering a new one. The pieces are
// placed by hand, so a taller one on the left means moving those below it: AnScolPan ends at 1515
// and Frame1 starts at 1620.
void Depart::construitOngletProtection(QWidget* page)
{
    AnScolPan = new ui::Panel(page, QStringLiteral("AnScolPan"));
    ui::place(AnScolPan, 120, 120, 3015, 1395);
    ui::setTag(AnScolPan, QStringLiteral("L'année scolaire qui s'affiche est celle en cours pour la gestion. Pour "
                                         "passer à l'année prochaine, choisissez l'onglet fichiers, changement "
                                         "d'année scolaire."));
    hoverHelp(AnScolPan);
    // The labels leave a strip of the panel bare, where the pointer finds its help.
    auto* Label15 = new QLabel(QStringLiteral("Année scolaire en cours :"), AnScolPan);
    Label15->setObjectName(QStringLiteral("Label15"));
    Label15->setAlignment(Qt::AlignCenter);
    ui::place(Label15, 120, 60, 2775, 255);
    AnScolAf = new QLabel(AnScolPan);
    AnScolAf->setObjectName(QStringLiteral("AnScolAf"));
    AnScolAf->setAlignment(Qt::AlignCenter);
    ui::place(AnScolAf, 120, 420, 2775, 255);
    ModifAnScol = bouton(AnScolPan, QStringLiteral("ModifAnScol"),
                         QStringLiteral("Si les dates de l'année scolaire en cours sont erronées, cliquez ici pour les "
                                        "modifier."));
    ui::place(ModifAnScol, 120, 720, 2775, 615); // its caption takes three lines
    ui::setTag(ModifAnScol, QStringLiteral("Pour changer l'année courante, dans le cas où l'année affichée est erronée."));
    hoverHelp(ModifAnScol);
    handle(ModifAnScol, &QPushButton::clicked, [this] { ModifAnScol_Click(); });

    Frame1 = new QGroupBox(page);
    Frame1->setObjectName(QStringLiteral("Frame1"));
    ui::place(Frame1, 120, 1620, 3015, 1095);
    ui::setTag(Frame1, QStringLiteral("Permet de rendre la protection active ou inactive (selon son état "
                                      "actuel) au prochain démarrage."));
    hoverHelp(Frame1);
    // Both radio buttons have Frame1 as parent, which is what makes Qt treat them as exclusive:
    // checking one unchecks the other.
    protectact = new QRadioButton(QStringLiteral("Protection active"), Frame1);
    protectact->setObjectName(QStringLiteral("protectact"));
    ui::place(protectact, 180, 240, 2655, 315);
    Protectnonact = new QRadioButton(QStringLiteral("Sans protection"), Frame1);
    Protectnonact->setObjectName(QStringLiteral("Protectnonact"));
    ui::place(Protectnonact, 180, 660, 2655, 315);
    // clicked answers to the user only. Unlike toggled, it is not emitted when code calls
    // setChecked, so setting the buttons to the current state does not run these handlers.
    handle(protectact, &QRadioButton::clicked, [this] { protectact_Click(); });
    handle(Protectnonact, &QRadioButton::clicked, [this] { Protectnonact_Click(); });

    Command4 = bouton(page, QStringLiteral("Command4"), QStringLiteral("Modifier le Code Cofidentiel"));
    ui::place(Command4, 120, 2880, 3015, 495);
    ui::setTag(Command4, QStringLiteral("Le code confidentiel, par défaut, est le 7359. Pour le changer, "
                                        "cliquez ici et entrez-en un nouveau pour le rendre justement "
                                        "confidentiel."));
    hoverHelp(Command4);
    handle(Command4, &QPushButton::clicked, [this] { Command4_Click(); });

    Clavier1 = new ui::Panel(page, QStringLiteral("Clavier1"));
    ui::place(Clavier1, 3480, 120, 2655, 3135);
    ui::setTag(Clavier1, QStringLiteral("Le clavier qui vous servira à entrer un nouveau code confidentiel à "
                                        "4 chiffres."));
    hoverHelp(Clavier1);
    Command3D1[1] = bouton(Clavier1, arrayName(QStringLiteral("Command3D1"), 1), QStringLiteral("1"));
    placeTouche(Command3D1[1], 0);
    // The handler gets the digit and nothing about the keypad it came from, so the meaning of a
    // key press must be decided from the state of the window.
    handle(Command3D1[1], &QPushButton::clicked, [this] { ToucheChiffre(1); });
    // The numbering is one behind the digit here: n is the rank, and the key shows n + 1. So n = 1
    // is "2", n = 8 is "9", n = 9 is "0" since (9 + 1) % 10 = 0, and n = 10 is "Annule". Rank 0 is
    // taken by Command3D1[1] above.
    for (int n = 1; n <= 10; ++n) {
        const QString texte = n == 9 ? QStringLiteral("0") : n == 10 ? QStringLiteral("Annule") : QString::number(n + 1);
        SSCommand[n] = bouton(Clavier1, QStringLiteral("SSCommand%1").arg(n), texte);
        placeTouche(SSCommand[n], n);
        if (n == 10)
            handle(SSCommand[n], &QPushButton::clicked, [this] { ToucheAnnule(); });
        else
            handle(SSCommand[n], &QPushButton::clicked, [this, n] { ToucheChiffre((n + 1) % 10); });
    }
    SSPanel2 = new ui::Panel(Clavier1, QStringLiteral("SSPanel2"));
    SSPanel2->setCaption(QStringLiteral("Clavier Non Actif"));
    // The last row of keys ends at 1875, leaving 45 above this panel. It ends at 3075, which with
    // a margin of 60 gives the height of 3135 set for Clavier1.
    ui::place(SSPanel2, 60, 1920, 2535, 1155);
    // Armed only by Command4, for one entry.
    Clavier1->setEnabled(false);
}

// Builds the four menus of the bar and connects entries to the handlers, several of them shared
// with the buttons of Acces. Each entry is kept in a member, so that it can be reached after the
// menus are built.
void Depart::construitMenus()
{
    // Drops the checked flag that triggered passes, as the handlers take no argument. The method
    // pointer is captured by value because it is a parameter of relie.
    auto relie = [this](QAction* a, void (Depart::*clic)()) {
        handle(a, &QAction::triggered, [this, clic] { (this->*clic)(); });
    };
    auto ctrl = [](Qt::Key k) { return QKeySequence(Qt::CTRL | k); };

    fichiers = AjouteMenu(this, QStringLiteral("fichiers"), QStringLiteral("&Fichiers"));
    Sauvegarder = AjouteSousMenu(fichiers, QStringLiteral("Sauvegarder"), QStringLiteral("&Sauvegarder / Mise à Jour"));
    SEleves = AjouteElement(Sauvegarder, QStringLiteral("SElèves"), QStringLiteral("Sauver le fichier &Elèves"));
    STousLesFichiers = AjouteElement(Sauvegarder, QStringLiteral("STousLesFichiers"),
                                     QStringLiteral("Sauver &Tous les fichiers"));
    fpresences = AjouteElement(Sauvegarder, QStringLiteral("fprésences"),
                               QStringLiteral("Mise à jour du Fichier des &Présences"));
    restauree = AjouteElement(fichiers, QStringLiteral("restauree"), QStringLiteral("&Restaurer"));
    fichiers->addSeparator();
    diruzocc = AjouteElement(fichiers, QStringLiteral("diruzocc"), QStringLiteral("&Incorporer les  préinscriptions"));
    // The letter after & must stay unique within its menu. "A" is taken by this entry, so the two
    // that follow use "j" and "o" from inside the word; a new entry needs a letter still free.
    Ajoutxt = AjouteElement(fichiers, QStringLiteral("Ajoutxt"), QStringLiteral("&Ajouter fiches d'un fichier Perlinor 1"));
    Ajoutxt2 = AjouteElement(fichiers, QStringLiteral("Ajoutxt2"),
                             QStringLiteral("A&jouter fiches d'un fichier Perlinor 2/98"));
    Ajoutxt3 = AjouteElement(fichiers, QStringLiteral("Ajoutxt3"),
                             QStringLiteral("Aj&outer fiches d'un fichier Perlinor 2000 et suivant"));
    ImpTxtExt = AjouteElement(fichiers, QStringLiteral("ImpTxtExt"), QStringLiteral("Importer fichier &Txt externe"));
    feleves = AjouteElement(fichiers, QStringLiteral("félèves"), QStringLiteral("&Changement d'Année Scolaire"));
    fichiers->addSeparator();
    cohe = AjouteElement(fichiers, QStringLiteral("cohe"), QStringLiteral("Cohérence du fichier élèves"));
    fichiers->addSeparator();
    quitter = AjouteElement(fichiers, QStringLiteral("quitter"), QStringLiteral("&Quitter l'Application"), ctrl(Qt::Key_Q));
    relie(quitter, &Depart::QuitterApplication);
    // Not passed through relie, which accepts only non-static methods of Depart: this function is
    // called without an object, so the lambda captures nothing.
    handle(fpresences, &QAction::triggered, [] { fpresences_Click(); });
    relie(cohe, &Depart::cohe_Click);

    parametres = AjouteMenu(this, QStringLiteral("paramètres"), QStringLiteral("&Paramètres"));
    code = AjouteElement(parametres, QStringLiteral("code"), QStringLiteral("&Protection par Code Secret"));
    relie(code, &Depart::code_Click);
    parCla = AjouteElement(parametres, QStringLiteral("parCla"), QStringLiteral("Paramètres des &Classes et Enseignants"));
    libel = AjouteElement(parametres, QStringLiteral("libel"), QStringLiteral("Li&bellés de l'école"));
    lierExt = AjouteElement(parametres, QStringLiteral("lierExt"), QStringLiteral("Paramétrer Logiciel E&xterne"));
    nat = AjouteElement(parametres, QStringLiteral("nat"), QStringLiteral("Paramétrages des fichiers &INI"));
    lectrepert = AjouteElement(parametres, QStringLiteral("lectrépert"),
                               QStringLiteral("&Lecteurs et répertoires par défaut"));
    Logicimp = AjouteElement(parametres, QStringLiteral("Logicimp"), QStringLiteral("Lo&giciel pour Impression"));
    // The numbers are positions in OngletPar, in the order the constructor adds its tabs. They are
    // not checked at compile time: a tab inserted before position 4 would make lierExt and the
    // entries after it open the wrong page. Position 0 is left out because the entry code has its
    // own handler.
    const std::pair<QAction*, int> onglets[] = {{parCla, 1}, {libel, 2}, {lierExt, 4}, {nat, 5}, {lectrepert, 6}, {Logicimp, 7}};
    for (const auto& [a, onglet] : onglets)
        handle(a, &QAction::triggered, [this, onglet = onglet] { ChoisitOngletPar(onglet); });

    module = AjouteMenu(this, QStringLiteral("module"), QStringLiteral("&Aller au module..."));
    // In this menu the Ctrl shortcut uses the same letter as the underlined one, so a change to
    // either should be made to both. Ctrl+Q already belongs to quitter.
    GestionDesEleves = AjouteElement(module, QStringLiteral("GestionDesElèves"), QStringLiteral("Gestion des &Elèves"),
                                     ctrl(Qt::Key_E));
    outil = AjouteElement(module, QStringLiteral("outil"), QStringLiteral("&Outils Divers"), ctrl(Qt::Key_O));
    Inventaire = AjouteElement(module, QStringLiteral("Inventaire"), QStringLiteral("&Inventaire du matériel"),
                               ctrl(Qt::Key_I));
    FourniScol = AjouteElement(module, QStringLiteral("FourniScol"), QStringLiteral("&Fournitures Scolaires"),
                               ctrl(Qt::Key_F));
    Cooperative = AjouteElement(module, QStringLiteral("Coopérative"), QStringLiteral("Gestion Finan&cière"),
                                ctrl(Qt::Key_C));
    GestPresence = AjouteElement(module, QStringLiteral("GestPrésence"), QStringLiteral("Gestion des &Présences"),
                                 ctrl(Qt::Key_P));
    MGestJour = AjouteElement(module, QStringLiteral("MGestJour"), QStringLiteral("Gestion &Journalière"), ctrl(Qt::Key_J));
    logExt = AjouteElement(module, QStringLiteral("logExt"), QStringLiteral("&Lancement d'un logiciel Externe"),
                           ctrl(Qt::Key_L));
    FicEc = AjouteElement(module, QStringLiteral("FicEc"), QStringLiteral("Enquête \"lou&rde\""), ctrl(Qt::Key_R));
    // Module 11, the credits, is not part of the program.
    f_credits = AjouteElement(module, QStringLiteral("f_crédits"), QStringLiteral("Gestion des Crédi&ts"), ctrl(Qt::Key_T));
    f_credits->setVisible(false);
    // Most of these entries run the very handler of the matching button in Acces. GestionDesEleves
    // and MGestJour have handlers of their own, so a change to GestEleves_Click or GestJour_Click
    // does not by itself reach the menu.
    relie(GestionDesEleves, &Depart::GestionDesEleves_Click);
    relie(outil, &Depart::outil2_Click);
    relie(Inventaire, &Depart::GestInventaire_Click);
    relie(FourniScol, &Depart::fournitures_Click);
    relie(Cooperative, &Depart::GestCooperative_Click);
    relie(GestPresence, &Depart::GestPresences_Click);
    relie(MGestJour, &Depart::MGestJour_Click);
    relie(logExt, &Depart::LogiExt_Click);
    relie(FicEc, &Depart::FicEcole_Click);

    menuAide = AjouteMenu(this, QStringLiteral("menuAide"), QStringLiteral("&?"));
    help = AjouteElement(menuAide, QStringLiteral("help"), QStringLiteral("&Aide"), QKeySequence(Qt::Key_F1));
    connectHelpCommand(help);
    propos = AjouteElement(menuAide, QStringLiteral("propos"), QStringLiteral("A &Propos"));
    relie(propos, &Depart::propos_Click);
}
