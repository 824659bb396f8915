// The wait for another program's whole-folder operation as a user sees it: enrolpad and
// perlin2001, started on a real X display (Xvfb) while another program of the school restores a
// backup, show their wait window, painted, naming the restore and offering "Quitter"; once the
// other has ended they open on their own. A window whose program no longer paints it stays black
// on a real screen, which an offscreen test cannot see.
#include "platform/folderlock.h"
#include "support/autreprogramme.h"
#include "support/ecranreel.h"
#include "support/machineneeds.h"
#include "support/testroot.h"
#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QImage>
#include <QLabel>
#include <QProcess>
#include <QRect>
#include <QSet>
#include <QStandardPaths>
#include <QThread>
#include <gtest/gtest.h>

#ifndef PERLINOR_PERLIN2001
#define PERLINOR_PERLIN2001 ""
#define PERLINOR_ENROLPAD ""
#define PERLINOR_CAPTURE ""
#define PERLINOR_SOURCE ""
#endif

namespace {

QString u(const char* s)
{
    return QString::fromUtf8(s);
}

const QString Donnees = QStringLiteral("C:\\Perlinor\\datas\\");

struct Depart {
    const char* programme;
    // The scenario whose root is laid (its data folder holds its files, so the start waits), and
    // the answers and clicks that bring the program to its data folder.
    const char* racine;
    const char* avant;
    // A line it writes once its data folder is open.
    const char* ouvert;
    // Its start window stands behind the wait window, painted too.
    bool derriere;
};

const Depart Departs[] = {
    {PERLINOR_ENROLPAD, "enrolpad/add_family", "answer ok\n", "Pour entrer des élèves, cliquez sur la touche AJOUTER",
     false},
    {PERLINOR_PERLIN2001, "perlin2001/verif_present", "answer ok\nanswer ok\nclick APROPOSDE.Command3D1\n",
     "Vous allez entrer les libellés de l'école", true},
};

// xdotool on the test's display: whether it did it, and what it wrote.
bool xdotool(const ecranreel::Xvfb& x, const QStringList& arguments, QByteArray* sortie = nullptr)
{
    QProcess p;
    p.setProcessEnvironment(x.environnement());
    p.start(u("xdotool"), arguments);
    const bool fait = p.waitForFinished(30000) && p.exitStatus() == QProcess::NormalExit && p.exitCode() == 0;
    if (sortie)
        *sortie = p.readAllStandardOutput();
    return fait;
}

// The X window of the wait and where it is on the screen: its title is the program's own. A null
// rectangle when none is shown.
struct Fenetre {
    QString id;
    QRect ou;
};

Fenetre fenetreAttente(const ecranreel::Xvfb& x)
{
    QByteArray trouvees, geometrie;
    if (!xdotool(x, {u("search"), u("--onlyvisible"), u("--name"), u("^Perlinor - Dossier des donn")}, &trouvees))
        return {};
    const QByteArray id = trouvees.split('\n')[0].trimmed();
    if (id.isEmpty() || !xdotool(x, {u("getwindowgeometry"), u("--shell"), QString::fromLatin1(id)}, &geometrie))
        return {};
    QHash<QByteArray, int> v;
    for (const QByteArray& l : geometrie.split('\n'))
        if (const qsizetype eg = l.indexOf('='); eg > 0)
            v[l.left(eg)] = l.mid(eg + 1).toInt();
    return {QString::fromLatin1(id), QRect(v.value("X"), v.value("Y"), v.value("WIDTH"), v.value("HEIGHT"))};
}

// Drawn: most of the window lighter than black, and its letters standing out in many shades.
bool peinte(const QImage& ecran, const QRect& zone)
{
    const QRect r = zone & ecran.rect();
    if (r.width() < 200 || r.height() < 60)
        return false;
    QSet<QRgb> couleurs;
    qsizetype clairs = 0, tous = 0;
    for (int y = r.top(); y <= r.bottom(); ++y)
        for (int x = r.left(); x <= r.right(); ++x) {
            const QRgb c = ecran.pixel(x, y);
            couleurs.insert(c);
            clairs += qGray(c) > 100;
            ++tous;
        }
    return couleurs.size() > 8 && clairs * 2 > tous;
}

// The form font's small letters on the X display: thin strokes much lighter than in the test's
// own picture, and some of their edges otherwise (about one point in ten where the word is,
// one in five at best elsewhere in the window).
constexpr int LettresFines = 170;
constexpr int ToleranceLettres = 13;

// A word as the program's form font draws it.
ecranreel::Motif mot(const QString& texte)
{
    QLabel l(texte);
    l.adjustSize();
    return ecranreel::motif(l.grab().toImage());
}

TEST(EcranAttenteDossier, AProgramStartedDuringAnotherProgramsRestoreShowsItsWaitWindowPaintedThenOpens)
{
    if (QStandardPaths::findExecutable(u("Xvfb")).isEmpty())
        SKIP_WITHOUT("Xvfb (scripts/setup.sh installs it)");
    if (QStandardPaths::findExecutable(u("xdotool")).isEmpty())
        SKIP_WITHOUT("xdotool (scripts/setup.sh installs it)");
    const QString image = qEnvironmentVariable("PERLINOR_TEMPLATES");
    ASSERT_FALSE(image.isEmpty()) << "PERLINOR_TEMPLATES is not set";
    ecranreel::prepareApplication();
    const ecranreel::Motif quitter = mot(u("Quitter"));
    const ecranreel::Motif sauvegarde = mot(u("sauvegarde"));
    ASSERT_GT(quitter.encre, 20);
    ASSERT_GT(sauvegarde.encre, 20);

    // A school PC's small screen.
    ecranreel::Xvfb x;
    ASSERT_TRUE(x.demarre(u("800x600x24"))) << "Xvfb did not start";

    for (const Depart& d : Departs) {
        const QString nomProgramme = QFileInfo(u(d.programme)).fileName();
        SCOPED_TRACE(qPrintable(nomProgramme));
        TestRoot root;
        const QString r = root.path();
        ecranreel::copie(image, r + u("/C/Perlinor"));
        ecranreel::copie(u(PERLINOR_SOURCE "/tests/scenarios/") + u(d.racine) + u(".root"), r);
        ASSERT_FALSE(testing::Test::HasFatalFailure());

        // Another program of the school restores a backup: the folder's lock held whole.
        plat::FolderLock restauration(Donnees);
        ASSERT_EQ(restauration.lock(plat::FolderLock::Mode::Exclusive, u(autreprogramme::OperationEssai)),
                  plat::FolderLock::Result::Taken);

        // Its scenario answers what the start asks, then leaves the program to itself.
        const QString scenario = r + u("/attente.scn");
        {
            QFile f(scenario);
            ASSERT_TRUE(f.open(QIODevice::WriteOnly));
            f.write(QByteArray(d.avant) + "wait 600000\n");
        }
        QProcess programme;
        QProcessEnvironment env = x.environnement();
        env.insert(u("PERLINOR_ROOT"), r);
        env.insert(u("PERLINOR_TODAY"), u("12/12/2026"));
        programme.setProcessEnvironment(env);
        programme.setWorkingDirectory(r);
        programme.start(u(d.programme), {u("--scenario"), scenario});
        ASSERT_TRUE(programme.waitForStarted(60000));

        // The screen as the user sees it, captured until the wait window is found there painted,
        // with its button and the other program's operation. Bounds against a program stuck: its
        // start, however loaded the machine; then the window looked at well before the program
        // asks whether to go on waiting (after 30 s).
        const QString capture = r + u("/ecran.png");
        const QString garde = QDir::tempPath() + u("/perlinor-ecran-dossier-") + nomProgramme + u(".png");
        Fenetre fenetre;
        QDeadlineTimer limite(60000);
        QDeadlineTimer dansFenetre(QDeadlineTimer::Forever);
        const auto regarde = [&](const char* quand) {
            QImage ecran;
            QPoint ouQuitter(-1, -1), ouSauvegarde(-1, -1);
            bool vue = false;
            while (!vue && !limite.hasExpired() && !dansFenetre.hasExpired()
                   && programme.state() != QProcess::NotRunning) {
                fenetre = fenetreAttente(x);
                if (fenetre.ou.isNull()) {
                    QThread::msleep(100);
                    continue;
                }
                if (dansFenetre.isForever())
                    dansFenetre.setRemainingTime(20000);
                ecran = ecranreel::capture(u(PERLINOR_CAPTURE), x, capture);
                ouQuitter = ecranreel::trouve(ecran, quitter, fenetre.ou, LettresFines, ToleranceLettres);
                ouSauvegarde = ecranreel::trouve(ecran, sauvegarde, fenetre.ou, LettresFines, ToleranceLettres);
                vue = peinte(ecran, fenetre.ou) && ouQuitter.x() >= 0 && ouSauvegarde.x() >= 0;
            }
            // Kept where a developer can look at it.
            QFile::remove(garde);
            QFile::copy(capture, garde);
            SCOPED_TRACE(quand);
            EXPECT_FALSE(fenetre.ou.isNull()) << "no wait window on the screen: "
                                              << programme.readAllStandardOutput().constData()
                                              << programme.readAllStandardError().constData();
            EXPECT_TRUE(!fenetre.ou.isNull() && peinte(ecran, fenetre.ou))
                << "the wait window is not painted (see " << qPrintable(garde) << ")";
            EXPECT_GE(ouQuitter.x(), 0) << "no \"Quitter\" in the wait window (see " << qPrintable(garde) << ")";
            EXPECT_GE(ouSauvegarde.x(), 0) << "the wait window does not name the restore (see "
                                           << qPrintable(garde) << ")";
            if (d.derriere) {
                EXPECT_TRUE(peinte(ecran, ecran.rect()))
                    << "the start window is not painted (see " << qPrintable(garde) << ")";
            }
            return vue;
        };
        const bool vue = regarde("first shown");
        // Pushed almost wholly off the screen and brought back: what was off it is drawn again
        // only by a program that goes on painting while it waits.
        if (vue) {
            const QRect ou = fenetre.ou;
            EXPECT_TRUE(xdotool(x, {u("windowmove"), fenetre.id, QString::number(20 - ou.width()),
                                    QString::number(ou.y())}));
            EXPECT_TRUE(xdotool(x, {u("windowmove"), fenetre.id, QString::number(ou.x()), QString::number(ou.y())}));
            regarde("brought back on the screen");
        }

        // The restore ends: the program opens its data folder, and the window is gone.
        restauration.unlock();
        QByteArray sortie;
        QDeadlineTimer ouverture(120000);
        while (!sortie.contains(d.ouvert) && !ouverture.hasExpired() && programme.state() != QProcess::NotRunning)
            if (programme.waitForReadyRead(1000))
                sortie += programme.readAllStandardOutput();
        EXPECT_TRUE(sortie.contains(d.ouvert)) << sortie.constData() << programme.readAllStandardError().constData();
        EXPECT_TRUE(fenetreAttente(x).ou.isNull());
        EXPECT_EQ(programme.state(), QProcess::Running) << sortie.constData();

        programme.terminate();
        if (!programme.waitForFinished(30000)) {
            programme.kill();
            programme.waitForFinished(30000);
        }
    }
}

} // namespace
