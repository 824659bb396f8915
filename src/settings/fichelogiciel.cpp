/*
 * Converts program records between bytes and two text fields, and appends, removes or finds them
 * in their list. Changing the list takes its lock as an argument, while LogicielChoisi only reads.
 * LogicielAffiche turns a displayed row into a Choisi, which the removal and the search then match
 * against the current records.
 */
#include "settings/fichelogiciel.h"
#include "platform/etatfichier.h"
#include "platform/files.h"
#include "platform/recordfile.h"
#include "platform/vb.h"

FicheLogiciel FicheLogiciel::read(const QByteArray& rec)
{
    plat::FieldReader r(rec);
    FicheLogiciel f;
    f.nom = r.text(LongueurNom, false);
    f.chemin = r.text(LongueurChemin, false);
    return f;
}

QByteArray FicheLogiciel::write() const
{
    plat::FieldWriter w;
    w.text(nom, LongueurNom).text(chemin, LongueurChemin);
    return w.data();
}

void AjouteLogiciel(const VerrouLogiciels& verrou, const FicheLogiciel& fiche)
{
    const plat::WritePath fichier = verrou.file();
    plat::RecordFile f(fichier, FicheLogiciel::Length);
    f.write(f.count() + 1, fiche.write());
}

bool RetireLogiciels(const VerrouLogiciels& verrou, const QList<Choisi>& choisis)
{
    return RetireChoisis(verrou, "LOGEXT.INI", FicheLogiciel::Length, choisis);
}

Choisi LogicielAffiche(const QList<QByteArray>& affiches, qsizetype ligne)
{
    // The trimmed name serves the refusal message; matching compares the record's bytes, path
    // included.
    return EnregistrementAffiche(Liste::Logiciels, affiches, ligne, vb::Trim(FicheLogiciel::read(affiches[ligne]).nom));
}

std::optional<FicheLogiciel> LogicielChoisi(const QString& fichier, const Choisi& choisi)
{
    const plat::ReadPath lu = plat::toRead(fichier);
    if (!lu.readable())
        return std::nullopt;
    plat::RecordReader f(lu, FicheLogiciel::Length);
    // The whole list is loaded first, so the search and the returned record come from the same
    // reading. Record n, counted from 1, is lus[n - 1].
    QList<QByteArray> lus;
    for (int n = 1; n <= f.count(); ++n)
        lus << f.read(n);
    f.close();
    const QList<int> n = RetrouveChoisis(int(lus.size()), [&lus](int k) { return lus[k - 1]; }, {choisi});
    if (n.isEmpty())
        return std::nullopt;
    return FicheLogiciel::read(lus[n.first() - 1]);
}
