#pragma once
// What the tabs "Comptes", "Classes" and "Chapitres" do to the files, without a window, for
// any of the three kinds. Failures raise plat::Error; every rewrite goes through the file's
// temporary file, so a failure leaves the file as it was.
#include "accounts/fichiersfinanciers.h"
#include "settings/listesfichiers.h"
#include <QStringList>
#include <optional>

// The names of the records in file order, 30 characters each.
QStringList NomsDesFiches(const FichiersFinanciers& fichiers, Fichier f);

// The first record whose name, trimmed and in upper case, is nom's; 0 when none.
int NomDejaPris(const FichiersFinanciers& fichiers, Fichier f, const QString& nom);

// Appends a new record: solde = depart, bilan = 0, unless the file as it is now holds the name
// already (NomDejaPris): 0 then, nothing written. Its number.
int AjouteFiche(const FichiersFinanciers& fichiers, const VerrouComptes& verrou, Fichier f, const QString& nom,
                vb::Currency depart);

// The list of the program each file of accounts, classes or chapters is shown in.
Liste ListeDe(Fichier f);
// A record chosen on a list of names of the file (a tab's list or the entry's choice) is found
// again by the name shown, all 30 characters (RetrouveChoisis). 0 when none bears it any more;
// raises RefusFichesIdentiques when a twin cannot be told from it.
int RetrouveFiche(const FichiersFinanciers& fichiers, Fichier f, LigneMontree ligne, const QString& nomAffiche);
// That record as the search knows it, chosen on the list named.
Choisi FicheAffichee(Liste liste, LigneMontree ligne, const QString& nomAffiche);

// Renames the record chosen, and sets its depart when one is given; then every solde and bilan
// of the three files recomputed from the operations, all as one change. False, nothing
// written, when the record is no longer in the list (RetrouveFiche).
bool ModifieFiche(const FichiersFinanciers& fichiers, const VerrouComptes& verrou, Fichier f, LigneMontree ligne,
                  const QString& nomAffiche, const QString& nom, std::optional<vb::Currency> depart);

// The operations charged to the name (all 30 characters, case and blanks counting).
int OperationsDe(const FichiersFinanciers& fichiers, Fichier f, const QString& nom);

// Drops the record chosen (never record 1) when no operation is charged to it now; a class's or
// a chapter's solde and bilan are added to record 1 of the new file in the same rewrite.
// Returns the operations charged to it (0: dropped; more: refused, nothing written), or nothing
// when the record is no longer in the list.
std::optional<int> SupprimeFiche(const FichiersFinanciers& fichiers, const VerrouComptes& verrou, Fichier f,
                                 LigneMontree ligne, const QString& nomAffiche);
