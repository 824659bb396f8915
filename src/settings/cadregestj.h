#pragma once
// The panel CadreGestJ of the page "Gestion journalière": which services the daily management
// goes through (GESTJ.INI, lines 1 to 5), validated by ValidGest.
#include "ui/controls.h"
#include <array>

class HoteParametres;
class QCheckBox;
class QPushButton;

class CadreGestJour : public ui::Panel {
    Q_OBJECT
public:
    CadreGestJour(HoteParametres& depart, QWidget* parent);

    void ChargeGestJour();
    void ValidGest_Click();

    ui::Panel* Panel3D3 = nullptr;
    QCheckBox* PresEc = nullptr;
    QCheckBox* PresRest = nullptr;
    QCheckBox* presGardM = nullptr;
    QCheckBox* PresGardS = nullptr;
    QCheckBox* PresEtude = nullptr;
    QPushButton* ValidGest = nullptr;

private:
    // The boxes in the order of the file's lines.
    std::array<QCheckBox*, 5> cases() const { return {PresEc, PresRest, presGardM, PresGardS, PresEtude}; }
    HoteParametres& depart_;
    // The boxes the user ticked or unticked since the file was last read or written: another
    // page visited meanwhile reads the file again over the others only.
    std::array<bool, 5> touchees_{};
    bool charge_ = false;
};
