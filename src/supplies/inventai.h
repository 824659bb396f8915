#pragma once
// The inventory module: the school's equipment in INVENTAI of inventa2.mdb, one
// data control Data1 under two views, the item card (saisie) and the list
// (cadreListe). Opened by the start module with CodeModule 7, left through
// QuitterModule back to it.
//
// inventai.cpp builds the form, the card and its commands; inventai_edition.cpp
// holds the selections, sorts, searches and the list. The list's rows and the
// searches' values are plain functions (namespace inventaire) below.
#include "kernel/modules.h"
#include "supplies/listearticles.h"
#include <QString>
#include <QVariant>
#include <array>
#include <vector>

class QAction;
class QCheckBox;
class QLabel;
class QLineEdit;
class QMenu;
class QPlainTextEdit;
class QPushButton;
class QTableWidget;
namespace ui {
class DataControl;
class Label;
class Panel;
} // namespace ui

namespace inventaire {

// A class label's caption and the value its click writes.
struct Classe {
    const char* legende;
    const char* valeur;
};
extern const std::array<Classe, 12> Classes;

// The row and the line of an item from its inventory number, class, name and
// number of pieces (Null as an empty QVariant).
fournitures::LigneListe Ligne(const QVariant& numinv, const QVariant& classification, const QVariant& objet,
                              const QVariant& nombre);

// The record source of a class selection: the value as a quoted literal.
QString SourceClasse(const QString& valeur);

// The number a search by number or by value binds: the answer read whole as a
// number (blanks around it, a sign, "." for decimals). Otherwise raises what
// the query holding it would: 3061 for a name (a letter first, then letters,
// digits and "_"), 3075 for anything else.
double NombreRecherche(const QString& reponse);

} // namespace inventaire

class inventai : public FormulaireModule {
    Q_OBJECT
public:
    inventai();
    void Form_Load() override;
    void DisposePanneaux();
    void QuitterModule() override;

    // Card.
    void Nouveau_Click();
    void Valider_Click();
    void Supprimer_Click();
    void Garde(bool activeValider);
    // A box changed by the user: Valider turns on.
    void ModifieFiche();
    void Classe_Click(int i);
    void FormateDateEntree();
    void VueFormulaire();

    // Edition and the list (inventai_edition.cpp).
    void AfficheListe();
    void RafraichitListe();
    void ChangeSource(const QString& source);
    enum class Recherche { Numero, Materiel, Valeur };
    void Cherche(Recherche r);
    void imprim_Click();

    // Form state.
    qint16 ModeListe = 0;
    bool BaseVide = false;
    int AjoutEnCours = 0;

    ui::Panel* saisie = nullptr;
    ui::Panel* Panel3D1 = nullptr;
    QLabel* Label1 = nullptr;
    QLineEdit* numinv = nullptr;
    ui::Panel* Panel3D2 = nullptr;
    QLabel* Label2 = nullptr;
    QLineEdit* Date_entree = nullptr;
    ui::Panel* Panel3D9 = nullptr;
    QLabel* Label21 = nullptr;
    QLineEdit* c_sortie = nullptr;
    ui::Panel* Panel3D8 = nullptr;
    QLabel* Label7 = nullptr;
    QLineEdit* Objet = nullptr;
    QLabel* Label20 = nullptr;
    QLineEdit* nbr = nullptr;
    ui::Panel* Panel3D3 = nullptr;
    QLabel* Label3 = nullptr;
    QLineEdit* classification = nullptr;
    ui::Panel* Panel3D6 = nullptr;
    QLabel* Label4 = nullptr;
    QPlainTextEdit* description = nullptr;
    ui::Panel* Panel3D4 = nullptr;
    QLabel* Label5 = nullptr;
    QLineEdit* valeur = nullptr;
    ui::Panel* Panel3D5 = nullptr;
    QCheckBox* Check13D1 = nullptr;
    ui::Panel* Panel3D7 = nullptr;
    QLabel* Label6 = nullptr;
    std::array<ui::Label*, 12> LabelsClasses{}; // Label8 to Label19
    ui::DataControl* Data1 = nullptr;
    QPushButton* Nouveau = nullptr;
    QPushButton* Valider = nullptr;
    QPushButton* Supprimer = nullptr;
    QPushButton* Liste = nullptr;
    QPushButton* Quitter = nullptr;
    ui::Panel* Note = nullptr;

    ui::Panel* cadreListe = nullptr;
    ui::Panel* Panel3D11 = nullptr;
    ui::Panel* Panel3D12 = nullptr;
    QTableWidget* List1 = nullptr;
    QPushButton* imprim = nullptr;
    QPushButton* B_Quitte = nullptr;
    QPushButton* RetourForm = nullptr;
    ui::Panel* Note2 = nullptr;

    QMenu* A_Fichier = nullptr;
    QAction* A_Quitter = nullptr;
    QMenu* A_Edition = nullptr;
    QMenu* A_Affichage = nullptr;
    QAction* A_Formulaire = nullptr;
    QAction* A_Liste = nullptr;
    QMenu* aaaa = nullptr;
    QAction* maide = nullptr;
    QAction* A_propos = nullptr;

private:
    void construitFiche();
    void construitListe();
    void construitMenus();
    void construitEdition();
    // Data1 run again; a new item it drops puts the card back in its browsing
    // state.
    // abandonne: what is typed is dropped (a refusal said), not written first.
    // garde: a change of view or of selection, which leaves the item shown on the card when the
    // new set still holds it.
    void rafraichit(bool abandonne = false, bool garde = false);
    void etatNavigation();
};
