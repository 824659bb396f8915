#pragma once
// The 50-character label records of parascol.ini (school labels: 1-6 heading lines, 7 letter
// opening, 8-11 captions of the free fields, 12 e-mail, 13 national school code), RUE.INI and
// LIEUX.INI.
#include <QByteArray>
#include <QString>

struct FicheLibelle {               // parascol.ini, RUE.INI, LIEUX.INI
    static constexpr int Length = 50;
    // As stored, trailing blanks kept: the free fields' captions and the lookup lists show
    // them so; readers that want it trimmed trim it.
    QString texte;
    static FicheLibelle read(const QByteArray& rec);
    QByteArray write() const;
};
