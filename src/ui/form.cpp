#include "ui/form.h"
#include <QScreen>
#include "ui/forms.h"
#include "ui/help.h"
#include "ui/twips.h"
#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QMouseEvent>
#include <QShortcut>

namespace ui {

namespace {
const char* const HoverProperty = "ui_hover"; // 1 pointer moves, 2 button presses
}

Form::Form(const QString& name, QWidget* parent) : QMainWindow(parent)
{
    setObjectName(name);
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
}

void Form::hoverHelp(std::initializer_list<QWidget*> controls)
{
    for (QWidget* c : controls)
        hoverHelp(c);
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
        const int mode = w->property(HoverProperty).toInt();
        if ((mode == 1 && e->type() == QEvent::MouseMove) || (mode == 2 && e->type() == QEvent::MouseButtonPress)) {
            const QPointF p = static_cast<QMouseEvent*>(e)->position();
            HandlerScope scope(this);
            mouseMoveOn(w, qRound(p.x() * TwipsPerPixel), qRound(p.y() * TwipsPerPixel));
        }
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

} // namespace ui
