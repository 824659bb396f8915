#pragma once
// The field chooser Paramt: the pupil fields of the list view (affiche.ini) or of the exports
// (export.ini) ticked on 46 check boxes and saved (enrolpad: 44, without the e-mails, laid out
// its own way); it replaces the pupils' form while it is shown and goes back by loading that
// form again.
#include "settings/fieldchoice.h"
#include "ui/form.h"
#include <array>

class QCheckBox;
class QGroupBox;
class QLabel;
class QPushButton;

class Paramt : public ui::Form {
    Q_OBJECT
public:
    explicit Paramt(const JeuDrapeaux& jeu = JeuDrapeaux::complet());
    void Form_Load() override;

    void LitLibellesDivers();
    // The frame placed and the file of the mode read into the boxes (CadreAffiche, CadreExport).
    void Cadre(int mode);
    void SauveParametres();
    void A_valider_Click();
    void A_annuler_Click();

    QGroupBox* paramaffiche = nullptr;
    std::array<QCheckBox*, TableChamps::Nombre> Cases{}; // by flag index; null for 0, 25, 46
    QLabel* Label32 = nullptr;
    QPushButton* A_annuler = nullptr;
    QPushButton* A_valider = nullptr;

private:
    const JeuDrapeaux jeu_;
    // One working copy a mode (1 affiche.ini, 2 export.ini), kept while the form lives.
    struct Mode {
        FichierChamps fichier;
        TableChamps copie;
    };
    std::array<Mode, 3> modes_{{{"affiche.ini", {}}, {"export.ini", {}}, {"impress1.ini", {}}}};
    Mode* mode(int numero);
};

// Registers Paramt with the form registry; run by the program's main().
void EnregistreFormulaireParamt(const JeuDrapeaux& jeu = JeuDrapeaux::complet());
