#pragma once
// The accounts module: opened by the start module with CodeModule 9, left through
// QuitterModule back to the start module. The form holds the controls and the state of the
// tabs; what they do to the four files lives in the plain units beside it (operations.h,
// reparation.h, creation.h). finans.cpp: the load, the tabs, the menus; finanssaisie.cpp: the
// tab "Saisies" (entry, browsing, pointing, deletion).
#include "accounts/operations.h"
#include "frame/modules.h"

class QAction;
class QCheckBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QMenu;
class QPushButton;
class QRadioButton;
class QTabWidget;
namespace ui {
class DatePicker;
class Panel;
}

class Finans : public FormulaireModule {
    Q_OBJECT
public:
    Finans();
    void Form_Load() override;
    void CentreCadre();
    void QuitterModule() override;
    void ChangeOnglet();
    void ReparationBases();

    // Tab "Saisies": browsing, pointing and deletion.
    void AffichePremiereOperation();
    void AfficheOperation(const FicheOperation& op);
    void suivant_Click();
    void precedent_Click();
    void pointer_Click();
    void supprimer_Click();
    // Tab "Saisies": entry.
    void NouvelleOperation();
    void RemplitListesChoix();
    void ViderSaisie();
    void Seuros_Click();
    void Sfrancs_Click();
    void Valider_Click();
    void Annulop_Click();
    void MiseAZero_Click();

    FichiersFinanciers fichiers() const;

    // TauxEuro (6.55957) is vb's exact rate. The operation shown, 0 when none.
    int NumOperation = 0;

    ui::Panel* CadreFond = nullptr;
    QTabWidget* Ongletgen = nullptr;
    ui::Panel* Note = nullptr;
    QPushButton* Sortie_module = nullptr;

    // Tab "Saisies".
    ui::Panel* Panel3D2 = nullptr;
    QPushButton* ajouter = nullptr;
    QPushButton* Valider = nullptr;
    QPushButton* precedent = nullptr;
    QPushButton* suivant = nullptr;
    QPushButton* pointer = nullptr;
    QPushButton* supprimer = nullptr;
    QPushButton* Annulop = nullptr;
    ui::Panel* SSPanel1 = nullptr;
    QRadioButton* AfficheTous = nullptr;
    QRadioButton* AffichePointes = nullptr;
    QRadioButton* AfficheNonPointes = nullptr;
    QPushButton* compte2 = nullptr;
    QPushButton* Organisme2 = nullptr;
    QPushButton* Chapitre2 = nullptr;
    QLineEdit* compte = nullptr;
    QLineEdit* Organisme = nullptr;
    QLineEdit* Chapitre = nullptr;
    QListWidget* ChoixCt = nullptr;
    QListWidget* Choixorg = nullptr;
    QListWidget* ChoixCp = nullptr;
    ui::Panel* saisies = nullptr;
    ui::DatePicker* datope = nullptr;
    QLineEdit* reference = nullptr;
    QLineEdit* But = nullptr;
    QLineEdit* libelle = nullptr;
    QCheckBox* marque = nullptr;
    QGroupBox* Frame1 = nullptr;
    QLabel* Label16 = nullptr;
    QPushButton* Seuros = nullptr;
    QPushButton* Sfrancs = nullptr;
    ui::Panel* mouvement = nullptr;
    ui::Panel* Soldes = nullptr;
    QLabel* Label1 = nullptr;
    ui::Panel* ComSol = nullptr;
    ui::Panel* OrgSol = nullptr;
    ui::Panel* ChaBil = nullptr;
    ui::Panel* SolCom = nullptr;
    ui::Panel* SolOrg = nullptr;
    ui::Panel* BilCha = nullptr;
    ui::Panel* SolComEur = nullptr;
    ui::Panel* SolOrgEur = nullptr;
    ui::Panel* SolChaEur = nullptr;

    // Tab "Paramètres divers".
    QPushButton* MiseAZero = nullptr;
    QGroupBox* SSFrame1 = nullptr;
    QCheckBox* Eff1 = nullptr;
    QCheckBox* Eff2 = nullptr;
    QCheckBox* Eff3 = nullptr;
    QLabel* Label44 = nullptr;
    QLabel* Label43 = nullptr;

    QMenu* fichier = nullptr;
    QAction* quitte = nullptr;
    QMenu* para = nullptr;
    QAction* M_Reparation = nullptr;
    QAction* para4 = nullptr;
    QMenu* afficher = nullptr;
    QAction* M_Saisie = nullptr;
    QMenu* aaaa = nullptr;
    QAction* maide = nullptr;
    QAction* propos = nullptr;

private:
    void construitSaisies(QWidget* page);
    void construitParametres(QWidget* page);
    void construitMenus();
    void choisit(int i, int ligne);
    void etatParcours();
    void annuleSaisie();
    OptionAffichage option() const;
    void bouge(int pas);

    bool enSaisie_ = false;
    bool affichee_ = false;  // an operation of the file is shown
    ChoixSaisie choix_;      // the entry's own record numbers
    int ongletPrecedent_ = 0;
};
