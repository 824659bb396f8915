#pragma once
// What the lists of fixed records of the data folder share (classe.ini, listens2.ini, and the
// lists of programs and lookup bases): each list's lock, held by its writers from the reading a
// change is based on to its write, and the removal of records found again by what the user saw.
#include "platform/error.h"
#include "platform/steplock.h"
#include <QByteArray>
#include <QList>
#include <QString>
#include <array>
#include <functional>
#include <type_traits>

class QListWidget;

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

// Every list of the program whose chosen rows are found again by RetrouveChoisis, with the acts
// it offers on a chosen row: each search names its list, so that a list added here is one the
// tests of the search cover.
enum class Liste {
    Classes,
    Enseignants,
    Logiciels,
    Villes,
    LieuxDits,
    Rues,
    Medecins,
    Documents,
    Requetes,
    Eleves,
    Operations,
    Comptes,
    ClassesComptes,
    Chapitres,
    Agenda,
    ClassesRapports,
    ElevesRapports,
    BilansComptes,
    BilansClasses,
    BilansChapitres, // the last: ListesEnOrdre
};
struct ListeMontree {
    Liste liste;
    const char* nom;
    std::array<const char*, 3> actes; // the unused ones null
};
inline constexpr ListeMontree ListesMontrees[] = {
    {Liste::Classes, "classes", {"Modifier", "Supprimer"}},
    {Liste::Enseignants, "enseignants", {"Modifier", "Sauver", "Supprimer"}},
    {Liste::Logiciels, "logiciels", {"Lancer", "Retirer"}},
    {Liste::Villes, "villes", {"Supprimer"}},
    {Liste::LieuxDits, "lieux-dits", {"Supprimer"}},
    {Liste::Rues, "rues", {"Supprimer"}},
    {Liste::Medecins, "médecins", {"Supprimer"}},
    {Liste::Documents, "documents", {"Ouvrir", "Supprimer"}},
    {Liste::Requetes, "requêtes enregistrées", {"Choisir", "Supprimer"}},
    {Liste::Eleves, "liste des élèves", {"Ouvrir"}},
    {Liste::Operations, "opérations", {"Pointer", "Supprimer"}},
    {Liste::Comptes, "comptes", {"Choisir", "Modifier", "Supprimer"}},
    {Liste::ClassesComptes, "classes des comptes", {"Choisir", "Modifier", "Supprimer"}},
    {Liste::Chapitres, "chapitres", {"Choisir", "Modifier", "Supprimer"}},
    // Its grid only chooses the entry shown beside it; "Modifier" and "Supprimer" act on that
    // row by its id.
    {Liste::Agenda, "téléphones", {"Choisir"}},
    {Liste::ClassesRapports, "classes des rapports de présence", {"Afficher"}},
    {Liste::ElevesRapports, "élèves des rapports de présence", {"Afficher"}},
    {Liste::BilansComptes, "bilan d'un compte", {"Afficher"}},
    {Liste::BilansClasses, "bilan d'une classe", {"Afficher"}},
    {Liste::BilansChapitres, "bilan d'un chapitre", {"Afficher"}},
};
// Each list once, in the order of Liste, so that a list added to Liste without its acts does
// not compile.
constexpr bool ListesEnOrdre()
{
    for (size_t i = 0; i < std::size(ListesMontrees); ++i)
        if (ListesMontrees[i].liste != Liste(i))
            return false;
    return std::size(ListesMontrees) == size_t(Liste::BilansChapitres) + 1;
}
static_assert(ListesEnOrdre());

// A row chosen on a list, as the list showed it: its number then (from 1), how many rows of the
// list showed the same (itself included) and which of them it was (from 1, in the list's order).
// A record has no identity of its own beside these: a twin is told from it only while every
// twin stands as it stood.
struct LigneMontree {
    // A number alone: a row shown with no twin.
    constexpr LigneMontree(int n = 0, int e = 1, int r = 1) : numero(n), egaux(e), rang(r) {}
    int numero;
    int egaux;
    int rang;
};
// The row `ligne` (from 0) of a list shown as `affiches`, one entry a row (equal entries for
// equal records).
template <class Affiche>
LigneMontree LigneSurListe(const QList<Affiche>& affiches, qsizetype ligne)
{
    LigneMontree l(int(ligne + 1), 0, 0);
    for (qsizetype k = 0; k < affiches.size(); ++k) {
        if (affiches[k] == affiches[ligne]) {
            ++l.egaux;
            if (k <= ligne)
                ++l.rang;
        }
    }
    return l;
}
// The row `ligne` (from 0) of a list box, by the texts of its rows.
LigneMontree LigneSurListe(const QListWidget& liste, int ligne);
// A list box filled with its lines, each bound to the record it shows, so that whatever fills
// the list fills what its acts look up.
void RemplitListe(QListWidget& liste, const QStringList& lignes, const QList<QByteArray>& enregistrements);
// The records a list box's lines show, in its order (an empty one for a line bound to none).
QList<QByteArray> EnregistrementsMontres(const QListWidget& liste);
// The line the user chose on a list box (the one selected), -1 when none is.
int LigneChoisie(const QListWidget& liste);

// A record chosen on a list: its list, the row that showed it, how to know it again, and its
// name for the user.
struct Choisi {
    Liste liste;
    LigneMontree ligne;
    std::function<bool(const QByteArray& enregistrement)> estCelui;
    QString nom;
};

// The record of row `ligne` (from 0) of a list shown as its records `affiches`, known again by
// its bytes.
Choisi EnregistrementAffiche(Liste liste, const QList<QByteArray>& affiches, qsizetype ligne, const QString& nom);

// Raised when a chosen record cannot be told from an equal one: it is no longer at its number
// or one of its twins has gone or come since the list was read.
plat::Error RefusFichesIdentiques(const QString& nom);

// The one search of every list: the numbers of the chosen records in the list as it is now
// (records 1 to nombre, each given by enregistrement(n)). A record that had no twin when read is
// found while it is still alone, wherever it stands; one that had twins only while as many equal
// records stand as stood, as the same one of them. Never one record for two
// choices. Empty when one of them is no longer in the list; raises RefusFichesIdentiques when
// one cannot be told from a twin.
QList<int> RetrouveChoisis(int nombre, const std::function<QByteArray(int n)>& enregistrement,
                           const QList<Choisi>& choisis);
// The same in a list of records of longueur bytes.
QList<int> RetrouveChoisis(const QByteArray& tout, int longueur, const QList<Choisi>& choisis);
// The one chosen record's number, 0 when it is gone.
int RetrouveChoisi(const QByteArray& tout, int longueur, const Choisi& choisi);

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
