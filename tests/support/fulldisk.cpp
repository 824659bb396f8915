/*
 * Makes the disk full for a scope, measures how much room each write of a run needs, and takes a
 * folder's content for comparison. DiskFull sets its limit when built and lifts it when destroyed.
 * writesUnder uses one too, with room for everything, to record the run's use of space; the rooms
 * it returns can then serve as limits that make a chosen write fail.
 */
#include "fulldisk.h"
#include "platform/files.h"
#include "platform/fsdetail.h"
#include "platform/steplock.h"
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <gtest/gtest.h>

const char* nameOf(FullDisk kind)
{
    return kind == FullDisk::FileSizeLimit ? "file-size limit" : "folder limit";
}

DiskFull::DiskFull(FullDisk kind, const QString& winFolder, qint64 bytes) : kind_(kind), folder_(winFolder)
{
    if (kind_ == FullDisk::FolderLimit) {
        plat::limitSpace(folder_, bytes);
        return;
    }
    plat::keepRunningPastFileSizeLimit();
    getrlimit(RLIMIT_FSIZE, &before_);
    rlimit l = before_;
    // Only the soft limit is lowered: the hard one stays, so the destructor can raise the soft one
    // again without privileges.
    l.rlim_cur = rlim_t(bytes);
    if (setrlimit(RLIMIT_FSIZE, &l) != 0)
        ADD_FAILURE() << "cannot set the file-size limit";
}

DiskFull::~DiskFull()
{
    if (kind_ == FullDisk::FolderLimit)
        plat::limitSpace(folder_, -1);
    else
        setrlimit(RLIMIT_FSIZE, &before_);
}

std::vector<WriteSeen> writesUnder(const QString& winFolder, const std::function<void()>& run)
{
    std::vector<plat::detail::SpaceUse> uses;
    {
        DiskFull room(FullDisk::FolderLimit, winFolder, qint64(1) << 50);
        // The recorder holds a pointer to the local uses, so it is taken away on both ways out,
        // exception included.
        plat::detail::noteSpaceUse(&uses);
        try {
            run();
        } catch (...) {
            plat::detail::noteSpaceUse(nullptr);
            throw;
        }
        plat::detail::noteSpaceUse(nullptr);
    }
    // used: the bytes taken before the write; needed: the least room every write so far took.
    std::vector<WriteSeen> out;
    qint64 used = 0;
    qint64 needed = 0;
    for (const plat::detail::SpaceUse& u : uses) {
        if (u.bytes > 0) {
            // Uses of +100, -40, +30 and +20 give rooms 0 and 100: the +30 only reaches 90, within
            // the 100 already needed, and is left out; the +20 reaches 110.
            if (needed < used + u.bytes)
                out.push_back({u.native, needed});
            needed = std::max(needed, used + u.bytes);
        }
        used += u.bytes;
    }
    return out;
}

QMap<QString, QByteArray> filesUnder(const QString& nativeFolder)
{
    QMap<QString, QByteArray> out;
    const QDir base(nativeFolder);
    QDirIterator it(nativeFolder, QDir::Files | QDir::Hidden | QDir::System, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString p = it.next();
        // The programs' lock files of a data folder hold no data.
        if (plat::isLockFileName(it.fileName()))
            continue;
        QFile f(p);
        // A file that cannot be opened still gets an entry, so it differs from a missing one.
        out.insert(base.relativeFilePath(p), f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<unreadable>"));
    }
    return out;
}
