// The waiting panel as a user sees it: perlin2001, started on a real X display (Xvfb), converts a
// large pupils' file of the Windows version; the screen captured during the conversion shows the
// panel "Conversion de ELEVES2000.MDB…", drawn as the program draws it. The conversion lasts as
// long as the test needs: the Jet reader's answer is handed on slowly until the screen is seen.
#include "db/jetfile.h"
#include "db/schema/schema.h"
#include "support/ecranreel.h"
#include "support/jetfixture.h"
#include "support/jetschema.h"
#include "support/machineneeds.h"
#include "ui/controls.h"
#include "ui/form.h"
#include "ui/twips.h"
#include <QDeadlineTimer>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QImage>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QThread>
#include <gtest/gtest.h>

#ifndef PERLINOR_PERLIN2001
#define PERLINOR_PERLIN2001 ""
#define PERLINOR_CAPTURE ""
#define PERLINOR_LECTEURLENT ""
#define PERLINOR_SOURCE ""
#endif

namespace {

QString u(const char* s)
{
    return QString::fromUtf8(s);
}

// The panel as the program draws it.
ecranreel::Motif motifDuPanneau(const QString& legende)
{
    ui::Panel p;
    p.setCaption(legende);
    ui::place(&p, 0, 0, 5685, 3555); // the waiting panel's size
    return ecranreel::motif(p.grab().toImage());
}

TEST(EcranAttente, TheWaitingPanelIsOnTheScreenDuringAConversion)
{
    if (QStandardPaths::findExecutable(u("Xvfb")).isEmpty())
        SKIP_WITHOUT("Xvfb (scripts/setup.sh installs it)");
    const QString image = qEnvironmentVariable("PERLINOR_TEMPLATES");
    ASSERT_FALSE(image.isEmpty()) << "PERLINOR_TEMPLATES is not set";
    ecranreel::prepareApplication();

    ecranreel::Xvfb x;
    ASSERT_TRUE(x.demarre(u("1280x1024x24"))) << "Xvfb did not start";

    // The root: the program folder as the build lays it, the configuration, a Windows data folder
    // holding a large pupils' file.
    QTemporaryDir racine;
    ASSERT_TRUE(racine.isValid());
    const QString r = racine.path();
    ecranreel::copie(image, r + u("/C/Perlinor"));
    ecranreel::copie(u(PERLINOR_SOURCE "/tests/scenarios/perlin2001/verif_jet.root/C/KTREP"), r + u("/C/KTREP"));
    QDir().mkpath(r + u("/C/Perlinor/datas"));
    QFile::copy(u(PERLINOR_SOURCE "/tests/scenarios/perlin2001/verif_jet.root/C/Perlinor/datas/PERLINOR.PWD"),
                r + u("/C/Perlinor/datas/PERLINOR.PWD"));
    std::vector<jetschema::Ligne> lignes;
    const QString observation = u("Observations de l'élève, assez longues pour peser dans la conversion. ").repeated(3);
    for (int i = 0; i < 6000; ++i)
        lignes.push_back({{u("Nom"), QStringLiteral("ÉLÈVE%1").arg(i)}, {u("Prénom"), u("Zoé")},
                          {u("Observ"), observation}});
    const db::schema::Table& eleves = *db::schema::database(u("eleves2000")).table(u("eleves"));
    ASSERT_TRUE(jetfixture::write(jetschema::base(u("jet4"), {jetschema::table(eleves, lignes)}),
                                  r + u("/C/Perlinor/datas/ELEVES2000.MDB")));

    const QString signal = r + u("/signal");
    QDir().mkpath(signal);
    const QString scenario = r + u("/attente.scn");
    {
        QFile f(scenario);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("answer yes\nanswer ok\nanswer ok\nanswer ok\nanswer ok\nclick APROPOSDE.Command3D1\n"
                "show Depart.Acc\xc3\xa8s\n");
    }
    QProcess programme;
    QProcessEnvironment env = x.environnement();
    env.insert(u("PERLINOR_ROOT"), r);
    env.insert(u("PERLINOR_TODAY"), u("12/12/2026"));
    env.insert(u("PERLINOR_JETREADER"), u(PERLINOR_LECTEURLENT));
    env.insert(u("PERLINOR_LECTEUR_REEL"), db::JetFile::readerProgram());
    env.insert(u("PERLINOR_LECTEUR_SIGNAL"), signal);
    programme.setProcessEnvironment(env);
    programme.setWorkingDirectory(r);
    programme.start(u(PERLINOR_PERLIN2001), {u("--scenario"), scenario});
    ASSERT_TRUE(programme.waitForStarted(60000));

    // The rows of the pupils' table are on their way: the conversion is under way.
    QDeadlineTimer limite(300000);
    while (!QFile::exists(signal + u("/lecture")) && !limite.hasExpired()
           && programme.state() != QProcess::NotRunning)
        QThread::msleep(100);
    ASSERT_TRUE(QFile::exists(signal + u("/lecture")))
        << "the conversion did not begin: " << programme.readAllStandardOutput().constData()
        << programme.readAllStandardError().constData();

    // The screen as the user sees it, captured until the panel is found there.
    const ecranreel::Motif motif = motifDuPanneau(u("Conversion de ELEVES2000.MDB…"));
    ASSERT_GT(motif.encre, 50);
    const QString capture = r + u("/ecran.png");
    QPoint ou(-1, -1);
    QImage ecran;
    QDeadlineTimer limiteCapture(120000);
    while (ou.x() < 0 && !limiteCapture.hasExpired() && !QFile::exists(r + u("/C/Perlinor/datas/ELEVES2000.jet"))) {
        ecran = ecranreel::capture(u(PERLINOR_CAPTURE), x, capture);
        ou = ecranreel::trouve(ecran, motif);
    }
    {
        QFile suite(signal + u("/suite"));
        EXPECT_TRUE(suite.open(QIODevice::WriteOnly));
    }
    // Kept where a developer can look at it.
    const QString garde = QDir::tempPath() + u("/perlinor-ecran-attente.png");
    QFile::remove(garde);
    QFile::copy(capture, garde);

    ASSERT_TRUE(programme.waitForFinished(600000));
    const QString sortie = QString::fromUtf8(programme.readAllStandardOutput());
    EXPECT_EQ(programme.exitCode(), 0) << qPrintable(sortie) << programme.readAllStandardError().constData();
    EXPECT_TRUE(sortie.contains(u("ELEVES2000.MDB (l'ancien est gardé sous ELEVES2000.jet)"))) << qPrintable(sortie);
    EXPECT_GE(ou.x(), 0) << "the waiting panel is not on the screen during the conversion (see "
                         << qPrintable(garde) << ")";
}

} // namespace
