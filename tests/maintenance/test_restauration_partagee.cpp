// A restore while another program of the school has the data folder open: refused at once,
// before its questions, nothing replaced, and the other program's pre-enrolment stored.
#include "db/database.h"
#include "db/recordset.h"
#include "db/schema/schema.h"
#include "kernel/globals.h"
#include "kernel/verroudonnees.h"
#include "maintenance/reprise.h"
#include "maintenance/restauration.h"
#include "platform/folderlock.h"
#include "support/autreprogramme.h"
#include "support/interruption.h"
#include "support/testroot.h"
#include "ui/dialogs.h"
#include <QDir>
#include <cerrno>
#include <gtest/gtest.h>

namespace {

const QString Donnees = QStringLiteral("C:\\Perlinor\\datas\\");
const QString Svg = QStringLiteral("C:\\Perlinor\\datas\\SVG1\\");

void cree(const QString& chemin, const QStringList& noms)
{
    const auto b = db::Database::create(chemin, db::schema::database(QStringLiteral("eleves2000")));
    for (const QString& n : noms)
        b->execute(QStringLiteral("INSERT INTO eleves (Nom, Prénom) VALUES (?, ?)"), {n, QStringLiteral("Léa")});
    b->close();
}

int compte(const QString& chemin)
{
    const auto b = db::Database::open(chemin, true);
    const int n = b->openRecordset(QStringLiteral("SELECT Count(*) FROM eleves"))->value(0).toInt();
    b->close();
    return n;
}

ENTREE_ENFANT(Tient)
{
    autreprogramme::enfant([] {
        // enrolpad's Valider after the restore was refused.
        DossierDonnees = Donnees;
        const auto b = db::Database::open(Donnees + QStringLiteral("diruzo2000.mdb"));
        b->execute(QStringLiteral("INSERT INTO eleves (Nom, Prénom) VALUES ('PENDANT', 'Léo')"));
        b->close();
    });
}

TEST(RestaurationPartagee, RefusedAtOnceWhileAnotherProgramHasTheFolderOpen)
{
    TestRoot root;
    DossierDonnees = Donnees;
    QDir().mkpath(root.native(Svg));
    cree(Donnees + QStringLiteral("diruzo2000.mdb"), {"ANCIEN"});
    cree(Svg + QStringLiteral("diruzo2000.mdb"), {});
    for (const auto mode : {plat::FolderLock::Mode::Shared, plat::FolderLock::Mode::Exclusive}) {
        const auto avant = interruption::fichiers(root.native(Donnees));
        autreprogramme::Programme autre(root.path(), Donnees, mode);
        ASSERT_TRUE(autre.tient());
        {
            ui::ScopedScriptedDialogs d;
            d->answer(ui::vbOK);
            RestaureFichiers();
            EXPECT_EQ(d->transcript(), QStringList(QStringLiteral("MSGBOX Perlinor - Restauration | ")
                                                   + TexteDossierOuvertAilleurs() + QStringLiteral(" -> ok")));
        }
        EXPECT_EQ(interruption::fichiers(root.native(Donnees)), avant);
        if (mode == plat::FolderLock::Mode::Shared) {
            EXPECT_TRUE(autre.termine());
            EXPECT_EQ(compte(Donnees + QStringLiteral("diruzo2000.mdb")), 2);
        }
    }
}

// A restore that can be neither finished nor undone (its journal cannot be followed) stops the
// session before anything reads the folder, saying why and what to do.
TEST(RestaurationPartagee, ARecoveryThatCannotFinishStopsTheSession)
{
    TestRoot root;
    DossierDonnees = Donnees;
    QDir().mkpath(root.native(Donnees));
    root.writeFile(Donnees + QStringLiteral("~RESTAUR.JNL"), "PERLINOR RESTAURATION 1\n1\n");
    ui::ScopedScriptedDialogs d;
    d->answer(ui::vbOK);
    bool travaux = false;
    EXPECT_FALSE(OuvreSessionDonnees([&](bool) { travaux = true; }).continuer);
    EXPECT_FALSE(travaux);
    ASSERT_EQ(d->transcript().size(), 1);
    EXPECT_TRUE(d->transcript()[0].contains(QStringLiteral("n'a pu être ni terminée ni annulée")));
    EXPECT_TRUE(d->transcript()[0].contains(QStringLiteral("Le programme s'arrête")));
    QuitteDossierDonnees();
}

// Where the file system takes no lock, the user is told once, and the operations go on as
// they did without one.
TEST(RestaurationPartagee, AFolderWithoutLocksIsSaidOnceAndTheWorkGoesOn)
{
    TestRoot root;
    DossierDonnees = Donnees;
    QDir().mkpath(root.native(Donnees + QStringLiteral("SansVerrou")));
    DossierDonnees = Donnees + QStringLiteral("SansVerrou\\");
    plat::FolderLock::simulateRefusal(ENOLCK);
    ui::ScopedScriptedDialogs d;
    d->answer(ui::vbOK);
    EXPECT_EQ(EntreeDossierDonnees(), AccesDossier::Exclusif);
    {
        const OperationDossier operation(QStringLiteral("Perlinor - Restauration"));
        EXPECT_TRUE(operation.obtenue());
    }
    plat::FolderLock::simulateRefusal(0);
    QuitteDossierDonnees();
    ASSERT_EQ(d->transcript().size(), 1);
    EXPECT_TRUE(d->transcript()[0].contains(QStringLiteral("ne permet pas de poser un verrou")));
}

// A program that starts while another replaces the folder's files waits for it, then says so
// and opens nothing; once the other has ended it starts.
TEST(RestaurationPartagee, AStartDuringAnotherProgramsRestoreSaysSoAndOpensNothing)
{
    TestRoot root;
    DossierDonnees = Donnees;
    QDir().mkpath(root.native(Donnees));
    DelaiAttenteDossier(0);
    {
        autreprogramme::Programme restauration(root.path(), Donnees, plat::FolderLock::Mode::Exclusive);
        ASSERT_TRUE(restauration.tient());
        ui::ScopedScriptedDialogs d;
        d->answer(ui::vbOK);
        bool travaux = false;
        EXPECT_FALSE(OuvreSessionDonnees([&](bool) { travaux = true; }).continuer);
        EXPECT_FALSE(travaux);
        ASSERT_EQ(d->transcript().size(), 1);
        EXPECT_TRUE(d->transcript()[0].contains(QStringLiteral("remplace en ce moment les fichiers du dossier des "
                                                               "données C:\\Perlinor\\datas\\")))
            << qPrintable(d->transcript()[0]);
    }
    DelaiAttenteDossier(30000);
    ui::ScopedScriptedDialogs d;
    EXPECT_TRUE(OuvreSessionDonnees().continuer);
    EXPECT_EQ(d->transcript(), QStringList());
    QuitteDossierDonnees();
}

} // namespace
