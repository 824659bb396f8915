// The waiting panel as a user sees it: perlin2001, started on a real X display (Xvfb), converts a
// large pupils' file of the Windows version; the screen captured during the conversion shows the
// panel "Conversion de ELEVES2000.MDB…", drawn as the program draws it. The conversion lasts as
// long as the test needs: the Jet reader's answer is handed on slowly until the screen is seen.
#include "db/jetfile.h"
#include "db/schema/schema.h"
#include "support/jetfixture.h"
#include "support/jetschema.h"
#include "ui/controls.h"
#include "ui/form.h"
#include "ui/twips.h"
#include <QApplication>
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

// An X server of its own, on the first free display.
class Xvfb {
public:
    bool demarre()
    {
        p_.setProgram(QStandardPaths::findExecutable(u("Xvfb")));
        p_.setArguments({u("-displayfd"), u("1"), u("-screen"), u("0"), u("1280x1024x24"), u("-dpi"), u("96"),
                         u("-nolisten"), u("tcp")});
        p_.start();
        QDeadlineTimer limite(60000);
        QByteArray lu;
        while (!lu.contains('\n') && !limite.hasExpired() && p_.state() != QProcess::NotRunning)
            if (p_.waitForReadyRead(1000))
                lu += p_.readAllStandardOutput();
        bool ok = false;
        const int n = lu.trimmed().toInt(&ok);
        if (ok)
            display_ = u(":") + QString::number(n);
        return ok;
    }
    QString display() const { return display_; }
    ~Xvfb()
    {
        if (p_.state() != QProcess::NotRunning) {
            p_.terminate();
            if (!p_.waitForFinished(10000))
                p_.kill();
            p_.waitForFinished(5000);
        }
    }

private:
    QProcess p_;
    QString display_;
};

void copie(const QString& de, const QString& vers)
{
    QDirIterator it(de, QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString f = it.next();
        const QString cible = vers + QLatin1Char('/') + QDir(de).relativeFilePath(f);
        QDir().mkpath(QFileInfo(cible).absolutePath());
        ASSERT_TRUE(QFile::copy(f, cible)) << qPrintable(cible);
    }
}

// The panel as the program draws it, as points: its nearly black pixels (the caption's letters,
// the frame's shadow) and, between them, as many of its light ones, taken in turn.
struct Motif {
    QList<QPoint> points;
    QList<bool> sombres;
    int encre = 0;
};

Motif motifDuPanneau(const QString& legende)
{
    ui::Panel p;
    p.setCaption(legende);
    ui::place(&p, 0, 0, 5685, 3555); // the waiting panel's size
    const QImage image = p.grab().toImage().convertToFormat(QImage::Format_RGB32);
    QList<QPoint> encre, clairs;
    QRect boite;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x) {
            const QRgb c = image.pixel(x, y);
            if (qMax(qRed(c), qMax(qGreen(c), qBlue(c))) < 60) {
                encre << QPoint(x, y);
                boite |= QRect(x, y, 1, 1);
            }
        }
    for (int y = boite.top(); y <= boite.bottom(); ++y)
        for (int x = boite.left(); x <= boite.right(); ++x) {
            const QRgb c = image.pixel(x, y);
            if (qMin(qRed(c), qMin(qGreen(c), qBlue(c))) > 180)
                clairs << QPoint(x, y);
        }
    Motif m;
    m.encre = int(encre.size());
    // As many light points as dark ones, spread over the box.
    for (qsizetype i = 0; i < encre.size(); ++i) {
        m.points << encre[i];
        m.sombres << true;
        if (!clairs.isEmpty()) {
            m.points << clairs[i * clairs.size() / encre.size()];
            m.sombres << false;
        }
    }
    return m;
}

// Where on the screen nearly every point of the panel is as dark or as light as drawn: the panel,
// not a black screen nor an empty one. (-1, -1) when nowhere.
QPoint trouvePanneau(const QImage& ecran, const Motif& m)
{
    if (m.points.isEmpty())
        return {-1, -1};
    QRect boite;
    for (const QPoint& p : m.points)
        boite |= QRect(p, QSize(1, 1));
    const qsizetype tolerance = m.points.size() / 20;
    const auto sombre = [&](int x, int y) {
        const QRgb c = reinterpret_cast<const QRgb*>(ecran.constScanLine(y))[x];
        return qMax(qRed(c), qMax(qGreen(c), qBlue(c))) < 110;
    };
    for (int oy = -boite.top(); oy + boite.bottom() < ecran.height(); ++oy)
        for (int ox = -boite.left(); ox + boite.right() < ecran.width(); ++ox) {
            qsizetype manques = 0;
            for (qsizetype i = 0; i < m.points.size() && manques <= tolerance; ++i)
                manques += sombre(ox + m.points[i].x(), oy + m.points[i].y()) != m.sombres[i];
            if (manques <= tolerance)
                return {ox, oy};
        }
    return {-1, -1};
}

TEST(EcranAttente, TheWaitingPanelIsOnTheScreenDuringAConversion)
{
    if (QStandardPaths::findExecutable(u("Xvfb")).isEmpty())
        GTEST_SKIP() << "Xvfb is not installed (scripts/setup.sh installs it)";
    const QString image = qEnvironmentVariable("PERLINOR_TEMPLATES");
    ASSERT_FALSE(image.isEmpty()) << "PERLINOR_TEMPLATES is not set";
    int argc = 1;
    static char nom[] = "test_start";
    static char* argv[] = {nom, nullptr};
    if (!QApplication::instance())
        new QApplication(argc, argv);
    ui::useFormFont();

    Xvfb x;
    ASSERT_TRUE(x.demarre()) << "Xvfb did not start";

    // The root: the program folder as the build lays it, the configuration, a Windows data folder
    // holding a large pupils' file.
    QTemporaryDir racine;
    ASSERT_TRUE(racine.isValid());
    const QString r = racine.path();
    copie(image, r + u("/C/Perlinor"));
    copie(u(PERLINOR_SOURCE "/tests/scenarios/perlin2001/verif_jet.root/C/KTREP"), r + u("/C/KTREP"));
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
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(u("QT_QPA_PLATFORM"), u("xcb"));
    env.insert(u("DISPLAY"), x.display());
    env.insert(u("QT_FONT_DPI"), u("96"));
    env.insert(u("QT_ENABLE_HIGHDPI_SCALING"), u("0"));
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
    const Motif motif = motifDuPanneau(u("Conversion de ELEVES2000.MDB…"));
    ASSERT_GT(motif.encre, 50);
    const QString capture = r + u("/ecran.png");
    QPoint ou(-1, -1);
    QImage ecran;
    QDeadlineTimer limiteCapture(120000);
    while (ou.x() < 0 && !limiteCapture.hasExpired() && !QFile::exists(r + u("/C/Perlinor/datas/ELEVES2000.jet"))) {
        QProcess c;
        QProcessEnvironment ce = QProcessEnvironment::systemEnvironment();
        ce.insert(u("QT_QPA_PLATFORM"), u("xcb"));
        ce.insert(u("DISPLAY"), x.display());
        c.setProcessEnvironment(ce);
        c.start(u(PERLINOR_CAPTURE), {capture});
        if (!c.waitForFinished(60000) || c.exitCode() != 0)
            continue;
        ecran = QImage(capture).convertToFormat(QImage::Format_RGB32);
        ou = trouvePanneau(ecran, motif);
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
