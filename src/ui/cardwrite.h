#pragma once
// What a card's validation needs beside another program writing the same row: defaults that
// never replace the other program's values.
#include <QString>
#include <vector>

class QWidget;

namespace ui {

class DataControl;

// The defaults a card puts into its empty boxes as it validates, once the row is read again
// (Edit) and found to be the one shown.
class CardDefaults {
public:
    explicit CardDefaults(DataControl& dc) : dc_(dc) {}
    // The default into an empty box when the row is a new one, when the user changed the box,
    // or when its field is empty in the row as read again: another program's value is never
    // replaced. Boxes are given in order, so that each box's own handlers run before the next.
    void fill(QWidget* box, const QString& value, bool adding);
    // After a write refused as the row changed meanwhile: the boxes filled only for an empty
    // field show the row as it now is again, unmarked; the next validation decides afresh.
    void undo();

private:
    DataControl& dc_;
    std::vector<QWidget*> filled_;
};

} // namespace ui
