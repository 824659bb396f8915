#pragma once
// The teacher panel PanneauEnsei of the start module: a floating panel that takes the place of
// the main panel while one teacher is added or changed. It shows and gives back the record;
// the page "Classes et Enseignants" saves it.
#include "settings/ficheenseignant.h"
#include "ui/controls.h"
#include <array>

class QCheckBox;
class QComboBox;
class QLineEdit;
class QPushButton;
class PanneauEnseignant : public ui::Panel {
    Q_OBJECT
public:
    explicit PanneauEnseignant(QWidget* parent);

    // A new teacher: no name, the class "Sans classe", only "Nommé T. Définitif" ticked.
    void videPourNouveau();
    // The class names offered by NomClasse (its text is left as it is).
    void remplitClasses(const QStringList& noms);
    // A stored teacher, each field without the blanks that pad it; the flags from the trimmed
    // flag field.
    void montre(const FicheEnseignant& fiche);
    // The record to save from what is typed and ticked.
    FicheEnseignant saisie() const;
    // Something typed or ticked since the panel was filled.
    bool change() const;

    QLineEdit* NomEns = nullptr;
    QLineEdit* PrenomEns = nullptr;   // "PrénomEns"
    QComboBox* NomClasse = nullptr;
    QLabel* Label17 = nullptr;
    // The check boxes of the flags, at their positions 1 to 25 (0 unused).
    std::array<QCheckBox*, FicheEnseignant::NombreDrapeaux + 1> Drapeaux{};
    QPushButton* Sauver_ = nullptr;
    QPushButton* Annuler_ = nullptr;

private:
    QByteArray rempli_; // the record as the panel was filled
};
