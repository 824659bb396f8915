#pragma once
// The teacher list as the change of school year and the consistency passes read it: the teacher
// key that names a teacher in eleves.Enseignant, and the levels a teacher's flags give.
#include "settings/ficheenseignant.h"
#include <QList>
#include <QString>
#include <QStringList>
#include <array>
#include <optional>

struct Niveau {
    const char* nom;
    int drapeau;  // position of its flag in the teacher's flags
};

// The levels in the order a list offers them ("Perf./CLIS" before "Adapt."). The promotion
// offers the first eleven, the consistency check all twelve.
inline constexpr std::array<Niveau, 12> Niveaux{{
    {"TPS", 1}, {"PS", 2}, {"MS", 3}, {"GS", 4}, {"CP", 5}, {"CE1", 6}, {"CE2", 7}, {"CM1", 8},
    {"CM2", 9}, {"Perf./CLIS", 11}, {"Adapt.", 10}, {"CLIN", 25},
}};
inline constexpr int NiveauxPromotion = 11;

// DossierDonnees & "listens2.ini", every record in file order (a missing list is created
// empty, as opening it for records does). Raises plat::Error.
QList<FicheEnseignant> LitListeEnseignants();

// The record's name trimmed, a blank, its first name trimmed.
QString CleEnseignant(const FicheEnseignant& f);

// The keys of the records whose name is not blank, in file order (a key held twice is listed
// twice).
QStringList ClesEnseignants(const QList<FicheEnseignant>& liste);

// The levels of the first record with a non-blank name whose key is cle, in the table's order,
// among its first nombreNiveaux; none for a teacher not found.
QStringList NiveauxEnseignant(const QList<FicheEnseignant>& liste, const QString& cle,
                              int nombreNiveaux = NiveauxPromotion);

// The class name of the last record whose key is cle; nothing when none is.
std::optional<QString> ClasseEnseignant(const QList<FicheEnseignant>& liste, const QString& cle);
