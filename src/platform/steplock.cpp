#include "platform/steplock.h"
#include "platform/drivemap.h"
#include "platform/folderlock.h"
#include "platform/fsdetail.h"
#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QThread>
#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace plat {

namespace {

const QLatin1String Prefix(".perlinor-");
// Far longer than the step takes: only a holder that hangs makes the step go on without it.
constexpr int LongestWaitMs = 30000;
constexpr int PollMs = 5;

StepLock::WaitHook attente = nullptr;

// 0 when taken, else the errno: EAGAIN (or EACCES, EINTR) while another holds it.
int takeWhole(int fd)
{
    struct ::flock l {};
    l.l_type = F_WRLCK;
    l.l_whence = SEEK_SET;
    return ::fcntl(fd, F_OFD_SETLK, &l) == 0 ? 0 : errno;
}

bool heldElsewhere(int err)
{
    return err == EAGAIN || err == EACCES || err == EINTR;
}

} // namespace

StepLock::StepLock(const QString& winFolder, const QString& step, Wait wait)
{
    const QString native = QDir(DriveMap::instance().resolve(winFolder)).filePath(fileName(step));
    bool writable = false;
    const int fd = detail::openLockFile(QFile::encodeName(native), writable);
    if (fd < 0)
        return;
    // A step is only ever held whole, which a file open for reading cannot take.
    if (!writable) {
        ::close(fd);
        return;
    }
    if (wait == Wait::None) {
        waiting_ = fd;
        tryAgain();
        return;
    }
    // Polled rather than waited for in the kernel: a holder that hangs stops no one for long.
    const QDeadlineTimer deadline(LongestWaitMs);
    bool attend = false;
    for (int err; (err = takeWhole(fd)) != 0;) {
        if (!heldElsewhere(err) || deadline.hasExpired()) {
            ::close(fd);
            return;
        }
        if (!attend && err != EINTR && attente)
            attente(step);
        attend = true;
        QThread::msleep(PollMs);
    }
    fd_ = fd;
}

bool StepLock::tryAgain()
{
    if (waiting_ < 0)
        return held();
    const int err = takeWhole(waiting_);
    if (err == 0)
        fd_ = waiting_;
    else if (heldElsewhere(err))
        return false;
    else
        ::close(waiting_); // cannot be held: the step goes on as without it
    waiting_ = -1;
    return held();
}

StepLock::~StepLock()
{
    // Closing the only descriptor of its open file description releases the lock.
    if (fd_ >= 0)
        ::close(fd_);
    if (waiting_ >= 0)
        ::close(waiting_);
}

void StepLock::setWaitHook(WaitHook hook)
{
    attente = hook;
}

QString StepLock::fileName(const QString& step)
{
    return Prefix + step;
}

bool isLockFileName(const QString& fileName)
{
    return fileName == FolderLock::fileName() || fileName.startsWith(Prefix);
}

} // namespace plat
