/*
 * Plays a text script of user actions against the program's own forms and writes a transcript to
 * standard output. The lines are parsed into commands up front; then, each time an event loop runs
 * out of work, one command is queued and run, so a command that opens a modal form is followed by
 * the next ones inside that form's loop. Focus, mouse and key events are synthesised to set off
 * the handlers a user's action would. A command that cannot run throws, and the throw ends the
 * process with an error line. The scripted dialogs and the recording process service must be
 * installed before the first command runs.
 */
#include "ui/scenario.h"
#include "platform/rundocuments.h"
#include "ui/controls.h"
#include "ui/dialogs.h"
#include "ui/forms.h"
#include "ui/layoutcheck.h"
#include "ui/scenariocontrol.h"
#include "ui/waitwindow.h"
#include "platform/error.h"
#include "platform/files.h"
#include "platform/process.h"
#include <QAbstractButton>
#include <QAbstractEventDispatcher>
#include <QAbstractItemView>
#include <QAbstractScrollArea>
#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QFile>
#include <QFocusEvent>
#include <QGroupBox>
#include <QKeyEvent>
#include <QKeySequence>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QMouseEvent>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QRadioButton>
#include <QTabWidget>
#include <QTableWidget>
#include <QTextEdit>
#include <QTimer>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <optional>

// Exported by QtGui (QTest uses it): offers a key to the shortcut map first.
Q_GUI_EXPORT bool qt_sendShortcutOverrideEvent(QObject* o, ulong timestamp, int k, Qt::KeyboardModifiers mods,
                                               const QString& text, bool autorep, ushort count);

namespace ui {

namespace {

// Flushed line by line, because several ways out of a run go through _Exit, which need not write
// out buffered output.
void writeLine(const QString& line)
{
    const QByteArray bytes = line.toUtf8();
    std::fwrite(bytes.constData(), 1, size_t(bytes.size()), stdout);
    std::fputc('\n', stdout);
    std::fflush(stdout);
}

// Puts a text on one transcript line by writing each line break as a backslash and an "n". The CR
// LF pair is replaced first, otherwise it would come out as two breaks.
QString oneLine(QString s)
{
    s.replace(QLatin1String("\r\n"), QLatin1String("\\n"));
    s.replace(QLatin1Char('\n'), QLatin1String("\\n"));
    s.replace(QLatin1Char('\r'), QLatin1String("\\n"));
    return s;
}

// A command that cannot run.
struct CommandError {
    // Printed after the place of the failure in the SCENARIO ERROR line.
    QString text;
};

// Does not return, so the code after a failed check may rely on what was checked. guarded()
// catches the throw and ends the run.
[[noreturn]] void cannot(const QString& text)
{
    throw CommandError{text};
}

// One script line, split but not interpreted. The rest keeps its outer spaces, since they may
// belong to a value; commands that do not want them trim it themselves.
struct Command {
    int lineNo = 0;
    QString text; // the line as written
    QString verb;
    QString target; // FORM.CONTROL
    QString rest;   // what follows the target (or the verb)
};

// Splits one line at single spaces; blank lines and lines starting with # give nothing. "set
// F.Name  Bob" with two spaces before Bob gives verb "set", target "F.Name" and rest " Bob": one
// space is the separator, the other is part of the value.
std::optional<Command> parse(const QString& raw, int lineNo)
{
    QString line = raw;
    // The file is split at LF, so a CR LF file leaves a CR that would otherwise end up in the
    // value.
    if (line.endsWith(QLatin1Char('\r')))
        line.chop(1);
    const QString trimmed = line.trimmed();
    if (trimmed.isEmpty() || trimmed.startsWith(QLatin1Char('#')))
        return std::nullopt;
    Command c;
    c.lineNo = lineNo;
    c.text = trimmed;
    // Drops the indentation alone. Taking the trimmed text instead would lose trailing spaces
    // meant for the value.
    QString s = line.mid(line.indexOf(trimmed.at(0)));
    const int sp = s.indexOf(QLatin1Char(' '));
    c.verb = sp < 0 ? s : s.left(sp);
    QString after = sp < 0 ? QString() : s.mid(sp + 1);
    // Verbs whose first word is a target. The others, "layout" and "wait" among them, get
    // everything after the verb as rest.
    static const QStringList targeted = {QStringLiteral("click"), QStringLiteral("dblclick"), QStringLiteral("set"),
                                         QStringLiteral("key"),   QStringLiteral("menu"),     QStringLiteral("hover"),
                                         QStringLiteral("show"),  QStringLiteral("list")};
    if (targeted.contains(c.verb)) {
        // Skips extra spaces before the target, which would otherwise be read as an empty target.
        after = after.trimmed().isEmpty() ? QString() : after.mid(after.indexOf(after.trimmed().at(0)));
        const int sp2 = after.indexOf(QLatin1Char(' '));
        c.target = sp2 < 0 ? after : after.left(sp2);
        c.rest = sp2 < 0 ? QString() : after.mid(sp2 + 1);
    } else {
        c.rest = after;
    }
    return c;
}

// Null when there is no widget or when its top-level window is not a Form.
Form* formOf(QWidget* w)
{
    return w ? qobject_cast<Form*>(w->window()) : nullptr;
}

// Does nothing for a window already active, so repeated commands on one form cause no needless
// activation.
void activate(QWidget* window)
{
    if (!window || QApplication::activeWindow() == window)
        return;
#if QT_VERSION < QT_VERSION_CHECK(6, 5, 0)
    QApplication::setActiveWindow(window);
#else
    // This is a request to the window system, so the events are processed at once to let the
    // activation arrive before focus is given.
    window->activateWindow();
    QCoreApplication::processEvents();
#endif
}

// The focus comes to the control as a click or a tab would bring it (the previous control
// loses it first); a control that cannot hold it gets the event all the same.
void giveFocus(QWidget* w)
{
    // The window comes first: a widget in an inactive window does not get the keyboard focus from
    // setFocus() until its window is activated.
    activate(w->window());
    if (w->focusPolicy() != Qt::NoFocus)
        w->setFocus(Qt::MouseFocusReason);
    // Reached without focus when the policy refuses it or the window did not become active. The
    // event is sent directly so that the control's focus handling still runs.
    if (!w->hasFocus()) {
        QFocusEvent in(QEvent::FocusIn, Qt::MouseFocusReason);
        QCoreApplication::sendEvent(w, &in);
    }
}

// Counterpart of giveFocus(): makes the control see that it is left, so that work done on leaving
// happens within the same command. clearFocus() sends the event itself; a control without the
// focus gets one made by hand.
void takeFocus(QWidget* w)
{
    if (w->hasFocus()) {
        w->clearFocus();
        return;
    }
    QFocusEvent out(QEvent::FocusOut, Qt::TabFocusReason);
    QCoreApplication::sendEvent(w, &out);
}

// The three parts a key event carries; the text stays empty for keys that type nothing.
struct KeySpec {
    int key = 0;
    Qt::KeyboardModifiers mods;
    QString text;
};

// Reads a single character as typed, or a name such as "Ctrl+S" or "F5". "a" gives key 0x41 with
// text "a" and no modifier; "A" gives the same key with text "A" and Shift.
std::optional<KeySpec> parseKey(const QString& s)
{
    KeySpec k;
    if (s.size() == 1) {
        const QChar c = s[0];
        // Qt numbers letter keys by their capital, so both cases map to one key and the text keeps
        // the difference.
        k.key = c.isLetter() ? c.toUpper().unicode() : c.unicode();
        k.text = s;
        if (c.isUpper())
            k.mods = Qt::ShiftModifier;
        return k;
    }
    // Handled before QKeySequence, which reads "Enter" as the keypad key (Key_Enter) and not as
    // the main Return key.
    if (s.compare(QLatin1String("Enter"), Qt::CaseInsensitive) == 0) {
        k.key = Qt::Key_Return;
        k.text = QStringLiteral("\r");
        return k;
    }
    const QKeySequence seq = QKeySequence::fromString(s, QKeySequence::PortableText);
    // One chord only: "Ctrl+K, Ctrl+C" counts two and is refused, as is an empty or unknown name.
    if (seq.count() != 1 || seq[0].key() == Qt::Key_unknown)
        return std::nullopt;
    k.key = seq[0].key();
    k.mods = seq[0].keyboardModifiers();
    // The named keys that also carry a character; 27 is the escape character.
    if (k.key == Qt::Key_Tab)
        k.text = QStringLiteral("\t");
    else if (k.key == Qt::Key_Escape)
        k.text = QString(QChar(27));
    return k;
}

// Goes by class and not by isCheckable(), so a push button that toggles is not taken for a check
// box.
bool checkable(const QWidget* w)
{
    return qobject_cast<const QCheckBox*>(w) || qobject_cast<const QRadioButton*>(w);
}

// The third state of a check box is tested first, because isChecked() can only tell two states
// apart.
QString checkValue(const QAbstractButton* b)
{
    if (auto* c = qobject_cast<const QCheckBox*>(b); c && c->checkState() == Qt::PartiallyChecked)
        return QStringLiteral("2");
    return b->isChecked() ? QStringLiteral("1") : QStringLiteral("0");
}

// Holds the script and its position while the program runs. next() can be entered again from a
// modal loop opened by a command it is still running, so the members are updated before a command
// is run, not after.
class ScenarioRun : public QObject {
public:
    ScenarioRun(QApplication& app, const QStringList& lines, std::function<void()> start)
        : app_(app), start_(std::move(start))
    {
        // Lines are numbered from 1 with blank lines and comments counted, so a reported number
        // matches the one an editor shows.
        for (int i = 0; i < lines.size(); ++i)
            if (auto c = parse(lines[i], i + 1))
                commands_.push_back(*c);
    }

    int run()
    {
        dialogs_ = &installScriptedDialogs();
        dialogs_->setLineSink([](const QString& l) { writeLine(l); });
        dialogs_->setUnexpectedHandler([this](const QString& what) { fail(what); });
        // What the program starts, the keys it sends and its beeps are written as they come
        // (nothing is started for real); its end stops the run.
        auto service = std::make_unique<plat::RecordingProcessService>([this](const plat::ProcessEvent& e) {
            // programEnd() does not return, so an End event is written there as "END" and not by
            // the line below.
            if (e.kind == plat::ProcessEvent::End)
                programEnd();
            writeLine(e.line());
        });
        // Taken before the move, which leaves the unique_ptr empty; the "nostart" command needs it
        // later.
        processes_ = service.get();
        plat::setProcessService(std::move(service));
        // The transcript names each document handed over by its plain name.
        plat::setRunDocuments(false);

        // The dispatcher signals this whenever it is about to wait, whichever loop is running, so
        // modal loops drive the script too.
        connect(QAbstractEventDispatcher::instance(), &QAbstractEventDispatcher::aboutToBlock, this,
                &ScenarioRun::idle);
        // Gives the first push without waiting for the signal. If both come, posted_ keeps it to
        // one call.
        QTimer::singleShot(0, this, &ScenarioRun::idle);
        const int status = app_.exec();

        // Cut first, so that events handled during the teardown cannot set off another command.
        disconnect(QAbstractEventDispatcher::instance(), nullptr, this, nullptr);
        Forms::clear();
        // The loop has ended, so objects marked with deleteLater() are deleted here, while both
        // services are still installed.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        plat::setProcessService(nullptr);
        setDialogService(nullptr);
        return status;
    }

private:
    // Whenever the event loop (the main one or a modal form's) has nothing left to do, the
    // next command runs: so a command that opens a modal form goes on with the commands
    // that follow, inside that form's loop. A wait for another program's lock is no form to
    // work in: the user waits until it closes, and so does the next command.
    void idle()
    {
        // Blocks a second posting, a running wait, a finished run and a lock wait window.
        if (posted_ || waiting_ || done_ || waitWindowShown())
            return;
        posted_ = true;
        // Queued and not called directly, so that the command runs as an ordinary event and not
        // inside the dispatcher's signal.
        QMetaObject::invokeMethod(this, &ScenarioRun::next, Qt::QueuedConnection);
    }

    void next()
    {
        // Cleared before the command runs: a modal loop opened by it could otherwise never post
        // the next one.
        posted_ = false;
        // Checked again, because a wait, the end or a lock window may have come between the
        // posting and this call.
        if (done_ || waiting_ || waitWindowShown())
            return;
        // Done before the next command, so the faults left by the previous one are printed ahead
        // of anything the next one writes.
        if (started_ && layoutWatch_)
            for (const QString& f : layoutWatch_->newFaults())
                writeLine(QStringLiteral("LAYOUT ") + f);
        // Counts the calls of next() now on the stack. It is 1 in the main loop and 2 for a
        // command run inside a modal form opened by another command.
        ++depth_;
        if (!started_) {
            started_ = true;
            // The answers written before any other command are queued before the program
            // starts, so that the boxes of its start-up itself can be answered.
            while (pos_ < commands_.size() && queues(commands_[pos_])) {
                // Copied, and the position moved on, before it runs: a nested next() must find the
                // command after this one.
                const Command c = commands_[pos_++];
                current_ = QStringLiteral("line %1").arg(c.lineNo);
                guarded([this, &c] { execute(c); });
            }
            // An error during start-up has no script line, so it is reported under this word.
            current_ = QStringLiteral("start");
            guarded([this] {
                if (start_)
                    start_();
            });
        } else if (pos_ >= commands_.size()) {
            finish();
        } else {
            // As above, the position moves first. With commands 0 to 4, a click at 2 that opens a
            // modal form leaves pos_ at 3, and the form's loop goes on from there.
            const Command c = commands_[pos_++];
            current_ = QStringLiteral("line %1").arg(c.lineNo);
            guarded([this, &c] { execute(c); });
        }
        --depth_;
    }

    // Stops exceptions before they reach Qt's event loop, which is not made to carry them. Each
    // kind caught here ends the run through fail(); plat::Error has its own branch so that its
    // number is printed.
    template <class F> void guarded(F f)
    {
        try {
            f();
        } catch (const CommandError& e) {
            fail(e.text);
        } catch (const plat::Error& e) {
            fail(QStringLiteral("unhandled error %1: %2").arg(e.number()).arg(e.description()));
        } catch (const std::exception& e) {
            fail(QStringLiteral("unhandled error: %1").arg(QString::fromLocal8Bit(e.what())));
        }
    }

    // _Exit leaves at once from any depth of nested loops, without unwinding or running
    // destructors, so no further program code runs after the error.
    [[noreturn]] void fail(const QString& what)
    {
        // Both texts go in with one arg() call, so a "%1" inside the message is printed as it is
        // and not replaced.
        writeLine(QStringLiteral("SCENARIO ERROR: %1: %2").arg(current_, oneLine(what)));
        std::fflush(stdout);
        std::_Exit(ScenarioErrorStatus);
    }

    // Called on both normal ends, at the end of the script and at the program's End, so leftover
    // scripted replies show in the transcript.
    void printUnused()
    {
        for (const QString& u : dialogs_->unused())
            writeLine(u);
    }

    // End of the file: the run is over.
    void finish()
    {
        // Set before anything else, so that idle() and next() do nothing from here on.
        done_ = true;
        printUnused();
        // A depth of 1 is this call alone. More means that an earlier command is still waiting in
        // a modal loop; a plain exit() would end that loop and let the code behind it go on.
        if (depth_ > 1) {
            // Inside a modal form's loop: nothing after this may run.
            std::fflush(stdout);
            std::_Exit(0);
        }
        // Makes exec() in run() return 0, which leads to the orderly teardown.
        app_.exit(0);
    }

    // The program's End: at once, as the platform ends it.
    [[noreturn]] void programEnd()
    {
        // The transcript closes with END, then the unused replies, then the commands not reached.
        writeLine(QStringLiteral("END"));
        printUnused();
        // pos_ is already past the command that led here, so that one is not listed as unused.
        for (int i = pos_; i < commands_.size(); ++i)
            writeLine(QStringLiteral("UNUSED line %1: %2").arg(commands_[i].lineNo).arg(commands_[i].text));
        std::fflush(stdout);
        std::_Exit(0);
    }

    // ---- commands ----

    static bool queues(const Command& c)
    {
        // These verbs need no loaded form, so next() can run them ahead of the start. Only the
        // unbroken row at the head of the script is treated so; later ones run in their turn.
        return c.verb == QLatin1String("answer") || c.verb == QLatin1String("input") || c.verb == QLatin1String("file")
            || c.verb == QLatin1String("nostart") || c.verb == QLatin1String("nospace");
    }

    // Picks the action by exact, case-sensitive verb. Anything not listed is an error, so a
    // misspelt line stops the run and is not passed over.
    void execute(const Command& c)
    {
        if (c.verb == QLatin1String("answer")) {
            // Zero stands for a word that is not a known answer.
            const int code = answerCode(c.rest);
            if (!code)
                cannot(QStringLiteral("unknown answer \"%1\"").arg(c.rest.trimmed()));
            dialogs_->answer(code);
        } else if (c.verb == QLatin1String("input")) {
            // Passed untrimmed, so spaces in the typed text count; a file name below is trimmed.
            dialogs_->input(c.rest);
        } else if (c.verb == QLatin1String("file")) {
            dialogs_->file(c.rest.trimmed());
        } else if (c.verb == QLatin1String("nostart")) {
            if (c.rest.trimmed().isEmpty())
                cannot(QStringLiteral("nostart needs a program"));
            processes_->refuse(c.rest);
        } else if (c.verb == QLatin1String("nospace")) {
            nospace(c);
        } else if (c.verb == QLatin1String("wait")) {
            bool ok = false;
            const int ms = c.rest.trimmed().toInt(&ok);
            if (!ok || ms < 0)
                cannot(QStringLiteral("wait needs a number of milliseconds"));
            // Holds back commands while the event loop keeps running, so timers and repaints go on
            // during the wait.
            waiting_ = true;
            // The flag must fall before idle(), which would otherwise return at once.
            QTimer::singleShot(ms, this, [this] {
                waiting_ = false;
                idle();
            });
        } else if (c.verb == QLatin1String("click")) {
            click(c);
        } else if (c.verb == QLatin1String("dblclick")) {
            dblclick(c);
        } else if (c.verb == QLatin1String("set")) {
            set(c);
        } else if (c.verb == QLatin1String("key")) {
            key(c);
        } else if (c.verb == QLatin1String("menu")) {
            menu(c);
        } else if (c.verb == QLatin1String("hover")) {
            hover(c);
        } else if (c.verb == QLatin1String("show")) {
            show(c);
        } else if (c.verb == QLatin1String("list")) {
            list(c);
        } else if (c.verb == QLatin1String("layout")) {
            layout(c);
        } else {
            cannot(QStringLiteral("unknown command \"%1\"").arg(c.verb));
        }
    }

    // "nospace FOLDER [BYTES]": the folder's disk is full, or fills up once BYTES more bytes
    // are written there.
    void nospace(const Command& c)
    {
        // The last word is taken as a size only if it is a whole number of 0 or more. "C:\My Data
        // 500" gives the folder "C:\My Data" and 500 bytes; "C:\My Data" alone keeps its last word
        // and gives 0.
        QString folder = c.rest.trimmed();
        qint64 bytes = 0;
        const qsizetype sp = folder.lastIndexOf(QLatin1Char(' '));
        if (sp > 0) {
            bool ok = false;
            const qint64 n = folder.mid(sp + 1).toLongLong(&ok);
            if (ok && n >= 0) {
                bytes = n;
                folder = folder.left(sp).trimmed();
            }
        }
        if (folder.isEmpty())
            cannot(QStringLiteral("nospace needs a folder"));
        try {
            // Caught here and not in guarded(), so that the message names the folder.
            plat::limitSpace(folder, bytes);
        } catch (const plat::Error& e) {
            cannot(QStringLiteral("nospace %1: %2").arg(folder, e.description()));
        }
    }

    // Finds the loaded form named before the first dot and does not return null. In "Main.Ok" the
    // dot is at 4; "Main", ".Ok" and "Main." are refused because one side is missing.
    Form* form(const Command& c)
    {
        const int dot = c.target.indexOf(QLatin1Char('.'));
        if (c.target.isEmpty() || dot <= 0 || dot == c.target.size() - 1)
            cannot(QStringLiteral("%1 needs FORM.CONTROL").arg(c.verb));
        const QString name = c.target.left(dot);
        Form* f = Forms::get(name);
        if (!f)
            cannot(QStringLiteral("form %1 is not loaded").arg(name));
        return f;
    }

    // Cuts at the same first dot as form(), so any further dots stay in the control's name.
    QString controlName(const Command& c) const { return c.target.mid(c.target.indexOf(QLatin1Char('.')) + 1); }

    // Does not return null: a missing form or control ends the run.
    QWidget* control(const Command& c)
    {
        QWidget* w = form(c)->control(controlName(c));
        if (!w)
            cannot(QStringLiteral("no control %1").arg(c.target));
        return w;
    }

    // A control the user can reach: shown and enabled.
    QWidget* usable(const Command& c)
    {
        // Visibility and enabling also depend on the parents, so a control on a hidden page or in
        // a disabled frame is refused too.
        QWidget* w = control(c);
        if (!w->isVisible())
            cannot(QStringLiteral("%1 is hidden").arg(c.target));
        if (!w->isEnabled())
            cannot(QStringLiteral("%1 is disabled").arg(c.target));
        return w;
    }

    void click(const Command& c)
    {
        QWidget* w = usable(c);
        HandlerScope scope(formOf(w));
        // Buttons get the focus and then click(). Panels and labels are clicked without moving the
        // focus, and other controls get real mouse events.
        if (auto* b = qobject_cast<QAbstractButton*>(w)) {
            giveFocus(b);
            b->click();
        } else if (auto* p = qobject_cast<Panel*>(w)) {
            p->click();
        } else if (auto* l = qobject_cast<Label*>(w)) {
            l->click();
        } else {
            // A text box, a frame...: the left button pressed and released in its middle.
            giveFocus(w);
            clickAt(w, false);
        }
    }

    void dblclick(const Command& c)
    {
        QWidget* w = usable(c);
        HandlerScope scope(formOf(w));
        if (auto* v = qobject_cast<QAbstractItemView*>(w)) {
            // Without a row number the current line is used. Rows count from 0, and a given row
            // means its first column.
            QModelIndex index = v->currentIndex();
            if (!c.rest.trimmed().isEmpty()) {
                bool ok = false;
                const int row = c.rest.trimmed().toInt(&ok);
                // The model is tested before it is asked for its row count; a list of 5 rows takes
                // 0 to 4.
                if (!ok || !v->model() || row < 0 || row >= v->model()->rowCount(v->rootIndex()))
                    cannot(QStringLiteral("%1 has no row %2").arg(c.target, c.rest.trimmed()));
                index = v->model()->index(row, 0, v->rootIndex());
            }
            if (!index.isValid())
                cannot(QStringLiteral("%1 has no current row").arg(c.target));
            giveFocus(v);
            v->setCurrentIndex(index);
            v->scrollTo(index);
            // Setting the current index in code does not send the mouse signals, so they are sent
            // by hand, in the order of a real double-click.
            emit v->pressed(index);
            emit v->clicked(index);
            emit v->doubleClicked(index);
        } else if (auto* p = qobject_cast<Panel*>(w)) {
            // The click comes before the double-click, as it does with a mouse.
            p->click();
            emit p->doubleClicked();
        } else if (auto* l = qobject_cast<Label*>(w)) {
            l->click();
            emit l->doubleClicked();
        } else {
            giveFocus(w);
            clickAt(w, true);
        }
    }

    // The mouse as the window system sends it, in the middle of the control (of its viewport
    // for a multi-line box): press and release, and for a double-click the second press
    // coming as a double-click, then its release.
    static void clickAt(QWidget* w, bool twice)
    {
        // A handler may delete the control between two events. The guarded pointer then turns null
        // and the remaining events are dropped.
        QPointer<QWidget> target = w;
        // A scroll area receives its mouse events on the viewport, not on its frame.
        if (auto* zone = qobject_cast<QAbstractScrollArea*>(w))
            target = zone->viewport();
        const QPointF at = QRectF(target->rect()).center();
        const auto send = [&target, &at](QEvent::Type type) {
            if (!target)
                return;
            // The buttons still held after the event: none once the left one is released.
            const Qt::MouseButtons held = type == QEvent::MouseButtonRelease ? Qt::NoButton : Qt::LeftButton;
            QMouseEvent e(type, at, target->mapToGlobal(at), Qt::LeftButton, held, Qt::NoModifier);
            QCoreApplication::sendEvent(target, &e);
        };
        send(QEvent::MouseButtonPress);
        send(QEvent::MouseButtonRelease);
        if (twice) {
            send(QEvent::MouseButtonDblClick);
            send(QEvent::MouseButtonRelease);
        }
    }

    // The opposite of oneLine() for typed text: a backslash and "n" in the script become a line
    // break. Used for the multi-line boxes only.
    static QString unescape(const QString& v)
    {
        QString out = v;
        out.replace(QLatin1String("\\n"), QLatin1String("\n"));
        return out;
    }

    // Gives a control a value the way a user would, by its kind. The order of the tests matters: a
    // control with its own ScenarioControl handling comes before the Qt class it may derive from,
    // and a masked line box before a plain one.
    void set(const Command& c)
    {
        QWidget* w = usable(c);
        HandlerScope scope(formOf(w));
        const QString value = c.rest;
        if (auto* s = dynamic_cast<ScenarioControl*>(w)) {
            giveFocus(w);
            s->scenarioSet(value);
            takeFocus(w);
        } else if (auto* e = qobject_cast<QLineEdit*>(w); e && !e->inputMask().isEmpty()) {
            if (e->isReadOnly())
                cannot(QStringLiteral("%1 is locked").arg(c.target));
            // A masked box is typed into key by key from its start, as a user would: the
            // mask's separators are passed over and what it refuses is dropped.
            giveFocus(e);
            // Empties the box and puts the cursor at the start, so that the first character meets
            // the mask's first place.
            e->selectAll();
            e->del();
            e->home(false);
            // The event carries just the text, no key code, which is enough for a line box to
            // insert it. With the mask 00/00/0000, "01022024" fills in as 01/02/2024.
            for (const QChar ch : value) {
                QKeyEvent press(QEvent::KeyPress, 0, Qt::NoModifier, QString(ch));
                QCoreApplication::sendEvent(e, &press);
            }
            takeFocus(e);
        } else if (auto* e = qobject_cast<QLineEdit*>(w)) {
            if (e->isReadOnly())
                cannot(QStringLiteral("%1 is locked").arg(c.target));
            typeInto(e, [e, &value] {
                // Selecting everything first makes the inserted text replace the old one instead
                // of joining it.
                e->selectAll();
                if (value.isEmpty())
                    e->del();
                else
                    e->insert(value);
            });
        } else if (auto* e = qobject_cast<QPlainTextEdit*>(w)) {
            if (e->isReadOnly())
                cannot(QStringLiteral("%1 is locked").arg(c.target));
            typeInto(e, [e, &value] {
                e->selectAll();
                e->insertPlainText(unescape(value));
            });
        } else if (auto* e = qobject_cast<QTextEdit*>(w)) {
            if (e->isReadOnly())
                cannot(QStringLiteral("%1 is locked").arg(c.target));
            typeInto(e, [e, &value] {
                e->selectAll();
                e->insertPlainText(unescape(value));
            });
        } else if (auto* b = qobject_cast<QAbstractButton*>(w); b && checkable(b)) {
            const QString v = value.trimmed();
            if (v != QLatin1String("1") && v != QLatin1String("0"))
                cannot(QStringLiteral("%1 takes 1 or 0").arg(c.target));
            // A click on an option button already chosen does not clear it, so the request is
            // refused instead of being left without effect.
            if (qobject_cast<QRadioButton*>(b) && v == QLatin1String("0") && b->isChecked())
                cannot(QStringLiteral("%1: an option button is cleared by choosing another").arg(c.target));
            // Clicked only when the state differs, since a click on a check box toggles it: "1" on
            // a checked box would clear it. Going through click() lets the handlers run.
            if ((v == QLatin1String("1")) != b->isChecked()) {
                giveFocus(b);
                b->click();
            }
        } else if (auto* cb = qobject_cast<QComboBox*>(w)) {
            // An exact match is preferred over one that ignores case, so with entries "abc" and
            // "ABC" the value "ABC" picks the second.
            int i = cb->findText(value, Qt::MatchExactly | Qt::MatchCaseSensitive);
            if (i < 0)
                i = cb->findText(value, Qt::MatchFixedString);
            giveFocus(cb);
            if (i >= 0) {
                // setCurrentIndex() does not send the signals of a user's choice, so both are sent
                // here, even when the entry was already current.
                cb->setCurrentIndex(i);
                emit cb->activated(i);
                emit cb->textActivated(cb->itemText(i));
            } else if (cb->isEditable() && cb->lineEdit()) {
                // No entry matches, but the box takes free text, so the value is typed over what
                // is there.
                cb->lineEdit()->selectAll();
                cb->lineEdit()->insert(value);
            } else {
                cannot(QStringLiteral("%1 has no entry \"%2\"").arg(c.target, value));
            }
            takeFocus(cb);
        } else if (auto* v = qobject_cast<QAbstractItemView*>(w); v && v->model()) {
            // Looks down the first column from the first row for the exact, case-sensitive text
            // and stops at the first hit, so among duplicates the topmost is chosen.
            const QModelIndexList found =
                v->model()->match(v->model()->index(0, 0, v->rootIndex()), Qt::DisplayRole, value, 1,
                                  Qt::MatchExactly | Qt::MatchCaseSensitive);
            if (found.isEmpty())
                cannot(QStringLiteral("%1 has no entry \"%2\"").arg(c.target, value));
            giveFocus(v);
            const auto mode = v->selectionMode();
            if ((mode == QAbstractItemView::MultiSelection || mode == QAbstractItemView::ExtendedSelection)
                && v->selectionModel()) {
                // As a Ctrl+click on the line: added to the lines already selected.
                v->selectionModel()->setCurrentIndex(found.first(), QItemSelectionModel::Select);
            } else {
                // With the other selection modes the line simply becomes the current one.
                v->setCurrentIndex(found.first());
            }
            // Sent by hand, because a selection made in code sends no click.
            emit v->clicked(found.first());
        } else if (auto* t = qobject_cast<QTabWidget*>(w)) {
            // The first tab with exactly this text wins; the return skips the error below.
            for (int i = 0; i < t->count(); ++i)
                if (t->tabText(i) == value) {
                    t->setCurrentIndex(i);
                    return;
                }
            cannot(QStringLiteral("%1 has no tab \"%2\"").arg(c.target, value));
        } else {
            cannot(QStringLiteral("%1 cannot be set").arg(c.target));
        }
    }

    // Wraps an edit in gaining and losing the focus, so that handlers tied to entering or leaving
    // the box run around the change, as with real typing.
    template <class Typing> void typeInto(QWidget* w, Typing typing)
    {
        giveFocus(w);
        typing();
        takeFocus(w);
    }

    void key(const Command& c)
    {
        QWidget* w = usable(c);
        const auto k = parseKey(c.rest.trimmed());
        if (!k)
            cannot(QStringLiteral("unknown key \"%1\"").arg(c.rest.trimmed()));
        HandlerScope scope(formOf(w));
        giveFocus(w);
        // Pressing the key may close the form and delete the control; the release is then not
        // sent.
        QPointer<QWidget> target = w;
        // Offered to the shortcuts first, as Qt does with real keys. When one takes the key, the
        // control sees neither press nor release.
        if (qt_sendShortcutOverrideEvent(w, 0, k->key, k->mods, k->text, false, 1))
            return;
        QKeyEvent press(QEvent::KeyPress, k->key, k->mods, k->text);
        QCoreApplication::sendEvent(w, &press);
        if (target) {
            QKeyEvent release(QEvent::KeyRelease, k->key, k->mods, k->text);
            QCoreApplication::sendEvent(target, &release);
        }
    }

    void menu(const Command& c)
    {
        Form* f = form(c);
        // Menu items are actions and not widgets, so they are looked up by object name among the
        // form's children, at any depth.
        QAction* a = f->findChild<QAction*>(controlName(c));
        if (!a)
            cannot(QStringLiteral("no menu item %1").arg(c.target));
        if (!a->isEnabled())
            cannot(QStringLiteral("%1 is disabled").arg(c.target));
        if (!a->isVisible())
            cannot(QStringLiteral("%1 is hidden").arg(c.target));
        HandlerScope scope(f);
        a->trigger();
    }

    void hover(const Command& c)
    {
        // control() and not usable(), because a disabled control is no error here: the pointer
        // simply has no effect on it.
        QWidget* w = control(c);
        if (!w->isVisible())
            cannot(QStringLiteral("%1 is hidden").arg(c.target));
        const QStringList xy = c.rest.split(QLatin1Char(' '), Qt::SkipEmptyParts);
        bool okx = false, oky = false;
        // Exactly two whole numbers are needed. "150 300" gives x 150 and y 300; with "150" alone
        // both flags stay false and the command is refused.
        const int x = xy.size() == 2 ? xy[0].toInt(&okx) : 0;
        const int y = xy.size() == 2 ? xy[1].toInt(&oky) : 0;
        if (!okx || !oky)
            cannot(QStringLiteral("hover needs X and Y in twips"));
        // Only a control with a hover handler hears the pointer; a disabled one hears nothing.
        if (!w->isEnabled() || w->property("ui_hover").toInt() != 1)
            return;
        Form* f = formOf(w);
        HandlerScope scope(f);
        f->mouseMoveOn(w, x, y);
    }

    // Uses the same marks as scenarioShow(), so menu items and controls read alike in the
    // transcript.
    static QString actionValue(const QAction* a)
    {
        QString value = a->text();
        if (!a->isEnabled())
            value += QStringLiteral(" [disabled]");
        if (!a->isVisible())
            value += QStringLiteral(" [hidden]");
        return value;
    }

    void show(const Command& c)
    {
        // A target without a dot names a form. An empty one goes on to form(), which refuses it.
        if (!c.target.isEmpty() && !c.target.contains(QLatin1Char('.'))) {
            // A form alone: its caption.
            Form* f = Forms::get(c.target);
            if (!f)
                cannot(QStringLiteral("form %1 is not loaded").arg(c.target));
            writeLine(QStringLiteral("%1 = %2").arg(c.target, oneLine(f->windowTitle())));
            return;
        }
        Form* f = form(c);
        QString value;
        // A control is looked for first, then a menu item of that name.
        if (QWidget* w = f->control(controlName(c))) {
            // A menu of the menu bar shows its entry there, not its closed popup.
            const auto* barre = qobject_cast<const QMenuBar*>(f->menuWidget());
            const auto* m = qobject_cast<const QMenu*>(w);
            if (m && barre && barre->actions().contains(m->menuAction()))
                value = actionValue(m->menuAction());
            else
                value = scenarioShow(w);
        } else if (QAction* a = f->findChild<QAction*>(controlName(c))) {
            value = actionValue(a);
        } else {
            cannot(QStringLiteral("no control %1").arg(c.target));
        }
        writeLine(QStringLiteral("%1 = %2").arg(c.target, value));
    }

    void list(const Command& c)
    {
        QWidget* w = control(c);
        if (!qobject_cast<QComboBox*>(w) && !qobject_cast<QAbstractItemView*>(w))
            cannot(QStringLiteral("%1 is not a list, combo or grid").arg(c.target));
        for (const QString& l : scenarioList(w))
            writeLine(l);
    }

    // "layout FORM": the faults of the form as it is shown now.
    void layout(const Command& c)
    {
        // "layout" has no FORM.CONTROL target, so the form's name comes in the rest.
        const QString name = c.rest.trimmed();
        if (name.isEmpty())
            cannot(QStringLiteral("layout needs a form"));
        Form* f = Forms::get(name);
        if (!f)
            cannot(QStringLiteral("form %1 is not loaded").arg(name));
        // Lists what is wrong at this moment, whether or not the running watch has already printed
        // it.
        for (const QString& fault : LayoutCheck::faults(f))
            writeLine(QStringLiteral("LAYOUT ") + fault);
    }

    QApplication& app_;
    std::function<void()> start_;
    // PERLINOR_LAYOUT_CHECK=1: every shown form checked whenever the next command is due.
    std::unique_ptr<LayoutCheck> layoutWatch_ =
        qEnvironmentVariable("PERLINOR_LAYOUT_CHECK") == QLatin1String("1") ? std::make_unique<LayoutCheck>() : nullptr;
    QList<Command> commands_;
    // Not owned; set in run() before any command can use it.
    ScriptedDialogs* dialogs_ = nullptr;
    plat::RecordingProcessService* processes_ = nullptr;
    // Index of the next command to run, moved on before the current one starts.
    qsizetype pos_ = 0;
    int depth_ = 0;
    bool started_ = false;
    bool posted_ = false;
    bool waiting_ = false;
    bool done_ = false;
    // The place named in an error: "line N" or "start".
    QString current_;
};

} // namespace

// Returns the word after --scenario, or an empty string when the option is absent or comes last.
QString scenarioArgument(const QStringList& args)
{
    const qsizetype i = args.indexOf(QStringLiteral("--scenario"));
    return i >= 0 && i + 1 < args.size() ? args[i + 1] : QString();
}

// Gives the text for one control. Special kinds are tested before general ones: a table widget is
// also an item view, and caption() takes what is left.
QString scenarioShow(const QWidget* w)
{
    QString value;
    if (auto* s = dynamic_cast<const ScenarioControl*>(w))
        value = s->scenarioValue();
    else if (auto* b = qobject_cast<const QAbstractButton*>(w); b && checkable(b))
        value = checkValue(b);
    else if (auto* t = qobject_cast<const QTabWidget*>(w))
        value = t->currentIndex() >= 0 ? t->tabText(t->currentIndex()) : QString();
    else if (auto* g = qobject_cast<const QTableWidget*>(w))
        value = g->currentItem() ? g->currentItem()->text() : QString();
    else if (auto* v = qobject_cast<const QAbstractItemView*>(w))
        value = v->currentIndex().isValid() ? v->currentIndex().data(Qt::DisplayRole).toString() : QString();
    else
        value = caption(w);
    // Line breaks are replaced before the state marks are added, so the marks end the same line.
    value = oneLine(value);
    if (!w->isEnabled())
        value += QStringLiteral(" [disabled]");
    if (!w->isVisible())
        value += QStringLiteral(" [hidden]");
    return value;
}

// Walks the model, so rows scrolled out of sight are listed too. A widget that is neither a combo
// box nor an item view gives an empty list.
QStringList scenarioList(const QWidget* w)
{
    QStringList out;
    if (auto* cb = qobject_cast<const QComboBox*>(w)) {
        for (int i = 0; i < cb->count(); ++i)
            out << oneLine(cb->itemText(i));
    } else if (auto* v = qobject_cast<const QAbstractItemView*>(w); v && v->model()) {
        const QAbstractItemModel* m = v->model();
        // Tables give all their columns, joined by tabs, so 2 rows of 3 cells make 2 lines with 2
        // tabs each. Other views give the first column only.
        const bool grid = qobject_cast<const QTableView*>(w) != nullptr;
        for (int r = 0; r < m->rowCount(v->rootIndex()); ++r) {
            QStringList cells;
            const int cols = grid ? m->columnCount(v->rootIndex()) : 1;
            for (int col = 0; col < cols; ++col)
                cells << oneLine(m->index(r, col, v->rootIndex()).data(Qt::DisplayRole).toString());
            out << cells.join(QLatin1Char('\t'));
        }
    }
    return out;
}

// An unreadable file is reported before anything is started. Otherwise the status comes from the
// run, unless the run ends the process itself.
int runScenario(const QString& file, QApplication& app, const std::function<void()>& start)
{
    QFile f(file);
    if (!f.open(QIODevice::ReadOnly)) {
        writeLine(QStringLiteral("SCENARIO ERROR: cannot read %1").arg(file));
        return ScenarioErrorStatus;
    }
    // A line break at the end of the file yields one empty last line, which parse() passes over.
    const QStringList lines = QString::fromUtf8(f.readAll()).split(QLatin1Char('\n'));
    ScenarioRun run(app, lines, start);
    return run.run();
}

} // namespace ui
