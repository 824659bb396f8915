#include "kernel/modules.h"
#include "kernel/globals.h"
#include "ui/dialogs.h"
#include "ui/form.h"
#include "ui/forms.h"
#include <QAction>
#include <QCoreApplication>
#include <QHash>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QCloseEvent>
#include <QMainWindow>
#include <QMenu>
#include <QMenuBar>

void OuvreModule(ui::Form& module)
{
    module.show();
    module.raise();
    module.activateWindow();
    ui::Forms::unload(QStringLiteral("Depart"));
}

void RetourDepart()
{
    CodeModule = 1;
    ui::Forms::load(QStringLiteral("Depart"));
}

void AfficheAPropos()
{
    ui::Forms::show(QStringLiteral("APROPOSDE"));
}

void FonctionIndisponible()
{
    ui::MsgBox(QStringLiteral("Cette fonction n'est pas encore disponible."), ui::vbExclamation);
}

QMenu* AjouteMenu(QMainWindow* form, const QString& nom, const QString& texte)
{
    QMenu* m = form->menuBar()->addMenu(texte);
    m->setObjectName(nom);
    m->menuAction()->setObjectName(nom);
    return m;
}

QMenu* AjouteSousMenu(QMenu* menu, const QString& nom, const QString& texte)
{
    QMenu* m = menu->addMenu(texte);
    m->setObjectName(nom);
    m->menuAction()->setObjectName(nom);
    return m;
}

bool ToucheDesBoites(const QKeySequence& touche)
{
    // Asked of the boxes themselves: the keys they take depend on the platform (Ctrl+E goes to
    // the end of a line on X11).
    static QHash<QKeySequence, bool> prises;
    if (touche.count() != 1)
        return false;
    if (const auto it = prises.constFind(touche); it != prises.constEnd())
        return *it;
    QLineEdit ligne;
    ligne.setText(QStringLiteral("texte"));
    QPlainTextEdit lignes;
    lignes.setPlainText(QStringLiteral("texte"));
    bool prise = false;
    for (QWidget* boite : {static_cast<QWidget*>(&ligne), static_cast<QWidget*>(&lignes)}) {
        QKeyEvent e(QEvent::ShortcutOverride, touche[0].key(), touche[0].keyboardModifiers());
        e.setAccepted(false);
        QCoreApplication::sendEvent(boite, &e);
        prise = prise || e.isAccepted();
    }
    prises.insert(touche, prise);
    return prise;
}

QAction* AjouteElement(QMenu* menu, const QString& nom, const QString& texte, const QKeySequence& raccourci)
{
    QAction* a = menu->addAction(texte);
    a->setObjectName(nom);
    if (raccourci.isEmpty())
        return a;
    // A key a box takes for its own (Ctrl+C copies, Ctrl+A selects all) never reaches the item from
    // a box: the menu shows the same key with Shift, which no box takes, and the key itself still
    // reaches the item from everywhere else.
    if (raccourci.count() == 1 && (raccourci[0].keyboardModifiers() & Qt::ControlModifier)
        && !(raccourci[0].keyboardModifiers() & Qt::ShiftModifier) && ToucheDesBoites(raccourci))
        a->setShortcuts({QKeySequence(QKeyCombination(raccourci[0].keyboardModifiers() | Qt::ShiftModifier, raccourci[0].key())),
                         raccourci});
    else
        a->setShortcut(raccourci);
    return a;
}

FormulaireModule::FormulaireModule(const QString& nom) : ui::Form(nom)
{
    setWindowFlags(Qt::Window | Qt::FramelessWindowHint);
    setWindowState(Qt::WindowMaximized);
    fond_ = new QWidget(this);
    setCentralWidget(fond_);
}

void FormulaireModule::closeEvent(QCloseEvent* e)
{
    // Closing the window must not leave the program without its hub.
    e->ignore();
    ui::HandlerScope scope(this);
    QuitterModule();
}
