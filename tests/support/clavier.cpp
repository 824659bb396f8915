/*
 * Sends key events straight to the focused widget of this process, with no window system's
 * keyboard involved. Everything rests on touche: tape makes one call of each character, and
 * parcours, once focus has placed the start, alternates a key with a reading of the focused
 * control's name. They share only the application's focus, looked up again at each step, so a key
 * goes wherever the one before left it.
 */
#include "support/clavier.h"
#include <QApplication>
#include <QKeyEvent>
#include <QWidget>

namespace clavier {

void touche(int key, Qt::KeyboardModifiers mods, const QString& text)
{
    QWidget* w = QApplication::focusWidget();
    if (!w)
        return;
    QString t = text;
    if (t.isEmpty() && key == Qt::Key_Tab && !(mods & Qt::ShiftModifier))
        t = QStringLiteral("\t");
    if (t.isEmpty() && key == Qt::Key_Return)
        t = QStringLiteral("\r");
    if (t.isEmpty() && key == Qt::Key_Escape)
        t = QString(QChar(27));
    QKeyEvent appui(QEvent::KeyPress, key, mods, t);
    QApplication::sendEvent(w, &appui);
    // The press may have moved the focus or deleted w, so the release goes to the control focused
    // now and w is not touched again.
    if (QWidget* apres = QApplication::focusWidget()) {
        QKeyEvent relache(QEvent::KeyRelease, key, mods, t);
        QApplication::sendEvent(apres, &relache);
    }
    QCoreApplication::processEvents();
}

void tape(const QString& texte)
{
    for (const QChar c : texte) {
        // Qt numbers the ASCII letters and digits by their upper-case code: 'a' gives 0x41,
        // Qt::Key_A. A character such as 'é' goes as Key_unknown and counts by its text alone.
        int key = c.toUpper().unicode();
        if (c == u' ')
            key = Qt::Key_Space;
        else if (c == u'/')
            key = Qt::Key_Slash;
        else if (!(c.isLetterOrNumber() && c.unicode() < 128))
            key = Qt::Key_unknown;
        touche(key, Qt::NoModifier, QString(c));
    }
}

void focus(QWidget* w)
{
    QWidget* fenetre = w->window();
    if (!fenetre->isVisible())
        fenetre->show();
    fenetre->activateWindow();
    QCoreApplication::processEvents();
    w->setFocus(Qt::TabFocusReason);
    QCoreApplication::processEvents();
}

QStringList parcours(QWidget* depart, int n, bool arriere)
{
    focus(depart);
    QStringList noms;
    const auto nom = [] {
        QWidget* w = QApplication::focusWidget();
        // A control made of parts (a date picker) is named by the control its part stands for.
        while (w && w->parentWidget() && w->parentWidget()->focusProxy() == w)
            w = w->parentWidget();
        return w ? w->objectName() : QStringLiteral("(rien)");
    };
    noms << nom();
    // n presses give n + 1 names, "(rien)" standing for a step that left no control focused.
    for (int i = 0; i < n; ++i) {
        if (arriere)
            touche(Qt::Key_Backtab, Qt::ShiftModifier);
        else
            touche(Qt::Key_Tab);
        noms << nom();
    }
    return noms;
}

} // namespace clavier
