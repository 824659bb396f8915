#include "platform/textfile.h"
#include "platform/drivemap.h"
#include "platform/encoding.h"
#include "platform/error.h"
#include "platform/fsdetail.h"
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

namespace plat {

namespace {

QByteArray linesBytes(const QStringList& lines)
{
    qsizetype size = 0;
    for (const QString& l : lines)
        size += l.size() + 2;
    QByteArray out;
    out.reserve(size);
    for (const QString& l : lines) {
        appendAnsi(out, l);
        out += "\r\n";
    }
    return out;
}

} // namespace

QByteArray readAll(const QString& winPath)
{
    const QString native = DriveMap::instance().resolve(winPath);
    QFile f(native);
    if (!QFileInfo(native).isFile() || !f.open(QIODevice::ReadOnly))
        detail::raiseOpenError(native, true);
    const QByteArray data = f.readAll();
    if (f.error() != QFileDevice::NoError)
        throw Error(PathFileAccessError);
    return data;
}

QStringList readLines(const QString& winPath)
{
    QStringList lines;
    TextReader r(winPath);
    while (!r.atEnd())
        lines += r.readLine();
    return lines;
}

void writeLines(const QString& winPath, const QStringList& lines)
{
    writeFileAtomically(winPath, linesBytes(lines));
}

void appendLines(const QString& winPath, const QStringList& lines)
{
    const QString native = DriveMap::instance().resolve(winPath);
    QFile f(native);
    if (!f.open(QIODevice::WriteOnly | QIODevice::Append))
        detail::raiseOpenError(native, false);
    const QByteArray data = linesBytes(lines);
    if (f.write(data) != data.size() || !f.flush())
        detail::raiseWriteError();
}

void writeFileAtomically(const QString& winPath, const QByteArray& bytes)
{
    AtomicFile f(winPath);
    f.write(bytes);
    f.commit();
}

struct AtomicFile::Impl {
    explicit Impl(const QString& native) : file(native) {}
    QSaveFile file;
};

AtomicFile::AtomicFile(const QString& winPath)
{
    const QString native = DriveMap::instance().resolve(winPath);
    const QFileInfo fi(native);
    // The rename would replace a protected file; refuse as a write in place would.
    if (fi.exists() && (fi.isDir() || !fi.isWritable()))
        throw Error(fi.isDir() ? PathFileAccessError : PermissionDenied);
    d_ = std::make_unique<Impl>(native);
    if (!d_->file.open(QIODevice::WriteOnly))
        detail::raiseOpenError(native, false);
}

AtomicFile::~AtomicFile()
{
    if (d_ && d_->file.isOpen())
        d_->file.cancelWriting(); // the temporary file goes, the file stays as it was
}

void AtomicFile::write(const QByteArray& bytes)
{
    if (d_->file.write(bytes) != bytes.size()) {
        d_->file.cancelWriting();
        detail::raiseWriteError();
    }
}

void AtomicFile::commit()
{
    if (!d_->file.commit())
        detail::raiseWriteError();
}

TextReader::TextReader(const QString& winPath, LineEnds ends)
    : data_(readAll(winPath)), lfEnds_(ends == LineEnds::CrLfOrLf || !data_.contains('\r'))
{
}

QString TextReader::readLine()
{
    if (atEnd())
        throw Error(62);
    qsizetype end = pos_;
    while (end < data_.size() && data_.at(end) != '\r' && (!lfEnds_ || data_.at(end) != '\n'))
        ++end;
    const QString line = fromAnsi(data_.mid(pos_, end - pos_));
    pos_ = end;
    if (pos_ < data_.size() && data_.at(pos_) == '\r')
        ++pos_;
    if (pos_ < data_.size() && data_.at(pos_) == '\n')
        ++pos_;
    return line;
}

} // namespace plat
