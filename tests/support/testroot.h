#pragma once
// A fresh root in a temporary folder for one test: drives C: (and others on request),
// today's date set, the drive map pointed at it; undone when the object goes.
#include <QDate>
#include <QString>
#include <QTemporaryDir>

class TestRoot {
public:
    explicit TestRoot(const QDate& today = QDate(2026, 12, 12));
    ~TestRoot();
    QString path() const { return dir_.path(); }
    // Native path of a Windows path under this root.
    QString native(const QString& winPath) const;
    void addDrive(QChar letter);
    // Writes a file by Windows path (folders made as needed).
    void writeFile(const QString& winPath, const QByteArray& bytes) const;
    QByteArray readFile(const QString& winPath) const;

private:
    QTemporaryDir dir_;
};
