#pragma once
// The repair of the balances and the reset of the accounts, without a window.
#include "accounts/fichiersfinanciers.h"
#include <array>

// Recomputes every record of comptes.fin, classes.fin and chapitres.fin: bilan = the sum of
// the operations bearing its name (all 30 characters; the first record of a name takes them
// all), solde = depart + bilan. finances.fin is read once and never written; the three files
// are computed whole first and then each put in place through its temporary file, so a
// failure leaves every file either as it was or whole.
void RecalculeBases(const FichiersFinanciers& fichiers);

// The reset: finances.fin, and each kind ticked in efface (accounts, classes, chapters), put
// aside as its first free copy .f00 to .f98, then started anew (the first account asked for,
// "Sans classe", "Sans chapitre"). When a file to put aside has no free copy name left, says so
// and changes nothing; returns false then.
bool RemetAZero(const FichiersFinanciers& fichiers, const std::array<bool, 3>& efface);

// The first free copy name "base.fNN" of a file (NN from 00 to 98); "" when all are taken.
QString CopieLibre(const FichiersFinanciers& fichiers, Fichier f);
