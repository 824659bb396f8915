#pragma once
// Every way a pupil comes onto the roll. Each leaves him not yet marked as in the attendance
// file (Sélection 0 or 10) and ends by bringing that file up to date, so that no day's list and
// no report misses him. A new way is added here, and the tests that walk this list cover it.
#include <span>

enum class VoieEleve { Fiche, Preinscriptions, Version1, Version298, Version2000, Texte };

struct EntreeEleves {
    VoieEleve voie;
    const char* nom;   // as the user knows it
    void (*importe)(); // the start module's command; none for the card, whose module brings the
                       // attendance file up to date when it is left
};
std::span<const EntreeEleves> EntreesEleves();

// Runs the start module's command of that way, then gives the pupils it brought their records
// in the attendance file (the rebuild, under its lock). A rebuild that fails is said, with the
// command that finishes it; the pupils stay on the roll, and the next day's entry adds them.
void FaitEntrerEleves(VoieEleve voie);
