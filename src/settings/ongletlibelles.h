#pragma once
// The page "Libellés et champs divers" of the start module's parameters: the school labels,
// address, e-mail, free-field captions and school code of parascol.ini, on the four pages of
// the sub-tab control OngletLib, saved by SauveEcole.
#include <QWidget>
#include <array>

class HoteParametres;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QTabWidget;

class OngletLibelles : public QWidget {
    Q_OBJECT
public:
    OngletLibelles(HoteParametres& depart, QWidget* parent);

    void ChargeLibelles();
    void SauveEcole_Click();

    QTabWidget* OngletLib = nullptr;
    QPlainTextEdit* Libellecole1 = nullptr;
    QPlainTextEdit* libellecole2 = nullptr;
    QPlainTextEdit* adresse1 = nullptr;
    QPlainTextEdit* adresse2 = nullptr;
    QLineEdit* CodeEtVille = nullptr;
    QLineEdit* TeleFax = nullptr;       // "TéléFax"
    QLineEdit* Entetecole = nullptr;
    std::array<QLineEdit*, 4> Div{};    // Div1 .. Div4
    QLineEdit* EMail = nullptr;
    QLineEdit* RNE = nullptr;
    QLabel* Label14 = nullptr;
    QPushButton* SauveEcole = nullptr;

private:
    // The box of record n (1 to 13).
    QWidget* boite(int n) const;
    // What each box showed once loaded (index = record), for a save of the user's changes only.
    std::array<QString, 14> affiches_;
    bool chargees_ = false;
    HoteParametres& depart_;
};
