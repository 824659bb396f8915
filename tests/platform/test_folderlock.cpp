// The lock between the programs of the school on one data folder: another process holds it
// shared or exclusive, the system releases it when a holder dies, one process holds one lock
// whatever number of holders it has, and a file system without locks is said so.
#include "platform/folderlock.h"
#include "platform/textfile.h"
#include "support/autreprogramme.h"
#include "support/errorof.h"
#include "support/interruption.h"
#include "support/machineneeds.h"
#include "support/testroot.h"
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <cerrno>
#include <cstdio>
#include <functional>
#include <list>
#include <memory>
#include <optional>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>
#include <gtest/gtest.h>

namespace {

using Mode = plat::FolderLock::Mode;
using Result = plat::FolderLock::Result;

const QString Dossier = QStringLiteral("C:\\Perlinor\\datas\\");

ENTREE_ENFANT(Tient)
{
    autreprogramme::enfant();
}

class VerrouDossier : public ::testing::Test {
protected:
    void SetUp() override { QDir().mkpath(root_.native(Dossier)); }
    void TearDown() override
    {
        plat::FolderLock::simulateRefusal(0);
        plat::FolderLock::simulateFolderRefusal(0);
    }
    // Whether another process could take the lock in that mode now.
    bool autrePeut(Mode mode)
    {
        autreprogramme::Programme autre(root_.path(), Dossier, mode);
        return autre.tient();
    }
    TestRoot root_;
};

TEST_F(VerrouDossier, WhatThisProgramGetsFollowsWhatTheOtherHolds)
{
    struct Cas {
        Mode autre;
        Mode demande;
        Result attendu;
    };
    const Cas cas[] = {
        {Mode::Shared, Mode::Shared, Result::Taken},
        {Mode::Shared, Mode::Exclusive, Result::HeldShared},
        {Mode::Exclusive, Mode::Shared, Result::HeldExclusive},
        {Mode::Exclusive, Mode::Exclusive, Result::HeldExclusive},
    };
    for (const Cas& c : cas) {
        SCOPED_TRACE(int(c.autre) * 10 + int(c.demande));
        autreprogramme::Programme autre(root_.path(), Dossier, c.autre);
        ASSERT_TRUE(autre.tient());
        plat::FolderLock verrou(Dossier);
        EXPECT_EQ(verrou.lock(c.demande), c.attendu);
        EXPECT_EQ(verrou.mode(), c.attendu == Result::Taken ? c.demande : Mode::None);
        EXPECT_TRUE(autre.termine());
    }
}

// A file given for the whole folder is written only while a lock of this process holds its
// folder (or a folder above it) whole; anything else refuses it, naming it, nothing written.
TEST_F(VerrouDossier, AWriteForTheWholeFolderIsTakenOnlyWhileThisProcessHoldsItWhole)
{
    const QString autre = QStringLiteral("C:\\Autre\\");
    const QString sous = Dossier + QStringLiteral("SVG1\\");
    QDir().mkpath(root_.native(autre));
    QDir().mkpath(root_.native(sous));
    ASSERT_TRUE(QFile::link(root_.native(Dossier), root_.native(QStringLiteral("C:\\Lien"))));
    using Verrous = std::list<plat::FolderLock>;
    const auto tient = [](Verrous& v, const QString& dossier, Mode mode) -> plat::FolderLock& {
        v.emplace_back(dossier).lock(mode);
        return v.back();
    };
    struct Cas {
        const char* cas;
        std::function<void(Verrous&)> prepare;
        QString fichier;
        bool ecrit;
    };
    const Cas cas[] = {
        {"held whole", [&](Verrous& v) { tient(v, Dossier, Mode::Exclusive); }, Dossier + "A.TXT", true},
        {"held whole, spelt in other letters",
         [&](Verrous& v) { tient(v, QStringLiteral("c:\\PERLINOR\\Datas"), Mode::Exclusive); },
         QStringLiteral("C:\\perlinor\\DATAS\\A.TXT"), true},
        {"a subfolder of the folder held whole", [&](Verrous& v) { tient(v, Dossier, Mode::Exclusive); },
         sous + "A.TXT", true},
        {"the folder held whole reached through a link", [&](Verrous& v) { tient(v, Dossier, Mode::Exclusive); },
         QStringLiteral("C:\\Lien\\A.TXT"), true},
        {"no lock to take: held whole as far as can be",
         [&](Verrous& v) {
             plat::FolderLock::simulateRefusal(ENOLCK);
             EXPECT_EQ(v.emplace_back(Dossier).lock(Mode::Exclusive), Result::Unsupported);
             plat::FolderLock::simulateRefusal(0);
         },
         Dossier + "A.TXT", true},
        {"one of two holders let go",
         [&](Verrous& v) {
             tient(v, Dossier, Mode::Exclusive);
             tient(v, Dossier, Mode::Exclusive).unlock();
         },
         Dossier + "A.TXT", true},
        {"held shared", [&](Verrous& v) { tient(v, Dossier, Mode::Shared); }, Dossier + "A.TXT", false},
        {"not held", [&](Verrous& v) { v.emplace_back(Dossier); }, Dossier + "A.TXT", false},
        {"another folder held whole", [&](Verrous& v) { tient(v, autre, Mode::Exclusive); }, Dossier + "A.TXT",
         false},
        {"only a subfolder held whole", [&](Verrous& v) { tient(v, sous, Mode::Exclusive); }, Dossier + "A.TXT",
         false},
        {"let go", [&](Verrous& v) { tient(v, Dossier, Mode::Exclusive).unlock(); }, Dossier + "A.TXT", false},
        {"made shared again", [&](Verrous& v) { tient(v, Dossier, Mode::Exclusive).lock(Mode::Shared); },
         Dossier + "A.TXT", false},
        {"its lock gone", [&](Verrous& v) { tient(v, Dossier, Mode::Exclusive); v.clear(); }, Dossier + "A.TXT",
         false},
    };
    for (const Cas& c : cas) {
        SCOPED_TRACE(c.cas);
        Verrous verrous;
        c.prepare(verrous);
        // A refusal of the lock checks, which no catch of ordinary failures takes.
        const QString ecrit = refusalOf([&] {
            plat::writeFileAtomically(plat::UngroupedPath(plat::Ungrouped::WholeFolder, c.fichier), "x");
        });
        // Every case that writes holds the data folder whole, and none that refuses.
        EXPECT_EQ(plat::FolderLock::heldWhole(Dossier), c.ecrit);
        const QString natif = root_.native(c.fichier);
        if (c.ecrit) {
            EXPECT_EQ(ecrit, QString());
            EXPECT_EQ(root_.readFile(c.fichier), "x");
            QFile::remove(natif);
        } else {
            EXPECT_EQ(ecrit, QStringLiteral("Le fichier ") + c.fichier
                                 + QStringLiteral(" n'est pas écrit : son dossier n'est pas tenu en entier par ce "
                                                  "programme."));
            EXPECT_FALSE(QFileInfo::exists(natif));
        }
    }
    EXPECT_FALSE(plat::FolderLock::heldWhole(Dossier));
    // The folder itself, as the cleaning of its leftovers names it.
    {
        plat::FolderLock entier(Dossier);
        ASSERT_EQ(entier.lock(Mode::Exclusive), Result::Taken);
        EXPECT_NO_THROW(plat::UngroupedPath(plat::Ungrouped::WholeFolder, Dossier));
    }
    EXPECT_THROW(plat::UngroupedPath(plat::Ungrouped::WholeFolder, Dossier), plat::LockRefusal);
}

TEST_F(VerrouDossier, AnUpgradeRefusedKeepsTheSharedLockAndAnUpgradeTakenGoesBack)
{
    plat::FolderLock session(Dossier);
    ASSERT_EQ(session.lock(Mode::Shared), Result::Taken);
    {
        autreprogramme::Programme autre(root_.path(), Dossier, Mode::Shared);
        ASSERT_TRUE(autre.tient());
        EXPECT_EQ(session.lock(Mode::Exclusive), Result::HeldShared);
        EXPECT_EQ(session.mode(), Mode::Shared);
    }
    // Still held shared: another program can share it, not take it whole.
    EXPECT_FALSE(autrePeut(Mode::Exclusive));
    EXPECT_TRUE(autrePeut(Mode::Shared));
    ASSERT_EQ(session.lock(Mode::Exclusive), Result::Taken);
    EXPECT_FALSE(autrePeut(Mode::Shared));
    ASSERT_EQ(session.lock(Mode::Shared), Result::Taken);
    EXPECT_TRUE(autrePeut(Mode::Shared));
    session.unlock();
    EXPECT_TRUE(autrePeut(Mode::Exclusive));
}

TEST_F(VerrouDossier, TheHoldersOfOneProcessShareOneLock)
{
    // The session holds it shared, an operation of the same program takes it whole: no
    // conflict within the program, and the session's share stays when the operation ends.
    plat::FolderLock session(Dossier);
    ASSERT_EQ(session.lock(Mode::Shared), Result::Taken);
    {
        plat::FolderLock operation(QStringLiteral("c:\\PERLINOR\\Datas"));
        ASSERT_EQ(operation.lock(Mode::Exclusive), Result::Taken);
        EXPECT_FALSE(autrePeut(Mode::Shared));
    }
    EXPECT_EQ(session.mode(), Mode::Shared);
    EXPECT_TRUE(autrePeut(Mode::Shared));
    EXPECT_FALSE(autrePeut(Mode::Exclusive));
}

// A program holding the folder whole may take its lock file away (a backup folder's): a lock that
// opened the old file before locking it takes the lock again on the file now at the name, so that
// it and a program that came meanwhile never both hold the folder. On a folder that takes no lock
// of its own, the file alone keeps them apart.
std::optional<autreprogramme::Programme> venuEntreTemps;
QString racineOte;
QByteArray fichierOte;
bool refaitParUnAutre = false;
void oteLeFichierVerrou()
{
    plat::FolderLock::setOpenedHook(nullptr);
    ASSERT_EQ(::unlink(fichierOte.constData()), 0);
    if (refaitParUnAutre)
        venuEntreTemps.emplace(racineOte, Dossier, Mode::Exclusive);
}

TEST_F(VerrouDossier, ALockOnAFileTakenAwaySinceItsOpeningIsTakenOnTheFileAtTheName)
{
    racineOte = root_.path();
    fichierOte = QFile::encodeName(root_.native(Dossier) + u'/' + plat::FolderLock::fileName());
    for (const bool dossierSansVerrou : {false, true})
        for (const Mode mode : {Mode::Shared, Mode::Exclusive})
            for (const bool refait : {false, true}) {
                SCOPED_TRACE(QStringLiteral("%1 %2 %3")
                                 .arg(dossierSansVerrou ? "folder without locks" : "folder locked")
                                 .arg(mode == Mode::Shared ? "shared" : "whole")
                                 .arg(refait ? "another program on the file made again" : "the file taken away")
                                 .toStdString());
                plat::FolderLock::simulateFolderRefusal(dossierSansVerrou ? ENOLCK : 0);
                refaitParUnAutre = refait;
                plat::FolderLock::setOpenedHook(oteLeFichierVerrou);
                plat::FolderLock verrou(Dossier);
                Result r = verrou.lock(mode);
                if (refait) {
                    ASSERT_TRUE(venuEntreTemps && venuEntreTemps->tient());
                    EXPECT_EQ(r, Result::HeldExclusive);
                    EXPECT_TRUE(venuEntreTemps->termine());
                    venuEntreTemps.reset();
                    r = verrou.lock(mode);
                }
                EXPECT_EQ(r, Result::Taken);
                EXPECT_EQ(verrou.fileError(), 0);
                // Held on the file at the name: another program meets it there.
                EXPECT_FALSE(autrePeut(Mode::Exclusive));
                EXPECT_EQ(autrePeut(Mode::Shared), mode == Mode::Shared);
            }
}

// The lock file taken away, or another file put at its name, while another program holds the
// folder through the file it opened: the folder's own locks still keep the two apart.
TEST_F(VerrouDossier, ALockFileRemovedOrReplacedWhileHeldLetsNoOtherProgramIn)
{
    const QByteArray fichier = QFile::encodeName(root_.native(Dossier) + u'/' + plat::FolderLock::fileName());
    struct Cas {
        Mode autre;
        Mode demande;
        Result attendu;
    };
    const Cas cas[] = {
        {Mode::Shared, Mode::Exclusive, Result::HeldShared},
        {Mode::Exclusive, Mode::Shared, Result::HeldExclusive},
        {Mode::Exclusive, Mode::Exclusive, Result::HeldExclusive},
    };
    for (const bool remplace : {false, true})
        for (const Cas& c : cas) {
            SCOPED_TRACE(QStringLiteral("%1, the other %2, asked %3")
                             .arg(remplace ? "another file put at its name" : "the file removed")
                             .arg(c.autre == Mode::Shared ? "shared" : "whole")
                             .arg(c.demande == Mode::Shared ? "shared" : "whole")
                             .toStdString());
            autreprogramme::Programme autre(root_.path(), Dossier, c.autre);
            ASSERT_TRUE(autre.tient());
            ASSERT_EQ(::unlink(fichier.constData()), 0);
            if (remplace) {
                const int fd = ::open(fichier.constData(), O_RDWR | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
                ASSERT_GE(fd, 0);
                ::close(fd);
            }
            plat::FolderLock verrou(Dossier);
            EXPECT_EQ(verrou.lock(c.demande), c.attendu);
            EXPECT_TRUE(autre.termine());
            EXPECT_EQ(verrou.lock(c.demande), Result::Taken);
        }
}

// The folders this process holds whole for an operation's steps are counted (the scripted boxes
// fail a box shown meanwhile); one held across the user's work by design is not.
TEST_F(VerrouDossier, TheFoldersHeldWholeAreCountedButNotOneKeptAcrossTheUsersWork)
{
    plat::FolderLock session(Dossier);
    ASSERT_EQ(session.lock(Mode::Shared), Result::Taken);
    EXPECT_EQ(plat::FolderLock::heldWholeInProcess(), 0);
    {
        plat::FolderLock operation(Dossier);
        plat::FolderLock autre(Dossier);
        ASSERT_EQ(operation.lock(Mode::Exclusive), Result::Taken);
        ASSERT_EQ(autre.lock(Mode::Exclusive), Result::Taken);
        EXPECT_EQ(plat::FolderLock::heldWholeInProcess(), 1); // one folder
        operation.unlock();
        EXPECT_EQ(plat::FolderLock::heldWholeInProcess(), 1);
    }
    EXPECT_EQ(plat::FolderLock::heldWholeInProcess(), 0);
    for (const bool avant : {true, false}) {
        SCOPED_TRACE(avant ? "kept before it is taken" : "kept once taken");
        plat::FolderLock changement(Dossier);
        if (avant)
            changement.keepAcrossUsersWork();
        ASSERT_EQ(changement.lock(Mode::Exclusive), Result::Taken);
        if (!avant) {
            EXPECT_EQ(plat::FolderLock::heldWholeInProcess(), 1);
            changement.keepAcrossUsersWork();
        }
        EXPECT_EQ(plat::FolderLock::heldWholeInProcess(), 0);
        {
            plat::FolderLock etapes(Dossier);
            ASSERT_EQ(etapes.lock(Mode::Exclusive), Result::Taken);
            EXPECT_EQ(plat::FolderLock::heldWholeInProcess(), 1);
        }
        EXPECT_EQ(plat::FolderLock::heldWholeInProcess(), 0);
        EXPECT_FALSE(autrePeut(Mode::Shared)); // still held whole
    }
    EXPECT_EQ(plat::FolderLock::heldWholeInProcess(), 0);
}

TEST_F(VerrouDossier, TheSystemReleasesTheLockOfAProgramThatDies)
{
    autreprogramme::Programme autre(root_.path(), Dossier, Mode::Exclusive);
    ASSERT_TRUE(autre.tient());
    plat::FolderLock verrou(Dossier);
    EXPECT_EQ(verrou.lock(Mode::Shared), Result::HeldExclusive);
    autre.tue();
    EXPECT_EQ(verrou.lock(Mode::Exclusive), Result::Taken);
}

TEST_F(VerrouDossier, AFileSystemWithoutLocksIsSaidSoAndNothingIsHeld)
{
    for (const int err : {ENOLCK, EOPNOTSUPP}) {
        plat::FolderLock::simulateRefusal(err);
        plat::FolderLock verrou(Dossier);
        EXPECT_EQ(verrou.lock(Mode::Shared), Result::Unsupported);
        EXPECT_EQ(verrou.error(), err);
        EXPECT_EQ(verrou.mode(), Mode::None);
    }
}

// What can hold the lock file's name instead of a plain file.
enum class AuNom { Dossier, LienPerdu, LienAilleurs, Tube };

// Something else than a plain file at the lock file's name, made for the test and looked at
// after: never opened for long nor changed.
class NomOccupe {
public:
    NomOccupe(const QString& natif, AuNom quoi)
        : chemin_(QFile::encodeName(natif + u'/' + plat::FolderLock::fileName()))
    {
        const QByteArray ailleurs = QFile::encodeName(natif) + ".ailleurs";
        switch (quoi) {
        case AuNom::Dossier:
            ::mkdir(chemin_.constData(), 0755);
            break;
        case AuNom::LienPerdu:
            (void)!::symlink("/nulle/part", chemin_.constData());
            break;
        case AuNom::LienAilleurs:
            QFile(QString::fromLocal8Bit(ailleurs)).open(QIODevice::WriteOnly);
            ::chmod(ailleurs.constData(), 0600);
            (void)!::symlink(ailleurs.constData(), chemin_.constData());
            break;
        case AuNom::Tube:
            ::mkfifo(chemin_.constData(), 0600);
            break;
        }
        avant_ = etat();
    }
    // The type and mode of what is at the name, and of what a link leads to.
    QString etat() const
    {
        struct ::stat l {}, s {};
        if (::lstat(chemin_.constData(), &l) != 0)
            return QStringLiteral("absent");
        const bool suivi = ::stat(chemin_.constData(), &s) == 0;
        return QString::number(l.st_mode, 8) + u' ' + (suivi ? QString::number(s.st_mode, 8) : QString());
    }
    bool inchange() const { return !avant_.startsWith(u'a') && etat() == avant_; }

private:
    QByteArray chemin_;
    QString avant_;
};

// A lock file that cannot serve, whatever holds its name: the folder's own locks keep the
// programs apart as the file would, the name says why (EEXIST), and what holds it is left as it
// was (a folder is not made drw-rw-rw-). On a folder that takes no lock of its own, nothing can
// be held and the name may be another program's lock: said as such (Unusable).
TEST_F(VerrouDossier, ALockFileNameHeldByAnythingElseLeavesTheFolderItsOwnLocks)
{
    for (const AuNom quoi : {AuNom::Dossier, AuNom::LienPerdu, AuNom::LienAilleurs, AuNom::Tube}) {
        SCOPED_TRACE(int(quoi));
        const QString dossier = QStringLiteral("C:\\Occupe%1\\").arg(int(quoi));
        QDir().mkpath(root_.native(dossier));
        const NomOccupe nom(root_.native(dossier), quoi);
        {
            plat::FolderLock verrou(dossier);
            ASSERT_EQ(verrou.lock(Mode::Exclusive), Result::Taken);
            EXPECT_EQ(verrou.fileError(), EEXIST);
            for (const Mode m : {Mode::Shared, Mode::Exclusive}) {
                autreprogramme::Programme autre(root_.path(), dossier, m);
                EXPECT_FALSE(autre.tient());
                EXPECT_EQ(autre.resultat(), Result::HeldExclusive);
            }
            ASSERT_EQ(verrou.lock(Mode::Shared), Result::Taken);
            autreprogramme::Programme operation(root_.path(), dossier, Mode::Exclusive);
            EXPECT_EQ(operation.resultat(), Result::HeldShared);
            autreprogramme::Programme session(root_.path(), dossier, Mode::Shared);
            EXPECT_TRUE(session.tient());
        }
        {
            autreprogramme::Programme operation(root_.path(), dossier, Mode::Exclusive);
            ASSERT_TRUE(operation.tient());
            plat::FolderLock verrou(dossier);
            EXPECT_EQ(verrou.lock(Mode::Shared), Result::HeldExclusive);
        }
        plat::FolderLock::simulateFolderRefusal(EOPNOTSUPP);
        {
            plat::FolderLock verrou(dossier);
            EXPECT_EQ(verrou.lock(Mode::Shared), Result::Unusable);
            EXPECT_EQ(verrou.error(), EEXIST);
            EXPECT_EQ(verrou.mode(), Mode::None);
        }
        plat::FolderLock::simulateFolderRefusal(0);
        EXPECT_TRUE(nom.inchange()) << qPrintable(nom.etat());
    }
}

// Where no lock file can be made and the folder takes no lock of its own, no program can hold
// the folder: nothing is held, and said as a folder without locks (Unsupported), not refused.
TEST_F(VerrouDossier, NoLockFileAndAFolderWithoutLocksHoldNothing)
{
    autreprogramme::ouvreAuxComptes(root_.path(), root_.native(Dossier));
    const QByteArray dossier = QFile::encodeName(root_.native(Dossier));
    ASSERT_EQ(::chmod(dossier.constData(), 0555), 0);
    plat::FolderLock::simulateFolderRefusal(EOPNOTSUPP);
    {
        // Root writes whatever the mode: as another account.
        std::unique_ptr<autreprogramme::SousCompte> compte;
        if (::geteuid() == 0) {
            compte = std::make_unique<autreprogramme::SousCompte>(65534);
            if (!compte->actif())
                SKIP_WITHOUT("another user account");
        }
        plat::FolderLock verrou(Dossier);
        EXPECT_EQ(verrou.lock(Mode::Shared), Result::Unsupported);
        EXPECT_EQ(verrou.error(), EACCES);
    }
    ::chmod(dossier.constData(), 0755);
}

// What a lock lets go of behind the folder lock's back.
enum class Lache { EcritureFichier, LectureFichier, FlockDossier, PartageDossier };

// Lets it go through the folder lock's own descriptors, found among the process's.
void lache(const QString& natif, Lache quoi)
{
    const QString fichier = QFileInfo(natif).canonicalFilePath() + u'/' + plat::FolderLock::fileName();
    const QString dossier = QFileInfo(natif).canonicalFilePath();
    for (int fd = 0; fd < 1024; ++fd) {
        char lien[32];
        char vers[4096];
        std::snprintf(lien, sizeof lien, "/proc/self/fd/%d", fd);
        const ssize_t n = ::readlink(lien, vers, sizeof vers);
        if (n <= 0)
            continue;
        const QString cible = QFile::decodeName(QByteArray(vers, n));
        struct ::flock l {};
        l.l_type = F_UNLCK;
        l.l_whence = SEEK_SET;
        if ((quoi == Lache::EcritureFichier || quoi == Lache::LectureFichier) && cible == fichier)
            ::fcntl(fd, F_OFD_SETLK, &l);
        else if (quoi == Lache::PartageDossier && cible == dossier)
            ::fcntl(fd, F_OFD_SETLK, &l);
        else if (quoi == Lache::FlockDossier && cible == dossier)
            ::flock(fd, LOCK_UN);
    }
}

// A mode held without what it holds stops the program at the next call, naming the lock that
// is missing: let go behind the folder lock's back, then another holder of the process asks.
TEST_F(VerrouDossier, AModeHeldWithoutItsLocksStopsTheProgramNamingIt)
{
    SKIP_WITHOUT_CONTRACTS();
    const struct {
        Mode mode;
        Lache quoi;
        const char* dit;
    } cas[] = {
        {Mode::Exclusive, Lache::EcritureFichier, "FolderLock: .* is held exclusive without the lock file's write lock"},
        {Mode::Exclusive, Lache::FlockDossier, "FolderLock: .* is held exclusive without the folder's flock"},
        {Mode::Exclusive, Lache::PartageDossier, "FolderLock: .* is held exclusive without the folder's shared lock"},
        {Mode::Shared, Lache::LectureFichier, "FolderLock: .* is held shared without the lock file's read lock"},
        {Mode::Shared, Lache::PartageDossier, "FolderLock: .* is held shared without the folder's shared lock"},
    };
    const QString natif = root_.native(Dossier);
    for (const auto& c : cas) {
        SCOPED_TRACE(c.dit);
        EXPECT_DEATH(
            {
                plat::FolderLock verrou(Dossier);
                if (verrou.lock(c.mode) == Result::Taken)
                    lache(natif, c.quoi);
                plat::FolderLock autre(Dossier);
                autre.lock(Mode::Shared);
            },
            c.dit);
        // Held as its mode says, nothing stops it.
        plat::FolderLock verrou(Dossier);
        ASSERT_EQ(verrou.lock(c.mode), Result::Taken);
        plat::FolderLock autre(Dossier);
        EXPECT_EQ(autre.lock(Mode::Shared), Result::Taken);
    }
}

// Accounts of the school: the one that made the lock file, another, a third.
constexpr unsigned Createur = 65534;
constexpr unsigned Autre = 65533;
constexpr unsigned Troisieme = 65532;

class VerrouComptes : public VerrouDossier {
protected:
    void SetUp() override
    {
        VerrouDossier::SetUp();
        autreprogramme::ouvreAuxComptes(root_.path(), root_.native(Dossier));
    }
    QString fichier() const { return root_.native(Dossier) + u'/' + plat::FolderLock::fileName(); }
    mode_t droits() const
    {
        struct ::stat st {};
        ::stat(QFile::encodeName(fichier()).constData(), &st);
        return st.st_mode & 07777;
    }
    // The lock file as another account made it.
    void faitPar(unsigned compte, mode_t mode) const
    {
        QFile f(fichier());
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.close();
        ASSERT_EQ(::chown(QFile::encodeName(fichier()).constData(), compte, compte), 0);
        ASSERT_EQ(::chmod(QFile::encodeName(fichier()).constData(), mode), 0);
    }
};

TEST_F(VerrouComptes, TheLockFileIsMadeWritableByEveryAccountWhateverTheUmask)
{
    const mode_t avant = ::umask(077);
    {
        plat::FolderLock verrou(Dossier);
        EXPECT_EQ(verrou.lock(Mode::Shared), Result::Taken);
    }
    ::umask(avant);
    EXPECT_EQ(droits(), mode_t(0666));
}

TEST_F(VerrouComptes, ALockFileAnotherAccountMadeReadOnlyStillKeepsTheirProgramsApart)
{
    if (::geteuid() != 0)
        SKIP_WITHOUT("root, which the other user accounts need");
    for (const mode_t mode : {mode_t(0644), mode_t(0444)}) {
        SCOPED_TRACE(mode);
        faitPar(Createur, mode);
        {
            // Another account's session holds it shared through a descriptor it may only read:
            // neither this program nor a third account can take it whole.
            autreprogramme::Programme session(root_.path(), Dossier, Mode::Shared, Autre);
            ASSERT_TRUE(session.tient());
            EXPECT_EQ(session.resultat(), Result::Taken);
            plat::FolderLock verrou(Dossier);
            EXPECT_EQ(verrou.lock(Mode::Exclusive), Result::HeldShared);
            autreprogramme::Programme operation(root_.path(), Dossier, Mode::Exclusive, Troisieme);
            EXPECT_FALSE(operation.tient());
            EXPECT_EQ(operation.resultat(), Result::HeldShared);
        }
        {
            // Its whole-folder operation, alone, is held whole: no program of any account
            // enters the folder meanwhile, nor runs a whole-folder operation of its own.
            autreprogramme::Programme operation(root_.path(), Dossier, Mode::Exclusive, Autre);
            ASSERT_TRUE(operation.tient());
            EXPECT_EQ(operation.resultat(), Result::Taken);
            plat::FolderLock verrou(Dossier);
            EXPECT_EQ(verrou.lock(Mode::Shared), Result::HeldExclusive);
            EXPECT_EQ(verrou.lock(Mode::Exclusive), Result::HeldExclusive);
            for (const Mode m : {Mode::Shared, Mode::Exclusive}) {
                autreprogramme::Programme autre(root_.path(), Dossier, m, Troisieme);
                EXPECT_FALSE(autre.tient());
                EXPECT_EQ(autre.resultat(), Result::HeldExclusive);
            }
        }
        {
            // Once it is over, the folder opens again to every account.
            plat::FolderLock verrou(Dossier);
            EXPECT_EQ(verrou.lock(Mode::Shared), Result::Taken);
            autreprogramme::Programme autre(root_.path(), Dossier, Mode::Shared, Troisieme);
            EXPECT_TRUE(autre.tient());
        }
        {
            // This program holds it shared: the other account's operation is refused.
            plat::FolderLock verrou(Dossier);
            ASSERT_EQ(verrou.lock(Mode::Shared), Result::Taken);
            autreprogramme::Programme operation(root_.path(), Dossier, Mode::Exclusive, Autre);
            EXPECT_FALSE(operation.tient());
            EXPECT_EQ(operation.resultat(), Result::HeldShared);
        }
        // The account that made it mends it when it opens it.
        EXPECT_EQ(droits(), mode);
        {
            autreprogramme::Programme createur(root_.path(), Dossier, Mode::Shared, Createur);
            ASSERT_TRUE(createur.tient());
        }
        EXPECT_EQ(droits(), mode_t(0666));
        autreprogramme::Programme operation(root_.path(), Dossier, Mode::Exclusive, Autre);
        EXPECT_EQ(operation.resultat(), Result::Taken);
        ASSERT_TRUE(QFile::remove(fichier()));
    }
}

// A lock file that cannot be made (a folder this account may not write, as a full disk or a
// quota refuses it too): the folder's own locks hold the lock and keep the programs apart.
TEST_F(VerrouComptes, ALockFileThatCannotBeMadeLeavesTheFolderItsOwnLocks)
{
    const QByteArray dossier = QFile::encodeName(root_.native(Dossier));
    ASSERT_EQ(::chmod(dossier.constData(), 0555), 0);
    {
        // Root writes whatever the mode: this program and the others as another account.
        std::unique_ptr<autreprogramme::SousCompte> moi;
        if (::geteuid() == 0) {
            moi = std::make_unique<autreprogramme::SousCompte>(Autre);
            if (!moi->actif())
                SKIP_WITHOUT("another user account");
        }
        plat::FolderLock verrou(Dossier);
        ASSERT_EQ(verrou.lock(Mode::Exclusive), Result::Taken);
        EXPECT_EQ(verrou.fileError(), EACCES);
        EXPECT_FALSE(autrePeut(Mode::Shared));
        ASSERT_EQ(verrou.lock(Mode::Shared), Result::Taken);
        EXPECT_FALSE(autrePeut(Mode::Exclusive));
        EXPECT_TRUE(autrePeut(Mode::Shared));
    }
    EXPECT_FALSE(QFileInfo::exists(fichier()));
    ::chmod(dossier.constData(), 0777);
}

// A lock file no other account may read (0600, made under umask 077): the programs of the other
// accounts hold the folder through its own locks, and every program still sees every other, the
// accounts that read the file as much as those that cannot.
TEST_F(VerrouComptes, ALockFileNoOtherAccountMayReadStillKeepsEveryProgramApart)
{
    if (::geteuid() != 0)
        SKIP_WITHOUT("root, which the other user accounts need");
    faitPar(Createur, 0600);
    // Who holds the folder first, in which mode, and what the second one gets.
    struct Cas {
        unsigned premier; // 0: this program, which may read the file (root)
        Mode tenu;
        unsigned second;
        Mode demande;
        Result attendu;
    };
    const Cas cas[] = {
        {Autre, Mode::Shared, Troisieme, Mode::Shared, Result::Taken},
        {Autre, Mode::Shared, Troisieme, Mode::Exclusive, Result::HeldShared},
        {Autre, Mode::Shared, 0, Mode::Exclusive, Result::HeldShared},
        {Autre, Mode::Exclusive, Troisieme, Mode::Shared, Result::HeldExclusive},
        {Autre, Mode::Exclusive, Troisieme, Mode::Exclusive, Result::HeldExclusive},
        {Autre, Mode::Exclusive, 0, Mode::Shared, Result::HeldExclusive},
        {Autre, Mode::Exclusive, 0, Mode::Exclusive, Result::HeldExclusive},
        {0, Mode::Shared, Autre, Mode::Exclusive, Result::HeldShared},
        {0, Mode::Shared, Autre, Mode::Shared, Result::Taken},
        {0, Mode::Exclusive, Autre, Mode::Shared, Result::HeldExclusive},
        {0, Mode::Exclusive, Autre, Mode::Exclusive, Result::HeldExclusive},
    };
    for (const Cas& c : cas) {
        SCOPED_TRACE(testing::Message() << c.premier << ' ' << int(c.tenu) << ' ' << c.second << ' '
                                        << int(c.demande));
        std::unique_ptr<autreprogramme::Programme> autre;
        plat::FolderLock verrou(Dossier);
        if (c.premier == 0)
            ASSERT_EQ(verrou.lock(c.tenu), Result::Taken);
        else {
            autre = std::make_unique<autreprogramme::Programme>(root_.path(), Dossier, c.tenu, c.premier);
            ASSERT_TRUE(autre->tient());
            EXPECT_EQ(autre->resultat(), Result::Taken);
        }
        if (c.second == 0) {
            EXPECT_EQ(verrou.lock(c.demande), c.attendu);
        } else {
            autreprogramme::Programme second(root_.path(), Dossier, c.demande, c.second);
            EXPECT_EQ(second.resultat(), c.attendu);
        }
    }
    // Alone, an account that cannot read the file holds the folder whole, and lets it go.
    {
        autreprogramme::Programme operation(root_.path(), Dossier, Mode::Exclusive, Autre);
        EXPECT_EQ(operation.resultat(), Result::Taken);
    }
    EXPECT_TRUE(autrePeut(Mode::Exclusive));
    EXPECT_EQ(droits(), mode_t(0600));
}

// An account that may only read the lock file, on a folder that takes no lock of its own: its
// whole-folder operation is only checked, and refused while another program holds the file.
TEST_F(VerrouComptes, OnAFolderWithoutLocksOfItsOwnAReadOnlyLockFileIsOnlyChecked)
{
    if (::geteuid() != 0)
        SKIP_WITHOUT("root, which the other user accounts need");
    faitPar(Createur, 0444);
    plat::FolderLock::simulateFolderRefusal(EOPNOTSUPP);
    {
        autreprogramme::SousCompte moi(Autre);
        ASSERT_TRUE(moi.actif());
        plat::FolderLock verrou(Dossier);
        EXPECT_EQ(verrou.lock(Mode::Exclusive), Result::Checked);
        EXPECT_EQ(verrou.error(), EACCES);
        EXPECT_EQ(verrou.mode(), Mode::Exclusive);
        // The file's lock is held shared meanwhile: no program takes it whole.
        EXPECT_FALSE(autrePeut(Mode::Exclusive));
        verrou.unlock();
        autreprogramme::Programme session(root_.path(), Dossier, Mode::Shared);
        ASSERT_TRUE(session.tient());
        EXPECT_EQ(verrou.lock(Mode::Exclusive), Result::HeldShared);
        EXPECT_EQ(verrou.mode(), Mode::None);
    }
    plat::FolderLock::simulateFolderRefusal(0);
}

} // namespace
