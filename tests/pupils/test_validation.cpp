// What validation does to the texts of the record panel before it writes the row.
#include "pupils/record/validation.h"
#include <gtest/gtest.h>

namespace {

// The keys of the boxes are accented too, so they must be decoded in the same way as the texts for
// the lookups to find them.
QString u(const char* s)
{
    return QString::fromUtf8(s);
}

} // namespace

TEST(TextesValidation, EmptyBoxesReceiveTheirDefaults)
{
    // Every box of the table, empty: each gets its own default.
    TextesFiche textes;
    // The keys come from the table of defaults itself, so a box added there takes part in the test
    // at once.
    for (const DefautBoite& d : DefautsFiche())
        textes.insert(u(d.boite), QString());
    CompleteFiche(textes);
    // The defaults are compared exactly: "cours" has no final point, "département" has a blank
    // after its zero, and several boxes receive a single blank.
    const struct {
        const char* boite;
        const char* attendu;
    } cas[] = {
        {"sexe", "n.c."},         {"Lieu", "n.c."},          {"département", "0 "},   {"Nationalité", "Française"},
        {"classe", "n.c."},       {"enseignant", "n.c."},    {"cours", "n.c"},        {"assurance", "n.c."},
        {"contrat", "n.c."},      {"type_responsable", " "}, {"Nom_Responsable", "n.c."}, {"Ter_responsable", " "},
        {"code_postal", "n.c."},  {"Ville", "n.c."},         {"telephone", "n.c."},   {"urgence", "n.c."},
        {"telephone_urg", "n.c."}, {"medecin", "n.c."},      {"AdrMéd", "n.c."},      {"TravPère", "n.c."},
        {"TravMère", "n.c."},     {"prof_pere", "n.c."},     {"nourrice", " "},       {"Champ1", " "},
        {"CHAMP2", " "},          {"Champ3", " "},           {"Champ4", " "},         {"Accompa", " "},
        {"Prof_mere", "n.c."},
    };
    // Fails when the table of defaults gains or loses a box without its row here, or if
    // CompleteFiche adds a key of its own.
    ASSERT_EQ(textes.size(), qsizetype(std::size(cas)));
    for (const auto& c : cas)
        EXPECT_EQ(textes.value(u(c.boite)), u(c.attendu)) << c.boite;
}

TEST(TextesValidation, OnlyTheExactlyEmptyTextIsEmpty)
{
    TextesFiche textes{{u("contrat"), u(" ")},
                       {u("Lieu"), u("Lyon")},
                       {u("classe"), u("  ")},
                       {u("nom"), QString()},
                       {u("prénom"), QString()},
                       {u("ordre"), QString()}};
    CompleteFiche(textes);
    // "contrat" and "classe" both have the default "n.c.", so these blanks would be replaced if
    // the emptiness test trimmed the text first.
    EXPECT_EQ(textes.value(u("contrat")), u(" "));
    EXPECT_EQ(textes.value(u("Lieu")), u("Lyon"));
    EXPECT_EQ(textes.value(u("classe")), u("  "));
    // The name and first name get no default: the write refuses them empty. Other boxes have none.
    EXPECT_EQ(textes.value(u("nom")), QString());
    EXPECT_EQ(textes.value(u("prénom")), QString());
    EXPECT_EQ(textes.value(u("ordre")), QString());
}

TEST(TextesValidation, CodesNamesAndMails)
{
    // Three rules meet here. A parent's code becomes 99 when empty or blank, but " 43 " keeps its
    // blanks. A parent's name is trimmed and put in capitals, accents included, only when capitals
    // are asked for. A mail address is trimmed in both modes and keeps its case.
    const struct {
        const char* boite;
        const char* avant;
        const char* apres;
        const char* apresSansCapitales; // enrolpad leaves the parents' names as typed
    } cas[] = {
        {"Num_pere", "", "99", "99"},
        {"Num_pere", "   ", "99", "99"},
        {"Num_mere", "43", "43", "43"},
        {"Num_mere", " 43 ", " 43 ", " 43 "},
        {"NomPere", "  dupont  ", "DUPONT", "  dupont  "},
        {"NomMere", "   ", "", "   "},
        {"NomMere", "", "", ""},
        {"NomMere", "Élise d'Aubert", "ÉLISE D'AUBERT", "Élise d'Aubert"},
        {"mail_enf", "  Lea@Ecole.fr ", "Lea@Ecole.fr", "Lea@Ecole.fr"},
        {"mail_resp", "  ", "", ""},
    };
    for (const auto& c : cas) {
        for (const bool capitales : {true, false}) {
            // A new map for each mode, because CompleteFiche changes the texts in place and the
            // second pass must start from what was typed.
            TextesFiche textes{{u(c.boite), u(c.avant)}};
            CompleteFiche(textes, capitales);
            EXPECT_EQ(textes.value(u(c.boite)), u(capitales ? c.apres : c.apresSansCapitales))
                << c.boite << " '" << c.avant << "' " << capitales;
        }
    }
}

TEST(TextesValidation, Standing)
{
    // Only the exact texts "10" and "11" survive; everything else becomes "0", even " 10", as
    // nothing is trimmed. A struck-off pupil's "2" also becomes "0", which puts him back on the
    // roll.
    const struct {
        const char* avant;
        const char* apres;
    } cas[] = {{"0", "0"}, {"1", "0"}, {"2", "0"}, {"10", "10"}, {"11", "11"}, {"", "0"}, {" 10", "0"}, {"12", "0"}};
    for (const auto& c : cas)
        EXPECT_EQ(SelectionValidee(u(c.avant)), u(c.apres)) << c.avant;
}

TEST(TextesValidation, LevelAndBirthDate)
{
    // "n.c." is the default given to an empty "classe", and a pupil at that level keeps the
    // category he had.
    EXPECT_FALSE(NiveauAClasser(u("n.c.")));
    EXPECT_TRUE(NiveauAClasser(u("CP")));
    EXPECT_TRUE(NiveauAClasser(u(""))); // no default yet: CalculVitesse gives ""
    EXPECT_EQ(DateNaissanceParDefaut(), QDate(1980, 1, 1));
}
