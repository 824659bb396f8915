#include "attendance/entry/lienfiche.h"
#include "kernel/globals.h"
#include "platform/encoding.h"
#include "platform/error.h"
#include "platform/etatfichier.h"
#include "platform/files.h"
#include "platform/recordfile.h"
#include "platform/vb.h"
#include <algorithm>

QString LienFiches::nomEnregistre(const QString& nomPrenom)
{
    return vb::Trim(plat::fromAnsi(plat::toAnsi(vb::Left(nomPrenom, 60))));
}

bool LienFiches::memeEleve(const FicheAssiduite& f, const IdentiteEleve& e)
{
    const QString nom = vb::Trim(f.NomPrenom);
    if (nom == e.nomPrenom || nom == nomEnregistre(e.nomPrenom))
        return true;
    // Without a birth date the name alone decides.
    return e.naissance && *e.naissance == f.DateNaissance;
}

void LienFiches::eleve(const IdentiteEleve& e)
{
    eleves_.insert(e.ligne, e);
}

void LienFiches::fiche(const FicheAssiduite& f)
{
    if (f.Ligne == 0)
        return;
    const auto e = eleves_.constFind(qint64(f.Ligne));
    if (e == eleves_.constEnd())
        return;
    if (memeEleve(f, *e))
        ++accords_;
    else
        ++desaccords_;
}

LienFiches::Lien LienFiches::compare(const FicheAssiduite& f, const IdentiteEleve& e) const
{
    if (f.Ligne != 0 && lignesSures()) {
        if (qint64(f.Ligne) == e.ligne)
            return Lien::Sienne;
        // Rows come in the order they were given: a record of an earlier row was passed by its
        // pupil's place, who is no longer in the table; one of a later row leaves this pupil
        // without a record, whatever his mark says.
        return qint64(f.Ligne) < e.ligne ? Lien::Partie : Lien::Nouveau;
    }
    if (memeEleve(f, e))
        return Lien::Sienne;
    return e.dansLeFichier ? Lien::Partie : Lien::Nouveau;
}

void LienFiches::suitLaFiche(FicheAssiduite& f, const IdentiteEleve& e)
{
    f.NomPrenom = e.nomPrenom;
    f.DateNaissance = e.naissance ? *e.naissance : 0;
    f.Ligne = e.ligne > 0 && e.ligne <= qint64(0xFFFFFFFF) ? quint32(e.ligne) : 0;
}

bool PresencesSaisies(qint64 ligne, const QString& nomPrenom)
{
    try {
        const QString chemin = DossierDonnees + QStringLiteral("ELEVES2.PRS");
        if (!plat::readableFile(chemin, {FicheAssiduite::Length, 0, 0, 0}))
            return false;
        plat::RecordReader fichier(plat::toRead(chemin), FicheAssiduite::Length);
        const QString nom = vb::Trim(nomPrenom);
        for (int i = 1, n = fichier.count(); i <= n; ++i) {
            const FicheAssiduite f = FicheAssiduite::read(fichier.read(i));
            const bool sienne = f.Ligne != 0 ? qint64(f.Ligne) == ligne
                                             : vb::Trim(f.NomPrenom) == nom || vb::Trim(f.NomPrenom) == LienFiches::nomEnregistre(nom);
            if (!sienne)
                continue;
            const auto saisi = [](const FicheAssiduite::Jours& jours, qint16 haut) {
                return std::any_of(jours.begin() + 1, jours.end(), [haut](qint16 c) { return c >= 1 && c <= haut; });
            };
            if (saisi(f.JoursClasse, 4) || saisi(f.JoursCantine, 2) || saisi(f.JoursGarderieM, 2)
                || saisi(f.JoursGarderieS, 2) || saisi(f.JoursEtude, 2))
                return true;
        }
        return false;
    } catch (const plat::Error&) {
        // A register that cannot be read: the question warns of days rather than hide them.
        return true;
    }
}
