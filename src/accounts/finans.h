#pragma once
// The accounts module: opened by the start module with CodeModule 9, left through
// QuitterModule back to the start module. The form holds the controls and the state of the
// tabs; what they do to the four files lives in the plain units beside it (operations.h,
// reparation.h, creation.h, parametrage.h, listes.h, bilans.h). finans.cpp: the load, the
// tabs, the menus, the print; finanssaisie.cpp: the tab "Saisies" (entry, browsing, pointing,
// deletion); finansfiches.cpp: the tabs "Comptes", "Classes", "Chapitres"; finanslistes.cpp:
// the tab "Listes des Opérations"; finansbilans.cpp: the tab "Bilans et soldes".
#include "accounts/bilans.h"
#include "accounts/operations.h"
#include "kernel/modules.h"
#include <QStringList>

class QAction;
class QCheckBox;
class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QMenu;
class QPushButton;
class QPlainTextEdit;
class QRadioButton;
class QTabWidget;
class QTableWidget;
class QTextEdit;
namespace ui {
class DatePicker;
class Label;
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

    // Tabs "Comptes", "Classes", "Chapitres".
    void ChargeListeComptes();
    void ChargeListeClasses();
    void ChargeListeChapitres();
    void ChargeListe(Fichier f);
    void ClicListe(Fichier f);
    void AjouteFiche_Click(Fichier f);
    void ModifieFiche_Click(Fichier f);
    void SupprimeFiche_Click(Fichier f);

    // Tab "Listes des Opérations".
    void OngletListes();
    void DimensionneGrilleListe();
    void RemplitCriteresListe();
    void Combo1_Click();
    void OK_Click();
    void ListeToutesOperations();
    void ListeParCompte();
    void ListeParClasse();
    void ListeParChapitre();

    // Tab "Bilans et soldes".
    void OngletBilans();
    void ComboBil_Click();
    void BilanGeneral();
    void BilanTousComptes();
    void BilanToutesClasses();
    void BilanTousChapitres();
    void ProposeComptes();
    void ProposeClasses();
    void ProposeChapitres();
    void BilanCompte(int p);
    void BilanClasse(int p);
    void BilanChapitre(int p);

    // Hands ~liste.txt, the last list or bilan written, to the word processor.
    void OuvreListeTexte();

    FichiersFinanciers fichiers() const;

    // The lines last clicked in the tabs "Comptes", "Classes", "Chapitres", from 0. The entry
    // keeps its own record numbers: a line clicked here never reaches an operation.
    int NumCompte = 0;
    int NumClasse = 0;
    int NumChapitre = 0;
    // What a pick in ComboBil means: 0 the type list, 1 to 3 the names of accounts, classes,
    // chapters.
    int ModeBilan = 0;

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
    ui::Label* Label1 = nullptr;
    ui::Panel* ComSol = nullptr;
    ui::Panel* OrgSol = nullptr;
    ui::Panel* ChaBil = nullptr;
    ui::Panel* SolCom = nullptr;
    ui::Panel* SolOrg = nullptr;
    ui::Panel* BilCha = nullptr;
    ui::Panel* SolComEur = nullptr;
    ui::Panel* SolOrgEur = nullptr;
    ui::Panel* SolChaEur = nullptr;

    // Tab "Comptes".
    QLabel* Label15 = nullptr;
    QListWidget* ListCom = nullptr;
    QLineEdit* Com_nom = nullptr;
    QLineEdit* Com_somme = nullptr;
    QPushButton* SupprimeCom = nullptr;
    QPushButton* AjouteCom = nullptr;
    QPushButton* ValidModifCom = nullptr;
    // Tab "Classes".
    QLabel* Label2 = nullptr;
    QListWidget* ListOr = nullptr;
    QLineEdit* Org_nom = nullptr;
    QLineEdit* Org_somme = nullptr;
    QPushButton* ajoutOr = nullptr;
    QPushButton* SupprimOr = nullptr;
    QPushButton* ModifOr = nullptr;
    // Tab "Chapitres".
    QLabel* Label14 = nullptr;
    QListWidget* ListCha = nullptr;
    QPlainTextEdit* Cha_nom = nullptr;
    QLineEdit* Cha_somme = nullptr;
    QPushButton* AjoutCha = nullptr;
    QPushButton* SupprimeCha = nullptr;
    QPushButton* ValidModifCha = nullptr;

    // Tab "Listes des Opérations".
    ui::Panel* Panel3D11 = nullptr;
    QComboBox* Combo1 = nullptr;
    QComboBox* Combo2 = nullptr;
    QRadioButton* Toutes = nullptr;
    QRadioButton* pointees = nullptr;
    QRadioButton* Nonpointees = nullptr;
    QPushButton* OK = nullptr;
    ui::Panel* Panel3D12 = nullptr;
    ui::Panel* Panel3D14 = nullptr;
    QTableWidget* GrilListe = nullptr;
    ui::Panel* TotalListe = nullptr;
    QPushButton* imp_liste = nullptr;
    QPushButton* QuitteMod2 = nullptr;

    // Tab "Bilans et soldes".
    QLabel* ordre = nullptr;
    QComboBox* ComboBil = nullptr;
    ui::Panel* Panel3D6 = nullptr;
    ui::Panel* AffBilTitre = nullptr;
    QTextEdit* AffBil = nullptr;
    QPushButton* Imp_Soldes = nullptr;
    QPushButton* QuitteMod = nullptr;

    // Tab "Paramètres divers".
    QPushButton* MiseAZero = nullptr;
    QGroupBox* SSFrame1 = nullptr;
    QCheckBox* Eff1 = nullptr;
    QCheckBox* Eff2 = nullptr;
    QCheckBox* Eff3 = nullptr;
    QLabel* Label44 = nullptr;
    QLabel* Label43 = nullptr;

    QMenu* fichier = nullptr;
    QAction* M_Imprimer = nullptr;
    QAction* quitte = nullptr;
    QMenu* para = nullptr;
    QAction* M_Reparation = nullptr;
    QAction* para1 = nullptr;
    QAction* para2 = nullptr;
    QAction* Para3 = nullptr;
    QAction* para4 = nullptr;
    QMenu* afficher = nullptr;
    QAction* M_Saisie = nullptr;
    QAction* M_Soldes = nullptr;
    QAction* M_listOpe = nullptr;
    QMenu* aaaa = nullptr;
    QAction* maide = nullptr;
    QAction* propos = nullptr;

private:
    void construitSaisies(QWidget* page);
    void construitParametres(QWidget* page);
    void construitFiches(QWidget* comptes, QWidget* classes, QWidget* chapitres);
    void construitListes(QWidget* page);
    void construitBilans(QWidget* page);
    struct ControlesFiches {
        QListWidget* liste;
        QWidget* nom;
        QLineEdit* somme;
        QPushButton* ajoute;
        QPushButton* supprime;
        QPushButton* modifie;
        int* ligne;
    };
    ControlesFiches controles(Fichier f);
    static void colore(std::initializer_list<QWidget*> controles, unsigned rgb);
    void listeOperations(Fichier critere);
    void montreEtat(const Etat& e);
    void restaureTypes();
    void proposeNoms(Fichier f);
    void bilanUn(Fichier f, int p);
    void bilanTous(Fichier f);
    void construitMenus();
    void choisit(int i, int ligne);
    void etatParcours();
    void annuleSaisie();
    // The one gate of every action that would end an entry (a tab, an option, leaving): an entry
    // with nothing typed ends, one with something typed ends only if the user agrees to drop it
    // ("Non" keeps it). True when no entry is open any more.
    bool saisieReglee();
    // Something typed, chosen or ticked since "Ajouter".
    bool saisieTapee() const;
    QStringList contenuSaisie() const;
    // The entry's boxes take the keys only during an entry: an operation browsed is only shown.
    void ouvreBoites(bool saisie);
    void choisitOption(QRadioButton* o);
    OptionAffichage option() const;
    void bouge(int pas);
    // After a deletion or a refusal: the operation now at number n under the option, else the
    // nearest one before it, else the first.
    void AfficheProche(int n);

    bool enSaisie_ = false;
    bool affichee_ = false;  // an operation of the file is shown
    QByteArray enregistrementAffiche_; // its record as read: pointing and deletion find it by it
    LigneMontree ligneAffichee_;       // its twins in the file then
    ChoixSaisie choix_;      // the entry's own record numbers
    QStringList saisieVide_; // the entry as "Ajouter" left it
    QRadioButton* optionCochee_ = nullptr; // the display option the operations shown follow
    int ongletPrecedent_ = 0;
};
