/*
 * Adapts the platform's widget style so that captions fit controls of fixed size: too-long button
 * captions wrap, and a captioned group box gets a thin etched line broken by its caption. Each
 * override handles its own case and passes the rest to the base style. For group boxes they depend
 * on each other: the drawing clips with the label rectangle computed here, and the base style is
 * expected to come back to these overrides for the geometry and the line.
 */
#include "ui/formstyle.h"
#include <QPainter>
#include <qdrawutil.h>
#include <QStyleOptionButton>
#include <QRegion>
#include <QStyleOptionGroupBox>
#include <algorithm>

namespace ui {

void FormStyle::drawControl(ControlElement element, const QStyleOption* option, QPainter* painter,
                            const QWidget* widget) const
{
    const auto* button = qstyleoption_cast<const QStyleOptionButton*>(option);
    // The width is measured without the "&" mnemonic marks, which take no room on screen. A
    // caption that fits, or a button with an icon, keeps the base style's drawing.
    if (element == CE_PushButtonLabel && button && button->icon.isNull() && !button->text.isEmpty()
        && button->fontMetrics.horizontalAdvance(QString(button->text).remove(QLatin1Char('&'))) > button->rect.width()) {
        drawItemText(painter, button->rect, Qt::AlignCenter | Qt::TextWordWrap | Qt::TextShowMnemonic, button->palette,
                     button->state & State_Enabled, button->text, QPalette::ButtonText);
        return;
    }
    QProxyStyle::drawControl(element, option, painter, widget);
}

// Replaces only the horizontal padding of tabs; the other metrics stay those of FormStyle.
int OngletsSerres::pixelMetric(PixelMetric metric, const QStyleOption* option, const QWidget* widget) const
{
    if (metric == PM_TabBarTabHSpace)
        return marge_;
    return FormStyle::pixelMetric(metric, option, widget);
}

namespace {
// Gives null for another control, an empty caption or a checkable box, and the callers then leave
// the work to the base style.
const QStyleOptionGroupBox* groupBoxOption(QStyle::ComplexControl control, const QStyleOptionComplex* option)
{
    const auto* frame = control == QStyle::CC_GroupBox ? qstyleoption_cast<const QStyleOptionGroupBox*>(option) : nullptr;
    return frame && !frame->text.isEmpty() && !(frame->subControls & QStyle::SC_GroupBoxCheckBox) ? frame : nullptr;
}
} // namespace

QRect FormStyle::subControlRect(ComplexControl control, const QStyleOptionComplex* option, SubControl sub,
                                   const QWidget* widget) const
{
    if (const QStyleOptionGroupBox* frame = groupBoxOption(control, option)) {
        const QRect r = option->rect;
        const int height = frame->fontMetrics.height();
        switch (sub) {
        case SC_GroupBoxFrame:
            // The line runs through the middle of the caption: with a 14-pixel font height the
            // frame starts 7 pixels down and the contents 14.
            return r.adjusted(0, height / 2, 0, 0);
        case SC_GroupBoxLabel: {
            const int width = frame->fontMetrics.horizontalAdvance(QString(frame->text).remove(QLatin1Char('&'))) + 4;
            // The width is capped inside the box and never negative: in a box 60 wide, a 70-pixel
            // text wants 74 but gets 52.
            return {r.left() + 6, r.top(), std::min(width, std::max(r.width() - 8, 0)), height};
        }
        case SC_GroupBoxContents:
            return r.adjusted(1, height, -1, -1);
        default:
            break;
        }
    }
    return QProxyStyle::subControlRect(control, option, sub, widget);
}

// An etched line at the frame's own rectangle: the platform's frame would start below the caption.
void FormStyle::drawPrimitive(PrimitiveElement element, const QStyleOption* option, QPainter* painter,
                                 const QWidget* widget) const
{
    if (element == PE_FrameGroupBox) {
        qDrawShadeRect(painter, option->rect, option->palette, true, 1, 0);
        return;
    }
    QProxyStyle::drawPrimitive(element, option, painter, widget);
}

void FormStyle::drawComplexControl(ComplexControl control, const QStyleOptionComplex* option, QPainter* painter,
                                      const QWidget* widget) const
{
    const QStyleOptionGroupBox* frame = groupBoxOption(control, option);
    if (!frame) {
        QProxyStyle::drawComplexControl(control, option, painter, widget);
        return;
    }
    // The line first, without the part under the caption, then the caption.
    QStyleOptionGroupBox line(*frame);
    line.subControls = frame->subControls & ~SC_GroupBoxLabel;
    painter->save();
    // The clip keeps the line out from under the caption. It would hide the caption too, hence the
    // second pass after restore().
    painter->setClipRegion(QRegion(option->rect) - subControlRect(control, option, SC_GroupBoxLabel, widget));
    QProxyStyle::drawComplexControl(control, &line, painter, widget);
    painter->restore();
    QStyleOptionGroupBox caption(*frame);
    caption.subControls = frame->subControls & SC_GroupBoxLabel;
    QProxyStyle::drawComplexControl(control, &caption, painter, widget);
}

} // namespace ui
