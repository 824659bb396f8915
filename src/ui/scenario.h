#pragma once
// The programs driven by a scenario file (--scenario FILE): one command a line, the boxes
// answered from queues, every box, program start, key sequence, beep and the end written on
// standard output. See README.md, "Driving the programs: scenarios".
#include <QString>
#include <QStringList>
#include <functional>

class QApplication;
class QWidget;

namespace ui {

// Exit status of a run stopped by an unanswered box, a missing control or a command that
// cannot run.
constexpr int ScenarioErrorStatus = 3;

// The FILE of "--scenario FILE" among the arguments, "" when absent.
QString scenarioArgument(const QStringList& args);

// Runs the scenario: installs the scripted boxes and a recording process service, runs
// start (the program's own start-up, e.g. loading MERE) inside the event loop, then the
// commands one by one. Returns 0, or 3 after a SCENARIO ERROR.
int runScenario(const QString& file, QApplication& app, const std::function<void()>& start = {});

// The value "show" prints for a control (without the "FORM.CONTROL = " prefix).
QString scenarioShow(const QWidget* control);
// The lines "list" prints for a list, combo or grid.
QStringList scenarioList(const QWidget* control);

} // namespace ui
