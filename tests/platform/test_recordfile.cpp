#include "helpers.h"
#include "support/cheminessai.h"
#include "platform/error.h"
#include "platform/recordfile.h"
#include "support/fulldisk.h"
#include "support/localzone.h"
#include "support/testroot.h"
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <cmath>
#include <functional>
#include <optional>
#include <vector>
#include <fcntl.h>
#include <thread>
#include <unistd.h>
#include <gtest/gtest.h>

namespace {

QByteArray hex(const char* h)
{
    return QByteArray::fromHex(h);
}

// A 6-byte record: a 16-bit then a 32-bit integer.
QByteArray pair(int16_t a, int32_t b)
{
    plat::FieldWriter w;
    w.int16(a).int32(b);
    return w.data();
}

} // namespace

TEST(RecordFile, OpeningCreatesAMissingFileEmpty)
{
    TestRoot root;
    plat::RecordFile f(CheminEssai(W("C:\\NOMBRE.JRS")), 6);
    EXPECT_EQ(f.count(), 0);
    EXPECT_TRUE(QFileInfo(root.native(W("C:\\nombre.jrs"))).isFile());
    EXPECT_EQ(root.readFile(W("C:\\nombre.jrs")), QByteArray());
    EXPECT_EQ(errorOf([] { plat::RecordFile(CheminEssai(W("C:\\Absent\\x.ini")), 6); }), plat::PathNotFound);
    EXPECT_EQ(errorOf([] { plat::RecordFile(CheminEssai(W("Q:\\x.ini")), 6); }), plat::DeviceUnavailable);
}

TEST(RecordFile, SixByteRecordsOfInt16AndInt32)
{
    TestRoot root;
    {
        plat::RecordFile f(CheminEssai(W("C:\\codes.ini")), 6);
        f.write(1, pair(-2, 100000));
        f.append(pair(1, -1));
        EXPECT_EQ(f.count(), 2);
    }
    EXPECT_EQ(root.readFile(W("C:\\codes.ini")), hex("feffa0860100" "0100ffffffff"));

    plat::RecordFile f(CheminEssai(W("C:\\CODES.INI")), 6);
    plat::FieldReader r(f.read(1)); // straight from the file: the reader keeps its copy
    EXPECT_EQ(r.int16(), -2);
    EXPECT_EQ(r.int32(), 100000);
    f.write(1, pair(7, 8)); // in place
    EXPECT_EQ(root.readFile(W("C:\\codes.ini")), hex("070008000000" "0100ffffffff"));
}

TEST(RecordFile, ReadingAndWritingPastTheEnd)
{
    TestRoot root;
    root.writeFile(W("C:\\r.dat"), hex("0102030405060708")); // one record and 2 bytes over
    plat::RecordFile f(CheminEssai(W("C:\\r.dat")), 6);
    EXPECT_EQ(f.count(), 1);
    EXPECT_EQ(f.read(2), hex("070800000000")); // the short tail, then zeros
    EXPECT_EQ(f.read(9), QByteArray(6, '\0'));
    EXPECT_EQ(f.count(), 1); // reading did not extend the file

    f.write(4, hex("aabbcc")); // padded with zeros; records 2 and 3 zero-filled up to it
    EXPECT_EQ(f.count(), 4);
    EXPECT_EQ(root.readFile(W("C:\\r.dat")),
              hex("010203040506" "070800000000" "000000000000" "aabbcc000000"));
    f.write(1, hex("11111111111199")); // cut to the record length
    EXPECT_EQ(f.read(1), hex("111111111111"));
    EXPECT_EQ(errorOf([&f] { f.read(0); }), 63);
    EXPECT_EQ(errorOf([&f] { f.write(0, QByteArray()); }), 63);
}

TEST(RecordFile, TextRecordOf128Characters)
{
    TestRoot root;
    QDir(root.path()).mkpath(W("C/KTREP"));
    QByteArray rec;
    {
        plat::FieldWriter w;
        w.text(W("C:\\Perlinor\\Données\\"), 128);
        rec = w.data();
    }
    QByteArray expected = QByteArray("C:\\Perlinor\\Donn\xe9" "es\\");
    expected += QByteArray(128 - expected.size(), ' ');
    EXPECT_EQ(rec, expected);

    plat::RecordFile f(CheminEssai(W("C:\\KTREP\\PERLIN32.INI")), 128);
    f.write(1, rec);
    f.write(2, plat::FieldWriter().text(W(" 2025"), 128).data());
    EXPECT_EQ(root.readFile(W("C:\\KTREP\\PERLIN32.INI")).size(), 256);
    EXPECT_EQ(plat::FieldReader(f.read(1)).text(128), W("C:\\Perlinor\\Données\\"));
    EXPECT_EQ(plat::FieldReader(f.read(2)).text(128), W("2025"));
    EXPECT_EQ(plat::FieldReader(f.read(2)).text(128, false), W(" 2025") + QString(123, u' '));
    // A text ends at its first zero byte; a text longer than its field is cut.
    EXPECT_EQ(plat::FieldReader(QByteArray("ab c\0xyz", 8)).text(8, false), W("ab c"));
    EXPECT_EQ(plat::FieldWriter().text(W("abcdef"), 3).data(), QByteArray("abc"));
}

TEST(RecordFile, NumberDateAndCurrencyFields)
{
    const QDateTime afternoon(QDate(2024, 2, 12), QTime(14, 30));
    plat::FieldWriter w;
    w.float32(1.5f).float64(36526.0).date(afternoon).date(QDate(2000, 1, 1)).currency(125000).date(QDateTime());
    EXPECT_EQ(w.data(), hex("0000c03f"
                            "00000000c0d5e140"
                            "55555555d322e640"
                            "00000000c0d5e140"
                            "48e8010000000000"
                            "0000000000000000"));
    plat::FieldReader r(w.data());
    EXPECT_EQ(r.float32(), 1.5f);
    EXPECT_EQ(r.date(), QDateTime(QDate(2000, 1, 1), QTime(0, 0)));
    EXPECT_EQ(r.date(), afternoon);
    EXPECT_EQ(r.dateSerial(), 36526.0);
    EXPECT_EQ(r.currency(), 125000);
    EXPECT_EQ(r.date(), QDateTime(QDate(1899, 12, 30), QTime(0, 0)));
    EXPECT_EQ(r.pos(), 44);
    EXPECT_EQ(r.int32(), 0); // past the record: zeros

    // Before 30/12/1899 the days count negative and the fraction still runs forward.
    const QDateTime before(QDate(1899, 12, 29), QTime(6, 0));
    EXPECT_EQ(plat::toDateSerial(before), -1.25);
    EXPECT_EQ(plat::fromDateSerial(-1.25), before);
    EXPECT_EQ(plat::fromDateSerial(45334.99999999), QDateTime(QDate(2024, 2, 13), QTime(0, 0)));
}

// The 8-byte date as a day and the second within it: what fromDateSerial reads, local, without
// asking the time zone, on either side of 1970 and 2038, and across the changes of summer time
// (in Paris, where the local clock skips 02:00-03:00 on the last Sunday of March).
TEST(DateSerial, DayAndSecondAsTheLocalReadingWithoutTheZone)
{
    const LocalZone paris("Europe/Paris");
    const QDate origine(1899, 12, 30);
    const auto serie = [&](const QDate& d, int h, int m, int s) {
        return double(origine.daysTo(d)) + (h * 3600 + m * 60 + s) / 86400.0;
    };
    const struct {
        double serial;
        QDate day;
        int second;
        bool localExists; // false where the local clock skips that time
    } cas[] = {
        {0.0, origine, 0, true},
        {-1.25, QDate(1899, 12, 29), 6 * 3600, true},
        {-0.5, origine, 12 * 3600, true},
        {-36522.0, QDate(1800, 1, 1), 0, true},
        {45334.99999999, QDate(2024, 2, 13), 0, true},
        {serie(QDate(1969, 12, 31), 23, 59, 59), QDate(1969, 12, 31), 86399, true},
        {serie(QDate(1950, 6, 15), 12, 0, 0), QDate(1950, 6, 15), 43200, true},
        {serie(QDate(2024, 3, 31), 0, 0, 0), QDate(2024, 3, 31), 0, true},
        {serie(QDate(2024, 3, 31), 1, 59, 59), QDate(2024, 3, 31), 7199, true},
        {serie(QDate(2024, 3, 31), 2, 30, 0), QDate(2024, 3, 31), 9000, false},
        {serie(QDate(2024, 3, 31), 3, 0, 0), QDate(2024, 3, 31), 10800, true},
        {serie(QDate(2024, 10, 27), 2, 30, 0), QDate(2024, 10, 27), 9000, true},
        {serie(QDate(2038, 1, 19), 4, 14, 8), QDate(2038, 1, 19), 15248, true},
        {serie(QDate(2050, 3, 27), 2, 30, 0), QDate(2050, 3, 27), 9000, false},
        {serie(QDate(2100, 2, 28), 23, 0, 0), QDate(2100, 2, 28), 82800, true},
        {2958465.99999999, QDate(10000, 1, 1), 0, true},
    };
    for (const auto& c : cas) {
        QDate day;
        int second = -1;
        ASSERT_TRUE(plat::splitDateSerial(c.serial, day, second)) << c.serial;
        EXPECT_EQ(day, c.day) << c.serial;
        EXPECT_EQ(second, c.second) << c.serial;
        const QDateTime local = plat::fromDateSerial(c.serial);
        EXPECT_EQ(local.isValid(), c.localExists) << c.serial;
        if (local.isValid()) {
            EXPECT_EQ(local.date(), day) << c.serial;
            EXPECT_EQ(local.time().msecsSinceStartOfDay(), second * 1000) << c.serial;
        }
    }
    for (const double pasUneDate : {std::nan(""), HUGE_VAL, 3e6 + 1, -3e6 - 1}) {
        QDate day;
        int second = 0;
        EXPECT_FALSE(plat::splitDateSerial(pasUneDate, day, second)) << pasUneDate;
        EXPECT_FALSE(plat::fromDateSerial(pasUneDate).isValid()) << pasUneDate;
    }
}

// A first write the disk refuses: a file the opening made goes again (a missing file stays
// missing), a file that stood keeps its length; a handle opened on the file meanwhile, and the
// one whose write failed, make it again at their next write, their record kept.
TEST(RecordFile, AFailedFirstWriteLeavesNoNewEmptyFile)
{
    struct Cas {
        const char* quoi;
        std::optional<QByteArray> avant; // nullopt: no file
        std::function<void(plat::RecordFile&)> ecrit;
    };
    const auto ajoute = [](plat::RecordFile& f) { f.append("abc"); };
    const auto loin = [](plat::RecordFile& f) { f.write(5, "abc"); };
    const std::vector<Cas> cas = {
        {"new file, append", std::nullopt, ajoute},
        {"new file, past the end", std::nullopt, loin},
        {"empty file, append", QByteArray(), ajoute},
        {"a record, past the end", QByteArray("xyz"), loin},
    };
    const QString nom = W("C:\\D\\r.dat");
    for (const FullDisk kind : {FullDisk::FileSizeLimit, FullDisk::FolderLimit})
        for (const Cas& c : cas) {
            SCOPED_TRACE(std::string(nameOf(kind)) + ", " + c.quoi);
            TestRoot root;
            root.writeFile(W("C:\\D\\autre.dat"), "autre");
            if (c.avant)
                root.writeFile(nom, *c.avant);
            plat::RecordFile f(CheminEssai(nom), 3);
            {
                DiskFull plein(kind, W("C:\\D"));
                try {
                    c.ecrit(f);
                    ADD_FAILURE() << "written on a full disk";
                } catch (const plat::Error& e) {
                    EXPECT_EQ(e.cause(), plat::Error::Cause::DiskFull) << qPrintable(e.description());
                }
            }
            EXPECT_EQ(QFileInfo::exists(root.native(nom)), c.avant.has_value());
            if (c.avant) {
                EXPECT_EQ(root.readFile(nom), *c.avant);
            }
            // The room back: the same handle writes its record where the file belongs.
            f.append("def");
            EXPECT_EQ(root.readFile(nom), c.avant.value_or(QByteArray()) + "def");
        }
}

TEST(RecordFile, AHandleOpenedBeforeAFailedFirstWriteMakesTheFileAgain)
{
    TestRoot root;
    root.writeFile(W("C:\\D\\autre.dat"), "autre");
    const QString nom = W("C:\\D\\r.dat");
    plat::RecordFile premier(CheminEssai(nom), 3);
    plat::RecordFile second(CheminEssai(nom), 3);
    {
        DiskFull plein(FullDisk::FolderLimit, W("C:\\D"));
        EXPECT_EQ(errorOf([&] { premier.append("abc"); }), 61);
    }
    EXPECT_FALSE(QFileInfo::exists(root.native(nom)));
    EXPECT_EQ(second.append("def"), 1);
    EXPECT_EQ(premier.append("ghi"), 2);
    EXPECT_EQ(root.readFile(nom), QByteArray("defghi"));
}

// A write waiting for the file's lock while the holder's failed first write takes the file away
// (as the holder does, under that lock): it writes into the file made again at its name, never
// into the one gone. The wait is seen in /proc/locks before the holder lets go.
TEST(RecordFile, AWriteWaitingWhileAFailedFirstWriteTakesTheFileAwayMakesItAgain)
{
    TestRoot root;
    const QString nom = W("C:\\D\\r.dat");
    root.writeFile(W("C:\\D\\autre.dat"), "autre");
    plat::RecordFile second(CheminEssai(nom), 3);
    const QByteArray natif = QFile::encodeName(root.native(nom));
    const int fd = ::open(natif.constData(), O_RDWR | O_CLOEXEC);
    ASSERT_GE(fd, 0);
    struct ::flock l {};
    l.l_type = F_WRLCK;
    l.l_whence = SEEK_SET;
    ASSERT_EQ(::fcntl(fd, F_OFD_SETLKW, &l), 0);
    const auto attentes = [] {
        QFile f(W("/proc/locks"));
        return f.open(QIODevice::ReadOnly) ? f.readAll().count("->") : -1;
    };
    const qsizetype avant = attentes();
    ASSERT_GE(avant, 0) << "no /proc/locks";
    int ecrit = 0;
    std::thread t([&] { ecrit = second.append("def"); });
    while (attentes() == avant)
        std::this_thread::yield();
    ::unlink(natif.constData());
    l.l_type = F_UNLCK;
    ::fcntl(fd, F_OFD_SETLK, &l);
    t.join();
    ::close(fd);
    EXPECT_EQ(ecrit, 1);
    EXPECT_EQ(root.readFile(nom), QByteArray("def"));
}
