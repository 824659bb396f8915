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

class Programme {
public:
    // Returns once the child holds the lock on the Windows folder, in the mode given, under the
    // root given (or has failed: tient() false).
    Programme(const QString& racine, const QString& dossier, plat::FolderLock::Mode mode);
    ~Programme();
    bool tient() const { return tient_; }
    // The child lets the lock go after running its last step; true when it ended well.
    bool termine();
    // The child killed, as a power cut or a crash ends a program.
    void tue();

private:
    std::unique_ptr<QProcess> p_;
    bool tient_ = false;
};

// The child's side: the lock taken on the folder of the parent's root, held until the parent
// closes the child's input; then apres (may be empty) runs, with the root set.
void enfant(const std::function<void()>& apres = {});

} // namespace autreprogramme
