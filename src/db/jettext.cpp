#include "db/jettext.h"
#include <unicode/ucol.h>
#include <unicode/ustring.h>
#include <algorithm>
#include <array>
#include <optional>
#include <cstring>
#include <stdexcept>

namespace db::detail {

namespace {

UCollator* collator()
{
    static UCollator* c = [] {
        UErrorCode st = U_ZERO_ERROR;
        UCollator* col = ucol_open("fr_FR", &st);
        if (U_FAILURE(st) || !col)
            throw std::runtime_error("ICU French collation unavailable");
        ucol_setStrength(col, UCOL_SECONDARY); // case apart, accents count
        ucol_setAttribute(col, UCOL_ALTERNATE_HANDLING, UCOL_NON_IGNORABLE, &st); // punctuation counts
        return col;
    }();
    return c;
}

// Ranges of LIKE patterns take a letter with any accent: [a-z] is every letter.
UCollator* primaryCollator()
{
    static UCollator* c = [] {
        UErrorCode st = U_ZERO_ERROR;
        UCollator* col = ucol_open("fr_FR", &st);
        if (U_FAILURE(st) || !col)
            throw std::runtime_error("ICU French collation unavailable");
        ucol_setStrength(col, UCOL_PRIMARY);
        return col;
    }();
    return c;
}

int sign(UCollationResult r)
{
    return r == UCOL_LESS ? -1 : r == UCOL_GREATER ? 1 : 0;
}

char16_t fold(char16_t c)
{
    return QChar(c).toCaseFolded().unicode();
}

// The printable ASCII characters' places in the collation, equal ranks for letters told apart by
// their case alone. In French collation each of them is one weight of its own, not ignorable,
// in no contraction, with the common accent weight.
struct PrintableRanks {
    unsigned char rank[128] = {};
    PrintableRanks()
    {
        std::array<UChar, 95> chars;
        for (int i = 0; i < 95; ++i)
            chars[size_t(i)] = UChar(0x20 + i);
        const auto cmp = [](UChar x, UChar y) { return ucol_strcoll(collator(), &x, 1, &y, 1); };
        std::sort(chars.begin(), chars.end(), [&](UChar x, UChar y) { return cmp(x, y) == UCOL_LESS; });
        unsigned char r = 1;
        for (size_t i = 0; i < chars.size(); ++i) {
            if (i > 0 && cmp(chars[i - 1], chars[i]) != UCOL_EQUAL)
                ++r;
            rank[chars[i]] = r;
        }
    }
};

// Most comparisons of an index's lookup differ, after a common part, in plain ASCII (the digits
// or letters ending a name): past identical bytes, two tails of printable ASCII compare by their
// characters' ranks, as the collation would order them; anything else is the collation's.
std::optional<int> comparePrintableTail(const char* a, int na, const char* b, int nb)
{
    static const PrintableRanks ranks;
    const int n = std::min(na, nb);
    int i = 0;
    while (i < n && a[i] == b[i])
        ++i;
    const auto printable = [](const char* p, int from, int to) {
        for (int k = from; k < to; ++k)
            if (p[k] < 0x20 || p[k] > 0x7E)
                return false;
        return true;
    };
    if (!printable(a, i, na) || !printable(b, i, nb))
        return std::nullopt;
    for (; i < n; ++i) {
        const unsigned char x = ranks.rank[int(a[i])], y = ranks.rank[int(b[i])];
        if (x != y)
            return x < y ? -1 : 1;
    }
    return na < nb ? -1 : na > nb ? 1 : 0;
}

} // namespace

int jetCompare(QStringView a, QStringView b)
{
    return sign(ucol_strcoll(collator(), reinterpret_cast<const UChar*>(a.utf16()), int32_t(a.size()),
                             reinterpret_cast<const UChar*>(b.utf16()), int32_t(b.size())));
}

int jetCompareUtf8(const char* a, int na, const char* b, int nb)
{
    if (const auto r = comparePrintableTail(a, na, b, nb))
        return *r;
    UErrorCode st = U_ZERO_ERROR;
    const UCollationResult r = ucol_strcollUTF8(collator(), a, na, b, nb, &st);
    if (U_FAILURE(st)) { // ill-formed UTF-8: fall back on the bytes
        const int c = std::memcmp(a, b, size_t(std::min(na, nb)));
        return c != 0 ? (c < 0 ? -1 : 1) : (na < nb ? -1 : na > nb ? 1 : 0);
    }
    return sign(r);
}

QString foldName(const QString& name)
{
    return name.toCaseFolded();
}

bool LikePattern::compile(const QString& pattern)
{
    items_.clear();
    const qsizetype n = pattern.size();
    for (qsizetype i = 0; i < n; ++i) {
        const char16_t c = pattern[i].unicode();
        Item it;
        if (c == '*') {
            if (!items_.empty() && items_.back().type == Item::AnyRun)
                continue;
            it.type = Item::AnyRun;
        } else if (c == '?') {
            it.type = Item::AnyChar;
        } else if (c == '#') {
            it.type = Item::Digit;
        } else if (c == '[') {
            const qsizetype close = pattern.indexOf(QLatin1Char(']'), i + 1);
            if (close < 0) {
                items_.clear();
                return false;
            }
            it.type = Item::Set;
            qsizetype j = i + 1;
            if (j < close && pattern[j] == QLatin1Char('!')) {
                it.negated = true;
                ++j;
            }
            for (; j < close; ++j) {
                const char16_t a = fold(pattern[j].unicode());
                if (j + 2 < close && pattern[j + 1] == QLatin1Char('-')) {
                    it.ranges.emplace_back(a, fold(pattern[j + 2].unicode()));
                    j += 2;
                } else {
                    it.chars.push_back(a);
                }
            }
            i = close;
        } else {
            it.ch = fold(c);
        }
        items_.push_back(std::move(it));
    }
    return true;
}

bool LikePattern::itemMatches(const Item& it, char16_t c) const
{
    switch (it.type) {
    case Item::Literal:
        return fold(c) == it.ch;
    case Item::AnyChar:
        return true;
    case Item::Digit:
        return c >= '0' && c <= '9';
    case Item::Set: {
        const char16_t f = fold(c);
        bool in = false;
        for (char16_t x : it.chars)
            if (x == f) {
                in = true;
                break;
            }
        // Ranges follow the sort order, accents apart: [d-e] takes "é".
        for (size_t k = 0; !in && k < it.ranges.size(); ++k) {
            const UChar lo = it.ranges[k].first, hi = it.ranges[k].second, ch = f;
            in = ucol_strcoll(primaryCollator(), &lo, 1, &ch, 1) != UCOL_GREATER
                 && ucol_strcoll(primaryCollator(), &ch, 1, &hi, 1) != UCOL_GREATER;
        }
        return in != it.negated;
    }
    case Item::AnyRun:
        return true;
    }
    return false;
}

// Every item but "*" takes exactly one character, so one backtrack point is enough.
bool LikePattern::matches(QStringView text) const
{
    const size_t np = items_.size();
    const qsizetype nt = text.size();
    size_t p = 0;
    qsizetype t = 0;
    size_t starP = size_t(-1);
    qsizetype starT = 0;
    while (t < nt) {
        if (p < np && items_[p].type == Item::AnyRun) {
            starP = p++;
            starT = t;
        } else if (p < np && itemMatches(items_[p], text[t].unicode())) {
            ++p;
            ++t;
        } else if (starP != size_t(-1)) {
            p = starP + 1;
            t = ++starT;
        } else {
            return false;
        }
    }
    while (p < np && items_[p].type == Item::AnyRun)
        ++p;
    return p == np;
}

} // namespace db::detail
