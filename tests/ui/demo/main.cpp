/*
 * Runs Demo under the scenario given as argument, or interactively without one.
 */
#include "ui/forms.h"
#include "ui/scenario.h"
#include <QApplication>

int main(int argc, char** argv)
{
    // Qt needs this before any widget is created.
    QApplication app(argc, argv);
    const QString scenario = ui::scenarioArgument(app.arguments());
    const auto start = [] { ui::Forms::show(QStringLiteral("Demo")); };
    if (!scenario.isEmpty())
        return ui::runScenario(scenario, app, start);
    start();
    return app.exec();
}
