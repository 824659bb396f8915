// The articles as the lists show them, and the record sources of the selections.
#include "supplies/articles.h"
#include "supplies/fournit.h"
#include "ui/uitest.h"
#include <QPushButton>
#include <gtest/gtest.h>

TEST(ListeArticles, CountFormat)
{
    const struct {
        QVariant nombre;
        const char* attendu;
    } cas[] = {
        {0, "0000"}, {7, "0007"}, {42, "0042"}, {1234, "1234"}, {-5, "000-5"}, {12345, "12345"}, {QVariant(), "0000"},
    };
    for (const auto& c : cas) {
        SCOPED_TRACE(c.attendu);
        EXPECT_EQ(FormateNombre(c.nombre), QString::fromUtf8(c.attendu));
    }
    EXPECT_EQ(ValeurNombre(QVariant()), 0);
}

TEST(ListeArticles, GridRowAndFileLine)
{
    const QString nom45 = QStringLiteral("Crayons de couleur aquarellables, boîte de 48");
    const struct {
        QVariant reference, fourniture, classe, nombre;
        QStringList cellules;
        QString ligne;
    } cas[] = {
        {QStringLiteral("ABCDEFGHIJKL"),
         nom45,
         QStringLiteral("Consommables Duplication extra"),
         7,
         // Cut on a blank: the padding counts the trimmed text, so one blank more.
         {QStringLiteral("ABCDEFGHIJ"), nom45.left(40) + u' ',
          QStringLiteral("Consommables Duplication ") + QString(3, u' '), QStringLiteral("0007    ")},
         QStringLiteral("ABCDEFGHIJ\t") + nom45.left(40) + QStringLiteral("\tConsommables Duplication \t0007")},
        {QVariant(),
         QStringLiteral("Gomme"),
         QStringLiteral("Outils"),
         QVariant(),
         {QString(10, u' '), QStringLiteral("Gomme") + QString(35, u' '), QStringLiteral("Outils") + QString(21, u' '),
          QStringLiteral("0000    ")},
         QStringLiteral("\tGomme\tOutils\t0000")},
        // Blanks around a value count out of its padding; an empty class has no two more blanks.
        {QStringLiteral(" R1 "),
         QString(),
         QString(),
         -5,
         {QStringLiteral(" R1 ") + QString(8, u' '), QString(40, u' '), QString(25, u' '), QStringLiteral("000-5    ")},
         QStringLiteral(" R1 \t\t\t000-5")},
    };
    for (const auto& c : cas) {
        SCOPED_TRACE(c.ligne.toStdString());
        EXPECT_EQ(CellulesArticle(c.reference, c.fourniture, c.classe, c.nombre), c.cellules);
        EXPECT_EQ(LigneArticle(c.reference, c.fourniture, c.classe, c.nombre), c.ligne);
    }
    const QString entete = EnteteListeArticles();
    EXPECT_EQ(entete.size(), 122);
    EXPECT_EQ(entete.indexOf(QStringLiteral("Fourniture")), 22);
    EXPECT_EQ(entete.indexOf(QStringLiteral("Classification")), 71);
    EXPECT_EQ(entete.indexOf(QStringLiteral("Nombre en réserve")), 105);
}

TEST(ListeArticles, SelectionSources)
{
    EXPECT_EQ(SourceClasse(QStringLiteral("crayons")), "select * from fournit1 where classification='crayons'");
    EXPECT_EQ(SourceClasse(QStringLiteral("Produits d'entretien")),
              "select * from fournit1 where classification='Produits d''entretien'");
    EXPECT_EQ(SourceQuantite(QStringLiteral(" 0"), QStringLiteral(" 0")),
              "select * from fournit1 where nombre >= 0 and nombre <= 0");
    const struct {
        const char* reponse;
        std::optional<QString> borne;
    } cas[] = {
        {"", QStringLiteral(" 0")},    {"10", QStringLiteral(" 10")},     {"12.5", QStringLiteral(" 12.5")},
        {"abc", QStringLiteral(" 0")}, {"9999", QStringLiteral(" 9999")}, {"-1", std::nullopt},
        {"10000", std::nullopt},       {"1e400", std::nullopt},
    };
    for (const auto& c : cas) {
        SCOPED_TRACE(c.reponse);
        EXPECT_EQ(BorneQuantite(QString::fromUtf8(c.reponse)), c.borne);
    }
}

// The list's print button has a picture and no caption: the picture must not depend on an icon
// theme the desktop may not have, or the button shows blank.
TEST(ListeArticles, PrintButtonShowsItsPicture)
{
    ensureApp();
    Fournit f;
    EXPECT_FALSE(f.imprim->icon().isNull());
}
