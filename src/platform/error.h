#pragma once
// One error type for the platform and database layers: the platform's (or Jet's) error
// number with a French description, as the message boxes "Erreur n°" show them. A file this
// account may not use is named in it, with its owner (refused).
#include <QString>
#include <stdexcept>

namespace plat {

class Error : public std::runtime_error {
public:
    Error(int number, QString description);
    // The standard French description of a known number.
    explicit Error(int number);
    // A file closed to this account (by its native path; one that does not exist yet, its folder,
    // which refused to make it): 70, or the number the caller's own contract gives. Its
    // description names the file by its Windows path, its owner, and what to do.
    static Error refused(const QString& native, int number = 70);
    // An error about a file's state (not a file, damaged, unreadable for a system cause) whose
    // description names the file, the cause and what to do.
    static Error aboutFile(int number, QString description);
    int number() const { return number_; }
    const QString& description() const { return description_; }
    // The native path of the file or folder refused, "" for any other error.
    const QString& refusedPath() const { return refusedPath_; }
    // true when the description names the file and its cause (refused or aboutFile): a message
    // shows it rather than the number's standard text.
    bool namesFile() const { return namesFile_; }

private:
    int number_;
    QString description_;
    QString refusedPath_;
    bool namesFile_ = false;
};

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
