/*
 * Turns Qt's focus and key events, and a list view's clicked signal, into handlers that receive
 * numeric key codes and characters. Event filters installed on a control do the work. Focus
 * handlers each get their own filter object, while key and list handlers of one control share a
 * single object, created on first registration. That object passes a key press to the KeyDown
 * handlers, then the KeyPress handlers, then the list's own rules, and a step that consumes the
 * key ends the path. The filters are children of their control and are destroyed with it.
 */
#include "ui/events.h"
#include "ui/form.h"
#include <QAbstractItemView>
#include <QCoreApplication>
#include <QFocusEvent>
#include <QKeyEvent>
#include <QPointer>

namespace ui {

namespace {

Form* formOf(QWidget* w)
{
    return w ? qobject_cast<Form*>(w->window()) : nullptr;
}

class GotFocus : public QObject {
public:
    GotFocus(QWidget* control, std::function<void()> handler) : QObject(control), handler_(std::move(handler))
    {
        control->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject* watched, QEvent* e) override
    {
        if (e->type() == QEvent::FocusIn) {
            const Qt::FocusReason r = static_cast<QFocusEvent*>(e)->reason();
            // Regaining focus because the window was activated or a popup closed is not a move
            // from another control, so the handler stays silent.
            if (r != Qt::ActiveWindowFocusReason && r != Qt::PopupFocusReason) {
                HandlerScope scope(formOf(static_cast<QWidget*>(watched)));
                handler_();
            }
        }
        return false;
    }

private:
    std::function<void()> handler_;
};

int shiftState(Qt::KeyboardModifiers m)
{
    int s = 0;
    if (m & Qt::ShiftModifier)
        s += vbShiftMask;
    if (m & Qt::ControlModifier)
        s += vbCtrlMask;
    if (m & Qt::AltModifier)
        s += vbAltMask;
    return s;
}

// Gives 0 when the key types no single printable character: Ctrl+letter text below 32, Delete's
// 127, or text of two UTF-16 units. The value is a UTF-16 code, so it can exceed 255: the euro
// sign gives 8364.
int keyAscii(const QKeyEvent* k)
{
    switch (k->key()) {
    case Qt::Key_Return:
    case Qt::Key_Enter:
        return (k->modifiers() & Qt::ControlModifier) ? 10 : 13;
    case Qt::Key_Tab:
        return 9;
    case Qt::Key_Escape:
        return 27;
    case Qt::Key_Backspace:
        return 8;
    default:
        break;
    }
    const QString t = k->text();
    if (t.size() == 1 && t[0].unicode() >= 32 && t[0].unicode() != 127)
        return t[0].unicode();
    return 0;
}

// The key handlers of one control, KeyDown before KeyPress as the keyboard
// gives them, and a list's Click, which Enter gives once the handlers let it
// through.
class ControlEvents : public QObject {
public:
    static ControlEvents* of(QWidget* control)
    {
        // The object name identifies the shared filter, so no other direct child of the control
        // may bear it.
        if (auto* k = control->findChild<ControlEvents*>(QStringLiteral("ui_events"), Qt::FindDirectChildrenOnly))
            return k;
        return new ControlEvents(control);
    }
    void addListClick(QAbstractItemView* list, std::function<void()> handler)
    {
        // Connected for the first handler alone, since click() runs the whole list: with two
        // connections and two handlers, one click would make four calls.
        if (clicks_.empty())
            QObject::connect(list, &QAbstractItemView::clicked, this, [this] { click(); });
        clicks_.push_back(std::move(handler));
    }
    std::vector<std::function<void(int&, int)>> down;
    std::vector<std::function<void(int&)>> press;

protected:
    bool eventFilter(QObject* watched, QEvent* e) override
    {
        if (e->type() != QEvent::KeyPress)
            return false;
        auto* k = static_cast<QKeyEvent*>(e);
        auto* control = static_cast<QWidget*>(watched);
        QPointer<QWidget> alive = control;
        // Noted before the handlers run, so that a control already hidden beforehand is not
        // mistaken for one its handler hid.
        const bool visible = control->isVisible();
        HandlerScope scope(formOf(control));
        if (int code = keyDownCode(k->key()); code != 0) {
            const int shift = shiftState(k->modifiers());
            // The loop runs on a copy because a handler may register another or destroy the
            // control, and this object with it. Hence alive is tested before a member is touched
            // again.
            for (const auto& h : std::vector(down)) {
                h(code, shift);
                if (code == 0 || !alive)
                    return true;
            }
        }
        const int ascii = keyAscii(k);
        if (ascii != 0) {
            int kept = ascii;
            for (const auto& h : std::vector(press)) {
                h(kept);
                if (kept == 0 || !alive)
                    return true;
            }
        }
        // A control hidden by its handler (a box that opened its list) gets the key
        // no more.
        if (visible && !control->isVisible())
            return true;
        if (clicks_.empty())
            return false;
        // The cast holds because clicks_ is filled only through onListClick, whose control is an
        // item view.
        auto* list = static_cast<QAbstractItemView*>(control);
        // Ctrl+Enter gives 10, not 13, so it does not choose. Enter is consumed even when no entry
        // is current.
        if (ascii == vbKeyReturn) {
            if (list->currentIndex().isValid())
                click();
            return true;
        }
        switch (k->key()) {
        case Qt::Key_Up:
        case Qt::Key_Down:
        case Qt::Key_PageUp:
        case Qt::Key_PageDown:
        case Qt::Key_Home:
        case Qt::Key_End:
        {
            // The list's own move; at its end nothing moves, and the key goes nowhere else (a
            // view at its end would hand the focus on).
            const int row = list->currentIndex().row();
            const int rows = list->model() ? list->model()->rowCount(list->rootIndex()) : 0;
            // With 10 rows, Down stops at row 9. In an empty list row is -1 and rows - 1 is -1
            // too, so Down also counts as at the end.
            const bool atEnd = (k->key() == Qt::Key_Down && row == rows - 1) || (k->key() == Qt::Key_Up && row == 0);
            // Calling event() directly skips the event filters, so the handlers do not see the key
            // twice; returning true then stops a second delivery.
            if (!atEnd)
                static_cast<QObject*>(list)->event(e);
            return true;
        }
        default:
            break;
        }
        if (ascii == vbKeyEscape) {
            // Sent through the filters again, so the key handlers also see a Tab, code 9, before
            // the focus moves.
            QKeyEvent tab(QEvent::KeyPress, Qt::Key_Tab, Qt::NoModifier, QStringLiteral("\t"));
            QCoreApplication::sendEvent(control, &tab);
            return true;
        }
        return false;
    }

private:
    explicit ControlEvents(QWidget* control) : QObject(control), control_(control)
    {
        setObjectName(QStringLiteral("ui_events"));
        control->installEventFilter(this);
    }
    void click()
    {
        HandlerScope scope(formOf(control_));
        for (const auto& h : std::vector(clicks_))
            h();
    }
    QWidget* control_;
    std::vector<std::function<void()>> clicks_;
};

} // namespace

int keyDownCode(int qtKey)
{
    // Qt numbers the function keys consecutively: F5 gives 112 + 4 = 116.
    if (qtKey >= Qt::Key_F1 && qtKey <= Qt::Key_F12)
        return vbKeyF1 + (qtKey - Qt::Key_F1);
    if ((qtKey >= Qt::Key_A && qtKey <= Qt::Key_Z) || (qtKey >= Qt::Key_0 && qtKey <= Qt::Key_9)
        || qtKey == Qt::Key_Space)
        return qtKey; // the same codes as the characters
    switch (qtKey) {
    case Qt::Key_Return:
    case Qt::Key_Enter:
        return vbKeyReturn;
    case Qt::Key_Tab:
    // Qt reports Shift+Tab as Backtab; the handler gets 9 with the Shift mask set.
    case Qt::Key_Backtab:
        return vbKeyTab;
    case Qt::Key_Escape:
        return vbKeyEscape;
    case Qt::Key_Backspace:
        return vbKeyBack;
    case Qt::Key_Left:
        return 37;
    case Qt::Key_Up:
        return 38;
    case Qt::Key_Right:
        return 39;
    case Qt::Key_Down:
        return 40;
    case Qt::Key_Delete:
        return 46;
    default:
        // Such a key can still reach KeyPress: a comma has no code here but types 44.
        return 0;
    }
}

void onGotFocus(QWidget* control, std::function<void()> handler)
{
    if (control && handler)
        new GotFocus(control, std::move(handler));
}

void onKeyDown(QWidget* control, std::function<void(int& keyCode, int shift)> handler)
{
    if (control && handler)
        ControlEvents::of(control)->down.push_back(std::move(handler));
}

void onKeyPress(QWidget* control, std::function<void(int& keyAscii)> handler)
{
    if (control && handler)
        ControlEvents::of(control)->press.push_back(std::move(handler));
}

void onListClick(QAbstractItemView* list, std::function<void()> handler)
{
    if (list && handler)
        ControlEvents::of(list)->addListClick(list, std::move(handler));
}

} // namespace ui
