#include "platform/folderlock.h"
#include "platform/contract.h"
#include "platform/drivemap.h"
#include "platform/fsdetail.h"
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
int folderRefusal = 0;
constexpr qint64 LongestName = 512;
using detail::openLockFile;

// What the whole lock's holder does, written in the file while it holds it. The file holds no
// data: a failed write only leaves a waiting program without the operation's name.
void writeOperation(int fd, const QString& operation)
{
    const QByteArray b = operation.toUtf8().left(LongestName);
    if (::ftruncate(fd, 0) == 0 && !b.isEmpty())
        (void)!::pwrite(fd, b.constData(), size_t(b.size()), 0);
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

// 0, or the errno of a refusal (EAGAIN or EACCES: another holder).
int setLock(int fd, short type)
{
    struct ::flock l = whole(type);
    return ::fcntl(fd, F_OFD_SETLK, &l) == 0 ? 0 : errno;
}

// What another open file description holds that a write lock would meet: F_RDLCK, F_WRLCK or
// F_UNLCK; -1 with errno when it cannot be said.
short otherLock(int fd)
{
    struct ::flock l = whole(F_WRLCK);
    if (::fcntl(fd, F_OFD_GETLK, &l) != 0)
        return -1;
    return l.l_type;
}

// The folder's own locks, which need only the right to read it: an OFD lock held shared by every
// session (a directory takes no write lock), and a flock held exclusive by a whole-folder
// operation.
int setFolderLock(int dirFd, short type)
{
    return folderRefusal != 0 && type != F_UNLCK ? folderRefusal : setLock(dirFd, type);
}

int takeFolderWhole(int dirFd)
{
    if (folderRefusal != 0)
        return folderRefusal;
    if (::flock(dirFd, LOCK_EX | LOCK_NB) == 0)
        return 0;
    return errno == EWOULDBLOCK ? EAGAIN : errno;
}

// Whether another program holds the folder's flock whole now.
bool folderHeldWhole(const QByteArray& folder)
{
    if (folderRefusal != 0)
        return false;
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
    QByteArray folder;
    int fd = -1;               // the lock file; -1 where this account may not even read it
    int dirFd = -1;            // the folder, read-only; -1 where it cannot be opened
    bool writable = false;     // the lock file opened for writing
    bool folderShared = false; // the folder's OFD lock held shared
    bool folderWhole = false;  // the folder's flock held exclusive
    int shared = 0;            // holders of the process in each mode
    int exclusive = 0;
    Mode held = Mode::None;

    ~Entry()
    {
        if (fd >= 0)
            ::close(fd);
        if (dirFd >= 0)
            ::close(dirFd);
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

using Entry = FolderLock::Entry;

std::map<QString, std::weak_ptr<Entry>>& entries()
{
    static std::map<QString, std::weak_ptr<Entry>> map;
    return map;
}

// What the held mode's invariants say is held.
[[maybe_unused]] bool consistent(const Entry& e)
{
    switch (e.held) {
    case FolderLock::Mode::None:
        return !e.folderShared && !e.folderWhole;
    case FolderLock::Mode::Shared:
        return !e.folderWhole && (e.fd >= 0 || e.folderShared);
    case FolderLock::Mode::Exclusive:
        return e.fd >= 0 || e.folderShared;
    }
    return false;
}

// Checked at each move in debug and sanitizer builds (both of which the tests run); compiled
// away elsewhere.
void checkInvariants([[maybe_unused]] const Entry& e)
{
    PERLINOR_CONTRACT(consistent(e), "FolderLock: what is held on %s breaks the invariants of its mode %d",
                      e.folder.constData(), int(e.held));
}

void dropWhole(Entry& e)
{
    if (e.folderWhole)
        ::flock(e.dirFd, LOCK_UN);
    e.folderWhole = false;
}

void release(Entry& e)
{
    if (e.held == FolderLock::Mode::Exclusive && e.writable)
        writeOperation(e.fd, {});
    if (e.fd >= 0)
        setLock(e.fd, F_UNLCK);
    if (e.folderShared)
        setLock(e.dirFd, F_UNLCK);
    e.folderShared = false;
    dropWhole(e);
    e.held = FolderLock::Mode::None;
}

// From exclusive to shared: the file's write lock made a read lock in one call.
void downgrade(Entry& e)
{
    if (e.writable) {
        writeOperation(e.fd, {});
        setLock(e.fd, F_RDLCK);
    }
    dropWhole(e);
    e.held = FolderLock::Mode::Shared;
}

// Who holds what stopped this program: a whole-folder operation, or sessions only.
FolderLock::Result heldBy(const Entry& e)
{
    if (folderHeldWhole(e.folder) || (e.fd >= 0 && otherLock(e.fd) == F_WRLCK))
        return FolderLock::Result::HeldExclusive;
    return FolderLock::Result::HeldShared;
}

// A session enters: its marks taken first (the file's read lock, the folder's), then the
// whole-folder operations' flock tested, which they take before they look at the marks.
FolderLock::Result enter(Entry& e, int& err)
{
    err = 0;
    if (e.fd >= 0 && (err = setLock(e.fd, F_RDLCK)) != 0)
        return err == EAGAIN || err == EACCES ? heldBy(e) : FolderLock::Result::Unsupported;
    if (e.dirFd >= 0) {
        const int ferr = setFolderLock(e.dirFd, F_RDLCK);
        e.folderShared = ferr == 0;
        if (ferr != 0 && e.fd < 0) {
            // Neither the lock file nor the folder: nothing is held, for want of reading the file.
            err = EACCES;
            return FolderLock::Result::Unsupported;
        }
    }
    e.held = FolderLock::Mode::Shared;
    if (folderHeldWhole(e.folder)) {
        release(e);
        return FolderLock::Result::HeldExclusive;
    }
    return FolderLock::Result::Taken;
}

// A whole-folder operation, from none or shared: the folder's flock taken first, then the file's
// lock, then no other session's mark may stand. A refusal leaves what was held before.
FolderLock::Result takeWhole(Entry& e, const QString& operation, int& err)
{
    using R = FolderLock::Result;
    const FolderLock::Mode before = e.held;
    err = 0;
    bool noFlock = e.dirFd < 0;
    if (!noFlock) {
        err = takeFolderWhole(e.dirFd);
        e.folderWhole = err == 0;
        if (err != 0 && err != EAGAIN) {
            noFlock = true;
            err = 0;
        }
    }
    if (err == 0 && e.fd >= 0) {
        if (e.writable) {
            err = setLock(e.fd, F_WRLCK);
        } else {
            if (before == FolderLock::Mode::None)
                err = setLock(e.fd, F_RDLCK);
            if (err == 0) {
                const short o = otherLock(e.fd);
                err = o < 0 ? errno : o != F_UNLCK ? EAGAIN : 0;
            }
        }
    }
    bool nothing = false; // neither the lock file nor the folder can be held
    if (err == 0 && e.dirFd >= 0) {
        if (!e.folderShared)
            e.folderShared = setFolderLock(e.dirFd, F_RDLCK) == 0;
        if (e.folderShared && otherLock(e.dirFd) != F_UNLCK)
            err = EAGAIN;
        else if (!e.folderShared && e.fd < 0)
            nothing = true;
    }
    if (err != 0 || nothing) {
        dropWhole(e);
        if (before == FolderLock::Mode::None) {
            release(e);
        } else if (e.writable) {
            setLock(e.fd, F_RDLCK);
        }
        if (nothing) {
            err = EACCES;
            return R::Unsupported;
        }
        if (err == EAGAIN || err == EACCES)
            return heldBy(e);
        return R::Unsupported;
    }
    if (e.writable)
        writeOperation(e.fd, operation);
    e.held = FolderLock::Mode::Exclusive;
    // Without the folder's flock, only the file's write lock keeps a newcomer out.
    if (noFlock && !e.writable) {
        err = EACCES;
        return R::Checked;
    }
    return R::Taken;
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

void FolderLock::simulateFolderRefusal(int err)
{
    folderRefusal = err;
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
            n->folder = QFile::encodeName(native_);
            const QByteArray path = QFile::encodeName(native_ + u'/' + QLatin1String(LockName));
            n->fd = openLockFile(path, n->writable);
            const int fileErr = n->fd < 0 ? errno : 0;
            n->dirFd = ::open(n->folder.constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
            // A lock file another account left unreadable: the folder's own locks hold it alone.
            struct ::stat st {};
            const bool unreadable = n->fd < 0 && (fileErr == EACCES || fileErr == EPERM)
                && ::lstat(path.constData(), &st) == 0;
            if (n->fd < 0 && (!unreadable || n->dirFd < 0)) {
                error_ = fileErr;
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
    Result r = Result::Taken;
    int err = 0;
    if (target != e.held) {
        if (target == Mode::None)
            release(e);
        else if (target == Mode::Shared && e.held == Mode::Exclusive)
            downgrade(e);
        else if (refusal != 0) {
            err = refusal;
            r = Result::Unsupported;
        } else {
            r = target == Mode::Shared ? enter(e, err) : takeWhole(e, operation, err);
        }
    }
    checkInvariants(e);
    if (r != Result::Taken && r != Result::Checked) {
        e.count(mode, -1);
        e.count(mode_, +1);
        if (r == Result::Unsupported)
            error_ = err;
        return r;
    }
    mode_ = mode;
    if (mode_ == Mode::None)
        entry_.reset();
    if (r == Result::Checked)
        error_ = err;
    return r;
}

QString FolderLock::operationOfHolder() const
{
    QFile f(native_ + u'/' + QLatin1String(LockName));
    if (!f.open(QIODevice::ReadOnly))
        return {};
    return QString::fromUtf8(f.read(LongestName)).trimmed();
}

} // namespace plat
