#pragma once
// Message, input, file and font boxes behind one replaceable service: the Qt one for a
// person, a scripted one for tests and scenarios. Styles and answers are the platform's
// numbers (vbYesNo, vbYes…), so a form's code keeps the Windows version's calls.
#include <QHash>
#include <QString>
#include <QStringList>
#include <deque>
#include <functional>
#include <memory>
#include <stdexcept>

class QAbstractButton;
class QInputDialog;
class QMessageBox;

namespace ui {

// Answer codes.
constexpr int vbOK = 1;
constexpr int vbCancel = 2;
constexpr int vbAbort = 3;
constexpr int vbRetry = 4;
constexpr int vbIgnore = 5;
constexpr int vbYes = 6;
constexpr int vbNo = 7;

// Style numbers: buttons + icon + default button, added together.
constexpr int vbOKOnly = 0;
constexpr int vbOKCancel = 1;
constexpr int vbAbortRetryIgnore = 2;
constexpr int vbYesNoCancel = 3;
constexpr int vbYesNo = 4;
constexpr int vbRetryCancel = 5;
constexpr int vbCritical = 16;
constexpr int vbQuestion = 32;
constexpr int vbExclamation = 48;
constexpr int vbInformation = 64;
constexpr int vbDefaultButton2 = 256;
constexpr int vbDefaultButton3 = 512;

// The title boxes carry when the caller gives none.
inline const QString AppTitle = QStringLiteral("PERLINOR");

struct FileDialogRequest {
    QString title;      // "" : "Ouvrir"
    QString filter;     // "*.BMP;*.JPG" or "Description|*.rtf;*.z01|..." (matched without case)
    QString initDir;    // Windows path of the first folder shown ("" : current folder)
    QString fileName;   // proposed name; a pattern ("*.mdb") acts as a filter too
    QString defaultExt; // added to a typed name that has none
};

struct FontChoice {
    QString name = QStringLiteral("MS Sans Serif");
    double size = 8.25;
    bool bold = false;
    bool italic = false;
    bool underline = false;
    bool strikeout = false;
};

// What an input box takes: at most length characters (0: any), digits alone or not. The box
// refuses the rest as it is typed and says so, so that what it shows is what is stored.
struct InputRule {
    int length = 0;
    bool digitsOnly = false;
};
// The answer as the box takes it: the characters it refuses left out, cut to its length.
QString takenByBox(const QString& typed, const InputRule& rule);
// The tip said when a box of digits refuses another character.
QString digitsRefusedText();

class DialogService {
public:
    virtual ~DialogService() = default;
    virtual int msgBox(const QString& text, int style, const QString& title) = 0;
    // The text typed, "" for Cancel; the default and the answer held to the rule.
    virtual QString inputBox(const QString& prompt, const QString& title, const QString& def,
                             const InputRule& rule = {}) = 0;
    // Windows path of the chosen file, "" when cancelled.
    virtual QString fileOpen(const FileDialogRequest& req) = 0;
    // true when a font was chosen (choice updated), false when cancelled.
    virtual bool font(FontChoice& choice) = 0;
};

// Real boxes: French buttons, the title "PERLINOR" when none is given. A box stays within an
// 800x600 screen (or the screen it opens on, when smaller) with its buttons: its text wraps
// within BoxMaxWidth, a long path breaks at its separators, and a text taller than the screen
// scrolls.
class QtDialogs : public DialogService {
public:
    static constexpr int BoxMaxWidth = 760;
    static constexpr int BoxMaxHeight = 560;
    // The boxes as they are shown, for a look at their size; codes gets each button's answer.
    static std::unique_ptr<QMessageBox> messageBox(const QString& text, int style, const QString& title,
                                                   QHash<QAbstractButton*, int>* codes = nullptr);
    static std::unique_ptr<QInputDialog> inputDialog(const QString& prompt, const QString& title,
                                                     const QString& def, const InputRule& rule = {});

    int msgBox(const QString& text, int style, const QString& title) override;
    QString inputBox(const QString& prompt, const QString& title, const QString& def,
                     const InputRule& rule = {}) override;
    QString fileOpen(const FileDialogRequest& req) override;
    bool font(FontChoice& choice) override;
};

// Raised by ScriptedDialogs when a box comes with no answer queued for it (its text in what()).
class UnexpectedDialog : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// Answers queued in advance, one queue per kind of box; every box is written to a transcript
// ("MSGBOX title | text -> yes", "INPUTBOX title | prompt | default -> text",
// "FILEDIALOG title -> path"). A box with nothing queued, or an answer the box does not offer,
// is recorded in errors() and then goes to the unexpected handler (default: throw
// UnexpectedDialog).
class ScriptedDialogs : public DialogService {
public:
    void answer(int code);                 // next message box
    void input(const QString& text);       // next input box ("" = Cancel)
    void file(const QString& winPath);     // next file dialog ("" = cancelled)
    void fontAnswer(const FontChoice& f);  // next font dialog
    void fontCancel();

    int msgBox(const QString& text, int style, const QString& title) override;
    // The answer queued is taken as the box takes what is typed (takenByBox).
    QString inputBox(const QString& prompt, const QString& title, const QString& def,
                     const InputRule& rule = {}) override;
    QString fileOpen(const FileDialogRequest& req) override;
    bool font(FontChoice& choice) override;

    const QStringList& transcript() const { return transcript_; }
    const QStringList& errors() const { return errors_; }
    // What the last file dialog was asked to offer (the transcript keeps its title alone).
    const FileDialogRequest& lastFileRequest() const { return lastFileRequest_; }
    // The style of the last message box (its buttons, icon and default button).
    int lastStyle() const { return lastStyle_; }
    // The rules of the input boxes shown, in order (the length and the characters each takes).
    const QList<InputRule>& inputRules() const { return inputRules_; }
    // Answers still queued, one line each ("UNUSED answer yes", "UNUSED input abc" ...).
    QStringList unused() const;
    void clear();

    // Each transcript line as it is written (the scenario runner prints them).
    void setLineSink(std::function<void(const QString&)> sink) { sink_ = std::move(sink); }
    // Called with the error text instead of throwing (the scenario runner stops the run).
    void setUnexpectedHandler(std::function<void(const QString&)> h) { unexpected_ = std::move(h); }
    // A box shown while this program holds a step or group lock, or a data folder whole, is an
    // error (on by default): another program needing that lock would wait on the user. A test that holds a lock itself
    // in another program's place turns it off.
    void setLockCheck(bool on) { lockCheck_ = on; }

private:
    void checkNoLock(const QString& box);
    void line(const QString& l);
    [[noreturn]] void fail(const QString& what);
    std::deque<int> answers_;
    std::deque<QString> inputs_;
    std::deque<QString> files_;
    FileDialogRequest lastFileRequest_;
    int lastStyle_ = -1;
    QList<InputRule> inputRules_;
    std::deque<std::pair<bool, FontChoice>> fonts_;
    QStringList transcript_;
    QStringList errors_;
    std::function<void(const QString&)> sink_;
    std::function<void(const QString&)> unexpected_;
    bool lockCheck_ = true;
};

DialogService& dialogs();
void setDialogService(std::unique_ptr<DialogService> s); // nullptr restores the Qt one
// Installs a fresh scripted service and returns it (owned by the service slot).
ScriptedDialogs& installScriptedDialogs();

// For tests: a fresh scripted service for the scope, the Qt one back afterwards.
class ScopedScriptedDialogs {
public:
    ScopedScriptedDialogs() : d_(&installScriptedDialogs()) {}
    ~ScopedScriptedDialogs() { setDialogService(nullptr); }
    ScriptedDialogs& operator*() const { return *d_; }
    ScriptedDialogs* operator->() const { return d_; }

private:
    ScriptedDialogs* d_;
};

// The boxes the forms call.
int MsgBox(const QString& text, int style = 0, const QString& title = {});
QString InputBox(const QString& prompt, const QString& title = {}, const QString& def = {},
                 const InputRule& rule = {});
QString FileOpenDialog(const FileDialogRequest& req);
bool FontDialog(FontChoice& choice);

// Qt's own texts in French (the buttons of the font dialog, the menus of the text boxes, the
// calendar's buttons): installed once, by the first real box or the first form loaded.
void useFrenchQtTexts();

// Helpers shared by both services.
QString boxTitle(const QString& title);            // "PERLINOR" when empty
QList<int> buttonsOf(int style);                   // answer codes offered, in screen order
int defaultAnswerOf(int style);                    // the default button's code
QString answerName(int code);                     // "ok", "yes" ... ("" when unknown)
int answerCode(const QString& name);               // 0 when unknown
// The patterns of a filter ("*.BMP;*.JPG", or the pattern fields of "Desc|pat|Desc|pat").
QStringList filterPatterns(const QString& filter);
// Whether a file name matches one of the patterns (* and ?), without regard to case.
bool matchesFilter(const QString& fileName, const QString& filter);

} // namespace ui
