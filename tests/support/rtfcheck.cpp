/*
 * Scans an RTF text once, byte by byte, and returns at the first fault. Line ends and encoding are
 * tested on each byte the loop visits; after that, braces are counted until the outer group
 * closes, and from there on only blanks may follow.
 */
#include "support/rtfcheck.h"

::testing::AssertionResult RtfBienForme(const QByteArray& rtf)
{
    if (!rtf.startsWith("{\\rtf1"))
        return ::testing::AssertionFailure() << "does not open with {\\rtf1";
    int profondeur = 0;
    qsizetype fin = -1; // where the outer group closed
    for (qsizetype i = 0; i < rtf.size(); ++i) {
        const char c = rtf.at(i);
        const auto octet = static_cast<unsigned char>(c);
        if (c == '\n' && (i == 0 || rtf.at(i - 1) != '\r'))
            return ::testing::AssertionFailure() << "a line feed without its carriage return at " << i;
        if (c == '\r' && (i + 1 >= rtf.size() || rtf.at(i + 1) != '\n'))
            return ::testing::AssertionFailure() << "a carriage return without its line feed at " << i;
        // A lead byte of UTF-8 followed by a continuation byte: the text was not converted.
        if (octet >= 0xC2 && octet <= 0xF4 && i + 1 < rtf.size()
            && (static_cast<unsigned char>(rtf.at(i + 1)) & 0xC0) == 0x80)
            return ::testing::AssertionFailure() << "a UTF-8 sequence at " << i;
        if (fin >= 0) {
            if (c != ' ' && c != '\r' && c != '\n')
                return ::testing::AssertionFailure() << "text after the closing brace at " << i;
            continue;
        }
        if (c == '\\') {
            // Skipping one byte keeps "\{" and "\}" out of the count, and makes "\\{" an escaped
            // backslash followed by a real brace.
            ++i; // the escaped character, or the first letter of a control word
            continue;
        }
        // For "{a{b}}" the depth goes 1, 2, 1, 0, and the last brace sets the end.
        if (c == '{')
            ++profondeur;
        else if (c == '}' && --profondeur == 0)
            fin = i;
        if (profondeur < 0)
            return ::testing::AssertionFailure() << "a group closed before it opened at " << i;
    }
    if (fin < 0)
        return ::testing::AssertionFailure() << "the outer group is not closed (depth " << profondeur << ")";
    // The loop checks only the line ends it meets; this one requires the last to exist.
    if (!rtf.endsWith("\r\n"))
        return ::testing::AssertionFailure() << "the last line has no CR LF";
    return ::testing::AssertionSuccess();
}
