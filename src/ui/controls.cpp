/*
 * Draws captions and column headings, gives plain widgets click handlers, reads and writes the
 * text of controls, sets the Tab order and holds text boxes to the length of their field. Panel
 * and Label share headingsAt, which turns a caption and a list of left edges into placed headings;
 * when it gives none, the caption is drawn whole. Mouse handlers and length holds are children of
 * the widget they serve, so they go with it and no caller keeps them. The print notice and the
 * table of icons are shared by the whole program.
 */
#include "ui/controls.h"
#include "platform/vb.h"
#include "ui/boundvalue.h"
#include "ui/form.h"
#include "ui/scenariocontrol.h"
#include <QAbstractButton>
#include <QApplication>
#include <QHash>
#include <QAbstractScrollArea>
#include <QClipboard>
#include <QComboBox>
#include <QFontMetricsF>
#include <QGroupBox>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMainWindow>
#include <QMouseEvent>
#include <QPainter>
#include <QPlainTextEdit>
#include <QRegularExpression>
#include <QStyle>
#include <QTableView>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextEdit>
#include <QTextLayout>
#include <QTimer>
#include <QToolTip>
#include <QtMath>

namespace ui {

namespace {

// Hears the mouse on a control (or on its viewport) and runs a Click or DblClick handler.
class MouseHandler : public QObject {
public:
    // The control is the parent and so owns this object: onClick and onDoubleClick keep no pointer
    // to it.
    MouseHandler(QWidget* control, QEvent::Type type, std::function<void()> handler)
        : QObject(control), control_(control), type_(type), handler_(std::move(handler))
    {
        // A scroll area's mouse events arrive at its viewport, so a filter on the area itself
        // would not hear them.
        surface()->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject* watched, QEvent* e) override
    {
        if (watched == surface() && e->type() == type_) {
            const auto* m = static_cast<QMouseEvent*>(e);
            // Qt goes on sending the mouse to the widget where the button went down, so a release
            // can come from outside it. Such a release is no click; a double-click is a press and
            // needs no such test.
            const bool inside = surface()->rect().contains(m->position().toPoint());
            if (m->button() == Qt::LeftButton && (inside || type_ == QEvent::MouseButtonDblClick)) {
                // Declared before the call so that it ends only after the handler has returned.
                // The cast gives null when the control's window is not a Form.
                HandlerScope scope(qobject_cast<Form*>(control_->window()));
                handler_();
            }
        }
        // The event is passed on, so the control still does its own work with it after the
        // handler, such as placing the text cursor.
        return false;
    }

private:
    QWidget* surface() const
    {
        if (auto* zone = qobject_cast<QAbstractScrollArea*>(control_))
            return zone->viewport();
        return control_;
    }
    QWidget* control_;
    QEvent::Type type_;
    std::function<void()> handler_;
};

} // namespace

// Handlers add up: a second call on the same control leaves the first one in place, and the last
// installed runs first. A null control or an empty handler installs nothing.
void onClick(QWidget* control, std::function<void()> handler)
{
    if (control && handler)
        new MouseHandler(control, QEvent::MouseButtonRelease, std::move(handler));
}

void onDoubleClick(QWidget* control, std::function<void()> handler)
{
    if (control && handler)
        new MouseHandler(control, QEvent::MouseButtonDblClick, std::move(handler));
}

namespace {

// Used both to draw a caption and to measure it. With different options the lines would break at
// different places, and the size found by captionFont would not fit what is drawn.
QTextOption captionOption(Qt::Alignment alignment)
{
    QTextOption option(alignment);
    option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    return option;
}

} // namespace

Panel::Panel(QWidget* parent, const QString& name) : QFrame(parent)
{
    if (!name.isEmpty())
        setObjectName(name);
    setFrameStyle(QFrame::Panel | QFrame::Raised);
    // contentsRect() loses these 2 pixels on each side and captionRect() takes off 2 more: a panel
    // of 100 by 30 has 92 by 22 for its caption.
    setLineWidth(2);
}

void Panel::setCaption(const QString& text)
{
    if (text == caption_)
        return;
    caption_ = text;
    update();
}

void Panel::setAlignment(Qt::Alignment a)
{
    alignment_ = a;
    update();
}

// The grid must exist here, as its header is used at once; later it may go, since grid_ then turns
// null and the caption is drawn whole. The signal makes the headings follow a column whose width
// changes.
void Panel::setHeadingsOver(QTableView* grid)
{
    grid_ = grid;
    connect(grid->horizontalHeader(), &QHeaderView::sectionResized, this, qOverload<>(&QWidget::update));
    update();
}

namespace {

// The headings of a caption (apart by two blanks or more), each from one of lefts, within area;
// none when their numbers differ. A heading longer than its room moves left, short of the end
// of the one before.
QList<Heading> headingsAt(const QString& caption, const QList<int>& lefts, const QRect& area, const QFontMetrics& fm)
{
    // A single blank stays inside a heading: "Nom  Date de naissance" gives two headings, not
    // four.
    static const QRegularExpression apart(QStringLiteral("\\s{2,}"));
    const QStringList texts = caption.trimmed().split(apart, Qt::SkipEmptyParts);
    if (texts.isEmpty() || texts.size() != lefts.size())
        return {};
    QList<Heading> out;
    // A column scrolled off to the left has a negative left, so its heading is brought back to the
    // edge of the area. The width stays 0 until the loop below sets the right edge.
    for (int i = 0; i < texts.size(); ++i)
        out.append({texts[i], QRect(std::max(area.left(), lefts[i]), area.top(), 0, area.height())});
    out.last().room.setRight(area.right());
    // Last to first, because each room ends just before the next heading, which may itself have
    // moved. With lefts 0, 60 and 100 in an area ending at 199, a last heading needing 120 pixels
    // moves from 100 to 80 if the one before leaves it that room, and the middle one then ends at
    // 79.
    for (qsizetype i = out.size() - 1; i >= 0; --i) {
        QRect& room = out[i].room;
        if (i + 1 < out.size())
            room.setRight(out[i + 1].room.left() - 1);
        const int need = fm.boundingRect(QRect(0, 0, 100000, 100000), 0, out[i].text).width();
        if (i > 0 && room.width() < need) {
            // The heading before keeps its text and two blanks. When this floor is the larger
            // value it wins, and the heading has only the room from there to its right edge.
            const int floor = out[i - 1].room.left() + fm.horizontalAdvance(out[i - 1].text + QLatin1String("  "));
            room.setLeft(std::max(floor, room.right() + 1 - need));
        }
    }
    return out;
}

} // namespace

QList<Panel::Heading> Panel::headings() const
{
    if (!grid_)
        return {};
    // A cell's text stands off its left border by the style's margin.
    const int margin = grid_->style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, grid_) + 1;
    // Panel and grid need not contain one another, so positions go through the window that holds
    // both: up from the viewport, then down into the panel. Both must be in the same window.
    const QWidget* top = window();
    QList<int> lefts;
    // Hidden columns give no left, so the caption needs one heading for each column shown: with
    // four columns and one hidden, three.
    for (int c = 0; c < grid_->model()->columnCount(); ++c)
        if (!grid_->isColumnHidden(c)) {
            const QPoint cell(grid_->columnViewportPosition(c) + margin, 0);
            lefts << mapFrom(top, grid_->viewport()->mapTo(top, cell)).x();
        }
    return headingsAt(caption_, lefts, contentsRect().adjusted(2, 2, -2, -2), fontMetrics());
}

void Panel::paintEvent(QPaintEvent* e)
{
    QFrame::paintEvent(e);
    if (caption_.isEmpty())
        return;
    QPainter p(this);
    // The Active colour is used for an enabled panel even when its window is not the active one,
    // so the caption does not change as the user goes from window to window.
    p.setPen(palette().color(isEnabled() ? QPalette::Active : QPalette::Disabled, QPalette::WindowText));
    const QList<Heading> over = headings();
    if (over.isEmpty()) {
        p.setFont(captionFont());
        p.drawText(QRectF(captionRect()), caption_, captionOption(alignment_));
        return;
    }
    // These are drawn in the panel's own font, the one headingsAt measured with; shrinking
    // concerns only a caption drawn whole.
    for (const Heading& h : over)
        p.drawText(h.room, int(alignment_ & Qt::AlignVertical_Mask) | Qt::AlignLeft, h.text);
}

void Panel::setShrinkToFit(bool on)
{
    shrink_ = on;
    update();
}

QFont Panel::captionFont() const
{
    // A font set in pixels has no point size (-1) and is returned as it is, since there is nothing
    // to step down from.
    QFont f = font();
    if (!shrink_ || caption_.isEmpty() || f.pointSizeF() <= 0)
        return f;
    const QSize room = captionRect().size();
    // From 10 points the sizes tried are 10, 9.5, 9, 8.5, 8 and 7.5; the 0.01 keeps rounding from
    // losing the last one. One pixel too many in height is accepted, as the measure is rounded up.
    const qreal full = f.pointSizeF();
    // Half a point at a time: the largest size whose lines fit the room.
    for (qreal size = full; size >= full * 0.75 - 0.01; size -= 0.5) {
        f.setPointSizeF(size);
        const QSize need = captionSizeIn(f);
        if (need.width() <= room.width() && need.height() <= room.height() + 1)
            return f;
    }
    // No size fitted: this is the smallest one tried, and the caption may still exceed its room.
    return f;
}

QSize Panel::captionSize() const
{
    return captionSizeIn(captionFont());
}

QSize Panel::captionSizeIn(const QFont& f) const
{
    if (caption_.isEmpty())
        return {};
    // The line feeds and returns as drawText takes them.
    QString text = caption_;
    text.replace(QLatin1Char('\r'), QLatin1Char(' '));
    // QTextLayout breaks lines at this separator and not at "\n"; without the change a caption of
    // two lines would be measured as one.
    text.replace(QLatin1Char('\n'), QChar::LineSeparator);
    QTextLayout layout(text, f, this);
    layout.setTextOption(captionOption(alignment_));
    const qreal width = captionRect().width();
    // Lines stacked as drawText stacks them: the leading between two, each on a whole pixel.
    const qreal leading = QFontMetricsF(f, this).leading();
    // Starting at minus the leading puts the first line at 0. With a leading of 1.2 and lines of
    // 13.4, the second line starts at 14.6 rounded up to 15 and ends at 28.4, so the height given
    // is 29.
    qreal height = -leading;
    qreal widest = 0;
    layout.beginLayout();
    for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine()) {
        line.setLineWidth(width);
        height = qCeil(height + leading);
        line.setPosition(QPointF(0, height));
        height += line.ascent() + line.descent(); // unrounded, unlike line.height()
        widest = qMax(widest, line.naturalTextWidth());
    }
    layout.endLayout();
    return {qCeil(widest), qCeil(height)};
}

// The click counts only if the button is let go inside the panel. The signal comes last, so
// nothing here uses the panel after the slots have run.
void Panel::mouseReleaseEvent(QMouseEvent* e)
{
    QFrame::mouseReleaseEvent(e);
    if (e->button() == Qt::LeftButton && rect().contains(e->position().toPoint()))
        emit clicked();
}

void Panel::mouseDoubleClickEvent(QMouseEvent* e)
{
    QFrame::mouseDoubleClickEvent(e);
    if (e->button() == Qt::LeftButton)
        emit doubleClicked();
}

Label::Label(QWidget* parent, const QString& name) : QLabel(parent)
{
    if (!name.isEmpty())
        setObjectName(name);
    setWordWrap(true);
}

void Label::setHeadingsOver(const QList<QWidget*>& controls)
{
    over_.clear();
    for (QWidget* c : controls)
        over_ << c;
    update();
}

QList<Heading> Label::headings() const
{
    // Rich text is left to QLabel: splitting its source at blanks could cut through the markup.
    if (over_.isEmpty() || textFormat() == Qt::RichText)
        return {};
    // A deleted control has turned null in over_ and gives no left, nor does a hidden one.
    // isHidden() asks about the control itself, so one on a page merely out of sight keeps its
    // heading.
    const QWidget* top = window();
    QList<int> lefts;
    for (const QPointer<QWidget>& c : over_)
        if (c && !c->isHidden())
            lefts << mapFrom(top, c->mapTo(top, QPoint(0, 0))).x();
    const int m = margin();
    return headingsAt(text(), lefts, contentsRect().adjusted(m, m, -m, -m), fontMetrics());
}

void Label::paintEvent(QPaintEvent* e)
{
    const QList<Heading> over = headings();
    if (over.isEmpty()) {
        QLabel::paintEvent(e);
        return;
    }
    // The frame alone: QLabel's own painting would draw the whole text under the headings.
    QFrame::paintEvent(e);
    QPainter p(this);
    p.setPen(palette().color(isEnabled() ? QPalette::Active : QPalette::Disabled, foregroundRole()));
    p.setFont(font());
    for (const Heading& h : over)
        p.drawText(h.room, int(alignment() & Qt::AlignVertical_Mask) | Qt::AlignLeft, h.text);
}

void Label::mouseReleaseEvent(QMouseEvent* e)
{
    QLabel::mouseReleaseEvent(e);
    if (e->button() == Qt::LeftButton && rect().contains(e->position().toPoint()))
        emit clicked();
}

void Label::mouseDoubleClickEvent(QMouseEvent* e)
{
    QLabel::mouseDoubleClickEvent(e);
    if (e->button() == Qt::LeftButton)
        emit doubleClicked();
}

// Several-line boxes give their line breaks as "\n", so a text bound for a field still has to go
// through toFieldLines. A widget of none of these kinds gives its window title, and null gives an
// empty text.
QString caption(const QWidget* w)
{
    if (!w)
        return {};
    if (auto* p = qobject_cast<const Panel*>(w))
        return p->caption();
    if (auto* l = qobject_cast<const QLabel*>(w))
        return l->text();
    if (auto* b = qobject_cast<const QAbstractButton*>(w))
        return b->text();
    if (auto* g = qobject_cast<const QGroupBox*>(w))
        return g->title();
    if (auto* e = qobject_cast<const QLineEdit*>(w))
        return e->text();
    if (auto* e = qobject_cast<const QPlainTextEdit*>(w))
        return e->toPlainText();
    if (auto* e = qobject_cast<const QTextEdit*>(w))
        return e->toPlainText();
    if (auto* c = qobject_cast<const QComboBox*>(w))
        return c->currentText();
    if (auto* s = dynamic_cast<const ScenarioControl*>(w))
        return s->scenarioValue();
    return w->windowTitle();
}

// A text box sends its change signal from within this call, so handlers connected to it have run
// when it returns. Only an editable combo box takes the text; with a fixed list the selection
// stays as it is.
void setCaption(QWidget* w, const QString& text)
{
    if (!w)
        return;
    if (auto* p = qobject_cast<Panel*>(w))
        p->setCaption(text);
    else if (auto* l = qobject_cast<QLabel*>(w))
        l->setText(text);
    else if (auto* b = qobject_cast<QAbstractButton*>(w))
        b->setText(text);
    else if (auto* g = qobject_cast<QGroupBox*>(w))
        g->setTitle(text);
    else if (auto* e = qobject_cast<QLineEdit*>(w)) {
        e->setText(text);
        // A text the program gives shows its beginning; one typed into follows the typing.
        if (!e->hasFocus())
            e->setCursorPosition(0);
    } else if (auto* e = qobject_cast<QPlainTextEdit*>(w))
        e->setPlainText(text);
    else if (auto* e = qobject_cast<QTextEdit*>(w))
        e->setPlainText(text);
    else if (auto* c = qobject_cast<QComboBox*>(w); c && c->isEditable())
        c->setEditText(text);
    else
        w->setWindowTitle(text);
}

QWidget* setReadingTabOrder(const QList<QWidget*>& pages)
{
    QList<QWidget*> order;
    for (QWidget* page : pages) {
        // Gathers, at whatever depth, the controls Tab can reach. One with a focus proxy hands the
        // focus to another widget, and one that is a window has a Tab order of its own.
        QList<QWidget*> controls;
        for (QWidget* w : page->findChildren<QWidget*>())
            if ((w->focusPolicy() & Qt::TabFocus) && !w->focusProxy() && !w->isWindow()
                && !qobject_cast<QAbstractScrollArea*>(w->parentWidget())) // a viewport's own
                controls << w;
        // Controls may sit in different frames, so their positions are compared in the page's
        // coordinates.
        const auto at = [page](const QWidget* w) { return w->mapTo(page, QPoint(0, 0)); };
        std::stable_sort(controls.begin(), controls.end(),
                         [&](const QWidget* a, const QWidget* b) { return at(a).y() < at(b).y(); });
        // Rows: a control whose top lies within half its height of the row's first one joins it.
        for (qsizetype first = 0; first < controls.size();) {
            // A first control at 100 and 24 high takes in tops up to 111; one at 112 starts the
            // next row. Measuring from the row's first control keeps a slow staircase of boxes
            // from chaining into one row, and the minimum of 1 lets equal tops join whatever the
            // height.
            qsizetype end = first + 1;
            const int rowTop = at(controls[first]).y();
            while (end < controls.size()
                   && at(controls[end]).y() - rowTop < std::max(1, controls[first]->height() / 2))
                ++end;
            std::stable_sort(controls.begin() + first, controls.begin() + end,
                             [&](const QWidget* a, const QWidget* b) { return at(a).x() < at(b).x(); });
            first = end;
        }
        order << controls;
    }
    // setTabOrder puts its second widget right after its first, so the chain has to be built from
    // the beginning.
    for (qsizetype i = 1; i < order.size(); ++i)
        QWidget::setTabOrder(order[i - 1], order[i]);
    return order.isEmpty() ? nullptr : order.last();
}

void showPrintNotice(const QString& winDocument)
{
    // One notice serves every call. It has no parent, so closing a form does not take it away; if
    // it is deleted all the same, the next call builds another.
    static QPointer<Panel> notice;
    if (!notice) {
        notice = new Panel(nullptr, QStringLiteral("AvisImpression"));
        notice->setWindowFlags(Qt::Tool | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint);
        // Taking the activation would disturb the window the user is in, and it is a change of
        // activation that hides the notice below.
        notice->setAttribute(Qt::WA_ShowWithoutActivating);
        notice->setAutoFillBackground(true);
        notice->resize(420, 90);
        QObject::connect(notice, &Panel::clicked, notice, &QWidget::hide);
        auto* timer = new QTimer(notice);
        // The name is how later calls find the timer again.
        timer->setObjectName(QStringLiteral("fin"));
        timer->setSingleShot(true);
        QObject::connect(timer, &QTimer::timeout, notice, &QWidget::hide);
        // It stays until the word processor's window comes to the front (which takes this
        // program's activation away), for a minute at most.
        QObject::connect(qApp, &QGuiApplication::applicationStateChanged, notice, [](Qt::ApplicationState state) {
            // A click, the timer and this all only hide the notice; it stays ready for the next
            // document.
            if (state != Qt::ApplicationActive && notice)
                notice->hide();
        });
    }
    // The name after the last backslash. With no backslash, lastIndexOf gives -1 and the whole
    // text is kept from position 0.
    const QString name = winDocument.mid(winDocument.lastIndexOf(u'\\') + 1);
    notice->setCaption(QStringLiteral("Ouverture de %1 dans le traitement de texte...\n"
                                      "Cela peut prendre quelques secondes.").arg(name));
    // With no active window the notice stays at the place it had.
    if (const QWidget* over = QApplication::activeWindow())
        notice->move(over->geometry().center() - notice->rect().center());
    notice->show();
    notice->raise();
    // Starting a timer that already runs sets it going afresh, so a second document gets its full
    // minute.
    notice->findChild<QTimer*>(QStringLiteral("fin"))->start(60000);
}

// The plural starts at 2: "1 caractère", "30 caractères".
QString lengthRefusedText(int length)
{
    return QStringLiteral("Ce champ ne contient que %1 caractère%2 : ce qui est tapé au-delà n'est pas pris.")
        .arg(length)
        .arg(length > 1 ? QStringLiteral("s") : QString());
}

void sayLengthRefused(QWidget* box, int length)
{
    // A box filled while its form is not on screen is limited without a tip.
    if (!box || !box->isVisible())
        return;
    QToolTip::showText(box->mapToGlobal(QPoint(0, box->height())), lengthRefusedText(length), box, {}, 4000);
}

namespace {

// A text's length in its field: each line break stored as CR LF.
int fieldLength(const QString& text)
{
    // "ab\ncd" counts 6, one more than the box's own 5 characters.
    return int(toFieldLines(text).size());
}

// A several-line box held to a length, as a one-line box is held to its maximum: a key that would
// take its text past is refused and a paste keeps what fits, both said; whatever else would take it
// past (a drop, the context menu's paste) loses what it adds past, never the box's old text.
class LinesHeld : public QObject {
public:
    explicit LinesHeld(QWidget* box) : QObject(box), box_(box)
    {
        // Unlike the mouse, keys go to the box itself and not to its viewport.
        box->installEventFilter(this);
        QTextDocument* doc = document();
        // The document sends contentsChange, with the place and size of the change, before
        // contentsChanged; trim needs these to know which part is new.
        connect(doc, &QTextDocument::contentsChange, this, [this](int at, int, int added) {
            changeAt_ = at;
            changeAdded_ = added;
        });
        connect(doc, &QTextDocument::contentsChanged, this, &LinesHeld::trim);
    }
    // At 0 or less the hold is off, though the object stays on the box.
    int length = 0;

protected:
    bool eventFilter(QObject*, QEvent* e) override
    {
        if (e->type() != QEvent::KeyPress || length <= 0 || readOnly())
            return false;
        const auto* k = static_cast<QKeyEvent*>(e);
        // A paste is judged as a whole, its line breaks first brought to "\n" so that each counts
        // once as CR LF. Enter stands for a line break unless Ctrl is down.
        const bool paste = k->matches(QKeySequence::Paste);
        QString typed;
        if (paste)
            typed = fromFieldLines(QGuiApplication::clipboard()->text());
        else if ((k->key() == Qt::Key_Return || k->key() == Qt::Key_Enter) && !(k->modifiers() & Qt::ControlModifier))
            typed = QStringLiteral("\n");
        else
            typed = k->text();
        // Arrows, Backspace and shortcuts give no text or a control character, and go through even
        // when the box is full.
        if (typed.isEmpty() || (!paste && typed != QLatin1String("\n") && !typed.front().isPrint()))
            return false;
        QTextCursor c = cursor();
        // selectedText() marks paragraph breaks with a separator of its own; changed to "\n", they
        // are counted as in the rest of the text.
        QString chosen = c.selectedText();
        chosen.replace(QChar::ParagraphSeparator, u'\n');
        // What is typed replaces the selection, so the selection's length is free again: held to
        // 20, a text of 18 with 5 selected leaves 20 - 13 = 7.
        const int room = length - (fieldLength(text()) - fieldLength(chosen));
        if (fieldLength(typed) <= room)
            return false;
        if (paste) {
            const QString fits = room > 0 ? fieldCutLines(typed, room) : QString();
            if (!fits.isEmpty()) {
                // The cursor is a copy: the insertion replaces the selection in the document, and
                // setCursor then moves the box's own cursor behind it.
                c.insertText(fits);
                setCursor(c);
            }
        }
        sayLengthRefused(box_, length);
        // The key stops here; passed on, it would enter its character or paste the whole
        // clipboard.
        return true;
    }

private:
    QTextDocument* document() const
    {
        if (auto* plain = qobject_cast<QPlainTextEdit*>(box_))
            return plain->document();
        return static_cast<QTextEdit*>(box_)->document();
    }
    // One character for each position in the document, a paragraph break being a single "\n": trim
    // relies on this to use text indices as cursor positions.
    QString text() const { return document()->toPlainText(); }
    bool readOnly() const
    {
        if (auto* plain = qobject_cast<QPlainTextEdit*>(box_))
            return plain->isReadOnly();
        return static_cast<QTextEdit*>(box_)->isReadOnly();
    }
    QTextCursor cursor() const
    {
        if (auto* plain = qobject_cast<QPlainTextEdit*>(box_))
            return plain->textCursor();
        return static_cast<QTextEdit*>(box_)->textCursor();
    }
    void setCursor(const QTextCursor& c)
    {
        if (auto* plain = qobject_cast<QPlainTextEdit*>(box_))
            plain->setTextCursor(c);
        else
            static_cast<QTextEdit*>(box_)->setTextCursor(c);
    }
    // What the last change added past the length is taken off the end of what it added.
    void trim()
    {
        // Copied and reset first, because the removal below is itself a change: it records new
        // values and calls trim again, which then finds no excess.
        const int at = changeAt_;
        const int added = changeAdded_;
        changeAt_ = changeAdded_ = -1;
        if (length <= 0)
            return;
        const QString all = text();
        int excess = fieldLength(all) - length;
        if (excess <= 0)
            return;
        // Without a recorded addition, the range is the whole text. The change reported by the
        // document can reach past the last character, hence the limits.
        int end = int(all.size());
        int first = 0;
        if (at >= 0 && added > 0) {
            first = std::min(at, end);
            end = std::min(at + added, end);
        }
        int keep = end;
        // Held to 10, "abcdefgh" receives "x\nyz" after "abc": 13 in the field, 3 too many. "z"
        // and "y" take off 1 each and the line break 2, leaving "abcxdefgh", 9 long. A surrogate
        // pair goes whole for the same reason: no half may stay.
        while (keep > first && excess > 0) {
            int n = 1;
            if (keep - 2 >= first && all[keep - 1].isLowSurrogate() && all[keep - 2].isHighSurrogate())
                n = 2;
            excess -= all[keep - 1] == u'\n' ? 2 : n;
            keep -= n;
        }
        if (excess > 0) // nothing added to take off: the text given is cut to the length
            return cutEnd(all);
        // An edit through a cursor keeps the undo history, which setPlainText would clear.
        QTextCursor c(document());
        c.setPosition(keep);
        c.setPosition(end, QTextCursor::KeepAnchor);
        c.removeSelectedText();
        setCursor(c);
        sayLengthRefused(box_, length);
    }
    void cutEnd(const QString& all)
    {
        const QString kept = fieldCutLines(all, length);
        QTextCursor c(document());
        // The size of the kept text is the position from which everything to the end is removed.
        c.setPosition(int(kept.size()));
        c.movePosition(QTextCursor::End, QTextCursor::KeepAnchor);
        c.removeSelectedText();
        sayLengthRefused(box_, length);
    }

    QWidget* box_;
    int changeAt_ = -1;
    int changeAdded_ = -1;
};

// The box's hold, if it has one (no Q_OBJECT here: findChild would take any child for it).
LinesHeld* heldOf(const QWidget* box)
{
    for (QObject* c : box->children())
        if (auto* held = dynamic_cast<LinesHeld*>(c))
            return held;
    return nullptr;
}

} // namespace

void holdToLength(QWidget* box, int length)
{
    // An editable combo box is held through its line edit; one with a fixed list has none and is
    // left alone further down.
    if (auto* combo = qobject_cast<QComboBox*>(box); combo && combo->lineEdit())
        box = combo->lineEdit();
    if (auto* line = qobject_cast<QLineEdit*>(box)) {
        // 32767 is QLineEdit's own default maximum, so it stands for no limit, and heldLength
        // reads it back as 0.
        line->setMaxLength(length > 0 ? length : 32767);
        return;
    }
    if (!qobject_cast<QPlainTextEdit*>(box) && !qobject_cast<QTextEdit*>(box))
        return;
    // One hold for each box: a further call only changes its length, where a second object would
    // filter each key twice. No object is made just to hold nothing.
    LinesHeld* held = heldOf(box);
    if (!held && length <= 0)
        return;
    if (!held)
        held = new LinesHeld(box);
    // The text already in the box is not measured here, but at the next key or change.
    held->length = length;
}

int heldLength(const QWidget* box)
{
    if (auto* line = qobject_cast<const QLineEdit*>(box))
        return line->maxLength() < 32767 ? line->maxLength() : 0;
    const LinesHeld* held = box ? heldOf(box) : nullptr;
    return held ? held->length : 0;
}

void showRecordText(QWidget* box, const QString& stored, int length)
{
    // The length comes first, so that the new text is measured against this record's length and
    // not the one the box had before. Stored as "AB   " in 5 characters, the text shows as "AB"
    // and leaves room for three more.
    holdToLength(box, length);
    const QString shown = vb::RTrim(stored);
    if (auto* combo = qobject_cast<QComboBox*>(box); combo && combo->isEditable())
        combo->setEditText(shown);
    else if (auto* plain = qobject_cast<QPlainTextEdit*>(box))
        plain->setPlainText(fromFieldLines(shown));
    else
        setCaption(box, shown);
}

QIcon standardIcon(const QWidget* w, QStyle::StandardPixmap picture)
{
    QStyle* style = w ? w->style() : QApplication::style();
    static auto& made = *new QHash<QPair<const QStyle*, int>, QIcon>; // outlives the styles
    // The widget is not part of the key: the first one to ask for a picture settles the icon for
    // the others of that style.
    const QPair<const QStyle*, int> key(style, int(picture));
    if (const auto found = made.constFind(key); found != made.cend())
        return *found;
    // A style that goes takes its pictures with it (another may come at the same address).
    if (std::none_of(made.keyBegin(), made.keyEnd(), [style](const auto& k) { return k.first == style; }))
        QObject::connect(style, &QObject::destroyed, [style] {
            // Connected only when the style has no icon in the table yet, so once for each style.
            // After this removal, a new style at the same address starts afresh and connects
            // again.
            made.removeIf([style](const auto& e) { return e.key().first == style; });
        });
    return made.insert(key, style->standardIcon(picture, nullptr, w)).value();
}

} // namespace ui
