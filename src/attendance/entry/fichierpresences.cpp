#include "attendance/entry/fichierpresences.h"
#include "attendance/entry/majfichierpresences.h"
#include "db/database.h"
#include "kernel/verroudonnees.h"
#include "platform/error.h"
#include "platform/etatfichier.h"

namespace {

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
        if (e.namesFile())
            throw;
        throw plat::Error::aboutFile(e.number(), QStringLiteral("Le fichier des élèves ") + eleves.windows()
                                                     + QStringLiteral(" n'a pas pu être lu : ") + e.description()
                                                     + QStringLiteral(" Les présences ne peuvent pas être lues "
                                                                      "sans lui."));
    }
}

} // namespace

qint64 ElevesDansLeFichier(const plat::ResolvedFolder& dossier)
{
    return compteEleves(dossier, QStringLiteral("Sélection in (1, 11)"));
}

qint64 ElevesHorsPresences(const plat::ResolvedFolder& dossier)
{
    return compteEleves(dossier, QStringLiteral("Sélection is null or Sélection not in (1, 11, 2)"));
}

bool PresencesEntieres(const plat::ResolvedFolder& dossier, const plat::ResolvedPath& presences)
{
    return plat::readableFile(presences, {FicheAssiduite::Length, ElevesDansLeFichier(dossier), 0, 0});
}

std::unique_ptr<plat::RecordReader> OuvrePresences(bool suivreRole)
{
    if (suivreRole)
        PresencesSuiventLeRole();
    const plat::ResolvedFolder dossier = DossierDonneesResolu();
    const plat::ResolvedPath presences = dossier.file(QStringLiteral("ELEVES2.PRS"));
    PresencesEntieres(dossier, presences);
    return std::make_unique<plat::RecordReader>(plat::toRead(presences), FicheAssiduite::Length);
}
