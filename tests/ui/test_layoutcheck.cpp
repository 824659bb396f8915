/*
 * Checks LayoutCheck::faults, which describes the layout faults of a shown form as lines of text,
 * then the geometry and drawing of RowTabs, Panel and Label headings, and the FormStyle group box.
 * In the tables of cases, a lay function fills an empty centre widget, faultsOf shows the form and
 * collects the lines, and a loop compares them with those expected. A line starts with the form's
 * name, usually followed by a control's object name, so both are part of the expected text. Sizes
 * here are pixels, not twips. Tests that read geometry show the window and process events first,
 * since layouts settle only then.
 */
#include "uitest.h"
#include "ui/controls.h"
#include "ui/datacontrol.h"
#include "ui/form.h"
#include "ui/formstyle.h"
#include "ui/gridlines.h"
#include "ui/layoutcheck.h"
#include "ui/rowtabs.h"
#include "ui/twips.h"
#include <QCheckBox>
#include <QGroupBox>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QMainWindow>
#include <QMenu>
#include <QMenuBar>
#include <QMouseEvent>
#include <QPushButton>
#include <QStyleOptionGroupBox>
#include <QStyleFactory>
#include <QTabBar>
#include <QTabWidget>
#include <QTableWidget>
#include <gtest/gtest.h>
#include <functional>
#include <memory>

using namespace ui;

namespace {

// Makes a child of parent, which owns it. Siblings stack in the order they are made, the latest on
// top, and the overlap cases rely on that. The name is read as Latin-1, so accented text goes into
// captions by other means. An empty name serves for controls that should not be reported.
template <class W> W* make(QWidget* parent, const char* name, int x, int y, int w, int h)
{
    auto* c = new W(parent);
    c->setObjectName(QLatin1String(name));
    c->setGeometry(x, y, w, h);
    return c;
}

// A shown form of the given name whose centre is built by lay; its faults.
QStringList faultsOf(const QString& formName, const std::function<void(QWidget*)>& lay)
{
    // The form lives on this function's stack and is gone on return; the lines handed back are
    // plain text and refer to no widget.
    ensureApp();
    Form form(formName);
    auto* centre = new QWidget;
    form.setCentralWidget(centre);
    // Sized before lay runs, so that a case can give the window another size through c->window()
    // and keep it.
    form.resize(400, 300);
    lay(centre);
    // Shown after lay: children made before it appear with the form, while children added to a
    // visible form would stay hidden and go unchecked.
    form.show();
    QCoreApplication::processEvents();
    return LayoutCheck::faults(&form);
}

// Too long for the controls 60 pixels wide below, yet it fits a label of 120 x 80 when wrapped.
QString wide() { return QStringLiteral("Une légende bien trop longue pour sa place"); }

} // namespace

// Each case lists its faults completely, so a fault reported in excess fails just like a missing
// one. A case often pairs a faulty control with a similar sound one, to show where the limit lies.
TEST(LayoutCheck, FindsEachKindOfFaultAndOnlyThose)
{
    struct Case {
        const char* what;
        std::function<void(QWidget*)> lay;
        QStringList expected; // beginnings of the lines, in order
    };
    const Case cases[] = {
        {"captions that fit",
         [](QWidget* c) {
             make<QLabel>(c, "court", 10, 10, 200, 20)->setText(QStringLiteral("Nom"));
             // The & marks the Alt key and is not drawn, so it takes no width.
             make<QPushButton>(c, "ok", 10, 40, 100, 25)->setText(QStringLiteral("&Valider"));
             make<QCheckBox>(c, "case", 10, 70, 150, 20)->setText(QStringLiteral("Coché"));
             // A fixed-length field's caption: its blanks show nothing.
             make<QCheckBox>(c, "champ", 200, 70, 100, 20)->setText(QStringLiteral("Goûter") + QString(44, u' '));
             // The same text that is cut elsewhere: on several lines it needs height, and 80
             // pixels are enough.
             auto* l = make<QLabel>(c, "long", 10, 100, 120, 80);
             l->setWordWrap(true);
             l->setText(wide());
         },
         {}},
        {"a label, a button, a check box and a frame too narrow",
         [](QWidget* c) {
             make<QLabel>(c, "etiq", 10, 10, 60, 20)->setText(wide());
             make<QPushButton>(c, "bouton", 10, 40, 60, 25)->setText(wide());
             make<QCheckBox>(c, "case", 10, 70, 60, 20)->setText(wide());
             // The four faults are expected in the order in which the controls were made.
             make<QGroupBox>(c, "cadre", 10, 100, 60, 60)->setTitle(wide());
         },
         {"F.etiq: caption \"Une", "F.bouton: caption", "F.case: caption", "F.cadre: caption"}},
        {"a word-wrapped label one line too short",
         [](QWidget* c) {
             // As wide as the label that passes above, but 16 pixels high, which leaves no room
             // for the further lines.
             auto* l = make<QLabel>(c, "etiq", 10, 10, 120, 16);
             l->setWordWrap(true);
             l->setText(wide());
         },
         {"F.etiq: caption"}},
        {"a panel breaks a word wider than itself: a long name on three lines fits, on two it is cut",
         [](QWidget* c) {
             // Family and size are fixed and inherited by the panels, because the case turns on
             // where the lines break and must not follow the desktop's default font.
             QFont police(QStringLiteral("Liberation Sans"));
             police.setPointSizeF(8.25);
             c->setFont(police);
             const QString nom = QStringLiteral("ABCDEFGHIJKLMNOPQRSTUVWXYZABCD Zoé");
             // The first word has 30 letters without a blank and is wider than 121 pixels, so it
             // is broken over two lines and the rest takes a third. A height of 47 holds three
             // lines, 34 only two.
             make<Panel>(c, "trois", 10, 10, 121, 47)->setCaption(nom);
             make<Panel>(c, "deux", 10, 100, 121, 34)->setCaption(nom);
             // As high as the panel that cuts its name, but this caption needs just the two lines
             // its own line break gives.
             make<Panel>(c, "lignes", 200, 10, 121, 34)->setCaption(QStringLiteral("Sélection :\n3 fiche(s) /  3"));
         },
         {"F.deux: caption \"ABCDEFGHIJKLMNOPQRSTUVWXYZABCD Zoé\" cut"}},
        {"a panel that shrinks its caption holds a long name a plain one cuts, down to three quarters of its font",
         [](QWidget* c) {
             QFont police(QStringLiteral("Liberation Sans"));
             police.setPointSizeF(8.25);
             c->setFont(police);
             const QString nom = QStringLiteral("MAWMOUWMAMMOUWMAMMOUWMAMMOUWMA Marie-Charlotte");
             make<Panel>(c, "coupe", 10, 10, 121, 47)->setCaption(nom);
             // Same text and size as coupe; the one difference is the permission to shrink, and
             // that is enough to avoid the fault.
             make<Panel>(c, "reduit", 200, 10, 121, 47)->setShrinkToFit(true);
             c->findChild<Panel*>(QStringLiteral("reduit"))->setCaption(nom);
             // Shrinking stops at three quarters of the font, here 8.25 x 0.75 = 6.1875 points,
             // and at that size the name still does not fit a height of 20.
             make<Panel>(c, "minuscule", 10, 100, 121, 20)->setShrinkToFit(true);
             c->findChild<Panel*>(QStringLiteral("minuscule"))->setCaption(nom);
         },
         {"F.coupe: caption", "F.minuscule: caption"}},
        {"siblings overlapping, the one on top reported",
         [](QWidget* c) {
             make<QPushButton>(c, "dessous", 10, 10, 100, 25)->setText(QStringLiteral("A"));
             // Shares the area from x = 50 to 110 and y = 20 to 35 with the first button. One
             // overlap gives one line, under the name of the control made last.
             make<QPushButton>(c, "dessus", 50, 20, 100, 25)->setText(QStringLiteral("B"));
         },
         {"F.dessus: lies over dessous"}},
        {"a button drawn on the frame holding it is no overlap, one under it is",
         [](QWidget* c) {
             make<QPushButton>(c, "cache", 20, 20, 50, 25)->setText(QStringLiteral("X"));
             // All three are siblings, so the order of making decides: the frame covers the button
             // made before it, while the one made after it stands on the frame as if it were
             // inside.
             make<QGroupBox>(c, "cadre", 10, 10, 200, 100);
             make<QPushButton>(c, "pose", 20, 60, 50, 25)->setText(QStringLiteral("Y"));
         },
         {"F.cadre: lies over cache"}},
        {"a frame's caption crossed by a control of the frame; one under the caption hides nothing",
         [](QWidget* c) {
             auto* haut = make<QGroupBox>(c, "haut", 10, 10, 180, 80);
             haut->setTitle(QStringLiteral("Impression"));
             // Placed relative to its frame: from y = 4 it crosses the caption at the top, whereas
             // the button at y = 30 in the other frame stays clear of it.
             make<QPushButton>(haut, "travers", 4, 4, 60, 25)->setText(QStringLiteral("Liste"));
             auto* bas = make<QGroupBox>(c, "bas", 200, 10, 180, 80);
             bas->setTitle(QStringLiteral("Impression"));
             make<QPushButton>(bas, "dessous", 4, 30, 60, 25)->setText(QStringLiteral("Liste"));
         },
         {"F.haut: caption \"Impression\" covered by travers"}},
        {"a hidden control is not looked at",
         [](QWidget* c) {
             make<QPushButton>(c, "dessous", 10, 10, 100, 25)->setText(QStringLiteral("A"));
             // Visible, it would be at fault twice, for lying over the other button and for having
             // no caption. Hidden, it gives neither line.
             make<QPushButton>(c, "dessus", 50, 20, 10, 25)->hide();
         },
         {}},
        {"a window larger than an 800x600 screen, in either direction; one of its size fits",
         [](QWidget* c) { c->window()->resize(820, 400); },
         {"F: window 820x400 larger than an 800x600 screen"}},
        {"a window taller than an 800x600 screen",
         [](QWidget* c) { c->window()->resize(400, 610); },
         {"F: window 400x610 larger"}},
        {"a window of the screen's size", [](QWidget* c) { c->window()->resize(800, 600); }, {}},
        {"a control outside its parent, a blank button",
         [](QWidget* c) {
             auto* g = make<QGroupBox>(c, "cadre", 10, 10, 100, 100);
             // Starts at 80 and is 50 wide, so it ends at 130 in a frame of 100. It is made before
             // the blank button but reported after it: the frame is a child of the centre like
             // that button, the label one level deeper.
             make<QLabel>(g, "loin", 80, 10, 50, 20)->setText(QStringLiteral("a"));
             make<QPushButton>(c, "vide", 200, 10, 50, 25);
         },
         {"F.vide: button with neither caption nor picture", "F.loin: outside its parent"}},
        {"a grid with row headings, an empty row and a cut cell",
         [](QWidget* c) {
             // The row headings are those QTableWidget shows unless told otherwise. Row 1 is given
             // no item at all, and the text in row 2 is far wider than its column of 40.
             auto* g = make<QTableWidget>(c, "grille", 10, 10, 300, 200);
             g->setColumnCount(1);
             g->setRowCount(3);
             g->setHorizontalHeaderLabels({QStringLiteral("Nom")});
             g->setColumnWidth(0, 40);
             g->setItem(0, 0, new QTableWidgetItem(QStringLiteral("Zoé")));
             g->setItem(2, 0, new QTableWidgetItem(wide()));
         },
         {"F.grille: row headings shown", "F.grille: row 1 shown empty", "F.grille: row 2 column 0: text"}},
        {"cells measured in their own font, else in the grid's",
         [](QWidget* c) {
             auto* g = make<QTableWidget>(c, "grille", 10, 10, 300, 200);
             // Hidden so that the row headings do not add a fault of their own to the one looked
             // for.
             g->verticalHeader()->hide();
             g->horizontalHeader()->hide();
             QFont grand = g->font();
             grand.setPointSize(20);
             g->setFont(grand);
             g->setColumnCount(1);
             g->setRowCount(2);
             g->setColumnWidth(0, 80);
             g->setRowHeight(0, 40);
             g->setRowHeight(1, 40);
             g->setItem(0, 0, new QTableWidgetItem(QStringLiteral("Mercredi")));
             auto* petit = new QTableWidgetItem(QStringLiteral("Mercredi"));
             // The same word in a column of the same width: at 20 points, taken from the grid, it
             // is cut, while the item's own 6 points let it fit. The rows are 40 high, so that
             // width decides.
             QFont f = grand;
             f.setPointSize(6);
             petit->setFont(f);
             g->setItem(1, 0, petit);
         },
         {"F.grille: row 0 column 0: text \"Mercredi\" cut"}},
        {"a row drawn as one line is measured across its columns",
         [](QWidget* c) {
             auto* g = make<QTableWidget>(c, "grille", 10, 10, 300, 200);
             g->verticalHeader()->hide();
             g->horizontalHeader()->hide();
             g->setColumnCount(3);
             g->setRowCount(2);
             // The expected line shows how a row is joined: its cells in order with two blanks
             // between them. Such a row has the three columns together, 120 pixels, which is
             // enough for the first and not for the second.
             const char* lignes[2][3] = {{"Total Banque", "12,00 €", ""}, {"Total Compte Banque", "1 254,50 €", "(8 228,97 F)"}};
             for (int r = 0; r < 2; ++r) {
                 for (int k = 0; k < 3; ++k)
                     g->setItem(r, k, new QTableWidgetItem(QString::fromUtf8(lignes[r][k])));
                 drawRowAsOneLine(g, r);
             }
             for (int k = 0; k < 3; ++k)
                 g->setColumnWidth(k, 40);
         },
         {"F.grille: row 1 column 0: text \"Total Compte Banque  1 254,50 €  (8 228,97 F)\" cut"}},
        {"headings over a grid's columns, the last moved left to fit, one too long for its room",
         [](QWidget* c) {
             // Builds a panel with its grid 30 pixels lower and at the same left edge. Headings
             // are separated by runs of blanks, while a single blank belongs to the heading, as in
             // "Nombre en réserve".
             const auto colonnes = [c](const char* panneau, int y, std::initializer_list<int> largeurs, const char* texte) {
                 auto* g = make<QTableWidget>(c, "", 10, y + 30, 300, 40);
                 g->setColumnCount(int(largeurs.size()));
                 int k = 0;
                 for (int l : largeurs)
                     g->setColumnWidth(k++, l);
                 auto* p = make<Panel>(c, panneau, 10, y, 300, 25);
                 p->setCaption(QString::fromUtf8(texte));
                 p->setHeadingsOver(g);
             };
             // The last column is only 30 wide, too narrow for its heading, which may begin
             // further left because the middle column leaves room.
             colonnes("bon", 10, {120, 140, 30}, "Nom  Prénom       Nombre en réserve");
             colonnes("mauvais", 120, {40, 40, 40}, "Nom  Une très longue colonne  N");
         },
         {"F.mauvais: heading \"Une très longue colonne\" cut"}},
        {"a label's headings over the controls below it, one too long for its room though the whole text fits",
         [](QWidget* c) {
             const auto rang = [c](const char* etiquette, int y, int largeur, const char* texte) {
                 // A label of 330 holds both texts as a whole. What is too small in the second row
                 // is the room above one control, 40 pixels plus a gap of 5.
                 auto* l = make<Label>(c, etiquette, 10, y, 330, 20);
                 l->setWordWrap(false);
                 l->setText(QString::fromUtf8(texte));
                 QList<QWidget*> sous;
                 for (int k = 0; k < 3; ++k)
                     sous << make<Panel>(c, "", 10 + k * (largeur + 5), y + 25, largeur, 20);
                 l->setHeadingsOver(sous);
             };
             rang("bon", 10, 100, "Solde Compte      Solde Classe        Solde Chapitre");
             rang("mauvais", 120, 40, "Nom  Une très longue colonne  N");
         },
         {"F.mauvais: heading \"Une très longue colonne\" cut"}},
        {"a data control too narrow for its caption between the arrows",
         [](QWidget* c) {
             // The two controls differ in width alone, 76 against 160; the arrows at the ends take
             // their share before the caption gets any.
             make<DataControl>(c, "Data1", 10, 10, 76, 33)->setCaption(QStringLiteral("Data1"));
             make<DataControl>(c, "Data2", 10, 50, 160, 33)->setCaption(QStringLiteral("Data2"));
         },
         {"F.Data1: caption \"Data1\" cut"}},
        {"a panel's caption overprinted by its controls; one wholly hidden under a control is not",
         [](QWidget* c) {
             auto* p = make<Panel>(c, "panneau", 10, 10, 300, 60);
             p->setCaption(QStringLiteral("Renseignements généraux"));
             make<QPushButton>(p, "bouton", 150, 15, 100, 30)->setText(QStringLiteral("Ok"));
             // The tab control covers nearly the entire panel, so the caption is hidden outright
             // and not overprinted, which is no fault.
             auto* cache = make<Panel>(c, "cache", 10, 100, 300, 60);
             cache->setCaption(QStringLiteral("Renseignements généraux"));
             make<QTabWidget>(cache, "onglets", 5, 5, 290, 50)->addTab(new QWidget, QStringLiteral("Un"));
             auto* titre = make<Panel>(c, "titre", 10, 200, 300, 60);
             // The caption stands at the top, and the label's box starts at y = 10 but its text is
             // centred near y = 30. The two texts do not meet, so nothing is reported although the
             // boxes may touch.
             titre->setAlignment(Qt::AlignLeft | Qt::AlignTop);
             titre->setCaption(QStringLiteral("Prix TTC"));
             make<QLabel>(titre, "prix", 5, 10, 280, 40)->setText(QStringLiteral("0,00 €")); // centred below it
         },
         {"F.panneau: caption \"Renseignements généraux\" covered by bouton"}},
        {"tabs cut by their control",
         [](QWidget* c) {
             // Three tabs do not fit side by side in 120 pixels, and one line is expected for the
             // control, not one per tab.
             auto* t = make<QTabWidget>(c, "onglets", 10, 10, 120, 100);
             for (const char* tab : {"Année en cours", "Logiciels externes", "Paramètres divers"})
                 t->addTab(new QWidget, QString::fromUtf8(tab));
         },
         {"F.onglets: tab"}},
        {"tabs on the right, one under the other, cut by the control's height",
         [](QWidget* c) {
             auto* t = make<QTabWidget>(c, "onglets", 10, 10, 200, 90);
             // With the tabs on the right the bar runs downwards, so the height of 90 is the limit
             // and the width of 200 does not help.
             t->setTabPosition(QTabWidget::East);
             for (const char* tab : {"Année en cours", "Logiciels externes", "Paramètres divers"})
                 t->addTab(new QWidget, QString::fromUtf8(tab));
         },
         {"F.onglets: tab"}},
        {"the same tabs on rows, each caption wrapped in its own tab",
         [](QWidget* c) {
             // Made by hand, since make passes only a parent and this constructor also wants the
             // number of tabs per row. Two in 240 pixels gives each 120, where the captions can
             // wrap between words.
             auto* t = new RowTabs(2, c);
             t->setObjectName(QStringLiteral("onglets"));
             t->setGeometry(10, 10, 240, 150);
             for (const char* tab : {"Année en cours", "Logiciels externes", "Paramètres divers"})
                 t->addTab(new QWidget, QString::fromUtf8(tab));
         },
         {}},
        {"tabs on rows too narrow for a caption",
         [](QWidget* c) {
             auto* t = new RowTabs(3, c);
             t->setObjectName(QStringLiteral("onglets"));
             t->setGeometry(10, 10, 90, 150);
             // Three per row in 90 pixels gives each tab 30. The single letters fit; "Paramètres"
             // has no blank at which to wrap.
             for (const char* tab : {"A", "B", "Paramètres"})
                 t->addTab(new QWidget, QString::fromUtf8(tab));
         },
         {"F.onglets: tab \"Paramètres\" cut"}},
        {"controls of the shown tab page are checked, those of the others not",
         [](QWidget* c) {
             auto* t = make<QTabWidget>(c, "onglets", 10, 10, 380, 200);
             auto* p1 = new QWidget;
             auto* p2 = new QWidget;
             t->addTab(p1, QStringLiteral("Un"));
             t->addTab(p2, QStringLiteral("Deux"));
             // The first page added is the current one. Both pages hold the same faulty label, so
             // the single expected line shows that the page behind is skipped.
             make<QLabel>(p1, "etiq1", 10, 10, 30, 20)->setText(wide());
             make<QLabel>(p2, "etiq2", 10, 10, 30, 20)->setText(wide());
         },
         {"F.etiq1: caption"}},
    };
    for (const Case& k : cases) {
        const QStringList got = faultsOf(QStringLiteral("F"), k.lay);
        // Stops the test on a difference in number, because the loop below indexes both lists
        // together and would run past the shorter one. All the lines found are printed to help
        // find the case.
        ASSERT_EQ(got.size(), k.expected.size()) << k.what << ": " << got.join(QLatin1Char('\n')).toStdString();
        for (int i = 0; i < got.size(); ++i)
            EXPECT_TRUE(got[i].startsWith(k.expected[i])) << k.what << ": " << got[i].toStdString();
    }
}

TEST(LayoutCheck, ButtonsLaidAcrossADataControlMustLeaveItsArrowsUncovered)
{
    // Gives back a function for faultsOf to call later, so left and width are copied into it: the
    // parameters no longer exist by then.
    const auto lay = [](int left, int width) {
        return [left, width](QWidget* c) {
            auto* data = make<DataControl>(c, "Data2", 10, 10, 360, 25);
            data->setObjectName(QStringLiteral("Data2"));
            make<QPushButton>(c, "T_Ajouter", left, 10, width, 25)->setText(QStringLiteral("Ajouter"));
        };
    };
    // Across the middle: the form means it. Over an arrow, or on another form: a fault.
    EXPECT_EQ(faultsOf(QStringLiteral("outils"), lay(120, 80)), QStringList());
    // The control runs from 10 to 370. A button starting at 12 covers its left arrow, whereas 120
    // to 200 lies between the arrows.
    const QStringList overArrow = faultsOf(QStringLiteral("outils"), lay(12, 80));
    // first() must not be called on an empty list, so the test ends here if no fault was found.
    ASSERT_FALSE(overArrow.isEmpty());
    EXPECT_TRUE(overArrow.first().startsWith(QStringLiteral("outils.T_Ajouter: lies over Data2's arrow")));
    // The layout accepted on "outils" is an ordinary overlap on a form with another name: the
    // tolerance goes with the form.
    EXPECT_EQ(faultsOf(QStringLiteral("autre"), lay(120, 80)),
              QStringList{QStringLiteral("autre.T_Ajouter: lies over Data2")});
}

TEST(LayoutCheck, APanelLaidOverAnotherOnPurposeMustHideIt)
{
    const auto lay = [](bool fond) {
        return [fond](QWidget* c) {
            make<QPushButton>(c, "Choix", 20, 20, 100, 25)->setText(QStringLiteral("Choix"));
            auto* p = make<Panel>(c, "CadreStat", 10, 10, 300, 200);
            // Qt then paints the panel's background, which hides the button lying entirely under
            // it. Without that the button shows through, and the expected line says so instead of
            // speaking of an overlap.
            p->setAutoFillBackground(fond);
        };
    };
    EXPECT_EQ(faultsOf(QStringLiteral("outils"), lay(false)),
              QStringList{QStringLiteral("outils.CadreStat: lets Choix show through")});
    EXPECT_EQ(faultsOf(QStringLiteral("outils"), lay(true)), QStringList());
}

// A key that names two things in one window: the window's Alt keys (menu titles, buttons, labels)
// and menu items' keys are one set, each menu's underlined letters another.
TEST(LayoutCheck, AKeyNamingTwoThingsInOneWindow)
{
    const auto bouton = [](QWidget* c, const char* nom, int y, const QString& texte) {
        make<QPushButton>(c, nom, 10, y, 100, 25)->setText(texte);
    };
    // The cast holds because the window here is a Form, which is a QMainWindow, and menuBar
    // creates the bar on its first use. An empty key in an item leaves it without a shortcut.
    const auto menu = [](QWidget* c, const QString& titre, std::initializer_list<std::pair<const char*, QKeySequence>> items) {
        QMenu* m = static_cast<QMainWindow*>(c->window())->menuBar()->addMenu(titre);
        for (const auto& [texte, cle] : items)
            m->addAction(QString::fromUtf8(texte))->setShortcut(cle);
        return m;
    };
    struct Case {
        const char* what;
        std::function<void(QWidget*)> lay;
        QStringList expected;
    };
    const Case cases[] = {
        {"a button and a menu title on Alt+A",
         [&](QWidget* c) {
             bouton(c, "ajouter", 10, QStringLiteral("&Ajouter"));
             // Menu titles share the Alt keys with the buttons, so the two A's collide. The L of
             // the item belongs to the menu's own letters and meets nothing.
             menu(c, QStringLiteral("&Affichage"), {{"&Liste", {}}});
         },
         {"F: key Alt+A names \"Ajouter\" (ajouter) and menu \"Affichage\""}},
        {"a button's own key and another's letter",
         [&](QWidget* c) {
             bouton(c, "un", 10, QStringLiteral("&Valider"));
             auto* deux = make<QPushButton>(c, "deux", 10, 40, 100, 25);
             // The text is set before the shortcut because QPushButton resets its shortcut from
             // the text each time, here to none, the text having no &.
             deux->setText(QStringLiteral("Vérifier"));
             deux->setShortcut(QKeySequence(QStringLiteral("Alt+V")));
         },
         {"F: key Alt+V names \"Valider\" (un) and \"Vérifier\" (deux)"}},
        {"two items of one menu on one letter, the same letter in two menus, two items on Ctrl+Q",
         [&](QWidget* c) {
             menu(c, QStringLiteral("&Fichier"),
                  {{"&Classe", {}}, {"&Copier", {}}, {"&Quitter", QKeySequence(QStringLiteral("Ctrl+Q"))}});
             // C is used in both menus without a fault between them, and the F of "Fermer" does
             // not collide with Alt+F of "Fichier". Ctrl+Q works across the window, so there the
             // two menus do collide.
             menu(c, QStringLiteral("&Edition"), {{"&Classe", {}}, {"&Fermer", QKeySequence(QStringLiteral("Ctrl+Q"))}});
         },
         {"F: menu \"Fichier\" letter C names menu \"Fichier\", \"Classe\" and menu \"Fichier\", \"Copier\"",
          "F: key Ctrl+Q names menu \"Fichier\", \"Quitter\" and menu \"Edition\", \"Fermer\""}},
        {"a hidden button, a hidden menu and a hidden item take no key",
         [&](QWidget* c) {
             // Three pairs share a letter: A for a button and a menu, Q for a button and a menu, O
             // for two items. In each pair one of the two is hidden, so no key names two visible
             // things.
             bouton(c, "ajouter", 10, QStringLiteral("&Ajouter"));
             menu(c, QStringLiteral("&Affichage"), {})->menuAction()->setVisible(false);
             bouton(c, "cache", 40, QStringLiteral("&Quitter"));
             c->findChild<QPushButton*>(QStringLiteral("cache"))->hide();
             QMenu* m = menu(c, QStringLiteral("&Quitter"), {{"&Oui", {}}, {"&Oublier", {}}});
             m->actions().constLast()->setVisible(false);
         },
         {}},
    };
    // Whole lines are compared here, not just their beginnings, and in order: menu letters come
    // before the window's keys.
    for (const Case& k : cases)
        EXPECT_EQ(faultsOf(QStringLiteral("F"), k.lay), k.expected) << k.what;
}

TEST(LayoutCheck, NothingOnAHiddenForm)
{
    ensureApp();
    Form form(QStringLiteral("F"));
    // A label of 10 x 10 with this text would be cut on a visible form; since the form is not
    // shown, the result is empty.
    make<QLabel>(&form, "etiq", 10, 10, 10, 10)->setText(wide());
    EXPECT_TRUE(LayoutCheck::faults(&form).isEmpty());
}

TEST(RowTabs, TabsStandOnRowsAboveThePagesAndAClickChoosesOne)
{
    ensureApp();
    QWidget fenetre;
    // Three tabs per row, so five tabs fill one row and put two on the next.
    auto* t = new RowTabs(3, &fenetre);
    t->setGeometry(0, 0, 300, 200);
    QWidget* pages[5];
    for (int i = 0; i < 5; ++i)
        t->addTab(pages[i] = new QWidget, QStringLiteral("Onglet %1").arg(i));
    fenetre.show();
    QCoreApplication::processEvents();

    EXPECT_EQ(t->rows(), 2);
    EXPECT_EQ(t->tabRect(3).top(), t->tabRect(0).bottom() + 1); // the fourth opens the second row
    EXPECT_EQ(t->tabRect(3).left(), 0);
    EXPECT_EQ(t->tabRect(2).right(), 299);
    // A page's geometry is relative to the container QTabWidget keeps it in, so that container's
    // position is added to compare it with the tab rectangles.
    const QRect page = pages[0]->geometry().translated(pages[0]->parentWidget()->pos());
    EXPECT_GT(page.top(), t->tabRect(4).bottom()); // the pages start under the last row
    EXPECT_LE(page.bottom(), 199);

    // Sent to the tab control itself and not to a bar: it handles the click on its rows, and the
    // press alone is enough to choose a tab.
    QMouseEvent clic(QEvent::MouseButtonPress, QPointF(t->tabRect(4).center()), QPointF(t->mapToGlobal(t->tabRect(4).center())),
                     Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(t, &clic);
    EXPECT_EQ(t->currentIndex(), 4);
    // Qt's own bar stays hidden, as the rows take its place.
    EXPECT_FALSE(t->tabBar()->isVisible());
}

TEST(RowTabs, RowsAsHighAsTheirLongestCaptionAndTheArrowsGoFromTabToTab)
{
    ensureApp();
    QWidget fenetre;
    // Three tabs in 480 pixels make 160 for each: enough for the short captions on one line, too
    // little for the long one below.
    auto* courts = new RowTabs(3, &fenetre);
    auto* longs = new RowTabs(3, &fenetre);
    courts->setGeometry(0, 0, 480, 200);
    longs->setGeometry(0, 210, 480, 200);
    for (const char* tab : {"Enfant", "Responsable", "Urgences", "Scolarité", "Maternelle", "Divers"})
        courts->addTab(new QWidget, QString::fromUtf8(tab));
    for (const char* tab : {"Sauvegardes", "Import Fiches Externes non Perlinor et autres fiches", "Restauration"})
        longs->addTab(new QWidget, QString::fromUtf8(tab));
    fenetre.show();
    QCoreApplication::processEvents();

    // Short captions keep a row of one line; a caption that wraps makes every row taller.
    const int ligne = courts->fontMetrics().lineSpacing();
    EXPECT_LT(courts->tabRect(0).height(), 2 * ligne);
    // Tab 0 is the short "Sauvegardes", so its height of two lines or more can only come from the
    // long caption beside it.
    EXPECT_GE(longs->tabRect(0).height(), 2 * ligne);
    EXPECT_EQ(courts->rows(), 2);

    // The rows take the focus as Qt's bar did; the arrows move along, past the disabled tab.
    courts->setTabEnabled(2, false);
    courts->setFocus();
    // hasFocus is true only in an active window, and the activation arrives as an event.
    QCoreApplication::processEvents();
    EXPECT_TRUE(courts->hasFocus());
    const auto touche = [courts](Qt::Key k) {
        QKeyEvent e(QEvent::KeyPress, k, Qt::NoModifier);
        QCoreApplication::sendEvent(courts, &e);
        return courts->currentIndex();
    };
    // Starting from tab 0, the right arrow goes to 1 and then to 3, tab 2 being disabled; the left
    // one goes back to 1 and 0. At the first tab it stays there and does not go round to the last.
    EXPECT_EQ(touche(Qt::Key_Right), 1);
    EXPECT_EQ(touche(Qt::Key_Right), 3);
    EXPECT_EQ(touche(Qt::Key_Left), 1);
    EXPECT_EQ(touche(Qt::Key_Left), 0);
    EXPECT_EQ(touche(Qt::Key_Left), 0);
}

TEST(Panel, HeadingsStandOverTheirGridColumns)
{
    ensureApp();
    QWidget fenetre;
    auto* g = make<QTableWidget>(&fenetre, "grille", 20, 50, 400, 100);
    g->setColumnCount(3);
    g->setColumnWidth(0, 90);
    g->setColumnWidth(1, 150);
    auto* p = make<Panel>(&fenetre, "entetes", 10, 10, 420, 30);
    p->setCaption(QStringLiteral("Référence   Fourniture                 Classification"));
    p->setHeadingsOver(g);
    fenetre.show();
    QCoreApplication::processEvents();

    const QList<Panel::Heading> h = p->headings();
    ASSERT_EQ(h.size(), 3);
    for (int i = 0; i < 3; ++i) {
        // Turns the column's left edge into the panel's coordinates, by way of the window. The
        // viewport begins to the right of the row headings, so the grid's own x would not do.
        const int column = g->viewport()->mapTo(&fenetre, QPoint(g->columnViewportPosition(i), 0)).x() - p->x();
        EXPECT_GT(h[i].room.left(), column) << i;
        EXPECT_LE(h[i].room.left(), column + 4) << i;
    }
    // The rooms touch without overlapping: QRect's right() is the last pixel inside, so one more
    // is where the next begins.
    EXPECT_EQ(h[0].room.right() + 1, h[1].room.left());
    EXPECT_EQ(h[2].text, QStringLiteral("Classification"));
    // Another number of headings than of columns: the caption is drawn whole.
    g->setColumnHidden(2, true);
    // Two visible columns remain for three headings. The empty list tells that no matching was
    // possible.
    EXPECT_TRUE(p->headings().isEmpty());
}

TEST(Label, HeadingsStandOverTheControlsBelowIt)
{
    ensureApp();
    QWidget fenetre;
    auto* bande = make<Panel>(&fenetre, "bande", 10, 10, 600, 60);
    auto* l = make<Label>(bande, "titres", 4, 2, 590, 16);
    l->setWordWrap(false);
    l->setText(QStringLiteral("Solde Compte            Solde Classe                Solde Chapitre"));
    // The label stands at x = 4 in the same panel, so the rooms are to begin at 0, 198 and 396 in
    // its own coordinates.
    const QList<QWidget*> sous = {make<Panel>(bande, "a", 4, 20, 190, 18), make<Panel>(bande, "b", 202, 20, 190, 18),
                                  make<Panel>(bande, "c", 400, 20, 190, 18)};
    l->setHeadingsOver(sous);
    fenetre.show();
    QCoreApplication::processEvents();

    const QList<Heading> h = l->headings();
    ASSERT_EQ(h.size(), 3);
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(h[i].room.left(), sous[i]->x() - l->x()) << i;
    EXPECT_EQ(h[1].text, QStringLiteral("Solde Classe"));
    EXPECT_EQ(h[1].room.right() + 1, h[2].room.left());
    // The headings change how the text is drawn, not the text: reading it back gives the blanks as
    // they were set.
    EXPECT_EQ(l->text(), QStringLiteral("Solde Compte            Solde Classe                Solde Chapitre"));
    // One control hidden: the text is drawn whole.
    sous[2]->hide();
    // Three headings and two visible controls no longer pair up, so the list is empty although the
    // text has not changed.
    EXPECT_TRUE(l->headings().isEmpty());
}

TEST(RowTabs, AChosenTabOnALowerRowLeavesThePageBelowItAsTheRest)
{
    ensureApp();
    // Fusion, the desktop's style, paints a chosen tab beyond its cell.
    std::unique_ptr<QStyle> fusion(QStyleFactory::create(QStringLiteral("Fusion")));
    QWidget fenetre;
    auto* t = new RowTabs(3, &fenetre);
    // setStyle does not take ownership. The style is declared before the window, so it is
    // destroyed after the widgets that use it.
    t->setStyle(fusion.get());
    t->setGeometry(0, 0, 300, 200);
    for (int i = 0; i < 5; ++i)
        t->addTab(new QWidget, QStringLiteral("Onglet %1").arg(i));
    t->setCurrentIndex(4);
    fenetre.show();
    QCoreApplication::processEvents();

    // The image is in device pixels, so the points below are multiplied by its ratio; without that
    // they would miss on a scaled screen.
    const QImage image = t->grab().toImage();
    const qreal ratio = image.devicePixelRatio();
    // A line of the page area 12 pixels below the last row. The colour under tab 2 serves as the
    // reference, and a tab painted beyond its cell would make a difference there.
    const int y = t->tabRect(4).bottom() + 12;
    for (int under : {1, 4}) // beside it, and under the chosen tab
        EXPECT_EQ(image.pixel(QPoint(t->tabRect(under).center().x(), y) * ratio),
                  image.pixel(QPoint(t->tabRect(2).center().x(), y) * ratio))
            << "under tab " << under;
}

TEST(FormStyle, AFrameCaptionStandsOnTheTopLineAndWhatIsJustUnderItLiesInside)
{
    ensureApp();
    // Must outlive the group box that uses it, hence declared before the window.
    FormStyle style;
    QWidget fenetre;
    auto* cadre = new QGroupBox(QStringLiteral("Paramètres pour l'Affichage des champs"), &fenetre);
    cadre->setStyle(&style);
    cadre->setGeometry(0, 0, 400, 200);
    fenetre.show();
    QCoreApplication::processEvents();

    // Filled by hand because the group box's own function for it is protected. The style places
    // caption and frame from the text, the rectangle and the font metrics given here.
    QStyleOptionGroupBox opt;
    opt.initFrom(cadre);
    opt.text = cadre->title();
    opt.subControls = QStyle::SC_GroupBoxFrame | QStyle::SC_GroupBoxLabel;
    const QRect legende = cadre->style()->subControlRect(QStyle::CC_GroupBox, &opt, QStyle::SC_GroupBoxLabel, cadre);
    const QRect ligne = cadre->style()->subControlRect(QStyle::CC_GroupBox, &opt, QStyle::SC_GroupBoxFrame, cadre);
    EXPECT_GE(legende.left(), 0);
    // The frame's top line has to cross the height of the caption: neither above its top nor below
    // its bottom.
    EXPECT_GE(ligne.top(), legende.top());
    EXPECT_LE(ligne.top(), legende.bottom()); // a box placed just under the caption is inside

    // The line is broken under the caption: past its last letter, the window shows.
    const QImage image = cadre->grab().toImage();
    const qreal ratio = image.devicePixelRatio();
    // The pixel at (2, 0) stands for the window's background. Just within the right end of the
    // caption the line is interrupted and shows that colour; 8 pixels further it is drawn again.
    EXPECT_EQ(image.pixel(QPoint(legende.right() - 1, ligne.top()) * ratio), image.pixel(QPoint(2, 0) * ratio));
    EXPECT_NE(image.pixel(QPoint(legende.right() + 8, ligne.top()) * ratio), image.pixel(QPoint(2, 0) * ratio));
}

// A shrinking panel keeps its own font while the caption fits, and draws a longer one smaller.
TEST(Panel, AShrinkingPanelKeepsItsFontForWhatFits)
{
    ensureApp();
    Panel p;
    QFont police(QStringLiteral("Liberation Sans"));
    police.setPointSizeF(8.25);
    p.setFont(police);
    // The size of the panels in the shrinking case of the table above: three lines at 8.25 points.
    p.resize(121, 47);
    p.setShrinkToFit(true);
    p.setCaption(QStringLiteral("DUPONT Léa"));
    // Exact comparison is fair, 8.25 having an exact binary form. A short name leaves the font
    // untouched even though shrinking is allowed.
    EXPECT_EQ(p.captionFont().pointSizeF(), 8.25);
    p.setCaption(QStringLiteral("DUPONTDELAMOTTEDEMONTMORENCYXY Marie-Charlotte-Éléonore"));
    EXPECT_LT(p.captionFont().pointSizeF(), 8.25);
    // The floor is 6.1875 points. A caption that needed less would be cut rather than made smaller
    // still.
    EXPECT_GE(p.captionFont().pointSizeF(), 8.25 * 0.75);
    // One pixel of tolerance for rounding between the measured caption and its rectangle.
    EXPECT_LE(p.captionSize().height(), p.captionRect().height() + 1);
}
