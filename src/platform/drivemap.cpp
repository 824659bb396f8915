/*
 * Turns Windows paths into native paths under one root folder and back, and keeps the current
 * drive and each drive's current folder. Most calls go through parse(), which takes the drive off,
 * puts that drive's current folder before a relative path and normalises the parts; resolve() then
 * walks those parts down the disk, matching names without regard to case. setRoot() belongs before
 * chDrive() and chDir(), since it drops what they have set. Failures leave as plat::Error, whose
 * messages in turn ask this map for Windows spellings.
 */
#include "platform/drivemap.h"
#include "platform/error.h"
#include "platform/fsdetail.h"
#include "platform/writepath.h"
#include <QDir>
#include <QFileInfo>
#include <QStringList>

namespace plat {

namespace {

bool isSeparator(QChar c)
{
    return c == u'\\' || c == u'/';
}

// Characters a Windows file name cannot hold (the drive's ":" is taken off before).
bool isBadNameChar(QChar c)
{
    return c.unicode() < 0x20 || c == u'<' || c == u'>' || c == u'"' || c == u'|' || c == u'?'
           || c == u'*' || c == u':';
}

struct Parsed {
    QChar drive;
    QStringList parts; // normalised components, no "." or ".."
};

QStringList splitParts(const QString& s)
{
    // Empty components never get in, so doubled, leading and trailing separators vanish: "\a//b\"
    // gives "a", "b".
    QStringList out;
    QString cur;
    for (const QChar c : s) {
        if (isSeparator(c)) {
            if (!cur.isEmpty())
                out += cur;
            cur.clear();
        } else {
            cur += c;
        }
    }
    if (!cur.isEmpty())
        out += cur;
    return out;
}

void normalise(QStringList& parts)
{
    QStringList out;
    for (const QString& p : parts) {
        if (p == QLatin1String("."))
            continue;
        if (p == QLatin1String("..")) {
            // A ".." at the top of the drive is dropped, as there is nothing above it: "\..\X" is
            // "\X", and no path climbs out of its drive folder.
            if (!out.isEmpty())
                out.removeLast();
            continue;
        }
        out += p;
    }
    // As Windows does, trailing blanks and dots of the last name are not part of it
    // ("C:\WINDOWS\WRITE.EXE " names WRITE.EXE).
    while (!out.isEmpty()) {
        // A name made only of blanks and dots trims to nothing and is removed, and the name before
        // it becomes the last and is trimmed in turn. Names further up keep their trailing dots.
        QString& last = out.last();
        while (!last.isEmpty() && (last.endsWith(u' ') || last.endsWith(u'.')))
            last.chop(1);
        if (!last.isEmpty())
            break;
        out.removeLast();
    }
    parts = out;
}

// The entry of dir named like name: an exact match first, else one that differs only by
// letter case (the first in name order, so the choice does not depend on the file system).
QString matchEntry(const QString& dir, const QString& name)
{
    if (QFileInfo::exists(dir + u'/' + name))
        return name;
    // Hidden and System are needed to see dot files and links whose target is gone; exists() above
    // is false for such a link.
    QStringList entries = QDir(dir).entryList(QDir::AllEntries | QDir::Hidden | QDir::System
                                                  | QDir::NoDotAndDotDot,
                                              QDir::Name);
    for (const QString& e : entries)
        if (e.compare(name, Qt::CaseInsensitive) == 0)
            return e;
    return QString();
}

} // namespace

DriveMap& DriveMap::instance()
{
    static DriveMap map;
    return map;
}

DriveMap::DriveMap()
{
    QString root = qEnvironmentVariable("PERLINOR_ROOT");
    if (root.isEmpty())
        root = QDir::homePath() + QStringLiteral("/.local/share/perlinor");
    setRoot(root);
}

void DriveMap::setRoot(const QString& nativeRoot)
{
    // Absolute and clean, because toWindows() compares it as a plain text prefix.
    root_ = QDir::cleanPath(QDir(nativeRoot).absolutePath());
    drive_ = QLatin1Char('C');
    folders_.clear();
}

namespace {

Parsed parse(const QString& winPath, QChar currentDrive, const QHash<QChar, QString>& folders)
{
    Parsed p;
    QString rest = winPath;
    if (rest.size() >= 2 && rest.at(1) == u':') {
        const QChar d = rest.at(0).toUpper();
        if (d < u'A' || d > u'Z')
            throw Error(BadFileName);
        p.drive = d;
        rest = rest.mid(2);
    } else {
        p.drive = currentDrive;
    }
    // Tested after the drive is taken off, so "C:\\server\x" is refused as well as "\\server\x".
    if (rest.size() >= 2 && isSeparator(rest.at(0)) && isSeparator(rest.at(1)))
        throw Error(BadFileName); // network names have no place under the root
    if (!rest.isEmpty() && isSeparator(rest.at(0)))
        p.parts = splitParts(rest);
    else
        p.parts = splitParts(folders.value(p.drive, QStringLiteral("\\"))) + splitParts(rest);
    // Done after the current folder is joined on, so that ".." climbs from it: with "\DATA\OLD"
    // current on D:, "D:..\x.txt" gives DATA, x.txt.
    normalise(p.parts);
    return p;
}

} // namespace

QString DriveMap::absolute(const QString& winPath) const
{
    const Parsed p = parse(winPath, drive_, folders_);
    return QString(p.drive) + QStringLiteral(":\\") + p.parts.join(u'\\');
}

QString DriveMap::resolve(const QString& winPath) const
{
    // Counted before anything can throw, so refused paths count too.
    ++resolutions_;
    const Parsed p = parse(winPath, drive_, folders_);
    for (const QString& part : p.parts)
        for (const QChar c : part)
            if (isBadNameChar(c))
                throw Error(BadFileName);
    QString native = root_ + u'/' + p.drive;
    if (!QFileInfo(native).isDir()) {
        const QString lower = root_ + u'/' + p.drive.toLower();
        if (!QFileInfo(lower).isDir())
            throw Error(DeviceUnavailable);
        native = lower;
    }
    // Once one component is missing nothing below it can exist, so the rest is appended as given
    // without listing folders. With only "Ktrep" on disk, "C:\KTREP\New\a.txt" ends in
    // "C/Ktrep/New/a.txt".
    bool found = true;
    for (const QString& part : p.parts) {
        if (found) {
            const QString e = matchEntry(native, part);
            if (!e.isEmpty()) {
                native += u'/' + e;
                continue;
            }
            found = false;
        }
        native += u'/' + part;
    }
    return native;
}

QString DriveMap::resolveIn(const QString& nativeFolder, const QString& name) const
{
    for (const QChar c : name)
        if (isBadNameChar(c) || isSeparator(c))
            throw Error(BadFileName);
    const QString e = matchEntry(nativeFolder, name);
    return nativeFolder + u'/' + (e.isEmpty() ? name : e);
}

QString DriveMap::toWindows(const QString& nativePath) const
{
    const QString p = QDir::cleanPath(QDir(nativePath).absolutePath());
    // The added "/" keeps a sibling such as "/data/root2" from passing as being under
    // "/data/root"; the root itself has no Windows path either.
    if (!p.startsWith(root_ + u'/'))
        return QString();
    const QStringList parts = p.mid(root_.size() + 1).split(u'/', Qt::SkipEmptyParts);
    if (parts.isEmpty() || parts.first().size() != 1 || !parts.first().at(0).isLetter())
        return QString();
    return parts.first().toUpper() + QStringLiteral(":\\") + parts.mid(1).join(u'\\');
}

bool DriveMap::driveExists(QChar letter) const
{
    const QChar d = letter.toUpper();
    return QFileInfo(root_ + u'/' + d).isDir() || QFileInfo(root_ + u'/' + d.toLower()).isDir();
}

void DriveMap::chDrive(const QString& drive)
{
    if (drive.isEmpty())
        return; // as ChDrive "": the current drive stays
    const QChar d = drive.at(0).toUpper();
    if (d < u'A' || d > u'Z')
        throw Error(BadFileName);
    // Checked before drive_ is set, so a failed call leaves the current drive as it was.
    if (!driveExists(d))
        throw Error(DeviceUnavailable);
    drive_ = d;
}

void DriveMap::chDir(const QString& winPath)
{
    const Parsed p = parse(winPath, drive_, folders_);
    if (!QFileInfo(resolve(winPath)).isDir())
        throw Error(PathNotFound);
    // Only the folder of that drive changes, not the current drive. It is kept in the letter case
    // given, with a leading "\" that curDir() puts straight after "X:".
    folders_[p.drive] = u'\\' + p.parts.join(u'\\');
}

QString DriveMap::curDir(QChar drive) const
{
    const QChar d = drive.isNull() ? drive_ : drive.toUpper();
    if (!drive.isNull() && !driveExists(d))
        throw Error(DeviceUnavailable);
    const QString folder = folders_.value(d, QStringLiteral("\\"));
    return QString(d) + u':' + folder;
}

void DriveMap::mkDir(const WritePath& folder)
{
    const QString& native = folder.native();
    const QFileInfo fi(native);
    // exists() follows links and is false for one that leads nowhere, hence the second test; the
    // name is taken all the same.
    if (fi.exists() || fi.isSymLink())
        throw Error(PathFileAccessError);
    if (!fi.dir().exists())
        throw Error(PathNotFound);
    if (!QDir().mkdir(native)) {
        if (!QFileInfo(fi.absolutePath()).isWritable())
            throw Error::refused(fi.absolutePath(), PathFileAccessError);
        throw Error(PathFileAccessError);
    }
    detail::giveFolderRights(native);
}

void DriveMap::mkPath(const WritePath& folder)
{
    const Parsed p = parse(folder.windows(), drive_, folders_);
    if (!driveExists(p.drive))
        throw Error(DeviceUnavailable);
    QString chemin = QString(p.drive) + QStringLiteral(":");
    // Levels are made from the top down, each resolved afresh so that an existing folder is reused
    // in its disk spelling. A failure part way leaves the levels already made.
    for (const QString& part : p.parts) {
        chemin += u'\\' + part;
        const QFileInfo fi(resolve(chemin));
        if (fi.isDir())
            continue;
        if (fi.exists() || fi.isSymLink())
            throw Error(PathFileAccessError);
        if (!QDir().mkdir(fi.filePath())) {
            if (!QFileInfo(fi.absolutePath()).isWritable())
                throw Error::refused(fi.absolutePath());
            throw Error(PermissionDenied);
        }
        detail::giveFolderRights(fi.filePath());
    }
}

void DriveMap::rmDir(const WritePath& folder)
{
    const QString& native = folder.native();
    const QFileInfo fi(native);
    if (!fi.isDir())
        throw Error(PathNotFound);
    if (!QDir(native).isEmpty(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot))
        throw Error(PathFileAccessError);
    if (!QDir().rmdir(native))
        throw Error(PathFileAccessError);
}

} // namespace plat
