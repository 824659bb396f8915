#include "ui/textwidths.h"
#include "ui/twips.h"
#include <QFontInfo>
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

TextWidths::Face TextWidths::faceOf(const QFont& font)
{
    const QFontInfo info(font);
    const QFontMetricsF m(font);
    return {font, info.family(), info.styleName(), m.horizontalAdvance(Lead), m.height(), m.ascent(), m.xHeight(),
            m.averageCharWidth()};
}

std::shared_ptr<TextWidths> TextWidths::kept(const QFont& font)
{
    static std::shared_ptr<TextWidths> last;
    if (!last || !(faceOf(font) == last->face_))
        last = std::make_shared<TextWidths>(font);
    return last;
}

TextWidths::TextWidths(const QFont& font)
    : face_(faceOf(font)), metrics_(font), lead_(metrics_.horizontalAdvance(Lead))
{
    for (auto& l : letters_)
        l.assign(Beyond, Unknown);
    latin1Pairs_.assign(0x10000, -1);
    kinds_.assign(Beyond, 0);
    afterLead_.assign(Beyond, -1);
}

int TextWidths::whole(QStringView text) const
{
    return textWidth(text.toString(), metrics_);
}

qreal TextWidths::advance(QStringView text) const
{
    return metrics_.horizontalAdvance(text.toString());
}

// Whether the Latin letter put before a piece leaves its first letter c alone.
bool TextWidths::leadLeaves(char16_t c)
{
    qint8& known = afterLead_[c];
    if (known < 0) {
        const QChar letters[] = {Lead.front(), QChar(c)};
        known = advance(QStringView(letters, 2)) == lead_ + alone(c);
    }
    return known != 0;
}

// The advance of a piece as it stands in its text: alone when the text has no Latin letter (it
// is then laid out as common letters), after a Latin letter otherwise, as long as that letter
// leaves the piece's first one alone (-1 when not).
qreal TextWidths::piece(QStringView text, bool latin)
{
    const auto measure = [&] {
        if (!latin)
            return advance(text);
        if (!leadLeaves(text.front().unicode()))
            return qreal(-1);
        return advance(Lead + text.toString()) - lead_;
    };
    if (text.size() == 1) {
        qreal& a = letters_[latin][text.front().unicode()];
        if (a == Unknown)
            a = measure();
        return a;
    }
    // Looked up without a copy of the piece; copied only when first kept.
    const QString key = QString::fromRawData(reinterpret_cast<const QChar*>(text.utf16()), text.size());
    auto it = pieces_[latin].constFind(key);
    if (it == pieces_[latin].cend())
        it = pieces_[latin].insert(text.toString(), measure());
    return *it;
}

// Exact sums: advances are whole 64ths of a pixel.
bool TextWidths::findApart(char16_t a, char16_t b)
{
    const quint32 key = quint32(a) << 16 | b;
    qint8* known = a < 0x100 && b < 0x100 ? &latin1Pairs_[size_t(a) << 8 | b] : nullptr;
    if (!known) {
        auto it = pairs_.constFind(key);
        if (it != pairs_.cend())
            return *it;
    }
    const QChar letters[] = {Lead.front(), QChar(a), QChar(b)};
    const qreal wa = alone(a);
    const qreal wb = alone(b);
    const bool r = advance(QStringView(letters + 1, 2)) == wa + wb && leadLeaves(a)
                   && advance(QStringView(letters, 3)) == lead_ + wa + wb;
    if (known)
        *known = r;
    else
        pairs_.insert(key, r);
    return r;
}

int TextWidths::width(QStringView text)
{
    const qsizetype n = text.size();
    if (n > Longest)
        return whole(text);
    const char16_t* s = text.utf16();
    bool latin = false;
    char16_t all = 0; // every letter's bits: below 0x100 when they all are
    for (qsizetype i = 0; i < n; ++i) {
        const char16_t c = s[i];
        if (c >= Beyond)
            return whole(text);
        qint8& genre = kinds_[c];
        if (genre == 0)
            genre = !simple(QChar(c)) ? 1 : QChar(c).script() == QChar::Script_Latin ? 3 : 2;
        if (genre == 1)
            return whole(text);
        latin = latin || genre == 3;
        all |= c;
    }
    const qreal* letters = letters_[latin].data();
    if (all < 0x100 && n > 0) {
        // Latin-1 letters, every pair known apart and every letter measured: straight from the
        // tables, added in the same order as below.
        const qint8* pairs = latin1Pairs_.data();
        qreal total = letters[s[0]];
        bool known = total >= 0;
        for (qsizetype i = 1; i < n && known; ++i) {
            const qreal a = letters[s[i]];
            known = pairs[size_t(s[i - 1]) << 8 | s[i]] > 0 && a >= 0;
            total += a;
        }
        if (known)
            return static_cast<int>(std::lround(total * TwipsPerPixel));
    }
    qreal total = 0;
    qsizetype start = 0;
    for (qsizetype i = 1; i <= n; ++i) {
        if (i < n && !apart(s[i - 1], s[i]))
            continue;
        qreal p = i - start == 1 ? letters[s[start]] : Unknown;
        if (p == Unknown)
            p = piece(text.sliced(start, i - start), latin);
        if (p < 0)
            return whole(text);
        total += p;
        start = i;
    }
    return static_cast<int>(std::lround(total * TwipsPerPixel));
}

} // namespace ui
