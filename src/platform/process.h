#pragma once
// Starting programs, sending keys, beep and ending the program. The service is replaceable:
// the scenario runner and the tests put a recording one in its place.
#include <QString>
#include <QStringList>
#include <functional>
#include <memory>
#include <vector>

namespace plat {

enum class WindowStyle { Normal, Maximized, Minimized, Hidden };

class ProcessService {
public:
    virtual ~ProcessService() = default;
    // Starts a program given by its Windows path, each argument separate (never a shell).
    // An argument that is an absolute Windows path ("C:\datas\~liste.txt") reaches the program
    // as the native path of that file. Raises 53 when the program does not exist.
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

// The real service: QProcess without a shell, xdotool for the keys when there is a display.
// A program without its execute permission that is a script (text) is run by /bin/sh with
// the script's path as its first argument. Keys go only to a window of the last started
// program (never to this program's own), once it has appeared.
class RealProcessService : public ProcessService {
public:
    void start(const QString& winProgram, const QStringList& args, WindowStyle style) override;
    void sendKeys(const QString& keys) override;
    void beep() override;
    void end() override; // exits with status 0 at once
private:
    qint64 lastPid_ = 0;
};

// What a recording service saw, one event per call.
struct ProcessEvent {
    enum Kind { Start, SendKeys, Beep, End };
    Kind kind = Start;
    QString program;   // Start: the Windows path as given
    QStringList args;  // Start
    WindowStyle style = WindowStyle::Maximized;
    QString keys;      // SendKeys
    // The scenario runner's line: "START program | arguments" (joined by a blank, one holding
    // a blank shown between double quotes), "SENDKEYS keys", "BEEP", "END".
    QString line() const;
};

// Thrown by RecordingProcessService::end() so that nothing after the end runs; the test or
// the scenario runner that installed the service catches it.
struct ProgramEnded {};

// Starts nothing: records every call, and tells the observer first (the scenario runner
// prints event.line(); a test may throw plat::Error from it to make a start fail).
class RecordingProcessService : public ProcessService {
public:
    using Observer = std::function<void(const ProcessEvent&)>;
    explicit RecordingProcessService(Observer observer = {}) : observer_(std::move(observer)) {}

    void start(const QString& winProgram, const QStringList& args, WindowStyle style) override;
    void sendKeys(const QString& keys) override;
    void beep() override;
    void end() override; // records, tells the observer, then throws ProgramEnded

    // From now on, starting this program (a Windows path, matched without case and outer
    // blanks) raises 53 and records nothing, as the real service does for a missing program.
    void refuse(const QString& winProgram);

    const std::vector<ProcessEvent>& events() const { return events_; }
    QStringList lines() const; // every event's line()
    bool ended() const;
    void clear() { events_.clear(); }
    void setObserver(Observer observer) { observer_ = std::move(observer); }

private:
    void record(ProcessEvent e);
    Observer observer_;
    std::vector<ProcessEvent> events_;
    QStringList refused_;
};

// The xdotool key names of a VB key sequence, one entry per key press ("%{F4}" gives
// "alt+F4", "+(ab)" gives "shift+a", "shift+b", "~" gives "Return"). Raises 5 for a sequence
// that is not valid (an unclosed brace, an unknown key name).
QStringList xdotoolKeys(const QString& vbKeys);

} // namespace plat
