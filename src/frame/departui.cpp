// The start module's controls and menus, laid out in twips.
#include "frame/depart.h"
#include "ui/controls.h"
#include "ui/help.h"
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

namespace {

// The object name is the control's stable identity, kept apart from the caption, so a caption can
// be reworded without breaking a lookup by name.
QPushButton* bouton(QWidget* parent, const QString& nom, const QString& texte)
{
    auto* b = new QPushButton(texte, parent);
    b->setObjectName(nom);
    return b;
}

// Returns the new page so that the caller can fill it or nest another tab widget in it. Callers
// that ignore the result leave a titled page with no controls of its own.
QWidget* page(QTabWidget* onglets, const QString& titre)
{
    auto* p = new QWidget(onglets);
    onglets->addTab(p, titre);
    return p;
}

// Four keys a row on a 600-twip grid, "Annule" twice as wide, the prompt panel below.
void placeTouche(QPushButton* b, int rang)
{
    // Rank 10 gives row 2 and column 2, so x = y = 60 + 2 * 600 = 1260 and the wide key ends at
    // 1260 + 1215 = 2475, level with the fourth column. Its bottom, 1260 + 615 = 1875, stays above
    // the prompt panels placed at 1920. Keys are 615 wide on a step of 600, so neighbours overlap
    // by 15.
    const int ligne = rang / 4;
    const int colonne = rang % 4;
    ui::place(b, 60 + colonne * 600, 60 + ligne * 600, rang == 10 ? 1215 : 615, 615);
}

} // namespace

// Builds the whole window before it is shown: the tabs and the access panel inside Fond, then
// Attente and Clavier as siblings of Fond, then the menus. Qt stacks later siblings above earlier
// ones, so the two panels created after Fond cover it once they are made visible.
Depart::Depart() : ui::Form(QStringLiteral("Depart"))
{
    setWindowTitle(QStringLiteral("Module de Départ"));
    setWindowFlags(Qt::Window | Qt::FramelessWindowHint);
    setWindowState(Qt::WindowMaximized);
    auto* centre = new QWidget(this);
    setCentralWidget(centre);

    Fond = new ui::Panel(centre, QStringLiteral("Fond"));
    OngletGen = new QTabWidget(Fond);
    OngletGen->setObjectName(QStringLiteral("OngletGen"));
    ui::place(OngletGen, 60, 60, 6855, 5895);
    // The inner tab widget is a child of the page just added to OngletGen, so it shows and hides
    // with that outer tab. OngletPar is nested in the same way.
    OngletFic = new QTabWidget(page(OngletGen, QStringLiteral("Fichiers")));
    OngletFic->setObjectName(QStringLiteral("OngletFic"));
    ui::place(OngletFic, 60, 60, 6615, 5355);
    // The order of these titles is the order of the tabs, hence their indexes. Code that selects a
    // tab by number depends on it. The texts go through fromUtf8 because they are plain char
    // literals holding accents.
    for (const char* t : {"Sauvegardes", "Import Fiches externes Perlinor", "Chgt d'année scolaire",
                          "Restauration", "Import Fiches Externes non Perlinor"})
        page(OngletFic, QString::fromUtf8(t));
    OngletPar = new QTabWidget(page(OngletGen, QStringLiteral("Paramètres")));
    OngletPar->setObjectName(QStringLiteral("OngletPar"));
    ui::place(OngletPar, 60, 60, 6615, 5355);
    construitOngletProtection(page(OngletPar, QStringLiteral("Protection et année en cours")));
    for (const char* t : {"Classes et Enseignants", "Libellés et champs divers", "Gestion journalière",
                          "Logiciels externes", "Fichiers .INI"})
        page(OngletPar, QString::fromUtf8(t));
    QWidget* repertoires = page(OngletPar, QStringLiteral("Répertoires "));
    CDRM = new QLineEdit(repertoires);
    CDRM->setObjectName(QStringLiteral("CDRM"));
    // Read-only: the user can select and copy the text, while code can still change it with
    // setText.
    CDRM->setReadOnly(true);
    ui::place(CDRM, 2400, 2400, 615, 315);
    page(OngletPar, QStringLiteral("Logiciel d'Impression"));

    construitAcces(Fond);

    Attente = new ui::Panel(centre, QStringLiteral("Attente"));
    // An explicit hide keeps a child hidden when its parent is shown; without it the panel would
    // appear together with the window.
    Attente->hide();
    construitClavier(centre);
    construitMenus();
}

// Builds the right-hand column from a table, one entry a button, with the help panel and the exit
// button below. A new entry needs only a QPushButton member and its row in the table; the controls
// underneath move down by themselves.
void Depart::construitAcces(QWidget* parent)
{
    Acces = new ui::Panel(parent, QStringLiteral("Accès"));
    // The tabs end at 60 + 6855 = 6915, so a left edge of 7020 leaves a gap of 105 twips. The
    // height of 5895 matches that of OngletGen.
    ui::place(Acces, 7020, 60, 2295, 5895);
    // Made visible at the end of the load.
    Acces->hide();

    struct Bouton {
        // The address of the class member, not its value: the members are still null when the
        // table is built, and the loop stores each new button through this pointer.
        QPushButton** membre;
        const char* nom;
        const char* texte;
        const char* aide;
    };
    const Bouton boutons[] = {
        {&GestEleves, "GestElèves", "Gestion des Elèves",
         "Ce bouton donne accès à la Gestion des élèves. Veuillez patienter quelques secondes avant "
         "l'affichage, si la liste est longue."},
        {&Preinscriptions, "Préinscriptions", "Préinscriptions",
         "Pour inscrire des élèves sans qu'ils apparaissent encore dans le fichier de l'école. Pour "
         "les incorporer définitivement, aller dans l'onglet \"Fichiers\" - \"Fiches externes\""},
        {&FicEcole, "FicEcole", "Enquête \"Lourde\"",
         "L'enquête de début d'année scolaire en fonction des données entrées."},
        {&outil2, "outil2", "Outils Divers",
         "Accès aux statistiques, aux certificats divers, aux listes électorales, etc."},
        {&GestInventaire, "GestInventaire", "Inventaire du matériel",
         "Pour inventorier tout ce que possède l'école."},
        {&fournitures, "fournitures", "Fournitures Scolaires",
         "Pour gérer les fournitures scolaires, les commander, suivre les stocks."},
        {&GestCooperative, "GestCoopérative", "Gestion Financière",
         "Gestion multi-comptes des finances de l'école. Bilans financiers."},
        {&LogiExt, "LogiExt", "Logiciels Externes",
         "N'importe quel logiciel fonctionnant sous Windows peut être paramétré pour être lancé "
         "directement de Perlinor (Onglet Paramètres - logiciels externes."},
        {&GestPresences, "GestPrésences", "Gestion des Présences",
         "Pour gérer les présences en classe, au restaurant scolaire, à l'étude, aux garderies. "
         "Possibilité de faire des états des présences - absences -, des recherches entre dates etc."},
        {&GestJour, "GestJour", "Gestion Journalière",
         "Quand on gère les présences régulièrement, on peut automatiser la tâche entre la classe, "
         "l'étude, les garderies, le restaurant scolaire, en cliquant ici."},
    };
    // Running top edge, raised by 330 a button: 285 of height and 45 of gap. After the ten entries
    // it is 60 + 10 * 330 = 3360, where Note starts. Note ends at 3360 + 1665 = 5025 and the exit
    // button at 5085 + 285 = 5370, inside the 5895 of the panel. There is room for one more
    // button, not for two.
    int haut = 60;
    for (const Bouton& b : boutons) {
        *b.membre = bouton(Acces, QString::fromUtf8(b.nom), QString::fromUtf8(b.texte));
        ui::place(*b.membre, 60, haut, 2175, 285);
        ui::setTag(*b.membre, QString::fromUtf8(b.aide));
        hoverHelp(*b.membre);
        haut += 330;
    }
    Note = new ui::Panel(Acces, QStringLiteral("Note"));
    ui::place(Note, 60, haut, 2175, 1665);
    ui::setTag(Note, QStringLiteral("La présente aide contextuelle."));
    hoverHelp(Note);
    // Note has two roles: it is the panel given to the contextual help, and it also carries a help
    // text of its own like the buttons above it.
    setHelpPanel(Note);
    quitte = bouton(Acces, QStringLiteral("quitte"), QStringLiteral("Quitter l'Application"));
    ui::place(quitte, 60, haut + 1725, 2175, 285);
    ui::setTag(quitte, QStringLiteral("Pour quitter l'application Perlinor."));
    hoverHelp(quitte);
    // The same QuitterApplication serves the Ctrl+Q menu entry, so both ways out follow one path.
    handle(quitte, &QPushButton::clicked, [this] { QuitterApplication(); });
}

// Builds the keypad for entering the code, hidden until it is needed. Its keys call ToucheChiffre
// and ToucheAnnule, which the second keypad of the protection tab calls too, so a change to either
// method affects both pads.
void Depart::construitClavier(QWidget* parent)
{
    Clavier = new ui::Panel(parent, QStringLiteral("Clavier"));
    Clavier->hide();
    // The two "1" keys form the array Command3D1: entry 0 belongs to this pad, entry 1 to the one
    // on the protection tab. The other keys are kept in Command3D here and in SSCommand there.
    Command3D1[0] = bouton(Clavier, arrayName(QStringLiteral("Command3D1"), 0), QStringLiteral("1"));
    placeTouche(Command3D1[0], 0);
    handle(Command3D1[0], &QPushButton::clicked, [this] { ToucheChiffre(1); });
    // The index is one more than the key's rank, since rank 0 is already taken by the "1" key. For
    // n = 2 to 9 the caption is n itself; n = 10 shows "0" and sends 10 % 10 = 0; n = 11 lands on
    // rank 10, the wide cell, and cancels.
    for (int n = 2; n <= 11; ++n) {
        const QString texte = n == 10 ? QStringLiteral("0") : n == 11 ? QStringLiteral("Annule") : QString::number(n);
        Command3D[n] = bouton(Clavier, QStringLiteral("Command3D%1").arg(n), texte);
        placeTouche(Command3D[n], n - 1);
        if (n == 11)
            handle(Command3D[n], &QPushButton::clicked, [this] { ToucheAnnule(); });
        else
            handle(Command3D[n], &QPushButton::clicked, [this, n] { ToucheChiffre(n % 10); });
    }
    Panel3D2 = new ui::Panel(Clavier, QStringLiteral("Panel3D2"));
    Panel3D2->setCaption(QStringLiteral(
        "Entrez votre Code à 4 chiffres. S'il n'a pas été modifié dans une cession précédente, c'est le "
        "7359. Modifiez-le dans le paramétrage de la protection !"));
    ui::place(Panel3D2, 60, 1920, 2535, 1155);
}

// Fills the protection tab: the school year on top, the choice of protection, the button for
// changing the code, and at the right a second keypad that starts disabled.
void Depart::construitOngletProtection(QWidget* page)
{
    AnScolPan = new ui::Panel(page, QStringLiteral("AnScolPan"));
    ui::place(AnScolPan, 120, 120, 3015, 735);
    AnScolAf = new QLabel(AnScolPan);
    AnScolAf->setObjectName(QStringLiteral("AnScolAf"));
    AnScolAf->setAlignment(Qt::AlignCenter);
    ui::place(AnScolAf, 60, 60, 2895, 615);

    Frame1 = new QGroupBox(page);
    Frame1->setObjectName(QStringLiteral("Frame1"));
    ui::place(Frame1, 120, 1020, 3015, 1095);
    ui::setTag(Frame1, QStringLiteral("Permet de rendre la protection active ou inactive (selon son état "
                                      "actuel) au prochain démarrage."));
    hoverHelp(Frame1);
    // Both radio buttons share Frame1 as parent, which is what makes Qt treat them as exclusive:
    // ticking one unticks the other.
    protectact = new QRadioButton(QStringLiteral("Protection active"), Frame1);
    protectact->setObjectName(QStringLiteral("protectact"));
    ui::place(protectact, 180, 240, 2655, 315);
    Protectnonact = new QRadioButton(QStringLiteral("Sans protection"), Frame1);
    Protectnonact->setObjectName(QStringLiteral("Protectnonact"));
    ui::place(Protectnonact, 180, 660, 2655, 315);
    // The clicked signal follows a user's action and is not sent by setChecked, so code can show
    // the current state without running these handlers.
    handle(protectact, &QRadioButton::clicked, [this] { protectact_Click(); });
    handle(Protectnonact, &QRadioButton::clicked, [this] { Protectnonact_Click(); });

    Command4 = bouton(page, QStringLiteral("Command4"), QStringLiteral("Modifier le Code Cofidentiel"));
    ui::place(Command4, 120, 2280, 3015, 495);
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
    handle(Command3D1[1], &QPushButton::clicked, [this] { ToucheChiffre(1); });
    // Here the index equals the rank and the digit is one higher: n = 1 shows "2" and sends 2, n =
    // 8 sends 9, n = 9 shows "0" and sends (9 + 1) % 10 = 0, and n = 10 is the cancel key. The
    // offset differs from that of Command3D, so the two loops cannot share their formulas.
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
    ui::place(SSPanel2, 60, 1920, 2535, 1155);
    // Armed only by Command4, for one entry.
    Clavier1->setEnabled(false);
}

// Creates the menu bar through two small helpers that name whatever they create. The shortcuts
// belong to the actions, so they work without opening a menu.
void Depart::construitMenus()
{
    auto action = [](QMenu* menu, const QString& nom, const QString& texte) {
        QAction* a = menu->addAction(texte);
        a->setObjectName(nom);
        return a;
    };
    auto menu = [this](const QString& nom, const QString& texte) {
        QMenu* m = menuBar()->addMenu(texte);
        m->setObjectName(nom);
        // A menu and its menuAction are separate objects; both receive the name so that a search
        // by object name finds either one.
        m->menuAction()->setObjectName(nom);
        return m;
    };
    fichiers = menu(QStringLiteral("fichiers"), QStringLiteral("&Fichiers"));
    quitter = action(fichiers, QStringLiteral("quitter"), QStringLiteral("&Quitter l'Application"));
    quitter->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_Q));
    handle(quitter, &QAction::triggered, [this] { QuitterApplication(); });

    parametres = menu(QStringLiteral("paramètres"), QStringLiteral("&Paramètres"));
    code = action(parametres, QStringLiteral("code"), QStringLiteral("&Protection par Code Secret"));
    handle(code, &QAction::triggered, [this] { code_Click(); });

    module = menu(QStringLiteral("module"), QStringLiteral("&Aller au module..."));
    outil = action(module, QStringLiteral("outil"), QStringLiteral("&Outils Divers"));
    outil->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_O));

    menuAide = menu(QStringLiteral("menuAide"), QStringLiteral("&?"));
    help = action(menuAide, QStringLiteral("help"), QStringLiteral("&Aide"));
    help->setShortcut(QKeySequence(Qt::Key_F1));
    // The F1 command is wired by connectHelpCommand instead of a handler of this class.
    connectHelpCommand(help);
    propos = action(menuAide, QStringLiteral("propos"), QStringLiteral("A &Propos"));
    handle(propos, &QAction::triggered, [this] { propos_Click(); });
}
