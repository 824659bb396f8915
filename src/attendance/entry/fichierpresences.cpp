#include "attendance/entry/fichierpresences.h"
#include "db/database.h"
#include "kernel/verroudonnees.h"
#include "platform/error.h"
#include "platform/etatfichier.h"

qint64 ElevesDansLeFichier(const plat::ResolvedFolder& dossier)
{
    try {
        auto base = db::Database::open(dossier.file(QStringLiteral("ELEVES2000.MDB")), true);
        auto rs = base->openRecordset(QStringLiteral("select count(*) from eleves where Sélection in (1, 11)"));
        return rs->isEOF() ? 0 : rs->value(0).toLongLong();
    } catch (const plat::Error&) {
        // The pupils' base unreadable is said by its own readers; the attendance file is then held to whole
        // records only.
        return 0;
    }
}

bool PresencesEntieres(const plat::ResolvedFolder& dossier, const plat::ResolvedPath& presences)
{
    return plat::readableFile(presences, {FicheAssiduite::Length, ElevesDansLeFichier(dossier), 0, 0});
}

std::unique_ptr<plat::RecordReader> OuvrePresences()
{
    const plat::ResolvedFolder dossier = DossierDonneesResolu();
    const plat::ResolvedPath presences = dossier.file(QStringLiteral("ELEVES2.PRS"));
    PresencesEntieres(dossier, presences);
    return std::make_unique<plat::RecordReader>(presences, FicheAssiduite::Length);
}

std::optional<plat::Error> PresencesCourtes()
{
    const plat::ResolvedFolder dossier = DossierDonneesResolu();
    const plat::ResolvedPath presences = dossier.file(QStringLiteral("ELEVES2.PRS"));
    if (plat::fileState(presences, {FicheAssiduite::Length, 0, 0, 0}) != plat::FileState::Readable)
        return std::nullopt;
    std::unique_ptr<plat::Error> pourquoi;
    if (plat::fileState(presences, {FicheAssiduite::Length, ElevesDansLeFichier(dossier), 0, 0}, &pourquoi)
        == plat::FileState::Damaged)
        return *pourquoi;
    return std::nullopt;
}
