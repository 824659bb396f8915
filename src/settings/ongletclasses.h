#pragma once
// The page "Classes et Enseignants" of the start module's parameters: the classes in its
// upper half, the teachers in its lower half, edited through the teacher panel. The start
// module keeps the shared state (NumeroEnseignant, the main panel hidden while the teacher
// panel is open); the files' work is done by classes.h and enseignants.h.
#include "settings/ficheenseignant.h"
#include "settings/listesfichiers.h"
#include <QWidget>

class HoteParametres;
class PanneauEnseignant;
class QGroupBox;
class QLabel;
class QListWidget;
class QPushButton;

class OngletClasses : public QWidget {
    Q_OBJECT
public:
    OngletClasses(HoteParametres& depart, PanneauEnseignant& panneau, QWidget* parent);

    // ListClas and the class list of NomClasse from classe.ini.
    void RemplitListesClasses();
    // ListEns from listens2.ini.
    void RemplitListEns();

    void AjoutClasse();
    void ModifierClas_Click();
    void SupprimerClas_Click();
    void AjoutEns_Click();
    void ModifEns_Click();
    void SupprEns_Click();
    void Sauver__Click();
    void Annuler__Click();

    QGroupBox* Shape8 = nullptr;
    QLabel* Label20 = nullptr;
    QListWidget* ListClas = nullptr;
    QLabel* Label21 = nullptr;
    QPushButton* AjouterClas = nullptr;
    QPushButton* ModifierClas = nullptr;
    QPushButton* SupprimerClas = nullptr;
    QGroupBox* Shape1 = nullptr;
    QLabel* Label26 = nullptr;
    QListWidget* ListEns = nullptr;
    QLabel* Label23 = nullptr;
    QPushButton* AjoutEns = nullptr;
    QPushButton* ModifEns = nullptr;
    QPushButton* SupprEns = nullptr;

private:
    // The teacher panel in place of the main panel, or the other way round.
    void ouvrePanneau(bool ouvert);
    // Asked after a save refused because another program wrote over the teacher opened: his
    // record as it now is, or his absence, said; true to write what was typed again.
    bool AutreVersionEnseignant();

    HoteParametres& depart_;
    PanneauEnseignant& panneau_;
    // The teacher opened in the panel as read then: the save finds it again by it.
    FicheEnseignant enseignantOuvert_;
    LigneMontree ligneEnseignant_; // the teacher opened, as it was read then
};
