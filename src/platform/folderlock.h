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
// where this account owns it. Once its lock is taken, the file opened must still be the one at
// the name (same device and inode), else the lock is taken again on the file now there: a program
// holding a backup folder whole removes the lock file it made there as it lets go.
// Beside the file, the folder itself is locked, which needs only the right to read it: every
// session holds an OFD lock on the folder shared, and every whole-folder operation holds a flock
// on the folder exclusive. An operation takes its flock first and then looks for any other
// session's lock; a session takes its locks first and then tests the flock: of two programs that
// start together one always sees the other. So a program whose account may only read the lock
// file (its lock held shared), or may not even read it (nothing of it held), is still kept apart
// from every other through the folder.
//
// Whatever keeps the lock file from serving (another account's file this one may not read, a
// folder, a link or a FIFO at its name, a full or read-only disk where it must be made, a file
// refusing its locks), the folder's own locks hold the lock alone; where the folder takes none
// either, nothing is held, and the caller is told which: a file at the name that cannot serve
// (Unusable: another program may hold the folder through it), or none there.
//
// What the process holds on the folder, in each mode (the contract, checked against the system
// at each call in debug and sanitizer builds: platform/contract.h):
//   None       nothing.
//   Shared     the file's read lock where the file serves, the folder's shared lock where the
//              folder takes its locks: at least one of the two.
//   Exclusive  the file's write lock where it serves (its read lock where it may only be read),
//              the folder's flock and shared lock where the folder takes its locks: no other
//              program holds any of the file's or the folder's locks.
// Where the folder takes no lock and the file can only be read, the exclusive mode is only
// checked: no other program held a lock when it was taken (Checked).
//
// Its moves, from the mode held to the strongest one the process's holders ask for:
//   None      -> Shared     the file's read lock, the folder's shared lock, then the folder's
//                           flock tested: held by a whole-folder operation, back to None
//   None      -> Exclusive  the folder's flock, the file's write lock, the folder's shared lock,
//   Shared    -> Exclusive  then no other program's lock may stand: a refusal leaves the mode
//                           held before
//   Exclusive -> Shared     the write lock made a read lock in one call, the flock let go
//   any       -> None       every lock let go
#include "platform/writepath.h"
#include <QString>
#include <memory>

namespace plat {

class FolderLock {
public:
    // The bytes its locks take, on the lock file and on the folder: the folder's bytes past them
    // carry the steps' marks (StepLock), which a session's shared lock must not cover.
    static constexpr long long LockSpan = 1LL << 40;
    enum class Mode { None, Shared, Exclusive };
    enum class Result {
        Taken,         // held in the mode asked
        HeldShared,    // another program holds it shared: it cannot be exclusive now
        HeldExclusive, // another program holds it exclusive: a whole-folder operation runs
        Checked,       // exclusive asked, the lock file not writable by this account and the
                       // folder taking no flock: held shared, and no other program holds it now
                       // (error() is EACCES)
        Unsupported,   // the folder's file system takes no lock (ENOLCK, EOPNOTSUPP), or the lock
                       // file, absent, cannot be made (EROFS, EACCES, ENOSPC...) and the folder
                       // takes no lock of its own: nothing is held, and no program can hold it
        Unusable,      // the lock file is there but cannot serve (error() EACCES: this account
                       // may not read it; EEXIST: no plain file) and the folder takes no lock of
                       // its own: nothing is held, and another program may hold the folder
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
    // The errno of the latest Unsupported, Unusable or Checked.
    int error() const { return error_; }
    // While held: why the lock file does not serve (0 where it does), the folder's own locks
    // holding the lock alone: as openLockFile's errors (EEXIST: no plain file at its name), or
    // the errno of the file's refused lock.
    int fileError() const;
    // What the whole lock's holder wrote it does ("" when unknown); read while it is held.
    QString operationOfHolder() const;
    // While this lock holds the folder whole (Taken or Checked exclusive, or Unsupported: no
    // program can hold it), the path of a file of the folder: the writes of a whole-folder
    // operation take theirs from it. Raises plat::LockRefusal otherwise, nothing written.
    WritePath file(const QString& name) const;

    // The lock file's name in the folder: it holds no data.
    static QString fileName();
    // How many folders this process holds whole now, every thread, for an operation's steps (not
    // across the user's work): a box shown meanwhile keeps every other program's start and backup
    // waiting on it (tests look).
    static int heldWholeInProcess();
    // This holder keeps the folder whole across the user's work, by design (the change of school
    // year, to the end of its promotion): the other programs wait for the whole operation, not
    // for a box in it, and heldWholeInProcess() does not count it.
    void keepAcrossUsersWork();

    // Whether a FolderLock of this process holds the folder (a Windows path) whole now, as
    // file() would hand out its files.
    static bool heldWhole(const QString& winFolder);
    // Whether the folder holding the file, or one above it (a whole-folder operation writes its
    // folder's subfolders too), is held whole by this process. Asks the drive map nothing.
    static bool heldWholeAbove(const ResolvedPath& file);

    // Tests: every lock taken from now on fails with this errno as on a file system without
    // locks (0 lifts it).
    static void simulateRefusal(int err);
    // Tests: the folder's own locks fail with this errno from now on, as on a folder that takes
    // none (0 lifts it).
    static void simulateFolderRefusal(int err);
    // Tests: called each time the process opens a folder's lock file, before it locks it, so
    // that a test can remove or replace the file at that instant.
    using OpenedHook = void (*)();
    static void setOpenedHook(OpenedHook hook);

    struct Entry;

private:
    Result take(Mode mode, const QString& operation);
    static void recount(bool before, const Entry& e);

    std::shared_ptr<Entry> entry_;
    QString native_;
    ResolvedFolder folder_;
    Mode mode_ = Mode::None;
    int error_ = 0;
    bool whole_ = false;
    bool acrossUsersWork_ = false;
    void setWhole(bool whole);
    // The token of the paths file() hands out: made as the folder is held whole, gone as it no
    // longer is (let go, made shared, or the lock ends).
    std::shared_ptr<const bool> alive_;
};

} // namespace plat
