#include "fulldisk.h"
#include "platform/files.h"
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
        out.insert(base.relativeFilePath(p), f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<unreadable>"));
    }
    return out;
}
