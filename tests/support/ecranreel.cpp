#include "support/ecranreel.h"
#include "ui/form.h"
#include <QApplication>
#include <QDeadlineTimer>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QRect>
#include <QStandardPaths>
#include <gtest/gtest.h>

namespace ecranreel {

void prepareApplication()
{
    static int argc = 1;
    static char nom[] = "test_start";
    static char* argv[] = {nom, nullptr};
    if (!QApplication::instance())
        new QApplication(argc, argv);
    ui::useFormFont();
}

bool Xvfb::demarre(const QString& ecran)
{
    p_.setProgram(QStandardPaths::findExecutable(QStringLiteral("Xvfb")));
    p_.setArguments({QStringLiteral("-displayfd"), QStringLiteral("1"), QStringLiteral("-screen"), QStringLiteral("0"),
                     ecran, QStringLiteral("-dpi"), QStringLiteral("96"), QStringLiteral("-nolisten"),
                     QStringLiteral("tcp"), QStringLiteral("-noreset")});
    p_.start();
    QDeadlineTimer limite(60000);
    QByteArray lu;
    while (!lu.contains('\n') && !limite.hasExpired() && p_.state() != QProcess::NotRunning)
        if (p_.waitForReadyRead(1000))
            lu += p_.readAllStandardOutput();
    bool ok = false;
    const int n = lu.trimmed().toInt(&ok);
    if (ok)
        display_ = QStringLiteral(":") + QString::number(n);
    return ok;
}

Xvfb::~Xvfb()
{
    if (p_.state() != QProcess::NotRunning) {
        p_.terminate();
        if (!p_.waitForFinished(10000))
            p_.kill();
        p_.waitForFinished(5000);
    }
}

QProcessEnvironment Xvfb::environnement() const
{
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("xcb"));
    env.insert(QStringLiteral("DISPLAY"), display_);
    env.insert(QStringLiteral("QT_FONT_DPI"), QStringLiteral("96"));
    env.insert(QStringLiteral("QT_ENABLE_HIGHDPI_SCALING"), QStringLiteral("0"));
    return env;
}

QImage capture(const QString& outil, const Xvfb& x, const QString& fichier)
{
    QProcess c;
    c.setProcessEnvironment(x.environnement());
    c.start(outil, {fichier});
    if (!c.waitForFinished(60000) || c.exitStatus() != QProcess::NormalExit || c.exitCode() != 0)
        return {};
    return QImage(fichier).convertToFormat(QImage::Format_RGB32);
}

Motif motif(const QImage& dessin)
{
    const QImage image = dessin.convertToFormat(QImage::Format_RGB32);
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

QPoint trouve(const QImage& ecran, const Motif& m, const QRect& zone, int sombre, int tolerance)
{
    if (m.points.isEmpty() || ecran.isNull())
        return {-1, -1};
    const QRect dans = zone.isNull() ? ecran.rect() : zone & ecran.rect();
    QRect boite;
    for (const QPoint& p : m.points)
        boite |= QRect(p, QSize(1, 1));
    const qsizetype manquesAdmis = m.points.size() * tolerance / 100;
    const auto fonce = [&](int x, int y) {
        const QRgb c = reinterpret_cast<const QRgb*>(ecran.constScanLine(y))[x];
        return qMax(qRed(c), qMax(qGreen(c), qBlue(c))) < sombre;
    };
    for (int oy = dans.top() - boite.top(); oy + boite.bottom() <= dans.bottom(); ++oy)
        for (int ox = dans.left() - boite.left(); ox + boite.right() <= dans.right(); ++ox) {
            qsizetype manques = 0;
            for (qsizetype i = 0; i < m.points.size() && manques <= manquesAdmis; ++i)
                manques += fonce(ox + m.points[i].x(), oy + m.points[i].y()) != m.sombres[i];
            if (manques <= manquesAdmis)
                return {ox, oy};
        }
    return {-1, -1};
}

void copie(const QString& de, const QString& vers)
{
    QDirIterator it(de, QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString f = it.next();
        const QString cible = vers + QLatin1Char('/') + QDir(de).relativeFilePath(f);
        QDir().mkpath(QFileInfo(cible).absolutePath());
        QFile::remove(cible);
        ASSERT_TRUE(QFile::copy(f, cible)) << qPrintable(cible);
    }
}

} // namespace ecranreel
