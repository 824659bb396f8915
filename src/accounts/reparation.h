#pragma once
// The repair of the balances and the reset of the accounts, without a window.
#include "accounts/fichiersfinanciers.h"
#include <array>
#include <optional>

// The records of comptes.fin, classes.fin and chapitres.fin (their bytes, in that order)
// recomputed from the operations: bilan = the sum of the operations bearing its name (all 30
// characters; the first record of a name takes them all), solde = depart + bilan.
std::array<QByteArray, 3> SommesRecalculees(const std::array<QByteArray, 3>& fiches, const QByteArray& operations);

// Recomputes every record of the three files (SommesRecalculees) from the files as they are
// under the lock; finances.fin is never written, the three change as one (ChangementComptes).
void RecalculeBases(const FichiersFinanciers& fichiers, const VerrouComptes& verrou);

// The first file the reset would put aside (finances.fin, and each kind ticked in efface:
// accounts, classes, chapters) that has no free copy name left; nullopt when each has one.
std::optional<Fichier> SansCopieLibre(const FichiersFinanciers& fichiers, const std::array<bool, 3>& efface);
// Says that the copy names of f are all taken ("Mise à 0").
void CopiesEpuisees(Fichier f);
// Whether each of those files has a free copy name left; when one has not, says so.
bool CopiesPossibles(const FichiersFinanciers& fichiers, const std::array<bool, 3>& efface);
// The reset: those files put aside as their first free copy .f00 to .f98, then started anew
// (premier as the first account, "Sans classe", "Sans chapitre"), all as one change. When a
// file has no free copy name left, changes nothing and returns that file, for the caller to
// say once the lock is let go (CopiesEpuisees); nullopt once done.
std::optional<Fichier> RemetAZero(const FichiersFinanciers& fichiers, const VerrouComptes& verrou,
                                  const std::array<bool, 3>& efface, const FicheCompte& premier);

// The first free copy name "base.fNN" of a file (NN from 00 to 98); "" when all are taken.
QString CopieLibre(const FichiersFinanciers& fichiers, Fichier f);
