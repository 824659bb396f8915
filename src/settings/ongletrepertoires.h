#pragma once
// The page "Répertoires " of the start module's parameters: the program and data folders and
// the CD-ROM letter, each changed from its button and written at once into its record of
// PERLIN32.INI.
#include <QWidget>

class HoteParametres;
class QLabel;
class QLineEdit;
class QPushButton;
namespace ui {
class Form;
}

class OngletRepertoires : public QWidget {
    Q_OBJECT
public:
    OngletRepertoires(HoteParametres& depart, QWidget* parent);

    void AfficheRepertoires();
    void modifdon_Click();
    void parcourir_Click();
    void Modifprog_Click();
    void ModifCDROM_Click();

    QLabel* Label1 = nullptr;
    QLineEdit* Programmes = nullptr;
    QPushButton* Modifprog = nullptr;
    QLabel* Label3 = nullptr;
    QLineEdit* Donnees = nullptr; // "Données"
    QPushButton* modifdon = nullptr;
    QPushButton* parcourir = nullptr;
    QLabel* Label10 = nullptr;
    QLineEdit* CDRM = nullptr;
    QPushButton* ModifCDROM = nullptr;

private:
    // The new data folder written as record 1, shown, and checked.
    void adopteDonnees();
    HoteParametres& depart_;
};

// The page "Logiciel d'Impression": the program printed documents are handed to
// (logicimp.ini), chosen with the file dialog.
class OngletImpression : public QWidget {
    Q_OBJECT
public:
    OngletImpression(ui::Form& depart, QWidget* parent);

    void LitLogicImp();
    void ChoisitLogicImp();

    QLabel* Label4 = nullptr;
    QLabel* Label5 = nullptr;
    QLineEdit* AffLogImp = nullptr;
    QPushButton* ModifLogImp = nullptr;
};
