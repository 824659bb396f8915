/*
 * Builds and reads dBASE tables as one byte buffer, with room for the header in front and
 * fixed-width records after it. Reading checks the layout a file declares before keeping its
 * bytes; appending then extends the same buffer. The count, date and descriptors live in members
 * meanwhile, and the buffer's header is only brought up to date when the bytes are asked for.
 */
#include "db/dbf.h"
#include "platform/error.h"
#include <QtEndian>
#include <algorithm>

namespace db::dbf {

namespace {

[[noreturn]] void notATable()
{
    throw plat::Error(3343);
}

} // namespace

Table::Table(std::vector<Field> fields, quint8 version, quint8 language) : fields_(std::move(fields)), language_(language)
{
    header_[0] = char(version);
    setDate(QDate(1900, 1, 1));
    placeFields();
    file_ = QByteArray(headerLength(), '\0');
}

void Table::placeFields()
{
    // Byte 0 of each record is its deletion flag, so fields start at 1: widths 5 and 3 give
    // positions 1 and 6 and a record length of 9.
    positions_.clear();
    int p = 1;
    for (const Field& c : fields_) {
        positions_.push_back(p);
        p += c.width;
    }
    length_ = p;
}

Table Table::read(const QByteArray& bytes)
{
    if (bytes.size() < 33)
        notATable();
    Table t;
    t.header_ = bytes.left(32);
    const int header = qFromLittleEndian<quint16>(bytes.constData() + 8);
    const int length = qFromLittleEndian<quint16>(bytes.constData() + 10);
    // The header is 32 bytes, 32 per field and the 0x0D mark: two fields make 97.
    if (header < 33 || header > bytes.size() || (header - 1) % 32 != 0 || bytes.at(header - 1) != '\x0D')
        notATable();
    int total = 1;
    for (int p = 32; p + 32 < header; p += 32) {
        const QByteArray d = bytes.mid(p, 32);
        QByteArray name = d.left(11);
        name.truncate(name.indexOf('\0') < 0 ? 11 : name.indexOf('\0'));
        const int width = quint8(d.at(16));
        t.fields_.push_back({name, width});
        total += width;
    }
    if (total != length)
        notATable();
    t.placeFields();
    t.language_ = quint8(bytes.at(29));
    t.count_ = qFromLittleEndian<quint32>(bytes.constData() + 4);
    // The header's room is that of the table read: its descriptors are as many.
    const qsizetype size = header + qsizetype(t.count_) * length;
    if (bytes.size() < size)
        notATable();
    // Whatever follows the last counted record, such as an end mark, is dropped, so that the next
    // append lands right after that record.
    t.file_ = bytes.left(size);
    return t;
}

QDate Table::date() const
{
    // The year is kept as one byte counted from 1900 (2024 is 124); the cast keeps 128 and above
    // from reading as negative.
    return QDate(1900 + quint8(header_.at(1)), quint8(header_.at(2)), quint8(header_.at(3)));
}

void Table::setDate(const QDate& d)
{
    header_[1] = char(d.year() - 1900);
    header_[2] = char(d.month());
    header_[3] = char(d.day());
}

int Table::fieldIndex(const QString& name) const
{
    for (size_t i = 0; i < fields_.size(); ++i) {
        if (QString::fromLatin1(fields_[i].name).compare(name, Qt::CaseInsensitive) == 0)
            return int(i);
    }
    return -1;
}

void Table::append(const Values& values)
{
    std::vector<ValueAt> v;
    for (const auto& [name, value] : values) {
        const int i = fieldIndex(name);
        if (i < 0)
            throw plat::Error(3265);
        v.emplace_back(i, value);
    }
    append(v);
}

void Table::append(std::span<const ValueAt> values)
{
    // Every index is checked before the buffer grows: a bad one raises 3265 and leaves no blank
    // record behind.
    for (const auto& [i, value] : values)
        if (i < 0 || size_t(i) >= fields_.size())
            throw plat::Error(3265);
    char* r = appendBlank();
    for (const auto& [i, value] : values) {
        // A longer value is cut to the field's width; a shorter one keeps the blanks after it.
        const qsizetype n = std::min<qsizetype>(fields_[size_t(i)].width, value.size());
        std::copy_n(value.constData(), n, r + positions_[size_t(i)]);
    }
}

// The pointer returned goes into the buffer and holds only until it next grows. The blank in byte
// 0 marks the record as not deleted.
char* Table::appendBlank()
{
    const qsizetype start = file_.size();
    file_.resize(start + length_);
    char* r = file_.data() + start;
    std::fill_n(r, length_, ' ');
    ++count_;
    return r;
}

void Table::reserve(qsizetype records)
{
    // One byte more for the end of file.
    file_.reserve(file_.size() + records * length_ + 1);
}

void Table::writeHeader(char* out) const
{
    std::copy_n(header_.constData(), 32, out);
    qToLittleEndian<quint32>(count_, out + 4);
    qToLittleEndian<quint16>(quint16(headerLength()), out + 8);
    qToLittleEndian<quint16>(quint16(length_), out + 10);
    out[29] = char(language_);
    char* d = out + 32;
    for (const Field& c : fields_) {
        std::fill_n(d, 32, '\0');
        std::copy_n(c.name.constData(), c.name.size(), d);
        d[11] = 'C';
        d[16] = char(c.width);
        d += 32;
    }
    *d = '\x0D';
}

QByteArray Table::bytes(bool endMark) const&
{
    // Works on a copy, so this table can still be appended to.
    return Table(*this).bytes(endMark);
}

QByteArray Table::bytes(bool endMark) &&
{
    writeHeader(file_.data());
    if (endMark)
        file_ += '\x1A';
    return std::move(file_);
}

} // namespace db::dbf
