#pragma once
// Texts written as the bytes of a code page straight into room made for them: one byte a
// letter, a pair of surrogates one "?". The common letters are found here without a call; any
// other goes through the platform's Windows-1252 conversion.
#include "platform/encoding.h"
#include <QByteArray>
#include <QByteArrayView>
#include <QChar>
#include <QString>
#include <QStringView>
#include <QtEndian>
#include <bit>
#include <cstring>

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
