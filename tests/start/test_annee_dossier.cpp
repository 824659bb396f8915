// One school year for the data folder: each machine's PERLIN32.INI checked against the folder's
// ANSCOL.INI (or, in an earlier version's folder, its register's days) at every start, the first
// start that makes the folder writing it, and the doors that refuse a day or a change.
#include "attendance/entry/saisiejour.h"
#include "db/schema/schema.h"
#include "kernel/anneedossier.h"
#include "kernel/configuration.h"
#include "kernel/globals.h"
#include "kernel/verroudonnees.h"
#include "maintenance/changementannee.h"
#include "platform/drivemap.h"
#include "platform/process.h"
#include "start/configinitiale.h"
#include "start/demarrage.h"
#include "support/baseessai.h"
#include "support/testroot.h"
#include "ui/dialogs.h"
#include <QDir>
#include <gtest/gtest.h>

namespace {

const QString Datas = QStringLiteral("C:\\Perlinor\\datas\\");
const QString Prog = QStringLiteral("C:\\Perlinor\\");
const QString Anscol = QStringLiteral("C:\\Perlinor\\datas\\ANSCOL.INI");

QByteArray configuration(const QString& annee)
{
    QByteArray b;
    for (const QString& t : {QStringLiteral("C:\\Perlinor\\datas"), Prog, QStringLiteral("Z"), annee,
                             QStringLiteral("OUI")})
        b += FicheConfig{t}.write();
    return b;
}

QString u8(const char* s)
{
    return QString::fromUtf8(s);
}

class AnneeDuDossierTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        DossierConfig = QStringLiteral("C:\\KTREP");
        DossierDonnees = Datas;
        DossierProgramme = Prog;
        AnneeScolaire = 0;
        plat::setProcessService(std::make_unique<plat::RecordingProcessService>());
    }
    void TearDown() override
    {
        plat::setProcessService(nullptr);
        DossierConfig = QStringLiteral("C:\\KTREP");
        AnneeScolaire = 0;
    }
    // A machine: its own configuration folder (each machine's C:\KTREP), read as a start reads it.
    static void machine(const QString& dossierConfig)
    {
        DossierConfig = dossierConfig;
        AffichageConfig affichage;
        LitConfiguration(affichage);
    }
    // A register holding one day, as an earlier version leaves it.
    static void registre(const TestRoot& root, const QDate& jour)
    {
        QDir().mkpath(root.native(Datas));
        auto b = BaseEssai(Datas + QStringLiteral("dates.mdb"), db::schema::database(QStringLiteral("dates")));
        b->execute(u8("INSERT INTO datalpha (JOURS, Numéro) VALUES (?, 1)"), {jour});
        b->close();
    }
};

// Two machines on one folder, before and after a change of year made on the first in June: the
// second, behind, works in the folder's year, writes it as its record 4 and is never sent to make
// the change again; the change's refusal and the days after it name their way.
TEST_F(AnneeDuDossierTest, TwoMachinesBeforeAndAfterAChange)
{
    TestRoot root(QDate(2027, 6, 20));
    root.writeFile(Anscol, "Annee=2027\r\nChangement=0\r\n");
    root.writeFile(QStringLiteral("C:\\KTREP\\PERLIN32.INI"), configuration(QStringLiteral(" 2027")));
    root.writeFile(QStringLiteral("C:\\POSTE2\\PERLIN32.INI"), configuration(QStringLiteral(" 2026")));
    BaseEssai(Prog + QStringLiteral("DATES.M~B"), db::schema::database(QStringLiteral("dates")))->close();

    // Before: the second machine, a year behind, takes the folder's.
    machine(QStringLiteral("C:\\POSTE2"));
    EXPECT_EQ(AnneeScolaire, 2026);
    QString mot = AccordeAnneeDossier(true);
    EXPECT_EQ(AnneeScolaire, 2027);
    EXPECT_EQ(mot, u8("L'année scolaire de ce poste (C:\\POSTE2\\PERLIN32.INI) était 2025 - 2026 ; le dossier des "
                      "données C:\\Perlinor\\datas\\ est dans l'année scolaire 2026 - 2027 : ce poste y travaille "
                      "désormais aussi."));
    EXPECT_EQ(root.readFile(QStringLiteral("C:\\POSTE2\\PERLIN32.INI")), configuration(QStringLiteral(" 2027")));
    EXPECT_TRUE(AccordeAnneeDossier(true).isEmpty()); // said once

    // The first machine makes the change on 20 June.
    machine(QStringLiteral("C:\\KTREP"));
    EXPECT_TRUE(AccordeAnneeDossier(true).isEmpty());
    EXPECT_FALSE(JoursRestantsAvantChangement(AnneeScolaire, QDate(2027, 6, 20)).isEmpty());
    EXPECT_TRUE(ChangementAnneeRefuse(AnneeScolaire, QDate(2027, 6, 20), LitAnneeDossier()->changement).isEmpty());
    {
        const OperationDossier operation(u8("Changement d'année scolaire"), u8("changement d'année scolaire"),
                                         OperationDossier::Duree::JusquAuPassage);
        ASSERT_TRUE(ChangementAnneeFichiers(operation, [] {}, QStringLiteral("C:\\Perlinor\\datas\\SVG1\\")));
        EffaceMarqueChangement(); // the promotion ended
    }
    EXPECT_EQ(AnneeScolaire, 2028);
    EXPECT_EQ(LitAnneeDossier(), (AnneeDossier{2028, 2028}));

    // A day after the change names the undo of the change, at every door.
    ui::ScopedScriptedDialogs d;
    d->answer(ui::vbOK);
    EXPECT_FALSE(JourAdmis(QDate(2027, 6, 20)));
    EXPECT_TRUE(d->transcript().last().contains(u8("restaurez la sauvegarde faite par ce changement")))
        << d->transcript().last().toStdString();

    // After: the second machine, still at 2027 in its file, takes 2028 and cannot change again.
    machine(QStringLiteral("C:\\POSTE2"));
    EXPECT_EQ(AnneeScolaire, 2027);
    const QString refusAvant = ChangementAnneeRefuse(2027, QDate(2027, 6, 21), 2028);
    EXPECT_TRUE(refusAvant.contains(u8("a déjà été fait sur ce dossier"))) << refusAvant.toStdString();
    mot = AccordeAnneeDossier(true);
    EXPECT_TRUE(mot.contains(u8("était 2026 - 2027 ; le dossier des données C:\\Perlinor\\datas\\ est dans l'année "
                                "scolaire 2027 - 2028 (le changement d'année scolaire y a été fait)")))
        << mot.toStdString();
    EXPECT_EQ(AnneeScolaire, 2028);
    EXPECT_EQ(root.readFile(QStringLiteral("C:\\POSTE2\\PERLIN32.INI")), configuration(QStringLiteral(" 2028")));
    const QString refus = ChangementAnneeRefuse(AnneeScolaire, QDate(2027, 6, 21), 2028);
    EXPECT_TRUE(refus.contains(u8("ses élèves sont passés dans leurs classes"))) << refus.toStdString();
}

// A new machine installed in August or September on a folder whose change is not made yet works in
// the folder's year (its record, or an earlier version's register): no question, the change named,
// the change open, and the first days of the new year refused with the change as their way.
TEST_F(AnneeDuDossierTest, AFirstStartInAugustOrSeptemberTakesTheFolderNotChangedYet)
{
    const struct {
        QDate jour;
        bool registreSeul; // an earlier version's folder: no ANSCOL.INI, a day in its register
    } cas[] = {{QDate(2027, 8, 20), false}, {QDate(2027, 9, 2), false}, {QDate(2027, 9, 2), true}};
    for (const auto& c : cas) {
        SCOPED_TRACE(c.jour.toString(Qt::ISODate).toStdString() + (c.registreSeul ? " registre" : ""));
        TestRoot root(c.jour);
        QDir().mkpath(root.native(QStringLiteral("C:\\KTREP")));
        QDir().mkpath(root.native(Datas));
        if (c.registreSeul)
            registre(root, QDate(2027, 6, 28));
        else
            root.writeFile(Anscol, "Annee=2027\r\nChangement=2027\r\n");
        plat::DriveMap::instance().chDir(QStringLiteral("C:\\"));
        ui::ScopedScriptedDialogs d;
        d->input(QStringLiteral("C:\\Perlinor"));
        d->input(QStringLiteral("C:\\Perlinor\\datas"));
        d->input(QStringLiteral("Z"));
        d->answer(ui::vbOK);
        ASSERT_TRUE(ConfigInitiale());
        ASSERT_EQ(d->transcript().size(), 4);
        EXPECT_EQ(d->transcript()[3],
                  u8("MSGBOX Configuration | Le dossier des données C:\\Perlinor\\datas\\ est dans l'année scolaire "
                     "2026 - 2027 (du 01/08/2026 au 31/07/2027)")
                      + (c.registreSeul ? u8(", celle des jours de son registre des présences") : QString())
                      + u8(" : Perlinor y travaillera. Pour passer à l'année scolaire 2027 - 2028, faites d'abord le "
                           "changement d'année scolaire (onglet « Fichiers », « Chgt d'année scolaire »). -> ok"));
        EXPECT_EQ(AnneeScolaire, 2027);
        EXPECT_EQ(root.readFile(QStringLiteral("C:\\KTREP\\PERLIN32.INI")).mid(3 * 128, 6), " 2027 ");
        // The folder's record is the change's and the first start's only: none is made here.
        EXPECT_EQ(QFile::exists(root.native(Anscol)), !c.registreSeul);
        EXPECT_TRUE(AccordeAnneeDossier(true).isEmpty());
        EXPECT_TRUE(ChangementAnneeRefuse(AnneeScolaire, c.jour, 0).isEmpty());
        const DateTapee jour = ControleJourSaisi(c.jour);
        EXPECT_EQ(jour.issue, DateTapee::HorsAnnee);
        EXPECT_TRUE(MotDateRefusee(jour).contains(u8("faites d'abord le changement d'année scolaire")));
    }
}

// The first start that makes the folder writes its year, the coming one when chosen in July; a
// day of the ending July is refused with the parameters' year as its way, and the change is not
// said to have moved pupils up.
TEST_F(AnneeDuDossierTest, AJulyFirstStartChoosingTheComingYear)
{
    TestRoot root(QDate(2026, 7, 15));
    QDir().mkpath(root.native(QStringLiteral("C:\\KTREP")));
    QDir().mkpath(root.native(Datas));
    plat::DriveMap::instance().chDir(QStringLiteral("C:\\"));
    ui::ScopedScriptedDialogs d;
    d->input(QStringLiteral("C:\\Perlinor"));
    d->input(QStringLiteral("C:\\Perlinor\\datas"));
    d->input(QStringLiteral("Z"));
    d->answer(ui::vbYes);
    ASSERT_TRUE(ConfigInitiale());
    EXPECT_EQ(AnneeScolaire, 2027);
    EXPECT_EQ(root.readFile(Anscol), "Annee=2027\r\nChangement=0\r\n");
    EXPECT_TRUE(AccordeAnneeDossier(true).isEmpty());
    const QString mot = MotDateRefusee(ControleJourSaisi(QDate(2026, 7, 10)));
    EXPECT_TRUE(mot.endsWith(u8(" Pour saisir les jours de l'année scolaire 2025 - 2026, corrigez l'année scolaire "
                                "dans les paramètres (onglet « Paramètres », « Protection et année en cours »).")))
        << mot.toStdString();
    EXPECT_EQ(ChangementAnneeRefuse(AnneeScolaire, QDate(2026, 7, 15), 0),
              u8("Perlinor travaille déjà dans l'année scolaire 2026 - 2027 : le changement d'année scolaire vers "
                 "2027 - 2028 n'est possible qu'à partir du 01/06/2027."));

    // Made again over that folder (ReverifConfiguration): its year is taken, not asked.
    d->input(QStringLiteral("C:\\Perlinor"));
    d->input(QStringLiteral("C:\\Perlinor\\datas"));
    d->input(QStringLiteral("Z"));
    d->answer(ui::vbOK);
    AnneeScolaire = 0;
    ASSERT_TRUE(ConfigInitiale());
    EXPECT_EQ(AnneeScolaire, 2027);
    EXPECT_TRUE(d->transcript().last().contains(u8("est dans l'année scolaire 2026 - 2027"))) << d->transcript().last().toStdString();
    EXPECT_TRUE(d->unused().isEmpty());
}

// A machine whose year is far from today's, on a folder that tells none: the first load says it
// and names the parameters page (loads back from a module do not); on a folder that tells its
// year, the machine takes it. A record that cannot be read is named with the same way.
TEST_F(AnneeDuDossierTest, YearsFarBehindAndAhead)
{
    const struct {
        const char* record4;
        int lue;
        const char* dossier; // ANSCOL.INI, nullptr: none
        int annee;           // the year worked in
        bool loin;
    } cas[] = {
        {" 2000", 2000, nullptr, 2000, true},
        {"1999-2000", 1999, nullptr, 1999, true},
        {"2099-2100", 2099, nullptr, 2099, true},
        {" 2025", 2025, nullptr, 2025, true},
        {" 2000", 2000, "Annee=2027\r\nChangement=0\r\n", 2027, false},
        {" 2099", 2099, "Annee=2027\r\nChangement=2027\r\n", 2027, false},
    };
    for (const auto& c : cas) {
        SCOPED_TRACE(c.record4);
        TestRoot root(QDate(2027, 3, 15));
        QDir().mkpath(root.native(Datas));
        if (c.dossier)
            root.writeFile(Anscol, c.dossier);
        root.writeFile(QStringLiteral("C:\\KTREP\\PERLIN32.INI"), configuration(QString::fromLatin1(c.record4)));
        machine(QStringLiteral("C:\\KTREP"));
        EXPECT_EQ(AnneeScolaire, c.lue);
        // A load back from a module says no far year.
        EXPECT_FALSE(AccordeAnneeDossier(false).contains(u8("loin")));
        AnneeScolaire = c.lue;
        const QString mot = AccordeAnneeDossier(true);
        EXPECT_EQ(AnneeScolaire, c.annee);
        EXPECT_EQ(mot.contains(u8("L'année scolaire de Perlinor, %1 - %2, est loin de celle d'aujourd'hui (2026 - "
                                  "2027) : les présences d'aujourd'hui ne peuvent pas y être saisies. Corrigez l'année "
                                  "scolaire dans les paramètres (onglet « Paramètres », « Protection et année en "
                                  "cours »).")
                                   .arg(c.annee - 1)
                                   .arg(c.annee)),
                  c.loin)
            << mot.toStdString();
        const QString jour = MotDateRefusee(ControleJourSaisi(QDate(2027, 3, 15)));
        EXPECT_EQ(jour.contains(VoieParametresAnnee()), c.loin) << jour.toStdString();
        // Said at the head of its sentence there.
        EXPECT_EQ(ChangementAnneeRefuse(AnneeScolaire, QDate(2027, 3, 15), 0).contains(VoieParametresAnnee().mid(1)),
                  c.loin);
    }

    // A record that cannot be read: the machine's year, the file and the way named.
    TestRoot root(QDate(2027, 3, 15));
    root.writeFile(Anscol, "Annee=vingt\r\n");
    AnneeScolaire = 2027;
    const QString mot = AccordeAnneeDossier(true);
    EXPECT_EQ(AnneeScolaire, 2027);
    EXPECT_TRUE(mot.contains(QStringLiteral("ANSCOL.INI"))) << mot.toStdString();
    EXPECT_TRUE(mot.contains(u8("Ce poste travaille dans son année scolaire, 2026 - 2027"))) << mot.toStdString();
}

// The folder's year as an earlier version's folder gives it: the school year of its register's last
// day; an empty register or none tells nothing.
TEST_F(AnneeDuDossierTest, AnEarlierVersionsFolderIsReadByItsRegister)
{
    TestRoot root(QDate(2027, 10, 1));
    QDir().mkpath(root.native(Datas));
    EXPECT_EQ(LitAnneeDuDossier(), std::nullopt);
    BaseEssai(Datas + QStringLiteral("dates.mdb"), db::schema::database(QStringLiteral("dates")))->close();
    EXPECT_EQ(LitAnneeDuDossier(), std::nullopt);
    registre(root, QDate(2026, 9, 3));
    const auto a = LitAnneeDuDossier();
    ASSERT_TRUE(a);
    EXPECT_EQ(a->annee, 2027);
    EXPECT_TRUE(a->duRegistre);
    // The machine a year ahead takes it too.
    AnneeScolaire = 2028;
    EXPECT_TRUE(AccordeAnneeDossier(true).contains(u8("(celle des jours de son registre des présences)")));
    EXPECT_EQ(AnneeScolaire, 2027);
}

} // namespace
