#include "platform/recordfile.h"
#include "platform/drivemap.h"
#include "platform/encoding.h"
#include "platform/error.h"
#include "platform/etatfichier.h"
#include "platform/files.h"
#include "platform/fsdetail.h"
#include "platform/vb.h"
#include <QDir>
#include <QFileInfo>
#include <QtEndian>
#include <algorithm>
#include <cmath>
#include <cerrno>
#include <cstring>
#include <optional>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace plat {

namespace {

const QDate DateOrigin(1899, 12, 30);

// The file's own lock for one write. Where the file system takes no lock the write goes on
// without it, as it did before.
class VerrouEcriture {
public:
    explicit VerrouEcriture(int fd) : fd_(fd)
    {
        struct ::flock l {};
        l.l_type = F_WRLCK;
        l.l_whence = SEEK_SET;
        while (::fcntl(fd_, F_OFD_SETLKW, &l) != 0) {
            if (errno != EINTR)
                return;
        }
        tenu_ = true;
    }
    ~VerrouEcriture()
    {
        if (!tenu_)
            return;
        struct ::flock l {};
        l.l_type = F_UNLCK;
        l.l_whence = SEEK_SET;
        ::fcntl(fd_, F_OFD_SETLK, &l);
    }
    VerrouEcriture(const VerrouEcriture&) = delete;
    VerrouEcriture& operator=(const VerrouEcriture&) = delete;

private:
    int fd_;
    bool tenu_ = false;
};

} // namespace

WritesHeld::WritesHeld(const ResolvedPath& path)
{
    // Opened for its lock alone: nothing is read through it.
    fd_ = ::open(QFile::encodeName(path.native()).constData(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK);
    if (fd_ < 0)
        return;
    struct ::stat st {};
    if (::fstat(fd_, &st) != 0 || !S_ISREG(st.st_mode)) {
        // What is no plain file is the gate's to name.
        ::close(fd_);
        fd_ = -1;
        return;
    }
    struct ::flock l {};
    l.l_type = F_RDLCK;
    l.l_whence = SEEK_SET;
    while (::fcntl(fd_, F_OFD_SETLKW, &l) != 0) {
        if (errno != EINTR)
            return; // no lock on this file system: as before, the look goes on without it
    }
}

WritesHeld::~WritesHeld()
{
    if (fd_ >= 0)
        ::close(fd_);
}

namespace {

bool retireDuNom(int fd)
{
    struct ::stat st {};
    return ::fstat(fd, &st) == 0 && st.st_nlink == 0;
}

// The write lock taken on the file that stands at its name: one a failed first write took away
// while this write waited for its lock is made again (rouvre) and locked in its turn.
template <class Rouvre>
void verrouilleEnPlace(std::optional<VerrouEcriture>& verrou, const QFile& file, const Rouvre& rouvre)
{
    for (;;) {
        verrou.emplace(file.handle());
        if (!retireDuNom(file.handle()))
            return;
        verrou.reset();
        rouvre();
    }
}

// The file open as fd taken away from its name, under its write lock, when it is still empty and
// still the one at its name. A removal that fails leaves the empty file, which reads as no
// records; the write's failure is said all the same.
void retireVide(int fd, const QString& native)
{
    struct ::stat ouvert {};
    struct ::stat nomme {};
    const QByteArray n = QFile::encodeName(native);
    if (::fstat(fd, &ouvert) != 0 || ouvert.st_size != 0 || ::lstat(n.constData(), &nomme) != 0
        || nomme.st_dev != ouvert.st_dev || nomme.st_ino != ouvert.st_ino)
        return;
    [[maybe_unused]] const int parti = ::unlink(n.constData());
}

} // namespace

RecordReader::RecordReader(int recordLength) : length_(recordLength)
{
    if (recordLength <= 0)
        throw Error(59);
}

RecordReader::RecordReader(const ReadPath& path, int recordLength) : RecordReader(recordLength)
{
    openForReading(stateOf(path.finding()), path.why(), path);
}

void RecordReader::openForReading(FileState state, const Error* why, const ResolvedPath& path)
{
    const QString& native = path.native();
    // Only a missing file is read as empty or made; a cut, odd, closed or overlong one is named.
    if (state != FileState::Absent && state != FileState::Readable)
        throw *why;
    file_.setFileName(native);
    if (state == FileState::Absent) {
        // A missing list is made empty as the program has always made it when it reads one
        // (the forms that follow find it), only where nothing stands; never a file that must
        // hold a record, which would then be read as cut.
        const KnownFile* known = knownFile(path.windows());
        if (known && known->least > 0) {
            absent_ = true;
            return;
        }
        if (file_.open(QIODevice::ReadWrite | QIODevice::Unbuffered | QIODevice::NewOnly)) {
            detail::giveRights(file_.handle(), native, true);
            return;
        }
        const QFileInfo fi(native);
        if (!fi.exists() && !fi.isSymLink()) {
            absent_ = true; // not made (a read-only or missing folder): read as empty
            return;
        }
        // Something took the name meanwhile: it is read as what it is.
        std::unique_ptr<Error> again;
        if (fileState(path, {}, &again) != FileState::Readable)
            throw *again;
    }
    if (file_.open(QIODevice::ReadOnly | QIODevice::Unbuffered))
        return;
    detail::raiseOpenError(native, false);
}

RecordReader::~RecordReader()
{
    file_.close();
}

RecordFile::RecordFile(const WritePath& path, int recordLength)
    : RecordReader(recordLength), winPath_(path.windows()), most_(mostOf(path.windows()).bytes())
{
    // A link out of its folder, a folder or a FIFO at the name is never opened, written through
    // nor made a file of, nor a cut file or one past its bound; only a missing file is made.
    std::unique_ptr<Error> why;
    const FileState state = fileState(path, {}, &why);
    if (state == FileState::NotAFile || state == FileState::Damaged)
        throw *why;
    const QString& native = path.native();
    file_.setFileName(native);
    // Unbuffered: every write reaches the file at once, so its failure is seen at that write
    // and another reader of the same file sees it.
    made_ = state == FileState::Absent;
    if (file_.open(QIODevice::ReadWrite | QIODevice::Unbuffered)) {
        if (made_)
            detail::giveRights(file_.handle(), native, true);
        return;
    }
    made_ = false;
    const int err = errno;
    if (QFileInfo(native).isFile() && file_.open(QIODevice::ReadOnly | QIODevice::Unbuffered))
        return; // a read-only file can still be read; writing it raises 75, naming the file
    detail::raiseOpenError(native, false, err);
}

int RecordReader::count() const
{
    if (absent_)
        return 0;
    if (!file_.isOpen())
        throw Error(BadFileName);
    return static_cast<int>(file_.size() / length_);
}

QByteArray RecordReader::read(int n) const
{
    if (!file_.isOpen() && !absent_)
        throw Error(BadFileName);
    if (n < 1)
        throw Error(63);
    QByteArray rec(length_, '\0');
    if (absent_)
        return rec;
    const qint64 pos = qint64(n - 1) * length_;
    if (pos >= file_.size())
        return rec;
    if (!file_.seek(pos))
        throw Error(PathFileAccessError);
    const qint64 got = file_.read(rec.data(), length_);
    if (got < 0)
        throw Error(PathFileAccessError);
    return rec; // a short last record keeps its zero tail
}

QByteArray RecordReader::readRange(int first, int count) const
{
    if (!file_.isOpen() && !absent_)
        throw Error(BadFileName);
    if (first < 1 || count < 0)
        throw Error(63);
    QByteArray recs(qsizetype(count) * length_, '\0');
    if (absent_ || count == 0)
        return recs;
    const qint64 pos = qint64(first - 1) * length_;
    const qint64 size = file_.size();
    if (pos >= size)
        return recs;
    const qint64 want = std::min<qint64>(recs.size(), size - pos);
    if (!file_.seek(pos))
        throw Error(PathFileAccessError);
    for (qint64 done = 0; done < want;) {
        const qint64 got = file_.read(recs.data() + done, want - done);
        if (got < 0)
            throw Error(PathFileAccessError);
        if (got == 0)
            break; // cut meanwhile: the rest reads as zero, as read() gives it
        done += got;
    }
    return recs;
}

void RecordFile::write(int n, const QByteArray& rec)
{
    writeRecords(n, QByteArrayView(rec).first(qMin<qsizetype>(rec.size(), length_)));
}

void RecordFile::writeRecords(int n, QByteArrayView recs)
{
    if (!file_.isOpen())
        throw Error(BadFileName);
    if (n < 1)
        throw Error(63);
    if (!file_.isWritable())
        throw Error::refused(file_.fileName(), PathFileAccessError);
    QByteArray padded;
    if (const qsizetype partial = recs.size() % length_; partial != 0 || recs.isEmpty()) {
        padded = recs.toByteArray();
        padded.append(length_ - partial, '\0');
        recs = padded;
    }
    std::optional<VerrouEcriture> verrou;
    verrouilleEnPlace(verrou, file_, [this] { reopenIfRemoved(); });
    put(n, recs);
}

int RecordFile::append(const QByteArray& rec)
{
    if (!file_.isOpen())
        throw Error(BadFileName);
    if (!file_.isWritable())
        throw Error::refused(file_.fileName(), PathFileAccessError);
    std::optional<VerrouEcriture> verrou;
    verrouilleEnPlace(verrou, file_, [this] { reopenIfRemoved(); });
    // The length as it is under the lock, not as this program last saw it.
    struct ::stat st {};
    if (::fstat(file_.handle(), &st) != 0)
        throw Error(PathFileAccessError);
    const int n = int(st.st_size / length_) + 1;
    QByteArray data = rec.left(length_);
    if (data.size() < length_)
        data.append(length_ - data.size(), '\0');
    put(n, data);
    return n;
}

// data: whole records, written from record n on.
void RecordFile::put(int n, QByteArrayView data)
{
    const qint64 pos = qint64(n - 1) * length_;
    if (most_ > 0 && pos + data.size() > most_)
        throw Error(63, QStringLiteral("Le fichier ") + winPath_
                            + QStringLiteral(" ne peut pas contenir plus de %1 enregistrements : rien n'y a été écrit. "
                                             "Retirez-en ce qui ne sert plus, puis recommencez.")
                                  .arg(most_ / length_));
    const int fd = file_.handle();
    struct ::stat st {};
    if (::fstat(fd, &st) != 0)
        throw Error(PathFileAccessError);
    const qint64 size = st.st_size;
    const QString& native = file_.fileName();
    int err = 0;
    if (pos > size) {
        // The gap up to the new record is zero-filled explicitly rather than left to the
        // file system.
        const QByteArray zeros(qMin<qint64>(pos - size, 1 << 16), '\0');
        for (qint64 at = size; at < pos && !err;) {
            const qint64 chunk = qMin<qint64>(pos - at, zeros.size());
            err = detail::writeAll(fd, native, zeros.constData(), chunk, at);
            at += chunk;
        }
    }
    if (!err)
        err = detail::writeAll(fd, native, data.constData(), data.size(), pos);
    if (err) {
        // A record the disk could not take whole is not left half added.
        if (pos + data.size() > size) {
            [[maybe_unused]] const int cut = ::ftruncate(fd, size);
        }
        // Nor a file this opening made for it left empty, where no write filled it since.
        if (made_ && size == 0)
            retireVide(fd, native);
        detail::raiseWriteError(err, native);
    }
    made_ = false;
}

// A file that a failed first write took away (this program's or another's, which made it while
// this one had it open or waited for its lock) is made again at its name before the next write:
// a record written into the file gone would be lost. Something else than a plain file put there
// meanwhile is refused.
void RecordFile::reopenIfRemoved()
{
    if (!retireDuNom(file_.handle()))
        return;
    const QString native = file_.fileName();
    detail::refuseOddTarget(native);
    file_.close();
    made_ = !QFileInfo::exists(native);
    if (!file_.open(QIODevice::ReadWrite | QIODevice::Unbuffered)) {
        made_ = false;
        detail::raiseOpenError(native, false);
    }
    if (made_)
        detail::giveRights(file_.handle(), native, true);
}

void RecordFile::resize(int count)
{
    if (!file_.isOpen())
        throw Error(BadFileName);
    if (!file_.isWritable())
        throw Error::refused(file_.fileName(), PathFileAccessError);
    const VerrouEcriture verrou(file_.handle());
    if (::ftruncate(file_.handle(), qint64(qMax(count, 0)) * length_) != 0)
        throw Error(PathFileAccessError);
}

void RecordFile::sync()
{
    if (!file_.isOpen())
        throw Error(BadFileName);
    if (file_.isWritable() && ::fdatasync(file_.handle()) != 0 && errno != EINVAL)
        detail::raiseWriteError(errno, file_.fileName());
}

void RecordReader::close()
{
    file_.close();
    absent_ = false;
}

// ---------------------------------------------------------------------------------------------

QByteArray FieldReader::bytes(int len)
{
    QByteArray out(len, '\0');
    const int avail = qBound(0, int(rec_.size()) - pos_, len);
    if (avail > 0)
        std::memcpy(out.data(), rec_.constData() + pos_, avail);
    pos_ += len;
    return out;
}

QString FieldReader::text(int len, bool trim)
{
    QByteArray b = bytes(len);
    const qsizetype zero = b.indexOf('\0');
    if (zero >= 0)
        b.truncate(zero);
    const QString s = fromAnsi(b);
    return trim ? vb::Trim(s) : s;
}

int16_t FieldReader::int16()
{
    const QByteArray b = bytes(2);
    return qFromLittleEndian<qint16>(b.constData());
}

int32_t FieldReader::int32()
{
    const QByteArray b = bytes(4);
    return qFromLittleEndian<qint32>(b.constData());
}

float FieldReader::float32()
{
    const QByteArray b = bytes(4);
    return qFromLittleEndian<float>(b.constData());
}

double FieldReader::float64()
{
    const QByteArray b = bytes(8);
    return qFromLittleEndian<double>(b.constData());
}

QDateTime FieldReader::date()
{
    return fromDateSerial(float64());
}

int64_t FieldReader::currency()
{
    const QByteArray b = bytes(8);
    return qFromLittleEndian<qint64>(b.constData());
}

// ---------------------------------------------------------------------------------------------

namespace {

template <class T> void put(QByteArray& out, T v)
{
    char buf[sizeof(T)];
    qToLittleEndian<T>(v, buf);
    out.append(buf, sizeof(T));
}

} // namespace

FieldWriter& FieldWriter::text(const QString& s, int len)
{
    QByteArray b = toAnsi(s).left(len);
    if (b.size() < len)
        b.append(len - b.size(), ' ');
    out_ += b;
    return *this;
}

FieldWriter& FieldWriter::int16(int16_t v)
{
    put<qint16>(out_, v);
    return *this;
}

FieldWriter& FieldWriter::int32(int32_t v)
{
    put<qint32>(out_, v);
    return *this;
}

FieldWriter& FieldWriter::float32(float v)
{
    put<float>(out_, v);
    return *this;
}

FieldWriter& FieldWriter::float64(double v)
{
    put<double>(out_, v);
    return *this;
}

FieldWriter& FieldWriter::date(const QDateTime& d)
{
    return float64(toDateSerial(d));
}

FieldWriter& FieldWriter::date(const QDate& d)
{
    return float64(d.isValid() ? double(DateOrigin.daysTo(d)) : 0.0);
}

FieldWriter& FieldWriter::currency(int64_t tenThousandths)
{
    put<qint64>(out_, tenThousandths);
    return *this;
}

FieldWriter& FieldWriter::bytes(const QByteArray& b)
{
    out_ += b;
    return *this;
}

// ---------------------------------------------------------------------------------------------

double toDateSerial(const QDateTime& d)
{
    if (!d.isValid())
        return 0.0;
    const double days = double(DateOrigin.daysTo(d.date()));
    const double frac = d.time().msecsSinceStartOfDay() / 86400000.0;
    return days < 0 ? days - frac : days + frac;
}

QDateTime fromDateSerial(double serial)
{
    QDate day;
    int second = 0;
    if (!splitDateSerial(serial, day, second))
        return QDateTime();
    return QDateTime(day, QTime(0, 0).addSecs(second));
}

bool splitDateSerial(double serial, QDate& day, int& second)
{
    if (!std::isfinite(serial) || std::fabs(serial) > 3e6)
        return false;
    double days = std::trunc(serial);
    qint64 secs = std::llround(std::fabs(serial - days) * 86400.0);
    if (secs >= 86400) { // rounding up to the next midnight
        secs -= 86400;
        days += 1; // the fraction runs forward in the day, before 1899 too
    }
    day = DateOrigin.addDays(qint64(days));
    second = int(secs);
    return true;
}

} // namespace plat
