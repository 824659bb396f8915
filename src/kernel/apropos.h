#pragma once
// The about box: the first window of a run, greeting the user; its OK button shows today's
// alarms of the notepad and, at program start, hands over to the start module. Shown again
// by the "A &Propos" menu items of every module. enrolpad's box names the pre-enrolment
// module, has neither the information lines nor the rights notice, and its OK loads nothing.
#include "ui/form.h"
#include <array>

class QFrame;
class QLabel;
class QPlainTextEdit;
class QPushButton;
namespace ui {
class Label;
class Panel;
}

class APROPOSDE : public ui::Form {
    Q_OBJECT
public:
    enum class Programme { Principal, Preinscriptions };
    explicit APROPOSDE(Programme programme = Programme::Principal);
    void Form_Load() override;
    void AfficheBonjour();

    // Handlers.
    void Command3D1_Click();
    void Label2_Click();
    void Command1_Click();

    const Programme programme;
    ui::Panel* Cadre = nullptr;
    ui::Panel* Panel3D1 = nullptr;
    QLabel* Label1 = nullptr;
    QFrame* Line1 = nullptr;
    std::array<QLabel*, 2> Label9{};
    ui::Panel* Bonjour = nullptr;
    ui::Panel* Note = nullptr;
    ui::Label* Label2 = nullptr;
    QPushButton* Command3D1 = nullptr;
    // Principal only (null in the pre-enrolment box).
    QPlainTextEdit* Text1 = nullptr;
    QPushButton* Command1 = nullptr;
    // Preinscriptions only (null in the main box).
    ui::Panel* Panel3D3 = nullptr;
    ui::Panel* Panel3D4 = nullptr;

private:
    void construitPrincipal();
    void construitPreinscriptions();

protected:
    // The box has no control box: only its OK button leaves it.
    void closeEvent(QCloseEvent* e) override;
};
