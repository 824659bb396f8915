/*
 * Reads, appends, finds and deletes saved requests kept as fixed-length records. A list entry
 * shown to the user is reduced to its title, and that title finds the record again in the file's
 * present bytes, because a deletion shifts the records after it without renumbering them.
 * Appending and deleting both take the file's lock as an argument and get their path from it.
 */
#include "pupils/selection/ficherequete.h"
#include "kernel/globals.h"
#include "platform/error.h"
#include "platform/files.h"
#include "platform/recordfile.h"
#include "platform/textfile.h"
#include "platform/vb.h"

FicheRequete FicheRequete::read(const QByteArray& rec)
{
    plat::FieldReader r(rec);
    FicheRequete f;
    f.numero = r.int16();
    // Dropping the padding lets the title compare equal to one taken from a list entry, which
    // EntreeRequete trims the same way.
    f.titre = vb::RTrim(r.text(LongueurTitre, false));
    f.clause = vb::RTrim(r.text(LongueurClause, false));
    return f;
}

QByteArray FicheRequete::write() const
{
    plat::FieldWriter w;
    // Each text is cut before it is laid out at its fixed width: 2 + 50 + 200 bytes make the 252
    // of Length.
    w.int16(numero).text(titre.left(LongueurTitre), LongueurTitre).text(clause.left(LongueurClause), LongueurClause);
    return w.data();
}

QString FichierRequetes()
{
    return DossierDonnees + QStringLiteral("requete.ini");
}

QList<FicheRequete> LitRequetes(const QString& chemin)
{
    plat::RecordReader f(plat::toRead(chemin), FicheRequete::Length);
    QList<FicheRequete> requetes;
    for (int n = 1; n <= f.count(); ++n)
        requetes << FicheRequete::read(f.read(n));
    return requetes;
}

FicheRequete LitRequete(const QString& chemin, int numero)
{
    plat::RecordReader f(plat::toRead(chemin), FicheRequete::Length);
    if (numero < 1 || numero > f.count())
        throw plat::Error(63); // bad record number
    return FicheRequete::read(f.read(numero));
}

QString EntreeRequete(int numero, const QString& titre)
{
    return vb::Str(numero) + QStringLiteral("   - ") + vb::RTrim(titre);
}

bool ClauseEnregistrable(const QString& clause)
{
    // A clause of 201 characters answers false; write() would keep only its first 200.
    return clause.size() <= FicheRequete::LongueurClause;
}

void AjouteRequete(const VerrouRequetes& verrou, const QString& titre, const QString& clause)
{
    plat::RecordFile f(verrou.file(), FicheRequete::Length);
    const int n = f.count();
    FicheRequete r;
    r.numero = qint16(n + 1);
    r.titre = titre;
    r.clause = clause;
    f.write(n + 1, r.write());
    f.close();
}

namespace {

QString titreEntree(const QString& entree)
{
    const QLatin1String separateur("   - ");
    // The first separator is the one EntreeRequete put after the number, so a title that itself
    // holds "   - " stays whole.
    const qsizetype at = entree.indexOf(separateur);
    return at < 0 ? entree : entree.mid(at + separateur.size());
}

Choisi requeteAffichee(LigneMontree ligne, const QString& entreeAffichee)
{
    const QString titre = titreEntree(entreeAffichee);
    // The title is captured by value because the test is called after this function has returned.
    return {Liste::Requetes, ligne, [titre](const QByteArray& rec) { return FicheRequete::read(rec).titre == titre; },
            titre.trimmed()};
}

template <class Chemin>
QByteArray toutes(const Chemin& chemin)
{
    QByteArray tout;
    plat::RecordReader source(plat::toRead(chemin), FicheRequete::Length);
    for (int i = 1; i <= source.count(); ++i)
        tout += source.read(i);
    return tout;
}

} // namespace

LigneMontree LigneRequete(const QStringList& entrees, int ligne)
{
    QStringList titres;
    for (const QString& e : entrees)
        titres << titreEntree(e);
    // With the numbers stripped, entries such as " 2   - CP" and " 5   - CP" count as twins.
    return LigneSurListe(titres, ligne);
}

std::optional<FicheRequete> RequeteChoisie(const QString& chemin, LigneMontree ligne, const QString& entreeAffichee)
{
    const QByteArray tout = toutes(chemin);
    const int n = RetrouveChoisi(tout, FicheRequete::Length, requeteAffichee(ligne, entreeAffichee));
    if (n == 0)
        return std::nullopt;
    // Records count from 1 and bytes from 0: record 3 starts at byte 504.
    return FicheRequete::read(tout.mid(qsizetype(n - 1) * FicheRequete::Length, FicheRequete::Length));
}

bool SupprimeRequete(const VerrouRequetes& verrou, LigneMontree ligne, const QString& entreeAffichee)
{
    const plat::WritePath chemin = verrou.file();
    QByteArray tout = toutes(chemin);
    const QList<int> trouve = RetrouveChoisis(tout, FicheRequete::Length, {requeteAffichee(ligne, entreeAffichee)});
    if (trouve.isEmpty())
        return false;
    // The position comes from a search of these same bytes, so the cut falls on the record found.
    tout.remove(qsizetype(trouve.first() - 1) * FicheRequete::Length, FicheRequete::Length);
    plat::writeFileAtomically(chemin, tout);
    return true;
}
