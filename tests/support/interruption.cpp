#include "support/interruption.h"
#include "platform/folderlock.h"
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QProcess>

namespace interruption {

bool disponible()
{
    QProcess p;
    p.start(QStringLiteral("strace"), {QStringLiteral("-qq"), QStringLiteral("-o"), QStringLiteral("/dev/null"),
                                       QStringLiteral("-e"), QStringLiteral("trace=renameat2"),
                                       QStringLiteral("true")});
    return p.waitForFinished(20000) && p.exitStatus() == QProcess::NormalExit && p.exitCode() == 0;
}

Fin lance(const QString& test, const QString& racine, int n, const QString& appel)
{
    QString programme = QFileInfo(QStringLiteral("/proc/self/exe")).canonicalFilePath();
    QStringList args{QStringLiteral("--gtest_filter=") + test, QStringLiteral("--gtest_also_run_disabled_tests")};
    if (n > 0) {
        args = QStringList{QStringLiteral("-f"),
                           QStringLiteral("-qq"),
                           QStringLiteral("-o"),
                           QStringLiteral("/dev/null"),
                           QStringLiteral("-e"),
                           QStringLiteral("trace=") + appel,
                           QStringLiteral("-e"),
                           QStringLiteral("inject=%1:signal=KILL:when=%2").arg(appel).arg(n),
                           programme}
            + args;
        programme = QStringLiteral("strace");
    }
    QProcess p;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QString::fromLatin1(Racine), racine);
    // LeakSanitizer cannot run in a traced process (it stops on its own tracer and ends the run
    // with a failure): in the sanitized build, the traced child keeps every other check.
    if (n > 0) {
        const QString asan = env.value(QStringLiteral("ASAN_OPTIONS"));
        env.insert(QStringLiteral("ASAN_OPTIONS"),
                   (asan.isEmpty() ? QString() : asan + QLatin1Char(':')) + QStringLiteral("detect_leaks=0"));
    }
    p.setProcessEnvironment(env);
    p.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    p.start(programme, args);
    if (!p.waitForFinished(120000)) {
        p.kill();
        p.waitForFinished();
        return Fin::Echoue;
    }
    // strace ends as its child did: killed by the same signal, or with 128 + the signal.
    if (p.exitStatus() == QProcess::CrashExit || p.exitCode() == 128 + 9)
        return Fin::Tue;
    return p.exitCode() == 0 ? Fin::Fini : Fin::Echoue;
}

QMap<QString, QByteArray> fichiers(const QString& dossierNatif)
{
    QMap<QString, QByteArray> m;
    for (const QFileInfo& fi : QDir(dossierNatif).entryInfoList(QDir::Files | QDir::Hidden | QDir::System)) {
        if (fi.fileName() == plat::FolderLock::fileName())
            continue;
        QFile f(fi.filePath());
        m[fi.fileName()] = f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("?");
    }
    return m;
}

QMap<QString, QByteArray> arbre(const QString& dossierNatif)
{
    QMap<QString, QByteArray> m;
    QDirIterator it(dossierNatif, QDir::Files | QDir::Hidden | QDir::System, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        QFile f(it.next());
        m[f.fileName().mid(dossierNatif.size())] = f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("?");
    }
    return m;
}

void ecrit(const QString& dossierNatif, const QMap<QString, QByteArray>& arbre)
{
    for (auto i = arbre.cbegin(); i != arbre.cend(); ++i) {
        const QString chemin = dossierNatif + i.key();
        QDir().mkpath(QFileInfo(chemin).absolutePath());
        QFile f(chemin);
        if (f.open(QIODevice::WriteOnly | QIODevice::Truncate))
            f.write(i.value());
    }
}

} // namespace interruption
