/*
 * Converts between twips and pixels, and keeps beside a widget's pixel geometry the twips it was
 * placed with. place writes both; the getters give the kept twips back while they still match the
 * geometry, and otherwise convert the pixels. move and resize read through the getters and write
 * through place.
 */
#include "ui/twips.h"
#include <QFontMetricsF>
#include <QGuiApplication>
#include <QRect>
#include <QScreen>
#include <QWidget>
#include <cmath>

namespace ui {

namespace {

// The twips a control was last placed with: sizes that are not whole pixels read back as
// given, as long as the control has not been resized since.
const char* const TwipsProperty = "ui_twips";

// Null, so that the getters fall back on pixels, when nothing was kept, when width and height are
// both zero, or when the geometry has changed since. A width of 100 twips becomes 7 pixels, which
// alone would read back as 105.
QRect placedTwips(const QWidget* w)
{
    const QRect t = w->property(TwipsProperty).toRect();
    if (t.isNull())
        return {};
    const QRect px(twipsToPixels(t.left()), twipsToPixels(t.top()), twipsToPixels(t.width()), twipsToPixels(t.height()));
    return px == w->geometry() ? t : QRect();
}

} // namespace

int twipsToPixels(int twips)
{
    // Divided as a double: 100 twips are 6.67 pixels, hence 7, where integer division would give
    // 6.
    return static_cast<int>(std::lround(twips / double(TwipsPerPixel)));
}

int pixelsToTwips(int pixels)
{
    return pixels * TwipsPerPixel;
}

void place(QWidget* w, int left, int top, int width, int height)
{
    w->setGeometry(twipsToPixels(left), twipsToPixels(top), twipsToPixels(width), twipsToPixels(height));
    w->setProperty(TwipsProperty, QRect(left, top, width, height));
}

void move(QWidget* w, int left, int top)
{
    // The size is read in twips, not pixels, so that repeated moves do not pile up rounding.
    place(w, left, top, width(w), height(w));
}

void resize(QWidget* w, int width, int height)
{
    place(w, left(w), top(w), width, height);
}

int left(const QWidget* w)
{
    const QRect t = placedTwips(w);
    return t.isNull() ? pixelsToTwips(w->x()) : t.left();
}

int top(const QWidget* w)
{
    const QRect t = placedTwips(w);
    return t.isNull() ? pixelsToTwips(w->y()) : t.top();
}

int width(const QWidget* w)
{
    const QRect t = placedTwips(w);
    return t.isNull() ? pixelsToTwips(w->width()) : t.width();
}

int height(const QWidget* w)
{
    const QRect t = placedTwips(w);
    return t.isNull() ? pixelsToTwips(w->height()) : t.height();
}

int screenWidth()
{
    const QScreen* s = QGuiApplication::primaryScreen();
    return s ? pixelsToTwips(s->geometry().width()) : 0;
}

int screenHeight()
{
    const QScreen* s = QGuiApplication::primaryScreen();
    return s ? pixelsToTwips(s->geometry().height()) : 0;
}

int textWidth(const QString& text, const QFont& font)
{
    return textWidth(text, QFontMetricsF(font));
}

int textWidth(const QString& text, const QFontMetricsF& metrics)
{
    // Rounded after scaling, so that fractions of a pixel count: 10.5 pixels give 158 twips.
    return static_cast<int>(std::lround(metrics.horizontalAdvance(text) * TwipsPerPixel));
}

int textWidth(const QString& text, const QWidget* w)
{
    return textWidth(text, w->font());
}

} // namespace ui
