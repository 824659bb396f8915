/*
 * Carries tables between two programs as a byte stream: Writer frames messages and writes them to
 * a descriptor, Reader cuts the received bytes back into messages, and the parse functions decode
 * the bodies. After the magic bytes, a message is a kind letter, a 32-bit little-endian length and
 * a body. The calls on Writer go file(), then for each table table(), its rows between beginRow()
 * and endRow(), and end(). Rows gather in buf_ as a batch, while other messages wait in out_ for a
 * flush.
 */
#include "db/jetanswer.h"
#include "platform/recordfile.h"
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <unistd.h>

namespace db::jetanswer {

// ---- the reader program's side ----

// Every message is made in buf_ behind room for its head, and buf_ keeps its room from one batch
// to the next: a table of thousands of rows costs no allocation a batch.
constexpr qsizetype Head = 5;

Writer::Writer(int fd)
    : fd_(fd)
{
#ifdef F_SETPIPE_SZ
    // The reader goes on reading the file while the program writes the rows it has. Refused
    // (not a pipe, or past the system's bound), the pipe stays as it was.
    ::fcntl(fd, F_SETPIPE_SZ, PipeBytes);
#endif
    out_.append(Magic, MagicLength);
    // A quarter more than a batch, since a batch is sent only after the row that reaches
    // BatchBytes.
    buf_.reserve(BatchBytes + (BatchBytes >> 2));
    buf_.resize(Head);
}

void Writer::put16(quint16 v)
{
    // Low byte first whatever the machine's order, as Cursor puts it back together: 3343 goes as
    // 0F 0D.
    const char b[2] = {char(v), char(v >> 8)};
    buf_.append(b, 2);
}

void Writer::put32(quint32 v)
{
    const char b[4] = {char(v), char(v >> 8), char(v >> 16), char(v >> 24)};
    buf_.append(b, 4);
}

void Writer::put64(quint64 v)
{
    char b[8];
    for (int i = 0; i < 8; ++i)
        b[i] = char(v >> (8 * i));
    buf_.append(b, 8);
}

void Writer::putText(const QString& s)
{
    text(reinterpret_cast<const char16_t*>(s.utf16()), size_t(s.size()));
}

// Fills the five bytes kept free at the front, once the body's length is known: a 300-byte body
// gives 2C 01 00 00 after the kind.
void Writer::head(char kind)
{
    const quint32 n = quint32(buf_.size() - Head);
    char* h = buf_.data();
    h[0] = kind;
    for (int i = 0; i < 4; ++i)
        h[1 + i] = char(n >> (8 * i));
}

void Writer::message(char kind)
{
    head(kind);
    out_.append(buf_);
    buf_.resize(Head);
}

void Writer::file(int version, const QStringList& tables)
{
    buf_.resize(Head);
    put8(std::uint8_t(version));
    put16(quint16(tables.size()));
    for (const QString& t : tables)
        putText(t);
    message('F');
}

// kinds must hold an entry for each column, as it is indexed by the column's place.
void Writer::table(const QString& name, const QStringList& columns, const std::vector<Kind>& kinds, quint32 rows)
{
    buf_.resize(Head);
    putText(name);
    put16(quint16(columns.size()));
    for (qsizetype i = 0; i < columns.size(); ++i) {
        putText(columns[i]);
        put8(std::uint8_t(kinds[size_t(i)]));
    }
    put32(rows);
    message('D');
    // Sent at once, so the columns can be known before the first batch fills.
    flush();
}

void Writer::beginRow()
{
    if (buf_.size() == Head)
        put32(0); // the batch's count, set when it is sent
}

void Writer::integer(qint32 v)
{
    put8(std::uint8_t(Tag::Int));
    put32(quint32(v));
}

void Writer::putDouble(std::uint8_t tag, double v)
{
    quint64 bits;
    std::memcpy(&bits, &v, sizeof bits);
    put8(tag);
    put64(bits);
}

void Writer::real(double v)
{
    putDouble(std::uint8_t(Tag::Double), v);
}

void Writer::money(qint64 v)
{
    put8(std::uint8_t(Tag::Money));
    put64(quint64(v));
}

void Writer::date(double serial)
{
    putDouble(std::uint8_t(Tag::Date), serial);
}

void Writer::text(const char16_t* s, size_t n)
{
    // The length counts bytes, not characters: "AB" has length 4, then 41 00 42 00.
    put8(std::uint8_t(Tag::Text));
    put32(quint32(n * 2));
    const qsizetype at = buf_.size();
    buf_.resize(at + qsizetype(n * 2));
    char* p = buf_.data() + at;
    for (size_t i = 0; i < n; ++i) {
        p[2 * i] = char(s[i]);
        p[2 * i + 1] = char(s[i] >> 8);
    }
}

void Writer::decimal(bool negative, int scale, const unsigned char magnitude[16])
{
    put8(std::uint8_t(Tag::Decimal));
    put8(negative ? 1 : 0);
    put8(std::uint8_t(scale));
    buf_.append(reinterpret_cast<const char*>(magnitude), 16);
}

void Writer::endRow()
{
    ++batchRows_;
    ++sent_;
    // Tested only between rows, so a row is not split here over two batches.
    if (buf_.size() >= BatchBytes)
        sendRows();
}

void Writer::sendRows()
{
    if (batchRows_ == 0)
        return;
    // Replaces the zero beginRow() left; without that call before the first row, these four bytes
    // would overwrite cells.
    for (int i = 0; i < 4; ++i)
        buf_[Head + i] = char(batchRows_ >> (8 * i));
    head('R');
    // The batch goes from where it was made, after what waits before it.
    flush();
    writeAll(buf_.constData(), buf_.size());
    buf_.resize(Head);
    batchRows_ = 0;
}

// The last, partly filled batch goes first, so that the total follows the rows it counts; sent_
// then restarts for another table.
void Writer::end()
{
    sendRows();
    buf_.resize(Head);
    put32(sent_);
    message('E');
    sent_ = 0;
    flush();
}

void Writer::error(int number, const QString& text)
{
    // Rows of the unsent batch are given up; batches already written stand.
    buf_.resize(Head);
    batchRows_ = 0;
    put16(quint16(number));
    putText(text);
    message('X');
    flush();
}

// A pipe may take only part of the bytes, so the loop goes on from where the last write stopped. A
// failure makes ok_ false, and later calls then write nothing.
void Writer::writeAll(const char* p, qsizetype left)
{
    while (ok_ && left > 0) {
        const ssize_t n = ::write(fd_, p, size_t(left));
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0) {
            ok_ = false;
            break;
        }
        p += n;
        left -= n;
    }
}

bool Writer::flush()
{
    writeAll(out_.constData(), out_.size());
    out_.resize(0);
    return ok_;
}

// ---- the program's side ----

bool Reader::feed(const QByteArray& bytes)
{
    if (malformed())
        return false;
    // Consumed bytes are dropped before the buffer grows again.
    if (pos_ > 0 && pos_ >= buf_.size() / 2) {
        // Waiting until half is consumed means a removal moves no more bytes than were consumed:
        // at 6000 of 10000, 4000 move.
        buf_.remove(0, pos_);
        pos_ = 0;
    }
    buf_.append(bytes);
    // The magic may arrive in pieces; until it is whole, next() gives nothing.
    if (!magicSeen_ && buf_.size() - pos_ >= MagicLength) {
        if (std::memcmp(buf_.constData() + pos_, Magic, MagicLength) != 0) {
            why_ = QStringLiteral("réponse sans en-tête");
            return false;
        }
        pos_ += MagicLength;
        magicSeen_ = true;
    }
    return true;
}

// False means either that more bytes are needed or that the stream is malformed, in which case
// why_ is set. pos_ moves only past a whole message, so a head whose body is incomplete is read
// again after the next feed.
bool Reader::next(Message& m)
{
    if (malformed() || !magicSeen_ || buf_.size() - pos_ < 5)
        return false;
    const auto* p = reinterpret_cast<const unsigned char*>(buf_.constData() + pos_);
    const char kind = char(p[0]);
    const quint32 n = quint32(p[1]) | quint32(p[2]) << 8 | quint32(p[3]) << 16 | quint32(p[4]) << 24;
    // strchr also finds the string's closing zero, hence the separate test for kind 0.
    if (!std::strchr("FDREX", kind) || kind == 0) {
        why_ = QStringLiteral("message inconnu");
        return false;
    }
    // Refused before its body is waited for, so a wrong length cannot make the buffer grow towards
    // 4 GB.
    if (n > MaxMessage) {
        why_ = QStringLiteral("message trop long");
        return false;
    }
    if (quint64(buf_.size() - pos_) < 5 + quint64(n))
        return false;
    m.kind = kind;
    m.body = buf_.mid(pos_ + 5, qsizetype(n));
    pos_ += 5 + qsizetype(n);
    return true;
}

namespace {

// Reads a body front to back; any read past its end sets bad and gives zeros.
class Cursor {
public:
    explicit Cursor(const QByteArray& b)
        : p_(reinterpret_cast<const unsigned char*>(b.constData())), n_(size_t(b.size()))
    {
    }
    bool bad = false;
    bool has(size_t k)
    {
        // at_ stays within n_, so the subtraction cannot wrap, whereas at_ + k might.
        if (bad || n_ - at_ < k) {
            bad = true;
            return false;
        }
        return true;
    }
    std::uint8_t u8() { return has(1) ? p_[at_++] : 0; }
    quint16 u16()
    {
        if (!has(2))
            return 0;
        const quint16 v = quint16(p_[at_] | p_[at_ + 1] << 8);
        at_ += 2;
        return v;
    }
    quint32 u32()
    {
        if (!has(4))
            return 0;
        const quint32 v
            = quint32(p_[at_]) | quint32(p_[at_ + 1]) << 8 | quint32(p_[at_ + 2]) << 16 | quint32(p_[at_ + 3]) << 24;
        at_ += 4;
        return v;
    }
    quint64 u64()
    {
        // The low half is read in a statement of its own: within one expression, the order of two
        // u32() calls would be unspecified.
        const quint64 lo = u32();
        return lo | quint64(u32()) << 32;
    }
    double f64()
    {
        const quint64 bits = u64();
        double d;
        std::memcpy(&d, &bits, sizeof d);
        return d;
    }
    QString utf16(quint32 bytes)
    {
        if (bytes % 2 != 0 || !has(bytes)) {
            bad = true;
            return {};
        }
        QString s(qsizetype(bytes / 2), Qt::Uninitialized);
        std::memcpy(s.data(), p_ + at_,
            bytes); // UTF-16LE is QString's own order here
        at_ += bytes;
        return s;
    }
    QString text()
    {
        if (u8() != std::uint8_t(Tag::Text)) {
            bad = true;
            return {};
        }
        return utf16(u32());
    }
    const unsigned char* bytes(size_t k)
    {
        if (!has(k))
            return nullptr;
        const unsigned char* q = p_ + at_;
        at_ += k;
        return q;
    }
    // Bytes left over are a failure too, not only bytes lacking.
    bool done() const { return !bad && at_ == n_; }

private:
    const unsigned char* p_;
    size_t n_;
    size_t at_ = 0;
};

static_assert(Q_BYTE_ORDER == Q_LITTLE_ENDIAN, "texts are copied as they come");

} // namespace

// out is filled as the body is read, so it is to be used only when the result is true.
bool parseFile(const QByteArray& body, FileInfo& out)
{
    Cursor c(body);
    out.version = c.u8();
    const quint16 n = c.u16();
    out.tables.clear();
    // Stopping at the first bad read keeps a large count in a short body from looping for nothing.
    for (quint16 i = 0; i < n && !c.bad; ++i)
        out.tables << c.text();
    return c.done() && (out.version == 3 || out.version == 4);
}

bool parseTable(const QByteArray& body, TableInfo& out)
{
    Cursor c(body);
    out.name = c.text();
    const quint16 n = c.u16();
    out.columns.clear();
    out.kinds.clear();
    for (quint16 i = 0; i < n && !c.bad; ++i) {
        out.columns << c.text();
        const std::uint8_t k = c.u8();
        // Checked before the cast, so that kinds receives no value outside the range from YesNo to
        // Unreadable.
        if (k < std::uint8_t(Kind::YesNo) || k > std::uint8_t(Kind::Unreadable))
            return false;
        out.kinds.push_back(Kind(k));
    }
    out.rows = c.u32();
    return c.done() && n > 0;
}

// Rows are added to those already in rows; after a refusal, the ones decoded before the bad row
// are still there.
bool parseRows(const QByteArray& body, const TableInfo& table, std::vector<std::vector<QVariant>>& rows)
{
    Cursor c(body);
    const quint32 n = c.u32();
    const size_t cols = table.kinds.size();
    // Every cell takes at least its tag: a count the body cannot hold is refused
    // before any room is made.
    if (c.bad || cols == 0 || quint64(n) * cols > quint64(body.size()))
        return false;
    rows.reserve(rows.size() + n);
    for (quint32 r = 0; r < n; ++r) {
        std::vector<QVariant> row(cols);
        for (size_t i = 0; i < cols; ++i) {
            const Kind k = table.kinds[i];
            const auto tag = Tag(c.u8());
            bool fits = false;
            // A tag that matches no case leaves fits false, and the body is refused. For a
            // Kind::Unreadable column only Null fits.
            switch (tag) {
            case Tag::Null: fits = true; break;
            case Tag::Int:
                fits = k == Kind::Integer || k == Kind::YesNo;
                row[i] = int(qint32(c.u32()));
                break;
            case Tag::Double:
                fits = k == Kind::Double;
                row[i] = c.f64();
                break;
            case Tag::Money:
                fits = k == Kind::Currency;
                row[i] = qint64(c.u64());
                break;
            case Tag::Date: {
                fits = k == Kind::Date;
                QDate day;
                int second = 0;
                if (!plat::splitDateSerial(c.f64(), day, second))
                    return false;
                // A day alone asks the time zone nothing (a local time would, at every value).
                if (second == 0) {
                    row[i] = day;
                    break;
                }
                const QTime time = QTime(0, 0).addSecs(second);
                QDateTime dt(day, time);
                // A time the local clock skips that day, when it goes to summer time, is still
                // the time the file holds.
                if (!dt.isValid())
                    dt = QDateTime(day, time, Qt::UTC);
                row[i] = dt;
                break;
            }
            case Tag::Text:
                fits = k == Kind::Text;
                row[i] = c.utf16(c.u32());
                break;
            case Tag::Decimal: {
                fits = k == Kind::Decimal;
                Decimal d;
                d.negative = c.u8() != 0;
                d.scale = c.u8();
                const unsigned char* m = c.bytes(16);
                if (!m || d.scale > 28)
                    return false;
                // The last byte is the most significant, so the loop runs backwards: 39 30 and
                // fourteen zeros give 0x3039, which is 12345.
                for (int b = 15; b >= 0; --b)
                    d.magnitude = d.magnitude << 8 | m[b];
                row[i] = QVariant::fromValue(d);
                break;
            }
            }
            // A read past the end gives zeros that look like values; this test keeps them out of
            // rows.
            if (!fits || c.bad)
                return false;
        }
        rows.push_back(std::move(row));
    }
    return c.done();
}

bool parseEnd(const QByteArray& body, quint32& rows)
{
    Cursor c(body);
    rows = c.u32();
    return c.done();
}

bool parseError(const QByteArray& body, int& number, QString& text)
{
    Cursor c(body);
    number = c.u16();
    text = c.text();
    return c.done();
}

} // namespace db::jetanswer
