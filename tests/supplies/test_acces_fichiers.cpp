// The jobs of the supplies' form that walk every article (the lists, the purchase orders, the
// reset and the store of the quantities to order), and the inventory's lists, look their files
// up a fixed number of times, however many articles there are. Every file the program opens, tests or lists is found
// through the drive map, whose count of look-ups is compared for a few articles and for many.
#include "db/database.h"
#include "db/schema/schema.h"
#include "kernel/globals.h"
#include "platform/drivemap.h"
#include "supplies/formulaires.h"
#include "supplies/fournit.h"
#include "supplies/inventai.h"
#include "support/baseessai.h"
#include "support/testroot.h"
#include "ui/dialogs.h"
#include "ui/forms.h"
#include "ui/uitest.h"
#include <QDir>
#include <QPushButton>
#include <QTableWidget>
#include <gtest/gtest.h>
#include <functional>
#include <map>

namespace {

const QString Donnees = QStringLiteral("C:\\Perlinor\\datas\\");

class AccesFichiersFournitures : public ::testing::Test {
protected:
    void SetUp() override
    {
        ensureApp();
        DossierDonnees = Donnees;
        QDir().mkpath(root_.native(Donnees));
        // Rate 1 at 20 %, rate 2 at 5.5 %.
        root_.writeFile(Donnees + QStringLiteral("TVA.ini"), QByteArray::fromHex("0000A0410000B0400000803F0000000000000000"));
        auto base = BaseEssai(Donnees + QStringLiteral("FOURNIT2.MDB"), db::schema::database(QStringLiteral("fournit2")));
        for (const char* f : {"Papeterie", "Zèbre"})
            base->execute(QStringLiteral("INSERT INTO Fournisseur (Fournisseur, Adresse1, Code_P, Ville) "
                                         "VALUES (?, '12 rue des Écoles', '79000', 'NIORT')"),
                          {QString::fromUtf8(f)});
        base->close();
        EnregistreFormulairesFournitures();
    }
    void TearDown() override { ui::Forms::clear(); }

    // Articles each with a quantity to order, from both suppliers and both rates.
    void ajoute(int nombre)
    {
        auto base = db::Database::open(Donnees + QStringLiteral("FOURNIT2.MDB"));
        base->BeginTrans();
        for (int i = 0; i < nombre; ++i, ++articles_)
            base->execute(QString::fromUtf8("INSERT INTO Fournit1 (référence, fourniture, Classification, nombre, "
                                            "Fournisseur, prix_ht, Code_TVA, nb_commande) "
                                            "VALUES (?, ?, 'Papeterie', ?, ?, 1.5, ?, 2)"),
                          {QStringLiteral("R%1").arg(articles_, 4, 10, QLatin1Char('0')),
                           QStringLiteral("Article %1").arg(articles_), articles_ % 3,
                           articles_ % 2 ? QStringLiteral("Papeterie") : QString::fromUtf8("Zèbre"), 1 + articles_ % 2});
        base->CommitTrans();
        base->close();
    }

    // The look-ups of each job, the form's boxes answered.
    std::map<std::string, quint64> compte(Fournit* f)
    {
        const std::pair<const char*, std::function<void()>> travaux[] = {
            {"list", [&] { f->ListeToutes(); }},
            {"list of stock 0", [&] { f->ListeStockNul(); }},
            {"list of stock not 0", [&] { f->ListeStockNonNul(); }},
            {"back to the card", [&] { f->RetourFormulaire(); }},
            {"text order",
             [&] {
                 boites_->answer(ui::vbNo);
                 boites_->answer(ui::vbOK);
                 f->PasserCommande();
             }},
            {"RTF order",
             [&] {
                 boites_->answer(ui::vbYes);
                 f->PasserCommande();
             }},
            {"store", [&] { mouvement(f, true); }},
            {"reset", [&] { mouvement(f, false); }},
        };
        // The reset of the last round left nothing to order.
        auto base = db::Database::open(Donnees + QStringLiteral("FOURNIT2.MDB"));
        base->execute(QStringLiteral("UPDATE Fournit1 SET nb_commande = 2"));
        base->close();
        std::map<std::string, quint64> n;
        for (const auto& [nom, travail] : travaux) {
            const quint64 avant = plat::DriveMap::instance().resolutions();
            travail();
            n[nom] = plat::DriveMap::instance().resolutions() - avant;
        }
        EXPECT_TRUE(boites_->errors().isEmpty()) << boites_->errors().join(QLatin1Char('\n')).toStdString();
        boites_->clear();
        return n;
    }
    // The store is answered no for every article, so that the reset still finds them all.
    void mouvement(Fournit* f, bool stocker)
    {
        for (int i = 0; i < articles_; ++i)
            boites_->answer(stocker ? ui::vbNo : ui::vbYes);
        if (stocker)
            f->StockerCommandes();
        else
            f->MiseAZeroCommandes();
    }

    TestRoot root_;
    ui::ScopedScriptedDialogs boites_;
    int articles_ = 0;
};

TEST_F(AccesFichiersFournitures, NoJobLooksUpFilesArticleByArticle)
{
    ajoute(3);
    auto* f = ui::Forms::load<Fournit>(QStringLiteral("Fournit"));
    ASSERT_TRUE(f);
    compte(f); // the files every job makes are there from now on
    const std::map<std::string, quint64> peu = compte(f);
    ajoute(40);
    EXPECT_EQ(compte(f), peu);
}

class AccesFichiersInventaire : public ::testing::Test {
protected:
    void SetUp() override
    {
        ensureApp();
        DossierDonnees = Donnees;
        QDir().mkpath(root_.native(Donnees));
        BaseEssai(Donnees + QStringLiteral("INVENTA2.MDB"), db::schema::database(QStringLiteral("inventa2")))
            ->close();
        EnregistreFormulairesFournitures();
    }
    void TearDown() override { ui::Forms::clear(); }

    void ajoute(int nombre)
    {
        auto base = db::Database::open(Donnees + QStringLiteral("INVENTA2.MDB"));
        base->BeginTrans();
        for (int i = 0; i < nombre; ++i, ++objets_)
            base->execute(QStringLiteral("INSERT INTO INVENTAI (numinv, Classification, Objet, Valeur, Nombre) "
                                         "VALUES (?, 'Mobilier', ?, 10, 1)"),
                          {objets_ + 1, QStringLiteral("Objet %1").arg(objets_)});
        base->CommitTrans();
        base->close();
    }

    std::map<std::string, quint64> compte(inventai* f)
    {
        const std::pair<const char*, std::function<void()>> travaux[] = {
            {"list", [&] { f->AfficheListe(); }},
            {"list of a search",
             [&] {
                 boites_->input(QStringLiteral("Objet*"));
                 f->Cherche(inventai::Recherche::Materiel);
             }},
            {"back to the card", [&] { f->VueFormulaire(); }},
        };
        std::map<std::string, quint64> n;
        for (const auto& [nom, travail] : travaux) {
            const quint64 avant = plat::DriveMap::instance().resolutions();
            travail();
            n[nom] = plat::DriveMap::instance().resolutions() - avant;
        }
        EXPECT_TRUE(boites_->errors().isEmpty()) << boites_->errors().join(QLatin1Char('\n')).toStdString();
        EXPECT_TRUE(boites_->transcript().filter(QStringLiteral("MSGBOX")).isEmpty())
            << boites_->transcript().join(QLatin1Char('\n')).toStdString();
        boites_->clear();
        return n;
    }

    TestRoot root_;
    ui::ScopedScriptedDialogs boites_;
    int objets_ = 0;
};

TEST_F(AccesFichiersInventaire, NoListLooksUpFilesItemByItem)
{
    ajoute(3);
    auto* f = ui::Forms::load<inventai>(QStringLiteral("inventai"));
    ASSERT_TRUE(f);
    compte(f);
    const std::map<std::string, quint64> peu = compte(f);
    ajoute(40);
    EXPECT_EQ(compte(f), peu);
    EXPECT_GE(f->List1->rowCount(), 1 + 43); // the heading, then every item
}

} // namespace
