#include "enrolment/preinscriptions.h"
#include "exchange/import/importfiches.h"
#include "kernel/aid.h"
#include "kernel/apropos.h"
#include "kernel/globals.h"
#include "kernel/messages.h"
#include "maintenance/reprise.h"
#include "platform/error.h"
#include "pupils/record/directio.h"
#include "pupils/record/fichierseleves.h"
#include "pupils/record/profileleves.h"
#include "settings/paramt.h"
#include "ui/dialogs.h"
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
    // What a kill of a program of the school left is settled first, by the same step as
    // perlin2001's start, before the form reads or writes anything. A configuration that cannot
    // be read is said by the form's load.
    QString donnees;
    try {
        donnees = LitDossierConfig(CheminConfigPreinscriptions(), 1);
    } catch (const plat::Error&) {
        // An unreadable configuration is said by the form's load, which reads it again.
    }
    if (!donnees.isEmpty()) {
        DossierDonnees = donnees;
        if (!OuvreSessionDonnees().continuer) {
            TermineApplication();
            return;
        }
        // A pupil whose move into the pupils' file a kill cut short is not shown pre-enrolled.
        try {
            if (const QString termine = TermineIncorporationInterrompue(); !termine.isEmpty())
                ui::MsgBox(termine, ui::vbInformation);
        } catch (const plat::Error& e) {
            ui::MsgBox(e.description(), ui::vbExclamation);
        }
    }
    ui::Forms::load(QStringLiteral("directio"));
}
