#pragma once
// The supplies module: opened by the start module with CodeModule 8, left
// through QuitterModule back to the start module. The catalogue's articles on
// the card saisie (Data1 on Fournit1), the supplier card Fd_F (Data2 on
// Fournisseur) and the list view cadreListe. Files: fournit.cpp (controls,
// load, leaving), fournit_fiche.cpp (the article card), fournit_tva.cpp (VAT
// rates, price including VAT), fournit_fournisseur.cpp (supplier card and
// chooser).
#include "frame/modules.h"
#include <array>

class QAction;
class QLabel;
class QLineEdit;
class QListWidget;
class QMenu;
class QPlainTextEdit;
class QPushButton;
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
    // Lists come with the list view: in list mode the listing is run again.
    void RafraichitListe();

    // VAT.
    void CalculePrixTTC();
    void Code_TVA_LostFocus();
    void MenuTaux(int n);

    // Supplier card and chooser.
    void OuvreFicheFournisseur();
    void NouveauFournisseur();
    void ValideFicheFournisseur();
    void AnnuleFicheFournisseur();
    void FermerFicheFournisseur();
    void Supprimer_F_Click();
    void RemplitChoixFournisseurs();
    void ChoixFournisseur();
    void OuvreChoixFournisseur();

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

    // List view (filled with the lists).
    ui::Panel* cadreListe = nullptr;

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
    QAction* c_toutselectionner = nullptr;
    QMenu* tva = nullptr;
    std::array<QAction*, 5> tvaN{};
    QMenu* aaaa = nullptr;
    QAction* maide = nullptr;
    QAction* C_propos = nullptr;

private:
    void construitFiche();
    void construitFournisseur();
    void construitMenus();
    // The card's buttons and navigator enabled again after a store or a failed
    // one; an empty table keeps them off.
    void boutonsActifs();
    void erreurValidation(int numero, const QString& description);
    bool articleCourant() const;
    // "Supprimer une fiche" asked, then the row shown deleted; true when it was.
    bool supprimeFiche(ui::DataControl* donnees);
};
