// The record panel's family, nationality and level rules, and the teacher
// lookup, without the form.
#include "pupils/record/fichierseleves.h"
#include "pupils/record/reglesfiche.h"
#include "settings/ficheenseignant.h"
#include "support/testroot.h"
#include <QDir>
#include <gtest/gtest.h>

namespace {

// Stands for "no answer" from TerminaisonCivilite. It cannot be the empty string, because an empty
// ending is a real answer: "M" must clear the ending, while "Mm" must leave it as it is.
const QString Aucune = QStringLiteral("<inchangée>");

// Flattens the optional into one string, so that a single column of the table can tell the three
// outcomes apart: no answer, an empty ending, and an ending to write.
QString terminaison(const QString& civilite)
{
    return TerminaisonCivilite(civilite).value_or(Aucune);
}

} // namespace

TEST(ReglesFiche, AgreementEndingOfTheCivility)
{
    const struct {
        const char* civilite;
        QString attendue;
    } cas[] = {
        // "Mme" typed one letter at a time: empty, unchanged, "e".
        {"M", QString()},
        {"Mm", Aucune},
        {"Mme", QStringLiteral("e")},
        {" Mlle ", QStringLiteral("e")},
        {"mlle", Aucune}, // letter case counts
        {"M.", QString()},
        {"", QString()},
        {" ", QString()},
        {"M.Mme", QStringLiteral("s")},
        {"MMme", QStringLiteral("s")},
        {"Dr", Aucune},
        {"M. et Mme", Aucune},
    };
    for (const auto& c : cas)
        EXPECT_EQ(terminaison(QString::fromUtf8(c.civilite)), c.attendue) << c.civilite;
}

// A plain nationality gives no group and is stored as it is. A group gives a prefix and a
// question, and the answer to that question is then joined to the prefix by NationaliteDeGroupe.
TEST(ReglesFiche, NationalityOfAGroup)
{
    EXPECT_FALSE(GroupeDeNationalite(QStringLiteral("Turque")));
    EXPECT_FALSE(GroupeDeNationalite(QStringLiteral("Française")));
    const auto africaine = GroupeDeNationalite(QStringLiteral("Autre Africaine"));
    // Stops the test here when there is no group, since the next lines dereference the optional.
    ASSERT_TRUE(africaine);
    EXPECT_EQ(africaine->prefixe, QStringLiteral("(1)-"));
    EXPECT_EQ(africaine->question, QStringLiteral("Entrez la Nationalité africaine"));
    EXPECT_EQ(GroupeDeNationalite(QStringLiteral("Autres"))->prefixe, QStringLiteral("(4)-"));
    // The prefix takes 4 of the 30 characters kept, which leaves 26 for the answer: 28 typed lose
    // their last two. An empty answer falls back to "Française", and that exact spelling goes
    // without the prefix, whereas "française" gets it.
    const struct {
        const char* reponse;
        const char* attendue;
    } cas[] = {
        {"Malienne", "(1)-Malienne"},
        {"Française", "Française"},
        {"française", "(1)-française"},
        {"", "Française"},
        {"Centrafricaine-Tchadienne-Ma", "(1)-Centrafricaine-Tchadienne-"}, // 28 typed: 30 kept
        {"Centrafricaine-Tchadienne-", "(1)-Centrafricaine-Tchadienne-"},   // 26: whole
    };
    for (const auto& c : cas)
        EXPECT_EQ(NationaliteDeGroupe(QStringLiteral("(1)-"), QString::fromUtf8(c.reponse)),
                  QString::fromUtf8(c.attendue))
            << c.reponse;
    EXPECT_EQ(ItemsNationalite().size(), 12);
    EXPECT_EQ(ItemsNationalite().last(), QStringLiteral("Autres"));
}

// Cleaning starts only above 25 UTF-16 units: separators go first, then the last 25 units are
// kept. The 36 characters of the second case leave 30 digits, so the first five, "04780", are
// dropped.
TEST(ReglesFiche, TelephoneCleanUp)
{
    const struct {
        const char* tape;
        const char* garde;
    } cas[] = {
        {"04 78 00 00 00 - 06 11 22 33 44", "04780000000611223344"},           // 31 characters
        {"0478000000 / 0611223344 / 0700112233", "0000006112233440700112233"}, // 36: the last 25 digits
        {"04 78 00 00 00", "04 78 00 00 00"},                                  // 14: as typed
        {"1234567890123456789012345", "1234567890123456789012345"},            // 25: as typed
        {"04.78.00.00.00.06.11.22.33", "047800000006112233"},                  // 26: separators out
        {"𝄞 12345678901234567890123", "𝄞12345678901234567890123"},            // 𝄞 is two units
        {"𝄞 123456789012345678901234", "123456789012345678901234"},           // never half of it
    };
    for (const auto& c : cas)
        EXPECT_EQ(NettoieTelephone(QString::fromUtf8(c.tape)), QString::fromUtf8(c.garde)) << c.tape;
}

TEST(ReglesFiche, CodeOfALine)
{
    const auto& lignes = ItemsCodesProfession();
    // An assertion rather than an expectation, because first() and last() below need a list that
    // is not empty.
    ASSERT_EQ(lignes.size(), 32);
    EXPECT_EQ(CodeDeLigne(lignes.first()), QStringLiteral("99"));
    EXPECT_EQ(CodeDeLigne(QStringLiteral("42 - Professeur des écoles, instituteur et assimilé")), QStringLiteral("42"));
    EXPECT_EQ(CodeDeLigne(lignes.last()), QStringLiteral("82"));
    // An empty line, or one with nothing before its dash, gives "99", the same code as the first
    // line of the list.
    EXPECT_EQ(CodeDeLigne(QString()), QStringLiteral("99"));
    EXPECT_EQ(CodeDeLigne(QStringLiteral("  - rien")), QStringLiteral("99"));
}

// Each level has a fixed place in the string, counted from 1: the first nine are TPS to CM2, the
// tenth is "Adapt.", the eleventh "Perf./CLIS" and the twenty-fifth "CLIN". A string that stops
// early sets none of the later places, so "000011" gives just CP and CE1.
TEST(ReglesFiche, LevelsOfAFlagString)
{
    const struct {
        const char* drapeaux;
        QStringList niveaux;
    } cas[] = {
        {"0000000001100000000000001", {"Perf./CLIS", "Adapt.", "CLIN"}}, // 10 and 11: CLIS first
        {"000000000100000000000000", {"Adapt."}},
        {"0000000000100000000000000", {"Perf./CLIS"}},
        {"1111111110000000000000001", {"TPS", "PS", "MS", "GS", "CP", "CE1", "CE2", "CM1", "CM2", "CLIN"}},
        {"000011", {"CP", "CE1"}},
        {"000000000000000000000000", {}}, // 24 characters: no CLIN, no "1" past the end
        {"", {}},
    };
    for (const auto& c : cas)
        EXPECT_EQ(NiveauxProposes(QString::fromUtf8(c.drapeaux)), c.niveaux) << c.drapeaux;
}

// The key is the name, a blank, then the first name, in the reverse order of the arguments given
// to fiche below.
TEST(ReglesFiche, TeacherLookupInTheList)
{
    TestRoot root;
    QDir().mkpath(root.native(QStringLiteral("C:\\datas")));
    const QString liste = QStringLiteral("C:\\datas\\listens2.ini");
    // Records are built by FicheEnseignant's own write(), so the lookup is tried on what the
    // program writes and not on a layout copied into the test.
    const auto fiche = [](const char* prenom, const char* nom, const char* classe, const char* drapeaux) {
        return FicheEnseignant{QString::fromUtf8(prenom), QString::fromUtf8(nom), QString::fromUtf8(classe),
                               QString::fromUtf8(drapeaux)}
            .write();
    };
    // The records follow one another with nothing added between them. The two "ROUX Anne" differ
    // in class and flags, which shows which of them the lookup returned.
    root.writeFile(liste,
                   fiche("Anne", "ROUX", "CE1-B", "0000011") // the first of two keys
                       + fiche("Anne", "ROUX", "CM2", "000000001")
                       + fiche("Luc", "", "CP", "00001") // no name: never found
                       + fiche("Paul", "DIRECTEUR", "Sans classe",
                               "") // no class, still found
                       + fiche("Eva", "ARNAUD", "", "0001"));
    const struct {
        const char* clef;
        bool trouve;
        const char* classe;
        const char* drapeaux;
    } cas[] = {
        {"ROUX Anne", true, "CE1-B", "0000011"},
        {" Luc", false, "", ""},
        {"DIRECTEUR Paul", true, "Sans classe", ""},
        {"ARNAUD Eva", true, "", "0001"},
        {"roux Anne", false, "", ""}, // keys compare exactly
        {"MARTIN Paul", false, "", ""},
    };
    for (const auto& c : cas) {
        const auto t = TrouveEnseignant(liste, QString::fromUtf8(c.clef));
        // Presence is compared before any field is read. A mismatch ends the whole test, so the
        // keys after it are not tried.
        ASSERT_EQ(t.has_value(), c.trouve) << c.clef;
        // For a key that must not be found, the class and flags in the table are fillers and are
        // not compared.
        if (t) {
            EXPECT_EQ(t->classe, QString::fromUtf8(c.classe)) << c.clef;
            EXPECT_EQ(t->drapeaux, QString::fromUtf8(c.drapeaux)) << c.clef;
        }
    }
}
