#include "ui/rowtabs.h"

#include <QEvent>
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
    // Qt's own bar has a single row; the rows are drawn here and the bar stays hidden.
    tabBar()->hide();
    connect(this, &QTabWidget::currentChanged, this, [this] { update(); });
}

int RowTabs::rows() const
{
    return (count() + perRow_ - 1) / perRow_;
}

// Room for a caption on two lines, as long captions wrap inside their tab.
int RowTabs::rowHeight() const
{
    return fontMetrics().boundingRect(QRect(0, 0, 10000, 10000), Qt::AlignLeft, QStringLiteral("Ég\nÉg")).height()
        + 2 * Pad;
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
    }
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
