/*
 * Reads and writes the daily options as lines of text, giving them as "O"/"N" for the chain and as
 * booleans for the panel. In both, only an exact "0" means off, but a short file differs: the
 * chain's reader gives nothing below five lines, the panel's only for an empty file. The writers
 * take the lock as an argument and write all six lines together.
 */
#include "settings/gestjour.h"
#include "kernel/globals.h"
#include "platform/etatfichier.h"
#include "platform/files.h"
#include "platform/textfile.h"
#include "platform/vb.h"

std::optional<std::array<QString, 5>> DrapeauxGestJour(const QStringList& lignes)
{
    if (lignes.size() < 5)
        return std::nullopt;
    std::array<QString, 5> drapeaux;
    for (int k = 0; k < 5; ++k)
        drapeaux[k] = lignes[k] == QLatin1String("0") ? QStringLiteral("N") : QStringLiteral("O");
    return drapeaux;
}

std::optional<std::array<QString, 5>> LitDrapeauxGestJour()
{
    return DrapeauxGestJour(plat::readLines(plat::toRead(DossierDonnees + QStringLiteral("GESTJ.INI"))));
}

QString FichierGestJour()
{
    return DossierDonnees + QStringLiteral("GESTJ.INI");
}

namespace {
const QString AucuneJournee = QStringLiteral("01/01/80");
}

bool CreeOptionsGestJour(const VerrouGestJour& verrou, const QString& valeur)
{
    // Only a missing file is made: anything else at its name is named by its reading.
    if (plat::fileState(verrou.file()) != plat::FileState::Absent)
        return false;
    plat::writeLines(verrou.file(), {valeur, valeur, valeur, valeur, valeur, AucuneJournee});
    return true;
}

std::optional<std::array<bool, 5>> LitOptionsGestJour()
{
    const QStringList lignes = plat::readLines(plat::toRead(FichierGestJour()));
    if (lignes.isEmpty())
        return std::nullopt;
    std::array<bool, 5> services{};
    // The size test comes first, so a missing line is not indexed and counts as ticked: a file of
    // "0", "1" gives off, then four on.
    for (int k = 0; k < 5; ++k)
        services[size_t(k)] = k >= lignes.size() || lignes[k] != QLatin1String("0");
    return services;
}

void EcritOptionsGestJour(const VerrouGestJour& verrou, const std::array<bool, 5>& services)
{
    QStringList lignes;
    for (bool s : services)
        lignes << (s ? QStringLiteral("1") : QStringLiteral("0"));
    lignes << AucuneJournee;
    plat::writeLines(verrou.file(), lignes);
}

void NoteJourneeGestJour(const VerrouGestJour& verrou, const QDate& jour)
{
    QStringList lignes = plat::readLines(plat::toRead(verrou.file())).mid(0, 5);
    while (lignes.size() < 5)
        lignes << QString();
    lignes << vb::shortDate(jour);
    plat::writeLines(verrou.file(), lignes);
}
