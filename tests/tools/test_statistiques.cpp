/*
 * These tests feed small invented rolls and teacher lists to the functions that build the
 * statistics report, and compare the lines they return with exact text. Each section takes its
 * data as arguments and returns a LignesStat, which textes flattens into the strings shown in the
 * list. The cases concentrate on what goes into a count: Null against blank, letter case, padding,
 * and birth year against school year. Because lines are often checked by index, the number and
 * order of lines a section returns are part of what is tested.
 */
#include "settings/ficheclasse.h"
#include "settings/ficheenseignant.h"
#include "tools/statistiques.h"
#include <QDateTime>
#include <gtest/gtest.h>
#include <vector>

namespace {

// Indents of 10 and 17 spaces that the expected lines share; they are compared exactly, so a
// change of layout in the report shows up here.
const QString Dix = QString(10, u' ');
const QString DixSept = QString(17, u' ');

QStringList textes(const LignesStat& l)
{
    QStringList t;
    for (const LigneStat& x : l)
        t << x.elementListe();
    return t;
}

// With the defaults, the birth date is a Null variant and not an invalid date, which is how a
// pupil without one is represented.
EleveStat eleve(const QVariant& classe, const QVariant& naissance = {}, bool retard = false)
{
    EleveStat e;
    e.classe = classe;
    e.naissance = naissance;
    e.retard = retard;
    return e;
}

// Groups in the query's order: Nulls skipped, keys trimmed and compared exactly, an empty or
// blank key a group of its own, case-different keys apart.
TEST(Statistiques, RunGrouping)
{
    // Of the eight pupils, two have a Null class and are left out. "CP" and "CP " merge into 2
    // with 1 behind at school, the two CE1 give the same, and the empty and blank classes form one
    // nameless group of 2, which sorts first.
    const std::vector<EleveStat> eleves = {
        eleve(QStringLiteral("CP")),  eleve(QVariant()),           eleve(QStringLiteral("CP "), {}, true),
        eleve(QStringLiteral("CE1")), eleve(QStringLiteral("")),   eleve(QStringLiteral("   ")),
        eleve(QVariant()),            eleve(QStringLiteral("CE1"), {}, true),
    };
    EXPECT_EQ(textes(StatNiveaux(eleves)),
              (QStringList{QStringLiteral("Nombre d'enfants par niveau :"),
                           Dix + QStringLiteral("Niveau :  2 enfant(s)."),
                           Dix + QStringLiteral("Niveau CE1:  2 enfant(s) dont  1 avec un retard scolaire."),
                           Dix + QStringLiteral("Niveau CP:  2 enfant(s) dont  1 avec un retard scolaire."),
                           QStringLiteral(" ")}));
    // The sort takes letter case as equal; the counts do not, and never split one value.
    const std::vector<EleveStat> casses = {eleve(QStringLiteral("CP")), eleve(QStringLiteral("cp")),
                                           eleve(QStringLiteral("CP"))};
    // CP, cp, CP tie in the sort and may stay interleaved. Starting a new group at each change of
    // value would print three lines; the expected result is CP with 2, then cp with 1.
    EXPECT_EQ(textes(StatNiveaux(casses)),
              (QStringList{QStringLiteral("Nombre d'enfants par niveau :"), Dix + QStringLiteral("Niveau CP:  2 enfant(s)."),
                           Dix + QStringLiteral("Niveau cp:  1 enfant(s)."), QStringLiteral(" ")}));
}

// A family copy writes the town in capitals: the order that ignores case and accents mixes the
// two spellings, yet each value keeps one line with its whole count, in every counting section.
TEST(Statistiques, OneLinePerValue)
{
    // Each row pairs a section with the field it counts, through a pointer to member, so one loop
    // can fill and check five sections. avant, apres and fin hold the wording around the value,
    // which varies: the first two sections end in a full stop, the others do not.
    const struct {
        LignesStat (*section)(const std::vector<EleveStat>&);
        QVariant EleveStat::*champ;
        QString avant, apres, fin;
    } sections[] = {
        {StatNiveaux, &EleveStat::classe, QStringLiteral("Niveau "), QStringLiteral(": "), QStringLiteral(".")},
        {StatParEnseignant, &EleveStat::enseignant, QStringLiteral("Classe de "), QStringLiteral(": "), QStringLiteral(".")},
        {StatNationalites, &EleveStat::nationalite, QStringLiteral("Nationalité "), QStringLiteral(" : "), QString()},
        {StatCodesPostaux, &EleveStat::codePostal, QString(), QStringLiteral(" : "), QString()},
        {StatCommunes, &EleveStat::ville, QString(), QStringLiteral(" : "), QString()},
    };
    const QString ville = QStringLiteral("Saint-Étienne"), capitales = QStringLiteral("SAINT-ÉTIENNE");
    for (const auto& s : sections) {
        std::vector<EleveStat> eleves(11);
        // Of the 11 pupils, number 1 has the capitals, 4 is Null and 7 has two trailing spaces.
        // That leaves 9 for the mixed-case spelling, the padded one included, and 1 for the
        // capitals.
        for (size_t i = 0; i < eleves.size(); ++i)
            eleves[i].*s.champ = i == 1 ? QVariant(capitales) : i == 4 ? QVariant() : QVariant(ville + QString(i == 7 ? 2 : 0, u' '));
        const QStringList t = textes(s.section(eleves));
        // The heading differs from section to section, so it is skipped here and printed on
        // failure to tell which section broke. value(0) gives an empty string if no line came
        // back.
        EXPECT_EQ(t.mid(1),
                  (QStringList{Dix + s.avant + ville + s.apres + QStringLiteral(" 9 enfant(s)") + s.fin,
                               Dix + s.avant + capitales + s.apres + QStringLiteral(" 1 enfant(s)") + s.fin,
                               QStringLiteral(" ")}))
            << t.value(0).toStdString();
    }
}

TEST(Statistiques, Sexes)
{
    // A lower case m counts as a boy, but " F" with its leading space is not recognised and joins
    // the pupil without a value: 2 + 1 + 2 = 5.
    std::vector<EleveStat> eleves(5);
    eleves[0].sexe = QStringLiteral("m");
    eleves[1].sexe = QStringLiteral(" F");
    eleves[2].sexe = QStringLiteral("F");
    eleves[3].sexe = QStringLiteral("M");
    EXPECT_EQ(textes(StatSexes(eleves)),
              (QStringList{QStringLiteral("Il y a  5 enfants,  2 garçon(s),  1 fille(s)  2 sans catégorie."),
                           QStringLiteral(" ")}));
    // Only the first pupil, "m", is kept. With nobody uncategorised, the last part of the sentence
    // disappears instead of showing 0.
    eleves.resize(1);
    EXPECT_EQ(StatSexes(eleves).front().texte, QStringLiteral("Il y a  1 enfants,  1 garçon(s),  0 fille(s)."));
}

// The flags are a string of 25 characters, 0 or 1, and are numbered from 1 in the calls: flag 5 is
// the character at index 4. Numbers must stay within 1 to 25, since the index is not checked here.
FicheEnseignant ens(const char* nom, const char* classe, std::initializer_list<int> drapeaux)
{
    FicheEnseignant f;
    f.prenom = QStringLiteral("Anne");
    f.nom = QString::fromUtf8(nom);
    f.classe = QString::fromUtf8(classe);
    f.drapeaux = QString(25, u'0');
    for (int d : drapeaux)
        f.drapeaux[d - 1] = u'1';
    return f;
}

// One table of teachers: with and without a class, the level and duty lists, the titular
// and appointment lines, and the levels of the school.
TEST(Statistiques, Enseignants)
{
    // "Sans classe" and an empty class put DURAND and PETIT among the attached teachers, while
    // ROUX, with a small s, is listed as having a class: the comparison is exact. Flag 24 gives
    // the titular line, which MARTIN and BLANC have and ROUX lacks; flag 23, set for MARTIN alone,
    // gives the permanent appointment.
    const QList<FicheEnseignant> e = {
        ens("MARTIN", "CP-CE1", {5, 6, 19, 23, 24}), ens("DURAND", "Sans classe", {21, 22}),
        ens("PETIT", "", {10, 16}),                  ens("ROUX", "sans classe", {10, 11}),
        ens("BLANC", "CLIN", {9, 24, 25}),
    };
    // Four entries, one of them blank, give the " 3 classes" of the first expected line. The
    // number comes from this list, not from the teachers, as the last check with one class and no
    // teacher shows.
    const QList<FicheClasse> classes = {{QStringLiteral("CP")}, {QStringLiteral("   ")}, {QStringLiteral("CE1")},
                                        {QStringLiteral("CLIN")}};
    // Teachers keep their given order within each of the two groups. The levels at the end are
    // merged over the teachers and follow the order of the school: CM2, from BLANC, comes before
    // CLIS, from ROUX. CLIS appears once although both ROUX and PETIT have flag 10.
    const QStringList attendu = {
        QStringLiteral(" 3 classes"),
        QStringLiteral("----------------- Enseignants de l'école :"),
        QStringLiteral(" MARTIN Anne"),
        QStringLiteral("        Classe : CP-CE1 - Niveau(x) en charge : CP, CE1"),
        DixSept + QStringLiteral("Titulaire de la classe "),
        QStringLiteral("        Catégorie : Professeur d'école"),
        QString(20, u' ') + QStringLiteral("Nomination à titre définitif"),
        QStringLiteral(" ROUX Anne"),
        QStringLiteral("        Classe : sans classe - Niveau(x) en charge : Perf./CLIS, Adapt."),
        DixSept + QStringLiteral("Non titulaire de la classe "),
        QString(20, u' ') + QStringLiteral("Nomination à titre provisoire"),
        QStringLiteral(" BLANC Anne"),
        QStringLiteral("        Classe : CLIN - Niveau(x) en charge : CM2, initiation"),
        DixSept + QStringLiteral("Titulaire de la classe "),
        QString(20, u' ') + QStringLiteral("Nomination à titre provisoire"),
        QString(),
        QStringLiteral("Enseignants rattachés à l'école :"),
        QStringLiteral(" DURAND Anne"),
        QString(20, u' ') + QStringLiteral("Nomination à titre provisoire, Travail à mi-temps"),
        QStringLiteral(" PETIT Anne"),
        QStringLiteral("        Catégorie : Psychologue Scolaire"),
        QString(20, u' ') + QStringLiteral("Nomination à titre provisoire"),
        QStringLiteral(" "),
        QStringLiteral("Niveau(x) dans l'école:"),
        QStringLiteral("       Cours préparatoire"),
        QStringLiteral("       Cours élémentaire 1ère année"),
        QStringLiteral("       Cours moyen 2ème année"),
        QStringLiteral("       Classe de CLIS"),
        QStringLiteral("       Classe d'adaptation"),
        QStringLiteral("       Classe d'initiation (CLIN)"),
        QStringLiteral(" "),
    };
    EXPECT_EQ(textes(StatEnseignants(classes, e)), attendu);
    // Nothing at all: the singular, the headings and no level.
    EXPECT_EQ(textes(StatEnseignants({}, {})),
              (QStringList{QStringLiteral(" 0 classe"), QStringLiteral("----------------- Enseignants de l'école :"),
                           QString(), QStringLiteral(" "), QStringLiteral("Niveau(x) dans l'école:"),
                           QStringLiteral(" ")}));
    EXPECT_EQ(StatEnseignants({{QStringLiteral("CP")}}, {}).front().texte, QStringLiteral(" 1 classe"));
}

// at() needs an index inside the list, so the size is asserted before the indexed checks of the
// next test.
QString ligneEffectif(const LignesStat& l, int index)
{
    return l.at(index).texte;
}

// The head-count routing with a school year 2004.
TEST(Statistiques, EffectifsDetailles)
{
    // Only the year of birth varies; day and month are fixed at 1 June.
    const auto ne = [](const char* niveau, int annee) {
        return eleve(QString::fromUtf8(niveau), QDate(annee, 6, 1));
    };
    // With 2004, the normal birth year for MS is 1999, and one year earlier for each level above:
    // 1998 for GS, 1996 for CE1, 1993 for CM2. The last four pupils test the edges: "ms" in small
    // letters, a Perf./CLIS pupil, one without a birth date and one without a class.
    const std::vector<EleveStat> eleves = {
        ne("MS", 1999), ne("MS", 2001), ne("MS", 1996), ne("MS", 1995), ne("Adapt.", 1993), ne("Adapt.", 1985),
        ne("Adapt.", 1997), ne("CM2", 1990), ne("CM2", 1989), ne("TPS", 2002), ne("PS", 1990), ne("CLIN", 1998),
        ne("ms", 1999), ne("Perf./CLIS", 1995), eleve(QStringLiteral("MS")), eleve(QVariant(), QDate(1999, 1, 1)),
    };
    const LignesStat l = StatEffectifsDetailles(eleves, 2004);
    // Three opening lines, seven levels of 7 lines, one heading, 14 special education lines and a
    // closing line make 68. The size does not depend on the pupils, which is what lets the checks
    // below use fixed indexes.
    ASSERT_EQ(l.size(), 3 + 7 * 7 + 1 + 14 + 1);
    // The first block has a total and no split by age: TPS 2002 and PS 1990 are its 2.
    EXPECT_EQ(ligneEffectif(l, 2), DixSept + QStringLiteral("Total :  2"));
    // MS: total 2, 2 years ahead 1, normal 1.
    EXPECT_EQ(ligneEffectif(l, 3), QStringLiteral("..........Moyenne Section................."));
    // The pupil entered as "ms" and the MS pupil without a birth date are not in this total, and
    // those born in 1996 and 1995 are too late for the level.
    EXPECT_EQ(ligneEffectif(l, 4), DixSept + QStringLiteral("Total :  2"));
    EXPECT_EQ(ligneEffectif(l, 5), DixSept + QStringLiteral("2 ans d'avance :  1"));
    EXPECT_EQ(ligneEffectif(l, 7), DixSept + QStringLiteral("Année normale :  1"));
    // Adaptation: MS (MS born 1996), CE1 (Adapt. 1993), CM2 (Adapt. 1985 and CM2 1990).
    const int adaptation = 3 + 7 * 7 + 1;
    EXPECT_EQ(ligneEffectif(l, adaptation - 1), QStringLiteral("..........Enseignement spécialisé............"));
    // Born in 1996, three years before the normal 1999, the MS pupil moves to adaptation. The one
    // born in 1995, four years behind, does not add to this row.
    EXPECT_EQ(ligneEffectif(l, adaptation), DixSept + QStringLiteral("Adaptation Niveau MS, + 2 ans de retard :  1"));
    EXPECT_EQ(ligneEffectif(l, adaptation + 3), DixSept + QStringLiteral("Adaptation Niveau CE1, + 2 ans de retard :  1"));
    EXPECT_EQ(ligneEffectif(l, adaptation + 6), DixSept + QStringLiteral("Adaptation Niveau CM2, + 2 ans de retard :  2"));
    // The CLIS rows follow the seven adaptation rows, so GS is at 7 + 1. The Perf./CLIS pupil born
    // in 1995 is three years behind the 1998 of GS.
    EXPECT_EQ(ligneEffectif(l, adaptation + 8), DixSept + QStringLiteral("CLIS niveau GS, + 2 ans de retard :  1"));
    EXPECT_EQ(ligneEffectif(l, l.size() - 1), QString());
    // The closing line has empty text but is not flagged blanche, so the flag cannot be deduced
    // from the text.
    EXPECT_FALSE(l.back().blanche);
    // CM2: born 1990 to adaptation, 1989 nowhere.
    EXPECT_EQ(ligneEffectif(l, 3 + 6 * 7 + 1), DixSept + QStringLiteral("Total :  0"));
}

TEST(Statistiques, CodesAndNames)
{
    struct Cas {
        const char* code;
        const char* nom;
    };
    // The name is taken from fixed positions: three characters from the third, four from the
    // seventh and the twelfth. "2 079 0001 Z" gives 079, 0001 and Z; without the spaces,
    // "0790001V" gives 900, then 1V, hence 9001V. Whatever follows the twelfth is ignored. Nothing
    // to take, or characters such as / and : that do not belong in a file name, gives an empty
    // name.
    const std::vector<Cas> cas = {
        {"2 079 0001 Z", "0790001Z.mdb"}, {"2 079 0001 Z et la suite", "0790001Z.mdb"},
        {"0790001V", "9001V.mdb"},       {"12", ""},
        {"1 ../ ..x. Z", ""},            {"1 a:b c/de Z", ""},
    };
    for (const Cas& c : cas) {
        SCOPED_TRACE(c.code);
        EXPECT_EQ(NomBaseStatistiques(QString::fromUtf8(c.code)), QString::fromUtf8(c.nom));
    }
}

// Every section on an empty roll.
TEST(Statistiques, EmptyRoll)
{
    const std::vector<EleveStat> aucun;
    EXPECT_EQ(textes(StatSexes(aucun)),
              (QStringList{QStringLiteral("Il n'y a actuellement aucun enfant d'inscrit."), QStringLiteral(" ")}));
    // These sections return no line at all for an empty roll, not even their heading, whereas the
    // detailed head count below keeps its full 68 lines with zeros.
    for (const auto& section : {StatNiveaux, StatParEnseignant, StatAnneesNaissance, StatServices, StatNationalites,
                                StatCodesPostaux, StatCommunes, StatElecteurs})
        EXPECT_TRUE(section(aucun).isEmpty());
    const LignesStat l = StatEffectifsDetailles(aucun, 2004);
    EXPECT_EQ(l.size(), 3 + 7 * 7 + 1 + 14 + 1);
    EXPECT_EQ(l.at(2).texte, DixSept + QStringLiteral("Total :  0"));
}

TEST(Statistiques, Header)
{
    // Thirteen records of 50 spaces, of which three are filled. The blank ones leave no gap in the
    // header, and the others are trimmed. Without any record, just the separator, the date line
    // and the closing separator remain.
    QStringList parascol(13, QString(50, u' '));
    parascol[0] = QStringLiteral("  Ecole Jules Ferry  ");
    parascol[1] = QStringLiteral("Maternelle et élémentaire");
    parascol[11] = QStringLiteral(" ecole@exemple.fr ");
    EXPECT_EQ(textes(EnteteStatistiques(parascol, QDate(2026, 3, 9))),
              (QStringList{QStringLiteral("Ecole Jules Ferry"), QStringLiteral("Maternelle et élémentaire"),
                           QStringLiteral("ecole@exemple.fr"), QStringLiteral(" "),
                           QStringLiteral("Statistiques à la date du 09/03/2026"), QStringLiteral(" ")}));
    // A file shorter than 13 records reads its missing records as blank.
    EXPECT_EQ(EnteteStatistiques({}, QDate(2026, 3, 9)).size(), 3);
}

} // namespace
