#include "maintenance/changementannee.h"
#include "attendance/entry/registrejours.h"
#include "kernel/configuration.h"
#include "kernel/globals.h"
#include "kernel/messages.h"
#include "platform/error.h"
#include "platform/files.h"
#include "platform/vb.h"
#include "ui/dialogs.h"
#include <optional>

namespace {

void signale(const plat::Error& e, const QString& fichier)
{
    ui::MsgBox(TexteErreur(e) + QLatin1Char(' ') + fichier, ui::vbExclamation,
               QStringLiteral("Changement d'année scolaire"));
}

void supprimeSiPresent(const QString& fichier)
{
    if (plat::fileExists(fichier))
        plat::kill(fichier);
}

} // namespace

bool ChangementAnneeFichiers(const std::function<void()>& conseil)
{
    const QString modele = DossierProgramme + QStringLiteral("Dates.m~b");
    const QString dates = DossierDonnees + QStringLiteral("Dates.mdb");
    // "~" keeps it out of any backup while it waits.
    const QString copie = DossierDonnees + QStringLiteral("~Dates.tmp");
    try {
        if (!plat::fileExists(modele))
            throw plat::Error(53);
        plat::fileCopy(modele, copie);
    } catch (const plat::Error& e) {
        signale(e, modele);
        try {
            supprimeSiPresent(copie);
        } catch (const plat::Error&) {
            // a "~" file is never backed up nor restored: a stale one is harmless
        }
        return false;
    }
    try {
        EcritEnregistrementConfig(4, vb::Str(AnneeScolaire + 1));
    } catch (const plat::Error& e) {
        signale(e, CheminConfig());
        try {
            plat::kill(copie);
        } catch (const plat::Error&) {
            // as above
        }
        return false;
    }

    conseil();

    // Record 4 already holds the new year: every step is tried, the first failure told.
    std::optional<std::pair<plat::Error, QString>> echec;
    const auto etape = [&echec](const QString& fichier, const std::function<void()>& f) {
        try {
            f();
        } catch (const plat::Error& e) {
            if (!echec)
                echec.emplace(e, fichier);
        }
    };
    etape(dates, [&] {
        supprimeSiPresent(dates);
        plat::rename(copie, dates);
    });
    const QString presences = DossierDonnees + QStringLiteral("ELEVES2.PRs");
    etape(presences, [&] { supprimeSiPresent(presences); });
    const QString nombre = DossierDonnees + QStringLiteral("Nombre.jrs");
    etape(nombre, [&] {
        supprimeSiPresent(nombre);
        EcritNombreJours(0);
    });
    AnneeScolaire += 1;
    if (echec)
        signale(echec->first, echec->second);
    return true;
}
