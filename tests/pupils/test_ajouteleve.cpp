// The addition of a pupil without the form: the birth dates taken, the same-family search and
// the photo frame's height.
#include "db/database.h"
#include "db/schema/schema.h"
#include "pupils/record/ajouteleve.h"
#include "support/baseessai.h"
#include "support/testroot.h"
#include "ui/dialogs.h"
#include <QDir>
#include <gtest/gtest.h>

// An accepted answer has a two-digit day and month, slashes between the parts, a year of two or
// four digits, and names a real day. So "1/2/89" fails for its single digits, and "31/02/21" has
// the right shape but fails on the calendar.
TEST(AjoutEleve, BirthDatesTaken)
{
    const struct {
        const char* reponse;
        bool prise;
    } cas[] = {
        {"12/02/89", true},    {"12/02/1989", true}, {"01/09/20", true},
        {"12-02-89", false},   {"ab/cd/ef", false},  {"31/02/21", false}, // slashes, but no date
        {"1/2/89", false},     {"12/02/", false},    {"120289", false},
    };
    for (const auto& c : cas)
        EXPECT_EQ(DateNaissanceAcceptee(QString::fromUtf8(c.reponse)), c.prise) << c.reponse;
}

// The heights expected are those of a picture brought to a width of 1455 with its proportions kept
// and the fraction dropped: 4500 x 6000 gives 6000 * 1455 / 4500 = 1940, and 3000 x 1500 gives
// 727.5, hence 727.
TEST(AjoutEleve, PhotoFrameHeightInSinglePrecision)
{
    const struct {
        int largeur, hauteur, attendue;
    } cas[] = {
        {2910, 3870, 1935},
        {4500, 6000, 1940},
        {225 * 15, 225 * 15, 1455}, // double precision would give 1454
        {3000, 1500, 727},
    };
    for (const auto& c : cas)
        EXPECT_EQ(HauteurCadrePhoto(c.largeur, c.hauteur), c.attendue) << c.largeur << " x " << c.hauteur;
}

// Runs the search over two namesakes and one stranger, with scripted answers. The names are
// compared without regard to case, the namesakes are proposed in the order they were inserted, and
// a Yes or a Cancel ends the questions.
TEST(AjoutEleve, SameFamilyAmongTheNamesakes)
{
    TestRoot root;
    QDir().mkpath(root.native(QStringLiteral("C:\\datas")));
    auto base = BaseEssai(QStringLiteral("C:\\datas\\eleves2000.mdb"), db::schema::database("eleves2000"));
    const QString ajout = QStringLiteral(
        "INSERT INTO eleves (Nom, Prénom, Sélection, Ville, Type_Responsable, Contrat, NM) VALUES (?, ?, ?, ?, ?, ?, ?)");
    base->execute(ajout, {QStringLiteral("DUPONT"), QStringLiteral("Marie"), 0, QStringLiteral("Lyon"),
                          QStringLiteral("Mme"), QStringLiteral("A-1"), QVariant()});
    // Not a namesake: his name must never turn up among the questions.
    base->execute(ajout, {QStringLiteral("MARTIN"), QStringLiteral("Paul"), 0, QStringLiteral("Nice"),
                          QStringLiteral("M."), QStringLiteral("B-2"), QStringLiteral("ROUX")});
    // Struck off, still a namesake.
    base->execute(ajout, {QStringLiteral("Dupont"), QStringLiteral("Luc"), 2, QStringLiteral("Vienne"),
                          QStringLiteral("M.Mme"), QStringLiteral("C-3"), QStringLiteral("MOREAU")});
    ASSERT_EQ(ChampsFamille().size(), 22u);
    // The values found stand in the same order as ChampsFamille, so a field's place there is also
    // its index in them. An unknown field gives -1, which is no valid index.
    const auto indice = [](const char* champ) {
        const auto champs = ChampsFamille();
        for (size_t i = 0; i < champs.size(); ++i)
            if (QString::fromUtf8(champs[i].champ) == QString::fromUtf8(champ))
                return qsizetype(i);
        return qsizetype(-1);
    };
    const struct {
        const char* nom;
        // Used up one per question, in order.
        std::vector<int> reponses;
        RechercheFamille::Reponse attendue;
        QStringList demandes;
        const char* ville;
    } cas[] = {
        {"dupont", {ui::vbNo, ui::vbYes}, RechercheFamille::Oui, {"DUPONT Marie", "Dupont Luc"}, "Vienne"},
        {"DUPONT", {ui::vbYes}, RechercheFamille::Oui, {"DUPONT Marie"}, "Lyon"},
        {"Dupont", {ui::vbNo, ui::vbNo}, RechercheFamille::Non, {"DUPONT Marie", "Dupont Luc"}, nullptr},
        {"dupont", {ui::vbCancel}, RechercheFamille::Annuler, {"DUPONT Marie"}, nullptr},
        {"ZOLA", {}, RechercheFamille::Non, {}, nullptr},
    };
    for (const auto& c : cas) {
        QStringList demandes;
        size_t n = 0;
        const RechercheFamille r
            = ChercheMemeFamille(*base, QString::fromUtf8(c.nom), [&](const QString& nom, const QString& prenom) {
                  demandes << nom + QLatin1Char(' ') + prenom;
                  // Past the scripted answers it says No, so a question too many shows up as a
                  // difference in the names asked instead of a read beyond the vector.
                  return n < c.reponses.size() ? c.reponses[n++] : ui::vbNo;
              });
        EXPECT_EQ(r.reponse, c.attendue) << c.nom;
        EXPECT_EQ(demandes, c.demandes) << c.nom;
        if (c.ville) {
            // Stops the test here if the count is wrong, since the next line indexes into the
            // values.
            ASSERT_EQ(r.valeurs.size(), 22) << c.nom;
            EXPECT_EQ(r.valeurs[indice("Ville")].toString(), QString::fromUtf8(c.ville));
            EXPECT_FALSE(r.valeurs.contains(QVariant(QStringLiteral("A-1")))); // the contract is not copied
        } else {
            // After a No to everyone, a Cancel or no namesake at all, no values are handed back.
            EXPECT_TRUE(r.valeurs.isEmpty()) << c.nom;
        }
    }
    // A Null stays Null: its box keeps what the new row shows.
    const RechercheFamille marie
        = ChercheMemeFamille(*base, QStringLiteral("DUPONT"), [](const QString&, const QString&) { return ui::vbYes; });
    EXPECT_TRUE(marie.valeurs[indice("NM")].isNull());
    EXPECT_EQ(marie.valeurs[indice("Type_Responsable")].toString(), QStringLiteral("Mme"));
    base->close();
}
