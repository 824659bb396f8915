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

// Appends a new record: solde = depart, bilan = 0. Its number.
int AjouteFiche(const FichiersFinanciers& fichiers, Fichier f, const QString& nom, vb::Currency depart);

// Renames record n, and sets its depart when one is given; solde and bilan as stored.
void ModifieFiche(const FichiersFinanciers& fichiers, Fichier f, int n, const QString& nom,
                  std::optional<vb::Currency> depart);

// The operations charged to the name (all 30 characters, case and blanks counting).
int OperationsDe(const FichiersFinanciers& fichiers, Fichier f, const QString& nom);

// Drops record n (never record 1); a class's or a chapter's solde and bilan are added to
// record 1 of the new file in the same rewrite.
void SupprimeFiche(const FichiersFinanciers& fichiers, Fichier f, int n);
