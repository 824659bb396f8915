#pragma once
// The start module's launchers apart from its window: the daily-management options read
// for the chain, and the data files that enable the module buttons.
#include <QString>
#include <QStringList>
#include <array>
#include <optional>

// The five daily-management flags from the first five lines of GESTJ.INI, in the order
// class, canteen, morning day-care, evening day-care, evening study: "N" for a line that is
// exactly "0", "O" for any other. Nothing when the file holds fewer than five lines.
std::optional<std::array<QString, 5>> DrapeauxGestJour(const QStringList& lignes);

// GESTJ.INI of the data folder read for the chain (raises plat::Error, 53 when missing).
std::optional<std::array<QString, 5>> LitDrapeauxGestJour();

// The options' side of GESTJ.INI: lines 1 to 5 the five services, line 6 the date of the last
// completed run, "01/01/80" for none. Each raises plat::Error.
QString FichierGestJour(); // DossierDonnees + "GESTJ.INI"
// Creates a missing file with five lines `valeur` and "01/01/80"; true when it did.
bool CreeOptionsGestJour(const QString& valeur);
// The services as the options panel shows them: ticked unless the line is exactly "0" (a
// missing line counts as an empty one); nothing for an empty file.
std::optional<std::array<bool, 5>> LitOptionsGestJour();
// The file rewritten whole: "1" or "0" a service, then "01/01/80".
void EcritOptionsGestJour(const std::array<bool, 5>& services);

// Which of the files that enable the module buttons the data folder holds (names compared
// without regard to case; a folder that cannot be read holds none).
struct FichiersModules {
    bool logExt = false;      // LOGEXT.INI
    bool presences = false;   // ELEVES2.PRS
    bool eleves = false;      // Eleves2000.Mdb
    bool fournitures = false; // FOURNIT2.MDB
    bool inventaire = false;  // Inventa2.Mdb
};
FichiersModules FichiersPresents();

// The pre-enrolment program of the program folder, started maximised as a separate process.
// A program that cannot be started is reported in a message box; the caller goes on.
void LanceEnrolpad();
