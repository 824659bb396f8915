#include "platform/fsdetail.h"
#include "platform/error.h"
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>
#include <cerrno>
#include <cstdio>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <utility>
#include <vector>

namespace plat {

namespace {

struct SpaceLimit {
    QString prefix; // native folder, ending with "/"
    qint64 left;
};

std::vector<SpaceLimit>& spaceLimits()
{
    static std::vector<SpaceLimit> limits;
    return limits;
}

qint64* spaceLeft(const QString& native)
{
    for (SpaceLimit& l : spaceLimits())
        if (native.startsWith(l.prefix))
            return &l.left;
    return nullptr;
}

} // namespace

namespace detail {

void limitSpace(const QString& nativeFolder, qint64 bytes)
{
    QString prefix = QDir::cleanPath(nativeFolder);
    if (!prefix.endsWith(u'/'))
        prefix += u'/';
    auto& limits = spaceLimits();
    for (auto l = limits.begin(); l != limits.end(); ++l)
        if (l->prefix == prefix) {
            if (bytes < 0)
                limits.erase(l);
            else
                l->left = bytes;
            return;
        }
    if (bytes >= 0)
        limits.push_back({prefix, bytes});
}

void raiseOpenError(const QString& native, bool mustExist)
{
    const QFileInfo fi(native);
    if (!fi.dir().exists())
        throw Error(PathNotFound);
    if (!fi.exists()) {
        if (mustExist)
            throw Error(FileNotFound);
        throw Error(QFileInfo(fi.absolutePath()).isWritable() ? PathFileAccessError : PermissionDenied);
    }
    if (fi.isDir())
        throw Error(PathFileAccessError);
    throw Error(PermissionDenied);
}

int writeErrorNumber(int err)
{
    // A file-size limit stops a write as a full disk does.
    if (err == ENOSPC || err == EDQUOT || err == EFBIG)
        return 61;
    return PathFileAccessError;
}

void raiseWriteError(int err)
{
    throw Error(writeErrorNumber(err));
}

int writeAll(int fd, const QString& native, const char* data, qint64 size, qint64 pos)
{
    if (qint64* left = spaceLeft(native)) {
        if (*left < size)
            return ENOSPC;
        *left -= size;
    }
    for (qint64 done = 0; done < size;) {
        const ssize_t n = pos < 0 ? ::write(fd, data + done, size_t(size - done))
                                  : ::pwrite(fd, data + done, size_t(size - done), off_t(pos + done));
        if (n < 0) {
            if (errno == EINTR)
                continue;
            return errno;
        }
        if (n == 0)
            return EIO;
        done += n;
    }
    return 0;
}

void releaseSpace(const QString& native, qint64 bytes)
{
    if (qint64* left = spaceLeft(native))
        *left += bytes;
}

// ---------------------------------------------------------------------------------------------

namespace {

QByteArray encoded(const QString& native)
{
    return QFile::encodeName(native);
}

} // namespace

NewFile NewFile::beside(const QString& nativeTarget)
{
    const QFileInfo fi(nativeTarget);
    const QString base = fi.absolutePath() + QStringLiteral("/.") + fi.fileName() + u'.';
    for (int attempt = 0; attempt < 100; ++attempt) {
        const QString path = base + QString::number(QRandomGenerator::global()->generate() % 1000000u);
        const int fd = ::open(encoded(path).constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
        if (fd < 0) {
            if (errno == EEXIST)
                continue;
            raiseOpenError(path, false);
        }
        NewFile f(path, fd);
        struct stat st;
        if (::stat(encoded(nativeTarget).constData(), &st) == 0 && S_ISREG(st.st_mode))
            ::fchmod(fd, st.st_mode & 07777);
        return f;
    }
    throw Error(PathFileAccessError);
}

NewFile NewFile::named(const QString& native)
{
    const int fd = ::open(encoded(native).constData(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666);
    if (fd < 0)
        raiseOpenError(native, false);
    return NewFile(native, fd);
}

NewFile::NewFile(NewFile&& other) noexcept
    : path_(std::move(other.path_)), fd_(std::exchange(other.fd_, -1)), written_(other.written_),
      kept_(std::exchange(other.kept_, true))
{
}

NewFile::~NewFile()
{
    if (!kept_)
        discard();
}

void NewFile::discard() noexcept
{
    if (fd_ >= 0)
        ::close(fd_);
    fd_ = -1;
    if (::unlink(encoded(path_).constData()) == 0)
        releaseSpace(path_, written_);
    kept_ = true;
}

void NewFile::fail(int err)
{
    discard();
    raiseWriteError(err);
}

void NewFile::write(const char* data, qint64 size)
{
    if (fd_ < 0)
        fail(EBADF);
    if (const int err = writeAll(fd_, path_, data, size))
        fail(err);
    written_ += size;
}

void NewFile::finish()
{
    if (fd_ < 0)
        return;
    // What the disk could not take shows at the latest here: the bytes are forced out and
    // the file's size on disk must be what was written.
    if (::fdatasync(fd_) != 0 && errno != EINVAL)
        fail(errno);
    struct stat st;
    if (::fstat(fd_, &st) != 0)
        fail(errno);
    if (st.st_size != written_)
        fail(ENOSPC);
    const int fd = std::exchange(fd_, -1);
    if (::close(fd) != 0)
        fail(errno);
}

void NewFile::keep()
{
    finish();
    kept_ = true;
}

void NewFile::replace(const QString& nativeTarget)
{
    finish();
    if (std::rename(encoded(path_).constData(), encoded(nativeTarget).constData()) != 0) {
        const int err = errno;
        discard();
        throw Error(err == EACCES || err == EPERM ? PermissionDenied : PathFileAccessError);
    }
    kept_ = true;
}

} // namespace detail
} // namespace plat
