#pragma once
// Windows-1252 on disk, QString in memory. A character outside Windows-1252 is written "?".
#include <QByteArray>
#include <QString>
#include <QStringView>

namespace plat {
QString fromAnsi(const QByteArray& bytes);
QByteArray toAnsi(const QString& text);
// The same bytes, after those already in out: a writer filling one buffer needs no copy a line.
void appendAnsi(QByteArray& out, QStringView text);
} // namespace plat
