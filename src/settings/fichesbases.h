#pragma once
// The records of the lookup bases the pupil form offers: VILLE.INI (FicheVille, 30 bytes) and
// MEDECIN.INI (FicheMedecin, name 30 then address 60); LIEUX.INI and RUE.INI hold FicheLibelle
// records (fichelibelle.h).
#include <QByteArray>
#include <QString>

struct FicheVille {                 // VILLE.INI
    static constexpr int Length = 30;
    QString ville; // as stored, trailing blanks kept
    static FicheVille read(const QByteArray& rec);
    QByteArray write() const;
};

struct FicheMedecin {               // MEDECIN.INI
    static constexpr int Length = 90;
    static constexpr int LongueurNom = 30;
    static constexpr int LongueurAdresse = 60;
    QString nom, adresse; // as stored, trailing blanks kept
    static FicheMedecin read(const QByteArray& rec);
    QByteArray write() const;
};
