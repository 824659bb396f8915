#pragma once
// The page "Fichiers .INI" of the start module's parameters: the lookup bases of the pupil
// form (towns, lieux-dits, streets, doctors), shown, added to and pruned.
#include <QByteArray>
#include <QList>
#include <QWidget>

class HoteParametres;
class QFrame;
class QLabel;
class QListWidget;
class QPushButton;
namespace ui {
class Panel;
}

class OngletBases : public QWidget {
    Q_OBJECT
public:
    OngletBases(HoteParametres& depart, QWidget* parent);

    // Shows base 2 towns, 3 lieux-dits, 4 streets, 5 doctors (BaseAffichee).
    void AfficheBase(int base);
    void Command2_Click(); // add
    void Command1_Click(); // delete the selected entries

    QLabel* Label2 = nullptr;
    QFrame* Shape2 = nullptr;
    QPushButton* Ovilles = nullptr;
    QPushButton* Olieux = nullptr;
    QPushButton* Orues = nullptr;
    QPushButton* Omedecins = nullptr;
    ui::Panel* Panel3D11 = nullptr;
    ui::Panel* NomCombo = nullptr;
    QListWidget* List1 = nullptr;
    QPushButton* Command2 = nullptr;
    QPushButton* Command1 = nullptr;

private:
    HoteParametres& depart_;
};
