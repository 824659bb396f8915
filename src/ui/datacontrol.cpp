#include "ui/datacontrol.h"
#include "ui/controls.h"
#include "platform/error.h"
#include "platform/vb.h"
#include "ui/boundvalue.h"
#include "ui/datepicker.h"
#include "ui/dialogs.h"
#include "ui/help.h"
#include <QApplication>
#include <QCheckBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QRegularExpression>
#include <QScopedValueRollback>
#include <QSignalBlocker>
#include <QTabWidget>
#include <QTextCursor>
#include <QTextEdit>
#include <QValidator>
#include <QToolButton>
#include <algorithm>
#include <optional>
#include <stdexcept>

namespace ui {

using db::EditMode;
using db::schema::FieldType;

namespace {

constexpr int NoCurrentRecord = 3021;
constexpr int ItemNotFound = 3265;
constexpr int ObjectInvalid = 3420;
constexpr int TooLong = 3163;

// The table a record source reads: the source itself, or the first table after FROM.
QString sourceTable(const QString& source)
{
    static const QRegularExpression from(
        QStringLiteral("\\bfrom\\s+(\\[[^\\]]+\\]|[^\\s,;()]+)"), QRegularExpression::CaseInsensitiveOption);
    // Compiled once: each bound control asks at each Refresh.
    static const QRegularExpression blank(QStringLiteral("\\s"));
    QString name = source.trimmed();
    if (name.contains(blank)) {
        const auto m = from.match(name);
        if (!m.hasMatch())
            return QString();
        name = m.captured(1);
    }
    if (name.startsWith(QLatin1Char('[')) && name.endsWith(QLatin1Char(']')))
        name = name.mid(1, name.size() - 2);
    return name;
}

// A multi-line box (QPlainTextEdit or QTextEdit) shows a text and signals it once.
template <typename Box>
void showLines(Box* box, const QString& text, const bool& signalled)
{
    if (box->toPlainText() != text)
        box->setPlainText(text);
    if (!signalled)
        emit box->textChanged();
}

// Keeps a line box's text whole characters: a cut to the box's maximum length (Qt's own, in
// UTF-16 units) drops the half of a pair of surrogates it leaves.
class WholeCharacters : public QValidator {
public:
    using QValidator::QValidator;
    State validate(QString& input, int& pos) const override
    {
        for (qsizetype i = input.size() - 1; i >= 0; --i) {
            const QChar c = input[i];
            const bool lone = (c.isHighSurrogate() && (i + 1 >= input.size() || !input[i + 1].isLowSurrogate()))
                || (c.isLowSurrogate() && (i == 0 || !input[i - 1].isHighSurrogate()));
            if (lone) {
                input.remove(i, 1);
                if (pos > i)
                    --pos;
            }
        }
        return Acceptable;
    }
};

// A box the length rule or its own rule holds within its field keeps what is typed past it
// until it is left: the rule then says what it keeps before it cuts, or makes it fit.
bool heldByItsRule(const QWidget* box, int size)
{
    const int n = lengthRuleOf(box);
    return size > 0 && ((n >= 0 && n <= size) || hasFieldRule(box));
}

// Brings a box into view (the tab pages around it made current) and gives it the focus.
void showBox(QWidget* box)
{
    for (QWidget* p = box->parentWidget(); p; p = p->parentWidget())
        if (auto* tabs = qobject_cast<QTabWidget*>(p))
            for (int i = 0; i < tabs->count(); ++i)
                if (tabs->widget(i)->isAncestorOf(box)) {
                    if (tabs->isTabEnabled(i))
                        tabs->setCurrentIndex(i);
                    break;
                }
    if (box->isEnabled())
        box->setFocus(Qt::OtherFocusReason);
}

bool isTrue(const QVariant& v)
{
    if (!v.isValid() || v.isNull())
        return false;
    if (v.metaType().id() == QMetaType::QString) {
        const QString s = v.toString().trimmed();
        return s.compare(QLatin1String("Vrai"), Qt::CaseInsensitive) == 0
            || s.compare(QLatin1String("True"), Qt::CaseInsensitive) == 0 || s.toDouble() != 0;
    }
    return v.toDouble() != 0;
}

} // namespace

// The recordset handed to code: a view of the control's recordset whose moves and edits go
// through the control, so that the bound widgets follow.
class BoundRecordset : public db::Recordset {
public:
    explicit BoundRecordset(DataControl& dc)
        : dc_(dc)
    {
    }
    bool isEOF() const override { return rs().isEOF(); }
    bool isBOF() const override { return rs().isBOF(); }
    int RecordCount() const override { return rs().RecordCount(); }
    void MoveFirst() override
    {
        dc_.move(vbDataActionMoveFirst, [](db::Recordset& r) { r.MoveFirst(); });
    }
    void MoveNext() override
    {
        dc_.move(vbDataActionMoveNext, [](db::Recordset& r) { r.MoveNext(); });
    }
    void MovePrevious() override
    {
        dc_.move(vbDataActionMovePrevious, [](db::Recordset& r) { r.MovePrevious(); });
    }
    void MoveLast() override
    {
        dc_.move(vbDataActionMoveLast, [](db::Recordset& r) { r.MoveLast(); });
    }
    int AbsolutePosition() const override { return rs().AbsolutePosition(); }
    void setAbsolutePosition(int pos) override
    {
        dc_.move(vbDataActionBookmark, [pos](db::Recordset& r) { r.setAbsolutePosition(pos); });
    }
    QStringList fieldNames() const override { return rs().fieldNames(); }
    int fieldIndex(const QString& name) const override { return rs().fieldIndex(name); }
    QVariant value(const QString& field) const override { return rs().value(field); }
    QVariant value(int index) const override { return rs().value(index); }
    bool textValue(int index, QString& text) const override { return rs().textValue(index, text); }
    bool textUtf8(int index, db::Utf8View& bytes) const override { return rs().textUtf8(index, bytes); }
    void setValue(const QString& field, const QVariant& v) override { rs().setValue(field, v); }
    void setValue(int index, const QVariant& v) override { rs().setValue(index, v); }
    void AddNew() override
    {
        dc_.move(vbDataActionAddNew, [](db::Recordset& r) { r.AddNew(); });
    }
    void Edit() override { dc_.recordsetEdit(); }
    void Update() override { dc_.recordsetUpdate(); }
    void CancelUpdate() override { dc_.recordsetCancelUpdate(); }
    void Delete() override { dc_.recordsetDelete(); }
    EditMode editMode() const override { return rs().editMode(); }
    void Seek(const QString& op, const QVariantList& keys) override
    {
        dc_.move(vbDataActionFind, [&](db::Recordset& r) { r.Seek(op, keys); });
    }
    bool NoMatch() const override { return rs().NoMatch(); }
    void Close() override { dc_.recordsetClose(); }
    qint64 bookmark() const override { return rs().bookmark(); }
    qint64 lastModified() const override { return rs().lastModified(); }
    bool updatable() const override { return rs().updatable(); }
    void setBookmark(qint64 b) override
    {
        dc_.move(vbDataActionBookmark, [b](db::Recordset& r) { r.setBookmark(b); });
    }

private:
    db::Recordset& rs() const { return dc_.inner(); }
    DataControl& dc_;
};

DataControl::DataControl(QWidget* parent)
    : QWidget(parent)
    , caption_(new QLabel(this))
    , first_(new QToolButton(this))
    , previous_(new QToolButton(this))
    , next_(new QToolButton(this))
    , last_(new QToolButton(this))
{
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    const struct {
        QToolButton* button;
        const char* name;
        const char* text;
        int action;
    } buttons[] = {
        {first_, "MoveFirst", "|<", vbDataActionMoveFirst},
        {previous_, "MovePrevious", "<", vbDataActionMovePrevious},
        {next_, "MoveNext", ">", vbDataActionMoveNext},
        {last_, "MoveLast", ">|", vbDataActionMoveLast},
    };
    for (const auto& b : buttons) {
        b.button->setObjectName(QLatin1String(b.name));
        b.button->setText(QLatin1String(b.text));
        b.button->setFocusPolicy(Qt::NoFocus);
        // Narrow arrows, as the forms expect: some lay buttons across the middle of the control.
        b.button->setFixedWidth(std::max(20, fontMetrics().horizontalAdvance(QStringLiteral(">|")) + 10));
        const int action = b.action;
        connect(b.button, &QToolButton::clicked, this, [this, action] { navigate(action); });
    }
    caption_->setObjectName(QStringLiteral("Caption"));
    caption_->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    caption_->setFrameShape(QFrame::Panel);
    caption_->setFrameShadow(QFrame::Sunken);
    layout->addWidget(first_);
    layout->addWidget(previous_);
    layout->addWidget(caption_, 1);
    layout->addWidget(next_);
    layout->addWidget(last_);
}

DataControl::~DataControl() = default;

QString DataControl::Caption() const
{
    return caption_->text();
}

void DataControl::setCaption(const QString& caption)
{
    caption_->setText(caption);
}

db::Recordset* DataControl::Recordset()
{
    if (!rs_)
        return nullptr;
    if (!proxy_)
        proxy_ = std::make_unique<BoundRecordset>(*this);
    return proxy_.get();
}

db::Recordset& DataControl::inner() const
{
    if (!rs_)
        throw plat::Error(ObjectInvalid, QStringLiteral("Objet incorrect ou n'est plus défini."));
    return *rs_;
}

bool DataControl::Refresh(Pending pending, Shown shown)
{
    // The row shown, to be shown again from the new set when it is still there: a row id means
    // that row only in the same table of the same database.
    std::optional<qint64> kept;
    if (shown == Shown::Kept && rs_ && rs_->editMode() != EditMode::AddNew && !rs_->isEOF() && !rs_->isBOF()
        && openedName_ == databaseName_
        && sourceTable(openedSource_).compare(sourceTable(recordSource_), Qt::CaseInsensitive) == 0
        && !sourceTable(recordSource_).isEmpty()) {
        try {
            kept = rs_->bookmark();
        } catch (const plat::Error&) {
            // Deleted meanwhile: there is no row to keep, the first is shown.
        }
    }
    if (rs_) {
        // The record source asked for waits while the user stays on his row.
        bool settled = false;
        try {
            settled = settleShown(vbDataActionMoveFirst, pending);
        } catch (...) {
            recordSource_ = openedSource_;
            recordParams_ = openedParams_;
            throw;
        }
        if (!settled) {
            recordSource_ = openedSource_;
            recordParams_ = openedParams_;
            return false;
        }
    }
    const bool inBox = focusInBox();
    // The row kept, the user goes on typing where he was in its box.
    QPointer<QLineEdit> line = inBox ? qobject_cast<QLineEdit*>(QApplication::focusWidget()) : nullptr;
    const QString lineText = line ? line->text() : QString();
    const int cursor = line ? line->cursorPosition() : 0;
    std::shared_ptr<db::Database> db = db_;
    if (!db || !db->isOpen() || openedName_ != databaseName_)
        db = db::Database::open(databaseName_);
    std::unique_ptr<db::Recordset> rs = db->openRecordset(recordSource_, recordParams_);
    for (const Binding& b : bindings_) {
        if (b.widget && rs->fieldIndex(b.field) < 0)
            throw plat::Error(ItemNotFound,
                QStringLiteral("Élément non trouvé dans cette collection. (%1)").arg(b.field));
    }
    // The old recordset goes before its database.
    rs_ = std::move(rs);
    db_ = std::move(db);
    openedName_ = databaseName_;
    openedSource_ = recordSource_;
    openedParams_ = recordParams_;
    bool same = false;
    if (kept) {
        try {
            rs_->setBookmark(*kept);
            same = true;
        } catch (const plat::Error&) {
            // No longer in the set (3159), or deleted since: the set shows its first row.
        }
    }
    if (!same && !rs_->isEOF())
        rs_->MoveFirst();
    for (Binding& b : bindings_) {
        resolveType(b);
        holdToField(b);
    }
    clearChanged();
    showRow();
    emit Reposition();
    if (inBox && !same)
        focusFirstBox();
    else if (same && line && line->text() == lineText)
        line->setCursorPosition(cursor);
    return true;
}

bool DataControl::settleShown(int action, Pending pending)
{
    inner();
    bool save = false;
    if (!validate(action, save))
        return false;
    if (pending == Pending::Settle && save && anyChanged()) {
        writeRow();
    } else {
        clearChanged();
        // A pending edit or new row with nothing to keep is dropped, as a move drops it.
        if (inner().editMode() != EditMode::None)
            inner().CancelUpdate();
    }
    return true;
}

bool DataControl::passes(int action)
{
    return passes(action, QString());
}

bool DataControl::passes(int action, const QString& then)
{
    if (!rs_)
        return true;
    try {
        return settleShown(action);
    } catch (const plat::Error& e) {
        MsgBox(then.isEmpty() ? gateText(e) : gateText(e) + QLatin1Char(' ') + then, vbExclamation,
               QStringLiteral("Perlinor"));
    }
    // The box the write refused, where the user mends it; a row shown again keeps the focus.
    for (const Binding& b : bindings_)
        if (b.widget && !refusedBox_.isEmpty() && labelOf(b) == refusedBox_) {
            showBox(b.widget);
            break;
        }
    return false;
}

QVariant DataControl::typedValue(const Binding& b)
{
    const QWidget* w = b.widget.data();
    switch (b.kind) {
    case Kind::Line:
        return static_cast<const QLineEdit*>(w)->text();
    case Kind::Plain:
        return static_cast<const QPlainTextEdit*>(w)->toPlainText();
    case Kind::Rich:
        return static_cast<const QTextEdit*>(w)->toPlainText();
    case Kind::Check:
        return static_cast<const QCheckBox*>(w)->isChecked();
    case Kind::Date:
        return static_cast<const DatePicker*>(w)->date();
    }
    return {};
}

void DataControl::setTyped(const Binding& b, const QVariant& v)
{
    QWidget* w = b.widget.data();
    switch (b.kind) {
    case Kind::Line:
        static_cast<QLineEdit*>(w)->setText(v.toString());
        static_cast<QLineEdit*>(w)->setCursorPosition(0);
        break;
    case Kind::Plain:
        static_cast<QPlainTextEdit*>(w)->setPlainText(v.toString());
        break;
    case Kind::Rich:
        static_cast<QTextEdit*>(w)->setPlainText(v.toString());
        break;
    case Kind::Check:
        static_cast<QCheckBox*>(w)->setChecked(v.toBool());
        break;
    case Kind::Date:
        static_cast<DatePicker*>(w)->setDate(v.toDate());
        break;
    }
}

DataControl::Act::Act(DataControl& dc) : dc_(&dc)
{
    editing_ = dc.rs_ && dc.rs_->editMode() == EditMode::Edit;
    for (const Binding& b : dc.bindings_)
        if (b.widget)
            boxes_.push_back(Box{b.widget, typedValue(b), dc.marked_ && b.changed});
}

DataControl::Act::~Act()
{
    if (over_)
        return;
    try {
        refused();
    } catch (const std::exception&) {
        // Only the boxes' look is at stake; the act's own failure is on its way.
    }
}

void DataControl::Act::done()
{
    over_ = true;
}

void DataControl::Act::refused()
{
    if (over_ || !dc_)
        return;
    over_ = true;
    DataControl& dc = *dc_;
    // What the act set in the row's edit buffer goes with the edit it began; a new row stays one.
    if (!editing_ && dc.rs_ && dc.rs_->editMode() == EditMode::Edit)
        dc.rs_->CancelUpdate();
    // Still marked after the refusal, a box the user typed in keeps his typing; one the refusal
    // showed as another program left it keeps that value, unmarked.
    std::vector<std::pair<Binding*, const Box*>> kept;
    {
        const QScopedValueRollback<bool> filling(dc.showingRow_, true);
        for (Binding& b : dc.bindings_) {
            const auto box = std::find_if(boxes_.begin(), boxes_.end(),
                                          [&](const Box& x) { return x.widget && x.widget == b.widget; });
            if (box == boxes_.end())
                continue;
            const bool markedNow = dc.marked_ && b.changed;
            if (box->changed && markedNow) {
                if (typedValue(b) != box->typed)
                    setTyped(b, box->typed);
                kept.emplace_back(&b, &*box);
            } else if (!box->changed && markedNow) {
                dc.showValue(b, b.shown);
            }
        }
        // A handler that ran meanwhile does not change the typing given back.
        for (const auto& [b, box] : kept)
            if (typedValue(*b) != box->typed) {
                const QSignalBlocker quiet(b->widget.data());
                setTyped(*b, box->typed);
            }
    }
    dc.setDataChanged(nullptr, false);
    for (const auto& [b, box] : kept)
        dc.setDataChanged(b->widget.data(), true);
}

void DataControl::act(const std::function<void()>& steps)
{
    Act a(*this);
    steps();
    a.done();
}

bool DataControl::focusInBox() const
{
    const QWidget* f = QApplication::focusWidget();
    if (!f)
        return false;
    for (const Binding& b : bindings_)
        if (b.widget && (b.widget == f || b.widget->isAncestorOf(f)))
            return true;
    return false;
}

void DataControl::focusFirstBox()
{
    // What is typed next goes into a box of the row now shown, from its start, never on from
    // where the user typed on the row he left.
    for (const Binding& b : bindings_) {
        QWidget* w = b.widget;
        if (!w || !w->isVisible() || !w->isEnabled() || w->focusPolicy() == Qt::NoFocus)
            continue;
        if (auto* e = qobject_cast<QLineEdit*>(w); e && e->isReadOnly())
            continue;
        // Nothing selected: a key typed next must not replace the new row's text unseen.
        w->setFocus(Qt::OtherFocusReason);
        if (auto* e = qobject_cast<QLineEdit*>(w)) {
            e->deselect();
            e->setCursorPosition(0);
        }
        return;
    }
}

void DataControl::UpdateRecord()
{
    db::Recordset& rs = inner();
    if (!anyChanged() && rs.editMode() == EditMode::None)
        return;
    const bool adding = rs.editMode() == EditMode::AddNew;
    writeRow();
    showRow();
    if (adding)
        emit Reposition();
}

void DataControl::UpdateControls()
{
    if (!rs_)
        return;
    clearChanged();
    showRow();
}

void DataControl::Close()
{
    std::exception_ptr failure;
    if (rs_ && !closeRecordset(failure))
        return;
    if (failure)
        std::rethrow_exception(failure);
    if (db_)
        db_->close();
    db_.reset();
    openedName_.clear();
}

bool DataControl::closeRecordset(std::exception_ptr& failure)
{
    bool save = false;
    if (!validate(vbDataActionClose, save))
        return false;
    if (save && anyChanged()) {
        try {
            writeRow();
        } catch (...) {
            // Refused, the row stays open and shown with what was typed, for the user to see.
            failure = std::current_exception();
            return true;
        }
    }
    clearChanged();
    rs_.reset();
    return true;
}

void DataControl::navigate(int action)
{
    if (!rs_ || (rs_->isEOF() && rs_->isBOF() && rs_->editMode() != EditMode::AddNew))
        return;
    try {
        move(action, [action](db::Recordset& r) {
            if (r.isEOF() && r.isBOF())
                return;
            switch (action) {
            case vbDataActionMoveFirst:
                r.MoveFirst();
                break;
            case vbDataActionMovePrevious:
                if (!r.isBOF())
                    r.MovePrevious();
                if (r.isBOF())
                    r.MoveFirst();
                break;
            case vbDataActionMoveNext:
                if (!r.isEOF())
                    r.MoveNext();
                if (r.isEOF())
                    r.MoveLast();
                break;
            case vbDataActionMoveLast:
                r.MoveLast();
                break;
            default:
                break;
            }
        });
    } catch (const std::exception& e) {
        // The row stays current with the widgets as typed; the user decides what to do.
        const auto* pe = dynamic_cast<const plat::Error*>(&e);
        const auto* lr = dynamic_cast<const plat::LockRefusal*>(&e);
        const QString text = pe ? pe->description() : lr ? lr->description() : QString::fromLocal8Bit(e.what());
        MsgBox(QStringLiteral("Erreur n°") + vb::Str(pe ? pe->number() : 0) + QStringLiteral(" (") + text
                + QLatin1Char(')'),
            vbExclamation);
    }
}

void DataControl::scenarioSet(const QString& value)
{
    const QString v = value.trimmed().toLower();
    QToolButton* b = v == QLatin1String("first") ? first_
        : v == QLatin1String("previous")         ? previous_
        : v == QLatin1String("next")             ? next_
        : v == QLatin1String("last")             ? last_
                                                 : nullptr;
    if (!b)
        throw std::invalid_argument("data control: first, previous, next or last expected, not "
            + value.toStdString());
    b->click();
}

void DataControl::bind(QWidget* widget, const QString& field, const QString& label)
{
    Kind kind;
    if (auto* w = qobject_cast<DatePicker*>(widget)) {
        kind = Kind::Date;
        connect(w, &DatePicker::valueChanged, this, [this, w] { widgetChanged(w); });
    } else if (auto* w = qobject_cast<QLineEdit*>(widget)) {
        kind = Kind::Line;
        if (!w->validator())
            w->setValidator(new WholeCharacters(w));
        connect(w, &QLineEdit::textChanged, this, [this, w] { widgetChanged(w); });
    } else if (auto* w = qobject_cast<QPlainTextEdit*>(widget)) {
        kind = Kind::Plain;
        connect(w, &QPlainTextEdit::textChanged, this, [this, w] { widgetChanged(w); });
    } else if (auto* w = qobject_cast<QTextEdit*>(widget)) {
        kind = Kind::Rich;
        connect(w, &QTextEdit::textChanged, this, [this, w] { widgetChanged(w); });
    } else if (auto* w = qobject_cast<QCheckBox*>(widget)) {
        kind = Kind::Check;
        connect(w, &QCheckBox::toggled, this, [this, w] { widgetChanged(w); });
    } else {
        throw std::invalid_argument("this widget cannot be bound to a field");
    }
    bindings_.push_back(Binding{widget, field, kind, label});
    Binding& b = bindings_.back();
    resolveType(b);
    holdToField(b);
    if (rs_) {
        // Bound to an open set: it shows the current row at once.
        const bool current = rs_->editMode() == EditMode::AddNew || (!rs_->isEOF() && !rs_->isBOF());
        showValue(b, current ? rs_->value(field) : QVariant());
        b.changed = false;
    }
}

bool DataControl::DataChanged(const QWidget* widget) const
{
    if (!marked_)
        return false;
    for (const Binding& b : bindings_)
        if (b.widget && b.changed && (!widget || b.widget == widget))
            return true;
    return false;
}

void DataControl::setYields(const QWidget* widget, const QString& text)
{
    for (Binding& b : bindings_)
        if (b.widget == widget)
            b.yields = text;
}

void DataControl::setDataChanged(const QWidget* widget, bool changed)
{
    if (changed) {
        marked_ = true;
    } else if (!widget) {
        // Every mark cleared: nothing to look at again, move after move of a walk, until
        // one is made.
        if (!marked_)
            return;
        marked_ = false;
    }
    for (Binding& b : bindings_)
        if (!widget || b.widget == widget)
            b.changed = changed;
}

bool DataControl::anyChanged() const
{
    return DataChanged(nullptr);
}

void DataControl::clearChanged()
{
    setDataChanged(nullptr, false);
}

bool DataControl::validate(int action, bool& save)
{
    int act = action;
    int s = anyChanged() ? -1 : 0;
    emit Validate(act, s);
    save = s != 0;
    return act != vbDataActionCancel;
}

void DataControl::copyChanges()
{
    db::Recordset& rs = inner();
    for (const Binding& b : bindings_) {
        if (!b.widget || !b.changed)
            continue;
        try {
            rs.setValue(b.field, widgetValue(b));
        } catch (const plat::Error& e) {
            // Among some sixty boxes, the user is shown the one at fault.
            showBox(b.widget);
            refusedBox_ = labelOf(b);
            QString text = e.description();
            if (e.number() == TooLong && b.size > 0)
                text += QStringLiteral(" Champ « %1 » : %2 caractères au plus.").arg(b.field).arg(b.size);
            else
                text += QStringLiteral(" Champ « %1 ».").arg(b.field);
            throw plat::Error(e.number(), text);
        }
    }
}

void DataControl::writeRow()
{
    refusedBox_.clear();
    db::Recordset& rs = inner();
    const bool begun = rs.editMode() == EditMode::None;
    if (begun)
        recordsetEdit();
    try {
        copyChanges();
        rs.Update();
    } catch (const plat::Error& e) {
        // Leave the set as it was; the widgets keep what was typed.
        if (begun && rs.editMode() != EditMode::None)
            rs.CancelUpdate();
        rowNoLongerShown(e);
        throw;
    } catch (...) {
        if (begun && rs.editMode() != EditMode::None)
            rs.CancelUpdate();
        throw;
    }
    clearChanged();
}

void DataControl::recordsetEdit()
{
    refusedBox_.clear();
    try {
        inner().Edit();
    } catch (const plat::Error& e) {
        rowNoLongerShown(e);
        throw;
    }
}

QString refusalText(db::RowRefusal what, const QString& then)
{
    const QString said = plat::errorText(what == db::RowRefusal::Deleted ? db::RowDeletedError : db::RowChangedError);
    return then.isEmpty() ? said : said + QLatin1Char(' ') + then;
}

QString numberedText(const plat::Error& e)
{
    if (e.cause() != plat::Error::Cause::Other)
        return QStringLiteral("Erreur n°") + vb::Str(e.number()) + QStringLiteral(" : ") + e.description();
    return QStringLiteral("Erreur n°") + vb::Str(e.number()) + QStringLiteral(" (") + e.description()
        + QLatin1Char(')');
}

QString gateText(const plat::Error& e)
{
    return db::rowRefusal(e) == db::RowRefusal::None ? numberedText(e) : e.description();
}

plat::Error refusal(db::RowRefusal what, const QString& then)
{
    return plat::Error(what == db::RowRefusal::Deleted ? db::RowDeletedError : db::RowChangedError,
                       refusalText(what, then));
}

void DataControl::rowNoLongerShown(const plat::Error& e)
{
    if (walks_ > 0) {
        // A walk shows no row: the job says what became of it.
        rowNotShown_ = true;
        return;
    }
    const db::RowRefusal what = db::rowRefusal(e);
    if (what == db::RowRefusal::Changed) {
        QStringList both;
        showRow(true, &both);
        emit Reposition();
        throw refusal(what, QStringLiteral("L'enregistrement est maintenant affiché tel qu'il est, avec ce que vous "
                                           "aviez tapé : vérifiez-le, puis enregistrez-le à nouveau.")
                                + both.join(QString()));
    }
    if (what == db::RowRefusal::Deleted && anyChanged()) {
        // Nothing left to write it into: a move must not try again.
        clearChanged();
        throw refusal(what, QStringLiteral("Ce que vous aviez tapé reste affiché jusqu'au prochain déplacement."));
    }
}

void DataControl::move(int action, const std::function<void(db::Recordset&)>& step)
{
    if (!settleShown(action))
        return;
    step(inner());
    clearChanged();
    if (walks_ > 0) {
        rowNotShown_ = true;
        const db::Recordset& rs = inner();
        if (walkStore_ && rs.editMode() == EditMode::None && !rs.isEOF() && !rs.isBOF())
            walkStore_();
        return;
    }
    showRow();
    emit Reposition();
}

DataControl::Walk::Walk(DataControl& dc) : dc_(&dc)
{
    if (dc.walks_ == 0 && dc.walkPrepare_)
        dc.walkStore_ = dc.walkPrepare_();
    ++dc.walks_;
}

DataControl::Walk::~Walk()
{
    if (!dc_ || --dc_->walks_ > 0)
        return;
    dc_->walkStore_ = nullptr;
    if (!dc_->rowNotShown_)
        return;
    try {
        // Typing still marked is what a refused write left: the walk never moved off its row,
        // which is shown as it now is, with the typing.
        dc_->showRow(dc_->anyChanged());
        emit dc_->Reposition();
    } catch (const std::exception&) {
        // Only the widgets' look is at stake here; the job's own failure, if any, is on its way.
    }
}

const DataControl::Binding& DataControl::bindingOf(const QWidget* box) const
{
    for (const Binding& b : bindings_)
        if (b.widget == box)
            return b;
    throw plat::Error(ItemNotFound);
}

QString DataControl::rowText(const QWidget* box) const
{
    const Binding& b = bindingOf(box);
    try {
        return boundText(inner().value(b.field), typeOf(b));
    } catch (const plat::Error& e) {
        // A row deleted meanwhile shows as empty.
        if (e.number() != NoCurrentRecord && db::rowRefusal(e) != db::RowRefusal::Deleted)
            throw;
        return {};
    }
}

void DataControl::storeRowText(const QWidget* box, const QString& text)
{
    const Binding& b = bindingOf(box);
    db::Recordset& rs = inner();
    const FieldType type = typeOf(b);
    if (boundText(rs.value(b.field), type) == text)
        return;
    const bool begun = rs.editMode() == EditMode::None;
    if (begun)
        rs.Edit();
    try {
        rs.setValue(b.field, boundFieldValue(text, type));
        rs.Update();
    } catch (...) {
        if (begun && rs.editMode() != EditMode::None)
            rs.CancelUpdate();
        throw;
    }
}

void DataControl::recordsetUpdate()
{
    bool save = false;
    if (!validate(vbDataActionUpdate, save))
        return;
    db::Recordset& rs = inner();
    const bool adding = rs.editMode() == EditMode::AddNew;
    try {
        if (save && anyChanged()) {
            writeRow();
        } else {
            clearChanged();
            rs.Update();
        }
    } catch (...) {
        // What code set in the edit of a row shown (a flag, a default) goes with the refused
        // write: the boxes keep their typing, and a later move writes that alone. A new row
        // stays one.
        if (!adding && rs_ && rs_->editMode() == EditMode::Edit)
            rs_->CancelUpdate();
        throw;
    }
    showRow();
    if (adding)
        emit Reposition();
}

void DataControl::recordsetCancelUpdate()
{
    db::Recordset& rs = inner();
    const bool adding = rs.editMode() == EditMode::AddNew;
    rs.CancelUpdate();
    clearChanged();
    showRow();
    if (adding)
        emit Reposition();
}

void DataControl::recordsetDelete()
{
    bool save = false;
    if (!validate(vbDataActionDelete, save))
        return;
    try {
        inner().Delete();
    } catch (const plat::Error& e) {
        // Changed meanwhile, the row is not deleted: it is shown as it now is.
        if (db::rowRefusal(e) == db::RowRefusal::Changed) {
            clearChanged();
            if (walks_ > 0) {
                rowNotShown_ = true;
                throw;
            }
            showRow();
            emit Reposition();
            throw refusal(db::RowRefusal::Changed,
                          QStringLiteral("L'enregistrement est maintenant affiché tel qu'il est."));
        }
        throw;
    }
    // The widgets go on showing the deleted row until the next move, without its changes.
    clearChanged();
}

void DataControl::recordsetClose()
{
    std::exception_ptr failure;
    closeRecordset(failure);
    if (failure)
        std::rethrow_exception(failure);
}

void DataControl::showRow(bool keepTyped, QStringList* both)
{
    rowNotShown_ = false;
    const QScopedValueRollback<bool> filling(showingRow_, true);
    db::Recordset* rs = rs_.get();
    const bool current
        = rs && (rs->editMode() == EditMode::AddNew || (!rs->isEOF() && !rs->isBOF()));
    for (Binding& b : bindings_) {
        if (!b.widget)
            continue;
        QVariant v;
        if (current) {
            try {
                v = rs->value(b.field);
            } catch (const plat::Error& e) {
                // A row deleted meanwhile shows as empty.
                if (e.number() != NoCurrentRecord && db::rowRefusal(e) != db::RowRefusal::Deleted)
                    throw;
            }
        }
        if (keepTyped && b.changed) {
            const bool changedThere = v != b.shown;
            b.shown = v;
            // Another program's default is no value of its own: the typing stays, to be written.
            if (!changedThere || (!b.yields.isEmpty() && v.typeId() == QMetaType::QString && v.toString() == b.yields))
                continue;
            // Changed by both: the other program's value shows, what was typed is said.
            if (both)
                *both << QStringLiteral(" Le champ « %1 » avait aussi été modifié par l'autre programme : c'est son "
                                        "texte qui est affiché ; vous y aviez tapé « %2 ».")
                             .arg(labelOf(b), boundText(widgetValue(b), typeOf(b)));
        }
        b.shown = v;
        if (v.isValid() && !v.isNull())
            b.shownType = v.metaType().id();
        showValue(b, v);
        b.changed = false;
    }
}

QString DataControl::labelOf(const Binding& b) const
{
    QString text = b.label;
    if (text.isEmpty()) {
        if (const auto* check = qobject_cast<const QCheckBox*>(b.widget.data()))
            text = check->text();
    }
    if (text.isEmpty() && b.widget) {
        for (const QLabel* l : b.widget->window()->findChildren<QLabel*>())
            if (l->buddy() == b.widget) {
                text = l->text();
                break;
            }
    }
    // "Date :" on the screen is the box "Date".
    text = text.simplified();
    while (text.endsWith(u':') || text.endsWith(u' '))
        text.chop(1);
    return text.isEmpty() ? b.field : text;
}

void DataControl::showValue(Binding& b, const QVariant& v)
{
    QWidget* w = b.widget;
    showing_ = w;
    showingSignalled_ = false;
    // Each row shown fires the boxes' change signals, even for a text that stays the same:
    // the forms' change handlers run for every row.
    switch (b.kind) {
    case Kind::Line: {
        auto* e = static_cast<QLineEdit*>(w);
        e->setText(boundText(v, typeOf(b)));
        e->setCursorPosition(0); // a text longer than the box shows its beginning
        if (!showingSignalled_)
            emit e->textChanged(e->text());
        break;
    }
    case Kind::Plain:
        showLines(static_cast<QPlainTextEdit*>(w), fromFieldLines(boundText(v, typeOf(b))), showingSignalled_);
        break;
    case Kind::Rich:
        showLines(static_cast<QTextEdit*>(w), fromFieldLines(boundText(v, typeOf(b))), showingSignalled_);
        break;
    case Kind::Check:
        // A check box signals only a change of state, as its click does.
        static_cast<QCheckBox*>(w)->setChecked(isTrue(v));
        break;
    case Kind::Date: {
        auto* p = static_cast<DatePicker*>(w);
        if (!p->setValue(v))
            p->clear();
        if (!showingSignalled_)
            emit p->valueChanged(p->date());
        break;
    }
    }
    showing_ = nullptr;
}

void DataControl::widgetChanged(QObject* w)
{
    if (w == showing_) {
        showingSignalled_ = true;
        return;
    }
    for (Binding& b : bindings_) {
        if (b.widget == w) {
            b.changed = true;
            marked_ = true;
        }
    }
}

QVariant DataControl::widgetValue(const Binding& b) const
{
    const FieldType type = typeOf(b);
    switch (b.kind) {
    case Kind::Line:
        return boundFieldValue(static_cast<QLineEdit*>(b.widget.data())->text(), type);
    case Kind::Plain:
        return boundFieldValue(toFieldLines(static_cast<QPlainTextEdit*>(b.widget.data())->toPlainText()), type);
    case Kind::Rich:
        return boundFieldValue(toFieldLines(static_cast<QTextEdit*>(b.widget.data())->toPlainText()), type);
    case Kind::Check: {
        const bool on = static_cast<QCheckBox*>(b.widget.data())->isChecked();
        return boundFieldValue(on ? QStringLiteral("-1") : QStringLiteral("0"), type);
    }
    case Kind::Date: {
        const auto* p = static_cast<DatePicker*>(b.widget.data());
        if (type == FieldType::Text || type == FieldType::Memo)
            return p->hasDate() ? QVariant(p->text()) : QVariant();
        return p->value();
    }
    }
    return QVariant();
}

FieldType DataControl::typeOf(const Binding& b) const
{
    if (b.typeKnown)
        return b.type;
    switch (b.shownType) {
    case QMetaType::QDate:
    case QMetaType::QDateTime:
        return FieldType::DateTime;
    case QMetaType::Bool:
        return FieldType::YesNo;
    case QMetaType::Int:
    case QMetaType::LongLong:
        return FieldType::Long;
    case QMetaType::Double:
        return FieldType::Double;
    default:
        return b.kind == Kind::Date ? FieldType::DateTime : FieldType::Text;
    }
}

void DataControl::holdToField(Binding& b)
{
    int size = b.typeKnown && b.type == FieldType::Text ? b.size : 0;
    if (heldByItsRule(b.widget.data(), size))
        size = 0;
    if (auto* e = qobject_cast<QLineEdit*>(b.widget.data())) {
        // A maximum the form gave the box itself stays when it is the smaller.
        if (e->maxLength() != b.appliedMax)
            b.ownMax = e->maxLength();
        b.appliedMax = size > 0 ? std::min(b.ownMax, size) : b.ownMax;
        e->setMaxLength(b.appliedMax);
    } else if (b.kind == Kind::Plain || b.kind == Kind::Rich) {
        holdToLength(b.widget.data(), size);
    }
}

void DataControl::resolveType(Binding& b) const
{
    b.typeKnown = false;
    b.size = 0;
    const QString table = sourceTable(recordSource_);
    if (table.isEmpty())
        return;
    if (const db::schema::Table* t = db::schema::findTable(table)) {
        if (const db::schema::Field* f = t->field(b.field)) {
            b.type = f->type;
            b.size = f->size;
            b.typeKnown = true;
        }
    }
}

} // namespace ui
