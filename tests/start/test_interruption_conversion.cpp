// The conversion of a Windows pupils' database killed at each of its renames, then a normal
// check: every pupil in the new ELEVES2000.MDB, the Jet file kept whole under one name, nothing
// left over.
#include "datafolder.h"
#include "db/database.h"
#include "db/recordset.h"
#include "db/schema/schema.h"
#include "kernel/verroudonnees.h"
#include "maintenance/reprise.h"
#include "platform/clock.h"
#include "platform/drivemap.h"
#include "platform/files.h"
#include "platform/folderlock.h"
#include "start/veriffichiers.h"
#include "support/interruption.h"
#include "support/jetfixture.h"
#include "support/jetschema.h"
#include "support/machineneeds.h"
#include "ui/dialogs.h"
#include <QDir>
#include <gtest/gtest.h>

namespace {

constexpr int Eleves = 40;


// The check's conversion as a start runs it, with what comes before it.
void verifie()
{
    VerificationFichiers v;
    OuvreSessionDonnees([&](bool exclusif) {
        ASSERT_TRUE(exclusif);
        v.commence();
        v.conversions();
    });
    QuitteDossierDonnees();
}

ENTREE_ENFANT(Conversion)
{
    if (!prepareEnfant())
        return;
    ui::ScopedScriptedDialogs d;
    verifie();
}

class InterruptionConversion : public DossiersModeles {};

TEST_F(InterruptionConversion, KilledAtAnyRenameTheNextCheckEndsWithEveryPupilAndTheOriginalKept)
{
    if (!pret())
        return;
    if (!interruption::disponible())
        SKIP_WITHOUT("strace that can trace");
    std::vector<jetschema::Ligne> lignes;
    for (int i = 0; i < Eleves; ++i)
        lignes.push_back({{u("Nom"), QStringLiteral("ÉLÈVE%1").arg(i)}, {u("Prénom"), u("Zoé")}});
    const auto& table = *db::schema::database(u("eleves2000")).table(u("eleves"));
    ASSERT_TRUE(jetfixture::write(jetschema::base(u("jet4"), {jetschema::table(table, lignes)}),
                                  root_.native(Donnees + u("ELEVES2000.MDB"))));
    const QByteArray jet = root_.readFile(Donnees + u("ELEVES2000.MDB"));
    const QMap<QString, QByteArray> depart = interruption::arbre(root_.path());

    // Killed at each rename, and at each write of the new database's pages and journal.
    int tues = 0;
    for (const QString& appel : {u("renameat2"), u("pwrite64")})
    for (int n = 1; n < 200; ++n) {
        SCOPED_TRACE("killed at " + appel.toStdString() + " " + std::to_string(n));
        TestRoot root;
        interruption::ecrit(root.path(), depart);
        const interruption::Fin fin = interruption::lance(u("Conversion"), root.path(), n, appel);
        ASSERT_NE(fin, interruption::Fin::Echoue);
        dossiersGlobaux();
        {
            ui::ScopedScriptedDialogs d;
            verifie();
            EXPECT_TRUE(d->transcript().isEmpty()) << qPrintable(d->transcript().join(u'\n'));
        }
        const auto base = db::Database::open(Donnees + u("ELEVES2000.MDB"), true);
        EXPECT_EQ(base->openRecordset(u("SELECT Count(*) FROM eleves"))->value(0).toInt(), Eleves);
        base->close();
        QStringList restes = QDir(root.native(Donnees)).entryList(QDir::Files | QDir::Hidden, QDir::Name);
        restes.removeAll(plat::FolderLock::fileName());
        restes.removeAll(DernieresVerifications::Nom); // there once a check found the new database sound
        EXPECT_EQ(restes, QStringList({u("ELEVES2000.MDB"), u("ELEVES2000.jet")}));
        EXPECT_EQ(root.readFile(Donnees + u("ELEVES2000.jet")), jet);
        if (fin == interruption::Fin::Fini)
            break;
        ++tues;
    }
    EXPECT_GE(tues, 2);
}

} // namespace
