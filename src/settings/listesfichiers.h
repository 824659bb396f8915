#pragma once
// What the lists of fixed records of the data folder share (classe.ini, listens2.ini, and the
// lists of programs and lookup bases): each list's lock, held by its writers from the reading a
// change is based on to its write, and the removal of records found again by what the user saw.
#include "platform/steplock.h"
#include <QByteArray>
#include <QList>
#include <QString>
#include <functional>

// The lock of each list (the step lock ".perlinor-NAME" of the data folder). A writer of a list
// takes its proof, so that a write under no lock, or another list's, does not compile.
struct GroupeClasses {
    static constexpr char step[] = "classes"; // classe.ini
    static constexpr char what[] = "la liste des classes";
};
struct GroupeEnseignants {
    static constexpr char step[] = "enseignants"; // listens2.ini
    static constexpr char what[] = "la liste des enseignants";
};
struct GroupeLogiciels {
    static constexpr char step[] = "logiciels"; // LOGEXT.INI
    static constexpr char what[] = "la liste des logiciels";
};
struct GroupeBases {
    static constexpr char step[] = "bases"; // VILLE.INI, LIEUX.INI, RUE.INI, MEDECIN.INI
    static constexpr char what[] = "les listes des villes, lieux-dits, rues et médecins";
};
using VerrouClasses = plat::GroupLock<GroupeClasses>;
using VerrouEnseignants = plat::GroupLock<GroupeEnseignants>;
using VerrouLogiciels = plat::GroupLock<GroupeLogiciels>;
using VerrouBases = plat::GroupLock<GroupeBases>;

// A record chosen on a list, as the list showed it: its number then, and how to know it again.
struct Choisi {
    int numero = 0;
    std::function<bool(const QByteArray& enregistrement)> estCelui;
};

// The numbers of the chosen records in the list as it is now (tout, records of longueur bytes):
// each at its own number when that record is still the one shown, else the first other record
// that is, never one record for two choices. Empty when one of them is no longer in the list.
QList<int> RetrouveChoisis(const QByteArray& tout, int longueur, const QList<Choisi>& choisis);

namespace detail {
// What the typed removals of each list share, called with their lock held: the list rewritten
// without the chosen records found again; false, and nothing written, when one is gone.
bool RetireChoisis(const QString& fichier, int longueur, const QList<Choisi>& choisis);
// Appends a record at the end of the list as it is now.
void AjouteEnregistrement(const QString& fichier, int longueur, const QByteArray& enregistrement);
} // namespace detail

// The list replaced by these bytes, written under a hidden name of this run's own, checked on
// disk, then put in its place in one rename: the list is never missing nor half written. Raises
// plat::Error, the list then as it was and no new file left.
void RemplaceListe(const QString& fichier, const QByteArray& contenu);
