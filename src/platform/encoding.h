#pragma once
// Windows-1252 on disk, QString in memory. A character outside Windows-1252 is written "?".
#include <QByteArray>
#include <QByteArrayView>
#include <QChar>
#include <QString>
#include <QStringView>

namespace plat {
QString fromAnsi(const QByteArray& bytes);
QByteArray toAnsi(const QString& text);
// The same bytes, after those already in out: a writer filling one buffer needs no copy a line.
void appendAnsi(QByteArray& out, QStringView text);

// Stored UTF-8 as text, every letter kept: Qt's own decoding takes a leading U+FEFF for a
// byte-order mark and drops it, and a value may well begin with one.
inline QString fromUtf8(QByteArrayView utf8)
{
    QString s = QString::fromUtf8(utf8);
    if (utf8.startsWith("\xEF\xBB\xBF"))
        s.prepend(QChar(0xFEFF));
    return s;
}
} // namespace plat
