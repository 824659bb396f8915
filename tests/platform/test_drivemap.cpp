/*
 * Checks how plat::DriveMap turns Windows-style paths into native ones below a test root, where
 * drive C: is the subfolder C, and back again. The map is one shared object holding a current
 * drive and a current folder per drive, so the calls inside a test build on one another. Expected
 * results are compared either as returned strings or, for folders made and removed, by looking at
 * the disk through Qt. Failures are compared by number through errorOf.
 */
#include "support/cheminessai.h"
#include "platform/drivemap.h"
#include "platform/error.h"
#include "support/errorof.h"
#include "support/testroot.h"
#include <QDir>
#include <QFileInfo>
#include <gtest/gtest.h>

namespace {

// Being a free function over the single instance, it can be called from the lambdas given to
// errorOf without a capture.
plat::DriveMap& map()
{
    return plat::DriveMap::instance();
}

class DriveMapTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // These folders are made through QDir, so their letters on disk are exactly those written
        // here, and the tests can then ask for them in other letters.
        QDir(root.path()).mkpath(QStringLiteral("C/Perlinor/Datas"));
        QDir(root.path()).mkpath(QStringLiteral("C/KTREP"));
        root.writeFile(QStringLiteral("C:\\Perlinor\\Datas\\Eleves.TXT"), "x");
    }
    // GoogleTest builds a new fixture for each test, so folders made by one test are not seen by
    // the next.
    TestRoot root;
};

} // namespace

TEST_F(DriveMapTest, NamesAreMatchedWithoutCaseAndKeepTheirSpellingOnDisk)
{
    const QString base = root.path() + QStringLiteral("/C/Perlinor/Datas/");
    EXPECT_EQ(map().resolve(QStringLiteral("c:\\PERLINOR\\datas\\eleves.txt")), base + QStringLiteral("Eleves.TXT"));
    EXPECT_EQ(map().resolve(QStringLiteral("C:/perlinor/DATAS/ELEVES.TXT")), base + QStringLiteral("Eleves.TXT"));
    // What does not exist yet keeps the spelling given, after the part that exists.
    EXPECT_EQ(map().resolve(QStringLiteral("C:\\PERLINOR\\datas\\Nouveau\\x.Txt")),
              base + QStringLiteral("Nouveau/x.Txt"));
}

TEST_F(DriveMapTest, AnExactMatchWinsOverOneDifferingInCase)
{
    // Both folders can exist side by side only on a case-sensitive file system; elsewhere the
    // second mkpath would find the first.
    QDir(root.path()).mkpath(QStringLiteral("C/data"));
    QDir(root.path()).mkpath(QStringLiteral("C/DATA"));
    EXPECT_EQ(map().resolve(QStringLiteral("C:\\data")), root.path() + QStringLiteral("/C/data"));
    EXPECT_EQ(map().resolve(QStringLiteral("C:\\DATA")), root.path() + QStringLiteral("/C/DATA"));
}

TEST_F(DriveMapTest, AbsoluteFormsOfRelativeAndDriveRelativePaths)
{
    root.addDrive(u'D');
    map().chDir(QStringLiteral("C:\\Perlinor"));
    // Sets the folder of D: only. C: stays current, so the rows below without a letter start from
    // C:\Perlinor.
    map().chDir(QStringLiteral("D:\\"));
    const struct {
        const char* given;
        const char* absolute;
    } cases[] = {
        {"datas\\x.txt", "C:\\Perlinor\\datas\\x.txt"},
        {"\\EXPORT", "C:\\EXPORT"},
        {"..\\KTREP\\PERLIN32.INI", "C:\\KTREP\\PERLIN32.INI"},
        {"..\\..\\..\\x", "C:\\x"},
        {".\\a\\.\\b\\", "C:\\Perlinor\\a\\b"},
        {"C:\\WINDOWS\\WRITE.EXE ", "C:\\WINDOWS\\WRITE.EXE"}, // trailing blanks are not part of a name
        {"d:sauve", "D:\\sauve"},
        {"D:\\", "D:\\"},
        {"", "C:\\Perlinor"},
        {"c:/a//b", "C:\\a\\b"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(map().absolute(QString::fromUtf8(c.given)), QString::fromUtf8(c.absolute)) << c.given;
}

TEST_F(DriveMapTest, FailuresRaiseThePlatformNumbers)
{
    EXPECT_EQ(errorOf([] { map().resolve(QStringLiteral("Q:\\x")); }), plat::DeviceUnavailable);
    EXPECT_EQ(errorOf([] { map().chDrive(QStringLiteral("Q:")); }), plat::DeviceUnavailable);
    EXPECT_EQ(errorOf([] { map().curDir(u'q'); }), plat::DeviceUnavailable);
    EXPECT_EQ(errorOf([] { map().chDir(QStringLiteral("C:\\Absent")); }), plat::PathNotFound);
    // The file exists, found in other letters, but a file cannot become the current folder.
    EXPECT_EQ(errorOf([] { map().chDir(QStringLiteral("C:\\Perlinor\\Datas\\Eleves.txt")); }),
              plat::PathNotFound);
    // mkDir makes one level only, so a missing parent is an error; mkPath is the call that fills
    // in missing levels.
    EXPECT_EQ(errorOf([] { map().mkDir(CheminEssai(QStringLiteral("C:\\Absent\\Sub"))); }), plat::PathNotFound);
    EXPECT_EQ(errorOf([] { map().mkDir(CheminEssai(QStringLiteral("C:\\perlinor"))); }), plat::PathFileAccessError);
    EXPECT_EQ(errorOf([] { map().rmDir(CheminEssai(QStringLiteral("C:\\Absent"))); }), plat::PathNotFound);
    // Datas still holds Eleves.TXT, and a folder that is not empty is not removed.
    EXPECT_EQ(errorOf([] { map().rmDir(CheminEssai(QStringLiteral("C:\\Perlinor\\Datas"))); }), plat::PathFileAccessError);
    EXPECT_EQ(errorOf([] { map().resolve(QStringLiteral("C:\\a|b")); }), plat::BadFileName);
    EXPECT_EQ(errorOf([] { map().resolve(QStringLiteral("\\\\serveur\\partage")); }), plat::BadFileName);
    // The state is unchanged by a failure.
    EXPECT_EQ(map().currentDrive(), u'C');
    EXPECT_EQ(map().curDir(), QStringLiteral("C:\\"));
}

TEST_F(DriveMapTest, EachDriveKeepsItsCurrentFolder)
{
    root.addDrive(u'D');
    QDir(root.path()).mkpath(QStringLiteral("D/Sauve"));
    map().chDir(QStringLiteral("C:\\Perlinor"));
    map().chDir(QStringLiteral("d:\\sauve")); // another drive: its folder changes, not the current drive
    EXPECT_EQ(map().currentDrive(), u'C');
    EXPECT_EQ(map().curDir(), QStringLiteral("C:\\Perlinor"));
    EXPECT_EQ(map().curDir(u'd'), QStringLiteral("D:\\sauve"));

    // Only the drive counts here: \autre does not exist, yet nothing is raised and D: keeps
    // \sauve.
    map().chDrive(QStringLiteral("D:\\autre"));
    EXPECT_EQ(map().curDir(), QStringLiteral("D:\\sauve"));
    EXPECT_EQ(map().absolute(QStringLiteral("x.txt")), QStringLiteral("D:\\sauve\\x.txt"));
    EXPECT_EQ(map().absolute(QStringLiteral("C:x.txt")), QStringLiteral("C:\\Perlinor\\x.txt"));
    map().chDrive(QString()); // an empty drive changes nothing
    EXPECT_EQ(map().currentDrive(), u'D');

    // The root is the same path as before, so it is the call itself that resets the folders.
    map().setRoot(root.path()); // a new root starts again from C:\ everywhere
    EXPECT_EQ(map().curDir(), QStringLiteral("C:\\"));
    EXPECT_EQ(map().curDir(u'D'), QStringLiteral("D:\\"));
}

TEST_F(DriveMapTest, MakeAndRemoveFolders)
{
    map().mkDir(CheminEssai(QStringLiteral("C:\\Perlinor\\SVG1")));
    EXPECT_TRUE(QFileInfo(root.path() + QStringLiteral("/C/Perlinor/SVG1")).isDir());
    map().chDir(QStringLiteral("C:\\Perlinor"));
    // The relative name starts from C:\Perlinor, set just above, and svg1 then matches SVG1 on
    // disk.
    map().rmDir(CheminEssai(QStringLiteral("svg1")));
    EXPECT_FALSE(QFileInfo::exists(root.path() + QStringLiteral("/C/Perlinor/SVG1")));
}

TEST_F(DriveMapTest, NativePathsBackToWindows)
{
    EXPECT_EQ(map().toWindows(root.path() + QStringLiteral("/C/Perlinor/Datas/Eleves.TXT")),
              QStringLiteral("C:\\Perlinor\\Datas\\Eleves.TXT"));
    EXPECT_EQ(map().toWindows(root.path() + QStringLiteral("/C")), QStringLiteral("C:\\"));
    // A path outside the root has no Windows form and gives an empty string.
    EXPECT_EQ(map().toWindows(QStringLiteral("/etc/passwd")), QString());
}

TEST(DriveMapMkPath, MakesEveryMissingLevel)
{
    TestRoot root;
    auto& dm = plat::DriveMap::instance();
    dm.mkPath(CheminEssai(QStringLiteral("C:\\Ecole\\donnees\\2026")));
    EXPECT_TRUE(QFileInfo(root.native(QStringLiteral("C:\\Ecole\\donnees\\2026"))).isDir());
    // Existing levels are found without regard to case and kept.
    dm.mkPath(CheminEssai(QStringLiteral("c:\\ECOLE\\Donnees\\2027\\")));
    EXPECT_TRUE(QFileInfo(root.path() + QStringLiteral("/C/Ecole/donnees/2027")).isDir());
    // A path that already exists whole is accepted silently, where mkDir raises
    // PathFileAccessError.
    dm.mkPath(CheminEssai(QStringLiteral("C:\\Ecole")));
    root.writeFile(QStringLiteral("C:\\Ecole\\fichier"), "x");
    // A file standing in the way gives the same number whether it is a middle level or the last
    // one.
    const struct {
        const char* chemin;
        int erreur;
    } cas[] = {
        {"C:\\Ecole\\fichier\\sous", plat::PathFileAccessError},
        {"C:\\Ecole\\fichier", plat::PathFileAccessError},
        {"Q:\\Ecole", plat::DeviceUnavailable},
    };
    for (const auto& c : cas)
        EXPECT_EQ(errorOf([&] { dm.mkPath(CheminEssai(QString::fromUtf8(c.chemin))); }), c.erreur) << c.chemin;
}
