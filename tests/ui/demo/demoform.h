/*
 * Declares a form with click handlers and a smaller one-box form; the control classes are only
 * forward-declared, so code using their members needs their headers.
 */
#pragma once
// Two small forms with one control of each kind the scenario runner drives.
#include "ui/form.h"

class QLabel;
class QLineEdit;
class QPlainTextEdit;

namespace ui {
class Panel;
}

class Demo : public ui::Form {
    Q_OBJECT
public:
    Demo();
    void Form_Load() override;
    // cancel is a reference, so a value set here reaches the caller.
    void Form_Unload(int& cancel) override;

private:
    void Valider_Click();
    void Saisir_Click();
    void Photo_Click();
    void Imprimer_Click();
    void Modal_Click();
    void Minuterie_Click();
    void quitter_Click();

    QLineEdit* nom;
    QPlainTextEdit* Memo;
    QLabel* Etat;
    ui::Panel* Note;
};

class Fenetre : public ui::Form {
    Q_OBJECT
public:
    Fenetre();
    void Form_Load() override;

private:
    QLineEdit* Texte;
};
