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
inline void copyBytes(char* d, const char* s, qsizetype n)
{
    const auto block = [d, s](qsizetype i, size_t size) { std::memcpy(d + i, s + i, size); };
    if (n > 64)
        std::memcpy(d, s, size_t(n));
    else if (n > 32) {
        block(0, 32);
        block(n - 32, 32);
    } else if (n >= 16) {
        block(0, 16);
        block(n - 16, 16);
    } else if (n >= 8) {
        block(0, 8);
        block(n - 8, 8);
    } else if (n >= 4) {
        block(0, 4);
        block(n - 4, 4);
    } else if (n >= 2) {
        block(0, 2);
        block(n - 2, 2);
    } else if (n == 1) {
        *d = *s;
    }
}

// n bytes at the end of o, from anywhere, o's own bytes included: these are found again after
// o has grown, which may move them.
inline void appendBytes(QByteArray& o, const char* s, qsizetype n)
{
    const qsizetype start = o.size();
    const bool inside = start > 0 && std::less_equal<const char*>()(o.constData(), s)
        && std::less<const char*>()(s, o.constData() + start);
    const qsizetype shift = inside ? s - o.constData() : 0;
    o.resize(start + n);
    copyBytes(o.data() + start, inside ? o.constData() + shift : s, n);
}

// A literal's Windows-1252 bytes, made when compiling: doc.ligneAnsi(u"Numéro : "_ansi). A
// letter with no byte of the same number (a C1 control code, beyond Latin-1) does not compile.
template <size_t N>
struct AnsiLiteral {
    char bytes[N]{};
    consteval AnsiLiteral(const char16_t (&s)[N])
    {
        for (size_t i = 0; i < N; ++i) {
            if ((s[i] >= 0x80 && s[i] < 0xA0) || s[i] > 0xFF)
                throw "a letter without its byte in Windows-1252";
            bytes[i] = char(s[i]);
        }
    }
};

template <AnsiLiteral L>
constexpr QByteArrayView operator""_ansi()
{
    return QByteArrayView(L.bytes, qsizetype(sizeof(L.bytes) - 1));
}

namespace bytes {

// A letter's Windows-1252 byte when it is its own number (ASCII, Latin-1), else -1.
inline int ansi(char16_t c)
{
    return c < 0x80 || (c >= 0xA0 && c <= 0xFF) ? int(c) : -1;
}

// Writes the bytes of `text` from `o`, no further than `end`; gives the end of what was
// written. Byte gives a letter's byte, -1 when the platform must say.
template <int (*Byte)(char16_t)>
char* write(char* o, char* const end, QStringView text)
{
    const char16_t* c = text.utf16();
    const char16_t* const last = c + text.size();
    QByteArray other;
    while (c < last && o < end) {
        if (const int b = Byte(*c); b >= 0) {
            *o++ = char(b);
            ++c;
            continue;
        }
        const qsizetype n = QChar::isHighSurrogate(*c) && c + 1 < last && QChar::isLowSurrogate(c[1]) ? 2 : 1;
        other.resize(0);
        plat::appendAnsi(other, QStringView(c, n));
        *o++ = other.front();
        c += n;
    }
    return o;
}

// The same from a text's UTF-8 bytes as the database holds them, taking at most `letters` of
// its UTF-16 letters (less those taken on return): ASCII and the letters of two bytes up to
// U+00FF are read here, the rest from the first other letter on is decoded as Qt does. ASCII
// is its own byte in every code page written here.
template <int (*Byte)(char16_t)>
char* write(char* o, char* const end, QByteArrayView utf8, qsizetype& letters)
{
    // Counted apart: the bytes written through o could be the count, for all the compiler knows.
    qsizetype left = letters;
    const auto* b = reinterpret_cast<const unsigned char*>(utf8.data());
    const auto* const last = b + utf8.size();
    while (b < last && o < end && left > 0) {
        // Eight bytes at a time while they are ASCII, then those before the first that is not.
        if (last - b >= 8 && end - o >= 8 && left >= 8) {
            const quint64 eight = qFromLittleEndian<quint64>(b);
            if (const quint64 high = eight & 0x8080808080808080ull; high == 0) {
                std::memcpy(o, b, 8);
                o += 8;
                b += 8;
                left -= 8;
                continue;
            } else {
                // Fewer than eight: copied one by one, not through a call.
                const int ascii = std::countr_zero(high) / 8;
                for (int k = 0; k < ascii; ++k)
                    *o++ = char(*b++);
                left -= ascii;
            }
        }
        int byte = -1;
        int n = 1;
        if (*b < 0x80) {
            byte = *b;
        } else if ((*b == 0xC2 || *b == 0xC3) && b + 1 < last && (b[1] & 0xC0) == 0x80) {
            byte = Byte(char16_t(((*b & 0x1F) << 6) | (b[1] & 0x3F)));
            n = 2;
        }
        if (byte < 0) {
            const QString rest = plat::fromUtf8(QByteArrayView(b, last - b));
            const QStringView kept = QStringView(rest).left(left);
            letters = left - kept.size();
            return write<Byte>(o, end, kept);
        }
        *o++ = char(byte);
        b += n;
        --left;
    }
    letters = left;
    return o;
}

// Blanks left out at both ends of UTF-8 bytes (a blank is never part of a longer letter).
inline QByteArrayView trimBlanks(QByteArrayView utf8)
{
    const char* start = utf8.data();
    const char* end = start + utf8.size();
    while (end > start && end[-1] == ' ')
        --end;
    while (start < end && *start == ' ')
        ++start;
    return QByteArrayView(start, end - start);
}

} // namespace bytes
