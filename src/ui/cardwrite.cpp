#include "ui/cardwrite.h"
#include "platform/error.h"
#include "ui/controls.h"
#include "ui/datacontrol.h"

namespace ui {

namespace {

// The field's text in the row, empty for a box bound to none (its own text then says).
QString fieldText(const DataControl& dc, const QWidget* box)
{
    try {
        return dc.rowText(box);
    } catch (const plat::Error&) {
        // A field the row does not hold: the box's own text says.
        return {};
    }
}

} // namespace

void CardDefaults::fill(QWidget* box, const QString& value, bool adding)
{
    if (adding || dc_.DataChanged(box)) {
        setCaption(box, value);
    } else if (fieldText(dc_, box).isEmpty()) {
        setCaption(box, value);
        filled_.push_back(box);
    }
}

void CardDefaults::undo()
{
    for (QWidget* box : filled_) {
        setCaption(box, fieldText(dc_, box));
        dc_.setDataChanged(box, false);
    }
    filled_.clear();
}

} // namespace ui
