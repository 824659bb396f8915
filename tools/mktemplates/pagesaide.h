#pragma once
// The help files of the program folder, written from the page sources of resources/help:
// Fichaide.aid (title N as record N) and aide1.aid ... (RTF). A source is UTF-8 text whose file
// name begins with its page number: the first line is the title, then paragraphs separated by blank
// lines, "- " starting a list item; a block whose first line ends without a punctuation mark opens
// with that line as a subheading. Raises plat::Error when the pages are not numbered 1 to N, a
// title is empty or longer than 100 characters, or a character has no place in Windows-1252.
#include <QString>

void ecritPagesAide(const QString& sourceDir, const QString& outDir);
