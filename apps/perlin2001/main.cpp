/*
 * Sets up the application object, makes the Enregistre calls of the program's modules, then loads
 * the form MERE, either under a scenario named in the arguments or just before the ordinary event
 * loop.
 */
#include "accounts/formulaires.h"
#include "attendance/entry/presence.h"
#include "attendance/reports/rapportspresences.h"
#include "platform/files.h"
#include "platform/printhandoff.h"
#include "pupils/record/directio.h"
#include "settings/paramt.h"
#include "start/formulaires.h"
#include "supplies/formulaires.h"
#include "tools/formulaires.h"
#include "ui/controls.h"
#include "ui/form.h"
#include "ui/forms.h"
#include "ui/scenario.h"
#include "kernel/application.h"
#include "ui/waitwindow.h"

int main(int argc, char** argv)
{
    ApplicationPerlinor app(argc, argv);
    plat::keepRunningPastFileSizeLimit();
    ui::useFormFont();
    ui::waitForStepsInWindow();
    // These calls stay ahead of demarre, which asks for its form by name alone.
    EnregistreFormulairesCadre();
    EnregistreFormulaireEleves();
    EnregistreFormulaireParamt();
    EnregistreFormulairesPresences();
    EnregistreRapportsPresences();
    EnregistreFormulairesFournitures();
    EnregistreFormulairesFinances();
    EnregistreFormulairesOutils();
    // The hidden parent starts the chain: about box, then the start module.
    const auto demarre = [] { ui::Forms::load(QStringLiteral("MERE")); };
    const QString scenario = ui::scenarioArgument(app.arguments());
    // The scenario runner receives demarre as a callback and its result becomes the exit status,
    // so the print notice and exec() below are not reached.
    if (!scenario.isEmpty())
        return ui::runScenario(scenario, app, demarre);
    plat::setHandOffNotice(ui::showPrintNotice);
    demarre();
    return app.exec();
}
