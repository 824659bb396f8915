#include "db/jetread/jetread.h"
#include "platform/encoding.h"
#include "platform/error.h"
#include <QFile>
#include <QFileInfo>
#include <charconv>
#include <cstdio>
#include <cstring>
#include <mdbtools.h>
#include <memory>
#include <vector>

namespace db::jetread {

namespace {

using jetanswer::Kind;

// The low 30 bits of a memo's first word are its length, the high two how it is
// stored.
constexpr quint32 MemoInline = 0x80000000u;
constexpr quint32 MemoOnePage = 0x40000000u;
constexpr quint32 MemoLength = 0x3fffffffu;
constexpr int MemoHeader = 12;

quint32 le32(const unsigned char* p)
{
    return quint32(p[0]) | quint32(p[1]) << 8 | quint32(p[2]) << 16 | quint32(p[3]) << 24;
}

qint64 le64(const unsigned char* p)
{
    quint64 v = 0;
    for (int i = 7; i >= 0; --i)
        v = v << 8 | p[i];
    return qint64(v);
}

[[noreturn]] void unreadable(const QString& path, const QString& why)
{
    throw plat::Error(3343, QStringLiteral("Le fichier « %1 » ne peut pas être lu entièrement (%2).").arg(path, why));
}

// A text as UTF-16, from Jet3's Windows-1252 bytes or Jet4's UTF-16LE, which,
// when it begins with FF FE, is "compressed": runs of one byte a character (its
// high byte 0) and runs of two, each zero byte switching between them.
std::u16string textOf(bool jet3, const unsigned char* p, size_t n)
{
    std::u16string s;
    if (jet3) {
        const QString t = plat::fromAnsi(QByteArray(reinterpret_cast<const char*>(p), qsizetype(n)));
        s.assign(reinterpret_cast<const char16_t*>(t.utf16()), size_t(t.size()));
        return s;
    }
    if (n >= 2 && p[0] == 0xff && p[1] == 0xfe) {
        s.reserve(n);
        bool compressed = true;
        for (size_t i = 2; i < n;) {
            if (p[i] == 0) {
                compressed = !compressed;
                ++i;
            } else if (compressed) {
                s += char16_t(p[i]);
                ++i;
            } else if (i + 1 < n) {
                s += char16_t(p[i] | p[i + 1] << 8);
                i += 2;
            } else {
                break;
            }
        }
        return s;
    }
    s.resize(n / 2);
    for (size_t i = 0; i + 1 < n; i += 2)
        s[i / 2] = char16_t(p[i] | p[i + 1] << 8);
    return s;
}

// A Single as the shortest decimal that gives it back, so 1.1 stays 1.1 as a
// Double.
double fromSingle(float f)
{
    char buf[32];
    const auto r = std::to_chars(buf, buf + sizeof buf, f);
    double d = f;
    std::from_chars(buf, r.ptr, d);
    return d;
}

// A GUID as Access writes it: the first three groups little-endian, the last
// two as stored.
std::u16string guidText(const unsigned char* p)
{
    char buf[40];
    std::snprintf(buf, sizeof buf, "{%08X-%04X-%04X-%02X%02X-%02X%02X%02X%02X%02X%02X}", unsigned(le32(p)),
        unsigned(p[4] | p[5] << 8), unsigned(p[6] | p[7] << 8), p[8], p[9], p[10], p[11], p[12], p[13], p[14], p[15]);
    return std::u16string(buf, buf + 38);
}

Kind kindOf(int type)
{
    switch (type) {
    case MDB_BOOL: return Kind::YesNo;
    case MDB_BYTE:
    case MDB_INT:
    case MDB_LONGINT: return Kind::Integer;
    case MDB_FLOAT:
    case MDB_DOUBLE: return Kind::Double;
    case MDB_MONEY: return Kind::Currency;
    case MDB_DATETIME: return Kind::Date;
    case MDB_TEXT:
    case MDB_MEMO:
    case MDB_REPID: return Kind::Text;
    case MDB_NUMERIC: return Kind::Decimal;
    default: return Kind::Unreadable;
    }
}

// The catalogue (MSysObjects, whose definition is page 2) read before libmdb
// reads it: every row its definition counts, and every long value it points to
// within the file. libmdb reads a page beyond the end as the page it read
// before, and loops on what it takes for the objects' properties.
bool catalogueWhole(MdbHandle* mdb, qint64 pages)
{
    MdbCatalogEntry e;
    std::memset(&e, 0, sizeof e);
    e.mdb = mdb;
    e.object_type = MDB_TABLE;
    e.table_pg = 2;
    std::strcpy(e.object_name, "MSysObjects");
    const std::unique_ptr<MdbTableDef, void (*)(MdbTableDef*)> def(mdb_read_table(&e), mdb_free_tabledef);
    if (!def || !mdb_read_columns(def.get()))
        return false;
    MdbTableDef* t = def.get();
    const size_t pg = size_t(mdb->fmt->pg_size);
    std::vector<MdbField> fields(t->num_cols);
    unsigned rows = 0;
    mdb_rewind_table(t);
    while (mdb_fetch_row(t)) {
        if (++rows > t->num_rows)
            return false;
        int start = 0;
        size_t size = 0;
        if (mdb_find_row(mdb, int(t->cur_row) - 1, &start, &size) != 0)
            return false;
        start &= 0x1fff;
        if (size_t(start) + size > pg || mdb_crack_row(t, start, size, fields.data()) < 0)
            return false;
        for (const MdbField& f : fields) {
            if (f.colnum < 0 || unsigned(f.colnum) >= t->num_cols)
                return false;
            const auto* c = static_cast<const MdbColumn*>(g_ptr_array_index(t->columns, guint(f.colnum)));
            if ((c->col_type != MDB_OLE && c->col_type != MDB_MEMO) || f.is_null || f.siz < MemoHeader)
                continue;
            if (f.start < start || size_t(f.start) + size_t(f.siz) > size_t(start) + size)
                return false;
            const unsigned char* p = mdb->pg_buf + f.start;
            if (!(le32(p) & MemoInline) && qint64(le32(p + 4) >> 8) >= pages)
                return false;
        }
    }
    return rows == t->num_rows;
}

struct Mdb {
    MdbHandle* h = nullptr;
    ~Mdb()
    {
        if (h)
            mdb_close(h);
    }
};

// The rows of one table, every size and offset the file gives checked against
// its row and page before it is used.
void litTable(MdbHandle* mdb, MdbCatalogEntry* entry, const QString& path, jetanswer::Writer& w)
{
    const QString name = QString::fromUtf8(entry->object_name);
    const std::unique_ptr<MdbTableDef, void (*)(MdbTableDef*)> def(mdb_read_table(entry), mdb_free_tabledef);
    if (!def || !mdb_read_columns(def.get()) || def->num_cols == 0 || !def->columns
        || def->columns->len != def->num_cols)
        unreadable(path, QStringLiteral("définition de la table %1").arg(name));
    MdbTableDef* t = def.get();
    const bool jet3 = IS_JET3(mdb);
    const size_t pg = size_t(mdb->fmt->pg_size);

    QStringList columns;
    std::vector<Kind> kinds;
    std::vector<MdbColumn*> cols(t->num_cols);
    for (unsigned i = 0; i < t->num_cols; ++i) {
        cols[i] = static_cast<MdbColumn*>(g_ptr_array_index(t->columns, i));
        columns << QString::fromUtf8(cols[i]->name);
        kinds.push_back(kindOf(cols[i]->col_type));
    }
    w.table(name, columns, kinds, quint32(t->num_rows));

    std::vector<MdbField> fields(t->num_cols);
    std::vector<const MdbField*> byColumn(t->num_cols);
    std::vector<unsigned char> chunk(pg);
    std::vector<unsigned char> memo;
    quint32 rows = 0;
    mdb_rewind_table(t);
    // Nothing is bound: the values are taken from the row itself, its null mask
    // included, since libmdb's bound texts give "" for Null and the empty text
    // alike and cut memos short.
    while (mdb_fetch_row(t)) {
        // Pages of another table read as this one's (a damaged file): no more rows
        // than counted.
        if (rows >= t->num_rows)
            unreadable(path, QStringLiteral("table %1 : plus de fiches que sa définition n'en compte").arg(name));
        int start = 0;
        size_t size = 0;
        if (mdb_find_row(mdb, int(t->cur_row) - 1, &start, &size) != 0)
            unreadable(path, QStringLiteral("table %1").arg(name));
        start &= 0x1fff;
        // The row and its null mask, one bit a column, lie within the page.
        if (size_t(start) + size > pg || size < (t->num_cols + 7) / 8 + 1)
            unreadable(path, QStringLiteral("table %1 : fiche hors de sa page").arg(name));
        if (mdb_crack_row(t, start, size, fields.data()) < 0)
            unreadable(path, QStringLiteral("table %1").arg(name));
        std::fill(byColumn.begin(), byColumn.end(), nullptr);
        for (const MdbField& f : fields) {
            if (f.colnum < 0 || unsigned(f.colnum) >= t->num_cols || byColumn[size_t(f.colnum)])
                unreadable(path, QStringLiteral("table %1").arg(name));
            byColumn[size_t(f.colnum)] = &f;
        }

        w.beginRow();
        for (unsigned i = 0; i < t->num_cols; ++i) {
            const MdbField& f = *byColumn[i];
            MdbColumn* c = cols[i];
            const auto where = [&] { return QStringLiteral("table %1, champ %2").arg(name, columns[qsizetype(i)]); };
            if (c->col_type == MDB_BOOL) {
                w.integer(f.is_null ? 0 : -1); // a Yes/No is its bit of the mask
                continue;
            }
            if (f.is_null || kinds[i] == Kind::Unreadable) {
                w.null();
                continue;
            }
            // The value lies within its row.
            if (f.siz < 0 || f.start < start || size_t(f.start) + size_t(f.siz) > size_t(start) + size)
                unreadable(path, where());
            const unsigned char* p = mdb->pg_buf + f.start;
            const size_t n = size_t(f.siz);
            const auto needs = [&](size_t k) {
                if (n < k)
                    unreadable(path, where());
            };
            switch (c->col_type) {
            case MDB_BYTE:
                needs(1);
                w.integer(p[0]);
                break;
            case MDB_INT:
                needs(2);
                w.integer(qint16(quint16(p[0] | p[1] << 8)));
                break;
            case MDB_LONGINT:
                needs(4);
                w.integer(qint32(le32(p)));
                break;
            case MDB_FLOAT: {
                needs(4);
                const quint32 bits = le32(p);
                float x;
                std::memcpy(&x, &bits, sizeof x);
                w.real(fromSingle(x));
                break;
            }
            case MDB_DOUBLE:
            case MDB_DATETIME: {
                needs(8);
                const qint64 bits = le64(p);
                double x;
                std::memcpy(&x, &bits, sizeof x);
                if (c->col_type == MDB_DOUBLE)
                    w.real(x);
                else
                    w.date(x);
                break;
            }
            case MDB_MONEY:
                needs(8);
                w.money(le64(p)); // ten-thousandths, as this system keeps money
                break;
            case MDB_REPID: {
                needs(16);
                const std::u16string g = guidText(p);
                w.text(g.data(), g.size());
                break;
            }
            case MDB_NUMERIC: {
                // A sign byte, then four 32-bit words, the most significant first, each
                // stored low byte first. libmdb's names of the two bytes are swapped:
                // its col_prec is the scale.
                needs(17);
                if (c->col_prec < 0 || c->col_prec > 28)
                    unreadable(path, where());
                unsigned char magnitude[16];
                for (int word = 0; word < 4; ++word)
                    for (int b = 0; b < 4; ++b)
                        magnitude[(3 - word) * 4 + b] = p[1 + word * 4 + b];
                w.decimal((p[0] & 0x80) != 0, c->col_prec, magnitude);
                break;
            }
            case MDB_TEXT: {
                const std::u16string s = textOf(jet3, p, n);
                w.text(s.data(), s.size());
                break;
            }
            case MDB_MEMO: {
                if (n < size_t(MemoHeader)) {
                    w.text(nullptr, 0);
                    break;
                }
                const quint32 word = le32(p);
                const size_t length = word & MemoLength;
                if (word & MemoInline) {
                    if (length > n - MemoHeader)
                        unreadable(path, where());
                    const std::u16string s = textOf(jet3, p + MemoHeader, length);
                    w.text(s.data(), s.size());
                    break;
                }
                // Kept on pages of their own: read whole, chunk after chunk, never
                // beyond the length the row gives, itself bounded.
                if (length > size_t(jetanswer::MaxText) * 2)
                    unreadable(path, where());
                unsigned char header[MemoHeader];
                std::memcpy(header, p, MemoHeader);
                void* bound = c->bind_ptr;
                c->bind_ptr = chunk.data();
                memo.clear();
                size_t got = mdb_ole_read(mdb, c, header, chunk.size());
                while (got > 0 && got <= chunk.size() && memo.size() < length) {
                    memo.insert(memo.end(), chunk.begin(), chunk.begin() + qsizetype(got));
                    if (word & MemoOnePage)
                        break;
                    got = mdb_ole_read_next(mdb, c, header);
                }
                c->bind_ptr = bound;
                if (memo.size() < length || got > chunk.size())
                    unreadable(path, where());
                const std::u16string s = textOf(jet3, memo.data(), length);
                w.text(s.data(), s.size());
                break;
            }
            default: unreadable(path, where());
            }
        }
        w.endRow();
        ++rows;
    }
    // A truncated file gives its table's definition and fewer rows, without any
    // error.
    if (rows < t->num_rows)
        unreadable(path, QStringLiteral("table %1 : %2 fiches lues sur %3").arg(name).arg(rows).arg(t->num_rows));
    w.end();
}

} // namespace

void read(const QString& path, const QString& table, jetanswer::Writer& w)
{
    const QFileInfo fi(path);
    if (!fi.exists() || !fi.isFile())
        throw plat::Error(3024, QStringLiteral("Fichier « %1 » introuvable.").arg(path));
    const auto refused
        = [&] { throw plat::Error(3343, QStringLiteral("Format de base de données non reconnu « %1 ».").arg(path)); };
    Mdb mdb;
    // Read-only: libmdb opens the file for reading alone and never writes to it.
    mdb.h = mdb_open(QFile::encodeName(path).constData(), MDB_NOFLAGS);
    // A Jet file is made of whole pages: anything else was cut short.
    if (!mdb.h || fi.size() % mdb.h->fmt->pg_size != 0 || !catalogueWhole(mdb.h, fi.size() / mdb.h->fmt->pg_size)
        || !mdb_read_catalog(mdb.h, MDB_ANY))
        refused();
    GPtrArray* catalog = mdb.h->catalog;
    if (table.isEmpty()) {
        QStringList names;
        for (guint i = 0; catalog && i < catalog->len; ++i) {
            auto* e = static_cast<MdbCatalogEntry*>(g_ptr_array_index(catalog, i));
            if (mdb_is_user_table(e))
                names << QString::fromUtf8(e->object_name);
        }
        w.file(IS_JET3(mdb.h) ? 3 : 4, names);
        w.flush();
        return;
    }
    const QByteArray wanted = table.toUtf8();
    for (guint i = 0; catalog && i < catalog->len; ++i) {
        auto* e = static_cast<MdbCatalogEntry*>(g_ptr_array_index(catalog, i));
        if (e->object_type == MDB_TABLE && wanted == e->object_name) {
            litTable(mdb.h, e, path, w);
            return;
        }
    }
    throw plat::Error(3078, QStringLiteral("Table « %1 » introuvable dans « %2 ».").arg(table, path));
}

} // namespace db::jetread
