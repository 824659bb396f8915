// The store and the reset of the quantities to order beside another program changing the same
// article while the question about it is on screen (the other program a process of its own):
// what is stored is the order as it is after the answer, asked about again when it changed.
#include "db/database.h"
#include "db/schema/schema.h"
#include "kernel/globals.h"
#include "supplies/formulaires.h"
#include "supplies/fournit.h"
#include "support/autreecriture.h"
#include "support/baseessai.h"
#include "support/testroot.h"
#include "ui/dialogs.h"
#include "ui/forms.h"
#include "ui/uitest.h"
#include <QDir>
#include <gtest/gtest.h>

namespace {

const QString Donnees = QStringLiteral("C:\\Perlinor\\datas\\");
const QString Fournitures = QStringLiteral("C:\\Perlinor\\datas\\FOURNIT2.MDB");

QString u(const char* s)
{
    return QString::fromUtf8(s);
}

class CommandesPartagees : public ::testing::Test {
protected:
    // The data folder must exist before the files are written into it. The base is closed once
    // created, since the form, the test and the other process each open it by name.
    void SetUp() override
    {
        ensureApp();
        DossierDonnees = Donnees;
        QDir().mkpath(root_.native(Donnees));
        root_.writeFile(Donnees + QStringLiteral("TVA.ini"), QByteArray::fromHex("0000A0410000B0400000803F0000000000000000"));
        BaseEssai(Fournitures, db::schema::database(QStringLiteral("fournit2")))->close();
        EnregistreFormulairesFournitures();
    }
    // Runs before the fixture's members are destroyed, so the forms go while the test folder and
    // the scripted dialogs still exist.
    void TearDown() override { ui::Forms::clear(); }

    // nombre and nb_commande of the article.
    QList<int> article()
    {
        // Opened anew at each call, to read what is stored and not what the form shows.
        auto base = db::Database::open(Fournitures);
        auto rs = base->openRecordset(u("select * from Fournit1"));
        return {rs->value(u("nombre")).toInt(), rs->value(u("nb_commande")).toInt()};
    }

    TestRoot root_;
    ui::ScopedScriptedDialogs boites_;
};

} // namespace

TEST_F(CommandesPartagees, TheOrderStoredIsTheOneAfterTheAnswer)
{
    // Each case starts from a stock of 10 and an order of 5. Storing adds the order as it is after
    // the answer: 10 + 9 = 19, or 12 + 5 = 17 when the stock moved. A reset leaves the stock at
    // 10, and an order cancelled meanwhile adds nothing and brings no second question.
    const struct {
        const char* comment;
        bool stocker;
        const char* autre; // while the first question is on screen
        QString secondeQuestion; // empty: none
        QList<int> apres;        // nombre, nb_commande
    } cas[] = {
        {"order changed, stored", true, "UPDATE Fournit1 SET nb_commande = 9",
         u("Stocker et mettre à 0 la commande de 9 Crayons"), {19, 0}},
        {"stock changed, stored", true, "UPDATE Fournit1 SET nombre = 12",
         u("Stocker et mettre à 0 la commande de 5 Crayons"), {17, 0}},
        {"order changed, reset", false, "UPDATE Fournit1 SET nb_commande = 9",
         u("Mettre à 0 la commande de 9 Crayons"), {10, 0}},
        {"order cancelled meanwhile", true, "UPDATE Fournit1 SET nb_commande = 0", QString(), {10, 0}},
        {"nothing meanwhile", true, "", QString(), {15, 0}},
    };
    for (const auto& c : cas) {
        SCOPED_TRACE(c.comment);
        auto base = db::Database::open(Fournitures);
        base->execute(u("DELETE FROM Fournit1"));
        base->execute(u("INSERT INTO Fournit1 (référence, fourniture, nombre, nb_commande) "
                        "VALUES ('R1', 'Crayons', 10, 5)"));
        base->close();
        auto* f = ui::Forms::load<Fournit>(QStringLiteral("Fournit"));
        ASSERT_TRUE(f);
        // Lets the other program write once only. When just the stock changes, the second question
        // again says "la commande de 5 Crayons" and would otherwise set off the update again.
        bool fait = false;
        // Called as a line is shown, which places the other program's write between the question
        // and its answer.
        boites_->setLineSink([&](const QString& l) {
            if (!fait && *c.autre && l.contains(u("la commande de 5 Crayons"))) {
                fait = true;
                EXPECT_TRUE(autreecriture::execute(root_.path(), Fournitures, {u(c.autre)}));
            }
        });
        // Answers are queued in the order the boxes appear: first question, notice of the change,
        // second question.
        boites_->answer(ui::vbYes);
        if (*c.autre)
            boites_->answer(ui::vbOK); // the change said
        if (!c.secondeQuestion.isEmpty())
            boites_->answer(ui::vbYes);
        if (c.stocker)
            f->StockerCommandes();
        else
            f->MiseAZeroCommandes();
        // The sink holds references to this iteration's locals, so it is removed before they go.
        boites_->setLineSink({});
        // Copied before clear(), so that the indexes below start from this case's first box: 0 is
        // the question, 1 the notice, 2 the second question.
        const QStringList t = boites_->transcript();
        boites_->clear();
        EXPECT_EQ(article(), c.apres);
        if (*c.autre) {
            ASSERT_GE(t.size(), 2);
            EXPECT_TRUE(t[1].contains(u("modifié par un autre programme"))) << t[1].toStdString();
        }
        if (!c.secondeQuestion.isEmpty()) {
            ASSERT_EQ(t.size(), 3);
            EXPECT_TRUE(t[2].contains(c.secondeQuestion)) << t[2].toStdString();
        }
        EXPECT_TRUE(boites_->unused().isEmpty());
        ui::Forms::clear();
        // Registered again after clear(), for the next case to load a fresh form.
        EnregistreFormulairesFournitures();
    }
}
