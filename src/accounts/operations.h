#pragma once
// What the tab "Saisies" does to the files, without a window: the entry of an operation, the
// walks through the operations of a display option, pointing and deletion. Failures of the
// files raise plat::Error.
#include "accounts/fichiersfinanciers.h"
#include "settings/listesfichiers.h"
#include <array>
#include <optional>
#include <utility>

// The display option of the walks.
enum class OptionAffichage { Aucune, Tous, Pointees, NonPointees };

bool ConvientA(const FicheOperation& op, OptionAffichage option);

// The first operation from number debut on (upwards, or downwards when pas is -1) that suits
// the option; 0 when none does. No record outside 1 to the count is read.
int ChercheOperation(const FichiersFinanciers& fichiers, OptionAffichage option, int debut, int pas);

// The records an entry is charged to, as the lists showed them when chosen, kept by the entry
// itself: account, class, chapter.
struct ChoixSaisie {
    std::array<LigneMontree, 3> lignes{};
};

struct ResultatSaisie {
    bool ecrit = false;                // false: a chosen name is in no record any more
    int numOperation = 0;              // the new operation's number
    std::array<FicheCompte, 3> fiches; // account, class, chapter as written
};

// Appends the operation and adds its amount to the three records chosen, each found again by the
// name the operation carries (RetrouveFiche; choix is updated to where each stands now). When a
// name is in no record, nothing is written; raises RefusFichesIdentiques, nothing written, when a
// chosen record cannot be told from a twin. The four files change as one (ChangementComptes).
ResultatSaisie EnregistreOperation(const FichiersFinanciers& fichiers, const VerrouComptes& verrou,
                                   const FicheOperation& op, ChoixSaisie& choix);

// The operation shown: its number then, its record as read, and how many records of the file
// were those same bytes then (itself included). An operation chosen so is found again in the
// file as it is now: at its number when that record is still the same bytes, else the one record
// that is, when it had no twin when read either; 0 when none is any more (another program
// deleted or changed it). Raises RefusFichesIdentiques when twins leave it unknown: a twin is
// never taken for it.
struct OperationAffichee {
    LigneMontree ligne;
    QByteArray enregistrement;
};
int RetrouveOperation(const FichiersFinanciers& fichiers, const OperationAffichee& affichee);
// The operation as the user knows it, for a question or a refusal: date, amount and account.
QString NomOperation(const FicheOperation& op);
// Operation numero of finances.fin as now read, enregistrement, as a row shown: the records that
// are these bytes and which of them it is.
LigneMontree LigneOperation(const FichiersFinanciers& fichiers, int numero, const QByteArray& enregistrement);

// Switches the pointed flag of the operation shown and writes it back in place; returns it as
// written, with its number, or nothing when it is no longer in the file.
std::optional<std::pair<int, FicheOperation>> PointeOperation(const FichiersFinanciers& fichiers,
                                                              const VerrouComptes& verrou,
                                                              const OperationAffichee& affichee);

// Deletes the operation shown: its amount is taken back out of the first account, class and
// chapter of its names (a name in no record changes nothing), and finances.fin is compacted,
// the four files changing as one. False, nothing written, when it is no longer in the file.
bool SupprimeOperation(const FichiersFinanciers& fichiers, const VerrouComptes& verrou,
                       const OperationAffichee& affichee);
