// The start's reset of the attendance (the attendance file gone) killed at each of its file
// steps, then a start: the registered days are in the dates database or kept in DATESVG.SVG at
// every moment, and the next start ends the reset with them kept, never with them emptied.
#include "datafolder.h"
#include "db/database.h"
#include "db/recordset.h"
#include "platform/clock.h"
#include "platform/drivemap.h"
#include "platform/error.h"
#include "platform/files.h"
#include "platform/steplock.h"
#include "kernel/verroudonnees.h"
#include "maintenance/reprise.h"
#include "start/veriffichiers.h"
#include "support/interruption.h"
#include "ui/dialogs.h"
#include <QDir>
#include <gtest/gtest.h>

namespace {


// The check's first steps as a start runs them; what it would say at its end.
QString verifie()
{
    VerificationFichiers v;
    OuvreSessionDonnees([&](bool) {
        v.commence();
        v.remiseAZeroPresences();
    });
    QuitteDossierDonnees();
    return v.bilan();
}

ENTREE_ENFANT(RemisePresences)
{
    if (!prepareEnfant())
        return;
    ui::ScopedScriptedDialogs d;
    EXPECT_EQ(verifie(), QString());
}

// The days of a dates database; -1 when it is missing or no database.
int jours(const TestRoot& root, const QString& nom)
{
    if (!QFileInfo::exists(root.native(Donnees + nom)))
        return -1;
    try {
        const auto b = db::Database::open(Donnees + nom, true);
        const int n = b->openRecordset(u("SELECT Count(*) FROM datalpha"))->value(0).toInt();
        b->close();
        return n;
    } catch (const plat::Error&) {
        return -1;
    }
}

class InterruptionRemise : public DossiersModeles {};

TEST_F(InterruptionRemise, KilledAtAnyFileStepTheDaysAreKeptAndTheNextStartEndsTheReset)
{
    if (!pret())
        return;
    if (!interruption::disponible())
        GTEST_SKIP() << "strace cannot trace here";
    root_.writeFile(Donnees + u("ELEVES2000.MDB"), root_.readFile(Programme + u("ELEVES2000.M~B")));
    {
        const auto b = db::Database::open(Donnees + u("ELEVES2000.MDB"));
        for (const char* nom : {"DUPONT", "MARTIN"})
            b->execute(u("INSERT INTO eleves (Nom, Prénom, Classe) VALUES (?, 'Jean', 'CP')"), {u(nom)});
        b->close();
    }
    root_.writeFile(Donnees + u("DATES.MDB"), root_.readFile(Programme + u("DATES.M~B")));
    {
        const auto b = db::Database::open(Donnees + u("DATES.MDB"));
        b->execute(u("INSERT INTO datalpha (JOURS, Numéro) VALUES (?, 1)"), {QDate(2026, 12, 10)});
        b->close();
    }
    root_.writeFile(Donnees + u("DATESVG.SVG"), "une copie plus ancienne");
    root_.writeFile(Donnees + u("Nombre.jrs"), QByteArray::fromHex("0000803f")); // 1 day
    const QMap<QString, QByteArray> depart = interruption::arbre(root_.path());

    int tues = 0;
    for (const QString& appel : {u("renameat2"), u("unlink"), u("write")})
        for (int n = 1; n < 200; ++n) {
            SCOPED_TRACE("killed at " + appel.toStdString() + " " + std::to_string(n));
            TestRoot root;
            interruption::ecrit(root.path(), depart);
            const interruption::Fin fin = interruption::lance(u("RemisePresences"), root.path(), n, appel);
            ASSERT_NE(fin, interruption::Fin::Echoue);
            dossiersGlobaux();
            // At the kill: the day is in one of the two files.
            EXPECT_TRUE(jours(root, u("DATES.MDB")) == 1 || jours(root, u("DATESVG.SVG")) == 1);
            // Two starts: the first ends the reset, the second has nothing left to do.
            for (int demarrage = 0; demarrage < 2; ++demarrage) {
                ui::ScopedScriptedDialogs d;
                EXPECT_EQ(verifie(), QString());
                EXPECT_TRUE(d->transcript().isEmpty());
                EXPECT_EQ(jours(root, u("DATESVG.SVG")), 1);
                EXPECT_EQ(jours(root, u("DATES.MDB")), 0);
                EXPECT_EQ(root.readFile(Donnees + u("Nombre.jrs")), QByteArray(4, '\0'));
                EXPECT_EQ(root.readFile(Donnees + u("ELEVES2.PRS")).size(), 2 * 1708);
                QStringList restes = QDir(root.native(Donnees)).entryList(QDir::Files | QDir::Hidden, QDir::Name);
                // SQLite's own journal of the marks the rebuild writes into the pupils' database:
                // its next opening plays it.
                restes.removeAll(u("ELEVES2000.MDB-journal"));
                restes.removeIf(plat::isLockFileName);
                EXPECT_EQ(restes, QStringList({u("DATES.MDB"), u("DATESVG.SVG"), u("ELEVES2.PRS"), u("ELEVES2000.MDB"),
                                       u("Nombre.jrs")}));
            }
            if (fin == interruption::Fin::Fini)
                break;
            ++tues;
        }
    EXPECT_GE(tues, 6);
}

// A reset that stops at its dates database (no template) is given up whole: the journal goes, the
// next start keeps the days aside again before anything is emptied.
TEST_F(InterruptionRemise, AResetGivenUpForWantOfItsTemplateLeavesNoJournal)
{
    if (!pret())
        return;
    root_.writeFile(Donnees + u("DATES.MDB"), root_.readFile(Programme + u("DATES.M~B")));
    {
        const auto b = db::Database::open(Donnees + u("DATES.MDB"));
        b->execute(u("INSERT INTO datalpha (JOURS, Numéro) VALUES (?, 1)"), {QDate(2026, 12, 10)});
        b->close();
    }
    plat::kill(Programme + u("DATES.M~B"));
    ui::ScopedScriptedDialogs d;
    EXPECT_TRUE(verifie().startsWith(u("Les présences n'ont pas été remises à zéro : le modèle ")));
    EXPECT_EQ(jours(root_, u("DATES.MDB")), 1);
    EXPECT_EQ(jours(root_, u("DATESVG.SVG")), 1);
    EXPECT_FALSE(QFileInfo::exists(root_.native(Donnees + u("~RAZDATES.JNL"))));
}

} // namespace
