#include "ui/formstyle.h"
#include <QPainter>
#include <QStyleOptionButton>

namespace ui {

void FormStyle::drawControl(ControlElement element, const QStyleOption* option, QPainter* painter,
                            const QWidget* widget) const
{
    const auto* button = qstyleoption_cast<const QStyleOptionButton*>(option);
    if (element == CE_PushButtonLabel && button && button->icon.isNull() && !button->text.isEmpty()
        && button->fontMetrics.horizontalAdvance(QString(button->text).remove(QLatin1Char('&'))) > button->rect.width()) {
        drawItemText(painter, button->rect, Qt::AlignCenter | Qt::TextWordWrap | Qt::TextShowMnemonic, button->palette,
                     button->state & State_Enabled, button->text, QPalette::ButtonText);
        return;
    }
    QProxyStyle::drawControl(element, option, painter, widget);
}

int OngletsSerres::pixelMetric(PixelMetric metric, const QStyleOption* option, const QWidget* widget) const
{
    if (metric == PM_TabBarTabHSpace)
        return marge_;
    return FormStyle::pixelMetric(metric, option, widget);
}

} // namespace ui
