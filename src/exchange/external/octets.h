#pragma once
// Texts written as the bytes of a code page straight into room made for them: one byte a
// letter, a pair of surrogates one "?". The common letters are found here without a call; any
// other goes through the platform's Windows-1252 conversion.
#include "platform/encoding.h"
#include <QByteArray>
#include <QChar>
#include <QStringView>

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

} // namespace octets
