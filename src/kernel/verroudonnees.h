#pragma once
// The data folder that the programs of the school share (perlin2001 and enrolpad, on this
// computer or another, two perlin2001 too). A program's session holds the folder's lock shared
// (platform/folderlock.h); what replaces the folder's files as a whole (a restore, a change of
// school year, the start's conversions and migrations, the settling of what a kill left) holds
// it exclusive, and is refused at once, before anything is changed, while another program has
// the folder open. Where the file system takes no lock, the user is told once and the program
// carries on as it did without one.
#include <QString>
#include <memory>

namespace plat {
class FolderLock;
}

enum class AccesDossier {
    Exclusif, // no other program has the folder open: the caller may settle, convert and migrate
              // before PartageDossierDonnees()
    Partage,  // another program has it open: the session goes on shared, nothing replaced
    Refuse,   // another program has been replacing the folder's files for longer than the wait:
              // said to the user; the caller ends the program
};

// The session's access to DossierDonnees, before it reads anything (a session that had another
// folder leaves it). While another program replaces the folder's files, it waits for it, up to
// the wait set (30 s).
AccesDossier EntreeDossierDonnees();
// The session holds the folder shared again, for its work.
void PartageDossierDonnees();
// The session leaves the folder (nothing held).
void QuitteDossierDonnees();
// Tests: the wait for another program's whole-folder operation, in milliseconds.
void DelaiAttenteDossier(int ms);

// "Un autre programme de l'école … a ouvert le dossier des données …", the refusal of a
// whole-folder operation.
QString TexteDossierOuvertAilleurs();

// A whole-folder operation on DossierDonnees: the lock exclusive while it lives, then back to
// what the session held. When another program has the folder open it is not obtained and the
// refusal is shown, under the title given.
class OperationDossier {
public:
    explicit OperationDossier(const QString& titre);
    ~OperationDossier();
    OperationDossier(const OperationDossier&) = delete;
    OperationDossier& operator=(const OperationDossier&) = delete;
    bool obtenue() const { return obtenue_; }

private:
    std::unique_ptr<plat::FolderLock> verrou_;
    bool obtenue_ = false;
};
