#pragma once
// A step that the programs working on one folder do one at a time: one that reads a file and
// writes what follows from it (the attendance rebuild reads the old file and appends its leavers
// to the archive), which two programs doing at once would both do from the same reading.
// It is an open-file-description lock (fcntl F_OFD_SETLK) on a hidden file of the step's own in
// the folder (".perlinor-NAME"), never the file the step replaces: the system releases it when
// the program ends, however it ends, and the file's presence means nothing. Beside it, a holder
// marks the step on the folder itself (a shared lock on one byte of the folder's own descriptor,
// at an offset of the step's name, past the range the folder's lock uses), which no removal or
// replacement of a file can take away: a lock taken on a file put at the name while another
// holder keeps the step through the file it opened finds that mark and waits. The file is made
// writable by every account (0666 whatever the umask), as the folder's lock file is.
// A step never goes on without its lock: where the file cannot serve (another account's file
// this one may not write, a folder, a pipe or a link at its name, a file system without locks),
// the folder's whole lock stands in for it when no other program has the folder open and none
// marks the step, else the step is refused; a holder that does not let go within the wait
// refuses it too.
#include "platform/error.h"
#include "platform/writepath.h"
#include <QDeadlineTimer>
#include <QString>
#include <functional>
#include <iterator>
#include <memory>
#include <optional>
#include <type_traits>
#include <variant>

namespace plat {

class FolderLock;

class StepLock {
public:
    // Short: waits while another program holds the step in that folder (at most longestWait(),
    // in a painted window where the program has one, see setWaiter), then holds it until
    // destroyed; refused() when the wait ran out or was given up. None: one look only; while
    // another program holds it, busy() says so and tryAgain() looks again, so that a caller
    // with a window to keep painted waits from its own event loop.
    // what names, in French, what the step writes ("la liste des classes"): the wait says it.
    enum class Wait { Short, None };
    StepLock(const QString& winFolder, const QString& step, Wait wait = Wait::Short, const QString& what = {});
    // In a folder found already.
    StepLock(const ResolvedFolder& folder, const QString& step, Wait wait = Wait::Short, const QString& what = {});
    ~StepLock();
    StepLock(const StepLock&) = delete;
    StepLock& operator=(const StepLock&) = delete;
    // Held: by the step's file, or by the folder's whole lock in its place.
    bool held() const { return fd_ >= 0 || folder_ != nullptr; }
    bool busy() const { return waiting_ >= 0; }
    // Neither held nor waited for: the step must not go on. refusal() says why, in French.
    bool refused() const { return !held() && !busy(); }
    QString refusal() const { return refusal_; }
    // The folder's whole lock stands in for the step's file.
    bool byFolder() const { return folder_ != nullptr; }
    // One more look when busy: held() once the other program has let go.
    bool tryAgain();

    // The step's lock file in a folder: it holds no data.
    static QString fileName(const QString& step);

    // The wait of a program that has a window, handed over at its start (ui): it looks with
    // isFree() until it says so (true) or the deadline has passed or the user gave up (false);
    // nullopt where it cannot show a window now (another thread, no window system): the lock
    // then waits on its own.
    using Waiter = std::function<std::optional<bool>(const QString& what, const QDeadlineTimer& deadline,
                                                      const std::function<bool()>& isFree)>;
    static void setWaiter(Waiter waiter);
    // The longest wait for another holder: 30 s; tests shorten it (0 restores it).
    static void setLongestWait(int ms);
    static int longestWait();

    // Tests: called once by a program that finds the step held by another and begins to wait,
    // so that a test knows two programs met at the lock rather than guessing it by a delay.
    using WaitHook = void (*)(const QString& step);
    static void setWaitHook(WaitHook hook);
    // Tests: called once by a lock that has opened its step's file, before it locks it, so that
    // a test can remove or replace the file at that instant.
    static void setOpenedHook(WaitHook hook);

    // How many step locks (a group's among them) this process holds now, every thread: a box
    // shown while one is held keeps another program waiting on it (tests look).
    static int heldInProcess();

private:
    void counted();

    void cannotUse(int err);
    // The step's file opened (waiting_), or cannotUse() called: false.
    bool opens();
    // The step's mark on the folder itself taken (markFd_), or found held by another holder:
    // false. A folder that takes no mark leaves the file's lock alone to hold the step.
    bool marks();

    QString winFolder_;
    QString step_;
    QString what_;
    QByteArray path_; // the step's file, native
    int fd_ = -1;
    int waiting_ = -1; // the lock file, while another program holds the step
    int markFd_ = -1;  // the folder, holding the step's mark
    std::unique_ptr<FolderLock> folder_;
    QString refusal_;
};

// Raises the refusal of a lock that is not held.
[[noreturn]] void refuse(const StepLock& lock);

// The error a refused group lock raises: another program held the group past the wait, or its
// lock file cannot serve while other programs have the folder open. Nothing was written.
constexpr int GroupRefused = 3260;

namespace detail {
constexpr bool sameName(const char* a, const char* b)
{
    for (; *a && *a == *b; ++a, ++b) {
    }
    return *a == *b;
}
} // namespace detail

// One of a group's files, named as the group declares it (its name on disk): made only from a
// name the group lists, so that naming a file outside the group does not compile.
template <class Group>
class GroupFile {
public:
    consteval GroupFile(const char* name) : index_(indexOf(name)) {}
    const char* name() const { return Group::files[index_]; }

private:
    static consteval int indexOf(const char* name)
    {
        for (int i = 0; i < int(std::size(Group::files)); ++i)
            if (detail::sameName(Group::files[i], name))
                return i;
        throw "not a file of this group";
    }
    int index_;
};

// One of the copies a group keeps beside its files, named as the group declares it: the
// extension it takes in place of its file's own, each '#' a digit of a number given with it
// ("f##": finances.fin kept as finances.f07). A group declares its copies as its files:
//     static constexpr const char* copies[] = {"tmp"};
// so that a copy under a name the group does not keep does not compile.
template <class Group>
class GroupCopy {
public:
    consteval GroupCopy(const char* extension) : index_(indexOf(extension)) {}
    const char* extension() const { return Group::copies[index_]; }

private:
    static consteval int indexOf(const char* extension)
    {
        if constexpr (requires { Group::copies; }) {
            for (int i = 0; i < int(std::size(Group::copies)); ++i)
                if (detail::sameName(Group::copies[i], extension))
                    return i;
        }
        throw "not a copy of this group";
    }
    int index_;
};

namespace detail {
// A declared copy's extension with its '#' filled by the number's digits, or empty when the
// number does not fit (or is given to an extension without '#', or missing from one with).
QString copyExtension(const char* declared, int number);
} // namespace detail

// The proof that a group of files is held: the writers of a group take it as a parameter, and
// their file from it (a WritePath, which the writing functions take), so that a write under no
// lock, under another group's lock, or of a file outside the group or in another folder, does
// not compile. The folder's native path is found once, as the lock is taken. Group is a tag of the module that
// owns the files, naming the step, in French what the group holds, and the files it holds:
//     struct Comptes { static constexpr char step[] = "comptes"; static constexpr char what[] = "les comptes";
//                      static constexpr const char* files[] = {"comptes.fin"}; };
// A group lock that is not held raises plat::Error(GroupRefused) saying so: nothing is written.
template <class Group>
class GroupLock {
public:
    explicit GroupLock(const QString& winFolder) : GroupLock(ResolvedFolder(winFolder)) {}
    // In a folder found already (the data folder as the session opened it): the drive map is not
    // asked again.
    explicit GroupLock(const ResolvedFolder& folder)
        : lock_(folder, QString::fromLatin1(Group::step), StepLock::Wait::Short, what()), folder_(held(folder))
    {
    }
    bool held() const { return lock_.held(); }
    // The folder whose group is held, as the lock was taken (a Windows path).
    const QString& folder() const { return folder_.windows(); }
    // One of the group's files in that folder.
    WritePath file(GroupFile<Group> f) const { return pathOf(f.name()); }
    WritePath file() const
        requires(std::size(Group::files) == 1)
    {
        return pathOf(Group::files[0]);
    }
    // A copy of one of the group's files kept beside it under the lock, under one of the copy
    // names the group declares: its name with that extension in place of its own, any '#' filled
    // by number ("finances.fin" kept as "finances.f01"). A number that does not fit raises.
    WritePath copyOf(GroupFile<Group> f, GroupCopy<Group> copy, int number = -1) const
    {
        const QString extension = detail::copyExtension(copy.extension(), number);
        const QString n = QString::fromLatin1(f.name());
        if (extension.isEmpty())
            throw Error(BadFileName, QStringLiteral("Aucune copie de ") + n + QStringLiteral(" ne porte le numéro ")
                                                 + QString::number(number) + u'.');
        const qsizetype point = n.lastIndexOf(u'.');
        return pathOf((point < 0 ? n : n.left(point)) + u'.' + extension);
    }
    static QString what()
    {
        if constexpr (requires { Group::what; })
            return QString::fromUtf8(Group::what);
        else
            return {};
    }

private:
    // The folder, once the lock is held: a lock not held raises before any file is handed out.
    const ResolvedFolder& held(const ResolvedFolder& folder) const
    {
        if (!lock_.held())
            refuse(lock_);
        return folder;
    }
    WritePath pathOf(const char* name) const { return pathOf(QString::fromLatin1(name)); }
    WritePath pathOf(const QString& n) const { return WritePath(folder_.windowsOf(n), folder_.nativeOf(n), alive_); }

    StepLock lock_;
    ResolvedFolder folder_;
    // The token of its paths: gone (before the lock is let go) as the lock ends.
    std::shared_ptr<const bool> alive_ = std::make_shared<const bool>(true);
};


// What a write under its group's lock came to: the writer's result, or the error that stopped
// it (a refused lock among them). Nothing is said under the lock: the caller speaks once it has
// let go, so that another program needing the group meanwhile never waits on a box.
template <class R>
struct Outcome {
    std::optional<R> result; // the writer ran to its end
    std::optional<Error> error;
};

// Takes the group's lock, calls write(lock), lets go and returns the outcome. The folder is a
// Windows path, or a ResolvedFolder found already.
template <class Group, class Folder, class Write>
    requires std::is_convertible_v<const Folder&, const QString&> || std::is_same_v<Folder, ResolvedFolder>
auto writeUnder(const Folder& winFolder, Write&& write)
{
    using R = std::invoke_result_t<Write, const GroupLock<Group>&>;
    using Result = std::conditional_t<std::is_void_v<R>, std::monostate, R>;
    Outcome<Result> outcome;
    try {
        const GroupLock<Group> lock(winFolder);
        if constexpr (std::is_void_v<R>) {
            write(lock);
            outcome.result.emplace();
        } else {
            outcome.result.emplace(write(lock));
        }
    } catch (const Error& e) {
        outcome.result.reset();
        outcome.error = e;
    }
    return outcome;
}

// The folder's and the steps' lock files: they hold no data, so a comparison of a folder's
// files leaves them out (the program's own listings skip every hidden name).
bool isLockFileName(const QString& fileName);

} // namespace plat
