#pragma once
// The paths the platform's writing functions take. A write of the data folder holds the lock of
// its file's group (or the folder's whole lock) from the reading it follows from to its write;
// so a writing function takes a WritePath, which only a group's lock makes (its own files in its
// own folder, plat::GroupLock::file), or an UngroupedPath, whose constructor says why that file is
// written outside every group. A path given as a string does not compile there.
// A WritePath carries the file's native path, found once: the drive map is not asked again at
// each use of it.
// A WritePath lives no longer than the lock that made it: it is neither copied nor moved (kept
// in a variable of the scope that holds the lock, or passed on by reference), so keeping it past
// its lock does not compile in the usual spellings; and it holds a weak token of its lock, so that
// a write through one that escaped anyway (a prvalue returned past the lock's scope) raises
// before a byte is written.
#include <QString>
#include <memory>

namespace plat {

template <class Group>
class GroupLock;
class UngroupedPath;
class WorkingCopy;
class FolderLock;

class ResolvedFolder;
class NewOnlyPath;
namespace native {
class NewFile;
}

// A file's Windows path and its native path, found once (in a folder resolved once): the reading
// functions given one do not ask the drive map again.
class ResolvedPath {
public:
    // The Windows path, as the program names the file to the user.
    const QString& windows() const { return win_; }
    // Where it is on disk, found when the path was made.
    const QString& native() const { return native_; }
    // A path found now by the drive map, for a reader that uses it more than once.
    static ResolvedPath of(const QString& winPath);
    // The file whose name is this one's followed by suffix, as a library that adds it opens it
    // (SQLite's journal): its native name is this one's plus suffix, found without the drive map.
    ResolvedPath suffixed(const QString& suffix) const { return ResolvedPath(win_ + suffix, native_ + suffix); }

protected:
    ResolvedPath(QString win, QString native) : win_(std::move(win)), native_(std::move(native)) {}

private:
    friend class ResolvedFolder;

    QString win_;
    QString native_;
};

class WritePath : public ResolvedPath {
public:
    WritePath(const WritePath&) = delete;
    WritePath(WritePath&&) = delete;
    WritePath& operator=(const WritePath&) = delete;
    WritePath& operator=(WritePath&&) = delete;
    // Where it is on disk, for a write: raises plat::LockRefusal (nothing written) once its lock is
    // gone. (Read as a ResolvedPath, it is a name like any other.)
    const QString& native() const
    {
        if (bound_ && alive_.expired())
            lockGone();
        return ResolvedPath::native();
    }
    // Its lock is still held (always true of a path made outside every lock, for a reason).
    bool live() const { return !bound_ || !alive_.expired(); }

private:
    // Bound to a lock: valid while the lock's token lives.
    WritePath(QString win, QString native, std::weak_ptr<const bool> alive)
        : ResolvedPath(std::move(win), std::move(native)), alive_(std::move(alive)), bound_(true)
    {
    }
    // Bound to no lock: an UngroupedPath, for its reason.
    WritePath(QString win, QString native) : ResolvedPath(std::move(win), std::move(native)) {}
    [[noreturn]] void lockGone() const;

    std::weak_ptr<const bool> alive_;
    bool bound_ = false;
    template <class Group>
    friend class GroupLock;
    friend class UngroupedPath;
    // Its own hidden file beside its target, in the target's folder.
    friend class WorkingCopy;
    // The files of a folder it holds whole.
    friend class FolderLock;
};

// Why a file is written outside every group's lock.
enum class Ungrouped {
    // Under the folder's whole lock: the restore, the change of year, the start's settling,
    // checks, conversions, resets and migrations, while no other program has the folder open.
    WholeFolder,
    // A document under a name of this run's own, handed to another program.
    RunDocument,
    // A backup's copies and marks, in its own folder under the backup's own lock.
    Backup,
    // A file of the program's own folder (PERLIN32.INI), not of the school's shared data.
    ProgramFolder,
    // A file or folder the user named (an export, a new data folder).
    UserNamed,
    // Rewritten whole from what the program holds, following no reading of it: of two programs
    // writing it at once, one whole file or the other stands.
    WholeRewrite,
    // Appended at its end as it then is, following no reading of it (the record file's own lock
    // keeps two appends apart).
    AppendOnly,
    // Some bytes of a fixed record rewritten alone from what the user typed, following no
    // reading of the rest: of two programs writing at once, each field holds one of them whole.
    FieldAlone,
    // Made whole under a name of its own and put at its name only while none stands there (a
    // default file made while missing): it never replaces a file another program made meanwhile.
    MadeWhileMissing,
};

// What the compiler answers when a reason is given elsewhere than by its own maker: these are
// declared only, never defined, so that naming them in a constant evaluation fails with their
// name.
void runDocumentIsNamedOnlyByPlatRunDocumentFile();
void madeWhileMissingIsGivenOnlyByPlatNewOnlyPath();

UngroupedPath runDocumentFile(const QString& winPath);

// A file written outside every group's lock, for the reason given: the reason is the contract
// its writer keeps, and names it where it is made.
class UngroupedPath : public WritePath {
public:
    // A reason given by a caller, checked by the compiler: a run's document is named only by
    // plat::runDocumentFile (rundocuments.h), and a file made while missing is a NewOnlyPath,
    // which the replacing writers do not take.
    class Reason {
    public:
        consteval Reason(Ungrouped why) : why_(why)
        {
            if (why == Ungrouped::RunDocument)
                runDocumentIsNamedOnlyByPlatRunDocumentFile();
            if (why == Ungrouped::MadeWhileMissing)
                madeWhileMissingIsGivenOnlyByPlatNewOnlyPath();
        }
        Ungrouped why() const { return why_; }

    private:
        Ungrouped why_;
    };
    UngroupedPath(Reason why, const QString& winPath);
    Ungrouped why() const { return why_; }

private:
    // For the makers of the reasons no caller gives.
    struct ByItsMaker {};
    UngroupedPath(ByItsMaker, Ungrouped why, const QString& winPath);
    friend UngroupedPath runDocumentFile(const QString& winPath);
    friend class NewOnlyPath;

    Ungrouped why_;
};

// A file made while missing (a default file, a chosen template's copy, a note): put at its name
// only where none stands, so it never replaces a file another program made meanwhile. It is no
// WritePath to its users: only the writers that never replace take it (the friends below), and
// a replacing writer given one does not compile.
class NewOnlyPath : private UngroupedPath {
public:
    explicit NewOnlyPath(const QString& winPath)
        : UngroupedPath(ByItsMaker{}, Ungrouped::MadeWhileMissing, winPath)
    {
    }
    using ResolvedPath::windows;
    using UngroupedPath::why;
    const QString& native() const { return WritePath::native(); }

private:
    const WritePath& path() const { return *this; }
    friend bool fileCopyIfMissing(const QString& from, const NewOnlyPath& to);
    friend bool createFile(const NewOnlyPath& path, const QByteArray& bytes);
    friend class WorkingCopy;
    friend class native::NewFile;
};

// A folder's native path, found once, and its files' paths found in it by one look at that
// folder (their spelling on disk, matched without regard to case, as the drive map finds them).
class ResolvedFolder {
public:
    explicit ResolvedFolder(const QString& winFolder);
    const QString& windows() const { return win_; }
    const QString& native() const { return native_; }
    QString windowsOf(const QString& name) const;
    QString nativeOf(const QString& name) const;
    // One of its files, to read.
    ResolvedPath file(const QString& name) const { return ResolvedPath(windowsOf(name), nativeOf(name)); }

private:
    QString win_;
    QString native_;
};

} // namespace plat
