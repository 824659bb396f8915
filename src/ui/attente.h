#pragma once
// A wait for another program in a window painted all along: a text, one button to give up, and
// a look every few hundred milliseconds from the event loop (never a sleep of the GUI thread)
// until the other has let go.
#include <QString>
#include <functional>

namespace ui {

struct Attente {
    QString nomObjet; // the window's object name, for tests
    QString titre;
    QString texte;
    QString bouton;   // its object name too
    int releveMs = 200;
};

// true once libre() has said so, false when the user pressed the button.
bool AttendDansFenetre(const Attente& attente, const std::function<bool()>& libre);

} // namespace ui
