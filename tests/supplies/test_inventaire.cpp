// The inventory: the list's rows and lines, the numbers the searches bind, the
// shared list build over a data control, and the form's selections and sorts.
#include "db/database.h"
#include "db/schema/schema.h"
#include "kernel/globals.h"
#include "platform/encoding.h"
#include "platform/error.h"
#include "supplies/inventai.h"
#include "supplies/listearticles.h"
#include "support/baseessai.h"
#include "support/errorof.h"
#include "supplies/formulaires.h"
#include "support/testroot.h"
#include "ui/datacontrol.h"
#include "ui/dialogs.h"
#include "ui/forms.h"
#include "ui/uitest.h"
#include <QAction>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QTableWidget>
#include <functional>
#include <gtest/gtest.h>

namespace {

const QString Donnees = QStringLiteral("C:\\Perlinor\\datas\\");
const QString Tab = QStringLiteral("\t");

QString blancs(int n)
{
    return QString(n, u' ');
}

TEST(Inventaire, LigneEtRangee)
{
    const QString dix = QStringLiteral("Ordinateur");
    const QString quatreVingts = QString(80, u'x');
    const QString informatique = QStringLiteral("Informatique") + blancs(20);
    struct Cas {
        QVariant numinv, classe, objet, nombre;
        QString grille, fichier;
    };
    const Cas cas[] = {
        {12345, QStringLiteral("Informatique"), dix, 3,
         QStringLiteral("00012345") + Tab + informatique + Tab + dix + blancs(60) + Tab + QStringLiteral(" 3"),
         QStringLiteral("00012345") + Tab + informatique + Tab + dix + Tab + QStringLiteral(" 3")},
        {-12345, QStringLiteral("Informatique"), dix, 0,
         QStringLiteral("000-12345") + Tab + informatique + Tab + dix + blancs(60) + Tab + QStringLiteral(" 0"),
         QStringLiteral("000-12345") + Tab + informatique + Tab + dix + Tab + QStringLiteral(" 0")},
        // Nine digits leave no room for zeros; no number, no first part.
        {123456789, QVariant(), QVariant(), QVariant(),
         QStringLiteral("123456789") + Tab + blancs(27) + Tab + blancs(70) + Tab,
         QStringLiteral("123456789") + Tab + blancs(27) + Tab + Tab},
        {QVariant(), QStringLiteral(""), QStringLiteral(""), -2,
         Tab + blancs(27) + Tab + blancs(70) + Tab + QStringLiteral("-2"),
         Tab + blancs(27) + Tab + Tab + QStringLiteral("-2")},
        // The name cut to 70 in the grid only; a class of 35 cut to 30, two
        // blanks after it; blanks around a class are not counted.
        {0, QString(35, u'c'), quatreVingts, 1,
         QStringLiteral("00000000") + Tab + QString(30, u'c') + blancs(2) + Tab + QString(70, u'x') + Tab
             + QStringLiteral(" 1"),
         QStringLiteral("00000000") + Tab + QString(30, u'c') + blancs(2) + Tab + quatreVingts + Tab
             + QStringLiteral(" 1")},
        {7, QStringLiteral(" Mobilier "), QStringLiteral(" Banc "), QVariant(),
         QStringLiteral("00000007") + Tab + QStringLiteral(" Mobilier ") + blancs(24) + Tab + QStringLiteral(" Banc ")
             + blancs(66) + Tab,
         QStringLiteral("00000007") + Tab + QStringLiteral(" Mobilier ") + blancs(24) + Tab + QStringLiteral(" Banc ")
             + Tab},
    };
    for (const Cas& c : cas) {
        const fournitures::LigneListe l = inventaire::Ligne(c.numinv, c.classe, c.objet, c.nombre);
        EXPECT_EQ(l.grille, c.grille) << c.numinv.toString().toStdString();
        EXPECT_EQ(l.fichier, c.fichier) << c.numinv.toString().toStdString();
    }
}

TEST(Inventaire, NombreRecherche)
{
    const std::pair<QString, double> nombres[] = {
        {QStringLiteral("12345"), 12345}, {QStringLiteral(" -12 "), -12}, {QStringLiteral("+3"), 3},
        {QStringLiteral("12.5"), 12.5},   {QStringLiteral(".5"), 0.5},    {QStringLiteral("7."), 7},
    };
    for (const auto& [texte, valeur] : nombres)
        EXPECT_EQ(inventaire::NombreRecherche(texte), valeur) << texte.toStdString();
    // What the query would have raised: a name is a parameter, anything else a
    // syntax error.
    const std::pair<QString, int> erreurs[] = {
        {QString(), 3075},
        {QStringLiteral(" "), 3075},
        {QStringLiteral("12abc"), 3075},
        {QStringLiteral("1 2"), 3075},
        {QStringLiteral("12,5"), 3075},
        {QStringLiteral("1=1 or 1"), 3075},
        {QStringLiteral("abc"), 3061},
        {QStringLiteral("numéro_2"), 3061},
        {QStringLiteral("_a"), 3075},
    };
    for (const auto& [texte, numero] : erreurs)
        EXPECT_EQ(errorOf([&] { inventaire::NombreRecherche(texte); }), numero) << texte.toStdString();
}

TEST(Inventaire, SourceClasse)
{
    EXPECT_EQ(inventaire::SourceClasse(QStringLiteral("Matériel d'Enseignement")),
              QStringLiteral("Select * from inventai where "
                             "classification='Matériel d''Enseignement'"));
    EXPECT_EQ(inventaire::SourceClasse(QStringLiteral("Audio - Visuel")),
              QStringLiteral("Select * from inventai where classification='Audio - Visuel'"));
}

// A data folder with inventa2.mdb holding the items given.
class ListeInventaire : public ::testing::Test {
protected:
    void SetUp() override
    {
        ensureApp();
        QDir().mkpath(root_.native(QStringLiteral("C:\\Perlinor\\datas")));
        DossierDonnees = Donnees;
        auto base = BaseEssai(Donnees + QStringLiteral("inventa2.mdb"), db::schema::database("inventa2"));
        const QString insere = QStringLiteral("INSERT INTO INVENTAI (numinv, Classification, Objet, "
                                              "Nombre) VALUES (?, ?, ?, ?)");
        base->execute(insere, {3, QStringLiteral("Mobilier"), QStringLiteral("Bureau"), 1});
        base->execute(insere, {1, QStringLiteral("Matériel d'Enseignement"), QStringLiteral("Globe terrestre"), 2});
        base->execute(insere, {2, QStringLiteral("Audio - Visuel"), QStringLiteral("Téléviseur"), QVariant()});
        base->execute(insere, {4, QStringLiteral("Matériel d'Enseignement"), QStringLiteral("Boulier"), 30});
        base->close();
    }
    void TearDown() override { ui::setDialogService(nullptr); }

    QByteArray liste() const { return root_.readFile(Donnees + QStringLiteral("~liste.txt")); }
    static QStringList rangees(const QTableWidget& g)
    {
        QStringList r;
        for (int i = 0; i < g.rowCount(); ++i) {
            QStringList cellules;
            for (int c = 0; c < g.columnCount(); ++c)
                cellules << (g.item(i, c) ? g.item(i, c)->text() : QString());
            r << cellules.join(Tab);
        }
        return r;
    }

    TestRoot root_;
};

fournitures::ListeArticles::Ligne objets()
{
    return [](db::Recordset& rs) {
        const QString o = rs.value(QStringLiteral("objet")).toString();
        return std::optional(fournitures::LigneListe{o + Tab + QStringLiteral("g"), o});
    };
}

// The grid reset with its blank row first and its one-twip row last, the
// records in the source's order from row 1, the file in Windows-1252 with CR LF
// in place of the old one; a record left out by the form is in neither.
TEST_F(ListeInventaire, Construction)
{
    root_.writeFile(Donnees + QStringLiteral("~Liste.txt"), "ancienne liste\r\n");
    ui::ScopedScriptedDialogs boites;
    ui::DataControl donnees;
    donnees.setDatabaseName(Donnees + QStringLiteral("inventa2.mdb"));
    donnees.setRecordSource(QStringLiteral("select * from inventai order by objet"));
    QTableWidget grille(3, 2);
    grille.setItem(2, 1, new QTableWidgetItem(QStringLiteral("reste")));
    fournitures::ListeArticles l(&grille, fournitures::RetourneAWrite);
    l.setLargeurs({1500, -1, 3000});
    EXPECT_TRUE(l.construit(donnees, [](db::Recordset& rs) -> std::optional<fournitures::LigneListe> {
        const QString o = rs.value(QStringLiteral("objet")).toString();
        if (o == QStringLiteral("Bureau"))
            return std::nullopt;
        return fournitures::LigneListe{o + Tab + QStringLiteral("g"), o};
    }));
    EXPECT_EQ(
        rangees(grille),
        (QStringList{blancs(13) + Tab + Tab + Tab, QStringLiteral("Boulier\tg\t\t"),
                     QStringLiteral("Globe terrestre\tg\t\t"), QStringLiteral("Téléviseur\tg\t\t"), Tab + Tab + Tab}));
    EXPECT_EQ(grille.columnCount(), 4);
    EXPECT_EQ(grille.rowHeight(4), 0); // one twip
    EXPECT_EQ(grille.columnWidth(0), 100);
    EXPECT_EQ(grille.columnWidth(2), 200);
    EXPECT_EQ(liste(), plat::toAnsi(QStringLiteral("Boulier\r\nGlobe terrestre\r\nTéléviseur\r\n")));
    EXPECT_TRUE(boites->transcript().isEmpty());
    EXPECT_TRUE(donnees.Recordset()->isEOF());
}

// An empty source: the failed move to the first record is reported and the
// build goes on to an empty grid and an empty file.
TEST_F(ListeInventaire, SourceVide)
{
    ui::ScopedScriptedDialogs boites;
    boites->answer(ui::vbOK);
    ui::DataControl donnees;
    donnees.setDatabaseName(Donnees + QStringLiteral("inventa2.mdb"));
    donnees.setRecordSource(QStringLiteral("select * from inventai where numinv = 99"));
    QTableWidget grille;
    fournitures::ListeArticles l(&grille, fournitures::RetourneAWrite);
    EXPECT_TRUE(l.construit(donnees, objets()));
    EXPECT_EQ(boites->transcript(),
              QStringList{QStringLiteral("MSGBOX Perlinor | Erreur n° 3021 (Aucun "
                                         "enregistrement en cours.)  -> ok")});
    EXPECT_EQ(rangees(grille), (QStringList{blancs(13) + Tab + Tab + Tab, Tab + Tab + Tab}));
    EXPECT_EQ(liste(), QByteArray());
}

// Error 53 stops the build with the form's own text, the lines written so far
// kept in a closed file; any other error is reported and the build goes on with
// the next record.
TEST_F(ListeInventaire, Erreurs)
{
    ui::ScopedScriptedDialogs boites;
    boites->answer(ui::vbOK);
    boites->answer(ui::vbOK);
    ui::DataControl donnees;
    donnees.setDatabaseName(Donnees + QStringLiteral("inventa2.mdb"));
    donnees.setRecordSource(QStringLiteral("select * from inventai order by numinv"));
    QTableWidget grille;
    fournitures::ListeArticles l(&grille, QStringLiteral(" ") + fournitures::RetourneAWrite);
    EXPECT_FALSE(l.construit(donnees, [](db::Recordset& rs) -> std::optional<fournitures::LigneListe> {
        const int n = rs.value(QStringLiteral("numinv")).toInt();
        if (n == 2)
            throw plat::Error(3163);
        if (n == 4)
            throw plat::Error(53);
        return fournitures::LigneListe{QString::number(n), QString::number(n)};
    }));
    EXPECT_EQ(boites->transcript(),
              (QStringList{QStringLiteral("MSGBOX Perlinor | Erreur n° 3163 (") + plat::errorText(3163)
                               + QStringLiteral(")  -> ok"),
                           QStringLiteral("MSGBOX PERLINOR | Erreur n° 53 (Fichier "
                                          "introuvable)  Retournez à Write "
                                          "(Alt+Echap plusieurs fois)\\net fermez-le "
                                          "(Alt+F4) pour\\npour pouvoir "
                                          "continuer... -> ok")}));
    EXPECT_EQ(liste(), QByteArray("1\r\n3\r\n"));
    EXPECT_EQ(grille.rowCount(), 4);
}

// The form: a class selection whose value holds an apostrophe finds exactly its
// items; the sort by class then replaces it; in the card view neither writes a
// list.
TEST_F(ListeInventaire, SelectionPuisTri)
{
    ui::ScopedScriptedDialogs boites;
    inventai f;
    f.Form_Load();
    QAction* aens = f.findChild<QAction*>(QStringLiteral("AENS"));
    ASSERT_NE(aens, nullptr);
    aens->trigger();
    EXPECT_EQ(f.Data1->Recordset()->RecordCount(), 2);
    EXPECT_EQ(f.Objet->text(), QStringLiteral("Globe terrestre"));
    EXPECT_FALSE(QFile::exists(root_.native(Donnees + QStringLiteral("~liste.txt"))));
    f.AfficheListe();
    EXPECT_EQ(liste(),
              plat::toAnsi(QStringLiteral("00000001 Matériel d'Enseignement Globe terrestre  2\r\n"
                                          "00000004 Matériel d'Enseignement Boulier         30\r\n")));
    f.findChild<QAction*>(QStringLiteral("TriClass"))->trigger();
    EXPECT_EQ(f.Data1->Recordset()->RecordCount(), 4);
    const QStringList lignes = QString::fromLatin1(liste()).split(QStringLiteral("\r\n"));
    ASSERT_EQ(lignes.size(), 5);
    EXPECT_TRUE(lignes[0].startsWith(QStringLiteral("00000002 Audio - Visuel")));
    EXPECT_TRUE(lignes[3].startsWith(QStringLiteral("00000003 Mobilier")));
    EXPECT_TRUE(boites->transcript().isEmpty());
}

} // namespace

// An inventory database that cannot be opened is named at the opening; "Nouveau" and "Valider"
// then say the same cause again, never a bare "no current record" after it.
TEST(InventaireIllisible, TheCauseIsSaidAgainNotABareNumber)
{
    ensureApp();
    const QString donnees = QStringLiteral("C:\\Perlinor\\datas\\");
    const QString base = donnees + QStringLiteral("inventa2.mdb");
    const struct {
        const char* quoi;
        std::function<void(const TestRoot&)> prepare;
        const char* dit;
    } cas[] = {
        {"damaged", [&](const TestRoot& r) { r.writeFile(base, "pas une base"); }, "Format de base de données non reconnu"},
        {"a folder", [&](const TestRoot& r) { QDir().mkpath(r.native(base)); }, "se trouve un dossier"},
    };
    for (const auto& c : cas) {
        SCOPED_TRACE(c.quoi);
        TestRoot root(QDate(2026, 11, 16));
        DossierDonnees = donnees;
        QDir().mkpath(root.native(donnees));
        c.prepare(root);
        EnregistreFormulairesFournitures();
        ui::ScopedScriptedDialogs boites;
        for (int i = 0; i < 8; ++i)
            boites->answer(ui::vbOK);
        auto* f = ui::Forms::load<inventai>(QStringLiteral("inventai"));
        ASSERT_TRUE(f);
        f->Nouveau_Click();
        f->Valider_Click();
        ASSERT_EQ(boites->transcript().size(), 3) << qPrintable(boites->transcript().join(u'\n'));
        for (const QString& t : boites->transcript()) {
            EXPECT_TRUE(t.contains(base)) << qPrintable(t);
            EXPECT_TRUE(t.contains(QString::fromUtf8(c.dit))) << qPrintable(t);
            EXPECT_FALSE(t.contains(QStringLiteral("3021"))) << qPrintable(t);
        }
        ui::Forms::clear();
    }
}
