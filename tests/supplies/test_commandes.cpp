// The purchase orders byte for byte, as text and as RTF.
#include "platform/encoding.h"
#include "platform/error.h"
#include "platform/files.h"
#include "supplies/boncommande.h"
#include "supplies/tva.h"
#include "support/rtfcheck.h"
#include "support/testroot.h"
#include <gtest/gtest.h>

namespace {

// Ends with a backslash, so file names are appended to it directly.
const QString Donnees = QStringLiteral("C:\\Perlinor\\datas\\");

// Turns a list of expected lines into the bytes of a whole document. An empty string in the list
// stands for an empty line, and the ANSI conversion makes the comparison one of bytes, accents and
// the euro sign included.
QByteArray lignes(const QStringList& l)
{
    // join() puts CRLF only between the lines; the one added here ends the last line.
    return plat::toAnsi(l.join(QStringLiteral("\r\n")) + QStringLiteral("\r\n"));
}

// prix is in ten-thousandths of a euro: 15000 is 1,50 € and 3330 is 0,333 €. code is the number of
// the VAT rate, and an empty ref stands for an article without a supplier reference.
ArticleCommande article(const char* fournisseur, long long nb, std::optional<QString> ref, const char* nom,
                        int64_t prix, int code)
{
    ArticleCommande a;
    a.fournisseur = QString::fromUtf8(fournisseur);
    a.nbCommande = nb;
    a.refF = ref;
    a.fourniture = QString::fromUtf8(nom);
    a.prixHt = vb::Currency(prix);
    a.codeTva = code;
    return a;
}

class BonsDeCommande : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Rate 1 at 20 %, rate 2 at 5.5 %.
        root_.writeFile(Donnees + QStringLiteral("TVA.ini"), QByteArray::fromHex("0000A0410000B0400000803F0000000000000000"));
        // The padding and the leading blanks must not reach the document, and the three blank
        // entries must leave no line: the expected heading has only three school lines.
        ecole_.lignes = {QStringLiteral("ECOLE PRIMAIRE Jean Macé").leftJustified(50),
                         QStringLiteral("  12 rue de la Paix"),
                         QStringLiteral("75000 PARIS"),
                         QString(50, u' '),
                         QString(),
                         QString()};
        // Padded like the school's name. The RTF order prints it trimmed; the text order does not
        // print it at all.
        ecole_.mail = QStringLiteral("ecole@exemple.fr").leftJustified(50);
        // Each row is a case: no supplier, no reference, the second rate, a quantity of 0 that
        // must be left out, code 0 without VAT, and a price with more than two decimals. For the
        // last, 3 × 0,333 × 1,20 = 1,1988 is printed as 1,20 €.
        articles_ = {
            article("", 1, std::nullopt, "Sans fournisseur", 10000, 1),
            article("Papeterie", 2, QStringLiteral("P-01"), "Crayons", 15000, 1),
            article("Papeterie", 1, std::nullopt, "Règle", 100000, 2),
            article("Papeterie", 0, QStringLiteral("P-02"), "Pas commandé", 50000, 1),
            article("Papeterie", 4, QStringLiteral("P-03"), "Gomme", 2500, 0),
            article("Zèbre", 3, QStringLiteral("Z1"), "Cahier", 3330, 1),
        };
    }
    // Writes the orders from the fixture's current state. The rates file is read anew at each
    // call, so a test may change TVA.ini, articles_ or ecole_ beforehand. The date is fixed to
    // keep the output constant.
    void ecrit(FormatBon format, const QString& document)
    {
        // Knows only Papeterie. Its two "n.c." fields must leave no trace in the order, and for
        // any other name the empty result leaves out the supplier's name as well as the address.
        const auto adresse = [](const QString& nom) -> std::optional<AdresseFournisseur> {
            if (nom == QStringLiteral("Papeterie"))
                return AdresseFournisseur{nom, QStringLiteral("12 rue des Écoles"), QStringLiteral("n.c."),
                                          QStringLiteral("75001"), QStringLiteral("n.c.")};
            return std::nullopt;
        };
        EcritBonsDeCommande(format, document, articles_, adresse, ecole_, QDate(2026, 12, 12), FichierTVA(Donnees));
    }

    TestRoot root_;
    EnteteEcole ecole_;
    QList<ArticleCommande> articles_;
};

} // namespace

TEST_F(BonsDeCommande, TextDocument)
{
    // The same orders over an earlier version's file of three rates and over one of five.
    for (const char* tva : {"0000A0410000B0400000803F", "0000A0410000B0400000803F0000000000000000"}) {
    SCOPED_TRACE(tva);
    // Replaces the file SetUp wrote; both lengths must give the same document.
    root_.writeFile(Donnees + QStringLiteral("TVA.ini"), QByteArray::fromHex(tva));
    ecrit(FormatBon::Texte, Donnees + QStringLiteral("~Liste.txt"));
    // Heading repeated at the top of each order, followed by an empty line, the date and another
    // empty line.
    const QStringList entete = {QStringLiteral("ECOLE PRIMAIRE Jean Macé"),
                                QStringLiteral("12 rue de la Paix"),
                                QStringLiteral("75000 PARIS"),
                                QString(),
                                QStringLiteral("Commande en date du 12/12/2026"),
                                QString()};
    const QString titres = QStringLiteral("Référence\tNombre\tDésignation\tPrix Unit. ht\tTotal HT");
    // The separating lines hold one space and are not empty, a difference the byte comparison
    // sees.
    const auto cloture = [](const char* ht, const char* ttc) {
        return QStringList{QStringLiteral(" "),
                           QStringLiteral(" "),
                           QStringLiteral("Total HT: ") + QString::fromUtf8(ht),
                           QStringLiteral(" "),
                           QStringLiteral("Total TTC: ") + QString::fromUtf8(ttc),
                           QStringLiteral(" "),
                           QStringLiteral("Signature :\t\tCachet de l'école :")};
    };
    // Goes between two orders only: the last one expected below has no form feed after it.
    const QStringList saut = {QString(), QStringLiteral("\f")};
    QStringList attendu;
    // The articles without a supplier name come first, without address lines.
    attendu << entete << titres << QStringLiteral(" \t1\tSans fournisseur\t1,00 €\t1,00 €")
            << cloture("1,00 €", "1,20 €") << saut;
    // Total HT is 3,00 + 10,00 + 1,00 = 14,00. Total TTC is 3,00 × 1,20 + 10,00 × 1,055 = 3,60 +
    // 10,55 = 14,15: the Gomme line, with code 0, adds nothing to it. The article with quantity 0
    // has no line.
    attendu << entete << QStringLiteral("Papeterie") << QStringLiteral("12 rue des Écoles") << QStringLiteral("75001")
            << QString() << titres << QStringLiteral("P-01\t2\tCrayons\t1,50 €\t3,00 €")
            << QStringLiteral(" \t1\tRègle\t10,00 €\t10,00 €") << QStringLiteral("P-03\t4\tGomme\t0,25 €\t1,00 €")
            << cloture("14,00 €", "14,15 €") << saut;
    // A supplier not in the table: no address lines. 3 × 0,333 = 0,999 is rounded only when written.
    attendu << entete << titres << QStringLiteral("Z1\t3\tCahier\t0,33 €\t1,00 €") << cloture("1,00 €", "1,20 €");
    // Read under another case than it was written, so the name must be found whatever its case.
    // Hexadecimal makes a differing byte visible in the failure message.
    EXPECT_EQ(QString::fromLatin1(root_.readFile(Donnees + QStringLiteral("~liste.txt")).toHex(' ')),
              QString::fromLatin1(lignes(attendu).toHex(' ')));
    // The same comparison as readable text, to show which line differs.
    EXPECT_EQ(plat::fromAnsi(root_.readFile(Donnees + QStringLiteral("~liste.txt"))).toStdString(),
              plat::fromAnsi(lignes(attendu)).toStdString());
    }
}

TEST_F(BonsDeCommande, RtfDocument)
{
    // Leaves the Papeterie articles alone, hence a single order without a page break.
    articles_.removeFirst();
    articles_.removeLast();
    ecrit(FormatBon::Rtf, Donnees + QStringLiteral("~Liste.rtf"));
    // The RTF header comes from the program's own function, so this test pins down only what
    // follows it.
    QStringList attendu = EnteteRtfCommande();
    // Lower-case accented letters are expected as RTF escapes, é as \'e9, while É and € stay
    // single ANSI bytes. Unlike in the text order, a missing reference leaves nothing before the
    // first tab, and the last column is titled "Prix Total ht".
    attendu << QStringLiteral("ECOLE PRIMAIRE Jean Mac\\'e9\\par ") << QStringLiteral("12 rue de la Paix\\par ")
            << QStringLiteral("75000 PARIS\\par ") << QStringLiteral("ecole@exemple.fr\\par ")
            << QStringLiteral("\\plain\\f6\\fs20\\par \\pard\\qc\\tx1278\\tx2414\\tx5112\\tx6958\\plain\\f5\\fs24\\b\\i"
                              "\\ul Commande en date du 12/12/2026")
            << QStringLiteral("\\plain\\f6\\fs20\\par \\pard\\tx1278\\tx2414\\tx5112\\tx6958\\plain\\f6\\fs20"
                              "\\par \\plain\\f6\\fs20\\i")
            << QStringLiteral("Papeterie\\par ") << QStringLiteral("12 rue des Écoles\\par ") // capitals stay
            << QStringLiteral("75001") << QStringLiteral("\\par \\par ")
            << QStringLiteral("\\par \\plain\\f5\\fs20\\b\\ul R\\'e9f\\'e9rence\\tab Nombre\\tab D\\'e9signation"
                              "\\tab Prix Unit. ht\\tab Prix Total ht\\tab \\par \\plain\\f5\\fs20 ")
            << QStringLiteral("P-01\\tab 2\\tab Crayons\\tab 1,50 €\\tab 3,00 €\\par ")
            << QStringLiteral("\\tab 1\\tab R\\'e8gle\\tab 10,00 €\\tab 10,00 €\\par ")
            << QStringLiteral("P-03\\tab 4\\tab Gomme\\tab 0,25 €\\tab 1,00 €\\par ")
            << QStringLiteral("\\par \\plain\\f6\\fs20 ") << QStringLiteral("\\par ")
            << QStringLiteral("\\par \\plain\\f4\\fs20 Total HT: 14,00 €\\tab ") << QStringLiteral("\\par ")
            << QStringLiteral("\\par Total TTC: 14,15 €\\tab ") << QStringLiteral("\\par ")
            << QStringLiteral("\\par \\tab \\plain\\f4\\fs20\\b\\i\\ul Signature :")
            << QStringLiteral("\\plain\\f4\\fs20 \\tab \\tab  \\plain\\f4\\fs20\\b\\i\\ul Cachet de l'\\'e9cole :")
            << QStringLiteral("\\plain\\f4\\fs20 ") << QStringLiteral("\\par }");
    const QByteArray lu = root_.readFile(Donnees + QStringLiteral("~liste.rtf"));
    // Decoded first so that a failure can be read; the next check compares the raw bytes.
    EXPECT_EQ(plat::fromAnsi(lu).toStdString(), plat::fromAnsi(lignes(attendu)).toStdString());
    EXPECT_EQ(lu, lignes(attendu));
    EXPECT_TRUE(RtfBienForme(lu));
}

TEST_F(BonsDeCommande, TwoSuppliersInRtfAndABlankEmail)
{
    // Neither name has an address. Stylo gives 1,00 × 1,055 = 1,055, printed as 1,06 €; Feutre,
    // with code 9, adds 2,00 € to Total HT and nothing to Total TTC.
    articles_ = {article("Alpha", 1, QStringLiteral("A"), "Stylo", 10000, 2),
                 article("alpha", 1, QStringLiteral("B"), "Feutre", 20000, 9)};
    // A mail made of blanks counts as none, but its line remains as a bare \par.
    ecole_.mail = QString(50, u' ');
    ecrit(FormatBon::Rtf, Donnees + QStringLiteral("~Liste.rtf"));
    const QByteArray octets = root_.readFile(Donnees + QStringLiteral("~liste.rtf"));
    const QString lu = plat::fromAnsi(octets);
    // Names that differ by case are two suppliers; a code without rate counts excluding VAT only.
    EXPECT_EQ(lu.count(QStringLiteral("\\page \r\n")), 1);
    // Counted twice, once in the heading of each order.
    EXPECT_EQ(lu.count(QStringLiteral("75000 PARIS\\par \r\n\\par \r\n\\plain")), 2);
    EXPECT_TRUE(lu.contains(QStringLiteral("Total HT: 2,00 €\\tab \r\n\\par \r\n\\par Total TTC: 0,00 €")));
    EXPECT_TRUE(lu.contains(QStringLiteral("Total TTC: 1,06 €")));
    EXPECT_TRUE(RtfBienForme(octets));
}

TEST_F(BonsDeCommande, AddressLines)
{
    // Expected text between the supplier's name and the titles. A missing postcode keeps the space
    // before the town, a town brings one more empty line, and "n.c." counts as empty in either
    // field.
    const struct {
        const char* cp;
        const char* ville;
        const char* attendu;
    } cas[] = {
        {"75001", "Paris", "75001 Paris\r\n\r\n\r\n"},
        {"75001", "n.c.", "75001\r\n\r\n"},
        {"", "Paris", " Paris\r\n\r\n\r\n"},
        {"n.c.", "", "\r\n\r\n"},
    };
    articles_ = {article("Papeterie", 1, QStringLiteral("P"), "Stylo", 10000, 1)};
    for (const auto& c : cas) {
        SCOPED_TRACE(c.attendu);
        // The first address line is "n.c." and the second empty: neither may leave a line, so the
        // postcode follows the name directly.
        const AdresseFournisseur a{QStringLiteral("Papeterie"), QStringLiteral("n.c."), QString(),
                                   QString::fromUtf8(c.cp), QString::fromUtf8(c.ville)};
        // Called without ecrit(), whose lookup returns a fixed address.
        EcritBonsDeCommande(
            FormatBon::Texte, Donnees + QStringLiteral("~Liste.txt"), articles_,
            [&a](const QString&) { return std::optional<AdresseFournisseur>(a); }, ecole_, QDate(2026, 12, 12),
            FichierTVA(Donnees));
        const QString lu = plat::fromAnsi(root_.readFile(Donnees + QStringLiteral("~liste.txt")));
        // Anchored on the date before and the titles after, so that an extra or missing line
        // anywhere between them fails.
        EXPECT_TRUE(lu.contains(QStringLiteral("12/12/2026\r\n\r\nPapeterie\r\n") + QString::fromUtf8(c.attendu)
                                + QStringLiteral("Référence")))
            << lu.toStdString();
    }
}

// A rates file of two rates prices no line of rate 3 at 0 %: the order names the file and the
// rate to type, and writes no document, in either format, whose total with VAT would fall below
// the one without.
TEST_F(BonsDeCommande, ARatesFileWithoutAnOrderedRateWritesNoOrder)
{
    root_.writeFile(Donnees + QStringLiteral("TVA.ini"), QByteArray::fromHex("0000A0410000B040"));
    // The first line can be priced and the second cannot: one good line must not let a partial
    // order be written.
    articles_ = {article("Papeterie", 1, QStringLiteral("P"), "Stylo", 10000, 1),
                 article("Papeterie", 1, QStringLiteral("C"), "Cahier", 10000, 3)};
    for (const auto& [format, nom] :
         {std::pair{FormatBon::Texte, "~Liste.txt"}, std::pair{FormatBon::Rtf, "~Liste.rtf"}}) {
        SCOPED_TRACE(nom);
        try {
            ecrit(format, Donnees + QString::fromLatin1(nom));
            // Reached only if no exception was thrown.
            ADD_FAILURE() << "the order was written";
        } catch (const plat::Error& e) {
            EXPECT_TRUE(e.description().contains(Donnees + QStringLiteral("TVA.ini"))) << qPrintable(e.description());
            EXPECT_TRUE(e.description().contains(QStringLiteral("taux n° 3"))) << qPrintable(e.description());
        }
        // Not even an empty or partial file may remain.
        EXPECT_EQ(plat::entryAt(Donnees + QString::fromLatin1(nom)), plat::Entry::None);
    }
    // The refusal must leave the rates file as it was, without adding the rate.
    EXPECT_EQ(root_.readFile(Donnees + QStringLiteral("TVA.ini")), QByteArray::fromHex("0000A0410000B040"));
}
