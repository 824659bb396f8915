#include "ui/rowtabs.h"

#include <QEvent>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QStackedWidget>
#include <QStyleOptionTab>
#include <QStyleOptionTabWidgetFrame>
#include <QStylePainter>
#include <QTabBar>

namespace ui {

namespace {
constexpr int Pad = 1;
}

RowTabs::RowTabs(int tabsPerRow, QWidget* parent) : QTabWidget(parent), perRow_(std::max(tabsPerRow, 1))
{
    // Qt's own bar has a single row; the rows are drawn here and the bar stays hidden. The
    // control takes the focus itself, as the bar did, and the arrows choose the tab.
    tabBar()->hide();
    setFocusProxy(nullptr);
    setFocusPolicy(Qt::TabFocus);
    connect(this, &QTabWidget::currentChanged, this, [this] { update(); });
}

int RowTabs::rows() const
{
    return (count() + perRow_ - 1) / perRow_;
}

// Room for as many lines as the longest caption takes once wrapped in its tab, and never less
// than a tab of Qt's own bar.
int RowTabs::rowHeight() const
{
    const QFontMetrics fm = fontMetrics();
    const int room = std::max(width() / perRow_ - 2 * Pad, 1);
    int lines = 1;
    for (int i = 0; i < count(); ++i)
    {
        const int h = fm.boundingRect(QRect(0, 0, room, 100000), textFlags(), tabText(i)).height();
        lines = std::max(lines, (h + fm.lineSpacing() / 2) / std::max(fm.lineSpacing(), 1));
    }
    const QString probe = QStringList(lines, QStringLiteral("Ég")).join(QLatin1Char('\n'));
    const int text = fm.boundingRect(QRect(0, 0, 10000, 10000), Qt::AlignLeft, probe).height() + 2 * Pad;
    QStyleOptionTab tab;
    tab.initFrom(this);
    tab.shape = QTabBar::RoundedNorth;
    const int vspace = style()->pixelMetric(QStyle::PM_TabBarTabVSpace, &tab, this);
    const int single = style()->sizeFromContents(QStyle::CT_TabBarTab, &tab, QSize(room, fm.height() + vspace), this).height();
    return std::max(text, single);
}

QRect RowTabs::tabRect(int i) const
{
    if (i < 0 || i >= count())
        return {};
    const int row = i / perRow_;
    const int col = i % perRow_;
    const int left = width() * col / perRow_;
    const int right = width() * (col + 1) / perRow_;
    return {left, row * rowHeight(), right - left, rowHeight()};
}

QRect RowTabs::textRect(int i) const
{
    return tabRect(i).adjusted(Pad, Pad, -Pad, -Pad);
}

int RowTabs::textFlags() const
{
    return Qt::AlignCenter | Qt::TextWordWrap | Qt::TextShowMnemonic;
}

QRect RowTabs::pagesRect() const
{
    return rect().adjusted(0, rows() * rowHeight(), 0, 0);
}

void RowTabs::placePages()
{
    auto* pile = findChild<QStackedWidget*>(QStringLiteral("qt_tabwidget_stackedwidget"), Qt::FindDirectChildrenOnly);
    if (!pile)
        return;
    const int frame = style()->pixelMetric(QStyle::PM_DefaultFrameWidth, nullptr, this);
    const QRect r = pagesRect().adjusted(frame, frame, -frame, -frame);
    if (pile->geometry() != r)
        pile->setGeometry(r);
}

// Qt lays the pages out again on these; they are put back under the rows each time.
bool RowTabs::event(QEvent* e)
{
    const bool done = QTabWidget::event(e);
    switch (e->type()) {
    case QEvent::Resize:
    case QEvent::Show:
    case QEvent::LayoutRequest:
    case QEvent::StyleChange:
    case QEvent::FontChange:
        placePages();
        break;
    default:
        break;
    }
    return done;
}

void RowTabs::tabInserted(int index)
{
    QTabWidget::tabInserted(index);
    placePages();
    update();
}

void RowTabs::tabRemoved(int index)
{
    QTabWidget::tabRemoved(index);
    placePages();
    update();
}

void RowTabs::paintEvent(QPaintEvent*)
{
    QStylePainter p(this);
    QStyleOptionTabWidgetFrame frame;
    frame.initFrom(this);
    frame.rect = pagesRect();
    p.drawPrimitive(QStyle::PE_FrameTabWidget, frame);
    for (int i = 0; i < count(); ++i) {
        QStyleOptionTab tab;
        tab.initFrom(this);
        tab.rect = tabRect(i);
        tab.shape = QTabBar::RoundedNorth;
        if (i == currentIndex())
            tab.state |= QStyle::State_Selected;
        if (!isTabEnabled(i))
            tab.state &= ~QStyle::State_Enabled;
        // Within its cell, as Qt's own bar clips it: Fusion fills under a selected tab a height
        // counted from the bar's top, which on a lower row ran down over the page.
        p.save();
        p.setClipRect(tab.rect.adjusted(0, 0, 0, 1));
        p.drawControl(QStyle::CE_TabBarTabShape, tab);
        p.restore();
        p.setPen(palette().color(isTabEnabled(i) ? QPalette::Active : QPalette::Disabled, QPalette::WindowText));
        p.drawText(textRect(i), textFlags(), tabText(i));
        if (i == currentIndex() && hasFocus()) {
            QStyleOptionFocusRect focus;
            focus.initFrom(this);
            focus.rect = p.boundingRect(textRect(i), textFlags(), tabText(i)).adjusted(-2, 0, 2, 0) & textRect(i);
            p.drawPrimitive(QStyle::PE_FrameFocusRect, focus);
        }
    }
}

// With the focus on the rows, the arrows go to the tab before or after, skipping the disabled.
void RowTabs::keyPressEvent(QKeyEvent* e)
{
    int step = 0;
    if (e->modifiers() == Qt::NoModifier || e->modifiers() == Qt::KeypadModifier) {
        if (e->key() == Qt::Key_Left || e->key() == Qt::Key_Up)
            step = -1;
        else if (e->key() == Qt::Key_Right || e->key() == Qt::Key_Down)
            step = 1;
    }
    if (step == 0) {
        QTabWidget::keyPressEvent(e);
        return;
    }
    for (int i = currentIndex() + step; i >= 0 && i < count(); i += step)
        if (isTabEnabled(i) && isTabVisible(i)) {
            setCurrentIndex(i);
            break;
        }
    e->accept();
}

void RowTabs::focusInEvent(QFocusEvent* e)
{
    QTabWidget::focusInEvent(e);
    update();
}

void RowTabs::focusOutEvent(QFocusEvent* e)
{
    QTabWidget::focusOutEvent(e);
    update();
}

void RowTabs::mousePressEvent(QMouseEvent* e)
{
    if (e->button() == Qt::LeftButton)
        for (int i = 0; i < count(); ++i)
            if (tabRect(i).contains(e->position().toPoint()) && isTabEnabled(i)) {
                setCurrentIndex(i);
                update();
                return;
            }
    QTabWidget::mousePressEvent(e);
}

} // namespace ui
