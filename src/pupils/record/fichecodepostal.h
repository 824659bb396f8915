#pragma once
// The 35-byte records of the postal-code file CodeVill.INI of the data folder, which only the
// pupils' form reads and writes: the town, 30 characters in capitals, then its postal code,
// 5 characters, both blank-padded.
#include <QByteArray>
#include <QString>

struct FicheCodePostal {           // CodeVill.INI
    static constexpr int Length = 35;
    static constexpr int LongueurVille = 30;
    static constexpr int LongueurCode = 5;
    QString ville, code;           // as stored, trailing blanks kept
    static FicheCodePostal read(const QByteArray& rec);
    QByteArray write() const;
};
