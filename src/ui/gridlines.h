// Rows of a grid drawn as one line across the row: a heading or a total whose cells hold
// texts too long for the columns of the rows around them. The cells keep their own texts;
// only the drawing runs them together.
#pragma once

#include <QString>

class QTableWidget;

namespace ui {

// Draws row of grid as one line over all its columns, the texts of its cells one after the other.
void drawRowAsOneLine(QTableWidget* grid, int row);

// The text drawn in the cell at row, column: the texts of the cells its span covers, trimmed
// and separated by two blanks, empty ones left out.
QString drawnCellText(const QTableWidget* grid, int row, int column);

} // namespace ui
