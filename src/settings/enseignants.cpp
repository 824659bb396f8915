/*
 * Lists, opens, rewrites and removes teachers in a file of fixed-length records. A record's number
 * can change while the panel is open, so a chosen teacher is searched for again each time: by the
 * line shown when opening or removing, by the whole record when writing. OuvreEnseignant gives the
 * line and record that EcritEnseignant needs later; if that write finds nobody, EnseignantChange
 * can look for the same person by name and give a fresh pair.
 */
#include "settings/enseignants.h"
#include "kernel/globals.h"
#include "platform/etatfichier.h"
#include "platform/files.h"
#include "platform/recordfile.h"
#include "platform/vb.h"

QString FichierEnseignants()
{
    return DossierDonnees + QStringLiteral("listens2.ini");
}

QString LigneEnseignant(const FicheEnseignant& fiche)
{
    // A blank class leaves a blank at the end of the line, and the search by line compares that
    // blank too.
    return vb::Trim(fiche.nom) + QLatin1Char(' ') + vb::Trim(fiche.prenom) + QLatin1Char(' ') + vb::Trim(fiche.classe);
}

QStringList LignesEnseignants(const QString& fichier)
{
    QStringList lignes;
    // Only a missing list is empty: a folder, a FIFO, a link out or a closed file is named.
    if (!plat::readableFile(fichier))
        return lignes;
    plat::RecordReader f(plat::toRead(fichier), FicheEnseignant::Length);
    const int nombre = f.count();
    for (int n = 1; n <= nombre; ++n)
        lignes << LigneEnseignant(FicheEnseignant::read(f.read(n)));
    return lignes;
}

FicheEnseignant LitEnseignant(const QString& fichier, int numero)
{
    plat::RecordReader f(plat::toRead(fichier), FicheEnseignant::Length);
    return FicheEnseignant::read(f.read(numero), false);
}

namespace {

Choisi enseignantLu(LigneMontree ligne, const FicheEnseignant& lu)
{
    // Both sides pass through write(), so they are compared in the same stored form, flags
    // included; a change to any field by another program makes the search fail.
    return {Liste::Enseignants, ligne,
            [vu = lu.write()](const QByteArray& rec) { return FicheEnseignant::read(rec, false).write() == vu; },
            LigneEnseignant(lu)};
}

Choisi enseignantAffiche(LigneMontree ligne, const QString& ligneAffichee)
{
    return {Liste::Enseignants, ligne,
            [ligneAffichee](const QByteArray& rec) { return LigneEnseignant(FicheEnseignant::read(rec)) == ligneAffichee; },
            ligneAffichee.trimmed()};
}

} // namespace

std::optional<EnseignantOuvert> OuvreEnseignant(const QString& fichier, LigneMontree ligne, const QString& ligneAffichee)
{
    const plat::ReadPath lu = plat::toRead(fichier);
    if (!lu.readable())
        return std::nullopt;
    plat::RecordReader f(lu, FicheEnseignant::Length);
    QList<QByteArray> lus;
    for (int n = 1; n <= f.count(); ++n)
        lus << f.read(n);
    // All the records are in memory by now, so the file is not held open during the search.
    f.close();
    const QList<int> trouve = RetrouveChoisis(int(lus.size()), [&lus](int n) { return lus[n - 1]; },
                                              {enseignantAffiche(ligne, ligneAffichee)});
    if (trouve.isEmpty())
        return std::nullopt;
    // Its twins from here on are the records the same as it, whole.
    const FicheEnseignant fiche = FicheEnseignant::read(lus[trouve.first() - 1], false);
    // Two records can show the same line and differ only in their flags, so the twins are worked
    // out again on whole records. trouve counts from 1, the lists from 0.
    QList<QByteArray> entiers;
    for (const QByteArray& rec : lus)
        entiers << FicheEnseignant::read(rec, false).write();
    return EnseignantOuvert{LigneSurListe(entiers, trouve.first() - 1), fiche};
}

std::optional<EnseignantOuvert> EnseignantChange(const QString& fichier, int numero, const FicheEnseignant& lu)
{
    const plat::ReadPath chemin = plat::toRead(fichier);
    if (!chemin.readable())
        return std::nullopt;
    plat::RecordReader f(chemin, FicheEnseignant::Length);
    QList<QByteArray> entiers;
    QList<FicheEnseignant> fiches;
    for (int n = 1; n <= f.count(); ++n) {
        fiches << FicheEnseignant::read(f.read(n), false);
        entiers << fiches.last().write();
    }
    f.close();
    const auto meme = [](const QString& a, const QString& b) { return vb::Trim(a) == vb::Trim(b); };
    QList<int> memesNoms;
    for (int k = 0; k < fiches.size(); ++k)
        if (meme(fiches[k].nom, lu.nom) && meme(fiches[k].prenom, lu.prenom))
            memesNoms << k;
    int trouve = -1;
    // One record with both names is the teacher, wherever it now stands; several are ambiguous and
    // give nothing. Only when there is none does the old number count, and one of the two names
    // must still match: A B at record 3 that became A C is accepted there, D C is not.
    if (memesNoms.size() == 1)
        trouve = memesNoms.first();
    else if (memesNoms.isEmpty() && numero >= 1 && numero <= fiches.size()
             && (meme(fiches[numero - 1].nom, lu.nom) || meme(fiches[numero - 1].prenom, lu.prenom)))
        trouve = numero - 1;
    if (trouve < 0)
        return std::nullopt;
    return EnseignantOuvert{LigneSurListe(entiers, trouve), fiches[trouve]};
}

bool EcritEnseignant(const VerrouEnseignants& verrou, LigneMontree ligne, const FicheEnseignant& lu,
                     const FicheEnseignant& fiche)
{
    plat::RecordFile f(verrou.file(), FicheEnseignant::Length);
    // A new teacher is appended without any search, so lu plays no part here.
    if (ligne.numero == NouvelEnseignant) {
        f.append(fiche.write());
        return true;
    }
    QByteArray tout;
    for (int n = 1; n <= f.count(); ++n)
        tout += f.read(n);
    // Searched in the records as they are under the lock, so the write lands on the right one even
    // if others were removed before it.
    const QList<int> trouve = RetrouveChoisis(tout, FicheEnseignant::Length, {enseignantLu(ligne, lu)});
    if (trouve.isEmpty())
        return false;
    f.write(trouve.first(), fiche.write());
    return true;
}

bool SupprimeEnseignant(const VerrouEnseignants& verrou, LigneMontree ligne, const QString& ligneAffichee)
{
    return RetireChoisis(verrou, "listens2.ini", FicheEnseignant::Length, {enseignantAffiche(ligne, ligneAffichee)});
}
