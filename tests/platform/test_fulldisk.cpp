// Every writer and every copy on a full disk: the error of a full disk (61), the files as they
// were, no temporary file left; with the kernel's refusal and with a folder's limit alike.
#include "helpers.h"
#include "support/cheminessai.h"
#include "platform/files.h"
#include "platform/recordfile.h"
#include "platform/textfile.h"
#include "support/fulldisk.h"
#include "support/testroot.h"
#include <QFile>
#include <functional>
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
        {"copy over a file", [] { plat::fileCopy(W("C:\\P\\modele.m~b"), W("C:\\D\\ancien.dat")); }},
        {"copy to a new file", [] { plat::fileCopy(W("C:\\P\\modele.m~b"), W("C:\\D\\neuf.dat")); }},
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
             plat::replaceFile(W("C:\\D\\ancien.$$$"), W("C:\\D\\ancien.dat"));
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
                EXPECT_EQ(errorOf(e.faire), 61);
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
        EXPECT_EQ(errorOf([] { plat::fileCopy(W("C:\\D\\petit.ini"), W("A:\\petit.ini")); }), 0);
        EXPECT_EQ(errorOf([] { plat::fileCopy(W("C:\\D\\gros.mdb"), W("A:\\gros.mdb")); }), 61);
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
