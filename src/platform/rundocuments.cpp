#include "platform/rundocuments.h"
#include "platform/drivemap.h"
#include "platform/error.h"
#include "platform/fsdetail.h"
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QMultiHash>
#include <QSet>
#include <QRandomGenerator>
#include <QRegularExpression>
#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace plat {

namespace {

const QLatin1String RunPrefix(".perlinor-run-");
constexpr qsizetype LongestList = 64 * 1024;
bool enabled = true;

QByteArray encoded(const QString& native)
{
    return QFile::encodeName(native);
}

// The run's lock on its number's file: taken only on the file that still has that name (one a
// cleaning removed between the open and the lock is let go).
int holdNumber(const QString& native)
{
    const int fd = ::open(encoded(native).constData(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0666);
    if (fd < 0)
        return -1;
    struct ::flock l {};
    l.l_type = F_WRLCK;
    l.l_whence = SEEK_SET;
    struct ::stat own {}, named {};
    if (::fcntl(fd, F_OFD_SETLK, &l) != 0 || ::fstat(fd, &own) != 0 || own.st_nlink == 0
        || ::stat(encoded(native).constData(), &named) != 0 || named.st_ino != own.st_ino) {
        ::close(fd);
        return -1;
    }
    detail::giveRights(fd, native, true);
    return fd;
}

// The documents of the runs of the folder that no longer live, and their numbers' files: each
// file lists its run's documents, one name a line; nothing but a plain name of the folder is
// taken from it.
void removeEndedRuns(const QString& nativeFolder, const QString& ownNumber)
{
    // A run's number is six digits, as runDocument draws it: any other name is no run's list.
    static const QRegularExpression runNumber(QStringLiteral("^[0-9]{6}$"));
    const QDir dir(nativeFolder);
    const QStringList entries = dir.entryList(QDir::Files | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
    // The folder's names as the programs match them, without regard to case: a run lists the
    // first spelling it gave ("~liste-N.txt") and may have written another ("~Liste-N.txt").
    QMultiHash<QString, QString> spellings;
    for (const QString& e : entries)
        spellings.insert(e.toCaseFolded(), e);
    for (const QString& e : entries) {
        if (!e.startsWith(RunPrefix) || e.mid(RunPrefix.size()) == ownNumber
            || !runNumber.match(e.mid(RunPrefix.size())).hasMatch())
            continue;
        const QString path = dir.filePath(e);
        const int fd = holdNumber(path);
        if (fd < 0)
            continue; // a run that lives
        QByteArray names(LongestList, '\0');
        const ssize_t n = ::pread(fd, names.data(), size_t(names.size()), 0);
        names.truncate(n > 0 ? n : 0);
        // Exactly as runDocument makes them: a plain name, the run's number before its extension.
        const QRegularExpression own(QStringLiteral("^[^./\\\\][^/\\\\]*-") + e.mid(RunPrefix.size())
                                     + QStringLiteral("(\\.[^./\\\\]*)?$"));
        for (const QByteArray& line : names.split('\n')) {
            const QString name = QFile::decodeName(line);
            if (line.contains('\0') || !own.match(name).hasMatch())
                continue;
            for (const QString& spelled : spellings.values(name.toCaseFolded()))
                QFile::remove(dir.filePath(spelled));
        }
        ::unlink(encoded(path).constData());
        ::close(fd);
    }
}

struct Run {
    QString number;
    int fd = -1;
    QSet<QString> named; // the names already listed in its file
};

QHash<QString, Run>& runs()
{
    static QHash<QString, Run> r;
    return r;
}

// The Windows paths runDocument gave in this run, case folded.
QSet<QString>& given()
{
    static QSet<QString> g;
    return g;
}

QString gives(const QString& winPath)
{
    given().insert(winPath.toCaseFolded());
    return winPath;
}

} // namespace

void setRunDocuments(bool on)
{
    enabled = on;
}

QString runDocument(const QString& winFolder, const QString& name)
{
    if (!enabled)
        return winFolder + name;
    const QString native = DriveMap::instance().resolve(winFolder);
    Run& run = runs()[native];
    if (run.fd < 0) {
        for (int attempt = 0; attempt < 20 && run.fd < 0; ++attempt) {
            const QString number =
                QStringLiteral("%1").arg(QRandomGenerator::global()->bounded(1000000u), 6, 10, QLatin1Char('0'));
            const QString path = QDir(native).filePath(RunPrefix + number);
            if (QFileInfo::exists(path))
                continue; // another run's, living or not: another number
            run.fd = holdNumber(path);
            if (run.fd >= 0)
                run.number = number;
        }
        if (run.fd < 0)
            return gives(winFolder + name);
        removeEndedRuns(native, run.number);
    }
    const qsizetype dot = name.lastIndexOf(u'.');
    const QString own = dot < 0 ? name + u'-' + run.number : name.left(dot) + u'-' + run.number + name.mid(dot);
    // Listed for the run that will remove it once this one has ended.
    if (!run.named.contains(own.toCaseFolded())) {
        const QByteArray line = QFile::encodeName(own) + '\n';
        struct ::stat st {};
        if (::fstat(run.fd, &st) == 0 && st.st_size + line.size() <= LongestList
            && detail::writeAll(run.fd, {}, line.constData(), line.size(), st.st_size) == 0)
            run.named.insert(own.toCaseFolded());
    }
    return gives(winFolder + own);
}

void removeEndedRunDocuments(const QString& winFolder)
{
    if (winFolder.isEmpty())
        return;
    QString native;
    try {
        native = DriveMap::instance().resolve(winFolder);
    } catch (const Error&) {
        return; // a folder out of reach holds nothing to remove: the start's checks say why
    }
    const auto run = runs().constFind(native);
    removeEndedRuns(native, run == runs().cend() ? QString() : run->number);
}

UngroupedPath runDocumentFile(const QString& winPath)
{
    if (enabled && !given().contains(winPath.toCaseFolded()))
        throw LockRefusal(QStringLiteral("Le fichier ") + winPath
                          + QStringLiteral(" n'est pas un document de ce programme : il n'est pas écrit."));
    return UngroupedPath(UngroupedPath::ByItsMaker{}, Ungrouped::RunDocument, winPath);
}

} // namespace plat
