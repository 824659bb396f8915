/*
 * Builds and opens the card on which supplies are viewed, edited, ordered and listed. The
 * constructor makes the widgets and menus and ties their signals to handlers, the buttons and menu
 * entries often calling the same one. Form_Load then points Data1 at the articles and Data2 at the
 * suppliers, makes the VAT file if there is none, and refreshes Data1. The boxes are bound to
 * columns, so a move of Data1 refills them and the price including VAT is worked out again.
 * QuitterModule has both data controls accept what was typed before it closes either.
 */
#include "supplies/fournit.h"
#include "kernel/globals.h"
#include "kernel/messages.h"
#include "platform/error.h"
#include "supplies/articles.h"
#include "supplies/controles.h"
#include "supplies/tva.h"
#include "ui/controls.h"
#include "supplies/refus.h"
#include "ui/datacontrol.h"
#include "ui/dialogs.h"
#include "ui/events.h"
#include "ui/form.h"
#include "ui/forms.h"
#include "ui/help.h"
#include "ui/twips.h"
#include <QAction>
#include <QApplication>
#include <QFont>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QStyle>
#include <optional>

using namespace fournitures;

// In each row the first text becomes the label's object name and the second its caption; the third
// is the wording without the examples given in some captions. The position counts too: row i gives
// the i-th label from the top and the index handed to Classification_Click. The texts hold accents
// as UTF-8 and so have to be read with QString::fromUtf8.
const std::array<Fournit::Classe, Fournit::NombreClasses> Fournit::Classes = {{
    {"crayons", "Crayons", "Crayons"},
    {"cahiers", "Cahiers", "Cahiers"},
    {"outils", "Outils (règles, etc.)", "Outils"},
    {"dessin", "Papier Dessin", "Papier Dessin"},
    {"ramettes", "Ramettes papier", "Ramettes papier"},
    {"duplication", "Cons. Duplication : Encre, alcool, etc.", "Consommables Duplication"},
    {"livrets", "Livrets annuels : fichiers d'élèves...", "Livrets annuels"},
    {"tableaux", "Matériel Tableaux : effaçoirs, craies etc.", "Matériel Tableaux"},
    {"entretien", "Produits d'entretien", "Produits d'entretien"},
    {"diverses", "Fournitures diverses", "Fournitures diverses"},
}};

// Form_Load and DisposePanneaux use the panels and data controls without testing the pointers, so
// everything has to be built here, before the form is loaded.
Fournit::Fournit()
    : FormulaireModule(QStringLiteral("Fournit"))
{
    setWindowTitle(QStringLiteral("Fournitures"));
    construitFiche();
    construitListe();
    construitFournisseur();
    construitMenus();
}

// Builds the card from nested panels. Positions count from the direct parent, not from the card:
// Fourniture is at 1080, 60 in Panel3D8, which is itself at 2400, 240 in saisie, so the box stands
// at 3480, 300 on the card. Moving a panel therefore takes its boxes along. Once the widgets
// exist, the boxes are bound to their columns, then the key order is set and the signals are
// connected.
void Fournit::construitFiche()
{
    saisie = new ui::Panel(fond(), QStringLiteral("saisie"));
    // Stays hidden until Form_Load has given it its place and size.
    saisie->hide();

    Panel3D7 = panneau(saisie, QStringLiteral("Panel3D7"), QString(), 150, 240, 2145, 4335);
    Label6 = etiquette(Panel3D7, QStringLiteral("Label6"), QStringLiteral("Choix  pour la Classification"), 120, 120,
                       1935, 375);
    Label6->setAlignment(Qt::AlignCenter);
    // Three captions take two lines: every label gets the height of two.
    for (int i = 0; i < NombreClasses; ++i) {
        auto* l = new ui::Label(Panel3D7, QString::fromUtf8(Classes[i].nom));
        l->setText(QString::fromUtf8(Classes[i].legende));
        l->setWordWrap(true);
        // The step equals the height, so the labels touch without overlapping: the first starts at
        // 525, the tenth at 525 + 375 * 9 = 3900 and ends at 4275, just inside the panel's 4335.
        // An eleventh class would need a taller panel.
        ui::place(l, 120, 525 + 375 * i, 1935, 375);
        classes[i] = l;
        // i is captured by value because the click comes long after the loop has ended; a
        // reference would then point at nothing.
        handle(l, &ui::Label::clicked, [this, i] { Classification_Click(i); });
    }

    const QString aideFourniture = QStringLiteral("Entrez ici le nom exact de la fourniture.");
    Panel3D8 = panneau(saisie, QStringLiteral("Panel3D8"), QStringLiteral(" Fourniture"), 2400, 240, 4215, 375);
    Fourniture = boite(Panel3D8, QStringLiteral("Fourniture"), 1080, 60, 3045, 255);
    aide(this, {Panel3D8, Fourniture}, aideFourniture);

    Panel3D3 = panneau(saisie, QStringLiteral("Panel3D3"), QStringLiteral(" Classification"), 2400, 660, 4215, 375);
    classification = boite(Panel3D3, QStringLiteral("classification"), 1410, 60, 2715, 255, true);
    aide(this, {Panel3D3, classification},
         QStringLiteral("Entrez la classification en cliquant sur l'une des "
                        "catégories affichées à gauche (choix pour "
                        "la classification)."));

    Panel3D2
        = panneau(saisie, QStringLiteral("Panel3D2"), QStringLiteral(" Date de modification"), 2400, 1080, 1935, 555);
    Panel3D2->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    datemvt = boite(Panel3D2, QStringLiteral("datemvt"), 120, 240, 1695, 255, true);
    aide(this, {Panel3D2, datemvt}, QStringLiteral("Entrez la date à laquelle vous apportez une modification."));

    Panel3D5 = panneau(saisie, QStringLiteral("Panel3D5"), QStringLiteral("Référence interne"), 4440, 1080, 2175, 555);
    Panel3D5->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
    reference = boite(Panel3D5, QStringLiteral("référence"), 120, 240, 1815, 255, true);
    aide(this, {Panel3D5, reference},
         QStringLiteral("Entrez la référence interne de l'article, c'est à dire "
                        "la référence qu'il porte dans votre "
                        "inventaire."));

    Panel3D4 = panneau(saisie, QStringLiteral("Panel3D4"), QString(), 2400, 1680, 1935, 495);
    Label5 = etiquette(Panel3D4, QStringLiteral("Label5"), QStringLiteral("Nombre en réserve"), 60, 60, 1095, 375);
    Label5->setWordWrap(true);
    nombre = boite(Panel3D4, QStringLiteral("nombre"), 1200, 60, 615, 375, true);
    nombre->setText(QStringLiteral("0"));
    aide(this, {Panel3D4, Label5, nombre}, QStringLiteral("Indiquez le nombre restant en réserve."));

    const QString aidePrix = QStringLiteral("Dans cette case, le prix TTC de l'article s'affiche tout "
                                            "seul, en fonction de son prix HT indiqué dans la zone "
                                            "bleue de droite, et le taux de TVA à lui appliquer, "
                                            "indiqué dans la case  suivante.");
    Panel3D14 = panneau(saisie, QStringLiteral("Panel3D14"), QStringLiteral(" Prix TTC"), 4440, 1680, 1455, 495);
    Panel3D14->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    // A label and not a box, since this price is a result: it is absent from the bound columns
    // further down, and CalculePrixTTC is run whenever something it depends on may have changed.
    Prixttc = etiquette(Panel3D14, QStringLiteral("Prixttc"), QString(), 120, 210, 1215, 255);
    Prixttc->setAlignment(Qt::AlignCenter);
    // font() gives a copy, so the italic takes effect only once the copy is set back on the label.
    QFont italique = Prixttc->font();
    italique.setItalic(true);
    Prixttc->setFont(italique);
    aide(this, {Panel3D14, Prixttc}, aidePrix);

    const QString aideCode = QStringLiteral("Choisissez un taux de TVA (1,2,3,etc.) en fonction des "
                                            "taux définis dans le menu \"T.V.A.\". Par exemple, 1 "
                                            "si en choix 1, vous avez défini une TVA de 20,6% "
                                            "applicable à l'article considéré.");
    // Wide enough for its caption on one line, above its box, which starts under the caption's
    // last line (the panel a row higher, the box a row lower).
    Panel3D13 = panneau(saisie, QStringLiteral("Panel3D13"), QStringLiteral(" Tx. TVA"), 5940, 1680, 765, 510);
    Panel3D13->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    // Centred in the panel by hand: 195 + 375 + 195 makes its 765. The box ends at 255 + 225 =
    // 480, within the height of 510. There is little room to widen the panel, which ends at 5940 +
    // 765 = 6705 while FondFourn starts at 6720.
    Code_TVA = boite(Panel3D13, QStringLiteral("Code_TVA"), 195, 255, 375, 225, true);
    aide(this, {Panel3D13, Code_TVA}, aideCode);

    Panel3D6 = panneau(saisie, QStringLiteral("Panel3D6"), QString(), 2400, 2220, 4215, 690);
    Label4 = etiquette(Panel3D6, QStringLiteral("Label4"), QStringLiteral("Description "), 60, 60, 885, 375);
    // The only box of several lines, so boite, which makes a one-line QLineEdit, doesn't serve
    // here; name and place are set directly.
    description = new QPlainTextEdit(Panel3D6);
    description->setObjectName(QStringLiteral("description"));
    description->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    ui::place(description, 960, 60, 3135, 570);
    aide(this, {Panel3D6, description}, QStringLiteral("Entrez une description significative du produit considéré."));

    FondFourn = panneau(saisie, QStringLiteral("FondFourn"), QString(), 6720, 180, 2415, 2835);
    Label18 = etiquette(FondFourn, QStringLiteral("Label18"), QStringLiteral("Fournisseur"), 120, 60, 2175, 225);
    Fournisseur = boite(FondFourn, QStringLiteral("Fournisseur"), 120, 300, 2175, 285);
    Label19
        = etiquette(FondFourn, QStringLiteral("Label19"), QStringLiteral("Code du fournisseur"), 120, 585, 2175, 195);
    Code_Fournisseur = boite(FondFourn, QStringLiteral("Code_Fournisseur"), 120, 780, 2175, 285);
    Panel3D9 = panneau(FondFourn, QStringLiteral("Panel3D9"), QString(), 120, 1080, 2175, 1275);
    Label20 = etiquette(Panel3D9, QStringLiteral("Label20"), QStringLiteral("Référence chez fournisseur"), 60, 60,
                        2055, 225);
    Ref_F = boite(Panel3D9, QStringLiteral("Réf_F"), 120, 285, 1935, 225, true);
    Label21 = etiquette(Panel3D9, QStringLiteral("Label21"),
                        QStringLiteral("Prix H.T. (à remplir) pour mise à jour du prix TTC"), 120, 540, 1935, 375);
    Label21->setWordWrap(true);
    Prix_ht = boite(Panel3D9, QStringLiteral("Prix_ht"), 120, 960, 1935, 225, true);
    opt_fourn
        = bouton(FondFourn, QStringLiteral("opt_fourn"), QStringLiteral("Fournisseurs: options"), 120, 2400, 2175, 375);
    aide(this, {opt_fourn},
         QStringLiteral("Pour entrer un nouveau fournisseur ou modifier les "
                        "propriété d'un déjà dans la base."));
    // Created after the other children of FondFourn, so Qt stacks it above them: when shown, it
    // covers the supplier box and what lies below it. It gets its place in DisposePanneaux, not
    // here.
    choix_fournisseur = new QListWidget(FondFourn);
    choix_fournisseur->setObjectName(QStringLiteral("choix_fournisseur"));
    choix_fournisseur->hide();

    Panel3D15 = panneau(saisie, QStringLiteral("Panel3D15"), QString(), 2400, 2970, 3855, 1125);
    const QString aideCommande = QStringLiteral("Si le stock est trop bas, indiquez ici le nombre  commander.");
    // Serves as a caption although it is a text box, hence read-only. It isn't bound to any
    // column.
    Text2 = boite(Panel3D15, QStringLiteral("Text2"), 120, 120, 1815, 285);
    Text2->setText(QStringLiteral("Nombre à commander"));
    Text2->setReadOnly(true);
    Nbr_commande = boite(Panel3D15, QStringLiteral("Nbr_commande"), 2040, 120, 735, 285, true);
    Command3D3 = bouton(Panel3D15, QStringLiteral("Command3D3"), QString(), 2880, 120, 855, 285);
    // Captionless: its arrow points at the count it explains.
    Command3D3->setIcon(ui::standardIcon(nullptr, QStyle::SP_ArrowLeft));
    aide(this, {Text2, Command3D3}, aideCommande);
    aide(this, {Nbr_commande}, QString());
    Commander = bouton(Panel3D15, QStringLiteral("Commander"), QStringLiteral("Commander"), 120, 600, 1155, 405);
    aide(this, {Commander}, QStringLiteral("Pour passer la commande. Un bon de commande va être édité."));
    Comm_a0 = bouton(Panel3D15, QStringLiteral("Comm_a0"), QStringLiteral("Commande à 0"), 1320, 600, 1215, 405);
    aide(this, {Comm_a0}, QStringLiteral("Pour mettre uniquement à 0 les commandes à effectuer."));
    Stock_comm
        = bouton(Panel3D15, QStringLiteral("Stock_comm"), QStringLiteral("Stocker commande"), 2580, 600, 1155, 405);
    aide(this, {Stock_comm},
         QStringLiteral("Pour stocker la commande, quand elle est livrée. Les "
                        "différents articles devront être au fur "
                        "et à mesure validés pour être stockés. Le nombre en "
                        "réserve sera réajusté en fonction."));

    Panel3D17 = panneau(saisie, QStringLiteral("Panel3D17"), QString(), 6480, 3120, 2655, 915);
    Liste = bouton(Panel3D17, QStringLiteral("Liste"), QStringLiteral("Lister "), 120, 60, 1215, 375);
    aide(this, {Liste},
         QStringLiteral("Lister les fournitures sélectionnées dans le menu "
                        "Edition - Sélectionner."));
    Command3D1 = bouton(Panel3D17, QStringLiteral("Command3D1"), QStringLiteral("Lister tout"), 1380, 60, 1155, 375);
    aide(this, {Command3D1}, QStringLiteral("Lister toute la base des fournitures."));
    stock0 = bouton(Panel3D17, QStringLiteral("stock0"), QStringLiteral("Stock=0"), 120, 480, 1215, 375);
    aide(this, {stock0}, QStringLiteral("Sélectionner les fournitures dont la quantité en stock est nulle."));
    stocknon0 = bouton(Panel3D17, QStringLiteral("stocknon0"), QStringLiteral("Stock<>0"), 1380, 480, 1155, 375);
    aide(this, {stocknon0}, QStringLiteral("Sélectionner les fournitures dont le stock est positif."));

    // Has neither database nor source yet; Form_Load gives it both. Binding the boxes below only
    // records which column belongs to which box.
    Data1 = new ui::DataControl(saisie);
    Data1->setObjectName(QStringLiteral("Data1"));
    ui::place(Data1, 2400, 4140, 1155, 435);
    C_nouveau = bouton(saisie, QStringLiteral("C_nouveau"), QStringLiteral("Ajouter"), 3720, 4140, 795, 435);
    aide(this, {C_nouveau}, QStringLiteral("Cliquer OBLIGATOIREMENT ici pour ajouter une fourniture."));
    C_valider = bouton(saisie, QStringLiteral("C_valider"), QStringLiteral("Valider"), 4560, 4140, 855, 435);
    aide(this, {C_valider},
         QStringLiteral("Cliquer ici après une modification ou un ajout, pour "
                        "prise en compte."));
    C_supprimer = bouton(saisie, QStringLiteral("C_supprimer"), QStringLiteral("Supprimer"), 5460, 4140, 1035, 435);
    aide(this, {C_supprimer}, QStringLiteral("Pour supprimer un article de la base."));
    Rzoom1 = bouton(saisie, QStringLiteral("Rzoom1"), QStringLiteral("Réf. Zoom"), 6540, 4140, 915, 435);
    aide(this, {Rzoom1},
         QStringLiteral("Pour accéder rapidement à un article en tapant sa "
                        "référence entière ou le début suivi d'un "
                        "astérisque."));
    Quitter = bouton(saisie, QStringLiteral("Quitter"), QStringLiteral("Quitter le Module"), 7530, 4140, 1605, 435);
    aide(this, {Quitter}, QStringLiteral("Pour quitter le module et revenir à celui de départ."));
    Note = new ui::Panel(saisie, QStringLiteral("Note"));
    // Fills the foot of the card across its width, ending at 4680 + 1155 = 5835 of a height of
    // 6015. The texts given to aide above are meant for this panel.
    ui::place(Note, 120, 4680, 9075, 1155);
    setHelpPanel(Note);
    hoverHelp(Data1);

    // The order of binding is the order the boxes are filled in when a row is
    // shown.
    // Each box with its name as the card's labels say it.
    const struct {
        QWidget* boite;
        // Has to be a column of whatever source Data1 is given, with its accents. The sorts in
        // construitMenus keep SELECT * for that reason: a shorter list of columns would leave some
        // of these boxes without a field.
        const char* champ;
        const char* nom;
    } champs[] = {
        {Fourniture, "fourniture", "Fourniture"},
        {classification, "Classification", "Classification"},
        {datemvt, "Datemvt", "Date de modification"},
        {reference, "référence", "Référence interne"},
        {nombre, "nombre", "Nombre en réserve"},
        {Code_TVA, "Code_TVA", "Tx. TVA"},
        {description, "Description", "Description"},
        {Fournisseur, "Fournisseur", "Fournisseur"},
        {Code_Fournisseur, "Code_F", "Code du fournisseur"},
        {Ref_F, "Réf_F", "Référence chez fournisseur"},
        {Prix_ht, "prix_ht", "Prix H.T."},
        {Nbr_commande, "nb_commande", "Nombre à commander"},
    };
    for (const auto& c : champs)
        Data1->bind(c.boite, QString::fromUtf8(c.champ), QString::fromUtf8(c.nom));

    // The card by keyboard: its boxes in reading order, then "Valider", then the other buttons;
    // "Ajouter" has its key, as its tip says: Alt+J, as on the pupils' form (Alt+A opens "Affichage").
    ui::setKeyOrder({Fourniture, classification, datemvt, reference, nombre, Code_TVA, description, Fournisseur,
                     choix_fournisseur, Code_Fournisseur, Ref_F, Prix_ht, Nbr_commande},
                    C_valider,
                    {C_nouveau, C_supprimer, Rzoom1, opt_fourn, Commander, Comm_a0, Stock_comm, Liste, Command3D1,
                     stock0, stocknon0, Quitter});
    C_nouveau->setShortcut(QKeySequence(Qt::ALT | Qt::Key_J));
    C_nouveau->setToolTip(QStringLiteral("Ajouter une fourniture (Alt+J)"));
    handle(C_nouveau, &QPushButton::clicked, [this] { C_nouveau_Click(); });
    handle(C_valider, &QPushButton::clicked, [this] { C_valider_Click(); });
    handle(C_supprimer, &QPushButton::clicked, [this] { C_supprimer_Click(); });
    handle(Quitter, &QPushButton::clicked, [this] { QuitterModule(); });
    // One handler serves the five boxes and isn't told which of them was clicked.
    for (QWidget* w : {static_cast<QWidget*>(Fourniture), static_cast<QWidget*>(classification),
                       static_cast<QWidget*>(datemvt), static_cast<QWidget*>(nombre), static_cast<QWidget*>(reference)})
        ui::onClick(w, [this] { GardeChamp(); });
    ui::onLostFocus(nombre, [this] { nombre_LostFocus(); });
    // When a row is shown, reference and Code_TVA are filled before Prix_ht, following the order
    // of the table above. These two signals can thus compute with the price of the row before; the
    // Reposition handler settles the figure for the new row.
    handle(reference, &QLineEdit::textChanged, [this] { CalculePrixTTC(); });
    // Whatever order the boxes are filled in, the price including VAT is that of
    // the row shown.
    handle(Data1, &ui::DataControl::Reposition, [this] { CalculePrixTTC(); });
    handle(Code_TVA, &QLineEdit::textChanged, [this] { CalculePrixTTC(); });
    ui::onLostFocus(Code_TVA, [this] { Code_TVA_LostFocus(); });
    // The price before tax is taken into account when the user leaves the box or presses Enter,
    // not at each keystroke as for Code_TVA, so a half-typed amount isn't computed.
    ui::onLostFocus(Prix_ht, [this] { CalculePrixTTC(); });
    // 13 is the Enter key. The key arrives by reference but is left unchanged, so its usual
    // handling isn't altered here.
    ui::onKeyPress(Prix_ht, [this](int& touche) {
        if (touche == 13)
            CalculePrixTTC();
    });
    handle(opt_fourn, &QPushButton::clicked, [this] { OuvreFicheFournisseur(); });
    handle(Liste, &QPushButton::clicked, [this] { ListeToutes(); });
    // ListeTout takes no argument, so ModeListe is set first and already holds 2 while it runs.
    // Mind the names: this button calls ListeTout, the Liste button calls ListeToutes.
    handle(Command3D1, &QPushButton::clicked, [this] {
        ModeListe = 2;
        ListeTout();
    });
    handle(stock0, &QPushButton::clicked, [this] { ListeStockNul(); });
    handle(stocknon0, &QPushButton::clicked, [this] { ListeStockNonNul(); });
    handle(Rzoom1, &QPushButton::clicked, [this] { SelectionReference(); });
    handle(Commander, &QPushButton::clicked, [this] { PasserCommande(); });
    handle(Comm_a0, &QPushButton::clicked, [this] { MiseAZeroCommandes(); });
    handle(Stock_comm, &QPushButton::clicked, [this] { StockerCommandes(); });
}

// Builds the menu bar. The class and sort entries each carry a ready-made source that they hand to
// Selection; the other entries call a method, often the one behind a button of the card, so a
// change to such a method reaches both. The letter after & is the entry's key and should stay
// unique within its own menu.
void Fournit::construitMenus()
{
    c_fichier = AjouteMenu(this, QStringLiteral("c_fichier"), QStringLiteral("&Fichier"));
    c_quitter = AjouteElement(c_fichier, QStringLiteral("c_quitter"), QStringLiteral("&Quitter le module"),
                              QKeySequence(Qt::CTRL | Qt::Key_Q));
    handle(c_quitter, &QAction::triggered, [this] { QuitterModule(); });
    c_edition = AjouteMenu(this, QStringLiteral("c_edition"), QStringLiteral("&Edition"));
    c_selectionner = AjouteSousMenu(c_edition, QStringLiteral("c_sélectionner"), QStringLiteral("&Sélectionner"));
    sel1 = AjouteSousMenu(c_selectionner, QStringLiteral("sel1"), QStringLiteral("Une &Classe de Fournitures"));
    // Each row holds the caption and the text given to SourceClasse. The rows follow the order of
    // Classes but aren't derived from it, so a new class has to be entered in both tables and
    // counted in NombreClasses. Crayons has its key on the y because Cahiers takes the C.
    static const char* const ClassesMenu[NombreClasses][2] = {
        {"Cra&yons", "crayons"},
        {"&Cahiers", "cahiers"},
        {"&Outils", "outils"},
        {"&Papier Dessin", "Papier Dessin"},
        {"&Ramettes papier", "Ramettes papier"},
        {"Consommables &Duplication", "Consommables Duplication"},
        {"&Livrets annuels", "Livrets annuels"},
        {"&Matériel Tableaux", "Matériel Tableaux"},
        {"Prod&uits d'entretien", "Produits d'entretien"},
        {"&Fournitures diverses", "Fournitures diverses"},
    };
    for (int i = 0; i < NombreClasses; ++i) {
        // Object names count from 1 while the array counts from 0: sele[0] is named sele1, sele[9]
        // sele10.
        sele[i] = AjouteElement(sel1, QStringLiteral("sele%1").arg(i + 1), QString::fromUtf8(ClassesMenu[i][0]));
        // Worked out once, while the menu is built, and copied into the lambda, so each entry
        // keeps its own source after the loop has moved on.
        const QString source = SourceClasse(QString::fromUtf8(ClassesMenu[i][1]));
        handle(sele[i], &QAction::triggered, [this, source] { Selection(source); });
    }
    sel2 = AjouteElement(c_selectionner, QStringLiteral("sel2"), QStringLiteral("Une &Référence"));
    handle(sel2, &QAction::triggered, [this] { SelectionReference(); });
    sel3 = AjouteElement(c_selectionner, QStringLiteral("sel3"), QStringLiteral("Un &Nom de Fourniture"));
    handle(sel3, &QAction::triggered, [this] { SelectionNom(); });
    sel4
        = AjouteElement(c_selectionner, QStringLiteral("sel4"), QStringLiteral("Des Fournitures selon leur &Quantité"));
    handle(sel4, &QAction::triggered, [this] { SelectionQuantite(); });
    UnF = AjouteElement(c_selectionner, QStringLiteral("UnF"), QStringLiteral("Un &Fournisseur"));
    handle(UnF, &QAction::triggered, [this] { SelectionFournisseur(); });
    rien1 = c_selectionner->addSeparator();
    rien1->setObjectName(QStringLiteral("rien1"));
    c_toutselectionner = AjouteElement(c_selectionner, QStringLiteral("c_toutsélectionner"),
                                       QStringLiteral("&Tout sélectionner"), QKeySequence(Qt::Key_F6));
    handle(c_toutselectionner, &QAction::triggered, [this] { c_toutselectionner_Click(); });
    c_trier = AjouteSousMenu(c_edition, QStringLiteral("c_trier"), QStringLiteral("&Trier"));
    // Object name, caption and whole statement. No statement has a WHERE, so each names all the
    // articles and not just those selected before. The second column settles ties: with tri4,
    // stocks of 5, 0 and 5 come out as 5, 5, 0, the two articles at 5 by name.
    static const char* const Tris[5][3] = {
        {"tri1", "Par &Fourniture", "SELECT * FROM Fournit1 ORDER BY Fourniture ASC,Classification ASC"},
        {"tri2", "Par &Classification", "SELECT * FROM Fournit1 ORDER BY Classification ASC,Fourniture ASC"},
        {"Tri3", "Par &Référence", "SELECT * FROM Fournit1 ORDER BY Référence ASC"},
        {"tri4", "Par &Nombre en réserve", "SELECT * FROM Fournit1 ORDER BY Nombre DESC,Fourniture ASC"},
        {"PF", "Par Fourni&sseur", "SELECT * FROM Fournit1 ORDER BY Fournisseur ASC,Classification ASC,Réf_F ASC"},
    };
    for (int i = 0; i < 5; ++i) {
        tris[i] = AjouteElement(c_trier, QString::fromUtf8(Tris[i][0]), QString::fromUtf8(Tris[i][1]));
        const QString source = QString::fromUtf8(Tris[i][2]);
        handle(tris[i], &QAction::triggered, [this, source] { Selection(source); });
    }

    c_affichage = AjouteMenu(this, QStringLiteral("c_affichage"), QStringLiteral("&Affichage"));
    c_liste = AjouteSousMenu(c_affichage, QStringLiteral("c_liste"), QStringLiteral("Mode &Liste"));
    AfT = AjouteElement(c_liste, QStringLiteral("AfT"), QStringLiteral("Afficher &toute la liste"));
    handle(AfT, &QAction::triggered, [this] { ListeToutes(); });
    AfZ = AjouteElement(c_liste, QStringLiteral("AfZ"), QStringLiteral("Afficher Stock =&0"));
    handle(AfZ, &QAction::triggered, [this] { ListeStockNul(); });
    AfDZ = AjouteElement(c_liste, QStringLiteral("AfDZ"), QStringLiteral("Afficher &Stock <>0"));
    handle(AfDZ, &QAction::triggered, [this] { ListeStockNonNul(); });
    c_formulaire = AjouteElement(c_affichage, QStringLiteral("c_formulaire"), QStringLiteral("Mode &Formulaire"),
                                 QKeySequence(Qt::Key_F2));
    handle(c_formulaire, &QAction::triggered, [this] { RetourFormulaire(); });

    command = AjouteMenu(this, QStringLiteral("command"), QStringLiteral("&Commande"));
    pasCom = AjouteElement(command, QStringLiteral("pasCom"), QStringLiteral("&Passer commande"));
    handle(pasCom, &QAction::triggered, [this] { PasserCommande(); });
    M0C = AjouteElement(command, QStringLiteral("M0C"), QStringLiteral("&Mettre à 0 la commande"));
    handle(M0C, &QAction::triggered, [this] { MiseAZeroCommandes(); });
    SlaC = AjouteElement(command, QStringLiteral("SlaC"), QStringLiteral("&Stocker la commande"));
    handle(SlaC, &QAction::triggered, [this] { StockerCommandes(); });

    tva = AjouteMenu(this, QStringLiteral("tva"), QStringLiteral("&T.V.A."));
    for (int n = 1; n <= 5; ++n) {
        // n runs from 1 to 5, as the user counts the rates, and n - 1 is the place in the array:
        // tvaN[0] is named tva1 and reads Taux 1, with the digit itself as its key. MenuTaux
        // receives n, not the index.
        tvaN[n - 1] = AjouteElement(tva, QStringLiteral("tva%1").arg(n), QStringLiteral("Taux &%1").arg(n));
        handle(tvaN[n - 1], &QAction::triggered, [this, n] { MenuTaux(n); });
    }
    aaaa = AjouteMenu(this, QStringLiteral("aaaa"), QStringLiteral("&?"));
    maide = AjouteElement(aaaa, QStringLiteral("maide"), QStringLiteral("&Aide"), QKeySequence(Qt::Key_F1));
    connectHelpCommand(maide);
    C_propos = AjouteElement(aaaa, QStringLiteral("C_propos"), QStringLiteral("A &Propos"));
    handle(C_propos, &QAction::triggered, [] { AfficheAPropos(); });
}

// Opens the module in an order that matters: the panels are placed, the data controls get their
// database and source, the VAT file is made if absent, and only then is Data1 refreshed. A
// plat::Error from the databases, or from making the VAT file, unloads the form. A VAT file that
// is there but can't be read is merely reported, and loading goes on.
void Fournit::Form_Load()
{
    RubriqueAide = 14;
    AjoutFourniture = 0;
    AjoutFournisseur = 0;
    TypeListe = 0;
    // Placed before being shown, so that the card doesn't first appear at another place or size.
    DisposePanneaux();
    saisie->show();
    try {
        // The file name is joined on directly, so DossierDonnees has to end with its separator.
        Data1->setDatabaseName(DossierDonnees + QStringLiteral("FOURNIT2.MDB"));
        Data1->setRecordSource(QStringLiteral("Fournit1"));
        Data2->setDatabaseName(DossierDonnees + QStringLiteral("Fournit2.MDB"));
        Data2->setRecordSource(QStringLiteral("Fournisseur"));
        RemplitChoixFournisseurs();
        const FichierTVA fichierTva(DossierDonnees);
        // Rates that cannot be read would price every article without its VAT: named here,
        // with what to do, and never replaced; the articles still open.
        std::optional<bool> tva;
        // This inner try keeps a failed reading of the rates away from the outer catch, which
        // would close the module. After such a failure tva stays without a value.
        try {
            tva = fichierTva.existe();
        } catch (const plat::Error& e) {
            AfficheErreur(e, ui::vbExclamation);
        }
        // True only when existe() has answered that there is no file: an optional without a value
        // isn't equal to false. Writing !tva instead would test for the missing value, and so
        // would create a file over one that couldn't be read. This local tva hides the menu of the
        // same name.
        if (tva == false) {
            // cree asks for the lock as an argument, so it is called from within writeUnder, which
            // supplies it.
            const auto issue = plat::writeUnder<GroupeTva>(
                DossierDonnees, [&](const VerrouTva& verrou) { fichierTva.cree(verrou); });
            // The failure comes back in the result; throwing it here, outside the inner try, sends
            // it to the outer catch, which closes the module.
            if (issue.error)
                throw *issue.error;
        }
        // Comes last because showing the first row also computes its price, for which the rates
        // should already be in place.
        Data1->Refresh();
    } catch (const plat::Error& e) {
        // Without its database the module has nothing to show: the start module,
        // still there, takes over again.
        AfficheErreur(e, ui::vbExclamation);
        CodeModule = 1;
        // The form may be gone after this call, so the method returns at once without touching a
        // member, and OuvreModule isn't reached.
        ui::Forms::unload(name());
        return;
    }
    // At the end straight after the refresh means that there is no article at all. What needs a
    // current row is switched off, while C_nouveau stays usable, being the way to enter the first
    // article.
    if (Data1->Recordset()->isEOF()) {
        BaseVide = true;
        // The casts are needed because a braced list in a for loop must have a single type, and
        // Data1 isn't a QPushButton. The calls to aide do without them, as its parameter already
        // fixes the type.
        for (QWidget* w : {static_cast<QWidget*>(Data1), static_cast<QWidget*>(C_valider),
                           static_cast<QWidget*>(C_supprimer), static_cast<QWidget*>(Rzoom1)})
            w->setEnabled(false);
    }
    // Reached with an empty table too; only the failure above leaves before it.
    OuvreModule(*this);
}

// Centres the card and the list on the screen, then raises them by 200 twips. On a screen of 15360
// by 11520, saisie gets left (15360 - 9375) / 2 = 2992, the half being dropped, and top (11520 -
// 6015) / 2 - 200 = 2552.
void Fournit::DisposePanneaux()
{
    const int ecranL = ui::screenWidth();
    const int ecranH = ui::screenHeight();
    ui::place(saisie, (ecranL - 9375) / 2, (ecranH - 6015) / 2 - 200, 9375, 6015);
    ui::place(cadreListe, (ecranL - 9255) / 2, (ecranH - 6135) / 2 - 200, 9255, 6135);
    // Reads back the place of saisie, so it has to follow the line that sets it. The right edges
    // line up: with saisie at 2992, the left is 2992 + 9375 - 3855 = 8512.
    ui::place(Fd_F, ui::left(saisie) + ui::width(saisie) - 3855, ui::top(saisie), 3855, 4575);
    // The list opens exactly over the supplier box, with the same corner and width but 1500 high.
    // Copying the coordinates works because both are children of FondFourn.
    ui::place(choix_fournisseur, ui::left(Fournisseur), ui::top(Fournisseur), ui::width(Fournisseur), 1500);
}

// Works in two passes on purpose. Both data controls must agree before either is closed; with a
// single loop, a refusal by Data2 would leave the user on a card whose Data1 was already closed.
void Fournit::QuitterModule()
{
    // What is typed on either card is written on its record first; a refusal is said in words,
    // the box at fault named, and the user stays on the card with his typing.
    for (ui::DataControl* d : {Data1, Data2})
        if (!d->passes(ui::vbDataActionUnload))
            return;
    // Any other close that fails is told by its bare number; the module is left in any case.
    for (ui::DataControl* d : {Data1, Data2}) {
        // Each control has its own try, so a failure to close Data1 prevents neither the closing
        // of Data2 nor the return to the start module.
        try {
            d->Close();
        } catch (const plat::Error& e) {
            ui::MsgBox(vb::Str(e.number()), ui::vbOKOnly, QStringLiteral("Perlinor"));
        }
    }
    RetourDepart();
}
