#pragma once
// A fresh root in a temporary folder for one test: drives C: (and others on request),
// today's date and the time set, the drive map pointed at it, a recording process service in
// place of the real one (nothing is started); undone when the object goes.
#include "platform/process.h"
#include <QDate>
#include <QString>
#include <QTemporaryDir>
#include <QTime>

class TestRoot {
public:
    explicit TestRoot(const QDate& today = QDate(2026, 12, 12), const QTime& now = QTime(10, 0, 0));
    ~TestRoot();
    QString path() const { return dir_.path(); }
    // Native path of a Windows path under this root.
    QString native(const QString& winPath) const;
    void addDrive(QChar letter);
    // Writes a file by Windows path (folders made as needed); a failure fails the test.
    void writeFile(const QString& winPath, const QByteArray& bytes) const;
    QByteArray readFile(const QString& winPath) const;
    // The programs started, keys sent, beeps and end seen during the test.
    plat::RecordingProcessService& processes() const { return *processes_; }

private:
    QTemporaryDir dir_;
    plat::RecordingProcessService* processes_;
};
