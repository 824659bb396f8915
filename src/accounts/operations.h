#pragma once
// What the tab "Saisies" does to the files, without a window: the entry of an operation, the
// walks through the operations of a display option, pointing and deletion. Failures of the
// files raise plat::Error.
#include "accounts/fichiersfinanciers.h"
#include <array>

// The display option of the walks.
enum class OptionAffichage { Aucune, Tous, Pointees, NonPointees };

bool ConvientA(const FicheOperation& op, OptionAffichage option);

// The first operation from number debut on (upwards, or downwards when pas is -1) that suits
// the option; 0 when none does. No record outside 1 to the count is read.
int ChercheOperation(const FichiersFinanciers& fichiers, OptionAffichage option, int debut, int pas);

// The records an entry is charged to, by number, kept by the entry itself.
struct ChoixSaisie {
    std::array<int, 3> numeros{}; // account, class, chapter
};

struct ResultatSaisie {
    bool ecrit = false;                // false: a chosen name is in no record any more
    int numOperation = 0;              // the new operation's number
    std::array<FicheCompte, 3> fiches; // account, class, chapter as written
};

// Appends the operation and adds its amount to the three records chosen, each only while it
// still bears the name the operation carries; one that no longer does gives way to the first
// record of that name (choix is updated). When a name is in no record, nothing is written.
ResultatSaisie EnregistreOperation(const FichiersFinanciers& fichiers, const FicheOperation& op, ChoixSaisie& choix);

// Switches the pointed flag of operation n and writes it back; returns it as written.
FicheOperation PointeOperation(const FichiersFinanciers& fichiers, int n);

// Deletes operation n: its amount is taken back out of the first account, class and chapter
// of its names (a name in no record changes nothing), then finances.fin is compacted.
void SupprimeOperation(const FichiersFinanciers& fichiers, int n);
