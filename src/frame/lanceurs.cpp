/*
 * Reads and writes GESTJ.INI, checks which module files exist and starts the pre-enrolment
 * program. The daily flags are read in two ways: DrapeauxGestJour refuses a file of fewer than
 * five lines, while LitOptionsGestJour fills the gaps with ticked services. File errors of
 * GESTJ.INI go to the caller; those of the presence check and of the launch are handled here.
 */
#include "frame/lanceurs.h"
#include "frame/globals.h"
#include "frame/messages.h"
#include "platform/error.h"
#include "platform/files.h"
#include "platform/process.h"
#include "platform/textfile.h"
#include "ui/dialogs.h"

namespace {

bool present(const QString& nom)
{
    try {
        return plat::fileExists(DossierDonnees + nom);
    } catch (const plat::Error&) {
        return false; // the button stays off: nothing in that folder can be opened
    }
}

} // namespace

std::optional<std::array<QString, 5>> DrapeauxGestJour(const QStringList& lignes)
{
    if (lignes.size() < 5)
        return std::nullopt;
    std::array<QString, 5> drapeaux;
    // The comparison is exact: "0" gives "N", but "00", " 0" or an empty line gives "O".
    for (int k = 0; k < 5; ++k)
        drapeaux[k] = lignes[k] == QLatin1String("0") ? QStringLiteral("N") : QStringLiteral("O");
    return drapeaux;
}

std::optional<std::array<QString, 5>> LitDrapeauxGestJour()
{
    return DrapeauxGestJour(plat::readLines(DossierDonnees + QStringLiteral("GESTJ.INI")));
}

QString FichierGestJour()
{
    return DossierDonnees + QStringLiteral("GESTJ.INI");
}

namespace {
const QString AucuneJournee = QStringLiteral("01/01/80");
}

bool CreeOptionsGestJour(const QString& valeur)
{
    // An existing file is left untouched, so the user's choices and the date survive.
    if (plat::fileExists(FichierGestJour()))
        return false;
    plat::writeLines(FichierGestJour(), {valeur, valeur, valeur, valeur, valeur, AucuneJournee});
    return true;
}

std::optional<std::array<bool, 5>> LitOptionsGestJour()
{
    const QStringList lignes = plat::readLines(FichierGestJour());
    if (lignes.isEmpty())
        return std::nullopt;
    std::array<bool, 5> services{};
    // The size test must come first, as it guards lignes[k]. Lines "1", "0", "1" give true, false,
    // true, then true twice.
    for (int k = 0; k < 5; ++k)
        services[size_t(k)] = k >= lignes.size() || lignes[k] != QLatin1String("0");
    return services;
}

void EcritOptionsGestJour(const std::array<bool, 5>& services)
{
    QStringList lignes;
    for (bool s : services)
        lignes << (s ? QStringLiteral("1") : QStringLiteral("0"));
    lignes << AucuneJournee;
    plat::writeLines(FichierGestJour(), lignes);
}

FichiersModules FichiersPresents()
{
    FichiersModules f;
    f.logExt = present(QStringLiteral("LOGEXT.INI"));
    f.presences = present(QStringLiteral("ELEVES2.PRS"));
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
        // A missing program gets a message naming its path; other failures get the general one.
        if (e.number() == plat::FileNotFound)
            ui::MsgBox(QStringLiteral("Le programme des préinscriptions ") + programme
                           + QStringLiteral(" est introuvable : les préinscriptions ne peuvent pas être lancées."),
                       ui::vbExclamation, QStringLiteral("Préinscriptions"));
        else
            AfficheErreur(e, ui::vbExclamation);
    }
}
