/*
 * Derives damaged copies of an input from a numeric seed, so that the same bytes and seed give the
 * same mutant again. A caller turns a run's seed and an index into a mutant's seed, then asks for
 * the mutant, which gets one to three changes in a row. One generator supplies the draws for them
 * all, so adding, removing or reordering a draw changes what existing seeds produce.
 */
#include "mutants.h"
#include <QtEndian>
#include <array>

namespace fuzz {

std::uint64_t Alea::next()
{
    // splitmix64
    std::uint64_t z = (state_ += 0x9E3779B97F4A7C15ull);
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
    return z ^ (z >> 31);
}

std::uint64_t seedOf(std::uint64_t seed, std::uint64_t index)
{
    // The multiplier is odd, so for one seed two different indexes never give Alea the same
    // starting value.
    Alea a(seed ^ (index * 0xD1B54A32D192ED03ull));
    return a.next();
}

namespace {

// Bytes that readers treat specially: ends, separators, escapes, signs.
constexpr std::array<char, 16> Remarquables
    = {'\0', '\x7f', '\x80', '\xff', '{', '}', '\\', '\r', '\n', ';', '\t', '\'', '"', '#', '[', '\x1a'};
// Sizes and offsets that break a reader that trusts them.
constexpr std::array<std::uint32_t, 8> Enormes
    = {0xFFFFFFFFu, 0x7FFFFFFFu, 0x80000000u, 0xFFFFu, 0x8000u, 0x7FFFu, 0x10000u, 0xFFFFFF00u};

void uneMutation(QByteArray& b, Alea& a, QString& what)
{
    const auto taille = std::uint64_t(b.size());
    // Needs a non-empty array, and taille is the size on entry: call it before the case resizes b.
    // An empty array is sent to case 0, which avoids it.
    const auto pos = [&] { return qsizetype(a.below(taille)); };
    switch (a.below(taille == 0 ? 1 : 8)) {
    case 0: { // grows an empty file, or inserts a few random bytes
        const qsizetype at = taille == 0 ? 0 : pos();
        QByteArray ajout;
        for (int i = int(a.below(16)) + 1; i > 0; --i)
            ajout += char(a.next());
        b.insert(at, ajout);
        what += QStringLiteral(" insert@%1+%2").arg(at).arg(ajout.size());
        break;
    }
    case 1: { // bit flips
        const int n = int(a.below(8)) + 1;
        for (int i = 0; i < n; ++i)
            b[pos()] ^= char(1u << a.below(8));
        what += QStringLiteral(" flip%1").arg(n);
        break;
    }
    case 2: { // a run of one byte, or of random bytes
        const qsizetype at = pos();
        const qsizetype n = std::min<qsizetype>(qsizetype(a.below(64)) + 1, b.size() - at);
        const bool hasard = a.below(2) == 0;
        // Drawn even when hasard makes it unused.
        const char c = a.below(2) ? Remarquables[a.below(Remarquables.size())] : char(a.next());
        for (qsizetype i = 0; i < n; ++i)
            b[at + i] = hasard ? char(a.next()) : c;
        what += QStringLiteral(" run@%1+%2").arg(at).arg(n);
        break;
    }
    case 3: { // cut
        // Drops at least one byte and, at 0, empties the array; a following mutation then inserts.
        const qsizetype at = pos();
        b.truncate(at);
        what += QStringLiteral(" cut@%1").arg(at);
        break;
    }
    case 4: { // an aligned page of zeros
        static constexpr std::array<qsizetype, 4> Pages = {128, 512, 2048, 4096};
        const qsizetype page = Pages[a.below(Pages.size())];
        // Rounds down to a page start: in 1400 bytes, position 1300 with a page of 512 gives 1024,
        // and n stops at the end with 376.
        const qsizetype at = pos() / page * page;
        const qsizetype n = std::min(page, b.size() - at);
        std::fill(b.begin() + at, b.begin() + at + n, '\0');
        what += QStringLiteral(" zeros@%1+%2").arg(at).arg(n);
        break;
    }
    case 5: { // a huge or negative size, 16 or 32 bits, little- or big-endian
        const std::uint32_t v = Enormes[a.below(Enormes.size())];
        const int largeur = a.below(2) ? 4 : 2;
        // Too short for the value: b stays unchanged and what records nothing. This also keeps the
        // subtraction below from wrapping.
        if (b.size() < largeur)
            break;
        // The value always fits: 10 bytes and a width of 4 give 0 to 6. Half the time the offset
        // is made even, 5 becoming 4.
        const qsizetype at = qsizetype(a.below(taille - largeur + 1)) & ~qsizetype(a.below(2));
        if (a.below(2))
            for (int i = 0; i < largeur; ++i)
                b[at + i] = char(v >> (8 * i));
        else
            for (int i = 0; i < largeur; ++i)
                b[at + i] = char(v >> (8 * (largeur - 1 - i)));
        what += QStringLiteral(" huge@%1:%2").arg(at).arg(v, 0, 16);
        break;
    }
    case 6: { // one special byte
        const qsizetype at = pos();
        b[at] = Remarquables[a.below(Remarquables.size())];
        what += QStringLiteral(" byte@%1").arg(at);
        break;
    }
    case 7: { // a chunk repeated or dropped
        const qsizetype at = pos();
        const qsizetype n = std::min<qsizetype>(qsizetype(a.below(256)) + 1, b.size() - at);
        if (a.below(2)) {
            // mid copies the chunk before b grows; the target may be the very end.
            b.insert(qsizetype(a.below(taille + 1)), b.mid(at, n));
            what += QStringLiteral(" repeat@%1+%2").arg(at).arg(n);
        } else {
            b.remove(at, n);
            what += QStringLiteral(" drop@%1+%2").arg(at).arg(n);
        }
        break;
    }
    }
}

} // namespace

QByteArray mutate(const QByteArray& original, std::uint64_t seed, QString* what)
{
    Alea a(seed);
    QByteArray b = original;
    QString fait;
    for (int n = int(a.below(3)) + 1; n > 0; --n)
        uneMutation(b, a, fait);
    // Replaces the caller's text; trimmed removes the space that starts each entry.
    if (what)
        *what = fait.trimmed();
    return b;
}

} // namespace fuzz
