#pragma once
// The data control: a database name and a record source, the current row shown by the
// widgets bound to it, and its bar of navigation buttons with a caption.
//
// Whatever leaves the current row - a button, a move or an AddNew made through Recordset(),
// an Update, a Delete, a Refresh, a Close - first raises Validate(action, save). The
// widgets' changes since the row was shown are then written (moves, AddNew, a Refresh,
// Update, Close), or dropped (Delete, a Refresh told to drop, or save set to 0 by the
// handler); an action set to 0 cancels the operation. Showing a row fills the widgets in the order they were
// bound and fires their change signals, then Reposition follows.
//
// Widgets: QLineEdit (read-only for a locked box), QPlainTextEdit and QTextEdit (multi-line,
// CR LF in the field), QCheckBox (Yes/No: checked -1, unchecked 0, Null unchecked) and
// ui::DatePicker (Null = no date). An empty text box writes Null; a text that does not
// convert to the field's type raises 3421. A text box bound to a text field of the declared
// table takes no more than the field holds (UTF-16 units, a several-line box's line breaks
// counted as CR LF), and never half a character; a write the table still refuses names the
// field, and its box is brought into view and given the focus.
#include "db/database.h"
#include "ui/scenariocontrol.h"
#include <QPointer>
#include <QWidget>
#include <exception>
#include <functional>
#include <memory>
#include <vector>

class QLabel;
class QToolButton;

namespace plat {
class Error;
}

namespace ui {

// The words every form gives a write refused as its row is no longer the one shown
// (db::rowRefusal): what became of the row, that nothing was written, then `then`, what the
// form did after it. The error keeps Jet's number (refusal()), so that the boxes that show
// errors say it with its words.
QString refusalText(db::RowRefusal what, const QString& then = {});
plat::Error refusal(db::RowRefusal what, const QString& then = {});
// An error as a box says it: "Erreur n° N (text)", or "Erreur n° N : sentence" for one whose
// sentence names a file and what to do.
QString numberedText(const plat::Error& e);
// A write refused as the card's gate says it: a row no longer the one shown in the words it
// carries (what the control did with it), any other error numbered.
QString gateText(const plat::Error& e);

// The actions Validate reports.
constexpr int vbDataActionCancel = 0;
constexpr int vbDataActionMoveFirst = 1;
constexpr int vbDataActionMovePrevious = 2;
constexpr int vbDataActionMoveNext = 3;
constexpr int vbDataActionMoveLast = 4;
constexpr int vbDataActionAddNew = 5;
constexpr int vbDataActionUpdate = 6;
constexpr int vbDataActionDelete = 7;
constexpr int vbDataActionFind = 8;
constexpr int vbDataActionBookmark = 9;
constexpr int vbDataActionClose = 10;
constexpr int vbDataActionUnload = 11;

class BoundRecordset;

class DataControl : public QWidget, public ScenarioControl {
    Q_OBJECT
public:
    explicit DataControl(QWidget* parent = nullptr);
    ~DataControl() override;

    QString DatabaseName() const { return databaseName_; }
    void setDatabaseName(const QString& winPath) { databaseName_ = winPath; }
    // A table name or a Jet SQL SELECT.
    QString RecordSource() const { return recordSource_; }
    void setRecordSource(const QString& source) { setRecordSource(source, {}); }
    // A SELECT with "?" parameters, bound in order when the source runs (a typed value
    // never becomes SQL text).
    void setRecordSource(const QString& source, const QVariantList& params)
    {
        recordSource_ = source;
        recordParams_ = params;
        emit RecordSourceChanged();
    }
    QVariantList RecordSourceParameters() const { return recordParams_; }
    QString Caption() const;
    void setCaption(const QString& caption);
    // Enabled and Visible are the widget's own: disabling the control disables its buttons.

    // Runs the record source again (opening the database when it is not open or its name
    // changed), through the gate (settleShown): what is typed on the row shown is written there
    // first, or dropped when the caller says the user wants it (Pending::Drop, an "Annuler");
    // then the first row becomes current (none when the set is empty) and a focus left in a
    // bound box goes to the first box of that row. False, the control as it was with the
    // typing and the record source shown, when a Validate handler kept the user on his row; a
    // refused write, a database or SQL error is raised as plat::Error and leaves the control as
    // it was.
    // With Shown::Kept, the row shown stays shown when the new set still holds it (a display
    // change, a requery), and the focus stays where it was; else, or when it is gone, the first.
    enum class Pending { Settle, Drop };
    enum class Shown { First, Kept };
    bool Refresh(Pending pending = Pending::Settle, Shown shown = Shown::First);
    // The one gate every change of the row shown goes through (moves, AddNew, a Refresh, a new
    // record source): Validate raised with `action`, then what is typed on the row shown is
    // written there as a move writes it (the table's checks and refusals: a refused write is
    // raised, the user left on his row with his typing), or dropped when the handler or
    // `pending` says so. False when the handler cancelled.
    bool settleShown(int action, Pending pending = Pending::Settle);
    // The one gate of every door of a card - a button, a menu item, a key, the list view, a form
    // it loads, the close box: settleShown(action); a refusal is said (gateText) with the box at
    // fault brought into view and given the focus, and false tells the door to go no further,
    // the card left shown on its row with the typing. True with no recordset open.
    bool passes(int action = vbDataActionMoveFirst);
    // The same, said with `then` after the refusal's words (what the door did not do).
    bool passes(int action, const QString& then);

    // A card's act that prepares the row shown and writes it (a validation's defaults, a standing
    // set, a deletion): refused, whatever it prepared is undone at once, so that a later key does
    // only what that key says. The boxes go back to what they held when the act began - a box the
    // user had typed in to his typing, any other to the row as shown (again, after a refusal that
    // showed it as another program left it) -, with the marks they had, and an edit the act began
    // on the row is cancelled. done() once the act is written, or its typing dropped on purpose;
    // refused() at the refusal, before it is said; an act ended without either is refused.
    class Act {
    public:
        explicit Act(DataControl& dc);
        ~Act();
        Act(const Act&) = delete;
        Act& operator=(const Act&) = delete;
        void done();
        void refused();

    private:
        struct Box {
            QPointer<QWidget> widget;
            QVariant typed; // the box's own value (text, tick, date), whatever its field takes
            bool changed;
        };
        QPointer<DataControl> dc_;
        std::vector<Box> boxes_;
        bool editing_ = false; // the row already in an edit when the act began
        bool over_ = false;
    };
    // Runs `steps` as one act: a failure undoes what they prepared, then goes on its way.
    void act(const std::function<void()>& steps);

    // The recordset for code that walks or edits it; its moves, AddNew, Update, Delete and
    // Close go through the control as described above. Null before the first Refresh and
    // after Close.
    db::Recordset* Recordset();
    std::shared_ptr<db::Database> Database() const { return db_; }
    // Writes the changed widgets to the current row (or to the pending new row) without
    // raising Validate; errors (3022, 3058, 3163, 3421...) are raised, the widgets keep
    // their text.
    void UpdateRecord();
    // The box whose value the last write refused, as named to the user (empty when the
    // refusal named no box): a form's own words about the refusal name it too.
    QString refusedBox() const { return refusedBox_; }
    // Shows the current row again, dropping the widgets' changes.
    void UpdateControls();
    // Validate (10), the widgets' changes written, then the recordset and the database
    // closed. A refused write is raised with nothing closed: the row shown, the typing kept.
    void Close();

    // The buttons' moves: 1 first, 2 previous, 3 next, 4 last; previous stops on the first
    // row, next on the last. A failure is shown in a message box and the row stays current.
    void navigate(int action);

    // For a job that steps through the rows (a list, a print, an export): while one lives, the
    // moves made through Recordset() still raise Validate but leave the widgets and Reposition
    // alone; when the last one ends, the row reached is shown and Reposition fires, as after
    // the job's last move. Nothing is shown twice when the row was shown meanwhile (a Refresh).
    class Walk {
    public:
        explicit Walk(DataControl& dc);
        ~Walk();
        Walk(const Walk&) = delete;
        Walk& operator=(const Walk&) = delete;

    private:
        QPointer<DataControl> dc_;
    };

    // A walk shows no row, so what the form's handlers store into a row it shows (a box filled
    // from another file, written by the next move) is given here to each row a walk reaches:
    // `prepare` runs once a walk, as it begins, and gives what each row reached gets (nothing to
    // do when it gives an empty function).
    void setWalkStore(std::function<std::function<void()>()> prepare) { walkPrepare_ = std::move(prepare); }
    // For such a store: the text a bound box would show for the current row, and the text it
    // would be given there, written into the row when it differs (a move writes a box so
    // changed); a failed write is raised, the row left as it was.
    QString rowText(const QWidget* box) const;
    void storeRowText(const QWidget* box, const QString& text);

    // Binds a widget to a field of the record source (matched without regard to case). The
    // words that name the box to the user are `label`, else a check box's own text, else the
    // text of the label whose buddy it is, else the field's name.
    void bind(QWidget* widget, const QString& field, const QString& label = {});
    // Whether a row is being shown: its boxes are being filled (and their change signals fire).
    bool showingRow() const { return showingRow_; }
    // Whether any bound widget (or this one) changed since the row was shown.
    bool DataChanged(const QWidget* widget = nullptr) const;
    // Marks a widget (or, with nullptr, every widget) as changed or not.
    void setDataChanged(const QWidget* widget, bool changed);
    // A text of the box's field that says no more than "not known" (a card's default): found
    // there in another program's row, it never goes over what the user typed in the box.
    void setYields(const QWidget* widget, const QString& text);

    // Scenarios: the caption; "first", "previous", "next" or "last" presses that button.
    QString scenarioValue() const override { return Caption(); }
    void scenarioSet(const QString& value) override;

signals:
    // Before the current row is left; see the action codes above. save is -1 when bound
    // widgets changed, 0 otherwise; a handler may set either to 0.
    void Validate(int& action, int& save);
    // After a row became current (or none, past either end or on an empty set).
    void Reposition();
    // The record source was replaced (even by the same text): a new selection is coming.
    void RecordSourceChanged();

private:
    friend class BoundRecordset;
    enum class Kind { Line, Plain, Rich, Check, Date };
    struct Binding {
        QPointer<QWidget> widget;
        QString field;
        Kind kind;
        QString label;           // as the form gave it
        bool changed = false;
        bool typeKnown = false;  // from the declared table
        db::schema::FieldType type = db::schema::FieldType::Text;
        int shownType = 0;       // else the type of the last value shown
        QVariant shown = {};     // the row's value when last shown (kept under a box's typing)
        QString yields = {};     // a default another program's row may hold: the typing wins
        int size = 0;            // of a text field of the declared table, 0 when unknown
        int ownMax = -1;         // a line box's own maximum length, before the field's
        int appliedMax = -1;     // the maximum length last given to it here
    };

    bool marked_ = false; // false: no binding is marked changed
    bool anyChanged() const;
    void clearChanged();
    // Raises Validate; false when the handler cancelled, save tells whether to write.
    bool validate(int action, bool& save);
    // The changed widgets copied into the recordset's edit buffer.
    void copyChanges();
    // Edit (when needed), copy, Update; an edit begun here is cancelled on failure.
    void writeRow();
    // A move (or AddNew) of the underlying recordset between Validate, with the changes
    // written or dropped, and the showing of the row.
    void move(int action, const std::function<void(db::Recordset&)>& step);
    // keepTyped: the boxes changed since the row was shown keep their text and their mark,
    // but those whose field another program changed too, which show its value: what was typed
    // in them, as the sentences of the refusal that says so, goes into `both`.
    void showRow(bool keepTyped = false, QStringList* both = nullptr);
    void showValue(Binding& b, const QVariant& v);
    QVariant widgetValue(const Binding& b) const;
    db::schema::FieldType typeOf(const Binding& b) const;
    // The box as the user sees it named on the screen.
    QString labelOf(const Binding& b) const;
    void resolveType(Binding& b) const;
    // A box held to its field's size (again after the record source changed).
    void holdToField(Binding& b);
    // A several-line box's text past its field taken off as it is typed.
    void widgetChanged(QObject* w);
    // Back the recordset's own Edit, Update, CancelUpdate, Delete and Close.
    void recordsetEdit();
    // A write refused as its row is no longer the one shown (3197: changed meanwhile, shown
    // again as it now is with what the user typed kept; 3167: gone, what was typed left on
    // screen, no longer to be written), raised again with what became of the screen; any other
    // error left alone.
    void rowNoLongerShown(const plat::Error& e);
    void recordsetUpdate();
    void recordsetCancelUpdate();
    void recordsetDelete();
    void recordsetClose();
    // Validate (10), the changes written, the recordset closed; false when the handler
    // cancelled. A failed write comes back in failure, the recordset left open.
    bool closeRecordset(std::exception_ptr& failure);
    db::Recordset& inner() const;
    const Binding& bindingOf(const QWidget* box) const;

    QString databaseName_;
    QString refusedBox_;
    QString recordSource_;
    QVariantList recordParams_;
    QString openedName_; // the database name db_ was opened under
    QString openedSource_; // the record source rs_ was opened from, and its parameters
    QVariantList openedParams_;
    // After a Refresh: a focus left in a bound box goes to the first box of the row shown, at its
    // start, nothing selected.
    void focusFirstBox();
    bool focusInBox() const;
    // A box's own value, and that value given back to it.
    static QVariant typedValue(const Binding& b);
    static void setTyped(const Binding& b, const QVariant& v);
    std::shared_ptr<db::Database> db_;
    std::unique_ptr<db::Recordset> rs_;
    std::unique_ptr<BoundRecordset> proxy_;
    std::vector<Binding> bindings_;
    QObject* showing_ = nullptr; // the widget being filled by showRow
    bool showingSignalled_ = false;
    bool showingRow_ = false;
    int walks_ = 0;            // Walk objects alive
    std::function<std::function<void()>()> walkPrepare_;
    std::function<void()> walkStore_; // of the walk under way
    bool rowNotShown_ = false; // a walk moved since the row was last shown
    QLabel* caption_;
    QToolButton* first_;
    QToolButton* previous_;
    QToolButton* next_;
    QToolButton* last_;
};

} // namespace ui
