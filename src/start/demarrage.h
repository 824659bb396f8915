#pragma once
// What the start module's load does to files and folders, apart from its window: the
// configuration read (or asked), the program and data folders checked, the password file
// and the daily-management options prepared.
#include "start/motdepasse.h"
#include <QString>
#include <optional>

// What the load shows of the configuration it read; unset when it was not read.
struct AffichageConfig {
    std::optional<QString> cdrm;          // "Z:\"
    std::optional<QString> anneeScolaire; // " 2025 -  2026"
};

// Reads PERLIN32.INI into the folder globals and the school year; a file of 3 records or
// fewer gets record 4 from today's date. Raises plat::Error.
void LitConfiguration(AffichageConfig& affichage);

// The configuration folder and file, then the program and data folders, asked again until
// both exist. false when the program was ended (the user gave up, or the first reading of
// the configuration failed).
bool PrepareDossiers(AffichageConfig& affichage);

// Creates the password file with protection off and the default code when missing, then
// reads its record. A file that cannot be read or trusted is said, and protection is on for
// this run: the code is asked for, and only the master code opens the module.
std::optional<FicheCode> PrepareMotDePasse();

// GESTJ.INI of the data folder, created when missing; false when the daily management
// already ran today.
bool GestJourDisponible();

// The school year of the data folder: its ANSCOL.INI; for an earlier version's folder (none
// there), the school year of most of the days its register holds, when it holds one. nullopt when
// neither tells. A record that cannot be read raises plat::Error naming it.
struct AnneeDuDossier {
    int annee = 0;
    int changement = 0;      // the year a change of year reached (ANSCOL.INI only)
    bool duRegistre = false; // told by the register's days
};
std::optional<AnneeDuDossier> LitAnneeDuDossier();

// Once the data folder is settled: a machine whose year is not its folder's works in the folder's
// and writes it as record 4 of PERLIN32.INI; a record that cannot be read, or (annonceLointaine)
// a year far from today's, is said with the way to the right year. What to say ("" for nothing).
QString AccordeAnneeDossier(bool annonceLointaine);
