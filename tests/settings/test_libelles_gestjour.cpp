// parascol.ini created and read for the captions, the school-code check, and the options of
// the daily management in GESTJ.INI.
#include "kernel/globals.h"
#include "platform/error.h"
#include "settings/gestjour.h"
#include "settings/parascol.h"
#include "support/fulldisk.h"
#include "support/testroot.h"
#include <QDir>
#include <QFile>
#include <optional>
#include <gtest/gtest.h>

namespace {

// The trailing backslash is needed because file names are appended to this path as they stand, as
// for LIBEL.INI below.
const QString Donnees = QStringLiteral("C:\\Perlinor\\datas\\");

// GoogleTest builds a new fixture for each test, so every test starts with its own root_. SetUp
// points the global DossierDonnees at the folder again each time, since a global outlives the test
// that set it.
class Fichiers : public ::testing::Test {
protected:
    void SetUp() override
    {
        QDir().mkpath(root_.native(Donnees));
        DossierDonnees = Donnees;
    }
    TestRoot root_;
};

// Pads with blanks to a 50-byte record: "Piscine" is 7 bytes and gets 43 blanks. The length counts
// bytes, not characters, and the text must not exceed 50.
QByteArray enregistrement(const QByteArray& texte)
{
    return texte + QByteArray(50 - texte.size(), ' ');
}

} // namespace

TEST(CodeRne, Check)
{
    // An accepted code has digits at positions 1, 3 to 5 and 7 to 10, blanks at 2, 6 and 11, and a
    // capital letter at 12. The refused rows each depart from that pattern, by a lost blank, a
    // letter O among the digits or a text ending at the 11th character.
    const struct {
        const char* code;
        bool valide;
    } cas[] = {
        {"2 079 0001 Z", true},
        {"0 691 2345 A", true},
        {"2 079 0001 Z et la suite", true}, // not examined past the 12th
        {"2 079 0001 z", false},
        {"2 079 0001 É", false},
        {"2 079 0001 1", false},
        {"2 0790001 Z", false},
        {"2 079 O001 Z", false},
        {"20 79 0001 Z", false},
        {"2 079 0001 ", false},
        {" 2 079 0001 Z", false}, // tested as given: callers trim the first code only
        {"", false},
    };
    for (const auto& c : cas)
        EXPECT_EQ(CodeRneValide(QString::fromUtf8(c.code)), c.valide) << c.code;
}

TEST_F(Fichiers, ParascolCreatedWithBlankRecordsAndZeroCaptions)
{
    const QString f = FichierParascol();
    EXPECT_TRUE(CreeParascol(f));
    // Thirteen records of 50 bytes, 650 in all: seven blank, four of zero bytes for the captions,
    // two blank. The first caption therefore starts at byte 350.
    const QByteArray attendu = enregistrement("").repeated(7) + QByteArray(200, '\0') + enregistrement("").repeated(2);
    EXPECT_EQ(root_.readFile(f), attendu);
    EXPECT_FALSE(CreeParascol(f));
    EXPECT_EQ(root_.readFile(f), attendu);
    // Zero bytes give the default caption; a record of blanks stays blanks.
    EXPECT_EQ(LegendesDivers(f)[0], QStringLiteral("Divers 1"));
    // The 100 zero bytes cover the third and fourth captions only, so those two take defaults
    // bearing their own numbers.
    root_.writeFile(f, enregistrement("").repeated(7) + enregistrement("Piscine") + enregistrement("")
                           + QByteArray(100, '\0') + enregistrement("").repeated(2));
    const auto l = LegendesDivers(f);
    EXPECT_EQ(l[0], QStringLiteral("Piscine") + QString(43, QLatin1Char(' ')));
    EXPECT_EQ(l[1], QString(50, QLatin1Char(' ')));
    EXPECT_EQ(l[2], QStringLiteral("Divers 3"));
    EXPECT_EQ(l[3], QStringLiteral("Divers 4"));
    // An earlier version's ten labels: read, the caption it lacks the default; a file cut inside
    // a record is named, never read as defaults.
    root_.writeFile(f, enregistrement("").repeated(7) + enregistrement("Piscine") + enregistrement("").repeated(2));
    EXPECT_EQ(LegendesDivers(f)[0], QStringLiteral("Piscine") + QString(43, QLatin1Char(' ')));
    EXPECT_EQ(LegendesDivers(f)[3], QStringLiteral("Divers 4"));
    // 504 bytes is ten whole records and 4 bytes over, which is what makes the read throw.
    root_.writeFile(f, enregistrement("").repeated(10) + QByteArray("Pisc"));
    EXPECT_THROW(LegendesDivers(f), plat::Error);
}

TEST_F(Fichiers, DailyOptions)
{
    const QString f = FichierGestJour();
    // Held to the end of the test, because creating, saving and noting the day all take the lock
    // as an argument; reading the options does not.
    const VerrouGestJour verrou(DossierDonnees);
    EXPECT_TRUE(CreeOptionsGestJour(verrou, QStringLiteral("0")));
    EXPECT_EQ(root_.readFile(f), QByteArray("0\r\n0\r\n0\r\n0\r\n0\r\n01/01/80\r\n"));
    EXPECT_FALSE(CreeOptionsGestJour(verrou, QStringLiteral("N")));
    // Only the five service lines change; the date on the sixth must survive the save.
    EcritOptionsGestJour(verrou, {true, false, true, false, false});
    EXPECT_EQ(root_.readFile(f), QByteArray("1\r\n0\r\n1\r\n0\r\n0\r\n01/01/80\r\n"));
    // The day of a run: the services as the file holds them now, another program's included.
    root_.writeFile(f, "0\r\n1\r\n");
    // The file has two lines, so three empty ones are added to keep the date on the sixth.
    NoteJourneeGestJour(verrou, QDate(2026, 12, 14));
    EXPECT_EQ(root_.readFile(f), QByteArray("0\r\n1\r\n\r\n\r\n\r\n14/12/2026\r\n"));

    // Of the values tried, only "0" reads as false: "N" and an empty line both read as true. An
    // empty file gives no options at all, unlike a short one.
    const struct {
        QByteArray contenu;
        std::optional<std::array<bool, 5>> lu;
    } cas[] = {
        {"1\r\nN\r\nO\r\n\r\n0\r\n12/12/2026\r\n", std::array<bool, 5>{true, true, true, true, false}},
        {"0\r\n0\r\n", std::array<bool, 5>{false, false, true, true, true}}, // missing lines count as empty
        {"", std::nullopt},
    };
    for (const auto& c : cas) {
        root_.writeFile(f, c.contenu);
        EXPECT_EQ(LitOptionsGestJour(), c.lu) << c.contenu.constData();
    }
}

// The labels' save failing at its first write (parascol.ini) or its second (LIBEL.INI): the
// words say which file holds the new labels and which one does not, as the files show it.
TEST_F(Fichiers, AFailedLabelsSaveSaysWhichFileHoldsTheNewLabels)
{
    const QString parascol = FichierParascol();
    const QString libel = Donnees + QStringLiteral("LIBEL.INI");
    const QByteArray ancienParascol = enregistrement("ECOLE").repeated(NombreLibelles);
    const QByteArray ancienLibel = "ECOLE ECOLE\r\nECOLE\r\n";
    // Key 1 in the changes is the first record, so label numbers count from 1.
    const QByteArray neufParascol = enregistrement("NEUVE") + enregistrement("ECOLE").repeated(NombreLibelles - 1);
    enum class Panne { DisquePleinAuPremier, DisquePleinAuSecond, DossierAuSecond };
    for (const Panne panne : {Panne::DisquePleinAuPremier, Panne::DisquePleinAuSecond, Panne::DossierAuSecond}) {
        SCOPED_TRACE(int(panne));
        root_.writeFile(parascol, ancienParascol);
        // Clears a file or a folder of that name, so that each case sets up its own kind whatever
        // the order of the cases.
        QFile::remove(root_.native(libel));
        QDir(root_.native(libel)).removeRecursively();
        if (panne == Panne::DossierAuSecond)
            QDir().mkpath(root_.native(libel));
        else
            root_.writeFile(libel, ancienLibel);
        LibellesChanges changes;
        changes[1] = QStringLiteral("NEUVE");
        QString dit;
        {
            // Declared in an inner block so that the limit ends before the files are read back. It
            // stays empty for the folder case, where a folder named LIBEL.INI is the obstacle.
            std::optional<DiskFull> plein;
            // A limit of 0 stops the first write. The old size of parascol.ini lets it through, as
            // the new content has exactly the same length, and leaves nothing for LIBEL.INI.
            if (panne != Panne::DossierAuSecond)
                plein.emplace(FullDisk::FolderLimit, Donnees,
                              panne == Panne::DisquePleinAuPremier ? 0 : ancienParascol.size());
            try {
                // The lock is a temporary, released when this statement ends, by return or by
                // exception.
                EcritLibelles(VerrouLibelles(DossierDonnees), changes);
                ADD_FAILURE() << "saved in silence";
            } catch (const plat::Error& e) {
                dit = e.description();
            }
        }
        const bool premierEcrit = panne != Panne::DisquePleinAuPremier;
        EXPECT_EQ(root_.readFile(parascol), premierEcrit ? neufParascol : ancienParascol);
        if (panne != Panne::DossierAuSecond) {
            EXPECT_EQ(root_.readFile(libel), ancienLibel);
        }
        if (premierEcrit) {
            // The quoted heading joins the changed first label to the second, which is still
            // "ECOLE".
            EXPECT_TRUE(dit.startsWith(QStringLiteral("Les libellés de l'école ont été enregistrés dans ") + parascol
                                       + QStringLiteral(", qui les contient maintenant (en-tête « NEUVE ECOLE »)")))
                << qPrintable(dit);
            EXPECT_TRUE(dit.contains(libel + QStringLiteral(" n'a donc pas reçu ces libellés"))) << qPrintable(dit);
        } else {
            EXPECT_TRUE(dit.contains(parascol + QStringLiteral(" n'a pas pu être écrit"))) << qPrintable(dit);
            EXPECT_TRUE(dit.contains(QStringLiteral("Il est gardé tel qu'il était."))) << qPrintable(dit);
            // When the first write fails, naming the second file would suggest that it had been
            // touched.
            EXPECT_FALSE(dit.contains(QStringLiteral("LIBEL.INI"))) << qPrintable(dit);
        }
    }
}
