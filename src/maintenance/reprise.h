#pragma once
// What a program does first on the data folder, before anything reads it, after a program of
// the school was killed (a power cut, a crash): a restore that was interrupted finished or
// undone, every working file a kill can leave removed, and a change of school year left
// unfinished offered to be undone from the backup it made first. Each is told in one message.
// perlin2001's check of the data folder and enrolpad's start both run it, through
// OuvreSessionDonnees, under the folder's exclusive lock (kernel/verroudonnees.h): only when no
// other program of the school has the folder open.
#include <functional>

struct IssueReprise {
    bool anneeRemise = false; // the school year was put back (the caller shows the year again)
    bool arret = false;       // a restore could be neither finished nor undone: said to the user;
                              // nothing may be read or entered over the mixed folder
};
IssueReprise RepriseApresInterruption();

// The working files of the program's operations that a kill leaves in the data folder, removed:
// "ELEVES2.PR$", "*.$$$", "~ficimp.tmp", "~requ.tmp", the hidden copies of checked writes and
// conversions (".NAME.nnnnnn") none holds, and the journals SQLite left beside them. Only under
// the exclusive lock: a running program's working file is not a leftover.
void RetireFichiersDeTravail() noexcept;

// The start of a program's session on DossierDonnees: the folder's lock taken; when no other
// program has the folder open, RepriseApresInterruption, then premiersTravaux(true) (perlin2001's
// conversions and migrations) still under the exclusive lock; otherwise premiersTravaux(false);
// then the folder held shared for the session. continuer false: the program must end (the
// message is shown).
struct EntreeSession {
    bool continuer = true;
    bool anneeRemise = false;
};
EntreeSession OuvreSessionDonnees(const std::function<void(bool exclusif)>& premiersTravaux = {});
