/*
 * Synthetic key and mouse events drive real Qt widgets, and the handlers attached through
 * onListClick, onKeyDown, onKeyPress and onGotFocus write down what they hear. Each event test
 * compares that record with the expected sequence or count, so a missing, extra or misplaced call
 * fails it. Events go through sendEvent, which delivers before it returns, so results can be
 * checked without waiting. The last test needs no events: it checks the order of sorted texts and
 * what a filled list does with a later entry.
 */
#include "ui/events.h"
#include "ui/sortedlist.h"
#include "uitest.h"
#include <QCoreApplication>
#include <QKeyEvent>
#include <QLineEdit>
#include <QListWidget>
#include <QMouseEvent>
#include <QVBoxLayout>
#include <gtest/gtest.h>

using namespace ui;

namespace {

void sendKey(QWidget* w, int key, Qt::KeyboardModifiers mods = Qt::NoModifier, const QString& text = {})
{
    QKeyEvent press(QEvent::KeyPress, key, mods, text);
    QCoreApplication::sendEvent(w, &press);
    QKeyEvent release(QEvent::KeyRelease, key, mods, text);
    QCoreApplication::sendEvent(w, &release);
}

// The rectangle from visualItemRect is in viewport coordinates, so the events go to the viewport,
// not to the list itself. On release the set of held buttons is empty, as Qt reports it once the
// button is up.
void clickRow(QListWidget* list, int row)
{
    const QPointF at = list->visualItemRect(list->item(row)).center();
    for (auto t : {QEvent::MouseButtonPress, QEvent::MouseButtonRelease}) {
        QMouseEvent e(t, at, list->viewport()->mapToGlobal(at), Qt::LeftButton,
                      t == QEvent::MouseButtonRelease ? Qt::NoButton : Qt::LeftButton, Qt::NoModifier);
        QCoreApplication::sendEvent(list->viewport(), &e);
    }
}

} // namespace

// A list chooses as a drop-down list: a click or Enter chooses; the arrows, the letters, the
// program's moves, Tab and Escape choose nothing.
TEST(ListClick, ChosenByAClickOrEnterNeverByAMove)
{
    // Qt allows no widget before the application object exists, so this comes first.
    ensureApp();
    QWidget fenetre;
    auto* list = new QListWidget(&fenetre);
    auto* apres = new QLineEdit(&fenetre);
    auto* layout = new QVBoxLayout(&fenetre);
    layout->addWidget(list);
    layout->addWidget(apres);
    list->addItems({QStringLiteral("a"), QStringLiteral("b"), QStringLiteral("c")});
    fenetre.resize(200, 300);
    fenetre.show();
    fenetre.activateWindow();
    // Lets the show, layout and activation take effect: clickRow needs real row positions and the
    // focus checks an active window.
    QCoreApplication::processEvents();
    QStringList heard;
    onListClick(list, [&] { heard << list->currentItem()->text(); });
    list->setCurrentRow(0); // the program: no Click
    clickRow(list, 1);      // the press moves the highlight, the release clicks: one Click
    clickRow(list, 1);      // a click on the highlighted entry is a Click too
    // Escape and Tab move the focus to the line edit, so each key first brings it back to the
    // list.
    const auto touche = [list](int key, const QString& text = {}) {
        list->setFocus(Qt::TabFocusReason);
        sendKey(list, key, Qt::NoModifier, text);
    };
    // From "b" the highlight goes to "c", stays there, returns to "b", then jumps to "a"; the
    // record still holds only the two clicks.
    touche(Qt::Key_Down);
    touche(Qt::Key_Down); // already on the last entry: nothing moves
    touche(Qt::Key_Up);
    touche(Qt::Key_A, QStringLiteral("a")); // the letter moves the highlight to "a"
    EXPECT_EQ(heard, (QStringList{QStringLiteral("b"), QStringLiteral("b")}));
    touche(Qt::Key_Return, QStringLiteral("\r"));
    EXPECT_EQ(heard, (QStringList{QStringLiteral("b"), QStringLiteral("b"), QStringLiteral("a")}));
    touche(Qt::Key_Down);
    touche(Qt::Key_Escape, QString(QChar(27))); // leaves as Tab does, nothing chosen
    EXPECT_TRUE(apres->hasFocus());
    touche(Qt::Key_Tab, QStringLiteral("\t"));
    EXPECT_TRUE(apres->hasFocus());
    EXPECT_EQ(heard.size(), 3);
    // A KeyPress handler that keeps Enter makes the choice itself: the list does not make it again.
    onKeyPress(list, [](int& ascii) {
        if (ascii == 13)
            ascii = 0;
    });
    touche(Qt::Key_Return, QStringLiteral("\r"));
    EXPECT_EQ(heard.size(), 3);
}

TEST(KeyEvents, CodesAndCharactersInTheKeyboardsOrder)
{
    ensureApp();
    QLineEdit box;
    QStringList heard;
    onKeyDown(&box, [&](int& code, int shift) { heard << QStringLiteral("down %1 %2").arg(code).arg(shift); });
    // The character comes by reference, so setting it to 0 here swallows the key before the box
    // inserts it.
    onKeyPress(&box, [&](int& ascii) {
        heard << QStringLiteral("press %1").arg(ascii);
        if (ascii == 'x')
            ascii = 0; // kept from the box
    });
    const struct {
        int key;
        Qt::KeyboardModifiers mods;
        QString text;
    } keys[] = {
        {Qt::Key_F2, Qt::NoModifier, {}},
        {Qt::Key_F2, Qt::ControlModifier | Qt::ShiftModifier, {}},
        {Qt::Key_Return, Qt::NoModifier, QStringLiteral("\r")},
        {Qt::Key_Enter, Qt::ControlModifier, {}},
        {Qt::Key_Tab, Qt::NoModifier, QStringLiteral("\t")},
        {Qt::Key_A, Qt::NoModifier, QStringLiteral("a")},
        {Qt::Key_X, Qt::NoModifier, QStringLiteral("x")},
    };
    for (const auto& k : keys)
        sendKey(&box, k.key, k.mods, k.text);
    // The second number adds 1 for Shift and 2 for Control, hence 3 for both. F2 gives no press
    // line, having no character. Control+Enter carries no text yet gives 10, so that character
    // can't come from the event's text. Letters give the capital's code on the way down (88) and
    // the typed character on press (120).
    EXPECT_EQ(heard,
              (QStringList{"down 113 0", "down 113 3", "down 13 0", "press 13", "down 13 2", "press 10", "down 9 0",
                           "press 9", "down 65 0", "press 97", "down 88 0", "press 120"}));
    EXPECT_EQ(box.text(), QStringLiteral("a"));
}

TEST(GotFocus, HeardWhenAnotherControlGivesTheFocus)
{
    ensureApp();
    QWidget window;
    auto* first = new QLineEdit(&window);
    auto* second = new QLineEdit(&window);
    auto* layout = new QVBoxLayout(&window);
    layout->addWidget(first);
    layout->addWidget(second);
    window.show();
    window.activateWindow();
    QCoreApplication::processEvents();
    int heard = 0;
    onGotFocus(second, [&] { ++heard; });
    // Setting the focus on a widget that already has it raises no event, so the focus leaves the
    // second box before it is given back. Its two gains, by Tab and by mouse, make the 2.
    first->setFocus(Qt::OtherFocusReason);
    second->setFocus(Qt::TabFocusReason);
    first->setFocus(Qt::OtherFocusReason);
    second->setFocus(Qt::MouseFocusReason);
    EXPECT_EQ(heard, 2);
}

TEST(SortedList, CaseAndAccentsAsTheDatabaseSorts)
{
    ensureApp();
    const struct {
        QStringList in, out;
    } cases[] = {
        {{"M.", "Mme", "M.Mme", "Mlle"}, {"M.", "M.Mme", "Mlle", "Mme"}},
        {{"Zoé", "emma", "Élodie", "Eliott", "ABBEVILLE"}, {"ABBEVILLE", "Eliott", "Élodie", "emma", "Zoé"}},
        {{"Autre", "autre", "AUTRE"}, {"Autre", "autre", "AUTRE"}}, // equal texts keep their order
    };
    for (const auto& c : cases)
        EXPECT_EQ(sortedForList(c.in), c.out);
    QListWidget list;
    // Sorting is switched on beforehand to show that fillSorted doesn't leave it on: otherwise
    // "Autre" would land between "A" and "b" instead of last.
    list.setSortingEnabled(true);
    fillSorted(&list, {"b", "A"});
    list.addItem(QStringLiteral("Autre"));
    ASSERT_EQ(list.count(), 3);
    EXPECT_EQ(list.item(0)->text(), QStringLiteral("A"));
    EXPECT_EQ(list.item(2)->text(),
              QStringLiteral("Autre")); // where it was added
}
