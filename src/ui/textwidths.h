#pragma once
// The widths of many texts in one font, each the same as textWidth(text, font), without laying
// out each text whole.
#include <QFont>
#include <QFontMetricsF>
#include <QHash>
#include <QString>
#include <QStringView>
#include <memory>
#include <vector>

namespace ui {

// A text of Latin letters, figures, spaces and punctuation is cut where two neighbours do not
// act on each other (no kerning, no ligature: the pair is as wide as its two letters apart,
// also after a Latin letter); the pieces are laid out once each and their advances added. Any
// other text is laid out whole.
class TextWidths {
public:
    explicit TextWidths(const QFont& font);
    // The widths of `font` kept from one call to the next while the font is laid out the same
    // (same face, size and screen), so that texts measured again cost no new layout.
    static std::shared_ptr<TextWidths> kept(const QFont& font);
    int width(QStringView text); // twips

private:
    // What makes a font laid out as it was: its description, its face and its measures.
    struct Face {
        QFont font;
        QString family, style;
        qreal lead, height, ascent, xHeight, average;
        bool operator==(const Face&) const = default;
    };
    static Face faceOf(const QFont& font);

    int whole(QStringView text) const;
    qreal advance(QStringView text) const;
    qreal piece(QStringView text, bool latin);
    qreal alone(char16_t c) { return piece(QStringView(&c, 1), false); }
    bool leadLeaves(char16_t c);
    // Whether two neighbours leave each other alone, straight from the table for two Latin-1
    // letters already met.
    bool apart(char16_t a, char16_t b)
    {
        if (a < 0x100 && b < 0x100) {
            const qint8 known = latin1Pairs_[size_t(a) << 8 | b];
            if (known >= 0)
                return known != 0;
        }
        return findApart(a, b);
    }
    bool findApart(char16_t a, char16_t b);

    Face face_;
    QFontMetricsF metrics_;
    qreal lead_; // the advance of the Latin letter put before a piece
    // The advance of each piece alone [0] and after a Latin letter [1] (-1: it cannot stand
    // there), one-letter pieces by their letter.
    std::vector<qreal> letters_[2];
    QHash<QString, qreal> pieces_[2];
    // Whether two neighbours leave each other alone (-1: not known yet), straight for two
    // Latin-1 letters.
    std::vector<qint8> latin1Pairs_;
    QHash<quint32, bool> pairs_;
    // What each letter is, found once: 0 not yet, 1 laid out whole, 2 common, 3 Latin.
    std::vector<qint8> kinds_;
    // Whether the Latin letter put before a piece leaves each letter alone (-1: not known yet).
    std::vector<qint8> afterLead_;
};

} // namespace ui
