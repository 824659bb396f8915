#include "ui/forms.h"
#include "ui/dialogs.h"
#include <QApplication>
#include <QEventLoop>
#include <QHash>
#include <QList>
#include <QPointer>

namespace ui {

namespace {

QHash<QString, Forms::Factory>& factories()
{
    static QHash<QString, Forms::Factory> f;
    return f;
}

QList<QPointer<Form>>& loadedForms()
{
    static QList<QPointer<Form>> l;
    return l;
}

void prune()
{
    loadedForms().removeIf([](const QPointer<Form>& f) { return f.isNull() || f->unloadPending(); });
}

} // namespace

void Forms::registerForm(const QString& name, Factory factory)
{
    factories().insert(name, std::move(factory));
}

bool Forms::isRegistered(const QString& name)
{
    return factories().contains(name);
}

Form* Forms::get(const QString& name)
{
    for (const QPointer<Form>& f : loadedForms())
        if (f && !f->unloadPending() && f->objectName() == name)
            return f;
    return nullptr;
}

bool Forms::isLoaded(const QString& name)
{
    return get(name) != nullptr;
}

QStringList Forms::loaded()
{
    prune();
    QStringList names;
    for (const QPointer<Form>& f : loadedForms())
        names << f->objectName();
    return names;
}

Form* Forms::load(const QString& name)
{
    if (Form* f = get(name))
        return f;
    const auto it = factories().constFind(name);
    if (it == factories().constEnd()) {
        MsgBox(QStringLiteral("Ce module n'est pas encore disponible."), vbExclamation);
        return nullptr;
    }
    // Only an End ends the program, never the closing of its last window.
    if (qApp) {
        QApplication::setQuitOnLastWindowClosed(false);
        useFrenchQtTexts();
    }
    QPointer<Form> f = (*it)();
    f->setObjectName(name);
    prune();
    loadedForms().append(f);
    {
        HandlerScope scope(f);
        f->Form_Load();
    }
    return get(name);
}

void Forms::show(const QString& name, bool modal)
{
    QPointer<Form> f = load(name);
    if (!f)
        return;
    if (!modal) {
        f->show();
        f->raise();
        f->activateWindow();
        return;
    }
    f->setWindowModality(Qt::ApplicationModal);
    f->show();
    f->raise();
    f->activateWindow();
    if (!f->isVisible())
        return; // hidden again during its own show
    // Show vbModal: the caller waits until the form is hidden or unloaded.
    QEventLoop loop;
    QObject::connect(f, &Form::hidden, &loop, &QEventLoop::quit);
    QObject::connect(f, &QObject::destroyed, &loop, &QEventLoop::quit);
    loop.exec();
    if (f)
        f->setWindowModality(Qt::NonModal);
}

void Forms::hide(const QString& name)
{
    if (Form* f = get(name))
        f->hide();
}

void Forms::unload(const QString& name)
{
    QPointer<Form> f = get(name);
    if (!f)
        return;
    int cancel = 0;
    {
        HandlerScope scope(f);
        f->Form_Unload(cancel);
    }
    if (cancel || !f || f->unloadPending_)
        return;
    // Gone from the registry at once (a new load makes a new form); the object itself goes
    // when none of its handlers runs any more.
    f->unloadPending_ = true;
    prune();
    f->hide();
    if (f->handlerDepth_ == 0)
        f->deleteLater();
}

void Forms::clear()
{
    const QList<QPointer<Form>> all = loadedForms();
    loadedForms().clear();
    for (const QPointer<Form>& f : all)
        delete f.data();
}

} // namespace ui
