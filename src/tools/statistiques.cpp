/*
 * Turns teacher and pupil records into the lines of the statistics report. LitElevesInscrits reads
 * the pupils once into a vector of EleveStat, and the pupil sections then count over that vector
 * without going back to the database. Sections that list one line per value share parGroupe, which
 * sorts with ordonnes, counts with groupes and leaves the wording to a callback. Results come back
 * as LignesStat, so the caller decides where the lines are shown or written, and in which order
 * the sections follow one another. No counts are kept between calls.
 */
#include "tools/statistiques.h"
#include "db/database.h"
#include "db/jettext.h"
#include "db/recordset.h"
#include "platform/vb.h"
#include "settings/ficheclasse.h"
#include "settings/ficheenseignant.h"
#include <QHash>
#include <algorithm>
#include <limits>
#include <array>
#include <functional>
#include <numeric>

namespace {

// Indents shared by the sections: ten blanks before a group's line, seventeen before a detail
// under a title.
const QString Dix = QString(10, u' ');
const QString DixSept = QString(17, u' ');

bool vrai(const QVariant& v)
{
    return v.isValid() && !v.isNull() && v.toDouble() != 0;
}

bool nul(const QVariant& v)
{
    return !v.isValid() || v.isNull();
}

LigneStat ligne(const QString& texte)
{
    return {texte, false};
}

// Not the same as ligne(QString()): the blanche mark makes the report show a single space in the
// list while the file gets an empty line. An unmarked empty line is added to both as it is.
LigneStat saut()
{
    return {QString(), true};
}

// The day of a date field (a birth date carries no time of day).
QDate dateDe(const QVariant& v)
{
    // A Null gives an invalid QDate, as does a text no parser accepts at the end; callers test
    // isValid() and need no other sign of failure.
    if (nul(v))
        return {};
    if (v.typeId() == QMetaType::QDate)
        return v.toDate();
    if (v.typeId() == QMetaType::QDateTime)
        return v.toDateTime().date();
    const QString t = v.toString();
    // The stored form "yyyy-mm-dd" read without the general parser.
    if (t.size() >= 10 && t.at(4) == u'-' && t.at(7) == u'-') {
        // Ten characters are enough: "1998-03-05 00:00:00" gives 5 March 1998 and the time is
        // dropped. A text of this shape that is no real date, such as "1998-13-05", goes on to the
        // general parser.
        const QDate d = QDate::fromString(t.left(10), Qt::ISODate);
        if (d.isValid())
            return d;
    }
    if (const auto d = vb::parseDate(t))
        return *d;
    return {};
}

// Blanks (only) taken off both ends, as Trim does.
QString blancsOtes(const QString& t)
{
    // The second loop stops at debut, so a text of blanks alone ends with both bounds equal and
    // gives an empty text. Tabs and other white space are kept and remain part of a group's key.
    qsizetype debut = 0, fin = t.size();
    while (debut < fin && t.at(debut) == u' ')
        ++debut;
    while (fin > debut && t.at(fin - 1) == u' ')
        --fin;
    // With nothing to take off, the same shared string is returned instead of a new one.
    return debut == 0 && fin == t.size() ? t : t.mid(debut, fin - debut);
}

QString n(long long v)
{
    return vb::Str(v);
}

// The pupils in the order of "order by champ": Nulls first, then the database's collation
// (case ignored, accents next to their letter), equal keys in the table's order.
std::vector<const EleveStat*> ordonnes(const std::vector<EleveStat>& eleves, QVariant EleveStat::*champ)
{
    // The few distinct values are put in order once; the pupils then sort on their value's rank
    // (values the collation takes as equal share one rank).
    QHash<QString, int> rangs;
    // Gathers the distinct values; the 0 is a placeholder until the ranks are given below. Values
    // differing only in case are still separate keys here.
    for (const EleveStat& e : eleves)
        if (!nul(e.*champ))
            rangs.insert((e.*champ).toString(), 0);
    QStringList valeurs = rangs.keys();
    std::sort(valeurs.begin(), valeurs.end(),
              [](const QString& a, const QString& b) { return db::detail::jetCompare(a, b) < 0; });
    // Rank 0 is left to the Nulls, hence the + 1. With "Paris", "Lyon" and "LYON", the two
    // spellings of Lyon compare equal and both get 1, then Paris gets 2.
    int rang = 0;
    for (qsizetype i = 0; i < valeurs.size(); ++i) {
        if (i > 0 && db::detail::jetCompare(valeurs[i - 1], valeurs[i]) != 0)
            ++rang;
        rangs[valeurs[i]] = rang + 1;
    }
    std::vector<std::pair<int, const EleveStat*>> o;
    o.reserve(eleves.size());
    for (const EleveStat& e : eleves)
        o.emplace_back(nul(e.*champ) ? 0 : rangs.value((e.*champ).toString()), &e);
    // The sort must be stable: pupils of equal rank keep the table's order, which in turn settles
    // the order of the groups.
    std::stable_sort(o.begin(), o.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
    // The result points into eleves, so it holds good as long as that vector lives and is not
    // changed.
    std::vector<const EleveStat*> r;
    r.reserve(o.size());
    for (const auto& [k, e] : o)
        r.push_back(e);
    return r;
}

// One group per trimmed key, compared exactly (letter case included), in the order of each
// key's first pupil; a Null belongs to no group. The order ignores case and accents, so two
// spellings of one town can alternate in it: a group takes every pupil of its key wherever he
// stands, never a run of them. For each group: its key, its count and how many are behind.
struct Groupe {
    QString cle;
    // The pupils behind are part of nombre, not added to it.
    long long nombre = 0, retard = 0;
};
std::vector<Groupe> groupes(const std::vector<const EleveStat*>& ordre, const std::function<QVariant(const EleveStat&)>& cle)
{
    std::vector<Groupe> g;
    // Keeps positions in g rather than pointers, because push_back may move the groups already
    // there.
    QHash<QString, size_t> rang;
    for (const EleveStat* e : ordre) {
        const QVariant v = cle(*e);
        if (nul(v))
            continue;
        // For "Lyon", "LYON" and "Lyon " in that order, the result is two groups: "Lyon" with 2
        // pupils and "LYON" with 1. A text of blanks is not a Null: it is counted under the empty
        // key.
        const QString k = blancsOtes(v.toString());
        auto it = rang.constFind(k);
        if (it == rang.constEnd()) {
            it = rang.insert(k, g.size());
            g.push_back({k});
        }
        // Taken after the possible push_back, so the reference cannot be left behind by a move of
        // the vector.
        Groupe& groupe = g[*it];
        ++groupe.nombre;
        groupe.retard += e->retard ? 1 : 0;
    }
    return g;
}

// Ends the sentence in both cases: the full stop comes from here, not from the callbacks that
// append this.
QString finRetard(long long retard)
{
    return retard > 0 ? QStringLiteral(" dont ") + n(retard) + QStringLiteral(" avec un retard scolaire.")
                      : QStringLiteral(".");
}

LignesStat parGroupe(const std::vector<EleveStat>& eleves, QVariant EleveStat::*champ, const QString& titre,
                     const std::function<QString(const Groupe&)>& texte)
{
    // With no pupils the section vanishes, title included. With pupils whose field is Null
    // throughout, the title and the blank line remain with nothing between them.
    if (eleves.empty())
        return {};
    LignesStat l{ligne(titre)};
    for (const Groupe& g : groupes(ordonnes(eleves, champ), [champ](const EleveStat& e) { return e.*champ; }))
        l << ligne(texte(g));
    l << saut();
    return l;
}

} // namespace

std::vector<EleveStat> LitElevesInscrits(db::Database& base)
{
    std::vector<EleveStat> eleves;
    // Only the fields the sections read: the rows are those of "select * ...".
    auto rs = base.openRecordset(
        QStringLiteral("select sexe, classe, enseignant, naissance, nationalité, code_postal, ville, Retard_scol, "
                       "cantine, GarderieM, GarderieS, Etude, Ramassage, électeur from eleves "
                       "where (eleves.Sélection<>2)"));
    // Field positions are looked up once before the loop, so the rows are read by number and not
    // by name.
    const auto champ = [&rs](const char* nom) { return rs->fieldIndex(QString::fromUtf8(nom)); };
    const int sexe = champ("sexe"), classe = champ("classe"), enseignant = champ("enseignant"),
              naissance = champ("naissance"), nationalite = champ("nationalité"), codePostal = champ("code_postal"),
              ville = champ("ville"), retard = champ("Retard_scol"), cantine = champ("cantine"),
              garderieM = champ("GarderieM"), garderieS = champ("GarderieS"), etude = champ("Etude"),
              ramassage = champ("Ramassage"), electeur = champ("électeur");
    while (!rs->isEOF()) {
        EleveStat e;
        e.sexe = rs->value(sexe);
        e.classe = rs->value(classe);
        e.enseignant = rs->value(enseignant);
        // Read as a date once: every section that looks at it needs the date.
        const QDate ne = dateDe(rs->value(naissance));
        // A date that cannot be read is stored as a Null, like a missing one. Sections working on
        // the birth year thus have a single case to leave out.
        e.naissance = ne.isValid() ? QVariant(ne) : QVariant();
        e.nationalite = rs->value(nationalite);
        e.codePostal = rs->value(codePostal);
        e.ville = rs->value(ville);
        e.retard = vrai(rs->value(retard));
        e.cantine = vrai(rs->value(cantine));
        e.garderieM = vrai(rs->value(garderieM));
        e.garderieS = vrai(rs->value(garderieS));
        e.etude = vrai(rs->value(etude));
        e.ramassage = vrai(rs->value(ramassage));
        e.electeur = vrai(rs->value(electeur));
        eleves.push_back(std::move(e));
        rs->MoveNext();
    }
    rs->Close();
    return eleves;
}

LignesStat EnteteStatistiques(const QStringList& parascol, const QDate& aujourdhui)
{
    LignesStat l;
    // Record numbers counted from 1, hence r - 1; records 7 to 11 are not part of the heading.
    // Number 12 is the one the callers keep in MailEcole and 13 is the school code. A blank or
    // missing record gives no line, so the heading closes up.
    for (int r : {1, 2, 3, 4, 5, 6, 12, 13}) {
        const QString t = r <= parascol.size() ? vb::Trim(parascol[r - 1]) : QString();
        if (!t.isEmpty())
            l << ligne(t);
    }
    l << saut() << ligne(QStringLiteral("Statistiques à la date du ") + vb::shortDate(aujourdhui)) << saut();
    return l;
}

namespace {

// One flag of a teacher's record and its wording. The table's order is the order of printing,
// whatever the positions.
struct Drapeau {
    // The number given to FicheEnseignant::drapeau; it is not the row's index in the table.
    int position;
    const char* premier;
    // Carries its own comma, for use after another label. It is empty in the first row of both
    // tables, since nothing can come before that row.
    const char* suivant;
    const char* niveau; // the line of the levels block
};
// The levels in the order they are tested and listed: Perf./CLIS before adaptation.
const Drapeau Niveaux[] = {
    {1, "TPS", "", "Toute petite section"},
    {2, "PS", ", PS", "Petite section"},
    {3, "MS", ", MS", "Moyenne section"},
    {4, "GS", ", GS", "Grande section"},
    {5, "CP", ", CP", "Cours préparatoire"},
    {6, "CE1", ", CE1", "Cours élémentaire 1ère année"},
    {7, "CE2", ", CE2", "Cours élémentaire 2ème année"},
    {8, "CM1", ", CM1", "Cours moyen 1ère année"},
    {9, "CM2", ", CM2", "Cours moyen 2ème année"},
    {11, "Perf./CLIS", ", Perf./CLIS", "Classe de CLIS"},
    {10, "Adapt.", ", Adapt.", "Classe d'adaptation"},
    {25, "Initiation", ", initiation", "Classe d'initiation (CLIN)"},
};
// Flags 22 to 24 have no row here: nomination words 22 and 23, and StatEnseignants words 24. The
// niveau column is empty because the levels block goes through Niveaux alone.
const Drapeau Fonctions[] = {
    {12, "Zil", "", ""},
    {13, "Brigade Congés", ", Brigade Congés", ""},
    {14, "Brigade Stages", ", Brigade Stages", ""},
    {15, "Enseignant spécialisé", ", Enseignant spécialisé", ""},
    {16, "Psychologue Scolaire", ", Psychologue scolaire", ""},
    {17, "Aide éducateur", ", Aide éducateur", ""},
    {18, "Adjoint", ", Adjoint", ""},
    {19, "Professeur d'école", ", Professeur d'école", ""},
    {20, "Direction de l'école", ", Direction de l'école", ""},
    {21, "Décharge de direction", ", Décharge de direction", ""},
};

// Joins the labels of the flags that are set, skipping positions above dernier. Flags 3 and 4 give
// "MS, GS"; flag 4 alone gives "GS", because the choice between premier and suivant depends on
// whether t is still empty.
template <class Liste> QString liste(const FicheEnseignant& f, const Liste& drapeaux, int dernier = 25)
{
    QString t;
    for (const Drapeau& d : drapeaux) {
        if (d.position > dernier || !f.drapeau(d.position))
            continue;
        t += QString::fromUtf8(t.isEmpty() ? d.premier : d.suivant);
    }
    return t;
}

// Decides which of the two teacher lists a record goes into. Both loops of StatEnseignants use
// this one test, so a teacher appears in exactly one of them.
bool aUneClasse(const FicheEnseignant& f)
{
    const QString c = vb::Trim(f.classe);
    return !c.isEmpty() && c != QStringLiteral("Sans classe");
}

LigneStat nomEnseignant(const FicheEnseignant& f)
{
    return ligne(QStringLiteral(" ") + vb::Trim(f.nom) + QStringLiteral(" ") + vb::Trim(f.prenom));
}

// The two flags are independent: 23 chooses between definitive and provisional, and 22 adds the
// half-time mention after either. With 23 unset and 22 set, both the provisional and half-time
// wordings are printed.
LigneStat nomination(const FicheEnseignant& f)
{
    return ligne(QString(20, u' ')
                 + (f.drapeau(23) ? QStringLiteral("Nomination à titre définitif")
                                  : QStringLiteral("Nomination à titre provisoire"))
                 + (f.drapeau(22) ? QStringLiteral(", Travail à mi-temps") : QString()));
}

} // namespace

LignesStat StatEnseignants(const QList<FicheClasse>& classes, const QList<FicheEnseignant>& enseignants)
{
    LignesStat l;
    // Records with a blank name are not counted as classes. Zero takes the singular, as one does.
    const long long nbClasses = std::count_if(classes.begin(), classes.end(),
                                              [](const FicheClasse& c) { return !vb::Trim(c.nom).isEmpty(); });
    l << ligne(n(nbClasses) + (nbClasses > 1 ? QStringLiteral(" classes") : QStringLiteral(" classe")));

    l << ligne(QString(17, u'-') + QStringLiteral(" Enseignants de l'école :"));
    int avecClasse = 0;
    for (const FicheEnseignant& f : enseignants) {
        if (!aUneClasse(f))
            continue;
        ++avecClasse;
        l << nomEnseignant(f);
        l << ligne(QString(8, u' ') + QStringLiteral("Classe : ") + vb::Trim(f.classe)
                   + QStringLiteral(" - Niveau(x) en charge : ") + liste(f, Niveaux));
        l << ligne(DixSept + (f.drapeau(24) ? QStringLiteral("Titulaire de la classe ")
                                            : QStringLiteral("Non titulaire de la classe ")));
        const QString fonctions = liste(f, Fonctions);
        if (!fonctions.isEmpty())
            l << ligne(QString(8, u' ') + QStringLiteral("Catégorie : ") + fonctions);
        l << nomination(f);
    }
    // A plain empty line, not a saut(): the list shows it empty rather than as a space.
    l << ligne(QString());
    // Worked out from the first loop's count, so that the heading can be put in the singular or
    // plural before the names are listed. At zero there is neither heading nor list.
    const qsizetype sansClasse = enseignants.size() - avecClasse;
    if (sansClasse == 1)
        l << ligne(QStringLiteral("Enseignant rattaché à l'école :"));
    else if (sansClasse >= 2)
        l << ligne(QStringLiteral("Enseignants rattachés à l'école :"));
    if (sansClasse >= 1) {
        for (const FicheEnseignant& f : enseignants) {
            if (aUneClasse(f))
                continue;
            l << nomEnseignant(f);
            // The discharge of direction is a duty of a class teacher only.
            const QString fonctions = liste(f, Fonctions, 20);
            if (!fonctions.isEmpty())
                l << ligne(QString(8, u' ') + QStringLiteral("Catégorie : ") + fonctions);
            l << nomination(f);
        }
    }

    l << saut() << ligne(QStringLiteral("Niveau(x) dans l'école:"));
    for (const Drapeau& d : Niveaux) {
        // Looks at the whole staff, including teachers without a class. A level is listed once
        // however many teachers have it.
        const bool present = std::any_of(enseignants.begin(), enseignants.end(),
                                         [&d](const FicheEnseignant& f) { return f.drapeau(d.position); });
        if (present)
            l << ligne(QString(7, u' ') + QString::fromUtf8(d.niveau));
    }
    l << saut();
    return l;
}

LignesStat StatSexes(const std::vector<EleveStat>& eleves)
{
    // Here an empty school gets a sentence of its own, where the grouped sections return nothing;
    // the report thus says why they are absent.
    if (eleves.empty())
        return {ligne(QStringLiteral("Il n'y a actuellement aucun enfant d'inscrit.")), saut()};
    long long garcons = 0, filles = 0, autres = 0;
    for (const EleveStat& e : eleves) {
        // Case is ignored but blanks are not taken off: "m" counts as a boy, while "M " falls
        // among the others, as does a Null. The three counters add up to the total printed.
        const QString s = nul(e.sexe) ? QString() : vb::UCase(e.sexe.toString());
        if (!nul(e.sexe) && s == QStringLiteral("M"))
            ++garcons;
        else if (!nul(e.sexe) && s == QStringLiteral("F"))
            ++filles;
        else
            ++autres;
    }
    return {ligne(QStringLiteral("Il y a ") + n(qsizetype(eleves.size())) + QStringLiteral(" enfants, ") + n(garcons)
                  + QStringLiteral(" garçon(s), ") + n(filles) + QStringLiteral(" fille(s)")
                  + (autres > 0 ? QStringLiteral(" ") + n(autres) + QStringLiteral(" sans catégorie.")
                                : QStringLiteral("."))),
            saut()};
}

// Pupils whose classe is Null appear in no line, so the lines can add up to less than the total
// given by StatSexes.
LignesStat StatNiveaux(const std::vector<EleveStat>& eleves)
{
    return parGroupe(eleves, &EleveStat::classe, QStringLiteral("Nombre d'enfants par niveau :"), [](const Groupe& g) {
        return Dix + QStringLiteral("Niveau ") + g.cle + QStringLiteral(": ") + n(g.nombre)
            + QStringLiteral(" enfant(s)") + finRetard(g.retard);
    });
}

LignesStat StatParEnseignant(const std::vector<EleveStat>& eleves)
{
    return parGroupe(eleves, &EleveStat::enseignant, QStringLiteral("Nombre d'enfants par classe et enseignant :"),
                     [](const Groupe& g) {
                         return Dix + QStringLiteral("Classe de ") + g.cle + QStringLiteral(": ") + n(g.nombre)
                             + QStringLiteral(" enfant(s)") + finRetard(g.retard);
                     });
}

namespace {

// The year goes out as a number, which groupes turns into its text key; a pupil without a date
// gives a Null and is left out.
QVariant anneeDe(const EleveStat& e)
{
    const QDate d = dateDe(e.naissance);
    return d.isValid() ? QVariant(d.year()) : QVariant();
}

} // namespace

// Does not go through parGroupe, because it sorts on one thing and groups on another: the full
// date gives the order, the year gives the key. Births on 2000-12-31, 2001-01-02 and 2000-03-05
// give 2000 with 2 pupils, then 2001 with 1.
LignesStat StatAnneesNaissance(const std::vector<EleveStat>& eleves)
{
    if (eleves.empty())
        return {};
    // Nulls first, then by date of birth.
    std::vector<std::pair<qint64, const EleveStat*>> o;
    o.reserve(eleves.size());
    for (const EleveStat& e : eleves) {
        const QDate d = dateDe(e.naissance);
        // The smallest possible number puts pupils without a date ahead of any real day; groupes
        // then skips them.
        o.emplace_back(d.isValid() ? d.toJulianDay() : std::numeric_limits<qint64>::min(), &e);
    }
    std::stable_sort(o.begin(), o.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
    std::vector<const EleveStat*> ordre;
    ordre.reserve(o.size());
    for (const auto& [k, e] : o)
        ordre.push_back(e);
    LignesStat l{ligne(QStringLiteral("Nombre d'enfants par année de naissance :"))};
    for (const Groupe& g : groupes(ordre, anneeDe))
        l << ligne(Dix + QStringLiteral("Année ") + n(g.cle.toLongLong()) + QStringLiteral(": ") + n(g.nombre)
                   + QStringLiteral(" enfant(s)") + finRetard(g.retard));
    l << saut();
    return l;
}

// Spreads the pupils by level and by gap between their age and the level's normal age. Having no
// test for an empty list, it then gives the whole table with zeros.
LignesStat StatEffectifsDetailles(const std::vector<EleveStat>& eleves, int anneeScolaire)
{
    // The index in this table is also the index in Titre, ages, adaptation and clis, and it gives
    // the normal age below. A level added or moved here has to be changed in all of them, along
    // with the sizes of 7.
    static const char* const Niveau[] = {"MS", "GS", "CP", "CE1", "CE2", "CM1", "CM2"};
    static const char* const Titre[] = {
        "..........Moyenne Section.................",  "..........Grande Section..................",
        "..........Cours Préparatoire..............", "..........Cours élémentaire 1ère année......",
        "..........Cours élémentaire 2ème année.....", "..........Cours Moyen 1ère année............",
        "..........Cours Moyen 2ème année.............",
    };
    long long petits = 0;
    std::array<std::array<long long, 5>, 7> ages{};
    std::array<long long, 7> adaptation{}, clis{};
    for (const EleveStat& e : eleves) {
        const QVariant annee = anneeDe(e);
        // Both the year and the level are needed; a pupil lacking either is counted nowhere in
        // this table, not even among the youngest.
        if (nul(annee) || nul(e.classe))
            continue;
        const QString niveau = vb::Trim(e.classe.toString());
        // The age reached in the calendar year anneeScolaire, whatever the day of birth.
        const int d = anneeScolaire - annee.toInt();
        if (niveau == QStringLiteral("TPS") || niveau == QStringLiteral("PS")) {
            ++petits;
            continue;
        }
        for (int i = 0; i < 7; ++i) {
            if (niveau != QLatin1String(Niveau[i]))
                continue;
            // For CP, i is 2 and the normal age 7. With anneeScolaire 2005, a birth in 1998 gives
            // 7 and column 2, the normal year; 2000 gives 5 and column 0, two years ahead; 1996
            // gives 9 and column 4, two years behind.
            const int normal = 5 + i;
            // The bounds keep the index between 0 and 4. Exactly three years behind goes to
            // adaptation instead, so a CP pupil of 10 is not in the CP total; ages further out are
            // in no column.
            if (d >= normal - 2 && d <= normal + 2)
                ++ages[i][d - normal + 2];
            else if (d == normal + 3)
                ++adaptation[i];
        }
        const bool adapt = niveau == QStringLiteral("Adapt.");
        if (adapt || niveau == QStringLiteral("Perf./CLIS")) {
            // 8 for MS to 13 for CM1, 14 and more for CM2.
            if (d >= 8) {
                // Pupils of special classes have no ordinary level, so their age stands for one: 8
                // is the MS normal age of 5 plus 3. An age of 10 gives index 2, CP; 16 is brought
                // down to 14 and gives index 6, CM2. The adaptation counters are shared with the
                // ordinary pupils three years behind.
                auto& compteurs = adapt ? adaptation : clis;
                ++compteurs[std::min(d, 14) - 8];
            }
        }
    }
    LignesStat l{ligne(QStringLiteral("Détail des effectifs par niveau :")),
                 ligne(QStringLiteral("..........Petite section..(et TPS)........")),
                 ligne(DixSept + QStringLiteral("Total : ") + n(petits))};
    static const char* const Colonnes[] = {"2 ans d'avance : ", "1 an d'avance : ", "Année normale : ",
                                           "1 an de retard : ", "2 ans de retard : "};
    for (int i = 0; i < 7; ++i) {
        l << ligne(QString::fromUtf8(Titre[i]));
        // The sum of the five columns alone; the pupils sent to adaptation are shown in the
        // specialised block further down.
        l << ligne(DixSept + QStringLiteral("Total : ") + n(std::accumulate(ages[i].begin(), ages[i].end(), 0LL)));
        for (int c = 0; c < 5; ++c)
            l << ligne(DixSept + QString::fromUtf8(Colonnes[c]) + n(ages[i][c]));
    }
    l << ligne(QStringLiteral("..........Enseignement spécialisé............"));
    for (int i = 0; i < 7; ++i)
        l << ligne(DixSept + QStringLiteral("Adaptation Niveau ") + QLatin1String(Niveau[i])
                   + QStringLiteral(", + 2 ans de retard : ") + n(adaptation[i]));
    for (int i = 0; i < 7; ++i)
        l << ligne(DixSept + QStringLiteral("CLIS niveau ") + QLatin1String(Niveau[i])
                   + QStringLiteral(", + 2 ans de retard : ") + n(clis[i]));
    l << ligne(QString());
    return l;
}

LignesStat StatServices(const std::vector<EleveStat>& eleves)
{
    if (eleves.empty())
        return {};
    // Pairs each flag of EleveStat with its label, so a further service needs one more row and no
    // new loop.
    const struct {
        bool EleveStat::*champ;
        const char* libelle;
    } services[] = {
        {&EleveStat::cantine, "Restaurant Scolaire : "}, {&EleveStat::garderieM, "Garderie du matin : "},
        {&EleveStat::garderieS, "Garderie du soir : "},   {&EleveStat::etude, "Etude du soir : "},
        {&EleveStat::ramassage, "Ramassage Scolaire : "},
    };
    LignesStat l{ligne(QStringLiteral("Nombre d'enfants profitant de Services :"))};
    for (const auto& s : services) {
        // A pupil using several services is counted in each of them, so these lines are not meant
        // to add up to the number of pupils. A service nobody uses is still printed, with zero.
        const long long c = std::count_if(eleves.begin(), eleves.end(), [&s](const EleveStat& e) { return e.*s.champ; });
        l << ligne(Dix + QString::fromUtf8(s.libelle) + n(c) + QStringLiteral(" enfant(s) inscrit(s)."));
    }
    l << saut();
    return l;
}

LignesStat StatNationalites(const std::vector<EleveStat>& eleves)
{
    return parGroupe(eleves, &EleveStat::nationalite, QStringLiteral("Nationalité(s) des élèves :"), [](const Groupe& g) {
        return Dix + QStringLiteral("Nationalité ") + g.cle + QStringLiteral(" : ") + n(g.nombre)
            + QStringLiteral(" enfant(s)");
    });
}

// The codes are ordered as text, since ordonnes compares the string form of the values: 10000
// comes before 9000.
LignesStat StatCodesPostaux(const std::vector<EleveStat>& eleves)
{
    return parGroupe(eleves, &EleveStat::codePostal, QStringLiteral("Code postaux des communes d'origine des élèves :"),
                     [](const Groupe& g) { return Dix + g.cle + QStringLiteral(" : ") + n(g.nombre) + QStringLiteral(" enfant(s)"); });
}

// Towns are grouped on their exact spelling, so "Lyon" and "LYON" get a line each, though they
// sort as equals.
LignesStat StatCommunes(const std::vector<EleveStat>& eleves)
{
    return parGroupe(eleves, &EleveStat::ville, QStringLiteral("Communes d'origine des élèves :"),
                     [](const Groupe& g) { return Dix + g.cle + QStringLiteral(" : ") + n(g.nombre) + QStringLiteral(" enfant(s)"); });
}

// Ends without a blank line, unlike the other pupil sections; the report puts it last.
LignesStat StatElecteurs(const std::vector<EleveStat>& eleves)
{
    if (eleves.empty())
        return {};
    const long long c = std::count_if(eleves.begin(), eleves.end(), [](const EleveStat& e) { return e.electeur; });
    return {ligne(QStringLiteral("Nombre d'électeurs dans l'école :")),
            ligne(Dix + QStringLiteral("Nombre total d'électeurs : ") + n(c))};
}

// Makes the name of the statistics database from the school code, or gives an empty text when the
// code cannot serve as a file name. CodeDeLEcole relies on that empty result to ask for the code
// again.
QString NomBaseStatistiques(const QString& code)
{
    // Positions count from 1 and step over the blanks of the typed form: "2 079 0001 Z" gives
    // "079", "0001" and "Z", hence "0790001Z.mdb". The leading digit is not used, and the same
    // code typed without blanks would give another name.
    const QString nom = vb::Mid(code, 3, 3) + vb::Mid(code, 7, 4) + vb::Mid(code, 12, 1);
    if (nom.isEmpty() || nom.contains(QStringLiteral("..")))
        return {};
    // The name is joined to the data folder by the caller, so path separators, characters Windows
    // refuses in file names and control characters reject the whole code rather than being taken
    // out.
    for (const QChar c : nom)
        if (QStringLiteral("\\/:*?\"<>|").contains(c) || c.unicode() < 32)
            return {};
    return nom + QStringLiteral(".mdb");
}
