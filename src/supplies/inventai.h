#pragma once
// The inventory module: opened by the start module with CodeModule 7, left through
// QuitterModule back to the start module.
#include "frame/modules.h"

class QAction;
class QMenu;
class QPushButton;
namespace ui {
class Panel;
}

class inventai : public FormulaireModule {
    Q_OBJECT
public:
    inventai();
    void Form_Load() override;
    void DisposePanneaux();
    void QuitterModule() override;

    ui::Panel* saisie = nullptr;
    QPushButton* Quitter = nullptr;
    ui::Panel* Note = nullptr;

    QMenu* A_Fichier = nullptr;
    QAction* A_Quitter = nullptr;
    QMenu* aaaa = nullptr;
    QAction* maide = nullptr;
    QAction* A_propos = nullptr;
};
