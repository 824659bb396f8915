// The printed list's line: the columns chosen, in the list's own order, padded with their
// fillers; a value longer than its column written whole.
#include "impressionfixture.h"
#include "platform/error.h"
#include "pupils/printing/listeimprimee.h"
#include "settings/fieldchoice.h"
#include "support/errorof.h"
#include <QDate>
#include <QVariantMap>
#include <gtest/gtest.h>
#include <initializer_list>

namespace {

QString u(const char* s)
{
    return QString::fromUtf8(s);
}

QString fois(int n, char c)
{
    return QString(n, QLatin1Char(c));
}

// The pupil's fields by name, without regard to case; a field not given reads as Null.
LectureChamp lecture(const QVariantMap& champs)
{
    // The map is captured by copy, since the reader outlives the argument. The scan compares
    // lowered names because a lookup by key in the map would heed case.
    return [champs](const QString& nom) {
        for (auto it = champs.begin(); it != champs.end(); ++it)
            if (it.key().toLower() == nom.toLower())
                return it.value();
        return QVariant();
    };
}

ChoixChamps choix(std::initializer_list<int> drapeaux)
{
    // Starts with each flag at 0. A number given here indexes the table directly, so it must lie
    // within it; choix({}) chooses nothing.
    ChoixChamps c{};
    for (int d : drapeaux)
        c[size_t(d)] = 1;
    return c;
}

TEST(LigneImpressionListe, Columns)
{
    using namespace champ;
    // Closes each column, the last included, so a line of one column still ends with a tab.
    const QString T = QStringLiteral("\t");
    // The filler is counted from the trimmed text, while the text is written with its blanks.
    // "DUPONT" gets 24 blanks to reach 30; "DUPONT  " gets the same 24 and so runs to 32. " CP "
    // counts as 2 in a column of 17 and gets 15. A value longer than its column is neither cut nor
    // filled.
    const struct {
        const char* cas;
        // The flags only say which columns appear. The case "the list's own order" gives them
        // reversed, and the line still runs from Ordre to the second mail address.
        ChoixChamps choix;
        // A field left out here reads as Null and mostly prints as dots: an empty number is 8 dots
        // and 2 blanks, a missing date 10 dots and 4 blanks. 30/12/1899 is the zero date and
        // counts as no date. Two cases differ: a missing postal code is 7 blanks, and a text such
        // as "2A" in the number column leaves only the tab.
        QVariantMap eleve;
        // A number carries a leading place for its sign, in a column of 5: 79 gives " 79  ", -7
        // gives "-7   ", and 12345 gives " 12345", six characters kept whole. A yes/no field
        // prints its label when set and dots when not, with a filler of its own so that both have
        // one width: "Electeur" with 4 blanks and 7 dots with 5 both make 12.
        QString ligne;
    } cas[] = {
        {"worked example",
         choix({Ordre, Nom, Prenom}),
         {{u("Ordre"), u("12")}, {u("Nom"), u("DUPONT")}, {u("Prénom"), u("Marie")}},
         u("12") + fois(8, ' ') + T + u("DUPONT") + fois(24, ' ') + T + u("Marie") + fois(25, ' ') + T},
        {"empty number",
         choix({Ordre, Nom}),
         {{u("Ordre"), u("")}, {u("Nom"), u("DUPONT")}},
         fois(8, '.') + fois(2, ' ') + T + u("DUPONT") + fois(24, ' ') + T},
        {"no flag", choix({}), {{u("Nom"), u("DUPONT")}}, QString()},
        {"flags 0, 25 and 26 name no column", choix({0, Compte, Divers1}), {{u("Champ1"), u("x")}}, QString()},
        {"a flag other than 1 leaves its column out",
         [] {
             // Built by hand because choix() can only set a flag to 1; the case needs a 2, which
             // must not count as chosen.
             ChoixChamps c{};
             c[Nom] = 2;
             return c;
         }(),
         {{u("Nom"), u("DUPONT")}},
         QString()},
        {"blanks only count as present", choix({Nom}), {{u("Nom"), u("   ")}}, u("   ") + fois(30, ' ') + T},
        {"trailing blanks ignored", choix({Nom}), {{u("Nom"), u("DUPONT  ")}}, u("DUPONT  ") + fois(24, ' ') + T},
        {"both ends ignored", choix({Cours}), {{u("cours"), u(" CP ")}}, u(" CP ") + fois(15, ' ') + T},
        {"four blanks and their fillers",
         choix({Sexe, MailEleve, MailResponsable}),
         {{u("Sexe"), u("F")}, {u("text3"), QVariant()}, {u("text4"), u("a@b.fr")}},
         u("F    ") + T + u(".... ") + T + u("a@b.fr    ") + T},
        {"dates", choix({Naissance}), {{u("Naissance"), QDate(2019, 3, 12)}}, u("12/03/2019    ") + T},
        {"no date", choix({Naissance}), {}, fois(10, '.') + fois(4, ' ') + T},
        {"the zero date",
         choix({Naissance}),
         {{u("Naissance"), QDate(1899, 12, 30)}},
         fois(10, '.') + fois(4, ' ') + T},
        {"number text", choix({Departement}), {{u("département"), 79}}, u(" 79  ") + T},
        {"number text of 4 digits", choix({Departement}), {{u("département"), 1234}}, u(" 1234") + T},
        {"number text too long, whole", choix({Departement}), {{u("département"), 12345}}, u(" 12345") + T},
        {"negative number", choix({Departement}), {{u("département"), -7}}, u("-7   ") + T},
        {"number as a text", choix({Departement}), {{u("département"), u(" 2.5 ")}}, u(" 2.5 ") + T},
        {"no number", choix({Departement}), {}, fois(5, '.') + T},
        {"a number that is not one", choix({Departement}), {{u("département"), u("2A")}}, T},
        {"labels set",
         choix({Cantine, GarderieMatin, GarderieSoir, Ramassage, Electeur, Retard}),
         {{u("cantine"), -1},
          {u("garderiem"), -1},
          {u("garderies"), -1},
          {u("ramassage"), -1},
          {u("électeur"), -1},
          {u("retard_scol"), -1}},
         u("Cantine    ") + T + u("garderie du matin    ") + T + u("garderie du soir    ") + T
             + u("Prend le ramassage    ") + T + u("Electeur    ") + T + u("a un retard scolaire    ") + T},
        {"labels not set or Null",
         choix({Cantine, GarderieMatin, GarderieSoir, Ramassage, Electeur, Retard}),
         {{u("cantine"), 0}},
         u(".......    ") + T + u(".................    ") + T + u("................    ") + T
             + u("..................    ") + T + u(".......     ") + T + u(".................       ") + T},
        {"teacher unpadded, filler",
         choix({Enseignant, Niveau}),
         {{u("Classe"), u("CP")}},
         u("CP") + fois(18, ' ') + T + fois(48, '.') + fois(2, ' ') + T},
        {"guardian",
         choix({Responsable}),
         {{u("Nom_Responsable"), u("DUPONT Anne")}},
         fois(10, ' ') + u("DUPONT Anne") + fois(39, ' ') + T},
        {"address, each field on its own",
         choix({Adresse}),
         {{u("Num_rue"), u("3")}, {u("adresse"), u("des Lilas")}, {u("Code_Postal"), u("75005")}},
         u("3") + fois(9, ' ') + u("rue : des Lilas") + fois(41, ' ') + fois(48, '.') + fois(2, ' ') + u("75005  ")
             + T},
        {"no address",
         choix({Adresse}),
         {},
         fois(10, ' ') + fois(54, '.') + fois(2, ' ') + fois(48, '.') + fois(2, ' ') + fois(7, ' ') + T},
        {"a telephone longer than its column, whole",
         choix({Telephone, Urgence}),
         {{u("Téléphone"), u("01 23 45 67 89")}, {u("Contact_urgence"), u("Mme X")}},
         u("01 23 45 67 89") + T + u("Mme X") + fois(45, ' ') + fois(18, '.') + fois(2, ' ') + T},
        {"the list's own order",
         choix({MailResponsable, Responsable, AgeNiveau, Cours, MailEleve, Sexe, Nom, Ordre}),
         {{u("Ordre"), u("1")},
          {u("Nom"), u("A")},
          {u("Sexe"), u("M")},
          {u("text3"), u("e")},
          {u("cours"), u("c")},
          {u("Vitesse"), u("v")},
          {u("Type_Responsable"), u("M.")},
          {u("Nom_Responsable"), u("R")},
          {u("text4"), u("f")}},
         u("1") + fois(9, ' ') + T + u("A") + fois(29, ' ') + T + u("M    ") + T + u("e    ") + T + u("c")
             + fois(16, ' ') + T + u("v") + fois(16, ' ') + T + u("M.") + fois(8, ' ') + u("R") + fois(49, ' ') + T
             + u("f    ") + T},
    };
    // The name of the case goes into the failure message, as the cases share this one line.
    for (const auto& c : cas)
        EXPECT_EQ(LigneImpressionListe(c.choix, lecture(c.eleve)), c.ligne) << c.cas;
}

// The file: each ticked pupil's line in Windows-1252 (a character it lacks as "?", a pair of
// surrogates as one), ended by CR LF.
TEST_F(DossierImpression, PrintedListFileInWindows1252)
{
    ajoutePlein("DUPONT", "Élodie");
    // Holds U+0141 and U+1F600, which Windows-1252 lacks. The second is a pair of surrogates, so
    // the name is 9 units long in memory but 8 bytes in the file.
    ajoutePlein("\xc5\x81UKASZ \xf0\x9f\x98\x80", "Zo\xc3\xab");
    ajouteVide("MARTIN", "Léo");
    ChoixChamps tout{};
    tout.fill(1);
    // One entry per pupil; MARTIN, last by name, is the one left unticked.
    const Coches coches = {true, true, false}; // in the order of the names
    auto rs = eleves();
    EcritListeImprimee(*rs, tout, &coches);
    const QByteArray fichier = lis("~Liste.txt");

    QStringList attendu;
    // Reads whatever record rs stands on, so the one reader serves the whole loop below.
    const LectureChamp champ = LectureRecordset(*rs);
    // The writer has already walked this recordset, so the loop goes back to the first record
    // itself.
    for (rs->MoveFirst(); !rs->isEOF(); rs->MoveNext())
        if (rs->value(u8s("Nom")).toString() != u8s("MARTIN"))
            attendu << LigneImpressionListe(tout, champ);
    // Makes sure that the expected lines were really built before the file is compared with them.
    ASSERT_EQ(attendu.size(), 2);
    EXPECT_EQ(fichier, lignesAnsi(attendu));
    EXPECT_EQ(fichier.count("\r\n"), 2);
    // The comparison above has LigneImpressionListe behind its expected side. These literal bytes
    // check widths and code page independently of it: 6 letters and 24 blanks make 30 in both
    // columns.
    EXPECT_TRUE(fichier.contains("\tDUPONT" + QByteArray(24, ' ') + "\t\xc9lodie" + QByteArray(24, ' ') + "\t"));
    // The pair counts two in the column's width, as it does in the line.
    EXPECT_TRUE(fichier.contains("\t?UKASZ ?" + QByteArray(21, ' ') + "\tZo\xeb" + QByteArray(27, ' ') + "\t"));
    EXPECT_TRUE(fichier.contains("\tN\xeemes" + QByteArray(25, ' ') + "\t"));
}

// Stored texts written straight as bytes: each column as wide as the line made from the values
// says, every letter kept (U+FEFF, which no code page holds, a "?" even first or alone), the
// blanks at both ends of a trimmed column left out of its width.
TEST_F(DossierImpression, PrintedListBytesAsTheLineOfTheValues)
{
    const QByteArray T("\t");
    // One pupil per case, with a single field set. In A6 "    7" counts as 1 in a column of 10, so
    // 9 blanks follow, then the dots of the missing street. In A9 four blanks count as 0, so the
    // full 50 blanks of the column come after them.
    const struct {
        const char* nom;
        const char* champ;
        const char* valeur;
        QByteArray attendu; // in the file
    } cas[] = {
        {"A1", "Lieu", "A\uFEFFB", T + "A?B" + QByteArray(27, ' ') + T},
        {"A2", "Lieu", "\uFEFF", T + "?" + QByteArray(29, ' ') + T},
        {"A3", "Lieu", "\uFEFF\u0141x", T + "??x" + QByteArray(27, ' ') + T},
        {"A4", "cours", "    AB", T + "    AB" + QByteArray(15, ' ') + T},
        {"A5", "cours", "  AB  ", T + "  AB  " + QByteArray(15, ' ') + T},
        {"A6", "Num_rue", "    7", T + "    7" + QByteArray(9, ' ') + "....."},
        {"A7", "Ville", "   NIORT", T + "   NIORT" + QByteArray(25, ' ') + T},
        {"A8", "Médecin", " \u00c9 ", T + " \xC9 " + QByteArray(29, ' ') + T},
        {"A9", "Contrat", "    ", T + "    " + QByteArray(50, ' ') + T},
    };
    // The names A1 to A9 sort in the order of the table, which lets the loop at the end pair each
    // line with its case by position.
    for (const auto& c : cas)
        base_->execute(u8s("INSERT INTO eleves (Nom, Prénom, Sélection) VALUES (?, 'P', 0)"), {u8s(c.nom)});
    // The column's name cannot be a bound parameter, so it is put into the statement; the value is
    // bound. A2 and A3 need their leading U+FEFF to reach the base, and QString::fromUtf8 would
    // drop it.
    for (const auto& c : cas)
        base_->execute(u8s("UPDATE eleves SET [%1] = ? WHERE Nom = ?").arg(u8s(c.champ)),
                       {plat::fromUtf8(c.valeur), u8s(c.nom)});
    ChoixChamps tout{};
    tout.fill(1);
    auto rs = eleves();
    // No ticks are given, so each pupil of the recordset gets a line.
    EcritListeImprimee(*rs, tout, nullptr);
    // Splitting at the line feed leaves the carriage return on each line; the comparison below
    // adds back only the line feed.
    const QList<QByteArray> lignes = lis("~Liste.txt").split('\n');
    const LectureChamp champ = LectureRecordset(*rs);
    size_t k = 0;
    for (rs->MoveFirst(); !rs->isEOF(); rs->MoveNext(), ++k) {
        // Guards the table: a pupil beyond the nine cases stops the test here instead of reading
        // past its end.
        ASSERT_LT(k, std::size(cas));
        SCOPED_TRACE(cas[k].nom);
        const QByteArray& ligne = lignes[qsizetype(k)];
        // Two checks of one line: the bytes must agree with the line made from the values, and
        // must hold the literal column of the case, so that a mistake common to both ways is still
        // seen.
        EXPECT_EQ(ligne + '\n', lignesAnsi({LigneImpressionListe(tout, champ)}));
        EXPECT_TRUE(ligne.contains(cas[k].attendu)) << ligne.toStdString();
    }
}

// A field the selection lacks reads as absent; any other failure to read one (a pupil deleted
// meanwhile by another program) stops the list with its error, as the other jobs stop.
TEST(LigneImpressionListe, OnlyAFieldTheSelectionLacksIsAbsent)
{
    // Makes a reader whose name field fails with the given error, whose first name is "Léa", and
    // which lacks every other field. It compares with case, so it relies on the line asking for
    // exactly "nom" and "prénom".
    const auto lecture = [](int erreurNom) -> LectureChamp {
        return [erreurNom](const QString& champ) -> QVariant {
            if (champ == u("nom"))
                throw plat::Error(erreurNom);
            if (champ == u("prénom"))
                return u("Léa");
            throw plat::Error(3265);
        };
    };
    const ChoixChamps c = choix({champ::Nom, champ::Prenom});
    // The lacking name prints like an empty one: 28 dots and 2 blanks make its 30, and the line
    // goes on to the next column.
    EXPECT_EQ(LigneImpressionListe(c, lecture(3265)),
              fois(28, '.') + fois(2, ' ') + u("\tLéa") + fois(27, ' ') + u("\t"));
    // Each error must come out with its own number, not be turned into dots or into another error.
    for (const int erreur : {3167, 3021, 3420})
        EXPECT_EQ(errorOf([&] { LigneImpressionListe(c, lecture(erreur)); }), erreur) << erreur;
}

} // namespace
