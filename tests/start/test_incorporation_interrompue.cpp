// The incorporation of pre-enrolments killed at each write of its two databases, then a start:
// each pupil on the roll or pre-enrolled, never both, and a move cut short between the two files
// finished by the start's check and said.
#include "datafolder.h"
#include "db/database.h"
#include "platform/files.h"
#include "exchange/import/importfiches.h"
#include "start/veriffichiers.h"
#include "ui/dialogs.h"
#include "support/machineneeds.h"
#include <string>

namespace {

const QString Eleves = Donnees + QStringLiteral("eleves2000.mdb");
const QString Diruzo = Donnees + QStringLiteral("diruzo2000.mdb");

ENTREE_ENFANT(IncorporationAvantDemarrage)
{
    if (!prepareEnfant())
        return;
    ui::ScopedScriptedDialogs d;
    d->setUnexpectedHandler([](const QString&) {});
    d->answer(ui::vbYes);
    d->answer(ui::vbYes);
    ImporteFiches(FormatPreinscriptions(), Diruzo);
}

// The first names of a database's pupils, its interrupted write undone as any opening for
// writing does.
QStringList prenoms(const QString& chemin)
{
    auto base = db::Database::open(chemin);
    auto rs = base->openRecordset(QStringLiteral("eleves"));
    QStringList out;
    for (; !rs->isEOF(); rs->MoveNext())
        out += rs->value(u("Prénom")).toString();
    base->close();
    return out;
}

class IncorporationDemarrage : public DossiersModeles {
protected:
    // The start's check of the data folder; its closing box answered.
    QStringList demarre()
    {
        ui::ScopedScriptedDialogs boites;
        boites->answer(ui::vbOK);
        VerificationFichiers v;
        v.execute({[] { return true; }, [] {}, {}, {}, {}});
        return boites->transcript();
    }
};

TEST_F(IncorporationDemarrage, KilledBetweenTheTwoFilesTheNextStartFinishesTheMoveAndSaysIt)
{
    if (!pret())
        return;
    if (!interruption::disponible())
        SKIP_WITHOUT("strace that can trace");
    dossierSain();
    root_.writeFile(Diruzo, root_.readFile(Programme + u("ELEVES2000.M~B")));
    {
        auto base = db::Database::open(Diruzo);
        auto rs = base->openRecordset(u("eleves"));
        for (const char* p : {"a", "b"}) {
            rs->AddNew();
            rs->setValue(u("Nom"), u("NOUVEAU"));
            rs->setValue(u("Prénom"), u(p));
            rs->Update();
        }
        base->close();
    }
    const QMap<QString, QByteArray> depart = interruption::arbre(root_.path());
    const QString termine = u("L'incorporation de la fiche de NOUVEAU a avait été interrompue : "
                              "elle vient d'être terminée, et sa fiche de préinscription a été supprimée.");
    bool dit = false;
    for (int n = 1; n < 200; ++n) {
        SCOPED_TRACE("killed at pwrite64 " + std::to_string(n));
        QDir(root_.path()).removeRecursively();
        interruption::ecrit(root_.path(), depart);
        const interruption::Fin fin = interruption::lance(u("IncorporationAvantDemarrage"), root_.path(), n, u("pwrite64"));
        ASSERT_NE(fin, interruption::Fin::Echoue);
        dossiersGlobaux();
        const QString transcrit = demarre().join(u'\n');
        dit = dit || transcrit.contains(termine);
        EXPECT_EQ(plat::entryAt(Donnees + u("~PREINSC.JNL")), plat::Entry::None);
        const QStringList role = prenoms(Eleves), preinscrits = prenoms(Diruzo);
        for (const QString& p : {u("a"), u("b")})
            EXPECT_EQ(role.count(p) + preinscrits.count(p), 1) << qPrintable(p) << "\n" << qPrintable(transcrit);
        if (fin == interruption::Fin::Fini)
            break;
    }
    EXPECT_TRUE(dit);
}

} // namespace
