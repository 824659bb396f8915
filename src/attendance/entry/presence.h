#pragma once
// The attendance module: opened by the start module on its choice of service, or with
// CodeModule 3 for the daily management; left through QuitterModule back to the start module.
#include "frame/modules.h"

class QAction;
class QLabel;
class QMenu;
class QPushButton;
namespace ui {
class Panel;
}

class Presence : public FormulaireModule {
    Q_OBJECT
public:
    Presence();
    void Form_Load() override;
    void DisposePanneaux();
    // The screen of the service in CodeModule (3 to 7).
    void PrepareService();
    void RetourChoix();
    void QuitterModule() override;

    // Choice of service.
    ui::Panel* ChoixGestion = nullptr;
    QPushButton* Quitmodule = nullptr;
    // Buttons of the chosen service.
    ui::Panel* boutons = nullptr;
    QPushButton* Sortie_module = nullptr;

    QMenu* quit = nullptr;
    QAction* Quittemodule = nullptr;
    QMenu* aaaa = nullptr;
    QAction* maide = nullptr;
    QAction* propos = nullptr;
};

// Declares the attendance forms to the registry (called once by the program).
void EnregistreFormulairesPresences();
