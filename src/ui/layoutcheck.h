#pragma once
// Finds what a user cannot read on a shown form: a window larger than an 800x600 screen, a
// caption cut by its control, a control lying over another, a control outside its parent, a
// push button with neither caption nor picture, a grid's row heading or an empty row that the
// form does not mean to show, a cell cut, a key that names two things (the window's Alt keys and
// its menu items' keys, or one menu's underlined letters).
// Measured in the font in use, on the form as it is shown now (hidden controls are skipped).
#include <QSet>
#include <QString>
#include <QStringList>

class QWidget;

namespace ui {

class LayoutCheck {
public:
    // One line a fault, "FORM.CONTROL: what is wrong", in the order of the controls; none
    // when the form is clean or not shown.
    static QStringList faults(const QWidget* form);

    // The faults of every shown loaded form that this check has not reported yet.
    QStringList newFaults();

private:
    QSet<QString> reported_;
};

} // namespace ui
