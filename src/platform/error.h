#pragma once
// One error type for the platform and database layers: the platform's (or Jet's) error
// number with a French description, as the message boxes "Erreur n°" show them.
#include <QString>
#include <stdexcept>

namespace plat {

class Error : public std::runtime_error {
public:
    Error(int number, QString description);
    // The standard French description of a known number.
    explicit Error(int number);
    int number() const { return number_; }
    const QString& description() const { return description_; }

private:
    int number_;
    QString description_;
};

// French text of a platform or Jet error number ("" when unknown).
QString errorText(int number);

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
