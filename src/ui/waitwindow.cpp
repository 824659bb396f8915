/*
 * Waits inside a modal dialog whose timer takes one look after another until a look or the user
 * ends it. The general waitInWindow does the work; the isFree form and the waiter given to the
 * step locks only wrap their test as a look. A counter raised for the length of each wait is what
 * waitWindowShown reads.
 */
#include "ui/waitwindow.h"
#include "platform/steplock.h"
#include <QApplication>
#include <QDialog>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QScopeGuard>
#include <QThread>
#include <QTimer>
#include <QVBoxLayout>

namespace ui {

namespace {
// A count, not a flag: a wait opened from within a look must not, on closing, make the outer one
// seem gone.
int shownWindows = 0;
}

bool waitWindowShown()
{
    return shownWindows > 0;
}

bool waitInWindow(const WaitWindow& wait, const WaitLookFn& look)
{
    ++shownWindows;
    const auto shown = qScopeGuard([] { --shownWindows; });
    QDialog window;
    window.setObjectName(wait.objectName);
    window.setWindowTitle(wait.title);
    // Escape still rejects the dialog, which returns false as the button does.
    window.setWindowFlag(Qt::WindowCloseButtonHint, false);
    auto* text = new QLabel(wait.text, &window);
    text->setWordWrap(true);
    text->setMinimumWidth(420);
    auto* button = new QPushButton(wait.button, &window);
    button->setObjectName(wait.button);
    button->setDefault(true);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(button);
    auto* layout = new QVBoxLayout(&window);
    layout->addWidget(text);
    layout->addLayout(buttons);
    QTimer poll;
    poll.setInterval(wait.pollMs);
    QObject::connect(button, &QPushButton::clicked, &window, [&] {
        poll.stop();
        window.reject();
    });
    const auto setText = [text](const QString& t) { text->setText(t); };
    QObject::connect(&poll, &QTimer::timeout, &window, [&] {
        // Stopped while the look runs: a question it asks has an event loop of its own.
        poll.stop();
        switch (look(setText)) {
        case WaitLook::Free:
            window.accept();
            break;
        case WaitLook::GiveUp:
            window.reject();
            break;
        case WaitLook::Wait:
            // The window may have been closed while the look ran its own event loop; the timer
            // then stays stopped.
            if (window.isVisible())
                poll.start();
            break;
        }
    });
    // The first look comes one interval after the start, not at once.
    poll.start();
    return window.exec() == QDialog::Accepted;
}

bool waitInWindow(const WaitWindow& wait, const std::function<bool()>& isFree)
{
    // Never GiveUp: this form ends without success only through the user.
    return waitInWindow(wait, [&isFree](const auto&) { return isFree() ? WaitLook::Free : WaitLook::Wait; });
}

void waitForStepsInWindow()
{
    plat::StepLock::setWaiter([](const QString& what, const QDeadlineTimer& deadline,
                                 const std::function<bool()>& isFree) -> std::optional<bool> {
        const auto* app = qobject_cast<QApplication*>(QCoreApplication::instance());
        // Widgets need a QApplication and its thread; elsewhere the empty optional tells the lock
        // that no window wait took place.
        if (!app || QThread::currentThread() != app->thread())
            return std::nullopt;
        return waitInWindow({QStringLiteral("AttenteVerrou"), QStringLiteral("Perlinor"),
                             QStringLiteral("Un autre programme de l'école (Perlinor, sur cet ordinateur ou un autre) "
                                            "modifie en ce moment ")
                                 + (what.isEmpty() ? QStringLiteral("ces données") : what)
                                 + QStringLiteral(".\n\nCe programme écrira dès qu'il aura terminé. Vous pouvez aussi "
                                                  "abandonner : rien ne sera écrit."),
                             QStringLiteral("Abandonner"), 50},
                            [&](const auto&) {
                                // Tested before the deadline, so that a lock found free at the
                                // last look is still taken as free.
                                if (isFree())
                                    return WaitLook::Free;
                                return deadline.hasExpired() ? WaitLook::GiveUp : WaitLook::Wait;
                            });
    });
}

} // namespace ui
