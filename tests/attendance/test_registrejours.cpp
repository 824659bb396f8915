// The day register: numbers in the order of creation, walks in the order of dates.
#include "attendance/entry/registrejours.h"
#include "support/baseessai.h"
#include "support/cheminessai.h"
#include "attendance/entry/saisiejour.h"
#include "db/database.h"
#include "platform/recordfile.h"
#include "kernel/globals.h"
#include "support/errorof.h"
#include "support/fulldisk.h"
#include "support/testroot.h"
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <functional>
#include <gtest/gtest.h>
#include <limits>

namespace {

const QString Donnees = QStringLiteral("C:\\Perlinor\\datas\\");

class RegistreJours : public ::testing::Test {
protected:
    void SetUp() override
    {
        QDir().mkpath(root.native(Donnees));
        DossierDonnees = Donnees;
        NombreJours = 0;
        BaseEssai(Donnees + QStringLiteral("dates.mdb"), db::schema::database(QStringLiteral("dates")));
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

// A register an older version, a disk or a hand damaged is read as it is: what is wrong is said,
// and the next day takes a number no day has, never blocked by a number out of the day arrays.
TEST_F(RegistreJours, ADamagedRegisterIsNamedAndGivesNoNumberTwice)
{
    const QDate lundi(2026, 9, 7);
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const struct {
        const char* cas;
        std::vector<double> numeros; // of the days from lundi on
        float compte;
        const char* dit;
        int suivant; // the next day's number
    } cas[] = {
        {"a day numbered 1e12", {1, 1e12}, 1, "n'est pas de 1 à 160", 2},
        {"a day numbered 500", {1, 2, 500}, 2, "(n° 500)", 3},
        {"a day numbered 161", {1, 161}, 161, "(n° 161)", 2},
        {"two days of one number", {1, 2, 2}, 2, "portent tous le numéro 2", 3},
        {"a count that is no number", {1, 2}, nan, "ne contenait pas un nombre de jours", 3},
        {"a count of 1e9", {1}, 1e9f, "ne contenait pas un nombre de jours", 2},
    };
    for (const auto& c : cas) {
        QFile::remove(root.native(Donnees + QStringLiteral("dates.mdb")));
        auto base = BaseEssai(Donnees + QStringLiteral("dates.mdb"),
                                         db::schema::database(QStringLiteral("dates")));
        for (size_t i = 0; i < c.numeros.size(); ++i)
            base->execute(QString::fromUtf8("INSERT INTO datalpha (JOURS, Numéro) VALUES (?, ?)"),
                          {lundi.addDays(qint64(i)), c.numeros[i]});
        base->close();
        {
            plat::RecordFile f(CheminEssai(Donnees + QStringLiteral("Nombre.jrs")), 4);
            plat::FieldWriter w;
            w.float32(c.compte);
            f.write(1, w.data());
        }
        const QString dit = RepareNombreJours();
        EXPECT_TRUE(dit.contains(QString::fromUtf8(c.dit))) << c.cas << ": " << qPrintable(dit);
        EXPECT_FALSE(dit.contains(QStringLiteral("-2147483648"))) << c.cas;
        const ResultatJour r = TrouveOuCreeJour(lundi.addDays(20), 3);
        EXPECT_EQ(r.issue, ResultatJour::Cree) << c.cas;
        EXPECT_EQ(r.numero, c.suivant) << c.cas;
        // A number out of the arrays is walked as the first past them, which their readers refuse.
        for (const JourRegistre& j : JoursParDate())
            EXPECT_TRUE(j.numero >= 1 && j.numero <= 161) << c.cas;
    }
}

// A count that is missing is said to be missing, one cut inside its record is named rather than
// read from the bytes left, and a register that is no database is said damaged, not blamed on
// the date looked for.
TEST_F(RegistreJours, AMissingOrCutCountAndADamagedRegisterSayTheirTrueCause)
{
    const QDate lundi(2026, 9, 7);
    TrouveOuCreeJour(lundi, 3);
    TrouveOuCreeJour(lundi.addDays(1), 3);
    const QString nombreJrs = Donnees + QStringLiteral("Nombre.jrs");
    QFile::remove(root.native(nombreJrs));
    const QString dit = RepareNombreJours();
    EXPECT_TRUE(dit.startsWith(QStringLiteral("Le compteur des jours ") + nombreJrs + QStringLiteral(" manquait, alors "
                                                                                                  "que le dernier jour "
                                                                                                  "enregistré porte le "
                                                                                                  "numéro 2 : il a été "
                                                                                                  "remis à 2.")))
        << qPrintable(dit);
    EXPECT_EQ(nombre().toHex(), QByteArray("00000040"));

    root.writeFile(nombreJrs, QByteArray::fromHex("000040"));
    try {
        RepareNombreJours();
        ADD_FAILURE() << "a cut count read";
    } catch (const plat::Error& e) {
        EXPECT_TRUE(e.description().contains(nombreJrs + QStringLiteral(" est endommagé : sa longueur (3 octets)")))
            << qPrintable(e.description());
    }
    EXPECT_EQ(nombre().toHex(), QByteArray("000040"));

    root.writeFile(Donnees + QStringLiteral("dates.mdb"), "pas une base");
    try {
        TrouveOuCreeJour(lundi.addDays(2), 3);
        ADD_FAILURE() << "a damaged register read";
    } catch (const plat::Error& e) {
        EXPECT_EQ(e.number(), 3343);
        EXPECT_TRUE(e.namesFile());
        EXPECT_TRUE(e.description().contains(Donnees + QStringLiteral("dates.mdb est endommagé")))
            << qPrintable(e.description());
    }
}

// A name of the attendance that is no file the program may use is named, and nothing is written
// there or through it.
TEST_F(RegistreJours, AnAttendanceNameThatIsNoUsableFileIsNamedAndNothingIsWritten)
{
    const QString nombreJrs = Donnees + QStringLiteral("Nombre.jrs");
    const QString dehors = root.path() + QStringLiteral("/dehors");
    const struct {
        const char* cas;
        QString nom;
        std::function<void(const QString& natif)> fait;
        std::function<void()> lit;
        const char* dit;
    } cas[] = {
        {"Nombre.jrs a folder", nombreJrs, [](const QString& n) { QDir().mkpath(n); }, [] { LitNombreJours(); },
         "n'est pas un fichier"},
        {"Nombre.jrs a link to nothing", nombreJrs, [&](const QString& n) { QFile::link(dehors + "/rien", n); },
         [] { LitNombreJours(); }, "qui n'existe pas"},
        {"Nombre.jrs a link out of the data folder", nombreJrs,
         [&](const QString& n) {
             QDir().mkpath(dehors);
             QFile f(dehors + "/compte");
             ASSERT_TRUE(f.open(QIODevice::WriteOnly));
             f.write(QByteArray(4, '\0'));
             f.close();
             QFile::link(dehors + "/compte", n);
         },
         [] { TrouveOuCreeJour(QDate(2026, 9, 7), 3); }, "hors du dossier des données"},
        {"ELEVES2.PRS a folder", Donnees + QStringLiteral("ELEVES2.PRS"), [](const QString& n) { QDir().mkpath(n); },
         [] { LignesSaisie(3); }, "n'est pas un fichier"},
    };
    for (const auto& c : cas) {
        const QString natif = root.native(c.nom);
        QFile::remove(natif);
        QDir(natif).removeRecursively();
        c.fait(natif);
        try {
            c.lit();
            ADD_FAILURE() << c.cas << ": not refused";
        } catch (const plat::Error& e) {
            EXPECT_TRUE(e.description().contains(c.nom)) << c.cas << ": " << qPrintable(e.description());
            EXPECT_TRUE(e.description().contains(QString::fromUtf8(c.dit))) << c.cas << ": " << qPrintable(e.description());
            EXPECT_TRUE(e.description().contains(QStringLiteral("rien n'a été enregistré"))) << c.cas;
        }
        EXPECT_FALSE(QFileInfo::exists(dehors + "/rien")) << c.cas;
        EXPECT_TRUE(JoursParDate().empty()) << c.cas;
        QFile::remove(natif);
        QDir(natif).removeRecursively();
    }
    QFile f(dehors + "/compte");
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_EQ(f.readAll(), QByteArray(4, '\0'));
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
    // The count, written first, is refused before the day's row is added.
    EXPECT_EQ(errorOf([&] { TrouveOuCreeJour(lundi.addDays(3), 3); }), 61);
    EXPECT_EQ(nombre().toHex(), QByteArray("00004040"));
    EXPECT_EQ(ChercheJour(lundi.addDays(3)), std::nullopt);
    remplissage.libere();
    EXPECT_EQ(TrouveOuCreeJour(lundi.addDays(3), 3).numero, 4);
    EXPECT_EQ(nombre().toHex(), QByteArray("00008040"));
}

} // namespace
