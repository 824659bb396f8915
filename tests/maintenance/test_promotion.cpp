// The promotion of pupils on small tables, and the teacher list's keys and levels.
#include "attendance/entry/ficheassiduite.h"
#include "attendance/entry/majfichierpresences.h"
#include "db/database.h"
#include "kernel/globals.h"
#include "maintenance/enseignants.h"
#include "maintenance/niveaux.h"
#include "maintenance/promotion.h"
#include "platform/error.h"
#include "platform/files.h"
#include "support/baseessai.h"
#include "support/testroot.h"
#include "ui/dialogs.h"
#include <QDir>
#include <gtest/gtest.h>

namespace {

// Tests the year-end move of pupils to a new level, from the teacher list to the pupil table. The
// first tests work on lists and values in memory: levels, keys and class names of teachers, and
// the history of a pupil. The others use a fixture with a new pupil table and a teacher list file.
// There a list of text entries is drawn from the table, and a walk matches the chosen entries back
// to rows and hands them to a callback that promotes, records or deletes. The walk returns the
// positions treated, so the entries must be read before it starts.
const QString Donnees = QStringLiteral("C:\\Perlinor\\datas\\");

// One pupil row as the tests write it. A default QVariant stores a null, which the code under test
// treats differently from an empty string.
struct Ligne {
    const char* nom;
    const char* prenom;
    QVariant classe;
    QVariant scolarite;
    int selection;
};

class Promotion : public ::testing::Test {
protected:
    // The folder must exist before the database is created in it, and DossierDonnees must be set
    // because LitListeEnseignants and EntreesPromotion are called without a path.
    void SetUp() override
    {
        DossierDonnees = Donnees;
        QDir().mkpath(root_.native(Donnees));
        base_ = BaseEssai(Donnees + QStringLiteral("eleves2000.mdb"),
                                     db::schema::database(QStringLiteral("eleves2000")));
    }
    void TearDown() override
    {
        // The pointer is still null if SetUp stopped before the database was made, since TearDown
        // runs even then.
        if (base_)
            base_->close();
    }
    void ajoute(const QList<Ligne>& lignes)
    {
        // Values are bound as they stand, outer blanks included, and the rows go in by list order;
        // the positions used by the tests count on that order.
        for (const Ligne& l : lignes)
            base_->execute(QStringLiteral("INSERT INTO eleves (Nom, Prénom, Classe, Scolarité, Sélection) "
                                          "VALUES (?, ?, ?, ?, ?)"),
                           {QString::fromUtf8(l.nom), QString::fromUtf8(l.prenom), l.classe, l.scolarite,
                            l.selection});
    }
    void liste(const QList<FicheEnseignant>& fiches)
    {
        // Records are laid end to end in the order given. That order matters when two of them
        // share a key, as the levels come from the first and the class name from the last.
        QByteArray octets;
        for (const FicheEnseignant& f : fiches)
            octets += f.write();
        root_.writeFile(Donnees + QStringLiteral("listens2.ini"), octets);
    }
    QVariant champ(const QString& nom, const QString& prenom, const QString& champ)
    {
        auto rs = base_->openRecordset(QStringLiteral("SELECT * FROM eleves WHERE Nom = ? AND Prénom = ?"),
                                       {nom, prenom});
        // The marker for a missing row keeps it apart from a row whose field is null.
        return rs->isEOF() ? QVariant(QStringLiteral("<absent>")) : rs->value(champ);
    }
    // The walk with a promotion of every selected row.
    QList<int> promeut(const QList<int>& choisies, const QString& cle, const QString& niveau, bool remet = false)
    {
        // Read once for the whole walk, so that the rows are promoted from the same list.
        const QList<FicheEnseignant> ens = LitListeEnseignants();
        return ParcoursPromotion(EntreesPromotion(), choisies, [&](db::Recordset& rs) {
            PromeutLigne(rs, cle, niveau, ens, remet);
            return true;
        });
    }

    // Declared first and so destroyed last: the database pointer and the dialogs are released
    // before the test's folder goes.
    TestRoot root_;
    ui::ScopedScriptedDialogs d_;
    std::shared_ptr<db::Database> base_;
};

TEST(NiveauxEnseignants, LevelsOfferedFollowTheTable)
{
    // nombre says how many levels of the table are on offer. Flag 25 gives CLIN with 12 and
    // nothing with 11.
    struct Cas {
        QList<int> drapeaux;
        int nombre;
        QStringList attendus;
    };
    // The result follows the table's order and not that of the flags: {10, 11, 1, 9} gives TPS,
    // CM2, Perf./CLIS, Adapt., with 11 ahead of 10.
    const Cas cas[] = {
        {{2, 3}, 11, {"PS", "MS"}},
        {{10}, 11, {"Adapt."}},
        {{11}, 11, {"Perf./CLIS"}},
        {{10, 11, 1, 9}, 11, {"TPS", "CM2", "Perf./CLIS", "Adapt."}},
        {{12, 20, 24}, 11, {}},             // duties and status give no level
        {{25, 5}, 11, {"CP"}},              // the promotion offers no CLIN
        {{25, 5}, 12, {"CP", "CLIN"}},      // the consistency check does
    };
    for (const Cas& c : cas) {
        const QList<FicheEnseignant> l = {enseignant("DURAND", "Anne", "CP-A", c.drapeaux)};
        EXPECT_EQ(NiveauxEnseignant(l, QStringLiteral("DURAND Anne"), c.nombre), c.attendus);
    }
    const QList<FicheEnseignant> l = {enseignant("DURAND", "Anne", "CP-A", {5})};
    EXPECT_TRUE(NiveauxEnseignant(l, QStringLiteral("Anne DURAND")).isEmpty()); // not found
    EXPECT_TRUE(NiveauxEnseignant(l, QStringLiteral("durand Anne")).isEmpty()); // keys are exact
}

TEST(NiveauxEnseignants, KeyHeldTwiceLevelsFromFirstClassFromLast)
{
    // Names are trimmed before they are joined, so "  MARTIN " and " Paul" make the same key as
    // the third record. The record with an empty name gives no key, which leaves two keys from
    // three records.
    const QList<FicheEnseignant> l = {
        enseignant("  MARTIN ", " Paul", "CE1", {6}),
        enseignant("", "Sans nom", "X", {1}),
        enseignant("MARTIN", "Paul", "CE2-B", {7}),
    };
    EXPECT_EQ(ClesEnseignants(l), QStringList({"MARTIN Paul", "MARTIN Paul"}));
    EXPECT_EQ(NiveauxEnseignant(l, QStringLiteral("MARTIN Paul")), QStringList({"CE1"}));
    EXPECT_EQ(ClasseEnseignant(l, QStringLiteral("MARTIN Paul")), QStringLiteral("CE2-B"));
    // An unknown key gives no value at all, which a caller can tell from a teacher whose class
    // name is empty.
    EXPECT_FALSE(ClasseEnseignant(l, QStringLiteral("DUPONT Jean")).has_value());
}

TEST(ScolariteApres, FormerLevelEntersTheHistory)
{
    struct Cas {
        QVariant scolarite, classe, attendu;
    };
    // A null history takes the class alone, while an empty one counts as present and gets the line
    // break first, giving "\r\nCP". A null class adds nothing, so "PS" stays "PS" and two nulls
    // stay null.
    const Cas cas[] = {
        {QVariant(), QStringLiteral("CP"), QStringLiteral("CP")},
        {QStringLiteral("PS\r\nMS"), QStringLiteral("GS"), QStringLiteral("PS\r\nMS\r\nGS")},
        {QStringLiteral(""), QStringLiteral("CP"), QStringLiteral("\r\nCP")},
        {QStringLiteral("PS"), QVariant(), QStringLiteral("PS")},
        {QVariant(), QVariant(), QVariant()},
    };
    for (const Cas& c : cas)
        EXPECT_EQ(ScolariteApres(c.scolarite, c.classe), c.attendu) << qPrintable(c.scolarite.toString());
}

TEST_F(Promotion, EntriesAndPromotedRows)
{
    // Two records with one key: the second has no levels but the later class name, so CP-B is what
    // the promoted rows must carry.
    liste({enseignant("DURAND", "Anne", "CP-A", {5, 6}), enseignant("DURAND", "Anne", "CP-B", {})});
    // The rows cover a null class, a null history, both filled, and several values of Sélection.
    // LEROY is left out of the choice below, to show that other rows are not touched.
    ajoute({{"DUPONT ", "Jean", QStringLiteral("GS"), QVariant(), 2},
            {"MARTIN", "Léa", QVariant(), QStringLiteral("PS"), 1},
            {"PETIT", "Zoé", QStringLiteral("CP"), QStringLiteral("GS"), 10},
            {"ROUX", "Tom", QStringLiteral("CP"), QVariant(), 11},
            {"LEROY", "Paul", QStringLiteral("CM2"), QVariant(), 0}});
    // The struck-off pupil is marked as having left.
    EXPECT_EQ(EntreesPromotion(), QStringList({"DUPONT Jean GS   (radié)", "MARTIN Léa ", "PETIT Zoé CP",
                                               "ROUX Tom CP", "LEROY Paul CM2"}));
    // The mark is read from the entry's text alone, without going back to the table.
    EXPECT_TRUE(EntreeRadiee(EntreesPromotion().value(0)));
    EXPECT_FALSE(EntreeRadiee(EntreesPromotion().value(1)));
    // Put back on the roll by the user's choice.
    EXPECT_EQ(promeut({0, 1, 2, 3}, QStringLiteral("DURAND Anne"), QStringLiteral("CE1"), true),
              QList<int>({0, 1, 2, 3}));
    struct Attendu {
        const char* nom;
        const char* prenom;
        int selection;
        QVariant scolarite;
    };
    // Only the 2 of the struck-off pupil becomes 0; 1, 10 and 11 are kept. The history gains the
    // former class: PETIT had GS and was in CP, so it reads "GS\r\nCP", while MARTIN had no class
    // and keeps "PS".
    const Attendu attendus[] = {
        {"DUPONT ", "Jean", 0, QStringLiteral("GS")},
        {"MARTIN", "Léa", 1, QStringLiteral("PS")},
        {"PETIT", "Zoé", 10, QStringLiteral("GS\r\nCP")},
        {"ROUX", "Tom", 11, QStringLiteral("CP")},
    };
    for (const Attendu& a : attendus) {
        // The name is looked up with its trailing blank, as stored: the entry shows "DUPONT"
        // trimmed, but promotion leaves the name in the table alone.
        const QString nom = QString::fromUtf8(a.nom), prenom = QString::fromUtf8(a.prenom);
        EXPECT_EQ(champ(nom, prenom, QStringLiteral("Sélection")).toInt(), a.selection) << a.nom;
        EXPECT_EQ(champ(nom, prenom, QStringLiteral("Scolarité")), a.scolarite) << a.nom;
        EXPECT_EQ(champ(nom, prenom, QStringLiteral("Classe")).toString(), QStringLiteral("CE1"));
        EXPECT_EQ(champ(nom, prenom, QStringLiteral("Enseignant")).toString(), QStringLiteral("DURAND Anne"));
        // the class name of the last record of the key
        EXPECT_EQ(champ(nom, prenom, QStringLiteral("cours")).toString(), QStringLiteral("CP-B"));
    }
    EXPECT_EQ(champ(QStringLiteral("LEROY"), QStringLiteral("Paul"), QStringLiteral("Classe")).toString(),
              QStringLiteral("CM2"));
    EXPECT_TRUE(champ(QStringLiteral("LEROY"), QStringLiteral("Paul"), QStringLiteral("Enseignant")).isNull());
}

// Promoted without the user's choice to bring her back, a pupil who left stays struck off.
TEST_F(Promotion, AStruckOffPupilStaysOffTheRollUnlessBroughtBack)
{
    liste({enseignant("DURAND", "Anne", "CP-A", {6})});
    for (const bool remet : {false, true}) {
        SCOPED_TRACE(remet);
        // The table is emptied so that the second pass starts again from a pupil marked 2, and not
        // from the row already promoted.
        base_->execute(QStringLiteral("DELETE FROM eleves"));
        ajoute({{"DUPONT", "Jean", QStringLiteral("CP"), QVariant(), 2}});
        EXPECT_EQ(promeut({0}, QStringLiteral("DURAND Anne"), QStringLiteral("CE1"), remet), QList<int>({0}));
        EXPECT_EQ(champ(QStringLiteral("DUPONT"), QStringLiteral("Jean"), QStringLiteral("Sélection")).toInt(),
                  remet ? 0 : 2);
    }
}

TEST_F(Promotion, WalkFindsEqualEntriesOnceEachAndWrapsAround)
{
    liste({enseignant("DURAND", "Anne", "CP-A", {5})});
    // The same entry (the key tells blanks apart, the entry does not), told apart by history.
    ajoute({{"DUPONT", "Jean", QStringLiteral("GS"), QStringLiteral("a"), 0},
            {"MARTIN", "Léa", QStringLiteral("GS"), QVariant(), 0},
            {" DUPONT", "Jean ", QStringLiteral("GS"), QStringLiteral("b"), 0}});
    // Guards the test's premise: without two equal entries, finding both rows would prove nothing
    // about duplicates.
    ASSERT_EQ(EntreesPromotion().value(0), EntreesPromotion().value(2));
    QList<QVariant> vus;
    const QStringList entrees = EntreesPromotion();
    // The history is what tells the two equal pupils apart. Seeing "a" and then "b" shows that the
    // second choice moved on to the other row instead of stopping at the first again.
    const auto traite = [&vus](db::Recordset& rs) {
        vus << rs.value(QStringLiteral("Scolarité"));
        return true;
    };
    EXPECT_EQ(ParcoursPromotion(entrees, {0, 2}, traite), QList<int>({0, 2}));
    EXPECT_EQ(vus, QList<QVariant>({QStringLiteral("a"), QStringLiteral("b")}));

    // A list out of the table's order: the second entry's row lies behind the current one and
    // is found past the last row.
    vus.clear();
    const QStringList melangees = {entrees[2], entrees[1]};
    EXPECT_EQ(ParcoursPromotion(melangees, {0, 1}, traite), QList<int>({0, 1}));
    EXPECT_EQ(vus, QList<QVariant>({QStringLiteral("a"), QVariant()}));
}

TEST_F(Promotion, EntryNotFoundIsLeftAndTheWalkGoesOn)
{
    ajoute({{"A", "Un", QStringLiteral("CP"), QVariant(), 0},
            {"B", "Deux", QStringLiteral("CP"), QVariant(), 0},
            {"C", "Trois", QStringLiteral("CP"), QVariant(), 0}});
    // Taken before the deletion, so that position 1 names a pupil who is no longer in the table.
    const QStringList entrees = EntreesPromotion();
    // Another hand deletes the second pupil after the list was filled.
    base_->execute(QStringLiteral("DELETE FROM eleves WHERE Nom = 'B'"));
    QStringList vus;
    const auto traite = [&vus](db::Recordset& rs) {
        // The name is read before Delete, while the record is still there to be read.
        vus << rs.value(QStringLiteral("Nom")).toString();
        rs.Delete();
        return true;
    };
    // The positions are those of the entry list and not of the rows: C keeps position 2 although B
    // is gone and A has just been deleted by the callback.
    EXPECT_EQ(ParcoursPromotion(entrees, {0, 1, 2}, traite), QList<int>({0, 2}));
    EXPECT_EQ(vus, QStringList({"A", "C"}));
    EXPECT_TRUE(EntreesPromotion().isEmpty());
    // An empty table: an empty list, and walks that do nothing.
    EXPECT_TRUE(ParcoursPromotion(entrees, {0, 1}, traite).isEmpty());
    // Still two names from the earlier walk, so the callback was not called on the empty table.
    EXPECT_EQ(vus.size(), 2);
}

TEST_F(Promotion, RowRefusedStaysAsItWas)
{
    // 30 characters of name, a blank and 30 of first name make the 61 of the key.
    const char* prenom = "Marie-Charlotte-Amandine-Louis";  // 30 characters: a key of 61
    liste({enseignant("ABCDEFGHIJKLMNOPQRSTUVWXYZABCD", prenom, "CM1", {8})});
    ajoute({{"DUPONT", "Jean", QStringLiteral("CM1"), QVariant(), 0}});
    const QList<FicheEnseignant> ens = LitListeEnseignants();
    const QString cle = ClesEnseignants(ens).value(0);
    // If the key were cut short when built, the row might be accepted and the refusal would go
    // untested, so the test stops here.
    ASSERT_EQ(cle.size(), 61);
    int erreur = 0;
    // Written out instead of using promeut, whose callback lets an error through and otherwise
    // reports the row as treated. Here the error is caught inside the callback and false is
    // returned, which keeps position 0 out of the result.
    const QList<int> traitees = ParcoursPromotion(EntreesPromotion(), {0}, [&](db::Recordset& rs) {
        try {
            PromeutLigne(rs, cle, QStringLiteral("CM2"), ens, false);
        } catch (const plat::Error& e) {
            erreur = e.number();
            return false;
        }
        return true;
    });
    EXPECT_TRUE(traitees.isEmpty());
    EXPECT_EQ(erreur, 3163);
    // Class and history are both checked, because a refusal must not leave a row half promoted.
    EXPECT_EQ(champ(QStringLiteral("DUPONT"), QStringLiteral("Jean"), QStringLiteral("Classe")).toString(),
              QStringLiteral("CM1"));
    EXPECT_TRUE(champ(QStringLiteral("DUPONT"), QStringLiteral("Jean"), QStringLiteral("Scolarité")).isNull());
}

TEST_F(Promotion, RebuiltAttendanceFileHoldsEveryRow)
{
    liste({enseignant("DURAND", "Anne", "CP-A", {5})});
    // B is struck off and stays in the table, so it counts among the rows the rebuilt file must
    // hold.
    ajoute({{"A", "Un", QStringLiteral("GS"), QVariant(), 0},
            {"B", "Deux", QStringLiteral("GS"), QVariant(), 2},
            {"C", "Trois", QStringLiteral("CM2"), QVariant(), 0}});
    promeut({0}, QStringLiteral("DURAND Anne"), QStringLiteral("CP"));
    // The entries are read again because they contain the class: A's now ends in CP, not GS.
    // Position 2 is C, whose row is deleted.
    ParcoursPromotion(EntreesPromotion(), {2}, [](db::Recordset& rs) {
        rs.Delete();
        return true;
    });
    // Put in place before the rebuild, which is called without arguments and works from the data
    // folder.
    root_.writeFile(Donnees + QStringLiteral("Nombre.jrs"), QByteArray(4, '\0'));
    MajFichierPresences();
    // Three rows less the deleted one leave A and B, hence two records. A longer file would mean
    // that C's record was left behind.
    EXPECT_EQ(plat::fileLen(Donnees + QStringLiteral("ELEVES2.PRS")), 2 * FicheAssiduite::Length);
}

} // namespace
