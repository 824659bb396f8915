#pragma once
// A date box with a "no date" state: a tick box beside a dd/mm/yyyy date. Unticked, it holds
// no date (Null when bound to a date field) and keeps the last date greyed; ticked by the user
// (Space, a click), it holds today's date with the focus in its day, ready to be typed over.
// Typed as on Windows: the digits with or without separators ("16112026", "16/11/2026"), or
// each part ended by Tab ("16", Tab, "11", Tab, "2026"); a part filled moves on by itself, and
// the separator or Tab that follows it is then not a second move. Tab from the year, or from a
// date not typed into, leaves the box, as Shift+Tab from the day does. A year of one or two digits
// is read in Windows' window (vb::windowYear) as soon as it is typed. Alt+Down, or F4 where the form
// has no key of its own, opens the calendar without changing the date. A date that may be empty is
// emptied by Delete or Backspace on the whole date, or by Space on the tick box, which Shift+Tab
// from the day reaches. A click on a part selects it, so that the digits typed next fill it and the
// parts after it; a whole date typed after a click (three parts, or all its digits) is taken whole,
// whatever part was clicked, and so is a date begun by a day that the month clicked cannot hold.
// The day typed is the day kept: the date edit would cut a 31 to the month shown before the month
// is typed, so the picker holds it until month and year are typed; a date that does not exist
// then (31/11, 29/02 of a common year) is refused in words and the date goes back to the one
// shown before the typing, never to a day cut to its month.
#include "ui/scenariocontrol.h"
#include <QDate>
#include <QVariant>
#include <QWidget>
#include <optional>

class QCheckBox;
class QDateEdit;

namespace ui {

class DatePicker : public QWidget, public ScenarioControl {
    Q_OBJECT
public:
    explicit DatePicker(QWidget* parent = nullptr);

    bool hasDate() const;
    // The date held; an invalid QDate when there is none.
    QDate date() const;
    // Sets the date; an invalid QDate leaves the picker without a date.
    void setDate(const QDate& d);
    void clear() { setDate(QDate()); }

    // As a bound field sees it: a QDate, or Null without a date.
    QVariant value() const;
    // A QDate, a QDateTime, a date text, or Null (no date). Returns false, unchanged, for
    // anything else.
    bool setValue(const QVariant& v);

    // "dd/mm/yyyy", "" without a date.
    QString text() const;
    // Reads day/month/year ("12/02/89", "12/02/1989"); "" gives no date. A text that is not
    // a date leaves the picker as it was and returns false.
    bool setText(const QString& text);

    // Whether the user may leave it without a date (true by default): otherwise the tick box shows
    // only while there is no date, and no key empties it.
    void setMayBeEmpty(bool may);
    bool mayBeEmpty() const { return mayBeEmpty_; }

    QString scenarioValue() const override { return text(); }
    // Raises std::invalid_argument for a text that is not a date.
    void scenarioSet(const QString& value) override;

signals:
    // Whenever the date or the "no date" state changes, by the user or by code.
    void valueChanged(const QDate& date);

protected:
    bool eventFilter(QObject* watched, QEvent* e) override;
    // Keys and clicks sent to the picker itself (not by the window system, which gives them to
    // the part under the pointer or with the focus) reach the date as a user's would.
    bool event(QEvent* e) override;

private:
    void reportChange();
    void leave(bool forward);
    void updateFocus();
    // The date shown while its year holds one or two digits typed, read in Windows' window, or
    // while a day typed is held: nothing when that date does not exist.
    std::optional<QDate> typedShortYear() const;
    // The date as typed: the day held over the one shown, a short year read in Windows' window;
    // an invalid QDate when it does not exist. Its day, month and year as typed in `jma`.
    QDate dateTapee(int jma[3] = nullptr) const;
    // The date as typed given to the date edit when it exists, the part being typed kept.
    void settleYear();
    // A day held that its month and year do not have: said, and the date before the typing put
    // back, the day ready to be typed again when the focus stays. true when refused.
    bool refuseInexistante(bool garderFocus);
    // "La date … n'existe pas", the date before the typing put back.
    void refuse(const int jma[3], bool garderFocus);
    // A digit typed in the day, typed here rather than by the date edit, which would cut the day
    // to the month shown, or refuse it and give the digit to the month: the day shown cut to the
    // month, the day typed held, and the month next once the day is whole. false when the digit
    // makes no day.
    bool tapeJour(const QString& chiffre);
    // After a digit typed: the day held, and the date as typed given to the date edit once the
    // part it was typed in is done. true when the date was refused.
    bool suitJour(int partie, const QString& chiffre);
    void openCalendar();
    bool wholeDateSelected() const;
    // The part (0 day, 1 month, 2 year) where the text cursor stands.
    int partAtCursor() const;
    void selectPartClicked();
    // What was typed since the click, when it is a whole date; one that does not exist gives
    // nothing and its day, month and year in jma (jma[0] 0 otherwise).
    std::optional<QDate> wholeDateTyped(int jma[3]) const;
    int clicked_ = -1; // the part clicked, -1 without a click since the box took the focus
    QString sinceClick_; // digits and separators typed since, Tab as '|'
    bool forwarding_ = false;
    const QEvent* fromPart_ = nullptr; // the last key a part was given, which it may pass up
    bool typed_ = false; // a digit typed since the box took the focus
    bool moved_ = false; // the last digit filled its part, which moved on by itself
    bool mayBeEmpty_ = true;
    QString jourTape_; // the digits typed in the day since it was entered
    int partieTapee_ = -1; // the part the last digit was typed in, -1 once another part is chosen
    int jourVoulu_ = 0; // the day typed, held until the month and year are typed; 0 without
    QDate avantSaisie_; // the date before that day was typed
    QCheckBox* check_;
    QDateEdit* edit_;
    QVariant last_; // the value last reported, so that each change is told once
};

} // namespace ui
