#pragma once
// The look of the forms: the platform's style, except that a command button's caption too
// long for one line is word-wrapped within the button, as the 3-D command buttons did.
#include <QProxyStyle>

namespace ui {

class FormStyle : public QProxyStyle {
public:
    using QProxyStyle::QProxyStyle;
    void drawControl(ControlElement element, const QStyleOption* option, QPainter* painter,
                     const QWidget* widget) const override;
};

} // namespace ui
