// A step the programs of one folder do one at a time: held by one holder at once, the next one
// waiting until it lets go, or refused past the wait; its file writable by every account; and
// where its file cannot serve, the folder's whole lock in its place, or a refusal.
#include "platform/folderlock.h"
#include "platform/drivemap.h"
#include "platform/steplock.h"
#include "platform/files.h"
#include "platform/textfile.h"
#include "support/autreprogramme.h"
#include "support/interruption.h"
#include "support/machineneeds.h"
#include "support/testroot.h"
#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <functional>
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

// A holder may take its step's file away as it lets go (a backup leaves none in its folder): a
// lock that opened the old file before locking it takes the lock again on the file now at the
// name, so that it and one that came meanwhile never hold the step at once.
std::optional<plat::StepLock> premier;
std::optional<plat::StepLock> venuEntreTemps;
QByteArray fichierOte;
void oteLeFichier(bool refait)
{
    plat::StepLock::setOpenedHook(nullptr);
    ASSERT_EQ(::unlink(fichierOte.constData()), 0);
    // The holder lets go as it takes its file away; one that comes then makes the file again.
    premier.reset();
    if (refait)
        venuEntreTemps.emplace(Dossier, Etape, plat::StepLock::Wait::None);
}

TEST_F(Etapes, ALockOnAFileTakenAwaySinceItsOpeningIsTakenOnTheFileAtTheName)
{
    fichierOte = fichier();
    for (const bool refait : {false, true}) {
        SCOPED_TRACE(refait ? "another lock on the file made again" : "the file taken away");
        premier.emplace(Dossier, Etape);
        ASSERT_TRUE(premier->held());
        plat::StepLock::setOpenedHook(refait ? [](const QString&) { oteLeFichier(true); }
                                             : [](const QString&) { oteLeFichier(false); });
        plat::StepLock second(Dossier, Etape, plat::StepLock::Wait::None);
        ASSERT_FALSE(premier);
        if (refait) {
            ASSERT_TRUE(venuEntreTemps && venuEntreTemps->held());
            EXPECT_FALSE(second.held());
            EXPECT_TRUE(second.busy());
            venuEntreTemps.reset();
            EXPECT_TRUE(second.tryAgain());
        }
        EXPECT_TRUE(second.held());
        EXPECT_FALSE(second.byFolder());
        // Held on the file at the name: another open of it meets the lock.
        EXPECT_EQ(rencontre(), F_WRLCK);
    }
}

// Another program holding the step: the test program run again on this entry point takes it on
// the parent's root, says so, and holds it until the parent closes its input.
ENTREE_ENFANT(TientEtape)
{
    plat::DriveMap::instance().setRoot(qEnvironmentVariable(interruption::Racine));
    const plat::StepLock etape(Dossier, Etape);
    interruption::dit(etape.held() ? "TIENT" : "REFUS");
    char c;
    while (::read(0, &c, 1) > 0) {
    }
}

// The step's file taken away, or another file put at its name, while another program holds the
// step through the file it opened: a lock taken on the file now at the name still waits for that
// holder (its step's mark stands on the folder), so no two programs write the group at once.
TEST_F(Etapes, AStepFileRemovedOrReplacedWhileHeldLetsNoOtherProgramIn)
{
    for (const bool remplace : {false, true}) {
        SCOPED_TRACE(remplace ? "another file put at its name" : "the file removed");
        QProcess autre;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QString::fromLatin1(interruption::Racine), root_.path());
        autre.setProcessEnvironment(env);
        autre.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        autre.start(QFileInfo(QStringLiteral("/proc/self/exe")).canonicalFilePath(),
                    {QStringLiteral("--enfant=TientEtape")});
        ASSERT_EQ(interruption::ditPar(autre), "TIENT");
        ASSERT_EQ(::unlink(fichier().constData()), 0);
        if (remplace) {
            const int fd = ::open(fichier().constData(), O_RDWR | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
            ASSERT_GE(fd, 0);
            ::close(fd);
        }
        {
            plat::StepLock ici(Dossier, Etape, plat::StepLock::Wait::None);
            EXPECT_FALSE(ici.held());
            EXPECT_TRUE(ici.busy());
            // A short wait runs out on it too: the write is refused, nothing written.
            plat::StepLock::setLongestWait(50);
            const plat::StepLock attendu(Dossier, Etape);
            plat::StepLock::setLongestWait(0);
            EXPECT_TRUE(attendu.refused());
            EXPECT_FALSE(ici.tryAgain());
            autre.closeWriteChannel();
            ASSERT_TRUE(autre.waitForFinished(60000));
            EXPECT_TRUE(ici.tryAgain());
            EXPECT_EQ(rencontre(), F_WRLCK);
        }
        // Let go: the next one takes it at once.
        EXPECT_TRUE(plat::StepLock(Dossier, Etape, plat::StepLock::Wait::None).held());
    }
}

// A lock file that cannot serve never lets the step go on without a lock: the folder's whole
// lock stands in for it while no other program has the folder open, else the step is refused,
// the file named.
TEST_F(Etapes, AStepWhoseFileCannotServeHoldsTheFolderOrIsRefused)
{
    // No folder: nothing made, nothing held, and said as a missing path.
    const plat::StepLock absent(QStringLiteral("C:\\Absent\\"), Etape);
    EXPECT_TRUE(absent.refused());
    EXPECT_THROW(plat::refuse(absent), plat::Error);
    const QString natif = QFile::decodeName(fichier());
    const QString ailleurs = root_.native(Dossier) + QStringLiteral("/ailleurs");
    const struct {
        const char* nom;
        std::function<bool()> prepare;
    } cas[] = {
        {"a folder", [&] { return QDir().mkdir(natif); }},
        {"a pipe", [&] { return ::mkfifo(fichier().constData(), 0666) == 0; }},
        {"a link", [&] { return QFile(ailleurs).open(QIODevice::WriteOnly) && QFile::link(ailleurs, natif); }},
    };
    for (const auto& c : cas) {
        SCOPED_TRACE(c.nom);
        QDir(natif).removeRecursively();
        QFile::remove(natif);
        ASSERT_TRUE(c.prepare());
        {
            const plat::StepLock seul(Dossier, Etape);
            EXPECT_TRUE(seul.held());
            EXPECT_TRUE(seul.byFolder());
            // Held whole: no other program opens the folder meanwhile.
            autreprogramme::Programme exclu(root_.path(), Dossier, plat::FolderLock::Mode::Shared);
            EXPECT_FALSE(exclu.tient());
        }
        autreprogramme::Programme ouvert(root_.path(), Dossier, plat::FolderLock::Mode::Shared);
        ASSERT_TRUE(ouvert.tient());
        const plat::StepLock refuse(Dossier, Etape);
        EXPECT_TRUE(refuse.refused());
        EXPECT_TRUE(refuse.refusal().contains(Dossier + plat::StepLock::fileName(Etape))) << refuse.refusal().toStdString();
        EXPECT_TRUE(refuse.refusal().contains(QStringLiteral("rien n'a été écrit")));
        EXPECT_TRUE(ouvert.termine());
    }
    QDir(natif).removeRecursively();
    QFile::remove(natif);
    if (::geteuid() != 0)
        SKIP_WITHOUT("root, which the other user accounts need");
    // Another account's file left read-only: this account holds the folder in its place, and
    // leaves the file as it was.
    autreprogramme::ouvreAuxComptes(root_.path(), root_.native(Dossier));
    QFile f(natif);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.close();
    ASSERT_EQ(::chown(fichier().constData(), 65534, 65534), 0);
    ASSERT_EQ(::chmod(fichier().constData(), 0644), 0);
    {
        autreprogramme::SousCompte autre(65533);
        ASSERT_TRUE(autre.actif());
        const plat::StepLock l(Dossier, Etape);
        EXPECT_TRUE(l.byFolder());
    }
    struct ::stat st {};
    ASSERT_EQ(::stat(fichier().constData(), &st), 0);
    EXPECT_EQ(st.st_mode & 07777, mode_t(0644));
    // Its owner mends it.
    {
        autreprogramme::SousCompte createur(65534);
        const plat::StepLock l(Dossier, Etape);
        EXPECT_TRUE(l.held());
        EXPECT_FALSE(l.byFolder());
    }
    ASSERT_EQ(::stat(fichier().constData(), &st), 0);
    EXPECT_EQ(st.st_mode & 07777, mode_t(0666));
}

// A holder that does not let go within the wait, or a wait given up, refuses the step: nothing
// held, and the refusal says that another program holds that part of the data and that nothing
// was written.
TEST_F(Etapes, AHolderPastTheWaitRefusesTheStep)
{
    const plat::StepLock premier(Dossier, Etape);
    ASSERT_TRUE(premier.held());
    plat::StepLock::setLongestWait(200);
    const struct {
        const char* nom;
        plat::StepLock::Waiter attente;
        const char* dit;
    } cas[] = {
        {"no window: waited on its own", {}, "depuis plus de"},
        {"the window gives up at once", [](auto&&...) { return std::optional<bool>(false); }, "abandonnée"},
        {"the window runs out", [](const QString&, const QDeadlineTimer& fin, const std::function<bool()>& libre) {
             while (!libre() && !fin.hasExpired())
                 ;
             return std::optional<bool>(false);
         }, "depuis plus de"},
    };
    for (const auto& c : cas) {
        SCOPED_TRACE(c.nom);
        plat::StepLock::setWaiter(c.attente);
        const plat::StepLock second(Dossier, Etape, plat::StepLock::Wait::Short, QStringLiteral("la liste des essais"));
        EXPECT_TRUE(second.refused());
        EXPECT_TRUE(second.refusal().contains(QStringLiteral("Un autre programme de l'école")));
        EXPECT_TRUE(second.refusal().contains(QStringLiteral("tient la liste des essais")));
        EXPECT_TRUE(second.refusal().contains(QString::fromUtf8(c.dit))) << second.refusal().toStdString();
        EXPECT_TRUE(second.refusal().contains(QStringLiteral("rien n'a été écrit")));
    }
    plat::StepLock::setWaiter({});
    plat::StepLock::setLongestWait(0);
    // Once free, held again at once.
    EXPECT_EQ(rencontre(), F_WRLCK);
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
    EXPECT_TRUE(absent.refused());
}

} // namespace

namespace {

struct GroupeEssai {
    static constexpr char step[] = "essai";
    static constexpr char what[] = "l'essai";
    static constexpr const char* files[] = {"A.INI", "b.ini"};
    static constexpr const char* copies[] = {"bak", "v##"};
};

// A path handed out past its lock's scope, as a prvalue (the one spelling the types let through).
plat::WritePath horsDuVerrou(const QString& dossier)
{
    const plat::GroupLock<GroupeEssai> lock(dossier);
    return lock.file("b.ini");
}

// The lock gives its group's files in the folder it holds, whatever the folder's last separator:
// each at its spelling on disk, found in the folder the lock resolved once, not by the drive map
// again at each file.
TEST_F(Etapes, AGroupLockGivesItsGroupsFilesInItsOwnFolder)
{
    root_.writeFile(Dossier + QStringLiteral("a.ini"), "x");
    for (const QString& dossier : {Dossier, Dossier.chopped(1)}) {
        {
            const plat::GroupLock<GroupeEssai> lock(dossier);
            EXPECT_EQ(rencontre(), F_WRLCK);
            EXPECT_EQ(lock.folder(), dossier);
            const quint64 avant = plat::DriveMap::instance().resolutions();
            const plat::WritePath a = lock.file("A.INI");
            const plat::WritePath b = lock.file("b.ini");
            EXPECT_EQ(plat::DriveMap::instance().resolutions(), avant);
            EXPECT_EQ(a.windows(), Dossier + QStringLiteral("A.INI"));
            EXPECT_EQ(a.native(), root_.native(Dossier + QStringLiteral("a.ini")));
            EXPECT_EQ(b.windows(), Dossier + QStringLiteral("b.ini"));
            EXPECT_EQ(b.native(), root_.native(Dossier) + QStringLiteral("/b.ini"));
        }
        EXPECT_EQ(rencontre(), F_UNLCK);
    }
}

TEST_F(Etapes, APathWhoseLockIsGoneWritesNothing)
{
    const auto refus = [](const std::function<void()>& ecrit) {
        try {
            ecrit();
        } catch (const plat::Error& e) {
            return e.number();
        } catch (const plat::LockRefusal&) {
            return -1;
        }
        return 0;
    };
    {
        const plat::WritePath perime = horsDuVerrou(Dossier);
        EXPECT_FALSE(perime.live());
        EXPECT_EQ(refus([&] { plat::writeFileAtomically(perime, "x"); }), -1);
        EXPECT_FALSE(QFile::exists(root_.native(Dossier) + QStringLiteral("/b.ini")));
    }
    // The folder's whole lock: its paths die as it is let go or made shared.
    plat::FolderLock dossier(Dossier);
    ASSERT_EQ(dossier.lock(plat::FolderLock::Mode::Exclusive), plat::FolderLock::Result::Taken);
    const plat::WritePath tenu = dossier.file(QStringLiteral("c.ini"));
    EXPECT_TRUE(tenu.live());
    plat::writeFileAtomically(tenu, "x");
    ASSERT_EQ(dossier.lock(plat::FolderLock::Mode::Shared), plat::FolderLock::Result::Taken);
    EXPECT_FALSE(tenu.live());
    EXPECT_EQ(refus([&] { plat::kill(tenu); }), -1);
    EXPECT_TRUE(QFile::exists(root_.native(Dossier) + QStringLiteral("/c.ini")));
    ASSERT_EQ(dossier.lock(plat::FolderLock::Mode::Exclusive), plat::FolderLock::Result::Taken);
    EXPECT_FALSE(tenu.live()); // a new holding is not the one it was made under
    // A path made outside every lock, for its reason, is bound to none.
    EXPECT_TRUE(plat::UngroupedPath(plat::Ungrouped::UserNamed, Dossier + QStringLiteral("d.ini")).live());
}

TEST_F(Etapes, ACopyIsNamedAsItsGroupDeclaresIt)
{
    const plat::GroupLock<GroupeEssai> lock(Dossier);
    struct Cas {
        plat::GroupCopy<GroupeEssai> copie;
        int numero;
        const char* nom; // nullptr: refused
    };
    const Cas cas[] = {
        {"bak", -1, "b.bak"}, {"v##", 7, "b.v07"}, {"v##", 0, "b.v00"}, {"v##", 99, "b.v99"},
        {"v##", 100, nullptr}, {"v##", -1, nullptr}, {"bak", 3, nullptr},
    };
    for (const Cas& c : cas) {
        SCOPED_TRACE(QStringLiteral("%1 %2").arg(QLatin1String(c.copie.extension())).arg(c.numero).toStdString());
        try {
            const plat::WritePath p = lock.copyOf("b.ini", c.copie, c.numero);
            EXPECT_EQ(p.windows(), Dossier + QLatin1String(c.nom ? c.nom : "(refused)"));
        } catch (const plat::Error& e) {
            EXPECT_EQ(c.nom, nullptr);
            EXPECT_EQ(e.number(), plat::BadFileName);
        }
    }
}

} // namespace

