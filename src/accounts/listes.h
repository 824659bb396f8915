#pragma once
// The operation lists, without a window: the grid's rows and the lines of ~liste.txt, from
// finances.fin and the record file of the criterion. Failures to read raise plat::Error.
#include "accounts/fichiersfinanciers.h"
#include "accounts/operations.h"
#include <QStringList>

struct ListeOperations {
    QStringList lignes;  // the grid's rows, the eight cells joined by Tabs, amounts as the card writes them
    QStringList fichier; // the lines of ~liste.txt
    QString total;       // the caption of the total under the grid
};

// The eight fields of an operation joined by Tabs: pointed mark, date, account, class,
// chapter, purpose, label (trimmed) and the amount with the pattern given.
QString LigneOperation(const FicheOperation& op, const QString& format);

// critere: Finances for every operation, or the kind the list is grouped by. choix: the text
// of the record choice as picked (a name with its blanks, the "all" item, or nothing): the
// whole file grouped by record for the "all" item or nothing, else the operations of that
// name. pointage: the pointed filter (Tous, Pointees, NonPointees).
ListeOperations ConstruitListe(const FichiersFinanciers& fichiers, Fichier critere, const QString& choix,
                               OptionAffichage pointage);
