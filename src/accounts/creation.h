#pragma once
// The accounts files made when the module starts without them, and the first account that
// the creation and the reset ask for.
#include "accounts/fichiersfinanciers.h"

class SaisieReprise;

// The name box "Entrez le nom d'un compte" (a blank answer gives "Compte", cut to 30
// characters) and the starting sum in euros or francs: record 1 of a new comptes.fin. Asked
// through the try of a change when there is one.
FicheCompte DemandePremierCompte(SaisieReprise* saisie = nullptr);

// Creates the files that are missing: finances.fin empty, comptes.fin with the account asked
// for, classes.fin with "Sans classe", chapitres.fin with "Sans chapitre". An existing file
// is never touched. The account is asked first; the files are then made as one change under
// the group's lock (CreeFichiersManquants).
void CreeFichiersFinanciers(const FichiersFinanciers& fichiers);
// The files missing now made, comptes.fin with premier as its first account.
void CreeFichiersManquants(const FichiersFinanciers& fichiers, const VerrouComptes& verrou, const FicheCompte& premier);

// A kind's first record, with every sum 0: "Sans classe", "Sans chapitre".
FicheCompte FicheSysteme(Fichier f);
