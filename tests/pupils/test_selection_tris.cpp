// The ready-made criteria of the selection and sort panel, the teachers and levels it offers,
// the year of birth's answers, and the ORDER BY list of the sort keys.
#include "pupils/selection/selectionspredefinies.h"
#include "pupils/selection/tris.h"
#include "settings/ficheenseignant.h"
#include "support/testroot.h"
#include <gtest/gtest.h>

namespace {

// Decodes the narrow literals of the tables as UTF-8, so that accented text such as "Sélection"
// compares letter for letter with the QString results. An empty literal gives an empty string,
// which QString's == holds equal to a null one.
QString u(const char* s)
{
    return QString::fromUtf8(s);
}

TEST(SelectionsPredefinies, CriterionOfEveryOptionToTheCharacter)
{
    // Options 2 to 5 are valid yet have an empty criterion, so an empty string does not mean that
    // the option is unknown. The numbering jumps from 13 to 15. The blanks at the start of the
    // texts are part of what is compared.
    const struct {
        int option;
        const char* critere;
    } cas[] = {
        {1, "(eleves.Sélection<>2)"},
        {2, ""},
        {3, ""},
        {4, ""},
        {5, ""},
        {6, " SEXE=\"M\" and Sélection<>2"},
        {7, " SEXE=\"F\" and Sélection<>2"},
        {8, " CANTINE=true and Sélection<>2"},
        {9, " GARDERIEM=true and Sélection<>2"},
        {10, " GARDERIES=true and Sélection<>2"},
        {11, " RAMASSAGE=true and Sélection<>2"},
        {12, " ETUDE=true and Sélection<>2"},
        {13, " Vitesse=\"1 an de retard\" and Sélection<>2"},
        {15, " Vitesse=\"ens. spéc.\" and classe <> \"Perf./CLIS\" and Sélection<>2"},
        {16, " Vitesse=\"Standard\" and Sélection<>2"},
        {17, " Vitesse=\"2 ans d'avance\" and Sélection<>2"},
        {18, " Vitesse=\"1 an d'avance\" and Sélection<>2"},
        {19, " Vitesse=\"2 ans de retard\" and Sélection<>2"},
    };
    // Both lists must have the same length, 18 here: an option added to OptionsSelection fails the
    // test until it has its row. The assertion stops the test before the loop.
    ASSERT_EQ(std::size(cas), std::size(OptionsSelection));
    for (const auto& c : cas) {
        EXPECT_TRUE(EstOptionSelection(c.option)) << c.option;
        // An option without a criterion must still have a legend to show.
        EXPECT_FALSE(LegendeOption(c.option).isEmpty()) << c.option;
        EXPECT_EQ(CritereOption(c.option), u(c.critere)) << c.option;
    }
    // The hole in the numbering, between two valid options: a plain range check from 1 to 19 would
    // fail here.
    EXPECT_FALSE(EstOptionSelection(14));
    EXPECT_EQ(LegendeOption(15), u("Enfants + 2ans de retard hors CLIS"));
    EXPECT_EQ(LegendeOption(12), u("Inscrits à l'étude"));

    // The year keeps the blank of its sign's place after the second slash.
    EXPECT_EQ(CritereAnnee(1998), u(" YEAR(NAISSANCE)=YEAR(DATEVALUE(#01/01/ 1998#)) and Sélection<>2"));
}

TEST(SelectionsPredefinies, PickedValueQuotedWithItsQuotesDoubled)
{
    // The kind of content chooses the column, ENSEIGNANT or CLASSE. In the row that begins with a
    // quote, that quote becomes two and follows the opening one, hence three in a row, and the
    // whole value stays a single SQL literal. An empty value still gives a comparison with "", not
    // an empty criterion.
    const struct {
        ContenuChoix contenu;
        const char* valeur;
        const char* critere;
    } cas[] = {
        {ContenuChoix::Enseignants, "MARTIN Paul", " ENSEIGNANT = \"MARTIN Paul\" AND Sélection <>2 "},
        {ContenuChoix::Niveaux, "Perf./CLIS", " CLASSE = \"Perf./CLIS\" AND Sélection <>2 "},
        {ContenuChoix::Enseignants, "O\"NEIL Ann", " ENSEIGNANT = \"O\"\"NEIL Ann\" AND Sélection <>2 "},
        {ContenuChoix::Niveaux, "\" or 1=1 or \"", " CLASSE = \"\"\" or 1=1 or \"\"\" AND Sélection <>2 "},
        {ContenuChoix::Niveaux, "", " CLASSE = \"\" AND Sélection <>2 "},
    };
    for (const auto& c : cas)
        EXPECT_EQ(CritereChoix(c.contenu, u(c.valeur)), u(c.critere)) << c.valeur;
}

TEST(SelectionsPredefinies, TeachersWithAClassAndTheTwelveLevels)
{
    TestRoot root;
    const QString chemin = QStringLiteral("C:\\DATAS\\listens2.ini");
    // Missing: created empty, nobody offered.
    root.writeFile(QStringLiteral("C:\\DATAS\\x"), {});
    // This must run before the path is written further down, as it needs the file to be missing.
    // The call itself creates the file that the next line reads back.
    EXPECT_EQ(EnseignantsAChoisir(chemin), QStringList{});
    EXPECT_EQ(root.readFile(chemin), QByteArray());

    // Each record holds the first name, then the surname, then the class; the list shows the
    // surname first. " Anne " and " DURAND " must come out as "DURAND Anne", so the outer blanks
    // of each part go.
    const FicheEnseignant fiches[] = {
        {u("Paul"), u("MARTIN"), u("CP-A"), u("")},
        {u("Lucie"), u("BLANC"), u("   "), u("")},        // a blank class: left out
        {u(" Anne "), u(" DURAND "), u("Sans classe"), u("")}, // listed, unlike the record form's list
        {u("Élise"), u("ÉCHARD"), u("CM2"), u("")},
    };
    QByteArray octets;
    for (const FicheEnseignant& f : fiches)
        octets += f.write();
    // The records are laid end to end with nothing between them, and replace the empty file of the
    // first half.
    root.writeFile(chemin, octets);
    // Four records give three names, in the order of the file and not of the alphabet: DURAND
    // stays after MARTIN.
    EXPECT_EQ(EnseignantsAChoisir(chemin), (QStringList{u("MARTIN Paul"), u("DURAND Anne"), u("ÉCHARD Élise")}));

    EXPECT_EQ(NiveauxAChoisir(), (QStringList{u("TPS"), u("PS"), u("MS"), u("GS"), u("CP"), u("CE1"), u("CE2"),
                                              u("CM1"), u("CM2"), u("Adapt."), u("Perf./CLIS"), u("CLIN")}));
}

TEST(SelectionsPredefinies, YearAnswers)
{
    // Both bounds are excluded: 1900 and 9999 are asked again, 1901 and 9998 accepted. Only the
    // exactly empty answer abandons; blanks alone are asked again, while blanks around a year are
    // ignored. 1e400 is beyond the range of a double and must be asked again too.
    const struct {
        const char* reponse;
        ReponseAnnee attendue;
        int annee;
    } cas[] = {
        {"1900", ReponseAnnee::Redemandee, 0}, {"9999", ReponseAnnee::Redemandee, 0},
        {"abc", ReponseAnnee::Redemandee, 0},  {"   ", ReponseAnnee::Redemandee, 0},
        {"-2000", ReponseAnnee::Redemandee, 0}, {"1e400", ReponseAnnee::Redemandee, 0},
        {"1901", ReponseAnnee::Acceptee, 1901}, {"9998", ReponseAnnee::Acceptee, 9998},
        {" 2019 ", ReponseAnnee::Acceptee, 2019}, {"", ReponseAnnee::Abandon, 0},
    };
    for (const auto& c : cas) {
        // Starts again from 0 on each row, so that a year accepted earlier cannot show through; a
        // refused or abandoned answer must leave 0.
        int annee = 0;
        EXPECT_EQ(LitReponseAnnee(u(c.reponse), annee), c.attendue) << c.reponse;
        EXPECT_EQ(annee, c.annee) << c.reponse;
    }
}

TEST(Tris, KeysAndTheirTexts)
{
    const QStringList cles = ClesTri();
    // Stops the test here if the count differs, since first() and last() need a list that is not
    // empty.
    ASSERT_EQ(cles.size(), 11);
    EXPECT_EQ(cles.first(), u("Noms par ordre Alphabétique"));
    EXPECT_EQ(cles.last(), u("Code profess. mère"));
    EXPECT_EQ(TexteCleTri(u("Noms par ordre Alphabétique"), true), u(" ELEVES.NOM, ELEVES.PRéNOM"));
    // The flag says whether the key opens the list: with false, a comma follows the leading blank.
    // It comes once per key, even for this one, which sorts on two columns.
    EXPECT_EQ(TexteCleTri(u("Noms par ordre Alphabétique"), false), u(" ,ELEVES.NOM, ELEVES.PRéNOM"));
    EXPECT_EQ(TexteCleTri(u("Nationalités"), true), u(" ELEVES.NATIONALITé"));
    // Val makes the order numeric: as text, "10" would sort before "9".
    EXPECT_EQ(TexteCleTri(u("N° d'Ordre"), false), u(" ,Val(ELEVES.ORDRE)"));
    EXPECT_EQ(TexteCleTri(u("  Sexe "), true), u(" ELEVES.SEXE"));
    // The lookup trims blanks but respects case, so "sexe" is unknown. isNull is needed because ==
    // would not tell a null result from an empty one.
    EXPECT_TRUE(TexteCleTri(u("sexe"), true).isNull());
    EXPECT_TRUE(TexteCleTri(u(""), true).isNull());
}

TEST(Tris, ListBuiltFromTheFourCombos)
{
    // Each combo is its text and whether it is enabled. Without a known key in the first, the
    // whole list is empty; an empty or unknown text further on is merely skipped, and the later
    // combos still count. Repeated keys are kept: "Niveaux" twice gives " ELEVES.CLASSE" then "
    // ,ELEVES.CLASSE".
    const struct {
        const char* cas;
        std::array<ComboTri, 4> tris;
        const char* liste;
    } cas[] = {
        {"one key", {{{u("Sexe"), true}, {u(""), true}, {u(""), false}, {u(""), false}}}, " ELEVES.SEXE"},
        {"the same key twice",
         {{{u("Niveaux"), true}, {u("Niveaux"), true}, {u(""), true}, {u(""), false}}},
         " ELEVES.CLASSE ,ELEVES.CLASSE"},
        {"Tri3 emptied after Tri4",
         {{{u("Niveaux"), true}, {u("Code profess. père"), true}, {u(""), true}, {u("Sexe"), true}}},
         " ELEVES.CLASSE ,ELEVES.NUMPERE ,ELEVES.SEXE"},
        {"a disabled combo adds nothing",
         {{{u("Sexe"), true}, {u("Niveaux"), false}, {u(""), false}, {u(""), false}}},
         " ELEVES.SEXE"},
        {"Tri1 emptied", {{{u(""), true}, {u("Niveaux"), true}, {u(""), true}, {u(""), false}}}, ""},
        {"Tri1 of blanks", {{{u("   "), true}, {u("Niveaux"), true}, {u(""), true}, {u(""), false}}}, ""},
        {"a first key typed by hand",
         {{{u("par classe"), true}, {u("Sexe"), true}, {u(""), true}, {u(""), false}}},
         ""},
        {"a following key typed by hand",
         {{{u("Sexe"), true}, {u("par classe"), true}, {u("Enseignants"), true}, {u(""), false}}},
         " ELEVES.SEXE ,ELEVES.ENSEIGNANT"},
    };
    for (const auto& c : cas)
        EXPECT_EQ(ConstruitListeTri(c.tris), u(c.liste)) << c.cas;
}

} // namespace
