#include "platform/steplock.h"
#include "platform/drivemap.h"
#include "platform/folderlock.h"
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

} // namespace

StepLock::StepLock(const QString& winFolder, const QString& step)
{
    const QString native = QDir(DriveMap::instance().resolve(winFolder)).filePath(fileName(step));
    const int fd = ::open(QFile::encodeName(native).constData(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0666);
    if (fd < 0)
        return;
    // Another account made it too, under its own umask: mended by the account that owns it.
    struct ::stat st {};
    if (::fstat(fd, &st) == 0 && st.st_uid == ::geteuid() && (st.st_mode & 0666) != 0666)
        ::fchmod(fd, 0666);
    struct ::flock l {};
    l.l_type = F_WRLCK;
    l.l_whence = SEEK_SET;
    // Polled rather than waited for in the kernel: a holder that hangs stops no one for long.
    const QDeadlineTimer fin(LongestWaitMs);
    bool attend = false;
    while (::fcntl(fd, F_OFD_SETLK, &l) != 0) {
        if ((errno != EAGAIN && errno != EACCES && errno != EINTR) || fin.hasExpired()) {
            ::close(fd);
            return;
        }
        if (!attend && errno != EINTR && attente)
            attente(step);
        attend = true;
        QThread::msleep(PollMs);
    }
    fd_ = fd;
}

StepLock::~StepLock()
{
    // Closing the only descriptor of its open file description releases the lock.
    if (fd_ >= 0)
        ::close(fd_);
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
