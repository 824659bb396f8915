#include "platform/fsdetail.h"
#include "platform/error.h"
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>
#include <QRegularExpression>
#include <cerrno>
#include <cstdio>
#include <dirent.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/syscall.h>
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

std::vector<detail::SpaceUse>* spaceUses = nullptr;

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

void noteSpaceUse(std::vector<SpaceUse>* uses)
{
    spaceUses = uses;
}

void raiseOpenError(const QString& native, bool mustExist, int err)
{
    const QFileInfo fi(native);
    if (!fi.dir().exists())
        throw Error(PathNotFound);
    if (!fi.exists()) {
        if (mustExist)
            throw Error(FileNotFound);
        // The file was to be made: why the system refused it is the cause, said as a write's.
        throw Error::creationFailure(native, err);
    }
    if (fi.isDir())
        throw Error::notAFile(native, QStringLiteral("un dossier"), !mustExist);
    if (!mustExist && (err == ENOSPC || err == EDQUOT || err == EFBIG))
        throw Error::diskFull(native);
    throw Error::refused(native);
}

QString oddEntry(const QString& native)
{
    struct ::stat st {};
    if (::lstat(QFile::encodeName(native).constData(), &st) != 0 || S_ISREG(st.st_mode))
        return {};
    if (S_ISLNK(st.st_mode))
        return QStringLiteral("un lien vers ") + QFileInfo(native).symLinkTarget();
    if (S_ISDIR(st.st_mode))
        return QStringLiteral("un dossier");
    return QStringLiteral("un tube ou un périphérique, pas un fichier");
}

void refuseOddTarget(const QString& native)
{
    if (const QString what = oddEntry(native); !what.isEmpty())
        throw Error::notAFile(native, what, true);
}

void raiseWriteError(int err, const QString& native)
{
    throw Error::writeFailure(native, err);
}

int writeAll(int fd, const QString& native, const char* data, qint64 size, qint64 pos)
{
    if (qint64* left = spaceLeft(native)) {
        if (spaceUses)
            spaceUses->push_back({native, size});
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
    if (qint64* left = spaceLeft(native)) {
        *left += bytes;
        if (spaceUses)
            spaceUses->push_back({native, -bytes});
    }
}

// ---------------------------------------------------------------------------------------------

namespace {

QByteArray encoded(const QString& native)
{
    return QFile::encodeName(native);
}

} // namespace

namespace {

// What a file written at nativeTarget is given: the mode and group of the file it replaces, else
// the folder's rights less execution and the folder's group, as a set-group-ID folder gives it,
// so that a school's group keeps its access whichever account writes first. The group is given
// where the system lets this account give it (the account belongs to it): elsewhere the file
// keeps the group the system made it with.
struct Rights {
    mode_t mode = 0666;
    gid_t group = gid_t(-1);
};

Rights rightsFor(const QString& nativeTarget, bool replacing)
{
    struct stat st;
    if (replacing && ::stat(encoded(nativeTarget).constData(), &st) == 0 && S_ISREG(st.st_mode))
        return {mode_t(st.st_mode & 0777), st.st_gid};
    if (::stat(encoded(QFileInfo(nativeTarget).absolutePath()).constData(), &st) == 0 && S_ISDIR(st.st_mode))
        return {mode_t(0666 & st.st_mode), st.st_gid};
    return {};
}

} // namespace

void giveRights(int fd, const QString& nativeTarget, bool made) noexcept
{
    try {
        const Rights r = rightsFor(nativeTarget, !made);
        struct stat st;
        if (::fstat(fd, &st) != 0)
            return;
        if (r.group != gid_t(-1) && r.group != st.st_gid)
            (void)!::fchown(fd, uid_t(-1), r.group);
        // After the group: a change of group may drop the set-group bit, never the rest.
        ::fchmod(fd, r.mode);
    } catch (...) {
        // a name that cannot be encoded keeps what the system gave
    }
}

void giveRights(const QString& native, const QString& nativeTarget) noexcept
{
    try {
        const Rights r = rightsFor(nativeTarget, true);
        const QByteArray path = encoded(native);
        struct stat st;
        if (::lstat(path.constData(), &st) != 0 || !S_ISREG(st.st_mode))
            return;
        if (r.group != gid_t(-1) && r.group != st.st_gid)
            (void)!::chown(path.constData(), uid_t(-1), r.group);
        if ((st.st_mode & 07777) != r.mode)
            ::chmod(path.constData(), r.mode);
    } catch (...) {
        // The file stands and keeps its rights: only another account's access is lost, which its opening
        // says.
    }
}

void giveFolderRights(const QString& nativeFolder) noexcept
{
    try {
        const QByteArray path = encoded(QDir::cleanPath(nativeFolder));
        struct stat parent, own;
        if (::stat(encoded(QFileInfo(QDir::cleanPath(nativeFolder)).absolutePath()).constData(), &parent) != 0
            || ::lstat(path.constData(), &own) != 0 || !S_ISDIR(own.st_mode))
            return;
        if (parent.st_gid != own.st_gid)
            (void)!::chown(path.constData(), uid_t(-1), parent.st_gid);
        // The set-group-ID bit too, so that what is made inside takes the group as well (the
        // system keeps it only where the folder's group is one of this account's).
        ::chmod(path.constData(), parent.st_mode & (0777 | S_ISGID));
    } catch (...) {
        // The folder stands and keeps its rights: only another account's access is lost, which its opening
        // says.
    }
}

int renameNative(const QString& from, const QString& to, bool noReplace)
{
    const QByteArray a = encoded(from);
    const QByteArray b = encoded(to);
    // The system call itself: the library's wrapper makes another call when there is no flag,
    // and one call for every rename is what a test kills at.
    if (::syscall(SYS_renameat2, AT_FDCWD, a.constData(), AT_FDCWD, b.constData(),
                  noReplace ? RENAME_NOREPLACE : 0u)
        == 0)
        return 0;
    const int err = errno;
    if (err == ENOSYS && !noReplace)
        return std::rename(a.constData(), b.constData()) == 0 ? 0 : errno;
    if (!noReplace || (err != EINVAL && err != ENOSYS))
        return err;
    // A file system without the flag: a link fails on an existing target just the same.
    if (::link(a.constData(), b.constData()) != 0)
        return errno;
    ::unlink(a.constData());
    return 0;
}

void keepUnder(const QString& native, const QString& keptNative)
{
    if (::link(encoded(native).constData(), encoded(keptNative).constData()) == 0)
        return;
    const int err = errno;
    if (err == EEXIST)
        refuseOddTarget(keptNative);
    if (err == ENOENT || err == EEXIST)
        throw Error(err == ENOENT ? FileNotFound : FileAlreadyExists);
    if (err != EPERM && err != EXDEV && err != EOPNOTSUPP && err != EMLINK && err != ENOSYS)
        raiseWriteError(err, keptNative);
    // No links here: a copy, complete on disk before it takes the name.
    QFile in(native);
    if (!in.open(QIODevice::ReadOnly))
        raiseOpenError(native, true);
    NewFile out = NewFile::besideNative(keptNative);
    out.copyFrom(in);
    out.finish();
    if (const int e = renameNative(out.path(), keptNative, true)) {
        if (e == EEXIST)
            throw Error(FileAlreadyExists);
        raiseWriteError(e, keptNative);
    }
    out.keep();
}

bool sameFile(const QString& a, const QString& b)
{
    struct stat sa, sb;
    return ::stat(encoded(a).constData(), &sa) == 0 && ::stat(encoded(b).constData(), &sb) == 0
        && sa.st_dev == sb.st_dev && sa.st_ino == sb.st_ino;
}

void syncFolder(const QString& nativeFolder) noexcept
{
    const int fd = ::open(encoded(nativeFolder).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0)
        return;
    ::fsync(fd);
    ::close(fd);
}

bool isOwnTemporaryName(const QString& fileName)
{
    static const QRegularExpression pattern(QStringLiteral("^\\..+\\.[0-9]{6}$"));
    return pattern.match(fileName).hasMatch();
}

int removeOwnTemporaries(const QString& nativeFolder) noexcept
{
    int removed = 0;
    try {
        const QStringList names =
            QDir(nativeFolder).entryList(QDir::Files | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
        for (const QString& name : names) {
            if (!isOwnTemporaryName(name))
                continue;
            const QByteArray path = encoded(nativeFolder + u'/' + name);
            const int fd = ::open(path.constData(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC);
            if (fd < 0)
                continue;
            // A write still going on holds its lock: its file is not a leftover.
            if (::flock(fd, LOCK_EX | LOCK_NB) == 0 && ::unlink(path.constData()) == 0)
                ++removed;
            ::close(fd);
        }
        // A database built under such a name (a conversion's) leaves SQLite's journal beside it:
        // once its database is gone, nothing plays it.
        static const QString suffix = QStringLiteral("-journal");
        for (const QString& name : names) {
            if (!name.endsWith(suffix) || !isOwnTemporaryName(name.chopped(suffix.size())))
                continue;
            const QString base = nativeFolder + u'/' + name.chopped(suffix.size());
            if (!QFileInfo::exists(base) && ::unlink(encoded(nativeFolder + u'/' + name).constData()) == 0)
                ++removed;
        }
    } catch (...) {
        // a folder that cannot be listed keeps what it holds
    }
    return removed;
}

namespace {

constexpr int LockFileFlags = O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK;

// Only a plain file at the name is a lock file: a folder, a link, a FIFO or a device there is
// never kept open nor changed (EEXIST). O_NONBLOCK above keeps a FIFO from stopping the open; it
// is taken off what is kept.
int keptIfPlain(int fd)
{
    struct ::stat st {};
    const int err = ::fstat(fd, &st) != 0 ? errno : S_ISREG(st.st_mode) ? 0 : EEXIST;
    if (err != 0) {
        ::close(fd);
        errno = err;
        return -1;
    }
    ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) & ~O_NONBLOCK);
    return fd;
}

// A refusal of the open itself that says the name holds no plain file.
int notPlain(int err)
{
    return err == ELOOP || err == EISDIR || err == ENXIO ? EEXIST : err;
}

} // namespace

bool stillAtName(int fd, const QByteArray& path)
{
    struct ::stat held {};
    struct ::stat named {};
    return ::fstat(fd, &held) == 0 && ::lstat(path.constData(), &named) == 0 && held.st_dev == named.st_dev
        && held.st_ino == named.st_ino;
}

int openLockFile(const QByteArray& path, bool& writable)
{
    writable = false;
    struct ::stat st {};
    if (::lstat(path.constData(), &st) == 0 && !S_ISREG(st.st_mode)) {
        errno = EEXIST;
        return -1;
    }
    int fd = ::open(path.constData(), O_RDWR | O_CREAT | LockFileFlags, 0666);
    if (fd >= 0) {
        if ((fd = keptIfPlain(fd)) < 0)
            return -1;
        // Every account that can write the folder may then hold the lock whole: the umask is
        // undone, and a file this account owns is mended when it was made otherwise.
        if (::fstat(fd, &st) == 0 && (st.st_mode & 0666) != 0666 && st.st_uid == ::geteuid())
            ::fchmod(fd, 0666);
        writable = true;
        return fd;
    }
    const int made = notPlain(errno);
    if (made == EEXIST) {
        errno = made;
        return -1;
    }
    fd = ::open(path.constData(), O_RDONLY | LockFileFlags);
    if (fd < 0) {
        // No file at all: why it could not be made is the cause.
        errno = errno == ENOENT ? made : notPlain(errno);
        return -1;
    }
    if ((fd = keptIfPlain(fd)) < 0)
        return -1;
    // Read-only to this account but its own (0444): mended, then opened again for writing.
    if (::fstat(fd, &st) == 0 && st.st_uid == ::geteuid() && ::fchmod(fd, 0666) == 0) {
        const int w = ::open(path.constData(), O_RDWR | LockFileFlags);
        if (w >= 0) {
            ::close(fd);
            if ((fd = keptIfPlain(w)) < 0)
                return -1;
            writable = true;
        }
    }
    return fd;
}

} // namespace detail

// The checked write of a new file, public by native name (nativefiles.h).
namespace native {
using namespace detail;

void NewFile::copyFrom(QFile& in)
{
    qint64 copied = 0;
    QByteArray buf;
    while (!(buf = in.read(1 << 16)).isEmpty()) {
        write(buf);
        copied += buf.size();
    }
    if (in.error() != QFileDevice::NoError || copied != in.size())
        throw Error(PathFileAccessError);
}

NewFile NewFile::besideNative(const QString& nativeTarget)
{
    const QFileInfo fi(nativeTarget);
    const QString base = fi.absolutePath() + QStringLiteral("/.") + fi.fileName() + u'.';
    for (int attempt = 0; attempt < 100; ++attempt) {
        const QString path =
            base + QStringLiteral("%1").arg(QRandomGenerator::global()->generate() % 1000000u, 6, 10, QLatin1Char('0'));
        const int fd = ::open(encoded(path).constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
        if (fd < 0) {
            const int err = errno;
            if (err == EEXIST)
                continue;
            raiseOpenError(path, false, err);
        }
        // A cleaning that took the name between the open and the lock leaves it unlinked: another
        // name is taken then.
        struct stat own;
        if (::flock(fd, LOCK_EX) != 0 || ::fstat(fd, &own) != 0 || own.st_nlink == 0) {
            ::close(fd);
            continue;
        }
        NewFile f(path, fd);
        detail::giveRights(fd, nativeTarget);
        return f;
    }
    throw Error(PathFileAccessError);
}

NewFile NewFile::namedNative(const QString& native)
{
    // Emptied in place: never through a link, nor a FIFO that would hold the open.
    refuseOddTarget(native);
    const bool made = !QFileInfo::exists(native);
    const int fd = ::open(encoded(native).constData(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666);
    if (fd < 0)
        raiseOpenError(native, false, errno);
    if (made)
        detail::giveRights(fd, native, true);
    return NewFile(native, fd);
}

NewFile::NewFile(NewFile&& other) noexcept
    : path_(std::move(other.path_)), fd_(std::exchange(other.fd_, -1)), written_(other.written_),
      kept_(std::exchange(other.kept_, true)), finished_(other.finished_)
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
    raiseWriteError(err, path_);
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
    if (fd_ < 0 || finished_)
        return;
    // What the disk could not take shows at the latest here: the bytes are forced out and
    // the file's size on disk must be what was written. The file stays open, and so locked,
    // until it has its name.
    if (::fdatasync(fd_) != 0 && errno != EINVAL)
        fail(errno);
    struct stat st;
    if (::fstat(fd_, &st) != 0)
        fail(errno);
    if (st.st_size != written_)
        fail(ENOSPC);
    finished_ = true;
}

void NewFile::close()
{
    if (fd_ < 0)
        return;
    const int fd = std::exchange(fd_, -1);
    if (::close(fd) != 0)
        fail(errno);
}

void NewFile::keep()
{
    finish();
    close();
    kept_ = true;
}

void NewFile::replaceAt(const QString& nativeTarget)
{
    finish();
    // Looked at again at the last moment: what was made there meanwhile is not taken either.
    try {
        refuseOddTarget(nativeTarget);
    } catch (const Error&) {
        discard();
        throw;
    }
    if (const int err = renameNative(path_, nativeTarget))
        failPlacing(err, nativeTarget);
    placed(nativeTarget);
}

bool NewFile::placeAt(const QString& nativeTarget)
{
    finish();
    if (const int err = renameNative(path_, nativeTarget, true)) {
        if (err != EEXIST)
            failPlacing(err, nativeTarget);
        discard();
        // A file made meanwhile is kept without a word; what is no file is named.
        refuseOddTarget(nativeTarget);
        return false;
    }
    placed(nativeTarget);
    return true;
}

void NewFile::failPlacing(int err, const QString& nativeTarget)
{
    discard();
    if (err == EACCES || err == EPERM)
        throw Error::refused(QFileInfo(nativeTarget).absolutePath());
    // The new file is given up: the one at the name, if any, stays as it was.
    throw Error::placingFailure(nativeTarget, err);
}

void NewFile::placed(const QString& nativeTarget)
{
    path_ = nativeTarget;
    kept_ = true;
    if (fd_ >= 0)
        ::close(std::exchange(fd_, -1));
}

} // namespace native
} // namespace plat
