#include "platform/folderlock.h"
#include "platform/drivemap.h"
#include <QFile>
#include <QFileInfo>
#include <cerrno>
#include <fcntl.h>
#include <map>
#include <sys/file.h>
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

// The folder's second lock, for a whole-folder operation whose lock file this account may only
// read: a flock on the folder itself, which any descriptor takes whole. The operation takes it
// before it looks for the other programs' lock; every program that enters the folder tests it
// after taking its own, so one of the two always sees the other. -1: held by no one here.
int takeFolderWhole(const QByteArray& folder, int& err)
{
    const int fd = ::open(folder.constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) {
        err = errno;
        return -1;
    }
    if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
        err = errno == EWOULDBLOCK ? EAGAIN : errno;
        ::close(fd);
        return -1;
    }
    err = 0;
    return fd;
}

// Whether another program holds the folder's second lock now.
bool folderHeldWhole(const QByteArray& folder)
{
    const int fd = ::open(folder.constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0)
        return false;
    const bool held = ::flock(fd, LOCK_SH | LOCK_NB) != 0 && errno == EWOULDBLOCK;
    ::close(fd); // lets a shared test lock go with it
    return held;
}

} // namespace

struct FolderLock::Entry {
    QString key;
    int fd = -1;
    int wholeFd = -1; // the folder's second lock, held exclusive
    bool writable = false;
    int shared = 0;    // holders of the process in each mode
    int exclusive = 0;
    Mode held = Mode::None;

    ~Entry()
    {
        if (fd >= 0)
            ::close(fd);
        if (wholeFd >= 0)
            ::close(wholeFd);
    }
    void releaseWhole()
    {
        if (wholeFd >= 0)
            ::close(wholeFd);
        wholeFd = -1;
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
    // A lock file this account may only read: held shared, the whole lock taken on the folder
    // itself once no other program holds the file's.
    const bool checkOnly = target == Mode::Exclusive && !e.writable;
    const Mode taken = checkOnly ? Mode::Shared : target;
    const QByteArray folder = QFile::encodeName(native_);
    const Mode before = e.held;
    bool changed = false;
    bool tookWhole = false;
    bool wholeElsewhere = false;
    int err = target == Mode::None || target == e.held ? 0 : refusal;
    if (err == 0 && taken != e.held) {
        if (e.held == Mode::Exclusive)
            writeOperation(e.fd, {});
        struct ::flock l = whole(taken == Mode::Exclusive ? F_WRLCK : taken == Mode::Shared ? F_RDLCK : F_UNLCK);
        err = ::fcntl(e.fd, F_OFD_SETLK, &l) == 0 ? 0 : errno;
        changed = err == 0;
        if (changed && taken == Mode::Exclusive)
            writeOperation(e.fd, operation);
    }
    // A program entering the folder yields to a whole-folder operation held on the folder.
    if (err == 0 && before == Mode::None && taken != Mode::None && folderHeldWhole(folder)) {
        err = EAGAIN;
        wholeElsewhere = true;
    }
    bool checked = false;
    if (err == 0 && checkOnly && e.wholeFd < 0) {
        int werr = 0;
        // Another program's test of the folder lasts an instant.
        for (int essai = 0; essai < 5; ++essai) {
            e.wholeFd = takeFolderWhole(folder, werr);
            if (werr != EAGAIN)
                break;
            ::usleep(2000);
        }
        tookWhole = e.wholeFd >= 0;
        if (werr == EAGAIN) {
            err = EAGAIN;
            wholeElsewhere = true;
        } else {
            // Any other holder of the file's lock is one a whole lock would meet.
            struct ::flock l = whole(F_WRLCK);
            if (::fcntl(e.fd, F_OFD_GETLK, &l) != 0)
                err = errno;
            else if (l.l_type != F_UNLCK)
                err = EAGAIN;
            else
                checked = !tookWhole; // the folder takes no lock: only checked
        }
    }
    if (err != 0) {
        if (tookWhole)
            e.releaseWhole();
        if (changed) {
            if (taken == Mode::Exclusive)
                writeOperation(e.fd, {});
            struct ::flock l = whole(before == Mode::Exclusive ? F_WRLCK : before == Mode::Shared ? F_RDLCK : F_UNLCK);
            ::fcntl(e.fd, F_OFD_SETLK, &l);
        }
        e.count(mode, -1);
        e.count(mode_, +1);
        if (wholeElsewhere)
            return Result::HeldExclusive;
        if (err == EAGAIN || err == EACCES) {
            struct ::flock l = whole(F_WRLCK);
            if (::fcntl(e.fd, F_OFD_GETLK, &l) == 0 && l.l_type == F_RDLCK && !folderHeldWhole(folder))
                return Result::HeldShared;
            return Result::HeldExclusive;
        }
        error_ = err;
        return Result::Unsupported;
    }
    if (!checkOnly)
        e.releaseWhole();
    e.held = taken;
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
