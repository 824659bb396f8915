#pragma once
// The data folder that the programs of the school share (perlin2001 and enrolpad, on this
// computer or another, two perlin2001 too, under one user account or several). A program's
// session holds the folder's lock shared (platform/folderlock.h); what replaces the folder's
// files as a whole (a restore, a change of school year to the end of its promotion, the start's
// conversions and migrations, the settling of what a kill left) holds it exclusive, and is
// refused, before anything is changed, while another program has the folder open. A program
// that finds the folder held exclusive waits in a window it keeps painted, saying which
// operation the other runs, until the folder is free or the user quits. Where the lock file
// cannot serve (a folder this account cannot write, a full or read-only disk, another account's
// file it may not read, a folder, a link or a FIFO at its name), the folder's own locks hold the
// lock, and what the user must know of it is said once (nothing typed can be saved; what holds
// the file's name, and to remove it). Where nothing can be held (a file system without locks,
// a lock file another account made read-only on a folder that takes no flock) the user is told
// the cause once, and the program goes on as it did without one; but where a lock file is there
// that cannot serve and the folder takes no lock of its own, another program may hold the
// folder through it: the program refuses to open it (Refuse), naming the file and what to do.
//
// The lock's states, for this process (other: what the other programs of the school hold):
//
//   state       | move                                     | other holds | next state
//   ------------+------------------------------------------+-------------+-------------------------
//   none        | EntreeDossierDonnees                     | nothing     | exclusive (Exclusif)
//   none        | EntreeDossierDonnees                     | shared      | shared (Partage)
//   none        | EntreeDossierDonnees, ~ANNEE.ENC stands  | any         | none (Refuse: the change
//               |                                          |             | of year must end first)
//   none        | EntreeDossierDonnees, a lock file that   | -           | none (Refuse, said)
//               | cannot serve (unreadable, no plain file),|             |
//               | a folder that takes no lock              |             |
//   none        | EntreeDossierDonnees                     | exclusive   | none, waiting in a window:
//               |                                          |             | then as above, or Refuse
//               |                                          |             | when the user quits
//   exclusive   | PartageDossierDonnees                    | -           | shared
//   shared      | OperationDossier (restore, change)       | nothing     | exclusive, then shared
//               |                                          |             | when it ends
//   shared      | OperationDossier                         | any         | shared (refused, said)
//   exclusive   | GardeOperationDossier (change of year)   | -           | exclusive until
//               |                                          |             | RelacheOperationDossier
//   any         | QuitteDossierDonnees                     | -           | none
//   any         | the program ends, however it ends        | -           | none (the system)
//
// Where the lock file is read-only to this account, "exclusive" is the file's lock held shared
// and the folder's own flock held exclusive, which every program entering tests (only checked,
// no other holder when it is taken, where the folder takes no flock); where the lock file cannot
// even be read or serve, the folder's own locks alone. Where nothing can be held, "exclusive" is
// what the program believes, as without a lock, except beside a lock file that cannot serve
// (Refuse).
#include "platform/writepath.h"
#include <QString>
#include <memory>

namespace plat {
class FolderLock;
}

enum class AccesDossier {
    Exclusif, // no other program has the folder open: the caller may settle, convert and migrate
              // before PartageDossierDonnees()
    Partage,  // another program has it open: the session goes on shared, nothing replaced
    Refuse,   // the program must end: the user quit the wait, or a change of school year is
              // unfinished while another program has the folder open (said to the user)
};

// The session's access to DossierDonnees, before it reads anything (a session that had another
// folder leaves it). While another program replaces the folder's files, it waits for it in a
// window, asking after each wait set (30 s) whether to go on waiting. refusSiOuvert, when not
// empty, is said instead, at once, when another program has the folder open in any mode.
AccesDossier EntreeDossierDonnees(const QString& refusSiOuvert = {});
// DossierDonnees as found on disk when the session entered it, its files found in it by one look
// at that folder: found anew when another folder is chosen, the drive map's root changes, or it
// no longer stands where it was found (a folder still to be made, moved).
plat::ResolvedFolder DossierDonneesResolu();
// The session holds the folder shared again, for its work.
void PartageDossierDonnees();
// The session leaves the folder (nothing held).
void QuitteDossierDonnees();
// Tests: the wait for another program's whole-folder operation before the question, in
// milliseconds.
void DelaiAttenteDossier(int ms);

// "Un autre programme de l'école … a ouvert le dossier des données …", the refusal of a
// whole-folder operation.
QString TexteDossierOuvertAilleurs();

// A whole-folder operation on DossierDonnees: the lock exclusive while it lives, then back to
// what the session held. When another program has the folder open it is not obtained and the
// refusal is shown, under the title given. nom says what it does to a program that waits.
class OperationDossier {
public:
    // Whether the folder stays whole across the user's work (the change of school year, to the
    // end of its promotion: its boxes come under it, as the other programs wait for the change).
    enum class Duree { Etapes, JusquAuPassage };
    OperationDossier(const QString& titre, const QString& nom, Duree duree = Duree::Etapes);
    ~OperationDossier();
    OperationDossier(const OperationDossier&) = delete;
    OperationDossier& operator=(const OperationDossier&) = delete;
    bool obtenue() const { return obtenue_; }
    // A file of DossierDonnees, held whole by this operation: its writes take their paths here.
    // Raises plat::Error when it was not obtained (or the folder is missing), nothing written.
    plat::WritePath fichier(const QString& nom) const;

private:
    std::unique_ptr<plat::FolderLock> verrou_;
    bool obtenue_ = false;
};

// Whether a whole-folder operation could begin now (its questions come before it takes the
// lock): the refusal shown when not.
bool OperationPossible(const QString& titre);

// An operation that outlives the function that began it (the change of school year, to the end
// of its promotion): kept until RelacheOperationDossier.
void GardeOperationDossier(std::unique_ptr<OperationDossier> operation);
void RelacheOperationDossier();
// What the folder's lock found to say (a lock file that cannot serve, a folder without locks)
// while this program held the folder whole, said now that it no longer does; kept otherwise.
// PartageDossierDonnees, QuitteDossierDonnees and RelacheOperationDossier say it themselves.
void DitCeQueLeVerrouAttendait();

// The user account that owns a file, as told to the user ("« nom »", or "n° 1001" for an
// account without a name here): the one to start Perlinor where only it may read the file.
QString CompteProprietaire(const QString& fichier);
