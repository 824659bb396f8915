#pragma once
// A step that the programs working on one folder do one at a time: one that reads a file and
// writes what follows from it (the attendance rebuild reads the old file and appends its leavers
// to the archive), which two programs doing at once would both do from the same reading.
// It is an open-file-description lock (fcntl F_OFD_SETLK) on a hidden file of the step's own in
// the folder (".perlinor-NAME"), never the file the step replaces: the system releases it when
// the program ends, however it ends, and the file's presence means nothing. The file is made
// writable by every account (0666 whatever the umask), as the folder's lock file is.
#include <QString>

namespace plat {

class StepLock {
public:
    // Short: waits while another program holds the step in that folder (a short wait: the step
    // is quick), then holds it until destroyed. None: one look only; while another program
    // holds it, busy() says so and tryAgain() looks again, so that a caller with a window to
    // keep painted waits from its own event loop. Where it cannot be held (another account's
    // read-only file, a read-only folder, a file system without locks, a holder that never
    // lets go) nothing is held, nothing is busy, and the step goes on as without it.
    enum class Wait { Short, None };
    StepLock(const QString& winFolder, const QString& step, Wait wait = Wait::Short);
    ~StepLock();
    StepLock(const StepLock&) = delete;
    StepLock& operator=(const StepLock&) = delete;
    bool held() const { return fd_ >= 0; }
    bool busy() const { return waiting_ >= 0; }
    // One more look when busy: held() once the other program has let go.
    bool tryAgain();

    // The step's lock file in a folder: it holds no data.
    static QString fileName(const QString& step);

    // Tests: called once by a program that finds the step held by another and begins to wait,
    // so that a test knows two programs met at the lock rather than guessing it by a delay.
    using WaitHook = void (*)(const QString& step);
    static void setWaitHook(WaitHook hook);

private:
    int fd_ = -1;
    int waiting_ = -1; // the lock file, while another program holds the step
};

// The proof that a group of files is held: the writers of a group take it as a parameter, so
// that a write under no lock, or under another group's lock, does not compile. Group is a tag
// of the module that owns the files, naming the step:
//     struct Comptes { static constexpr char step[] = "comptes"; };
// A group lock that cannot be held lets the write go on as StepLock says; held() tells.
template <class Group>
class GroupLock {
public:
    explicit GroupLock(const QString& winFolder) : lock_(winFolder, QString::fromLatin1(Group::step)) {}
    bool held() const { return lock_.held(); }

private:
    StepLock lock_;
};

// The folder's and the steps' lock files: they hold no data, so a comparison of a folder's
// files leaves them out (the program's own listings skip every hidden name).
bool isLockFileName(const QString& fileName);

} // namespace plat
