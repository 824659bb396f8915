#pragma once
// The print frame of the pupils' form: print the sheets of the whole current selection, or of
// the pupils ticked in B_Liste, or (list mode) the selection as a printed list. The form keeps
// the print state (ModeImpression, and the global SelectionManuelle); the frame's handlers and
// the print menus' live here.
#include <QGroupBox>
#include <vector>

class QListWidget;
class QPushButton;
class directio;
namespace ui {
class Panel;
}

class CadreImpression : public QGroupBox {
    Q_OBJECT
public:
    CadreImpression(directio& form, QWidget* parent);

    // Shows the frame in place of the current panel, its launch button captioned for the mode.
    void AfficheCadreImpression();
    // The ticks stand for pupils by position: a new record source empties them.
    void OublieSelectionManuelle();

    // Menus "&Choisir le mode d'Impression", "Mode &Formulaire", "Mode &Liste", "Liste en
    // &colonnes", and the chooser of the printed list's columns.
    void ConfImp_Click();
    void impform_Click();
    void Impliste_Click();
    void impcolonnes_Click();
    void chimpress_Click();
    void B_Selmanuelle_Click();
    void AnnuleImprimer_Click();
    // "Lancer l'Impression" and a double click in B_Liste: the sheets (ModeImpression 0 or 1)
    // or the printed list (2), then the frame closed and the current panel shown again.
    void LanceImpression();
    void ImprimeFiches();
    void ImprimeListe();

    ui::Panel* SSPanel2 = nullptr;
    QPushButton* B_Selmanuelle = nullptr;
    QListWidget* B_Liste = nullptr;
    QPushButton* B_Imprimer = nullptr;
    QPushButton* AnnuleImprimer = nullptr;

private:
    // False, after saying so, when the selection holds no pupil.
    bool selectionNonVide();
    // The ticks of B_Liste, item k for the k-th pupil.
    std::vector<bool> coches() const;
    directio& form_;
};
