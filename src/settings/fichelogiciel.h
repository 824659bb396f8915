#pragma once
// The external programs' list LOGEXT.INI of the data folder: 80-byte records, the name shown
// (20) and the program's full path (60), ANSI padded with blanks.
#include <QByteArray>
#include <QString>

struct FicheLogiciel {              // LOGEXT.INI
    static constexpr int Length = 80;
    static constexpr int LongueurNom = 20;
    static constexpr int LongueurChemin = 60;
    QString nom, chemin; // as stored, trailing blanks kept
    static FicheLogiciel read(const QByteArray& rec);
    QByteArray write() const;
};
