// Two backups into one folder at once, each by a program of its own: one at a time. The second
// waits for the first in a window, or is refused, and the folder then holds one whole set, never
// a mix and never one file's bytes under another's name.
#include "kernel/globals.h"
#include "maintenance/sauvegarde.h"
#include "platform/drivemap.h"
#include "platform/folderlock.h"
#include "platform/steplock.h"
#include "support/comptesgroupe.h"
#include "support/interruption.h"
#include "support/machineneeds.h"
#include "support/testroot.h"
#include "ui/dialogs.h"
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QProcess>
#include <QPushButton>
#include <QTimer>
#include <cstdio>
#include <memory>
#include <optional>
#include <sys/stat.h>
#include <unistd.h>
#include <gtest/gtest.h>

namespace {

const QString Cible = QStringLiteral("C:\\SVG1\\");
const char* const DonneesEnfant = "PERLINOR_SAUVEGARDE_DONNEES";
const char* const PauseEnfant = "PERLINOR_SAUVEGARDE_PAUSE";
const char* const CompteEnfant = "PERLINOR_SAUVEGARDE_COMPTE";
const QStringList Noms{QStringLiteral("CLASSE.INI"), QStringLiteral("LISTENS2.INI"), QStringLiteral("PARASCOL.INI"),
                       QStringLiteral("VILLE.INI")};

QString donnees(char jeu)
{
    return QStringLiteral("C:\\%1\\").arg(QChar::fromLatin1(jeu));
}

// The data files of a set: each name with bytes of its own, of a size of its own, so that a file
// of the other set, or another file of the same set, under a name is seen.
QMap<QString, QByteArray> jeu(char j)
{
    QMap<QString, QByteArray> m;
    for (qsizetype i = 0; i < Noms.size(); ++i)
        m[Noms[i]] = QByteArray(100 + 37 * i + (j == 'A' ? 0 : 1000), char('a' + i)) + j;
    m[QStringLiteral("PERLIN32.INI")] = "configuration";
    return m;
}

// A backup of all files of one set into Cible, its boxes answered OK. With a pause, it stops at
// that step once it reached it, says so ("ETAPE"), and goes on when the parent closes its input.
// It ends saying its issue and what it was told.
ENTREE_ENFANT(SauvegardeJeu)
{
    const QString racine = qEnvironmentVariable(interruption::Racine);
    if (racine.isEmpty())
        return;
    plat::DriveMap::instance().setRoot(racine);
    DossierDonnees = qEnvironmentVariable(DonneesEnfant);
    std::unique_ptr<comptesgroupe::Compte> compte;
    if (const uint uid = qEnvironmentVariableIntValue(CompteEnfant); uid != 0) {
        compte = std::make_unique<comptesgroupe::Compte>(uid, 002);
        if (!compte->actif())
            return;
    }
    const QByteArray pause = qgetenv(PauseEnfant);
    CrochetSauvegarde([&pause](const char* etape) {
        if (pause != etape)
            return;
        std::printf("ETAPE %s\n", etape);
        std::fflush(stdout);
        char c;
        while (::read(0, &c, 1) > 0) {
        }
    });
    ui::ScopedScriptedDialogs d;
    d->input(Cible);
    d->answer(ui::vbOK);
    d->answer(ui::vbOK);
    int type = 2;
    const IssueSauvegarde issue = Sauvegarde(type);
    std::printf("ISSUE %d %s\n", int(issue), qPrintable(d->transcript().join(u'|')));
    std::fflush(stdout);
}

class Enfant {
public:
    // compte: the user account the child runs under (0: the test's).
    Enfant(const TestRoot& root, char j, const char* pause, uid_t compte = 0)
    {
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QString::fromLatin1(interruption::Racine), root.path());
        env.insert(QString::fromLatin1(DonneesEnfant), donnees(j));
        env.insert(QString::fromLatin1(PauseEnfant), QString::fromLatin1(pause));
        env.insert(QString::fromLatin1(CompteEnfant), QString::number(compte));
        p_.setProcessEnvironment(env);
        p_.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        p_.start(QFileInfo(QStringLiteral("/proc/self/exe")).canonicalFilePath(),
                 {QStringLiteral("--enfant=SauvegardeJeu")});
    }
    ~Enfant()
    {
        if (p_.state() != QProcess::NotRunning) {
            p_.kill();
            p_.waitForFinished();
        }
    }
    // Waits until the child has said a line beginning with debut; the line.
    QString attend(const char* debut)
    {
        while (!lu_.contains(debut) && p_.state() != QProcess::NotRunning && p_.waitForReadyRead(60000))
            lu_ += p_.readAllStandardOutput();
        lu_ += p_.readAllStandardOutput();
        const qsizetype i = lu_.indexOf(debut);
        return i < 0 ? QString() : QString::fromUtf8(lu_.mid(i, lu_.indexOf('\n', i) - i));
    }
    // Goes on from its pause; its issue and what it was told.
    QString termine()
    {
        p_.closeWriteChannel();
        const QString fin = attend("ISSUE ");
        EXPECT_TRUE(p_.waitForFinished(60000));
        EXPECT_EQ(p_.exitCode(), 0);
        return fin;
    }

private:
    QProcess p_;
    QByteArray lu_;
};

QString issue(IssueSauvegarde i)
{
    return QStringLiteral("ISSUE %1").arg(int(i));
}

class SauvegardesConcurrentes : public ::testing::Test {
protected:
    void SetUp() override
    {
        root_.writeFile(QStringLiteral("C:\\KTREP\\PERLIN32.INI"), "configuration");
        for (const char j : {'A', 'B'}) {
            const auto fichiers = jeu(j);
            for (const QString& nom : Noms)
                root_.writeFile(donnees(j) + nom, fichiers[nom]);
        }
        QDir().mkpath(root_.native(Cible));
    }
    QMap<QString, QByteArray> cible() const { return interruption::fichiers(root_.native(Cible)); }

    TestRoot root_;
};

// The first backup is held at each of its steps while the second runs whole: the second is
// refused, saying why, and the folder is the first one's set once it ends. The sets take turns.
TEST_F(SauvegardesConcurrentes, TheSecondIsRefusedWhileTheFirstHoldsTheFolder)
{
    int tour = 0;
    for (const char* pause : {"dossier", "copies"})
        for (int i = 0; i < 4; ++i, ++tour) {
            SCOPED_TRACE(QStringLiteral("%1, tour %2").arg(QString::fromLatin1(pause)).arg(i).toStdString());
            const char premier = tour % 2 == 0 ? 'A' : 'B';
            const char second = premier == 'A' ? 'B' : 'A';
            Enfant a(root_, premier, pause);
            ASSERT_EQ(a.attend("ETAPE "), QStringLiteral("ETAPE ") + QString::fromLatin1(pause));
            Enfant b(root_, second, "");
            const QString refus = b.termine();
            EXPECT_TRUE(refus.startsWith(issue(IssueSauvegarde::Echouee))) << qPrintable(refus);
            EXPECT_TRUE(refus.contains(QStringLiteral("fait en ce moment une sauvegarde dans C:\\SVG1\\. Cette "
                                                      "sauvegarde-ci n'a pas été faite")))
                << qPrintable(refus);
            EXPECT_TRUE(a.termine().startsWith(issue(IssueSauvegarde::Faite)));
            EXPECT_EQ(cible(), jeu(premier));
        }
}

// Both begun together, without a pause: whichever comes first, the folder is one whole set, and
// each backup said done saw its own set there or was refused.
TEST_F(SauvegardesConcurrentes, BegunTogetherTheFolderIsOneWholeSet)
{
    for (int tour = 0; tour < 12; ++tour) {
        SCOPED_TRACE(tour);
        Enfant a(root_, 'A', "");
        Enfant b(root_, 'B', "");
        const QString fa = a.termine();
        const QString fb = b.termine();
        const bool faiteA = fa.startsWith(issue(IssueSauvegarde::Faite));
        const bool faiteB = fb.startsWith(issue(IssueSauvegarde::Faite));
        EXPECT_TRUE(faiteA || faiteB) << qPrintable(fa + u'\n' + fb);
        const auto c = cible();
        EXPECT_TRUE(c == jeu('A') || c == jeu('B')) << qPrintable(QStringList(c.keys()).join(u' '));
        if (!faiteA) {
            EXPECT_EQ(c, jeu('B'));
        }
        if (!faiteB) {
            EXPECT_EQ(c, jeu('A'));
        }
    }
}

// Two accounts of the school back up into one folder whose backup step file a third account left
// open to the first alone: the one that cannot use the file holds the folder whole in its place,
// so that whichever comes first, the other is refused and never takes the first one's copies for a
// killed backup's leftovers.
TEST_F(SauvegardesConcurrentes, TwoAccountsOneOfWhichCannotUseTheStepFileExcludeEachOther)
{
    if (::geteuid() != 0)
        SKIP_WITHOUT("root, which the other user accounts need");
    for (const QString& d : {Cible, donnees('A'), donnees('B'), QStringLiteral("C:\\KTREP\\")})
        ASSERT_TRUE(comptesgroupe::partage(root_.path(), root_.native(d), 02770));
    const QString nom = plat::StepLock::fileName(QStringLiteral("sauvegarde"));
    const QByteArray etape = QFile::encodeName(root_.native(Cible) + u'/' + nom);
    // Laid again before each backup: a backup takes its step file away as it ends.
    const auto fichierEtape = [&] {
        root_.writeFile(Cible + nom, "");
        ASSERT_EQ(::chown(etape.constData(), 65534, comptesgroupe::A), 0);
        ASSERT_EQ(::chmod(etape.constData(), 0660), 0);
    };
    for (const bool aDAbord : {true, false}) {
        SCOPED_TRACE(aDAbord ? "the account that can use the file first" : "the one that cannot first");
        const char premier = aDAbord ? 'A' : 'B';
        const char second = aDAbord ? 'B' : 'A';
        const auto compte = [](char j) { return j == 'A' ? comptesgroupe::A : comptesgroupe::B; };
        for (const char* pause : {"dossier", "copies"}) {
            SCOPED_TRACE(pause);
            fichierEtape();
            Enfant a(root_, premier, pause, compte(premier));
            ASSERT_EQ(a.attend("ETAPE "), QStringLiteral("ETAPE ") + QString::fromLatin1(pause));
            Enfant b(root_, second, "", compte(second));
            const QString refus = b.termine();
            EXPECT_TRUE(refus.startsWith(issue(IssueSauvegarde::Echouee))) << qPrintable(refus);
            // The second names the step file it cannot use while the first holds it, or the backup that
            // holds the folder.
            EXPECT_TRUE(refus.contains(aDAbord ? QStringLiteral("tient cette partie des données, et le fichier de verrou "
                                                                "C:\\SVG1\\.perlinor-sauvegarde (propriétaire : ")
                                               : QStringLiteral("fait en ce moment une sauvegarde dans C:\\SVG1\\.")))
                << qPrintable(refus);
            EXPECT_TRUE(a.termine().startsWith(issue(IssueSauvegarde::Faite)));
            EXPECT_EQ(cible(), jeu(premier));
        }
    }
}

// Another program holding the folder's backup step, let go on the parent's word.
ENTREE_ENFANT(TientSauvegarde)
{
    const QString racine = qEnvironmentVariable(interruption::Racine);
    if (racine.isEmpty())
        return;
    plat::DriveMap::instance().setRoot(racine);
    const plat::StepLock verrou(Cible, QStringLiteral("sauvegarde"));
    std::printf("ETAPE %d\n", int(verrou.held()));
    std::fflush(stdout);
    char c;
    while (::read(0, &c, 1) > 0) {
    }
}

// With a window system the second backup waits in a window it keeps painted, with "Abandonner":
// it goes on once the other has ended, or stops, nothing changed, when the user gives up.
TEST_F(SauvegardesConcurrentes, WithAWindowTheSecondWaitsOrIsAbandoned)
{
    if (!QApplication::instance()) {
        static int argc = 1;
        static char name[] = "test_maintenance";
        static char* argv[] = {name, nullptr};
        new QApplication(argc, argv);
    }
    root_.writeFile(Cible + QStringLiteral("CLASSE.INI"), "ancien");
    const auto avant = cible();
    struct Cas {
        bool abandonne;
        IssueSauvegarde issue;
    };
    for (const Cas& c : {Cas{true, IssueSauvegarde::Echouee}, Cas{false, IssueSauvegarde::Faite}}) {
        SCOPED_TRACE(c.abandonne);
        QProcess autre;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QString::fromLatin1(interruption::Racine), root_.path());
        autre.setProcessEnvironment(env);
        autre.start(QFileInfo(QStringLiteral("/proc/self/exe")).canonicalFilePath(),
                    {QStringLiteral("--enfant=TientSauvegarde")});
        QByteArray lu;
        while (!lu.contains("ETAPE ") && autre.waitForReadyRead(60000))
            lu += autre.readAllStandardOutput();
        ASSERT_TRUE(lu.contains("ETAPE 1\n")) << lu.constData();

        // Once the window shows: its text read, then the user gives up or the other ends.
        QString texte;
        std::function<void()> regarde = [&] {
            for (QWidget* w : QApplication::topLevelWidgets())
                if (w->objectName() == QLatin1String("AttenteSauvegarde") && w->isVisible()) {
                    for (const QLabel* l : w->findChildren<QLabel*>())
                        texte += l->text();
                    if (c.abandonne)
                        w->findChild<QPushButton*>(QStringLiteral("Abandonner"))->click();
                    else
                        autre.closeWriteChannel();
                    return;
                }
            QTimer::singleShot(20, regarde);
        };
        QTimer::singleShot(0, regarde);
        DossierDonnees = donnees('A');
        ui::ScopedScriptedDialogs d;
        d->input(QStringLiteral("C:\\SVG1"));
        d->answer(ui::vbOK);
        int type = 2;
        EXPECT_EQ(Sauvegarde(type), c.issue) << qPrintable(d->transcript().join(u'\n'));
        EXPECT_TRUE(texte.contains(QStringLiteral("fait en ce moment une sauvegarde dans C:\\SVG1\\.")))
            << qPrintable(texte);
        EXPECT_TRUE(d->errors().isEmpty()) << qPrintable(d->errors().join(u'\n'));
        EXPECT_EQ(cible(), c.abandonne ? avant : jeu('A'));
        autre.closeWriteChannel();
        ASSERT_TRUE(autre.state() == QProcess::NotRunning || autre.waitForFinished(60000));
        EXPECT_EQ(autre.exitCode(), 0);
    }
}

// Another program holding, on the parent's word, the folder PERLINOR_VERROU_DOSSIER whole
// (PERLINOR_VERROU "dossier") or one step of it (its name).
ENTREE_ENFANT(TientVerrou)
{
    const QString racine = qEnvironmentVariable(interruption::Racine);
    if (racine.isEmpty())
        return;
    plat::DriveMap::instance().setRoot(racine);
    const QString dossier = qEnvironmentVariable("PERLINOR_VERROU_DOSSIER");
    const QString quoi = qEnvironmentVariable("PERLINOR_VERROU");
    std::optional<plat::FolderLock> tout;
    std::optional<plat::StepLock> etape;
    bool tenu = false;
    if (quoi == QLatin1String("dossier")) {
        tout.emplace(dossier);
        tenu = tout->lock(plat::FolderLock::Mode::Exclusive) == plat::FolderLock::Result::Taken;
    } else {
        etape.emplace(dossier, quoi);
        tenu = etape->held();
    }
    std::printf("ETAPE %d\n", int(tenu));
    std::fflush(stdout);
    char c;
    while (::read(0, &c, 1) > 0) {
    }
}

// What the backup finds to say while it holds its target folder is said once every lock is let
// go, so that another backup into that folder never waits on the box (the scripted boxes fail on
// one shown under a lock of this program). Another program holds, in turn, the target folder
// whole (the backup holds the step's file as it finds it) and the accounts (which the backup
// asks for under the step).
TEST_F(SauvegardesConcurrentes, WhatTheBackupSaysUnderItsLocksIsSaidOnceTheyAreLetGo)
{
    struct Cas {
        const char* quoi;
        QString dossier;
        QString dit;
    };
    const Cas cas[] = {
        {"dossier", Cible,
         QStringLiteral("fait en ce moment une sauvegarde dans C:\\SVG1\\. Cette sauvegarde-ci n'a pas été faite")},
        {"comptes", donnees('A'), QStringLiteral("La sauvegarde n'a pas été faite : ")},
    };
    plat::StepLock::setLongestWait(50);
    for (const Cas& c : cas) {
        SCOPED_TRACE(c.quoi);
        QProcess autre;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QString::fromLatin1(interruption::Racine), root_.path());
        env.insert(QStringLiteral("PERLINOR_VERROU_DOSSIER"), c.dossier);
        env.insert(QStringLiteral("PERLINOR_VERROU"), QString::fromLatin1(c.quoi));
        autre.setProcessEnvironment(env);
        autre.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        autre.start(QFileInfo(QStringLiteral("/proc/self/exe")).canonicalFilePath(),
                    {QStringLiteral("--enfant=TientVerrou")});
        QByteArray lu;
        while (!lu.contains("ETAPE ") && autre.waitForReadyRead(60000))
            lu += autre.readAllStandardOutput();
        ASSERT_TRUE(lu.contains("ETAPE 1\n")) << lu.constData();

        const auto avant = cible();
        DossierDonnees = donnees('A');
        ui::ScopedScriptedDialogs d;
        d->input(QStringLiteral("C:\\SVG1"));
        d->answer(ui::vbOK);
        int type = 2;
        IssueSauvegarde fin = IssueSauvegarde::Faite;
        EXPECT_NO_THROW(fin = Sauvegarde(type));
        EXPECT_EQ(fin, IssueSauvegarde::Echouee);
        EXPECT_TRUE(d->errors().isEmpty()) << qPrintable(d->errors().join(u'\n'));
        ASSERT_EQ(d->transcript().size(), 2) << qPrintable(d->transcript().join(u'\n'));
        EXPECT_TRUE(d->transcript()[1].contains(c.dit)) << qPrintable(d->transcript()[1]);
        EXPECT_EQ(plat::StepLock::heldInProcess(), 0);
        EXPECT_EQ(cible(), avant);
        autre.closeWriteChannel();
        ASSERT_TRUE(autre.waitForFinished(60000));
        EXPECT_EQ(autre.exitCode(), 0);
    }
    plat::StepLock::setLongestWait(0);
}

} // namespace
