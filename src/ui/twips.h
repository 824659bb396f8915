#pragma once
// Twips, the unit of every position and size in the forms: 15 twips to a pixel.
#include <QFont>
#include <QString>

class QFontMetricsF;
class QWidget;

namespace ui {

constexpr int TwipsPerPixel = 15;

int twipsToPixels(int twips);   // rounded to the nearest pixel
int pixelsToTwips(int pixels);
// Places and sizes a control in its parent, all four in twips.
void place(QWidget* w, int left, int top, int width, int height);
void move(QWidget* w, int left, int top);
void resize(QWidget* w, int width, int height);
int left(const QWidget* w);     // the control's geometry in twips
int top(const QWidget* w);
int width(const QWidget* w);
int height(const QWidget* w);

int screenWidth();              // the primary screen's size in twips
int screenHeight();

// Width in twips of a text drawn in a font (the form's font for TextWidth).
int textWidth(const QString& text, const QFont& font);
int textWidth(const QString& text, const QWidget* w); // in w's font
int textWidth(const QString& text, const QFontMetricsF& metrics);

} // namespace ui
