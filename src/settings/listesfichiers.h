#pragma once
// What the lists of fixed records of the data folder share (classe.ini, listens2.ini, and the
// lists of programs and lookup bases): each list's lock, held by its writers from the reading a
// change is based on to its write, and the removal of records found again by what the user saw.
#include "platform/error.h"
#include "platform/steplock.h"
#include <QByteArray>
#include <QList>
#include <QString>
#include <functional>
#include <type_traits>

// The lock of each list (the step lock ".perlinor-NAME" of the data folder). A writer of a list
// takes its proof, so that a write under no lock, or another list's, does not compile.
struct GroupeClasses {
    static constexpr char step[] = "classes";
    static constexpr char what[] = "la liste des classes";
    static constexpr const char* files[] = {"classe.ini"};
};
struct GroupeEnseignants {
    static constexpr char step[] = "enseignants";
    static constexpr char what[] = "la liste des enseignants";
    static constexpr const char* files[] = {"listens2.ini"};
};
struct GroupeLogiciels {
    static constexpr char step[] = "logiciels";
    static constexpr char what[] = "la liste des logiciels";
    static constexpr const char* files[] = {"LOGEXT.INI"};
};
struct GroupeBases {
    static constexpr char step[] = "bases";
    static constexpr char what[] = "les listes des villes, lieux-dits, rues et médecins";
    static constexpr const char* files[] = {"VILLE.INI", "LIEUX.INI", "RUE.INI", "MEDECIN.INI", "CodeVill.INI"};
};
using VerrouClasses = plat::GroupLock<GroupeClasses>;
using VerrouEnseignants = plat::GroupLock<GroupeEnseignants>;
using VerrouLogiciels = plat::GroupLock<GroupeLogiciels>;
using VerrouBases = plat::GroupLock<GroupeBases>;
using FichierBase = plat::GroupFile<GroupeBases>;

// A record chosen on a list, as the list showed it: its number then, how to know it again, how
// many records of the list as read it equalled (itself included), and its name for the user.
// A record has no identity of its own beside its number: two equal ones are told apart by it
// alone.
struct Choisi {
    int numero = 0;
    std::function<bool(const QByteArray& enregistrement)> estCelui;
    int egauxLus = 1;
    QString nom;
};

// Raised when a chosen record is no longer at its number and the list holds (or held when read)
// another record equal to it: which of them was shown cannot be told.
plat::Error RefusFichesIdentiques(const QString& nom);

// The numbers of the chosen records in the list as it is now (tout, records of longueur bytes):
// each at its own number when that record is still the one shown; else the one record of the
// list equal to it, when it had no equal when read either, never one record for two choices.
// Empty when one of them is no longer in the list; raises RefusFichesIdentiques when one is not
// at its number and equal records stand, or stood, beside it.
QList<int> RetrouveChoisis(const QByteArray& tout, int longueur, const QList<Choisi>& choisis);

// One of a group's files, given by its name where the group is known from the lock.
template <class Groupe>
using FichierDe = std::type_identity_t<plat::GroupFile<Groupe>>;

// The writes the lists share, reachable only through a list's lock and one of its files.
class EcrituresListe {
    // The list rewritten without the chosen records found again; false, and nothing written,
    // when one is gone.
    static bool retire(const plat::WritePath& fichier, int longueur, const QList<Choisi>& choisis);
    // Appends a record at the end of the list as it is now.
    static void ajoute(const plat::WritePath& fichier, int longueur, const QByteArray& enregistrement);

    template <class Groupe>
    friend bool RetireChoisis(const plat::GroupLock<Groupe>& verrou, FichierDe<Groupe> fichier, int longueur,
                              const QList<Choisi>& choisis);
    template <class Groupe>
    friend void AjouteEnregistrement(const plat::GroupLock<Groupe>& verrou, FichierDe<Groupe> fichier,
                                     int longueur, const QByteArray& enregistrement);
};

// The list rewritten without the chosen records found again, under a hidden name of this run's
// own, checked on disk, then put in its place in one rename: the list is never missing nor half
// written. False, and nothing written, when one of them is gone. Raises plat::Error, the list
// then as it was and no new file left.
template <class Groupe>
bool RetireChoisis(const plat::GroupLock<Groupe>& verrou, FichierDe<Groupe> fichier, int longueur,
                   const QList<Choisi>& choisis)
{
    return EcrituresListe::retire(verrou.file(fichier), longueur, choisis);
}

// Appends a record at the end of the list as it is now.
template <class Groupe>
void AjouteEnregistrement(const plat::GroupLock<Groupe>& verrou, FichierDe<Groupe> fichier, int longueur,
                          const QByteArray& enregistrement)
{
    EcrituresListe::ajoute(verrou.file(fichier), longueur, enregistrement);
}
