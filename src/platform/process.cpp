/*
 * Starts programs, types keys into them, beeps and ends the process through one replaceable
 * service: the real one acts on the system, the recording one keeps each request as an event.
 * Callers reach it by processes(), which makes the real service when none is installed. In the
 * real service a start must come before sendKeys, because the keys go to the process whose id the
 * last successful start left. Both services read the key notation with the same parser, so a
 * malformed string raises the same error in either.
 */
#include "platform/process.h"
#include "platform/drivemap.h"
#include "platform/error.h"
#include <QApplication>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QProcess>
#include <QProcessEnvironment>
#include <QStandardPaths>
#include <cstdio>
#include <cstdlib>

namespace plat {

namespace {

// Held inside the function, so it exists at the first call whatever the order in which static
// objects are built. Null means that no service has been chosen yet.
std::unique_ptr<ProcessService>& current()
{
    static std::unique_ptr<ProcessService> s;
    return s;
}

// The slash after the colon is required: "C:\DOC" passes, while "C:DOC" and "/P" do not.
// isLetter() alone would accept an accented letter as a drive, hence the ASCII bound.
bool isAbsoluteWindowsPath(const QString& s)
{
    return s.size() >= 3 && s.at(0).isLetter() && s.at(0).unicode() < 0x80 && s.at(1) == u':'
           && (s.at(2) == u'\\' || s.at(2) == u'/');
}

// A file without its execute permission is run through the shell interpreter when it holds
// text (a script); anything else (a Windows program) cannot be started here.
bool looksLikeScript(const QString& native)
{
    QFile f(native);
    if (!f.open(QIODevice::ReadOnly))
        return false;
    // The first 512 bytes decide: an empty file, a NUL byte among them or a leading "MZ" (the mark
    // of a DOS or Windows executable) rules a script out.
    const QByteArray head = f.read(512);
    return !head.isEmpty() && !head.contains('\0') && !head.startsWith("MZ");
}

// The names are in capitals because xdotoolKeys raises the text between braces before the lookup:
// "{Enter}" finds ENTER. A new entry in small letters would never match.
const QHash<QString, QString>& specialKeys()
{
    static const QHash<QString, QString> t = {
        {QStringLiteral("BACKSPACE"), QStringLiteral("BackSpace")},
        {QStringLiteral("BS"), QStringLiteral("BackSpace")},
        {QStringLiteral("BKSP"), QStringLiteral("BackSpace")},
        {QStringLiteral("BREAK"), QStringLiteral("Break")},
        {QStringLiteral("CAPSLOCK"), QStringLiteral("Caps_Lock")},
        {QStringLiteral("DELETE"), QStringLiteral("Delete")},
        {QStringLiteral("DEL"), QStringLiteral("Delete")},
        {QStringLiteral("DOWN"), QStringLiteral("Down")},
        {QStringLiteral("END"), QStringLiteral("End")},
        {QStringLiteral("ENTER"), QStringLiteral("Return")},
        {QStringLiteral("ESC"), QStringLiteral("Escape")},
        {QStringLiteral("HELP"), QStringLiteral("Help")},
        {QStringLiteral("HOME"), QStringLiteral("Home")},
        {QStringLiteral("INSERT"), QStringLiteral("Insert")},
        {QStringLiteral("INS"), QStringLiteral("Insert")},
        {QStringLiteral("LEFT"), QStringLiteral("Left")},
        {QStringLiteral("NUMLOCK"), QStringLiteral("Num_Lock")},
        {QStringLiteral("PGDN"), QStringLiteral("Page_Down")},
        {QStringLiteral("PGUP"), QStringLiteral("Page_Up")},
        {QStringLiteral("PRTSC"), QStringLiteral("Print")},
        {QStringLiteral("RIGHT"), QStringLiteral("Right")},
        {QStringLiteral("SCROLLLOCK"), QStringLiteral("Scroll_Lock")},
        {QStringLiteral("TAB"), QStringLiteral("Tab")},
        {QStringLiteral("UP"), QStringLiteral("Up")},
        {QStringLiteral("ADD"), QStringLiteral("KP_Add")},
        {QStringLiteral("SUBTRACT"), QStringLiteral("KP_Subtract")},
        {QStringLiteral("MULTIPLY"), QStringLiteral("KP_Multiply")},
        {QStringLiteral("DIVIDE"), QStringLiteral("KP_Divide")},
    };
    return t;
}

// X key name of one character.
QString keyOfChar(QChar c)
{
    static const QHash<char16_t, QString> punct = {
        {u' ', QStringLiteral("space")},        {u'!', QStringLiteral("exclam")},
        {u'"', QStringLiteral("quotedbl")},     {u'#', QStringLiteral("numbersign")},
        {u'$', QStringLiteral("dollar")},       {u'%', QStringLiteral("percent")},
        {u'&', QStringLiteral("ampersand")},    {u'\'', QStringLiteral("apostrophe")},
        {u'(', QStringLiteral("parenleft")},    {u')', QStringLiteral("parenright")},
        {u'*', QStringLiteral("asterisk")},     {u'+', QStringLiteral("plus")},
        {u',', QStringLiteral("comma")},        {u'-', QStringLiteral("minus")},
        {u'.', QStringLiteral("period")},       {u'/', QStringLiteral("slash")},
        {u':', QStringLiteral("colon")},        {u';', QStringLiteral("semicolon")},
        {u'<', QStringLiteral("less")},         {u'=', QStringLiteral("equal")},
        {u'>', QStringLiteral("greater")},      {u'?', QStringLiteral("question")},
        {u'@', QStringLiteral("at")},           {u'[', QStringLiteral("bracketleft")},
        {u'\\', QStringLiteral("backslash")},   {u']', QStringLiteral("bracketright")},
        {u'^', QStringLiteral("asciicircum")},  {u'_', QStringLiteral("underscore")},
        {u'`', QStringLiteral("grave")},        {u'{', QStringLiteral("braceleft")},
        {u'|', QStringLiteral("bar")},          {u'}', QStringLiteral("braceright")},
        {u'~', QStringLiteral("asciitilde")},   {u'\t', QStringLiteral("Tab")},
        {u'\r', QStringLiteral("Return")},      {u'\n', QStringLiteral("Return")},
    };
    const char16_t u = c.unicode();
    // An ASCII letter or digit is its own X key name, with its case kept: "P" stays "P", with no
    // "shift+" added.
    if ((u >= u'a' && u <= u'z') || (u >= u'A' && u <= u'Z') || (u >= u'0' && u <= u'9'))
        return QString(c);
    if (const auto it = punct.find(u); it != punct.end())
        return *it;
    // Any other character goes by its code in at least four hexadecimal digits: "é" is 0xE9 and
    // gives "U00E9".
    return QStringLiteral("U%1").arg(int(u), 4, 16, QLatin1Char('0')).toUpper();
}

// Each modifier is tested by its presence, so one given twice, or on both the group and the key,
// is written once. The order is fixed too: "+^" with "c" gives "ctrl+shift+c".
QString withModifiers(const QString& mods, const QString& key)
{
    QString r;
    if (mods.contains(u'^'))
        r += QStringLiteral("ctrl+");
    if (mods.contains(u'%'))
        r += QStringLiteral("alt+");
    if (mods.contains(u'+'))
        r += QStringLiteral("shift+");
    return r + key;
}

} // namespace

// The reference is good only until setProcessService replaces the service, so it should not be
// held across that call.
ProcessService& processes()
{
    auto& s = current();
    if (!s)
        s = std::make_unique<RealProcessService>();
    return *s;
}

// Takes ownership and destroys the former service. A null pointer makes the next processes() call
// build a new real service.
void setProcessService(std::unique_ptr<ProcessService> s)
{
    current() = std::move(s);
}

// ---- Key notation ------------------------------------------------------------------------------

QStringList xdotoolKeys(const QString& vbKeys)
{
    // One pass from left to right, each key press becoming one xdotool argument: "^(ab)~" gives
    // "ctrl+a", "ctrl+b", "Return". Errors are raised as 5, and the partial list is lost with
    // them.
    QStringList out;
    QString mods;      // modifiers waiting for their key or group
    QString groupMods; // modifiers of the open group
    bool inGroup = false;
    auto press = [&](const QString& key, int times = 1) {
        // Inside a group its modifiers are added to the key's own: "+(a^b)" gives "shift+a", then
        // "ctrl+shift+b".
        const QString m = inGroup ? groupMods + mods : mods;
        for (int i = 0; i < times; ++i)
            out += withModifiers(m, key);
        // Cleared even when times is 0, so that modifiers spent on one key never pass to the next.
        mods.clear();
    };
    const QString& s = vbKeys;
    for (qsizetype i = 0; i < s.size(); ++i) {
        const QChar c = s.at(i);
        if (c == u'+' || c == u'^' || c == u'%') {
            mods += c;
        } else if (c == u'~') {
            press(QStringLiteral("Return"));
        } else if (c == u'(') {
            // Groups do not nest: there is a single groupMods, which a second "(" would overwrite.
            if (inGroup)
                throw Error(5);
            inGroup = true;
            // Moved out of mods, since press() clears mods after the first key and the rest of the
            // group would lose them.
            groupMods = mods;
            mods.clear();
        } else if (c == u')') {
            if (!inGroup)
                throw Error(5);
            inGroup = false;
            groupMods.clear();
            // A modifier just before the ")" has no key and is dropped: "(a^)b" gives "a", "b".
            mods.clear();
        } else if (c == u'{') {
            // "{}}" is a closing brace; otherwise up to the next "}".
            qsizetype close = s.indexOf(u'}', i + 2);
            if (i + 1 < s.size() && s.at(i + 1) != u'}')
                close = s.indexOf(u'}', i + 1);
            // For "{}}" at i = 0 the search starts at 2, so close is 2 and inner is "}". A lone
            // "{}" finds no brace there and raises 5.
            if (close < 0)
                throw Error(5);
            QString inner = s.mid(i + 1, close - i - 1);
            i = close;
            int times = 1;
            const qsizetype blank = inner.lastIndexOf(u' ');
            // A blank past the first position separates a repeat count: "{LEFT 3}" gives times 3
            // and inner "LEFT". At position 0 it is the key itself, as in "{ }". A count of 0 is
            // accepted and presses nothing; a negative or unreadable one raises 5.
            if (blank > 0) {
                bool ok = false;
                times = inner.mid(blank + 1).toInt(&ok);
                if (!ok || times < 0)
                    throw Error(5);
                inner = inner.left(blank);
            }
            // A single character is taken literally, before any name is looked up: this is how
            // "{+}" or "{~}" types a sign that has a meaning outside braces.
            if (inner.size() == 1) {
                press(keyOfChar(inner.at(0)), times);
                continue;
            }
            const QString name = inner.toUpper();
            if (const auto it = specialKeys().find(name); it != specialKeys().end()) {
                press(*it, times);
                continue;
            }
            bool ok = false;
            // What is left must be F1 to F16: "{f5}" gives 5, while "{F17}" is out of range and
            // "{FOO}" has no number, so both raise 5. The key name is rebuilt from the number.
            const int f = name.startsWith(u'F') ? name.mid(1).toInt(&ok) : 0;
            if (!ok || f < 1 || f > 16)
                throw Error(5);
            press(QStringLiteral("F%1").arg(f), times);
        } else if (c == u'}') {
            throw Error(5);
        } else {
            press(keyOfChar(c));
        }
    }
    // A group still open at the end is an error; modifiers left with no key after them are simply
    // dropped.
    if (inGroup)
        throw Error(5);
    return out;
}

// ---- The real service --------------------------------------------------------------------------

void RealProcessService::start(const QString& winProgram, const QStringList& args, WindowStyle)
{
    DriveMap& map = DriveMap::instance();
    const QString trimmed = winProgram.trimmed();
    if (trimmed.isEmpty())
        throw Error(FileNotFound);
    QString native = map.resolve(trimmed);
    if (!QFileInfo(native).isFile()) {
        // A bare program name ("xdg-open") may also be one of the system's.
        const bool bare = !trimmed.contains(u'\\') && !trimmed.contains(u'/') && !trimmed.contains(u':');
        // Only a name without slash or colon is looked for in the system's PATH, so a missing
        // "C:\APP\X.EXE" is reported missing, not replaced by a system program of the same name.
        const QString found = bare ? QStandardPaths::findExecutable(trimmed) : QString();
        if (found.isEmpty())
            throw Error(FileNotFound);
        native = found;
    }
    // Absolute Windows paths are resolved; switches and plain words pass as they are. Each stays a
    // separate argument, so a blank inside one needs no quotes.
    QStringList nativeArgs;
    for (const QString& a : args)
        nativeArgs += isAbsoluteWindowsPath(a) ? map.resolve(a) : a;

    QProcess p;
    // The execute permission is looked at first, so sh serves only text files that lack it. The
    // script is then sh's first argument and the caller's follow, reaching it as $1, $2 and so on.
    if (QFileInfo(native).isExecutable()) {
        p.setProgram(native);
        p.setArguments(nativeArgs);
    } else if (looksLikeScript(native)) {
        p.setProgram(QStringLiteral("/bin/sh"));
        p.setArguments(QStringList{native} + nativeArgs);
    } else {
        throw Error(5);
    }
    // The started program sees the same root (so a launched enrolpad finds the same files)
    // and starts in the current folder, as a started Windows program would.
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    // Replaces any inherited value, so the child gets the root in use now even when this process
    // was started with another.
    env.insert(QStringLiteral("PERLINOR_ROOT"), map.root());
    p.setProcessEnvironment(env);
    try {
        const QString cwd = map.resolve(map.curDir());
        // A working directory that does not exist would make the start itself fail, so one is set
        // only when it is there.
        if (QFileInfo(cwd).isDir())
            p.setWorkingDirectory(cwd);
    } catch (const Error&) {
        // no current folder to give: the program keeps ours
    }
    qint64 pid = 0;
    // Detached, the child outlives p, which is destroyed when this function returns.
    if (!p.startDetached(&pid))
        throw Error(5);
    // Set only after a success: a start that throws leaves the former id in place.
    lastPid_ = pid;
}

void RealProcessService::sendKeys(const QString& keys)
{
    // Parsed before the checks below, so a notation error is raised even where no key could be
    // typed.
    const QStringList names = xdotoolKeys(keys);
    // With no keys, no started program or no X display, nothing is typed and no error is raised;
    // the same goes for a missing xdotool.
    if (names.isEmpty() || lastPid_ == 0 || qEnvironmentVariableIsEmpty("DISPLAY"))
        return;
    const QString xdotool = QStandardPaths::findExecutable(QStringLiteral("xdotool"));
    if (xdotool.isEmpty())
        return;
    // Detached, so nothing here waits: xdotool waits for the program's window, gives it the
    // focus and types the keys; it gives up after a while when no window comes. The focus is
    // set directly (windowfocus): activating through the window manager fails without one.
    // "--all": the window must be the program's, whatever its name.
    QStringList args = {QStringLiteral("search"), QStringLiteral("--sync"), QStringLiteral("--onlyvisible"),
                        QStringLiteral("--all"), QStringLiteral("--pid"), QString::number(lastPid_),
                        QStringLiteral("--name"), QStringLiteral("."),
                        QStringLiteral("windowfocus"), QStringLiteral("--sync"),
                        QStringLiteral("key"), QStringLiteral("--clearmodifiers")};
    // xdotool reads the list as chained commands, search, windowfocus, then key, which takes what
    // follows as key names: these must stay last.
    args += names;
    const QString timeout = QStandardPaths::findExecutable(QStringLiteral("timeout"));
    // The limit is 30 seconds, kept by the timeout command; where that is not installed, xdotool
    // runs without it. The result of either start is ignored.
    if (!timeout.isEmpty())
        QProcess::startDetached(timeout, QStringList{QStringLiteral("30"), xdotool} + args);
    else
        QProcess::startDetached(xdotool, args);
}

void RealProcessService::beep()
{
    // The cast gives null without an application object or with one that has no widgets; the bell
    // character then goes to stderr, leaving stdout's content untouched.
    if (qobject_cast<QApplication*>(QCoreApplication::instance()))
        QApplication::beep();
    else
        std::fputc('\a', stderr);
}

void RealProcessService::end()
{
    // Needed before _Exit, which is not bound to write out the text still held in the stdio
    // buffers.
    std::fflush(stdout);
    std::fflush(stderr);
    // At once, as the program's End: no handler and no destructor runs after it. Files are
    // written unbuffered or closed by the step that wrote them, so nothing is lost.
    std::_Exit(0);
}

// ---- The recording service ---------------------------------------------------------------------

QString ProcessEvent::line() const
{
    switch (kind) {
    case Start: {
        // The quotes serve the recorded line only, keeping an argument with blanks in one piece:
        // START WRITE.EXE | "C:\MES DOCS\A.TXT". The window style is not shown.
        QStringList shown;
        for (const QString& a : args)
            shown += a.contains(u' ') ? u'"' + a + u'"' : a;
        return QStringLiteral("START ") + program + QStringLiteral(" | ") + shown.join(u' ');
    }
    case SendKeys:
        return QStringLiteral("SENDKEYS ") + keys;
    case Beep:
        return QStringLiteral("BEEP");
    case End:
        return QStringLiteral("END");
    }
    return QString();
}

void RecordingProcessService::record(ProcessEvent e)
{
    // The observer is called before the event is moved into the list, which may empty e. While it
    // runs, lines() does not yet hold this event, and if it throws, the event is not kept.
    if (observer_)
        observer_(e);
    events_.push_back(std::move(e));
}

// Trimmed as start() trims before comparing, so blanks around a name make no difference. Refusals
// add up.
void RecordingProcessService::refuse(const QString& winProgram)
{
    refused_ += winProgram.trimmed();
}

void RecordingProcessService::start(const QString& winProgram, const QStringList& args, WindowStyle style)
{
    // Thrown before anything is recorded: a refused start leaves no event, and its letter case
    // does not matter.
    if (refused_.contains(winProgram.trimmed(), Qt::CaseInsensitive))
        throw Error(FileNotFound);
    ProcessEvent e;
    e.program = winProgram;
    e.args = args;
    e.style = style;
    record(std::move(e));
}

void RecordingProcessService::sendKeys(const QString& keys)
{
    // Called only for what it may throw, and first, so a malformed string leaves no event. Unlike
    // the real service, an empty string is still noted.
    xdotoolKeys(keys); // the same notation errors as the real service
    ProcessEvent e;
    e.kind = ProcessEvent::SendKeys;
    e.keys = keys;
    record(std::move(e));
}

void RecordingProcessService::beep()
{
    ProcessEvent e;
    e.kind = ProcessEvent::Beep;
    record(std::move(e));
}

void RecordingProcessService::end()
{
    ProcessEvent e;
    e.kind = ProcessEvent::End;
    // Recorded before the throw, so that ended() finds it. The exception stands in for the real
    // service's exit: code after the call does not run, but destructors do as the stack unwinds.
    record(std::move(e));
    throw ProgramEnded{};
}

QStringList RecordingProcessService::lines() const
{
    QStringList out;
    for (const auto& e : events_)
        out += e.line();
    return out;
}

// Worked out from the events themselves, with no separate flag to keep in step.
bool RecordingProcessService::ended() const
{
    for (const auto& e : events_)
        if (e.kind == ProcessEvent::End)
            return true;
    return false;
}

} // namespace plat
