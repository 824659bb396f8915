// The start's reset of the attendance (the attendance file gone) killed at each of its file
// steps, then a start: the registered days are in the dates database or kept in DATESVG.SVG at
// every moment, and the next start ends the reset with them kept, never with them emptied. A start
// while another program of the school has the folder open leaves the reset due to the next start
// alone.
#include "dossierpresences.h"
#include "platform/clock.h"
#include "platform/drivemap.h"
#include "platform/error.h"
#include "platform/files.h"
#include "platform/folderlock.h"
#include "platform/steplock.h"
#include "kernel/verroudonnees.h"
#include "maintenance/reprise.h"
#include "start/lanceurs.h"
#include "start/veriffichiers.h"
#include "support/autreprogramme.h"
#include "support/interruption.h"
#include "support/machineneeds.h"
#include "ui/dialogs.h"
#include <QDir>
#include <gtest/gtest.h>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {


// The check's first steps as a start runs them; what it would say at its end.
QString verifie()
{
    VerificationFichiers v;
    OuvreSessionDonnees([&](bool exclusif) {
        v.commence();
        v.remiseAZeroPresences(exclusif);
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

// A folder whose attendance file has gone.
class InterruptionRemise : public DossierSansPresences {};

TEST_F(InterruptionRemise, KilledAtAnyFileStepTheDaysAreKeptAndTheNextStartEndsTheReset)
{
    if (!pret())
        return;
    if (!interruption::disponible())
        SKIP_WITHOUT("strace that can trace");
    const QMap<QString, QByteArray> sansPresences = interruption::arbre(root_.path());
    // The reset left due by a start beside another program, the attendance file rebuilt since.
    root_.writeFile(Donnees + u("~RAZDATES.JNL"), "REMISE A FAIRE\r\n");
    presencesEntreTemps();
    const QMap<QString, QByteArray> due = interruption::arbre(root_.path());

    for (const auto& [cas, depart] : {std::pair{"attendance file gone", sansPresences}, std::pair{"reset due", due}}) {
        int tues = 0;
        for (const QString& appel : {u("renameat2"), u("unlink"), u("write")})
            for (int n = 1; n < 200; ++n) {
                SCOPED_TRACE(std::string(cas) + ", killed at " + appel.toStdString() + " " + std::to_string(n));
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
                    EXPECT_EQ(root.readFile(Donnees + u("ELEVES2.PRS")), fraiche_);
                    QStringList restes =
                        QDir(root.native(Donnees)).entryList(QDir::Files | QDir::Hidden, QDir::Name);
                    // SQLite's own journal of the marks the rebuild writes into the pupils'
                    // database: its next opening plays it.
                    restes.removeAll(u("ELEVES2000.MDB-journal"));
                    restes.removeIf(plat::isLockFileName);
                    EXPECT_EQ(restes, QStringList({u("DATES.MDB"), u("DATESVG.SVG"), u("ELEVES2.PRS"),
                                                   u("ELEVES2000.MDB"), u("Nombre.jrs")}));
                }
                if (fin == interruption::Fin::Fini)
                    break;
                ++tues;
            }
        EXPECT_GE(tues, 6) << cas;
    }
}

// Starts beside another program of the school reset nothing and say so; the journal keeps the
// reset due while that session rebuilds the attendance file and registers a day; the next start
// alone resets with every day kept, and builds the attendance file anew.
TEST_F(InterruptionRemise, BesideAnotherProgramTheResetWaitsForAStartAlone)
{
    if (!pret())
        return;
    const QByteArray dates = root_.readFile(Donnees + u("DATES.MDB"));
    const QString differee = u("Les présences n'ont pas été remises à zéro : un autre programme de l'école "
                               "(Perlinor ou les préinscriptions) a ouvert le dossier des données. Elles le seront "
                               "au prochain démarrage de Perlinor, quand il sera le seul programme de l'école à "
                               "l'avoir ouvert ; d'ici là, la gestion des présences reste fermée.");
    {
        autreprogramme::Programme autre(root_.path(), Donnees, plat::FolderLock::Mode::Shared);
        ASSERT_TRUE(autre.tient());
        for (int demarrage = 0; demarrage < 2; ++demarrage) {
            SCOPED_TRACE(demarrage);
            ui::ScopedScriptedDialogs d;
            EXPECT_EQ(verifie(), differee);
            EXPECT_EQ(root_.readFile(Donnees + u("~RAZDATES.JNL")), "REMISE A FAIRE\r\n");
            EXPECT_EQ(root_.readFile(Donnees + u("DATESVG.SVG")), "une copie plus ancienne");
            EXPECT_EQ(root_.readFile(Donnees + u("Nombre.jrs")), QByteArray::fromHex("0000803f"));
            if (demarrage == 0) {
                EXPECT_EQ(root_.readFile(Donnees + u("DATES.MDB")), dates);
                EXPECT_FALSE(QFileInfo::exists(root_.native(Donnees + u("ELEVES2.PRS"))));
                // The session goes on: a pupil's form saved, a day registered.
                presencesEntreTemps();
                ajouteJour(Donnees + u("DATES.MDB"), QDate(2026, 12, 11));
            }
            EXPECT_EQ(jours(root_, u("DATES.MDB")), 2);
            // Even with the attendance file built again, nothing is registered in it meanwhile.
            EXPECT_FALSE(FichiersPresents().presences);
        }
        autre.tue();
    }
    ui::ScopedScriptedDialogs d;
    EXPECT_EQ(verifie(), QString());
    EXPECT_EQ(jours(root_, u("DATESVG.SVG")), 2);
    EXPECT_EQ(jours(root_, u("DATES.MDB")), 0);
    EXPECT_EQ(root_.readFile(Donnees + u("Nombre.jrs")), QByteArray(4, '\0'));
    EXPECT_EQ(root_.readFile(Donnees + u("ELEVES2.PRS")), fraiche_);
    EXPECT_FALSE(QFileInfo::exists(root_.native(Donnees + u("~RAZDATES.JNL"))));
    EXPECT_TRUE(FichiersPresents().presences);
}

// A reset that stops at its dates database (no template) is given up whole: the journal goes, the
// next start keeps the days aside again before anything is emptied.
TEST_F(InterruptionRemise, AResetGivenUpForWantOfItsTemplateLeavesNoJournal)
{
    if (!pret())
        return;
    const QByteArray modele = root_.readFile(Programme + u("DATES.M~B"));
    plat::kill(Programme + u("DATES.M~B"));
    {
        ui::ScopedScriptedDialogs d;
        EXPECT_TRUE(verifie().startsWith(u("Les présences n'ont pas été remises à zéro : le modèle ")));
    }
    EXPECT_EQ(jours(root_, u("DATES.MDB")), 1);
    EXPECT_EQ(jours(root_, u("DATESVG.SVG")), 1);
    EXPECT_FALSE(QFileInfo::exists(root_.native(Donnees + u("~RAZDATES.JNL"))));

    // A day registered since, the template back: the next start keeps both days aside, then resets.
    ajouteJour(Donnees + u("DATES.MDB"), QDate(2026, 12, 11));
    root_.writeFile(Programme + u("DATES.M~B"), modele);
    ui::ScopedScriptedDialogs d;
    EXPECT_EQ(verifie(), QString());
    EXPECT_TRUE(d->transcript().isEmpty());
    EXPECT_EQ(jours(root_, u("DATESVG.SVG")), 2);
    EXPECT_EQ(jours(root_, u("DATES.MDB")), 0);
    EXPECT_EQ(root_.readFile(Donnees + u("Nombre.jrs")), QByteArray(4, '\0'));
    EXPECT_EQ(root_.readFile(Donnees + u("ELEVES2.PRS")), fraiche_);
    EXPECT_FALSE(QFileInfo::exists(root_.native(Donnees + u("~RAZDATES.JNL"))));
}

// The reset's journal left by one account where another may not read it (written under umask
// 077, by this build or an earlier one): the other account's start does nothing of the reset and
// says which account should start Perlinor; that account's start then ends it, every day kept.
TEST_F(InterruptionRemise, AJournalThisAccountCannotReadIsNeverTakenAsALaterStep)
{
    if (!pret())
        return;
    if (::geteuid() != 0)
        SKIP_WITHOUT("root, which the other user accounts need");
    constexpr unsigned Directrice = 65534, Secretaire = 65533;
    autreprogramme::ouvreAuxComptes(root_.path(), root_.native(Donnees));
    for (const QString& f : QDir(root_.native(Donnees)).entryList(QDir::Files))
        ::chmod(QFile::encodeName(root_.native(Donnees) + u'/' + f).constData(), 0666);
    const QString journal = root_.native(Donnees + u("~RAZDATES.JNL"));
    const mode_t umask = ::umask(077);
    {
        autreprogramme::Programme autre(root_.path(), Donnees, plat::FolderLock::Mode::Shared);
        ASSERT_TRUE(autre.tient());
        autreprogramme::SousCompte directrice(Directrice);
        ASSERT_TRUE(directrice.actif());
        ui::ScopedScriptedDialogs d;
        EXPECT_TRUE(verifie().startsWith(u("Les présences n'ont pas été remises à zéro")));
    }
    ::umask(umask);
    ASSERT_EQ(root_.readFile(Donnees + u("~RAZDATES.JNL")), "REMISE A FAIRE\r\n");
    ::chmod(QFile::encodeName(journal).constData(), 0600);
    const struct ::passwd* pw = ::getpwuid(Directrice);
    const QString proprietaire = pw ? u("« ") + QString::fromLocal8Bit(pw->pw_name) + u(" »") : u("n° 65534");
    for (int demarrage = 0; demarrage < 2; ++demarrage) {
        SCOPED_TRACE(demarrage);
        autreprogramme::SousCompte secretaire(Secretaire);
        ASSERT_TRUE(secretaire.actif());
        ui::ScopedScriptedDialogs d;
        const QString dit = verifie();
        EXPECT_TRUE(dit.startsWith(u("Le fichier C:\\Perlinor\\datas\\~RAZDATES.JNL, qui dit où en est la remise à "
                                     "zéro des présences, ne peut pas être lu par ce compte d'utilisateur")))
            << qPrintable(dit);
        EXPECT_TRUE(dit.contains(u("Lancez Perlinor depuis le compte d'utilisateur ") + proprietaire)) << qPrintable(dit);
        EXPECT_EQ(jours(root_, u("DATES.MDB")), 1);
        EXPECT_EQ(root_.readFile(Donnees + u("DATESVG.SVG")), "une copie plus ancienne");
        EXPECT_FALSE(QFileInfo::exists(root_.native(Donnees + u("ELEVES2.PRS"))));
        EXPECT_TRUE(QFileInfo::exists(journal));
        EXPECT_FALSE(FichiersPresents().presences);
    }
    {
        autreprogramme::SousCompte directrice(Directrice);
        ui::ScopedScriptedDialogs d;
        EXPECT_EQ(verifie(), QString());
    }
    EXPECT_EQ(jours(root_, u("DATESVG.SVG")), 1);
    EXPECT_EQ(jours(root_, u("DATES.MDB")), 0);
    EXPECT_EQ(root_.readFile(Donnees + u("ELEVES2.PRS")), fraiche_);
    EXPECT_FALSE(QFileInfo::exists(journal));
}

} // namespace
