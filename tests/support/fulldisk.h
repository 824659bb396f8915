#pragma once
// A full disk for a step of a test, and what a failed write must leave: every file of a
// folder byte for byte as it was, hidden temporary files included.
#include <QByteArray>
#include <QMap>
#include <QString>
#include <sys/resource.h>

// The two ways a disk is full here: the kernel's own refusal, through the process's file-size
// limit (a write past it fails with EFBIG, the file-size signal ignored; 0 refuses every
// byte), and the limit scenarios set on a folder (plat::limitSpace).
enum class FullDisk { FileSizeLimit, FolderLimit };
const char* nameOf(FullDisk kind);

class DiskFull {
public:
    // Full from now on for the files under winFolder (every file, for the file-size limit),
    // `bytes` more bytes accepted (bytes a file, for the file-size limit).
    DiskFull(FullDisk kind, const QString& winFolder, qint64 bytes = 0);
    ~DiskFull(); // the disk has room again
    DiskFull(const DiskFull&) = delete;
    DiskFull& operator=(const DiskFull&) = delete;

private:
    FullDisk kind_;
    QString folder_;
    rlimit before_{};
};

// Every file under a folder, by its path below it, with its bytes.
QMap<QString, QByteArray> filesUnder(const QString& nativeFolder);
