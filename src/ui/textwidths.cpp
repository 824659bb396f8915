#include "ui/textwidths.h"
#include "ui/twips.h"
#include <cmath>

namespace ui {

namespace {

// Past it, a letter is laid out whole in its text.
constexpr char16_t Beyond = 0x2100;
// Qt lays a longer text out in several runs.
constexpr qsizetype Longest = 256;
constexpr qreal Unknown = -2;
const QString Lead = QStringLiteral("H");

// A letter that a font draws the same on its own as among its neighbours, but for kerning and
// ligatures: Latin and common letters written left to right, no marks, controls or formats.
bool simple(QChar c)
{
    if (c.unicode() < 0x20 || c.unicode() >= Beyond)
        return false;
    switch (c.category()) {
    case QChar::Mark_NonSpacing:
    case QChar::Mark_SpacingCombining:
    case QChar::Mark_Enclosing:
    case QChar::Other_Control:
    case QChar::Other_Format:
    case QChar::Other_Surrogate:
    case QChar::Other_PrivateUse:
    case QChar::Other_NotAssigned:
    case QChar::Separator_Line:
    case QChar::Separator_Paragraph:
        return false;
    default:
        break;
    }
    if (c.script() != QChar::Script_Latin && c.script() != QChar::Script_Common)
        return false;
    switch (c.direction()) {
    case QChar::DirL:
    case QChar::DirEN:
    case QChar::DirES:
    case QChar::DirET:
    case QChar::DirCS:
    case QChar::DirON:
    case QChar::DirWS:
        return true;
    default:
        return false;
    }
}

} // namespace

TextWidths::TextWidths(const QFont& font) : metrics_(font), lead_(metrics_.horizontalAdvance(Lead))
{
    for (auto& l : letters_)
        l.assign(Beyond, Unknown);
    latin1Pairs_.assign(0x10000, -1);
    kinds_.assign(Beyond, 0);
}

qreal TextWidths::advance(QStringView text) const
{
    return metrics_.horizontalAdvance(text.toString());
}

// The advance of a piece as it stands in its text: alone when the text has no Latin letter (it
// is then laid out as common letters), after a Latin letter otherwise, as long as that letter
// leaves the piece's first one alone (-1 when not).
qreal TextWidths::piece(QStringView text, bool latin)
{
    const auto measure = [&] {
        if (!latin)
            return advance(text);
        const QChar first = text.front();
        const qreal alone = letters_[0][first.unicode()] != Unknown ? letters_[0][first.unicode()]
                                                                    : advance(QStringView(&first, 1));
        if (advance(QString(Lead + first)) != lead_ + alone)
            return qreal(-1);
        return advance(QString(Lead + text.toString())) - lead_;
    };
    if (text.size() == 1) {
        qreal& a = letters_[latin][text.front().unicode()];
        if (a == Unknown)
            a = measure();
        return a;
    }
    const QString key = text.toString();
    auto it = pieces_[latin].constFind(key);
    if (it == pieces_[latin].cend())
        it = pieces_[latin].insert(key, measure());
    return *it;
}

// Exact sums: advances are whole 64ths of a pixel.
bool TextWidths::apart(char16_t a, char16_t b)
{
    const quint32 key = quint32(a) << 16 | b;
    qint8* known = a < 0x100 && b < 0x100 ? &latin1Pairs_[a << 8 | b] : nullptr;
    if (known && *known >= 0)
        return *known != 0;
    if (!known) {
        auto it = pairs_.constFind(key);
        if (it != pairs_.cend())
            return *it;
    }
    const QChar letters[] = {QChar(a), QChar(b)};
    const QString pair(letters, 2);
    const qreal wa = piece(QStringView(pair).left(1), false);
    const qreal wb = piece(QStringView(pair).right(1), false);
    const bool r = advance(pair) == wa + wb && advance(QString(Lead + QChar(a))) == lead_ + wa
                   && advance(QString(Lead + pair)) == lead_ + wa + wb;
    if (known)
        *known = r;
    else
        pairs_.insert(key, r);
    return r;
}

int TextWidths::width(const QString& text)
{
    if (text.size() > Longest)
        return textWidth(text, metrics_);
    bool latin = false;
    for (const QChar c : text) {
        if (c.unicode() >= Beyond)
            return textWidth(text, metrics_);
        qint8& genre = kinds_[c.unicode()];
        if (genre == 0)
            genre = !simple(c) ? 1 : c.script() == QChar::Script_Latin ? 3 : 2;
        if (genre == 1)
            return textWidth(text, metrics_);
        latin = latin || genre == 3;
    }
    qreal total = 0;
    qsizetype start = 0;
    for (qsizetype i = 1; i <= text.size(); ++i) {
        if (i < text.size() && !apart(text[i - 1].unicode(), text[i].unicode()))
            continue;
        const qreal p = piece(QStringView(text).sliced(start, i - start), latin);
        if (p < 0)
            return textWidth(text, metrics_);
        total += p;
        start = i;
    }
    return static_cast<int>(std::lround(total * TwipsPerPixel));
}

} // namespace ui
