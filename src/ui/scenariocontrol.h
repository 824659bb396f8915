#pragma once
// A custom control the scenario runner can read ("show") and set ("set") through.

class QString;

namespace ui {

class ScenarioControl {
public:
    virtual ~ScenarioControl() = default;
    virtual QString scenarioValue() const = 0;         // what "show" prints
    virtual void scenarioSet(const QString& value) = 0; // what "set" does
};

} // namespace ui
