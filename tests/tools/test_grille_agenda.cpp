// The phone book's grid beside another program changing the entries after it was filled: a line
// chosen shows the entry it showed, wherever that entry now stands, and never another one that
// shares its number; one gone, or not told from its twin, is said and the grid filled again.
#include "db/database.h"
#include "db/recordset.h"
#include "db/schema/schema.h"
#include "kernel/globals.h"
#include "support/autreecriture.h"
#include "support/baseessai.h"
#include "support/testroot.h"
#include "tools/formulaires.h"
#include "tools/outils.h"
#include "ui/controls.h"
#include "ui/dialogs.h"
#include "ui/forms.h"
#include "ui/uitest.h"
#include <QDir>
#include <QFontMetrics>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTableWidget>
#include <gtest/gtest.h>

namespace {

const QString Donnees = QStringLiteral("C:\\Perlinor\\datas\\");
const QString Base = QStringLiteral("C:\\Perlinor\\datas\\BLOCAGEN.MDB");

QString u(const char* s)
{
    return QString::fromUtf8(s);
}

QStringList liste(std::initializer_list<const char*> l)
{
    QStringList r;
    for (const char* s : l)
        r << u(s);
    return r;
}

QStringList grille(const outils& o)
{
    QStringList l;
    for (int i = 1; i < o.GrilleTelep->rowCount(); ++i)
        l << o.GrilleTelep->item(i, 0)->text();
    return l;
}

} // namespace

TEST(GrilleAgenda, TheLineChosenShowsTheEntryItShowed)
{
    const struct {
        const char* nom;
        QStringList autre; // the other program's statements, after the grid was filled
        int ligne;         // the line chosen (the first, 0, carries no entry)
        const char* montre; // the name and address then shown
        const char* dit;    // a part of the message said, or none
        QStringList apres;  // the grid filled again after the message
    } cas[] = {
        {"a line whose number the lines above share", {}, 4, "CHARLIE|RUE C", nullptr, {}},
        {"an entry added sorting first", liste({"INSERT INTO Agenda (nom, téléphone, adresse) VALUES ('AARON', '0000', 'RUE')"}),
         4, "CHARLIE|RUE C", nullptr, {}},
        {"the entry before deleted", liste({"DELETE FROM Agenda WHERE nom = 'ALPHA'"}), 4, "CHARLIE|RUE C", nullptr, {}},
        {"a twin of the line's entry, both standing as they stood", liste({"DELETE FROM Agenda WHERE nom = 'ALPHA'"}), 3,
         "BRAVO|RUE B", nullptr, {}},
        {"the entry of the line deleted", liste({"DELETE FROM Agenda WHERE nom = 'CHARLIE'"}), 4, "ALPHA|RUE A",
         "La liste a changé", liste({"ALPHA", "BRAVO", "BRAVO", "DELTA"})},
        {"the entry of the line given another address", liste({"UPDATE Agenda SET adresse = 'RUE Z' WHERE nom = 'CHARLIE'"}),
         4, "ALPHA|RUE A", "La liste a changé", liste({"ALPHA", "BRAVO", "BRAVO", "CHARLIE", "DELTA"})},
        {"one of the twins of the line deleted",
         liste({"DELETE FROM Agenda WHERE nom = 'BRAVO'",
                "INSERT INTO Agenda (nom, téléphone, adresse) VALUES ('BRAVO', '0202', 'RUE B')"}),
         3, "ALPHA|RUE A", "plusieurs fiches identiques à « BRAVO »", liste({"ALPHA", "BRAVO", "CHARLIE", "DELTA"})},
    };
    ensureApp();
    for (const auto& c : cas) {
        SCOPED_TRACE(c.nom);
        TestRoot root(QDate(2027, 3, 12));
        DossierDonnees = Donnees;
        DossierProgramme = QStringLiteral("C:\\Perlinor\\");
        QDir().mkpath(root.native(Donnees));
        {
            auto base = BaseEssai(Base, db::schema::database(QStringLiteral("blocagen")));
            for (const char* e : {"ALPHA|0101|RUE A", "BRAVO|0202|RUE B", "BRAVO|0202|RUE B", "CHARLIE|0202|RUE C",
                                  "DELTA|0404|RUE D"}) {
                const QStringList champs = u(e).split(u'|');
                base->execute(u("INSERT INTO Agenda (nom, téléphone, adresse) VALUES (?, ?, ?)"),
                              {champs[0], champs[1], champs[2]});
            }
            base->close();
        }
        ui::ScopedScriptedDialogs boites;
        EnregistreFormulairesOutils();
        outils* o = ui::Forms::load<outils>(QStringLiteral("outils"));
        ASSERT_TRUE(o);
        o->OuvreAgenda();
        ASSERT_EQ(grille(*o), liste({"ALPHA", "BRAVO", "BRAVO", "CHARLIE", "DELTA"}));
        if (!c.autre.isEmpty()) {
            ASSERT_TRUE(autreecriture::execute(root.path(), Base, c.autre));
        }
        if (c.dit)
            boites->answer(ui::vbOK);
        o->GrilleTelep->setCurrentCell(c.ligne, 0);
        o->GrilleTelep_Click();
        EXPECT_EQ(o->NomTelep->text() + u("|") + o->T_Adresse->toPlainText(), u(c.montre));
        if (c.dit) {
            ASSERT_EQ(boites->transcript().size(), 1);
            EXPECT_TRUE(boites->transcript()[0].contains(u(c.dit))) << boites->transcript()[0].toStdString();
            // Filled again, the grid lists the entries as they now are.
            EXPECT_EQ(grille(*o), c.apres);
        } else {
            EXPECT_TRUE(boites->transcript().isEmpty()) << boites->transcript().join(u("\n")).toStdString();
        }
        EXPECT_TRUE(boites->errors().isEmpty()) << boites->errors().join(u("\n")).toStdString();
        ui::Forms::clear();
    }
}

// A long name beside short numbers: the number column no wider than its longest number or
// heading, the name column taking the rest, and every name whole (on the lines it needs).
TEST(GrilleAgenda, ColumnsHoldTheirLongestText)
{
    ensureApp();
    TestRoot root(QDate(2027, 3, 12));
    DossierDonnees = Donnees;
    DossierProgramme = QStringLiteral("C:\\Perlinor\\");
    QDir().mkpath(root.native(Donnees));
    {
        auto base = BaseEssai(Base, db::schema::database(QStringLiteral("blocagen")));
        for (const char* e : {"MAIRIE DE VILLEFRANCHE-SUR-SAONE|0474651200|", "POMPIERS|18|", "ECOLE|0474651201|"}) {
            const QStringList champs = u(e).split(u'|');
            base->execute(u("INSERT INTO Agenda (nom, téléphone, adresse) VALUES (?, ?, ?)"),
                          {champs[0], champs[1], champs[2]});
        }
        base->close();
    }
    ui::ScopedScriptedDialogs boites;
    EnregistreFormulairesOutils();
    outils* o = ui::Forms::load<outils>(QStringLiteral("outils"));
    ASSERT_TRUE(o);
    o->show();
    o->OuvreAgenda();
    QTableWidget* g = o->GrilleTelep;
    ASSERT_EQ(g->rowCount(), 4);
    const QFontMetrics fm(g->font());
    const int numeros = std::max(fm.horizontalAdvance(u("0474651200")),
                                 QFontMetrics(o->Panel3D15->font()).horizontalAdvance(u("N° Téléphone")));
    EXPECT_GE(g->columnWidth(1), fm.horizontalAdvance(u("0474651200")) + 6);
    EXPECT_LE(g->columnWidth(1), numeros + 20);
    for (int r = 1; r < g->rowCount(); ++r) {
        const QString nom = g->item(r, 0)->text();
        const QRect besoin = fm.boundingRect(QRect(0, 0, g->columnWidth(0) - 6, 10000), Qt::TextWordWrap, nom);
        EXPECT_LE(besoin.width(), g->columnWidth(0) - 6) << qPrintable(nom);
        EXPECT_LE(besoin.height(), g->rowHeight(r)) << qPrintable(nom);
    }
    EXPECT_LE(g->columnWidth(0) + g->columnWidth(1), g->viewport()->width());
    EXPECT_TRUE(boites->errors().isEmpty()) << boites->errors().join(u("\n")).toStdString();
    ui::Forms::clear();
}
