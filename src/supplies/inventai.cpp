#include "supplies/inventai.h"
#include "db/recordset.h"
#include "kernel/globals.h"
#include "kernel/messages.h"
#include "platform/error.h"
#include "platform/vb.h"
#include "supplies/controles.h"
#include "supplies/refus.h"
#include "ui/controls.h"
#include "ui/datacontrol.h"
#include "ui/dialogs.h"
#include "ui/form.h"
#include "ui/help.h"
#include "ui/twips.h"
#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QStyle>
#include <QTableWidget>

namespace inventaire {

const std::array<Classe, 12> Classes = {{
    {"Audio-Visuel", "Audio - Visuel"},
    {"Informatique", "Informatique"},
    {"Bureautique", "Bureautique"},
    {"Mobilier", "Mobilier"},
    {"Mat. d'Enseignement", "Matériel d'Enseignement"},
    {"Matériel de Sport", "Matériel de Sport"},
    {"Manuels Scolaires", "Manuels Scolaires"},
    {"Documentation", "Documentation"},
    {"Livres Bibliothèque", "Livres Bibliothèque"},
    {"Mat. Restauration", "Matériel Restauration"},
    {"Matériel de Musique", "Matériel de Musique"},
    {"Autre Matériel", "Autre Matériel"},
}};

} // namespace inventaire

namespace {

// A value the table refuses for its field's type.
constexpr int ErreurConversion = 3421;
constexpr int AucunEnregistrement = 3021;

using fournitures::bouton;
using fournitures::etiquette;

// The inventory's records. Without them the database could not be opened, and the opening said
// why: asked again, it says it again (the file, the cause, what to do) rather than a bare "no
// current record".
db::Recordset& enregistrements(ui::DataControl& data)
{
    if (db::Recordset* rs = data.Recordset())
        return *rs;
    data.Refresh();
    if (db::Recordset* rs = data.Recordset())
        return *rs;
    throw plat::Error(AucunEnregistrement);
}

ui::Panel* panneau(QWidget* parent, const QString& nom, int x, int y, int l, int h)
{
    return fournitures::panneau(parent, nom, QString(), x, y, l, h);
}

// The card's boxes have no border and centre their text.
QLineEdit* boite(QWidget* parent, const QString& nom, int x, int y, int l, int h)
{
    QLineEdit* b = fournitures::boite(parent, nom, x, y, l, h, true);
    b->setFrame(false);
    return b;
}

} // namespace

inventai::inventai() : FormulaireModule(QStringLiteral("inventai"))
{
    setWindowTitle(QStringLiteral("Gestion et Inventaire du Matériel"));
    QFont police(QStringLiteral("MS Sans Serif"));
    police.setPointSizeF(8.25);
    police.setBold(true);
    setFont(police);
    construitFiche();
    construitListe();
    construitMenus();
}

void inventai::construitFiche()
{
    saisie = new ui::Panel(fond(), QStringLiteral("saisie"));
    saisie->hide();

    Panel3D1 = panneau(saisie, QStringLiteral("Panel3D1"), 2400, 240, 2295, 495);
    Label1 = etiquette(Panel3D1, QStringLiteral("Label1"), QStringLiteral("Numéro d'inventaire"), 60, 60, 1125, 375);
    Label1->setWordWrap(true);
    numinv = boite(Panel3D1, QStringLiteral("numinv"), 1200, 60, 975, 330);
    Panel3D2 = panneau(saisie, QStringLiteral("Panel3D2"), 4800, 240, 2175, 495);
    Label2 = etiquette(Panel3D2, QStringLiteral("Label2"), QStringLiteral("Date d'Entrée"), 45, 60, 795, 375);
    Label2->setWordWrap(true);
    Date_entree = boite(Panel3D2, QStringLiteral("Date_entrée"), 840, 90, 1275, 345);
    Panel3D9 = panneau(saisie, QStringLiteral("Panel3D9"), 7080, 240, 2175, 495);
    Label21 = etiquette(Panel3D9, QStringLiteral("Label21"), QStringLiteral("Date de Sortie"), 60, 60, 735, 375);
    Label21->setWordWrap(true);
    c_sortie = boite(Panel3D9, QStringLiteral("c_sortie"), 840, 60, 1275, 345);

    Panel3D8 = panneau(saisie, QStringLiteral("Panel3D8"), 2400, 825, 6855, 525);
    Label7 = etiquette(Panel3D8, QStringLiteral("Label7"), QStringLiteral("Matériel"), 60, 120, 975, 330);
    Objet = boite(Panel3D8, QStringLiteral("Objet"), 1080, 120, 2775, 330);
    Label20 = etiquette(Panel3D8, QStringLiteral("Label20"), QStringLiteral("Nombre"), 4080, 120, 1155, 330);
    Label20->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    nbr = boite(Panel3D8, QStringLiteral("nbr"), 5280, 120, 1455, 270);

    Panel3D3 = panneau(saisie, QStringLiteral("Panel3D3"), 2400, 1440, 6855, 495);
    Label3 = etiquette(Panel3D3, QStringLiteral("Label3"), QStringLiteral("Classification"), 60, 120, 1275, 315);
    classification = boite(Panel3D3, QStringLiteral("classification"), 1380, 120, 5385, 315);

    Panel3D6 = panneau(saisie, QStringLiteral("Panel3D6"), 2400, 2040, 6840, 1875);
    Label4 = etiquette(Panel3D6, QStringLiteral("Label4"), QStringLiteral("Description"), 60, 60, 1140, 315);
    description = new QPlainTextEdit(Panel3D6);
    description->setObjectName(QStringLiteral("description"));
    description->setFrameShape(QFrame::NoFrame);
    description->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    ui::place(description, 1245, 60, 5535, 1770);

    Panel3D4 = panneau(saisie, QStringLiteral("Panel3D4"), 2400, 4020, 2655, 450);
    Label5 = etiquette(Panel3D4, QStringLiteral("Label5"), QStringLiteral("Valeur"), 60, 60, 675, 315);
    valeur = boite(Panel3D4, QStringLiteral("valeur"), 780, 60, 1800, 315);
    Panel3D5 = panneau(saisie, QStringLiteral("Panel3D5"), 5160, 4020, 1515, 450);
    Check13D1 = new QCheckBox(QStringLiteral("Au Rebut"), Panel3D5);
    Check13D1->setObjectName(QStringLiteral("Check13D1"));
    ui::place(Check13D1, 120, 60, 1365, 375);

    Panel3D7 = panneau(saisie, QStringLiteral("Panel3D7"), 150, 240, 2145, 4275);
    Label6 = etiquette(Panel3D7, QStringLiteral("Label6"), QStringLiteral("Choix  pour la Classification"), 120, 120,
                       1935, 435);
    Label6->setAlignment(Qt::AlignCenter);
    Label6->setWordWrap(true);
    for (int i = 0; i < int(LabelsClasses.size()); ++i) {
        auto* l = new ui::Label(Panel3D7, QStringLiteral("Label%1").arg(i + 8));
        l->setText(QString::fromUtf8(inventaire::Classes[size_t(i)].legende));
        l->setAlignment(Qt::AlignCenter);
        l->setAutoFillBackground(true);
        l->setStyleSheet(QStringLiteral("color: white; background-color: rgb(64, 64, 96);"));
        // A little wider than the heading, so that "Mat. d'Enseignement" holds on one line.
        ui::place(l, 60, 600 + 300 * i, 2025, 255);
        handle(l, &ui::Label::clicked, [this, i] { Classe_Click(i); });
        LabelsClasses[size_t(i)] = l;
    }

    Data1 = new ui::DataControl(saisie);
    Data1->setObjectName(QStringLiteral("Data1"));
    Data1->setCaption(QStringLiteral("Data1"));
    // Room for the caption between the four arrows; the buttons beside it move right, the
    // list button narrowed as much.
    ui::place(Data1, 120, 4560, 1740, 495);
    // Each box with its name as the card's labels say it.
    const struct {
        QWidget* boite;
        const char* champ;
        const char* nom;
    } champs[] = {
        {numinv, "numinv", "Numéro d'inventaire"}, {Date_entree, "Date_entrée", "Date d'Entrée"},
        {c_sortie, "Date_sortie", "Date de Sortie"}, {Objet, "Objet", "Matériel"},
        {nbr, "Nombre", "Nombre"}, {classification, "Classification", "Classification"},
        {description, "Description", "Description"}, {valeur, "Valeur", "Valeur"},
        {Check13D1, "Rebut", "Au Rebut"},
    };
    for (const auto& c : champs)
        Data1->bind(c.boite, QString::fromUtf8(c.champ), QString::fromUtf8(c.nom));

    Nouveau = bouton(saisie, QStringLiteral("Nouveau"), QStringLiteral("Nouveau"), 1920, 4560, 1215, 495);
    Valider = bouton(saisie, QStringLiteral("Valider"), QStringLiteral("Valider"), 3240, 4560, 1335, 495);
    Valider->setEnabled(false);
    Supprimer = bouton(saisie, QStringLiteral("Supprimer"), QStringLiteral("Supprimer"), 4680, 4560, 1335, 495);
    Liste = bouton(saisie, QStringLiteral("Liste"), QStringLiteral("Voir la liste du matériel"), 6120, 4560, 3015, 495);
    Quitter = bouton(saisie, QStringLiteral("Quitter"), QStringLiteral("Quitter le Module"), 6780, 4020, 2355, 435);
    Note = panneau(saisie, QStringLiteral("Note"), 120, 5160, 9015, 795);

    ui::setKeyOrder({numinv, Date_entree, c_sortie, Objet, nbr, classification, description, valeur, Check13D1},
                    Valider, {Nouveau, Supprimer, Liste, Quitter});
    handle(Nouveau, &QPushButton::clicked, [this] { Nouveau_Click(); });
    handle(Valider, &QPushButton::clicked, [this] { Valider_Click(); });
    handle(Supprimer, &QPushButton::clicked, [this] { Supprimer_Click(); });
    handle(Liste, &QPushButton::clicked, [this] { AfficheListe(); });
    handle(Quitter, &QPushButton::clicked, [this] { QuitterModule(); });
    // The guards answer clicks only: the keyboard reaches the boxes without them.
    for (QWidget* b :
         {static_cast<QWidget*>(numinv), static_cast<QWidget*>(Date_entree), static_cast<QWidget*>(Objet),
          static_cast<QWidget*>(classification), static_cast<QWidget*>(description), static_cast<QWidget*>(valeur)})
        ui::onClick(b, [this] { Garde(true); });
    for (QWidget* b : {static_cast<QWidget*>(c_sortie), static_cast<QWidget*>(nbr)})
        ui::onClick(b, [this] { Garde(false); });
    // Any change, typed or clicked, can be validated: a change by keyboard alone was stored only
    // by moving to another item.
    for (QLineEdit* b : {numinv, Date_entree, c_sortie, Objet, nbr, classification, valeur})
        handle(b, &QLineEdit::textChanged, [this] { ModifieFiche(); });
    handle(description, &QPlainTextEdit::textChanged, [this] { ModifieFiche(); });
    handle(Check13D1, &QCheckBox::toggled, [this] { ModifieFiche(); });
    ui::onLostFocus(Date_entree, [this] { FormateDateEntree(); });
}

void inventai::construitListe()
{
    cadreListe = new ui::Panel(fond(), QStringLiteral("cadreListe"));
    cadreListe->hide();
    Panel3D11 = panneau(cadreListe, QStringLiteral("Panel3D11"), 120, 90, 9015, 495);
    Panel3D11->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    Panel3D11->setCaption(QStringLiteral("N° Inventaire") + QString(7, u' ') + QStringLiteral("Classification")
                          + QString(29, u' ') + QStringLiteral("Matériel") + QString(50, u' ')
                          + QStringLiteral("Nombre"));
    Panel3D12 = panneau(cadreListe, QStringLiteral("Panel3D12"), 120, 705, 9015, 3870);
    List1 = new QTableWidget(1, 4, Panel3D12);
    List1->setObjectName(QStringLiteral("List1"));
    List1->horizontalHeader()->hide();
    List1->verticalHeader()->hide();
    List1->verticalHeader()->setMinimumSectionSize(0);
    List1->setEditTriggers(QAbstractItemView::NoEditTriggers);
    // Tab leaves the list as any box, instead of going from cell to cell.
    List1->setTabKeyNavigation(false);
    List1->setSelectionBehavior(QAbstractItemView::SelectRows);
    ui::place(List1, 75, 75, 8865, 3720);
    Panel3D11->setHeadingsOver(List1);
    imprim = bouton(cadreListe, QStringLiteral("imprim"), QString(), 3780, 4620, 855, 495);
    imprim->setIcon(ui::standardIcon(nullptr, QStyle::SP_FileDialogDetailedView));
    imprim->setEnabled(false);
    B_Quitte =
        bouton(cadreListe, QStringLiteral("B_Quitte"), QStringLiteral("Quitter le Module"), 120, 4620, 3015, 495);
    RetourForm =
        bouton(cadreListe, QStringLiteral("RetourForm"), QStringLiteral("Retour au Formulaire"), 5160, 4620, 3975, 495);
    Note2 = panneau(cadreListe, QStringLiteral("Note2"), 120, 5160, 9015, 825);

    handle(imprim, &QPushButton::clicked, [this] { imprim_Click(); });
    handle(B_Quitte, &QPushButton::clicked, [this] { QuitterModule(); });
    handle(RetourForm, &QPushButton::clicked, [this] { VueFormulaire(); });
}

void inventai::construitMenus()
{
    A_Fichier = AjouteMenu(this, QStringLiteral("A_Fichier"), QStringLiteral("&Fichier"));
    A_Quitter = AjouteElement(A_Fichier, QStringLiteral("A_Quitter"), QStringLiteral("&Quitter le module"),
                              QKeySequence(Qt::CTRL | Qt::Key_Q));
    handle(A_Quitter, &QAction::triggered, [this] { QuitterModule(); });
    A_Edition = AjouteMenu(this, QStringLiteral("A_Edition"), QStringLiteral("&Edition"));
    construitEdition();
    A_Affichage = AjouteMenu(this, QStringLiteral("A_Affichage"), QStringLiteral("&Affichage"));
    A_Formulaire = AjouteElement(A_Affichage, QStringLiteral("A_Formulaire"), QStringLiteral("le &Formulaire"),
                                 QKeySequence(Qt::Key_F2));
    handle(A_Formulaire, &QAction::triggered, [this] { VueFormulaire(); });
    A_Liste =
        AjouteElement(A_Affichage, QStringLiteral("A_Liste"), QStringLiteral("La &Liste"), QKeySequence(Qt::Key_F3));
    handle(A_Liste, &QAction::triggered, [this] { AfficheListe(); });
    aaaa = AjouteMenu(this, QStringLiteral("aaaa"), QStringLiteral("&?"));
    maide = AjouteElement(aaaa, QStringLiteral("maide"), QStringLiteral("&Aide"), QKeySequence(Qt::Key_F1));
    connectHelpCommand(maide);
    aaaa->addSeparator()->setObjectName(QStringLiteral("tiret2"));
    A_propos = AjouteElement(aaaa, QStringLiteral("A_propos"), QStringLiteral("A &Propos de"));
    handle(A_propos, &QAction::triggered, [] { AfficheAPropos(); });
}

void inventai::Form_Load()
{
    RubriqueAide = 13;
    AjoutEnCours = 0;
    Data1->setDatabaseName(DossierDonnees + QStringLiteral("inventa2.mdb"));
    Data1->setRecordSource(QStringLiteral("INVENTAI"));
    DisposePanneaux();
    try {
        Data1->Refresh();
    } catch (const plat::Error& e) {
        AfficheErreur(e, ui::vbExclamation);
    }
    db::Recordset* rs = Data1->Recordset();
    BaseVide = !rs || rs->isEOF();
    saisie->show();
    OuvreModule(*this);
    Nouveau->setEnabled(true);
    Nouveau->setFocus();
}

void inventai::DisposePanneaux()
{
    const int sw = ui::screenWidth();
    const int sh = ui::screenHeight();
    ui::place(saisie, (sw - 9255) / 2, (sh - 6135) / 2, 9350, 6090);
    ui::place(cadreListe, (sw - 9255) / 2, (sh - 6350) / 2, 9300, 6090);
}

void inventai::QuitterModule()
{
    // What is typed, a new item's too, is written as a move writes it (a new item left blank is
    // no item); refused, the user stays on the card with his typing.
    if (!Data1->passes(ui::vbDataActionUnload))
        return;
    try {
        Data1->Close();
    } catch (const plat::Error& e) {
        AfficheErreur(e, ui::vbExclamation);
    }
    RetourDepart();
}

void inventai::rafraichit(bool abandonne, bool garde)
{
    Data1->Refresh(abandonne ? ui::DataControl::Pending::Drop : ui::DataControl::Pending::Settle,
                   garde ? ui::DataControl::Shown::Kept : ui::DataControl::Shown::First);
    etatNavigation();
}

void inventai::etatNavigation()
{
    db::Recordset* rs = Data1->Recordset();
    if (AjoutEnCours != 1 || (rs && rs->editMode() == db::EditMode::AddNew))
        return;
    AjoutEnCours = 0;
    Nouveau->setEnabled(true);
    Supprimer->setEnabled(true);
    Data1->setEnabled(true);
    Valider->setEnabled(false);
}

void inventai::Nouveau_Click()
{
    try {
        db::Recordset* rs = &enregistrements(*Data1);
        // With no item shown there is nothing the boxes' changes could be written
        // to.
        if (rs->isEOF() || rs->isBOF())
            Data1->UpdateControls();
        rs->AddNew();
    } catch (const plat::Error& e) {
        AfficheErreur(e, ui::vbExclamation);
        return;
    }
    numinv->setFocus();
    Valider->setEnabled(true);
    Data1->setEnabled(false);
    Supprimer->setEnabled(false);
    Nouveau->setEnabled(false);
    BaseVide = false;
    AjoutEnCours = 1;
}

void inventai::Valider_Click()
{
    try {
        db::Recordset* rs = &enregistrements(*Data1);
        if (AjoutEnCours == 1) {
            rs->Update();
            AjoutEnCours = 0;
            Data1->Refresh();
            Valider->setEnabled(false);
            Data1->setEnabled(true);
            Supprimer->setEnabled(true);
            Nouveau->setEnabled(true);
        } else {
            // An edit a refused Valider left open is written as it stands.
            if (rs->editMode() == db::EditMode::None)
                rs->Edit();
            rs->Update();
            Data1->Refresh();
        }
    } catch (const plat::Error& e) {
        // Changed meanwhile: the item stays on the card as it now is, with only what the user
        // typed, for the user to check and validate again; deleted, what he typed stays shown
        // until he moves, as the refusal says. Any other refusal leaves the card as it was, with
        // what was typed and the box at fault named: nothing is written, nothing dropped.
        ui::MsgBox(fournitures::TexteRefus(e), ui::vbExclamation, QStringLiteral("Perlinor"));
    }
}

void inventai::Supprimer_Click()
{
    const QString numero = vb::Trim(numinv->text());
    if (ui::MsgBox(fournitures::QuestionSuppression(vb::Trim(Objet->text()),
                                                    numero.isEmpty() ? QString()
                                                                     : QStringLiteral("N° d'inventaire ") + numero), ui::vbYesNo + ui::vbQuestion + ui::vbDefaultButton2,
                   QStringLiteral("Supprimer une fiche"))
        == ui::vbYes) {
        // Each step goes on after an error: without a current item nothing is
        // deleted.
        db::Recordset* rs = Data1->Recordset();
        auto pas = [](const std::function<void()>& f) {
            try {
                f();
            } catch (const plat::Error&) {
                // The deletion is done: a move that fails on an emptied table shows no item.
            }
        };
        if (rs) {
            try {
                // Deleted only while it holds what was shown when the question was answered.
                rs->Delete();
            } catch (const plat::Error& e) {
                // Changed meanwhile, the item stays, shown as it now is; gone meanwhile, the card
                // moves on as after a deletion. Without a current item there is nothing to say.
                if (e.number() != AucunEnregistrement)
                    ui::MsgBox(fournitures::TexteRefusSuppression(e), ui::vbExclamation,
                               QStringLiteral("Perlinor"));
                if (db::rowRefusal(e) == db::RowRefusal::Changed) {
                    numinv->setFocus();
                    return;
                }
            }
            pas([rs] { rs->MoveNext(); });
            if (rs->isEOF()) {
                pas([rs] { rs->MoveLast(); });
                pas([this] { rafraichit(); });
                rs = Data1->Recordset();
                if (!rs || rs->isEOF())
                    BaseVide = true;
            }
        }
    }
    numinv->setFocus();
}

void inventai::Garde(bool activeValider)
{
    if (BaseVide) {
        ui::MsgBox(QStringLiteral("Appuyez d'abord sur le bouton Nouveau."), ui::vbCritical,
                   QStringLiteral("Inventaire"));
        return;
    }
    if (activeValider)
        Valider->setEnabled(true);
}

void inventai::ModifieFiche()
{
    // The boxes change too as an item is shown, and there is nothing to validate on an empty base.
    if (!Data1->showingRow() && !BaseVide)
        Valider->setEnabled(true);
}

void inventai::Classe_Click(int i)
{
    classification->setText(QString::fromUtf8(inventaire::Classes[size_t(i)].valeur));
}

void inventai::FormateDateEntree()
{
    if (!Data1->DataChanged(Date_entree))
        return; // only passed through: the row stays as stored
    if (const std::optional<QDate> d = vb::parseDate(Date_entree->text()))
        Date_entree->setText(vb::shortDate(*d));
}

void inventai::VueFormulaire()
{
    if (!Data1->passes())
        return;
    ModeListe = 1;
    cadreListe->hide();
    try {
        rafraichit(false, true);
    } catch (const plat::Error& e) {
        AfficheErreur(e, ui::vbExclamation);
    }
    saisie->show();
}
