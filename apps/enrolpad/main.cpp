#include "enrolment/preinscriptions.h"
#include "platform/files.h"
#include "platform/printhandoff.h"
#include "ui/controls.h"
#include "ui/form.h"
#include "ui/scenario.h"
#include "kernel/application.h"
#include "ui/waitwindow.h"

int main(int argc, char** argv)
{
    ApplicationPerlinor app(argc, argv);
    plat::keepRunningPastFileSizeLimit();
    ui::useFormFont();
    ui::waitForStepsInWindow();
    EnregistreFormulairesPreinscriptions();
    // The program is its pupils' form: no about box, start module or access code first.
    const auto demarre = [] { DemarrePreinscriptions(); };
    const QString scenario = ui::scenarioArgument(app.arguments());
    if (!scenario.isEmpty())
        return ui::runScenario(scenario, app, demarre);
    plat::setHandOffNotice(ui::showPrintNotice);
    demarre();
    return app.exec();
}
