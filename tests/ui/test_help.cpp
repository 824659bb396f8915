/*
 * Exercises the hover help, the length rule, the help command, placing in twips, captions, click
 * wiring and the hourglass. The hover tests build a form, drive it by direct calls or by Qt mouse
 * events, and read the caption of its Note panel. They often set that caption to "avant" first, so
 * that a panel left alone can be told from one that was cleared. Placing and the help functions
 * work in twips, Qt events in pixels, at 15 twips to the pixel. The length tests queue the answer
 * to a message box before the call that opens it, then read the transcript.
 */
#include "uitest.h"
#include "ui/controls.h"
#include "ui/dialogs.h"
#include "ui/form.h"
#include "ui/help.h"
#include "ui/twips.h"
#include <QApplication>
#include <QCursor>
#include <QFocusEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTabBar>
#include <QTabWidget>
#include <gtest/gtest.h>

using namespace ui;

namespace {

// Both buttons are wired alike and have the same size, so the missing Tag on plain is what makes
// the help treat it differently. The panel is a public member so that the tests can set and read
// its caption.
class HelpForm : public Form {
public:
    HelpForm() : Form(QStringLiteral("HelpForm"))
    {
        Note = new Panel(this, QStringLiteral("Note"));
        place(Note, 0, 0, 2175, 1665);
        setHelpPanel(Note);
        button = new QPushButton(this);
        button->setObjectName(QStringLiteral("quitte"));
        place(button, 3000, 0, 1500, 285); // the module buttons' height
        setTag(button, QStringLiteral("Pour quitter l'application Perlinor."));
        plain = new QPushButton(this);
        place(plain, 3000, 600, 1500, 285);
        hoverHelp({button, plain});
    }
    Panel* Note;
    QPushButton* button;
    QPushButton* plain; // no Tag
};

} // namespace

// Calls mouseMoveOn with twips, so no pixel rounding blurs the limits. Both sides of each limit
// are tried: x = 100 is still outside and 101 is in, x = 1399 is in and 1400 is out.
TEST(HoverHelp, HundredTwipRuleOnEveryEdge)
{
    ensureApp();
    HelpForm f;
    const QString text = QStringLiteral("Pour quitter l'application Perlinor.");
    // 1500 x 285 twips: shown for 100 < x < 1400 and 100 < y < 185.
    struct Case {
        int x, y;
        bool shown;
    } cases[] = {
        {101, 142, true},  {100, 142, false}, {1399, 142, true}, {1400, 142, false},
        {750, 101, true},  {750, 100, false}, {750, 184, true},  {750, 185, false},
        {0, 0, false},     {-5, 142, false},  {750, 142, true},
    };
    for (const Case& c : cases) {
        // "avant" is neither of the expected results, so a call that left the panel alone would
        // fail in both kinds of case. Outside the zone the panel has to be emptied, not merely
        // left unfilled.
        f.Note->setCaption(QStringLiteral("avant"));
        f.mouseMoveOn(f.button, c.x, c.y);
        EXPECT_EQ(f.Note->caption(), c.shown ? text : QString()) << c.x << "," << c.y;
    }
}

TEST(HoverHelp, SmallControlsNeverShowAndEmptyTagLeavesThePanel)
{
    ensureApp();
    HelpForm f;
    // Declared after f, hence destroyed before it; a form destroyed first would try to delete this
    // child, which lives on the stack.
    QPushButton small(&f);
    // A width of 200 leaves no x with 100 < x < 100. The height of 1000 puts y = 500 well inside,
    // so the width alone decides.
    place(&small, 0, 3000, 200, 1000);
    setTag(&small, QStringLiteral("petit"));
    for (int x = 0; x <= 200; x += 25) {
        AfficheAideNote(&small, x, 500, f.Note);
        EXPECT_EQ(f.Note->caption(), QString());
    }
    f.mouseMoveOn(f.button, 750, 142);
    f.mouseMoveOn(f.plain, 750, 142); // no Tag: the button's text stays
    EXPECT_EQ(f.Note->caption(), QStringLiteral("Pour quitter l'application Perlinor."));
}

TEST(HoverHelp, PointerMovesReachTheFormInTwips)
{
    ensureApp();
    HelpForm f;
    // 8 px = 120 twips from the left, 9 px = 135 twips from the top: inside.
    QMouseEvent move(QEvent::MouseMove, QPointF(8, 9), QPointF(8, 9), Qt::NoButton, Qt::NoButton, Qt::NoModifier);
    QCoreApplication::sendEvent(f.button, &move);
    EXPECT_EQ(f.Note->caption(), QStringLiteral("Pour quitter l'application Perlinor."));
    // Only x changes from the move above: y stays at 135 twips, between 100 and 185, so it is the
    // left edge that clears the panel.
    QMouseEvent edge(QEvent::MouseMove, QPointF(6, 9), QPointF(6, 9), Qt::NoButton, Qt::NoButton, Qt::NoModifier);
    QCoreApplication::sendEvent(f.button, &edge); // 90 twips
    EXPECT_EQ(f.Note->caption(), QString());
}

// A form whose tab controls and multi-line box fill themselves with widgets of Qt's own.
class TabsForm : public Form {
public:
    TabsForm() : Form(QStringLiteral("TabsForm"))
    {
        auto* centre = new QWidget(this);
        setCentralWidget(centre);
        Note = new Panel(centre, QStringLiteral("Note"));
        place(Note, 0, 6000, 6000, 900);
        setHelpPanel(Note);
        tabs = new QTabWidget(centre);
        place(tabs, 0, 0, 6000, 3000);
        setTag(tabs, QStringLiteral("Choisissez l'onglet."));
        // Made without a parent, because addTab takes the page over and the tab control then owns
        // it.
        page = new QWidget;
        tabs->addTab(page, QStringLiteral("Un"));
        tabs->addTab(new QWidget, QStringLiteral("Deux"));
        button = new QPushButton(page);
        place(button, 300, 300, 1500, 450);
        setTag(button, QStringLiteral("Le bouton."));
        unhelped = new QLabel(QStringLiteral("Sans aide"), page);
        place(unhelped, 300, 1200, 1500, 450);
        empty = new QTabWidget(centre); // its pages come later, if ever
        place(empty, 0, 3200, 2900, 2600);
        setTag(empty, QStringLiteral("Vide."));
        memo = new QPlainTextEdit(centre);
        place(memo, 3100, 3200, 2900, 2600);
        setTag(memo, QStringLiteral("Observations."));
        hoverHelp({tabs, button, unhelped, empty, memo});
        // In pixels: 420 x 480 is 6300 x 7200 twips, which leaves room for Note, whose lower edge
        // is at 6900.
        resize(420, 480);
    }
    // The pointer moved by the window system to p (in the form): the deepest widget there
    // gets the move, which climbs to the first one that hears it.
    void point(QWidget* in, const QPoint& p)
    {
        // p is relative to in, so it goes to the form's coordinates for the lookup and then to
        // those of the widget found, which is often a child of in or a page inside it.
        const QPoint inForm = in->mapTo(this, p);
        QWidget* under = childAt(inForm);
        ASSERT_NE(under, nullptr);
        const QPoint local = under->mapFrom(this, inForm);
        // No button is held, so this is plain hovering; Qt delivers such a move only to a widget
        // with mouse tracking on.
        QMouseEvent e(QEvent::MouseMove, QPointF(local), QPointF(under->mapToGlobal(local)), Qt::NoButton,
                      Qt::NoButton, Qt::NoModifier);
        QApplication::sendEvent(under, &e);
    }
    Panel* Note;
    QTabWidget* tabs;
    QWidget* page;
    QPushButton* button;
    QLabel* unhelped; // wired, with no Tag
    QTabWidget* empty;
    QPlainTextEdit* memo;
};

TEST(HoverHelp, TabControlsAndScrollAreasHearThePointerOnTheirOwnSurface)
{
    ensureApp();
    TabsForm f;
    // Shown before anything is measured: the tab control lays out its bar and pages then, and the
    // points below are taken from their sizes.
    f.show();
    const QString tabsTag = tag(f.tabs);
    // Gives the panel's caption after one move: the text just set if nothing wrote to the panel,
    // an empty one if the help cleared it, else the Tag shown.
    const auto from = [&f](const char* before, QWidget* in, const QPoint& p) {
        f.Note->setCaption(QString::fromUtf8(before));
        f.point(in, p);
        return f.Note->caption();
    };

    // The bare page, at the tab control's coordinates: 2 px below the page's top edge is well
    // inside the tab control.
    ASSERT_GT(f.page->mapTo(f.tabs, QPoint(0, 0)).y(), 100 / TwipsPerPixel);
    EXPECT_EQ(from("avant", f.page, QPoint(f.page->width() / 2, 2)), tabsTag);
    // Near the lower edge of the page the pointer is also within 100 twips of the tab control's
    // own lower edge, so the panel is cleared. The rule is thus applied to the tab control's
    // rectangle.
    EXPECT_EQ(from("avant", f.page, QPoint(f.page->width() / 2, f.page->height() - 2)), QString());
    QTabBar* bar = f.tabs->tabBar();
    // The bar is a child widget of its own, lying over the tab control. The tab tried is not the
    // current one; hovering needs no choice.
    EXPECT_EQ(from("avant", bar, bar->tabRect(1).center()), tabsTag);

    // A control on the page with help of its own keeps the move; one without leaves the panel.
    EXPECT_EQ(from("avant", f.button, f.button->rect().center()), tag(f.button));
    // The label is wired, so the move ends with it even without a Tag: the tab control's text must
    // not appear in its place.
    EXPECT_EQ(from("avant", f.unhelped, f.unhelped->rect().center()), QStringLiteral("avant"));

    // A tab control with no page, then a page added after the wiring.
    const QPoint middle(f.empty->width() / 2, f.empty->height() / 2);
    EXPECT_EQ(from("avant", f.empty, middle), tag(f.empty));
    auto* late = new QWidget;
    f.empty->addTab(late, QStringLiteral("Tardif"));
    // Makes sure the new page really is under the pointer; otherwise the next check would pass
    // without trying a page added after hoverHelp ran.
    ASSERT_EQ(f.childAt(f.empty->mapTo(&f, middle)), late);
    EXPECT_EQ(from("avant", f.empty, middle), tag(f.empty));

    // A multi-line box: the pointer is on its viewport.
    ASSERT_EQ(f.childAt(f.memo->mapTo(&f, f.memo->rect().center())), f.memo->viewport());
    EXPECT_EQ(from("avant", f.memo, f.memo->rect().center()), tag(f.memo));

    // A disabled tab control hears nothing on its pages.
    f.tabs->setEnabled(false);
    // Disabling the tab control disables its pages with it. The panel keeps "avant": it is neither
    // filled nor cleared.
    EXPECT_EQ(from("avant", f.page, QPoint(f.page->width() / 2, f.page->height() / 2)), QStringLiteral("avant"));
}

TEST(LengthRule, WarnsNamingTheLimitThenCuts)
{
    ensureApp();
    struct Case {
        // n is the limit and length the number of characters in the box. A text exactly at the
        // limit passes, one character more is cut, and an empty box gives no warning.
        int n, length;
        bool cut;
    } cases[] = {{120, 120, false}, {120, 121, true}, {100, 101, true}, {50, 51, true}, {50, 0, false}};
    for (const Case& c : cases) {
        // One per case, so that a transcript holds the boxes of its own case alone.
        ScopedScriptedDialogs d;
        QLineEdit box;
        // Puts an accented letter into the text while keeping its length: 121 gives "Élo" and 118
        // times "a". The two bounds on 3 are for the empty case, where nothing is replaced and
        // nothing added.
        const QString text = QString(c.length, QLatin1Char('a')).replace(0, qMin(c.length, 3), QStringLiteral("Élo").left(c.length));
        box.setText(text);
        if (c.cut)
            d->answer(vbOK);
        EXPECT_EQ(applyLengthRule(&box, c.n), c.cut);
        // left returns the whole text when it is no longer than n, so this one check also covers
        // the cases where nothing is cut.
        EXPECT_EQ(box.text(), text.left(c.n));
        if (c.cut)
            EXPECT_EQ(d->transcript(), QStringList{QStringLiteral("MSGBOX Champ n'acceptant que %1 caractères | Les %1 premiers caractères seront conservés -> ok").arg(c.n)});
        else
            EXPECT_TRUE(d->transcript().isEmpty());
    }
}

TEST(LengthRule, LineBreaksCountAndFocusLossRunsIt)
{
    ensureApp();
    ScopedScriptedDialogs d;
    QPlainTextEdit memo;
    // A line break is the CR LF of the field: "ab\ncd" is 6 characters.
    limitLengthOnFocusOut(&memo, 6);
    memo.setPlainText(QStringLiteral("ab\ncd"));
    QFocusEvent out(QEvent::FocusOut, Qt::TabFocusReason);
    QCoreApplication::sendEvent(&memo, &out);
    EXPECT_TRUE(d->transcript().isEmpty());
    memo.setPlainText(QStringLiteral("ab\ncde"));
    QFocusEvent windowOut(QEvent::FocusOut, Qt::ActiveWindowFocusReason); // a box opening: no rule
    QCoreApplication::sendEvent(&memo, &windowOut);
    EXPECT_TRUE(d->transcript().isEmpty());
    d->answer(vbOK);
    QCoreApplication::sendEvent(&memo, &out);
    // "ab\ncde" counts 7, with the break as two, so the limit of 6 takes off just the "e". Of the
    // three focus losses sent so far, this last one alone opened a box.
    EXPECT_EQ(memo.toPlainText(), QStringLiteral("ab\ncd"));
    EXPECT_EQ(d->transcript().size(), 1);

    // A cut between the CR and the LF keeps no half line break.
    d->answer(vbOK);
    memo.setPlainText(QStringLiteral("ab\ncd"));
    // Three characters would be "a", "b" and the CR; the CR without its LF is dropped too, so two
    // are left.
    EXPECT_TRUE(applyLengthRule(&memo, 3));
    EXPECT_EQ(memo.toPlainText(), QStringLiteral("ab"));
    d->answer(vbOK);
    memo.setPlainText(QStringLiteral("ab\ncd"));
    // Four characters end just after the LF, so the line break is whole and stays.
    EXPECT_TRUE(applyLengthRule(&memo, 4));
    EXPECT_EQ(memo.toPlainText(), QStringLiteral("ab\n"));
}

TEST(HelpCommand, ShowsTheViewerOnlyForAPage)
{
    // Starts at -1, which is not a page used here, so a viewer called with page 0 would show up as
    // a change.
    int shown = -1;
    int page = 0;
    // Both functions refer to locals of this test and stay set after it unless replaced, which is
    // why they are emptied at the end. The page is asked for at each command: changing it to 7 is
    // enough.
    setHelpViewer([&](int p) { shown = p; });
    setHelpPageSource([&] { return page; });
    helpCommand();
    EXPECT_EQ(shown, -1);
    page = 7;
    helpCommand();
    EXPECT_EQ(shown, 7);
    setHelpViewer({});
    setHelpPageSource({});
    helpCommand(); // nothing set: nothing happens
}

TEST(Twips, PlacingReadsBackAndTextWidth)
{
    ensureApp();
    QWidget parent;
    QWidget w(&parent);
    // The height becomes 13 pixels, which would read back as 195 twips. Getting 200 back means the
    // twips given are remembered for as long as the pixel size does not change.
    place(&w, 120, 240, 2175, 200); // 200 twips is not a whole number of pixels
    EXPECT_EQ(w.geometry(), QRect(8, 16, 145, 13));
    EXPECT_EQ(ui::width(&w), 2175);
    EXPECT_EQ(ui::height(&w), 200);
    w.resize(20, 20); // resized by other means: the pixels count
    EXPECT_EQ(ui::width(&w), 300);
    EXPECT_EQ(twipsToPixels(7), 0);
    // Rounds to the nearest pixel: 7/15 is below a half, 8/15 above it.
    EXPECT_EQ(twipsToPixels(8), 1);
    QFont font(QStringLiteral("Times New Roman"), 9);
    font.setBold(true);
    const int one = textWidth(QStringLiteral("M"), font);
    EXPECT_GT(one, 0);
    // The rounding in the width of one letter is multiplied by 15 along with it, hence the
    // tolerance.
    EXPECT_NEAR(textWidth(QStringLiteral("MMMMMMMMMMMMMMM"), font), 15 * one, 15);
    EXPECT_EQ(screenWidth() % TwipsPerPixel, 0);
    EXPECT_GT(screenWidth(), 0);
}

TEST(Controls, CaptionOfEachKind)
{
    ensureApp();
    Panel p;
    Label l;
    QPushButton b;
    QLineEdit e;
    // The list's type is spelled out because the four pointers have different types, from which no
    // common one would be deduced.
    for (QWidget* w : std::initializer_list<QWidget*>{&p, &l, &b, &e}) {
        setCaption(w, QStringLiteral("Légende"));
        EXPECT_EQ(caption(w), QStringLiteral("Légende"));
    }
    int clicks = 0;
    QObject::connect(&p, &Panel::clicked, [&] { ++clicks; });
    QMouseEvent press(QEvent::MouseButtonPress, QPointF(1, 1), QPointF(1, 1), Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
    QMouseEvent release(QEvent::MouseButtonRelease, QPointF(1, 1), QPointF(1, 1), Qt::LeftButton, Qt::NoButton, Qt::NoModifier);
    // Gives the panel a size that contains the point (1, 1), so that the release counts as made
    // inside it.
    p.resize(10, 10);
    QCoreApplication::sendEvent(&p, &press);
    QCoreApplication::sendEvent(&p, &release);
    EXPECT_EQ(clicks, 1);
}

TEST(HoverHelp, PressOnlyControlAndAfficheBulle)
{
    ensureApp();
    HelpForm f;
    QLineEdit travMere(&f);
    place(&travMere, 0, 2000, 1500, 315);
    setTag(&travMere, QStringLiteral("Téléphone au travail de la mère."));
    f.hoverHelp(&travMere, true); // heard on a button press, not on a move
    f.Note->setCaption(QStringLiteral("avant"));
    const QPointF inside(50, 10); // 750, 150 twips
    // The point lies inside the zone, which is 100 to 1400 across and 100 to 215 down, so a move
    // that was heard would have changed the caption.
    QMouseEvent move(QEvent::MouseMove, inside, inside, Qt::NoButton, Qt::NoButton, Qt::NoModifier);
    QCoreApplication::sendEvent(&travMere, &move);
    EXPECT_EQ(f.Note->caption(), QStringLiteral("avant"));
    QMouseEvent press(QEvent::MouseButtonPress, inside, inside, Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(&travMere, &press);
    EXPECT_EQ(f.Note->caption(), tag(&travMere));

    // AfficheBulle gives the focus only for a flag of 0, and passes over a hidden control.
    f.show();
    // A child created after its form was shown stays hidden until it is shown itself, and a hidden
    // box could not take the focus.
    QLineEdit other(&f);
    other.show();
    other.setFocus();
    // The form's own focusWidget is read, not the application's, so the result does not depend on
    // the window being active.
    ASSERT_EQ(f.focusWidget(), &other);
    int flag = 1;
    AfficheBulle(&travMere, QStringLiteral("phrase"), 750, 150, flag);
    EXPECT_EQ(f.focusWidget(), &other);
    flag = 0;
    AfficheBulle(&travMere, QStringLiteral("phrase"), 750, 150, flag);
    EXPECT_EQ(f.focusWidget(), &travMere);
    EXPECT_EQ(flag, 0);
    // The flag is still 0, which would move the focus to a visible control; that it stays on
    // travMere is due to the hiding.
    other.hide();
    AfficheBulle(&other, QString(), 0, 0, flag);
    EXPECT_EQ(f.focusWidget(), &travMere);
    IgnoreTouche(Qt::Key_A);
}

TEST(Controls, ClickAndDoubleClickOfATextBox)
{
    ensureApp();
    QLineEdit box;
    QPlainTextEdit memo;
    // Makes {5, 5} a point inside both boxes and {500, 5} one outside the first.
    box.resize(100, 20);
    memo.resize(100, 60);
    QStringList heard;
    onClick(&box, [&] { heard << QStringLiteral("click"); });
    onDoubleClick(&box, [&] { heard << QStringLiteral("dblclick"); });
    onDoubleClick(&memo, [&] { heard << QStringLiteral("memo"); });
    const auto send = [](QWidget* w, QEvent::Type t, QPointF at) {
        QMouseEvent e(t, at, at, Qt::LeftButton, t == QEvent::MouseButtonRelease ? Qt::NoButton : Qt::LeftButton,
                      Qt::NoModifier);
        QCoreApplication::sendEvent(w, &e);
    };
    send(&box, QEvent::MouseButtonPress, {5, 5});
    send(&box, QEvent::MouseButtonRelease, {5, 5});
    send(&box, QEvent::MouseButtonRelease, {500, 5}); // released outside: no click
    send(&box, QEvent::MouseButtonDblClick, {5, 5});
    send(&memo, QEvent::MouseButtonDblClick, {5, 5}); // on the box itself: its viewport hears it
    send(memo.viewport(), QEvent::MouseButtonDblClick, {5, 5});
    // The order counts as well as the content, and the two double clicks sent to the memo give one
    // entry. The inner parentheses keep the macro from splitting its arguments at the commas
    // within the braces.
    EXPECT_EQ(heard, (QStringList{QStringLiteral("click"), QStringLiteral("dblclick"), QStringLiteral("memo")}));
}

TEST(Hourglass, SetForTheScopeThenBack)
{
    ensureApp();
    EXPECT_EQ(QApplication::overrideCursor(), nullptr);
    {
        Hourglass wait;
        ASSERT_NE(QApplication::overrideCursor(), nullptr);
        EXPECT_EQ(QApplication::overrideCursor()->shape(), Qt::WaitCursor);
        // Qt keeps override cursors on a stack. A second one pushed here would survive the single
        // reset at the end of the scope, and the last check would find it.
        setHourglass(true); // set twice, one reset is enough
    }
    EXPECT_EQ(QApplication::overrideCursor(), nullptr);
}
