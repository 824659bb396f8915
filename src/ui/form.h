#pragma once
// A form: a top-level window whose child widgets are its controls, found by their exact
// names (object names keep the accents; a control array element is "Name(i)"). Handlers
// are plain member functions named after the event, connected with handle() so that an
// unload during the handler waits for its end.
#include <QHash>
#include <QMainWindow>
#include <QPointer>
#include <QString>
#include <functional>

class QAction;
class QCloseEvent;

namespace ui {

class Form : public QMainWindow {
    Q_OBJECT
public:
    // name: the form's name, also its object name ("Depart", "directio" ...).
    explicit Form(const QString& name, QWidget* parent = nullptr);
    ~Form() override;

    QString name() const { return objectName(); }

    // Events of the form, run by the registry.
    virtual void Form_Load() {}
    virtual void Form_Unload(int& cancel) {} // cancel != 0 keeps the form loaded
    virtual void Form_Activate() {}

    // The panel where hover help shows the controls' Tags (may be null).
    QWidget* helpPanel() const { return helpPanel_; }
    void setHelpPanel(QWidget* panel) { helpPanel_ = panel; }

    // The hover handler of a control: by default AfficheAideNote on the help panel.
    virtual void mouseMoveOn(QWidget* control, int xTwips, int yTwips);
    // Sends the pointer moves over control (or, onPress, the button presses) to mouseMoveOn.
    // What Qt lays over a control stands for it (see hoverSurface): a tab control's caption
    // bar, page stack and pages (those added later too), a scroll area's viewport.
    void hoverHelp(QWidget* control, bool onPress = false);
    void hoverHelp(std::initializer_list<QWidget*> controls);
    // The pointer on the bare surface of surface (where no child control lies) is control's,
    // at control's coordinates; the move or press goes no further up.
    void hoverSurface(QWidget* surface, QWidget* control);

    // The help command: F1 anywhere in the form, and the given menu item ("&Aide").
    void connectHelpCommand(QAction* item = nullptr);

    // A control by exact name ("SSCommand1(3)" for an array element); null when missing.
    QWidget* control(const QString& name) const;
    template <class T> T* control(const QString& name) const { return dynamic_cast<T*>(control(name)); }
    // Object name of element i of a control array.
    static QString arrayName(const QString& name, int index);

    // Connects a signal to a handler run inside a HandlerScope of this form.
    template <class Sender, class Signal, class Handler>
    QMetaObject::Connection handle(Sender* sender, Signal signal, Handler handler);

    // Number of handlers of this form running now (see HandlerScope).
    int handlerDepth() const { return handlerDepth_; }
    // Unloaded, waiting for its running handlers to end before it is deleted.
    bool unloadPending() const { return unloadPending_; }

signals:
    void hidden();   // hidden or being unloaded: ends a modal show

protected:
    void setVisible(bool visible) override;   // a maximised form takes the screen's size
    void closeEvent(QCloseEvent* e) override; // the window's close box: Unload
    void hideEvent(QHideEvent* e) override;
    void changeEvent(QEvent* e) override;     // activation: Form_Activate
    bool eventFilter(QObject* watched, QEvent* e) override;

private:
    friend class HandlerScope;
    friend class Forms;
    QPointer<QWidget> helpPanel_;
    int handlerDepth_ = 0;
    bool unloadPending_ = false;
};

// Marks a handler of a form as running: an unload of that form during the scope hides it
// at once and deletes it only when the last scope ends.
// A form's controls by name, found in one walk, for code that looks up many at once (each
// Form::control walks the whole form). A name two controls bear is left to Form::control,
// which says which one stands first. Good while no control is added, renamed or removed.
class ControlIndex {
public:
    explicit ControlIndex(const Form& form);
    QWidget* operator()(const QString& name) const;

private:
    const Form& form_;
    QHash<QString, QWidget*> byName_; // null for a name borne twice
};

class HandlerScope {
public:
    explicit HandlerScope(Form* form);
    ~HandlerScope();
    HandlerScope(const HandlerScope&) = delete;
    HandlerScope& operator=(const HandlerScope&) = delete;

private:
    QPointer<Form> form_;
};

template <class Sender, class Signal, class Handler>
QMetaObject::Connection Form::handle(Sender* sender, Signal signal, Handler handler)
{
    return QObject::connect(sender, signal, this, [this, handler](auto&&... args) {
        HandlerScope scope(this);
        if constexpr (std::is_invocable_v<Handler, decltype(args)...>)
            handler(std::forward<decltype(args)>(args)...);
        else
            handler();
    });
}

// Enter on this button presses it only when mayPress agrees (a button that drops an edit
// asks first); a click or Space presses it as always.
void guardEnter(QWidget* button, std::function<bool()> mayPress);

// The question asked before an edit is dropped: "Voulez-vous abandonner les changements de cette
// fiche ?", "Non" (keep the edit) the default button. True when the user agrees to drop it.
bool confirmDrop();
// Enter on button, which drops the card's edit, asks confirmDrop() first while changed() says
// the card holds one; a click presses it at once.
void guardDrop(QWidget* button, std::function<bool()> changed);

// The keyboard of a card: Tab and Shift+Tab go through its boxes in the order given (reading
// order), then the confirming button, then the other buttons; null entries are left out.
// Every form also has, through one filter on the application: Enter presses the focused button;
// Tab leaves a several-line box as any other (Ctrl+Tab too; no tab character is typed);
// Ctrl+PgUp and Ctrl+PgDn move the data control of the focused card to the previous and next
// record, Ctrl+Home and Ctrl+End to the first and last away from the boxes and lists (there they
// go to the text's or list's start and end), as its arrows' tips say; a character a box refuses
// for its length is said under it (sayLengthRefused).
void setKeyOrder(const QList<QWidget*>& boxes, QWidget* confirm, const QList<QWidget*>& others);

// The hourglass pointer, as "Screen.MousePointer = 11" and "= 0" set and reset it.
void setHourglass(bool on);
// The hourglass for one scope.
class Hourglass {
public:
    Hourglass() { setHourglass(true); }
    ~Hourglass() { setHourglass(false); }
};

// The forms were laid out in twips for an 8.25-point font: the desktop's larger default font
// would cut or wrap their captions. Also word-wraps the captions of command buttons too long
// for one line (FormStyle). Run once by each program before its first form.
void useFormFont();

} // namespace ui
