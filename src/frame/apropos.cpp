/*
 * Builds a maximised box with a centred panel and one OK button. CodeModule decides what OK does:
 * at 0 it becomes -1 and Depart is loaded, at any other value the box just hides.
 */
#include "frame/apropos.h"
#include "frame/globals.h"
#include "ui/controls.h"
#include "ui/forms.h"
#include "ui/twips.h"
#include <QCloseEvent>
#include <QFont>
#include <QLabel>
#include <QPushButton>

APROPOSDE::APROPOSDE() : ui::Form(QStringLiteral("APROPOSDE"))
{
    // Maximised, fixed border, no control box.
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint);
    setWindowState(Qt::WindowMaximized);
    auto* fond = new QWidget(this);
    setCentralWidget(fond);

    Cadre = new ui::Panel(fond, QStringLiteral("Cadre"));
    Panel3D1 = new ui::Panel(Cadre, QStringLiteral("Panel3D1"));
    ui::place(Panel3D1, 120, 120, 8295, 4545);
    Label1 = new QLabel(QStringLiteral("Perlinor "), Panel3D1);
    Label1->setObjectName(QStringLiteral("Label1"));
    QFont titre(QStringLiteral("Times New Roman"), 24);
    titre.setBold(true);
    titre.setItalic(true);
    Label1->setFont(titre);
    Label1->setAlignment(Qt::AlignCenter);
    ui::place(Label1, 120, 120, 8055, 735);

    Command3D1 = new QPushButton(QStringLiteral("OK"), Cadre);
    Command3D1->setObjectName(QStringLiteral("Command3D1"));
    ui::place(Command3D1, 3600, 4800, 1335, 495);
    handle(Command3D1, &QPushButton::clicked, [this] { Command3D1_Click(); });
}

void APROPOSDE::Form_Load()
{
    // The top uses 6000 rather than the frame's height, so the box sits a little high.
    ui::place(Cadre, (ui::screenWidth() - 8535) / 2, (ui::screenHeight() - 6000) / 2, 8535, 5445);
}

void APROPOSDE::Command3D1_Click()
{
    hide();
    if (CodeModule == 0) {
        CodeModule = -1;
        ui::Forms::load(QStringLiteral("Depart"));
    }
}

void APROPOSDE::closeEvent(QCloseEvent* e)
{
    // Refusing the event keeps the window up on Alt+F4; hide() in the click handler does not pass
    // through here.
    e->ignore();
}
