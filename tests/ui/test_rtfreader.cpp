/*
 * Feeds RTF strings to readRtf and checks the QTextDocument it fills: plain text, bold and italic
 * runs, fonts and colours, then extreme nesting and input that is not RTF. Two helpers make a
 * document comparable: text() reads the RTF itself and joins the paragraphs, while fragments()
 * takes a document already read and keeps its formatting. Each test calls ensureApp() before it
 * creates a document.
 */
#include "ui/rtfreader.h"
#include "uitest.h"
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextFragment>
#include <gtest/gtest.h>

using namespace ui;

namespace {

struct Fragment {
    QString text;
    bool bold = false;
    bool italic = false;
};

// The runs of formatted text of a document, paragraphs joined by "|".
QList<Fragment> fragments(const QTextDocument& doc)
{
    QList<Fragment> out;
    for (QTextBlock b = doc.begin(); b.isValid(); b = b.next()) {
        // The separator goes before each paragraph but the first, so an empty paragraph in the
        // middle would show as two "|" in a row.
        if (b != doc.begin())
            out << Fragment{QStringLiteral("|")};
        for (auto it = b.begin(); !it.atEnd(); ++it) {
            const QTextFragment f = it.fragment();
            out << Fragment{f.text(), f.charFormat().fontWeight() >= QFont::Bold, f.charFormat().fontItalic()};
        }
    }
    return out;
}

// The paragraphs joined by line feeds; a line break inside a paragraph stays U+2028.
QString text(const QByteArray& rtf)
{
    QTextDocument doc;
    // EXPECT and not ASSERT: the fatal form returns without a value, which does not compile in a
    // function returning a QString.
    EXPECT_TRUE(readRtf(rtf, doc));
    QStringList paragraphs;
    for (QTextBlock b = doc.begin(); b.isValid(); b = b.next())
        paragraphs << b.text();
    return paragraphs.join(QLatin1Char('\n'));
}

} // namespace

TEST(RtfReader, TextOfSmallDocuments)
{
    ensureApp();
    struct Case {
        const char* rtf;
        QString text;
    } cases[] = {
        {"{\\rtf1 Bonjour}", QStringLiteral("Bonjour")},
        {"{\\rtf1 un\\par deux\\line trois\\tab quatre}", QStringLiteral("un\ndeux\u2028trois\tquatre")},
        {"{\\rtf1 \\'e9l\\'e8ve \\'80}", QStringLiteral("élève €")},
        {"{\\rtf1 l\\u8217\\'92\\u233?t\\'e9}", QStringLiteral("l\u2019été")},
        {"{\\rtf1\\uc2 a\\u8364xyb}", QStringLiteral("a€b")},
        {"{\\rtf1\\uc0 a\\u-3913 b}", QStringLiteral("a\uF0B7b")},
        {"{\\rtf1 \\{ \\} \\\\}", QStringLiteral("{ } \\")},
        {"{\\rtf1\\ansi\\deff0{\\fonttbl{\\f0\\fswiss Arial;}{\\f1{\\*\\panose "
         "0}Times;}}"
         "{\\colortbl;\\red255\\green0\\blue0;}{\\stylesheet{\\s0 "
         "Normal;}}{\\info{\\title Titre}}"
         "{\\*\\generator Writer;}{\\header en-t\\'eate}{\\pict\\wmetafile8 "
         "0a0b0c}"
         "{\\*\\bkmkstart x}Texte{\\*\\bkmkend x}}",
         QStringLiteral("Texte")},
        {"{\\rtf1 avant{\\pict\\bin4 }}}}}apr\\'e8s}", QStringLiteral("avantaprès")},
        {"{\\rtf1 inconnu\\zorglub12 \\pard\\plain mot}", QStringLiteral("inconnumot")},
        {"{\\rtf1 fin}suite ignor\\'e9e", QStringLiteral("fin")},
        // Truncated files and unbalanced braces end the page where they end.
        {"{\\rtf1 tronqu\\'e", QStringLiteral("tronqu")},
        {"{\\rtf1 {\\b ouvert", QStringLiteral("ouvert")},
        {"{\\rtf1 a}}}}b", QStringLiteral("a")},
        {"{\\rtf1 fin\\", QStringLiteral("fin")},
        {"{\\rtf1 \\'zz\\'4", QStringLiteral("")},
    };
    for (const Case& c : cases)
        EXPECT_EQ(text(c.rtf), c.text) << c.rtf;
}

TEST(RtfReader, RunsOfBoldAndItalic)
{
    ensureApp();
    QTextDocument doc;
    // One space after a control word ends it and is not text, so the second space in "\i0  puis"
    // begins " puis ". Closing a group restores the format from before it, hence the new \b for "
    // et ".
    ASSERT_TRUE(readRtf("{\\rtf1 {\\b Gras}, \\i italique\\i0  puis {\\b\\i les "
                        "deux}\\b  et \\plain rien\\par"
                        "\\b Titre\\b0}",
                        doc));
    const QList<Fragment> got = fragments(doc);
    const QList<Fragment> want = {
        {QStringLiteral("Gras"), true, false},     {QStringLiteral(", "), false, false},
        {QStringLiteral("italique"), false, true}, {QStringLiteral(" puis "), false, false},
        {QStringLiteral("les deux"), true, true},  {QStringLiteral(" et "), true, false},
        {QStringLiteral("rien"), false, false},    {QStringLiteral("|")},
        {QStringLiteral("Titre"), true, false},
    };
    ASSERT_EQ(got.size(), want.size()) << doc.toPlainText().toStdString();
    for (int i = 0; i < want.size(); ++i) {
        EXPECT_EQ(got[i].text, want[i].text) << i;
        EXPECT_EQ(got[i].bold, want[i].bold) << i;
        EXPECT_EQ(got[i].italic, want[i].italic) << i;
    }
}

TEST(RtfReader, FontsSizesColoursUnderlineAndStrike)
{
    ensureApp();
    QTextDocument doc;
    ASSERT_TRUE(readRtf("{\\rtf1\\deff1{\\fonttbl\\f0\\froman Times New "
                        "Roman;\\f1\\fswiss Arial;}"
                        "{\\colortbl;\\red0\\green0\\blue255;}"
                        "d\\'e9faut {\\f0\\fs36\\cf1\\ul\\strike grand}}",
                        doc));
    QTextCursor c(&doc);
    // A cursor reports the format of the character before it. "défaut " has 7 characters, so
    // position 2 follows "é" and position 9 follows the "r" of "grand".
    c.setPosition(2);
    EXPECT_EQ(c.charFormat().fontFamilies().toStringList(), QStringList{QStringLiteral("Arial")});
    EXPECT_EQ(c.charFormat().fontPointSize(), 12.0);
    c.setPosition(9);
    const QTextCharFormat f = c.charFormat();
    EXPECT_EQ(f.fontFamilies().toStringList(), QStringList{QStringLiteral("Times New Roman")});
    // \fs counts half points: 36 / 2 = 18. The default text names no size and gets 12.
    EXPECT_EQ(f.fontPointSize(), 18.0);
    EXPECT_EQ(f.foreground().color(), QColor(0, 0, 255));
    EXPECT_TRUE(f.fontUnderline());
    EXPECT_TRUE(f.fontStrikeOut());
}

TEST(RtfReader, DeepNestingAndNonRtf)
{
    ensureApp();
    // A reader that called itself for each brace could run out of stack at this depth.
    const QByteArray deep = "{\\rtf1 " + QByteArray(100000, '{') + "profond" + QByteArray(100000, '}') + " fin}";
    EXPECT_EQ(text(deep), QStringLiteral("profond fin"));
    // Never closed: the page ends with the file.
    EXPECT_EQ(text("{\\rtf1 " + QByteArray(100000, '{') + "ouvert"), QStringLiteral("ouvert"));

    // The old text shows that refused input leaves the document empty, not untouched.
    QTextDocument doc;
    doc.setPlainText(QStringLiteral("ancien"));
    EXPECT_FALSE(readRtf("Bonjour", doc));
    EXPECT_TRUE(doc.isEmpty());
    EXPECT_FALSE(isRtf("{\\rt"));
    EXPECT_TRUE(isRtf("{\\rtf1}"));
}
