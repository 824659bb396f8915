#pragma once
// The lock the programs of the school take on one data folder, so that a program never replaces
// the folder's files while another has them open. It is an open-file-description lock (fcntl
// F_OFD_SETLK) on the hidden file ".perlinor-verrou" of the folder: the system releases it when
// the program ends, however it ends, and the file's presence means nothing. A lock belongs to
// its open file description, so the process keeps one descriptor a folder: every FolderLock of
// the process on that folder shares it, and the process holds the strongest mode any of them
// asks for.
// The lock file is made writable by every account (0666 whatever the umask), so that every
// account that can write the folder can hold the lock whole; a file found otherwise is mended
// where this account owns it. Where it can only be read (another account made it, with another
// mode), the lock is still held shared, and a whole-folder operation holds, beside it, a flock
// on the folder itself (which a read-only descriptor takes whole) once no other program holds
// the file's lock; every program entering the folder tests that flock after taking its own
// lock, so the two never miss each other. Where the folder takes no flock either, the operation
// is only checked: no other program holds the lock now (Checked).
// The holder of the whole lock writes what it does into the file, for a program that waits to say.
#include <QString>
#include <memory>

namespace plat {

class FolderLock {
public:
    enum class Mode { None, Shared, Exclusive };
    enum class Result {
        Taken,         // held in the mode asked
        HeldShared,    // another program holds it shared: it cannot be exclusive now
        HeldExclusive, // another program holds it exclusive: a whole-folder operation runs
        Checked,       // exclusive asked, the lock file read-only for this account and the folder
                       // taking no flock: held shared, and no other program holds it now (error()
                       // is EACCES)
        Unsupported,   // the folder's file system takes no lock (ENOLCK, EOPNOTSUPP), or the lock
                       // file can be neither made nor opened (EROFS, EACCES, ENOSPC...): nothing
                       // is held
    };

    // Holds nothing yet. The folder is a Windows path.
    explicit FolderLock(const QString& winFolder);
    ~FolderLock();
    FolderLock(const FolderLock&) = delete;
    FolderLock& operator=(const FolderLock&) = delete;

    // Never waits. From shared to exclusive and back, the process's lock is changed in one
    // call: a refusal leaves it as it was.
    // operation names what an exclusive holder does (said to a program that waits).
    Result lock(Mode mode, const QString& operation = {});
    void unlock() { lock(Mode::None); }
    Mode mode() const { return mode_; }
    // The errno of the latest Unsupported or Checked.
    int error() const { return error_; }
    // What the whole lock's holder wrote it does ("" when unknown); read while it is held.
    QString operationOfHolder() const;

    // The lock file's name in the folder: it holds no data.
    static QString fileName();

    // Tests: every lock taken from now on fails with this errno as on a file system without
    // locks (0 lifts it).
    static void simulateRefusal(int err);

    struct Entry;

private:
    std::shared_ptr<Entry> entry_;
    QString native_;
    Mode mode_ = Mode::None;
    int error_ = 0;
};

} // namespace plat
