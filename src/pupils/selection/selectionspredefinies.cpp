/*
 * Supplies the SQL criteria of the ready-made selections, found by option number in one table. An
 * option whose criterion is empty needs a further step: a teacher or level picked from a list goes
 * through CritereChoix, and a typed year is checked by LitReponseAnnee before CritereAnnee uses
 * it. The functions only return text or values; running the query is left to the caller.
 */
#include "pupils/selection/selectionspredefinies.h"
#include "platform/vb.h"
#include "settings/ficheenseignant.h"
#include <algorithm>

namespace {

struct Option {
    int numero;
    const char* legende;
    const char* critere; // empty: completed by a pick, a year or shown at once
};

// Numbers are not positions: 14 is absent and 19 comes last, so a lookup goes by `numero`, and
// entries can be reordered without changing what a number means.
const Option Options[] = {
    {1, "Tous les élèves sauf radiés", "(eleves.Sélection<>2)"},
    {2, "Que les élèves radiés", ""},
    {3, "Sélectionner la classe d'un enseignant", ""},
    {4, "Sélectionner un niveau", ""},
    {5, "Sélectionner une année de naissance", ""},
    {6, "Sélectionner les garçons", " SEXE=\"M\" and Sélection<>2"},
    {7, "Sélectionner les filles", " SEXE=\"F\" and Sélection<>2"},
    {8, "Enfants demi-pensionnaires", " CANTINE=true and Sélection<>2"},
    {9, "Inscrits à la garderie du matin", " GARDERIEM=true and Sélection<>2"},
    {10, "Inscrits à la garderie du soir", " GARDERIES=true and Sélection<>2"},
    {11, "Enfants prenant un ramassage scolaire", " RAMASSAGE=true and Sélection<>2"},
    {12, "Inscrits à l'étude", " ETUDE=true and Sélection<>2"},
    {13, "Enfants 1 an de retard", " Vitesse=\"1 an de retard\" and Sélection<>2"},
    {15, "Enfants + 2ans de retard hors CLIS", " Vitesse=\"ens. spéc.\" and classe <> \"Perf./CLIS\" and Sélection<>2"},
    {16, "Enfants scolarité normale", " Vitesse=\"Standard\" and Sélection<>2"},
    {17, "Enfants 2 ans d'avance", " Vitesse=\"2 ans d'avance\" and Sélection<>2"},
    {18, "Enfants 1 an d'avance", " Vitesse=\"1 an d'avance\" and Sélection<>2"},
    {19, "Enfants 2 ans de retard", " Vitesse=\"2 ans de retard\" and Sélection<>2"},
};

// Returns a pointer into the static table, or nullptr for an unknown number such as 14.
const Option* option(int n)
{
    const auto it = std::find_if(std::begin(Options), std::end(Options), [n](const Option& o) { return o.numero == n; });
    return it == std::end(Options) ? nullptr : it;
}

} // namespace

bool EstOptionSelection(int n)
{
    return option(n) != nullptr;
}

QString LegendeOption(int n)
{
    const Option* o = option(n);
    return o ? QString::fromUtf8(o->legende) : QString();
}

// An empty result has two meanings: an unknown number, or an option such as 3 that has no ready
// criterion. EstOptionSelection tells them apart.
QString CritereOption(int n)
{
    const Option* o = option(n);
    return o ? QString::fromUtf8(o->critere) : QString();
}

// Double quotes in the value are doubled so that they do not end the SQL string early. The level
// CP gives CLASSE = "CP" AND Sélection <>2, with a blank at each end.
QString CritereChoix(ContenuChoix contenu, const QString& valeur)
{
    QString v = valeur;
    v.replace(QLatin1Char('"'), QLatin1String("\"\""));
    const QString champ = contenu == ContenuChoix::Enseignants ? QStringLiteral(" ENSEIGNANT = ")
                                                               : QStringLiteral(" CLASSE = ");
    return champ + QLatin1Char('"') + v + QLatin1Char('"') + QStringLiteral(" AND Sélection <>2 ");
}

QStringList EnseignantsAChoisir(const QString& cheminListe)
{
    QStringList noms;
    for (const FicheEnseignant& f : LitFichesEnseignants(cheminListe)) {
        // A teacher whose class is blank is left out of the choice.
        if (vb::Trim(f.classe).isEmpty())
            continue;
        noms << vb::Trim(f.nom) + QLatin1Char(' ') + vb::Trim(f.prenom);
    }
    return noms;
}

QStringList NiveauxAChoisir()
{
    return {QStringLiteral("TPS"), QStringLiteral("PS"),  QStringLiteral("MS"),     QStringLiteral("GS"),
            QStringLiteral("CP"),  QStringLiteral("CE1"), QStringLiteral("CE2"),    QStringLiteral("CM1"),
            QStringLiteral("CM2"), QStringLiteral("Adapt."), QStringLiteral("Perf./CLIS"), QStringLiteral("CLIN")};
}

// `annee` is written only when the answer is Acceptee; in the other cases the caller's value is
// untouched.
ReponseAnnee LitReponseAnnee(const QString& reponse, int& annee)
{
    if (reponse.isEmpty())
        return ReponseAnnee::Abandon;
    double v = 0;
    try {
        v = vb::Val(reponse);
    } catch (...) {
        return ReponseAnnee::Redemandee; // too large for a number: out of range all the same
    }
    // Both bounds are excluded: 1901 passes, 1900 and 9999 are asked again. Written as a negation,
    // the test also turns away a value that is not a number.
    if (!(v > 1900 && v < 9999))
        return ReponseAnnee::Redemandee;
    annee = vb::CInt(v); // an integer year, as the form keeps it
    return ReponseAnnee::Acceptee;
}

QString CritereAnnee(int annee)
{
    // vb::Str puts a blank before the digits, so 1986 gives #01/01/ 1986# inside DATEVALUE. Only
    // the year of that date is compared.
    return QStringLiteral(" YEAR(NAISSANCE)=YEAR(DATEVALUE(#01/01/") + vb::Str(annee)
           + QStringLiteral("#)) and Sélection<>2");
}
