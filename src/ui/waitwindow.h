#pragma once
// A wait for another program in a window painted all along: a text, one button to give up, and
// a look every few hundred milliseconds from the event loop (never a sleep of the GUI thread)
// until the other has let go.
#include <QString>
#include <functional>

namespace ui {

struct WaitWindow {
    QString objectName; // the window's object name, for tests
    QString title;
    QString text;
    QString button;     // its object name too
    int pollMs = 200;
};

enum class WaitLook { Wait, Free, GiveUp };

// One look at what is waited for. It may put a new text in the window (setText), and ask the
// user a question of its own: no other look runs meanwhile. GiveUp ends the wait as the button does.
using WaitLookFn = std::function<WaitLook(const std::function<void(const QString&)>& setText)>;

// true once a look has said Free, false when the user pressed the button or a look gave up.
bool waitInWindow(const WaitWindow& wait, const WaitLookFn& look);
// The plain wait: isFree() looked at until it says so.
bool waitInWindow(const WaitWindow& wait, const std::function<bool()>& isFree);

// A wait window is shown now: the scenario runner's next command waits until it closes, as a
// user waits for it, so that a scenario never ends the program in the middle of a write.
bool waitWindowShown();

// The group and step locks of the program wait in such a window (plat::StepLock::setWaiter):
// each program's main hands it over.
void waitForStepsInWindow();

} // namespace ui
