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

// true once isFree() has said so, false when the user pressed the button.
bool waitInWindow(const WaitWindow& wait, const std::function<bool()>& isFree);

} // namespace ui
