#include "ui/waitwindow.h"
#include <QDialog>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QTimer>
#include <QVBoxLayout>

namespace ui {

bool waitInWindow(const WaitWindow& wait, const std::function<bool()>& isFree)
{
    QDialog window;
    window.setObjectName(wait.objectName);
    window.setWindowTitle(wait.title);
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
    QObject::connect(&poll, &QTimer::timeout, &window, [&] {
        if (isFree()) {
            poll.stop();
            window.accept();
        }
    });
    poll.start();
    return window.exec() == QDialog::Accepted;
}

} // namespace ui
