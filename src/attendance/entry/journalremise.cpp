#include "attendance/entry/journalremise.h"
#include "kernel/globals.h"
#include "kernel/journaux.h"
#include "platform/error.h"
#include "platform/files.h"
#include "platform/textfile.h"

namespace {

const QByteArray RemiseAFaire = "REMISE A FAIRE";
const QByteArray JoursGardes = "JOURS GARDES";
const QByteArray DatesVidees = "DATES VIDEES";

const JournalProgramme& journal()
{
    return JournalNomme("~RAZDATES.JNL");
}

} // namespace

QString CheminJournalRemise()
{
    return DossierDonnees + QString::fromLatin1(journal().nom);
}

EtapeRemise LitEtapeRemise(QString* texte, bool* etranger)
{
    if (etranger)
        *etranger = false;
    if (texte)
        texte->clear();
    const LectureJournal lu = LitJournal(DossierDonnees, journal());
    switch (lu.forme) {
    case FormeJournal::Absent:
        return EtapeRemise::Aucune;
    case FormeJournal::Entier:
    case FormeJournal::Ancien:
        break;
    case FormeJournal::Vide:
    case FormeJournal::Coupe:
    case FormeJournal::Abime:
        // A file of ours cut or damaged by a kill or the disk: taken as the last step below.
        if (etranger)
            *etranger = true;
        return EtapeRemise::DatesVidees;
    default:
        // No step can be read from a folder, a link or a file closed to this account.
        if (texte)
            *texte = lu.constat(journal()) + u' ' + lu.quoiFaire(journal());
        return EtapeRemise::Illisible;
    }
    QByteArray premiere = lu.contenu;
    premiere = premiere.left(premiere.indexOf('\n')).trimmed();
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
    QByteArray ligne;
    switch (etape) {
    case EtapeRemise::Aucune:
        // Only a file of ours goes: anything else at its name was refused at its reading.
        if (plat::entryAt(chemin) == plat::Entry::File)
            plat::kill(plat::UngroupedPath(plat::Ungrouped::WholeFolder, chemin));
        return;
    case EtapeRemise::AFaire:
        ligne = RemiseAFaire;
        break;
    case EtapeRemise::JoursGardes:
        ligne = JoursGardes;
        break;
    case EtapeRemise::DatesVidees:
        ligne = DatesVidees;
        break;
    case EtapeRemise::Illisible:
        return;
    }
    plat::writeFileAtomically(plat::UngroupedPath(plat::Ungrouped::WholeFolder, chemin), ScelleJournal(ligne + "\r\n"));
}

bool NoteRemiseAFaire()
{
    return plat::createFile(plat::NewOnlyPath(CheminJournalRemise()), ScelleJournal(RemiseAFaire + "\r\n"));
}
