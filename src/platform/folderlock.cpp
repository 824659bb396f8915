#include "platform/folderlock.h"
#include "platform/drivemap.h"
#include <QFile>
#include <QFileInfo>
#include <cerrno>
#include <fcntl.h>
#include <map>
#include <unistd.h>

namespace plat {

namespace {

const char* const LockName = ".perlinor-verrou";
int refusal = 0;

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

FolderLock::Result FolderLock::lock(Mode mode)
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
            n->fd = ::open(path.constData(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0666);
            n->writable = n->fd >= 0;
            // A folder the program may only read: the lock can still be shared.
            if (n->fd < 0)
                n->fd = ::open(path.constData(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW);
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
    if (target != e.held) {
        int err = refusal;
        if (target == Mode::Exclusive && !e.writable)
            err = EBADF;
        if (err == 0 || target == Mode::None) {
            struct ::flock l = whole(target == Mode::Exclusive ? F_WRLCK : target == Mode::Shared ? F_RDLCK : F_UNLCK);
            err = ::fcntl(e.fd, F_OFD_SETLK, &l) == 0 ? 0 : errno;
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
        e.held = target;
    }
    mode_ = mode;
    if (mode_ == Mode::None)
        entry_.reset();
    return Result::Taken;
}

} // namespace plat
