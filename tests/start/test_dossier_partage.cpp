// The start's conversion and the change of school year while another program of the school has
// the data folder open: refused before anything changes, and the other program's pre-enrolment
// stored; two perlin2001 started together on a Windows data folder: one converts, the other
// waits for it, no pupil lost.
#include "datafolder.h"
#include "db/database.h"
#include "db/recordset.h"
#include "db/schema/schema.h"
#include "kernel/verroudonnees.h"
#include "platform/clock.h"
#include "platform/drivemap.h"
#include "platform/files.h"
#include "platform/process.h"
#include "start/depart.h"
#include "start/veriffichiers.h"
#include "support/autreprogramme.h"
#include "support/interruption.h"
#include "support/jetfixture.h"
#include "support/jetschema.h"
#include "ui/dialogs.h"
#include <QApplication>
#include <QDir>
#include <QProcess>
#include <gtest/gtest.h>

namespace {

constexpr int Eleves = 40;

void ensureApp()
{
    if (!QApplication::instance()) {
        static int argc = 1;
        static char name[] = "test_partage";
        static char* argv[] = {name, nullptr};
        new QApplication(argc, argv);
    }
}
const QString Preinscriptions = Donnees + QStringLiteral("DIRUZO2000.MDB");

// What enrolpad's Valider stores: one pre-enrolment.
void preinscrit(const QString& nom)
{
    const auto b = db::Database::open(Preinscriptions);
    b->execute(QStringLiteral("INSERT INTO eleves (Nom, Prénom) VALUES (?, ?)"), {nom, QStringLiteral("Léo")});
    b->close();
}

int compte(const QString& base)
{
    const auto b = db::Database::open(base, true);
    const int n = b->openRecordset(QStringLiteral("SELECT Count(*) FROM eleves"))->value(0).toInt();
    b->close();
    return n;
}

ENTREE_ENFANT(Tient)
{
    autreprogramme::enfant([] {
        DossierDonnees = Donnees;
        preinscrit(QStringLiteral("PENDANT"));
    });
}

// The start's check of the data folder, as perlin2001's start module runs it.
void demarre()
{
    VerificationFichiers v;
    v.execute({});
}

ENTREE_ENFANT(Demarre)
{
    const QString racine = qEnvironmentVariable(interruption::Racine);
    if (racine.isEmpty())
        return;
    plat::DriveMap::instance().setRoot(racine);
    plat::Clock::setToday(QDate(2026, 12, 12));
    DossierDonnees = Donnees;
    DossierProgramme = Programme;
    ui::ScopedScriptedDialogs d;
    d->answer(ui::vbOK); // the check's closing message, when it has one
    demarre();
    // The pupils' form opens the pupils' database next.
    std::printf("ELEVES %d\n", compte(Donnees + u("ELEVES2000.MDB")));
}

class DossierPartage : public DossiersModeles {
protected:
    void SetUp() override
    {
        DossiersModeles::SetUp();
        if (!pret())
            return;
        // The folder as a start leaves it, then the Windows version's pupils in it.
        {
            ui::ScopedScriptedDialogs d;
            d->answer(ui::vbYes); // go on without the missing files: they are made now
            demarre();
            QuitteDossierDonnees();
        }
        // The attendance file of a folder in use (without it each start resets the attendance).
        root_.writeFile(Donnees + u("ELEVES2.PRS"), QByteArray());
        std::vector<jetschema::Ligne> lignes;
        for (int i = 0; i < Eleves; ++i)
            lignes.push_back({{u("Nom"), QStringLiteral("ÉLÈVE%1").arg(i)}, {u("Prénom"), u("Zoé")}});
        const auto& table = *db::schema::database(u("eleves2000")).table(u("eleves"));
        ASSERT_TRUE(jetfixture::write(jetschema::base(u("jet4"), {jetschema::table(table, lignes)}),
                                      root_.native(Donnees + u("ELEVES2000.MDB"))));
        jet_ = root_.readFile(Donnees + u("ELEVES2000.MDB"));
        db::Database::create(Preinscriptions, db::schema::database(u("eleves2000")))->close();
        DelaiAttenteDossier(0);
    }
    void TearDown() override
    {
        QuitteDossierDonnees();
        DelaiAttenteDossier(30000);
    }
    QStringList fichiers() const
    {
        QStringList l = QDir(root_.native(Donnees)).entryList(QDir::Files | QDir::Hidden, QDir::Name);
        l.removeAll(plat::FolderLock::fileName());
        return l;
    }
    QByteArray jet_;
};

TEST_F(DossierPartage, ConversionAndChangeOfYearWaitWhileEnrolpadIsOpenAndItsPreEnrolmentIsStored)
{
    if (!pret())
        return;
    ensureApp();
    auto process = std::make_unique<plat::RecordingProcessService>();
    plat::setProcessService(std::move(process));
    const QStringList avant = fichiers();
    {
        autreprogramme::Programme enrolpad(root_.path(), Donnees, plat::FolderLock::Mode::Shared);
        ASSERT_TRUE(enrolpad.tient());
        {
            ui::ScopedScriptedDialogs d;
            d->answer(ui::vbOK);
            demarre();
            ASSERT_EQ(d->transcript().size(), 1);
            EXPECT_TRUE(d->transcript().at(0).contains(QStringLiteral("n'a pas été converti")))
                << d->transcript().at(0).toStdString();
        }
        // Nothing converted under the open program: the Jet file is still the pupils' file.
        EXPECT_EQ(root_.readFile(Donnees + u("ELEVES2000.MDB")), jet_);
        EXPECT_EQ(fichiers(), avant) << fichiers().join(u(" ")).toStdString() << " / " << avant.join(u(" ")).toStdString();
        {
            ui::ScopedScriptedDialogs d;
            d->answer(ui::vbOK);
            Depart depart;
            depart.ChangementAnnee();
            EXPECT_EQ(d->transcript(), QStringList(QStringLiteral("MSGBOX Changement d'année scolaire | ")
                                                   + TexteDossierOuvertAilleurs() + QStringLiteral(" -> ok")));
        }
        EXPECT_FALSE(QDir(root_.native(Donnees + u("SVG1"))).exists());
        EXPECT_EQ(fichiers(), avant);
        // enrolpad's Valider, then it is closed.
        EXPECT_TRUE(enrolpad.termine());
    }
    EXPECT_EQ(compte(Preinscriptions), 1);
    // Once it is closed, the next start converts.
    QuitteDossierDonnees();
    {
        ui::ScopedScriptedDialogs d;
        d->answer(ui::vbOK); // the conversion told
        demarre();
    }
    EXPECT_EQ(compte(Donnees + u("ELEVES2000.MDB")), Eleves);
    EXPECT_EQ(root_.readFile(Donnees + u("ELEVES2000.jet")), jet_);
    EXPECT_EQ(compte(Preinscriptions), 1);
    plat::setProcessService(nullptr);
}

TEST_F(DossierPartage, TwoStartsTogetherOnAWindowsFolderConvertEveryPupilOnce)
{
    if (!pret())
        return;
    const QMap<QString, QByteArray> depart = interruption::arbre(root_.path());
    const QStringList avant = fichiers();
    for (int essai = 0; essai < 6; ++essai) {
        SCOPED_TRACE("run " + std::to_string(essai));
        TestRoot root;
        interruption::ecrit(root.path(), depart);
        QProcess a, b;
        for (QProcess* p : {&a, &b}) {
            QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
            env.insert(QString::fromLatin1(interruption::Racine), root.path());
            p->setProcessEnvironment(env);
            p->setProcessChannelMode(QProcess::ForwardedErrorChannel);
        }
        const QStringList args{u("--enfant=Demarre")};
        const QString programme = QFileInfo(u("/proc/self/exe")).canonicalFilePath();
        a.start(programme, args);
        b.start(programme, args);
        ASSERT_TRUE(a.waitForFinished(120000));
        ASSERT_TRUE(b.waitForFinished(120000));
        // Each start opened on every pupil: the one converted, the other once the first had.
        for (QProcess* p : {&a, &b}) {
            EXPECT_EQ(p->exitCode(), 0);
            EXPECT_TRUE(p->readAllStandardOutput().contains(QByteArray("ELEVES ") + QByteArray::number(Eleves) + '\n'));
        }
        DossierDonnees = Donnees;
        EXPECT_EQ(compte(Donnees + u("ELEVES2000.MDB")), Eleves);
        QStringList restes = QDir(root.native(Donnees)).entryList(QDir::Files | QDir::Hidden, QDir::Name);
        restes.removeAll(plat::FolderLock::fileName());
        QStringList attendus = avant + QStringList{u("ELEVES2000.jet")};
        attendus.sort();
        EXPECT_EQ(restes, attendus) << restes.join(u(" ")).toStdString() << " / " << attendus.join(u(" ")).toStdString();
        EXPECT_EQ(root.readFile(Donnees + u("ELEVES2000.jet")), jet_);
    }
}

} // namespace
