/*
 * Swaps process-wide state for one test: the drive map's root, the clock, the process service and
 * the setting for documents named per run. The constructor makes drive C before the map is pointed
 * at the folder, and native, writeFile and readFile then resolve their paths through that map.
 */
#include "testroot.h"
#include "platform/clock.h"
#include "platform/drivemap.h"
#include "platform/rundocuments.h"
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <gtest/gtest.h>

TestRoot::TestRoot(const QDate& today, const QTime& now)
{
    QDir(dir_.path()).mkpath(QStringLiteral("C"));
    plat::DriveMap::instance().setRoot(dir_.path());
    plat::Clock::setToday(today);
    plat::Clock::setNow(now);
    auto recording = std::make_unique<plat::RecordingProcessService>();
    // Taken before the move, which leaves recording empty; the pointer refers to the service
    // handed over.
    processes_ = recording.get();
    plat::setProcessService(std::move(recording));
    // Tests check documents under their plain names; the test of the names per run sets them on.
    plat::setRunDocuments(false);
}

TestRoot::~TestRoot()
{
    plat::setProcessService(nullptr);
    plat::setRunDocuments(true);
    plat::Clock::setToday(QDate());
    plat::Clock::setNow(QTime());
}

QString TestRoot::native(const QString& winPath) const
{
    return plat::DriveMap::instance().resolve(winPath);
}

void TestRoot::addDrive(QChar letter)
{
    QDir(dir_.path()).mkpath(QString(letter.toUpper()));
}

void TestRoot::writeFile(const QString& winPath, const QByteArray& bytes) const
{
    const QString p = native(winPath);
    QDir().mkpath(QFileInfo(p).absolutePath());
    QFile f(p);
    if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate) || f.write(bytes) != bytes.size())
        ADD_FAILURE() << "cannot write " << qPrintable(p);
}

QByteArray TestRoot::readFile(const QString& winPath) const
{
    QFile f(native(winPath));
    // A file that cannot be opened reads as empty, like one with no bytes.
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}
