#include "enrolment/preinscriptions.h"
#include "kernel/aid.h"
#include "kernel/apropos.h"
#include "pupils/record/directio.h"
#include "pupils/record/profileleves.h"
#include "settings/paramt.h"
#include "ui/forms.h"

void EnregistreFormulairesPreinscriptions()
{
    const ProfilEleves profil = ProfilEleves::enrolpad();
    EnregistreFormulaireEleves(profil);
    EnregistreFormulaireParamt(profil.jeuChamps);
    EnregistreAide();
    ui::Forms::registerForm(QStringLiteral("APROPOSDE"),
                            [] { return new APROPOSDE(APROPOSDE::Programme::Preinscriptions); });
}

void DemarrePreinscriptions()
{
    ui::Forms::load(QStringLiteral("directio"));
}
