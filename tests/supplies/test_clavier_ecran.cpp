// The supplies' module on a real screen (Xvfb), by keyboard alone, keys typed by xdotool: the
// article's several-line description left by Tab with no tab stored, its order stored when
// delivered, and the supplier card, whose edit Enter on "Ajouter" never drops (the question's
// default keeps it) and whose new supplier ended by Tab and Enter is stored. What the files hold
// afterwards is checked.
#include "db/database.h"
#include "db/recordset.h"
#include "db/schema/schema.h"
#include "kernel/globals.h"
#include "supplies/formulaires.h"
#include "supplies/fournit.h"
#include "support/baseessai.h"
#include "support/ecranreel.h"
#include "support/interruption.h"
#include "support/machineneeds.h"
#include "support/testroot.h"
#include "ui/forms.h"
#include <QApplication>
#include <QDir>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QProcess>
#include <gtest/gtest.h>

namespace {

const QString Donnees = QStringLiteral("C:\\Perlinor\\datas\\");

QString u(const char* s)
{
    return QString::fromUtf8(s);
}

QByteArray lignes(const QString& fichier, const QString& requete)
{
    auto base = db::Database::open(Donnees + fichier);
    QStringList out;
    for (auto rs = base->openRecordset(requete); !rs->isEOF(); rs->MoveNext()) {
        QStringList champs;
        for (const QString& nom : rs->fieldNames())
            champs << rs->value(nom).toString();
        out << champs.join(u("|"));
    }
    return ecranreel::uneLigne(out.join(u(" / ")));
}

} // namespace

ENTREE_ENFANT(FournituresEcran)
{
    ecranreel::prepareApplication();
    TestRoot root(QDate(2026, 11, 16));
    DossierDonnees = Donnees;
    QDir().mkpath(root.native(Donnees));
    root.writeFile(Donnees + QStringLiteral("TVA.ini"), QByteArray::fromHex("0000A0410000B0400000803F0000000000000000"));
    {
        auto base = BaseEssai(Donnees + QStringLiteral("FOURNIT2.MDB"), db::schema::database(QStringLiteral("fournit2")));
        base->execute(u("INSERT INTO Fournisseur (Fournisseur, Code_F, Adresse1, Code_P, Ville) "
                        "VALUES ('Papeterie', 'P1', '12 rue des Écoles', '79000', 'NIORT')"));
        base->execute(u("INSERT INTO Fournit1 (référence, fourniture, Classification, nombre, Code_TVA) "
                        "VALUES ('CRA', 'Crayons', 'Papeterie', 3, 1)"));
        base->close();
    }
    EnregistreFormulairesFournitures();
    auto* f = ui::Forms::load<Fournit>(QStringLiteral("Fournit"));
    ASSERT_TRUE(f);
    // F11: the boxes; F12: what the file holds.
    ecranreel::Temoin temoin(
        [f] { return ecranreel::uneLigne(f->Adresse1F->text() + u("|") + f->description->toPlainText()); },
        [] {
            return lignes(QStringLiteral("FOURNIT2.MDB"),
                          u("select Fournisseur, Code_F, Adresse1, Adresse2 from Fournisseur order by Code_F"))
                   + " // "
                   + lignes(QStringLiteral("FOURNIT2.MDB"), u("select référence, description, Réf_F, nombre, nb_commande from Fournit1"));
        });
    ecranreel::Temoin::attend(f, f->Fourniture);
    qApp->exec();
    ui::Forms::clear();
}

TEST(FournituresEcranReel, TheArticleItsOrderAndTheSupplierCardStoreWhatWasTyped)
{
    if (const QString manque = ecranreel::manqueClavier(); !manque.isEmpty())
        SKIP_WITHOUT(manque.toStdString());
    ecranreel::Xvfb x;
    ASSERT_TRUE(x.demarre(u("800x600x24"))) << "Xvfb did not start";
    QProcess enfant;
    ASSERT_TRUE(ecranreel::lanceEnfant(enfant, x, u("FournituresEcran"), u("Fournitures")));
    const auto focusSur = [&] { return ecranreel::focusSur(x, enfant); };
    const auto tab = [&](int n) {
        QStringList t;
        for (int i = 0; i < n; ++i)
            t << u("Tab");
        return ecranreel::touches(x, t);
    };

    // The article: its description, Tab, the supplier's reference; Tab on to "Valider", Enter.
    ASSERT_TRUE(tab(6));
    ASSERT_EQ(focusSur(), u("description"));
    ASSERT_TRUE(ecranreel::tape(x, u("Boite de 12")));
    ASSERT_TRUE(tab(3));
    ASSERT_TRUE(ecranreel::tape(x, u("R5")));
    // Four to order.
    ASSERT_TRUE(tab(2));
    ASSERT_TRUE(ecranreel::tape(x, u("4")));
    ASSERT_TRUE(tab(1));
    ASSERT_EQ(focusSur(), u("C_valider"));
    ASSERT_TRUE(ecranreel::touches(x, {u("Return")}));
    // The order delivered: "Stocker commande", Enter, the question answered by Enter.
    ASSERT_TRUE(tab(7));
    ASSERT_EQ(focusSur(), u("Stock_comm"));
    ASSERT_TRUE(ecranreel::touches(x, {u("Return")}));
    ASSERT_EQ(interruption::ditPar(enfant), "question Stockage des commandes");
    ASSERT_TRUE(ecranreel::focus(x, u("Stockage des commandes")));
    ASSERT_TRUE(ecranreel::touches(x, {u("Return")}));
    ASSERT_TRUE(ecranreel::focus(x, u("Fournitures")));
    ASSERT_EQ(focusSur(), u("Fourniture"));

    // The supplier card, opened by Enter on its button.
    ASSERT_EQ(ecranreel::toucheJusqua(x, enfant, u("opt_fourn")), u("opt_fourn"));
    ASSERT_TRUE(ecranreel::touches(x, {u("Return")}));
    ASSERT_EQ(focusSur(), u("NomF"));
    // An address changed, Tab to the end and on to "Ajouter", Enter: the card shown is written
    // first, as a move writes it (without the defaults "Valider" puts in), without a question,
    // and an empty card is shown.
    ASSERT_TRUE(ecranreel::touches(x, {u("Tab"), u("Tab"), u("ctrl+a")}));
    ASSERT_TRUE(ecranreel::tape(x, u("3 place du Marche")));
    ASSERT_TRUE(tab(8));
    ASSERT_EQ(focusSur(), u("Ajouter_F"));
    ASSERT_TRUE(ecranreel::touches(x, {u("Return")}));
    ASSERT_EQ(focusSur(), u("NomF"));
    EXPECT_EQ(ecranreel::demande(x, enfant, u("F11")), u("|Boite de 12"));
    // A new supplier, ended by Tab from its last box and Enter.
    ASSERT_TRUE(ecranreel::tape(x, u("Librairie")));
    ASSERT_TRUE(tab(1));
    ASSERT_TRUE(ecranreel::tape(x, u("L2")));
    ASSERT_TRUE(tab(1));
    ASSERT_TRUE(ecranreel::tape(x, u("5 rue Basse")));
    ASSERT_TRUE(tab(7));
    ASSERT_EQ(focusSur(), u("Valider_F"));
    ASSERT_TRUE(ecranreel::touches(x, {u("Return")}));
    EXPECT_EQ(ecranreel::demande(x, enfant, u("F11")), u("5 rue Basse|Boite de 12"));

    EXPECT_EQ(ecranreel::demande(x, enfant, u("F12")),
              u("Librairie|L2|5 rue Basse|n.c. / Papeterie|P1|3 place du Marche| // CRA|Boite de 12|R5|7|0"));
    EXPECT_TRUE(enfant.waitForFinished(30000)) << enfant.readAllStandardError().toStdString();
    EXPECT_EQ(enfant.exitCode(), 0) << enfant.readAllStandardOutput().toStdString();
}
