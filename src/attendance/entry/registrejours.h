#pragma once
// The day register: dates.mdb (table datalpha, one row per school day: JOURS and its Numéro,
// index Jours) and the day count, record 1 of Nombre.jrs as a single-precision value.
// A day's number is its element in the day arrays of FicheAssiduite; numbers follow the order
// of creation, not the order of dates. Every operation opens and closes its files.
#include <QDate>
#include <optional>
#include <vector>

// Reads the day count into NombreJours; a missing Nombre.jrs is created holding 0.
float LitNombreJours();
// Writes the day count as record 1 of Nombre.jrs (created when missing) and into NombreJours.
void EcritNombreJours(float nombre);

// The number of a registered day (seek "=" on the index Jours), nothing when it is not there.
std::optional<int> ChercheJour(const QDate& jour);

struct ResultatJour {
    enum Issue {
        Trouve,  // the day was registered: numero is its number
        Cree,    // a new day: numero is count + 1, the count and the row written
        Absent,  // not registered, and only class attendance creates days: nothing written
        Complet, // not registered, and the register already holds its 160 days: nothing written
    };
    Issue issue;
    int numero = 0;
};

// Finds the day of an entry, or creates it when the service is class attendance (3).
// The count is written before the row, and written back when the row is refused: a day is
// counted once it is stored (a kill between the two skips its number).
ResultatJour TrouveOuCreeJour(const QDate& jour, int codeService);

struct JourRegistre {
    QDate jour;
    int numero = 0;
};

// The registered days in date order, from the day given (none when it is not registered)
// or, for a null date, from the first.
std::vector<JourRegistre> JoursParDate(const QDate& depuis = QDate());
