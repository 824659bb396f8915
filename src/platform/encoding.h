#pragma once
// Windows-1252 on disk, QString in memory. A character outside Windows-1252 is written "?".
#include <QByteArray>
#include <QString>

namespace plat {
QString fromAnsi(const QByteArray& bytes);
QByteArray toAnsi(const QString& text);
} // namespace plat
