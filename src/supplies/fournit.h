#pragma once
// The supplies module: opened by the start module with CodeModule 8, left
// through QuitterModule back to the start module. The catalogue's articles on
// the card saisie (Data1 on Fournit1), the supplier card Fd_F (Data2 on
// Fournisseur) and the list view cadreListe. Files: fournit.cpp (controls, load, leaving),
// fournit_fiche.cpp (the article card), fournit_tva.cpp (VAT rates, price including VAT),
// fournit_fournisseur.cpp (supplier card and chooser), fournit_liste.cpp (lists, selections,
// sorts), fournit_commande.cpp (purchase orders, stock movements).
#include "kernel/modules.h"
#include <QVariantList>
#include <array>
#include <vector>

class QAction;
class QLabel;
class QLineEdit;
class QListWidget;
class QMenu;
class QPlainTextEdit;
class QPushButton;
class QTableWidget;
namespace ui {
class DataControl;
class Label;
class Panel;
} // namespace ui

class Fournit : public FormulaireModule {
    Q_OBJECT
public:
    Fournit();
    void Form_Load() override;
    void DisposePanneaux();
    void QuitterModule() override;

    // The article card.
    void C_nouveau_Click();
    void C_valider_Click();
    void C_supprimer_Click();
    void Classification_Click(int i);
    void GardeChamp();
    void nombre_LostFocus();
    void c_toutselectionner_Click();

    // Lists, selections and sorts.
    void ListeToutes() { Lister(0); }
    void ListeStockNonNul() { Lister(1); }
    void ListeStockNul() { Lister(2); }
    void ListeTout();
    void RetourFormulaire();
    void RafraichitListe();
    void SelectionReference();
    void SelectionNom();
    void SelectionFournisseur();
    void SelectionQuantite();
    void Selection(const QString& source, const QVariantList& parametres = {});
    void imprim_Click();

    // Orders and stock.
    void PasserCommande();
    void BonCommande(bool rtf);
    void MiseAZeroCommandes() { MouvementCommandes(false); }
    void StockerCommandes() { MouvementCommandes(true); }

    // VAT.
    void CalculePrixTTC();
    void Code_TVA_LostFocus();
    void MenuTaux(int n);

    // Supplier card and chooser.
    void OuvreFicheFournisseur();
    void NouveauFournisseur();
    // false when the supplier was changed meanwhile: it is shown as it now is, with what the
    // user typed, for the user to check.
    bool ValideFicheFournisseur();
    void AnnuleFicheFournisseur();
    void FermerFicheFournisseur();
    void Supprimer_F_Click();
    void RemplitChoixFournisseurs();
    void ChoixFournisseur();
    void OuvreChoixFournisseur();
    // Opened by the keyboard: on the first line, or on the first that letter begins.
    void OuvreChoixFournisseur(const QString& lettre);

    // The ten classification labels and the values they write.
    static constexpr int NombreClasses = 10;
    struct Classe {
        const char* nom;
        const char* legende;
        const char* valeur;
    };
    static const std::array<Classe, NombreClasses> Classes;

    // Form state.
    short ModeListe = 0; // 0 at load, 1 card, 2 list
    int TypeListe = 0; // 0 every article, 1 stock not zero, 2 stock zero
    bool BaseVide = false;
    int AjoutFourniture = 0;
    int AjoutFournisseur = 0;
    float TamponTVA = 0; // the record last read from or written to TVA.ini

    // Card.
    ui::Panel* saisie = nullptr;
    ui::Panel* Panel3D7 = nullptr;
    QLabel* Label6 = nullptr;
    std::array<ui::Label*, NombreClasses> classes{};
    ui::Panel* Panel3D8 = nullptr;
    QLineEdit* Fourniture = nullptr;
    ui::Panel* Panel3D3 = nullptr;
    QLineEdit* classification = nullptr;
    ui::Panel* Panel3D2 = nullptr;
    QLineEdit* datemvt = nullptr;
    ui::Panel* Panel3D5 = nullptr;
    QLineEdit* reference = nullptr;
    ui::Panel* Panel3D4 = nullptr;
    QLabel* Label5 = nullptr;
    QLineEdit* nombre = nullptr;
    ui::Panel* Panel3D14 = nullptr;
    QLabel* Prixttc = nullptr;
    ui::Panel* Panel3D13 = nullptr;
    QLineEdit* Code_TVA = nullptr;
    ui::Panel* Panel3D6 = nullptr;
    QLabel* Label4 = nullptr;
    QPlainTextEdit* description = nullptr;
    ui::Panel* FondFourn = nullptr;
    QLabel* Label18 = nullptr;
    QLineEdit* Fournisseur = nullptr;
    QLabel* Label19 = nullptr;
    QLineEdit* Code_Fournisseur = nullptr;
    QListWidget* choix_fournisseur = nullptr;
    ui::Panel* Panel3D9 = nullptr;
    QLabel* Label20 = nullptr;
    QLineEdit* Ref_F = nullptr;
    QLabel* Label21 = nullptr;
    QLineEdit* Prix_ht = nullptr;
    QPushButton* opt_fourn = nullptr;
    ui::Panel* Panel3D15 = nullptr;
    QLineEdit* Text2 = nullptr;
    QLineEdit* Nbr_commande = nullptr;
    QPushButton* Command3D3 = nullptr;
    QPushButton* Commander = nullptr;
    QPushButton* Comm_a0 = nullptr;
    QPushButton* Stock_comm = nullptr;
    ui::Panel* Panel3D17 = nullptr;
    QPushButton* Liste = nullptr;
    QPushButton* Command3D1 = nullptr;
    QPushButton* stock0 = nullptr;
    QPushButton* stocknon0 = nullptr;
    ui::DataControl* Data1 = nullptr;
    QPushButton* C_nouveau = nullptr;
    QPushButton* C_valider = nullptr;
    QPushButton* C_supprimer = nullptr;
    QPushButton* Rzoom1 = nullptr;
    QPushButton* Quitter = nullptr;
    ui::Panel* Note = nullptr;

    // List view.
    ui::Panel* cadreListe = nullptr;
    ui::Panel* Panel3D11 = nullptr;
    ui::Panel* Panel3D12 = nullptr;
    QTableWidget* List1 = nullptr;
    ui::Panel* Note2 = nullptr;
    QPushButton* B_Quitte = nullptr;
    QPushButton* imprim = nullptr;
    QPushButton* listeTout = nullptr;
    QPushButton* Stock01 = nullptr;
    QPushButton* Command3D2 = nullptr;
    QPushButton* Stockdif01 = nullptr;
    QPushButton* Rzoom2 = nullptr;
    QPushButton* RetourForm = nullptr;

    // Supplier card.
    ui::Panel* Fd_F = nullptr;
    QLineEdit* NomF = nullptr;
    QLineEdit* CodeF = nullptr;
    QLineEdit* Adresse1F = nullptr;
    QLineEdit* Adresse2F = nullptr;
    QLineEdit* CodePF = nullptr;
    QLineEdit* VilleF = nullptr;
    QLineEdit* TelephoneF = nullptr;
    QLineEdit* FaxF = nullptr;
    QLineEdit* EMailF = nullptr;
    ui::DataControl* Data2 = nullptr;
    QPushButton* Ajouter_F = nullptr;
    QPushButton* Supprimer_F = nullptr;
    QPushButton* Valider_F = nullptr;
    QPushButton* Fermer_F = nullptr;

    // Menus.
    QMenu* c_fichier = nullptr;
    QAction* c_quitter = nullptr;
    QMenu* c_edition = nullptr;
    QMenu* c_selectionner = nullptr;
    QMenu* sel1 = nullptr;
    std::array<QAction*, NombreClasses> sele{};
    QAction* sel2 = nullptr;
    QAction* sel3 = nullptr;
    QAction* sel4 = nullptr;
    QAction* UnF = nullptr;
    QAction* rien1 = nullptr;
    QAction* c_toutselectionner = nullptr;
    QMenu* c_trier = nullptr;
    std::array<QAction*, 5> tris{};
    QMenu* c_affichage = nullptr;
    QMenu* c_liste = nullptr;
    QAction* AfT = nullptr;
    QAction* AfZ = nullptr;
    QAction* AfDZ = nullptr;
    QAction* c_formulaire = nullptr;
    QMenu* command = nullptr;
    QAction* pasCom = nullptr;
    QAction* M0C = nullptr;
    QAction* SlaC = nullptr;
    QMenu* tva = nullptr;
    std::array<QAction*, 5> tvaN{};
    QMenu* aaaa = nullptr;
    QAction* maide = nullptr;
    QAction* C_propos = nullptr;

private:
    void construitFiche();
    void construitFournisseur();
    void construitMenus();
    void construitListe();
    void Lister(int type);
    void MouvementCommandes(bool stocker);
    // The card's buttons and navigator enabled again after a store or a failed
    // one; an empty table keeps them off.
    void boutonsActifs();
    // A refused Valider said, followed by the words naming the box at fault (CaseFautive); the
    // card stays as it was, with what was typed.
    void erreurValidation(int numero, const QString& description, const QString& caseFautive);
    bool articleCourant() const;
    // While a walk moves Data1 over the articles, the card is not priced (a normalised price
    // would be written by the next move).
    bool parcours_ = false;
    // "Supprimer une fiche" asked, naming the record, then the row shown deleted; true when it is
    // gone.
    bool supprimeFiche(ui::DataControl* donnees, const QString& nom, const QString& precision);
};
