#pragma once
// A saved filter of the text import: one 130-byte record of filtres.ini in the data folder,
// records only ever appended.
#include <QByteArray>
#include <QString>
#include <array>

struct FiltreImport {                 // filtres.ini
    static constexpr int Length = 130;
    static constexpr int Champs = 33; // the importable pupil fields
    static constexpr int LongueurTitre = 50;
    QString titre;                    // 50, as stored (trailing blanks kept)
    QString separateur;               // 10: ";", "," or a tab, or nothing; as stored
    qint16 nombreChamps = 0;          // of the text file the filter was made from
    // The column feeding each importable field 1 to 33 (0: not imported); entry 0 is the
    // reserved entry of the record, never read.
    std::array<qint16, Champs + 1> colonnes{};
    static FiltreImport read(const QByteArray& rec);
    QByteArray write() const;
};
