// The lookup files of the record panel's lists, without the form: the records' bytes, the
// entries listed, the postal codes found, asked and corrected, the doctors' addresses.
#include "platform/error.h"
#include "platform/files.h"
#include "pupils/record/fichecodepostal.h"
#include "pupils/record/listesadresses.h"
#include "settings/fichelibelle.h"
#include "settings/fichesbases.h"
#include "support/errorof.h"
#include "support/testroot.h"
#include <QDir>
#include <functional>
#include <gtest/gtest.h>

namespace {

QByteArray blancs(int n)
{
    return QByteArray(n, ' ');
}

// Gives each test a data folder in which none of the four lookup files exists yet; a test writes
// the ones it needs, or lets the code create them.
class ListesAdresses : public ::testing::Test {
protected:
    void SetUp() override { QDir().mkpath(root_.native(QStringLiteral("C:\\datas"))); }
    TestRoot root_;
    const QString villes_ = QStringLiteral("C:\\datas\\VILLE.INI");
    const QString rues_ = QStringLiteral("C:\\datas\\RUE.INI");
    const QString medecins_ = QStringLiteral("C:\\datas\\MEDECIN.INI");
    const QString codes_ = QStringLiteral("C:\\datas\\CodeVill.INI");
};

} // namespace

// Fixes the stored layout, in bytes and in both directions: text is padded with blanks when
// written, and the blanks stay when it is read back.
TEST(FichesAdresses, RecordBytes)
{
    // ÉVREUX: É is C9 in Windows-1252.
    const QByteArray ville = QByteArray::fromHex("c956524555") + QByteArray("X") + blancs(24);
    // Six characters and 24 blanks fill the 30 bytes of a town. Hex keeps the accented byte
    // readable when the comparison fails.
    EXPECT_EQ(FicheVille{QStringLiteral("ÉVREUX")}.write().toHex(), ville.toHex());
    EXPECT_EQ(FicheVille::read(ville).ville, QStringLiteral("ÉVREUX").leftJustified(30));

    // The name takes 6 + 24 = 30 bytes and the address 13 + 47 = 60, so a doctor's record has 90.
    const QByteArray medecin = QByteArray("Dr L") + QByteArray::fromHex("e9") + QByteArray("a") + blancs(24)
        + QByteArray("2 rue Pasteur") + blancs(47);
    ASSERT_EQ(medecin.size(), FicheMedecin::Length);
    EXPECT_EQ((FicheMedecin{QStringLiteral("Dr Léa"), QStringLiteral("2 rue Pasteur")}.write().toHex()), medecin.toHex());
    const FicheMedecin m = FicheMedecin::read(medecin);
    EXPECT_EQ(m.nom, QStringLiteral("Dr Léa").leftJustified(30));
    EXPECT_EQ(m.adresse, QStringLiteral("2 rue Pasteur").leftJustified(60));

    // 30 bytes of town and 5 of code make a pair of 35.
    const QByteArray paire = QByteArray("LYON") + blancs(26) + QByteArray("69") + blancs(3);
    ASSERT_EQ(paire.size(), FicheCodePostal::Length);
    EXPECT_EQ((FicheCodePostal{QStringLiteral("LYON"), QStringLiteral("69")}.write().toHex()), paire.toHex());
    EXPECT_EQ(FicheCodePostal::read(paire).code, QStringLiteral("69   "));
}

TEST_F(ListesAdresses, EntriesAsStoredBlankLeftOutAndACutFileNamed)
{
    EXPECT_TRUE(EntreesVilles(villes_).isEmpty()); // missing: created empty
    EXPECT_TRUE(plat::fileExists(villes_));
    // Three records of 50 bytes, the middle one blank: it keeps its place in the file but does not
    // appear among the entries.
    const QByteArray entiers = FicheLibelle{QStringLiteral("rue des Lilas")}.write() + FicheLibelle{}.write()
        + FicheLibelle{QStringLiteral("Autre")}.write();
    // Cut inside its last record: named, never read short, nothing appended over it.
    root_.writeFile(rues_, entiers + QByteArray("place du Ma"));
    // The file now has 161 bytes, which is no multiple of 50. Listing and appending must both
    // refuse it with a message that names the file.
    for (const auto& action : std::vector<std::function<void()>>{
             [&] { EntreesLibelles(rues_); },
             [&] { AjouteLibelle(VerrouBases(QStringLiteral("C:\\datas\\")), "RUE.INI", QStringLiteral("allée Verte")); }})
        EXPECT_TRUE(descriptionOf(action).startsWith(QStringLiteral("Le fichier ") + rues_ + QStringLiteral(" est endommagé : ")));
    EXPECT_EQ(root_.readFile(rues_), entiers + QByteArray("place du Ma"));
    root_.writeFile(rues_, entiers);
    EXPECT_EQ(EntreesLibelles(rues_),
              (QStringList{QStringLiteral("rue des Lilas").leftJustified(50), QStringLiteral("Autre").leftJustified(50)}));
    AjouteLibelle(VerrouBases(QStringLiteral("C:\\datas\\")), "RUE.INI", QStringLiteral("allée Verte"));
    // The blank record still counts: three records and the new one make 200 bytes.
    EXPECT_EQ(plat::fileLen(rues_), 4 * 50);
    EXPECT_EQ(EntreesLibelles(rues_).last(), QStringLiteral("allée Verte").leftJustified(50));

    AjouteMedecin(VerrouBases(QStringLiteral("C:\\datas\\")), QStringLiteral("Dr HOUSE"), QString(80, QLatin1Char('a')));
    AjouteMedecin(VerrouBases(QStringLiteral("C:\\datas\\")), QStringLiteral("Dr WHO"), QStringLiteral("n.c."));
    AjouteMedecin(VerrouBases(QStringLiteral("C:\\datas\\")), QStringLiteral("Dr HOUSE"), QStringLiteral("ailleurs"));
    // The second Dr HOUSE is stored too, as names are not checked for duplicates here; the lookup
    // below returns the address of the first.
    EXPECT_EQ(EntreesMedecins(medecins_).size(), 3);
    // Blanks around the name asked for are ignored.
    EXPECT_EQ(AdresseMedecin(medecins_, QStringLiteral("  Dr HOUSE ")), QString(60, QLatin1Char('a'))); // 60 kept
    EXPECT_EQ(AdresseMedecin(medecins_, QStringLiteral("Dr WHO")), QStringLiteral("n.c.").leftJustified(60));
    EXPECT_FALSE(AdresseMedecin(medecins_, QStringLiteral("dr who"))); // case counts
    EXPECT_FALSE(AdresseMedecin(medecins_, QStringLiteral("Autre")));
}

// Follows one file through its additions, lookups and corrections; the steps build on each other,
// so their order matters.
TEST_F(ListesAdresses, PostalCodesFoundAskedAndCorrected)
{
    EXPECT_FALSE(CodePostalDeVille(codes_, QStringLiteral("LYON")));
    // Held until the end of the test, since both the additions and the corrections ask for it. The
    // lookups take just the path.
    const VerrouBases verrou(QStringLiteral("C:\\datas\\"));
    EXPECT_TRUE(AjoutePaire(verrou, QStringLiteral("Lyon"), QStringLiteral("690019"))); // 6 characters: 5 kept
    // A town that has a pair now (another program's, added while the code was asked) gets no second one.
    EXPECT_FALSE(AjoutePaire(verrou, QStringLiteral(" lyon "), QStringLiteral("69002")));
    EXPECT_FALSE(AjoutePaire(verrou, QStringLiteral("LYON").leftJustified(30), QStringLiteral("69002"), true));
    // Where one stands all the same (earlier versions), the first stays the one found.
    root_.writeFile(codes_, root_.readFile(codes_) + QByteArray("LYON") + blancs(26) + QByteArray("69002"));
    EXPECT_TRUE(AjoutePaire(verrou, QString(), QStringLiteral("     "))); // an empty town
    EXPECT_TRUE(AjoutePaire(verrou, QStringLiteral("VIENNE"), QStringLiteral("382"))); // 3 characters and 2 blanks
    // The file now holds LYON twice, the empty town and VIENNE. A lookup ignores case and outer
    // blanks, and an empty town is found like any other, with its blank code; nullptr sets that
    // apart from a town that has no pair.
    const struct {
        const char* ville;
        const char* code; // nullptr: not found
    } resolution[] = {
        {"LYON", "69001"}, {" lyon  ", "69001"}, {"", "     "}, {"VIENNE", "382  "}, {"NICE", nullptr},
    };
    for (const auto& c : resolution) {
        const auto code = CodePostalDeVille(codes_, QString::fromUtf8(c.ville));
        ASSERT_EQ(code.has_value(), c.code != nullptr) << c.ville;
        if (code) {
            EXPECT_EQ(*code, QString::fromUtf8(c.code)) << c.ville;
        }
    }
    // The correction compares the 30 stored characters: a town from the list (trailing blanks)
    // is found, the same town without them is not.
    EXPECT_FALSE(PaireExacte(codes_, QStringLiteral("LYON")));
    const auto paire = PaireExacte(codes_, QStringLiteral("lyon").leftJustified(30));
    ASSERT_TRUE(paire);
    // Records are numbered from 1, and the first of the two LYON pairs is the one returned.
    EXPECT_EQ(paire->numero, 1);
    EXPECT_EQ(paire->code, QStringLiteral("69001"));
    // The result is the code as stored: cut to 5 characters here, padded to 5 with blanks in the
    // next call.
    EXPECT_EQ(CorrigeCode(verrou, QStringLiteral("lyon").leftJustified(30), QStringLiteral("69009X")),
              QStringLiteral("69009"));
    EXPECT_EQ(CorrigeCode(verrou, QStringLiteral("VIENNE").leftJustified(30), QStringLiteral("38")),
              QStringLiteral("38   "));
    EXPECT_EQ(CodePostalDeVille(codes_, QStringLiteral("LYON")), QStringLiteral("69009"));
    // Still four records of 35 bytes: both corrections were written in place.
    EXPECT_EQ(root_.readFile(codes_).size(), 4 * 35);
    EXPECT_EQ(root_.readFile(codes_).left(35), QByteArray("LYON") + blancs(26) + QByteArray("69009"));
    EXPECT_EQ(root_.readFile(codes_).right(35), QByteArray("VIENNE") + blancs(24) + QByteArray("38   "));
    // The pair found again by its town, wherever another program moved it; gone, appended.
    root_.writeFile(codes_, QByteArray("NICE") + blancs(26) + QByteArray("06000") + root_.readFile(codes_));
    EXPECT_EQ(CorrigeCode(verrou, QStringLiteral("LYON").leftJustified(30), QStringLiteral("69001")),
              QStringLiteral("69001"));
    // With NICE put in front, LYON is the second record, bytes 35 to 69. A correction based on the
    // earlier number 1 would have overwritten NICE.
    EXPECT_EQ(root_.readFile(codes_).mid(35, 35), QByteArray("LYON") + blancs(26) + QByteArray("69001"));
    EXPECT_EQ(CorrigeCode(verrou, QStringLiteral("BREST").leftJustified(30), QStringLiteral("29200")),
              QStringLiteral("29200"));
    EXPECT_EQ(root_.readFile(codes_).right(35), QByteArray("BREST") + blancs(25) + QByteArray("29200"));
}

TEST_F(ListesAdresses, NewTownAndItsPairOrNeither)
{
    root_.writeFile(villes_, QByteArray("LYON") + blancs(26));
    // The pair file does not exist yet and is created by this call; the code is cut to 29200, as
    // in the other additions.
    AjouteVilleEtPaire(VerrouBases(QStringLiteral("C:\\datas\\")), QStringLiteral("BREST"), QStringLiteral("292001"));
    EXPECT_EQ(root_.readFile(villes_), QByteArray("LYON") + blancs(26) + QByteArray("BREST") + blancs(25));
    EXPECT_EQ(root_.readFile(codes_), QByteArray("BREST") + blancs(25) + QByteArray("29200"));

    // A postal-code file that cannot be opened: the town is not written either.
    const QString bloque = QStringLiteral("C:\\datas\\bloque\\");
    root_.writeFile(bloque + QStringLiteral("VILLE.INI"), root_.readFile(villes_));
    // A folder bearing the name of the pair file makes opening it fail.
    QDir().mkpath(root_.native(bloque + QStringLiteral("CodeVill.INI")));
    EXPECT_THROW(AjouteVilleEtPaire(VerrouBases(bloque), QStringLiteral("NICE"), QStringLiteral("06000")), plat::Error);
    // Still LYON and BREST, 60 bytes: a town written before the failure would have left 90.
    EXPECT_EQ(plat::fileLen(bloque + QStringLiteral("VILLE.INI")), 2 * 30);
}
