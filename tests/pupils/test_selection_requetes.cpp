// The typed-query builder's texts and rules, and the saved requests of requete.ini.
#include "support/cheminessai.h"
#include "platform/error.h"
#include "platform/files.h"
#include "platform/recordfile.h"
#include "pupils/selection/ficherequete.h"
#include "pupils/selection/requetes.h"
#include "settings/fichelibelle.h"
#include "support/testroot.h"
#include <gtest/gtest.h>

namespace {

// The literals are UTF-8, so accented labels compare as real characters and not as byte pairs.
// Callers with a nullptr column decide on it before calling.
QString u(const char* s)
{
    return QString::fromUtf8(s);
}

// Labels of the four free fields, which come after the thirty fixed ones at ranks 30 to 33. The
// third repeats the fixed label of rank 1 on purpose, to set up the duplicate search below.
const LibellesChamps Libres = {u("Piscine"), u("Divers 2"), u("Nom de l'enfant"), u("Divers 4")};

TEST(Requetes, LabelsOperatorsAndConditions)
{
    const QList<ChampRequete> champs = ChampsRequete(Libres);
    // An assertion and not an expectation: the rows below index up to rank 33, which a shorter
    // list would not have.
    ASSERT_EQ(champs.size(), 34);
    // Rank is the position in the list. Each text starts with a blank so that pieces can be
    // appended to a clause as they are. Label and column do not always agree: "Rue" gives ADRESSE
    // while "Lieu Dit" gives RUE.
    const struct {
        int rang;
        const char* libelle;
        const char* texte;
        bool date, numerique;
    } cas[] = {
        {0, "N° d'ordre", " ORDRE", false, false},
        {2, "Prénom de l'enfant", " Prénom", false, false},
        {4, "Date d'inscription", " INSCRIPT", true, false},
        {5, "Date de naissance", " NAISSANCE", true, false},
        {7, "Département", " Département", false, true},
        {12, "Reste à la cantine", " CANTINE", false, false},
        {15, "Reste à l'étude du soir", " ETUDE", false, false},
        {19, "Est électeur", " électeur", false, false},
        {20, "Rue", " ADRESSE", false, false},
        {21, "Lieu Dit", " RUE", false, false},
        {25, "Le code professionnel du père", " numpere", false, false},
        {29, "Age / Niveau", " vitesse", false, false},
        {30, "Piscine", " CHAMP1", false, false},
        {33, "Divers 4", " CHAMP4", false, false},
    };
    for (const auto& c : cas) {
        EXPECT_EQ(champs[c.rang].libelle, u(c.libelle)) << c.rang;
        EXPECT_EQ(champs[c.rang].texte, u(c.texte)) << c.rang;
        EXPECT_EQ(champs[c.rang].date, c.date) << c.rang;
        EXPECT_EQ(champs[c.rang].numerique, c.numerique) << c.rang;
    }
    // The first equal label wins: a free field named as a fixed one selects the fixed column.
    EXPECT_EQ(TrouveChampRequete(champs, u("  Nom de l'enfant ")), 1);
    EXPECT_EQ(TrouveChampRequete(champs, u("Piscine")), 30);
    // Blanks around a label are ignored, as above, but case counts; a label not found gives -1.
    EXPECT_EQ(TrouveChampRequete(champs, u("nom de l'enfant")), -1);

    EXPECT_EQ(OperateursRequete(), (QStringList{u("ET"), u("OU"), u("> (supérieur, après)"), u("< (inférieur, avant)"),
                                                u("= (égal, identique)"), u("<> (différent de)")}));
    const struct {
        const char* item;
        const char* texte;
    } operateurs[] = {{"ET", " AND"},
                      {"OU  ", " OR"},
                      {"> (supérieur, après)", " >"},
                      {"< (inférieur, avant)", " <"},
                      {"= (égal, identique)", " ="},
                      {"<> (différent de)", " <>"}};
    // Trailing blanks of an item are tolerated, as "OU  " shows.
    for (const auto& o : operateurs)
        EXPECT_EQ(TexteOperateur(u(o.item)), u(o.texte)) << o.item;
    // A leading blank is not, and an unknown item gives a null text, which differs from an empty
    // one.
    EXPECT_TRUE(TexteOperateur(u(" ET")).isNull());
    EXPECT_EQ(ConditionsRequete(), (QStringList{u("VRAI (true)"), u("FAUX (false)")}));
    EXPECT_EQ(TexteCondition(u("VRAI (true)")), u(" TRUE"));
    EXPECT_EQ(TexteCondition(u("FAUX (false)")), u(" FALSE"));
    // The whole item has to match: "VRAI" without its "(true)" is unknown.
    EXPECT_TRUE(TexteCondition(u("VRAI")).isNull());
}

TEST(Requetes, ValuesOfAutreConditionAndOfTheDateStep)
{
    // A text value is quoted and its inner quotes doubled, so even an empty reply gives a valid
    // literal. A numeric value goes into the clause without quotes, so it must be a whole number
    // once trimmed: " 79 " gives 79, while "2A" and an empty reply are refused.
    const struct {
        const char* reponse;
        bool numerique;
        const char* texte; // nullptr: refused
    } cas[] = {
        {"DUPONT", false, " \"DUPONT\""},
        {"", false, " \"\""},
        {"SAINT \"LE\" BOURG", false, " \"SAINT \"\"LE\"\" BOURG\""},
        {"79", true, " 79"},
        {" 79 ", true, " 79"},
        {"2A", true, nullptr},
        {"79 or 1=1", true, nullptr},
        {"", true, nullptr},
    };
    for (const auto& c : cas) {
        const auto t = TexteAutreCondition(u(c.reponse), c.numerique);
        ASSERT_EQ(t.has_value(), c.texte != nullptr) << c.reponse;
        if (t) {
            EXPECT_EQ(*t, u(c.texte)) << c.reponse;
        }
    }

    for (const char* o : {"=", "<", ">", "<=", ">=", "<>", " > "})
        EXPECT_TRUE(OperateurDateValide(u(o))) << o;
    // The operator enters the clause unquoted, so the text must be exactly one of the six
    // operators, blanks around it aside. The order of signs matters: ">=" passes, "=>" does not.
    for (const char* o : {"", "=>", "==", "> 0 or 1", "LIKE"})
        EXPECT_FALSE(OperateurDateValide(u(o))) << o;
    EXPECT_EQ(TexteConditionDate(u(" NAISSANCE"), u(">"), u("12/05/1986")), u(" NAISSANCE> datevalue(\"12/05/1986\")"));
    // The operator loses its blanks and the quote in the date is doubled: 1"2 becomes "1""2".
    EXPECT_EQ(TexteConditionDate(u(" INSCRIPT"), u(" <= "), u("1\"2")), u(" INSCRIPT<= datevalue(\"1\"\"2\")"));
}

TEST(Requetes, RequeteTerminee)
{
    // The clause and the box's text go in; the closed clause and the previous one come out. An
    // empty box gives the roll condition alone, without AND. A clause that already ends with that
    // condition does not get it twice. Text typed by hand replaces the empty clause, its trailing
    // blanks removed before AND is added.
    const struct {
        const char* cas;
        const char* clause;
        const char* affichage;
        const char* apres;
        const char* precedente;
    } cas[] = {
        {"empty box", " NOM", "", " Sélection<>2", " NOM"},
        {"built clause", " NOM = \"DUPONT\"", " NOM = \"DUPONT\"", " NOM = \"DUPONT\" AND Sélection<>2",
         "NOM = \"DUPONT\""},
        {"pressed twice", " NOM = \"DUPONT\" AND Sélection<>2", " NOM = \"DUPONT\"",
         "NOM = \"DUPONT\" AND Sélection<>2", "NOM = \"DUPONT\" AND Sélection<>2"},
        {"typed text", "", "Classe = \"CP\"  ", "Classe = \"CP\" AND Sélection<>2", ""},
    };
    for (const auto& c : cas) {
        QString clause = u(c.clause);
        // A value found in no row, so that a previous clause left untouched would show, even where
        // the expected one is empty.
        QString precedente = u("avant");
        TermineRequete(clause, precedente, u(c.affichage));
        EXPECT_EQ(clause, u(c.apres)) << c.cas;
        EXPECT_EQ(precedente, u(c.precedente)) << c.cas;
    }
}

TEST(Requetes, FreeFieldLabelsFromParascol)
{
    TestRoot root;
    const QString chemin = QStringLiteral("C:\\DATAS\\parascol.ini");
    // Another file in the folder, so that only parascol.ini is absent.
    root.writeFile(QStringLiteral("C:\\DATAS\\x"), {});
    // Missing: not created.
    EXPECT_EQ(LitLibellesChamps(chemin), (LibellesChamps{u("Divers 1"), u("Divers 2"), u("Divers 3"), u("Divers 4")}));
    EXPECT_FALSE(plat::fileExists(chemin));
    QByteArray octets;
    // Thirteen records, of which the eighth to the eleventh name the free fields. "  Piscine  " is
    // trimmed; the blank ninth and the empty eleventh fall back to "Divers 2" and "Divers 4".
    for (const char* t : {"", "", "", "", "", "", "", "  Piscine  ", "   ", "Nom de l'enfant", "", "", ""})
        octets += FicheLibelle{u(t)}.write();
    root.writeFile(chemin, octets);
    EXPECT_EQ(LitLibellesChamps(chemin),
              (LibellesChamps{u("Piscine"), u("Divers 2"), u("Nom de l'enfant"), u("Divers 4")}));
}

TEST(FicheRequete, WriteAgainstTheBytes)
{
    FicheRequete r;
    // 258 is 0x0102: its two bytes differ, so a swapped byte order would show. The low byte comes
    // first, as 02 01.
    r.numero = 258;
    r.titre = u("CM2 à la cantine");
    r.clause = u(" CLASSE = \"CM2\" AND Sélection<>2");
    // A record is 252 bytes: 2 for the number, 50 for the title (16 + 34 blanks), 200 for the
    // clause (32 + 168 blanks). Accented letters take one byte each.
    const QByteArray attendu = QByteArray::fromHex("0201") + QByteArray("CM2 \xe0 la cantine") + QByteArray(34, ' ')
                               + QByteArray(" CLASSE = \"CM2\" AND S\xe9lection<>2") + QByteArray(168, ' ');
    ASSERT_EQ(attendu.size(), 252);
    EXPECT_EQ(r.write(), attendu);
    const FicheRequete lu = FicheRequete::read(attendu);
    EXPECT_EQ(lu.numero, 258);
    EXPECT_EQ(lu.titre, r.titre);
    EXPECT_EQ(lu.clause, r.clause);
    // Leading blanks are kept, trailing ones removed; texts are cut to their length.
    r.titre = QString(60, QLatin1Char('T'));
    r.clause = u("  x  ");
    // The title field starts after the number's two bytes; sixty letters are cut to fifty and do
    // not run into the clause.
    EXPECT_EQ(r.write().mid(2, 50), QByteArray(50, 'T'));
    EXPECT_EQ(FicheRequete::read(r.write()).clause, u("  x"));
}

class RequetesEnregistrees : public ::testing::Test {
protected:
    RequetesEnregistrees() { root.writeFile(QStringLiteral("C:\\DATAS\\x"), {}); }
    // Each addition makes its own lock, a temporary that lives until the end of the statement. On
    // an empty file, request i gets number i and title Ri, which the tests below rely on.
    void ajoute(int n)
    {
        for (int i = 1; i <= n; ++i)
            AjouteRequete(VerrouRequetes(Dossier), QStringLiteral("R%1").arg(i), QStringLiteral(" NOM = \"N%1\"").arg(i));
    }
    // Number and title side by side, in file order, so that a gap in the numbers left by a
    // deletion is visible.
    QStringList titres()
    {
        QStringList t;
        for (const FicheRequete& r : LitRequetes(Chemin))
            t << QStringLiteral("%1:%2").arg(r.numero).arg(r.titre);
        return t;
    }
    const QString Dossier = QStringLiteral("C:\\DATAS\\");
    const QString Chemin = QStringLiteral("C:\\DATAS\\requete.ini");
    const QString Temporaire = QStringLiteral("C:\\DATAS\\~requ.tmp");
    TestRoot root;
};

TEST_F(RequetesEnregistrees, FirstSaveAndTheEntries)
{
    EXPECT_TRUE(LitRequetes(Chemin).isEmpty()); // created empty
    AjouteRequete(VerrouRequetes(Dossier), u("CM2"), u(" CLASSE = \"CM2\" AND Sélection<>2"));
    AjouteRequete(VerrouRequetes(Dossier), QString(), u(" Sélection<>2"));
    const QByteArray octets = root.readFile(Chemin);
    ASSERT_EQ(octets.size(), 504);
    // The literal is split because the C of "CM2" is a hexadecimal digit and would be read as part
    // of \x00. The length is given because of the zero byte.
    EXPECT_EQ(octets.left(5), QByteArray("\x01\x00" "CM2", 5));
    EXPECT_EQ(octets.mid(252, 2), QByteArray("\x02\x00", 2));
    // An empty title is stored as fifty blanks.
    EXPECT_EQ(octets.mid(254, 50), QByteArray(50, ' '));

    const struct {
        int numero;
        const char* titre;
        const char* entree;
    } cas[] = {{3, "CM2", " 3   - CM2"}, {2, "", " 2   - "}, {101, "Les grands  ", " 101   - Les grands"}};
    for (const auto& c : cas)
        EXPECT_EQ(EntreeRequete(c.numero, u(c.titre)), u(c.entree));

    // 200 is the length of the clause field; one character more would be cut on writing.
    EXPECT_TRUE(ClauseEnregistrable(QString(200, QLatin1Char('x'))));
    EXPECT_FALSE(ClauseEnregistrable(QString(201, QLatin1Char('x'))));
}

TEST_F(RequetesEnregistrees, DeletionOfTheEntryShown)
{
    ajoute(3);
    EXPECT_TRUE(SupprimeRequete(VerrouRequetes(Dossier), 2, EntreeRequete(2, u("R2"))));
    // The kept records keep their bytes, number field included.
    EXPECT_EQ(titres(), (QStringList{u("1:R1"), u("3:R3")}));
    EXPECT_FALSE(plat::fileExists(Temporaire));

    // A stale ~requ.tmp longer than the copy does not bring its records back.
    root.writeFile(Temporaire, QByteArray(252 * 5, 'z'));
    // Position and number field now differ: R3 is second in the file but still carries number 3.
    EXPECT_TRUE(SupprimeRequete(VerrouRequetes(Dossier), 1, EntreeRequete(1, u("R1"))));
    EXPECT_EQ(titres(), (QStringList{u("3:R3")}));
    // An entry of a list shown before another program deleted its request deletes nothing.
    EXPECT_FALSE(SupprimeRequete(VerrouRequetes(Dossier), 1, EntreeRequete(1, u("R1"))));
    EXPECT_EQ(titres(), (QStringList{u("3:R3")}));
    EXPECT_EQ(root.readFile(Chemin).size(), 252);

    // Request 101 of 102 reached by its own number.
    plat::kill(CheminEssai(Chemin));
    // Started from no file: the leftover R3 would push R101 to position 102.
    ajoute(102);
    EXPECT_EQ(LitRequete(Chemin, 101).titre, u("R101"));
    EXPECT_TRUE(SupprimeRequete(VerrouRequetes(Dossier), 101, EntreeRequete(101, u("R101"))));
    const QStringList t = titres();
    ASSERT_EQ(t.size(), 101);
    EXPECT_EQ(t[99], u("100:R100"));
    EXPECT_EQ(t[100], u("102:R102"));
    // Requests are read by position, not by number field: the record numbered 102 is now the
    // 101st, and asking past the end throws.
    EXPECT_THROW(LitRequete(Chemin, 102), plat::Error);
}

// An entry of a list shown before another program deleted a request above it is found one row
// up, by its title.
TEST_F(RequetesEnregistrees, DeletionFromAStaleListFindsTheRequestShown)
{
    ajoute(4);
    EXPECT_TRUE(SupprimeRequete(VerrouRequetes(Dossier), 1, EntreeRequete(1, u("R1"))));
    // R3 has moved to position 2 and position 3 holds R4. The title in the entry does not match
    // R4, so R3 is the one removed.
    EXPECT_TRUE(SupprimeRequete(VerrouRequetes(Dossier), 3, EntreeRequete(3, u("R3"))));
    EXPECT_EQ(titres(), (QStringList{u("2:R2"), u("4:R4")}));
}

} // namespace
