#pragma once
// One error type for the platform and database layers: the platform's (or Jet's) error
// number with a French description, as the message boxes "Erreur n°" show them, and its typed
// cause where a refusal comes from the disk or the rights: a file closed to this account
// (refused: named with its owner), a medium that takes no writing, a full disk. Callers act on
// the cause; the number stays what their contract gives (70, 75, 61, Jet's 3051 or 3026…).
#include <QString>
#include <stdexcept>

namespace plat {

class Error : public std::runtime_error {
public:
    enum class Cause {
        Other,
        Closed,         // the rights close the file or folder to this account
        ReadOnlyMedium, // the medium takes no writing, whatever the account
        DiskFull,       // no room left (the disk, the account's quota, the file-size limit)
        NotAFile,       // a folder, a link, a FIFO or a device stands at a file's name
    };

    Error(int number, QString description);
    // The standard French description of a known number.
    explicit Error(int number);
    // A file this account may not use (by its native path; one that does not exist yet, its
    // folder, which refused to make it): 70, or the number the caller's own contract gives. Its
    // description names the file by its Windows path and what to do; its owner only where the
    // rights are the cause (Closed), not on a medium that takes no writing (ReadOnlyMedium).
    static Error refused(const QString& native, int number = 70);
    // An error about a file's state (not a file, damaged, unreadable for a system cause) whose
    // description names the file, the cause and what to do.
    static Error aboutFile(int number, QString description);
    // A write the disk had no room for (DiskFull): 61, or the caller's number (Jet's 3026). Its
    // description names the file (a hidden working file: its folder) and what to do.
    static Error diskFull(const QString& native, int number = 61);
    // A write or creation of the file at native that failed with the system's error err: a full
    // disk, a read-only medium or the rights as above, else `number` naming the file and the
    // system's cause.
    static Error writeFailure(const QString& native, int err, int number = 75);
    // The file at native, which did not exist, could not be made (errno err): a full disk or a
    // full table of files, a read-only medium or the rights as above, else `number` naming the
    // file, the system's cause, and that it was not made.
    static Error creationFailure(const QString& native, int err, int number = 75);
    // A new file could not take its name at native (the rename failed with err): said as its
    // creation's failure, the file at the name, if any, kept as it was.
    static Error placingFailure(const QString& native, int err, int number = 75);
    // Something else than a plain file at a file's name (what: "un dossier", "un lien vers …",
    // "un tube ou un périphérique…"): 75, naming the file and what stands there. A writer
    // (writing) says it left it as it is: a name is never taken from what holds it in silence.
    static Error notAFile(const QString& native, const QString& what, bool writing);
    // The same error (number, cause, file refused) said otherwise: a caller that knows what the
    // failure left behind says it.
    Error reworded(QString description) const;
    int number() const { return number_; }
    const QString& description() const { return description_; }
    Cause cause() const { return cause_; }
    // The native path of the file or folder refused (Closed, ReadOnlyMedium), "" for any other
    // error.
    const QString& refusedPath() const { return refusedPath_; }
    // true when the description names the file and its cause (a typed cause, or aboutFile): a
    // message shows it rather than the number's standard text.
    bool namesFile() const { return namesFile_ || cause_ != Cause::Other; }

private:
    int number_;
    QString description_;
    QString refusedPath_;
    bool namesFile_ = false;
    Cause cause_ = Cause::Other;
};

// A write the lock checks refuse: a path whose folder this program does not hold whole, a path
// whose lock is already let go, a run document this run did not name. Nothing is written. It is
// a fault of the program, not of the disk or of another program: it is no plat::Error, so that
// no catch of ordinary failures takes it for one and goes on; it ends the operation, said by the
// last resort of the program (kernel/application) with its description.
class LockRefusal : public std::logic_error {
public:
    explicit LockRefusal(const QString& description);
    const QString& description() const { return description_; }

private:
    QString description_;
};

// Whether the file or folder (native path) is on a medium that takes no writing.
bool onReadOnlyMedium(const QString& native);
// Whether the disk of the folder (native path) has no room left for a new file: its table of
// files is full (no inode left), though it may still have room for bytes.
bool noRoomForNewFile(const QString& nativeFolder);
// Why the folder (native path) cannot take a new file now, as an errno: ENOSPC (no room, or no
// room for a new file), EROFS, EACCES; 0 when nothing says it cannot. For a library that loses
// the system's error of its own creations (SQLite's journal).
int newFileRefusal(const QString& nativeFolder);

// French text of a platform or Jet error number ("" when unknown).
QString errorText(int number);

// The user account that owns a file or folder (native path), as told to the user: "« nom »", or
// "n° 1001" for an account without a name here.
QString ownerOf(const QString& native);

// Platform error numbers the modules test for by name.
enum ErrorNumber {
    BadFileName = 52,
    FileNotFound = 53,
    FileAlreadyExists = 58,
    DeviceUnavailable = 68,
    PermissionDenied = 70,
    DiskNotReady = 71,
    PathFileAccessError = 75,
    PathNotFound = 76,
    InvalidPicture = 481,
};

} // namespace plat
