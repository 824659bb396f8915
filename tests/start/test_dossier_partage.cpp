// The start's conversion and the change of school year while another program of the school has
// the data folder open: refused before anything changes, and the other program's pre-enrolment
// stored; two perlin2001 started together on a Windows data folder: one converts, the other
// waits for it, no pupil lost.
#include "datafolder.h"
#include "db/database.h"
#include "db/recordset.h"
#include "db/schema/schema.h"
#include "kernel/configuration.h"
#include "kernel/globals.h"
#include "kernel/verroudonnees.h"
#include "maintenance/changementannee.h"
#include "maintenance/reprise.h"
#include "maintenance/restauration.h"
#include "platform/clock.h"
#include "platform/drivemap.h"
#include "platform/files.h"
#include "platform/process.h"
#include "start/depart.h"
#include "start/veriffichiers.h"
#include "support/autreprogramme.h"
#include "support/baseessai.h"
#include "support/interruption.h"
#include "support/jetfixture.h"
#include "support/jetschema.h"
#include "support/machineneeds.h"
#include "ui/dialogs.h"
#include <QApplication>
#include <QDir>
#include <QDeadlineTimer>
#include <QProcess>
#include <QThread>
#include <gtest/gtest.h>
#include <grp.h>
#include <sys/stat.h>
#include <unistd.h>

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

// The answers of a start that finds the folder held whole by another program: each time it is
// asked whether to go on waiting, it says so to the parent (a file named after it in the root's
// "attente") and waits on.
class AttendEtLeDit : public ui::ScriptedDialogs {
public:
    int msgBox(const QString& text, int style, const QString& title) override
    {
        if (!text.contains(QStringLiteral("Voulez-vous continuer à l'attendre ?")))
            return ui::ScriptedDialogs::msgBox(text, style, title);
        QFile f(qEnvironmentVariable(interruption::Racine) + QStringLiteral("/attente/")
                + QString::number(QCoreApplication::applicationPid()));
        f.open(QIODevice::WriteOnly);
        return ui::vbYes;
    }
};

ENTREE_ENFANT(Demarre)
{
    if (!prepareEnfant())
        return;
    DelaiAttenteDossier(0); // asked at once, then at every look at the lock
    auto service = std::make_unique<AttendEtLeDit>();
    ui::ScriptedDialogs& d = *service;
    ui::setDialogService(std::move(service));
    d.answer(ui::vbOK); // the check's closing message, when it has one
    demarre();
    // The pupils' form opens the pupils' database next.
    std::printf("ELEVES %d\n", compte(Donnees + u("ELEVES2000.MDB")));
}

// enrolpad's start, in a program of its own: whether it goes on, and what it said.
ENTREE_ENFANT(Enrolpad)
{
    if (!prepareEnfant())
        return;
    // Another user account's enrolpad.
    bool autreCompte = false;
    const unsigned compte = qEnvironmentVariable("PERLINOR_ENROLPAD_COMPTE").toUInt(&autreCompte);
    if (autreCompte && (::setgroups(0, nullptr) != 0 || ::setresgid(compte, compte, compte) != 0
                        || ::setresuid(compte, compte, compte) != 0))
        return;
    ui::ScopedScriptedDialogs d;
    d->setUnexpectedHandler([](const QString&) {});
    d->answer(ui::vbOK);
    const bool continuer = OuvreSessionDonnees().continuer;
    std::printf("CONTINUER %d\n", continuer ? 1 : 0);
    for (const QString& l : d->transcript())
        std::printf("%s\n", qPrintable(l));
}

// enrolpad started now in another process: its first line ("CONTINUER n") and what it said.
QString lanceEnrolpad(const QString& racine, unsigned compte = 0)
{
    QProcess p;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QString::fromLatin1(interruption::Racine), racine);
    if (compte != 0)
        env.insert(u("PERLINOR_ENROLPAD_COMPTE"), QString::number(compte));
    p.setProcessEnvironment(env);
    p.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    p.start(QFileInfo(u("/proc/self/exe")).canonicalFilePath(), {u("--enfant=Enrolpad")});
    if (!p.waitForFinished(120000))
        p.kill();
    return QString::fromUtf8(p.readAllStandardOutput());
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
        BaseEssai(Preinscriptions, db::schema::database(u("eleves2000")))->close();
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
        const QString attente = root.path() + u("/attente");
        QDir().mkpath(attente);
        // Both starts begin while a whole-folder operation holds the folder here, and are let go
        // once both wait for it: they meet the Windows files together for certain.
        auto tenu = std::make_unique<autreprogramme::Programme>(root.path(), Donnees, plat::FolderLock::Mode::Exclusive);
        ASSERT_TRUE(tenu->tient());
        const QStringList args{u("--enfant=Demarre")};
        const QString programme = QFileInfo(u("/proc/self/exe")).canonicalFilePath();
        a.start(programme, args);
        b.start(programme, args);
        const QDeadlineTimer fin(60000);
        while (QDir(attente).entryList(QDir::Files).size() < 2 && !fin.hasExpired())
            QThread::msleep(2);
        ASSERT_EQ(QDir(attente).entryList(QDir::Files).size(), 2);
        EXPECT_TRUE(tenu->termine());
        tenu.reset();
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
        restes.removeAll(DernieresVerifications::Nom); // there once a start's check found the databases sound
        QStringList attendus = avant + QStringList{u("ELEVES2000.jet")};
        attendus.sort();
        EXPECT_EQ(restes, attendus) << restes.join(u(" ")).toStdString() << " / " << attendus.join(u(" ")).toStdString();
        EXPECT_EQ(root.readFile(Donnees + u("ELEVES2000.jet")), jet_);
    }
}

// The usual set-up of a school with several accounts: the data folder and its files writable by
// all, the lock file made by one account with the umask's mode. Under another account whose lock
// file is read-only, or not even readable, a start converts nothing, a restore and a change of year are refused while
// the third account's enrolpad is open, and the session holds the folder shared all the same;
// alone, its restore holds the folder whole.
TEST_F(DossierPartage, UnderAnotherAccountsReadOnlyLockFileNothingWholeRunsWhileAnotherIsOpen)
{
    if (!pret())
        return;
    if (::geteuid() != 0)
        SKIP_WITHOUT("root, which the other user accounts need");
    constexpr unsigned Createur = 65534, Moi = 65533, Secretaire = 65532;
    ensureApp();
    plat::setProcessService(std::make_unique<plat::RecordingProcessService>());
    autreprogramme::ouvreAuxComptes(root_.path(), root_.native(Donnees));
    for (const QString& f : QDir(root_.native(Donnees)).entryList(QDir::Files))
        ::chmod(QFile::encodeName(root_.native(Donnees) + u'/' + f).constData(), 0666);
    const QString verrou = root_.native(Donnees) + u'/' + plat::FolderLock::fileName();
    const QStringList avant = fichiers();
    for (const mode_t mode : {mode_t(0644), mode_t(0444), mode_t(0600)}) {
        SCOPED_TRACE(mode);
        QFile::remove(verrou);
        {
            QFile f(verrou);
            ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        }
        ASSERT_EQ(::chown(QFile::encodeName(verrou).constData(), Createur, Createur), 0);
        ASSERT_EQ(::chmod(QFile::encodeName(verrou).constData(), mode), 0);
        autreprogramme::Programme enrolpad(root_.path(), Donnees, plat::FolderLock::Mode::Shared, Secretaire);
        ASSERT_TRUE(enrolpad.tient());
        {
            autreprogramme::SousCompte moi(Moi);
            ASSERT_TRUE(moi.actif());
            {
                ui::ScopedScriptedDialogs d;
                d->answer(ui::vbOK);
                demarre();
                ASSERT_EQ(d->transcript().size(), 1);
                EXPECT_TRUE(d->transcript().first().contains(u("ELEVES2000.MDB de la version Windows de Perlinor n'a "
                                                               "pas été converti")))
                    << qPrintable(d->transcript().first());
            }
            EXPECT_EQ(root_.readFile(Donnees + u("ELEVES2000.MDB")), jet_);
            {
                ui::ScopedScriptedDialogs d;
                d->answer(ui::vbOK);
                RestaureFichiers();
                d->answer(ui::vbOK);
                Depart depart;
                depart.ChangementAnnee();
                EXPECT_EQ(d->transcript(),
                          QStringList({u("MSGBOX Perlinor - Restauration | ") + TexteDossierOuvertAilleurs() + u(" -> ok"),
                                       u("MSGBOX Changement d'année scolaire | ") + TexteDossierOuvertAilleurs()
                                           + u(" -> ok")}));
            }
            EXPECT_EQ(fichiers(), avant);
        }
        // enrolpad closed: this session, which took the lock under the other account, still
        // keeps a whole-folder operation out.
        enrolpad.tue();
        autreprogramme::Programme operation(root_.path(), Donnees, plat::FolderLock::Mode::Exclusive, Secretaire);
        EXPECT_EQ(operation.resultat(), plat::FolderLock::Result::HeldShared);
        QuitteDossierDonnees();
        {
            // Alone, this account's own whole-folder operation keeps every account out, without
            // a word, until it ends.
            ui::ScopedScriptedDialogs d;
            std::unique_ptr<OperationDossier> restauration;
            {
                autreprogramme::SousCompte moi(Moi);
                restauration = std::make_unique<OperationDossier>(u("Perlinor - Restauration"), u("restauration"));
            }
            EXPECT_TRUE(restauration->obtenue());
            EXPECT_TRUE(d->transcript().isEmpty()) << qPrintable(d->transcript().join(u'\n'));
            autreprogramme::Programme secretaire(root_.path(), Donnees, plat::FolderLock::Mode::Shared, Secretaire);
            EXPECT_FALSE(secretaire.tient());
            EXPECT_EQ(secretaire.resultat(), plat::FolderLock::Result::HeldExclusive);
        }
    }
    plat::setProcessService(nullptr);
}

// The change of year of this program, and an enrolpad of the account given started during its
// promotion, the lock file made by a third account with the mode given (0: as the start made it).
void promotionPendantEnrolpad(TestRoot& root, unsigned compteEnrolpad, mode_t modeVerrou)
{
    ensureApp();
    plat::setProcessService(std::make_unique<plat::RecordingProcessService>());
    // The configuration the change moves on by a year.
    DossierConfig = u("C:\\KTREP");
    QByteArray config;
    for (const char* t : {"C:\\Perlinor\\datas\\", "C:\\Perlinor\\Programme\\", "D:", "2026", ""})
        config += FicheConfig{QString::fromUtf8(t)}.write();
    root.writeFile(DossierConfig + u("\\PERLIN32.INI"), config);
    AnneeScolaire = 2026;
    {
        ui::ScopedScriptedDialogs d;
        d->answer(ui::vbOK); // the conversion said done
        demarre();
    }
    if (modeVerrou != 0) {
        autreprogramme::ouvreAuxComptes(root.path(), root.native(Donnees));
        const QByteArray verrou = QFile::encodeName(root.native(Donnees) + u'/' + plat::FolderLock::fileName());
        ASSERT_EQ(::chown(verrou.constData(), 65534, 65534), 0);
        ASSERT_EQ(::chmod(verrou.constData(), modeVerrou), 0);
    }
    ui::ScopedScriptedDialogs d;
    d->setUnexpectedHandler([](const QString&) {});
    d->input(Donnees + u("SVG1"));
    for (int i = 0; i < 6; ++i)
        d->answer(ui::vbOK);
    Depart depart;
    depart.ChangementAnnee();
    ASSERT_TRUE(MarqueChangementPresente()) << qPrintable(d->transcript().join(u'\n'));
    const QString pendant = lanceEnrolpad(root.path(), compteEnrolpad);
    EXPECT_TRUE(pendant.contains(u("CONTINUER 0\n"))) << qPrintable(pendant);
    EXPECT_TRUE(pendant.contains(u("Un changement d'année scolaire est en cours dans le dossier des données")))
        << qPrintable(pendant);
    // Nor can any program of the school take the folder even shared.
    {
        autreprogramme::Programme autre(root.path(), Donnees, plat::FolderLock::Mode::Shared);
        EXPECT_EQ(autre.resultat(), plat::FolderLock::Result::HeldExclusive);
    }
    depart.TermineMAJE_Click();
    EXPECT_FALSE(MarqueChangementPresente());
    EXPECT_TRUE(lanceEnrolpad(root.path(), compteEnrolpad).contains(u("CONTINUER 1\n")));
    plat::setProcessService(nullptr);
}


// A change of school year holds the folder from its backup to "Terminer la Mise à Jour": an
// enrolpad started during the promotion is refused at once, saying why; once the change has
// ended it opens.
TEST_F(DossierPartage, AnEnrolpadStartedDuringThePromotionIsRefusedUntilTheChangeEnds)
{
    if (!pret())
        return;
    promotionPendantEnrolpad(root_, 0, 0);
}

// The same for an enrolpad whose account may not even read the lock file (0600, a third
// account's): it never takes itself for alone, nor offers to undo the change under way.
TEST_F(DossierPartage, AnEnrolpadThatCannotReadTheLockFileIsRefusedDuringThePromotion)
{
    if (!pret())
        return;
    if (::geteuid() != 0)
        SKIP_WITHOUT("root, which the other user accounts need");
    promotionPendantEnrolpad(root_, 65533, 0600);
}

} // namespace
