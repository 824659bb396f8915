/*
 * Words the queries of the notepad and the phone book, and puts typed text into the form stored or
 * searched. A phone book entry is tracked by its content, not its row number: EntreeLue packs a
 * row into tab-separated bytes, EntreeAffichee makes the choice from such bytes, and
 * RetrouveEntree reads the rows again to match it. Both sides must be packed by EntreeLue to
 * compare equal.
 */
#include "tools/registres.h"
#include "db/recordset.h"
#include "platform/vb.h"

QString SourceBlocNotes()
{
    return QStringLiteral("Select * from BLOCNOTES order by DATE");
}

std::optional<QString> DateDeNote(const QString& saisie, const QDate& aujourdhui)
{
    if (vb::Trim(saisie).isEmpty())
        return vb::shortDate(aujourdhui);
    if (const auto d = vb::parseDate(saisie))
        return vb::shortDate(*d);
    return std::nullopt;
}

QString MessageDeNote(const QString& saisie)
{
    return saisie.isEmpty() ? QStringLiteral("N.C.") : saisie;
}

QString TexteDateInvalide()
{
    return QStringLiteral("La date tapée n'est pas valide : tapez-la sous la forme jj/mm/aa.");
}

QString SourceAgenda()
{
    return QStringLiteral("Select * from AGENDA order by nom");
}

namespace {

// A longueur of 0 means no cut, as for the address; "N.C." is put in before the cut and the
// capitals.
QString regle(const QString& texte, int longueur)
{
    const QString t = texte.isEmpty() ? QStringLiteral("N.C.") : texte;
    return vb::UCase(longueur > 0 ? vb::Left(t, longueur) : t);
}

} // namespace

EntreeAgenda NouvelleEntree(const EntreeAgenda& saisie)
{
    return {regle(saisie.nom, 40), regle(saisie.telephone, 20), regle(saisie.adresse, 0)};
}

QString SourceRechercheAgenda()
{
    return QStringLiteral("Select * from Agenda where nom like ?");
}

QVariantList ParametresRechercheAgenda(const QString& saisie)
{
    return {QLatin1Char('*') + saisie + QLatin1Char('*')};
}

QByteArray EntreeLue(const db::Recordset& rs)
{
    return (rs.value(QStringLiteral("nom")).toString() + QLatin1Char('\t') + rs.value(QStringLiteral("téléphone")).toString()
            + QLatin1Char('\t') + rs.value(QStringLiteral("adresse")).toString())
        .toUtf8();
}

Choisi EntreeAffichee(const QList<QByteArray>& affichees, qsizetype ligne)
{
    const QString nom = QString::fromUtf8(affichees[ligne]).section(QLatin1Char('\t'), 0, 0);
    return EnregistrementAffiche(Liste::Agenda, affichees, ligne, nom);
}

int RetrouveEntree(db::Recordset& rs, const Choisi& choisi)
{
    QList<QByteArray> lues;
    // An empty recordset has no first row to move to: the walk is skipped and lues stays empty.
    if (!(rs.isEOF() && rs.isBOF())) {
        for (rs.MoveFirst(); !rs.isEOF(); rs.MoveNext())
            lues << EntreeLue(rs);
    }
    // RetrouveChoisis numbers the entries from 1, hence i - 1 on the way in and - 1 on the result.
    const QList<int> n = RetrouveChoisis(int(lues.size()), [&](int i) { return lues[i - 1]; }, {choisi});
    return n.isEmpty() ? -1 : n.first() - 1;
}
