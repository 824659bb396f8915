#pragma once
// The supplies module: opened by the start module with CodeModule 8, left through
// QuitterModule back to the start module.
#include "frame/modules.h"

class QAction;
class QMenu;
class QPushButton;
namespace ui {
class Panel;
}

class Fournit : public FormulaireModule {
    Q_OBJECT
public:
    Fournit();
    void Form_Load() override;
    void DisposePanneaux();
    void QuitterModule() override;

    ui::Panel* saisie = nullptr;
    QPushButton* Quitter = nullptr;
    ui::Panel* Note = nullptr;

    QMenu* c_fichier = nullptr;
    QAction* c_quitter = nullptr;
    QMenu* aaaa = nullptr;
    QAction* maide = nullptr;
    QAction* C_propos = nullptr;
};
