// The documents handed to the word processor: RTF head and tail, page breaks, the escape of
// values, Windows-1252 lines, and a document that takes its name only once complete.
#include "kernel/document.h"
#include "platform/encoding.h"
#include "platform/error.h"
#include "support/rtfcheck.h"
#include "support/testroot.h"
#include <QDir>
#include <gtest/gtest.h>

namespace {

QString u(const char* s)
{
    return QString::fromUtf8(s);
}

const QString Dossier = QStringLiteral("C:\\datas\\");

TEST(DocumentRtf, ValueEscape)
{
    const struct {
        const char* valeur;
        const char* echappee;
    } cas[] = {
        {"voir {dossier}", "voir \\{dossier\\}"},
        {"C:\\temp", "C:\\\\temp"},
        {"élève \\'e9", "\\'e9l\\'e8ve \\\\'e9"},
        {"École", "\xc3\x89" "cole"}, // a capital stays as it is: one Windows-1252 byte in the file
        {"", ""},
    };
    for (const auto& c : cas)
        EXPECT_EQ(DocumentRtf::valeur(u(c.valeur)), u(c.echappee)) << c.valeur;
    EXPECT_EQ(DocumentRtf::echappe(u("{é}")), u("\\{é\\}"));
}

TEST(DocumentRtf, ValuesWrittenAsTheirEscapeInWindows1252)
{
    // What texteValeur and texteEchappe write is valeur() and echappe() in Windows-1252,
    // whatever the characters: outside the code page ("?", a pair of surrogates included) too.
    TestRoot root;
    QDir().mkpath(root.native(Dossier));
    const char* valeurs[] = {"", "Zoé {É} C:\\x", "€uro œuvre ÿ", "ł😀", "\xc2\x9d\xc2\x80", "éèçàùêâôûîäëïüö ÉÈ",
                             "a😀", "😀"};
    QByteArray attendu;
    {
        DocumentRtf doc(Dossier + QStringLiteral("valeurs.rtf"), {}, {});
        for (const char* v : valeurs) {
            doc.texteValeur(u(v));
            doc.ligne();
            doc.texteEchappe(u(v));
            doc.ligne();
            attendu += plat::toAnsi(DocumentRtf::valeur(u(v))) + "\r\n" + plat::toAnsi(DocumentRtf::echappe(u(v))) + "\r\n";
        }
        doc.termine();
    }
    EXPECT_EQ(root.readFile(QStringLiteral("C:\\datas\\valeurs.rtf")), attendu + "\r\n");
}

TEST(DocumentRtf, HeadPagesAndTailInWindows1252)
{
    TestRoot root;
    QDir().mkpath(root.native(Dossier));
    {
        DocumentRtf doc(Dossier + QStringLiteral("~Liste.rtf"));
        doc.texte(QStringLiteral("\\plain "));
        doc.ligne(DocumentRtf::valeur(u("Zoé {É}")) + QStringLiteral("\\par "));
        doc.saut();
        doc.ligne(u("Père"));
        doc.termine();
    }
    const QByteArray attendu = QByteArray("{\\rtf1\\ansi\\deff0\\deftab720{\\fonttbl{\\f0\\fnil MS Sans Serif;}\r\n"
                                          "{\\f1\\fnil\\fcharset2 Symbol;}{\\f2\\fswiss\\fprq2 System;}\r\n"
                                          "{\\f3\\fnil Times New Roman;}{\\f4\\fnil Courier New;}\r\n"
                                          "{\\f5\\froman\\fprq2 Times New Roman;}{\\f6\\fswiss\\fprq2 Arial;}}\r\n"
                                          "{\\colortbl\\red0\\green0\\blue0;}\r\n"
                                          "\\plain Zo\\'e9 \\{\xc9\\}\\par \r\n"
                                          "\\page \r\n"
                                          "P\xe8re\r\n"
                                          "\\par  \\par  \\par \\par } \r\n");
    const QByteArray ecrit = root.readFile(QStringLiteral("C:\\datas\\~liste.rtf"));
    EXPECT_EQ(ecrit, attendu);
    EXPECT_TRUE(RtfBienForme(ecrit));
    // The check itself: an unescaped brace, a lone LF, UTF-8, no tail.
    EXPECT_FALSE(RtfBienForme(QByteArray(attendu).replace("\\{", "{")));
    EXPECT_FALSE(RtfBienForme(QByteArray(attendu).replace("\\page \r\n", "\\page \n")));
    EXPECT_FALSE(RtfBienForme(QByteArray(attendu).replace("\xe8", "\xc3\xa8")));
    EXPECT_FALSE(RtfBienForme(attendu.left(attendu.size() - 12)));
}

TEST(DocumentTexte, InPlaceOnlyOnceComplete)
{
    TestRoot root;
    QDir().mkpath(root.native(Dossier));
    const QString chemin = Dossier + QStringLiteral("~liste.txt");
    root.writeFile(chemin, "ancien\r\n");
    {
        DocumentTexte doc(chemin);
        doc.ligne(u("Fiche de Zoé"));
        // Given up before its end (a failure on the way): the former document stays whole.
    }
    EXPECT_EQ(root.readFile(chemin), QByteArray("ancien\r\n"));
    {
        DocumentTexte doc(chemin, DocumentTexte::Ouverture::Ajoute);
        doc.ligne(u("Fiche de Zoé"));
        doc.ligne();
        doc.termine();
    }
    EXPECT_EQ(root.readFile(chemin), QByteArray("ancien\r\nFiche de Zo\xe9\r\n\r\n"));
    // A large document goes by blocks, whole.
    {
        DocumentTexte doc(chemin);
        for (int i = 0; i < 20000; ++i)
            doc.ligne(QStringLiteral("ligne %1").arg(i, 5, 10, QLatin1Char('0')));
        doc.termine();
    }
    EXPECT_EQ(root.readFile(chemin).size(), 20000 * 13);
    // A folder that does not exist: nothing to write into.
    try {
        DocumentTexte doc(QStringLiteral("C:\\absent\\doc.txt"));
        ADD_FAILURE() << "no error";
    } catch (const plat::Error& e) {
        EXPECT_EQ(e.number(), 76);
    }
}

} // namespace

// A text table within the page: columns as wide as their longest cell; past the page, the
// longest texts go on under themselves, and whole columns (dates, amounts) are never cut.
TEST(TexteEnColonnes, RowsWithinThePage)
{
    using C = ColonneTexte;
    const QString s(QStringLiteral(" "));
    const struct {
        const char* cas;
        QList<QStringList> lignes;
        QList<ColonneTexte> colonnes;
        int largeur;
        QList<QStringList> attendu;
    } cas[] = {
        {"fits: one line a row, the amount right-aligned",
         {{"N", "Car", "-156,80 €"}, {"O", "Vente de gâteaux", "5,00 €"}},
         {C::Entiere, C::Texte, C::Montant},
         40,
         {{"N Car              -156,80 €"}, {"O Vente de gâteaux    5,00 €"}}},
        {"too wide: the text goes on under itself, between words; the amount whole",
         {{"N", "Car sortie musée des beaux-arts", "-123456,78 €"}},
         {C::Entiere, C::Texte, C::Montant},
         30,
         {{"N Car sortie      -123456,78 €", "  musée des", "  beaux-arts"}}},
        {"a word longer than its column is cut in it",
         {{"WOLFESCHLEGELSTEINHAUSEN", "12"}},
         {C::Texte, C::Entiere},
         12,
         {{"WOLFESCHL 12", "EGELSTEIN", "HAUSEN"}}},
        {"the short text columns keep their width, the longest shares the rest",
         {{"CP", "Sorties", "Car sortie musée des beaux-arts et goûter"}},
         {C::Texte, C::Texte, C::Texte},
         40,
         {{"CP Sorties Car sortie musée des", "           beaux-arts et goûter"}}},
    };
    for (const auto& c : cas) {
        QList<QStringList> lignes;
        for (const QStringList& l : c.lignes) {
            QStringList r;
            for (const QString& x : l)
                r << x;
            lignes << r;
        }
        const QList<QStringList> mis = TexteEnColonnes(lignes, c.colonnes, c.largeur);
        EXPECT_EQ(mis, c.attendu) << c.cas;
        for (const QStringList& rangee : mis)
            for (const QString& l : rangee)
                EXPECT_LE(l.size(), c.largeur) << c.cas << ": " << qPrintable(l);
    }
}
