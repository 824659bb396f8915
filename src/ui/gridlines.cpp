#include "ui/gridlines.h"
#include <QStyledItemDelegate>
#include <QTableWidget>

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
    if (!dynamic_cast<OneLineDelegate*>(grid->itemDelegate()))
        grid->setItemDelegate(new OneLineDelegate(grid));
    if (grid->columnCount() > 1)
        grid->setSpan(row, 0, 1, grid->columnCount());
}

QString drawnCellText(const QTableWidget* grid, int row, int column)
{
    QStringList texts;
    const int span = grid->columnSpan(row, column);
    for (int c = column; c < column + span && c < grid->columnCount(); ++c)
        if (const QTableWidgetItem* it = grid->item(row, c); it && !it->text().trimmed().isEmpty())
            texts << it->text().trimmed();
    if (span <= 1)
        return texts.isEmpty() ? QString() : grid->item(row, column)->text();
    return texts.join(QLatin1String("  "));
}

} // namespace ui
