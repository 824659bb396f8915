// Writes the pupils' database of the selection scenarios (tests/scenarios/perlin2001/selection*.root).
// Run by hand when the pupils' table changes, with PERLINOR_SCENARIO_DATA naming a folder:
//   test_pupils --gtest_also_run_disabled_tests --gtest_filter='DonneesSelection.*'
// then copy <folder>/C/ELEVES2000.MDB into each root's data folder.
#include "db/database.h"
#include "support/cheminessai.h"
#include "platform/recordfile.h"
#include "scenariodata.h"
#include "settings/ficheenseignant.h"
#include <QDate>
#include <gtest/gtest.h>

TEST(DonneesSelection, DISABLED_EcritEleves2000)
{
    auto base = baseScenario();
    if (!base)
        GTEST_SKIP() << "PERLINOR_SCENARIO_DATA is not set";
    const auto u = [](const char* s) { return QString::fromUtf8(s); };
    const QString ajout = u("INSERT INTO eleves (Nom, Prénom, Sélection, Classe, Sexe, Naissance, Ordre, département, "
                            "Cantine, Ramassage, Ville, Code_Postal, Type_Responsable, Nom_Responsable, Enseignant, "
                            "cours, Vitesse, Champ1) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)");
    // Four pupils on the roll, DUPUIS struck off; names with a quote in them.
    base->execute(ajout, {u("DUPONT"), u("Marie"), 0, u("CP"), u("F"), QDate(2019, 3, 12), u("12"), 79, -1, 0,
                          u("NIORT"), u("79000"), u("Mme"), u("DUPONT Anne"), u("MARTIN Paul"), u("CP-A"),
                          u("Standard"), u("Goûter")});
    base->execute(ajout, {u("DUPUIS"), u("Jean"), 2, u("CE1"), u("M"), QDate(2018, 5, 2), u("3"), 79, 0, -1,
                          u("CHAURAY"), u("79180"), u("M."), u("DUPUIS Marc"), u("DURAND Anne"), u("CE1-B"),
                          u("Standard"), QVariant()});
    base->execute(ajout, {u("D'ALMEIDA"), u("Inès"), 0, u("CP"), u("F"), QDate(2019, 11, 30), u("7"), 17, -1, -1,
                          u("NIORT"), u("79000"), u("Mme"), u("D'ALMEIDA Rosa"), u("MARTIN Paul"), u("CP-A"),
                          u("Standard"), QVariant()});
    base->execute(ajout, {u("N'DIAYE"), u("Awa"), 10, u("GS"), u("F"), QDate(2020, 8, 21), QVariant(), QVariant(), 0,
                          0, QVariant(), u("79000"), QVariant(), u("N'DIAYE Fatou"), u("BLANC Lucie"), u("GS"),
                          u("Standard"), QVariant()});
    base->execute(ajout, {u("MARTIN"), u("Zoé"), 1, u("CM2"), u("F"), QDate(2015, 7, 7), u("100"), 33, 0, 0,
                          u("AIFFRES"), u("79230"), u("M."), QVariant(), u("DURAND Anne"), u("CM2"),
                          u("1 an de retard"), QVariant()});
    base->close();
}

// The pupils and the teacher list of the selection panel's scenarios
// (tests/scenarios/perlin2001/selection_panel*.root): copy <folder>/C/ELEVES2000.MDB and
// <folder>/C/LISTENS2.INI into each root's data folder.
TEST(DonneesSelection, DISABLED_EcritPanneauTris)
{
    auto base = baseScenario();
    if (!base)
        GTEST_SKIP() << "PERLINOR_SCENARIO_DATA is not set";
    const auto u = [](const char* s) { return QString::fromUtf8(s); };
    const QString ajout = u("INSERT INTO eleves (Nom, Prénom, Sélection, Sexe, Classe, Enseignant, cours, Cantine, "
                            "Vitesse, Naissance, Ordre) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)");
    // Six pupils on the roll, GIRARD struck off; the register numbers sort apart as text and
    // as numbers.
    const struct {
        const char *nom, *prenom;
        int selection;
        const char *sexe, *classe, *enseignant, *cours;
        int cantine;
        const char* vitesse;
        QDate naissance;
        const char* ordre;
    } eleves[] = {
        {"ARNAUD", "Hugo", 0, "M", "CP", "MARTIN Paul", "CP-A", -1, "Standard", QDate(2019, 4, 2), "3"},
        {"BLANC", "Emma", 0, "F", "CE1", "DURAND Anne", "CE1", -1, "Standard", QDate(2018, 6, 10), "12"},
        {"CARON", "Louis", 0, "M", "CE1", "DURAND Anne", "CE1", 0, "1 an de retard", QDate(2017, 1, 15), "7"},
        {"DUBOIS", "Léa", 0, "F", "CP", "MARTIN Paul", "CP-A", -1, "Standard", QDate(2019, 9, 21), "100"},
        {"ÉTIENNE", "Jules", 0, "M", "GS", "BLANC Lucie", "GS", 0, "Standard", QDate(2020, 3, 3), "25"},
        {"FAURE", "Chloé", 0, "F", "CP", "MARTIN Paul", "CP-A", 0, "1 an d'avance", QDate(2020, 11, 30), "8"},
        {"GIRARD", "Tom", 2, "M", "CM1", "ROUX Marc", "CM1", 0, "Standard", QDate(2016, 5, 5), "2"},
    };
    for (const auto& e : eleves)
        base->execute(ajout, {u(e.nom), u(e.prenom), e.selection, u(e.sexe), u(e.classe), u(e.enseignant),
                              u(e.cours), e.cantine, u(e.vitesse), e.naissance, u(e.ordre)});
    base->close();

    // ROUX has no class and is not offered; LEROY's "Sans classe" is.
    const FicheEnseignant enseignants[] = {
        {u("Paul"), u("MARTIN"), u("CP-A"), QString()},  {u("Anne"), u("DURAND"), u("CE1"), QString()},
        {u("Lucie"), u("BLANC"), u("GS"), QString()},    {u("Marc"), u("ROUX"), QString(), QString()},
        {u("Nina"), u("LEROY"), u("Sans classe"), QString()},
    };
    plat::RecordFile liste(CheminEssai(QStringLiteral("C:\\LISTENS2.INI")), FicheEnseignant::Length);
    for (const FicheEnseignant& f : enseignants)
        liste.append(f.write());
}
