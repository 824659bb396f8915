// A database whose last write was cut short, and one another program keeps locked, met by the
// start's check: the first is put back as its last commit left it, the second said busy; neither
// is called unreadable, nor kept aside and replaced.
#include "datafolder.h"
#include "db/database.h"
#include "db/recordset.h"
#include "platform/clock.h"
#include "platform/drivemap.h"
#include "kernel/verroudonnees.h"
#include "maintenance/reprise.h"
#include "start/veriffichiers.h"
#include "platform/folderlock.h"
#include "platform/steplock.h"
#include "platform/textfile.h"
#include "support/autreprogramme.h"
#include "support/interruption.h"
#include "support/machineneeds.h"
#include "ui/dialogs.h"
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QProcessEnvironment>
#include <cstdio>
#include <gtest/gtest.h>
#include <memory>
#include <sqlite3.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

constexpr int ParCommit = 10;
constexpr int Commits = 4;


// The check of the folder's databases as a start runs it; what it would say at its end.
QString verifie()
{
    VerificationFichiers v;
    OuvreSessionDonnees([&](bool) {
        v.commence();
        v.conversions();
    });
    QuitteDossierDonnees();
    return v.bilan();
}

// A journal SQLite must play back: its head written (a journal cut before that is none, and
// stays beside the database unread).
bool chaud(const QString& journalNatif)
{
    QFile f(journalNatif);
    return f.open(QIODevice::ReadOnly) && f.read(8) == QByteArray::fromHex("d9d505f920a163d7");
}

int eleves(const QString& nom)
{
    const auto b = db::Database::open(Donnees + nom, true);
    const int n = b->openRecordset(u("SELECT Count(*) FROM eleves"))->value(0).toInt();
    b->close();
    return n;
}

// Pupils saved in a few commits of ten, as a form saves them: killed at a write of one of them.
ENTREE_ENFANT(Enregistre)
{
    if (!prepareEnfant())
        return;
    const auto b = db::Database::open(Donnees + u("ELEVES2000.MDB"));
    for (int c = 0; c < Commits; ++c) {
        b->BeginTrans();
        for (int i = 0; i < ParCommit; ++i)
            b->execute(u("INSERT INTO eleves (Nom, Prénom) VALUES (?, 'Zoé')"), {QStringLiteral("É%1-%2").arg(c).arg(i)});
        b->CommitTrans();
    }
    b->close();
}

// A program that is none of the school's holding the dates database locked for writing until
// the parent closes its input.
ENTREE_ENFANT(Verrouille)
{
    if (!prepareEnfant())
        return;
    const auto b = db::Database::open(Donnees + u("DATES.MDB"));
    ASSERT_EQ(sqlite3_exec(b->handle(), "BEGIN EXCLUSIVE", nullptr, nullptr, nullptr), SQLITE_OK);
    std::fputs("TIENT\n", stdout);
    std::fflush(stdout);
    char c;
    while (::read(0, &c, 1) > 0) {
    }
    sqlite3_exec(b->handle(), "ROLLBACK", nullptr, nullptr, nullptr);
    b->close();
}

class EcritureInterrompue : public DossiersModeles {
protected:
    void SetUp() override
    {
        DossiersModeles::SetUp();
        if (!pret())
            return;
        for (const char* nom : {"ELEVES2000.MDB", "DATES.MDB"})
            root_.writeFile(Donnees + u(nom), root_.readFile(Programme + QString(u(nom)).replace(u(".MDB"), u(".M~B"))));
        const auto b = db::Database::open(Donnees + u("ELEVES2000.MDB"));
        b->execute(u("INSERT INTO eleves (Nom, Prénom) VALUES ('ARNAUD', 'Léa')"));
        b->close();
    }
};

TEST_F(EcritureInterrompue, ASaveKilledMidCommitIsUndoneByTheCheckAndNothingIsCalledUnreadable)
{
    if (!pret())
        return;
    if (!interruption::disponible())
        SKIP_WITHOUT("strace that can trace");
    const QMap<QString, QByteArray> depart = interruption::arbre(root_.path());
    int chauds = 0;
    for (int n = 1; n < 400; ++n) {
        SCOPED_TRACE("killed at pwrite64 " + std::to_string(n));
        TestRoot root;
        interruption::ecrit(root.path(), depart);
        const interruption::Fin fin = interruption::lance(u("Enregistre"), root.path(), n, u("pwrite64"));
        ASSERT_NE(fin, interruption::Fin::Echoue);
        dossiersGlobaux();
        const QString journal = root.native(Donnees + u("ELEVES2000.MDB")) + u("-journal");
        chauds += chaud(journal);
        {
            ui::ScopedScriptedDialogs d;
            EXPECT_EQ(verifie(), QString());
            EXPECT_TRUE(d->transcript().isEmpty());
        }
        // Every commit made is there whole, the one cut short not at all.
        const int n2 = eleves(u("ELEVES2000.MDB"));
        EXPECT_EQ((n2 - 1) % ParCommit, 0) << n2;
        EXPECT_FALSE(chaud(journal));
        EXPECT_FALSE(QFileInfo::exists(root.native(Donnees + u("ELEVES2000.jet"))));
        if (fin == interruption::Fin::Fini) {
            EXPECT_EQ(n2, 1 + Commits * ParCommit);
            break;
        }
    }
    // Kills between the journal's writing and its end leave it hot: the case looked for.
    EXPECT_GE(chauds, 3);
}

TEST_F(EcritureInterrompue, ADatabaseLockedPastTheWaitIsSaidBusyAndLeftAsItIs)
{
    if (!pret())
        return;
    const QByteArray dates = root_.readFile(Donnees + u("DATES.MDB"));
    QProcess autre;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QString::fromLatin1(interruption::Racine), root_.path());
    autre.setProcessEnvironment(env);
    autre.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    autre.start(QFileInfo(u("/proc/self/exe")).canonicalFilePath(), {u("--enfant=Verrouille")});
    QByteArray lu;
    while (!lu.contains("TIENT\n") && autre.state() != QProcess::NotRunning && autre.waitForReadyRead(60000))
        lu += autre.readAllStandardOutput();
    ASSERT_TRUE(lu.contains("TIENT\n"));

    // The attendance file gone too: the reset would begin with the dates database.
    VerificationFichiers v;
    {
        const DossierEntier entier(Donnees);
        v.commence();
        v.conversions();
        v.remiseAZeroPresences();
    }
    autre.closeWriteChannel();
    ASSERT_TRUE(autre.waitForFinished(60000));
    EXPECT_EQ(v.bilan(), u("Les fichiers suivants sont utilisés par un autre programme ; ils n'ont pas pu être "
                           "vérifiés et restent tels quels. Fermez ce programme, puis relancez Perlinor :\n\n")
                             + Donnees + u("DATES.MDB") + u("\n\n")
                             + u("Les présences n'ont pas été remises à zéro : le fichier des dates ") + Donnees
                             + u("DATES.MDB est utilisé par un autre programme. Fermez-le, puis relancez Perlinor."));
    EXPECT_EQ(root_.readFile(Donnees + u("DATES.MDB")), dates);
    QStringList restes = QDir(root_.native(Donnees)).entryList(QDir::Files | QDir::Hidden, QDir::Name);
    restes.removeIf(plat::isLockFileName);
    EXPECT_EQ(restes, QStringList({u("DATES.MDB"), u("ELEVES2000.MDB"), DernieresVerifications::Nom}));
    // The busy file has no good check to its name: the next start checks it whole.
    EXPECT_FALSE(plat::readLines(plat::toRead(Donnees + DernieresVerifications::Nom)).join(QLatin1Char('|')).contains(u("DATES.MDB")));
}

// The pupils' database as a save leaves it when killed midway: its journal hot beside it (the
// write under way spilled into the file, the journal holding the pages of before).
void ecritureCoupee(TestRoot& root)
{
    const QString natif = root.native(Donnees + u("ELEVES2000.MDB"));
    const QString copie = u("ELEVES2000.ECR");
    ASSERT_TRUE(QFile::copy(natif, root.native(Donnees + copie)));
    const auto b = db::Database::open(Donnees + copie);
    ASSERT_EQ(sqlite3_exec(b->handle(), "PRAGMA cache_size = 2; BEGIN; UPDATE eleves SET Nom = Nom || 'XXXXXXXX'",
                           nullptr, nullptr, nullptr),
              SQLITE_OK);
    const QString journal = root.native(Donnees + copie) + u("-journal");
    ASSERT_TRUE(chaud(journal));
    QFile::remove(natif);
    ASSERT_TRUE(QFile::copy(root.native(Donnees + copie), natif));
    ASSERT_TRUE(QFile::copy(journal, natif + u("-journal")));
    sqlite3_exec(b->handle(), "ROLLBACK", nullptr, nullptr, nullptr);
    b->close();
    QFile::remove(root.native(Donnees + copie));
}

// The start names a database by its real state: one page zeroed is found by SQLite's quick check
// and named damaged, as a file cut short is; a write cut short that this account may not undo (a
// read-only file, a folder it may not write) is said as such, the file never called unreadable.
// Each is kept as it is, never replaced.
TEST_F(EcritureInterrompue, EachDatabaseIsNamedByItsRealState)
{
    if (!pret())
        return;
    {
        const auto b = db::Database::open(Donnees + u("ELEVES2000.MDB"));
        b->BeginTrans();
        for (int i = 0; i < 400; ++i)
            b->execute(u("INSERT INTO eleves (Nom, Prénom) VALUES (?, 'Léa')"), {QStringLiteral("ÉLÈVE %1").arg(i)});
        b->CommitTrans();
        b->close();
    }
    const QString base = root_.native(Donnees + u("ELEVES2000.MDB"));
    const QMap<QString, QByteArray> depart = interruption::fichiers(root_.native(Donnees));
    const QString endommage = Donnees + u("ELEVES2000.MDB (endommagé : des pages du fichier sont abîmées, "
                                          "Erreur n° 3343)");
    const QString droits = u("Une écriture dans le fichier ") + Donnees
        + u("ELEVES2000.MDB a été interrompue (arrêt de l'ordinateur ou du programme), et ce compte d'utilisateur "
            "n'a pas le droit d'écrire ce fichier ou le dossier des données");
    enum class Etat { PageNulle, Coupe, LectureSeule, DossierFige };
    struct Cas {
        Etat etat;
        QString attendu;
    };
    const Cas cas[] = {
        {Etat::PageNulle, endommage},
        {Etat::Coupe, Donnees + u("ELEVES2000.MDB (")},
        {Etat::LectureSeule, droits},
        {Etat::DossierFige, droits},
    };
    const QString verrou = root_.native(Donnees) + u'/' + plat::FolderLock::fileName();
    // A folder frozen beside the test's own account needs another account, hence root: without
    // it that case alone is left, and said once the others have run.
    bool sansCompte = false;
    for (const Cas& c : cas) {
        SCOPED_TRACE(int(c.etat));
        if (c.etat == Etat::DossierFige && ::geteuid() != 0) {
            sansCompte = true;
            continue;
        }
        interruption::ecrit(root_.native(Donnees) + u'/', depart);
        QFile::remove(base + u("-journal"));
        ::chmod(QFile::encodeName(base).constData(), 0666);
        if (c.etat == Etat::PageNulle || c.etat == Etat::Coupe) {
            QByteArray octets = root_.readFile(Donnees + u("ELEVES2000.MDB"));
            const int page = (uchar(octets[16]) << 8) | uchar(octets[17]);
            ASSERT_GT(octets.size(), 4 * page);
            if (c.etat == Etat::PageNulle)
                octets.replace(octets.size() - page, page, QByteArray(page, '\0'));
            else
                octets.truncate(octets.size() / 2);
            root_.writeFile(Donnees + u("ELEVES2000.MDB"), octets);
        } else {
            ecritureCoupee(root_);
        }
        if (c.etat == Etat::LectureSeule)
            ::chmod(QFile::encodeName(base).constData(), 0444);
        const QByteArray avant = root_.readFile(Donnees + u("ELEVES2000.MDB"));
        QString dit;
        {
            ui::ScopedScriptedDialogs d;
            std::unique_ptr<autreprogramme::DossierFige> fige;
            if (c.etat == Etat::DossierFige) {
                // The lock file there already, writable by all: the folder takes no new file.
                QFile(verrou).open(QIODevice::WriteOnly);
                ::chmod(QFile::encodeName(verrou).constData(), 0666);
                fige = std::make_unique<autreprogramme::DossierFige>(root_.path(), root_.native(Donnees));
            }
            dit = verifie();
        }
        EXPECT_TRUE(dit.contains(c.attendu)) << qPrintable(dit);
        if (c.etat != Etat::Coupe) {
            EXPECT_FALSE(dit.contains(u("ELEVES2000.MDB (illisible"))) << qPrintable(dit);
        }
        EXPECT_FALSE(QFileInfo::exists(root_.native(Donnees + u("ELEVES2000.jet"))));
        if (c.etat != Etat::DossierFige) {
            EXPECT_EQ(root_.readFile(Donnees + u("ELEVES2000.MDB")), avant);
        }
        if (c.etat == Etat::LectureSeule || c.etat == Etat::DossierFige) {
            EXPECT_TRUE(chaud(base + u("-journal")));
        }
    }
    if (sansCompte)
        SKIP_WITHOUT("root, which the other user accounts need (the case of a frozen data folder)");
}

} // namespace
