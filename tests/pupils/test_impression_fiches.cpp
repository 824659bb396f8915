// The pupil sheets, text and RTF, byte for byte; the run of sheets over a
// selection (one pupil, three, the ticked ones); the clean-up of the hand-off
// files.
#include "support/cheminessai.h"
#include "impressionfixture.h"
#include "kernel/document.h"
#include "platform/error.h"
#include "platform/files.h"
#include "platform/textfile.h"
#include "pupils/printing/fiches.h"
#include "pupils/printing/impressionfiches.h"
#include "support/rtfcheck.h"
#include "ui/dialogs.h"
#include "ui/uitest.h"

namespace {

// The trailing space belongs to the line, as the sheets are compared byte for byte.
const QString Tirets = QStringLiteral("------------------------------------------- ");

// Builds the text sheet of the record the recordset stands on. The reader fetches each field by
// name through a reference to rs, so rs must stay open and in place during the call.
QByteArray ficheTexte(db::Recordset& rs)
{
    return feuilleTexte(LectureFiche([&rs](const QString& nom) { return rs.value(nom); }));
}

// The RTF counterpart, reading the same current record through the same kind of reader, so that
// both forms can be compared on identical data.
QByteArray ficheRtf(db::Recordset& rs)
{
    return feuilleRtf(LectureFiche([&rs](const QString& nom) { return rs.value(nom); }));
}

// Adds nothing to the base fixture; it gives these tests their own suite name and starts them
// without the pupils that RunFiches inserts.
class Fiches : public DossierImpression {};

TEST_F(Fiches, TextSheetOfAPupilWithEveryKindOfField)
{
    ecoleComplete();
    ajoutePlein();
    auto rs = eleves();
    // Text sheets carry the values as they are: the braces of "2 rue {B}" stay bare and the policy
    // number holds a single backslash. The school career contains its own line break, so that one
    // entry fills two lines. The double blanks, as after "Infirmière", are part of the expected
    // bytes.
    EXPECT_EQ(ficheTexte(*rs),
              lignesAnsi({
                  u8s("ÉCOLE PUBLIQUE Les Tilleuls"),
                  u8s("1 place de l'église"),
                  u8s("75005 PARIS"),
                  u8s("01 00 00 00 00"),
                  u8s("ecole@paris.fr"),
                  u8s(" "),
                  u8s("Nom : DUPONT    Prénom : Élodie"),
                  u8s("Numéro d'ordre : 12"),
                  u8s("Adresse électronique : elodie@ecole.fr"),
                  u8s("Date d'inscription :01/09/2025"),
                  Tirets,
                  u8s("Sexe :F"),
                  u8s("Nationalité :Française"),
                  u8s("Date de Naissance :12/03/2019"),
                  u8s("Lieu de naissance : Nîmes  ( 75 )"),
                  Tirets,
                  u8s("Responsable :Mme DUPONT Hélène"),
                  u8s("Adresse électronique : helene@x.fr"),
                  u8s("Electeur :Oui"),
                  u8s("Adresse :3 rue des Écoles"),
                  u8s("Le Bourg"),
                  u8s("75005   PARIS"),
                  u8s("Téléphone :01 23 45 67 89"),
                  u8s("Nom du père : DUPONT"),
                  u8s("Frères et soeurs :1 frère"),
                  u8s("Pour contacter le père : 01 02"),
                  u8s("Pour contacter la mère : 01 03"),
                  Tirets,
                  u8s("Urgences : Mme MÈRE    06 00"),
                  u8s("Médecin traitant :Dr Sérieux"),
                  u8s("2 rue {B}"),
                  Tirets,
                  u8s("Est demi-pensionnaire :Oui"),
                  u8s("Prend le Ramassage Scolaire :Non"),
                  u8s("Reste à la garderie du matin :Oui"),
                  u8s("Reste à la garderie du soir :Non"),
                  u8s("Reste à l'étude du soir :Oui"),
                  Tirets,
                  u8s("Classe fréquentée :CP-A"),
                  u8s("Enseignant :ROUX Anne"),
                  u8s("Niveau dans la classe :CP"),
                  u8s("Cursus scolaire : PS\r\nMS"),
                  u8s("Age par rapport au niveau scolaire : Standard"),
                  Tirets,
                  u8s("Assurance :MAIF     - N° de police : A\\12"),
                  Tirets,
                  u8s("Nourrice : Mme Nounou"),
                  u8s("Accompagnateur : grand-mère"),
                  u8s("Profession du père : Boulanger  21"),
                  u8s("Profession de la mère : Infirmière  "),
                  u8s("Observations : voir {dossier}"),
                  u8s("Collation : Goûter"),
                  u8s("Divers 3 : Piscine"),
                  u8s(" "),
                  u8s(" "),
              }));
    // Besides the sheet's own line, the school's address is expected in MailEcole.
    EXPECT_EQ(MailEcole, u8s("ecole@paris.fr"));
}

TEST_F(Fiches, TextSheetOfAPupilWithoutOptionalFieldsAndNoSchoolLabels)
{
    ajouteVide();
    auto rs = eleves();
    // Missing values are treated in three ways. Some rows vanish, such as the place of birth, the
    // father's name and the age. Others keep their label with a filler: dots for a date or a
    // class, "sans" for the telephone, "Inconnue" for the insurance. The two e-mail rows and the
    // second address line leave an empty line behind. Without labels, the five school lines shrink
    // to one holding a blank.
    EXPECT_EQ(ficheTexte(*rs),
              lignesAnsi({
                  u8s(" "),
                  u8s(" "),
                  u8s("Nom : MARTIN    Prénom : Léo"),
                  u8s("Numéro d'ordre : 3"),
                  u8s(""),
                  u8s("Date d'inscription :.........."),
                  Tirets,
                  u8s("Sexe :M"),
                  u8s("Nationalité :Française"),
                  u8s("Date de Naissance :.........."),
                  Tirets,
                  u8s("Responsable :"),
                  u8s(""),
                  u8s("Electeur :Non"),
                  u8s("Adresse :"),
                  u8s(""),
                  u8s("Téléphone :sans"),
                  u8s("Frères et soeurs :sans"),
                  Tirets,
                  u8s("Urgences : "),
                  u8s("Médecin traitant :"),
                  Tirets,
                  u8s("Est demi-pensionnaire :Non"),
                  u8s("Prend le Ramassage Scolaire :Non"),
                  u8s("Reste à la garderie du matin :Non"),
                  u8s("Reste à la garderie du soir :Non"),
                  u8s("Reste à l'étude du soir :Non"),
                  Tirets,
                  u8s("Classe fréquentée :........"),
                  u8s("Enseignant :"),
                  u8s("Niveau dans la classe :"),
                  Tirets,
                  u8s("Assurance :Inconnue"),
                  Tirets,
                  u8s(" "),
                  u8s(" "),
              }));
    EXPECT_TRUE(MailEcole.isEmpty());
}

TEST_F(Fiches, RtfSheetOfAPupilWithEveryKindOfField)
{
    ecoleComplete();
    ajoutePlein();
    auto rs = eleves();
    // This is the body of a sheet alone: the document's head and tail are added by the run.
    // Accents are not uniform and the difference is part of the expected bytes: "église" becomes
    // \'e9glise, while the capital of "Élodie" and some labels such as "Nom du père" stay as plain
    // ANSI bytes. Braces and backslashes in values are escaped, so A\12 is written with two
    // backslashes. The order also differs from the text sheet, with the age before the school
    // career.
    EXPECT_EQ(
        ficheRtf(*rs),
        lignesAnsi({
            u8s(R"(\deflang1036\pard\tx1278\tx3834\tx5964\plain\f6\fs20\b\i ÉCOLE PUBLIQUE Les Tilleuls\par )"),
            u8s(R"(1 place de l'\'e9glise\par )"),
            u8s(R"(75005 PARIS\par )"),
            u8s(R"(01 00 00 00 00\par )"),
            u8s(R"(ecole@paris.fr\par)"),
            u8s(R"(\pard\qc\tx1278\tx3834\tx5964\plain\f5\fs24\b\i\ul Fiche individuelle)"),
            u8s(R"(\plain\f6\fs20\b\i )"),
            u8s(R"(\par \pard\tx1278\tx3834\tx5964\plain\f4\fs20 )"),
            u8s(R"(\par \plain\f6\fs20\b\ul )"),
            u8s(R"(Nom : )"),
            u8s(R"(\plain\f4\fs20  \tab \plain\f4\fs24\b )"),
            u8s(R"(DUPONT)"),
            u8s(R"(\plain\f6\fs20  \tab \plain\f6\fs20\b\ul )"),
            u8s(R"(Pr\'e9nom : )"),
            u8s(R"(\plain\f6\fs20  \plain\f4\fs24\b )"),
            u8s(R"(Élodie)"),
            u8s(R"(\plain\f4\fs20 \par \plain\f5\fs20\i \tab )"),
            u8s(R"(Num\'e9ro d'ordre : )"),
            u8s(R"(\tab \plain\f4\fs20 )"),
            u8s(R"(12)"),
            u8s(R"(\plain\f4\fs20 \par \plain\f5\fs20\i \tab )"),
            u8s(R"(E-mail : )"),
            u8s(R"(\tab \plain\f4\fs20 )"),
            u8s(R"(elodie@ecole.fr)"),
            u8s(R"(\par \plain\f5\fs20\i \tab )"),
            u8s(R"(Date d'inscription :)"),
            u8s(R"(\tab \plain\f4\fs20 )"),
            u8s(R"(01/09/2025)"),
            u8s(R"(\par \tab \plain\f5\fs20\i )"),
            u8s(R"(Sexe :)"),
            u8s(R"(\tab \plain\f4\fs20 )"),
            u8s(R"(F)"),
            u8s(R"(\par \tab \plain\f5\fs20\i )"),
            u8s(R"(Nationalit\'e9 :)"),
            u8s(R"(\tab \plain\f4\fs20 )"),
            u8s(R"(Fran\'e7aise)"),
            u8s(R"(\par \tab \plain\f5\fs20\i Date de Naissance :\plain\f4\fs20 \tab )"),
            u8s(R"(12/03/2019)"),
            u8s(R"(\par \tab \plain\f5\fs20\i Lieu de naissance :\plain\f4\fs20 \tab N\'eemes  ( 75 ))"),
            u8s(R"(\par \par \plain\f6\fs20\b\ul Responsable :\plain\f4\fs24\b \tab)"),
            u8s(R"(Mme DUPONT H\'e9l\'e8ne)"),
            u8s(R"(\plain\f4\fs20 \par \plain\f5\fs20\i \tab )"),
            u8s(R"(E-mail : )"),
            u8s(R"(\tab \plain\f4\fs20 )"),
            u8s(R"(helene@x.fr)"),
            u8s(R"(\plain\f4\fs20 \par \tab \plain\f5\fs20\i Electeur :\tab \plain\f4\fs20 )"),
            u8s(R"(Oui)"),
            u8s(R"(\par \tab \plain\f5\fs20\i Adresse :\tab \plain\f4\fs20 )"),
            u8s(R"(3 rue des Écoles)"),
            u8s(R"(\par \tab \tab Le Bourg)"),
            u8s(R"(\par \tab \tab 75005   PARIS)"),
            u8s(R"(\par \tab \plain\f5\fs20\i T\'e9l\'e9phone :\tab \plain\f4\fs20 )"),
            u8s(R"(01 23 45 67 89)"),
            u8s(R"(\par \tab \plain\f5\fs20\i Fr\'e8res et soeurs :\plain\f4\fs20 \tab )"),
            u8s(R"(1 fr\'e8re)"),
            u8s(R"(\par \tab \plain\f5\fs20\i )"),
            u8s(R"(Nom du père : )"),
            u8s(R"(\tab \plain\f4\fs20 )"),
            u8s(R"(DUPONT)"),
            u8s(R"(\par \tab \plain\f5\fs20\i Pour contacter le p\'e8re : \plain\f4\fs20 \tab )"),
            u8s(R"(01 02)"),
            u8s(R"(\par \tab \plain\f5\fs20\i Pour contacter la m\'e8re : \plain\f4\fs20 \tab )"),
            u8s(R"(01 03)"),
            u8s(R"(\par \tab \plain\f5\fs20\i Urgences :\plain\f4\fs20  \tab  )"),
            u8s(R"(Mme MÈRE    06 00)"),
            u8s(R"(\par \tab \plain\f5\fs20\i M\'e9decin traitant :\plain\f4\fs20 \tab )"),
            u8s(R"(Dr S\'e9rieux)"),
            u8s(R"( \par \tab \tab 2 rue \{B\})"),
            u8s(R"(\par \par \plain\f6\fs20\i Est demi-pensionnaire :\tab \plain\f4\fs20 )"),
            u8s(R"(Oui)"),
            u8s(R"(\par \plain\f6\fs20\i Prend le Ramassage Scolaire :\tab \plain\f4\fs20 )"),
            u8s(R"(Non)"),
            u8s(R"(\par \plain\f6\fs20\i Reste \'e0 la garderie du matin :\tab \plain\f4\fs20 )"),
            u8s(R"(Oui)"),
            u8s(R"(\par \plain\f6\fs20\i Reste \'e0 la garderie du soir :\tab \plain\f4\fs20 )"),
            u8s(R"(Non)"),
            u8s(R"(\par \plain\f6\fs20\i Reste à l'étude du soir :\tab \plain\f4\fs20 )"),
            u8s(R"(Oui)"),
            u8s(R"(\par \par \plain\f5\fs20\b Classe fr\'e9quent\'e9e :\tab \plain\f4\fs20 )"),
            u8s(R"(CP-A)"),
            u8s(R"(\par \plain\f5\fs20\b Enseignant :\tab \tab \plain\f4\fs20 )"),
            u8s(R"(ROUX Anne)"),
            u8s(R"(\par \plain\f5\fs20\b Niveau dans la classe :\plain\f4\fs20 \tab )"),
            u8s(R"(CP)"),
            u8s(R"(\par \plain\f5\fs20\b Age par rapport au niveau : \plain\f4\fs20 \tab )"),
            u8s(R"(Standard)"),
            u8s("\\par \\plain\\f5\\fs20\\b Cursus scolaire : \\tab "
                "\\plain\\f4\\fs20 PS\r\nMS"),
            u8s(R"(\par \par \pard\qc\tx1278\tx3834\tx5964\plain\f4\fs20 ------------------------------------------- )"),
            u8s(R"(\par \par \pard\tx1278\tx3834\tx5964\plain\f5\fs20\i Assurance :\plain\f5\fs20 )"),
            u8s(R"(MAIF    \plain\f5\fs20\i  - N\'b0 de police :\plain\f5\fs20  A\\12)"),
            u8s(R"(\par \plain\f4\fs20  \par \plain\f5\fs20\i Nourrice : \tab \tab \plain\f4\fs20 Mme Nounou)"),
            u8s(R"(\par \plain\f5\fs20\i Accompagnateur : \plain\f4\fs20 \tab grand-m\'e8re)"),
            u8s(R"(\par \plain\f5\fs20\i profession du père : \plain\f4\fs20 \tab Boulanger  21)"),
            u8s(R"(\par \plain\f5\fs20\i profession de la mère : \plain\f4\fs20 \tab Infirmi\'e8re  )"),
            u8s(R"(\par \plain\f5\fs20\i Observations : \plain\f4\fs20 \tab voir \{dossier\}\par )"),
            u8s(R"(\par \plain\f5\fs20\i Collation : \plain\f4\fs20 \tab Go\'fbter)"),
            u8s(R"(\par \plain\f5\fs20\i Divers 3 : \plain\f4\fs20 \tab Piscine)"),
        }));
    EXPECT_EQ(MailEcole, u8s("ecole@paris.fr"));
}

TEST_F(Fiches, RtfSheetOfAPupilWithoutOptionalFieldsAndNoSchoolLabels)
{
    ajouteVide();
    auto rs = eleves();
    // Each empty string stands for a line that is still written, with just its line end: an empty
    // value, or an e-mail row that was left out. Unlike the text sheet, the RTF one keeps the age
    // row here, with "Non calculé" as its value.
    EXPECT_EQ(
        ficheRtf(*rs),
        lignesAnsi({
            u8s(R"(\deflang1036\pard\tx1278\tx3834\tx5964\plain\f6\fs20\b\i  \par )"),
            u8s(R"(\pard\qc\tx1278\tx3834\tx5964\plain\f5\fs24\b\i\ul Fiche individuelle)"),
            u8s(R"(\plain\f6\fs20\b\i )"),
            u8s(R"(\par \pard\tx1278\tx3834\tx5964\plain\f4\fs20 )"),
            u8s(R"(\par \plain\f6\fs20\b\ul )"),
            u8s(R"(Nom : )"),
            u8s(R"(\plain\f4\fs20  \tab \plain\f4\fs24\b )"),
            u8s(R"(MARTIN)"),
            u8s(R"(\plain\f6\fs20  \tab \plain\f6\fs20\b\ul )"),
            u8s(R"(Pr\'e9nom : )"),
            u8s(R"(\plain\f6\fs20  \plain\f4\fs24\b )"),
            u8s(R"(L\'e9o)"),
            u8s(R"(\plain\f4\fs20 \par \plain\f5\fs20\i \tab )"),
            u8s(R"(Num\'e9ro d'ordre : )"),
            u8s(R"(\tab \plain\f4\fs20 )"),
            u8s(R"(3)"),
            u8s(R"()"),
            u8s(R"(\par \plain\f5\fs20\i \tab )"),
            u8s(R"(Date d'inscription :)"),
            u8s(R"(\tab \plain\f4\fs20 )"),
            u8s(R"(..........)"),
            u8s(R"(\par \tab \plain\f5\fs20\i )"),
            u8s(R"(Sexe :)"),
            u8s(R"(\tab \plain\f4\fs20 )"),
            u8s(R"(M)"),
            u8s(R"(\par \tab \plain\f5\fs20\i )"),
            u8s(R"(Nationalit\'e9 :)"),
            u8s(R"(\tab \plain\f4\fs20 )"),
            u8s(R"(Fran\'e7aise)"),
            u8s(R"(\par \tab \plain\f5\fs20\i Date de Naissance :\plain\f4\fs20 \tab )"),
            u8s(R"(..........)"),
            u8s(R"(\par \par \plain\f6\fs20\b\ul Responsable :\plain\f4\fs24\b \tab)"),
            u8s(R"()"),
            u8s(R"()"),
            u8s(R"(\plain\f4\fs20 \par \tab \plain\f5\fs20\i Electeur :\tab \plain\f4\fs20 )"),
            u8s(R"(Non)"),
            u8s(R"(\par \tab \plain\f5\fs20\i Adresse :\tab \plain\f4\fs20 )"),
            u8s(R"()"),
            u8s(R"(\par \tab \tab )"),
            u8s(R"(\par \tab \plain\f5\fs20\i T\'e9l\'e9phone :\tab \plain\f4\fs20 )"),
            u8s(R"(sans)"),
            u8s(R"(\par \tab \plain\f5\fs20\i Fr\'e8res et soeurs :\plain\f4\fs20 \tab )"),
            u8s(R"(sans)"),
            u8s(R"(\par \tab \plain\f5\fs20\i Urgences :\plain\f4\fs20  \tab  )"),
            u8s(R"()"),
            u8s(R"(\par \tab \plain\f5\fs20\i M\'e9decin traitant :\plain\f4\fs20 \tab )"),
            u8s(R"()"),
            u8s(R"(\par \par \plain\f6\fs20\i Est demi-pensionnaire :\tab \plain\f4\fs20 )"),
            u8s(R"(Non)"),
            u8s(R"(\par \plain\f6\fs20\i Prend le Ramassage Scolaire :\tab \plain\f4\fs20 )"),
            u8s(R"(Non)"),
            u8s(R"(\par \plain\f6\fs20\i Reste \'e0 la garderie du matin :\tab \plain\f4\fs20 )"),
            u8s(R"(Non)"),
            u8s(R"(\par \plain\f6\fs20\i Reste \'e0 la garderie du soir :\tab \plain\f4\fs20 )"),
            u8s(R"(Non)"),
            u8s(R"(\par \plain\f6\fs20\i Reste à l'étude du soir :\tab \plain\f4\fs20 )"),
            u8s(R"(Non)"),
            u8s(R"(\par \par \plain\f5\fs20\b Classe fr\'e9quent\'e9e :\tab \plain\f4\fs20 )"),
            u8s(R"(........)"),
            u8s(R"(\par \plain\f5\fs20\b Enseignant :\tab \tab \plain\f4\fs20 )"),
            u8s(R"()"),
            u8s(R"(\par \plain\f5\fs20\b Niveau dans la classe :\plain\f4\fs20 \tab )"),
            u8s(R"()"),
            u8s(R"(\par \plain\f5\fs20\b Age par rapport au niveau : \plain\f4\fs20 \tab )"),
            u8s(R"(Non calcul\'e9)"),
            u8s(R"(\par \par \pard\qc\tx1278\tx3834\tx5964\plain\f4\fs20 ------------------------------------------- )"),
            u8s(R"(\par \par \pard\tx1278\tx3834\tx5964\plain\f5\fs20\i Assurance :\plain\f5\fs20 )"),
            u8s(R"(Inconnue)"),
        }));
    // Without school labels there is no address, so MailEcole must be empty too.
    EXPECT_TRUE(MailEcole.isEmpty());
}

// The place of birth and its département, in both sheets.
// enrolpad's sheets: perlin2001's without the e-mail rows, the empty ones included; the rest
// byte for byte, a Null elector read "Non" and the braces escaped as in perlin2001's.
TEST_F(Fiches, EnrolpadSheetsLeaveOutTheEmailRows)
{
    ecoleComplete();
    ajoutePlein();
    ajouteVide();
    // Only MARTIN's elector field becomes Null, so DUPONT still covers the "Oui" case.
    base_->execute(u8s("UPDATE eleves SET électeur = NULL WHERE Nom = 'MARTIN'"));
    // perlin2001's document without `n` lines from the one `apres` lines after each line `repere`.
    const auto sans = [](const QByteArray& doc, const char* repere, int apres, int n) {
        // Splitting on the line feed leaves the carriage return at the end of each line, which is
        // why the searched line gets one too. The match is on the whole line, not on a part of it.
        QList<QByteArray> l = doc.split('\n');
        const QByteArray cherche = plat::toAnsi(u8s(repere)) + '\r';
        // Walks from the end, so that a removal shifts only lines after the block and the indexes
        // still to visit remain right.
        for (qsizetype i = l.size() - 1; i >= 0; --i)
            if (l[i] == cherche)
                l.remove(i + apres, n);
        return l.join('\n');
    };
    auto rs = eleves();
    // Makes a new reader for each sheet. It refers to rs itself, so after MoveNext() the same call
    // reads the next pupil.
    const auto lecture = [&rs] { return LectureFiche([&rs](const QString& nom) { return rs->value(nom); }); };
    SCOPED_TRACE("DUPONT");
    const QByteArray rtfPlein = feuilleRtf(lecture());
    // The last argument set to false leaves out the e-mail rows. In RTF such a row takes four
    // lines: the formatting before the label, the label, the formatting after it and the address.
    // Starting at -1 and removing 4 takes out exactly that group, for the pupil and for the
    // responsible person.
    EXPECT_EQ(feuilleRtf(lecture(), QStringLiteral("e.rtf"), false), sans(rtfPlein, "E-mail : ", -1, 4));
    // Makes sure the full sheet does hold both rows; otherwise the comparison above could pass
    // with nothing removed.
    EXPECT_EQ(rtfPlein.count("E-mail : "), 2);
    // In the text sheet label and address share one line, so offset 0 and count 1 remove the
    // matched line itself, once for each address.
    EXPECT_EQ(feuilleTexte(lecture(), QStringLiteral("e.txt"), false),
              sans(sans(feuilleTexte(lecture()), "Adresse électronique : elodie@ecole.fr", 0, 1),
                   "Adresse électronique : helene@x.fr", 0, 1));

    rs->MoveNext();
    SCOPED_TRACE("MARTIN");
    const QByteArray texte = feuilleTexte(lecture(), QStringLiteral("e.txt"), false);
    // MARTIN has no address, so there is no label to search for. The empty line left in place of
    // each row is found from the line before it, hence offset 1.
    EXPECT_EQ(texte, sans(sans(feuilleTexte(lecture()), "Numéro d'ordre : 3", 1, 1), "Responsable :", 1, 1));
    // Shows the join: the elector row follows the responsible person directly, and the Null is
    // printed as "Non".
    EXPECT_TRUE(texte.contains(plat::toAnsi(u8s("Responsable :\r\nElecteur :Non\r\n"))));
    const QByteArray rtf = feuilleRtf(lecture(), QStringLiteral("e.rtf"), false);
    // The date row comes straight after the order number, without the empty line that the full
    // sheet has there.
    EXPECT_TRUE(rtf.contains("\\tab \\plain\\f4\\fs20 \r\n3\r\n\\par \\plain\\f5\\fs20\\i \\tab \r\n"));
    // One empty line remains after the responsible person: it is that person's own missing name,
    // not the e-mail row.
    EXPECT_TRUE(rtf.contains("\\plain\\f4\\fs24\\b \\tab\r\n\r\n\\plain\\f4\\fs20 \\par \\tab \\plain\\f5\\fs20\\i "
                             "Electeur :\\tab \\plain\\f4\\fs20 \r\nNon\r\n"));
    // Each empty line is a carriage return and a line feed, so two of them make the 4 bytes of
    // difference.
    EXPECT_EQ(rtf.size() + 4, feuilleRtf(lecture()).size()); // two empty lines fewer

    // The run of the selection under enrolpad's writers.
    EcritFiches(*rs, FormeImpression::Rtf, nullptr, EcrivainsFiche{false});
    // The flag must also reach the sheets written through the run. The null tick list takes every
    // pupil, so both DUPONT's and MARTIN's sheets are in this document.
    const QByteArray run = lis("~Liste.rtf");
    EXPECT_TRUE(RtfBienForme(run));
    EXPECT_FALSE(run.contains("E-mail"));
    // DUPONT's observations prove that the sheet was written and that its braces are still
    // escaped, without which the document would not be well formed.
    EXPECT_TRUE(run.contains("voir \\{dossier\\}"));
    EcritFiches(*rs, FormeImpression::Texte, nullptr, EcrivainsFiche{false});
    // The search leaves out the initial "é": the file is in ANSI while the literal here is UTF-8,
    // so the whole word would not be found even if it were there.
    EXPECT_FALSE(lis("~Liste.txt").contains("lectronique"));
}

TEST_F(Fiches, PlaceOfBirthAndDepartement)
{
    // The département is printed in parentheses when it is neither 0 nor Null, even for 999. An
    // empty place or "n.c." drops the whole entry, although the département is 75.
    const struct {
        const char* lieu;
        QVariant departement;
        const char* texte; // "" when the entry is left out
        const char* rtf;
    } cas[] = {
        {"Nîmes", 0, "Lieu de naissance : Nîmes", R"(\tab N\'eemes)"},
        {"Nîmes", QVariant(), "Lieu de naissance : Nîmes", R"(\tab N\'eemes)"},
        {"Alger", 999, "Lieu de naissance : Alger  ( 999 )", R"(\tab Alger  ( 999 ))"},
        {"n.c.", 75, "", ""},
        {"", 75, "", ""},
    };
    ajouteVide();
    for (const auto& c : cas) {
        // No WHERE is needed, as the table holds the single pupil added above.
        base_->execute(u8s("UPDATE eleves SET Lieu = ?, département = ?"), {u8s(c.lieu), c.departement});
        // Opened again for each case, so that the sheets are made from the values just written.
        auto rs = eleves();
        // The sheets are ANSI bytes; they are converted back so that the accented places can be
        // searched as ordinary strings.
        const QString texte = plat::fromAnsi(ficheTexte(*rs));
        const QString rtf = plat::fromAnsi(ficheRtf(*rs));
        if (*c.texte) {
            // The line end is part of the search: it proves that nothing follows the place, so
            // "Nîmes  ( 0 )" would fail the first case.
            EXPECT_TRUE(texte.contains(u8s(c.texte) + QStringLiteral("\r\n"))) << c.lieu;
            EXPECT_TRUE(rtf.contains(u8s(c.rtf) + QStringLiteral("\r\n"))) << c.lieu;
        } else {
            // The label itself must be gone, not only its value.
            EXPECT_FALSE(texte.contains(QStringLiteral("Lieu de naissance"))) << c.lieu;
            EXPECT_FALSE(rtf.contains(QStringLiteral("Lieu de naissance"))) << c.lieu;
        }
    }
}

// Three pupils whose names are in alphabetical order as well as in order of insertion: a full
// sheet, a nearly empty one, then a full one. The middle one differs from its neighbours, so a
// wrong choice or order shows in the bytes.
class RunFiches : public DossierImpression {
protected:
    void SetUp() override
    {
        DossierImpression::SetUp();
        ecoleComplete();
        ajoutePlein("ALBERT", "Anne");
        ajouteVide("BRUN", "Bob");
        ajoutePlein("CLEMENT", "Zoé");
    }
    // Gives the expected sheet of one pupil, made outside the run from a recordset of its own. The
    // tests assemble these pieces and compare the result with the file, without moving the
    // recordset the run uses.
    QByteArray feuille(const char* nom, FormeImpression forme)
    {
        const auto rs = base_->openRecordset(u8s("select * from eleves where Nom = ?"), {u8s(nom)});
        return forme == FormeImpression::Rtf ? ficheRtf(*rs) : ficheTexte(*rs);
    }
};

TEST_F(RunFiches, RtfOneDocumentWithAPageBetweenSheets)
{
    // The head, the tail and the page break come from the document class itself, so these tests
    // check how the run puts the pieces together, not what they contain.
    const QByteArray tete = lignesAnsi(DocumentRtf::EnteteStandard());
    const QByteArray queue = lignesAnsi({DocumentRtf::QueueStandard()});
    const QByteArray saut = lignesAnsi({DocumentRtf::Saut()});
    const auto a = feuille("ALBERT", FormeImpression::Rtf);
    const auto b = feuille("BRUN", FormeImpression::Rtf);
    const auto c = feuille("CLEMENT", FormeImpression::Rtf);

    auto rs = eleves();
    // The name returned is in lower case and the file is read below as "~Liste.rtf": both
    // spellings reach the same file.
    EXPECT_EQ(EcritFiches(*rs, FormeImpression::Rtf, nullptr), QStringLiteral("~liste.rtf"));
    const QByteArray trois = lis("~Liste.rtf");
    // The break stands between sheets, not after each one: three sheets need two breaks and the
    // tail follows the last sheet directly.
    EXPECT_EQ(trois, tete + a + saut + b + saut + c + queue);
    EXPECT_EQ(trois.count("\\page "), 2);
    EXPECT_TRUE(RtfBienForme(trois));

    // One flag for each pupil, in the order of the recordset: true, false, true keeps ALBERT and
    // CLEMENT.
    const Coches premierEtTroisieme = {true, false, true};
    EcritFiches(*rs, FormeImpression::Rtf, &premierEtTroisieme);
    // Leaving out BRUN must leave one break, not two. The same recordset serves again without
    // being moved back here, so the run has to begin at the first pupil by itself, and each run
    // replaces the former document.
    EXPECT_EQ(lis("~Liste.rtf"), tete + a + saut + c + queue);

    // A tick list shorter than the selection: the pupils past its end are not
    // ticked.
    const Coches deuxieme = {false, true};
    EcritFiches(*rs, FormeImpression::Rtf, &deuxieme);
    // The flags are false for ALBERT, true for BRUN and absent for CLEMENT. A single sheet is
    // left, so there is no break, neither for the pupil skipped before it nor for the one after
    // it.
    EXPECT_EQ(lis("~Liste.rtf"), tete + b + queue);

    // An empty tick list is not the same as none: a null pointer takes every pupil, an empty list
    // takes nobody.
    const Coches aucune;
    EcritFiches(*rs, FormeImpression::Rtf, &aucune);
    EXPECT_EQ(lis("~Liste.rtf"), tete + queue);
    // Head and tail alone must still make a well-formed document, as it is written even when it
    // has no sheet.
    EXPECT_TRUE(RtfBienForme(lis("~Liste.rtf")));
}

TEST_F(RunFiches, TextSheetsOneAfterTheOther)
{
    const auto a = feuille("ALBERT", FormeImpression::Texte);
    const auto b = feuille("BRUN", FormeImpression::Texte);
    const auto c = feuille("CLEMENT", FormeImpression::Texte);
    auto rs = eleves();
    EXPECT_EQ(EcritFiches(*rs, FormeImpression::Texte, nullptr), QStringLiteral("~liste.txt"));
    // The text document is the sheets end to end, with no head, no tail and no separator.
    EXPECT_EQ(lis("~Liste.txt"), a + b + c);
    // No form feed marks the pages, unlike the \page of the RTF document.
    EXPECT_FALSE(lis("~Liste.txt").contains('\f'));
    EXPECT_FALSE(lis("~Liste.txt").contains("\\par"));

    // As many sheets appended one by one: the same bytes.
    plat::kill(CheminEssai(DossierDonnees + QStringLiteral("~liste.txt")));
    // AjouteFicheTexte() adds to the end of the document, so the one left by the run had to be
    // deleted first, or the sheets would follow it. MoveFirst() is needed because the run has
    // already gone through the recordset.
    for (rs->MoveFirst(); !rs->isEOF(); rs->MoveNext())
        AjouteFicheTexte(LectureFiche([&rs](const QString& nom) { return rs->value(nom); }));
    EXPECT_EQ(lis("~Liste.txt"), a + b + c);

    // No pupil ticked: an empty document all the same, for the word processor to
    // open.
    const Coches aucune;
    EcritFiches(*rs, FormeImpression::Texte, &aucune);
    // The sheets of the earlier calls must be gone too: the run starts its document afresh even
    // when it has nothing to write.
    EXPECT_EQ(lis("~Liste.txt"), QByteArray());
}

TEST_F(RunFiches, OneSheetAloneIsTheSheetOfTheRun)
{
    // A selection reduced to one pupil, to compare the general run with the routine that prints a
    // single sheet.
    const auto rs = base_->openRecordset(u8s("select * from eleves where Nom = 'CLEMENT'"));
    EcritFiches(*rs, FormeImpression::Rtf, nullptr);
    const QByteArray run = lis("~Liste.rtf");
    EXPECT_EQ(run.count("\\page "), 0);
    // The single-sheet routine receives just a reader of the current record and cannot move the
    // recordset, so it is put back on the pupil after the run.
    rs->MoveFirst();
    EditeFicheRtfSeule(LectureFiche([&rs](const QString& nom) { return rs->value(nom); }));
    // The same file is written over with the same bytes; had the sheet been added to the former
    // document, the content would be double.
    EXPECT_EQ(lis("~Liste.rtf"), run);
    // Fixes the content itself, as the two routines could otherwise agree on a wrong document.
    EXPECT_EQ(run,
              lignesAnsi(DocumentRtf::EnteteStandard()) + feuille("CLEMENT", FormeImpression::Rtf)
                  + lignesAnsi({DocumentRtf::QueueStandard()}));
    EXPECT_TRUE(RtfBienForme(run));
}

TEST_F(RunFiches, ADocumentThatCannotBeWrittenKeepsTheFormerOne)
{
    // A folder of the document's name: the document cannot take its place.
    root_.writeFile(DossierDonnees + QStringLiteral("~liste.rtf\\ancien"), "ancien");
    auto rs = eleves();
    // The failure must reach the caller as an exception, since no document was produced for the
    // word processor.
    EXPECT_THROW(EcritFiches(*rs, FormeImpression::Rtf, nullptr), plat::Error);
    // What stood under the document's name is still there with its content: the attempt did not
    // clear the place beforehand.
    EXPECT_EQ(lis("~liste.rtf\\ancien"), QByteArray("ancien"));
}

TEST_F(RunFiches, CleanUpDeletesOnlyTheTwoDocumentsOfTheDataFolder)
{
    EffaceSortiesImpression(); // none there: nothing to do
    // Written in capitals on purpose: the clean-up must find the document whatever the case of its
    // name.
    root_.writeFile(DossierDonnees + QStringLiteral("~LISTE.TXT"), "t");
    // Two files that must survive: one with a similar name in the same folder, and one with the
    // document's exact name in another folder.
    root_.writeFile(DossierDonnees + QStringLiteral("~texte.rtf"), "m");
    root_.writeFile(QStringLiteral("C:\\autre\\~liste.rtf"), "a");
    EffaceSortiesImpression();
    EXPECT_FALSE(plat::fileExists(DossierDonnees + QStringLiteral("~liste.txt")));
    EXPECT_TRUE(plat::fileExists(DossierDonnees + QStringLiteral("~texte.rtf")));
    EXPECT_TRUE(plat::fileExists(QStringLiteral("C:\\autre\\~liste.rtf")));
    // Second pass with the RTF document alone: the absence of the text one must not stop the
    // clean-up.
    root_.writeFile(DossierDonnees + QStringLiteral("~liste.rtf"), "r");
    EffaceSortiesImpression();
    EXPECT_FALSE(plat::fileExists(DossierDonnees + QStringLiteral("~liste.rtf")));
}

TEST_F(RunFiches, TheQuestionChoosesTheForm)
{
    // The application object must exist before any dialog is used.
    ensureApp();
    // Scripted dialogs stand in for the real ones while this object lives, so the question gets
    // its answer without a user.
    ui::ScopedScriptedDialogs boites;
    // Each answer is queued before the question that uses it: yes gives RTF, no gives plain text.
    boites->answer(ui::vbYes);
    EXPECT_EQ(DemandeFormeImpression(), FormeImpression::Rtf);
    boites->answer(ui::vbNo);
    EXPECT_EQ(DemandeFormeImpression(), FormeImpression::Texte);
    // Stops the test here if a question is missing, before first() is called on a list that could
    // be empty.
    ASSERT_EQ(boites->transcript().size(), 2);
    // The transcript puts title, text and answer on one line, which is why the line breaks of the
    // message appear as a backslash followed by n. The irregular spaces and spellings belong to
    // the expected text.
    EXPECT_EQ(boites->transcript().first(),
              u8s("MSGBOX Choix du type d'impression |   Si votre traitement de "
                  "texte accepte le format RTF (comme "
                  "Works© pour Windows©, Word©, Ami Pro© WordPro©, WorPad© de "
                  "Windows 95©, cliquez sur OUI afin de "
                  "bénéficier des enrichissements de page, gras, italique ou "
                  "autres... WordPad© ne permet pas le saut "
                  "de page.\\n\\n  Sinon, comme pour Write©, choisissez NON, "
                  "Votre page sera imprimée en mode texte, "
                  "sans enrichissements. -> yes"));
}

} // namespace
