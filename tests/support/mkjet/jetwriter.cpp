/*
 * Turns a JSON description into the bytes of a complete Jet3 or Jet4 database, built in memory.
 * The free function build checks the description and has Writer encode each cell; Writer::build
 * then lays the file out as numbered pages: header, global map, table definitions, long values,
 * rows and usage maps. Pages refer to each other by number, so definition pages are reserved early
 * for the catalogue to name, and filled late, once row counts and map places are known. Bad input
 * throws DescriptionError at the first fault, and no partial file is returned.
 */
#include "jetwriter.h"
#include "jsonvalues.h"

#include "platform/encoding.h"

#include <QDate>
#include <QJsonArray>
#include <QTime>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>
#include <vector>

namespace mkjet {
namespace {

// The values are the file's own type codes: tdef writes them unchanged as the first byte of a
// column entry.
enum Type : std::uint8_t {
    Bool = 0x01, Byte = 0x02, Integer = 0x03, Long = 0x04, Money = 0x05, Single = 0x06,
    Double = 0x07, DateTime = 0x08, Binary = 0x09, Text = 0x0A, Ole = 0x0B, Memo = 0x0C,
    Guid = 0x0F, Numeric = 0x10,
};

// What differs between the two generations of the format.
struct Format {
    bool jet4;
    int pageSize;  // 2 KB or 4 KB
    int rowsAt;    // data page: number of rows, then one offset per row
    int tdefCols;  // table definition: first column entry (no index is written)
    int colEntry;  // size of one column entry
    int mapBytes;  // bitmap length of a usage map
};
// Writer keeps a reference to one of these two constants, which therefore have to outlive it.
const Format jet3Format{false, 2048, 8, 43, 18, 128};
const Format jet4Format{true, 4096, 12, 63, 25, 64};

// Memo data up to this size stays in its row when the row fits a page; longer goes to a
// long-value page, so that both ways are there to read.
constexpr int inlineMemoMax = 256;

// The put functions overwrite bytes of a buffer that must already be long enough; the add
// functions lengthen it. Both write the low byte first by shifting, so the result does not depend
// on the machine's byte order.
void put16(QByteArray& b, int at, std::uint32_t v)
{
    b[at] = char(v & 0xFF);
    b[at + 1] = char((v >> 8) & 0xFF);
}
void put32(QByteArray& b, int at, std::uint32_t v)
{
    for (int i = 0; i < 4; ++i)
        b[at + i] = char((v >> (8 * i)) & 0xFF);
}
void add16(QByteArray& b, std::uint32_t v)
{
    b.append(char(v & 0xFF));
    b.append(char((v >> 8) & 0xFF));
}
void add32(QByteArray& b, std::uint32_t v)
{
    for (int i = 0; i < 4; ++i)
        b.append(char((v >> (8 * i)) & 0xFF));
}
void add64(QByteArray& b, std::uint64_t v)
{
    for (int i = 0; i < 8; ++i)
        b.append(char((v >> (8 * i)) & 0xFF));
}
void addDouble(QByteArray& b, double d)
{
    std::uint64_t bits;
    // Copies the bits of the double unchanged, since the file holds the IEEE form itself.
    std::memcpy(&bits, &d, sizeof bits);
    add64(b, bits);
}

// The description gives the first five fields; layout fills in the others. Until layout has run
// varIndex is -1, so any column passes for fixed.
struct Column {
    QString name;
    Type type;
    int chars = 0;       // text: its size in characters
    int precision = 0;   // decimal: digits in all
    int scale = 0;       // decimal: digits after the point
    int varIndex = -1;   // rank among the variable-length columns
    int fixedOffset = 0; // place in the fixed part of a row
    int rowSize = 0;     // bytes in the fixed part (0 for variable and Yes/No)
    bool fixed() const { return varIndex < 0; }
};

// A new cell is Null, so fillCatalog sets only the columns it has a value for.
struct Cell {
    bool null = true;
    bool yes = false;  // Yes/No columns: the value lives in the null mask
    QByteArray bytes;  // fixed: the value; variable: the data (a memo's text, before placing)
};

// Filled in stages: cells come from the description, encodeRows turns them into rows and empties
// them, and the page lists and map places follow as pages are allotted. Pages are held as numbers,
// not as references.
struct Table {
    QString name;
    bool system = false;
    std::vector<Column> cols;
    int numVar = 0;
    int fixedSize = 0;
    std::vector<std::vector<Cell>> cells;
    std::vector<QByteArray> rows;
    std::vector<int> tdefPages;
    std::vector<int> dataPages;
    std::uint32_t usedMap = 0, freeMap = 0; // page << 8 | row
};

QString where(const QString& table, int row, const QString& col)
{
    // row counts from 0 and is shown from 1; a negative one leaves the row out. For table Notes,
    // row 0 and column Prix the text is "table « Notes », ligne 1, colonne « Prix » : ".
    QString w = QStringLiteral("table « %1 »").arg(table);
    if (row >= 0)
        w += QStringLiteral(", ligne %1").arg(row + 1);
    if (!col.isEmpty())
        w += QStringLiteral(", colonne « %1 »").arg(col);
    return w + QStringLiteral(" : ");
}

// noreturn lets the callers go on as if the condition they tested held, and lets typeOf end on
// this call without a value.
[[noreturn]] void fail(const QString& msg)
{
    throw DescriptionError(msg.toStdString());
}

// Good for one file: build adds to pages_ and tables_ and never empties them. text, value and
// encode depend on the format and the compression alone, so the description reader can call them
// before build.
class Writer {
public:
    Writer(const Format& f, bool compressed) : f_(f), compressed_(compressed) {}

    QByteArray build(std::vector<Table> user)
    {
        Table cat = catalog();
        // The catalogue goes first because fillCatalog takes tables_.front() for it, and because
        // its definition then starts on page 2, where readers look for it.
        tables_.push_back(std::move(cat));
        for (auto& t : user)
            tables_.push_back(std::move(t));

        // These two calls must stay first: writeHeader fills pages_[0], and placeMaps writes the
        // global map on page 1.
        newPage(); // 0: the database definition
        newPage(); // 1: the global usage map
        for (auto& t : tables_) {
            // Before tdef, whose column entries take their sizes, ranks and offsets from it.
            layout(t);
            // Measured while the row count and map places are still zero; these are fields of
            // fixed width, so the definition written later has the same length.
            const int len = tdef(t).size();
            int pages = 1;
            // A field ending right at a page's end makes readers turn the page: keep a margin.
            while (f_.pageSize + (pages - 1) * (f_.pageSize - 8) <= len)
                ++pages;
            // The first page takes a whole page of the definition, the next ones 8 bytes less. In
            // Jet3, 2047 bytes need one page, while 2048 need two, the second with nothing but its
            // header.
            for (int i = 0; i < pages; ++i)
                t.tdefPages.push_back(newPage());
        }
        // Waits for every table's definition page to be reserved, since a catalogue row carries
        // that number. It must also come before encodeRows, which turns the catalogue's cells into
        // rows like those of other tables.
        fillCatalog();
        for (auto& t : tables_)
            encodeRows(t);
        for (auto& t : tables_)
            placeRows(t);
        // After the last data and long-value page: the bitmaps need each table's data pages and
        // must be long enough for the whole file.
        placeMaps();
        // Last use of the tables: the definitions take the row counts from encodeRows and the map
        // places from placeMaps.
        for (auto& t : tables_)
            writeTdef(t);
        writeHeader();

        QByteArray out;
        out.reserve(int(pages_.size()) * f_.pageSize);
        for (const auto& p : pages_)
            out += p;
        return out;
    }

    // Column definition and value encoding, shared by the description reader.
    Cell encode(const Table& t, const Column& c, int row, const QJsonValue& v) const;
    QByteArray text(const QString& s, const QString& ctx) const;
    QByteArray value(const QString& s, const QString& ctx) const;

private:
    const Format& f_;
    bool compressed_;
    std::vector<QByteArray> pages_;
    std::vector<Table> tables_;
    // The long-value page being filled, -1 when there is none. Its number is reserved at once, but
    // its rows wait in lvalRows_ until flushLval writes them.
    int lvalPage_ = -1;
    std::vector<QByteArray> lvalRows_;

    int newPage()
    {
        // Adding a page may move the others in memory, so a reference to an element of pages_ must
        // not be kept across this call.
        pages_.emplace_back(f_.pageSize, '\0');
        return int(pages_.size()) - 1;
    }
    // The longest row a page holds: after the header, the row count and the row's offset.
    int maxRow() const { return f_.pageSize - f_.rowsAt - 4; }

    // fillCatalog addresses these columns by position, so their order must not change without it.
    static Table catalog()
    {
        Table t;
        t.name = QStringLiteral("MSysObjects");
        t.system = true;
        auto col = [&](const char* name, Type type, int chars = 0) {
            t.cols.push_back(Column{QString::fromLatin1(name), type, chars});
        };
        col("Id", Long);
        col("ParentId", Long);
        col("Name", Text, 255);
        col("Type", Integer);
        col("DateCreate", DateTime);
        col("DateUpdate", DateTime);
        col("Owner", Binary);
        col("Flags", Long);
        col("Database", Memo);
        col("Connect", Memo);
        col("ForeignName", Text, 255);
        col("RmtInfoShort", Binary);
        col("RmtInfoLong", Ole);
        col("Lv", Ole);
        col("LvProp", Ole);
        col("LvModule", Ole);
        col("LvExtra", Ole);
        return t;
    }

    void fillCatalog()
    {
        Table& cat = tables_.front();
        // Fixed creation date: the same description always gives the same bytes.
        const double created = double(QDate(1899, 12, 30).daysTo(QDate(2001, 9, 1)));
        auto row = [&](std::int32_t id, const QString& name, std::uint32_t flags) {
            // Cells not set below stay Null: Owner at position 6, and everything after Flags at 7.
            std::vector<Cell> r(cat.cols.size());
            auto fixed = [&](int i, const QByteArray& b) {
                r[i].null = false;
                r[i].bytes = b;
            };
            QByteArray b;
            add32(b, std::uint32_t(id));
            fixed(0, b);
            b.clear();
            add32(b, 0x0F000001u); // the "Tables" container
            fixed(1, b);
            // Uses text, not value: catalogue names stay uncompressed even in a compressed file.
            fixed(2, text(name, where(cat.name, -1, QString())));
            b.clear();
            add16(b, 1); // a table
            fixed(3, b);
            b.clear();
            addDouble(b, created);
            fixed(4, b);
            fixed(5, b);
            b.clear();
            add32(b, flags);
            fixed(7, b);
            cat.cells.push_back(std::move(r));
        };
        // The Id is the number of the table's first definition page, which is how a reader gets
        // from a name to its columns. The catalogue is in tables_ and so lists itself, with the
        // system flags.
        for (const auto& t : tables_)
            row(t.tdefPages.front(), t.name, t.system ? 0x80000002u : 0u);
    }

    void layout(Table& t)
    {
        // Columns Long, Text, Double give offsets 0 and 4 to the two fixed ones, a fixed part of
        // 12 bytes, and rank 0 to the text.
        t.numVar = 0;
        t.fixedSize = 0;
        for (auto& c : t.cols) {
            switch (c.type) {
            case Bool: c.rowSize = 0; break;
            case Byte: c.rowSize = 1; break;
            case Integer: c.rowSize = 2; break;
            case Long: case Single: c.rowSize = 4; break;
            case Money: case Double: case DateTime: c.rowSize = 8; break;
            case Guid: c.rowSize = 16; break;
            case Numeric: c.rowSize = 17; break;
            // The continue belongs to the loop over the columns: a variable-length column takes a
            // rank and skips the fixed offset below.
            default: c.varIndex = t.numVar++; continue;
            }
            c.fixedOffset = t.fixedSize;
            t.fixedSize += c.rowSize;
        }
    }

    int colLen(const Column& c) const
    {
        switch (c.type) {
        // In bytes, not characters: a text of 30 is declared as 60 in Jet4, where a character
        // takes two.
        case Text: return f_.jet4 ? c.chars * 2 : c.chars;
        case Binary: return 255;
        case Memo: case Ole: return 0;
        default: return c.rowSize;
        }
    }

    QByteArray name(const QString& n) const
    {
        // No context for an error message, since build has already passed the name through text
        // with one.
        QByteArray b = text(n, QString());
        QByteArray out;
        // The prefix counts bytes, not characters: "Nom" gives 6 in Jet4 and 3 in Jet3. Names have
        // at most 64 characters, so one byte is enough for Jet3.
        if (f_.jet4)
            add16(out, std::uint32_t(b.size()));
        else
            out.append(char(b.size()));
        return out + b;
    }

    // The table definition as one stream: its first 8 bytes are the first page's header.
    QByteArray tdef(const Table& t) const
    {
        // Called twice for each table: by build for the length alone, then by writeTdef for the
        // content. A field whose width depended on something set between the two would make the
        // reserved pages wrong.
        QByteArray d(f_.tdefCols, '\0');
        d[0] = 0x02;
        d[1] = 0x01;
        const int n = int(t.cols.size());
        const int base = f_.jet4 ? 16 : 12; // number of rows
        put32(d, base, std::uint32_t(t.rows.size()));
        const int type = f_.jet4 ? 40 : 20;
        d[type] = char(t.system ? 0x53 : 0x4E);
        put16(d, type + 1, n);
        put16(d, type + 3, t.numVar);
        put16(d, type + 5, n);
        // Each place is a page number shifted left by 8 bits plus a row number; both are zero
        // during the measuring call.
        put32(d, type + 15, t.usedMap);
        put32(d, type + 19, t.freeMap);
        for (int i = 0; i < n; ++i) {
            const Column& c = t.cols[i];
            QByteArray e(f_.colEntry, '\0');
            e[0] = char(c.type);
            const bool isText = c.type == Text || c.type == Memo;
            // The low bit tells a fixed-length column from a variable one. Yes/No columns count as
            // fixed, though they take no bytes in the row.
            std::uint8_t flags = c.fixed() ? 0x03 : 0x02;
            if (f_.jet4) {
                put16(e, 5, i);
                put16(e, 7, c.fixed() ? 0 : c.varIndex);
                put16(e, 9, i);
                if (isText)
                    put16(e, 11, 0x409); // general sort order
                // Bytes 11 and 12 hold the sort order of a text or the digits of a decimal; a
                // column is never both.
                if (c.type == Numeric) {
                    e[11] = char(c.precision);
                    e[12] = char(c.scale);
                }
                e[15] = char(flags);
                // Says that values may be compressed. Each value still shows by its first two
                // bytes whether it is, as value leaves some of them plain.
                if (isText && compressed_)
                    e[16] = 0x01; // compressed Unicode
                put16(e, 21, c.fixedOffset);
                put16(e, 23, colLen(c));
            } else {
                put16(e, 1, i);
                put16(e, 3, c.fixed() ? 0 : c.varIndex);
                put16(e, 5, i);
                put16(e, 7, 1);
                put16(e, 9, 0x409);
                // As in Jet4, a decimal uses these two bytes for its digits; here the other types
                // hold the code page in them.
                if (c.type == Numeric) {
                    e[11] = char(c.precision);
                    e[12] = char(c.scale);
                } else {
                    put16(e, 11, 1252);
                }
                e[13] = char(flags);
                put16(e, 14, c.fixedOffset);
                put16(e, 16, colLen(c));
            }
            d += e;
        }
        // The names follow all the entries in the same order, as position alone ties a name to its
        // column.
        for (const auto& c : t.cols)
            d += name(c.name);
        add16(d, 0xFFFF); // no per-column usage maps
        // Set at the end because it is the length of the whole definition, the first page's 8
        // header bytes included.
        put32(d, 8, std::uint32_t(d.size()));
        return d;
    }

    void writeTdef(const Table& t)
    {
        const QByteArray d = tdef(t);
        int from = 0;
        for (std::size_t i = 0; i < t.tdefPages.size(); ++i) {
            QByteArray& p = pages_[t.tdefPages[i]];
            // The stream already contains room for the first page's header, so that page is copied
            // from its byte 0; later pages keep 8 bytes for a header of their own.
            const int at = i == 0 ? 0 : 8;
            // A Jet3 definition of 2100 bytes puts 2048 on the first page and 52 on the second. On
            // a margin page nothing is left and len is 0.
            const int len = std::min<int>(f_.pageSize - at, d.size() - from);
            std::memcpy(p.data() + at, d.constData() + from, std::size_t(std::max(len, 0)));
            from += std::max(len, 0);
            // Written after the copy, which has put the stream's still empty header bytes over the
            // first page's.
            p[0] = 0x02;
            p[1] = 0x01;
            if (f_.jet4)
                put16(p, 2, std::uint32_t(std::max(f_.pageSize - (at + len) - 8, 0)));
            else {
                p[2] = 'V';
                p[3] = 'C';
            }
            // Chains the pages by number; 0 ends the chain.
            put32(p, 4, i + 1 < t.tdefPages.size() ? std::uint32_t(t.tdefPages[i + 1]) : 0u);
        }
    }

    // A data page (or long-value page: tag "LVAL") holding these rows, the first at its end.
    void writeRowPage(int page, const QByteArray& tag, const std::vector<QByteArray>& rows)
    {
        // The caller must have checked that the rows and their offsets fit: nothing here stops
        // them from running into each other.
        QByteArray& p = pages_[page];
        p[0] = 0x01;
        p[1] = 0x01;
        std::memcpy(p.data() + 4, tag.constData(), 4);
        put16(p, f_.rowsAt, std::uint32_t(rows.size()));
        // Rows fill the page from its end backwards while offsets grow from the front. In Jet4,
        // rows of 100 and 50 bytes start at 3996 and 3946, and the offsets are written at bytes 14
        // and 16.
        int end = f_.pageSize;
        for (std::size_t i = 0; i < rows.size(); ++i) {
            end -= rows[i].size();
            std::memcpy(p.data() + end, rows[i].constData(), std::size_t(rows[i].size()));
            put16(p, f_.rowsAt + 2 + int(i) * 2, std::uint32_t(end));
        }
        // The free space between the last offset and the lowest row: in that example 3946 − 18 =
        // 3928.
        put16(p, 2, std::uint32_t(end - (f_.rowsAt + 2 + int(rows.size()) * 2)));
    }

    // The four bytes naming a page's owner: a table's first definition page for its data pages, 1
    // for map pages.
    static QByteArray tag(std::uint32_t v)
    {
        QByteArray b;
        add32(b, v);
        return b;
    }

    void flushLval()
    {
        // Does nothing when no page is open, so storeLong can call it before its first page.
        if (lvalPage_ >= 0)
            writeRowPage(lvalPage_, QByteArrayLiteral("LVAL"), lvalRows_);
        lvalPage_ = -1;
        lvalRows_.clear();
    }

    // Stores a memo's data on long-value pages; gives the 12 bytes the row holds instead.
    QByteArray storeLong(const QByteArray& data)
    {
        QByteArray head;
        const int room = maxRow();
        // Short enough for one row: the value shares the open long-value page with others, from
        // the same row or other rows of the table.
        if (data.size() <= room) {
            // Counts as writeRowPage lays out: the header and row count, then for each row its
            // bytes and a 2-byte offset.
            int used = f_.rowsAt + 2;
            for (const auto& r : lvalRows_)
                used += r.size() + 2;
            // The limit of 255 rows keeps the row number within the low byte of the pointer made
            // below.
            if (lvalPage_ < 0 || used + data.size() + 2 > f_.pageSize || lvalRows_.size() >= 255) {
                // Has to precede newPage: flushLval writes to the page lvalPage_ names, then
                // forgets it.
                flushLval();
                lvalPage_ = newPage();
            }
            lvalRows_.push_back(data);
            // The top bits of the length say where the data is: 0x40000000 for one row of another
            // page, 0x80000000 for the row itself (encodeRows), neither for a chain.
            add32(head, std::uint32_t(data.size()) | 0x40000000u);
            // Page 9, third row: 9 << 8 | 2 = 0x902. The row number is read after the push, hence
            // the − 1.
            add32(head, std::uint32_t(lvalPage_) << 8 | std::uint32_t(lvalRows_.size() - 1));
            add32(head, 0);
            return head;
        }
        // Too long for one page: a chain of pages, each piece led by the next one's pointer.
        const int piece = room - 4;
        // All the pages are reserved first, because each piece starts with the number of the next
        // page. In Jet4 a piece is 4076 bytes, so 10000 bytes make three: 4076, 4076 and 1848.
        std::vector<int> chain;
        for (int from = 0; from < data.size(); from += piece)
            chain.push_back(newPage());
        for (std::size_t i = 0; i < chain.size(); ++i) {
            QByteArray r;
            // Each piece is alone on its page, so its row number is 0 and the shifted page number
            // is the whole pointer. A zero pointer ends the chain.
            add32(r, i + 1 < chain.size() ? std::uint32_t(chain[i + 1]) << 8 : 0u);
            r += data.mid(int(i) * piece, piece);
            writeRowPage(chain[i], QByteArrayLiteral("LVAL"), {r});
        }
        add32(head, std::uint32_t(data.size()));
        add32(head, std::uint32_t(chain.front()) << 8);
        add32(head, 0);
        return head;
    }

    void encodeRows(Table& t)
    {
        for (std::size_t r = 0; r < t.cells.size(); ++r) {
            std::vector<Cell> cells = t.cells[r];
            std::vector<bool> inlineMemo(cells.size(), false);
            for (std::size_t i = 0; i < cells.size(); ++i) {
                // OLE objects are placed exactly as memos are; a Null takes no header at all.
                if ((t.cols[i].type != Memo && t.cols[i].type != Ole) || cells[i].null)
                    continue;
                if (cells[i].bytes.size() <= inlineMemoMax)
                    inlineMemo[i] = true;
                else
                    cells[i].bytes = storeLong(cells[i].bytes);
            }
            // Keep in the row what fits; the longest inline memos move out first.
            for (;;) {
                // Built afresh on each pass, so that cells keeps the bare data of the inline
                // memos: their length is compared below, and storeLong must receive them without a
                // header.
                std::vector<Cell> placed = cells;
                for (std::size_t i = 0; i < cells.size(); ++i)
                    if (inlineMemo[i]) {
                        QByteArray head;
                        // The same 12-byte header as a value stored elsewhere, but with the data
                        // right behind it and no pointer.
                        add32(head, std::uint32_t(cells[i].bytes.size()) | 0x80000000u);
                        add32(head, 0);
                        add32(head, 0);
                        placed[i].bytes = head + cells[i].bytes;
                    }
                QByteArray row = assemble(t, placed);
                if (row.size() <= maxRow()) {
                    t.rows.push_back(row);
                    break;
                }
                int longest = -1;
                // The strict comparison takes the first of two equal lengths. Each pass moves one
                // memo out and leaves 12 bytes in its place, so the loop ends with a row that fits
                // or with none left to move.
                for (std::size_t i = 0; i < cells.size(); ++i)
                    if (inlineMemo[i] && (longest < 0 || cells[i].bytes.size() > cells[longest].bytes.size()))
                        longest = int(i);
                // What remains, fixed columns, texts and 12-byte headers, cannot leave the row.
                if (longest < 0)
                    fail(where(t.name, int(r), QString())
                         + QStringLiteral("la ligne (%1 octets) dépasse une page").arg(row.size()));
                inlineMemo[longest] = false;
                cells[longest].bytes = storeLong(cells[longest].bytes);
            }
        }
        // The last shared page is still only in memory. Writing it here also means that two tables
        // never share a long-value page.
        flushLval();
        t.cells.clear();
    }

    QByteArray assemble(const Table& t, const std::vector<Cell>& cells) const
    {
        // A row is the column count, the fixed part, the variable data, the table of offsets and
        // the null mask. The last two are found from the row's end, so nothing may follow the
        // mask.
        const int n = int(t.cols.size());
        QByteArray r;
        if (f_.jet4)
            add16(r, n);
        else
            r.append(char(n));
        const int fixedAt = r.size();
        // The whole fixed part is there even for Null columns, which stay at zero, so that
        // fixedOffset holds in each row.
        r.append(QByteArray(t.fixedSize, '\0'));
        // One bit a column, rounded up to whole bytes: 9 columns take 2.
        QByteArray mask((n + 7) / 8, '\0');
        std::vector<int> offsets(t.numVar, 0);
        for (int i = 0; i < n; ++i) {
            const Column& c = t.cols[i];
            const Cell& v = cells[i];
            // A set bit means that there is a value, except for a Yes/No column, where the bit is
            // the value itself.
            const bool set = c.type == Bool ? v.yes : !v.null;
            if (set)
                mask[i / 8] = char(mask[i / 8] | (1 << (i % 8)));
            if (c.fixed() && !v.null && c.rowSize > 0)
                std::memcpy(r.data() + fixedAt + c.fixedOffset, v.bytes.constData(), std::size_t(c.rowSize));
        }
        // In order of rank, which the offsets rely on. A Null adds no bytes, so it has the same
        // offset as whatever comes next.
        for (int k = 0; k < t.numVar; ++k)
            for (int i = 0; i < n; ++i)
                if (t.cols[i].varIndex == k) {
                    offsets[k] = r.size();
                    if (!cells[i].null)
                        r += cells[i].bytes;
                }
        // Without variable columns the offsets and their count are left out altogether.
        if (t.numVar == 0)
            return r + mask;
        if (f_.jet4) {
            add16(r, std::uint32_t(r.size())); // end of the data
            // Last column first, since readers work back from the end. Data of 5 and 3 bytes after
            // a 6-byte start give offsets 6 and 11 and an end of 14, written 14, 11, 6, then the
            // count 2.
            for (int k = t.numVar - 1; k >= 0; --k)
                add16(r, std::uint32_t(offsets[k]));
            add16(r, std::uint32_t(t.numVar));
            return r + mask;
        }
        // Jet3 offsets are single bytes: a jump table says where each 256-byte step is passed.
        // Its length follows from the row's length, which includes it.
        int jumps = 0;
        for (;;) {
            // The row without its jump table: the data, the byte for its end, one offset a column,
            // the count and the mask.
            const int plain = r.size() + 1 + t.numVar + 1 + mask.size();
            jumps = 0;
            // Repeated until the number agrees with the length it makes. For 512 bytes the first
            // estimate is 1 jump, but 513 bytes need 2; with 2 the row has 514 bytes and still
            // needs 2.
            for (;;) {
                const int need = (plain + jumps - 1) / 256;
                if (need == jumps)
                    break;
                jumps = need;
            }
            // A length of a whole number of steps is read one jump short by some readers.
            if ((plain + jumps) % 256 != 0)
                break;
            // One byte of filler between the fixed part and the variable data, so all the variable
            // offsets move up by one. A row of 256 bytes becomes 257, needs a jump and ends at
            // 258.
            r.insert(fixedAt + t.fixedSize, '\0');
            for (auto& o : offsets)
                ++o;
        }
        // The end of the data is treated as one more offset, as it may pass a step that no column
        // start has passed.
        std::vector<int> entries = offsets;
        entries.push_back(r.size());
        QByteArray tail;
        tail.append(char(entries.back() & 0xFF));
        for (int k = t.numVar - 1; k >= 0; --k)
            tail.append(char(offsets[k] & 0xFF));
        // Each jump names the first offset at or beyond its step, or 0xFF if there is none.
        // Offsets 10 and 300 with an end of 400 are stored as 10, 44 and 144; the jump for 256
        // holds 1, so a reader adds 256 from the second one on.
        for (int j = jumps - 1; j >= 0; --j) {
            int first = 0xFF;
            for (std::size_t k = 0; k < entries.size(); ++k)
                if (entries[k] >= 256 * (j + 1)) {
                    first = int(k);
                    break;
                }
            tail.append(char(first));
        }
        tail.append(char(t.numVar));
        return r + tail + mask;
    }

    void placeRows(Table& t)
    {
        std::vector<QByteArray> onPage;
        // Starts with the page header and the row count; each row then adds its bytes and a 2-byte
        // offset.
        int used = f_.rowsAt + 2;
        auto flush = [&] {
            const int p = newPage();
            t.dataPages.push_back(p);
            // The owner written on the page is the table's first definition page, reserved well
            // before.
            writeRowPage(p, tag(std::uint32_t(t.tdefPages.front())), onPage);
            onPage.clear();
            used = f_.rowsAt + 2;
        };
        for (const auto& row : t.rows) {
            // A row alone on a page is not tested, as encodeRows has limited it to maxRow. The 255
            // limit matches the one byte a row number has in a pointer.
            if (!onPage.empty() && (used + row.size() + 2 > f_.pageSize || onPage.size() >= 255))
                flush();
            onPage.push_back(row);
            used += row.size() + 2;
        }
        // Writes the last, partly filled page; a table without rows gets no data page.
        if (!onPage.empty())
            flush();
    }

    QByteArray map(const std::vector<int>& pages, int bytes) const
    {
        QByteArray m(5 + bytes, '\0'); // type 0: page_start 0, then one bit a page
        // Page 10 is bit 2 of the second bitmap byte. Every page number must be below 8 × bytes,
        // which placeMaps ensures.
        for (int p : pages)
            m[5 + p / 8] = char(m[5 + p / 8] | (1 << (p % 8)));
        return m;
    }

    // Each table's two usage maps (its pages, its pages with room) as rows of map pages.
    void placeMaps()
    {
        const int before = int(pages_.size());
        int bytes = f_.mapBytes;
        int mapPages = 0;
        // The two sizes depend on each other: the bitmaps must cover the map pages too, and longer
        // bitmaps fit fewer to a page. For a small Jet3 file, 128 bytes cover 1024 pages and 15
        // maps fit a page, so 3 tables with 6 maps settle on one page at the second pass.
        for (;;) {
            while ((before + mapPages) > bytes * 8)
                bytes += f_.mapBytes;
            const int perPage = std::min(255, (f_.pageSize - f_.rowsAt - 2) / (5 + bytes + 2));
            if (perPage < 1)
                fail(QStringLiteral("fichier trop grand pour ses tables d'occupation"));
            // Two maps a table, divided by the maps a page holds and rounded up.
            const int need = (int(tables_.size()) * 2 + perPage - 1) / perPage;
            if (need == mapPages && (before + mapPages) <= bytes * 8)
                break;
            mapPages = need;
        }
        const int perPage = std::min(255, (f_.pageSize - f_.rowsAt - 2) / (5 + bytes + 2));
        std::vector<QByteArray> rows;
        int page = newPage();
        for (auto& t : tables_) {
            const std::vector<int>& owned = t.dataPages;
            for (int k = 0; k < 2; ++k) {
                // A full page is written only when another map has to follow, so the page written
                // after the loop always holds at least one.
                if (int(rows.size()) == perPage) {
                    writeRowPage(page, tag(1), rows);
                    rows.clear();
                    page = newPage();
                }
                const std::uint32_t at = std::uint32_t(page) << 8 | std::uint32_t(rows.size());
                if (k == 0) {
                    t.usedMap = at;
                    rows.push_back(map(owned, bytes));
                } else {
                    // An empty bitmap: no page is listed as having room for more rows.
                    t.freeMap = at;
                    rows.push_back(map({}, bytes));
                }
            }
        }
        writeRowPage(page, tag(1), rows);
        // Covers every page of the file, page 1 included. A page added after this would have no
        // bit, so newPage must not be called again.
        std::vector<int> all(pages_.size());
        for (std::size_t i = 0; i < all.size(); ++i)
            all[i] = int(i);
        writeRowPage(1, tag(1), {map(all, bytes)});
    }

    void writeHeader()
    {
        // The readable fields are set first and the masking comes last: a field put into the
        // masked range after the loop would be read back wrong.
        QByteArray& p = pages_[0];
        p[1] = 0x01;
        // 16 bytes for 15 characters: the terminating zero is part of the signature. The version
        // "4.0" below counts its zero in the same way.
        std::memcpy(p.data() + 4, "Standard Jet DB", 16);
        put32(p, 0x14, f_.jet4 ? 1 : 0);
        // From 0x18 the page is masked with RC4 under a fixed key.
        for (int i = 0; i < 6; ++i)
            put32(p, 0x18 + 4 * i, std::uint32_t(i == 0 ? 0x100 : i == 1 ? 0x101 : i));
        put16(p, 0x3C, 1252); // code page
        if (f_.jet4) {
            put16(p, 0x6E, 0x409); // sort order
            std::memcpy(p.data() + 0x9C, "4.0", 4);
        } else {
            put16(p, 0x38, 1);
            put16(p, 0x3A, 0x409);
        }
        // The database key (0x3E) stays zero: the pages are not encrypted.
        std::uint8_t s[256];
        // The usual RC4 key setup: a table of 0 to 255 shuffled by the key. The key is constant,
        // so the same description gives the same header.
        for (int i = 0; i < 256; ++i)
            s[i] = std::uint8_t(i);
        const std::uint8_t key[4] = {0xC7, 0xDA, 0x39, 0x6B};
        for (int i = 0, j = 0; i < 256; ++i) {
            j = (j + s[i] + key[i % 4]) & 0xFF;
            std::swap(s[i], s[j]);
        }
        // The masked range ends at 0x98 in Jet4 and 0x96 in Jet3, so the version text at 0x9C
        // stays readable.
        const int len = f_.jet4 ? 128 : 126;
        for (int n = 0, i = 0, j = 0; n < len; ++n) {
            i = (i + 1) & 0xFF;
            j = (j + s[i]) & 0xFF;
            std::swap(s[i], s[j]);
            // An exclusive or, so a reader making the same key stream gets the plain bytes back by
            // repeating it.
            p[0x18 + n] = char(std::uint8_t(p[0x18 + n]) ^ s[(s[i] + s[j]) & 0xFF]);
        }
    }
};

QByteArray Writer::text(const QString& s, const QString& ctx) const
{
    if (f_.jet4) {
        QByteArray b;
        // UTF-16 units, low byte first: é gives E9 00. A character outside the basic plane takes
        // two units, four bytes.
        for (QChar c : s)
            add16(b, c.unicode());
        return b;
    }
    // Converted there and back: a character without an equivalent comes back different, which
    // stops the build instead of storing a substitute.
    QByteArray b = plat::toAnsi(s);
    if (plat::fromAnsi(b) != s)
        fail(ctx + QStringLiteral("« %1 » n'a pas d'équivalent en Windows-1252").arg(s));
    return b;
}

// A text or memo value; in a compressed file, in Jet4's compressed form where it is shorter:
// after FF FE, characters below 256 take one byte, the others two, a zero byte switching
// between the two. A character whose low byte is zero would read as a switch: no compression.
QByteArray Writer::value(const QString& s, const QString& ctx) const
{
    const QByteArray plain = text(s, ctx);
    // Texts of more than 1024 UTF-16 units are always stored plain.
    if (!compressed_ || s.size() > 1024)
        return plain;
    // The length is given explicitly, and reading starts in the one-byte state, so a text of plain
    // letters needs no switch.
    QByteArray packed("\xFF\xFE", 2);
    bool oneByte = true;
    for (QChar c : s) {
        const char16_t u = c.unicode();
        if ((u & 0xFF) == 0)
            return plain;
        // In "aœb", œ (U+0153) is packed as a zero, 53 01, then a zero again before b.
        if ((u < 256) != oneByte) {
            packed.append('\0');
            oneByte = !oneByte;
        }
        if (oneByte)
            packed.append(char(u));
        else
            add16(packed, u);
    }
    // Only a real gain counts: "Nom" takes 5 bytes packed against 6, but "Né" takes 4 both ways
    // and stays plain.
    return packed.size() < plain.size() ? packed : plain;
}

qint64 integral(const QJsonValue& v, qint64 lo, qint64 hi, const QString& ctx)
{
    const double d = v.toDouble();
    if (!v.isDouble() || d != std::floor(d) || d < double(lo) || d > double(hi))
        fail(ctx + QStringLiteral("entier de %1 à %2 attendu").arg(lo).arg(hi));
    return qint64(d);
}

// Days since 30/12/1899, the time as the fraction; before that day the fraction still counts forward.
double serial(const QJsonValue& v, const QString& ctx)
{
    const auto dt = isoDateTime(v);
    if (!dt)
        fail(ctx + QStringLiteral("date attendue (« AAAA-MM-JJ » ou « AAAA-MM-JJTHH:MM:SS »)"));
    const double days = double(QDate(1899, 12, 30).daysTo(dt->first));
    const double frac = dt->second.msecsSinceStartOfDay() / 86400000.0;
    // Noon on 1 January 1900 gives 2.5. For 29 December 1899 at 06:00 the day is −1 and the result
    // −1.25, not −0.75.
    return days < 0 ? days - frac : days + frac;
}

Cell Writer::encode(const Table& t, const Column& c, int row, const QJsonValue& v) const
{
    const QString ctx = where(t.name, row, c.name);
    Cell cell;
    if (v.isNull()) {
        // Such a column has nothing but its bit in the null mask, and that bit holds the value.
        if (c.type == Bool)
            fail(ctx + QStringLiteral("un champ Oui/Non ne peut être Null"));
        return cell;
    }
    cell.null = false;
    QByteArray& b = cell.bytes;
    switch (c.type) {
    case Bool:
        if (!v.isBool())
            fail(ctx + QStringLiteral("true ou false attendu"));
        cell.yes = v.toBool();
        break;
    case Byte: b.append(char(integral(v, 0, 255, ctx))); break;
    // The conversion to unsigned keeps the two's complement bits, and add16 takes the low 16: −1
    // is stored as FF FF.
    case Integer: add16(b, std::uint32_t(integral(v, -32768, 32767, ctx))); break;
    case Long:
        add32(b, std::uint32_t(integral(v, std::numeric_limits<std::int32_t>::min(),
                                       std::numeric_limits<std::int32_t>::max(), ctx)));
        break;
    case Money: {
        const auto units = moneyUnits(v);
        if (!units)
            fail(ctx + QStringLiteral("montant attendu (nombre, ou texte « -123.4567 »)"));
        // Stored as a whole number of units in 64 bits, so no binary rounding enters the amount.
        add64(b, std::uint64_t(*units));
        break;
    }
    case Single: {
        if (!v.isDouble())
            fail(ctx + QStringLiteral("nombre attendu"));
        const float x = float(v.toDouble());
        std::uint32_t bits;
        std::memcpy(&bits, &x, sizeof bits);
        add32(b, bits);
        break;
    }
    case Double:
        if (!v.isDouble())
            fail(ctx + QStringLiteral("nombre attendu"));
        addDouble(b, v.toDouble());
        break;
    case DateTime: addDouble(b, serial(v, ctx)); break;
    case Text:
    case Memo:
        if (!v.isString())
            fail(ctx + QStringLiteral("texte attendu"));
        // Counts UTF-16 units, as the declared size does. A memo has no limit here; encodeRows
        // decides where it goes.
        if (c.type == Text && v.toString().size() > c.chars)
            fail(ctx + QStringLiteral("texte de plus de %1 caractères").arg(c.chars));
        b = value(v.toString(), ctx);
        break;
    case Guid: {
        // {xxxxxxxx-xxxx-xxxx-xxxx-xxxxxxxxxxxx}: the first three groups stored low byte first.
        const QString g = v.toString();
        const QByteArray hex = QStringView(g).mid(1, 36).toLatin1().replace('-', "");
        const QByteArray raw = QByteArray::fromHex(hex);
        // fromHex skips characters that are not hexadecimal, so turning the bytes back into text
        // and comparing is what exposes a wrong one.
        if (!v.isString() || g.size() != 38 || raw.size() != 16 || raw.toHex().toUpper() != hex.toUpper())
            fail(ctx + QStringLiteral("GUID attendu sous la forme {xxxxxxxx-xxxx-xxxx-xxxx-xxxxxxxxxxxx}"));
        // {00112233-4455-6677-8899-AABBCCDDEEFF} is stored as 33 22 11 00 55 44 77 66, then the
        // last eight bytes in the order they are written.
        for (int i : {3, 2, 1, 0, 5, 4, 7, 6})
            b.append(raw[i]);
        b.append(raw.mid(8));
        break;
    }
    case Numeric: {
        // A sign byte, then the unscaled value as four 32-bit words, the most significant first,
        // each low byte first.
        QString text = v.isDouble() ? QString::number(v.toDouble(), 'f', c.scale) : v.toString();
        // The sign is taken off before the digits are read, since it goes into a byte of its own.
        const bool negative = text.startsWith(u'-');
        if (negative)
            text.remove(0, 1);
        const qsizetype point = text.indexOf(u'.');
        QString digits = point < 0 ? text : text.left(point) + text.mid(point + 1);
        const int fraction = point < 0 ? 0 : int(text.size() - point - 1);
        // Further decimals in a text are refused, not rounded; a JSON number has already been
        // rounded to the scale above.
        if (fraction > c.scale)
            fail(ctx + QStringLiteral("plus de %1 décimales").arg(c.scale));
        // Padded up to the scale, so the digits read as a whole number: "-12.5" with scale 2 gives
        // 1250, stored as 80, twelve zero bytes, then E2 04 00 00.
        digits += QString(c.scale - fraction, u'0');
        // 28 digits need up to 94 bits, more than a 64-bit integer holds. A longer text could wrap
        // around in the loop, but the length test after it then refuses the value.
        unsigned __int128 m = 0;
        for (QChar d : digits) {
            if (!d.isDigit())
                fail(ctx + QStringLiteral("nombre décimal attendu (texte « -123.4567 » ou nombre)"));
            m = m * 10 + unsigned(d.digitValue());
        }
        if (digits.isEmpty() || digits.size() > c.precision)
            fail(ctx + QStringLiteral("plus de %1 chiffres").arg(c.precision));
        b.append(char(negative ? 0x80 : 0));
        for (int word = 3; word >= 0; --word)
            add32(b, std::uint32_t(m >> (32 * word)));
        break;
    }
    case Ole:
        if (!v.isString())
            fail(ctx + QStringLiteral("texte attendu (ses octets UTF-8 sont l'objet)"));
        b = v.toString().toUtf8();
        break;
    // Binary ends here: the catalogue has such columns, but fillCatalog sets its cells without
    // this function.
    default: fail(ctx + QStringLiteral("type non pris en charge"));
    }
    return cell;
}

Type typeOf(const QString& s, const QString& ctx)
{
    // The names are matched with their case. Binary is absent, so a description cannot ask for it.
    static const std::pair<const char*, Type> names[] = {
        {"text", Text},     {"memo", Memo},     {"byte", Byte},       {"integer", Integer},
        {"long", Long},     {"single", Single}, {"double", Double},   {"currency", Money},
        {"datetime", DateTime}, {"boolean", Bool}, {"decimal", Numeric}, {"guid", Guid},
        {"ole", Ole},
    };
    for (const auto& [n, t] : names)
        if (s == QLatin1String(n))
            return t;
    fail(ctx + QStringLiteral("type « %1 » inconnu (text, memo, byte, integer, long, single, double, "
                              "currency, datetime, boolean, decimal, guid, ole)").arg(s));
}

} // namespace

QByteArray build(const QJsonObject& description)
{
    const QString format = description.value(QStringLiteral("format")).toString();
    if (format != QLatin1String("jet3") && format != QLatin1String("jet4"))
        fail(QStringLiteral("« format » doit valoir \"jet3\" ou \"jet4\""));
    const Format& f = format == QLatin1String("jet4") ? jet4Format : jet3Format;
    const QJsonValue compression = description.value(QStringLiteral("compressed"));
    // An absent key is accepted and toBool then gives false; any other non-boolean value is
    // refused rather than read as false.
    if (!compression.isUndefined() && !compression.isBool())
        fail(QStringLiteral("« compressed » doit valoir true ou false"));
    const bool compressed = compression.toBool();
    if (compressed && !f.jet4)
        fail(QStringLiteral("« compressed » ne vaut que pour le format jet4"));
    // Created before the tables are read, because its text and encode do the checks that depend on
    // the format.
    Writer w(f, compressed);

    const QJsonArray descriptionTables = description.value(QStringLiteral("tables")).toArray();
    std::vector<Table> tables;
    // Starts with the catalogue's own name, so a described table cannot take it. Names are
    // compared in lower case: "Notes" and "NOTES" are duplicates.
    QStringList seen{QStringLiteral("msysobjects")};
    for (const auto& tv : descriptionTables) {
        const QJsonObject to = tv.toObject();
        Table t;
        t.name = to.value(QStringLiteral("name")).toString();
        const QString tctx = where(t.name, -1, QString());
        if (t.name.isEmpty() || t.name.size() > 64)
            fail(tctx + QStringLiteral("nom de table vide ou de plus de 64 caractères"));
        if (seen.contains(t.name.toLower()))
            fail(tctx + QStringLiteral("table en double"));
        seen << t.name.toLower();
        // The result is dropped: the call is there to refuse, with the table's name in the
        // message, a name that Jet3 cannot hold.
        w.text(t.name, tctx);

        QStringList colNames;
        for (const auto& cv : to.value(QStringLiteral("columns")).toArray()) {
            const QJsonArray ca = cv.toArray();
            Column c;
            c.name = ca.at(0).toString();
            const QString cctx = where(t.name, -1, c.name);
            if (c.name.isEmpty() || c.name.size() > 64 || colNames.contains(c.name.toLower()))
                fail(cctx + QStringLiteral("nom de colonne vide, trop long ou en double"));
            colNames << c.name.toLower();
            w.text(c.name, cctx);
            c.type = typeOf(ca.at(1).toString(), cctx);
            if (c.type == Text) {
                // A missing or non-integer size becomes −1 and fails the range test below; the
                // precision and scale of a decimal work the same way.
                c.chars = ca.at(2).toInt(-1);
                if (c.chars < 1 || c.chars > 255)
                    fail(cctx + QStringLiteral("taille de texte de 1 à 255 attendue"));
            }
            if (c.type == Numeric) {
                c.precision = ca.at(2).toInt(-1);
                c.scale = ca.at(3).toInt(-1);
                if (c.precision < 1 || c.precision > 28 || c.scale < 0 || c.scale > c.precision)
                    fail(cctx + QStringLiteral("précision de 1 à 28 et échelle de 0 à la précision attendues"));
            }
            t.cols.push_back(c);
        }
        // Jet3 gives the column count a single byte in each row, hence 255.
        if (t.cols.empty() || t.cols.size() > 255)
            fail(tctx + QStringLiteral("de 1 à 255 colonnes attendues"));

        const QJsonArray rows = to.value(QStringLiteral("rows")).toArray();
        for (int r = 0; r < rows.size(); ++r) {
            const QJsonArray ra = rows.at(r).toArray();
            // Values are matched to columns by position, so a short or long row is refused before
            // any cell is encoded; a Null has to be written out as null.
            if (ra.size() != int(t.cols.size()))
                fail(where(t.name, r, QString())
                     + QStringLiteral("%1 valeurs pour %2 colonnes").arg(ra.size()).arg(t.cols.size()));
            std::vector<Cell> cells;
            for (int i = 0; i < ra.size(); ++i)
                cells.push_back(w.encode(t, t.cols[i], r, ra.at(i)));
            t.cells.push_back(std::move(cells));
        }
        tables.push_back(std::move(t));
    }
    return w.build(std::move(tables));
}

} // namespace mkjet
