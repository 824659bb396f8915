#include "ui/datepicker.h"
#include "platform/vb.h"
#include <QCheckBox>
#include <QDateEdit>
#include <QHBoxLayout>
#include <QSignalBlocker>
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
    // The dates a Jet date field holds.
    edit_->setDateRange(QDate(100, 1, 1), QDate(9999, 12, 31));
    edit_->setDate(QDate(2000, 1, 1));
    edit_->setEnabled(false);
    setFocusProxy(edit_);

    connect(check_, &QCheckBox::toggled, this, [this](bool on) {
        edit_->setEnabled(on);
        reportChange();
    });
    connect(edit_, &QDateEdit::dateChanged, this, [this] { reportChange(); });
}

bool DatePicker::hasDate() const
{
    return check_->isChecked();
}

QDate DatePicker::date() const
{
    return hasDate() ? edit_->date() : QDate();
}

QVariant DatePicker::value() const
{
    return hasDate() ? QVariant(edit_->date()) : QVariant();
}

void DatePicker::setDate(const QDate& d)
{
    {
        const QSignalBlocker b1(check_);
        const QSignalBlocker b2(edit_);
        if (d.isValid())
            edit_->setDate(d);
        check_->setChecked(d.isValid());
        edit_->setEnabled(d.isValid());
    }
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
    return hasDate() ? vb::shortDate(edit_->date()) : QString();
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
