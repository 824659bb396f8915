#include "start/lanceurs.h"
#include "start/veriffichiers.h"
#include "kernel/globals.h"
#include "kernel/messages.h"
#include "platform/error.h"
#include "platform/etatfichier.h"
#include "platform/files.h"
#include "platform/process.h"
#include "ui/dialogs.h"

namespace {

// Only a missing file leaves its button off: anything else at its name (a folder, a FIFO, a link,
// a file cut or closed to this account) is named by the module that opens it, never taken as
// none.
bool present(const QString& nom)
{
    return plat::examine(DossierDonnees + nom) != plat::Finding::Missing;
}

} // namespace

FichiersModules FichiersPresents()
{
    FichiersModules f;
    f.logExt = present(QStringLiteral("LOGEXT.INI"));
    f.presences = present(QStringLiteral("ELEVES2.PRS")) && !RemiseAZeroPresencesDue();
    f.eleves = present(QStringLiteral("Eleves2000.Mdb"));
    f.fournitures = present(QStringLiteral("FOURNIT2.MDB"));
    f.inventaire = present(QStringLiteral("Inventa2.Mdb"));
    return f;
}

void LanceEnrolpad()
{
    const QString programme = DossierProgramme + QStringLiteral("enrolpad.exe");
    try {
        plat::processes().start(programme, {}, plat::WindowStyle::Maximized);
    } catch (const plat::Error& e) {
        if (e.number() == plat::FileNotFound)
            ui::MsgBox(QStringLiteral("Le programme des préinscriptions ") + programme
                           + QStringLiteral(" est introuvable : les préinscriptions ne peuvent pas être lancées."),
                       ui::vbExclamation, QStringLiteral("Préinscriptions"));
        else
            AfficheErreur(e, ui::vbExclamation);
    }
}
