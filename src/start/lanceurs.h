#pragma once
// The start module's launchers apart from its window: the data files that enable the module
// buttons, and the pre-enrolment program.
#include <QString>

// Which of the files that enable the module buttons the data folder holds (names compared
// without regard to case): anything but a missing file, which its module names when it is odd.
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
