#include "support/autreprogramme.h"
#include "platform/drivemap.h"
#include <QFileInfo>
#include <QProcessEnvironment>
#include <cstdio>
#include <unistd.h>

namespace autreprogramme {

namespace {

const char* const Racine = "PERLINOR_VERROU_RACINE";
const char* const Dossier = "PERLINOR_VERROU_DOSSIER";
const char* const Mode = "PERLINOR_VERROU_MODE";

} // namespace

Programme::Programme(const QString& racine, const QString& dossier, plat::FolderLock::Mode mode)
    : p_(std::make_unique<QProcess>())
{
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QString::fromLatin1(Racine), racine);
    env.insert(QString::fromLatin1(Dossier), dossier);
    env.insert(QString::fromLatin1(Mode), mode == plat::FolderLock::Mode::Exclusive ? QStringLiteral("X")
                                                                                     : QStringLiteral("S"));
    p_->setProcessEnvironment(env);
    p_->setProcessChannelMode(QProcess::ForwardedErrorChannel);
    p_->start(QFileInfo(QStringLiteral("/proc/self/exe")).canonicalFilePath(),
              {QStringLiteral("--enfant=Tient")});
    // The child says "TIENT" once it holds the lock; the bound is only against a child stuck.
    QByteArray lu;
    while (!lu.contains("TIENT\n") && !lu.contains("ECHEC\n") && p_->state() != QProcess::NotRunning
           && p_->waitForReadyRead(60000))
        lu += p_->readAllStandardOutput();
    tient_ = lu.contains("TIENT\n");
}

Programme::~Programme()
{
    if (p_->state() != QProcess::NotRunning)
        termine();
}

bool Programme::termine()
{
    p_->closeWriteChannel();
    if (!p_->waitForFinished(60000)) {
        p_->kill();
        p_->waitForFinished();
        return false;
    }
    return p_->exitStatus() == QProcess::NormalExit && p_->exitCode() == 0;
}

void Programme::tue()
{
    p_->kill();
    p_->waitForFinished();
}

void enfant(const std::function<void()>& apres)
{
    const QString racine = qEnvironmentVariable(Racine);
    if (racine.isEmpty())
        return;
    plat::DriveMap::instance().setRoot(racine);
    plat::FolderLock verrou(qEnvironmentVariable(Dossier));
    const bool exclusif = qEnvironmentVariable(Mode) == QLatin1String("X");
    const auto r = verrou.lock(exclusif ? plat::FolderLock::Mode::Exclusive : plat::FolderLock::Mode::Shared);
    std::fputs(r == plat::FolderLock::Result::Taken ? "TIENT\n" : "ECHEC\n", stdout);
    std::fflush(stdout);
    char c;
    while (::read(0, &c, 1) > 0) {
    }
    if (apres)
        apres();
}

} // namespace autreprogramme
