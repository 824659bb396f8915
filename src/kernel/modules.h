#pragma once
// What the module forms share with the start module: opening a module (the form shown, the
// start module unloaded), coming back to the start module, the about box,
// and the menus they build by name.
#include "ui/form.h"
#include <QKeySequence>
#include <QString>

class QAction;
class QMainWindow;
class QMenu;

// The end of a module form's load: the form shown, the start module unloaded.
void OuvreModule(ui::Form& module);
// The end of every module's exit: CodeModule 1, the start module loaded again (its load
// unloads the module forms, the caller included).
void RetourDepart();
// "A &Propos": the about box shown again, modeless.
void AfficheAPropos();
// A command whose subsystem is not part of the program yet: says so and does nothing else.
void FonctionIndisponible();

// Whether a text box takes this key for its own before any menu hears it.
bool ToucheDesBoites(const QKeySequence& touche);
// A menu of the form's menu bar, and an item of a menu, both found by their object name. An
// item's key that a text box takes is shown with Shift added, the key itself kept as a second.
QMenu* AjouteMenu(QMainWindow* form, const QString& nom, const QString& texte);
QMenu* AjouteSousMenu(QMenu* menu, const QString& nom, const QString& texte);
QAction* AjouteElement(QMenu* menu, const QString& nom, const QString& texte,
                       const QKeySequence& raccourci = {});

// A module form: shown maximised without border over the whole screen, its controls on the
// central widget; left only through QuitterModule, which its close box runs too.
class FormulaireModule : public ui::Form {
    Q_OBJECT
public:
    explicit FormulaireModule(const QString& nom);
    virtual void QuitterModule() = 0;

protected:
    QWidget* fond() const { return fond_; }
    void closeEvent(QCloseEvent* e) override;

private:
    QWidget* fond_ = nullptr;
};
