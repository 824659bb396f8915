// A step the programs of one folder do one at a time: held by one holder at once, the next one
// waiting until it lets go; its file writable by every account; and where it cannot be held,
// the step goes on at once.
#include "platform/folderlock.h"
#include "platform/steplock.h"
#include "support/autreprogramme.h"
#include "support/machineneeds.h"
#include "support/testroot.h"
#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <atomic>
#include <fcntl.h>
#include <optional>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <thread>
#include <unistd.h>
#include <gtest/gtest.h>

namespace {

const QString Dossier = QStringLiteral("C:\\Perlinor\\datas\\");
const QString Etape = QStringLiteral("essai");

class Etapes : public ::testing::Test {
protected:
    void SetUp() override { QDir().mkpath(root_.native(Dossier)); }
    QByteArray fichier() const
    {
        return QFile::encodeName(root_.native(Dossier) + u'/' + plat::StepLock::fileName(Etape));
    }
    // The lock another open file would meet: F_WRLCK while a holder has it, F_UNLCK once free.
    short rencontre() const
    {
        const int fd = ::open(fichier().constData(), O_RDWR | O_CLOEXEC);
        struct ::flock l {};
        l.l_type = F_WRLCK;
        l.l_whence = SEEK_SET;
        const int r = fd >= 0 ? ::fcntl(fd, F_OFD_GETLK, &l) : -1;
        if (fd >= 0)
            ::close(fd);
        return r == 0 ? l.l_type : short(-1);
    }
    TestRoot root_;
};

// Whether the thread was seen asleep in the kernel where a waiter for a lock sleeps: between two
// tries of a polled lock, or in a blocking one. Looked at until seen, or for 30 s.
bool enAttente(const std::atomic<pid_t>& tid)
{
    const QDeadlineTimer limite(30000);
    while (!limite.hasExpired()) {
        if (const pid_t t = tid; t != 0) {
            QFile f(QStringLiteral("/proc/self/task/%1/syscall").arg(t));
            bool nombre = false;
            const long appel = f.open(QIODevice::ReadOnly) ? f.readLine().split(' ').value(0).toLong(&nombre) : -1;
            if (nombre && (appel == SYS_nanosleep || appel == SYS_clock_nanosleep || appel == SYS_fcntl))
                return true;
        }
        std::this_thread::yield();
    }
    return false;
}

TEST_F(Etapes, OneHolderAtATimeTheNextWaitingUntilItLetsGo)
{
    const mode_t avant = ::umask(077);
    std::optional<plat::StepLock> premier;
    premier.emplace(Dossier, Etape);
    ::umask(avant);
    ASSERT_TRUE(premier->held());
    struct ::stat st {};
    ASSERT_EQ(::stat(fichier().constData(), &st), 0);
    EXPECT_EQ(st.st_mode & 07777, mode_t(0666));
    EXPECT_EQ(rencontre(), F_WRLCK);

    std::atomic<bool> tenu{false};
    std::atomic<pid_t> tid{0};
    std::thread second([&] {
        tid = ::gettid();
        plat::StepLock s(Dossier, Etape);
        tenu = s.held();
    });
    // Seen waiting: between two tries (or in a wait of the kernel), so it has met the holder.
    const bool attend = enAttente(tid);
    EXPECT_TRUE(attend) << "the second holder was never seen waiting";
    EXPECT_FALSE(tenu);
    premier.reset();
    second.join();
    EXPECT_TRUE(tenu);
    EXPECT_EQ(rencontre(), F_UNLCK);
    // The file stays: its presence means nothing, and no listing of the program shows it.
    EXPECT_TRUE(QFile::exists(QFile::decodeName(fichier())));
    EXPECT_TRUE(plat::isLockFileName(plat::StepLock::fileName(Etape)));
    EXPECT_TRUE(plat::isLockFileName(plat::FolderLock::fileName()));
    EXPECT_FALSE(plat::isLockFileName(QStringLiteral(".ELEVES2.PRS.123456")));
}

TEST_F(Etapes, AStepThatCannotBeHeldGoesOnAtOnce)
{
    // No folder: nothing made, nothing held.
    EXPECT_FALSE(plat::StepLock(QStringLiteral("C:\\Absent\\"), Etape).held());
    if (::geteuid() != 0)
        SKIP_WITHOUT("root, which the other user accounts need");
    // Another account's file left read-only: this account goes on without it, and leaves it as
    // it was.
    autreprogramme::ouvreAuxComptes(root_.path(), root_.native(Dossier));
    QFile f(QFile::decodeName(fichier()));
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.close();
    ASSERT_EQ(::chown(fichier().constData(), 65534, 65534), 0);
    ASSERT_EQ(::chmod(fichier().constData(), 0644), 0);
    {
        autreprogramme::SousCompte autre(65533);
        ASSERT_TRUE(autre.actif());
        EXPECT_FALSE(plat::StepLock(Dossier, Etape).held());
    }
    struct ::stat st {};
    ASSERT_EQ(::stat(fichier().constData(), &st), 0);
    EXPECT_EQ(st.st_mode & 07777, mode_t(0644));
    // Its owner mends it.
    {
        autreprogramme::SousCompte createur(65534);
        EXPECT_TRUE(plat::StepLock(Dossier, Etape).held());
    }
    ASSERT_EQ(::stat(fichier().constData(), &st), 0);
    EXPECT_EQ(st.st_mode & 07777, mode_t(0666));
}

// A holder that waits from its own event loop only looks: busy while another holds the step,
// holding it from the first look after the other let go; where it cannot be held, neither.
TEST_F(Etapes, OneLookAtATimeForACallerThatWaitsItself)
{
    std::optional<plat::StepLock> premier;
    premier.emplace(Dossier, Etape);
    ASSERT_TRUE(premier->held());
    plat::StepLock second(Dossier, Etape, plat::StepLock::Wait::None);
    EXPECT_TRUE(second.busy());
    EXPECT_FALSE(second.held());
    EXPECT_FALSE(second.tryAgain());
    EXPECT_TRUE(second.busy());
    premier.reset();
    EXPECT_TRUE(second.tryAgain());
    EXPECT_TRUE(second.held());
    EXPECT_FALSE(second.busy());
    EXPECT_EQ(rencontre(), F_WRLCK);
    // Free at the first look: held at once.
    const plat::StepLock ailleurs(Dossier, QStringLiteral("autre"), plat::StepLock::Wait::None);
    EXPECT_TRUE(ailleurs.held());
    EXPECT_FALSE(ailleurs.busy());
    const plat::StepLock absent(QStringLiteral("C:\\Absent\\"), Etape, plat::StepLock::Wait::None);
    EXPECT_FALSE(absent.held());
    EXPECT_FALSE(absent.busy());
}

} // namespace
