#include "platform/encoding.h"
#include <cstring>

namespace plat {

namespace {

// Bytes 0x80-0x9F of Windows-1252; the five unassigned ones stand for the C1 control of the
// same number, as Windows itself reads them, so that any byte read survives being written back.
constexpr char16_t High[32] = {
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, //
    0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0x008D, 0x017D, 0x008F, //
    0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014, //
    0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178, //
};

char toAnsiChar(char16_t c)
{
    if (c < 0x80 || (c >= 0xA0 && c <= 0xFF))
        return static_cast<char>(c);
    for (int i = 0; i < 32; ++i)
        if (High[i] == c)
            return static_cast<char>(0x80 + i);
    return '?';
}

} // namespace

QString fromAnsi(const QByteArray& bytes)
{
    QString s(bytes.size(), Qt::Uninitialized);
    QChar* out = s.data();
    for (const char b : bytes) {
        const auto u = static_cast<unsigned char>(b);
        *out++ = QChar(u >= 0x80 && u < 0xA0 ? High[u - 0x80] : char16_t(u));
    }
    return s;
}

QByteArray toAnsi(const QString& text)
{
    QByteArray out;
    appendAnsi(out, text);
    return out;
}

void appendAnsi(QByteArray& out, QStringView text)
{
    // One byte per UTF-16 unit at most: sized once, cut to length at the end.
    const qsizetype start = out.size();
    out.resize(start + text.size());
    char* o = out.data() + start;
    const char16_t* p = text.utf16();
    const char16_t* const end = p + text.size();
    // Sheets and lists are megabytes of ASCII and Latin-1: such units go sixteen at a time, in
    // loops of a fixed length the compiler makes vector code of; a run holding any other unit
    // goes unit by unit.
    constexpr int Run = 16;
    while (p < end) {
        const char16_t* const runEnd = end - p >= Run ? p + Run : end;
        if (runEnd - p == Run) {
            char16_t other = 0;
            for (int k = 0; k < Run; ++k)
                other |= char16_t(p[k] >= 0x80) & char16_t(char16_t(p[k] - 0xA0) >= 0x60);
            if (!other) {
                // Narrowed in a buffer of its own first: written straight through o, which
                // may alias anything, the copy would stay one unit at a time.
                char octets[Run];
                for (int k = 0; k < Run; ++k)
                    octets[k] = static_cast<char>(p[k]);
                std::memcpy(o, octets, Run);
                p += Run;
                o += Run;
                continue;
            }
        }
        while (p < runEnd) {
            const char16_t c = *p++;
            if (c < 0x80 || (c >= 0xA0 && c <= 0xFF)) { // ASCII and Latin-1: the byte of the same number
                *o++ = static_cast<char>(c);
            } else if (QChar::isHighSurrogate(c) && p < end && QChar::isLowSurrogate(*p)) {
                ++p; // one character outside the code page, one "?"
                *o++ = '?';
            } else {
                *o++ = toAnsiChar(c);
            }
        }
    }
    out.truncate(o - out.data());
}

} // namespace plat
