#include "platform/folderlock.h"
#include "platform/drivemap.h"
#include <QFile>
#include <QFileInfo>
#include <cerrno>
#include <fcntl.h>
#include <map>
#include <sys/stat.h>
#include <unistd.h>

namespace plat {

namespace {

const char* const LockName = ".perlinor-verrou";
int refusal = 0;
constexpr mode_t EveryAccount = 0666;
constexpr qint64 LongestName = 512;

// Every account that can write the folder may then hold the lock whole: the umask is undone,
// and a file this account owns is mended when it was made otherwise.
bool openForWriting(int fd)
{
    struct ::stat st {};
    if (::fstat(fd, &st) != 0)
        return false;
    if ((st.st_mode & EveryAccount) != EveryAccount && st.st_uid == ::geteuid())
        ::fchmod(fd, EveryAccount);
    return true;
}

// The lock file opened for writing where this account may, else for reading (writable false);
// -1 with errno saying why neither: the folder read-only or full, the file unreadable.
int openLockFile(const QByteArray& path, bool& writable)
{
    writable = true;
    int fd = ::open(path.constData(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, EveryAccount);
    if (fd >= 0 && openForWriting(fd))
        return fd;
    const int made = errno;
    if (fd >= 0)
        ::close(fd);
    fd = ::open(path.constData(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW);
    if (fd < 0) {
        // No file at all: why it could not be made is the cause.
        if (errno == ENOENT)
            errno = made;
        return -1;
    }
    // Read-only to this account but its own (0444): mended, then opened again for writing.
    struct ::stat st {};
    if (::fstat(fd, &st) == 0 && st.st_uid == ::geteuid() && ::fchmod(fd, EveryAccount) == 0) {
        const int w = ::open(path.constData(), O_RDWR | O_CLOEXEC | O_NOFOLLOW);
        if (w >= 0) {
            ::close(fd);
            return w;
        }
    }
    writable = false;
    return fd;
}

// What the whole lock's holder does, written in the file while it holds it. The file holds no
// data: a failed write only leaves a waiting program without the operation's name.
void writeOperation(int fd, const QString& operation)
{
    const QByteArray b = operation.toUtf8().left(LongestName);
    if (::ftruncate(fd, 0) == 0 && !b.isEmpty())
        (void)!::pwrite(fd, b.constData(), size_t(b.size()), 0);
}

} // namespace

struct FolderLock::Entry {
    QString key;
    int fd = -1;
    bool writable = false;
    int shared = 0;    // holders of the process in each mode
    int exclusive = 0;
    Mode held = Mode::None;

    ~Entry()
    {
        if (fd >= 0)
            ::close(fd);
    }
    Mode wanted() const { return exclusive > 0 ? Mode::Exclusive : shared > 0 ? Mode::Shared : Mode::None; }
    void count(Mode m, int delta)
    {
        if (m == Mode::Shared)
            shared += delta;
        else if (m == Mode::Exclusive)
            exclusive += delta;
    }
};

namespace {

std::map<QString, std::weak_ptr<FolderLock::Entry>>& entries()
{
    static std::map<QString, std::weak_ptr<FolderLock::Entry>> map;
    return map;
}

struct ::flock whole(short type)
{
    struct ::flock l {};
    l.l_type = type;
    l.l_whence = SEEK_SET;
    l.l_start = 0;
    l.l_len = 0;
    l.l_pid = 0;
    return l;
}

} // namespace

FolderLock::FolderLock(const QString& winFolder)
{
    QString native = DriveMap::instance().resolve(winFolder);
    const QFileInfo fi(native);
    native_ = fi.exists() ? fi.canonicalFilePath() : fi.absoluteFilePath();
}

FolderLock::~FolderLock()
{
    lock(Mode::None);
}

QString FolderLock::fileName()
{
    return QLatin1String(LockName);
}

void FolderLock::simulateRefusal(int err)
{
    refusal = err;
}

FolderLock::Result FolderLock::lock(Mode mode, const QString& operation)
{
    if (mode == mode_)
        return Result::Taken;
    if (!entry_) {
        auto& map = entries();
        if (auto e = map[native_].lock()) {
            entry_ = e;
        } else {
            auto n = std::make_shared<Entry>();
            n->key = native_;
            const QByteArray path = QFile::encodeName(native_ + u'/' + QLatin1String(LockName));
            n->fd = openLockFile(path, n->writable);
            if (n->fd < 0) {
                error_ = errno;
                return mode == Mode::None ? Result::Taken : Result::Unsupported;
            }
            map[native_] = n;
            entry_ = n;
        }
    }
    Entry& e = *entry_;
    e.count(mode_, -1);
    e.count(mode, +1);
    const Mode target = e.wanted();
    // A lock file this account may only read: held shared, the whole lock only checked.
    const bool checkOnly = target == Mode::Exclusive && !e.writable;
    const Mode taken = checkOnly ? Mode::Shared : target;
    bool checked = false;
    if (target != e.held) {
        int err = target == Mode::None ? 0 : refusal;
        if (err == 0 && taken != e.held) {
            if (e.held == Mode::Exclusive)
                writeOperation(e.fd, {});
            struct ::flock l = whole(taken == Mode::Exclusive ? F_WRLCK : taken == Mode::Shared ? F_RDLCK : F_UNLCK);
            err = ::fcntl(e.fd, F_OFD_SETLK, &l) == 0 ? 0 : errno;
            if (err == 0 && taken == Mode::Exclusive)
                writeOperation(e.fd, operation);
        }
        if (err == 0 && checkOnly) {
            // Any other holder is one a whole lock would meet.
            struct ::flock l = whole(F_WRLCK);
            if (::fcntl(e.fd, F_OFD_GETLK, &l) != 0) {
                err = errno;
            } else if (l.l_type != F_UNLCK) {
                if (e.held == Mode::None) {
                    struct ::flock u = whole(F_UNLCK);
                    ::fcntl(e.fd, F_OFD_SETLK, &u);
                }
                err = EAGAIN;
            } else {
                checked = true;
            }
        }
        if (err != 0) {
            e.count(mode, -1);
            e.count(mode_, +1);
            if (err == EAGAIN || err == EACCES) {
                struct ::flock l = whole(F_WRLCK);
                if (::fcntl(e.fd, F_OFD_GETLK, &l) == 0 && l.l_type == F_RDLCK)
                    return Result::HeldShared;
                return Result::HeldExclusive;
            }
            error_ = err;
            return Result::Unsupported;
        }
        e.held = taken;
    }
    mode_ = mode;
    if (mode_ == Mode::None)
        entry_.reset();
    if (checked) {
        error_ = EACCES;
        return Result::Checked;
    }
    return Result::Taken;
}

QString FolderLock::operationOfHolder() const
{
    QFile f(native_ + u'/' + QLatin1String(LockName));
    if (!f.open(QIODevice::ReadOnly))
        return {};
    return QString::fromUtf8(f.read(LongestName)).trimmed();
}

} // namespace plat
