#pragma once
// The about box: the first window of a run; its OK button hands over to the start module.
#include "ui/form.h"

class QLabel;
class QPushButton;
namespace ui {
class Panel;
}

class APROPOSDE : public ui::Form {
    Q_OBJECT
public:
    APROPOSDE();
    void Form_Load() override;
    void Command3D1_Click();

    ui::Panel* Cadre = nullptr;
    ui::Panel* Panel3D1 = nullptr;
    QLabel* Label1 = nullptr;
    QPushButton* Command3D1 = nullptr;

protected:
    // The box has no control box: only its OK button leaves it.
    void closeEvent(QCloseEvent* e) override;
};
