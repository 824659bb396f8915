// The file steps of the change of school year, and what is left when they cannot be done.
#include "support/baseessai.h"
#include "support/cheminessai.h"
#include "support/fulldisk.h"
#include "db/schema/schema.h"
#include "kernel/anneedossier.h"
#include "kernel/configuration.h"
#include "kernel/globals.h"
#include "kernel/verroudonnees.h"
#include "maintenance/changementannee.h"
#include "platform/files.h"
#include "support/testroot.h"
#include "ui/dialogs.h"
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <gtest/gtest.h>
#include <functional>
#include <optional>
#include <sys/stat.h>

namespace {

const QString Donnees = QStringLiteral("C:\\Perlinor\\datas\\");
const QString Programme = QStringLiteral("C:\\Perlinor\\");
const QString Config = QStringLiteral("C:\\KTREP\\PERLIN32.INI");
const QString Svg = QStringLiteral("C:\\Perlinor\\datas\\SVG1\\");

class ChangementAnnee : public ::testing::Test {
protected:
    void SetUp() override
    {
        DossierDonnees = Donnees;
        DossierProgramme = Programme;
        DossierConfig = QStringLiteral("C:\\KTREP");
        AnneeScolaire = 2027;
        config_ = QByteArray(128 * 3, 'k') + FicheConfig{QStringLiteral(" 2027")}.write()
            + FicheConfig{QStringLiteral("OUI")}.write();
        root_.writeFile(Config, config_);
        QDir().mkpath(root_.native(Programme));
        BaseEssai(Programme + QStringLiteral("DATES.M~B"), db::schema::database(QStringLiteral("dates")))->close();
        modele_ = root_.readFile(Programme + QStringLiteral("DATES.M~B"));
        root_.writeFile(Donnees + QStringLiteral("dates.mdb"), "dates de l'annee");
        root_.writeFile(Donnees + QStringLiteral("ELEVES2.PRS"), "presences");
        root_.writeFile(Donnees + QStringLiteral("Nombre.jrs"), QByteArray::fromHex("0000204300000000"));
    }
    // The change of year, under the folder's whole lock as the program takes it.
    bool change() const
    {
        const OperationDossier operation(QStringLiteral("Changement d'année scolaire"),
                                         QStringLiteral("changement d'année scolaire"),
                                         OperationDossier::Duree::JusquAuPassage);
        return ChangementAnneeFichiers(operation, conseil_, Svg);
    }
    QStringList donnees() const
    {
        return QDir(root_.native(Donnees)).entryList(QDir::Files, QDir::Name);
    }
    // Nothing of the data folder nor of the year has changed.
    void rienNaChange(bool config = true) const
    {
        EXPECT_EQ(AnneeScolaire, 2027);
        if (config) {
            EXPECT_EQ(root_.readFile(Config), config_);
        }
        EXPECT_EQ(donnees(), QStringList({"ELEVES2.PRS", "Nombre.jrs", "dates.mdb"}));
        EXPECT_EQ(root_.readFile(Donnees + QStringLiteral("dates.mdb")), "dates de l'annee");
        EXPECT_EQ(root_.readFile(Donnees + QStringLiteral("Nombre.jrs")), QByteArray::fromHex("0000204300000000"));
    }

    TestRoot root_;
    ui::ScopedScriptedDialogs d_;
    QByteArray config_;
    QByteArray modele_; // an empty dates database, as shipped
    int conseils_ = 0;
    std::function<void()> conseil_ = [this] { ++conseils_; };
};

TEST_F(ChangementAnnee, YearMovesOnWithEmptyDatesAndNoAttendance)
{
    EXPECT_TRUE(change());
    EXPECT_EQ(conseils_, 1);
    EXPECT_EQ(AnneeScolaire, 2028);
    QByteArray attendu = config_;
    attendu.replace(3 * 128, 128, QByteArray(" 2028") + QByteArray(123, ' '));
    EXPECT_EQ(root_.readFile(Config), attendu);
    // The dates database replaced under its name, the change marked in progress, the folder's
    // year written with the year the change reached.
    EXPECT_EQ(donnees(), QStringList({"ANSCOL.INI", "Dates.mdb", "Nombre.jrs", "~ANNEE.ENC"}));
    EXPECT_EQ(root_.readFile(Donnees + QStringLiteral("ANSCOL.INI")), "Annee=2028\r\nChangement=2028\r\n");
    EXPECT_EQ(root_.readFile(Donnees + QStringLiteral("dates.mdb")), modele_);
    const auto marque = LitMarqueChangement();
    ASSERT_TRUE(marque);
    EXPECT_EQ(marque->sauvegarde, Svg);
    EXPECT_EQ(marque->annee, 2027);
    EXPECT_TRUE(ChangementDeCetteSession());
    EXPECT_EQ(root_.readFile(Donnees + QStringLiteral("Nombre.jrs")), QByteArray(4, '\0'));
    EXPECT_TRUE(d_->transcript().isEmpty());

    // A second change, from a folder without attendance file nor day counter.
    plat::kill(CheminEssai(Donnees + QStringLiteral("Nombre.jrs")));
    EXPECT_TRUE(change());
    EXPECT_EQ(AnneeScolaire, 2029);
    EXPECT_EQ(root_.readFile(Config).mid(3 * 128, 6), " 2029 ");
    EXPECT_EQ(root_.readFile(Donnees + QStringLiteral("Nombre.jrs")), QByteArray(4, '\0'));
    EXPECT_EQ(LitAnneeDossier(), (AnneeDossier{2029, 2029}));
}

// The folder's year that cannot be written (a folder at its name): nothing changes, record 4 of
// PERLIN32.INI is put back.
TEST_F(ChangementAnnee, AFolderYearThatCannotBeWrittenChangesNothing)
{
    QDir().mkpath(root_.native(Donnees + QStringLiteral("ANSCOL.INI")));
    d_->answer(ui::vbOK);
    EXPECT_FALSE(change());
    EXPECT_EQ(conseils_, 0);
    rienNaChange();
    EXPECT_FALSE(MarqueChangementPresente());
    ASSERT_EQ(d_->transcript().size(), 1);
    EXPECT_TRUE(d_->transcript()[0].contains(QStringLiteral("ANSCOL.INI"))) << qPrintable(d_->transcript()[0]);
}

TEST_F(ChangementAnnee, MissingTemplateChangesNothing)
{
    plat::kill(CheminEssai(Programme + QStringLiteral("DATES.M~B")));
    d_->answer(ui::vbOK);
    EXPECT_FALSE(change());
    EXPECT_EQ(conseils_, 0);
    rienNaChange();
    EXPECT_EQ(d_->transcript(),
              QStringList({"MSGBOX Changement d'année scolaire | Erreur n° 53 (Fichier introuvable) "
                           "C:\\Perlinor\\Dates.m~b -> ok"}));
}

// A template that is no dates database is named as the program folder's file, with what to do;
// nothing is copied from it nor written, and it is left as it stands.
TEST_F(ChangementAnnee, DamagedTemplateChangesNothing)
{
    const QString natif = root_.native(Programme + QStringLiteral("DATES.M~B"));
    const struct {
        const char* cas;
        std::function<void()> fait;
        const char* etat;
    } cas[] = {
        {"emptied", [&] { root_.writeFile(Programme + QStringLiteral("DATES.M~B"), QByteArray()); }, "est endommagé ("},
        {"cut", [&] { root_.writeFile(Programme + QStringLiteral("DATES.M~B"), modele_.left(modele_.size() / 2 + 100)); },
         "est endommagé ("},
        {"a folder", [&] { ASSERT_TRUE(QDir().mkpath(natif + QStringLiteral("/dedans"))); }, "n'est pas un fichier"},
        {"a FIFO", [&] { ASSERT_EQ(::mkfifo(QFile::encodeName(natif).constData(), 0644), 0); }, "n'est pas un fichier"},
        {"a link to nothing", [&] { ASSERT_TRUE(QFile::link(natif + QStringLiteral(".parti"), natif)); },
         "n'est pas un fichier"},
    };
    for (const auto& c : cas) {
        SCOPED_TRACE(c.cas);
        QFile::remove(natif);
        c.fait();
        struct ::stat avant {};
        ASSERT_EQ(::lstat(QFile::encodeName(natif).constData(), &avant), 0);
        const QByteArray octets = QFileInfo(natif).isFile() ? root_.readFile(Programme + QStringLiteral("DATES.M~B")) : QByteArray();
        d_->answer(ui::vbOK);
        EXPECT_FALSE(change());
        EXPECT_EQ(conseils_, 0);
        rienNaChange();
        EXPECT_FALSE(MarqueChangementPresente());
        const QStringList dit = d_->transcript();
        ASSERT_EQ(dit.size(), 1);
        EXPECT_TRUE(dit[0].startsWith(QStringLiteral("MSGBOX Changement d'année scolaire | Le changement d'année scolaire "
                                                     "n'a pas été fait : Le modèle C:\\Perlinor\\Dates.m~b du "
                                                     "répertoire du programme ")
                                      + QString::fromUtf8(c.etat)))
            << qPrintable(dit[0]);
        EXPECT_TRUE(dit[0].endsWith(QStringLiteral(" : C:\\Perlinor\\datas\\Dates.mdb n'en a pas été fait. Réinstallez "
                                                   "Perlinor pour remettre ses modèles, puis relancez-le. -> ok")))
            << qPrintable(dit[0]);
        d_->clear();
        struct ::stat apres {};
        ASSERT_EQ(::lstat(QFile::encodeName(natif).constData(), &apres), 0);
        EXPECT_EQ(apres.st_ino, avant.st_ino);
        EXPECT_EQ(apres.st_mode, avant.st_mode);
        if (QFileInfo(natif).isFile()) {
            EXPECT_EQ(root_.readFile(Programme + QStringLiteral("DATES.M~B")), octets);
        }
        QDir(natif).removeRecursively();
    }
}

TEST_F(ChangementAnnee, ConfigurationThatCannotBeWrittenChangesNothing)
{
    // A folder in the place of the file: it cannot be opened for records.
    plat::kill(CheminEssai(Config));
    QDir().mkpath(root_.native(Config));
    d_->answer(ui::vbOK);
    EXPECT_FALSE(change());
    EXPECT_EQ(conseils_, 0);
    rienNaChange(false);
    ASSERT_EQ(d_->transcript().size(), 1);
    EXPECT_TRUE(d_->transcript()[0].endsWith(QStringLiteral(" C:\\KTREP\\PERLIN32.INI -> ok")))
        << qPrintable(d_->transcript()[0]);
}

// A full disk at the day counter once the year is written: its words say the disk, never that the
// file is missing, nor that it was made again at a restart.
TEST_F(ChangementAnnee, AFullDiskAtTheDayCounterIsSaidAsSuch)
{
    std::optional<DiskFull> plein;
    conseil_ = [&plein] { plein.emplace(FullDisk::FolderLimit, Donnees); };
    d_->answer(ui::vbOK);
    EXPECT_TRUE(change());
    plein.reset();
    ASSERT_EQ(d_->transcript().size(), 1);
    const QString dit = d_->transcript()[0];
    EXPECT_TRUE(dit.contains(QStringLiteral("Nombre.jrs n'a pas pu être écrit : le disque qui le contient est plein")))
        << qPrintable(dit);
    EXPECT_FALSE(dit.contains(QStringLiteral("n'existe pas")) || dit.contains(QStringLiteral("Relancez")))
        << qPrintable(dit);
    EXPECT_TRUE(dit.contains(QStringLiteral("ne le refaites pas"))) << qPrintable(dit);
}

// A step refused once the new year is written (a folder at the day counter's name): the change
// is made, and its words name the file without sending the user to make the change again, which
// would pass a second year.
TEST_F(ChangementAnnee, AStepRefusedAfterTheYearIsWrittenIsNotToBeMadeAgain)
{
    plat::kill(CheminEssai(Donnees + QStringLiteral("Nombre.jrs")));
    QDir().mkpath(root_.native(Donnees + QStringLiteral("Nombre.jrs")));
    d_->answer(ui::vbOK);
    EXPECT_TRUE(change());
    EXPECT_EQ(AnneeScolaire, 2028);
    EXPECT_EQ(root_.readFile(Config).mid(3 * 128, 6), " 2028 ");
    ASSERT_EQ(d_->transcript().size(), 1);
    const QString dit = d_->transcript()[0];
    EXPECT_TRUE(dit.contains(QStringLiteral("Nombre.jrs"))) << qPrintable(dit);
    EXPECT_FALSE(dit.contains(QStringLiteral("recommencez"))) << qPrintable(dit);
    EXPECT_TRUE(dit.contains(QStringLiteral("Le changement d'année scolaire est fait (année 2028) : ne le refaites pas.")))
        << qPrintable(dit);
}

} // namespace

// A year already reached is not changed again before its last months: the pupils moved up into
// it are not moved up a second time (a change made twice, a machine behind its folder); from 1
// June of its ending year the change is open. A year two or more away from today's is set on the
// parameters page, which the words name; a year taken ahead without a change is not said to have
// moved its pupils up.
TEST(ChangementAnneeRefuse, OpenFromJuneOfTheYearItEndsAndNeverTwice)
{
    const QString deja = QStringLiteral("L'année scolaire en cours est déjà ");
    const QString avance = QStringLiteral("Perlinor travaille déjà dans l'année scolaire ");
    const QString loin = QStringLiteral("est loin de celle d'aujourd'hui");
    const QString fait = QStringLiteral("a déjà été fait sur ce dossier");
    const struct {
        int annee;
        QDate jour;
        int changement; // from the folder's ANSCOL.INI
        QString debut;  // the words' beginning, or a part of them; "" when open
    } cas[] = {
        {2027, QDate(2026, 7, 15), 0, avance}, // installed in July for 2026-2027
        {2027, QDate(2026, 7, 15), 2027, deja},
        {2027, QDate(2026, 9, 1), 0, deja}, // its first days
        {2027, QDate(2027, 5, 31), 0, deja},
        {2027, QDate(2027, 6, 1), 0, {}},
        {2027, QDate(2027, 7, 1), 2027, {}},
        {2026, QDate(2026, 9, 1), 0, {}}, // the year that ended, not changed yet
        {2027, QDate(2027, 9, 1), 0, {}},
        // A machine behind its folder, which the change already moved on.
        {2027, QDate(2027, 6, 20), 2028, fait},
        {2027, QDate(2027, 9, 2), 2028, fait},
        // Far from today's: one change would move them one year only.
        {2000, QDate(2027, 3, 15), 0, loin},
        {1999, QDate(2027, 9, 15), 0, loin},
        {2025, QDate(2027, 6, 15), 0, loin},
        {2099, QDate(2027, 3, 15), 0, loin},
        {2029, QDate(2027, 6, 15), 0, loin},
    };
    for (const auto& c : cas) {
        SCOPED_TRACE(std::to_string(c.annee) + " " + c.jour.toString(Qt::ISODate).toStdString() + " "
                     + std::to_string(c.changement));
        const QString mot = ChangementAnneeRefuse(c.annee, c.jour, c.changement);
        EXPECT_EQ(mot.isEmpty(), c.debut.isEmpty()) << mot.toStdString();
        if (c.debut == deja || c.debut == avance) {
            EXPECT_TRUE(mot.startsWith(c.debut + QStringLiteral("%1 - %2 ").arg(c.annee - 1).arg(c.annee)))
                << mot.toStdString();
            EXPECT_TRUE(mot.contains(QStringLiteral("à partir du 01/06/%1").arg(c.annee))) << mot.toStdString();
            EXPECT_EQ(mot.contains(QStringLiteral("passés dans leurs classes")), c.debut == deja);
        } else if (!c.debut.isEmpty()) {
            EXPECT_TRUE(mot.contains(c.debut)) << mot.toStdString();
        }
        if (c.debut == loin) {
            EXPECT_TRUE(mot.contains(VoieParametresAnnee().mid(1))) << mot.toStdString();
        }
    }
}

// The question before a change made while days of the ending year remain: from 1 June to 30 July.
TEST(ChangementAnneeRefuse, TheEndingYearsLastDaysAreAskedFor)
{
    EXPECT_TRUE(JoursRestantsAvantChangement(2027, QDate(2027, 7, 31)).isEmpty());
    EXPECT_TRUE(JoursRestantsAvantChangement(2027, QDate(2027, 9, 2)).isEmpty());
    const QString mot = JoursRestantsAvantChangement(2027, QDate(2027, 6, 20));
    EXPECT_TRUE(mot.startsWith(QStringLiteral("L'année scolaire 2026 - 2027 n'est pas finie : elle va jusqu'au "
                                              "31/07/2027. Après le changement d'année scolaire, les présences de ses "
                                              "derniers jours (du 21/06/2027 au 31/07/2027) ne pourront plus être "
                                              "saisies")))
        << mot.toStdString();
    EXPECT_TRUE(mot.contains(QStringLiteral("Non : l'année 2026 - 2027 reste en cours")));
    EXPECT_FALSE(JoursRestantsAvantChangement(2027, QDate(2027, 7, 30)).isEmpty());
}
