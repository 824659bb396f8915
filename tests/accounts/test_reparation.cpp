// The repair of the balances and the reset of the accounts.
#include "accounts/reparation.h"
#include "comptesfixture.h"
#include "accounts/creation.h"
#include "accounts/finans.h"
#include "accounts/formulaires.h"
#include "kernel/globals.h"
#include "platform/steplock.h"
#include "support/autreprogramme.h"
#include "support/interruption.h"
#include "ui/forms.h"
#include "ui/uitest.h"
#include <QCheckBox>
#include <QPushButton>

namespace {

// The refusal as the scripted boxes record it: title, text, then the answer given. The tests
// compare whole transcript lines with it, so a change of wording in the box must be made here too.
const QString CopiesEpuiseesClasses = u("MSGBOX Mise à 0 | Remise à 0 impossible : les copies classes.f00 à classes.f98 "
                                        "existent toutes. Supprimez les plus anciennes. -> ok");

// Takes all 99 copy names of one file, .f00 to .f98, the number padded to two digits (7 gives
// .f07). A single gap would let the reset find a free name and go through.
void copiesPrises(const TestRoot& root, const char* base)
{
    for (int nn = 0; nn <= 98; ++nn)
        root.writeFile(Donnees + u(base) + u(".f") + QString::number(nn).rightJustified(2, u'0'), "old");
}

} // namespace

// The files start with stale sums, so that the expected values can only come from a recomputation:
// bilan is the sum of the matching operations, solde is départ plus bilan, and what was stored in
// either is ignored.
TEST_F(Comptes, RepairRecomputesEverySum)
{
    ecrit(Fichier::Comptes, {compte("Banque", E(500), E(1), E(2)), compte("Caisse", E(20), E(-3), E(7)),
                             compte("Banque", E(9), E(9), E(9))});
    ecrit(Fichier::Classes, {compte("Sans classe", E(0), E(5), E(5)), compte("CP", E(300), E(0), E(0))});
    ecrit(Fichier::Chapitres, {compte("Sans chapitre", E(0), E(0), E(0))});
    // Each operation is matched separately in each file. Banque gets -120.50 + 30 = -90.50, hence
    // a solde of 500 - 90.50 = 409.50. "Renomme" matches no account, yet its 1 still counts for
    // its class: CP gets -120.50 + 30 + 1 = -89.50.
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
    // The 1000 of "Perdu" falls on no chapter: it is not moved to "Sans chapitre", which holds the
    // first three operations only.
    EXPECT_EQ(lit(Fichier::Chapitres), compte("Sans chapitre", E(0), E(-89, 50), E(-89, 50)));
    EXPECT_EQ(lit(Fichier::Finances), ops);
    // Nothing of its own left beside the files.
    EXPECT_EQ(interruption::fichiers(root_.native(Donnees)).keys(),
              QStringList({u("chapitres.fin"), u("classes.fin"), u("comptes.fin"), u("finances.fin")}));
    // With no operation, every solde back to its départ.
    ecrit(Fichier::Finances, {});
    // Sums built on the earlier results instead of on départ would leave Banque at 409.50 here.
    RecalculeBases(fichiers_, VerrouComptes(Donnees));
    EXPECT_EQ(fiche(Fichier::Comptes, 1).solde, E(500));
    EXPECT_EQ(fiche(Fichier::Classes, 1).bilan, E(0));
}

// The repair is all or nothing over the three files, so their bytes are compared as one block with
// those read before the attempt.
TEST_F(Comptes, FailedRepairLeavesEveryFileAsItWas)
{
    base();
    ecrit(Fichier::Finances, {operation("Banque", "CP", "Kermesse", E(5))});
    const QByteArray avant = lit(Fichier::Comptes) + lit(Fichier::Classes) + lit(Fichier::Chapitres);
    // No new file can be made beside them: nothing is replaced.
    {
        // Lives for this block only: the checks below read the folder once it is gone.
        autreprogramme::DossierFige fige(root_.path(), root_.native(Donnees));
        EXPECT_NE(errorOf([this] { RecalculeBases(fichiers_, VerrouComptes(Donnees)); }), 0);
    }
    EXPECT_EQ(lit(Fichier::Comptes) + lit(Fichier::Classes) + lit(Fichier::Chapitres), avant);
    // The listing is compared whole, so a work file left behind by the failure would show as a
    // fifth name.
    EXPECT_EQ(interruption::fichiers(root_.native(Donnees)).keys(),
              QStringList({u("chapitres.fin"), u("classes.fin"), u("comptes.fin"), u("finances.fin")}));
}

// The three flags stand for accounts, classes and chapters, in that order; the operations are
// copied and emptied whatever the flags. std::nullopt means the reset went through, while a value
// names the file that has no copy name left.
TEST_F(Comptes, ResetKeepsNumberedCopies)
{
    base();
    const QByteArray comptes = lit(Fichier::Comptes);
    const QByteArray classes = lit(Fichier::Classes);
    ecrit(Fichier::Finances, {operation("Banque", "CP", "Kermesse", E(5))});
    ASSERT_EQ(RemetAZero(fichiers_, VerrouComptes(Donnees), {false, false, false}, {}), std::nullopt);
    EXPECT_EQ(lit(u("finances.f00")), operation("Banque", "CP", "Kermesse", E(5)));
    EXPECT_EQ(lit(Fichier::Finances), QByteArray());
    // Emptied, not removed: the file of operations must still exist after its copy is made.
    EXPECT_TRUE(fichiers_.existe(Fichier::Finances));
    EXPECT_EQ(lit(Fichier::Comptes), comptes);
    ASSERT_EQ(RemetAZero(fichiers_, VerrouComptes(Donnees), {false, false, false}, {}), std::nullopt);
    EXPECT_TRUE(existe(u("finances.f01")));
    // With f00 gone and f01 still there, the next reset must take f00 again: the lowest free
    // number is used, not the one after the highest.
    QFile::remove(root_.native(Donnees + u("finances.f00")));
    ASSERT_EQ(RemetAZero(fichiers_, VerrouComptes(Donnees), {false, false, false}, {}), std::nullopt);
    EXPECT_TRUE(existe(u("finances.f00")));
    // Each kind counts its own copies.
    ASSERT_EQ(RemetAZero(fichiers_, VerrouComptes(Donnees), {false, true, false}, {}), std::nullopt);
    // The operations already have f00 and f01 and go on to f02, while the classes, never copied
    // before, start at f00.
    EXPECT_TRUE(existe(u("finances.f02")));
    EXPECT_EQ(lit(u("classes.f00")), classes);
    // The classes restart with their one default record at zero, not with an empty file.
    EXPECT_EQ(lit(Fichier::Classes), compte("Sans classe", E(0), E(0), E(0)));
    EXPECT_EQ(lit(Fichier::Comptes), comptes);
    EXPECT_TRUE(boites_->transcript().isEmpty());
}

TEST_F(Comptes, ResetOfEveryKindAsksTheFirstAccount)
{
    base();
    ecrit(Fichier::Finances, {});
    // Answers are used up in the order they are queued: the account's name, whether the amount is
    // in euros, then the amount.
    boites_->input(QString()); // cancelled: "Compte"
    boites_->answer(ui::vbNo);
    boites_->input(u("100"));
    ASSERT_EQ(RemetAZero(fichiers_, VerrouComptes(Donnees), {true, true, true}, DemandePremierCompte()), std::nullopt);
    // "Non" to euros makes the 100 an amount in francs: 100 / 6.55957 = 15.2449 euros, written
    // 152449 because a Currency counts ten-thousandths. Départ and solde both take it, as no
    // operation is left.
    EXPECT_EQ(lit(Fichier::Comptes), compte("Compte", vb::Currency(152449), vb::Currency(152449), E(0)));
    EXPECT_EQ(lit(Fichier::Chapitres), compte("Sans chapitre", E(0), E(0), E(0)));
    for (const char* t : {"finances.f00", "comptes.f00", "classes.f00", "chapitres.f00"})
        EXPECT_TRUE(existe(u(t))) << t;
}

// Names must be found for all the files before one of them is touched: the operations have free
// names, yet finances.f00 must not appear when the classes have none.
TEST_F(Comptes, ResetRefusedWhenNoCopyNameIsLeft)
{
    base();
    ecrit(Fichier::Finances, {operation("Banque", "CP", "Kermesse", E(5))});
    // Given in capitals, the names must still count as taken for classes.fin.
    copiesPrises(root_, "CLASSES");
    const QByteArray avant = lit(Fichier::Finances) + lit(Fichier::Classes) + lit(Fichier::Comptes);
    // Under the lock the file is only named: saying it is the caller's, once the lock is let go.
    EXPECT_EQ(RemetAZero(fichiers_, VerrouComptes(Donnees), {true, true, false}, {}), Fichier::Classes);
    EXPECT_TRUE(boites_->transcript().isEmpty()) << boites_->transcript().join(u'\n').toStdString();
    EXPECT_EQ(lit(Fichier::Finances) + lit(Fichier::Classes) + lit(Fichier::Comptes), avant);
    EXPECT_FALSE(existe(u("finances.f00")));
    // Queued first because CopiesPossibles, unlike RemetAZero, shows the box itself.
    boites_->answer(ui::vbOK);
    EXPECT_FALSE(CopiesPossibles(fichiers_, {true, true, false}));
    EXPECT_EQ(boites_->transcript(), QStringList{CopiesEpuiseesClasses});
}

// The copy names taken by another program between the form's look and its lock (while the first
// account is typed): the box that says so comes once the lock is let go, so that no other
// program waits on it, and nothing is changed.
TEST_F(Comptes, AResetRefusedUnderItsLockSpeaksOnceLetGo)
{
    ensureApp();
    DossierDonnees = Donnees;
    base();
    ecrit(Fichier::Finances, {operation("Banque", "CP", "Kermesse", E(5))});
    EnregistreFormulairesFinances();
    auto* f = ui::Forms::load<Finans>(QStringLiteral("Finans"));
    ASSERT_TRUE(f);
    f->Eff1->setChecked(true);
    f->Eff2->setChecked(true);
    const QByteArray avant = lit(Fichier::Finances) + lit(Fichier::Classes) + lit(Fichier::Comptes);
    QList<bool> libre; // at each box of the reset
    boites_->clear();
    // Called for each transcript line as it is recorded, which lets the test act in the middle of
    // the reset: the names are taken while the first account is being asked for, after the form
    // has found them free.
    boites_->setLineSink([&](const QString& l) {
        if (l.startsWith(u("INPUTBOX")) && l.contains(u("Entrez le nom d'un compte")))
            copiesPrises(root_, "classes");
        if (l.startsWith(u("MSGBOX Mise à 0"))) {
            // Wait::None takes the lock only if it is free at once, so held() tells whether the
            // reset had let it go when its box came up.
            const plat::StepLock l2(Donnees, QString::fromLatin1(GroupeComptes::step), plat::StepLock::Wait::None);
            libre << l2.held();
        }
    });
    boites_->input(u("Neuf"));
    boites_->answer(ui::vbYes); // in euros
    boites_->input(u("50"));
    boites_->answer(ui::vbOK);
    f->MiseAZero->click();
    // The sink refers to locals of this test, while boites_ belongs to the fixture and outlives
    // them.
    boites_->setLineSink({});
    ASSERT_FALSE(boites_->transcript().isEmpty());
    EXPECT_EQ(boites_->transcript().last(), CopiesEpuiseesClasses) << boites_->transcript().join(u'\n').toStdString();
    // One entry, true: the box came up once, and with the lock free.
    EXPECT_EQ(libre, QList<bool>{true});
    EXPECT_EQ(lit(Fichier::Finances) + lit(Fichier::Classes) + lit(Fichier::Comptes), avant);
    EXPECT_FALSE(existe(u("finances.f00")));
    EXPECT_TRUE(boites_->errors().isEmpty()) << boites_->errors().join(u'\n').toStdString();
    ui::Forms::clear();
}
