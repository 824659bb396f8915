#pragma once
// The selection and sort panel of the pupils' form: the tabs "Sélections prédéfinies",
// "Requêtes" and "Tris", its help panel Pann2 and its two buttons. The panel keeps the state of
// its own controls (which option is on, what the pick list holds, which sort combos are
// enabled); the form wires the options, the pick and the buttons to its handlers, which own
// the selection.
#include "pupils/selection/selectionspredefinies.h"
#include "pupils/selection/tris.h"
#include "ui/controls.h"
#include <array>
#include <vector>

class QComboBox;
class QGroupBox;
class QPlainTextEdit;
class QPushButton;
class QRadioButton;
class QTabWidget;

class OngletTri : public ui::Panel {
    Q_OBJECT
public:
    // Without struck-off pupils (enrolpad) there is no SSOption2: SSOption1 stands in its
    // place under the caption `tous` (empty: its own).
    explicit OngletTri(QWidget* parent, bool radies = true, const QString& tous = {});

    // Empties the four sort combos, gives each the eleven keys with an empty text, and
    // disables Tri2 to Tri4.
    void RemplitTris();
    // The sort combos as the launch reads them.
    std::array<ComboTri, 4> combosTri() const;

    // The options of the panel, by number.
    std::vector<int> options() const;
    // The option that is on, looked at in the order 1 to 13 then 15 to 19; 0 when none is.
    int optionCochee() const;
    // Every option off (the group is exclusive again afterwards).
    void decocheOptions();

    // The pick list offered: sechx filled with an empty text, the warning Averto and the frame
    // sechoix shown, the launch disabled until the pick.
    void proposeChoix(ContenuChoix contenu, const QStringList& entrees);
    // What sechx holds since it was last filled.
    ContenuChoix contenuChoix() const { return contenu_; }
    // After a pick: the warning and the frame hidden, the launch enabled.
    void termineChoix();

    QTabWidget* OngletTri1 = nullptr;
    ui::Panel* Pann2 = nullptr;
    // Tab "Sélections prédéfinies".
    QGroupBox* SSFrame1 = nullptr;
    std::array<QRadioButton*, 20> SSOption{}; // by number; 0 and 14 stay null, 2 without radies
    QLabel* Averto = nullptr;
    QGroupBox* sechoix = nullptr;
    QLabel* Label38 = nullptr;
    QComboBox* sechx = nullptr;
    // Tab "Requêtes", and its tabs " Nouvelle Requête" and "Requête(s) existante(s)".
    QTabWidget* Ongletrequete = nullptr;
    QComboBox* ChampsRequete = nullptr;
    QComboBox* OperateursRequete = nullptr;
    QComboBox* ConditionsRequete = nullptr;
    QPushButton* AutreCondition = nullptr;
    QLabel* Label28 = nullptr;
    QPlainTextEdit* AffichageRequete = nullptr;
    QLabel* Label30 = nullptr;
    QPushButton* Annulederope = nullptr;
    QPushButton* AnnulerRequete = nullptr;
    QPushButton* FinRequete = nullptr;
    QComboBox* titresel = nullptr; // each entry's data: its record number
    QPlainTextEdit* affSel = nullptr;
    QPushButton* SupprimerSel = nullptr;
    QLabel* Label29 = nullptr;
    // Tab "Tris".
    ui::Panel* PanneauTri = nullptr;
    QLabel* Label32 = nullptr;
    std::array<QComboBox*, 4> Tri{}; // Tri1 to Tri4
    // Below the tabs.
    QPushButton* TrierOui = nullptr;
    QPushButton* AnnuleTri = nullptr;

protected:
    bool eventFilter(QObject* watched, QEvent* e) override;

private:
    void construitNouvelleRequete(QWidget* page);
    void construitRequetesExistantes(QWidget* page);
    // Click and KeyUp of Tri1 to Tri3: a text, even of blanks, enables the next combo (and
    // the launch, for Tri1).
    void Tri_Change(size_t i);

    ContenuChoix contenu_ = ContenuChoix::Rien;
};
