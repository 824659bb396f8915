#pragma once
// Another program of the school with the data folder open: the test program run again on its
// child entry point "Tient" (support/interruption.h), which takes the folder's lock as a program
// would and holds it until the parent lets it go; then it may run a last step (the parent's
// "after" word), and ends. Each test program that uses it declares that entry point as
//     ENTREE_ENFANT(Tient) { autreprogramme::enfant(apres); }
#include "platform/folderlock.h"
#include <QProcess>
#include <QString>
#include <functional>
#include <memory>

namespace autreprogramme {

// What the child says it does while it holds the lock whole.
inline const char* const OperationEssai = "restauration d'une sauvegarde";

class Programme {
public:
    // Returns once the child holds the lock on the Windows folder, in the mode given, under the
    // root given (or has failed: tient() false). compte, when not 0, is the user account (uid
    // and gid) the child runs under, as a program of another account of the school does (the
    // test runs as root).
    Programme(const QString& racine, const QString& dossier, plat::FolderLock::Mode mode, unsigned compte = 0);
    ~Programme();
    // Held: in the mode asked, or Checked (an exclusive lock on a lock file it may only read).
    bool tient() const { return tient_; }
    plat::FolderLock::Result resultat() const { return resultat_; }
    // The child lets the lock go after running its last step; true when it ended well.
    bool termine();
    // The child killed, as a power cut or a crash ends a program.
    void tue();

private:
    std::unique_ptr<QProcess> p_;
    bool tient_ = false;
    plat::FolderLock::Result resultat_ = plat::FolderLock::Result::Unsupported;
};

// The child's side: the lock taken on the folder of the parent's root, held until the parent
// closes the child's input; then apres (may be empty) runs, with the root set.
void enfant(const std::function<void()>& apres = {});

// The test process's file access as another user account's (effective uid and gid), back to
// root's when it goes. actif() false when the test does not run as root.
class SousCompte {
public:
    explicit SousCompte(unsigned compte);
    ~SousCompte();
    SousCompte(const SousCompte&) = delete;
    SousCompte& operator=(const SousCompte&) = delete;
    bool actif() const { return actif_; }

private:
    bool actif_ = false;
};

// A data folder in which nothing can be created while it lives, its files still read: made
// read-only, and the test's file access another account's when it runs as root (whom no mode
// stops). What writes a new file there fails.
class DossierFige {
public:
    DossierFige(const QString& racine, const QString& dossierNatif);
    ~DossierFige();
    DossierFige(const DossierFige&) = delete;
    DossierFige& operator=(const DossierFige&) = delete;

private:
    QString dossier_;
    std::unique_ptr<SousCompte> compte_;
};

// The school's usual set-up for several accounts: the folders from the test's root down to the
// native data folder open to every account, the data folder writable by all.
void ouvreAuxComptes(const QString& racine, const QString& dossierNatif);

} // namespace autreprogramme
