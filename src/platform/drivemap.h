#pragma once
// Windows paths under one root folder: drive X: is <root>/X, each component matched
// without regard to case (an exact match first). Current drive and a current folder per
// drive, as ChDrive/ChDir/CurDir expect. Failures raise plat::Error (68, 76, ...).
#include <QHash>
#include <QString>

namespace plat {

class WritePath;

class DriveMap {
public:
    // The one map of the process. Its root is PERLINOR_ROOT, else ~/.local/share/perlinor.
    static DriveMap& instance();

    void setRoot(const QString& nativeRoot); // resets current drive C: and folders to "\"
    QString root() const { return root_; }

    // Full Windows path ("C:\KTREP\PERLIN32.INI") of a path given absolute, drive-relative
    // ("\EXPORT") or relative ("datas\x.txt"), from the current drive and folders.
    QString absolute(const QString& winPath) const;
    // Native path of a Windows path; existing components take their spelling on disk, the
    // rest keep the spelling given. Raises 68 when the drive folder does not exist.
    QString resolve(const QString& winPath) const;
    // Native path of a name in a folder already resolved: the entry matched as resolve() matches
    // each component, by one look at that folder only.
    QString resolveIn(const QString& nativeFolder, const QString& name) const;
    // How many paths resolve() was asked for since the process started: every file the
    // program opens, tests or lists is found through it, so this counts a job's file look-ups.
    quint64 resolutions() const { return resolutions_; }
    // Windows path of a native path under the root ("" when outside it).
    QString toWindows(const QString& nativePath) const;

    bool driveExists(QChar letter) const;
    QChar currentDrive() const { return drive_; }
    void chDrive(const QString& drive);     // "D", "D:" or "D:\x" : 68 when missing
    void chDir(const QString& winPath);     // 76 when missing; sets the folder of its drive
    // "C:\" or "C:\Perlinor" (no trailing "\"); 68 for a named drive that does not exist.
    QString curDir(QChar drive = QChar()) const;
    void mkDir(const WritePath& folder);    // 75 when it exists, 76 when the parent is missing
    // The folder and every missing parent; nothing when it exists. 68 for a drive that does
    // not exist, 75 when a file stands in the way, 70 when a level cannot be made.
    void mkPath(const WritePath& folder);
    void rmDir(const WritePath& folder);     // 75 when not empty, 76 when missing

private:
    DriveMap();
    QString root_;
    QChar drive_ = QLatin1Char('C');
    QHash<QChar, QString> folders_; // per drive: "\" or "\KTREP\SUB"
    mutable quint64 resolutions_ = 0;
};

} // namespace plat
