// The day register: numbers in the order of creation, walks in the order of dates.
#include "attendance/entry/registrejours.h"
#include "db/database.h"
#include "kernel/globals.h"
#include "support/errorof.h"
#include "support/fulldisk.h"
#include "support/testroot.h"
#include <QDir>
#include <QFile>
#include <gtest/gtest.h>

namespace {

const QString Donnees = QStringLiteral("C:\\Perlinor\\datas\\");

class RegistreJours : public ::testing::Test {
protected:
    void SetUp() override
    {
        QDir().mkpath(root.native(Donnees));
        DossierDonnees = Donnees;
        NombreJours = 0;
        db::Database::create(Donnees + QStringLiteral("dates.mdb"), db::schema::database(QStringLiteral("dates")));
    }
    QByteArray nombre() const { return root.readFile(Donnees + "Nombre.jrs"); }
    TestRoot root;
};

TEST_F(RegistreJours, MissingCountIsCreatedHoldingZero)
{
    NombreJours = 7;
    EXPECT_EQ(LitNombreJours(), 0.0f);
    EXPECT_EQ(NombreJours, 0.0f);
    EXPECT_EQ(nombre(), QByteArray(4, '\0'));
}

TEST_F(RegistreJours, DaysTakeNumbersInOrderOfCreationAndWalkInOrderOfDates)
{
    const QDate lundi(2026, 9, 7);
    const struct {
        QDate jour;
        int service;
        ResultatJour::Issue issue;
        int numero;
        const char* compte; // Nombre.jrs afterwards
    } pas[] = {
        {lundi, 3, ResultatJour::Cree, 1, "0000803f"},
        {lundi, 3, ResultatJour::Trouve, 1, "0000803f"},          // already there: nothing written
        {lundi.addDays(1), 4, ResultatJour::Absent, 0, "0000803f"}, // only class attendance creates
        {lundi.addDays(1), 3, ResultatJour::Cree, 2, "00000040"},
        {lundi.addDays(3), 3, ResultatJour::Cree, 3, "00004040"},
        {lundi.addDays(4), 3, ResultatJour::Cree, 4, "00008040"},
        {lundi.addDays(1), 6, ResultatJour::Trouve, 2, "00008040"},
        {lundi.addDays(2), 3, ResultatJour::Cree, 5, "0000a040"}, // entered late: the next number
    };
    for (const auto& p : pas) {
        const ResultatJour r = TrouveOuCreeJour(p.jour, p.service);
        EXPECT_EQ(r.issue, p.issue) << p.jour.toString().toStdString();
        EXPECT_EQ(r.numero, p.numero) << p.jour.toString().toStdString();
        EXPECT_EQ(nombre().toHex(), QByteArray(p.compte)) << p.jour.toString().toStdString();
    }
    EXPECT_EQ(NombreJours, 5.0f);
    EXPECT_EQ(ChercheJour(lundi.addDays(2)), 5);
    EXPECT_EQ(ChercheJour(lundi.addDays(5)), std::nullopt);

    std::vector<std::pair<QDate, int>> attendu = {
        {lundi, 1}, {lundi.addDays(1), 2}, {lundi.addDays(2), 5}, {lundi.addDays(3), 3}, {lundi.addDays(4), 4}};
    std::vector<std::pair<QDate, int>> obtenu;
    for (const JourRegistre& j : JoursParDate())
        obtenu.emplace_back(j.jour, j.numero);
    EXPECT_EQ(obtenu, attendu);

    obtenu.clear();
    for (const JourRegistre& j : JoursParDate(lundi.addDays(2)))
        obtenu.emplace_back(j.jour, j.numero);
    EXPECT_EQ(obtenu, std::vector(attendu.begin() + 2, attendu.end()));
    EXPECT_TRUE(JoursParDate(lundi.addDays(9)).empty());
}

TEST_F(RegistreJours, NoDayAfterThe160th)
{
    EcritNombreJours(VerrouPresences(Donnees), 160);
    const ResultatJour r = TrouveOuCreeJour(QDate(2027, 6, 30), 3);
    EXPECT_EQ(r.issue, ResultatJour::Complet);
    EXPECT_EQ(nombre().toHex(), QByteArray("00002043"));
    EXPECT_TRUE(JoursParDate().empty());
}

// A day the database refuses (its disk full) is not counted: the count is given back, and the
// next day stored takes the number the refused one would have had.
TEST_F(RegistreJours, ARefusedDayIsNotCounted)
{
    const QDate lundi(2026, 9, 7);
    for (int i = 0; i < 3; ++i)
        TrouveOuCreeJour(lundi.addDays(i), 3);
    {
        // Room for the count's four bytes, none for the database's writes.
        DiskFull plein(FullDisk::FileSizeLimit, Donnees, 4);
        EXPECT_NE(errorOf([&] { TrouveOuCreeJour(lundi.addDays(3), 3); }), 0);
    }
    EXPECT_EQ(nombre().toHex(), QByteArray("00004040"));
    EXPECT_EQ(NombreJours, 3.0f);
    EXPECT_EQ(ChercheJour(lundi.addDays(3)), std::nullopt);
    const ResultatJour r = TrouveOuCreeJour(lundi.addDays(3), 3);
    EXPECT_EQ(r.issue, ResultatJour::Cree);
    EXPECT_EQ(r.numero, 4);
    EXPECT_EQ(nombre().toHex(), QByteArray("00008040"));
    EXPECT_EQ(JoursParDate().size(), 4u);
}

// The same on a file system that is really full, where the tests run on a small one of their
// own (small_fs.sh).
class SmallFilesystem : public RegistreJours {};

TEST_F(SmallFilesystem, ADayRefusedOnAFullDiskIsNotCounted)
{
    if (qEnvironmentVariableIsEmpty("PERLINOR_SMALL_FS"))
        GTEST_SKIP() << "no small file system of its own here";
    const QDate lundi(2026, 9, 7);
    for (int i = 0; i < 3; ++i)
        TrouveOuCreeJour(lundi.addDays(i), 3);
    Remplissage remplissage(root.path() + QStringLiteral("/remplissage"));
    ASSERT_TRUE(remplissage.plein());
    EXPECT_EQ(errorOf([&] { TrouveOuCreeJour(lundi.addDays(3), 3); }), 3026);
    EXPECT_EQ(nombre().toHex(), QByteArray("00004040"));
    EXPECT_EQ(ChercheJour(lundi.addDays(3)), std::nullopt);
    remplissage.libere();
    EXPECT_EQ(TrouveOuCreeJour(lundi.addDays(3), 3).numero, 4);
    EXPECT_EQ(nombre().toHex(), QByteArray("00008040"));
}

} // namespace
