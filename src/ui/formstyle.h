#pragma once
// The look of the forms: the platform's style, except that a command button's caption too
// long for one line is word-wrapped within the button, as the 3-D command buttons did, and
// that a frame's caption stands on its border.
#include <QProxyStyle>

namespace ui {

// A frame (group box) is drawn as the 3-D frames were: its caption on its top line, which is
// broken under the caption, so that the controls placed just below the caption lie inside it.
class FormStyle : public QProxyStyle {
public:
    using QProxyStyle::QProxyStyle;
    void drawControl(ControlElement element, const QStyleOption* option, QPainter* painter,
                     const QWidget* widget) const override;
    QRect subControlRect(ComplexControl control, const QStyleOptionComplex* option, SubControl sub,
                         const QWidget* widget) const override;
    void drawComplexControl(ComplexControl control, const QStyleOptionComplex* option, QPainter* painter,
                            const QWidget* widget) const override;
    void drawPrimitive(PrimitiveElement element, const QStyleOption* option, QPainter* painter,
                       const QWidget* widget) const override;
};

// Tabs with little room around their captions, as narrow as the 3-D tab control's.
class OngletsSerres : public FormStyle {
public:
    // marge: the room beside a caption, both sides together, in pixels.
    explicit OngletsSerres(QObject* proprietaire, int marge = 16) : marge_(marge) { setParent(proprietaire); }
    int pixelMetric(PixelMetric metric, const QStyleOption* option, const QWidget* widget) const override;

private:
    int marge_;
};

} // namespace ui
