/*
 * Finds out what stands at a file's name, then copies, renames, replaces, removes or lists files,
 * raising plat::Error when the system or the rights refuse. Windows paths are turned into native
 * ones by DriveMap, while ResolvedPath and WritePath arguments bring theirs already found. The
 * reading side (examine, fileState, readableFile, toRead) shares examineAt, whose Finding is
 * either returned, reduced to a FileState or carried in a ReadPath. The copying side fills a
 * detail::NewFile beside the target and gives it the target's name as the last step. WorkingCopy
 * keeps such a file open between the two steps, so its caller can change the copy before putting
 * it in place.
 */
#include "platform/files.h"
#include "platform/drivemap.h"
#include "platform/error.h"
#include "platform/etatfichier.h"
#include "platform/fsdetail.h"
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QSet>
#include <algorithm>
#include <cerrno>
#include <csignal>
#include <cstdio>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace plat {

namespace {

// Splits "C:\data\*.txt" into its folder ("C:\data\") and its last name ("*.txt"), before any
// normalisation, which would take the trailing dot of a pattern like "*." away.
void splitLast(const QString& winPath, QString& folder, QString& name)
{
    // -1 means no separator: the folder is then empty and the whole input is the name.
    qsizetype cut = -1;
    for (qsizetype i = winPath.size() - 1; i >= 0; --i)
        if (winPath.at(i) == u'\\' || winPath.at(i) == u'/') {
            cut = i;
            break;
        }
    // A name relative to a drive has no separator: "C:notes.txt" is cut at the colon, into "C:"
    // and "notes.txt".
    if (cut < 0 && winPath.size() >= 2 && winPath.at(1) == u':')
        cut = 1;
    folder = winPath.left(cut + 1);
    name = winPath.mid(cut + 1);
}

// Translates a DOS pattern character by character: "*.txt" becomes ".*\.txt". Whatever is not * or
// ? is escaped, so a dot, a bracket or a plus in a file name stands for itself.
QRegularExpression wildcardRegex(QString pattern)
{
    // "*.*" means every name, even one without a dot; translated literally it would demand a dot.
    if (pattern.isEmpty() || pattern == QLatin1String("*.*"))
        pattern = QStringLiteral("*");
    QString rx;
    for (const QChar c : pattern) {
        if (c == u'*')
            rx += QStringLiteral(".*");
        else if (c == u'?')
            rx += u'.';
        else
            rx += QRegularExpression::escape(QString(c));
    }
    // Anchored at both ends, so that "a?.txt" takes "a1.txt" but not "ba1.txt" or "a1.txt.old".
    return QRegularExpression(QRegularExpression::anchoredPattern(rx),
                              QRegularExpression::CaseInsensitiveOption);
}

// Compares without case first, and by exact letters only on a tie. "A.txt" and "a.txt" can both
// exist on a case-sensitive disk, and the tie-break gives them a fixed order whatever order the
// folder lists them in.
bool nameLess(const QString& a, const QString& b)
{
    const int c = a.compare(b, Qt::CaseInsensitive);
    return c != 0 ? c < 0 : a < b;
}

// Gives an empty string instead of an error, so callers test for empty before they ask the system
// anything. Only plat::Error is absorbed; a LockRefusal, which is no plat::Error, would still go
// through.
QString resolveQuietly(const QString& winPath)
{
    try {
        return DriveMap::instance().resolve(winPath);
    } catch (const Error&) {
        // A path the drive map cannot find: callers take it for nothing there.
        return QString();
    }
}

// Native path of an existing regular file, else 53 (76 when its folder is missing).
QString existingNative(const QString& native)
{
    // isFile follows links, so a link to a regular file passes. A folder standing at the name
    // gives 53, just as an absent name does.
    const QFileInfo fi(native);
    if (!fi.isFile()) {
        if (!fi.dir().exists())
            throw Error(PathNotFound);
        throw Error(FileNotFound);
    }
    return native;
}

// Unlike resolveQuietly, lets the drive map's own error reach the caller.
QString existingFile(const QString& winPath)
{
    return existingNative(DriveMap::instance().resolve(winPath));
}

// The folder a name is in, as the system finds it (links of the folders themselves followed).
QString canonicalFolder(const QString& native)
{
    // canonicalFilePath is empty for a folder that does not exist. Comparing two results tells
    // whether two names lie in the same real folder, even when they reach it by different links.
    return QFileInfo(QFileInfo(native).absolutePath()).canonicalFilePath();
}

// The same of a copy's source, where what stands at the name and is no file (a folder, a FIFO, a
// link to nothing) is named, never "not found". A link out of its folder is refused as the
// readers' gate refuses it: a copy would bring in a file of elsewhere under the folder's name.
QString copySource(const QString& winPath)
{
    const QString native = DriveMap::instance().resolve(winPath);
    const QFileInfo fi(native);
    // When nothing odd stands there, the description comes back empty and existingNative below
    // raises 53.
    if (!fi.isFile() && fi.dir().exists()) {
        QString what = detail::oddEntry(native);
        if (!what.isEmpty()) {
            if (fi.isSymLink() && !fi.exists())
                what += QStringLiteral(", qui n'existe pas");
            throw Error::notAFile(native, what, false);
        }
    }
    // A link to another file of the same folder is accepted, and the copy then takes the content
    // it points to.
    if (fi.isSymLink() && fi.isFile() && canonicalFolder(fi.canonicalFilePath()) != canonicalFolder(native))
        throw Error::notAFile(native, QStringLiteral("un lien vers ") + fi.symLinkTarget() + QStringLiteral(", hors de son dossier"),
                              false);
    return existingNative(native);
}

// A target's name looked for again in its folder (found when its path was made): a file another
// program made meanwhile under other letters is the one met, never doubled by a second spelling.
QString currentTarget(const WritePath& to)
{
    const QFileInfo fi(to.native());
    return DriveMap::instance().resolveIn(fi.absolutePath(), fi.fileName());
}

} // namespace

namespace {

// Names that begin with a dot count as absent, the same rule dir() applies to its list.
bool fileExistsAt(const QString& native)
{
    if (native.isEmpty())
        return false;
    const QFileInfo fi(native);
    return fi.isFile() && !fi.fileName().startsWith(u'.');
}

Entry entryAtNative(const QString& native, QString* linkTarget)
{
    if (native.isEmpty())
        return Entry::None;
    const QFileInfo fi(native);
    // Tested before plain existence, because exists() follows the link: a link to nothing would
    // otherwise be reported as None, and a caller could take the name for free. linkTarget is
    // written in this case only and left as it was in the others.
    if (fi.isSymLink() && !fi.exists()) {
        if (linkTarget)
            *linkTarget = fi.symLinkTarget();
        return Entry::DanglingLink;
    }
    if (!fi.exists())
        return Entry::None;
    if (fi.isDir())
        return Entry::Folder;
    return fi.isFile() ? Entry::File : Entry::Other;
}

} // namespace

bool fileExists(const QString& winPath)
{
    return fileExistsAt(resolveQuietly(winPath));
}

bool fileExists(const ResolvedPath& path)
{
    return fileExistsAt(path.native());
}

bool folderExists(const QString& winPath)
{
    const QString native = resolveQuietly(winPath);
    return !native.isEmpty() && QFileInfo(native).isDir();
}

bool folderExists(const ResolvedPath& path)
{
    return QFileInfo(path.native()).isDir();
}

Entry entryAt(const QString& winPath, QString* linkTarget)
{
    return entryAtNative(resolveQuietly(winPath), linkTarget);
}

Entry entryAt(const ResolvedPath& path, QString* linkTarget)
{
    return entryAtNative(path.native(), linkTarget);
}

namespace {

// Begins with a space because it is appended straight after a finished sentence.
const QString Remede = QStringLiteral(" Remettez-le depuis une sauvegarde (onglet Restauration), ou faites-le remettre "
                                      "par l'administrateur de l'ordinateur.");

Error notAFile(const QString& winPath, const QString& what)
{
    // A restore leaves what is no file where it stands: it is taken away first.
    return Error::aboutFile(PathFileAccessError,
                            QStringLiteral("À la place du fichier ") + winPath + QStringLiteral(" se trouve ") + what
                                + QStringLiteral(" : Perlinor ne le lit pas et n'écrit pas au travers. Retirez-le ou "
                                                 "renommez-le (au besoin avec l'administrateur de l'ordinateur) ; "
                                                 "puis, si le fichier lui-même vous manque, remettez-le depuis une "
                                                 "sauvegarde (onglet Restauration)."));
}

// err must be an errno the caller saved at once, since later calls may overwrite it.
Error systemFailure(const QString& winPath, int err)
{
    return Error::aboutFile(PathFileAccessError, QStringLiteral("Le fichier ") + winPath
                                                     + QStringLiteral(" ne peut pas être lu (") + systemCause(err)
                                                     + QStringLiteral(").") + Remede);
}

} // namespace

// The reason is a clause without its full stop, which is added here before the remedy.
Error damagedFile(const QString& winPath, const QString& reason)
{
    return Error::aboutFile(PathFileAccessError, QStringLiteral("Le fichier ") + winPath
                                                     + QStringLiteral(" est endommagé : ") + reason + u'.' + Remede);
}

namespace {

// The tests go from the name to the content: presence, link, kind, right to read, then length,
// each one relying on those before it. The length means nothing until the entry is known to be a
// regular file. `why` may be null, and it is written only with a finding that has an error, so for
// Missing and Whole it stays as the caller gave it.
Finding examineAt(const QString& winPath, const QString& native, const FileBound& bound, std::unique_ptr<Error>* why)
{
    // Pairs a finding with its error, so that no failing return can forget to fill `why`. The
    // error is built by the caller of the lambda even when nobody asked for it.
    const auto fails = [why](Finding finding, Error e) {
        if (why)
            *why = std::make_unique<Error>(std::move(e));
        return finding;
    };
    // No name names no file (a file dialog cancelled), not the current folder.
    if (winPath.trimmed().isEmpty())
        return Finding::Missing;
    const QByteArray path = QFile::encodeName(native);
    struct ::stat st {};
    // lstat looks at the name itself: with stat, a link to nothing would give ENOENT and pass for
    // Missing, which callers may fill with a new file.
    if (::lstat(path.constData(), &st) != 0) {
        // Saved before anything else runs, since building the message may change errno.
        const int err = errno;
        if (err == ENOENT)
            return Finding::Missing;
        // A folder on the way this account may not pass: that folder, with its owner.
        if (err == EACCES)
            return fails(Finding::Unreadable, Error::refused(native));
        // A component of the path is a file, as in C:\data\classe.ini\x.
        if (err == ENOTDIR)
            return fails(Finding::NotAFile, notAFile(winPath, QStringLiteral("un fichier là où il faut un dossier")));
        return fails(Finding::Unreadable, systemFailure(winPath, err));
    }
    if (S_ISLNK(st.st_mode)) {
        const QString target = QFileInfo(native).symLinkTarget();
        // Besides finding a link to nothing, this refills st with the target's data: the kind and
        // the length tested below are then those of the file that would be read, not of the link.
        if (::stat(path.constData(), &st) != 0)
            return fails(Finding::NotAFile,
                         notAFile(winPath, QStringLiteral("un lien vers ") + target + QStringLiteral(", qui n'existe pas")));
        if (canonicalFolder(QFileInfo(native).canonicalFilePath()) != canonicalFolder(native))
            return fails(Finding::NotAFile, notAFile(winPath, QStringLiteral("un lien vers ") + target
                                                                  + QStringLiteral(", hors de son dossier")));
    }
    if (S_ISDIR(st.st_mode))
        return fails(Finding::NotAFile, notAFile(winPath, QStringLiteral("un dossier")));
    if (!S_ISREG(st.st_mode))
        return fails(Finding::NotAFile, notAFile(winPath, QStringLiteral("un tube ou un périphérique, pas un fichier")));
    // Only the attempt to open shows whether this account may read; no byte is read and the
    // descriptor is closed at once. O_NONBLOCK keeps the call from hanging should a FIFO have
    // taken the name since lstat, and O_CLOEXEC keeps the descriptor out of any program started
    // meanwhile.
    const int fd = ::open(path.constData(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) {
        const int err = errno;
        // A refusal by the rights is told apart from a failure of the system: the first names the
        // owner, the second the system's cause.
        return fails(Finding::Unreadable,
                     err == EACCES || err == EPERM ? Error::refused(native) : systemFailure(winPath, err));
    }
    ::close(fd);
    const qint64 size = st.st_size;
    // A length equal to the bound is accepted; only what exceeds it is refused.
    if (bound.maxBytes > 0 && size > bound.maxBytes)
        return fails(Finding::PastBound, damagedFile(winPath, QStringLiteral("sa longueur (%1 octets) dépasse les %2 octets "
                                                                             "qu'il peut avoir")
                                                                  .arg(size)
                                                                  .arg(bound.maxBytes)));
    // The caller's record and least count, then those of the file's name in the bounds table:
    // a record file is whole records, never fewer than it must hold.
    const KnownFile* known = knownFile(winPath);
    // The caller's record length wins over the table's; 0 from both means a file of bytes.
    const int recordLength = bound.recordLength > 0 ? bound.recordLength : known ? known->recordLength : 0;
    // The table's least counts only when its records have the length used here, as counts of
    // different records cannot be compared. TVA.ini (4 bytes, at least 1) read with records of 4
    // needs one record; with another length only the caller's minimum applies.
    const qint64 least = std::max(bound.minRecords, known && known->recordLength == recordLength ? known->least : 0);
    if (recordLength > 0) {
        // With records of 50 bytes, 650 bytes make 13 records, while 660 leave a rest of 10 and
        // are Cut. An empty file has no rest, so it passes this test and is judged by the least
        // count below.
        const qint64 count = size / recordLength;
        if (size % recordLength != 0)
            return fails(Finding::Cut, damagedFile(winPath, QStringLiteral("sa longueur (%1 octets) n'est pas un nombre "
                                                                           "entier d'enregistrements de %2 octets")
                                                                .arg(size)
                                                                .arg(recordLength)));
        if (bound.maxRecords > 0 && count > bound.maxRecords)
            return fails(Finding::PastBound,
                         damagedFile(winPath, QStringLiteral("il contient %1 enregistrements, plus que les %2 que "
                                                             "Perlinor peut y écrire")
                                                  .arg(count)
                                                  .arg(bound.maxRecords)));
        if (count < least)
            return fails(Finding::Cut,
                         damagedFile(winPath, count == 0 ? QStringLiteral("il est vide")
                                                         : QStringLiteral("il ne contient que %1 enregistrement%2 sur "
                                                                          "les %3 qu'il doit avoir")
                                                               .arg(count)
                                                               .arg(count > 1 ? QStringLiteral("s") : QString())
                                                               .arg(least)));
    } else if (known && size < known->least) {
        // No record length applies here, so the table's least is in bytes: ANSCOL.INI, with a
        // least of 1, is Cut at 0 bytes.
        return fails(Finding::Cut, damagedFile(winPath, size == 0 ? QStringLiteral("il est vide")
                                                                  : QStringLiteral("sa longueur (%1 octets) est moindre "
                                                                                   "que les %2 octets qu'il doit avoir")
                                                                        .arg(size)
                                                                        .arg(known->least)));
    }
    // Then the bound of its name: the most the program writes there.
    if (const FileMost most = mostOf(winPath); most.most > 0 && size > most.bytes()) {
        // Nombre.jrs may hold one record of 4 bytes: at 8 bytes it is two whole records, passes
        // the tests above and is caught here, with the singular wording.
        const QString records = most.most > 1 ? QStringLiteral("des %1 enregistrements").arg(most.most)
                                              : QStringLiteral("d'un enregistrement");
        return fails(Finding::PastBound,
                     damagedFile(winPath, most.recordLength > 0
                                              ? QStringLiteral("sa longueur (%1 octets) dépasse celle %2 de %3 octets "
                                                               "que Perlinor peut y écrire")
                                                    .arg(size)
                                                    .arg(records)
                                                    .arg(most.recordLength)
                                              : QStringLiteral("sa longueur (%1 octets) dépasse les %2 octets qu'il "
                                                               "peut avoir")
                                                    .arg(size)
                                                    .arg(most.most)));
    }
    return Finding::Whole;
}

} // namespace

// The switch has no default, so that a compiler can warn when a Finding is added without its
// state.
FileState stateOf(Finding finding)
{
    switch (finding) {
    case Finding::Missing:
        return FileState::Absent;
    case Finding::Whole:
        return FileState::Readable;
    case Finding::Cut:
    case Finding::PastBound:
        return FileState::Damaged;
    case Finding::NotAFile:
        return FileState::NotAFile;
    case Finding::Unreadable:
        return FileState::Closed;
    }
    // Reached only by a value outside the enumeration; Damaged keeps it from being taken for
    // absent or readable.
    return FileState::Damaged;
}

// A blank name is answered before the drive map is asked to resolve it.
Finding examine(const QString& winPath, const FileBound& bound, std::unique_ptr<Error>* why)
{
    // No name names no file (a file dialog cancelled), not the current folder.
    if (winPath.trimmed().isEmpty())
        return Finding::Missing;
    return examineAt(winPath, DriveMap::instance().resolve(winPath), bound, why);
}

Finding examine(const ResolvedPath& path, const FileBound& bound, std::unique_ptr<Error>* why)
{
    return examineAt(path.windows(), path.native(), bound, why);
}

FileState fileState(const QString& winPath, const FileBound& bound, std::unique_ptr<Error>* why)
{
    return stateOf(examine(winPath, bound, why));
}

FileState fileState(const ResolvedPath& path, const FileBound& bound, std::unique_ptr<Error>* why)
{
    return stateOf(examine(path, bound, why));
}

namespace {

// Needs the `why` filled by the same look that gave the state: examineAt sets one for each finding
// that leads to the default branch. A caller that passed no pointer there would dereference null
// here.
bool readable(FileState state, const std::unique_ptr<Error>& why)
{
    switch (state) {
    case FileState::Absent:
        return false;
    case FileState::Readable:
        return true;
    default:
        throw *why;
    }
}

} // namespace

bool readableFile(const QString& winPath, const FileBound& bound)
{
    std::unique_ptr<Error> why;
    const FileState state = fileState(winPath, bound, &why);
    return readable(state, why);
}

bool readableFile(const ResolvedPath& path, const FileBound& bound)
{
    std::unique_ptr<Error> why;
    const FileState state = fileState(path, bound, &why);
    return readable(state, why);
}

ReadPath::ReadPath(const ResolvedPath& path, Finding finding, std::unique_ptr<Error> why)
    : ResolvedPath(path), finding_(finding), why_(std::move(why))
{
}

ReadPath::~ReadPath() = default;

// Throws a copy of the stored error, so why() still answers and a second call raises the same
// error again.
bool ReadPath::readable() const
{
    if (finding_ == Finding::Missing)
        return false;
    if (finding_ != Finding::Whole)
        throw *why_;
    return true;
}

// The object is built in the return statement itself: ReadPath can be neither copied nor moved, so
// returning a named local would not compile. This overload is the friend that may call the private
// constructor; the one below goes through it.
ReadPath toRead(const ResolvedPath& path, const FileBound& bound)
{
    std::unique_ptr<Error> why;
    const Finding finding = examine(path, bound, &why);
    return ReadPath(path, finding, std::move(why));
}

ReadPath toRead(const QString& winPath, const FileBound& bound)
{
    // Found once: the look and the reading are of the same file.
    return toRead(ResolvedPath::of(winPath), bound);
}

// A missing file raises 53 or 76; it never counts as a length of 0.
qint64 fileLen(const QString& winPath)
{
    return QFileInfo(existingFile(winPath)).size();
}

qint64 fileLen(const ResolvedPath& path)
{
    return QFileInfo(existingNative(path.native())).size();
}

// The source is checked and opened, and the target checked, before any new file is made, so a
// refusal at that stage leaves nothing in the folder to clean up.
void fileCopy(const QString& from, const WritePath& to)
{
    const QString src = copySource(from);
    checkReplaceable(to);
    QFile in(src);
    if (!in.open(QIODevice::ReadOnly))
        detail::raiseOpenError(src, true);
    // The copy is made beside the target and checked on disk before it takes the target's
    // place: a full disk leaves the target as it was and no partial copy behind.
    detail::NewFile out = detail::NewFile::beside(to);
    out.copyFrom(in);
    out.replace(to);
}

// The target's name is not looked at beforehand: place() settles it once the copy is complete, and
// its answer is what the caller gets.
bool fileCopyIfMissing(const QString& from, const NewOnlyPath& newOnly)
{
    const WritePath& to = newOnly.path();
    const QString src = copySource(from);
    if (!QFileInfo(to.native()).dir().exists())
        throw Error(PathNotFound);
    QFile in(src);
    if (!in.open(QIODevice::ReadOnly))
        detail::raiseOpenError(src, true);
    detail::NewFile out = detail::NewFile::beside(to);
    out.copyFrom(in);
    return out.place(to);
}

// Changes nothing on disk, and a target that does not exist yet passes.
void checkReplaceable(const WritePath& to)
{
    const QString& dst = to.native();
    const QFileInfo di(dst);
    if (!di.dir().exists())
        throw Error(PathNotFound);
    detail::refuseOddTarget(dst);
    // Renaming over a file needs rights on its folder, not on the file, so without this test a
    // file closed to writing would be replaced all the same.
    if (di.exists() && !di.isWritable())
        throw Error::refused(dst);
}

void kill(const WritePath& path)
{
    const QString& native = existingNative(path.native());
    if (QFile::remove(native))
        return;
    const int err = errno;
    // Removing a name is a right over the folder, so the error is about the folder and not the
    // file. An errno of 0, which names no cause, is treated as a refusal too.
    if (err == EACCES || err == EPERM || err == EROFS || err == 0)
        throw Error::refused(QFileInfo(native).absolutePath());
    throw Error::aboutFile(PathFileAccessError, QStringLiteral("Le fichier ") + DriveMap::instance().toWindows(native)
                                                    + QStringLiteral(" n'a pas pu être retiré (") + systemCause(err)
                                                    + QStringLiteral(") : il est resté tel qu'il était."));
}

void rename(const WritePath& from, const WritePath& to)
{
    const QString& src = from.native();
    const QFileInfo si(src);
    if (!si.exists()) {
        if (!si.dir().exists())
            throw Error(PathNotFound);
        throw Error(FileNotFound);
    }
    // Gives the spelling already on disk if there is one: with "eleves.txt" present, a request for
    // "ELEVES.TXT" meets that file.
    QString dst = currentTarget(to);
    const QFileInfo di(dst);
    if (!di.dir().exists())
        throw Error(PathNotFound);
    detail::refuseOddTarget(dst);
    if (di.exists()) {
        // Canonical paths decide whether the two names are one file; any other file at the target
        // raises 58, as this function never replaces.
        if (di.canonicalFilePath() != si.canonicalFilePath())
            throw Error(FileAlreadyExists);
        // The same file under another letter case: it takes the spelling given.
        QString folder, name;
        // dst now holds the spelling found on disk, so the wanted one is taken from the Windows
        // path. Renaming "eleves.txt" to "ELEVES.TXT" thus gives a dst that differs from src and
        // really changes the name.
        splitLast(DriveMap::instance().absolute(to.windows()), folder, name);
        dst = di.absolutePath() + u'/' + name;
        if (dst == src)
            return;
    }
    // 0 is success, anything else an errno. EEXIST is still handled although the target was tested
    // above, because another program can take the name in between.
    if (const int err = detail::renameNative(src, dst, true)) {
        if (err == EACCES)
            throw Error::refused(di.absolutePath());
        if (err == EEXIST)
            throw Error(FileAlreadyExists);
        throw Error::placingFailure(dst, err);
    }
}

// Unlike rename, takes the place of an existing target. After success the name `from` is gone.
void replaceFile(const WritePath& from, const WritePath& to)
{
    const QString& src = from.native();
    const QFileInfo si(src);
    if (!si.exists())
        throw Error(si.dir().exists() ? FileNotFound : PathNotFound);
    // The file put in place keeps the rights of the one it replaces.
    const QString dst = currentTarget(to);
    detail::refuseOddTarget(dst);
    // Done before the rename, so the new content never stands at the target's name with rights
    // other than those meant for it.
    detail::giveRights(src, dst);
    if (const int err = detail::renameNative(src, dst)) {
        if (err == EACCES)
            throw Error::refused(QFileInfo(dst).absolutePath());
        throw Error::placingFailure(dst, err);
    }
}

void keepUnder(const WritePath& path, const WritePath& kept)
{
    detail::keepUnder(existingNative(path.native()), kept.native());
}

void replaceKeeping(const WritePath& from, const WritePath& to, const WritePath& kept)
{
    detail::refuseOddTarget(currentTarget(to));
    // Outside the try: if the second name cannot be made, nothing has been replaced and there is
    // nothing to undo. It also requires `to` to exist, raising 53 or 76 otherwise.
    keepUnder(to, kept);
    try {
        replaceFile(from, to);
    } catch (const Error&) {
        // `to` is still the old file: the second name goes again.
        try {
            kill(kept);
        } catch (const Error&) {
            // The second name stays one more link to the file as it was: nothing is lost, and
            // the first error is raised.
        }
        // The inner handler has ended by now, so this raises the replacement's error again and not
        // one from kill.
        throw;
    }
}

// Holds the open file out of the class's declaration. The destructor is defined further down,
// after this type is complete, because destroying what held_ points to needs the full type.
struct WorkingCopy::Held {
    detail::NewFile file;
};

WorkingCopy::WorkingCopy(const QString& from, const WritePath& target)
{
    const QString src = DriveMap::instance().resolve(from);
    QFile in(src);
    if (!in.open(QIODevice::ReadOnly))
        detail::raiseOpenError(src, true);
    held_ = std::make_unique<Held>(Held{detail::NewFile::beside(target)});
    held_->file.copyFrom(in);
    // Complete on disk, and still open: its lock holds until the object ends.
    held_->file.finish();
    // Builds the copy's Windows path from the target's folder and the working file's own name: for
    // C:\data\a.prs the last separator is at 7, and the first 8 characters, "C:\data\", are kept.
    const QString& t = target.windows();
    const int slash = std::max(t.lastIndexOf(u'\\'), t.lastIndexOf(u'/'));
    winPath_ = t.left(slash + 1) + QFileInfo(held_->file.path()).fileName();
}

WorkingCopy::~WorkingCopy() = default;

// Pairs the Windows and the native name of the same working file, so the free functions can treat
// it like any other path.
WritePath WorkingCopy::own() const
{
    return WritePath(winPath_, held_->file.path());
}

void WorkingCopy::replaceKeeping(const WritePath& to, const WritePath& kept)
{
    // plat:: is needed: inside the class the bare name would find this member, which takes two
    // arguments.
    plat::replaceKeeping(own(), to, kept);
    // Reached only when the replacement succeeded; after an error the working file is still
    // held_'s to deal with. The two methods below follow the same order.
    held_->file.keep();
}

// Goes through plat::rename, so an existing target raises 58, where replace() would take its
// place.
void WorkingCopy::renameTo(const WritePath& to)
{
    plat::rename(own(), to);
    held_->file.keep();
}

void WorkingCopy::replace(const WritePath& to)
{
    plat::replaceFile(own(), to);
    held_->file.keep();
}

// A path that cannot be resolved is the same as nothing, not even as another such path.
bool sameFile(const QString& a, const QString& b)
{
    const QString na = resolveQuietly(a);
    const QString nb = resolveQuietly(b);
    return !na.isEmpty() && !nb.isEmpty() && detail::sameFile(na, nb);
}

// A folder that cannot be resolved is passed over in silence. Being noexcept, the function would
// end the program on any exception other than the Error that resolveQuietly absorbs.
void syncFolder(const QString& winFolder) noexcept
{
    const QString native = resolveQuietly(winFolder);
    if (!native.isEmpty())
        detail::syncFolder(native);
}

int removeOwnTemporaries(const WritePath& folder) noexcept
{
    // native() is asked only of a path that is still live; for any other, nothing is removed and 0
    // is returned.
    return folder.live() ? detail::removeOwnTemporaries(folder.native()) : 0;
}

// keep() comes last, so a write that throws never reaches it and the incomplete file is not marked
// to stay.
void writeTemporaryFile(const WritePath& temp, const QByteArray& bytes)
{
    detail::NewFile f = detail::NewFile::named(temp);
    f.write(bytes);
    f.keep();
}

void keepRunningPastFileSizeLimit()
{
    // By default this signal ends the process when a write passes the file-size limit. Ignored, it
    // lets the write fail with EFBIG, which is handled like other write errors. The setting is for
    // the whole process.
    std::signal(SIGXFSZ, SIG_IGN);
}

void limitSpace(const QString& winFolder, qint64 bytes)
{
    detail::limitSpace(DriveMap::instance().resolve(winFolder), bytes);
}

void discardTemporaryFile(const WritePath& temp) noexcept
{
    try {
        // The result is ignored: a file already gone or impossible to remove is no concern here.
        // The handler takes every exception, because a LockRefusal is no plat::Error and must not
        // leave a noexcept function.
        QFile::remove(temp.native());
    } catch (...) {
        // Its lock gone: nothing is removed outside it.
    }
}

// Returns bare names without their folder. `folders` adds the folders to the files rather than
// listing them alone, and a folder that does not exist gives an empty list.
QStringList dir(const QString& winPattern, bool folders)
{
    QString folder, name;
    splitLast(winPattern, folder, name);
    const QString base = DriveMap::instance().resolve(folder);
    if (!QFileInfo(base).isDir())
        return {};
    const QRegularExpression rx = wildcardRegex(name);
    // QDir::System brings in links to nothing, FIFOs and devices, so a name listed here may still
    // be found NotAFile when it is examined.
    QDir::Filters filters = QDir::Files | QDir::System | QDir::NoDotAndDotDot;
    if (folders)
        filters |= QDir::Dirs;
    QStringList out;
    for (const QString& e : QDir(base).entryList(filters, QDir::Unsorted))
        if (!e.startsWith(u'.') && rx.match(e).hasMatch())
            out += e;
    std::sort(out.begin(), out.end(), nameLess);
    return out;
}

// Takes the first free number from 1: with COPIE1.TXT and copie3.txt present, base "copie" and ext
// ".txt" give copie2.txt. ext brings its own dot. The name is not reserved, so whoever creates the
// file must still expect it to be taken by then.
QString freeName(const QString& winFolder, const QString& base, const QString& ext)
{
    const QString native = DriveMap::instance().resolve(winFolder);
    if (!QFileInfo(native).isDir())
        throw Error(PathNotFound);
    QSet<QString> taken;
    // Hidden and system entries and folders count as taken too, as any of them would stand in the
    // way of a new file. Folding the case keeps a candidate from differing from an existing name
    // by its letters' case alone.
    for (const QString& e : QDir(native).entryList(QDir::AllEntries | QDir::Hidden | QDir::System
                                                   | QDir::NoDotAndDotDot))
        taken.insert(e.toCaseFolded());
    for (int i = 1;; ++i) {
        const QString candidate = base + QString::number(i) + ext;
        if (!taken.contains(candidate.toCaseFolded()))
            return candidate;
    }
}

} // namespace plat
