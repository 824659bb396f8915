// Rows of a grid drawn as one line across the row: a heading or a total whose cells hold
// texts too long for the columns of the rows around them. The cells keep their own texts;
// only the drawing runs them together.
#pragma once

#include <QString>
#include <QStringList>

class QFont;

class QTableWidget;

namespace ui {

// Draws row of grid as one line over all its columns, the texts of its cells one after the other.
void drawRowAsOneLine(QTableWidget* grid, int row);

// The columns of grid as wide as the longest text each shows (its cells, and its heading in
// headingFont when headings are given), within the grid's width: when they do not all fit, the
// columns that fit their share keep their width and the others share the rest; the room left
// goes to the widest. Rows drawn as one line do not count.
void fitColumnsToContent(QTableWidget* grid, const QStringList& headings = {}, const QFont* headingFont = nullptr);

// The text drawn in the cell at row, column: the texts of the cells its span covers, trimmed
// and separated by two blanks, empty ones left out.
QString drawnCellText(const QTableWidget* grid, int row, int column);

} // namespace ui
