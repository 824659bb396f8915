// What the pupils' form reads at its load, without the form: the teacher and label records,
// the teachers offered, the free fields' captions, the data folder, the counters, and the
// recomputation of the derived fields.
#include "db/database.h"
#include "kernel/configuration.h"
#include "kernel/globals.h"
#include "platform/error.h"
#include "platform/files.h"
#include "pupils/record/derives.h"
#include "pupils/record/fichierseleves.h"
#include "settings/ficheenseignant.h"
#include "settings/fichelibelle.h"
#include "support/baseessai.h"
#include "support/errorof.h"
#include "support/testroot.h"
#include <QDir>
#include <functional>
#include <gtest/gtest.h>

namespace {

// The blank padding of a record, built apart from write() so that the expected bytes do not come
// from the code under test.
QByteArray blancs(int n)
{
    return QByteArray(n, ' ');
}

// The flags are the same in each record built here, since the tests of the teacher list vary only
// the names and the class.
QByteArray enseignant(const QString& prenom, const QString& nom, const QString& classe)
{
    return FicheEnseignant{prenom, nom, classe, QStringLiteral("0000100000000000000000010")}.write();
}

// One label as a whole record, so that files are built by plain concatenation and record n starts
// at byte (n - 1) * 50.
QByteArray libelle(const QString& texte)
{
    return FicheLibelle{texte}.write();
}

} // namespace

// The layout is pinned in both directions: the record written must match bytes spelled out by
// hand, and those same bytes read back must give the fields without their padding.
TEST(FicheEnseignant, RecordBytes)
{
    const FicheEnseignant f{QStringLiteral("Hélène"), QStringLiteral("DURAND"), QStringLiteral("CP-CE1"),
                            QStringLiteral("0000110000000000000000010")};
    // Accented letters take one byte each (é is e9, è is e8), so "Hélène" is 6 bytes and 24 blanks
    // fill its field to 30. The name also has 30 bytes, the class 16: "CP-CE1" and 10 blanks.
    const QByteArray attendu = QByteArray::fromHex("48e96ce86e65") + blancs(24)      // first name
        + QByteArray::fromHex("445552414e44") + blancs(24)                           // name
        + QByteArray::fromHex("43502d434531") + blancs(10)                           // class
        + QByteArray::fromHex("30303030313130303030303030303030303030303030303130") + blancs(5);
    // Checks the hand-made bytes first: with a wrong length the comparisons below would say
    // nothing about the record.
    ASSERT_EQ(attendu.size(), FicheEnseignant::Length);
    EXPECT_EQ(f.write().toHex(), attendu.toHex());
    const FicheEnseignant lu = FicheEnseignant::read(attendu);
    // The 24 blanks after "Hélène" are gone once read, whereas a label keeps its own.
    EXPECT_EQ(lu.prenom, f.prenom);
    EXPECT_EQ(lu.nom, f.nom);
    EXPECT_EQ(lu.classe, f.classe);
    EXPECT_EQ(lu.drapeaux, f.drapeaux);
}

TEST(FicheLibelle, KeepsTrailingBlanksWhenRead)
{
    // 13 bytes of text and 37 blanks make the 50 of a label record.
    const QByteArray attendu = QByteArray::fromHex("c974756465206469726967e965") + blancs(37);
    EXPECT_EQ(libelle(QStringLiteral("Étude dirigée")).toHex(), attendu.toHex());
    EXPECT_EQ(FicheLibelle::read(attendu).texte, QStringLiteral("Étude dirigée") + QString(37, QLatin1Char(' ')));
    // A string ends at its first zero byte.
    EXPECT_EQ(FicheLibelle::read(QByteArray("Cantine") + QByteArray(43, '\0')).texte, QStringLiteral("Cantine"));
}

class FichiersDonnees : public ::testing::Test {
protected:
    // The data folder has to exist before a test writes a file in it or has the code create one
    // there.
    void SetUp() override { QDir().mkpath(root_.native(QStringLiteral("C:\\datas"))); }
    TestRoot root_;
};

// The teachers offered come from the class field: a record whose class is "Sans classe" or blank
// is passed over, the others are given as name then first name.
TEST_F(FichiersDonnees, TeachersWithAClassInFileOrder)
{
    const QString liste = QStringLiteral("C:\\datas\\listens2.ini");
    root_.writeFile(liste, enseignant(QStringLiteral("Paul"), QStringLiteral("MARTIN"), QStringLiteral("CM2"))
                               + enseignant(QStringLiteral("Anne"), QStringLiteral("ZOLA"), QStringLiteral("Sans classe"))
                               + enseignant(QStringLiteral("Luc"), QStringLiteral("BLANC"), QString())
                               + enseignant(QStringLiteral("  Éva "), QStringLiteral(" ARNAUD"), QStringLiteral("GS")));
    // Two of the four records remain. MARTIN stays ahead of ARNAUD, so nothing is sorted, and the
    // blanks around " ARNAUD" and "  Éva " are dropped.
    EXPECT_EQ(EnseignantsAvecClasse(liste), (QStringList{QStringLiteral("MARTIN Paul"), QStringLiteral("ARNAUD Éva")}));
}

TEST_F(FichiersDonnees, ATeacherListCutInsideARecordIsNamed)
{
    const QString liste = QStringLiteral("C:\\datas\\listens2.ini");
    // Two whole records, read without complaint first, so that the error further down can only
    // come from the piece added.
    const QByteArray deux = enseignant(QStringLiteral("Paul"), QStringLiteral("MARTIN"), QStringLiteral("CM2"))
        + enseignant(QStringLiteral("Eva"), QStringLiteral("ARNAUD"), QStringLiteral("GS"));
    root_.writeFile(liste, deux);
    EXPECT_EQ(EnseignantsAvecClasse(liste).size(), 2);
    // A part of a third record, more or less than half of it: the file is named, never counted short.
    for (int part : {70, 40}) {
        // The names fill bytes 0 to 59 of a record, so a piece of 70 bytes stops inside the class
        // and one of 40 inside the name.
        const QByteArray coupe = deux + enseignant(QStringLiteral("Léa"), QStringLiteral("ROUX"), QStringLiteral("CP")).left(part);
        root_.writeFile(liste, coupe);
        EXPECT_TRUE(descriptionOf([&] { EnseignantsAvecClasse(liste); })
                        .startsWith(QStringLiteral("Le fichier ") + liste + QStringLiteral(" est endommagé : ")));
        // The damaged file must be left as it was found, neither cut back to two records nor
        // completed.
        EXPECT_EQ(root_.readFile(liste), coupe);
    }
}

TEST_F(FichiersDonnees, MissingTeacherListIsCreatedEmpty)
{
    const QString liste = QStringLiteral("C:\\datas\\listens2.ini");
    EXPECT_TRUE(EnseignantsAvecClasse(liste).isEmpty());
    EXPECT_TRUE(plat::fileExists(liste));
    // Length zero means no record at all, which a later read takes as an empty list and not as a
    // damaged file.
    EXPECT_EQ(plat::fileLen(liste), 0);
}

TEST_F(FichiersDonnees, FreeFieldCaptionsNeedMoreThanSevenRecords)
{
    const QString parascol = QStringLiteral("C:\\datas\\parascol.ini");
    EXPECT_FALSE(LibellesDivers(parascol)); // missing: read as empty, not made (it must hold a record)
    EXPECT_FALSE(plat::fileExists(parascol));

    QByteArray sept;
    for (int i = 1; i <= 7; ++i)
        sept += libelle(QStringLiteral("Ligne %1").arg(i));
    // An earlier version's seven records: read, no caption of their own.
    root_.writeFile(parascol, sept);
    EXPECT_FALSE(LibellesDivers(parascol));

    // Record 9 blank: the second caption is blank, the others as stored, blanks kept; in a file of
    // eleven records as an earlier version wrote, and of thirteen.
    const QByteArray onze = sept + libelle(QStringLiteral("Goûter")) + libelle(QString())
        + libelle(QStringLiteral("Piscine")) + libelle(QStringLiteral("Allergies"));
    // Records 8 to 11 hold the four captions; the two blank records added in the second round must
    // change nothing.
    for (const QByteArray& contenu : {onze, onze + libelle(QString()) + libelle(QString())}) {
        // The trace shows the number of records, 550 / 50 = 11 or 650 / 50 = 13.
        SCOPED_TRACE(contenu.size() / 50);
        root_.writeFile(parascol, contenu);
        const auto l = LibellesDivers(parascol);
        // The captions are optional, so their presence is asserted before they are dereferenced.
        ASSERT_TRUE(l);
        // Index 0 is record 8, bytes 350 to 399: "Goûter" and the 44 blanks that fill it to 50.
        EXPECT_EQ((*l)[0], QStringLiteral("Goûter").leftJustified(50));
        EXPECT_EQ((*l)[1], QString(50, QLatin1Char(' ')));
        EXPECT_EQ((*l)[2], QStringLiteral("Piscine").leftJustified(50));
        EXPECT_EQ((*l)[3], QStringLiteral("Allergies").leftJustified(50));
    }

    // A length of 351 bytes is seven records and a part of one: named, never read short.
    root_.writeFile(parascol, sept + QByteArray("X"));
    EXPECT_TRUE(descriptionOf([&] { LibellesDivers(parascol); })
                    .startsWith(QStringLiteral("Le fichier ") + parascol + QStringLiteral(" est endommagé : ")));
    EXPECT_EQ(root_.readFile(parascol), sept + QByteArray("X"));
}

TEST_F(FichiersDonnees, DataFolderFromTheConfiguration)
{
    const QString config = QStringLiteral("C:\\KTREP\\PERLIN32.INI");
    // A missing configuration gives an empty folder name, not an error.
    EXPECT_EQ(LitDossierConfig(config, 1), QString());
    EXPECT_FALSE(plat::fileExists(config)); // never created here
    const struct {
        const char* stocke;
        const char* attendu;
    } cas[] = {
        {"C:\\Perlinor\\datas   ", "C:\\Perlinor\\datas\\"},
        {"  C:\\Perlinor\\datas", "C:\\Perlinor\\datas\\"},
        {"C:\\Perlinor\\datas\\", "C:\\Perlinor\\datas\\"},
        {"", ""},
    };
    // Blanks on either side are dropped and a final backslash is added unless already there; a
    // blank record stays empty instead of becoming a lone backslash.
    for (const auto& c : cas) {
        // The second record is the same in each round, to show that record 1, even blank, does not
        // affect the reading of record 2.
        root_.writeFile(config, FicheConfig{QString::fromUtf8(c.stocke)}.write()
                                    + FicheConfig{QStringLiteral("C:\\Perlinor")}.write());
        EXPECT_EQ(LitDossierConfig(config, 1), QString::fromUtf8(c.attendu)) << c.stocke;
        EXPECT_EQ(LitDossierConfig(config, 2), QStringLiteral("C:\\Perlinor\\"));
        // Records are counted from 1 and the file holds two, so asking for the third gives an
        // empty string.
        EXPECT_EQ(LitDossierConfig(config, 3), QString());
    }
}

TEST(Compteur, CaptionAsTheNumberConversionWritesIt)
{
    // The counts arrive as text with a leading blank and are not trimmed, hence the two blanks
    // after the slash.
    EXPECT_EQ(LegendeCompteur(QStringLiteral(" 12"), QStringLiteral(" 12")),
              QStringLiteral("Sélection : \n 12 fiche(s) /  12"));
}

class Derives : public ::testing::Test {
protected:
    void SetUp() override
    {
        QDir().mkpath(root_.native(QStringLiteral("C:\\datas")));
        // The school year is named by its second half: 2027 stands for 2026 - 2027. The ages are
        // reckoned from this global, so it is set before any recomputation.
        AnneeScolaire = 2027;
        base_ = BaseEssai(QStringLiteral("C:\\datas\\eleves2000.mdb"), db::schema::database("eleves2000"));
    }
    // Without a vitesse the column is stored as Null, not as an empty text.
    void ajoute(const char* nom, const QVariant& classe, const QDate& naissance, int selection,
                const QString& vitesse = {}, int retard = 0)
    {
        base_->execute(QStringLiteral("INSERT INTO eleves (Nom, Prénom, Classe, Naissance, Sélection, Vitesse, "
                                      "Retard_scol) VALUES (?, 'A', ?, ?, ?, ?, ?)"),
                       {QString::fromUtf8(nom), classe, naissance, selection,
                        vitesse.isNull() ? QVariant() : QVariant(vitesse), retard});
    }
    // Reads the first row of that name without testing for the end, so the pupil must exist and
    // names must be unique within a test. A Null Vitesse comes back as an empty string.
    std::pair<QString, int> derives(const char* nom)
    {
        auto rs = base_->openRecordset(QStringLiteral("select * from eleves where Nom = ?"), {QString::fromUtf8(nom)});
        return {rs->value(QStringLiteral("Vitesse")).toString(), rs->value(QStringLiteral("Retard_scol")).toInt()};
    }
    // Members are destroyed in reverse order, so base_ lets go of the database before root_ goes.
    TestRoot root_;
    std::shared_ptr<db::Database> base_;
};

TEST_F(Derives, EachLevelOfTheSelection)
{
    // School year 2026 - 2027: a CP pupil born in 2020 is at the standard age.
    ajoute("STANDARD", QStringLiteral("CP"), QDate(2020, 3, 1), 0, QStringLiteral("2 ans de retard"), -1);
    // A CE1 pupil at the standard age would be born in 2019, so 2018 is one year late. The blank
    // after "CE1" must not hide the level.
    ajoute("RETARD", QStringLiteral("CE1 "), QDate(2018, 5, 2), 1);
    ajoute("ADAPT", QStringLiteral("Adapt."), QDate(2015, 1, 1), 10);
    ajoute("NC", QStringLiteral("n.c."), QDate(2010, 1, 1), 0, QStringLiteral("Standard"), -1);
    ajoute("SANSNIVEAU", QVariant(), QDate(2010, 1, 1), 0, QStringLiteral("Standard"));
    ajoute("CLIN", QStringLiteral("CLIN"), QDate(2016, 1, 1), 0, QStringLiteral("1 an de retard"), -1);
    ajoute("RADIE", QStringLiteral("PS"), QDate(2010, 1, 1), 2, QStringLiteral("ens. spéc."), -1);

    const QString roll = QStringLiteral("select * from eleves where (eleves.Sélection<>2) order by eleves.Nom");
    // Six rows are selected but four counted: STANDARD, RETARD, ADAPT and CLIN. The "n.c." pupil
    // and the one without a class are left alone.
    EXPECT_EQ(RecalculeDerives(*base_, roll), 4);
    EXPECT_EQ(derives("STANDARD"), std::make_pair(QStringLiteral("Standard"), 0));
    EXPECT_EQ(derives("RETARD"), std::make_pair(QStringLiteral("1 an de retard"), -1));
    EXPECT_EQ(derives("ADAPT"), std::make_pair(QStringLiteral("ens. spéc."), -1));
    // "Standard" beside -1 is a pair that the recomputation does not give elsewhere in this test,
    // so finding it again shows the row was not touched.
    EXPECT_EQ(derives("NC"), std::make_pair(QStringLiteral("Standard"), -1));
    EXPECT_EQ(derives("SANSNIVEAU"), std::make_pair(QStringLiteral("Standard"), 0));
    // For CLIN the old values are wiped, unlike "n.c.", whose values stay.
    EXPECT_EQ(derives("CLIN"), std::make_pair(QString(), 0));
    EXPECT_EQ(derives("RADIE"), std::make_pair(QStringLiteral("ens. spéc."), -1)); // not in the selection

    // A selection of struck-off pupils recomputes those.
    EXPECT_EQ(RecalculeDerives(*base_, QStringLiteral("select * from eleves where Sélection = ?"), {2}), 1);
    EXPECT_EQ(derives("RADIE"), std::make_pair(QStringLiteral("Standard"), 0));
}

TEST_F(Derives, EmptySelectionWritesNothing)
{
    EXPECT_EQ(RecalculeDerives(*base_, QStringLiteral("select * from eleves")), 0);
}

// The recomputation is all or nothing: a row that fails takes back what was worked out for the
// rows before it.
TEST_F(Derives, AFailureWritesNoRow)
{
    ajoute("PREMIER", QStringLiteral("CP"), QDate(2018, 3, 1), 0);
    ajoute("SECOND", QStringLiteral("CP"), QDate(2018, 3, 1), 0);
    // A birth date that is no date stops the walk on the second row.
    base_->execute(QStringLiteral("UPDATE eleves SET Naissance = 'n.c.' WHERE Nom = 'SECOND'"));
    // The order by Nom matters: PREMIER has to be handled before SECOND fails, else the test would
    // prove nothing.
    EXPECT_THROW(RecalculeDerives(*base_, QStringLiteral("select * from eleves order by Nom")), plat::Error);
    // Born in 2018, this CP pupil is not at the standard age of 2020; a Vitesse still empty shows
    // that no result was kept.
    EXPECT_EQ(derives("PREMIER").first, QString());
}
