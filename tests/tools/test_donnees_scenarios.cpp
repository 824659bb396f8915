// Writes the pupils' database of the certificates', parents' association lists' and electors
// list's scenarios (tests/scenarios/perlin2001/tools_certificates*.root and the others).
// Run by hand when the pupils' table changes, with PERLINOR_SCENARIO_DATA naming a folder:
//   test_tools --gtest_also_run_disabled_tests --gtest_filter='DonneesOutils.*'
// then copy <folder>/C/ELEVES2000.MDB into the roots' data folders.
#include "support/baseessai.h"
#include "db/database.h"
#include "db/recordset.h"
#include "db/schema/schema.h"
#include "platform/drivemap.h"
#include <QDate>
#include <QDir>
#include <gtest/gtest.h>

// Builds a five-pupil database through the program's own database layer, under a folder taken from
// the environment. Each entry of a fixed table becomes one record of "eleves": its values are
// lined up with the column names, and those that are absent are skipped. It checks nothing about
// the result; the file left on disk is its product.
TEST(DonneesOutils, DISABLED_EcritEleves)
{
    const QString dossier = qEnvironmentVariable("PERLINOR_SCENARIO_DATA");
    // Skipping returns from the test here, so without a folder nothing is created and the drive
    // root stays as it was.
    if (dossier.isEmpty())
        GTEST_SKIP() << "PERLINOR_SCENARIO_DATA is not set";
    QDir().mkpath(dossier + QStringLiteral("/C"));
    // Set before the base is opened, since its path is given on drive C: and has to resolve under
    // the chosen folder.
    plat::DriveMap::instance().setRoot(dossier);
    auto base = BaseEssai(QStringLiteral("C:\\ELEVES2000.MDB"),
                                     db::schema::database(QStringLiteral("eleves2000")));
    // Paired by position with valeurs below: a column added, removed or moved here needs the same
    // change there.
    const char* champs[] = {"Nom",      "Prénom", "Sexe", "Ter_élève",        "Naissance",       "Classe",
                            "Enseignant", "Sélection", "électeur", "NP", "NM", "Type_Responsable", "Nom_Responsable",
                            "Num_rue",  "adresse", "rue", "Code_Postal", "Ville"};
    // A null pointer gives an invalid QVariant, whereas " " stays a real value and is written.
    const auto t = [](const char* s) { return s ? QVariant(QString::fromUtf8(s)) : QVariant(); };
    const struct {
        const char *nom, *prenom, *sexe, *ter;
        QDate naissance;
        const char *classe, *enseignant;
        int selection;
        bool electeur;
        const char *np, *nm, *type, *responsable, *numRue, *adresse, *rue, *codePostal, *ville;
    } eleves[] = {
        {"BERNARD", "Léa", "F", "e", QDate(2019, 9, 30), "CE1", "ROUX Anne", 10, true, "BERNARD Jean", "BERNARD Sophie",
         "M.", "BERNARD Jean", "12", "rue des Ecoles", nullptr, "69001", "LYON"},
        {"DUPONT", "Lucas", "M", " ", QDate(2020, 2, 14), "CP", "LEROY Marc", 0, true, nullptr, "DUPONT Claire", "Mme",
         "DUPONT Claire", nullptr, "chemin des Vignes", "Les Granges", "69002", "LYON"},
        {"MARTIN", "Paul", "M", " ", QDate(), "CE1", "ROUX Anne", 11, true, nullptr, nullptr, "M.", "MARTIN Pierre", "3",
         "place du Marché", nullptr, "69003", "LYON"},
        {"ZIDANE", "Zoé", "F", "e", QDate(2018, 1, 1), "CM1", "LEROY Marc", 2, true, "ZIDANE Ali", nullptr, "M.",
         "ZIDANE Ali", "5", "rue Haute", nullptr, "69001", "LYON"},
        {"PETIT", "Hugo", "M", " ", QDate(2017, 5, 5), "CM2", nullptr, 2, false, nullptr, nullptr, "M.", "PETIT Marc",
         nullptr, nullptr, nullptr, "69001", "LYON"},
    };
    auto rs = base->openRecordset(QStringLiteral("eleves"));
    for (const auto& e : eleves) {
        // The date is tested apart because a QVariant holding a null QDate is itself valid;
        // MARTIN's QDate() would otherwise reach setValue.
        const QVariant valeurs[] = {t(e.nom), t(e.prenom), t(e.sexe), t(e.ter),
                                    e.naissance.isValid() ? QVariant(e.naissance) : QVariant(), t(e.classe),
                                    t(e.enseignant), e.selection, e.electeur, t(e.np), t(e.nm), t(e.type),
                                    t(e.responsable), t(e.numRue), t(e.adresse), t(e.rue), t(e.codePostal),
                                    t(e.ville)};
        rs->AddNew();
        // Only absent values are passed over: DUPONT's selection 0 and PETIT's electeur false are
        // valid and written, while PETIT's null teacher is never set.
        for (size_t i = 0; i < std::size(champs); ++i)
            if (valeurs[i].isValid())
                rs->setValue(QString::fromUtf8(champs[i]), valeurs[i]);
        rs->Update();
    }
    rs->Close();
    base->close();
}
