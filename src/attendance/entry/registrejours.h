#pragma once
// The day register: dates.mdb (table datalpha, one row per school day: JOURS and its Numéro,
// index Jours) and the day count, record 1 of Nombre.jrs as a single-precision value.
// A day's number is its element in the day arrays of FicheAssiduite; numbers follow the order
// of creation, not the order of dates. Every operation opens and closes its files.
#include "attendance/entry/verroupresences.h"
#include "platform/error.h"
#include <QDate>
#include <QString>
#include <functional>
#include <optional>
#include <vector>

// A failure to read or write an attendance file, as the error that names it: the file, why (this
// account cannot read it, and whose it is; no file at its name; a link that leads nowhere or out of
// the data folder, no file at all), that nothing was written and what to do; any other error (a
// full disk) as it is. The error's number is kept.
plat::Error RefusFichierPresences(const QString& chemin, const plat::Error& e);

// Reads the day count into NombreJours; a missing Nombre.jrs is created holding 0. A count that
// is no number of days (damaged) reads as 0. Raises RefusFichierPresences.
float LitNombreJours();
// Writes the day count as record 1 of Nombre.jrs (created when missing) and into NombreJours.
void EcritNombreJours(const VerrouPresences& verrou, float nombre);
// At the module's opening: a count that is not the highest number of the register (a program
// stopped between a day's row and its count, a count an older version left ahead, a count that
// is no number) takes that number. Days numbered outside 1 to 160, or two days of one number,
// are said: they count for no new number. What was mended or found, in French; empty when all
// was right or the register cannot be read. Raises RefusFichierPresences for the count.
QString RepareNombreJours();

// The number of a registered day (seek "=" on the index Jours), nothing when it is not there.
// A day numbered outside 1 to 160 (damaged) is given 161, which every reader of the day arrays
// refuses with error 9: never a number that wraps or falls on another day's place.
std::optional<int> ChercheJour(const QDate& jour);

struct ResultatJour {
    enum Issue {
        Trouve,  // the day was registered: numero is its number
        Cree,    // a new day: numero is count + 1, the count and the row written
        Nouveau, // not registered, for class attendance: numero is the number it would take now;
                 // nothing written (the store registers it with its codes)
        Absent,  // not registered, and only class attendance creates days: nothing written
        Complet, // not registered, and the register already holds its 160 days: nothing written
    };
    Issue issue;
    int numero = 0;
};

// Finds a day, or creates it alone, without codes, when the service is class attendance (3) (the
// entry registers a new day only with its codes: InscritJourAvecSesCodes), under the attendance
// lock: the new number is one above both the count and the register's highest
// number (a count or a number outside 1 to 160 taken for none, so that no number is given
// twice); the row is stored first, then the count. A kill between the two leaves the count
// behind, which the next day created, and the next opening, put right: never a count ahead of
// the days, never a number given twice.
ResultatJour TrouveOuCreeJour(const QDate& jour, int codeService);

// The day of an entry looked up, nothing written: Trouve, Absent, Complet as above, or Nouveau for
// a class day not yet registered.
ResultatJour TrouveJour(const QDate& jour, int codeService);

struct JourInscrit {
    int numero = 0;
    bool cree = false; // registered by this call; otherwise another program registered it first
    QString note;      // what could not follow once the day stood (the count), "" when nothing
};
// A class day registered only with its codes, under the lock held: the date looked up again
// (another program may have registered it meanwhile: ecritCodes writes into its number and nothing
// else is written). Otherwise the day's row is added inside a transaction, ecritCodes writes the
// codes at the new number, and only then is the row committed, then the count. A failure before
// the commit leaves the day unregistered (codes written at a number no day holds are overwritten
// by the next day created, and read by nothing meanwhile); raises it. A failure of the count
// after the commit is said in note: the day stands with its codes, the next opening mends the
// count, and the next number is above the register's highest. Raises plat::Error(9) when the
// register already holds its 160 days.
JourInscrit InscritJourAvecSesCodes(const VerrouPresences& verrou, const QDate& jour,
                                    const std::function<void(int numero)>& ecritCodes);

struct JourRegistre {
    QDate jour;
    int numero = 0;
};

// The registered days in date order, from the day given (none when it is not registered)
// or, for a null date, from the first; a day numbered outside 1 to 160 is given 161, as above.
std::vector<JourRegistre> JoursParDate(const QDate& depuis = QDate());
