/*
 * Turns RTF bytes into the text of a QTextDocument in one forward pass, with no parse tree. Braces
 * push and pop a stack of group states; control words change the top state or switch where its
 * characters go: the page, the font table, the colour table or nowhere. Page characters gather in
 * a pending run, which is inserted with the group's format before that format can change or a
 * paragraph ends. Font and colour numbers are looked up at that insertion, so the tables must come
 * before the text that uses them.
 */
#include "ui/rtfreader.h"
#include "platform/encoding.h"
#include <QColor>
#include <QFont>
#include <QHash>
#include <QList>
#include <QSet>
#include <QTextCharFormat>
#include <QTextCursor>
#include <QTextDocument>
#include <vector>

namespace ui {

namespace {

// Far beyond any real document; a file nested deeper is cut there rather than eating memory.
constexpr std::size_t MaxDepth = 1u << 20;

enum class Destination { Text, Skip, FontTable, ColourTable };

// What a group carries: the character formats and where its text goes.
struct GroupState {
    bool bold = false;
    bool italic = false;
    bool underline = false;
    bool strike = false;
    int halfPoints = 24;
    int font = -1;       // -1: the document's default font
    int colour = 0;      // 0: the automatic colour
    int unicodeSkip = 1; // \ucN: characters of fallback after each \uN
    Destination destination = Destination::Text;

    void plain()
    {
        bold = italic = underline = strike = false;
        halfPoints = 24;
        font = -1;
        colour = 0;
    }
};

// Destinations whose contents are not part of the page's text.
const QSet<QByteArray>& hiddenDestinations()
{
    // A word from this set silences its group and, since a group starts as a copy of its parent,
    // the groups nested in it. A field's result still shows, as only its fldinst part is listed.
    static const QSet<QByteArray> set = {
        "stylesheet",
        "info",
        "pict",
        "header",
        "headerl",
        "headerr",
        "headerf",
        "footer",
        "footerl",
        "footerr",
        "footerf",
        "object",
        "pn",
        "fldinst",
        "footnote",
        "xe",
        "tc",
        "listtable",
        "listoverridetable",
        "revtbl",
        "rsidtbl",
        "filetbl",
        "generator",
        "themedata",
        "colorschememapping",
        "datastore",
        "latentstyles",
        "template",
        "nonshppict",
        "private",
    };
    return set;
}

QChar ansiChar(unsigned char byte)
{
    // Built on the first call and kept. Indexing by byte needs plat::fromAnsi to give one
    // character for each of the 256 bytes.
    static const QString table = [] {
        QByteArray all(256, '\0');
        for (int i = 0; i < 256; ++i)
            all[i] = char(i);
        return plat::fromAnsi(all);
    }();
    return table.at(byte);
}

// Gives -1 for anything but a hex digit, so a caller must test the result before combining two
// digits.
int hexValue(char c)
{
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    return -1;
}

bool isLetter(char c)
{
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
}

// Keeps a reference to the bytes, which must outlive it. Good for one run(): position, tables and
// stack are not reset.
class Reader {
public:
    Reader(const QByteArray& in, QTextDocument& doc) : in_(in), cursor_(&doc) {}

    void run()
    {
        while (pos_ < in_.size() && !done_) {
            const char c = in_.at(pos_);
            if (c == '{') {
                ++pos_;
                openGroup();
            } else if (c == '}') {
                ++pos_;
                closeGroup();
            } else if (c == '\\') {
                ++pos_;
                control();
            } else {
                ++pos_;
                if (c != '\r' && c != '\n')
                    character(ansiChar(static_cast<unsigned char>(c)));
            }
        }
        // A truncated file ends here: what was read stays.
        flush();
    }

private:
    GroupState& state() { return stack_.back(); }

    void openGroup()
    {
        fallback_ = 0;
        if (stack_.size() >= MaxDepth) {
            done_ = true;
            return;
        }
        // No flush is needed here: the copy has the same format, so the pending run comes out
        // right whichever of the two groups flushes it.
        stack_.push_back(stack_.empty() ? GroupState() : stack_.back());
    }

    void closeGroup()
    {
        fallback_ = 0;
        if (stack_.empty()) {
            done_ = true;
            return;
        }
        // Must precede the pop, because flush() takes the format from the top of the stack.
        flush();
        const GroupState closed = stack_.back();
        // Stores a font name that its group closes without a semicolon.
        if (closed.destination == Destination::FontTable)
            endFontName();
        stack_.pop_back();
        // The document's own group is closed: whatever follows is not part of it.
        if (stack_.empty())
            done_ = true;
    }

    void control()
    {
        if (pos_ >= in_.size())
            return;
        const char c = in_.at(pos_);
        if (isLetter(c)) {
            const qsizetype start = pos_;
            while (pos_ < in_.size() && isLetter(in_.at(pos_)))
                ++pos_;
            const QByteArray word = in_.mid(start, pos_ - start);
            bool hasParam = false;
            bool negative = false;
            long long param = 0;
            // A minus counts as a sign only when a digit follows; otherwise it is left in place
            // and read as text.
            if (pos_ < in_.size() && in_.at(pos_) == '-' && pos_ + 1 < in_.size() && in_.at(pos_ + 1) >= '0'
                && in_.at(pos_ + 1) <= '9') {
                negative = true;
                ++pos_;
            }
            while (pos_ < in_.size() && in_.at(pos_) >= '0' && in_.at(pos_) <= '9') {
                hasParam = true;
                // Further digits are dropped once the value reaches 100000000, so it is at most
                // 999999999 and the cast to int below cannot overflow.
                if (param < 100000000)
                    param = param * 10 + (in_.at(pos_) - '0');
                ++pos_;
            }
            if (pos_ < in_.size() && in_.at(pos_) == ' ')
                ++pos_; // the delimiter belongs to the word
            if (stack_.empty())
                return;
            word_(word, hasParam, int(negative ? -param : param));
            return;
        }
        ++pos_;
        if (stack_.empty())
            return;
        switch (c) {
        case '\'': {
            const int hi = pos_ < in_.size() ? hexValue(in_.at(pos_)) : -1;
            const int lo = pos_ + 1 < in_.size() ? hexValue(in_.at(pos_ + 1)) : -1;
            if (hi < 0 || lo < 0) {
                pos_ = std::min(pos_ + 2, in_.size());
                return;
            }
            // For \'e9 the value is 14 * 16 + 9 = 233. It goes through character(), so the whole
            // escape counts as one fallback character.
            pos_ += 2;
            character(ansiChar(static_cast<unsigned char>(hi * 16 + lo)));
            return;
        }
        case '{':
        case '}':
        case '\\':
            character(QLatin1Char(c));
            return;
        case '~':
            character(QChar(0x00A0));
            return;
        case '_':
            character(QChar(0x2011));
            return;
        case '*':
            // Every destination marked \* is dropped, known or not; the parent's destination
            // returns when the group is popped.
            state().destination = Destination::Skip;
            return;
        // A backslash before a line break is a paragraph. With CR LF only the CR arrives here, and
        // run() drops the LF, so there is one paragraph and not two.
        case '\r':
        case '\n':
            word_("par", false, 0);
            return;
        default:
            // \- (optional hyphen), \: and the others show nothing, but still count as fallback.
            if (fallback_ > 0)
                --fallback_;
            return;
        }
    }

    void word_(const QByteArray& w, bool hasParam, int p)
    {
        GroupState& s = state();
        // Tested before the fallback and Skip checks, because a skipped picture can hold raw bytes
        // too, and a brace among them would be taken for the end of a group. The jump is clamped
        // to the end of the input.
        if (w == "bin") {
            // Binary data: its bytes are not RTF.
            pos_ = std::min(in_.size(), pos_ + qsizetype(std::max(p, 0)));
            return;
        }
        if (fallback_ > 0) {
            --fallback_;
            return;
        }
        if (s.destination == Destination::Skip)
            return;
        if (w == "fonttbl") {
            s.destination = Destination::FontTable;
            return;
        }
        if (w == "colortbl") {
            s.destination = Destination::ColourTable;
            red_ = green_ = blue_ = -1;
            return;
        }
        if (hiddenDestinations().contains(w)) {
            s.destination = Destination::Skip;
            return;
        }
        if (s.destination == Destination::FontTable) {
            if (w == "f") {
                endFontName();
                fontNumber_ = p;
            }
            return;
        }
        if (s.destination == Destination::ColourTable) {
            if (w == "red")
                red_ = p;
            else if (w == "green")
                green_ = p;
            else if (w == "blue")
                blue_ = p;
            return;
        }
        // A bare \b or \b1 switches on, \b0 switches off.
        const auto on = [&] { return !hasParam || p != 0; };
        if (w == "u") {
            character(QChar(char16_t(p < 0 ? p + 65536 : p)));
            fallback_ = s.unicodeSkip;
            return;
        }
        if (w == "uc") {
            s.unicodeSkip = std::max(p, 0);
            return;
        }
        static const QHash<QByteArray, char16_t> symbols = {
            {"emdash", 0x2014}, {"endash", 0x2013},    {"bullet", 0x2022},    {"lquote", 0x2018},
            {"rquote", 0x2019}, {"ldblquote", 0x201C}, {"rdblquote", 0x201D}, {"tab", u'\t'},
            {"line", 0x2028},   {"emspace", 0x2003},   {"enspace", 0x2002},
        };
        if (const auto it = symbols.constFind(w); it != symbols.constEnd()) {
            character(QChar(*it));
            return;
        }
        // The pending text belongs to the old format and the old paragraph, so it goes in before
        // either changes.
        flush();
        if (w == "par" || w == "page") {
            cursor_.insertBlock();
        } else if (w == "b") {
            s.bold = on();
        } else if (w == "i") {
            s.italic = on();
        } else if (w == "ul") {
            s.underline = on();
        } else if (w == "ulnone") {
            s.underline = false;
        } else if (w == "strike") {
            s.strike = on();
        } else if (w == "fs") {
            // In half points: \fs20 is 10 pt. A missing, zero or negative size falls back to 24,
            // which is 12 pt.
            s.halfPoints = hasParam && p > 0 ? std::min(p, 3276) : 24;
        } else if (w == "f") {
            s.font = p;
        } else if (w == "cf") {
            s.colour = p;
        } else if (w == "plain") {
            s.plain();
        } else if (w == "deff") {
            defaultFont_ = p;
        }
        // \pard and every other word: nothing the page keeps.
    }

    void character(QChar ch)
    {
        if (stack_.empty())
            return;
        if (fallback_ > 0) {
            --fallback_;
            return;
        }
        GroupState& s = state();
        if (s.destination == Destination::Text) {
            run_ += ch;
        } else if (s.destination == Destination::FontTable) {
            if (ch == QLatin1Char(';'))
                endFontName();
            else
                fontName_ += ch;
        } else if (s.destination == Destination::ColourTable && ch == QLatin1Char(';')) {
            // A semicolon ends one entry. With no component given the entry is an invalid colour,
            // which keeps its index but sets no foreground in flush(); a component missing beside
            // others counts as 0.
            colours_ << (red_ < 0 && green_ < 0 && blue_ < 0
                             ? QColor()
                             : QColor(std::clamp(red_, 0, 255), std::clamp(green_, 0, 255), std::clamp(blue_, 0, 255)));
            red_ = green_ = blue_ = -1;
        }
    }

    void endFontName()
    {
        const QString name = fontName_.trimmed();
        // The first name given for a number wins.
        if (fontNumber_ >= 0 && !name.isEmpty() && !fonts_.contains(fontNumber_))
            fonts_.insert(fontNumber_, name);
        fontName_.clear();
        // With no name read yet the number is kept, so a nested group closing between \f and the
        // name does not lose it.
        if (!name.isEmpty())
            fontNumber_ = -1;
    }

    void flush()
    {
        if (run_.isEmpty() || stack_.empty())
            return;
        const GroupState& s = stack_.back();
        QTextCharFormat f;
        f.setFontWeight(s.bold ? QFont::Bold : QFont::Normal);
        f.setFontItalic(s.italic);
        f.setFontUnderline(s.underline);
        f.setFontStrikeOut(s.strike);
        f.setFontPointSize(s.halfPoints / 2.0);
        // The default font is resolved here and not at \plain, so -1 follows the latest \deff. A
        // number missing from the table sets no family.
        const int font = s.font >= 0 ? s.font : defaultFont_;
        if (const auto it = fonts_.constFind(font); it != fonts_.constEnd())
            f.setFontFamilies(QStringList{*it});
        if (s.colour > 0 && s.colour < colours_.size() && colours_.at(s.colour).isValid())
            f.setForeground(colours_.at(s.colour));
        cursor_.insertText(run_, f);
        run_.clear();
    }

    const QByteArray& in_;
    QTextCursor cursor_;
    // Empty before the first brace and after the last; state() may be called only in between.
    std::vector<GroupState> stack_;
    qsizetype pos_ = 0;
    bool done_ = false;
    int fallback_ = 0;
    QString run_;
    QHash<int, QString> fonts_;
    // The \f number still waiting for its name, or -1 for none.
    int fontNumber_ = -1;
    QString fontName_;
    int defaultFont_ = 0;
    QList<QColor> colours_;
    int red_ = -1, green_ = -1, blue_ = -1;
};

} // namespace

bool isRtf(const QByteArray& bytes)
{
    return bytes.startsWith("{\\rtf");
}

bool readRtf(const QByteArray& bytes, QTextDocument& document)
{
    // The document is emptied even when the bytes are not RTF and false is returned. True means
    // only that the opening matched; a truncated file also gives true, with the text read so far.
    document.clear();
    if (!isRtf(bytes))
        return false;
    Reader(bytes, document).run();
    return true;
}

} // namespace ui
