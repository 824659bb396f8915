/*
 * Runs the test executable again as a child that takes a folder's lock, and changes accounts and
 * folder modes for tests. Programme passes its arguments in environment variables, which enfant
 * reads; the child answers on standard output, then waits on standard input. Closing that input
 * lets it run its last step, while killing it skips that step.
 */
#include "support/autreprogramme.h"
#include "platform/drivemap.h"
#include <QFile>
#include <QFileInfo>
#include <QProcessEnvironment>
#include <cstdio>
#include <cstdlib>
#include <grp.h>
#include <sys/stat.h>
#include <unistd.h>

namespace autreprogramme {

namespace {

const char* const Racine = "PERLINOR_VERROU_RACINE";
const char* const Dossier = "PERLINOR_VERROU_DOSSIER";
const char* const Mode = "PERLINOR_VERROU_MODE";
const char* const Compte = "PERLINOR_VERROU_COMPTE";

} // namespace

Programme::Programme(const QString& racine, const QString& dossier, plat::FolderLock::Mode mode, unsigned compte)
    : p_(std::make_unique<QProcess>())
{
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QString::fromLatin1(Racine), racine);
    env.insert(QString::fromLatin1(Dossier), dossier);
    env.insert(QString::fromLatin1(Mode), mode == plat::FolderLock::Mode::Exclusive ? QStringLiteral("X")
                                                                                     : QStringLiteral("S"));
    // Left unset for 0, so the child's number parse fails and it keeps the account it started
    // with.
    if (compte != 0)
        env.insert(QString::fromLatin1(Compte), QString::number(compte));
    p_->setProcessEnvironment(env);
    p_->setProcessChannelMode(QProcess::ForwardedErrorChannel);
    p_->start(QFileInfo(QStringLiteral("/proc/self/exe")).canonicalFilePath(),
              {QStringLiteral("--enfant=Tient")});
    // The child says what it got, "RESULTAT n", once it holds the lock (or has failed); the
    // bound is only against a child stuck.
    QByteArray lu;
    // Empty until the whole line has arrived: "RESULTAT 1" gives nothing, and "1" once its line
    // feed follows, so a number split between two reads is not taken early.
    const auto ligne = [&lu] {
        const qsizetype i = lu.indexOf("RESULTAT ");
        return i >= 0 && lu.indexOf('\n', i) > i ? lu.mid(i + 9, lu.indexOf('\n', i) - i - 9) : QByteArray();
    };
    while (ligne().isEmpty() && !lu.contains("COMPTE\n") && p_->state() != QProcess::NotRunning
           && p_->waitForReadyRead(60000))
        lu += p_->readAllStandardOutput();
    // Without a number, tient_ stays false and resultat_ keeps its initial Unsupported.
    bool ok = false;
    const int n = ligne().trimmed().toInt(&ok);
    if (ok)
        resultat_ = plat::FolderLock::Result(n);
    tient_ = ok && (resultat_ == plat::FolderLock::Result::Taken || resultat_ == plat::FolderLock::Result::Checked);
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
    bool autreCompte = false;
    const unsigned compte = qEnvironmentVariable(Compte).toUInt(&autreCompte);
    // The uid goes last: once it is given up, the process may no longer change its groups.
    if (autreCompte && (::setgroups(0, nullptr) != 0 || ::setresgid(compte, compte, compte) != 0
                        || ::setresuid(compte, compte, compte) != 0)) {
        std::fputs("COMPTE\n", stdout);
        std::fflush(stdout);
        std::_Exit(3);
    }
    plat::FolderLock verrou(qEnvironmentVariable(Dossier));
    const bool exclusif = qEnvironmentVariable(Mode) == QLatin1String("X");
    const auto r = exclusif ? verrou.lock(plat::FolderLock::Mode::Exclusive, QString::fromUtf8(OperationEssai))
                            : verrou.lock(plat::FolderLock::Mode::Shared);
    std::printf("RESULTAT %d\n", int(r));
    // Standard output is a pipe here, hence buffered: unflushed, the line would stay in the child
    // while the parent waits for it.
    std::fflush(stdout);
    char c;
    // Blocks until the parent closes its end; verrou stays in scope through apres.
    while (::read(0, &c, 1) > 0) {
    }
    if (apres)
        apres();
}

SousCompte::SousCompte(unsigned compte)
{
    // Only the effective ids change (-1 keeps an id), so the real ones still allow the return to
    // root. The group changes first, while root's rights remain.
    actif_ = ::geteuid() == 0 && ::setresgid(gid_t(-1), compte, gid_t(-1)) == 0
        && ::setresuid(uid_t(-1), compte, uid_t(-1)) == 0;
}

SousCompte::~SousCompte()
{
    if (actif_ && (::setresuid(uid_t(-1), 0, uid_t(-1)) != 0 || ::setresgid(gid_t(-1), 0, gid_t(-1)) != 0))
        std::abort(); // every later test would run under the other account
}

DossierFige::DossierFige(const QString& racine, const QString& dossierNatif)
    : dossier_(QFileInfo(dossierNatif).canonicalFilePath())
{
    // Modes are set before the account changes, since only the owner or root may change them; the
    // destructor goes back to root first for the same reason.
    ouvreAuxComptes(racine, dossier_);
    ::chmod(QFile::encodeName(dossier_).constData(), 0555);
    if (::geteuid() == 0)
        compte_ = std::make_unique<SousCompte>(65534);
}

DossierFige::~DossierFige()
{
    compte_.reset();
    ::chmod(QFile::encodeName(dossier_).constData(), 0777);
}

void ouvreAuxComptes(const QString& racine, const QString& dossierNatif)
{
    const QString base = QFileInfo(racine).canonicalFilePath();
    QString d = QFileInfo(dossierNatif).canonicalFilePath();
    ::chmod(QFile::encodeName(d).constData(), 0777);
    // For root /r and folder /r/C/d, the folder gets 0777, then /r/C and /r get 0755, and the walk
    // stops.
    for (d = QFileInfo(d).path(); d.startsWith(base) && d.size() >= base.size(); d = QFileInfo(d).path()) {
        ::chmod(QFile::encodeName(d).constData(), 0755);
        if (d == base)
            break;
    }
}

} // namespace autreprogramme
