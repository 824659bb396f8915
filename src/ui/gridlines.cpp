/*
 * Makes a table row read as one line across its columns and shares the grid's width among the
 * columns. drawRowAsOneLine puts a span on the row and a delegate on the grid; when a spanned cell
 * is drawn, the delegate takes its text from drawnCellText, so the items keep their own.
 * fitColumnsToContent recognises such rows by their span, so span them before fitting the columns,
 * or their long texts widen the columns they start in.
 */
#include "ui/gridlines.h"
#include <QFontMetrics>
#include <QScrollBar>
#include <QStyle>
#include <QStyledItemDelegate>
#include <QTableWidget>
#include <algorithm>
#include <numeric>
#include <vector>

namespace ui {

namespace {

class OneLineDelegate : public QStyledItemDelegate {
public:
    explicit OneLineDelegate(QTableWidget* grid) : QStyledItemDelegate(grid), grid_(grid) {}

protected:
    void initStyleOption(QStyleOptionViewItem* option, const QModelIndex& index) const override
    {
        QStyledItemDelegate::initStyleOption(option, index);
        if (grid_->columnSpan(index.row(), index.column()) > 1)
            option->text = drawnCellText(grid_, index.row(), index.column());
    }

private:
    QTableWidget* grid_;
};

} // namespace

void drawRowAsOneLine(QTableWidget* grid, int row)
{
    // One delegate serves the whole grid: a second row only adds its span. A delegate of another
    // kind already set on the grid is replaced.
    if (!dynamic_cast<OneLineDelegate*>(grid->itemDelegate()))
        grid->setItemDelegate(new OneLineDelegate(grid));
    if (grid->columnCount() > 1)
        grid->setSpan(row, 0, 1, grid->columnCount());
}

void fitColumnsToContent(QTableWidget* grid, const QStringList& headings, const QFont* headingFont)
{
    const int n = grid->columnCount();
    if (n == 0)
        return;
    // A cell's text stands inside margins the style draws on either side.
    const int margins = 2 * (grid->style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, grid) + 1) + 6;
    std::vector<int> need(static_cast<size_t>(n), 0);
    const QFontMetrics enTete(headingFont ? *headingFont : grid->font());
    for (int c = 0; c < n && c < headings.size(); ++c)
        need[size_t(c)] = enTete.horizontalAdvance(headings[c].trimmed()) + margins;
    const QFontMetrics fm(grid->font());
    for (int r = 0; r < grid->rowCount(); ++r) {
        // Testing column 0 is enough, since drawRowAsOneLine starts its span there.
        if (grid->isRowHidden(r) || grid->columnSpan(r, 0) > 1)
            continue;
        for (int c = 0; c < n; ++c) {
            const QTableWidgetItem* it = grid->item(r, c);
            if (!it || it->text().isEmpty())
                continue;
            const QVariant own = it->data(Qt::FontRole);
            const int w = (own.isValid() ? QFontMetrics(own.value<QFont>()) : fm).horizontalAdvance(it->text());
            need[size_t(c)] = std::max(need[size_t(c)], w + margins);
        }
    }
    // The grid's width inside its frame, less the vertical scroll bar it may show; a grid not
    // shown yet has not laid its viewport out.
    int room = grid->contentsRect().width();
    if (grid->verticalScrollBarPolicy() != Qt::ScrollBarAlwaysOff)
        room -= grid->style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, grid->verticalScrollBar());
    // At least one pixel a column keeps the shares below from reaching 0 on a very narrow grid.
    room = std::max(room, n);
    std::vector<int> order(static_cast<size_t>(n));
    std::iota(order.begin(), order.end(), 0);
    std::stable_sort(order.begin(), order.end(), [&need](int a, int b) { return need[size_t(a)] < need[size_t(b)]; });
    std::vector<int> width(static_cast<size_t>(n), 0);
    int left = room;
    // Narrowest need first, so that what a column leaves of its share goes to those after it. With
    // 300 pixels and needs of 50, 120 and 200, the shares are 100, 125 and 130 and the widths 50,
    // 120 and 130.
    for (int i = 0; i < n; ++i) {
        const int c = order[size_t(i)];
        const int share = left / (n - i);
        width[size_t(c)] = std::min(need[size_t(c)], share);
        left -= width[size_t(c)];
    }
    // Room is left when all needs fit: 50 and 100 in 300 pixels become 50 and 250.
    width[size_t(order.back())] += std::max(left, 0);
    for (int c = 0; c < n; ++c)
        grid->setColumnWidth(c, width[size_t(c)]);
}

QString drawnCellText(const QTableWidget* grid, int row, int column)
{
    QStringList texts;
    const int span = grid->columnSpan(row, column);
    for (int c = column; c < column + span && c < grid->columnCount(); ++c)
        if (const QTableWidgetItem* it = grid->item(row, c); it && !it->text().trimmed().isEmpty())
            texts << it->text().trimmed();
    // An unspanned cell's text is returned untrimmed; the test on texts also covers a cell without
    // an item.
    if (span <= 1)
        return texts.isEmpty() ? QString() : grid->item(row, column)->text();
    return texts.join(QLatin1String("  "));
}

} // namespace ui
