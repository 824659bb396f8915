#pragma once
// The tools module: opened by the start module with CodeModule 10, left through
// QuitterModule back to the start module.
#include "frame/modules.h"

class QAction;
class QMenu;
class QPushButton;
namespace ui {
class Panel;
}

class outils : public FormulaireModule {
    Q_OBJECT
public:
    outils();
    void Form_Load() override;
    void DisposePanneaux();
    void QuitterModule() override;

    ui::Panel* Choix = nullptr;
    ui::Panel* Panel3D1 = nullptr;
    ui::Panel* Panel3D2 = nullptr;
    QPushButton* Sortie_module = nullptr;
    ui::Panel* Note2 = nullptr;

    QMenu* A_outil = nullptr;
    QAction* quitte = nullptr;
    QMenu* aaaa = nullptr;
    QAction* Maide = nullptr;
    QAction* propos = nullptr;
};
