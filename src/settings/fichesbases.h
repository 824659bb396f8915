#pragma once
// The records of the lookup bases the pupil form offers: VILLE.INI (FicheVille, 30 bytes) and
// MEDECIN.INI (FicheMedecin, name 30 then address 60); LIEUX.INI and RUE.INI hold FicheLibelle
// records (fichelibelle.h).
#include "settings/listesfichiers.h"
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

// A base's writers, under the bases' lock: an entry appended at the end of the base as it is
// now; the entries chosen on a list, found again by their records as shown (RetrouveChoisis),
// removed in one rewrite (false, nothing written, when one is no longer there).
void AjouteEntreeBase(const VerrouBases& verrou, FichierBase fichier, int longueur, const QByteArray& entree);
bool RetireEntreesBase(const VerrouBases& verrou, FichierBase fichier, int longueur, const QList<Choisi>& choisis);
