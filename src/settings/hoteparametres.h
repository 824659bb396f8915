#pragma once
// What the pages of the start module's parameters ask of the form that holds them. The pages
// live with the settings they edit; the start module, above them, implements this.
namespace ui {
class Form;
}

class HoteParametres {
public:
    virtual ui::Form& formulaire() = 0;          // connects the pages' handlers, their hover help
    virtual void afficheFond(bool visible) = 0;  // the hub's background, hidden under the teacher panel
    virtual void afficheAcces() = 0;             // the module buttons shown again
    virtual void choisitOnglet(int page) = 0;    // that page of the parameters, its loader run
    virtual void ouvreOnglet(int page) = 0;      // that page opened by the program, no loader
    virtual void verifieGestJour() = 0;          // the daily-management button enabled or not
    virtual void verifieDonnees() = 0;           // the data folder checked again

    // Form variables the pages share with the form.
    int NumeroEnseignant = 0;  // record of the teacher panel, NouvelEnseignant for a new one
    int BaseAffichee = 0;      // lookup base shown on page 5: 2 towns ... 5 doctors

protected:
    ~HoteParametres() = default;
};
