#pragma once
// The byte work of the writers of files: bytes copied and appended, literals as their
// Windows-1252 bytes, and texts written as the bytes of a code page straight into room made for
// them (one byte a letter, a pair of surrogates one "?"; the common letters are found here
// without a call, any other goes through the platform's Windows-1252 conversion).
#include "platform/encoding.h"
#include <QByteArray>
#include <QByteArrayView>
#include <QChar>
#include <QString>
#include <QStringView>
#include <QtEndian>
#include <bit>
#include <cstring>
#include <functional>

// n bytes from s to d. A few bytes go by moves of a fixed size, which may overlap: a call to
// the library's memcpy costs more than the handful of bytes of a word or a line end.
inline void copieOctets(char* d, const char* s, qsizetype n)
{
    const auto bloc = [d, s](qsizetype i, size_t taille) { std::memcpy(d + i, s + i, taille); };
    if (n > 64)
        std::memcpy(d, s, size_t(n));
    else if (n > 32) {
        bloc(0, 32);
        bloc(n - 32, 32);
    } else if (n >= 16) {
        bloc(0, 16);
        bloc(n - 16, 16);
    } else if (n >= 8) {
        bloc(0, 8);
        bloc(n - 8, 8);
    } else if (n >= 4) {
        bloc(0, 4);
        bloc(n - 4, 4);
    } else if (n >= 2) {
        bloc(0, 2);
        bloc(n - 2, 2);
    } else if (n == 1) {
        *d = *s;
    }
}

// n bytes at the end of o, from anywhere, o's own bytes included: these are found again after
// o has grown, which may move them.
inline void ajouteOctets(QByteArray& o, const char* s, qsizetype n)
{
    const qsizetype debut = o.size();
    const bool dedans = debut > 0 && std::less_equal<const char*>()(o.constData(), s)
        && std::less<const char*>()(s, o.constData() + debut);
    const qsizetype decalage = dedans ? s - o.constData() : 0;
    o.resize(debut + n);
    copieOctets(o.data() + debut, dedans ? o.constData() + decalage : s, n);
}

// A literal's Windows-1252 bytes, made when compiling: doc.ligneAnsi(u"Numéro : "_ansi). A
// letter with no byte of the same number (a C1 control code, beyond Latin-1) does not compile.
template <size_t N>
struct LitteralAnsi {
    char octets[N]{};
    consteval LitteralAnsi(const char16_t (&s)[N])
    {
        for (size_t i = 0; i < N; ++i) {
            if ((s[i] >= 0x80 && s[i] < 0xA0) || s[i] > 0xFF)
                throw "a letter without its byte in Windows-1252";
            octets[i] = char(s[i]);
        }
    }
};

template <LitteralAnsi L>
constexpr QByteArrayView operator""_ansi()
{
    return QByteArrayView(L.octets, qsizetype(sizeof(L.octets) - 1));
}

namespace octets {

// A letter's Windows-1252 byte when it is its own number (ASCII, Latin-1), else -1.
inline int ansi(char16_t c)
{
    return c < 0x80 || (c >= 0xA0 && c <= 0xFF) ? int(c) : -1;
}

// Writes the bytes of `texte` from `o`, no further than `fin`; gives the end of what was
// written. Octet gives a letter's byte, -1 when the platform must say.
template <int (*Octet)(char16_t)>
char* ecrit(char* o, char* const fin, QStringView texte)
{
    const char16_t* c = texte.utf16();
    const char16_t* const bout = c + texte.size();
    QByteArray autre;
    while (c < bout && o < fin) {
        if (const int b = Octet(*c); b >= 0) {
            *o++ = char(b);
            ++c;
            continue;
        }
        const qsizetype n = QChar::isHighSurrogate(*c) && c + 1 < bout && QChar::isLowSurrogate(c[1]) ? 2 : 1;
        autre.resize(0);
        plat::appendAnsi(autre, QStringView(c, n));
        *o++ = autre.front();
        c += n;
    }
    return o;
}

// The same from a text's UTF-8 bytes as the database holds them, taking at most `lettres` of
// its UTF-16 letters (less those taken on return): ASCII and the letters of two bytes up to
// U+00FF are read here, the rest from the first other letter on is decoded as Qt does. ASCII
// is its own byte in every code page written here.
template <int (*Octet)(char16_t)>
char* ecrit(char* o, char* const fin, QByteArrayView utf8, qsizetype& restantes)
{
    // Counted apart: the bytes written through o could be the count, for all the compiler knows.
    qsizetype lettres = restantes;
    const auto* b = reinterpret_cast<const unsigned char*>(utf8.data());
    const auto* const bout = b + utf8.size();
    while (b < bout && o < fin && lettres > 0) {
        // Eight bytes at a time while they are ASCII, then those before the first that is not.
        if (bout - b >= 8 && fin - o >= 8 && lettres >= 8) {
            const quint64 huit = qFromLittleEndian<quint64>(b);
            if (const quint64 hauts = huit & 0x8080808080808080ull; hauts == 0) {
                std::memcpy(o, b, 8);
                o += 8;
                b += 8;
                lettres -= 8;
                continue;
            } else {
                // Fewer than eight: copied one by one, not through a call.
                const int ascii = std::countr_zero(hauts) / 8;
                for (int k = 0; k < ascii; ++k)
                    *o++ = char(*b++);
                lettres -= ascii;
            }
        }
        int octet = -1;
        int n = 1;
        if (*b < 0x80) {
            octet = *b;
        } else if ((*b == 0xC2 || *b == 0xC3) && b + 1 < bout && (b[1] & 0xC0) == 0x80) {
            octet = Octet(char16_t(((*b & 0x1F) << 6) | (b[1] & 0x3F)));
            n = 2;
        }
        if (octet < 0) {
            const QString reste = plat::fromUtf8(QByteArrayView(b, bout - b));
            const QStringView garde = QStringView(reste).left(lettres);
            restantes = lettres - garde.size();
            return ecrit<Octet>(o, fin, garde);
        }
        *o++ = char(octet);
        b += n;
        --lettres;
    }
    restantes = lettres;
    return o;
}

// Blanks left out at both ends of UTF-8 bytes (a blank is never part of a longer letter).
inline QByteArrayView sansBlancs(QByteArrayView utf8)
{
    const char* debut = utf8.data();
    const char* fin = debut + utf8.size();
    while (fin > debut && fin[-1] == ' ')
        --fin;
    while (debut < fin && *debut == ' ')
        ++debut;
    return QByteArrayView(debut, fin - debut);
}

} // namespace octets
