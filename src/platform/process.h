#pragma once
// Starting programs, sending keys, beep and ending the program. The service is replaceable:
// the scenario runner and the tests put a recording one in its place.
#include <QString>
#include <QStringList>
#include <functional>
#include <memory>

namespace plat {

enum class WindowStyle { Normal, Maximized, Minimized, Hidden };

class ProcessService {
public:
    virtual ~ProcessService() = default;
    // Starts a program given by its Windows path, each argument separate (never a shell).
    virtual void start(const QString& winProgram, const QStringList& args,
                       WindowStyle style = WindowStyle::Maximized) = 0;
    // VB key notation ("P", "%{F4}") to the last started program.
    virtual void sendKeys(const QString& keys) = 0;
    virtual void beep() = 0;
    // Ends the program at once.
    virtual void end() = 0;
};

ProcessService& processes();
void setProcessService(std::unique_ptr<ProcessService> s); // nullptr restores the real one

} // namespace plat
