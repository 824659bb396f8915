// The consistency passes of the pupils' file on small tables, answered through the scripted
// input boxes, and the start of the survey program.
#include "support/baseessai.h"
#include "support/cheminessai.h"
#include "db/database.h"
#include "kernel/globals.h"
#include "maintenance/coherence.h"
#include "maintenance/enseignants.h"
#include "platform/error.h"
#include "platform/files.h"
#include "support/errorof.h"
#include "support/testroot.h"
#include "ui/dialogs.h"
#include <QDir>
#include <gtest/gtest.h>

namespace {

// Runs the pupils' consistency passes, and the start of the survey program, against a database and
// a teacher list built afresh for each test under a temporary root. A test fills the eleves table,
// writes the teacher file if it needs one, queues the answers to the coming boxes, calls the pass,
// then compares the stored fields and the dialog transcript with what it expects. The answers have
// to be queued before the call, because the pass runs through its boxes without handing control
// back. The folders reach the passes through globals, so the fixture sets them first.
const QString Donnees = QStringLiteral("C:\\Perlinor\\datas\\");

// The literals hold accented UTF-8 text, in field names as well as in values, so they go through
// fromUtf8 and not through a Latin-1 conversion that would spoil a name such as Prénom.
QString u(const char* s)
{
    return QString::fromUtf8(s);
}

// Absent from the database, as a Null is.
const QVariant Null;

// Holds the root, the scripted dialogs and the pupils' database of one test. GoogleTest makes a
// new object for each test, so no row, answer or transcript passes from one to the next.
class Coherence : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The passes take no arguments: these two globals tell them where the data and the
        // programs are, and they must name the same folder as the database made below.
        DossierDonnees = Donnees;
        DossierProgramme = QStringLiteral("C:\\Perlinor\\");
        // The folder has to exist before the database file can be created in it.
        QDir().mkpath(root_.native(Donnees));
        base_ = BaseEssai(Donnees + QStringLiteral("eleves2000.mdb"),
                                     db::schema::database(QStringLiteral("eleves2000")));
    }
    void TearDown() override
    {
        // The test of the lost database empties base_ itself, so the pointer may be null here.
        if (base_)
            base_->close();
    }
    // One pupil: name, first name and the fields given (Sélection 0 unless given).
    void ajoute(const char* nom, const char* prenom, const QList<std::pair<const char*, QVariant>>& champs)
    {
        // The three lists grow in step, so that column, marker and value share an index. One extra
        // field, Nationalité, gives "INSERT INTO eleves (Nom,Prénom,Nationalité) VALUES (?,?,?)"
        // with three values.
        QStringList noms{QStringLiteral("Nom"), u("Prénom")};
        QStringList marques{QStringLiteral("?"), QStringLiteral("?")};
        QVariantList valeurs{u(nom), u(prenom)};
        for (const auto& [champ, valeur] : champs) {
            noms << u(champ);
            marques << QStringLiteral("?");
            valeurs << valeur;
        }
        // Markers can stand for values but not for column names, so the names are joined into the
        // SQL text itself and must be spelt as the table spells them.
        base_->execute(QStringLiteral("INSERT INTO eleves (%1) VALUES (%2)")
                           .arg(noms.join(QLatin1Char(',')), marques.join(QLatin1Char(','))),
                       valeurs);
    }
    // Removes the rows and keeps the table, for the tests that replay a pass once per case on a
    // single pupil.
    void vide() { base_->execute(QStringLiteral("DELETE FROM eleves")); }
    // Reads the first row with this name and first name, so a pair must be unique within a test:
    // the tables of cases keep one name and vary the first name.
    QVariant champ(const char* nom, const char* prenom, const char* champ)
    {
        auto rs = base_->openRecordset(QStringLiteral("SELECT * FROM eleves WHERE Nom = ? AND Prénom = ?"),
                                       {u(nom), u(prenom)});
        // A missing row gives the text "<absent>", which keeps it apart from a row whose field is
        // Null.
        return rs->isEOF() ? QVariant(QStringLiteral("<absent>")) : rs->value(u(champ));
    }
    // Writes the records end to end, replacing the file. The order matters: a teacher's number in
    // the questions is the place of the record, counted from 1.
    void liste(const QList<FicheEnseignant>& fiches)
    {
        QByteArray octets;
        for (const FicheEnseignant& f : fiches)
            octets += f.write();
        root_.writeFile(Donnees + QStringLiteral("listens2.ini"), octets);
    }
    // Each box takes the next answer in order, so an answer meant to be refused must be followed
    // by the one given when the question returns.
    void reponses(const QStringList& r)
    {
        for (const QString& s : r)
            d_->input(s);
    }
    // The input boxes shown, and nothing left unanswered.
    QStringList boites()
    {
        // Message boxes are left out of the list, so a test that expects one reads the transcript
        // itself. An answer still queued fails the test here, which shows a pass that asked less
        // than expected.
        QStringList b;
        for (const QString& l : d_->transcript())
            if (l.startsWith(QStringLiteral("INPUTBOX ")))
                b << l;
        EXPECT_TRUE(d_->unused().isEmpty()) << qPrintable(d_->unused().join(QLatin1Char('\n')));
        return b;
    }

    // Members are destroyed in reverse order: the database is released first, then the dialogs,
    // and the root with its files last.
    TestRoot root_;
    ui::ScopedScriptedDialogs d_;
    std::shared_ptr<db::Database> base_;
};

// %1 is the nationality as stored, %2 the pupil and %3 the answer typed. The doubled backslash is
// meant: the transcript shows a line break as a backslash and an n, which keeps each box on one
// line.
const QString QuestionNationalite =
    u("INPUTBOX Libellé de la Nationalité | La nationalité %1 de %2 n'est pas référencée correctement.\\nVeuillez "
      "choisir ci-dessous celle qui correspond en entrant le numéro correspondant.\\n  1 - Française\\n  2 - "
      "Algérienne\\n  3 - Marocaine\\n  4 - Tunisienne\\n  5 - Autres d'Afrique\\n  6 - Espagnole\\n  7 - "
      "Portugaise\\n  8 - Italienne\\n  9 - Autres de l'Union Européenne\\n 10 - Turque\\n 11 - Cambodgienne, "
      "Laotienne, Vietnamienne\\n 12 - Autres |  -> %3");

// All the cases go through a single walk of the pass, so the number of questions is checked as
// well as each stored result.
TEST_F(Coherence, NationalitiesRecognisedAreLeftAsTheyStand)
{
    struct Cas {
        const char* prenom;
        QVariant nationalite;
        QVariant attendue; // after the answer 12 to every question
    };
    // Where the expected value differs from the stored one, answer 12 has put "(4)-" before the
    // trimmed text. "(5)-Belge" shows that a bracketed number is not enough to be recognised: it
    // is treated as plain text and gets a second prefix.
    const Cas cas[] = {
        {"A", u("FRANÇAISE"), u("FRANÇAISE")},
        {"B", u(" française  "), u(" française  ")}, // not rewritten: its blanks stay
        {"C", u("Français"), u("Français")},
        {"D", u("FRANCAISE"), u("(4)-FRANCAISE")},   // the cedilla missing
        {"E", u("Algérienne"), u("Algérienne")},
        {"F", u("ALGÉRIENNE"), u("(4)-ALGÉRIENNE")}, // only French takes any capitals
        {"G", u("Algerienne"), u("(4)-Algerienne")},
        {"H", u(" Turque "), u(" Turque ")},
        {"I", u("(3)laotienne"), u("(3)laotienne")}, // "(3)" followed by anything
        {"J", u("(2)-Belge"), u("(2)-Belge")},
        {"K", u("(5)-Belge"), u("(4)-(5)-Belge")},
        {"L", u(""), u("(4)-")},
        {"M", Null, u("(4)-")},
        {"N", u("  Belge "), u("(4)-Belge")},
    };
    int questions = 0;
    for (const Cas& c : cas) {
        ajoute("DUPONT", c.prenom, {{"Nationalité", c.nationalite}});
        // A changed value means a question was asked. That holds for D, F, G, K, L, M and N, so
        // seven answers are queued.
        if (c.attendue != c.nationalite)
            ++questions;
    }
    // Struck off: never asked.
    ajoute("RAYE", "Jean", {{"Nationalité", u("Belge")}, {"Sélection", 2}});
    for (int i = 0; i < questions; ++i)
        d_->input(QStringLiteral("12"));
    CoherenceNationalite();
    const QStringList b = boites();
    EXPECT_EQ(b.size(), questions);
    for (const Cas& c : cas)
        EXPECT_EQ(champ("DUPONT", c.prenom, "Nationalité"), c.attendue) << c.prenom;
    EXPECT_EQ(champ("RAYE", "Jean", "Nationalité"), u("Belge"));
    // Null, then empty, come first in the walk: nothing between "La nationalité " and " de ".
    EXPECT_EQ(b.first(), QuestionNationalite.arg(QString(), u("DUPONT M"), QStringLiteral("12")))
        << qPrintable(b.first());
}

// Replays the pass on one pupil per case. In each list the answers before the last are refused and
// the last one ends the questions.
TEST_F(Coherence, NationalityAnswersTakenAndAskedAgain)
{
    struct Cas {
        const char* stockee;
        QStringList reponses;
        const char* attendue;
    };
    // Two checks are at work. Whether an answer is accepted depends on its numeric value: 0, 13
    // and -2 are refused, 12.9 is taken. The category depends on the text exactly as typed, so "5"
    // gives "(1)-Belge" while "05" and "5.0" leave "Belge". Answers 1, 2 and 10 replace the
    // nationality by the name of the category; 5, 9, 11 and 12 put (1) to (4) before the old text.
    const Cas cas[] = {
        {"Belge", {"0", "13", "-2", "abc", "", "1"}, "Française"}, // "" is Cancel too
        {"Belge", {"2"}, "Algérienne"},
        {"Belge", {"10"}, "Turque"},
        {" Belge ", {"5"}, "(1)-Belge"},
        {"Belge", {"9"}, "(2)-Belge"},
        {"Laotienne", {"11"}, "(3)-Laotienne"},
        {"Belge", {"12"}, "(4)-Belge"},
        {" Belge ", {"05"}, "Belge"}, // accepted, but no category: the old text, trimmed
        {"Belge", {" 5"}, "Belge"},
        {"Belge", {"5.0"}, "Belge"},
        {"Belge", {"12.9"}, "Belge"},
        {"Belge", {"1e400", "1"}, "Française"}, // a number too large for any is none
        // A group mark before a long nationality: cut to the field's 30 characters.
        {"Ressortissante de Sao Tomé", {"5"}, "(1)-Ressortissante de Sao Tomé"},
        {"Ressortissante de Saint-Tomé X", {"5"}, "(1)-Ressortissante de Saint-To"},
    };
    for (const Cas& c : cas) {
        // The row and the transcript of the case before must both go, or its boxes would be
        // counted again below.
        vide();
        d_->clear();
        ajoute("DUPONT", "Jean", {{"Nationalité", u(c.stockee)}});
        reponses(c.reponses);
        CoherenceNationalite();
        // As many boxes as answers means that each refused answer brought the question back once
        // and that the accepted one closed it.
        EXPECT_EQ(boites().size(), c.reponses.size()) << c.reponses.join(QLatin1Char(' ')).toStdString();
        // In the last two cases the mark takes 4 of the 30 characters and leaves 26.
        // "Ressortissante de Sao Tomé" has exactly 26 and stays whole; "Ressortissante de
        // Saint-Tomé X" has 30 and loses its last four.
        EXPECT_EQ(champ("DUPONT", "Jean", "Nationalité"), u(c.attendue)) << c.reponses.join(QLatin1Char(' ')).toStdString();
    }
}

// The three numbered names are written into the text, so they must follow the teacher list of the
// test that uses it, in the same order.
const QString QuestionEnseignant =
    u("INPUTBOX PERLINOR | L'enseignant %1 attribué à l'élève %2 ne fait pas partie des enseignants "
      "référencés.\\nVeuillez entrer le n° correspondant à l'enseignant réel puis appuyez sur <entrée>.\\n 1 DURAND "
      "Anne\\n 2 MOREAU Luc\\n 3 BLANC Marc\\n |  -> %3");

TEST_F(Coherence, TeacherNotInTheListIsAskedFor)
{
    liste({enseignant("DURAND", "Anne", "CP-A", {5}), enseignant("MOREAU", "Luc", "CM-B", {8}),
           enseignant("BLANC", "Marc", "Sans classe", {4})});
    struct Cas {
        const char* prenom;
        QVariant enseignant;
        bool question;
    };
    // The stored teacher is compared as name, blank, first name, after trimming its ends.
    // Capitals, the order of the two parts and the blanks between them must agree exactly.
    const Cas cas[] = {
        {"A", u("DURAND Anne"), false},
        {"B", u("  MOREAU Luc "), false},
        {"C", u("Anne DURAND"), true},  // first name before name
        {"D", u("durand anne"), true},  // other capitals
        {"E", u("MOREAU  Luc"), true},  // two blanks
        {"F", u(""), true},
        {"G", Null, true},
    };
    int questions = 0;
    for (const Cas& c : cas) {
        ajoute("DUPONT", c.prenom, {{"Enseignant", c.enseignant}});
        // The bool counts as 0 or 1; C to G make five questions.
        questions += c.question;
    }
    ajoute("RAYE", "Jean", {{"Enseignant", u("X Y")}, {"Sélection", 2}});
    for (int i = 0; i < questions; ++i)
        d_->input(QStringLiteral("3"));
    CoherenceEnseignant();
    const QStringList b = boites();
    // Stops the test on a wrong count, since first() below needs a list that is not empty.
    ASSERT_EQ(b.size(), questions);
    // A recognised teacher is not rewritten: pupil B keeps the blanks around "MOREAU Luc".
    for (const Cas& c : cas)
        EXPECT_EQ(champ("DUPONT", c.prenom, "Enseignant"), c.question ? u("BLANC Marc") : c.enseignant) << c.prenom;
    EXPECT_EQ(champ("RAYE", "Jean", "Enseignant"), u("X Y"));
    EXPECT_EQ(b.first(), QuestionEnseignant.arg(QString(), u("DUPONT G"), QStringLiteral("3")))
        << qPrintable(b.first());
}

TEST_F(Coherence, TeacherAnswersRoundHalfToEvenWithinTheList)
{
    liste({enseignant("DURAND", "Anne", "CP-A", {5}), enseignant("MOREAU", "Luc", "CM-B", {8}),
           enseignant("BLANC", "Marc", "Sans classe", {4})});
    struct Cas {
        QStringList reponses;
        const char* attendu;
    };
    // The number at the start of the answer is rounded to the nearest integer, halves to the even
    // one, then must lie between 1 and 3. So 2.5 and 1.5 both give 2, and "2abc" reads as 2. In
    // the long case 3.5 becomes 4 and 0.5 becomes 0, both refused, until " 1 " is taken.
    const Cas cas[] = {
        {{"2"}, "MOREAU Luc"},
        {{"2.5"}, "MOREAU Luc"},
        {{"1.5"}, "MOREAU Luc"},
        {{"2abc"}, "MOREAU Luc"},
        // 0.4 and 3.6 round to 0 and 4: no record of the list, asked again.
        {{"0", "4", "", "abc", "-1", "0.4", "3.6", "3.5", "0.5", " 1 "}, "DURAND Anne"},
    };
    for (const Cas& c : cas) {
        vide();
        d_->clear();
        ajoute("DUPONT", "Jean", {{"Enseignant", u("X Y")}});
        reponses(c.reponses);
        CoherenceEnseignant();
        EXPECT_EQ(boites().size(), c.reponses.size()) << c.reponses.join(QLatin1Char(' ')).toStdString();
        EXPECT_EQ(champ("DUPONT", "Jean", "Enseignant"), u(c.attendu)) << c.reponses.join(QLatin1Char(' ')).toStdString();
    }
}

// With no teacher to choose from, both passes leave the pupils alone. CoherenceEleves differs: it
// asks even then.
TEST_F(Coherence, TeacherPassWithoutTeachersAsksNothing)
{
    ajoute("DUPONT", "Jean", {{"Enseignant", u("X Y")}});
    ajoute("MARTIN", "Léa", {{"Enseignant", Null}});
    CoherenceEnseignant();
    CoherenceCours();
    EXPECT_TRUE(boites().isEmpty());
    EXPECT_EQ(champ("DUPONT", "Jean", "Enseignant"), u("X Y"));
    EXPECT_TRUE(plat::fileExists(Donnees + QStringLiteral("listens2.ini"))); // created empty
}

TEST_F(Coherence, TeacherKeyTooLongIsToldAndThePassGoesOn)
{
    // Name, blank and first name of the first teacher make 60 characters, more than the Enseignant
    // field takes, so choosing number 1 makes the write fail.
    liste({enseignant("DE LA ROCHEFOUCAULD-LIANCOURT", "Marie-Antoinette-Joséphine-Zoé", "CP", {5}),
           enseignant("MOREAU", "Luc", "CM-B", {8})});
    ajoute("ALBERT", "Jean", {{"Enseignant", u("X Y")}});
    ajoute("BRUN", "Léa", {{"Enseignant", u("Z")}});
    reponses({"1", "2"});
    // Closes the error message that comes between the two questions; the transcript is therefore
    // box, message, box.
    d_->answer(ui::vbOK);
    CoherenceEnseignant();
    EXPECT_EQ(champ("ALBERT", "Jean", "Enseignant"), u("X Y"));
    EXPECT_EQ(champ("BRUN", "Léa", "Enseignant"), u("MOREAU Luc"));
    ASSERT_EQ(d_->transcript().size(), 3);
    // The wording of the error between the brackets is not compared, only the number before it and
    // the pupil after it.
    EXPECT_TRUE(d_->transcript()[1].startsWith(u("MSGBOX Perlinor | Erreur n° 3163 (")));
    EXPECT_TRUE(d_->transcript()[1].endsWith(u(") ALBERT Jean -> ok"))) << qPrintable(d_->transcript()[1]);

    // The teacher-and-level pass the same: told, the teacher left, the level asked all the same.
    d_->clear();
    // The table is kept from the first pass, so BRUN already has a listed teacher and is asked for
    // a level alone. ALBERT takes "1" and "CP", BRUN takes "CM1": with the error message, four
    // entries.
    reponses({"1", "CP", "CM1"});
    d_->answer(ui::vbOK);
    CoherenceEleves();
    ASSERT_EQ(d_->transcript().size(), 4);
    EXPECT_TRUE(d_->transcript()[1].endsWith(u(") ALBERT Jean -> ok"))) << qPrintable(d_->transcript()[1]);
    EXPECT_EQ(champ("ALBERT", "Jean", "Enseignant"), u("X Y"));
    EXPECT_EQ(champ("ALBERT", "Jean", "cours"), Null);
    EXPECT_EQ(champ("ALBERT", "Jean", "Classe"), u("CP"));
    EXPECT_EQ(champ("BRUN", "Léa", "Classe"), u("CM1"));
}

// The order of the two passes counts. D has an unlisted teacher; answer 2 makes it MOREAU Luc, and
// the class pass can then copy CM-B. Run the other way round, it would find no teacher to copy
// from and leave CE2.
TEST_F(Coherence, AfterTheTeacherPassEveryPupilHasHisTeachersClass)
{
    liste({enseignant("DURAND", "Anne", "CP-A", {5}), enseignant("MOREAU", "Luc", "CM-B", {8}),
           enseignant("BLANC", "Marc", "Sans classe", {4})});
    ajoute("A", "a", {{"Enseignant", u("DURAND Anne")}, {"cours", u("CP-A")}});
    ajoute("B", "b", {{"Enseignant", u(" DURAND Anne")}, {"cours", u("CE1")}});
    ajoute("C", "c", {{"Enseignant", u("MOREAU Luc")}, {"cours", Null}});
    ajoute("D", "d", {{"Enseignant", u("Inconnu")}, {"cours", u("CE2")}});
    ajoute("E", "e", {{"Enseignant", u("BLANC Marc")}, {"cours", u("GS")}});
    ajoute("F", "f", {{"Enseignant", u("Inconnu")}, {"cours", u("CE2")}, {"Sélection", 2}});
    reponses({"2"});
    CoherenceEnseignant();
    CoherenceCours();
    const struct {
        const char* nom;
        const char* prenom;
        const char* cours;
    } attendus[] = {{"A", "a", "CP-A"}, {"B", "b", "CP-A"}, {"C", "c", "CM-B"}, {"D", "d", "CM-B"},
                    {"E", "e", "Sans classe"}};
    for (const auto& a : attendus)
        EXPECT_EQ(champ(a.nom, a.prenom, "cours"), u(a.cours)) << a.nom;
    EXPECT_EQ(champ("F", "f", "cours"), u("CE2"));
    EXPECT_EQ(champ("F", "f", "Enseignant"), u("Inconnu"));
}

// Without the teacher pass before it, the class pass has no record to copy from for these pupils,
// and keeps the old class, Null included.
TEST_F(Coherence, ClassPassLeavesAPupilWhoseTeacherIsNotListed)
{
    liste({enseignant("DURAND", "Anne", "CP-A", {5})});
    ajoute("A", "a", {{"Enseignant", u("Anne DURAND")}, {"cours", u("CE1")}});
    ajoute("B", "b", {{"Enseignant", Null}, {"cours", Null}});
    CoherenceCours();
    EXPECT_EQ(champ("A", "a", "cours"), u("CE1"));
    EXPECT_EQ(champ("B", "b", "cours"), Null);
}

TEST_F(Coherence, TownsInCapitalsAndPostalCodesEveryPupil)
{
    struct Cas {
        const char* prenom;
        QVariant ville, code;
        QVariant villeAttendue, codeAttendu;
        int selection;
    };
    // Town and code follow separate rules. The town is trimmed and put in capitals, accents kept,
    // and a Null stays Null. A code that is Null, blank or "n.c." once trimmed becomes "00000";
    // "N.C." and "n.c" do not match and stay as they are.
    const Cas cas[] = {
        {"A", u(" lyon "), u(""), u("LYON"), u("00000"), 0},
        {"B", u("Saint-Étienne"), u("n.c."), u("SAINT-ÉTIENNE"), u("00000"), 1},
        {"C", u("çà et là"), u("N.C."), u("ÇÀ ET LÀ"), u("N.C."), 10},
        {"D", Null, u("n.c"), Null, u("n.c"), 11},
        {"E", u("paris"), Null, u("PARIS"), u("00000"), 0},
        {"F", u("nice"), u("n.c. "), u("NICE"), u("00000"), 2}, // struck off all the same
        {"G", u("Metz"), u("   "), u("METZ"), u("00000"), 0},
        {"H", u("LYON"), u("69001"), u("LYON"), u("69001"), 0},
    };
    for (const Cas& c : cas)
        ajoute("DUPONT", c.prenom, {{"Ville", c.ville}, {"Code_Postal", c.code}, {"Sélection", c.selection}});
    CoherenceVille();
    EXPECT_TRUE(boites().isEmpty());
    for (const Cas& c : cas) {
        EXPECT_EQ(champ("DUPONT", c.prenom, "Ville"), c.villeAttendue) << c.prenom;
        EXPECT_EQ(champ("DUPONT", c.prenom, "Code_Postal"), c.codeAttendu) << c.prenom;
    }
}

// The first call meets an empty table, the second a single pupil struck off. His postal code still
// changes, because the town pass does not skip such pupils as the others do.
TEST_F(Coherence, PassesOnATableWithoutPupilsOnTheRollAskNothing)
{
    liste({enseignant("DURAND", "Anne", "CP-A", {5})});
    PassesEnquete();
    ajoute("RAYE", "Jean", {{"Nationalité", u("Belge")}, {"Enseignant", u("X")}, {"Sélection", 2}});
    PassesEnquete();
    EXPECT_TRUE(boites().isEmpty());
    EXPECT_EQ(champ("RAYE", "Jean", "Classe"), Null);
    EXPECT_EQ(champ("RAYE", "Jean", "Code_Postal"), u("00000"));
}

TEST_F(Coherence, PassesWithoutThePupilsDatabaseRaise)
{
    // The test lets go of its own connection before it deletes the file; TearDown then finds base_
    // empty and has nothing to close.
    base_->close();
    base_.reset();
    plat::kill(CheminEssai(Donnees + QStringLiteral("eleves2000.mdb")));
    // The passes share one signature, so they can be listed as plain functions and called in turn
    // by errorOf, which hands back the number of the error raised.
    for (const auto& passe : {CoherenceNationalite, CoherenceEnseignant, CoherenceCours, CoherenceVille,
                              CoherenceEleves})
        EXPECT_EQ(errorOf(passe), 3024);
    EXPECT_TRUE(boites().isEmpty());
}

// %1 is the stored level, %2 the pupil, %3 the levels offered and %4 the answer. Each level brings
// its own line break in front, so %3 is simply empty when the teacher has none to offer.
const QString Niveau =
    u("INPUTBOX PERLINOR | Le niveau %1 pour l'enfant %2 ne correspond pas au niveau enseigné. Tapez le niveau parmi "
      "ceux proposés  TRES EXACTEMENT de la même manière (Majuscules, minuscules, espaces, points etc.)%3 |  -> %4");
// The numbers jump from 1 to 4 because they are places in the teacher file: the blank record 2 and
// the "Sans classe" record 3 are not shown, and the others keep their numbers.
const QString Liste = u(" ne correspond pas à un nom entré dans votre gestion. Tapez le n° de l'enseignant à choisir "
                        ":\\n 1 - DURAND Anne\\n 4 - MOREAU Luc\\n 5 - ROUX Paul");

// Covers both questions of CoherenceEleves: the teacher first, if he is not listed, then the
// level, if that teacher does not teach it.
TEST_F(Coherence, TeacherAndLevelOfEachPupil)
{
    // The numbers in braces are the levels taught. Here 4 stands for GS, 5 for CP, 6 for CE1 and 8
    // for CM1, while 12 offers nothing, which leaves ROUX Paul without a level to propose.
    liste({enseignant("DURAND", "Anne", "CP-A", {5, 6}), enseignant("  ", "", "", {1}),
           enseignant("BLANC", "Marc", "Sans classe", {4}),
           enseignant("MOREAU", "Luc", "CM-B", {8, 9, 10, 11, 25, 12}),
           enseignant("ROUX", "Paul", "Direction", {12, 20})});
    ajoute("DUPONT", "Jean", {{"Enseignant", u("DURAND Anne")}, {"Classe", u("CE1")}, {"cours", u("X")}});
    ajoute("MARTIN", "Léa", {{"Enseignant", u(" BLANC Marc ")}, {"Classe", u(" GS ")}});
    ajoute("PETIT", "Zoé", {{"Enseignant", u("X Y")}, {"Classe", u("cp")}});
    ajoute("LEROY", "Paul", {{"Enseignant", u("MOREAU Luc")}, {"Classe", u("cm1")}});
    ajoute("ROUX", "Léo", {{"Enseignant", u("ROUX Paul")}, {"Classe", Null}});
    ajoute("VIDAL", "Tom", {{"Enseignant", Null}, {"Classe", u("CP")}});
    ajoute("RAYE", "Jean", {{"Enseignant", u("X Y")}, {"Classe", u("cp")}, {"Sélection", 2}});
    // By name: DUPONT, LEROY, MARTIN, PETIT, ROUX, VIDAL.
    reponses({"", "   ", "123456789012345678901", " CM1 ", // LEROY: blank and too long asked again
              "3", "  GS  ",                              // PETIT: the unlisted "Sans classe" taken
              "Décharge",                                 // ROUX: no level offered
              "6", "CP"});                                // VIDAL: not taken, nothing offered
    CoherenceEleves();
    // Unlike the teacher pass, this one does not repeat the teacher question: VIDAL's 6 is beyond
    // the five records, his teacher stays Null and the level is asked next. A level typed in is
    // not checked against those offered, so "Décharge" is taken.
    const QStringList b = boites();
    const QString offertsMoreau = u("\\nCM1\\nCM2\\nPerf./CLIS\\nAdapt.\\nCLIN");
    const QStringList attendues = {
        Niveau.arg(u("cm1"), u("LEROY Paul"), offertsMoreau, QString()),
        Niveau.arg(u("cm1"), u("LEROY Paul"), offertsMoreau, u("   ")),
        Niveau.arg(u("cm1"), u("LEROY Paul"), offertsMoreau, u("123456789012345678901")),
        Niveau.arg(u("cm1"), u("LEROY Paul"), offertsMoreau, u(" CM1 ")),
        u("INPUTBOX PERLINOR | Pour l'enfant PETIT Zoé, l'enseignant X Y") + Liste + u(" |  -> 3"),
        Niveau.arg(u("cp"), u("PETIT Zoé"), u("\\nGS"), u("  GS  ")),
        Niveau.arg(QString(), u("ROUX Léo"), QString(), u("Décharge")),
        u("INPUTBOX PERLINOR | Pour l'enfant VIDAL Tom, l'enseignant ") + Liste + u(" |  -> 6"),
        Niveau.arg(u("CP"), u("VIDAL Tom"), QString(), u("CP")),
    };
    // The loop below reads both lists by the same index, so a different length must stop the test
    // here.
    ASSERT_EQ(b.size(), attendues.size()) << qPrintable(b.join(QLatin1Char('\n')));
    for (int i = 0; i < b.size(); ++i)
        EXPECT_EQ(b[i], attendues[i]);
    // The class follows the teacher only when the pass has just replaced him: PETIT gets "Sans
    // classe", while DUPONT keeps "X" although his teacher has CP-A. Typed levels are stored
    // trimmed, but a level already matching, such as " GS ", keeps its blanks.
    const struct {
        const char* nom;
        const char* prenom;
        QVariant enseignant, cours, classe;
    } attendus[] = {
        {"DUPONT", "Jean", u("DURAND Anne"), u("X"), u("CE1")}, // consistent: untouched
        {"LEROY", "Paul", u("MOREAU Luc"), Null, u("CM1")},
        {"MARTIN", "Léa", u(" BLANC Marc "), Null, u(" GS ")},
        {"PETIT", "Zoé", u("BLANC Marc"), u("Sans classe"), u("GS")},
        {"ROUX", "Léo", u("ROUX Paul"), Null, u("Décharge")},
        {"VIDAL", "Tom", Null, Null, u("CP")},
        {"RAYE", "Jean", u("X Y"), Null, u("cp")},
    };
    for (const auto& a : attendus) {
        EXPECT_EQ(champ(a.nom, a.prenom, "Enseignant"), a.enseignant) << a.nom;
        EXPECT_EQ(champ(a.nom, a.prenom, "cours"), a.cours) << a.nom;
        EXPECT_EQ(champ(a.nom, a.prenom, "Classe"), a.classe) << a.nom;
    }
}

// An empty teacher list still brings the question, with no name after the colon. Answer 1 then
// matches no record, the teacher stays, and the level is asked with nothing offered.
TEST_F(Coherence, TeacherAndLevelWithoutTeacherList)
{
    ajoute("DUPONT", "Jean", {{"Enseignant", u("DURAND Anne")}, {"Classe", u("CP")}});
    reponses({"1", "CP"});
    CoherenceEleves();
    const QStringList b = boites();
    ASSERT_EQ(b.size(), 2);
    EXPECT_EQ(b[0], u("INPUTBOX PERLINOR | Pour l'enfant DUPONT Jean, l'enseignant DURAND Anne ne correspond pas à "
                      "un nom entré dans votre gestion. Tapez le n° de l'enseignant à choisir : |  -> 1"));
    EXPECT_EQ(b[1], Niveau.arg(u("CP"), u("DUPONT Jean"), QString(), u("CP")));
    EXPECT_EQ(champ("DUPONT", "Jean", "Enseignant"), u("DURAND Anne"));
    EXPECT_TRUE(plat::fileExists(Donnees + QStringLiteral("listens2.ini")));
}

// The process layer of the test root records the start instead of running a program, so the path,
// arguments and window style can be read back.
TEST_F(Coherence, SurveyProgramStartedOrTold)
{
    EXPECT_TRUE(LanceProgrammeEnquete());
    ASSERT_EQ(root_.processes().events().size(), 1u);
    const plat::ProcessEvent& e = root_.processes().events().front();
    EXPECT_EQ(e.program, QStringLiteral("C:\\Perlinor\\ravelin01.exe"));
    EXPECT_TRUE(e.args.isEmpty());
    EXPECT_EQ(e.style, plat::WindowStyle::Maximized);

    // From here on the same path is refused: the function must show its message, closed by the
    // queued OK, and return false.
    root_.processes().refuse(QStringLiteral("C:\\Perlinor\\ravelin01.exe"));
    d_->answer(ui::vbOK);
    EXPECT_FALSE(LanceProgrammeEnquete());
    EXPECT_EQ(d_->transcript().last(),
              u("MSGBOX Perlinor | Le programme d'enquête C:\\Perlinor\\ravelin01.exe n'a pas pu être lancé.\\nErreur "
                "n° 53 (Fichier introuvable) -> ok"));
}

} // namespace
