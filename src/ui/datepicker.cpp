#include "ui/datepicker.h"
#include "platform/clock.h"
#include "platform/vb.h"
#include "ui/dialogs.h"
#include <QCalendarWidget>
#include <QCheckBox>
#include <QCoreApplication>
#include <QDateEdit>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLineEdit>
#include <QLocale>
#include <QMouseEvent>
#include <QRegularExpression>
#include <QSignalBlocker>
#include <QStyleOptionComboBox>
#include <QTimer>
#include <algorithm>
#include <array>
#include <stdexcept>

namespace ui {

DatePicker::DatePicker(QWidget* parent)
    : QWidget(parent)
    , check_(new QCheckBox(this))
    , edit_(new QDateEdit(this))
{
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(2);
    layout->addWidget(check_);
    layout->addWidget(edit_, 1);
    check_->setObjectName(QStringLiteral("check"));
    edit_->setObjectName(QStringLiteral("date"));
    edit_->setDisplayFormat(QStringLiteral("dd/MM/yyyy"));
    edit_->setCalendarPopup(true);
    // The calendar speaks the school's language, whatever the machine's: months, days, Monday first.
    const QLocale francais(QLocale::French, QLocale::France);
    edit_->setLocale(francais);
    edit_->calendarWidget()->setLocale(francais);
    edit_->calendarWidget()->setFirstDayOfWeek(Qt::Monday);
    // The dates a Jet date field holds.
    edit_->setDateRange(QDate(100, 1, 1), QDate(9999, 12, 31));
    edit_->setDate(QDate(2000, 1, 1));
    edit_->setEnabled(false);
    updateFocus();

    connect(check_, &QCheckBox::toggled, this, [this](bool on) {
        // Ticked by the user: today's date rather than the last one greyed, another record's, and
        // the focus in its day, so that the digits typed next fill the day, month and year.
        if (on) {
            const QSignalBlocker b(edit_);
            edit_->setDate(plat::Clock::today());
        }
        edit_->setEnabled(on);
        updateFocus();
        if (on && check_->hasFocus()) {
            edit_->setFocus(Qt::TabFocusReason);
            edit_->setCurrentSectionIndex(0);
            edit_->setSelectedSection(edit_->currentSection());
            typed_ = moved_ = false;
        }
        reportChange();
    });
    connect(edit_, &QDateEdit::dateChanged, this, [this] { reportChange(); });
    edit_->installEventFilter(this);
    check_->installEventFilter(this);
    // A click in the date, as a key, first takes a year of two digits typed for what it means.
    if (auto* line = edit_->findChild<QLineEdit*>())
        line->installEventFilter(this);
}

void DatePicker::updateFocus()
{
    // Tab into the picker reaches the date, or the tick box while there is none; the tick box
    // stays on the Tab key's way (Shift+Tab from the day) so that a date can be taken off by Space.
    const bool on = check_->isChecked();
    check_->setVisible(mayBeEmpty_ || !on);
    setFocusProxy(on ? static_cast<QWidget*>(edit_) : check_);
}

void DatePicker::setMayBeEmpty(bool may)
{
    mayBeEmpty_ = may;
    updateFocus();
}

namespace {

bool chiffres(const QString& t)
{
    return !t.isEmpty() && std::all_of(t.begin(), t.end(), [](QChar c) { return c.isDigit(); });
}

// A year of one or two digits, or of zeros ("00" typed shows as "0000", a year the date edit has
// not).
bool anneeCourte(const QString& annee)
{
    return chiffres(annee)
           && (annee.size() <= 2 || std::all_of(annee.begin(), annee.end(), [](QChar c) { return c == u'0'; }));
}

} // namespace

QDate DatePicker::dateTapee(int jma[3]) const
{
    int jour = edit_->date().day(), mois = edit_->date().month(), annee = edit_->date().year();
    const QStringList parts = edit_->text().split(u'/');
    if (parts.size() == 3) {
        const QString a = parts[2].trimmed();
        if (anneeCourte(a))
            annee = vb::windowYear(a.toInt());
        else if (chiffres(a) && a.size() == 4)
            annee = a.toInt();
        if (chiffres(parts[1].trimmed()))
            mois = parts[1].trimmed().toInt();
        if (chiffres(parts[0].trimmed()))
            jour = parts[0].trimmed().toInt();
    }
    if (jourVoulu_ > 0)
        jour = jourVoulu_;
    if (jma) {
        jma[0] = jour;
        jma[1] = mois;
        jma[2] = annee;
    }
    return QDate(annee, mois, jour);
}

std::optional<QDate> DatePicker::typedShortYear() const
{
    if (!check_->isChecked())
        return std::nullopt;
    const QStringList parts = edit_->text().split(u'/');
    if (parts.size() != 3 || (!anneeCourte(parts[2].trimmed()) && jourVoulu_ <= 0))
        return std::nullopt;
    const QDate d = dateTapee();
    if (!d.isValid() || d < edit_->minimumDate() || d > edit_->maximumDate())
        return std::nullopt;
    return d;
}

void DatePicker::settleYear()
{
    // The date edit would keep the year it had (a year of two digits is none to it), and a day
    // cut to the month it showed.
    if (const auto d = typedShortYear()) {
        const int section = edit_->currentSectionIndex();
        edit_->setDate(*d);
        edit_->setCurrentSectionIndex(section);
    }
}

bool DatePicker::refuseInexistante(bool garderFocus)
{
    int jma[3];
    if (jourVoulu_ <= 0 || !check_->isChecked() || dateTapee(jma).isValid())
        return false;
    refuse(jma, garderFocus);
    return true;
}

void DatePicker::refuse(const int jma[3], bool garderFocus)
{
    const QString tapee =
        QStringLiteral("%1/%2/%3").arg(jma[0], 2, 10, QChar(u'0')).arg(jma[1], 2, 10, QChar(u'0')).arg(jma[2], 4, 10, QChar(u'0'));
    const QDate mois(jma[2], jma[1], 1);
    const QString raison = mois.isValid()
                               ? QStringLiteral("ce mois n'a que %1 jours").arg(mois.daysInMonth())
                               : QStringLiteral("il n'y a pas de mois %1").arg(jma[1]);
    // The date before the typing, not a day cut to its month: that is what a write takes now.
    jourVoulu_ = 0;
    jourTape_.clear();
    if (avantSaisie_.isValid())
        edit_->setDate(avantSaisie_);
    if (garderFocus) {
        edit_->setCurrentSectionIndex(0);
        edit_->setSelectedSection(edit_->currentSection());
        typed_ = moved_ = false;
    }
    reportChange();
    ui::MsgBox(QStringLiteral("La date %1 n'existe pas : %2. La date reste le %3 ; tapez une date du calendrier.")
                   .arg(tapee, raison, vb::shortDate(date())),
               ui::vbExclamation, QStringLiteral("Perlinor - Dates"));
}

bool DatePicker::tapeJour(const QString& chiffre)
{
    if (partieTapee_ != 0 || jourTape_.size() >= 2)
        jourTape_.clear();
    const QString essai = jourTape_ + chiffre;
    const int jour = essai.toInt();
    if (essai.size() == 2 && (jour < 1 || jour > 31))
        return false;
    jourTape_ = essai;
    const bool fini = jourTape_.size() == 2 || jour > 3;
    if (jour >= 1) {
        // Shown cut to the month shown until the month is typed; held as typed.
        int jma[3];
        dateTapee(jma);
        jourVoulu_ = jour;
        const QDate mois(jma[2], jma[1], 1);
        if (mois.isValid() && mois >= edit_->minimumDate() && mois <= edit_->maximumDate()) {
            const QSignalBlocker b(edit_);
            edit_->setDate(QDate(jma[2], jma[1], std::min(jour, mois.daysInMonth())));
        }
    }
    edit_->setCurrentSectionIndex(fini ? 1 : 0);
    edit_->setSelectedSection(edit_->currentSection());
    return true;
}

bool DatePicker::suitJour(int partie, const QString&)
{
    if (partie == 0)
        return false;
    if (jourVoulu_ <= 0)
        return false;
    const QStringList parts = edit_->text().split(u'/');
    const bool anneeEntiere = partie == 2 && parts.size() == 3 && chiffres(parts[2].trimmed()) && parts[2].trimmed().size() == 4;
    // A part still being typed is left to the date edit: a date given now would end it.
    if (edit_->currentSectionIndex() == partie && !anneeEntiere)
        return false;
    if (anneeEntiere && refuseInexistante(true))
        return true;
    if (const auto d = typedShortYear(); d && *d != edit_->date()) {
        const int section = edit_->currentSectionIndex();
        edit_->setDate(*d);
        edit_->setCurrentSectionIndex(section);
        edit_->setSelectedSection(edit_->currentSection());
    }
    return false;
}

bool DatePicker::wholeDateSelected() const
{
    const auto* line = edit_->findChild<QLineEdit*>();
    return line && !line->text().isEmpty() && line->selectedText().size() == line->text().size();
}

void DatePicker::openCalendar()
{
    settleYear();
    // The date edit opens its calendar from its arrow alone: a press there, as the mouse gives it.
    QStyleOptionComboBox opt;
    opt.initFrom(edit_);
    opt.editable = true;
    opt.subControls = QStyle::SC_All;
    const QPoint at =
        edit_->style()->subControlRect(QStyle::CC_ComboBox, &opt, QStyle::SC_ComboBoxArrow, edit_).center();
    QMouseEvent press(QEvent::MouseButtonPress, QPointF(at), QPointF(edit_->mapToGlobal(at)), Qt::LeftButton,
                      Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(edit_, &press);
    // Closed, by a choice or Escape, it gives the focus back to the date.
    if (auto* calendar = edit_->findChild<QWidget*>(QStringLiteral("qt_datetimedit_calendar"));
        calendar && !calendar->property("perlinor_heard").toBool()) {
        calendar->setProperty("perlinor_heard", true);
        calendar->installEventFilter(this);
    }
}

bool DatePicker::eventFilter(QObject* watched, QEvent* e)
{
    const bool line = watched != edit_ && watched == edit_->findChild<QLineEdit*>();
    if ((e->type() == QEvent::KeyPress || e->type() == QEvent::KeyRelease)
        && (watched == edit_ || watched == check_ || line))
        fromPart_ = e; // passed up to the picker when the part leaves it
    if ((e->type() == QEvent::MouseButtonPress || e->type() == QEvent::MouseButtonDblClick)
        && (watched == edit_ || line)) {
        settleYear();
        return false;
    }
    if (line && e->type() == QEvent::MouseButtonRelease
        && static_cast<QMouseEvent*>(e)->button() == Qt::LeftButton && edit_->isEnabled()) {
        // The line edit places its cursor first; the part it stands in is then the one typed over.
        static_cast<QObject*>(watched)->event(e);
        selectPartClicked();
        return true;
    }
    if (line)
        return false;
    if (watched != edit_ && watched != check_) {
        if (e->type() == QEvent::Hide && edit_->isEnabled())
            edit_->setFocus(Qt::PopupFocusReason);
        return QWidget::eventFilter(watched, e);
    }
    if (watched == check_ && e->type() == QEvent::KeyPress) {
        const auto* k = static_cast<QKeyEvent*>(e);
        if (k->key() == Qt::Key_Space && check_->isChecked() && !mayBeEmpty_)
            return true;
        // A digit typed on the tick box gives the box its date, from that digit.
        const QString t = k->text();
        if (t.size() != 1 || !t[0].isDigit())
            return false;
        if (!check_->isChecked())
            check_->setChecked(true);
        edit_->setFocus(Qt::TabFocusReason);
        edit_->setCurrentSectionIndex(0);
        // The digit replaces the day shown, as the next ones do on their parts; typed after it,
        // it would make no day and be lost.
        edit_->setSelectedSection(edit_->currentSection());
        typed_ = moved_ = false;
        return eventFilter(edit_, e);
    }
    if (watched != edit_)
        return false;
    if (e->type() == QEvent::FocusIn) {
        typed_ = moved_ = false;
        jourVoulu_ = 0;
        jourTape_.clear();
        partieTapee_ = -1;
        clicked_ = -1;
        sinceClick_.clear();
        return false;
    }
    if (e->type() == QEvent::FocusOut) {
        settleYear();
        int jma[3];
        if (jourVoulu_ > 0 && check_->isChecked() && !dateTapee(jma).isValid()) {
            // The date before the typing at once, for whatever the focus went to write; the words
            // once the focus has moved, not in the middle of its move.
            const std::array<int, 3> tapee{jma[0], jma[1], jma[2]};
            jourVoulu_ = 0;
            jourTape_.clear();
            if (avantSaisie_.isValid())
                edit_->setDate(avantSaisie_);
            reportChange();
            QTimer::singleShot(0, this, [this, tapee] { refuse(tapee.data(), false); });
        }
        return false;
    }
    if (e->type() != QEvent::KeyPress)
        return false;
    const auto* k = static_cast<QKeyEvent*>(e);
    const bool plain = !(k->modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::ShiftModifier));
    if ((k->key() == Qt::Key_Down && (k->modifiers() & Qt::AltModifier)) || (k->key() == Qt::Key_F4 && plain)) {
        openCalendar();
        return true;
    }
    if ((k->key() == Qt::Key_Delete || k->key() == Qt::Key_Backspace) && mayBeEmpty_ && wholeDateSelected()) {
        check_->setFocus(Qt::OtherFocusReason);
        check_->setChecked(false);
        return true;
    }
    const bool tab = k->key() == Qt::Key_Tab || k->key() == Qt::Key_Backtab;
    const bool back = k->key() == Qt::Key_Backtab || (k->modifiers() & Qt::ShiftModifier);
    const QString t = k->text();
    const bool digit = t.size() == 1 && t[0].isDigit();
    const bool separator = t.size() == 1 && QStringLiteral("/.- ").contains(t[0]);
    if (clicked_ >= 0) {
        if (separator || (tab && !back))
            sinceClick_ += tab ? QChar(u'|') : t[0];
        else if (!digit)
            clicked_ = -1; // a move or a mend: what follows is no longer one date typed
    }
    if (tab && !(k->modifiers() & (Qt::ControlModifier | Qt::AltModifier))) {
        settleYear();
        const int section = edit_->currentSectionIndex();
        if (back) {
            moved_ = false;
            if (!typed_ || section <= 0) {
                if (!refuseInexistante(true))
                    leave(false);
            } else {
                edit_->setCurrentSectionIndex(section - 1);
                partieTapee_ = -1;
            }
        } else if (moved_) {
            moved_ = false; // the part already moved on with its last digit
        } else if (!typed_ || section >= edit_->sectionCount() - 1) {
            if (!refuseInexistante(true))
                leave(true);
        } else {
            edit_->setCurrentSectionIndex(section + 1);
        }
        if (edit_->hasFocus())
            edit_->setSelectedSection(edit_->currentSection());
        return true;
    }
    if (separator && moved_) {
        moved_ = false;
        return true;
    }
    if (!digit) {
        moved_ = false;
        if (!tab)
            settleYear();
        return false;
    }
    if (clicked_ == 1 && edit_->currentSectionIndex() == 1
        && std::all_of(sinceClick_.begin(), sinceClick_.end(), [](QChar c) { return c.isDigit(); })
        && (sinceClick_ + t).toInt() > 12) {
        // No month: a day, the date typed whole from its day on.
        const QString day = sinceClick_ + t;
        clicked_ = 0;
        sinceClick_.clear();
        edit_->setCurrentSectionIndex(0);
        edit_->setSelectedSection(edit_->currentSection());
        typed_ = moved_ = false;
        partieTapee_ = -1;
        for (const QChar c : day) {
            QKeyEvent key(QEvent::KeyPress, Qt::Key_0 + c.digitValue(), Qt::NoModifier, QString(c));
            eventFilter(edit_, &key);
        }
        return true;
    }
    const int before = edit_->currentSectionIndex();
    if (before == 0 && jourVoulu_ <= 0)
        avantSaisie_ = date();
    if (before == 0) {
        if (!tapeJour(t))
            return true; // no day: the digit is not taken
    } else {
        static_cast<QObject*>(edit_)->event(e); // the date edit types the digit, and moves on once its part is full
    }
    typed_ = true;
    moved_ = edit_->currentSectionIndex() != before;
    partieTapee_ = before;
    if (suitJour(before, t)) {
        clicked_ = -1;
    } else if (clicked_ >= 0) {
        sinceClick_ += t;
        int jma[3];
        if (const auto whole = wholeDateTyped(jma); !whole && jma[0] > 0) {
            // A whole date typed that does not exist.
            clicked_ = -1;
            refuse(jma, true);
        } else if (whole) {
            jourVoulu_ = 0;
            edit_->setDate(*whole);
            // Digits typed on go on in the year: "14/11/20" then "25".
            edit_->setCurrentSectionIndex(edit_->sectionCount() - 1);
            edit_->setSelectedSection(edit_->currentSection());
            moved_ = false;
        }
    }
    reportChange(); // a year of two digits is a date to the picker, none yet to the date edit
    return true;
}

int DatePicker::partAtCursor() const
{
    const auto* line = edit_->findChild<QLineEdit*>();
    if (!line)
        return 0;
    const int at = line->hasSelectedText() ? line->selectionStart() : line->cursorPosition();
    const QString text = line->text();
    qsizetype start = 0;
    for (int part = 0; part < 2; ++part) {
        qsizetype end = text.indexOf(u'/', start);
        if (end < 0)
            return part;
        if (at <= end)
            return part;
        start = end + 1;
    }
    return 2;
}

void DatePicker::selectPartClicked()
{
    const auto* line = edit_->findChild<QLineEdit*>();
    // A drag over more than one part is left as the user selected it.
    if (!line || line->selectedText().contains(u'/'))
        return;
    const int part = partAtCursor();
    edit_->setCurrentSectionIndex(part);
    edit_->setSelectedSection(edit_->currentSection());
    typed_ = moved_ = false;
    clicked_ = part;
    sinceClick_.clear();
    partieTapee_ = -1;
    if (jourVoulu_ <= 0)
        avantSaisie_ = date();
}

std::optional<QDate> DatePicker::wholeDateTyped(int jma[3]) const
{
    jma[0] = 0;
    static const QRegularExpression parts(QStringLiteral("^(\\d{1,2})[/.\\- |](\\d{1,2})[/.\\- |](\\d{1,2}|\\d{4})$"));
    QString day, month, year;
    if (const auto m = parts.match(sinceClick_); m.hasMatch()) {
        day = m.captured(1);
        month = m.captured(2);
        year = m.captured(3);
    } else if (std::all_of(sinceClick_.begin(), sinceClick_.end(), [](QChar c) { return c.isDigit(); })
               && (sinceClick_.size() == 8 || (sinceClick_.size() == 6 && clicked_ != 1))) {
        // All the digits: six from the month clicked are its part and a year of four.
        day = sinceClick_.left(2);
        month = sinceClick_.mid(2, 2);
        year = sinceClick_.mid(4);
    } else {
        return std::nullopt;
    }
    const int y = year.size() <= 2 ? vb::windowYear(year.toInt()) : year.toInt();
    const QDate d(y, month.toInt(), day.toInt());
    // Refused only with its year whole: "29/02/2" may yet become 29/02/2020.
    if (!d.isValid() && year.size() == 4 && month.toInt() >= 1 && month.toInt() <= 12
        && day.toInt() >= 1 && day.toInt() <= 31) {
        jma[0] = day.toInt();
        jma[1] = month.toInt();
        jma[2] = y;
    }
    if (!d.isValid() || d < edit_->minimumDate() || d > edit_->maximumDate())
        return std::nullopt;
    return d;
}

bool DatePicker::event(QEvent* e)
{
    // Only what is sent here by code: the window system's own events, and those a part of the
    // picker passes up, are the parts' own already.
    const bool passedUp = e == fromPart_;
    if (e->type() == QEvent::KeyPress || e->type() == QEvent::KeyRelease)
        fromPart_ = nullptr;
    if (!e->spontaneous() && !forwarding_ && !passedUp) {
        if ((e->type() == QEvent::KeyPress || e->type() == QEvent::KeyRelease) && focusProxy()) {
            forwarding_ = true;
            QCoreApplication::sendEvent(focusProxy(), e);
            forwarding_ = false;
            fromPart_ = nullptr;
            e->accept(); // passed up from the part already, if it did not take it
            return true;
        }
        if (e->type() == QEvent::MouseButtonPress || e->type() == QEvent::MouseButtonRelease
            || e->type() == QEvent::MouseButtonDblClick) {
            const auto* m = static_cast<QMouseEvent*>(e);
            if (QWidget* w = childAt(m->position().toPoint())) {
                const QPointF at = w->mapFrom(this, m->position());
                QMouseEvent copy(m->type(), at, m->globalPosition(), m->button(), m->buttons(), m->modifiers());
                forwarding_ = true;
                QCoreApplication::sendEvent(w, &copy);
                forwarding_ = false;
                return true;
            }
        }
    }
    return QWidget::event(e);
}

void DatePicker::leave(bool forward)
{
    // The date edit would take Tab for a move between its parts: the focus goes on as Tab
    // gives it everywhere else.
    QWidget* w = edit_;
    for (int i = 0; i < 1000; ++i) {
        w = forward ? w->nextInFocusChain() : w->previousInFocusChain();
        if (!w || w == edit_)
            return;
        if ((w->focusPolicy() & Qt::TabFocus) && w->isVisibleTo(window()) && w->isEnabled() && !w->focusProxy()
            && !edit_->isAncestorOf(w)) {
            w->setFocus(forward ? Qt::TabFocusReason : Qt::BacktabFocusReason);
            return;
        }
    }
}

bool DatePicker::hasDate() const
{
    return check_->isChecked();
}

QDate DatePicker::date() const
{
    if (!hasDate())
        return QDate();
    if (const auto d = typedShortYear())
        return *d;
    // A day typed that its month and year do not have is no date yet: the one before it stands.
    if (jourVoulu_ > 0 && avantSaisie_.isValid())
        return avantSaisie_;
    return edit_->date();
}

QVariant DatePicker::value() const
{
    return hasDate() ? QVariant(date()) : QVariant();
}

void DatePicker::setDate(const QDate& d)
{
    jourVoulu_ = 0;
    jourTape_.clear();
    {
        const QSignalBlocker b1(check_);
        const QSignalBlocker b2(edit_);
        if (d.isValid())
            edit_->setDate(d);
        check_->setChecked(d.isValid());
        edit_->setEnabled(d.isValid());
    }
    updateFocus();
    reportChange();
}

bool DatePicker::setValue(const QVariant& v)
{
    if (!v.isValid() || v.isNull()) {
        setDate(QDate());
        return true;
    }
    switch (v.metaType().id()) {
    case QMetaType::QDate:
        setDate(v.toDate());
        return true;
    case QMetaType::QDateTime:
        setDate(v.toDateTime().date());
        return true;
    case QMetaType::QString: {
        // Stored dates are ISO text; typed ones day/month/year.
        const QString s = v.toString().trimmed();
        const QDate iso = QDate::fromString(s.left(10), Qt::ISODate);
        if (iso.isValid()) {
            setDate(iso);
            return true;
        }
        return setText(s);
    }
    default:
        return false;
    }
}

QString DatePicker::text() const
{
    return hasDate() ? vb::shortDate(date()) : QString();
}

bool DatePicker::setText(const QString& text)
{
    if (text.isEmpty()) {
        setDate(QDate());
        return true;
    }
    const auto d = vb::parseDate(text);
    if (!d || !d->isValid())
        return false;
    setDate(*d);
    return true;
}

void DatePicker::scenarioSet(const QString& value)
{
    if (!setText(value.trimmed()))
        throw std::invalid_argument("not a date: " + value.toStdString());
}

void DatePicker::reportChange()
{
    const QVariant now = value();
    if (now == last_ && now.isValid() == last_.isValid())
        return;
    last_ = now;
    emit valueChanged(date());
}

} // namespace ui
