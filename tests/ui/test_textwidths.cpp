/*
 * Checks that a TextWidths object, which keeps measures between calls, gives exactly the width
 * that textWidth finds for the whole text in the same font. Hand-picked texts are measured twice
 * by one object, then 2000 random texts per font go through another, and last comes the sharing of
 * objects by font through TextWidths::kept. The comparisons have no tolerance, so the slightest
 * difference fails.
 */
#include "uitest.h"
#include "ui/textwidths.h"
#include "ui/twips.h"
#include <QFont>
#include <QRandomGenerator>
#include <gtest/gtest.h>

using namespace ui;

namespace {

QFont font(const char* family, qreal points, bool bold)
{
    QFont f(QString::fromLatin1(family));
    f.setPointSizeF(points);
    f.setBold(bold);
    return f;
}

} // namespace

TEST(TextWidths, SameAsEachTextLaidOutWhole)
{
    ensureApp();
    const QFont list = font("Times New Roman", 9, true);
    // The font kerns these pairs, or this test proves nothing.
    const QFontMetricsF metrics(list);
    // A kerned pair is narrower than its two characters measured apart. Without that, simply
    // adding up character widths would pass the cases below.
    for (const char* pair : {"AV", "Te", "11"}) {
        const QString p = QString::fromLatin1(pair);
        EXPECT_LT(metrics.horizontalAdvance(p), metrics.horizontalAdvance(p.left(1)) + metrics.horizontalAdvance(p.right(1)))
            << pair;
    }
    const char* const cases[] = {
        "", "AV", "Te", "WAVE.", "Téléphone é {1011}", "05 11 49 11 11", "{11}a", "11 rue de l'Yonne",
        "Tél. : 05.49.11.11.11", "L'Œuvre d'Éléonore", "ffi fl ff", "  blancs autour  ", "VA-T-EN", "Y,",
        "e\u0301te\u0301",          // combining marks
        "a\tb", "x\u00ADy",         // a tab, a soft hyphen
        "\u0633\u0644\u0627\u0645", // Arabic, joined letters
        "\u05E9\u05DC\u05D5\u05DD 12", "\u0391\u0392\u0393", "\u041F\u0440\u0438", "\U0001F600 ok",
        "a\u00A0b\u2019c\u2013d\u20ACe", "mmmmmmmmmmmmmmmmmmmmmmmmmmmmmmmmmmmmmmmmmmmmmmmmmmmmmmmmmmmmmmmm"};
    for (const QFont& f : {list, font("Liberation Sans", 10, false), font("DejaVu Sans", 8.25, false)}) {
        TextWidths widths(f);
        for (int round = 0; round < 2; ++round) { // measured, then from what was kept
            for (const char* c : cases) {
                const QString t = QString::fromUtf8(c);
                EXPECT_EQ(widths.width(t), textWidth(t, f)) << c << " in " << f.family().toStdString();
            }
            const QString longText = QString::fromUtf8("Te AV 11 ").repeated(40);
            EXPECT_EQ(widths.width(longText), textWidth(longText, f));
        }
    }
}

TEST(TextWidths, SameOnManyMixedTexts)
{
    ensureApp();
    const QString letters = QString::fromUtf8("AVTWYLPFfilmoe 0123456789.,-'(){}/:éèàçÉÈÔŒœ«»€°\u00A0\u2019");
    // The fixed seed gives the same texts on each run, so a failure can be reproduced.
    QRandomGenerator random(55);
    for (const QFont& f : {font("Times New Roman", 9, true), font("Liberation Sans", 10, false)}) {
        TextWidths widths(f);
        for (int n = 0; n < 2000; ++n) {
            QString t;
            // Lengths run from 0 to 15, the empty text included.
            for (int k = int(random.bounded(16)); k > 0; --k)
                t += letters[int(random.bounded(int(letters.size())))];
            ASSERT_EQ(widths.width(t), textWidth(t, f)) << t.toStdString();
        }
    }
}

TEST(TextWidths, KeptFromCallToCallForTheSameFontOnly)
{
    ensureApp();
    // Held until the end of the test: while this object lives no other can have its address, which
    // the pointer comparisons below rely on.
    const std::shared_ptr<TextWidths> list = TextWidths::kept(font("Times New Roman", 9, true));
    EXPECT_EQ(TextWidths::kept(font("Times New Roman", 9, true)), list);
    // Each font differs from the first in one property only: size, weight or family.
    for (const QFont& f : {font("Times New Roman", 10, true), font("Times New Roman", 9, false),
                           font("Liberation Sans", 9, true)}) {
        const std::shared_ptr<TextWidths> other = TextWidths::kept(f);
        EXPECT_NE(other, list) << f.toString().toStdString();
        for (const char* c : {"AV", "Téléphone é {1011}", "11 rue de l'Yonne"})
            EXPECT_EQ(other->width(QString::fromUtf8(c)), textWidth(QString::fromUtf8(c), f)) << c;
    }
}
