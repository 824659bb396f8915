// Writes the pupils' databases of the survey scenarios (tests/scenarios/perlin2001/survey*.root).
// Run by hand when the pupils' table changes, with PERLINOR_SCENARIO_DATA naming a folder:
//   test_maintenance --gtest_also_run_disabled_tests --gtest_filter='DonneesEnquete.*'
// then copy <folder>/C/ELEVES2000.MDB into the root's data folder as eleves2000.mdb.
#include "db/database.h"
#include "pupils/scenariodata.h"
#include <gtest/gtest.h>

namespace {

const QString Ajout = QStringLiteral("INSERT INTO eleves (Nom, Prénom, Nationalité, Enseignant, Classe, cours, Ville, "
                                     "Code_Postal, Sélection) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?)");

} // namespace

// survey_button and survey_menu: three pupils on the roll, each with something to mend, and
// one struck off.
TEST(DonneesEnquete, DISABLED_EcritEleves)
{
    auto base = baseScenario();
    if (!base)
        GTEST_SKIP() << "PERLINOR_SCENARIO_DATA is not set";
    base->execute(Ajout, {QStringLiteral("DUPONT"), QStringLiteral("Jean"), QStringLiteral("française"),
                          QStringLiteral("DURAND Anne"), QStringLiteral("CP"), QStringLiteral("CP-A"),
                          QStringLiteral(" lyon "), QStringLiteral(""), 0});
    base->execute(Ajout, {QStringLiteral("MARTIN"), QStringLiteral("Léa"), QStringLiteral("Belge"),
                          QStringLiteral("Moreau Luc"), QStringLiteral("CM1"), QStringLiteral("CP-A"),
                          QStringLiteral("Lyon"), QStringLiteral("69001"), 10});
    base->execute(Ajout, {QStringLiteral("PETIT"), QStringLiteral("Zoé"), QVariant(), QStringLiteral("DURAND Anne"),
                          QStringLiteral("ce1"), QStringLiteral("CP-A"), QStringLiteral("Villeurbanne"),
                          QStringLiteral("n.c."), 1});
    base->execute(Ajout, {QStringLiteral("LEROY"), QStringLiteral("Paul"), QStringLiteral("Suisse"),
                          QStringLiteral("X"), QStringLiteral("zz"), QVariant(), QStringLiteral("nice"),
                          QStringLiteral("n.c."), 2});
    base->close();
}

// survey_struck_off: the pupils of the table are all struck off.
TEST(DonneesEnquete, DISABLED_EcritElevesRayes)
{
    auto base = baseScenario();
    if (!base)
        GTEST_SKIP() << "PERLINOR_SCENARIO_DATA is not set";
    base->execute(Ajout, {QStringLiteral("LEROY"), QStringLiteral("Paul"), QStringLiteral("Suisse"),
                          QStringLiteral("X"), QStringLiteral("zz"), QVariant(), QStringLiteral("nice"),
                          QStringLiteral("n.c."), 2});
    base->close();
}
