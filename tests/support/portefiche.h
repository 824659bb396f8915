#pragma once
// Every way a card offers to change what it shows, read from the live form: its menu items, the
// keys they carry, the record keys every card answers, its buttons, the data control's arrows
// among them. A test presses
// each in turn, on a fresh card, with an edit pending on a record that is not the first, and
// looks at the file afterwards.
#include "ui/dialogs.h"
#include <QKeySequence>
#include <QList>
#include <QString>
#include <QStringList>
#include <memory>

class QWidget;
class QTimer;

namespace portefiche {

struct Action {
    enum class Sorte { Menu, Bouton, CaseFermeture, Echap, Touche };
    Sorte sorte = Sorte::Menu;
    int rang = 0;        // among the window's items of its kind, in findChildren order
    QString nom;         // object name, text and key, for the failure message
    QKeySequence touche; // Touche: pressed on the focused control
    bool entendue = false; // Touche: an item or an arrow of the card must hear it
};

// The window's menu items (submenus and separators left out) and buttons, then the keys of its
// menu items and the record keys, its close box and Esc, each key pressed where the typing was done.
QList<Action> actionsDe(QWidget* fenetre);

// Presses it as a user does (the window must be as it was listed: std::logic_error otherwise): a button with the focus by Enter (a button that asks before it
// drops the record asks then), one that takes no focus by a click, a menu item (its key) by
// triggering it, a key through the keyboard on the focused control (std::logic_error when a key
// that must be heard reaches neither its item nor an arrow of a data control in use, unless the
// focused box keeps it for itself, Ctrl+C copying there), the close box as
// the window manager closes the window, Esc on the focused control. False when it is disabled or
// hidden: a user cannot press it.
bool presse(QWidget* fenetre, const Action& a);

// The box at fault still within the user's reach: enabled, on the shown window, only a tab page
// away at most.
bool atteignable(QWidget* boite);

// Every box answered by its default button ("Non" where a change would be dropped), every
// input box and file box cancelled; each box kept as a line in transcript().
class ReponsesParDefaut : public ui::DialogService {
public:
    int msgBox(const QString& text, int style, const QString& title) override;
    QString inputBox(const QString& prompt, const QString& title, const QString& def,
                     const ui::InputRule& rule = {}) override;
    QString fileOpen(const ui::FileDialogRequest& req) override;
    bool font(ui::FontChoice& choice) override;
    QStringList transcript;
    // Whether a box asked the user a question (Yes/No, OK/Cancel...), not only told him.
    bool questionPosee = false;
};

// For the scope: boxes answered by ReponsesParDefaut (the service given back after), and any
// window an action opens modally closed as soon as it shows.
class Portier {
public:
    Portier();
    ~Portier();
    Portier(const Portier&) = delete;
    Portier& operator=(const Portier&) = delete;
    ReponsesParDefaut& reponses() { return *reponses_; }

private:
    ReponsesParDefaut* reponses_;
    std::unique_ptr<QTimer> fermeModales_;
};

} // namespace portefiche
