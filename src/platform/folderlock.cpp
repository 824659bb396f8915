#include "platform/folderlock.h"
#include "platform/contract.h"
#include "platform/drivemap.h"
#include "platform/error.h"
#include "platform/fsdetail.h"
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <atomic>
#include <cerrno>
#include <cstdio>
#include <fcntl.h>
#include <map>
#include <mutex>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace plat {

namespace {

const char* const LockName = ".perlinor-verrou";
int refusal = 0;
int folderRefusal = 0;
std::atomic<int> tenusEnEntier{0};
FolderLock::OpenedHook ouvert = nullptr;
// A lock file taken away and made again more often than this while the lock is taken: another
// program is busy with it, the folder counts as held.
constexpr int MostReopenings = 8;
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
    l.l_len = FolderLock::LockSpan;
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
int takeFolderWhole(int dirFd)
{
    if (::flock(dirFd, LOCK_EX | LOCK_NB) == 0)
        return 0;
    return errno == EWOULDBLOCK ? EAGAIN : errno;
}

// Whether another program holds the folder's flock whole now.
bool folderHeldWhole(const QByteArray& folder)
{
    const int fd = ::open(folder.constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0)
        return false;
    const bool held = ::flock(fd, LOCK_SH | LOCK_NB) != 0 && errno == EWOULDBLOCK;
    ::close(fd); // lets a shared test lock go with it
    return held;
}

// 0 when the folder takes both of its own locks (its OFD lock and its flock), else the errno of
// the refusal: one that refuses either is used for neither.
int folderTakesLocks(int dirFd, const QByteArray& folder)
{
    if (folderRefusal != 0)
        return folderRefusal;
    struct ::flock l = whole(F_RDLCK);
    if (::fcntl(dirFd, F_OFD_GETLK, &l) != 0)
        return errno;
    const int fd = ::open(folder.constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0)
        return errno;
    const int err = ::flock(fd, LOCK_SH | LOCK_NB) == 0 || errno == EWOULDBLOCK ? 0 : errno;
    ::close(fd);
    return err;
}

bool heldElsewhere(int err)
{
    return err == EAGAIN || err == EACCES;
}

} // namespace

// The state of the process's lock on one folder: what it holds is derived from the mode held and
// from what serves (the file where fd >= 0, the folder where dirFd >= 0).
struct FolderLock::Entry {
    QString key;
    QByteArray folder;
    int fd = -1;           // the lock file; -1 where it does not serve (fileError says why)
    bool writable = false; // the lock file opened for writing
    int dirFd = -1;        // the folder, read-only; -1 where it takes no lock of its own
    Mode held = Mode::None;
    int fileError = 0;
    int shared = 0; // holders of the process in each mode
    int exclusive = 0;

    ~Entry()
    {
        if (fd >= 0)
            ::close(fd);
        if (dirFd >= 0)
            ::close(dirFd);
    }
    Mode wanted() const { return exclusive > 0 ? Mode::Exclusive : shared > 0 ? Mode::Shared : Mode::None; }
    int acrossUsersWork = 0; // exclusive holders that keep the folder across the user's work
    void count(Mode m, int delta, bool longue)
    {
        if (m == Mode::Shared)
            shared += delta;
        else if (m == Mode::Exclusive) {
            exclusive += delta;
            if (longue)
                acrossUsersWork += delta;
        }
    }
    // Held whole by a holder that lets go once its steps are done: a box shown meanwhile would
    // keep other programs waiting on it.
    bool wholeForAnInstant() const { return held == Mode::Exclusive && exclusive > acrossUsersWork; }
    QByteArray lockFile() const { return folder + '/' + LockName; }
    // The file given up (its locks go with its descriptor): the folder's locks alone.
    void dropFile(int err)
    {
        if (fd >= 0)
            ::close(fd);
        fd = -1;
        writable = false;
        fileError = err;
    }
    // The lock file opened anew at its name (the one open taken away or replaced since its
    // opening: its locks go with its descriptor). false when no file there serves now.
    bool reopen()
    {
        if (fd >= 0)
            ::close(fd);
        fd = detail::openLockFile(lockFile(), writable);
        fileError = fd < 0 ? errno : 0;
        if (fd >= 0 && ouvert)
            ouvert();
        return fd >= 0;
    }
    // Whether the locked descriptor's file is still the one at the name: a program that takes the
    // folder whole may remove the file (a backup folder's), and one that opened it before its
    // removal would otherwise hold a lock no newcomer meets.
    bool stillAtName() const { return detail::stillAtName(fd, lockFile()); }
    // The folder given up (its locks go with its descriptor): the file's lock alone.
    void dropFolder()
    {
        ::close(dirFd);
        dirFd = -1;
    }
};

namespace {

using Entry = FolderLock::Entry;

// The folders this process holds whole, by their native path as a FolderLock resolves it: how
// many of its FolderLocks hold each. Asked by any thread that writes (under wholeMutex). Never
// destroyed: a FolderLock kept in a static lets go at the exit, after this would be.
std::map<QString, int>& wholeFolders()
{
    static auto* const map = new std::map<QString, int>;
    return *map;
}
std::mutex wholeMutex;

QString nativeFolder(const QString& winFolder)
{
    const QFileInfo fi(DriveMap::instance().resolve(winFolder));
    return fi.exists() ? fi.canonicalFilePath() : fi.absoluteFilePath();
}

using R = FolderLock::Result;

std::map<QString, std::weak_ptr<Entry>>& entries()
{
    static std::map<QString, std::weak_ptr<Entry>> map;
    return map;
}

// Neither the file nor the folder serves: a file at the name that cannot serve may be another
// program's way to hold the folder (Unusable), else no program can hold it.
R nothingServes(const Entry& e, int& err)
{
    err = e.fileError;
    struct ::stat st {};
    const bool there = ::lstat(e.lockFile().constData(), &st) == 0;
    return there && err != ENOLCK && err != EOPNOTSUPP ? R::Unusable : R::Unsupported;
}

#ifdef PERLINOR_CONTRACTS_CHECKED
// What a lock asked through another open file description of the same file (or folder) would
// meet: F_UNLCK, F_RDLCK or F_WRLCK, or -1 when it cannot be told. The description's own locks
// are met as another's would be.
short metElsewhere(int fd, short asked)
{
    char path[32];
    std::snprintf(path, sizeof path, "/proc/self/fd/%d", fd);
    const int other = ::open(path, O_RDONLY | O_CLOEXEC | O_NONBLOCK);
    if (other < 0)
        return -1;
    struct ::flock l = whole(asked);
    const short met = ::fcntl(other, F_OFD_GETLK, &l) == 0 ? l.l_type : -1;
    ::close(other);
    return met;
}

// Whether the folder's flock is held whole through dirFd (as far as can be told).
bool folderFlocked(int dirFd)
{
    char path[32];
    std::snprintf(path, sizeof path, "/proc/self/fd/%d", dirFd);
    const int other = ::open(path, O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (other < 0)
        return true;
    const bool held = ::flock(other, LOCK_SH | LOCK_NB) != 0 && errno == EWOULDBLOCK;
    ::close(other);
    return held;
}

// What the held mode says is held and the system does not hold ("" when all is), as far as the
// system can tell: another description finds the locks of this one, not whose they are.
const char* missing(const Entry& e)
{
    using Mode = FolderLock::Mode;
    if (e.held == Mode::None)
        return "";
    if (e.fd < 0 && e.dirFd < 0)
        return "any lock (neither the lock file nor the folder serves)";
    if (e.fd >= 0) {
        if (e.held == Mode::Exclusive && e.writable) {
            if (const short m = metElsewhere(e.fd, F_RDLCK); m >= 0 && m != F_WRLCK)
                return "the lock file's write lock";
        } else if (metElsewhere(e.fd, F_WRLCK) == F_UNLCK) {
            return "the lock file's read lock";
        }
    }
    if (e.dirFd >= 0) {
        if (metElsewhere(e.dirFd, F_WRLCK) == F_UNLCK)
            return "the folder's shared lock";
        if (e.held == Mode::Exclusive && !folderFlocked(e.dirFd))
            return "the folder's flock";
    }
    return "";
}
#endif

// Checked at each call in debug and sanitizer builds (both of which the tests run); compiled
// away elsewhere.
void checkContract([[maybe_unused]] const Entry& e)
{
#ifdef PERLINOR_CONTRACTS_CHECKED
    const char* const lacks = missing(e);
    PERLINOR_CONTRACT(*lacks == '\0', "FolderLock: %s is held %s without %s", e.folder.constData(),
                      e.held == FolderLock::Mode::Exclusive ? "exclusive" : "shared", lacks);
#endif
}

void release(Entry& e)
{
    if (e.held == FolderLock::Mode::Exclusive && e.writable)
        writeOperation(e.fd, {});
    if (e.fd >= 0)
        setLock(e.fd, F_UNLCK);
    if (e.dirFd >= 0) {
        setLock(e.dirFd, F_UNLCK);
        ::flock(e.dirFd, LOCK_UN);
    }
    e.held = FolderLock::Mode::None;
}

// From exclusive to shared: the file's write lock made a read lock in one call.
void downgrade(Entry& e)
{
    if (e.writable) {
        writeOperation(e.fd, {});
        setLock(e.fd, F_RDLCK);
    }
    if (e.dirFd >= 0)
        ::flock(e.dirFd, LOCK_UN);
    e.held = FolderLock::Mode::Shared;
}

// Who holds what stopped this program: a whole-folder operation, or sessions only.
R heldBy(const Entry& e)
{
    if ((e.dirFd >= 0 && folderHeldWhole(e.folder)) || (e.fd >= 0 && otherLock(e.fd) == F_WRLCK))
        return R::HeldExclusive;
    return R::HeldShared;
}

// A session enters: its marks taken first (the file's read lock, the folder's), then the
// whole-folder operations' flock tested, which they take before they look at the marks. A file or
// a folder refusing its lock is given up for the other.
R enter(Entry& e, int& err)
{
    err = 0;
    if (e.fd < 0 && e.dirFd < 0 && !e.reopen())
        return nothingServes(e, err);
    for (int essais = 0; e.fd >= 0; ++essais) {
        if ((err = setLock(e.fd, F_RDLCK)) != 0) {
            if (heldElsewhere(err))
                return heldBy(e);
            if (e.dirFd < 0)
                return R::Unsupported;
            e.dropFile(err);
            break;
        }
        if (e.stillAtName())
            break;
        if (essais >= MostReopenings) {
            setLock(e.fd, F_UNLCK);
            return R::HeldExclusive;
        }
        if (!e.reopen() && e.dirFd < 0)
            return nothingServes(e, err);
    }
    if (e.dirFd >= 0 && setLock(e.dirFd, F_RDLCK) != 0) {
        if (e.fd < 0)
            return nothingServes(e, err);
        e.dropFolder();
    }
    err = 0;
    e.held = FolderLock::Mode::Shared;
    if (e.dirFd >= 0 && folderHeldWhole(e.folder)) {
        release(e);
        return R::HeldExclusive;
    }
    return R::Taken;
}

// A whole-folder operation, from none or shared: the folder's flock taken first, then the file's
// lock, then no other session's mark may stand. A refusal leaves what was held before.
R takeWhole(Entry& e, const QString& operation, int& err)
{
    const FolderLock::Mode before = e.held;
    err = 0;
    if (e.dirFd >= 0 && (err = takeFolderWhole(e.dirFd)) != 0) {
        if (err == EAGAIN)
            return heldBy(e);
        if (e.fd < 0)
            return R::Unsupported;
        // A folder that took its shared lock and refuses its flock: the file alone.
        if (before != FolderLock::Mode::None)
            setLock(e.dirFd, F_UNLCK);
        e.dropFolder();
        err = 0;
    }
    // Whether the lock file's descriptor is one opened since the locks held before were taken.
    bool anew = false;
    if (e.fd < 0 && e.dirFd < 0) {
        if (!e.reopen())
            return nothingServes(e, err);
        anew = true;
    }
    for (int essais = 0; e.fd >= 0; ++essais) {
        if (e.writable) {
            err = setLock(e.fd, F_WRLCK);
        } else {
            if (before == FolderLock::Mode::None || anew)
                err = setLock(e.fd, F_RDLCK);
            if (err == 0) {
                const short o = otherLock(e.fd);
                err = o < 0 ? errno : o != F_UNLCK ? EAGAIN : 0;
            }
        }
        if (err != 0 || e.stillAtName())
            break;
        if (essais >= MostReopenings) {
            err = EAGAIN;
            break;
        }
        anew = true;
        if (!e.reopen()) {
            err = e.dirFd >= 0 ? 0 : e.fileError; // the folder's locks alone, where it takes them
            break;
        }
    }
    if (e.fd < 0 && err != 0 && e.dirFd < 0) {
        if (before == FolderLock::Mode::None)
            release(e);
        return nothingServes(e, err);
    }
    if (e.fd >= 0) {
        if (err != 0 && !heldElsewhere(err) && e.dirFd >= 0) {
            e.dropFile(err); // the folder's locks alone
            err = 0;
        }
    }
    if (err == 0 && e.dirFd >= 0) {
        if (before == FolderLock::Mode::None)
            err = setLock(e.dirFd, F_RDLCK);
        if (err == 0 && otherLock(e.dirFd) != F_UNLCK)
            err = EAGAIN;
    }
    if (err != 0) {
        if (before == FolderLock::Mode::None) {
            release(e);
        } else {
            if (e.fd >= 0 && (e.writable || anew))
                setLock(e.fd, F_RDLCK);
            if (e.dirFd >= 0)
                ::flock(e.dirFd, LOCK_UN);
        }
        return heldElsewhere(err) ? heldBy(e) : R::Unsupported;
    }
    if (e.writable)
        writeOperation(e.fd, operation);
    e.held = FolderLock::Mode::Exclusive;
    // Neither the folder's flock nor the file's write lock keeps a newcomer out.
    if (e.dirFd < 0 && !e.writable) {
        err = EACCES;
        return R::Checked;
    }
    return R::Taken;
}

} // namespace

FolderLock::FolderLock(const QString& winFolder) : native_(nativeFolder(winFolder)), folder_(winFolder)
{
}

FolderLock::~FolderLock()
{
    lock(Mode::None);
}

QString FolderLock::fileName()
{
    return QLatin1String(LockName);
}

int FolderLock::heldWholeInProcess()
{
    return tenusEnEntier;
}

void FolderLock::recount(bool before, const Entry& e)
{
    const bool now = e.wholeForAnInstant();
    if (before != now)
        tenusEnEntier += now ? 1 : -1;
}

void FolderLock::keepAcrossUsersWork()
{
    if (acrossUsersWork_)
        return;
    acrossUsersWork_ = true;
    if (!entry_)
        return;
    const bool before = entry_->wholeForAnInstant();
    if (mode_ == Mode::Exclusive)
        ++entry_->acrossUsersWork;
    recount(before, *entry_);
}

void FolderLock::simulateRefusal(int err)
{
    refusal = err;
}

void FolderLock::simulateFolderRefusal(int err)
{
    folderRefusal = err;
}

void FolderLock::setOpenedHook(OpenedHook hook)
{
    ouvert = hook;
}

int FolderLock::fileError() const
{
    return entry_ ? entry_->fileError : 0;
}

FolderLock::Result FolderLock::lock(Mode mode, const QString& operation)
{
    const Result r = take(mode, operation);
    if (mode == Mode::Exclusive)
        setWhole(r == Result::Taken || r == Result::Checked || r == Result::Unsupported);
    else if (r == Result::Taken)
        setWhole(false);
    if (!whole_)
        alive_.reset();
    else if (!alive_)
        alive_ = std::make_shared<const bool>(true);
    return r;
}

void FolderLock::setWhole(bool whole)
{
    if (whole == whole_)
        return;
    whole_ = whole;
    const std::lock_guard<std::mutex> guard(wholeMutex);
    auto& map = wholeFolders();
    if (whole) {
        ++map[native_];
    } else if (const auto it = map.find(native_); it != map.end() && --it->second <= 0) {
        map.erase(it);
    }
}

bool FolderLock::heldWhole(const QString& winFolder)
{
    const QString native = nativeFolder(winFolder);
    const std::lock_guard<std::mutex> guard(wholeMutex);
    return wholeFolders().count(native) > 0;
}

bool FolderLock::heldWholeAbove(const ResolvedPath& file)
{
    const auto under = [](const QString& folder) {
        const std::lock_guard<std::mutex> guard(wholeMutex);
        for (const auto& [held, count] : wholeFolders())
            if (folder == held || folder.startsWith(held.endsWith(u'/') ? held : held + u'/'))
                return true;
        return false;
    };
    {
        const std::lock_guard<std::mutex> guard(wholeMutex);
        if (wholeFolders().empty())
            return false;
    }
    // The folder itself (its leftovers cleaned), or a file or folder under it.
    if (under(QDir::cleanPath(file.native())))
        return true;
    const QString folder = QFileInfo(file.native()).absolutePath();
    if (under(folder))
        return true;
    // Spelled through a link: the held folders are known by their canonical path.
    QString existing = folder;
    QString rest;
    while (!QFileInfo::exists(existing)) {
        const qsizetype cut = existing.lastIndexOf(u'/');
        if (cut <= 0)
            return false;
        rest = existing.mid(cut) + rest;
        existing.truncate(cut);
    }
    return under(QFileInfo(existing).canonicalFilePath() + rest);
}

WritePath FolderLock::file(const QString& name) const
{
    if (!whole_)
        throw LockRefusal(QStringLiteral("Le dossier ") + folder_.windows()
                          + QStringLiteral(" n'est pas tenu en entier par ce programme : le fichier ") + name
                          + QStringLiteral(" n'y est pas écrit."));
    return WritePath(folder_.windowsOf(name), folder_.nativeOf(name), alive_);
}

FolderLock::Result FolderLock::take(Mode mode, const QString& operation)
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
            n->fd = openLockFile(n->lockFile(), n->writable);
            n->fileError = n->fd < 0 ? errno : 0;
            if (n->fd >= 0 && ouvert)
                ouvert();
            n->dirFd = ::open(n->folder.constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
            if (n->dirFd >= 0 && folderTakesLocks(n->dirFd, n->folder) != 0)
                n->dropFolder();
            if (n->fd < 0 && n->dirFd < 0) {
                if (mode == Mode::None)
                    return Result::Taken;
                return nothingServes(*n, error_);
            }
            map[native_] = n;
            entry_ = n;
        }
    }
    Entry& e = *entry_;
    const bool avant = e.wholeForAnInstant();
    e.count(mode_, -1, acrossUsersWork_);
    e.count(mode, +1, acrossUsersWork_);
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
    checkContract(e);
    if (r != Result::Taken && r != Result::Checked) {
        e.count(mode, -1, acrossUsersWork_);
        e.count(mode_, +1, acrossUsersWork_);
        recount(avant, e);
        if (r == Result::Unsupported || r == Result::Unusable)
            error_ = err;
        return r;
    }
    mode_ = mode;
    recount(avant, e);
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
