// The start's reset of the attendance (the attendance file gone) killed at each of its file
// steps, then a start: the registered days are in the dates database or kept in DATESVG.SVG at
// every moment, and the next start ends the reset with them kept, never with them emptied. A start
// while another program of the school has the folder open leaves the reset due to the next start
// alone.
#include "kernel/journaux.h"
#include "support/cheminessai.h"
#include "dossierpresences.h"
#include "platform/clock.h"
#include "platform/drivemap.h"
#include "platform/error.h"
#include "platform/files.h"
#include "platform/folderlock.h"
#include "platform/steplock.h"
#include "kernel/verroudonnees.h"
#include "start/remisepresences.h"
#include "attendance/entry/journalremise.h"
#include "maintenance/remplacement.h"
#include "maintenance/reprise.h"
#include "maintenance/restauration.h"
#include "start/lanceurs.h"
#include "start/veriffichiers.h"
#include "support/autreprogramme.h"
#include "support/dossierentier.h"
#include "support/interruption.h"
#include "support/machineneeds.h"
#include "ui/dialogs.h"
#include <QDir>
#include <QRegularExpression>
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

// What a start says beside the words of a reset done (where the days are kept).
QString horsRemise(const QString& dit)
{
    static const QRegularExpression remise(u("Le fichier des présences \\S+ELEVES2\\.PRS manquait : [^\\n]* avant ce jour\\."));
    return QString(dit).remove(remise).trimmed();
}

ENTREE_ENFANT(RemisePresences)
{
    if (!prepareEnfant())
        return;
    ui::ScopedScriptedDialogs d;
    EXPECT_EQ(horsRemise(verifie()), QString());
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
                    // The start that empties the dates says where the days are; the next says nothing.
                    const QString dit = verifie();
                    if (demarrage == 0 && !dit.isEmpty())
                        EXPECT_TRUE(dit.startsWith(u("Le fichier des présences ") + Donnees + u("ELEVES2.PRS manquait"))
                                    && dit.contains(Donnees + u("DATESVG.SVG")))
                            << qPrintable(dit);
                    else
                        EXPECT_EQ(dit, QString());
                    EXPECT_TRUE(d->transcript().isEmpty());
                    EXPECT_EQ(jours(root, u("DATESVG.SVG")), 1);
                    // The copy of an earlier reset is kept under a name of its own, once.
                    EXPECT_EQ(root.readFile(Donnees + u("DATESVG.1.SVG")), "une copie plus ancienne");
                    EXPECT_EQ(jours(root, u("DATES.MDB")), 0);
                    EXPECT_EQ(root.readFile(Donnees + u("Nombre.jrs")), QByteArray(4, '\0'));
                    EXPECT_EQ(root.readFile(Donnees + u("ELEVES2.PRS")), fraiche_);
                    QStringList restes =
                        QDir(root.native(Donnees)).entryList(QDir::Files | QDir::Hidden, QDir::Name);
                    // SQLite's own journal of the marks the rebuild writes into the pupils'
                    // database: its next opening plays it.
                    restes.removeAll(u("ELEVES2000.MDB-journal"));
                    restes.removeIf(plat::isLockFileName);
                    EXPECT_EQ(restes, QStringList({u("DATES.MDB"), u("DATESVG.1.SVG"), u("DATESVG.SVG"),
                                                   u("ELEVES2.PRS"), u("ELEVES2000.MDB"), u("Nombre.jrs")}));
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
            EXPECT_EQ(root_.readFile(Donnees + u("~RAZDATES.JNL")), ScelleJournal("REMISE A FAIRE\r\n"));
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
    EXPECT_EQ(horsRemise(verifie()), QString());
    EXPECT_EQ(jours(root_, u("DATESVG.SVG")), 2);
    EXPECT_EQ(jours(root_, u("DATES.MDB")), 0);
    EXPECT_EQ(root_.readFile(Donnees + u("Nombre.jrs")), QByteArray(4, '\0'));
    EXPECT_EQ(root_.readFile(Donnees + u("ELEVES2.PRS")), fraiche_);
    EXPECT_FALSE(QFileInfo::exists(root_.native(Donnees + u("~RAZDATES.JNL"))));
    EXPECT_TRUE(FichiersPresents().presences);
}

// A reset without its dates template waits for it, nothing emptied, the reset still due; once the
// template is back the next start keeps the days aside, then resets.
TEST_F(InterruptionRemise, AResetWithoutItsTemplateWaitsForIt)
{
    if (!pret())
        return;
    const QByteArray modele = root_.readFile(Programme + u("DATES.M~B"));
    plat::kill(CheminEssai(Programme + u("DATES.M~B")));
    {
        ui::ScopedScriptedDialogs d;
        EXPECT_TRUE(verifie().startsWith(u("Les présences n'ont pas été remises à zéro : Le modèle ")));
    }
    EXPECT_EQ(jours(root_, u("DATES.MDB")), 1);
    EXPECT_TRUE(RemiseAZeroPresencesDue());

    // A day registered since, the template back: the next start keeps both days aside, then resets.
    ajouteJour(Donnees + u("DATES.MDB"), QDate(2026, 12, 11));
    root_.writeFile(Programme + u("DATES.M~B"), modele);
    ui::ScopedScriptedDialogs d;
    EXPECT_EQ(horsRemise(verifie()), QString());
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
    ASSERT_EQ(root_.readFile(Donnees + u("~RAZDATES.JNL")), ScelleJournal("REMISE A FAIRE\r\n"));
    ::chmod(QFile::encodeName(journal).constData(), 0600);
    const struct ::passwd* pw = ::getpwuid(Directrice);
    const QString proprietaire = pw ? u("« ") + QString::fromLocal8Bit(pw->pw_name) + u(" »") : u("n° 65534");
    for (int demarrage = 0; demarrage < 2; ++demarrage) {
        SCOPED_TRACE(demarrage);
        autreprogramme::SousCompte secretaire(Secretaire);
        ASSERT_TRUE(secretaire.actif());
        ui::ScopedScriptedDialogs d;
        const QString dit = verifie();
        EXPECT_TRUE(dit.startsWith(u("Le journal de la remise à zéro des présences C:\\Perlinor\\datas\\~RAZDATES.JNL ne "
                                     "peut pas être lu par ce compte d'utilisateur (propriétaire : ")
                                   + proprietaire))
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
        EXPECT_EQ(horsRemise(verifie()), QString());
    }
    EXPECT_EQ(jours(root_, u("DATESVG.SVG")), 1);
    EXPECT_EQ(jours(root_, u("DATES.MDB")), 0);
    EXPECT_EQ(root_.readFile(Donnees + u("ELEVES2.PRS")), fraiche_);
    EXPECT_FALSE(QFileInfo::exists(journal));
}

// A restore of every file of SVG1 over a reset that has kept the days aside: its swap run whole,
// or failing at its second file and put back.
const QString Svg = u("C:\\Perlinor\\datas\\SVG1\\");

void restaureSurRemise(bool echoue)
{
    if (!prepareEnfant())
        return;
    int remplaces = 0;
    const RemplacementFichiers::Operations operations{
        [](const QString& de, const plat::WritePath& vers) { plat::fileCopy(de, vers); },
        [&](const plat::WritePath& de, const plat::WritePath& vers) {
            if (echoue && ++remplaces == 2)
                throw plat::Error(61);
            plat::replaceFile(de, vers);
        }};
    ui::ScopedScriptedDialogs d;
    d->input(Svg);
    d->input(u("1"));
    d->answer(ui::vbOK);
    d->answer(ui::vbOK);
    RestaureFichiers(&operations);
}

ENTREE_ENFANT(RestaurationSurRemise)
{
    restaureSurRemise(false);
}

ENTREE_ENFANT(RestaurationSurRemiseEchouee)
{
    restaureSurRemise(true);
}

// Killed at each rename, from its copies through the reset's "DATES VIDEES", its own journal, its
// swaps and their undo: the next start finishes the restore, the reset then replaced by the
// restored files, or undoes it, the reset then done. Either way the days the reset had kept aside
// stay in DATESVG.SVG, and nothing of either journal is left.
TEST_F(InterruptionRemise, ARestoreKilledAtAnyRenameOverABegunResetLeavesTheJournalsAgreeing)
{
    if (!pret())
        return;
    if (!interruption::disponible())
        SKIP_WITHOUT("strace that can trace");
    // The backup: a third pupil, three days, its attendance file, and days of its own kept aside.
    QDir().mkpath(root_.native(Svg));
    const QByteArray eleves = root_.readFile(Donnees + u("ELEVES2000.MDB"));
    {
        const auto b = db::Database::open(Donnees + u("ELEVES2000.MDB"));
        b->execute(u("INSERT INTO eleves (Nom, Prénom, Classe) VALUES ('DURAND', 'Léa', 'CP')"));
        b->close();
    }
    presencesEntreTemps();
    const QByteArray presencesSauvees = root_.readFile(Donnees + u("ELEVES2.PRS"));
    root_.writeFile(Svg + u("ELEVES2000.MDB"), root_.readFile(Donnees + u("ELEVES2000.MDB")));
    root_.writeFile(Donnees + u("ELEVES2000.MDB"), eleves);
    plat::kill(CheminEssai(Donnees + u("ELEVES2.PRS")));
    root_.writeFile(Svg + u("DATES.MDB"), root_.readFile(Programme + u("DATES.M~B")));
    for (int jour = 1; jour <= 3; ++jour)
        ajouteJour(Svg + u("DATES.MDB"), QDate(2026, 11, jour));
    root_.writeFile(Svg + u("ELEVES2.PRS"), presencesSauvees);
    root_.writeFile(Svg + u("Nombre.jrs"), QByteArray::fromHex("00004040"));
    root_.writeFile(Svg + u("DATESVG.SVG"), "les jours gardés de la sauvegarde");
    // The reset begun: the day kept aside.
    root_.writeFile(Donnees + u("DATESVG.SVG"), root_.readFile(Donnees + u("DATES.MDB")));
    {
        const DossierEntier entier(Donnees);
        EcritEtapeRemise(EtapeRemise::JoursGardes);
    }
    const QMap<QString, QByteArray> depart = interruption::arbre(root_.path());

    for (const char* enfant : {"RestaurationSurRemise", "RestaurationSurRemiseEchouee"}) {
        int restaurees = 0, remises = 0, annoncees = 0;
        for (int n = 1; n < 200; ++n) {
            SCOPED_TRACE(std::string(enfant) + ", killed at rename " + std::to_string(n));
            TestRoot root;
            interruption::ecrit(root.path(), depart);
            const interruption::Fin fin = interruption::lance(u(enfant), root.path(), n);
            ASSERT_NE(fin, interruption::Fin::Echoue);
            dossiersGlobaux();
            ui::ScopedScriptedDialogs d;
            d->answer(ui::vbOK);
            EXPECT_EQ(horsRemise(verifie()), QString());
            if (!d->transcript().isEmpty() && d->transcript().first().contains(u("tels qu'ils étaient avant elle")))
                ++annoncees;
            EXPECT_EQ(jours(root, u("DATESVG.SVG")), 1);
            EXPECT_FALSE(QFileInfo::exists(root.native(Donnees + u("~RAZDATES.JNL"))));
            // The pupils' database says which way the restore went.
            const auto base = db::Database::open(Donnees + u("ELEVES2000.MDB"), true);
            const int inscrits = base->openRecordset(u("SELECT Count(*) FROM eleves"))->value(0).toInt();
            base->close();
            if (inscrits == 3) {
                EXPECT_EQ(jours(root, u("DATES.MDB")), 3);
                ++restaurees;
                EXPECT_EQ(root.readFile(Donnees + u("ELEVES2.PRS")), presencesSauvees);
                EXPECT_EQ(root.readFile(Donnees + u("Nombre.jrs")), QByteArray::fromHex("00004040"));
            } else {
                ++remises;
                EXPECT_EQ(inscrits, 2);
                EXPECT_EQ(jours(root, u("DATES.MDB")), 0);
                EXPECT_EQ(root.readFile(Donnees + u("ELEVES2.PRS")), fraiche_);
                EXPECT_EQ(root.readFile(Donnees + u("Nombre.jrs")), QByteArray(4, '\0'));
            }
            QStringList restes = QDir(root.native(Donnees)).entryList(QDir::Files | QDir::Hidden, QDir::Name);
            restes.removeAll(u("ELEVES2000.MDB-journal"));
            restes.removeIf(plat::isLockFileName);
            EXPECT_EQ(restes, QStringList({u("DATES.MDB"), u("DATESVG.SVG"), u("ELEVES2.PRS"), u("ELEVES2000.MDB"),
                                           u("Nombre.jrs")}));
            if (fin == interruption::Fin::Fini)
                break;
        }
        EXPECT_GE(remises, 3) << enfant;
        if (QByteArray(enfant).endsWith("Echouee")) {
            // The failed swap's undo was finished by a start, from its journal.
            EXPECT_GE(annoncees, 1) << enfant;
        } else {
            EXPECT_GE(restaurees, 3) << enfant;
        }
    }
}

} // namespace
