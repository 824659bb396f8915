// TVA.ini byte for byte, the typed price made a price, and the price including
// VAT.
#include "support/baseessai.h"
#include "support/cheminessai.h"
#include "platform/error.h"
#include "platform/files.h"
#include "supplies/tva.h"
#include "db/database.h"
#include "db/schema/schema.h"
#include "kernel/globals.h"
#include "supplies/formulaires.h"
#include "supplies/fournit.h"
#include "support/comptesgroupe.h"
#include "support/testroot.h"
#include "ui/dialogs.h"
#include "ui/forms.h"
#include "ui/uitest.h"
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <functional>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

const QString Donnees = QStringLiteral("C:\\Perlinor\\datas\\");
const QString CheminTVA = Donnees + QStringLiteral("TVA.ini");

QByteArray taux(std::initializer_list<const char*> hex)
{
    QByteArray b;
    for (const char* h : hex)
        b += QByteArray::fromHex(h);
    return b;
}

} // namespace

TEST(FichierTVA, BytesOfTheFile)
{
    TestRoot root;
    root.writeFile(Donnees + QStringLiteral("autre.txt"), "x");
    const FichierTVA f(Donnees);
    EXPECT_FALSE(f.existe());
    // Reading a missing file gives nothing and does not create it.
    EXPECT_FALSE(f.taux(1).has_value());
    EXPECT_FALSE(f.existe());
    const VerrouTva verrou(Donnees);
    f.cree(verrou);
    EXPECT_EQ(root.readFile(CheminTVA).toHex(' '),
              taux({"0000803F", "0000803F", "0000803F", "0000803F", "0000803F"}).toHex(' '));
    f.ecrit(verrou, 2, 19.6f);
    f.ecrit(verrou, 3, 5.5f);
    // Made meanwhile by another program, the file is kept as it is.
    f.cree(verrou);
    EXPECT_EQ(f.taux(2), 19.6f);
    EXPECT_EQ(root.readFile(CheminTVA).toHex(' '),
              taux({"0000803F", "CDCC9C41", "0000B040", "0000803F", "0000803F"}).toHex(' '));
    EXPECT_EQ(f.taux(2), 19.6f);
    EXPECT_FALSE(f.taux(6).has_value());
    EXPECT_FALSE(f.taux(0).has_value());
    // A rate menu on a file of fewer rates than five (an earlier version's three among them)
    // reads 0 and writes its record in place, the gap zero-filled.
    root.writeFile(CheminTVA, taux({"0000803F"}));
    EXPECT_EQ(f.litPourMenu(3), 0.0f);
    f.ecrit(verrou, 3, 19.0f);
    EXPECT_EQ(root.readFile(CheminTVA).toHex(' '), taux({"0000803F", "00000000", "00009841"}).toHex(' '));
    EXPECT_EQ(f.litPourMenu(5), 0.0f);
    f.ecrit(verrou, 5, 7.0f);
    EXPECT_EQ(root.readFile(CheminTVA).toHex(' '),
              taux({"0000803F", "00000000", "00009841", "00000000", "0000E040"}).toHex(' '));
    // Cut inside a record: named, never read as 0 nor written through.
    root.writeFile(CheminTVA, taux({"0000803F", "0000"}));
    EXPECT_THROW(f.litPourMenu(3), plat::Error);
    EXPECT_THROW(f.ecrit(verrou, 3, 19.0f), plat::Error);
    EXPECT_EQ(root.readFile(CheminTVA).toHex(' '), taux({"0000803F", "0000"}).toHex(' '));
}

// The five rates read at once are those read one by one: a missing file gives none, a file of
// fewer rates (an earlier version's three) none for the rates it does not hold; a file cut inside
// a record is named by both.
TEST(FichierTVA, AllRatesAtOnce)
{
    TestRoot root;
    const FichierTVA f(Donnees);
    const QByteArray fichiers[] = {QByteArray(), taux({"0000803F", "CDCC9C41"}),
                                   taux({"0000803F", "CDCC9C41", "0000B040"}),
                                   taux({"0000803F", "CDCC9C41", "0000B040", "00000000", "00009841", "0000803F"})};
    for (const QByteArray& octets : fichiers) {
        if (!octets.isNull())
            root.writeFile(CheminTVA, octets);
        SCOPED_TRACE(octets.toHex(' ').toStdString());
        const auto tous = f.tousLesTaux();
        for (int n = 1; n <= FichierTVA::NombreTaux; ++n)
            EXPECT_EQ(tous[size_t(n - 1)], f.taux(n)) << n;
    }
    EXPECT_EQ(f.tousLesTaux()[1], 19.6f);
    root.writeFile(CheminTVA, taux({"0000803F", "CDCC9C41", "0000"}));
    EXPECT_THROW(f.tousLesTaux(), plat::Error);
    EXPECT_THROW(f.taux(3), plat::Error);
}

TEST(FichierTVA, RateMenuAnswers)
{
    EXPECT_EQ(ReponseParDefautTaux(19.6f), " 19.6");
    EXPECT_EQ(ReponseParDefautTaux(1.0f), " 1");
    EXPECT_EQ(ReponseParDefautTaux(-5.0f), "-5");
    const struct {
        const char* reponse;
        float attendu;
    } cas[] = {
        {"19.6", 19.6f}, {"19,6", 19.0f}, {"", 7.25f},      {" 5.5", 5.5f},   {"-5", -5.0f},
        {"abc", 0.0f},   {"2x", 2.0f},    {"1e100", 7.25f}, {"1e400", 7.25f},
    };
    for (const auto& c : cas) {
        SCOPED_TRACE(c.reponse);
        EXPECT_EQ(TauxDeLaReponse(QString::fromUtf8(c.reponse), 7.25f), c.attendu);
    }
}

TEST(PrixTTC, NormalisationOfThePrice)
{
    const struct {
        const char* saisi;
        const char* attendu;
    } cas[] = {
        {"12.5", "12,5"}, {"12.345", "12,34"}, {"12,3,4", "12,3,4"}, {"abc", "000"},
        {"-5", "05"},     {"1 500", "10500"},  {"7", "7"},           {"", ""},
        {"12,", "12,"},   {",999", ",99"},     {"3.1€", "3,10"},     {"0,5x7", "0,50"},
    };
    for (const auto& c : cas) {
        SCOPED_TRACE(c.saisi);
        EXPECT_EQ(NormalisePrix(QString::fromUtf8(c.saisi)), QString::fromUtf8(c.attendu));
    }
}

TEST(PrixTTC, CodeCheck)
{
    const struct {
        const char* code;
        const char* attendu;
    } cas[] = {{"1", "1"}, {"5", "5"}, {"7", "1"}, {"0", "1"}, {"x", "1"}, {"10", "1"}, {"-2", "1"}, {"3x", "3x"}};
    for (const auto& c : cas) {
        SCOPED_TRACE(c.code);
        EXPECT_EQ(VerifieCodeTVA(QString::fromUtf8(c.code)), QString::fromUtf8(c.attendu));
    }
}

TEST(PrixTTC, PriceIncludingVat)
{
    TestRoot root;
    // Rates: 1 (default), 19.6, 5.5, 5.1, 1.
    root.writeFile(CheminTVA, taux({"0000803F", "CDCC9C41", "0000B040", "3333A340", "0000803F"}));
    const FichierTVA f(Donnees);
    const struct {
        const char* prix;
        const char* code;
        const char* attendu;
    } cas[] = {
        {"10", "1", "10,10 €"},        {"10", "2", "11,96 €"},
        {"12,5", "2", "14,95 €"},      {"12,5", "3", "13,19 €"}, // 13,1875
        {"5", "4", "5,26 €"}, // 5,255 exactly: a float product would give 5,25
        {"1234,56", "2", "1476,53 €"}, {"10", "0", "0,00 €"},
        {"10", "6", "0,00 €"},         {"10", "7", "0,00 €"},
        {"10", "x", "0,00 €"},         {"10", "5.7", "0,00 €"}, // rounds to 6: no rate of its own
        {"10", "0.5", "0,00 €"}, // rounds to 0
        {"10", "1.5", "11,96 €"}, // rounds to 2
        {"10", "2.5", "11,96 €"}, // halves to the even neighbour
        {"10", "2x", "11,96 €"},       {"", "2", "0,00 €"},
        {"12,3,4", "2", "0,00 €"},     {",", "2", "0,00 €"},
        {"0", "2", "0,00 €"},
        // The highest price: its price with VAT passes the currency's range, and shows.
        {"922337203685477,58", "2", "1103115295607831,19 €"},
        {"922337203685477,58", "1", "931560575722332,36 €"},
    };
    for (const auto& c : cas) {
        SCOPED_TRACE(std::string(c.prix) + " / " + c.code);
        EXPECT_EQ(TextePrixTTC(QString::fromUtf8(c.prix), QString::fromUtf8(c.code), f), QString::fromUtf8(c.attendu));
    }
    // A file of two rates has no rate 3; a file cut inside a record gives no amount (the module
    // names it); without a file there is no rate at all.
    root.writeFile(CheminTVA, taux({"0000803F", "CDCC9C41"}));
    EXPECT_EQ(TextePrixTTC(QStringLiteral("10"), QStringLiteral("2"), f), "11,96 €");
    EXPECT_EQ(TextePrixTTC(QStringLiteral("10"), QStringLiteral("3"), f), "0,00 €");
    root.writeFile(CheminTVA, taux({"0000803F", "CDCC9C41", "0000"}));
    EXPECT_EQ(TextePrixTTC(QStringLiteral("10"), QStringLiteral("2"), f), "0,00 €");
    plat::kill(CheminEssai(CheminTVA));
    EXPECT_EQ(TextePrixTTC(QStringLiteral("10"), QStringLiteral("1"), f), "0,00 €");
}

TEST(PrixTTC, ExactAmounts)
{
    // Products added unrounded, rounded only when written, halves away from zero.
    const MontantExact ligne = AvecTVA(MontantExact::de(vb::Currency(12500)), 19.6f); // 1,25 × 1,196
    EXPECT_EQ(FormatMontant(ligne), "1,50 €"); // 1,495
    EXPECT_EQ(FormatMontant(ligne + ligne), "2,99 €"); // 2,990
    EXPECT_EQ(FormatMontant(MontantExact::de(vb::Currency(-12500)) * 3), "-3,75 €");
    EXPECT_EQ(FormatMontant(AvecTVA(MontantExact::de(vb::Currency(-50000)), 5.1f)), "-5,26 €");
    EXPECT_EQ(FormatMontant(AvecTVA(MontantExact::de(vb::Currency(100000)), -5.0f)), "9,50 €");
    EXPECT_EQ(FormatMontant(AvecTVA(MontantExact::de(vb::Currency(100000)), 1.5e-5f)), "10,00 €");
    const TauxDecimal d = DecimalDuTaux(19.6f);
    EXPECT_EQ(d.mantisse, 196);
    EXPECT_EQ(d.exposant, -1);
}

namespace {

// What stands at a name, for a comparison: its kind, its link's target, its bytes.
QString ceQuiEstLa(const QString& natif)
{
    const QFileInfo fi(natif);
    if (fi.isSymLink())
        return QStringLiteral("lien ") + fi.symLinkTarget();
    if (fi.isDir())
        return QStringLiteral("dossier");
    if (!fi.isFile())
        return fi.exists() ? QStringLiteral("autre") : QStringLiteral("rien");
    QFile f(natif);
    return f.open(QIODevice::ReadOnly) ? QString::fromLatin1(f.readAll().toHex()) : QStringLiteral("illisible");
}

} // namespace

// Rates that cannot be read are named at the supplies' opening, with the file and what to do,
// rather than pricing every article without VAT in silence; what stands at the name is never
// replaced by a default file, and the module still opens.
TEST(FichierTVA, RatesThatCannotBeReadAreNamedAtTheOpening)
{
    ensureApp();
    TestRoot root(QDate(2026, 11, 16));
    DossierDonnees = Donnees;
    QDir().mkpath(root.native(Donnees));
    BaseEssai(Donnees + QStringLiteral("FOURNIT2.MDB"), db::schema::database(QStringLiteral("fournit2")))
        ->close();
    EnregistreFormulairesFournitures();
    const QString natif = root.native(CheminTVA);
    const QByteArray natif8 = QFile::encodeName(natif);
    const QString ailleurs = root.native(QStringLiteral("C:\\ailleurs\\TVA.ini"));
    QDir().mkpath(QFileInfo(ailleurs).absolutePath());
    root.writeFile(QStringLiteral("C:\\ailleurs\\TVA.ini"), taux({"0000A041"}));
    const struct {
        const char* quoi;
        std::function<void()> prepare;
        const char* dit; // empty: nothing said
    } cas[] = {
        {"whole", [&] { root.writeFile(CheminTVA, taux({"0000A041", "0000B040", "0000A041", "0000A041", "0000A041"})); }, ""},
        // An earlier version's three rates: read, the two it lacks typed in their menus.
        {"three rates", [&] { root.writeFile(CheminTVA, taux({"0000A041", "0000B040", "0000A041"})); }, ""},
        {"emptied", [&] { root.writeFile(CheminTVA, QByteArray()); }, "il est vide"},
        {"missing: made", [] {}, ""},
        {"cut inside a record", [&] { root.writeFile(CheminTVA, taux({"0000A041", "0000"})); },
         "n'est pas un nombre entier d'enregistrements de 4 octets"},
        {"past its bound", [&] { root.writeFile(CheminTVA, QByteArray(64 * 1024 + 4, '\0')); }, "dépasse"},
        {"a FIFO", [&] { ASSERT_EQ(::mkfifo(natif8.constData(), 0666), 0); }, "un tube ou un périphérique"},
        {"a dangling link", [&] { ASSERT_TRUE(QFile::link(natif + QStringLiteral(".parti"), natif)); },
         "qui n'existe pas"},
        {"a link out of the folder", [&] { ASSERT_TRUE(QFile::link(ailleurs, natif)); }, "hors de son dossier"},
    };
    for (const auto& c : cas) {
        SCOPED_TRACE(c.quoi);
        QFile::remove(natif);
        c.prepare();
        const QString avant = ceQuiEstLa(natif);
        ui::ScopedScriptedDialogs boites;
        if (*c.dit)
            boites->answer(ui::vbOK);
        auto* f = ui::Forms::load<Fournit>(QStringLiteral("Fournit"));
        ASSERT_TRUE(f);
        EXPECT_TRUE(ui::Forms::isLoaded(QStringLiteral("Fournit")));
        if (*c.dit) {
            ASSERT_EQ(boites->transcript().size(), 1) << qPrintable(boites->transcript().join(u'\n'));
            EXPECT_TRUE(boites->transcript()[0].contains(CheminTVA)) << qPrintable(boites->transcript()[0]);
            EXPECT_TRUE(boites->transcript()[0].contains(QString::fromUtf8(c.dit))) << qPrintable(boites->transcript()[0]);
            EXPECT_EQ(ceQuiEstLa(natif), avant);
        } else {
            EXPECT_TRUE(boites->transcript().isEmpty()) << qPrintable(boites->transcript().join(u'\n'));
            EXPECT_EQ(ceQuiEstLa(natif), avant == QStringLiteral("rien") ? taux({"0000803F", "0000803F", "0000803F",
                                                                                  "0000803F", "0000803F"}).toHex()
                                                                        : avant);
        }
        ui::Forms::clear();
    }
    EXPECT_EQ(root.readFile(QStringLiteral("C:\\ailleurs\\TVA.ini")), taux({"0000A041"}));
}

// Closed to this account: named with its owner, not read as missing.
TEST(FichierTVA, ARateFileClosedToThisAccountIsNamedWithItsOwner)
{
    if (::geteuid() != 0)
        GTEST_SKIP() << "needs root, which the other user accounts need";
    TestRoot root;
    root.writeFile(CheminTVA, taux({"0000A041"}));
    const QByteArray natif = QFile::encodeName(root.native(CheminTVA));
    ASSERT_EQ(::chown(natif.constData(), comptesgroupe::A, comptesgroupe::A), 0);
    ASSERT_EQ(::chmod(natif.constData(), 0600), 0);
    ASSERT_EQ(::chmod(QFile::encodeName(root.path()).constData(), 0755), 0);
    comptesgroupe::Compte b(comptesgroupe::B, 022);
    ASSERT_TRUE(b.actif());
    const FichierTVA f(Donnees);
    for (const auto& lit : std::vector<std::function<void()>>{[&] { f.existe(); }, [&] { f.taux(1); },
                                                               [&] { f.litPourMenu(1); }}) {
        try {
            lit();
            ADD_FAILURE() << "no error";
        } catch (const plat::Error& e) {
            EXPECT_TRUE(e.description().contains(QStringLiteral(" n'est pas accessible à ce compte (propriétaire : ")))
                << qPrintable(e.description());
        }
    }
}
