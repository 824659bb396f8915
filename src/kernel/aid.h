#pragma once
// The help viewer: the numbered pages of the program folder's help files, opened by the help
// command of every form on the page RubriqueAide. Loaded hidden at program start and kept until the
// end: closing only hides it. enrolpad carries the same form.
#include "ui/form.h"

class QListWidget;
class QModelIndex;
class QPushButton;
class QTextEdit;
namespace ui {
class Panel;
}

class Aid : public ui::Form {
    Q_OBJECT
public:
    Aid();
    void Form_Load() override;
    void Form_Activate() override;

    // Shows the page RubriqueAide: title, page number, history, page file.
    void AffichePageAide();
    // What the help command does: the viewer visible, shown, with the focus, on its page.
    void ouvre();

    void CIndex_Click();
    void Aller_Click();
    void Precedent_Click();
    void suite_Click();
    void Hitor_Click();
    void Impression_Click();
    void fermer_Click();
    void List_Click(QListWidget* liste, const QModelIndex& index);

    QString pageAffichee() const { return cheminPage_; } // Windows path of the page last loaded

    ui::Panel* numpage = nullptr;
    QPushButton* CIndex = nullptr;
    QPushButton* Aller = nullptr;
    QPushButton* Precedent = nullptr; // "Précédent"
    QPushButton* suite = nullptr;
    QPushButton* Hitor = nullptr;
    QPushButton* Impression = nullptr;
    QPushButton* fermer = nullptr;
    ui::Panel* Ctitre = nullptr;
    QTextEdit* Text1 = nullptr;
    QListWidget* List1 = nullptr; // alphabetical index
    QListWidget* List2 = nullptr; // history
    QListWidget* List3 = nullptr; // page order

private:
    void afficheNumero();
    // Steps 3 and 4 of showing a page: the title, the number, the history and the file.
    void montrePage(const QString& titre);
    void chargePage();
    void montreTexte(); // the page in view, every list hidden
    // A message box of the viewer itself: its closing is not an activation.
    void boite(const QString& texte);

    QString titreAide_;
    QString cheminPage_;
    int boitesOuvertes_ = 0;
    bool retourDeBoite_ = false;
};

// Declares the help viewer Aid to the registry and points the help command at it on
// RubriqueAide; enrolpad, which has no start-up chain, calls it alone.
void EnregistreAide();
