/*
 * Builds data-folder paths from bare file names, probes what stands there, and words errors for
 * the start's messages.
 */
#include "start/verifdonnees.h"
#include "kernel/globals.h"
#include "platform/error.h"
#include "platform/etatfichier.h"
#include "platform/files.h"
#include "platform/vb.h"

namespace verif {

QString donnees(const QString& nom)
{
    // No separator is added here, so DossierDonnees must already end with one.
    return DossierDonnees + nom;
}

plat::Finding trouve(const QString& nom)
{
    return plat::examine(donnees(nom));
}

bool present(const QString& nom)
{
    return trouve(nom) != plat::Finding::Missing;
}

bool occupeParQuelqueChose(const QString& nom)
{
    try {
        return plat::fileState(donnees(nom)) != plat::FileState::Absent;
    } catch (const plat::Error&) {
        return false; // a folder that cannot be read holds nothing the check can use
    }
}

QString numero(int erreur)
{
    // Str puts a space before a non-negative number, so none is written after "n°".
    return QStringLiteral("Erreur n°") + vb::Str(erreur);
}

QString pourquoi(const plat::Error& e)
{
    if (e.namesFile())
        return QStringLiteral(" : ") + e.description();
    // Descriptions "X" and "X." both end as "X.)", without a doubled full stop.
    return QStringLiteral(" (") + numero(e.number()) + QStringLiteral(" : ") + e.description()
        + (e.description().endsWith(u'.') ? QStringLiteral(")") : QStringLiteral(".)"));
}

} // namespace verif
