#include "db/jetfile.h"
#include "db/database.h"
#include "db/jeterror.h"
#include "db/jettext.h"
#include "platform/drivemap.h"
#include "platform/encoding.h"
#include "platform/recordfile.h"
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <charconv>
#include <cstring>
#include <mdbtools.h>

namespace db {

using detail::raise;

namespace {

// The low 30 bits of a memo's first word are its length, the high two how it is stored.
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
    raise(3343, QStringLiteral("Le fichier « %1 » ne peut pas être lu entièrement (%2).").arg(path, why));
}

// A Jet4 text is UTF-16 little-endian, or, when it begins with FF FE, "compressed": runs of
// one byte a character (its high byte 0) and runs of two, each zero byte switching between them.
QString jet4Text(const unsigned char* p, size_t n)
{
    if (n >= 2 && p[0] == 0xff && p[1] == 0xfe) {
        QString s;
        s.reserve(qsizetype(n));
        bool compressed = true;
        for (size_t i = 2; i < n;) {
            if (p[i] == 0) {
                compressed = !compressed;
                ++i;
            } else if (compressed) {
                s += QChar(char16_t(p[i]));
                ++i;
            } else if (i + 1 < n) {
                s += QChar(char16_t(p[i] | p[i + 1] << 8));
                i += 2;
            } else {
                break;
            }
        }
        return s;
    }
    QString s(qsizetype(n / 2), Qt::Uninitialized);
    for (size_t i = 0; i + 1 < n; i += 2)
        s[qsizetype(i / 2)] = QChar(char16_t(p[i] | p[i + 1] << 8));
    return s;
}

// A Single as the shortest decimal that gives it back, so 1.1 stays 1.1 as a Double.
double fromSingle(float f)
{
    char buf[32];
    const auto r = std::to_chars(buf, buf + sizeof buf, f);
    double d = f;
    std::from_chars(buf, r.ptr, d);
    return d;
}

// The catalogue (MSysObjects, whose definition is page 2) read before libmdb reads it: every
// row its definition counts, and every long value it points to within the file. libmdb reads a
// page beyond the end as the page it read before, and loops on what it takes for the objects'
// properties.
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
    std::vector<MdbField> fields(t->num_cols);
    unsigned rows = 0;
    mdb_rewind_table(t);
    while (mdb_fetch_row(t)) {
        if (++rows > t->num_rows)
            return false;
        int start = 0;
        size_t size = 0;
        if (mdb_find_row(mdb, int(t->cur_row) - 1, &start, &size) != 0
            || mdb_crack_row(t, start & 0x1fff, size, fields.data()) < 0)
            return false;
        for (const MdbField& f : fields) {
            const auto* c = static_cast<const MdbColumn*>(g_ptr_array_index(t->columns, guint(f.colnum)));
            if ((c->col_type != MDB_OLE && c->col_type != MDB_MEMO) || f.is_null || f.siz < MemoHeader)
                continue;
            const unsigned char* p = mdb->pg_buf + f.start;
            if (!(le32(p) & MemoInline) && qint64(le32(p + 4) >> 8) >= pages)
                return false;
        }
    }
    return rows == t->num_rows;
}

} // namespace

struct JetFile::Handle {
    MdbHandle* mdb = nullptr;
    ~Handle()
    {
        if (mdb)
            mdb_close(mdb);
    }
    bool jet3() const { return IS_JET3(mdb); }
    QString text(const unsigned char* p, size_t n) const
    {
        return jet3() ? plat::fromAnsi(QByteArray(reinterpret_cast<const char*>(p), qsizetype(n)))
                      : jet4Text(p, n);
    }
};

bool JetFile::isJetFile(const QString& winPath)
{
    QFile f(plat::DriveMap::instance().resolve(winPath));
    if (!f.open(QIODevice::ReadOnly))
        return false;
    const QByteArray head = f.read(19);
    return head.size() == 19 && head.startsWith(QByteArray("\x00\x01\x00\x00", 4))
        && (head.mid(4) == "Standard Jet DB" || head.mid(4) == "Standard ACE DB");
}

std::shared_ptr<JetFile> JetFile::open(const QString& winPath)
{
    const QString native = plat::DriveMap::instance().resolve(winPath);
    const QFileInfo fi(native);
    if (!fi.exists() || !fi.isFile())
        raise(3024, QStringLiteral("Fichier « %1 » introuvable.").arg(winPath));
    if (!isJetFile(winPath))
        raise(3343, QStringLiteral("Format de base de données non reconnu « %1 ».").arg(winPath));
    std::shared_ptr<JetFile> j(new JetFile);
    j->path_ = winPath;
    j->h_ = std::make_unique<Handle>();
    // Read-only: libmdb opens the file for reading alone and never writes to it.
    j->h_->mdb = mdb_open(QFile::encodeName(native).constData(), MDB_NOFLAGS);
    // A Jet file is made of whole pages: anything else was cut short.
    MdbHandle* mdb = j->h_->mdb;
    if (!mdb || fi.size() % mdb->fmt->pg_size != 0 || !catalogueWhole(mdb, fi.size() / mdb->fmt->pg_size)
        || !mdb_read_catalog(mdb, MDB_ANY))
        raise(3343, QStringLiteral("Format de base de données non reconnu « %1 ».").arg(winPath));
    return j;
}

JetFile::~JetFile() = default;

void JetFile::close()
{
    h_.reset();
}

int JetFile::version() const
{
    if (!h_)
        raise(3420);
    return h_->jet3() ? 3 : 4;
}

QStringList JetFile::tableNames() const
{
    if (!h_)
        raise(3420);
    QStringList names;
    GPtrArray* catalog = h_->mdb->catalog;
    for (guint i = 0; catalog && i < catalog->len; ++i) {
        auto* e = static_cast<MdbCatalogEntry*>(g_ptr_array_index(catalog, i));
        if (mdb_is_user_table(e))
            names << QString::fromUtf8(e->object_name);
    }
    return names;
}

JetFile::Table JetFile::readTable(const QString& name) const
{
    if (!h_)
        raise(3420);
    MdbHandle* mdb = h_->mdb;
    MdbCatalogEntry* entry = nullptr;
    GPtrArray* catalog = mdb->catalog;
    const QString wanted = detail::foldName(name);
    for (guint i = 0; catalog && i < catalog->len && !entry; ++i) {
        auto* e = static_cast<MdbCatalogEntry*>(g_ptr_array_index(catalog, i));
        if (e->object_type == MDB_TABLE && detail::foldName(QString::fromUtf8(e->object_name)) == wanted)
            entry = e;
    }
    if (!entry)
        raise(3078, QStringLiteral("Table « %1 » introuvable dans « %2 ».").arg(name, path_));

    const std::unique_ptr<MdbTableDef, void (*)(MdbTableDef*)> def(mdb_read_table(entry), mdb_free_tabledef);
    if (!def || !mdb_read_columns(def.get()))
        unreadable(path_, QStringLiteral("définition de la table %1").arg(name));
    MdbTableDef* t = def.get();

    Table out;
    out.name = QString::fromUtf8(entry->object_name);
    std::vector<MdbColumn*> cols(t->num_cols);
    for (unsigned i = 0; i < t->num_cols; ++i) {
        cols[i] = static_cast<MdbColumn*>(g_ptr_array_index(t->columns, i));
        out.columns << QString::fromUtf8(cols[i]->name);
    }

    std::vector<MdbField> fields(t->num_cols);
    std::vector<unsigned char> chunk(size_t(mdb->fmt->pg_size));
    mdb_rewind_table(t);
    // Nothing is bound: the values are taken from the row itself, its null mask included, since
    // libmdb's bound texts give "" for Null and the empty text alike and cut memos short.
    while (mdb_fetch_row(t)) {
        // Pages of another table read as this one's (a damaged file): no more rows than counted.
        if (out.rows.size() >= t->num_rows)
            unreadable(path_, QStringLiteral("table %1 : plus de fiches que sa définition n'en compte").arg(out.name));
        int start = 0;
        size_t size = 0;
        if (mdb_find_row(mdb, int(t->cur_row) - 1, &start, &size) != 0)
            unreadable(path_, QStringLiteral("table %1").arg(out.name));
        start &= 0x1fff;
        if (mdb_crack_row(t, start, size, fields.data()) < 0)
            unreadable(path_, QStringLiteral("table %1").arg(out.name));

        std::vector<QVariant> row(t->num_cols);
        for (unsigned i = 0; i < t->num_cols; ++i) {
            const MdbField& f = fields[i];
            MdbColumn* c = cols[size_t(f.colnum)];
            QVariant& v = row[size_t(f.colnum)];
            if (c->col_type == MDB_BOOL) {
                v = f.is_null ? 0 : -1; // a Yes/No is its bit of the mask
                continue;
            }
            if (f.is_null)
                continue;
            const unsigned char* p = mdb->pg_buf + f.start;
            const size_t n = size_t(f.siz);
            const auto needs = [&](size_t k) {
                if (n < k || size_t(f.start) + k > size_t(mdb->fmt->pg_size))
                    unreadable(path_, QStringLiteral("table %1, champ %2").arg(out.name, out.columns[f.colnum]));
            };
            switch (c->col_type) {
            case MDB_BYTE:
                needs(1);
                v = int(p[0]);
                break;
            case MDB_INT:
                needs(2);
                v = int(qint16(quint16(p[0] | p[1] << 8)));
                break;
            case MDB_LONGINT:
                needs(4);
                v = int(qint32(le32(p)));
                break;
            case MDB_FLOAT: {
                needs(4);
                const quint32 bits = le32(p);
                float x;
                std::memcpy(&x, &bits, sizeof x);
                v = fromSingle(x);
                break;
            }
            case MDB_DOUBLE:
            case MDB_DATETIME: {
                needs(8);
                const qint64 bits = le64(p);
                double x;
                std::memcpy(&x, &bits, sizeof x);
                if (c->col_type == MDB_DOUBLE) {
                    v = x;
                } else {
                    const QDateTime dt = plat::fromDateSerial(x);
                    if (!dt.isValid())
                        unreadable(path_, QStringLiteral("table %1, champ %2").arg(out.name, out.columns[f.colnum]));
                    if (dt.time() == QTime(0, 0))
                        v = dt.date();
                    else
                        v = dt;
                }
                break;
            }
            case MDB_MONEY:
                needs(8);
                v = le64(p); // ten-thousandths, as this system keeps money
                break;
            case MDB_TEXT:
                v = h_->text(p, n);
                break;
            case MDB_MEMO: {
                if (n < size_t(MemoHeader)) {
                    v = QString();
                    break;
                }
                const quint32 word = le32(p);
                const size_t length = word & MemoLength;
                if (word & MemoInline) {
                    v = h_->text(p + MemoHeader, std::min(length, n - MemoHeader));
                    break;
                }
                // Kept on pages of their own: read whole, chunk after chunk.
                unsigned char header[MemoHeader];
                std::memcpy(header, p, MemoHeader);
                void* bound = c->bind_ptr;
                c->bind_ptr = chunk.data();
                std::vector<unsigned char> memo;
                size_t got = mdb_ole_read(mdb, c, header, chunk.size());
                while (got > 0 && memo.size() < length) {
                    memo.insert(memo.end(), chunk.begin(), chunk.begin() + qsizetype(got));
                    if (word & MemoOnePage)
                        break;
                    got = mdb_ole_read_next(mdb, c, header);
                }
                c->bind_ptr = bound;
                if (memo.size() < length)
                    unreadable(path_, QStringLiteral("table %1, champ %2").arg(out.name, out.columns[f.colnum]));
                v = h_->text(memo.data(), length);
                break;
            }
            case MDB_BINARY:
            case MDB_OLE:
            case MDB_REPID:
            case MDB_NUMERIC: {
                // Types the Windows versions never used: their text, as libmdb writes it.
                gchar* s = mdb_col_to_string(mdb, mdb->pg_buf, f.start, c->col_type, f.siz);
                v = QString::fromUtf8(s ? s : "");
                g_free(s);
                break;
            }
            default:
                unreadable(path_, QStringLiteral("table %1, champ %2").arg(out.name, out.columns[f.colnum]));
            }
        }
        out.rows.push_back(std::move(row));
    }
    // A truncated file gives its table's definition and fewer rows, without any error.
    if (out.rows.size() < t->num_rows)
        unreadable(path_, QStringLiteral("table %1 : %2 fiches lues sur %3")
                              .arg(out.name)
                              .arg(out.rows.size())
                              .arg(t->num_rows));
    return out;
}

namespace {

// The rows of a Jet table, read at open; nothing of it can be written.
class JetRecordset final : public Recordset {
public:
    explicit JetRecordset(JetFile::Table t)
        : t_(std::move(t))
    {
        for (qsizetype i = 0; i < t_.columns.size(); ++i) {
            const QString f = detail::foldName(t_.columns[i]);
            if (!byName_.contains(f))
                byName_.insert(f, int(i));
        }
        pos_ = t_.rows.empty() ? -1 : 0;
    }

    bool isEOF() const override { return t_.rows.empty() || pos_ >= rows(); }
    bool isBOF() const override { return t_.rows.empty() || pos_ < 0; }
    int RecordCount() const override { return int(rows()); }
    void MoveFirst() override
    {
        alive();
        if (t_.rows.empty())
            raise(3021);
        pos_ = 0;
    }
    void MoveNext() override
    {
        alive();
        if (isEOF())
            raise(3021);
        ++pos_;
    }
    void MovePrevious() override
    {
        alive();
        if (isBOF())
            raise(3021);
        --pos_;
    }
    void MoveLast() override
    {
        alive();
        if (t_.rows.empty())
            raise(3021);
        pos_ = rows() - 1;
    }
    int AbsolutePosition() const override { return current() ? int(pos_) : -1; }
    void setAbsolutePosition(int pos) override
    {
        alive();
        if (pos < 0 || pos >= rows())
            raise(3001);
        pos_ = pos;
    }

    QStringList fieldNames() const override { return t_.columns; }
    int fieldIndex(const QString& name) const override { return byName_.value(detail::foldName(name), -1); }
    QVariant value(const QString& field) const override
    {
        const int i = fieldIndex(field);
        if (i < 0)
            raise(3265);
        return value(i);
    }
    QVariant value(int index) const override
    {
        alive();
        if (index < 0 || index >= t_.columns.size())
            raise(3265);
        if (!current())
            raise(3021);
        return t_.rows[size_t(pos_)][size_t(index)];
    }
    void setValue(const QString&, const QVariant&) override { raise(3027); }
    void setValue(int, const QVariant&) override { raise(3027); }
    void AddNew() override { raise(3027); }
    void Edit() override { raise(3027); }
    void Update() override { raise(3020); }
    void CancelUpdate() override { raise(3020); }
    void Delete() override { raise(3027); }
    EditMode editMode() const override { return EditMode::None; }
    void Seek(const QString&, const QVariantList&) override { raise(3251); }
    bool NoMatch() const override { return true; }
    void Close() override { closed_ = true; }
    qint64 bookmark() const override
    {
        alive();
        if (!current())
            raise(3021);
        return pos_;
    }
    void setBookmark(qint64 b) override
    {
        alive();
        if (b < 0 || b >= rows())
            raise(3159);
        pos_ = b;
    }
    bool updatable() const override { return false; }

private:
    qint64 rows() const { return qint64(t_.rows.size()); }
    bool current() const { return pos_ >= 0 && pos_ < rows(); }
    void alive() const
    {
        if (closed_)
            raise(3420);
    }

    JetFile::Table t_;
    QHash<QString, int> byName_;
    qint64 pos_ = -1;
    bool closed_ = false;
};

} // namespace

std::unique_ptr<Recordset> JetFile::openRecordset(const QString& table) const
{
    return std::make_unique<JetRecordset>(readTable(table));
}

std::unique_ptr<SourceDatabase> SourceDatabase::open(const QString& winPath, bool readOnly, bool jet)
{
    std::unique_ptr<SourceDatabase> s(new SourceDatabase);
    if (jet && JetFile::isJetFile(winPath))
        s->jet_ = JetFile::open(winPath);
    else
        s->base_ = Database::open(winPath, readOnly);
    return s;
}

std::unique_ptr<Recordset> SourceDatabase::openRecordset(const QString& table)
{
    if (jet_)
        return jet_->openRecordset(table);
    if (!base_)
        raise(3420);
    return base_->openRecordset(table);
}

QStringList SourceDatabase::tableNames() const
{
    if (jet_)
        return jet_->tableNames();
    if (!base_)
        raise(3420);
    return base_->tableNames();
}

void SourceDatabase::close()
{
    if (jet_)
        jet_->close();
    if (base_)
        base_->close();
}

} // namespace db
