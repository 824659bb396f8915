// The pupils' form's controls and menus, laid out in twips.
#include "pupils/record/directio.h"
#include "pupils/record/onglettri.h"
#include "pupils/selection/listeeleves.h"
#include "pupils/record/reglesfiche.h"
#include "ui/controls.h"
#include "ui/datacontrol.h"
#include "ui/datepicker.h"
#include "ui/rowtabs.h"
#include "ui/twips.h"
#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QTabWidget>
#include <QStyle>
#include <tuple>
#include <type_traits>

namespace {

// Rows of the tabs: a box 315 twips high every 405 twips. Under the two rows of tabs, the tab
// of nine rows and the one whose town list opens under the town box have them every 360.
constexpr int HauteurBoite = 315;
// Height of a label on one line. Laid 30 twips below the top of its row, it is centred on a
// 315-twip box: (315 - 255) / 2 = 30.
constexpr int HauteurEtiquette = 255;
// Top of row n, counted from 0, in the ordinary tabs: row 0 is at 90 and row 7 at 90 + 7 * 405 =
// 2925. A box leaves 90 twips free before the next row.
int rang(int n)
{
    return 90 + n * 405;
}
// Top of row n in the two crowded tabs: row 0 is at 60 and row 7 at 60 + 7 * 360 = 2580. Only 45
// twips separate two boxes, so a higher box would touch the next row.
int rangSerre(int n)
{
    return 60 + n * 360;
}

// The last label laid, until the box it stands before: it names that box to the user (its
// buddy), as a refusal naming a box says it.
QPointer<QLabel> etiquetteEnAttente;

// Names a widget and hands it back, so that creation and naming fit in one expression. For a box
// one types in, it also settles the waiting label; the test is made at compile time on the type,
// so check boxes, combo boxes, lists and labels leave that label waiting.
template <class T> T* nomme(T* w, const char* nom)
{
    w->setObjectName(QString::fromUtf8(nom));
    if constexpr (std::is_base_of_v<QLineEdit, T> || std::is_base_of_v<QPlainTextEdit, T>
                  || std::is_base_of_v<ui::DatePicker, T>) {
        // Both must have the same parent, so a label left over from one tab is not tied to a box
        // of another. The QPointer is null if the label has been destroyed meanwhile.
        if (etiquetteEnAttente && etiquetteEnAttente->parent() == w->parent())
            etiquetteEnAttente->setBuddy(w);
        // Cleared even when no tie was made: a label serves one box at most, and a second box on
        // the same row gets none.
        etiquetteEnAttente = nullptr;
    }
    return w;
}

// Lays a label and leaves it waiting for the next box typed in, so it must be created just before
// that box. Word wrap comes on only when the height asked for exceeds one line.
QLabel* etiquette(QWidget* parent, const QString& texte, int x, int y, int w, int h = HauteurEtiquette)
{
    auto* l = new QLabel(texte, parent);
    l->setWordWrap(h > HauteurEtiquette);
    ui::place(l, x, y + 30, w, h);
    // A newer label replaces one still waiting. In the tab "Divers", the headings "Profession" and
    // "Code" are replaced in this way by "Père", which is then tied to prof_pere.
    etiquetteEnAttente = l;
    return l;
}

QLineEdit* boite(QWidget* parent, const char* nom, int x, int y, int w, int h = HauteurBoite)
{
    auto* b = nomme(new QLineEdit(parent), nom);
    ui::place(b, x, y, w, h);
    return b;
}

// Lays a box of several lines. The scroll bar is either permanent or absent, never shown on
// demand, so the width left for the text does not change while typing.
QPlainTextEdit* texte(QWidget* parent, const char* nom, int x, int y, int w, int h, bool ascenseur)
{
    auto* t = nomme(new QPlainTextEdit(parent), nom);
    t->setVerticalScrollBarPolicy(ascenseur ? Qt::ScrollBarAlwaysOn : Qt::ScrollBarAlwaysOff);
    // Tab leaves the box instead of inserting a tab character; without this the keyboard path
    // through the record would stop here.
    t->setTabChangesFocus(true);
    ui::place(t, x, y, w, h);
    return t;
}

QPushButton* bouton(QWidget* parent, const char* nom, const QString& legende, int x, int y, int w, int h)
{
    auto* b = nomme(new QPushButton(legende, parent), nom);
    ui::place(b, x, y, w, h);
    return b;
}

QCheckBox* caseACocher(QWidget* parent, const char* nom, const QString& legende, int x, int y, int w)
{
    auto* c = nomme(new QCheckBox(legende, parent), nom);
    // The caption stands on the left of the box, as "Cantine :" reads.
    c->setLayoutDirection(Qt::RightToLeft);
    ui::place(c, x, y, w, HauteurBoite);
    return c;
}

// A lookup list, hidden until its box calls it. The sorted ones are filled through
// ui::fillSorted, in the platform's order, never by Qt's own sorting.
QListWidget* liste(QWidget* parent, const char* nom, int x, int y, int w, int h)
{
    auto* l = nomme(new QListWidget(parent), nom);
    ui::place(l, x, y, w, h);
    l->hide();
    return l;
}

// Lays a combo box, hidden at first. Its callers give it the place of a text box already laid, so
// only one of the two is meant to be seen at a time.
QComboBox* choix(QWidget* parent, const char* nom, int x, int y, int w)
{
    auto* c = nomme(new QComboBox(parent), nom);
    ui::place(c, x, y, w, HauteurBoite);
    c->hide();
    return c;
}

ui::Panel* panneau(QWidget* parent, const char* nom)
{
    return new ui::Panel(parent, QString::fromUtf8(nom));
}

// Adds an empty page at the end of the tabs: the order of the calls is the order of the pages.
QWidget* page(QTabWidget* onglets, const QString& titre)
{
    auto* p = new QWidget(onglets);
    onglets->addTab(p, titre);
    return p;
}

} // namespace

// The order of construction matters. The panels come first, since lieChamps needs their boxes and
// Data1; the handlers are connected last, once the controls and the menu actions exist. What a
// profile leaves out is not created at all, so code using an optional control tests its pointer
// first, as AppliqueSelection does with Deradie2.
directio::directio(const ProfilEleves& profil) : ui::Form(QStringLiteral("directio")), profil_(profil)
{
    setWindowTitle(profil_.titre);
    // Without a frame there is no title bar and none of its buttons, so leaving the form relies on
    // its own commands, such as "Quitter le module".
    setWindowFlags(Qt::Window | Qt::FramelessWindowHint);
    setWindowState(Qt::WindowMaximized);
    // The sizes in twips were drawn for an 8-point font.
    QFont police = font();
    police.setPointSizeF(8.25);
    setFont(police);
    auto* centre = new QWidget(this);
    setCentralWidget(centre);

    construitPanneauFiche(centre);
    construitPanneauListe(centre);

    // The leading :: is needed because the member bears the same name as its class and hides it
    // inside the form. The same holds for CadreImpression below.
    OngletTri = new ::OngletTri(centre, profil_.radiation, profil_.optionTous);
    OngletTri->hide();
    // These two are shortcuts to widgets that the panel has created, not new ones; they are valid
    // only as long as the panel is.
    OngletTri1 = OngletTri->OngletTri1;
    Pann2 = OngletTri->Pann2;
    construitMenus();
    CadreImpression = new ::CadreImpression(*this, centre);
    lieChamps();
    metAides();
    connecteGestionnaires();
}

// Builds the sheet: the left column, the six tabs, then the bottom row. Among children of one
// parent, Qt draws the later ones above the earlier ones, so the order of creation also decides
// what covers what.
void directio::construitPanneauFiche(QWidget* parent)
{
    RensGen = panneau(parent, "RensGen");
    RensGen->hide();

    // Left column: selections, photo, list, name, prints. The name panel takes three lines, so
    // that a surname of 30 capitals and the first name read whole (in a smaller font where wide
    // capitals need a fourth); the print button of the current sheet stands beside Photo to make
    // room for them.
    Command2 = bouton(RensGen, "Command2", QStringLiteral("Sélections et Tris"), 120, 60, 1815, 375);
    jumelles = bouton(RensGen, "jumelles", QStringLiteral("Recherche rapide"), 120, 480, 1815, 375);
    Command3 = bouton(RensGen, "Command3", QStringLiteral("Tous les inscrits"), 120, 900, 1815, 375);
    FicPhoto = bouton(RensGen, "FicPhoto", QStringLiteral("Fichier Photo"), 120, 1380, 1815, 330);
    Command1 = bouton(RensGen, "Command1", QStringLiteral("Afficher en liste"), 120, 1800, 1815, 375);
    Photo = bouton(RensGen, "Photo", QStringLiteral("Photo"), 120, 2400, 1455, 315);
    if (profil_.radiation) {
        Deradie2 = bouton(RensGen, "Déradie2", QStringLiteral("Réinscrire"), 120, 2760, 1815, 375);
        // Hidden until the struck-off view is on: radies_Click shows it, and the other selections
        // hide it again.
        Deradie2->hide();
    }
    Nomel = panneau(RensGen, "Nomel");
    ui::place(Nomel, 120, 3165, 1815, 705);
    Nomel->setShrinkToFit(true);
    impFormCours = bouton(RensGen, "impFormCours", QString(), 1620, 2400, 315, 315);
    impFormCours->setIcon(ui::standardIcon(this, QStyle::SP_FileIcon));
    if (profil_.impressionsModeles)
        Impvierge = bouton(RensGen, "Impvierge", QStringLiteral("Formulaire vierge"), 120, 3915, 1815, 330);
    // Laid over the buttons above Photo when the photo is shown; its height follows the picture.
    cadrephoto = panneau(RensGen, "cadrephoto");
    // The frame runs from 150 to 150 + 1725 = 1875, over the buttons laid from 60 to 1800, and
    // stops short of Photo at 2400.
    ui::place(cadrephoto, 120, 150, 1455, 1725);
    cadrephoto->setAutoFillBackground(true); // the buttons under it do not show through
    Cphoto = nomme(new QLabel(cadrephoto), "Cphoto");
    // The picture is stretched to fill the label whatever its own proportions, so the label's size
    // alone decides how it looks.
    Cphoto->setScaledContents(true);
    ui::place(Cphoto, 60, 60, 1365, 1605);
    Picture1 = nomme(new QLabel(cadrephoto), "Picture1");
    Picture1->hide();
    cadrephoto->hide();
    Photo->raise(); // a tall picture never hides the button that hides it

    ongletRens = nomme(new ui::RowTabs(3, RensGen), "ongletRens");
    ui::place(ongletRens, 1995, 60, 7260, 4155);
    // Each page is filled as soon as it is added. Their order counts twice: for the tabs on screen
    // and for the keyboard, since the pages are collected by index below.
    construitOngletEnfant(page(ongletRens, QStringLiteral("Enfant")));
    construitOngletResponsable(page(ongletRens, QStringLiteral("Responsable")));
    construitOngletUrgences(page(ongletRens, QStringLiteral("Urgences")));
    construitOngletScolarite(page(ongletRens, QStringLiteral("Scolarité")));
    construitOngletMaternelle(page(ongletRens, QStringLiteral("Maternelle")));
    construitOngletDivers(page(ongletRens, QStringLiteral("Divers")));
    // Tab goes from "Nom" through the record (the form opens there), as a reader reads it.
    QList<QWidget*> pages;
    for (int i = 0; i < ongletRens->count(); ++i)
        pages << ongletRens->widget(i);
    // The last box reached is kept because "Valider", which must follow it, does not exist yet.
    QWidget* dernier = ui::setReadingTabOrder(pages);
    // The nationalities' list, opened over its box when the box takes the focus, stands in the
    // box's place: Tab from it goes on to the e-mail box.
    QWidget::setTabOrder(Nationalite, DNationalite);
    if (mail_enf)
        QWidget::setTabOrder(DNationalite, mail_enf);
    // The professions' code lists, laid over their rows when shown, come after the code boxes.
    for (auto [profession, code, liste] : {std::tuple<QWidget*, QWidget*, QWidget*>{prof_pere, Num_pere, Listcode1},
                                          {Prof_mere, Num_mere, ListCode2}}) {
        // setTabOrder places its second widget right after its first. Chaining profession to code
        // and then code to list puts the three in a row, and what used to follow the code now
        // follows the list.
        QWidget::setTabOrder(profession, code);
        QWidget::setTabOrder(code, liste);
    }

    // Bottom: the record's buttons and the data control, then the counter and the help panel.
    Annulent = bouton(RensGen, "Annulent", QStringLiteral("Annuler"), 120, 4290, 1095, 435);
    SSPanel1 = panneau(RensGen, "SSPanel1");
    ui::place(SSPanel1, 1275, 4260, 4005, 495);
    ajouter = bouton(SSPanel1, "ajouter", QStringLiteral("Ajouter"), 45, 30, 1005, 435);
    // Its own key: Alt+A opens the menu "Affichage".
    ajouter->setShortcut(QKeySequence(Qt::ALT | Qt::Key_J));
    Confirmer = bouton(SSPanel1, "Confirmer", QStringLiteral("Valider"), 1095, 30, 1005, 435);
    // Tab out of the record's last box reaches "Valider" before "Annuler".
    if (dernier)
        QWidget::setTabOrder(dernier, Confirmer);
    // The record's boxes are bound to this control by lieChamps, which therefore runs after this
    // method.
    Data1 = nomme(new ui::DataControl(SSPanel1), "Data1");
    ui::place(Data1, 2145, 30, 1815, 435);
    if (profil_.radiation)
        Radier = bouton(RensGen, "Radier", QStringLiteral("Radier"), 5340, 4290, 1005, 435);
    supprimer = bouton(RensGen, "supprimer", QStringLiteral("Supprimer"), 6405, 4290, 1005, 435);
    Sortie_module = bouton(RensGen, "Sortie_module", QString(), 7470, 4290, 555, 435);
    Sortie_module->setIcon(ui::standardIcon(this, QStyle::SP_DialogCloseButton));
    AfSel1 = panneau(RensGen, "AfSel1");
    ui::place(AfSel1, 120, 4830, 1815, 1125);
    Pann = panneau(RensGen, "Pann");
    Pann->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    ui::place(Pann, 1995, 4830, 7260, 1125);
    // Kept out of sight, yet bound like the others: lieChamps ties it to the field "Sélection", so
    // that the field has a box on the form without being shown.
    Text1 = boite(RensGen, "Text1", 8085, 4290, 555, HauteurBoite);
    Text1->hide();
}

// Each label is laid just before its box, as nomme requires to tie them. A box inserted between
// the two would take the label for itself.
void directio::construitOngletEnfant(QWidget* p)
{
    etiquette(p, QStringLiteral("Nom :"), 120, rang(0), 1000);
    nom = boite(p, "nom", 1200, rang(0), 2400);
    etiquette(p, QStringLiteral("Numéro d'ordre :"), 3720, rang(0), 1400);
    ordre = boite(p, "ordre", 5200, rang(0), 1200);
    etiquette(p, QStringLiteral("Prénom :"), 120, rang(1), 1000);
    prenom = boite(p, "prénom", 1200, rang(1), 2400);
    etiquette(p, QStringLiteral("Sexe :"), 120, rang(2), 1000);
    sexe = boite(p, "sexe", 1200, rang(2), 495);
    etiquette(p, QStringLiteral("Terminaison :"), 2000, rang(2), 1100);
    ter_eleve = boite(p, "ter_élève", 3200, rang(2), 495);
    etiquette(p, QStringLiteral("Date de naissance :"), 120, rang(3), 1600);
    naissance = nomme(new ui::DatePicker(p), "naissance");
    ui::place(naissance, 1800, rang(3), 1800, HauteurBoite);
    etiquette(p, QStringLiteral("Lieu  de naissance :"), 3720, rang(3), 1500);
    Lieu = boite(p, "Lieu", 5300, rang(3), 1800);
    Label26 = nomme(etiquette(p, profil_.libelleInscription, 120, rang(4), 1600), "Label26");
    // Moved and widened from 120-1720 to 90-1790, the label still ends before the date box at
    // 1800. Its height is read back rather than written again.
    ui::place(Label26, 90, rang(4), 1700, ui::height(Label26)); // the longer caption of pre-enrolment
    inscript = nomme(new ui::DatePicker(p), "inscript");
    ui::place(inscript, 1800, rang(4), 1800, HauteurBoite);
    // On one line, so that the tab's rows stand under two rows of tabs.
    etiquette(p, QStringLiteral("N° dépt (pour naissance en France) 999 (pour naissance à l'étranger) :"), 120,
              rang(5), 5250);
    departement = boite(p, "département", 5400, rang(5), 700);
    etiquette(p, QStringLiteral("Nationalité :"), 120, rang(6), 1000);
    Nationalite = boite(p, "Nationalité", 1200, rang(6), 2400);
    DNationalite = liste(p, "DNationalité", 3720, rang(4), 3300, 2400);
    // This list is filled once, here, while DVille, dlieudit, drue, Dresp and Dmed are built
    // empty.
    DNationalite->addItems(ItemsNationalite());
    // Under a profile without e-mail the box is not created, which is why the Tab order and
    // lieChamps both test mail_enf.
    if (profil_.courriels) {
        etiquette(p, QStringLiteral("E-mail"), 120, rang(7), 1000);
        mail_enf = boite(p, "mail_enf", 1200, rang(7), 4000);
    }
}

// Uses the tight rows throughout. On the first row the label is tied to type_responsable alone, as
// Nom_Responsable comes second.
void directio::construitOngletResponsable(QWidget* p)
{
    Label14 = nomme(etiquette(p, profil_.libelleResponsable, 120, rangSerre(0), 1500), "Label14");
    type_responsable = boite(p, "type_responsable", 1700, rangSerre(0), 900);
    Nom_Responsable = boite(p, "Nom_Responsable", 2700, rangSerre(0), 3000);
    etiquette(p, QStringLiteral("Termi :"), 5800, rangSerre(0), 600);
    Ter_responsable = boite(p, "Ter_responsable", 6450, rangSerre(0), 450);
    // This caption stands under its box and is tied to none: the next label laid, "E-mail" or else
    // "Nom du Père", replaces it before a box is created.
    etiquette(p, QStringLiteral("M,Mme"), 1700, rangSerre(1), 900);
    if (profil_.courriels) {
        etiquette(p, QStringLiteral("E-mail"), 2700, rangSerre(1), 600);
        mail_resp = boite(p, "mail_resp", 3350, rangSerre(1), 3550);
    }
    // Takes the exact place of type_responsable and, created later, covers it when shown. At 1100
    // twips high it also hides the caption on the row below.
    Dresp = liste(p, "Dresp", 1700, rangSerre(0), 900, 1100);
    etiquette(p, QStringLiteral("Nom du Père"), 120, rangSerre(2), 1500);
    NomPere = boite(p, "NomPere", 1700, rangSerre(2), 2200);
    etiquette(p, QStringLiteral("Nom de la Mère"), 4000, rangSerre(2), 1300);
    NomMere = boite(p, "NomMere", 5350, rangSerre(2), 1550);
    electeur = caseACocher(p, "electeur", QStringLiteral("électeur au Conseil d'école (1 par famille!):"), 120,
                           rangSerre(3), 4500);
    etiquette(p, QStringLiteral("n° de rue :"), 120, rangSerre(4), 1500);
    num_rue = boite(p, "num_rue", 1700, rangSerre(4), 700);
    etiquette(p, QStringLiteral("rue :"), 2500, rangSerre(4), 500);
    adresse = boite(p, "adresse", 3050, rangSerre(4), 3850);
    etiquette(p, QStringLiteral("Lieu dit:"), 120, rangSerre(5), 1500);
    rue = boite(p, "rue", 1700, rangSerre(5), 5200);
    etiquette(p, QStringLiteral("Ville :"), 120, rangSerre(6), 1500);
    Ville = boite(p, "Ville", 1700, rangSerre(6), 3000);
    etiquette(p, QStringLiteral("Code P."), 4800, rangSerre(6), 700);
    code_postal = boite(p, "code_postal", 5550, rangSerre(6), 900);
    etiquette(p, QStringLiteral("Tél. :"), 120, rangSerre(7), 1500);
    telephone = boite(p, "telephone", 1700, rangSerre(7), 2200);
    etiquette(p, QStringLiteral("Fratrie"), 4000, rangSerre(7), 700);
    fratrie = boite(p, "fratrie", 4750, rangSerre(7), 2150);
    // These three lists come after all the boxes so that they are drawn above the rows they cover.
    // Each has the left edge, top and width of its own box: DVille that of Ville, dlieudit that of
    // rue, drue that of adresse. If a box moves, its list must move with it.
    DVille = liste(p, "DVille", 1700, rangSerre(6), 3000, 1500);
    dlieudit = liste(p, "dlieudit", 1700, rangSerre(5), 5200, 1500);
    drue = liste(p, "drue", 3050, rangSerre(4), 3850, 1500);
}

void directio::construitOngletUrgences(QWidget* p)
{
    etiquette(p, QStringLiteral("Urgences : M. ou Mme"), 120, rang(0), 1950);
    urgence = boite(p, "urgence", 2100, rang(0), 2600);
    etiquette(p, QStringLiteral("Tél:"), 4800, rang(0), 400);
    telephone_urg = boite(p, "telephone_urg", 5250, rang(0), 1600);
    etiquette(p, QStringLiteral("Médecin :"), 120, rang(1), 1950);
    medecin = boite(p, "medecin", 2100, rang(1), 2600);
    etiquette(p, QStringLiteral("adresse :"), 120, rang(2), 1950);
    // Two rows are given to the address: from 900 it reaches 900 + 720 = 1620, past row 3 at 1305,
    // so the next label goes to row 4 at 1710.
    AdrMed = texte(p, "AdrMéd", 2100, rang(2), 4800, 720, false);
    etiquette(p, QStringLiteral("Tél. Travail Père :"), 120, rang(4), 1950);
    TravPere = boite(p, "TravPère", 2100, rang(4), 2000);
    etiquette(p, QStringLiteral("Tél. Travail Mère :"), 120, rang(5), 1950);
    TravMere = boite(p, "TravMère", 2100, rang(5), 2000);
    etiquette(p, QStringLiteral("Compagnie d'Assurance :"), 120, rang(6), 1950);
    assurance = boite(p, "assurance", 2100, rang(6), 4800);
    etiquette(p, QStringLiteral("Contrat n° :"), 120, rang(7), 1950);
    contrat = boite(p, "contrat", 2100, rang(7), 3000);
    // Laid on medecin's place after every box of the tab, so that it opens above the address.
    Dmed = liste(p, "Dmed", 2100, rang(1), 2600, 1500);
}

void directio::construitOngletScolarite(QWidget* p)
{
    etiquette(p, QStringLiteral("Enseignant :"), 120, rang(0), 1200);
    enseignant = boite(p, "enseignant", 1400, rang(0), 2800);
    // Shares the place of enseignant, as niveau does that of classe. Being a combo box, it takes
    // no label: "Enseignant :" is already tied to the text box.
    classec = choix(p, "classec", 1400, rang(0), 2800);
    retard_scol = caseACocher(p, "retard_scol", QStringLiteral("Retard Scolaire :"), 4400, rang(0), 1800);
    // Hidden here but still bound to "Retard_scol" by lieChamps, so it belongs to the record like
    // the visible boxes.
    retard_scol->hide();
    etiquette(p, QStringLiteral("Niveau:"), 120, rang(1), 1200);
    classe = boite(p, "classe", 1400, rang(1), 1200);
    niveau = choix(p, "niveau", 1400, rang(1), 1200);
    etiquette(p, QStringLiteral("Classe :"), 2800, rang(1), 800);
    cours = boite(p, "cours", 3650, rang(1), 1600);
    // Read-only stops typing but not the program, so the binding can still fill the box. Vitesse
    // is treated likewise.
    cours->setReadOnly(true);
    // Only the caption depends on the profile. The box Vitesse is created in either case, because
    // lieChamps binds it unconditionally.
    if (profil_.ageNiveau)
        Label48 = nomme(etiquette(p, QStringLiteral("Age/Niveau  (Rubrique complétée par le programme)"), 120, rang(2),
                                  4200),
                        "Label48");
    Vitesse = boite(p, "Vitesse", 4350, rang(2), 1800);
    Vitesse->setReadOnly(true);
    etiquette(p, QStringLiteral("Classes fréquentées précédemment :"), 120, rang(3), 3600);
    scolarite = texte(p, "scolarité", 120, rang(4), 3600, 1200, true);
    cantine = caseACocher(p, "cantine", QStringLiteral("Cantine :"), 4200, rang(3), 2000);
    garderiem = caseACocher(p, "garderiem", QStringLiteral("Gard. du Matin :"), 4200, rang(4), 2000);
    Check1 = caseACocher(p, "Check1", QStringLiteral("Etude du soir :"), 4200, rang(5), 2000);
    ramassage = caseACocher(p, "ramassage", QStringLiteral("Ramas. scol. :"), 4200, rang(6), 2000);
    garderies = caseACocher(p, "garderies", QStringLiteral("Gard. du Soir :"), 4200, rang(7), 2000);
}

void directio::construitOngletMaternelle(QWidget* p)
{
    etiquette(p, QStringLiteral("Nourrice  :"), 120, rang(0), 1500);
    // The box starts at row 1 (495) and ends at 1595, just above the label of row 4 at 1710. The
    // second box, from 2115 to 3215, follows the same pattern.
    nourrice = texte(p, "nourrice", 120, rang(1), 6780, 1100, false);
    etiquette(p, QStringLiteral("Personnes avec qui il peut sortir de l'école :"), 120, rang(4), 5000);
    Accompa = texte(p, "Accompa", 120, rang(5), 6780, 1100, false);
}

void directio::construitOngletDivers(QWidget* p)
{
    etiquette(p, QStringLiteral("Profession"), 1200, rangSerre(0), 2500);
    etiquette(p, QStringLiteral("Code"), 3800, rangSerre(0), 600);
    etiquette(p, QStringLiteral("Père"), 120, rangSerre(1), 1000);
    prof_pere = boite(p, "prof_pere", 1200, rangSerre(1), 2500);
    Num_pere = boite(p, "Num_pere", 3800, rangSerre(1), 600);
    etiquette(p, QStringLiteral("Mère"), 120, rangSerre(2), 1000);
    Prof_mere = boite(p, "Prof_mere", 1200, rangSerre(2), 2500);
    Num_mere = boite(p, "Num_mere", 3800, rangSerre(2), 600);
    // The father's list starts on his row at 420 and, 1500 high, runs down to 1920, over the
    // mother's row as well. Both lists are created after the four boxes, so they cover them when
    // shown.
    Listcode1 = liste(p, "Listcode1", 1200, rangSerre(1), 5000, 1500);
    ListCode2 = liste(p, "ListCode2", 1200, rangSerre(2), 5000, 1500);
    Listcode1->addItems(ItemsCodesProfession());
    ListCode2->addItems(ItemsCodesProfession());
    const char* noms[] = {"Champ1", "CHAMP2", "Champ3", "Champ4"};
    // Addresses of the members themselves, so that the loop can fill each one. This table and the
    // names above go in step: entry i of one belongs to entry i of the other.
    QLineEdit** boites[] = {&Champ1, &CHAMP2, &Champ3, &Champ4};
    // The free fields take rows 3 to 6: i = 0 gives "Divers 1" at 60 + 3 * 360 = 1140, and i = 3
    // gives "Divers 4" at 2220. Row 7 is left to the observations. InitRequete falls back on the
    // same four captions.
    for (int i = 0; i < 4; ++i) {
        Divers[i] = etiquette(p, QStringLiteral("Divers %1").arg(i + 1), 120, rangSerre(3 + i), 1500);
        Divers[i]->setObjectName(QStringLiteral("Divers%1").arg(i + 1));
        *boites[i] = boite(p, noms[i], 1700, rangSerre(3 + i), 5200);
    }
    etiquette(p, QStringLiteral("Observations :"), 120, rangSerre(7), 1500);
    observ = texte(p, "observ", 1700, rangSerre(7), 5200, 600, true);
}

// Builds the list view, a sibling of the sheet with its own copies of the counter and the exit
// button. It starts hidden, as the sheet does; AppliqueSelection shows one or the other according
// to ModeAffichage.
void directio::construitPanneauListe(QWidget* parent)
{
    ListeDesEleves2 = panneau(parent, "ListeDesEleves2");
    ListeDesEleves2->hide();
    ListeDesEleves = nomme(new GrilleEleves(ListeDesEleves2), "ListeDesEleves");
    ui::place(ListeDesEleves, 120, 120, 9015, 4800);
    Label40 = nomme(etiquette(ListeDesEleves2,
                              QStringLiteral("Vous pouvez double cliquer sur une ligne pour voir la fiche correspondante."),
                              120, 4950, 9015),
                    "Label40");
    AfSel2 = panneau(ListeDesEleves2, "AfSel2");
    ui::place(AfSel2, 120, 5340, 2415, 855);
    retform = bouton(ListeDesEleves2, "retform", QStringLiteral("Retour au Formulaire"), 2640, 5460, 2295, 495);
    ImpListeAff = bouton(ListeDesEleves2, "ImpListeAff", QString(), 5040, 5460, 615, 495);
    ImpListeAff->setIcon(ui::standardIcon(this, QStyle::SP_FileIcon));
    Command3D1 = bouton(ListeDesEleves2, "Command3D1", QString(), 5760, 5460, 615, 495);
    Command3D1->setIcon(ui::standardIcon(this, QStyle::SP_DialogCloseButton));
    TTX = boite(ListeDesEleves2, "TTX", 6480, 5460, 1000);
    TTX->hide();
}

// Three small helpers create an entry, a submenu and a menu of the bar, each with its object name.
// Entries a profile does without are not created and their pointers must be tested before use.
void directio::construitMenus()
{
    const auto action = [this](QMenu* menu, const char* nom, const QString& texte, const QKeySequence& touche = {}) {
        auto* a = menu->addAction(texte);
        a->setObjectName(QString::fromUtf8(nom));
        // An empty sequence, the default, means no shortcut. Otherwise the key works wherever the
        // focus is in the active window, even with the menu closed.
        if (!touche.isEmpty()) {
            a->setShortcut(touche);
            a->setShortcutContext(Qt::WindowShortcut);
        }
        return a;
    };
    const auto sousMenu = [](QMenu* parent, const char* nom, const QString& texte) {
        QMenu* m = parent->addMenu(texte);
        m->setObjectName(QString::fromUtf8(nom));
        // A submenu and the action that stands for it in its parent are two objects, so the name
        // is given to both and a search by name finds either.
        m->menuAction()->setObjectName(QString::fromUtf8(nom));
        return m;
    };
    QMenuBar* barre = menuBar();
    const auto menu = [barre](const char* nom, const QString& texte) {
        QMenu* m = barre->addMenu(texte);
        m->setObjectName(QString::fromUtf8(nom));
        m->menuAction()->setObjectName(QString::fromUtf8(nom));
        return m;
    };

    fichier = menu("fichier", QStringLiteral("&Fichier"));
    exporter = sousMenu(fichier, "export", QStringLiteral("E&xporter des données"));
    construitExport();
    if (profil_.impressionsModeles)
        ConfImp = action(fichier, "ConfImp", QStringLiteral("Choisir le &mode d'Impression"));
    imprimer = sousMenu(fichier, "imprimer", QStringLiteral("&Imprimer"));
    impform = action(imprimer, "impform", QStringLiteral("Mode &Formulaire"));
    Impliste = action(imprimer, "Impliste", QStringLiteral("Mode &Liste"));
    if (profil_.impressionsModeles)
        impcolonnes = action(imprimer, "impcolonnes", QStringLiteral("Liste en &colonnes"));
    // chlistepar and ficexport are created together, and connecteSelection relies on it: it tests
    // the first alone before connecting both. chimpress needs a second condition, the printing
    // from models, so it must be tested on its own.
    if (profil_.menuChamps) {
        champs = sousMenu(fichier, "champs", QStringLiteral("&Champs à sélectionner"));
        chlistepar = action(champs, "chlistepar", QStringLiteral("Pour l'affichage de la &Liste"));
        ficexport = action(champs, "ficexport", QStringLiteral("Pour l'&Exportation de données"));
        if (profil_.impressionsModeles)
            chimpress = action(champs, "chimpress", QStringLiteral("Pour l'&Impression en colonnes"));
    }
    ForMiAJ = action(fichier, "ForMiAJ", QStringLiteral("&Forcer la Mise à Jour du Fichier"));
    fichier->addSeparator();
    quitte = action(fichier, "quitte", QStringLiteral("&Quitter le module"), QKeySequence(Qt::CTRL | Qt::Key_Q));

    selection = menu("sélection", QStringLiteral("&Sélection"));
    req = action(selection, "req", QStringLiteral("&Sélections et Tris"));
    toutsel = action(selection, "toutsel",
                     profil_.radiation ? QStringLiteral("&Tout sélectionner (sauf radiés)")
                                       : QStringLiteral("&Tout sélectionner"),
                     QKeySequence(Qt::Key_F6));
    if (profil_.radiation) {
        selection->addSeparator();
        radies = action(selection, "radiés", QStringLiteral("&Elèves Radiés"), QKeySequence(Qt::Key_F7));
    }

    affichage = menu("affichage", QStringLiteral("&Affichage"));
    formeleve = action(affichage, "formélève", QStringLiteral("&Formulaire élève"), QKeySequence(Qt::Key_F4));
    listeleve = action(affichage, "listélève", QStringLiteral("&Liste"), QKeySequence(Qt::Key_F3));

    aide = menu("aide", QStringLiteral("&?"));
    maide = action(aide, "maide", QStringLiteral("&Aide"), QKeySequence(Qt::Key_F1));
    aide->addSeparator();
    propos = action(aide, "propos", QStringLiteral("A &Propos"));
}

// Ties each box to its field of the record. It must run after every tab and Data1 are built: the
// table copies the pointers as they are at that moment, so a box created later would not be bound.
void directio::lieChamps()
{
    // Field names are written out because they do not follow the boxes' names: NomPere goes with
    // "NP", Check1 with "Etude", mail_enf with "text3". Renaming a member is harmless; changing a
    // string changes the field. This local table hides the menu that is also called champs.
    const std::pair<QWidget*, const char*> champs[] = {
        {nom, "Nom"},
        {ordre, "Ordre"},
        {prenom, "Prénom"},
        {sexe, "Sexe"},
        {ter_eleve, "Ter_élève"},
        {naissance, "Naissance"},
        {Lieu, "Lieu"},
        {inscript, "inscript"},
        {departement, "département"},
        {Nationalite, "Nationalité"},
        {mail_enf, "text3"},
        {type_responsable, "Type_Responsable"},
        {Nom_Responsable, "Nom_Responsable"},
        {Ter_responsable, "Ter_Responsable"},
        {mail_resp, "text4"},
        {NomPere, "NP"},
        {NomMere, "NM"},
        {electeur, "électeur"},
        {num_rue, "Num_rue"},
        {adresse, "adresse"},
        {rue, "rue"},
        {Ville, "Ville"},
        {code_postal, "Code_Postal"},
        {telephone, "Téléphone"},
        {fratrie, "fratrie"},
        {urgence, "Contact_urgence"},
        {telephone_urg, "Téléphone_urgence"},
        {medecin, "Médecin"},
        {AdrMed, "AdMéd"},
        {TravPere, "TravPère"},
        {TravMere, "TravMère"},
        {assurance, "Assurance"},
        {contrat, "Contrat"},
        {retard_scol, "Retard_scol"},
        {enseignant, "Enseignant"},
        {classe, "Classe"},
        {cours, "cours"},
        {Vitesse, "Vitesse"},
        {scolarite, "Scolarité"},
        {cantine, "Cantine"},
        {garderiem, "GarderieM"},
        {Check1, "Etude"},
        {ramassage, "Ramassage"},
        {garderies, "GarderieS"},
        {nourrice, "Nourrice"},
        {Accompa, "Accompt"},
        {prof_pere, "ProfPere"},
        {Num_pere, "NumPere"},
        {Prof_mere, "ProfMere"},
        {Num_mere, "NumMere"},
        {Champ1, "Champ1"},
        {CHAMP2, "Champ2"},
        {Champ3, "Champ3"},
        {Champ4, "Champ4"},
        {observ, "Observ"},
        {Text1, "Sélection"},
    };
    // Inside the loop, boite is the widget of the pair and hides the helper of that name. The
    // field name is read as UTF-8 because of accents, as in "Prénom".
    for (const auto& [boite, champ] : champs)
        if (boite) // the e-mail boxes are absent under some profiles
            Data1->bind(boite, QString::fromUtf8(champ));
}
