#pragma once
// The order of the platform's sorted list boxes: alphabetical without regard to
// case, accented letters beside their base letter (the database's text order).
// Qt's own sorting orders by character code and sorts again at each insertion,
// so sorted lists are filled through here.
#include <QStringList>

class QListWidget;

namespace ui {

// The texts in that order; equal texts keep their order.
QStringList sortedForList(QStringList texts);
// Empties the list and fills it with the texts in that order. The list's own
// sorting is turned off, so that an entry added later goes where it is added.
void fillSorted(QListWidget* list, const QStringList& texts);

} // namespace ui
