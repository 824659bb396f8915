#pragma once
// A full disk for a step of a test, and what a failed write must leave: every file of a
// folder byte for byte as it was, hidden temporary files included.
#include <QByteArray>
#include <QFile>
#include <QMap>
#include <QString>
#include <functional>
#include <sys/resource.h>
#include <vector>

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

// The writes a run makes to the files under winFolder, in order, measured on a run with room:
// for each, its file and the room (FullDisk::FolderLimit) that lets every write before it through
// and refuses it. A write that no room refuses alone (space given back just before it) is left out.
struct WriteSeen {
    QString file; // native
    qint64 room;
};
std::vector<WriteSeen> writesUnder(const QString& winFolder, const std::function<void()>& run);

// Every file under a folder, by its path below it, with its bytes (the programs' lock file,
// which holds no data, left out).
QMap<QString, QByteArray> filesUnder(const QString& nativeFolder);

// A real file system filled to its last byte by one file, for the tests that run on a small one
// of their own (small_fs.sh); the room comes back when the file goes.
class Remplissage {
public:
    explicit Remplissage(const QString& nativePath) : fichier_(nativePath)
    {
        if (!fichier_.open(QIODevice::WriteOnly | QIODevice::Unbuffered))
            return;
        const QByteArray bloc(4096, 'r');
        while (fichier_.write(bloc) == bloc.size()) {
        }
        while (fichier_.write("r", 1) == 1) {
        }
        fichier_.close();
        plein_ = true;
    }
    ~Remplissage() { libere(); }
    Remplissage(const Remplissage&) = delete;
    Remplissage& operator=(const Remplissage&) = delete;

    bool plein() const { return plein_; }
    void libere() { fichier_.remove(); }

private:
    QFile fichier_;
    bool plein_ = false;
};
