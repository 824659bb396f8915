/*
 * These tests check the notepad, phone book and document register functions against fixed inputs
 * and exact outputs. The pure rules are run from tables of typed text and stored text. The phone
 * book search runs on a real base built from its schema under a TestRoot, and the document
 * register on files there. For the register, records are encoded to fixed-width bytes, appended,
 * listed, then deleted by position in a list read beforehand. DocumentsFichier sets the shared
 * data folder before each of its tests and clears it afterwards, since the register functions find
 * their file through it.
 */
#include "db/database.h"
#include "db/recordset.h"
#include "db/schema/schema.h"
#include "kernel/globals.h"
#include "support/baseessai.h"
#include "support/testroot.h"
#include "tools/fichedocument.h"
#include "tools/registres.h"
#include "ui/uitest.h"
#include <gtest/gtest.h>
#include <vector>

namespace {

const QString Dossier = QStringLiteral("C:\\Perlinor\\datas\\");

TEST(BlocNotes, DateOfANewNote)
{
    // The current day is passed in, so the blank cases give 09/03/2026 whatever day the test runs.
    const QDate jour(2026, 3, 9);
    struct Cas {
        const char* saisie;
        std::optional<QString> stockee;
    };
    // A year of two digits is completed (05 gives 2005) and day and month are padded to two
    // digits. Blank input takes the day passed in. A date that does not exist, a word, or a month
    // and year alone gives nullopt, which is different from an empty string.
    const std::vector<Cas> cas = {
        {"1/2/05", QStringLiteral("01/02/2005")},
        {"01/02/2005", QStringLiteral("01/02/2005")},
        {"", QStringLiteral("09/03/2026")},
        {"   ", QStringLiteral("09/03/2026")},
        {"31/02/2026", std::nullopt},
        {"lundi", std::nullopt},
        {"12/2026", std::nullopt},
    };
    for (const Cas& c : cas) {
        SCOPED_TRACE(c.saisie);
        EXPECT_EQ(DateDeNote(QString::fromUtf8(c.saisie), jour), c.stockee);
    }
    EXPECT_EQ(MessageDeNote(QString()), QStringLiteral("N.C."));
    EXPECT_EQ(MessageDeNote(QStringLiteral("Réunion")), QStringLiteral("Réunion"));
}

TEST(Agenda, NewEntryRules)
{
    const QString nom45 = QStringLiteral("dupont-aignan de la fontaine et compagnie abc");
    const QString num25 = QStringLiteral("05 49 00 00 00 poste 12ab");
    // The lengths are checked first because the cases below prove truncation: the name must exceed
    // 40 characters and the number 20, or the cut would go untested.
    ASSERT_EQ(nom45.size(), 45);
    ASSERT_EQ(num25.size(), 25);
    struct Cas {
        EntreeAgenda saisie, stockee;
    };
    // Empty fields become N.C., but a single space is kept as it is. The name of 45 characters is
    // cut to 40, losing the final E of COMPAGNIE and the word after it, and the number of 25 is
    // cut to 20. Capitals apply to accented letters too, and the line break inside the address
    // survives.
    const std::vector<Cas> cas = {
        {{"", "", ""}, {"N.C.", "N.C.", "N.C."}},
        {{nom45, num25, QStringLiteral("3 rue de l'église\r\n79000 niort")},
         {QStringLiteral("DUPONT-AIGNAN DE LA FONTAINE ET COMPAGNI"), QStringLiteral("05 49 00 00 00 POSTE"),
          QStringLiteral("3 RUE DE L'ÉGLISE\r\n79000 NIORT")}},
        {{QStringLiteral("école"), QStringLiteral("n.c."), QStringLiteral(" ")},
         {QStringLiteral("ÉCOLE"), QStringLiteral("N.C."), QStringLiteral(" ")}},
    };
    for (const Cas& c : cas) {
        SCOPED_TRACE(c.saisie.nom.toStdString());
        const EntreeAgenda e = NouvelleEntree(c.saisie);
        EXPECT_EQ(e.nom, c.stockee.nom);
        EXPECT_EQ(e.telephone, c.stockee.telephone);
        EXPECT_EQ(e.adresse, c.stockee.adresse);
    }
}

// The search on a real phone book: the text anywhere in the name, any case; a quote is a
// character; a typed "*" keeps its meaning; nothing typed lists every named entry.
TEST(Agenda, SearchPatterns)
{
    TestRoot root;
    root.writeFile(Dossier + QStringLiteral("vide.txt"), {});
    auto base = BaseEssai(Dossier + QStringLiteral("BLOCAGEN.MDB"),
                                     db::schema::database(QStringLiteral("blocagen")));
    for (const char* nom : {"DUPONT", "MONTEL", "D'ARTAGNAN", "MAIRIE", "PONTE*"})
        base->execute(QStringLiteral("INSERT INTO Agenda (nom, téléphone) VALUES (?, '1')"), {QString::fromUtf8(nom)});
    // This row leaves nom Null. It must stay out of the results even when nothing is typed.
    base->execute(QStringLiteral("INSERT INTO Agenda (téléphone) VALUES ('sans nom')"));
    // The order clause is appended to the source text, so that text must end where an "order by"
    // can follow. The typed text goes in separately as a parameter, which is why a quote cannot
    // break the statement.
    const auto trouves = [&base](const QString& saisie) {
        QStringList noms;
        auto rs = base->openRecordset(SourceRechercheAgenda() + QStringLiteral(" order by nom"),
                                      ParametresRechercheAgenda(saisie));
        while (!rs->isEOF()) {
            noms << rs->value(QStringLiteral("nom")).toString();
            rs->MoveNext();
        }
        return noms;
    };
    struct Cas {
        const char* saisie;
        QStringList noms;
    };
    // The pattern is open at both ends: "m*e" finds MAIRIE, and also MONTEL, where the L follows
    // the E. Brackets make the star an ordinary character, so "[*]" finds just PONTE*.
    const std::vector<Cas> cas = {
        {"ont", {"DUPONT", "MONTEL", "PONTE*"}},
        {"", {"D'ARTAGNAN", "DUPONT", "MAIRIE", "MONTEL", "PONTE*"}},
        {"d'art", {"D'ARTAGNAN"}},
        {"'", {"D'ARTAGNAN"}},
        {"m*e", {"MAIRIE", "MONTEL"}},
        {"[*]", {"PONTE*"}},
        {"zz", {}},
    };
    for (const Cas& c : cas) {
        SCOPED_TRACE(c.saisie);
        EXPECT_EQ(trouves(QString::fromUtf8(c.saisie)), c.noms);
    }
}

QByteArray blancs(int n)
{
    return QByteArray(n, ' ');
}

TEST(Documents, RecordBytes)
{
    // Ten characters over the 120 of the name field, so both the cut on writing and the shorter
    // name on reading are covered.
    const QString nom130 = QString(130, u'n');
    const FicheDocument f{nom130, QStringLiteral("C:\\Mes documents\\Fête de l'école.doc"),
                          QStringLiteral("C:\\Program Files\\Traitement\\writer")};
    // The layout is 120 + 254 + 254 = 628 bytes, one byte per character, padded with spaces. The
    // two paths are 36 and 34 characters long. The literal is split after \xE9 because the c of
    // "cole" is a hexadecimal digit and would be taken into the escape.
    const QByteArray attendu = QByteArray(120, 'n') + QByteArray("C:\\Mes documents\\F\xEAte de l'\xE9" "cole.doc")
        + blancs(254 - 36) + QByteArray("C:\\Program Files\\Traitement\\writer") + blancs(254 - 34);
    ASSERT_EQ(attendu.size(), FicheDocument::Length);
    EXPECT_EQ(f.write(), attendu);
    const FicheDocument lu = FicheDocument::read(attendu);
    // Reading does not trim: the paths come back at their full 254 characters, so a caller that
    // needs the bare path must trim it.
    EXPECT_EQ(lu.Nom, QString(120, u'n'));
    EXPECT_EQ(lu.Document, f.Document + QString(254 - 36, u' '));
    EXPECT_EQ(lu.Logiciel, f.Logiciel + QString(254 - 34, u' '));
}

class DocumentsFichier : public ::testing::Test {
protected:
    void SetUp() override
    {
        DossierDonnees = Dossier;
        root_.writeFile(Dossier + QStringLiteral("vide.txt"), {});
    }
    // DossierDonnees is a global that outlives the fixture; left set, it would carry this folder
    // into later tests.
    void TearDown() override { DossierDonnees.clear(); }
    static FicheDocument fiche(const QString& nom)
    {
        return {nom, QStringLiteral("C:\\Docs\\") + nom + QStringLiteral(".txt"), QStringLiteral("C:\\Outils\\ed")};
    }
    TestRoot root_;
};

TEST_F(DocumentsFichier, AddListDeleteOverAStaleTemporary)
{
    EXPECT_TRUE(NomsDocuments(FichierDocuments()).isEmpty()); // created empty
    EXPECT_EQ(root_.readFile(Dossier + QStringLiteral("Document.ini")), QByteArray());
    for (const char* n : {"Un", "Deux", "Trois"})
        AjouteDocument(VerrouDocuments(Dossier), fiche(QString::fromUtf8(n)));
    // A leftover of an older deletion, longer than what is kept.
    root_.writeFile(Dossier + QStringLiteral("Document.tmp"),
                    fiche(QStringLiteral("Vieux1")).write() + fiche(QStringLiteral("Vieux2")).write()
                        + fiche(QStringLiteral("Vieux3")).write());
    // This list stands for what the user sees. Deletion takes it along with positions in it
    // counted from 0, so {0} is Un.
    QList<QByteArray> affiches = EnregistrementsDocuments(FichierDocuments());
    EXPECT_TRUE(SupprimeDocuments(VerrouDocuments(Dossier), affiches, {0}));
    // The leftover temporary holds three records, 1884 bytes, against 1256 kept. Writing over it
    // without emptying it would leave a third record at the end, which this exact comparison would
    // catch.
    EXPECT_EQ(root_.readFile(Dossier + QStringLiteral("Document.ini")),
              fiche(QStringLiteral("Deux")).write() + fiche(QStringLiteral("Trois")).write());
    // Records are read by a number counted from 1, unlike the positions above: 2 is Trois, the
    // last of the two left.
    EXPECT_EQ(LitDocument(FichierDocuments(), 2).Document.trimmed(), QStringLiteral("C:\\Docs\\Trois.txt"));
    // A document shown that has gone since: nothing removed.
    EXPECT_FALSE(SupprimeDocuments(VerrouDocuments(Dossier), affiches, {0}));
    // affiches still holds Un in first place although the file has lost it. The call returns false
    // and the two remaining records stay, so a stale position never removes the record that moved
    // into its place.
    EXPECT_EQ(NomsDocuments(FichierDocuments()).size(), 2);
    // Nothing chosen: the file as it was; everything: an empty file.
    affiches = EnregistrementsDocuments(FichierDocuments());
    EXPECT_TRUE(SupprimeDocuments(VerrouDocuments(Dossier), affiches, {}));
    EXPECT_EQ(NomsDocuments(FichierDocuments()).size(), 2);
    // The list was read again after the refused deletion, so positions 0 and 1 now match Deux and
    // Trois in the file.
    EXPECT_TRUE(SupprimeDocuments(VerrouDocuments(Dossier), affiches, {0, 1}));
    EXPECT_EQ(root_.readFile(Dossier + QStringLiteral("Document.ini")), QByteArray());
}

TEST_F(DocumentsFichier, OpenStartsTheProgramWithTheDocument)
{
    OuvreDocument({QStringLiteral("Fête"), QStringLiteral("  C:\\Mes documents\\Fête.odt  "),
                   QStringLiteral(" C:\\Program Files\\Bureau\\soffice ")});
    // This must be an ASSERT: front() on an empty list is undefined, so the test has to stop here
    // if nothing was started.
    ASSERT_EQ(root_.processes().events().size(), 1u);
    const auto& e = root_.processes().events().front();
    EXPECT_EQ(e.program, QStringLiteral("C:\\Program Files\\Bureau\\soffice"));
    // The outer spaces are gone but the inner ones remain, and the path is a single argument, not
    // split at "Mes documents".
    EXPECT_EQ(e.args, QStringList{QStringLiteral("C:\\Mes documents\\Fête.odt")});
    EXPECT_EQ(e.style, plat::WindowStyle::Maximized);
    EXPECT_EQ(TexteLogicielNonLance(53, QStringLiteral("Fichier introuvable")),
              QStringLiteral("Erreur n° 53 (Fichier introuvable) Logiciel Externe Non trouvé\nRefaites son paramétrage"));
}

} // namespace
