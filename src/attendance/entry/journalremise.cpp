#include "attendance/entry/journalremise.h"
#include "kernel/globals.h"
#include "platform/error.h"
#include "platform/files.h"
#include "platform/textfile.h"

namespace {

const QString RemiseAFaire = QStringLiteral("REMISE A FAIRE");
const QString JoursGardes = QStringLiteral("JOURS GARDES");
const QString DatesVidees = QStringLiteral("DATES VIDEES");
// The reset writes one short line: a longer file is none of its journals.
constexpr qint64 TailleMaximale = 4096;

} // namespace

QString CheminJournalRemise()
{
    return DossierDonnees + QStringLiteral("~RAZDATES.JNL");
}

EtapeRemise LitEtapeRemise(int* erreur, bool* etranger)
{
    if (etranger)
        *etranger = false;
    const QString chemin = CheminJournalRemise();
    QStringList lignes;
    try {
        switch (plat::entryAt(chemin)) {
        case plat::Entry::None:
            return EtapeRemise::Aucune;
        case plat::Entry::File:
            break;
        default:
            // A folder, a link to nothing or a device: no step can be read from it.
            throw plat::Error(plat::PathFileAccessError);
        }
        if (plat::fileLen(chemin) > TailleMaximale) {
            if (etranger)
                *etranger = true;
            return EtapeRemise::DatesVidees;
        }
        lignes = plat::readLines(chemin);
    } catch (const plat::Error& e) {
        if (erreur)
            *erreur = e.number();
        return EtapeRemise::Illisible;
    }
    const QString premiere = lignes.isEmpty() ? QString() : lignes.first();
    if (premiere == RemiseAFaire)
        return EtapeRemise::AFaire;
    if (premiere == JoursGardes)
        return EtapeRemise::JoursGardes;
    if (premiere != DatesVidees && etranger)
        *etranger = true;
    // Anything else is taken as the last step: emptying the dates database or the attendance file
    // again could lose the days registered since.
    return EtapeRemise::DatesVidees;
}

void EcritEtapeRemise(EtapeRemise etape)
{
    const QString chemin = CheminJournalRemise();
    switch (etape) {
    case EtapeRemise::Aucune:
        if (plat::entryAt(chemin) != plat::Entry::None)
            plat::kill(plat::UngroupedPath(plat::Ungrouped::WholeFolder, chemin));
        break;
    case EtapeRemise::AFaire:
        plat::writeLines(plat::UngroupedPath(plat::Ungrouped::WholeFolder, chemin), {RemiseAFaire});
        break;
    case EtapeRemise::JoursGardes:
        plat::writeLines(plat::UngroupedPath(plat::Ungrouped::WholeFolder, chemin), {JoursGardes});
        break;
    case EtapeRemise::DatesVidees:
        plat::writeLines(plat::UngroupedPath(plat::Ungrouped::WholeFolder, chemin), {DatesVidees});
        break;
    case EtapeRemise::Illisible:
        break;
    }
}

bool NoteRemiseAFaire()
{
    return plat::createLines(plat::UngroupedPath(plat::Ungrouped::MadeWhileMissing, CheminJournalRemise()), {RemiseAFaire});
}
