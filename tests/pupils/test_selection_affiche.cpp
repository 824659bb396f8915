// The field-choice record (affiche.ini, export.ini, impress1.ini): its bytes, its creation
// and its rewrite.
#include "kernel/globals.h"
#include "platform/error.h"
#include "settings/fieldchoice.h"
#include "support/testroot.h"
#include <QDir>
#include <gtest/gtest.h>

namespace {

// Checks the field-choice record at two levels: in memory, where a table of 16-bit flags is turned
// into bytes and back, then on disk, where the same bytes must be found in the files of a data
// folder. The file tests share a fixture that points the global DossierDonnees at the test root
// before they load, read or write. Expected bytes are written as spaced hexadecimal, low byte
// first.
QByteArray hex(const char* h)
{
    return QByteArray::fromHex(QByteArray(h).replace(' ', ""));
}

// Flags 1 and 2 set, 47 (pupil's e-mail) set, count 2 in flag 25.
const char* const DefautHex = "0000 0100 0100 0000 0000 0000 0000 0000 0000 0000"  // 0-9
                              "0000 0000 0000 0000 0000 0000 0000 0000 0000 0000"  // 10-19
                              "0000 0000 0000 0000 0000 0200 0000 0000 0000 0000"  // 20-29
                              "0000 0000 0000 0000 0000 0000 0000 0000 0000 0000"  // 30-39
                              "0000 0000 0000 0000 0000 0000 0000 0100 0000";      // 40-48

TEST(TableChamps, RecordBytes)
{
    TableChamps t = TableChamps::parDefaut();
    t[champ::MailEleve] = 1;
    t[champ::Compte] = t.compte();
    // The count is 2 although three flags are set, because the e-mail flag is not counted.
    EXPECT_EQ(t.compte(), 2);
    EXPECT_EQ(t.write(), hex(DefautHex));
    EXPECT_EQ(TableChamps::read(hex(DefautHex)), t);

    // Negative flags survive as signed 16-bit values.
    TableChamps n;
    n[46] = -1;
    // Flag i starts at byte 2 * i, so flag 46 is bytes 92 and 93, and -1 in 16 bits is ffff.
    EXPECT_EQ(n.write().mid(92, 2), hex("ffff"));
    EXPECT_EQ(TableChamps::read(n.write())[46], -1);
}

TEST(TableChamps, ShortRecordOfEnrolpadReadsEmailFlagsAsZero)
{
    QByteArray rec = QByteArray(TableChamps::Length, '\x01');
    // 94 bytes hold 47 flags, 0 to 46. Flag 46 still reads its two 01 bytes as 0x0101, while the
    // e-mail flags past the end must come out as 0.
    rec.truncate(94);
    const TableChamps t = TableChamps::read(rec);
    EXPECT_EQ(t[46], 0x0101);
    EXPECT_EQ(t[champ::MailEleve], 0);
    EXPECT_EQ(t[champ::MailResponsable], 0);
}

TEST(TableChamps, CountLeavesOutEmailAndItsOwnPlace)
{
    TableChamps t;
    for (int i = 0; i < TableChamps::Nombre; ++i)
        t[i] = 1;
    // Every flag is 1, yet only 24 + 20 = 44 count.
    EXPECT_EQ(t.compte(), 44); // 1-24 and 26-45
}

class FieldChoiceFile : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The file x only serves to make the data folder exist.
        root.writeFile(QStringLiteral("C:\\DATAS\\x"), {});
        DossierDonnees = QStringLiteral("C:\\DATAS\\");
    }
    TestRoot root;
};

TEST_F(FieldChoiceFile, MissingFileIsCreatedWithTheChoiceGiven)
{
    const TableChamps t = ChargeTableChamps("affiche.ini", TableChamps::parDefaut());
    EXPECT_EQ(t, TableChamps::parDefaut());
    EXPECT_EQ(root.readFile(QStringLiteral("C:\\DATAS\\affiche.ini")), TableChamps::parDefaut().write());

    // An existing file is read as it stands, whatever the creation choice.
    EXPECT_EQ(ChargeTableChamps("affiche.ini", TableChamps{}), TableChamps::parDefaut());
}

TEST_F(FieldChoiceFile, NameMatchedWithoutCaseAndTrailingBytesKept)
{
    TableChamps t;
    t[champ::Ville] = 1;
    root.writeFile(QStringLiteral("C:\\DATAS\\Export.ini"), t.write() + "tail");
    EXPECT_EQ(LitTableChamps(FichierExport()), t);

    t[champ::Medecin] = 1;
    // The name differs in case from the file on disk, and the record is shorter than the file: the
    // write must find Export.ini and replace only its leading bytes.
    EcritTableChamps(VerrouChamps(DossierDonnees), "export.ini", t);
    EXPECT_EQ(root.readFile(QStringLiteral("C:\\DATAS\\Export.ini")), t.write() + "tail");
    // One file, under the spelling it had.
    EXPECT_EQ(QDir(root.path() + QStringLiteral("/C/DATAS")).entryList({QStringLiteral("*.ini")}),
              QStringList{QStringLiteral("Export.ini")});
}

TEST_F(FieldChoiceFile, ErrorsReachTheCaller)
{
    try {
        // Unlike ChargeTableChamps, this call must not create the missing file.
        LitTableChamps(FichierImpress1());
        FAIL() << "a missing file was read";
    } catch (const plat::Error& e) {
        EXPECT_EQ(e.number(), plat::FileNotFound);
    }
    // A folder in the file's place cannot be rewritten.
    root.writeFile(QStringLiteral("C:\\DATAS\\impress1.ini\\x"), {});
    EXPECT_THROW(EcritTableChamps(VerrouChamps(DossierDonnees), "impress1.ini", TableChamps{}), plat::Error);
}

} // namespace
