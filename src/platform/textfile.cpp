/*
 * Reads and writes whole text files held as ANSI bytes with lines ended by CR LF. Reading goes
 * from readAll, which checks the path's finding before it opens, to a TextReader that cuts the
 * bytes into lines. Whole-file writes go through AtomicFile: the constructor checks the target and
 * prepares a temporary file beside it, write() fills that file, and commit() or commitIfMissing()
 * gives it the target's name. appendLines alone works on the file in place, through a POSIX
 * descriptor, and undoes a failed write itself.
 */
#include "platform/textfile.h"
#include "platform/drivemap.h"
#include "platform/encoding.h"
#include "platform/error.h"
#include "platform/etatfichier.h"
#include "platform/files.h"
#include "platform/fsdetail.h"
#include <QFile>
#include <QFileInfo>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <cerrno>

namespace plat {

namespace {

QByteArray linesBytes(const QStringList& lines)
{
    // Reckons one byte a character, plus two for CR LF, to spare the buffer from growing line by
    // line.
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

namespace {

QByteArray readAllAt(const QString& native, FileState state, const Error* why)
{
    // In these three states why must point to an error, since it is thrown without a test; the
    // other states go on to the open.
    if (state == FileState::NotAFile || state == FileState::Closed || state == FileState::Damaged)
        throw *why;
    QFile f(native);
    // isFile() comes first so that a FIFO is not opened, which could block.
    if (!QFileInfo(native).isFile() || !f.open(QIODevice::ReadOnly))
        detail::raiseOpenError(native, true);
    const QByteArray data = f.readAll();
    // QFile::readAll() returns what it got even after an error, so only error() tells a short read
    // from a whole file.
    if (f.error() != QFileDevice::NoError)
        throw Error(PathFileAccessError);
    return data;
}

QStringList splitLines(const QByteArray& data)
{
    QStringList lines;
    TextReader r(data);
    while (!r.atEnd())
        lines += r.readLine();
    return lines;
}

} // namespace

QByteArray readAll(const ReadPath& path)
{
    return readAllAt(path.native(), stateOf(path.finding()), path.why());
}

QStringList readLines(const ReadPath& path)
{
    return splitLines(readAll(path));
}

void writeLines(const WritePath& path, const QStringList& lines)
{
    writeFileAtomically(path, linesBytes(lines));
}

void appendLines(const WritePath& path, const QStringList& lines)
{
    // Never appended through a link out of its folder, nor to a folder or a FIFO.
    std::unique_ptr<Error> why;
    if (fileState(path, {}, &why) == FileState::NotAFile)
        throw *why;
    const QString& native = path.native();
    // Taken before the open, since O_CREAT does not tell whether the file was already there; it
    // decides the rights given and whether a failed file is removed.
    const bool made = !QFileInfo::exists(native);
    const int fd = ::open(QFile::encodeName(native).constData(), O_WRONLY | O_APPEND | O_CREAT | O_CLOEXEC, 0666);
    if (fd < 0)
        detail::raiseOpenError(native, false);
    if (made)
        detail::giveRights(fd, native, true);
    struct stat st;
    // -1 when the size cannot be read: neither the cut nor the unlink below then takes place.
    const off_t before = ::fstat(fd, &st) == 0 ? st.st_size : -1;
    const QByteArray data = linesBytes(lines);
    int err = detail::writeAll(fd, native, data.constData(), data.size());
    // With 120 bytes before and a failure after 30 more, the cut brings the file back to 120.
    if (err && before >= 0) {
        // Half a line appended would be read as a line of its own.
        [[maybe_unused]] const int cut = ::ftruncate(fd, before);
    }
    // close() can report a write error of its own; it must not hide an earlier one.
    if (::close(fd) != 0 && !err)
        err = errno;
    // A file made for lines that could not be written is no file of them.
    if (err && made && before == 0)
        ::unlink(QFile::encodeName(native).constData());
    if (err)
        detail::raiseWriteError(err, native);
}

bool createLines(const WritePath& path, const QStringList& lines)
{
    return createFile(path, linesBytes(lines));
}

bool createLines(const NewOnlyPath& path, const QStringList& lines)
{
    return createFile(path, linesBytes(lines));
}

bool createFile(const WritePath& path, const QByteArray& bytes)
{
    // The bytes are written before it is known whether the name is free; the answer comes from
    // commitIfMissing() itself, not from a test made earlier that could be out of date.
    AtomicFile f(path);
    f.write(bytes);
    return f.commitIfMissing();
}

bool createFile(const NewOnlyPath& path, const QByteArray& bytes)
{
    return createFile(path.path(), bytes);
}

void writeFileAtomically(const WritePath& path, const QByteArray& bytes)
{
    AtomicFile f(path);
    f.write(bytes);
    f.commit();
}

struct AtomicFile::Impl {
    Impl(QString target, detail::NewFile file) : target(std::move(target)), file(std::move(file)) {}
    QString target;
    detail::NewFile file;
};

namespace {

// The rename would replace a protected file; refuse as a write in place would.
QString replaceable(const WritePath& path)
{
    const QString& native = path.native();
    const QFileInfo fi(native);
    detail::refuseOddTarget(native);
    if (fi.exists() && !fi.isWritable())
        throw Error::refused(native);
    return native;
}

} // namespace

AtomicFile::AtomicFile(const WritePath& path)
{
    // The checks run before the temporary file is made, so a refused target leaves nothing beside
    // it.
    const QString native = replaceable(path);
    d_ = std::make_unique<Impl>(native, detail::NewFile::beside(path));
}

AtomicFile::~AtomicFile() = default; // an uncommitted temporary file goes, the file stays as it was

void AtomicFile::write(const QByteArray& bytes)
{
    d_->file.write(bytes);
}

void AtomicFile::complete()
{
    d_->file.finish();
}

void AtomicFile::commit()
{
    d_->file.replaceAt(d_->target);
}

bool AtomicFile::commitIfMissing()
{
    return d_->file.placeAt(d_->target);
}

TextReader::TextReader(const ReadPath& path, LineEnds ends) : TextReader(readAll(path), ends)
{
}

// data_ is declared before lfEnds_ and so initialised first: the search for a CR must read the
// member, as the parameter has been moved from.
TextReader::TextReader(QByteArray data, LineEnds ends)
    : data_(std::move(data)), lfEnds_(ends == LineEnds::CrLfOrLf || !data_.contains('\r'))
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
    // Skips CR, LF or CR LF as one end. From "a\r\nb", the first call stops at 1 and moves to 3,
    // the second returns "b". An end closing the data gives no extra empty line, since atEnd() is
    // then true.
    if (pos_ < data_.size() && data_.at(pos_) == '\r')
        ++pos_;
    if (pos_ < data_.size() && data_.at(pos_) == '\n')
        ++pos_;
    return line;
}

} // namespace plat
