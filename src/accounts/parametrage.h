#pragma once
// What the tabs "Comptes", "Classes" and "Chapitres" do to the files, without a window, for
// any of the three kinds. Failures raise plat::Error; every rewrite goes through the file's
// temporary file, so a failure leaves the file as it was.
#include "accounts/fichiersfinanciers.h"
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

// A record chosen on a tab's list is found again by the name shown: at its line n (from 0) when
// that record still bears it, else the one other record that does (all 30 characters), when the
// list showed that name once (egauxAffiches: the lines that bore it). 0 when none does any
// more; raises RefusFichesIdentiques when twins leave it unknown.
int RetrouveFiche(const FichiersFinanciers& fichiers, Fichier f, int ligne, const QString& nomAffiche,
                  int egauxAffiches = 1);

// Renames the record chosen, and sets its depart when one is given; then every solde and bilan
// of the three files recomputed from the operations, all as one change. False, nothing
// written, when the record is no longer in the list (RetrouveFiche).
bool ModifieFiche(const FichiersFinanciers& fichiers, const VerrouComptes& verrou, Fichier f, int ligne,
                  const QString& nomAffiche, const QString& nom, std::optional<vb::Currency> depart,
                  int egauxAffiches = 1);

// The operations charged to the name (all 30 characters, case and blanks counting).
int OperationsDe(const FichiersFinanciers& fichiers, Fichier f, const QString& nom);

// Drops the record chosen (never record 1) when no operation is charged to it now; a class's or
// a chapter's solde and bilan are added to record 1 of the new file in the same rewrite.
// Returns the operations charged to it (0: dropped; more: refused, nothing written), or nothing
// when the record is no longer in the list.
std::optional<int> SupprimeFiche(const FichiersFinanciers& fichiers, const VerrouComptes& verrou, Fichier f,
                                 int ligne, const QString& nomAffiche, int egauxAffiches = 1);
