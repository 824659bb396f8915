#pragma once
// The templates of the program folder ("ELEVES2000.M~B" for ELEVES2000.MDB), looked at before
// any copy of one: a template that is not what its data file must be (missing, emptied, cut, a
// folder, a FIFO, a link, closed to this account, a database without its tables) is never
// copied into the data folder, where the modules and the next start would take the copy for the
// school's file and blame it.
#include "platform/error.h"
#include <QString>
#include <QStringList>
#include <optional>

// The tables of attendues that tables lacks, names compared as the database compares them.
QStringList TablesIntrouvables(const QStringList& tables, const QStringList& attendues);
// The tables a template holds, as the schema declares them.
QStringList TablesDuModele(const QString& modele);

// The template modele of the data file fichier, in DossierProgramme as it is now: nothing when
// it may be copied, else the error whose words name it as the program folder's file, its state
// and what to do (75; 53 when missing, so that a caller may keep its own words for that case).
std::optional<plat::Error> DefautModele(const QString& modele, const QString& fichier);
// The same for a copy of the template at the path modele to the path cible, wherever they stand
// (an export into a folder the user names).
std::optional<plat::Error> DefautCopieModele(const QString& modele, const QString& cible);
