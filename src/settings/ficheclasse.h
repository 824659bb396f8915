#pragma once
// The class list classe.ini of the data folder: 20-byte records, one class name each, stored
// upper case and padded with blanks, in the order of entry.
#include <QByteArray>
#include <QString>

struct FicheClasse {                // classe.ini
    static constexpr int Length = 20;
    QString nom; // as stored, trailing blanks kept (the class list shows it so)
    static FicheClasse read(const QByteArray& rec);
    QByteArray write() const;
};
