#pragma once
// The look of the forms: the platform's style, except that a command button's caption too
// long for one line is word-wrapped within the button, as the 3-D command buttons did, and
// the captions of a row of tabs too long for its tab control are word-wrapped, the row
// taller, rather than the last tabs hidden behind arrows.
#include <QProxyStyle>

class QTabBar;

namespace ui {

class FormStyle : public QProxyStyle {
public:
    using QProxyStyle::QProxyStyle;
    int pixelMetric(PixelMetric metric, const QStyleOption* option, const QWidget* widget) const override;
    QSize sizeFromContents(ContentsType type, const QStyleOption* option, const QSize& size,
                           const QWidget* widget) const override;
    void drawControl(ControlElement element, const QStyleOption* option, QPainter* painter,
                     const QWidget* widget) const override;

private:
    int captionWidth(const QTabBar* bar) const;
};

} // namespace ui
