/*
 * Builds the selection and sort panel with every control at a fixed place, then keeps the enabled
 * and visible states of those controls consistent. The option buttons are stored by option number
 * in SSOption, which has empty slots, so code that walks them goes through options(). The
 * constructor leaves the sort combos empty and enabled: RemplitTris has to run to fill them and
 * lock the last three, after which Tri_Change unlocks them one by one. proposeChoix and
 * termineChoix work as a pair, the first blocking the launch button and the second releasing it.
 */
#include "pupils/record/onglettri.h"
#include "ui/twips.h"
#include <QButtonGroup>
#include <QComboBox>
#include <QEvent>
#include <QGroupBox>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>

namespace {

// Returns the pointer with its own type, so that a control can be created, named and assigned in
// one expression. The name is read as UTF-8 because some hold accents, such as
// "OpérateursRequete".
template <class T> T* nomme(T* w, const char* nom)
{
    w->setObjectName(QString::fromUtf8(nom));
    return w;
}

// The tabs appear in the order of the calls, since addTab puts each page after the last.
QWidget* page(QTabWidget* onglets, const QString& titre)
{
    auto* p = new QWidget(onglets);
    onglets->addTab(p, titre);
    return p;
}

QPushButton* bouton(QWidget* parent, const char* nom, const QString& legende, int x, int y, int w, int h)
{
    auto* b = nomme(new QPushButton(legende, parent), nom);
    ui::place(b, x, y, w, h);
    return b;
}

// An editable combo whose typed text never becomes one of its entries.
QComboBox* comboSaisie(QWidget* parent, const QString& nom, int x, int y, int w)
{
    auto* c = new QComboBox(parent);
    c->setObjectName(nom);
    c->setEditable(true);
    // Qt's default policy for an editable combo would add the typed text to the list when Enter is
    // pressed.
    c->setInsertPolicy(QComboBox::NoInsert);
    ui::place(c, x, y, w, 315);
    return c;
}

// A drop-down list: its entries only, on its own colour (none when invalid).
QComboBox* liste(QWidget* parent, const char* nom, int x, int y, int w, const QColor& fond)
{
    auto* c = nomme(new QComboBox(parent), nom);
    if (fond.isValid()) {
        QPalette p = c->palette();
        // Both roles are set because the closed box and the list that drops down may be painted
        // from different ones.
        p.setColor(QPalette::Button, fond);
        p.setColor(QPalette::Base, fond);
        c->setPalette(p);
    }
    ui::place(c, x, y, w, 315);
    return c;
}

void couleurDeFond(QWidget* w, const QColor& fond)
{
    // Base is the role that text-entry widgets paint their background with; the palette is copied,
    // changed and set back, as palette() gives read-only access.
    QPalette p = w->palette();
    p.setColor(QPalette::Base, fond);
    w->setPalette(p);
}

// The right column, from the top.
constexpr int ColonneDroite[] = {10, 12, 11, 13, 19, 18, 17, 16, 15};

} // namespace

OngletTri::OngletTri(QWidget* parent, bool radies, const QString& tous) : ui::Panel(parent, QStringLiteral("OngletTri"))
{
    OngletTri1 = nomme(new QTabWidget(this), "OngletTri1");
    ui::place(OngletTri1, 120, 120, 9000, 4515);

    // "Sélections prédéfinies": two columns of nine options, one group, wide enough for the
    // longest captions; the pick frame stands in the narrower room on their right.
    QWidget* p = page(OngletTri1, QStringLiteral("Sélections prédéfinies"));
    SSFrame1 = nomme(new QGroupBox(QStringLiteral("Type de sélection à effectuer"), p), "SSFrame1");
    ui::place(SSFrame1, 120, 120, 6600, 3135);
    auto* groupe = new QButtonGroup(this);
    // Creates option n in row rang, rows being 300 apart, and records it twice: under id n in the
    // group and at index n of SSOption. The last row, 8, starts at 2700 and ends at 2985, inside
    // the frame's height of 3135.
    const auto option = [this, groupe](int n, int x, int rang) {
        auto* o = new QRadioButton(LegendeOption(n), SSFrame1);
        o->setObjectName(QStringLiteral("SSOption%1").arg(n));
        ui::place(o, x, 300 + rang * 300, 3180, 285);
        groupe->addButton(o, n);
        SSOption[size_t(n)] = o;
    };
    // The left column holds options 1 to 9 in order. Without radies, row 0 stays empty on the
    // left, row 1 receives option 1 and option 2 is not created, so SSOption[2] remains null. The
    // right column follows ColonneDroite in both cases, which has no 14.
    for (int i = 0; i < 9; ++i) {
        if (i + 1 == 2 && !radies)
            option(1, 120, i);
        else if (i + 1 != 1 || radies)
            option(i + 1, 120, i);
        option(ColonneDroite[i], 3360, i);
    }
    // Option 1 exists with or without radies, so this slot is never null here.
    if (!tous.isEmpty())
        SSOption[1]->setText(tous);
    Averto = nomme(new QLabel(QStringLiteral("Faites OBLIGATOIREMENT un choix dans ce menu, à droite, en cliquant d'abord "
                                             "sur la flèche de droite puis sur votre sélection."),
                              p),
                   "Averto");
    Averto->setWordWrap(true);
    Averto->setFrameShape(QFrame::Box);
    // A label does not fill its own background by default; without this the yellow set below would
    // not show.
    Averto->setAutoFillBackground(true);
    QPalette couleurs = Averto->palette();
    couleurs.setColor(QPalette::Window, Qt::yellow);
    couleurs.setColor(QPalette::WindowText, Qt::red);
    Averto->setPalette(couleurs);
    ui::place(Averto, 120, 3375, 6600, 555);
    // The warning and the frame sechoix start hidden and appear together in proposeChoix.
    Averto->hide();
    sechoix = nomme(new QGroupBox(p), "sechoix");
    ui::place(sechoix, 6840, 120, 2040, 1035);
    Label38 = nomme(new QLabel(QStringLiteral("Faites votre choix"), sechoix), "Label38");
    ui::place(Label38, 120, 240, 1800, 255);
    sechx = comboSaisie(sechoix, QStringLiteral("sechx"), 120, 555, 1800);
    sechoix->hide();

    // "Requêtes": the request tabs, filled by the typed and saved requests.
    p = page(OngletTri1, QStringLiteral("Requêtes"));
    Ongletrequete = nomme(new QTabWidget(p), "Ongletrequete");
    ui::place(Ongletrequete, 120, 120, 8640, 3735);
    construitNouvelleRequete(page(Ongletrequete, QStringLiteral(" Nouvelle Requête")));
    construitRequetesExistantes(page(Ongletrequete, QStringLiteral("Requête(s) existante(s)")));

    // "Tris": four keys, one under the other.
    p = page(OngletTri1, QStringLiteral("Tris"));
    PanneauTri = new ui::Panel(p, QStringLiteral("PanneauTri"));
    ui::place(PanneauTri, 120, 120, 6000, 2775);
    Label32 = nomme(new QLabel(QStringLiteral("Voulez-vous trier vos sorties par :"), PanneauTri), "Label32");
    ui::place(Label32, 240, 240, 5520, 255);
    for (size_t i = 0; i < Tri.size(); ++i) {
        Tri[i] = comboSaisie(PanneauTri, QStringLiteral("Tri%1").arg(i + 1), 240, 615 + int(i) * 495, 3900);
        // The last combo has no successor to unlock, and Tri_Change reads Tri[i + 1], so only the
        // first three are connected and watched.
        if (i + 1 < Tri.size()) {
            // activated is emitted for a choice made by the user, not for changes made by code, so
            // RemplitTris can refill the combos without unlocking any.
            connect(Tri[i], &QComboBox::activated, this, [this, i] { Tri_Change(i); });
            // Typed text does not emit activated, hence the filter; it sits on the combo and on
            // its line edit so that a key release is seen whichever of the two receives it.
            Tri[i]->installEventFilter(this);
            Tri[i]->lineEdit()->installEventFilter(this);
        }
    }

    Pann2 = new ui::Panel(this, QStringLiteral("Pann2"));
    Pann2->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    ui::place(Pann2, 120, 4755, 5880, 1140);
    TrierOui = bouton(this, "TrierOui", QStringLiteral("Lancer la sélection et/ou le Tri"), 6120, 4755, 3000, 555);
    AnnuleTri = bouton(this, "AnnuleTri", QStringLiteral("Annuler"), 6120, 5340, 3000, 555);
}

// Fills the page it is given with the three choice lists, the request text and its buttons. The
// lists are created without entries, and the text stays editable so that a request can also be
// typed by hand.
void OngletTri::construitNouvelleRequete(QWidget* p)
{
    ChampsRequete = liste(p, "ChampsRequete", 120, 120, 3000, QColor(0xC0, 0xFF, 0xC0));
    OperateursRequete = liste(p, "OpérateursRequete", 3240, 120, 2400, QColor(0xFF, 0xFF, 0x80));
    ConditionsRequete = liste(p, "ConditionsRequete", 5760, 120, 1500, QColor());
    AutreCondition = bouton(p, "AutreCondition", QStringLiteral("Autre Condition"), 5760, 495, 1500, 375);
    Label28 = nomme(new QLabel(QStringLiteral("Choisir l'un ou l'autre"), p), "Label28");
    Label28->setWordWrap(true);
    ui::place(Label28, 7380, 240, 1080, 555);
    AffichageRequete = nomme(new QPlainTextEdit(p), "AffichageRequete");
    AffichageRequete->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    // Tab moves to the next control instead of putting a tab character in the request.
    AffichageRequete->setTabChangesFocus(true);
    couleurDeFond(AffichageRequete, QColor(0xC0, 0xFF, 0xFF));
    ui::place(AffichageRequete, 120, 990, 5520, 1140);
    Label30 = nomme(new QLabel(QStringLiteral("Pour que le dernier choix fait soit pris en compte, appuyer sur le bouton de "
                                              "commande \"Requête terminée\". Vous pouvez entrer votre requête en vous aidant "
                                              "des trois boîtes de choix ou bien, si vous le désirez, en la tapant directement "
                                              "dans le cadre bleu clair ci-dessus. La requête entrée automatiquement par les "
                                              "boîtes de choix peut être modifiée dans le cadre."),
                            p),
                    "Label30");
    Label30->setWordWrap(true);
    QPalette bleu = Label30->palette();
    bleu.setColor(QPalette::WindowText, Qt::blue);
    Label30->setPalette(bleu);
    ui::place(Label30, 120, 2190, 5520, 1095);
    Annulederope = bouton(p, "Annulederopé", QStringLiteral("Annuler la dernière opération"), 5760, 990, 2640, 375);
    AnnulerRequete = bouton(p, "AnnulerRequête", QStringLiteral("Annuler"), 5760, 1455, 2640, 375);
    FinRequete = bouton(p, "FinRequête", QStringLiteral("Requête terminée"), 5760, 1920, 2640, 375);
}

void OngletTri::construitRequetesExistantes(QWidget* p)
{
    titresel = liste(p, "titresel", 120, 120, 5040, QColor(0xFF, 0xFF, 0x80));
    QFont gras = titresel->font();
    gras.setBold(true);
    titresel->setFont(gras);
    affSel = nomme(new QPlainTextEdit(p), "affSel");
    affSel->setTabChangesFocus(true);
    couleurDeFond(affSel, QColor(0xC0, 0xFF, 0xC0));
    ui::place(affSel, 120, 555, 5040, 1455);
    SupprimerSel = bouton(p, "SupprimerSel", QStringLiteral("Supprimer"), 5400, 120, 1800, 375);
    // Nothing is chosen in titresel when the tab is built, so there is nothing to delete yet.
    SupprimerSel->setEnabled(false);
    Label29 = nomme(new QLabel(QStringLiteral("Choisissez dans la barre jaune la requête désirée. La formule s'affiche dans "
                                              "le panneau vert. Si elle vous convient, vous pouvez lancer la sélection. "
                                              "Sinon, vous pouvez la modifier directement dans le cadre vert si vous "
                                              "connaissez les rudiments du langage de requête SQL, ou simplement la "
                                              "supprimer."),
                            p),
                    "Label29");
    Label29->setWordWrap(true);
    ui::place(Label29, 120, 2130, 8280, 855);
}

void OngletTri::RemplitTris()
{
    for (QComboBox* t : Tri) {
        t->clear();
        t->addItems(ClesTri());
        // Adding entries to an empty combo selects the first one; the index and the text are
        // therefore cleared after addItems, not before.
        t->setCurrentIndex(-1);
        t->setEditText(QString());
    }
    // Starts at 1: the enabled state of Tri1 is left as it is.
    for (size_t i = 1; i < Tri.size(); ++i)
        Tri[i]->setEnabled(false);
}

// Gives text and enabled state together, in the order Tri1 to Tri4, so that the reader can tell a
// locked key from one merely left empty.
std::array<ComboTri, 4> OngletTri::combosTri() const
{
    std::array<ComboTri, 4> combos;
    for (size_t i = 0; i < Tri.size(); ++i)
        combos[i] = {Tri[i]->currentText(), Tri[i]->isEnabled()};
    return combos;
}

// Skips the numbers whose button was not created, such as 2 without radies. optionCochee and
// decocheOptions loop over this result and so can use each pointer without testing it.
std::vector<int> OngletTri::options() const
{
    std::vector<int> presentes;
    for (int n : OptionsSelection)
        if (SSOption[size_t(n)])
            presentes.push_back(n);
    return presentes;
}

// 0 can mean "none" because no button is created under that number.
int OngletTri::optionCochee() const
{
    for (int n : options())
        if (SSOption[size_t(n)]->isChecked())
            return n;
    return 0;
}

// The group is reached through option 1, which is created in both forms of the panel. setChecked
// emits toggled but not clicked, so only handlers connected to toggled run here.
void OngletTri::decocheOptions()
{
    // An exclusive group keeps one option on: it lets go only while it is not exclusive.
    QButtonGroup* groupe = SSOption[1]->group();
    groupe->setExclusive(false);
    for (int n : options())
        SSOption[size_t(n)]->setChecked(false);
    groupe->setExclusive(true);
}

void OngletTri::proposeChoix(ContenuChoix contenu, const QStringList& entrees)
{
    Averto->show();
    TrierOui->setEnabled(false);
    sechx->clear();
    sechx->addItems(entrees);
    sechx->setCurrentIndex(-1);
    sechx->setEditText(QString());
    // Set once sechx has its new entries: a handler run by the filling itself would still read the
    // previous value from contenuChoix.
    contenu_ = contenu;
    sechoix->show();
}

// The entries of sechx and contenu_ are left alone, so the pick and its kind can still be read
// after this call.
void OngletTri::termineChoix()
{
    Averto->hide();
    TrierOui->setEnabled(true);
    sechoix->hide();
}

// i must be 0 to 2, since the next combo is reached as Tri[i + 1].
void OngletTri::Tri_Change(size_t i)
{
    // This method only enables: emptying a key later stops here and leaves the next combo as it
    // was. RemplitTris is what locks them again.
    if (Tri[i]->currentText().isEmpty())
        return;
    Tri[i + 1]->setEnabled(true);
    if (i == 0)
        TrierOui->setEnabled(true);
}

bool OngletTri::eventFilter(QObject* watched, QEvent* e)
{
    // On release the typed character is already in the text that Tri_Change reads; on press it
    // would not be. The event is then passed on to the base class, not swallowed.
    if (e->type() == QEvent::KeyRelease) {
        for (size_t i = 0; i + 1 < Tri.size(); ++i)
            if (watched == Tri[i] || watched == Tri[i]->lineEdit())
                Tri_Change(i);
    }
    return ui::Panel::eventFilter(watched, e);
}
