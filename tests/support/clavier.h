#pragma once
// The keyboard as a user types: each key pressed and released on the control that has the focus,
// the events it starts run before the next one.
#include <QList>
#include <QString>
#include <QStringList>
#include <Qt>

class QWidget;

namespace clavier {

// One key, with its modifiers; text is the character it types ("" for none).
void touche(int key, Qt::KeyboardModifiers mods = Qt::NoModifier, const QString& text = {});
// Each character of texte typed in turn.
void tape(const QString& texte);
// The window of w shown and active, w given the focus as Tab gives it.
void focus(QWidget* w);
// The object names of the controls the focus reaches from depart with n presses of Tab (or of
// Shift+Tab): depart's own first.
QStringList parcours(QWidget* depart, int n, bool arriere = false);

} // namespace clavier
