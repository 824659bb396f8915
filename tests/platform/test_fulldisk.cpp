// Every writer and every copy on a full disk: the error of a full disk (61) naming the file and
// what to do, the files as they were, no temporary file left; with the kernel's refusal and with
// a folder's limit alike. A read-only medium said as such.
#include "helpers.h"
#include "db/database.h"
#include "platform/drivemap.h"
#include "platform/error.h"
#include "support/cheminessai.h"
#include "platform/files.h"
#include "platform/recordfile.h"
#include "platform/textfile.h"
#include "support/fulldisk.h"
#include "support/testroot.h"
#include <QDir>
#include <QFile>
#include <QStringList>
#include <cerrno>
#include <cstring>
#include <functional>
#include <memory>
#include <sqlite3.h>
#include <fcntl.h>
#include <sys/mount.h>
#include <unistd.h>
#include <gtest/gtest.h>

namespace {

struct Ecriture {
    const char* quoi;
    std::function<void()> faire;
    bool fichierNeuf = true; // writes a new file; else it writes into one already there
};

const QByteArray Ancien = "ancien contenu, à garder tel quel\r\n";

std::vector<Ecriture> ecritures()
{
    return {
        {"copy over a file", [] { plat::fileCopy(W("C:\\P\\modele.m~b"), CheminEssai(W("C:\\D\\ancien.dat"))); }},
        {"copy to a new file", [] { plat::fileCopy(W("C:\\P\\modele.m~b"), CheminEssai(W("C:\\D\\neuf.dat"))); }},
        {"whole rewrite", [] { plat::writeFileAtomically(CheminEssai(W("C:\\D\\ancien.dat")), "neuf"); }},
        {"lines rewritten", [] { plat::writeLines(CheminEssai(W("C:\\D\\ancien.dat")), {W("un"), W("deux")}); }},
        {"written bit by bit",
         [] {
             plat::AtomicFile f(CheminEssai(W("C:\\D\\ancien.dat")));
             f.write("un ");
             f.write("deux");
             f.commit();
         }},
        {"named temporary file",
         [] {
             plat::writeTemporaryFile(CheminEssai(W("C:\\D\\ancien.$$$")), "neuf");
             plat::replaceFile(CheminEssai(W("C:\\D\\ancien.$$$")), CheminEssai(W("C:\\D\\ancien.dat")));
         }},
        {"lines appended", [] { plat::appendLines(CheminEssai(W("C:\\D\\ancien.dat")), {W("suite")}); }, false},
        {"record appended", [] { plat::RecordFile(CheminEssai(W("C:\\D\\ancien.dat")), 7).append("1234567"); }, false},
        {"record far past the end", [] { plat::RecordFile(CheminEssai(W("C:\\D\\ancien.dat")), 7).write(20, "1234567"); },
         false},
    };
}

} // namespace

TEST(FullDisk, NoWriterPutsAnythingInPlaceAndNothingIsLeftBehind)
{
    for (const FullDisk kind : {FullDisk::FileSizeLimit, FullDisk::FolderLimit}) {
        for (const Ecriture& e : ecritures()) {
            SCOPED_TRACE(std::string(nameOf(kind)) + ": " + e.quoi);
            TestRoot root;
            root.writeFile(W("C:\\P\\modele.m~b"), QByteArray(5000, 'm'));
            root.writeFile(W("C:\\D\\ancien.dat"), Ancien);
            const auto avant = filesUnder(root.path());
            {
                DiskFull plein(kind, W("C:\\D"));
                // Said as such, with what to do: the file written named, or for a checked write (a
                // working file of its own name) its folder; never a bare number.
                try {
                    e.faire();
                    ADD_FAILURE() << "no error";
                } catch (const plat::Error& x) {
                    EXPECT_EQ(x.number(), 61);
                    EXPECT_EQ(x.cause(), plat::Error::Cause::DiskFull);
                    const QString& dit = x.description();
                    EXPECT_TRUE(dit.contains(W(" n'a pas pu être écrit : le disque qui le contient est plein"))
                                || dit.contains(W("Le disque du répertoire C:\\D est plein")))
                        << qPrintable(dit);
                    EXPECT_TRUE(dit.contains(W("C:\\D"))) << qPrintable(dit);
                    EXPECT_TRUE(dit.contains(W("Faites de la place sur ce disque"))) << qPrintable(dit);
                }
            }
            EXPECT_EQ(filesUnder(root.path()), avant);
            // The same write goes through once there is room again.
            EXPECT_EQ(errorOf(e.faire), 0);
        }
    }
}

TEST(FullDisk, ADiskThatFillsUpTakesTheSmallFilesAndRefusesTheLargerOnesWhole)
{
    for (const FullDisk kind : {FullDisk::FileSizeLimit, FullDisk::FolderLimit}) {
        SCOPED_TRACE(nameOf(kind));
        TestRoot root;
        root.addDrive(u'A');
        root.writeFile(W("C:\\D\\petit.ini"), QByteArray(300, 'p'));
        root.writeFile(W("C:\\D\\gros.mdb"), QByteArray(70000, 'g'));
        DiskFull plein(kind, W("A:\\"), 4096);
        EXPECT_EQ(errorOf([] { plat::fileCopy(W("C:\\D\\petit.ini"), CheminEssai(W("A:\\petit.ini"))); }), 0);
        EXPECT_EQ(errorOf([] { plat::fileCopy(W("C:\\D\\gros.mdb"), CheminEssai(W("A:\\gros.mdb"))); }), 61);
        EXPECT_EQ(filesUnder(root.native(W("A:\\"))), (QMap<QString, QByteArray>{{W("petit.ini"), QByteArray(300, 'p')}}));
    }
}

// A file system that is really full (ENOSPC), where the tests run on a small one of their own
// (small_fs.sh). Writes into a file already there may still fit its last block, so only the
// writers of new files are sure to be refused.
TEST(SmallFilesystem, ARealFullDiskIsRefusedLikeTheOthers)
{
    if (qEnvironmentVariableIsEmpty("PERLINOR_SMALL_FS"))
        GTEST_SKIP() << "no small file system of its own here";
    for (const Ecriture& e : ecritures()) {
        if (!e.fichierNeuf)
            continue;
        SCOPED_TRACE(e.quoi);
        TestRoot root;
        root.writeFile(W("C:\\P\\modele.m~b"), QByteArray(5000, 'm'));
        root.writeFile(W("C:\\D\\ancien.dat"), Ancien);
        // Everything left taken by one file, to the last byte.
        Remplissage remplissage(root.path() + W("/remplissage"));
        ASSERT_TRUE(remplissage.plein());
        const auto avant = filesUnder(root.path());
        EXPECT_EQ(errorOf(e.faire), 61);
        EXPECT_EQ(filesUnder(root.path()), avant);
        remplissage.libere();
        EXPECT_EQ(errorOf(e.faire), 0);
    }
}

// A disk whose table of files is full (no inode left, as a quota of files gives it) still has room
// for bytes: every writer of a new file, a database's journal among them, names its file, says
// that cause and what was left; nothing changes. The folder is a small file system of its own
// with few inodes (mounted in small_fs.sh's namespace).
TEST(SmallFilesystem, AFullTableOfFilesIsSaidByEveryWriterOfANewFile)
{
    if (qEnvironmentVariableIsEmpty("PERLINOR_SMALL_FS"))
        GTEST_SKIP() << "no file system of its own here";
    TestRoot root;
    root.writeFile(W("C:\\P\\modele.m~b"), QByteArray(500, 'm'));
    ASSERT_TRUE(QDir().mkpath(root.native(W("C:\\D"))));
    const QByteArray dossier = QFile::encodeName(root.native(W("C:\\D")));
    ASSERT_EQ(::mount("perlinor-inodes", dossier.constData(), "tmpfs", 0, "size=1m,nr_inodes=24"), 0) << strerror(errno);
    const std::unique_ptr<const char, void (*)(const char*)> demonte(dossier.constData(),
                                                                     [](const char* d) { ::umount2(d, MNT_DETACH); });
    root.writeFile(W("C:\\D\\ancien.dat"), Ancien);
    {
        sqlite3* db = nullptr;
        ASSERT_EQ(sqlite3_open(QFile::encodeName(root.native(W("C:\\D\\BASE.MDB"))).constData(), &db), SQLITE_OK);
        ASSERT_EQ(sqlite3_exec(db, "CREATE TABLE t (a INTEGER)", nullptr, nullptr, nullptr), SQLITE_OK);
        sqlite3_close(db);
    }
    // Every inode left taken by an empty file.
    QStringList pleins;
    for (int i = 0; i < 100; ++i) {
        const QString n = root.native(W("C:\\D\\plein%1").arg(i));
        const int fd = ::open(QFile::encodeName(n).constData(), O_WRONLY | O_CREAT | O_EXCL, 0644);
        if (fd < 0) {
            ASSERT_EQ(errno, ENOSPC);
            break;
        }
        ::close(fd);
        pleins << n;
    }
    const auto avant = filesUnder(root.native(W("C:\\D")));
    std::vector<Ecriture> cas;
    for (const Ecriture& e : ecritures())
        if (e.fichierNeuf)
            cas.push_back(e);
    cas.push_back({"record file made", [] { plat::RecordFile(CheminEssai(W("C:\\D\\neuf.dat")), 7).append("1234567"); }});
    cas.push_back({"database row", [] { db::Database::open(W("C:\\D\\BASE.MDB"))->execute(W("INSERT INTO t VALUES (1)")); }});
    for (const Ecriture& e : cas) {
        SCOPED_TRACE(e.quoi);
        try {
            e.faire();
            ADD_FAILURE() << "no error";
        } catch (const plat::Error& x) {
            const QString& dit = x.description();
            EXPECT_EQ(x.cause(), plat::Error::Cause::DiskFull) << qPrintable(dit);
            EXPECT_TRUE(dit.contains(W("C:\\D\\"))) << qPrintable(dit);
            EXPECT_TRUE(dit.contains(W("n'a plus de place pour un nouveau fichier (sa table des fichiers est pleine)")))
                << qPrintable(dit);
            EXPECT_TRUE(dit.contains(W("Il est gardé tel qu'il était.")) || dit.contains(W("Il n'a pas été créé."))
                        || dit.contains(W("un fichier de travail n'a pas pu y être créé")) || x.number() == 3026)
                << qPrintable(dit);
        }
    }
    EXPECT_EQ(filesUnder(root.native(W("C:\\D"))), avant);
    // Room for one file again: the same writes go through.
    for (const QString& n : pleins)
        QFile::remove(n);
    for (const Ecriture& e : cas)
        EXPECT_EQ(errorOf(e.faire), 0) << e.quoi;
}

// The same of a database's write (Jet's 3026), which SQLite makes through its own journal.
TEST(FullDisk, ADatabaseWriteSaysTheDiskFullNamingItsFile)
{
    TestRoot root;
    root.writeFile(W("C:\\D\\ancien.dat"), Ancien);
    {
        sqlite3* db = nullptr;
        ASSERT_EQ(sqlite3_open(QFile::encodeName(root.native(W("C:\\D\\BASE.MDB"))).constData(), &db), SQLITE_OK);
        ASSERT_EQ(sqlite3_exec(db, "CREATE TABLE t (a TEXT)", nullptr, nullptr, nullptr), SQLITE_OK);
        sqlite3_close(db);
    }
    const auto base = db::Database::open(W("C:\\D\\BASE.MDB"));
    DiskFull plein(FullDisk::FileSizeLimit, W("C:\\D"));
    try {
        base->execute(W("INSERT INTO t VALUES ('%1')").arg(QString(100000, u'x')));
        ADD_FAILURE() << "no error";
    } catch (const plat::Error& x) {
        EXPECT_EQ(x.number(), 3026);
        EXPECT_EQ(x.cause(), plat::Error::Cause::DiskFull);
        EXPECT_TRUE(x.description().startsWith(W("Le fichier C:\\D\\BASE.MDB n'a pas pu être écrit : le disque qui le "
                                                 "contient est plein.")))
            << qPrintable(x.description());
    }
}

// A medium that takes no writing (the test's own file system made read-only, in the mount
// namespace of small_fs.sh): every writer says so, naming the file or its folder, never the
// account's rights nor an owner; nothing changes.
TEST(SmallFilesystem, AReadOnlyMediumIsSaidAsSuchByEveryWriter)
{
    if (qEnvironmentVariableIsEmpty("PERLINOR_SMALL_FS"))
        GTEST_SKIP() << "no file system of its own here";
    TestRoot root;
    root.writeFile(W("C:\\P\\modele.m~b"), QByteArray(500, 'm'));
    root.writeFile(W("C:\\D\\ancien.dat"), Ancien);
    const QString base = root.native(W("C:\\D\\BASE.MDB"));
    {
        sqlite3* db = nullptr;
        ASSERT_EQ(sqlite3_open(QFile::encodeName(base).constData(), &db), SQLITE_OK);
        ASSERT_EQ(sqlite3_exec(db, "CREATE TABLE t (a INTEGER)", nullptr, nullptr, nullptr), SQLITE_OK);
        sqlite3_close(db);
    }
    const QByteArray dossier = QFile::encodeName(root.native(W("C:\\D")));
    ASSERT_EQ(::mount(dossier.constData(), dossier.constData(), nullptr, MS_BIND, nullptr), 0) << strerror(errno);
    const std::unique_ptr<const char, void (*)(const char*)> demonte(dossier.constData(),
                                                                     [](const char* d) { ::umount2(d, MNT_DETACH); });
    ASSERT_EQ(::mount(nullptr, dossier.constData(), nullptr, MS_BIND | MS_REMOUNT | MS_RDONLY, nullptr), 0)
        << strerror(errno);
    const auto avant = filesUnder(root.native(W("C:\\D")));
    std::vector<Ecriture> cas = ecritures();
    cas.push_back({"folder made", [] { plat::DriveMap::instance().mkDir(CheminEssai(W("C:\\D\\SVG1"))); }});
    cas.push_back({"database row", [] { db::Database::open(W("C:\\D\\BASE.MDB"))->execute(W("INSERT INTO t VALUES (1)")); }});
    for (const Ecriture& e : cas) {
        SCOPED_TRACE(e.quoi);
        try {
            e.faire();
            ADD_FAILURE() << "no error";
        } catch (const plat::Error& x) {
            const QString& dit = x.description();
            EXPECT_EQ(x.cause(), plat::Error::Cause::ReadOnlyMedium) << qPrintable(dit);
            EXPECT_TRUE(dit.contains(W("C:\\D"))) << qPrintable(dit);
            EXPECT_TRUE(dit.contains(W("est sur un support qui n'accepte que la lecture"))) << qPrintable(dit);
            EXPECT_FALSE(dit.contains(W("propriétaire")) || dit.contains(W("compte"))) << qPrintable(dit);
        }
    }
    EXPECT_EQ(filesUnder(root.native(W("C:\\D"))), avant);
}
