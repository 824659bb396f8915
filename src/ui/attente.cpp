/*
 * Runs a modal dialog whose exec() loop serves both the button and a repeating timer. Each tick
 * calls libre(); the first true accepts the dialog, the button rejects it, and the result of
 * exec() becomes the return value.
 */
#include "ui/attente.h"
#include <QDialog>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QTimer>
#include <QVBoxLayout>

namespace ui {

bool AttendDansFenetre(const Attente& attente, const std::function<bool()>& libre)
{
    QDialog fenetre;
    fenetre.setObjectName(attente.nomObjet);
    fenetre.setWindowTitle(attente.titre);
    fenetre.setWindowFlag(Qt::WindowCloseButtonHint, false);
    auto* texte = new QLabel(attente.texte, &fenetre);
    texte->setWordWrap(true);
    texte->setMinimumWidth(420);
    auto* bouton = new QPushButton(attente.bouton, &fenetre);
    bouton->setObjectName(attente.bouton);
    bouton->setDefault(true);
    auto* boutons = new QHBoxLayout;
    boutons->addStretch();
    boutons->addWidget(bouton);
    auto* mise = new QVBoxLayout(&fenetre);
    mise->addWidget(texte);
    mise->addLayout(boutons);
    // The first look comes only after one full interval, even if libre() would already say true.
    QTimer releve;
    releve.setInterval(attente.releveMs);
    QObject::connect(bouton, &QPushButton::clicked, &fenetre, [&] {
        // Stopped before the dialog closes, so libre() is not called again.
        releve.stop();
        fenetre.reject();
    });
    QObject::connect(&releve, &QTimer::timeout, &fenetre, [&] {
        if (libre()) {
            releve.stop();
            fenetre.accept();
        }
    });
    releve.start();
    return fenetre.exec() == QDialog::Accepted;
}

} // namespace ui
