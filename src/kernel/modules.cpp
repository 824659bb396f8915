#include "kernel/modules.h"
#include "kernel/globals.h"
#include "ui/dialogs.h"
#include "ui/form.h"
#include "ui/forms.h"
#include <QAction>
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

QAction* AjouteElement(QMenu* menu, const QString& nom, const QString& texte, const QKeySequence& raccourci)
{
    QAction* a = menu->addAction(texte);
    a->setObjectName(nom);
    if (!raccourci.isEmpty())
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
