#pragma once
// The external programs' list LOGEXT.INI of the data folder: 80-byte records, the name shown
// (20) and the program's full path (60), ANSI padded with blanks.
#include "settings/listesfichiers.h"
#include <QByteArray>
#include <QString>
#include <optional>

struct FicheLogiciel {              // LOGEXT.INI
    static constexpr int Length = 80;
    static constexpr int LongueurNom = 20;
    static constexpr int LongueurChemin = 60;
    QString nom, chemin; // as stored, trailing blanks kept
    static FicheLogiciel read(const QByteArray& rec);
    QByteArray write() const;
};

// LOGEXT.INI's writers, under its lock: a program appended after the last record of the list
// as it is now (the count rounded, as the list numbers it); the programs chosen on the list,
// found again by their records as shown, removed in one rewrite (false, nothing written, when
// one is no longer there).
void AjouteLogiciel(const VerrouLogiciels& verrou, const FicheLogiciel& fiche);
bool RetireLogiciels(const VerrouLogiciels& verrou, const QList<Choisi>& choisis);
// The program of row `ligne` (from 0) of the list shown as `affiches` (its records, in order).
Choisi LogicielAffiche(const QList<QByteArray>& affiches, qsizetype ligne);
// The chosen program found again in the list `fichier` as it is now: nothing when it is gone.
// Raises RefusFichesIdentiques when a twin cannot be told from it, plat::Error on a file error.
std::optional<FicheLogiciel> LogicielChoisi(const QString& fichier, const Choisi& choisi);
