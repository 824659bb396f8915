/*
 * Opens the attendance file for reading only once it is known to hold enough records. The least
 * number expected is the larger of two figures: what the last record says, and the pupils marked
 * as written in the pupils' database. PresencesEntieres raises an error when the file falls short,
 * PresencesCourtes gives the same damage as text, and OuvrePresences runs the check before it
 * returns a reader. Errors are worded to name the file at fault.
 */
#include "attendance/entry/fichierpresences.h"
#include "attendance/entry/majfichierpresences.h"
#include "db/database.h"
#include "kernel/verroudonnees.h"
#include "platform/error.h"
#include "platform/etatfichier.h"

namespace {

// condition is pasted into the SQL as it stands, so it must be a fixed text of this code and not
// user input.
qint64 compteEleves(const plat::ResolvedFolder& dossier, const QString& condition)
{
    const plat::ResolvedPath eleves = dossier.file(QStringLiteral("ELEVES2000.MDB"));
    try {
        // No pupils' file, no pupil: the start makes it before any day is entered.
        if (!plat::readableFile(eleves))
            return 0;
        auto base = db::Database::open(eleves, true);
        auto rs = base->openRecordset(QStringLiteral("select count(*) from eleves where ") + condition);
        return rs->isEOF() ? 0 : rs->value(0).toLongLong();
    } catch (const plat::Error& e) {
        // An error that already names its file passes unchanged; another keeps its number and gets
        // the file's name and the consequence added.
        if (e.namesFile())
            throw;
        throw plat::Error::aboutFile(e.number(), QStringLiteral("Le fichier des élèves ") + eleves.windows()
                                                     + QStringLiteral(" n'a pas pu être lu : ") + e.description()
                                                     + QStringLiteral(" Les présences ne peuvent pas être lues "
                                                                      "sans lui."));
    }
}

// The damage of a file refused for holding fewer records than its pupils, when it holds one at
// least: only then may the start's command give the others theirs without losing every mark.
std::optional<QString> court(const plat::ResolvedPath& presences, const plat::Error& refus)
{
    // Asks again with a minimum of one record: a file that passes was refused only for its count,
    // while an emptied or odd one gives nothing.
    if (plat::fileState(presences, {FicheAssiduite::Length, 1, 0, 0}) != plat::FileState::Readable)
        return std::nullopt;
    return refus.description();
}

const QString VoieMiseAJour =
    QStringLiteral(" Si seuls manquent des élèves marqués comme inscrits dans ce fichier sans y avoir de fiche (une "
                   "importation d'une version antérieure), « Mise à jour du Fichier des Présences » (module de départ, "
                   "menu Fichiers, Sauvegarder / Mise à Jour) les nomme et propose de leur donner une fiche neuve ; "
                   "leurs présences déjà saisies ne sont que dans une sauvegarde.");

} // namespace

qint64 ElevesDansLeFichier(const plat::ResolvedFolder& dossier)
{
    return compteEleves(dossier, QStringLiteral("Sélection in (1, 11)"));
}

qint64 ElevesHorsPresences(const plat::ResolvedFolder& dossier)
{
    // Null needs its own test: in SQL, null not in (...) is not true, and those pupils would drop
    // out of the count.
    return compteEleves(dossier, QStringLiteral("Sélection is null or Sélection not in (1, 11, 2)"));
}

qint64 FichesAttendues(const plat::ResolvedFolder& dossier, const plat::ResolvedPath& presences)
{
    qint64 dites = 0;
    {
        const plat::ReadPath lu = plat::toRead(presences, {FicheAssiduite::Length, 1, 0, 0});
        // The minimum of one record makes f.count() a valid record number below. For any other
        // finding dites stays 0 and the pupils' marks decide alone.
        if (lu.finding() == plat::Finding::Whole) {
            plat::RecordReader f(lu, FicheAssiduite::Length);
            dites = FicheAssiduite::read(f.read(f.count())).Fiches;
        }
    }
    // If the last record says 120 and 115 pupils are marked, 120 are expected. A file cut back to
    // 118 is then refused, though the marks alone would accept it.
    return qMax(dites, ElevesDansLeFichier(dossier));
}

bool PresencesEntieres(const plat::ResolvedFolder& dossier, const plat::ResolvedPath& presences, bool nommeLaMiseAJour)
{
    // Counted outside the try, so that an error about the pupils' file never gets the advice meant
    // for a short attendance file.
    const qint64 attendues = FichesAttendues(dossier, presences);
    try {
        return plat::readableFile(presences, {FicheAssiduite::Length, attendues, 0, 0});
    } catch (const plat::Error& e) {
        if (!nommeLaMiseAJour)
            throw;
        const auto dommage = court(presences, e);
        if (!dommage)
            throw;
        throw plat::Error::aboutFile(e.number(), *dommage + VoieMiseAJour);
    }
}

std::optional<QString> PresencesCourtes(const plat::ResolvedFolder& dossier, const plat::ResolvedPath& presences)
{
    // Filled by fileState with the refusal, whose description becomes the text returned.
    std::unique_ptr<plat::Error> refus;
    if (plat::fileState(presences, {FicheAssiduite::Length, FichesAttendues(dossier, presences), 0, 0}, &refus)
            != plat::FileState::Damaged
        || !refus)
        return std::nullopt;
    return court(presences, *refus);
}

std::unique_ptr<plat::RecordReader> OuvrePresences(bool suivreRole)
{
    // Must come before the check: the records it gives are then in the file when the expected
    // number is worked out.
    if (suivreRole)
        PresencesSuiventLeRole();
    const plat::ResolvedFolder dossier = DossierDonneesResolu();
    const plat::ResolvedPath presences = dossier.file(QStringLiteral("ELEVES2.PRS"));
    // Another program may be appending its pupils' records: its write is waited for, so that a
    // record half written is never taken for a cut file.
    const plat::WritesHeld sansEcriture(presences);
    // The result is not needed: damage raises an error, and a missing file, for which it gives
    // false, goes on to RecordReader, which makes it empty. The hold on writes lasts until the
    // reader is built, so nothing can change between check and opening.
    PresencesEntieres(dossier, presences);
    return std::make_unique<plat::RecordReader>(plat::toRead(presences), FicheAssiduite::Length);
}
