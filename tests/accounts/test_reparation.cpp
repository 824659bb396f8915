// The repair of the balances and the reset of the accounts.
#include "accounts/reparation.h"
#include "comptesfixture.h"
#include "accounts/creation.h"
#include "support/autreprogramme.h"
#include "support/interruption.h"

TEST_F(Comptes, RepairRecomputesEverySum)
{
    ecrit(Fichier::Comptes, {compte("Banque", E(500), E(1), E(2)), compte("Caisse", E(20), E(-3), E(7)),
                             compte("Banque", E(9), E(9), E(9))});
    ecrit(Fichier::Classes, {compte("Sans classe", E(0), E(5), E(5)), compte("CP", E(300), E(0), E(0))});
    ecrit(Fichier::Chapitres, {compte("Sans chapitre", E(0), E(0), E(0))});
    const QByteArray ops = operation("Banque", "CP", "Sans chapitre", E(-120, 50))
        + operation("Banque", "CP", "Sans chapitre", E(30)) + operation("Renomme", "CP", "Sans chapitre", E(1))
        + operation("banque", "Sans classe", "Perdu", E(1000));
    root_.writeFile(fichiers_.chemin(Fichier::Finances), ops);
    RecalculeBases(fichiers_, VerrouComptes(Donnees));
    // The first "Banque" takes every operation of the name, case and blanks counting.
    EXPECT_EQ(lit(Fichier::Comptes), compte("Banque", E(500), E(409, 50), E(-90, 50))
                                         + compte("Caisse", E(20), E(20), E(0)) + compte("Banque", E(9), E(9), E(0)));
    EXPECT_EQ(lit(Fichier::Classes), compte("Sans classe", E(0), E(1000), E(1000))
                                         + compte("CP", E(300), E(210, 50), E(-89, 50)));
    EXPECT_EQ(lit(Fichier::Chapitres), compte("Sans chapitre", E(0), E(-89, 50), E(-89, 50)));
    EXPECT_EQ(lit(Fichier::Finances), ops);
    // Nothing of its own left beside the files.
    EXPECT_EQ(interruption::fichiers(root_.native(Donnees)).keys(),
              QStringList({u("chapitres.fin"), u("classes.fin"), u("comptes.fin"), u("finances.fin")}));
    // With no operation, every solde back to its départ.
    ecrit(Fichier::Finances, {});
    RecalculeBases(fichiers_, VerrouComptes(Donnees));
    EXPECT_EQ(fiche(Fichier::Comptes, 1).solde, E(500));
    EXPECT_EQ(fiche(Fichier::Classes, 1).bilan, E(0));
}

TEST_F(Comptes, FailedRepairLeavesEveryFileAsItWas)
{
    base();
    ecrit(Fichier::Finances, {operation("Banque", "CP", "Kermesse", E(5))});
    const QByteArray avant = lit(Fichier::Comptes) + lit(Fichier::Classes) + lit(Fichier::Chapitres);
    // No new file can be made beside them: nothing is replaced.
    {
        autreprogramme::DossierFige fige(root_.path(), root_.native(Donnees));
        EXPECT_NE(errorOf([this] { RecalculeBases(fichiers_, VerrouComptes(Donnees)); }), 0);
    }
    EXPECT_EQ(lit(Fichier::Comptes) + lit(Fichier::Classes) + lit(Fichier::Chapitres), avant);
    EXPECT_EQ(interruption::fichiers(root_.native(Donnees)).keys(),
              QStringList({u("chapitres.fin"), u("classes.fin"), u("comptes.fin"), u("finances.fin")}));
}

TEST_F(Comptes, ResetKeepsNumberedCopies)
{
    base();
    const QByteArray comptes = lit(Fichier::Comptes);
    const QByteArray classes = lit(Fichier::Classes);
    ecrit(Fichier::Finances, {operation("Banque", "CP", "Kermesse", E(5))});
    ASSERT_TRUE(RemetAZero(fichiers_, VerrouComptes(Donnees), {false, false, false}, {}));
    EXPECT_EQ(lit(u("finances.f00")), operation("Banque", "CP", "Kermesse", E(5)));
    EXPECT_EQ(lit(Fichier::Finances), QByteArray());
    EXPECT_TRUE(fichiers_.existe(Fichier::Finances));
    EXPECT_EQ(lit(Fichier::Comptes), comptes);
    ASSERT_TRUE(RemetAZero(fichiers_, VerrouComptes(Donnees), {false, false, false}, {}));
    EXPECT_TRUE(existe(u("finances.f01")));
    QFile::remove(root_.native(Donnees + u("finances.f00")));
    ASSERT_TRUE(RemetAZero(fichiers_, VerrouComptes(Donnees), {false, false, false}, {}));
    EXPECT_TRUE(existe(u("finances.f00")));
    // Each kind counts its own copies.
    ASSERT_TRUE(RemetAZero(fichiers_, VerrouComptes(Donnees), {false, true, false}, {}));
    EXPECT_TRUE(existe(u("finances.f02")));
    EXPECT_EQ(lit(u("classes.f00")), classes);
    EXPECT_EQ(lit(Fichier::Classes), compte("Sans classe", E(0), E(0), E(0)));
    EXPECT_EQ(lit(Fichier::Comptes), comptes);
    EXPECT_TRUE(boites_->transcript().isEmpty());
}

TEST_F(Comptes, ResetOfEveryKindAsksTheFirstAccount)
{
    base();
    ecrit(Fichier::Finances, {});
    boites_->input(QString()); // cancelled: "Compte"
    boites_->answer(ui::vbNo);
    boites_->input(u("100"));
    ASSERT_TRUE(RemetAZero(fichiers_, VerrouComptes(Donnees), {true, true, true}, DemandePremierCompte()));
    EXPECT_EQ(lit(Fichier::Comptes), compte("Compte", vb::Currency(152449), vb::Currency(152449), E(0)));
    EXPECT_EQ(lit(Fichier::Chapitres), compte("Sans chapitre", E(0), E(0), E(0)));
    for (const char* t : {"finances.f00", "comptes.f00", "classes.f00", "chapitres.f00"})
        EXPECT_TRUE(existe(u(t))) << t;
}

TEST_F(Comptes, ResetRefusedWhenNoCopyNameIsLeft)
{
    base();
    ecrit(Fichier::Finances, {operation("Banque", "CP", "Kermesse", E(5))});
    for (int nn = 0; nn <= 98; ++nn)
        root_.writeFile(Donnees + u("CLASSES.F") + QString::number(nn).rightJustified(2, u'0'), "old");
    const QByteArray avant = lit(Fichier::Finances) + lit(Fichier::Classes) + lit(Fichier::Comptes);
    boites_->answer(ui::vbOK);
    EXPECT_FALSE(RemetAZero(fichiers_, VerrouComptes(Donnees), {true, true, false}, {}));
    EXPECT_EQ(boites_->transcript(),
              QStringList{u("MSGBOX Mise à 0 | Remise à 0 impossible : les copies classes.f00 à classes.f98 existent "
                            "toutes. Supprimez les plus anciennes. -> ok")});
    EXPECT_EQ(lit(Fichier::Finances) + lit(Fichier::Classes) + lit(Fichier::Comptes), avant);
    EXPECT_FALSE(existe(u("finances.f00")));
}
