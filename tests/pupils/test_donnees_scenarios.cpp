// Writes the pupils' database of the pupils' scenarios (tests/scenarios/perlin2001/pupils*.root).
// Run by hand when the pupils' table changes, with PERLINOR_SCENARIO_DATA naming a folder:
//   test_pupils --gtest_also_run_disabled_tests --gtest_filter='DonneesScenarios.*'
// then copy <folder>/C/ELEVES2000.MDB into each root's data folder.
#include "db/database.h"
#include "scenariodata.h"
#include <QDate>
#include <gtest/gtest.h>

// Fills the pupils' table with a small fixed set of rows, then closes the database so that the
// file can be copied. Four inserts share one parameterised statement, and a final update completes
// one of those rows, so it has to run after them. Nothing is asserted: the run is useful for the
// file it leaves, and the DISABLED_ prefix keeps it out of ordinary test runs.
TEST(DonneesScenarios, DISABLED_EcritEleves2000)
{
    auto base = baseScenario();
    // GTEST_SKIP returns from the test body, so the null pointer is never dereferenced below.
    if (!base)
        GTEST_SKIP() << "PERLINOR_SCENARIO_DATA is not set";
    // The nine values of each call bind by position, so a column added or moved here must be added
    // or moved in all four lists.
    const QString ajout = QStringLiteral("INSERT INTO eleves (Nom, Prénom, Naissance, Classe, Sélection, Vitesse, "
                                         "Retard_scol, Enseignant, cours) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?)");
    // Three pupils on the roll, one struck off; MARTIN's derived fields are out of date.
    base->execute(ajout, {QStringLiteral("MARTIN"), QStringLiteral("Paul"), QDate(2019, 6, 1), QStringLiteral("CE1"), 0,
                          QStringLiteral("2 ans de retard"), -1, QStringLiteral("ROUX Anne"), QStringLiteral("CE1-B")});
    base->execute(ajout, {QStringLiteral("DUPONT"), QStringLiteral("Marie"), QDate(2020, 2, 14), QStringLiteral("CP"), 0,
                          QStringLiteral("Standard"), 0, QStringLiteral("LEROY Marc"), QStringLiteral("CP-A")});
    base->execute(ajout, {QStringLiteral("BERNARD"), QStringLiteral("Léa"), QDate(2022, 9, 30), QStringLiteral("MS"), 0,
                          QStringLiteral("Standard"), 0, QStringLiteral("ROUX Anne"), QStringLiteral("MS-GS")});
    // Sélection is 2 here against 0 in the other rows, and the empty QVariants leave Vitesse,
    // Enseignant and cours without a value.
    base->execute(ajout, {QStringLiteral("ZIDANE"), QStringLiteral("Zoé"), QDate(2018, 1, 1), QStringLiteral("CM1"), 2,
                          QVariant(), 0, QVariant(), QVariant()});
    // The WHERE matches by surname alone, so it changes one row only while that surname stays
    // unique among the inserts. Date literals between # signs are read month first: #9/1/2025# is
    // 1 September 2025. Scolarité is the one bound value, as it holds a line break between its two
    // entries.
    base->execute(QStringLiteral(
                      "UPDATE eleves SET Ordre = '7', Sexe = 'F', Ter_élève = 'e', Lieu = 'Lyon', département = 69, "
                      "Nationalité = 'Française', inscript = #9/1/2025#, text3 = 'lea@ecole.fr', "
                      "Type_Responsable = 'Mme', Nom_Responsable = 'BERNARD Anne', Ter_Responsable = 'e', "
                      "text4 = 'anne@ecole.fr', NP = 'BERNARD', NM = 'MOREAU', électeur = True, Num_rue = '3', "
                      "adresse = 'rue des Lilas', rue = 'Le Bourg', Ville = 'LYON', Code_Postal = '69001', "
                      "Téléphone = '04 78 00 00 00', fratrie = '2', Contact_urgence = 'M. MOREAU', "
                      "Téléphone_urgence = '06 00 00 00 00', Médecin = 'Dr HOUSE', AdMéd = '1 place Bellecour', "
                      "TravPère = '04 01', TravMère = '04 02', Assurance = 'MAIF', Contrat = 'A-12', "
                      "Scolarité = ?, Cantine = True, GarderieM = True, Nourrice = 'Mme NOUNOU', "
                      "Accompt = 'sa grand-mère', ProfPere = 'Boulanger', NumPere = '21', ProfMere = 'Infirmière', "
                      "NumMere = '43', Champ1 = 'Goûter', Champ2 = 'Piscine', Observ = 'Allergie aux arachides' "
                      "WHERE Nom = 'BERNARD'"),
                  {QStringLiteral("TPS\r\nPS")});
    base->close();
}
