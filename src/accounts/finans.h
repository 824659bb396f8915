#pragma once
// The accounts module: opened by the start module with CodeModule 9, left through
// QuitterModule back to the start module.
#include "frame/modules.h"

class QAction;
class QMenu;
class QPushButton;
namespace ui {
class Panel;
}

class Finans : public FormulaireModule {
    Q_OBJECT
public:
    Finans();
    void Form_Load() override;
    void CentreCadre();
    void QuitterModule() override;

    ui::Panel* CadreFond = nullptr;
    ui::Panel* Note = nullptr;
    QPushButton* Sortie_module = nullptr;

    QMenu* fichier = nullptr;
    QAction* quitte = nullptr;
    QMenu* aaaa = nullptr;
    QAction* maide = nullptr;
    QAction* propos = nullptr;
};
