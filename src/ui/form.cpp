#include "ui/form.h"
#include "ui/recordkeys.h"
#include <QScreen>
#include "ui/controls.h"
#include "ui/datacontrol.h"
#include "ui/dialogs.h"
#include "ui/formstyle.h"
#include "ui/forms.h"
#include "ui/help.h"
#include "ui/twips.h"
#include <QAbstractItemView>
#include <QAbstractScrollArea>
#include <QAbstractSpinBox>
#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QChildEvent>
#include <QClipboard>
#include <QCloseEvent>
#include <QComboBox>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QShortcut>
#include <QStackedWidget>
#include <QTabBar>
#include <QTabWidget>
#include <QTextEdit>
#include <QToolButton>

namespace ui {

namespace {
const char* const HoverProperty = "ui_hover";          // 1 pointer moves, 2 button presses
const char* const SurfaceProperty = "ui_hover_surface"; // the control a surface stands for
const char* const PagesProperty = "ui_hover_pages";     // on a tab control's page stack: the tab control

QWidget* ownerOf(const QObject* o, const char* property)
{
    return o->property(property).value<QPointer<QWidget>>().data();
}

bool answers(const QWidget* control, QEvent::Type type)
{
    const int mode = control->property(HoverProperty).toInt();
    return (mode == 1 && type == QEvent::MouseMove) || (mode == 2 && type == QEvent::MouseButtonPress);
}
} // namespace

namespace {

class EnterGuard : public QObject {
public:
    EnterGuard(QObject* button, std::function<bool()> mayPress) : QObject(button), mayPress(std::move(mayPress)) {}
    std::function<bool()> mayPress;
};

bool isSeveralLines(const QObject* o)
{
    return qobject_cast<const QPlainTextEdit*>(o) || qobject_cast<const QTextEdit*>(o);
}

// The data control a record key moves from w: the one visible data control of w's nearest
// card (the nearest parent that holds exactly one).
DataControl* recordsOf(QWidget* w)
{
    for (QWidget* p = w; p && !p->isWindow(); p = p->parentWidget()) {
        DataControl* found = nullptr;
        int shown = 0;
        for (DataControl* d : p->findChildren<DataControl*>())
            if (d->isVisibleTo(p->window())) {
                found = d;
                ++shown;
            }
        if (shown == 1)
            return found;
        if (shown > 1)
            return nullptr;
    }
    return nullptr;
}

// The record keys and the names the arrows' tips give them.
struct RecordKey {
    Qt::Key key;
    const char* button;
    const char* tip;
    bool boxesUseIt; // Ctrl+Home and Ctrl+End go to a text's start and end in every box and list
};
constexpr RecordKey RecordKeys[] = {
    {Qt::Key_Home, "MoveFirst", "Première fiche (Ctrl+Origine, hors d'une zone de saisie)", true},
    {Qt::Key_PageUp, "MovePrevious", "Fiche précédente (Ctrl+Page préc.)", false},
    {Qt::Key_PageDown, "MoveNext", "Fiche suivante (Ctrl+Page suiv.)", false},
    {Qt::Key_End, "MoveLast", "Dernière fiche (Ctrl+Fin, hors d'une zone de saisie)", true},
};

// A control where Ctrl+Home and Ctrl+End move inside what it shows: a box that edits text (a date
// or a number included), a several-line text, a list. Taken there for a record key, the key
// showed another record and what was typed next was stored on it.
bool usesHomeAndEnd(const QWidget* w)
{
    if (const auto* box = qobject_cast<const QLineEdit*>(w))
        return !box->isReadOnly();
    if (const auto* combo = qobject_cast<const QComboBox*>(w))
        return combo->isEditable();
    return isSeveralLines(w) || qobject_cast<const QAbstractSpinBox*>(w) || qobject_cast<const QAbstractItemView*>(w);
}

// The keyboard every form shares, on the whole application:
// - Enter presses the button that has the focus, as Space does: Qt lets only a dialog's
//   buttons hear it. A check box or an option button keeps Enter for its window.
// - Tab and Ctrl+Tab leave a several-line box: a tab character typed there was stored in the
//   record and never seen again.
// - Ctrl+PgUp and Ctrl+PgDn press the arrows of the card's data control; Ctrl+Home and Ctrl+End
//   do so only where no text is edited, as they are the box's own keys.
// - A key a one-line box refuses for its length is said under the box.
class FormKeyboard : public QObject {
protected:
    bool eventFilter(QObject* watched, QEvent* e) override
    {
        if (e->type() == QEvent::Polish) {
            polish(watched);
            return false;
        }
        if (e->type() != QEvent::KeyPress)
            return false;
        auto* w = qobject_cast<QWidget*>(watched);
        // A key travels up the parents while none takes it: it is heard once, at its target.
        if (!w || w != QApplication::focusWidget())
            return false;
        const auto* k = static_cast<QKeyEvent*>(e);
        const Qt::KeyboardModifiers mods = k->modifiers() & ~Qt::KeypadModifier;
        sayIfPastLength(w, k);
        if (k->key() == Qt::Key_Return || k->key() == Qt::Key_Enter)
            return mods == Qt::NoModifier && enter(w);
        if ((k->key() == Qt::Key_Tab || k->key() == Qt::Key_Backtab) && isSeveralLines(w)
            && (mods & Qt::ControlModifier)) {
            // Ctrl+Tab leaves as Tab does.
            QKeyEvent tab(QEvent::KeyPress, k->key(), mods & ~Qt::ControlModifier);
            QCoreApplication::sendEvent(w, &tab);
            return true;
        }
        if (mods == Qt::ControlModifier)
            for (const RecordKey& r : RecordKeys)
                if (k->key() == r.key)
                    return r.boxesUseIt && usesHomeAndEnd(w) ? boxKey(w, k) : move(w, r.button);
        return false;
    }

private:
    // A box at its field's length refuses the key without a sound: the user is told, once the
    // key would take the text past it.
    static void sayIfPastLength(QWidget* w, const QKeyEvent* k)
    {
        auto* box = qobject_cast<QLineEdit*>(w);
        if (auto* combo = qobject_cast<QComboBox*>(w); combo && combo->isEditable())
            box = combo->lineEdit();
        if (!box || box->isReadOnly() || !box->inputMask().isEmpty() || box->maxLength() >= 32767)
            return;
        const QString typed = k->matches(QKeySequence::Paste) ? QGuiApplication::clipboard()->text() : k->text();
        if (typed.isEmpty() || !typed.front().isPrint())
            return;
        if (box->text().size() - box->selectedText().size() + typed.size() > box->maxLength())
            sayLengthRefused(box, box->maxLength());
    }
    static void polish(QObject* o)
    {
        if (auto* p = qobject_cast<QPlainTextEdit*>(o))
            p->setTabChangesFocus(true);
        else if (auto* t = qobject_cast<QTextEdit*>(o))
            t->setTabChangesFocus(true);
        else if (auto* b = qobject_cast<QToolButton*>(o); b && qobject_cast<DataControl*>(b->parentWidget()))
            for (const RecordKey& r : RecordKeys)
                if (b->objectName() == QLatin1String(r.button) && b->toolTip().isEmpty())
                    b->setToolTip(QString::fromUtf8(r.tip));
    }
    static bool enter(QWidget* w)
    {
        auto* button = qobject_cast<QAbstractButton*>(w);
        if (!button || !button->isEnabled() || qobject_cast<QCheckBox*>(button) || qobject_cast<QRadioButton*>(button))
            return false;
        // A dialog's own buttons press themselves.
        if (auto* push = qobject_cast<QPushButton*>(button); push && (push->autoDefault() || push->isDefault()))
            return false;
        for (QObject* c : button->children())
            if (const auto* guard = dynamic_cast<const EnterGuard*>(c); guard && !guard->mayPress())
                return true;
        button->click();
        return true;
    }
    // Ctrl+Home and Ctrl+End in a one-line box go to its text's start and end, as on Windows; the
    // other controls have them of their own.
    static bool boxKey(QWidget* w, const QKeyEvent* k)
    {
        auto* box = qobject_cast<QLineEdit*>(w);
        if (auto* combo = qobject_cast<QComboBox*>(w))
            box = combo->lineEdit();
        if (!box)
            return false;
        if (k->key() == Qt::Key_Home)
            box->home(false);
        else
            box->end(false);
        return true;
    }
    static bool move(QWidget* w, const char* name)
    {
        DataControl* records = recordsOf(w);
        if (!records)
            return false;
        auto* arrow = records->findChild<QToolButton*>(QLatin1String(name), Qt::FindDirectChildrenOnly);
        if (arrow && records->isEnabled() && arrow->isEnabled())
            arrow->click();
        return true;
    }
};

} // namespace

Form::Form(const QString& name, QWidget* parent) : QMainWindow(parent)
{
    setObjectName(name);
    static QPointer<QObject> enter; // gone with its application
    if (!enter && qApp) {
        enter = new FormKeyboard;
        enter->setParent(qApp);
        qApp->installEventFilter(enter);
    }
}

Form::~Form() = default;

void Form::mouseMoveOn(QWidget* control, int xTwips, int yTwips)
{
    AfficheAideNote(control, xTwips, yTwips, helpPanel());
}

void Form::hoverHelp(QWidget* control, bool onPress)
{
    if (!control)
        return;
    control->setProperty(HoverProperty, onPress ? 2 : 1);
    if (!onPress)
        control->setMouseTracking(true);
    control->installEventFilter(this);

    // The pointer over a tab control is over its caption bar or a page, over a scroll area
    // on its viewport: without these the control would hardly ever hear it.
    if (auto* onglets = qobject_cast<QTabWidget*>(control)) {
        hoverSurface(onglets->tabBar(), control);
        auto* pile = onglets->findChild<QStackedWidget*>(QStringLiteral("qt_tabwidget_stackedwidget"),
                                                         Qt::FindDirectChildrenOnly);
        if (pile) {
            // The stack is bare where no page is shown; pages added later are heard as they come.
            hoverSurface(pile, control);
            pile->setProperty(PagesProperty, QVariant::fromValue(QPointer<QWidget>(control)));
        }
        for (int i = 0; i < onglets->count(); ++i)
            hoverSurface(onglets->widget(i), control);
    } else if (auto* zone = qobject_cast<QAbstractScrollArea*>(control)) {
        hoverSurface(zone->viewport(), control);
    }
}

void Form::hoverHelp(std::initializer_list<QWidget*> controls)
{
    for (QWidget* c : controls)
        hoverHelp(c);
}

void Form::hoverSurface(QWidget* surface, QWidget* control)
{
    if (!surface || !control || surface == control)
        return;
    surface->setProperty(SurfaceProperty, QVariant::fromValue(QPointer<QWidget>(control)));
    if (control->property(HoverProperty).toInt() != 2)
        surface->setMouseTracking(true);
    // Otherwise the control itself, or a container with help of its own, would hear the move again.
    surface->setAttribute(Qt::WA_NoMousePropagation);
    surface->installEventFilter(this);
}

void Form::connectHelpCommand(QAction* item)
{
    if (!item || item->shortcut() != QKeySequence(Qt::Key_F1)) {
        auto* f1 = new QShortcut(QKeySequence(Qt::Key_F1), this);
        f1->setContext(Qt::WindowShortcut);
        handle(f1, &QShortcut::activated, [] { helpCommand(); });
    }
    if (item)
        handle(item, &QAction::triggered, [] { helpCommand(); });
}

QWidget* Form::control(const QString& name) const
{
    return findChild<QWidget*>(name);
}

ControlIndex::ControlIndex(const Form& form) : form_(form)
{
    const QList<QWidget*> all = form.findChildren<QWidget*>();
    byName_.reserve(all.size());
    for (QWidget* w : all) {
        const auto at = byName_.find(w->objectName());
        if (at == byName_.end())
            byName_.insert(w->objectName(), w);
        else
            *at = nullptr;
    }
}

QWidget* ControlIndex::operator()(const QString& name) const
{
    if (name.isEmpty()) // a null name stands for any name
        return form_.control(name);
    const auto found = byName_.constFind(name);
    if (found == byName_.cend())
        return nullptr;
    return *found ? *found : form_.control(name);
}

QString Form::arrayName(const QString& name, int index)
{
    return QStringLiteral("%1(%2)").arg(name).arg(index);
}

void Form::setVisible(bool visible)
{
    // Without a window manager (a bare X server) nothing honours the maximised state:
    // give the window the screen's size as well.
    if (visible && (windowState() & Qt::WindowMaximized) && screen())
        setGeometry(screen()->availableGeometry());
    QMainWindow::setVisible(visible);
}

void Form::closeEvent(QCloseEvent* e)
{
    // The close box unloads the form, as Unload does (Form_Unload may cancel).
    e->ignore();
    if (Forms::get(name()) == this) {
        Forms::unload(name());
        return;
    }
    int cancel = 0;
    {
        HandlerScope scope(this);
        Form_Unload(cancel);
    }
    if (!cancel)
        e->accept();
}

void Form::hideEvent(QHideEvent* e)
{
    QMainWindow::hideEvent(e);
    if (!e->spontaneous())
        emit hidden();
}

void Form::changeEvent(QEvent* e)
{
    QMainWindow::changeEvent(e);
    if (e->type() == QEvent::ActivationChange && isActiveWindow() && !unloadPending_) {
        HandlerScope scope(this);
        Form_Activate();
    }
}

bool Form::eventFilter(QObject* watched, QEvent* e)
{
    auto* w = qobject_cast<QWidget*>(watched);
    if (w && (e->type() == QEvent::MouseMove || e->type() == QEvent::MouseButtonPress)) {
        QPointF p = static_cast<QMouseEvent*>(e)->position();
        QWidget* control = w;
        // A widget with help of its own keeps it; a surface speaks for its control only where
        // no child control lies under the pointer.
        if (!w->property(HoverProperty).isValid()) {
            control = ownerOf(w, SurfaceProperty);
            if (control && control->isEnabled() && control->isAncestorOf(w) && !w->childAt(p.toPoint()))
                p = w->mapTo(control, p);
            else
                control = nullptr;
        }
        if (control && answers(control, e->type())) {
            HandlerScope scope(this);
            mouseMoveOn(control, qRound(p.x() * TwipsPerPixel), qRound(p.y() * TwipsPerPixel));
        }
    } else if (w && e->type() == QEvent::ChildAdded) {
        QObject* page = static_cast<QChildEvent*>(e)->child();
        if (QWidget* onglets = ownerOf(w, PagesProperty); onglets && page->isWidgetType())
            hoverSurface(static_cast<QWidget*>(page), onglets);
    }
    return QMainWindow::eventFilter(watched, e);
}

HandlerScope::HandlerScope(Form* form) : form_(form)
{
    if (form_)
        ++form_->handlerDepth_;
}

HandlerScope::~HandlerScope()
{
    if (form_ && --form_->handlerDepth_ == 0 && form_->unloadPending_)
        form_->deleteLater();
}

void setHourglass(bool on)
{
    if (!qApp)
        return;
    if (on) {
        if (!QApplication::overrideCursor())
            QApplication::setOverrideCursor(Qt::WaitCursor);
    } else {
        while (QApplication::overrideCursor())
            QApplication::restoreOverrideCursor();
    }
}

void useFormFont()
{
    // Liberation Sans has Arial's widths, near those the forms were drawn for: the desktop's
    // DejaVu Sans is wider and cut the captions. Another sans-serif stands in where it is missing.
    // The faces the forms name for some of their controls take the same metric-compatible face.
    for (const char* nom : {"MS Sans Serif", "Microsoft Sans Serif"})
        QFont::insertSubstitution(QLatin1String(nom), QStringLiteral("Liberation Sans"));
    QFont police(QStringLiteral("Liberation Sans"));
    police.setStyleHint(QFont::SansSerif);
    police.setPointSizeF(8.25);
    QApplication::setFont(police);
    QApplication::setStyle(new FormStyle);
}

void guardEnter(QWidget* button, std::function<bool()> mayPress)
{
    if (button && mayPress)
        new EnterGuard(button, std::move(mayPress));
}

bool confirmDrop()
{
    return MsgBox(QStringLiteral("Voulez-vous abandonner les changements de cette fiche ?"),
                  vbYesNo + vbQuestion + vbDefaultButton2, QStringLiteral("Annulation de fiche"))
        == vbYes;
}

void guardDrop(QWidget* button, std::function<bool()> changed)
{
    if (button && changed)
        guardEnter(button, [changed = std::move(changed)] { return !changed() || confirmDrop(); });
}

QList<RecordKeyOfCards> recordKeys()
{
    QList<RecordKeyOfCards> l;
    for (const RecordKey& r : RecordKeys)
        l << RecordKeyOfCards{QKeySequence(Qt::CTRL | r.key), r.boxesUseIt};
    return l;
}

void setKeyOrder(const QList<QWidget*>& boxes, QWidget* confirm, const QList<QWidget*>& others)
{
    // A control made of parts (a date picker: its tick box and its date) takes its parts' places.
    QList<QWidget*> order;
    for (QWidget* w : boxes + QList<QWidget*>{confirm} + others) {
        if (!w)
            continue;
        QWidget* proxy = w->focusProxy();
        if (!proxy || !w->isAncestorOf(proxy)) {
            order << w;
            continue;
        }
        const qsizetype before = order.size();
        for (QWidget* part : w->findChildren<QWidget*>(Qt::FindDirectChildrenOnly))
            if (part->focusPolicy() != Qt::NoFocus)
                order << part;
        if (order.size() == before)
            order << proxy;
    }
    for (qsizetype i = 1; i < order.size(); ++i)
        QWidget::setTabOrder(order[i - 1], order[i]);
}

} // namespace ui
