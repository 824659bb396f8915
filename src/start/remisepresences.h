#pragma once
// The start's reset of the attendance: when the attendance file ELEVES2.PRS has gone, the days
// registered have nothing left to count. The days are kept aside in DATESVG.SVG (an earlier
// reset's copy kept first as DATESVG.1.SVG…, never written over), the dates database DATES.MDB
// is emptied (a copy of its template) with the day counter Nombre.jrs, and the attendance file
// is built anew, with no day. The start that empties a register that held days says so, and
// where they are kept.
//
// Its journal ~RAZDATES.JNL (its "~" keeps it out of every backup and restore) says which step
// the reset has reached; every write of it, and every file step, is whole or not done (a file
// beside the old one, then a rename), so a kill leaves one of these states. A move (→) is a
// write of the journal, made only where this table says; debug and sanitizer builds check it
// (platform/contract.h).
//
// | journal         | on disk                | a start alone          | a start not alone    | a kill leaves      |
// |-----------------|------------------------|------------------------|----------------------|--------------------|
// | none            | the days in DATES.MDB. | due: DATES.MDB copied  | due: → REMISE A      | none, DATESVG.SVG  |
// |                 | Due when ELEVES2.PRS   | to DATESVG.SVG (an     | FAIRE; says the      | as it was or the   |
// |                 | is missing and         | unreadable one first   | reset waits. Not     | whole copy: the    |
// |                 | DATES.MDB is there     | kept as DATES.jet),    | due: nothing         | next start copies  |
// |                 |                        | → JOURS GARDES, on as  |                      | again              |
// |                 |                        | below. Not due: nothing|                      |                    |
// | REMISE A FAIRE  | the days in DATES.MDB; | as "none, due", even   | nothing done; says   | REMISE A FAIRE     |
// | (a start not    | an ELEVES2.PRS built   | with ELEVES2.PRS there | the reset waits      |                    |
// | alone wrote it, | since counts for none  | (DATES.MDB missing:    |                      |                    |
// | or one alone    |                        | waits for the new one; |                      |                    |
// | without a sound |                        | DATES.M~B not sound:   |                      |                    |
// | dates template) |                        | waits, said)           |                      |                    |
// | JOURS GARDES    | the days in            | ELEVES2.PRS removed,   | nothing done; says   | JOURS GARDES, any  |
// |                 | DATESVG.SVG (and maybe | DATES.MDB the template,| the reset waits      | of those done: the |
// |                 | still in DATES.MDB)    | Nombre.jrs 0 → DATES   |                      | next start empties |
// |                 |                        | VIDEES, on as below.   |                      | again, never copies|
// |                 |                        | No template: → none,   |                      | the emptied dates  |
// |                 |                        | the days left in       |                      | over the days kept |
// |                 |                        | DATES.MDB (given up)   |                      |                    |
// | DATES VIDEES    | the days in            | ELEVES2.PRS built when | ELEVES2.PRS missing: | DATES VIDEES,      |
// | (or anything    | DATESVG.SVG; DATES.MDB | missing, → none. Not   | says the reset waits;| ELEVES2.PRS whole  |
// | else the        | and Nombre.jrs empty;  | built: stays (said,    | there: nothing said  | or missing         |
// | journal says)   | an ELEVES2.PRS is the  | unless there is no     |                      |                    |
// |                 | reset's own            | pupils' database yet)  |                      |                    |
// | unreadable by   | unknown                | nothing done; the read | as alone             | -                  |
// | this account    |                        | error's number and the |                      |                    |
// |                 |                        | journal's owner said   |                      |                    |
//
// "Not alone": another program of the school has the data folder open (no exclusive lock); the
// dates database is its too, and the reset's names are fixed. The attendance stays closed while
// the journal says REMISE A FAIRE or JOURS GARDES, or cannot be read (RemiseAZeroPresencesDue),
// so that no day is registered that the reset would put aside. A failure is said in one sentence
// of the check's closing message and leaves the journal at the last step done; a failed write of
// DATES VIDEES is said with the journal to remove before registering days (its reset, started
// again, would empty them).
#include "attendance/entry/journalremise.h"
#include <QString>

class BilanVerification;

// The attendance stays closed: the reset is due and waits for a start alone with the folder.
bool RemiseAZeroPresencesDue();

class RemisePresences {
public:
    // The journal's states, as in the table above (attendance/entry/journalremise reads and
    // writes it).
    using Etape = EtapeRemise;

    // What it could not do goes into bilan, where it also learns which databases this check found
    // unreadable (the dates database, then kept as it is and replaced).
    explicit RemisePresences(BilanVerification& bilan);

    // The step the journal of the data folder names; when Illisible, texte names what stands there.
    static Etape etape(QString* texte = nullptr);

    // The reset, as far as it can go now; exclusif: this start is alone with the data folder.
    void execute(bool exclusif);

private:
    friend struct EssaiContratRemise; // tests: a move the table forbids stops the program
    // The journal moved to vers (none: removed), as the table allows. Raises plat::Error.
    void passe(Etape vers);
    // The reset's steps, each false when the reset stops there (said in the accounting).
    bool gardeJours();
    bool videDates();
    void finitRemise();

    BilanVerification& bilan_;
    Etape etape_ = Etape::Aucune; // the journal as this run last read or wrote it
    QString datesGardees_;        // where this run kept an unreadable dates database
    QString nonNotee_;            // why DATES VIDEES could not be written, said once the run ends
    void ditNonNotee();
    // What a reset done says: where the days it put aside are kept.
    void ditRemise();
    int joursGardes_ = -1;   // the days this run put aside (-1: not counted, or not this run)
    QString copieAncienne_;  // where this run kept an earlier reset's DATESVG.SVG
    bool videesIci_ = false; // this run emptied the dates database
};
