#pragma once
// What a program does first on the data folder, before anything reads it, after a program of
// the school was killed (a power cut, a crash): a restore that was interrupted finished or
// undone, every working file a kill can leave removed, and a change of school year left
// unfinished offered to be undone from the backup it made first. Each is told in one message.
// perlin2001's check of the data folder and enrolpad's start both run it, through
// OuvreSessionDonnees, under the folder's exclusive lock (kernel/verroudonnees.h): only when no
// other program of the school has the folder open.
#include <functional>

// The working files of the program's operations that a kill leaves in the data folder, removed:
// "ELEVES2.PR$" (an earlier version's), "*.$$$", "~ficimp.tmp", "~requ.tmp", the hidden copies of
// checked writes, of attendance rebuilds and conversions (".NAME.nnnnnn") none holds, and the
// journals SQLite left beside them. Only under the exclusive lock: a running program's working
// file is not a leftover.
void RetireFichiersDeTravail();

// The start of a program's session on DossierDonnees: the folder's lock taken; when no other
// program has the folder open, RepriseApresInterruption, then premiersTravaux(true) (perlin2001's
// conversions and migrations) still under the exclusive lock; otherwise premiersTravaux(false);
// then the folder held shared for the session. While a change of school year is unfinished
// ("~ANNEE.ENC") and another program has the folder open, it refuses at once, saying so.
// continuer false: the program must end (the message is shown).
struct EntreeSession {
    bool continuer = true;
    bool anneeRemise = false;
};
EntreeSession OuvreSessionDonnees(const std::function<void(bool exclusif)>& premiersTravaux = {});
