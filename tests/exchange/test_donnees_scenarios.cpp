// Writes the source databases of the imports' scenarios (tests/scenarios/perlin2001/import_*.root).
// Run by hand when the pupils' table changes, with PERLINOR_SCENARIO_DATA naming a folder:
//   test_exchange --gtest_also_run_disabled_tests --gtest_filter='DonneesImport.*'
// then copy <folder>/C/*.MDB into the roots (diruzo2000.mdb into the data folder, the others
// into C:\IMPORT).
#include "support/baseessai.h"
#include "db/database.h"
#include "platform/drivemap.h"
#include <QDate>
#include <QDir>
#include <gtest/gtest.h>

TEST(DonneesImport, DISABLED_EcritSources)
{
    const QString dossier = qEnvironmentVariable("PERLINOR_SCENARIO_DATA");
    if (dossier.isEmpty())
        GTEST_SKIP() << "PERLINOR_SCENARIO_DATA is not set";
    QDir().mkpath(dossier + QStringLiteral("/C"));
    plat::DriveMap::instance().setRoot(dossier);
    const struct {
        const char* fichier;
        const char* cle;
    } bases[] = {{"diruzo2000.mdb", "eleves2000"}, {"ELEVES.MDB", "eleves_old"}, {"ELEVES2.MDB", "eleves298"},
                 {"XCHELE2.MDB", "eleves2000"}};
    for (const auto& b : bases) {
        auto base = BaseEssai(QStringLiteral("C:\\") + QString::fromLatin1(b.fichier),
                                         db::schema::database(QString::fromLatin1(b.cle)));
        const QString ajout = QStringLiteral("INSERT INTO eleves (Nom, Prénom, Sexe, Naissance, Classe, Sélection, "
                                             "Ter_élève) VALUES (?, ?, ?, ?, ?, ?, ?)");
        base->execute(ajout, {QStringLiteral("MARTIN"), QStringLiteral("Paul"), QStringLiteral("M"), QDate(2019, 6, 1),
                              QStringLiteral("CE1"), 0, QString()});
        base->execute(ajout, {QStringLiteral("PETIT"), QStringLiteral("Léa"), QStringLiteral("F"), QDate(2020, 2, 14),
                              QStringLiteral("CP"), 2, QStringLiteral("e")});
        base->close();
    }
}
