#include "ui/formstyle.h"
#include <QPainter>
#include <QStyleOptionButton>
#include <QStyleOptionTab>
#include <QTabBar>
#include <QTabWidget>

namespace ui {

namespace {

QString plain(QString text)
{
    text.replace(QLatin1String("&&"), QLatin1String("\x01"));
    text.remove(QLatin1Char('&'));
    text.replace(QLatin1Char('\x01'), QLatin1Char('&'));
    return text;
}

QSize wrapped(const QFontMetrics& fm, const QString& text, int width)
{
    return fm.boundingRect(QRect(0, 0, width, 100000), Qt::TextWordWrap, text).size();
}

} // namespace

// The widest a caption of the bar's row may be: 0 when the row fits on one line, else the
// widest line that lets the whole row fit in its tab control, the captions word-wrapped.
int FormStyle::captionWidth(const QTabBar* bar) const
{
    if (!bar || bar->count() == 0)
        return 0;
    const QWidget* owner = qobject_cast<const QTabWidget*>(bar->parentWidget()) ? bar->parentWidget() : bar;
    const QFontMetrics fm = bar->fontMetrics();
    // What the style adds to a caption's width.
    QStyleOptionTab opt;
    opt.initFrom(bar);
    opt.shape = bar->shape();
    const int padding = pixelMetric(PM_TabBarTabHSpace, &opt, bar)
        + QProxyStyle::sizeFromContents(CT_TabBarTab, &opt, QSize(100, 20), bar).width() - 100;
    const int room = owner->width() - 12; // and a little for the frame around the row
    const auto total = [&](int width) {
        int sum = 0;
        for (int i = 0; i < bar->count(); ++i)
            if (bar->isTabVisible(i))
                sum += wrapped(fm, plain(bar->tabText(i)), width).width() + padding;
        return sum;
    };
    int widest = 0;
    for (int i = 0; i < bar->count(); ++i)
        widest = std::max(widest, fm.horizontalAdvance(plain(bar->tabText(i))));
    if (total(widest) <= room)
        return 0;
    int width = widest;
    while (width > 20 && total(width) > room)
        width -= 2;
    return width;
}

int FormStyle::pixelMetric(PixelMetric metric, const QStyleOption* option, const QWidget* widget) const
{
    // Tabs as narrow as the 3-D tab control's: a caption and a little room on each side.
    if (metric == PM_TabBarTabHSpace)
        return 10;
    return QProxyStyle::pixelMetric(metric, option, widget);
}

QSize FormStyle::sizeFromContents(ContentsType type, const QStyleOption* option, const QSize& size,
                                  const QWidget* widget) const
{
    const auto* tab = qstyleoption_cast<const QStyleOptionTab*>(option);
    const auto* bar = qobject_cast<const QTabBar*>(widget);
    if (type == CT_TabBarTab && tab && bar) {
        if (const int width = captionWidth(bar)) {
            const QFontMetrics fm = bar->fontMetrics();
            int lines = 1;
            for (int i = 0; i < bar->count(); ++i)
                lines = std::max(lines, wrapped(fm, plain(bar->tabText(i)), width).height() / fm.lineSpacing());
            // Every tab of the row as tall as the tallest caption.
            const QString text = plain(tab->text);
            QSize s = size;
            s.setWidth(size.width() - fm.horizontalAdvance(text) + wrapped(fm, text, width).width());
            s.setHeight(size.height() + (lines - 1) * fm.lineSpacing());
            return QProxyStyle::sizeFromContents(type, option, s, widget);
        }
    }
    return QProxyStyle::sizeFromContents(type, option, size, widget);
}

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
    const auto* tab = qstyleoption_cast<const QStyleOptionTab*>(option);
    if (element == CE_TabBarTabLabel && tab && tab->icon.isNull() && captionWidth(qobject_cast<const QTabBar*>(widget))) {
        drawItemText(painter, subElementRect(SE_TabBarTabText, option, widget),
                     Qt::AlignCenter | Qt::TextWordWrap | Qt::TextShowMnemonic, tab->palette, tab->state & State_Enabled,
                     tab->text, QPalette::WindowText);
        return;
    }
    QProxyStyle::drawControl(element, option, painter, widget);
}

} // namespace ui
