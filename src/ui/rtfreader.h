#pragma once
// The one RTF reader: an RTF document into a QTextDocument, for the pages the program shows. It
// reads what a word processor writes, within what a page needs: groups, paragraphs, line breaks and
// tabs, bold, italic, underline, strike-out, font size, fonts and colours from their tables, \pard
// and \plain, \'hh as Windows-1252, \uN with its fallback skipped, and the escaped braces and
// backslash. Destinations that show nothing (\*..., font and colour tables, style sheet, info,
// pictures, headers and footers) are skipped; unknown control words are ignored. Groups are kept on
// an explicit stack: a truncated file, unbalanced braces or deep nesting end the page, never the
// program.
#include <QByteArray>

class QTextDocument;

namespace ui {

// True when the bytes begin as an RTF document does ("{\rtf").
bool isRtf(const QByteArray& bytes);

// Replaces the document's contents with the RTF's text and formats. Returns false, with the
// document left empty, when the bytes are not RTF.
bool readRtf(const QByteArray& bytes, QTextDocument& document);

} // namespace ui
