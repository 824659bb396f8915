#include "platform/steplock.h"
#include "platform/drivemap.h"
#include "platform/error.h"
#include "platform/folderlock.h"
#include "platform/fsdetail.h"
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QThread>
#include <atomic>
#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace plat {

namespace {

const QLatin1String Prefix(".perlinor-");
// Far longer than the step takes: only a holder that hangs, or a share that stalls, makes the
// step be refused.
constexpr int DefaultLongestWaitMs = 30000;
constexpr int PollMs = 5;
// Most holders let go within a few milliseconds: a window only for a longer wait.
constexpr int BriefWaitMs = 150;

StepLock::WaitHook attente = nullptr;
StepLock::WaitHook ouvert = nullptr;
StepLock::Waiter& attenteFenetre()
{
    static StepLock::Waiter w;
    return w;
}
int plusLongueAttente = DefaultLongestWaitMs;
std::atomic<int> tenus{0};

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

// Where a step's mark stands on its folder's descriptor: one byte of its own, past the range the
// folder's lock takes (FolderLock::LockSpan), by the step's name.
off_t markOf(const QString& step)
{
    quint32 h = 2166136261u;
    for (const char c : step.toUtf8()) {
        h ^= quint8(c);
        h *= 16777619u;
    }
    return off_t(FolderLock::LockSpan) + off_t(h);
}

// Why a lock file cannot serve, in French.
QString cause(int err)
{
    switch (err) {
    case EACCES:
    case EPERM:
        return QStringLiteral("ce compte n'a pas le droit de l'écrire");
    case ELOOP:
        return QStringLiteral("c'est un lien");
    case EISDIR:
        return QStringLiteral("c'est un répertoire");
    case EINVAL:
        return QStringLiteral("ce n'est pas un fichier ordinaire");
    case ENOSPC:
    case EDQUOT:
        return QStringLiteral("le disque est plein");
    case EROFS:
        return QStringLiteral("le disque est en lecture seule");
    case ENOLCK:
    case EOPNOTSUPP:
    case ENOSYS:
        return QStringLiteral("le disque n'accepte pas les verrous");
    default:
        return QStringLiteral("erreur système %1").arg(err);
    }
}

QString partie(const QString& what)
{
    return what.isEmpty() ? QStringLiteral("cette partie des données") : what;
}

const QString AutreProgramme = QStringLiteral("Un autre programme de l'école (Perlinor, sur cet ordinateur ou un autre)");

} // namespace

StepLock::StepLock(const QString& winFolder, const QString& step, Wait wait, const QString& what)
    : StepLock(ResolvedFolder(winFolder), step, wait, what)
{
}

StepLock::StepLock(const ResolvedFolder& folder, const QString& step, Wait wait, const QString& what)
    : winFolder_(folder.windows()), step_(step), what_(what)
{
    path_ = QFile::encodeName(QDir(folder.native()).filePath(fileName(step)));
    if (!opens())
        return;
    if (ouvert)
        ouvert(step);
    if (tryAgain() || !busy() || wait == Wait::None)
        return;

    if (attente)
        attente(step);
    const QDeadlineTimer deadline(plusLongueAttente);
    const auto free = [this] { return tryAgain() || !busy(); };
    // Polled rather than waited for in the kernel: a holder that hangs stops no one for long.
    const QDeadlineTimer brief(qMin(BriefWaitMs, plusLongueAttente));
    while (!free() && !brief.hasExpired())
        QThread::msleep(PollMs);
    std::optional<bool> fenetre;
    if (busy() && attenteFenetre())
        fenetre = attenteFenetre()(what, deadline, free);
    if (!fenetre)
        while (!free() && !deadline.hasExpired())
            QThread::msleep(PollMs);
    if (busy()) {
        ::close(waiting_);
        waiting_ = -1;
        refusal_ = (fenetre && !deadline.hasExpired())
            ? AutreProgramme + QStringLiteral(" tient %1, et son attente a été abandonnée : rien n'a été écrit. "
                                              "Recommencez dans un moment.")
                  .arg(partie(what))
            : AutreProgramme + QStringLiteral(" tient %1 depuis plus de %2 : rien n'a été écrit. "
                                              "Recommencez dans un moment ; si cela dure, fermez les autres "
                                              "programmes Perlinor de l'école.")
                  .arg(partie(what),
                       plusLongueAttente < 2000 ? QStringLiteral("%1 ms").arg(plusLongueAttente)
                                                : QStringLiteral("%1 secondes").arg(plusLongueAttente / 1000));
    }
}

bool StepLock::opens()
{
    bool writable = false;
    const int fd = detail::openLockFile(path_, writable);
    if (fd < 0) {
        cannotUse(errno);
        return false;
    }
    // A step is only ever held whole, which a file open for reading cannot take; and only a
    // plain file keeps what another program holds on it.
    struct ::stat st {};
    const bool plain = ::fstat(fd, &st) == 0 && S_ISREG(st.st_mode);
    if (!plain || !writable) {
        const int err = plain ? EACCES : S_ISDIR(st.st_mode) ? EISDIR : EINVAL;
        ::close(fd);
        cannotUse(err);
        return false;
    }
    waiting_ = fd;
    return true;
}

bool StepLock::tryAgain()
{
    // A holder may take its step's file away as it lets go: the lock is taken again on the file
    // now at the name (a few times at most, then the step is busy until the next look).
    for (int essais = 0; waiting_ >= 0; ++essais) {
        const int err = takeWhole(waiting_);
        if (err == 0 && !detail::stillAtName(waiting_, path_)) {
            ::close(waiting_);
            waiting_ = -1;
            if (!opens() || essais >= 8)
                return held();
            continue;
        }
        if (err == 0 && !marks()) {
            // Another holder keeps the step through a file no longer at the name: busy.
            struct ::flock l {};
            l.l_type = F_UNLCK;
            l.l_whence = SEEK_SET;
            ::fcntl(waiting_, F_OFD_SETLK, &l);
            break;
        }
        if (err == 0) {
            fd_ = waiting_;
            waiting_ = -1;
            counted();
        } else if (!heldElsewhere(err)) {
            ::close(waiting_);
            waiting_ = -1;
            cannotUse(err);
        }
        break;
    }
    return held();
}

bool StepLock::marks()
{
    const QByteArray folder = QFile::encodeName(QFileInfo(QFile::decodeName(path_)).absolutePath());
    const int d = ::open(folder.constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (d < 0)
        return true;
    struct ::flock l {};
    l.l_type = F_RDLCK;
    l.l_whence = SEEK_SET;
    l.l_start = markOf(step_);
    l.l_len = 1;
    if (::fcntl(d, F_OFD_SETLK, &l) != 0) {
        // A folder that takes no lock of its own: the file's lock holds the step alone.
        ::close(d);
        return true;
    }
    // Taken before it is looked at: of two holders marking at once, one at least sees the other.
    struct ::flock autre = l;
    autre.l_type = F_WRLCK;
    if (::fcntl(d, F_OFD_GETLK, &autre) == 0 && autre.l_type != F_UNLCK) {
        ::close(d);
        return false;
    }
    markFd_ = d;
    return true;
}

// The step's file cannot be held: the folder's whole lock stands in for it when no other
// program has the folder open (this one may hold it already), else the step is refused.
void StepLock::cannotUse(int err)
{
    const QString nativeFolder = DriveMap::instance().resolve(winFolder_);
    if (err == ENOENT || err == ENOTDIR || !QFileInfo(nativeFolder).isDir()) {
        refusal_ = errorText(PathNotFound);
        return;
    }
    QString dossier = winFolder_;
    if (!dossier.endsWith(u'\\'))
        dossier += u'\\';
    const QString native = QDir(nativeFolder).filePath(fileName(step_));
    const QString fichier = dossier + fileName(step_)
        + (QFileInfo(native).exists() || QFileInfo(native).isSymLink()
               ? QStringLiteral(" (propriétaire : ") + ownerOf(native) + u')'
               : QString());
    // A holder that kept the step through a file since put away marks it on the folder: the
    // folder's lock, which a program that does not hold the folder open leaves free, is no
    // proof that no one holds the step. Marked here too, so that a holder by the file sees this
    // one.
    if (!marks()) {
        refusal_ = AutreProgramme
            + QStringLiteral(" tient %1, et le fichier de verrou %2 ne peut pas servir (%3) : rien n'a été écrit. "
                             "Recommencez dans un moment ; si cela dure, faites-en un fichier ordinaire que tous "
                             "les comptes peuvent modifier, ou faites-le supprimer (par son propriétaire ou "
                             "l'administrateur).")
                  .arg(partie(what_), fichier, cause(err));
        return;
    }
    auto folder = std::make_unique<FolderLock>(winFolder_);
    const FolderLock::Result pris = folder->lock(FolderLock::Mode::Exclusive, QStringLiteral("écrit ") + partie(what_));
    if (pris == FolderLock::Result::Taken) {
        folder_ = std::move(folder);
        counted();
        return;
    }
    if (markFd_ >= 0) {
        ::close(markFd_);
        markFd_ = -1;
    }
    if (pris != FolderLock::Result::HeldShared && pris != FolderLock::Result::HeldExclusive) {
        // No other program holds the folder: this account cannot lock it at all.
        refusal_ = QStringLiteral("Le fichier de verrou %1 ne peut pas servir (%2), et ce compte ne peut pas non "
                                  "plus verrouiller le dossier %3 lui-même (propriétaire : %4) : rien n'a été "
                                  "écrit. Demandez à l'administrateur de l'ordinateur de donner à ce compte le droit "
                                  "de lire et d'écrire ce dossier, ou travaillez dans un autre.")
                       .arg(fichier, cause(err), dossier, ownerOf(nativeFolder));
        return;
    }
    refusal_ = QStringLiteral("Le fichier de verrou %1 ne peut pas servir (%2), et d'autres programmes de l'école "
                              "ont ce dossier ouvert : rien n'a été écrit. Faites-en un fichier ordinaire que "
                              "tous les comptes peuvent modifier, ou faites-le supprimer (par son propriétaire "
                              "ou l'administrateur), puis recommencez ; ou fermez d'abord les autres programmes "
                              "Perlinor de l'école.")
                   .arg(fichier, cause(err));
}

StepLock::~StepLock()
{
    if (held())
        --tenus;
    // Closing the only descriptor of its open file description releases the lock. The mark
    // first: one waiting on the same file then finds the step free at once.
    if (markFd_ >= 0)
        ::close(markFd_);
    if (fd_ >= 0)
        ::close(fd_);
    if (waiting_ >= 0)
        ::close(waiting_);
}

void StepLock::counted()
{
    ++tenus;
}

int StepLock::heldInProcess()
{
    return tenus;
}

void StepLock::setWaitHook(WaitHook hook)
{
    attente = hook;
}

void StepLock::setOpenedHook(WaitHook hook)
{
    ouvert = hook;
}

void StepLock::setWaiter(Waiter waiter)
{
    attenteFenetre() = std::move(waiter);
}

void StepLock::setLongestWait(int ms)
{
    plusLongueAttente = ms > 0 ? ms : DefaultLongestWaitMs;
}

int StepLock::longestWait()
{
    return plusLongueAttente;
}

QString StepLock::fileName(const QString& step)
{
    return Prefix + step;
}

void refuse(const StepLock& lock)
{
    const QString why = lock.refusal();
    if (why == errorText(PathNotFound))
        throw Error(PathNotFound);
    throw Error(GroupRefused, why);
}

bool isLockFileName(const QString& fileName)
{
    return fileName == FolderLock::fileName() || fileName.startsWith(Prefix);
}

} // namespace plat

namespace plat::detail {

QString copyExtension(const char* declared, int number)
{
    QString extension = QString::fromLatin1(declared);
    const qsizetype digits = extension.count(u'#');
    if (digits == 0)
        return number < 0 ? extension : QString();
    if (number < 0)
        return {};
    const QString n = QString::number(number).rightJustified(digits, u'0');
    if (n.size() != digits)
        return {};
    qsizetype k = 0;
    for (QChar& c : extension)
        if (c == u'#')
            c = n.at(k++);
    return extension;
}

} // namespace plat::detail
