#pragma once
// Whether an RTF document handed to the word processor is well formed, without a word
// processor: it opens with "{\rtf1", its groups balance (escaped braces and backslashes not
// counted) and the outer group closes at its very end, before the last line's blanks; every
// line ends with CR LF; it is Windows-1252 (no UTF-8 sequence).
#include <QByteArray>
#include <gtest/gtest.h>

::testing::AssertionResult RtfBienForme(const QByteArray& rtf);
