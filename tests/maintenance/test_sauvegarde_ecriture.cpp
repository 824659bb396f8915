// Backups of the pupils' database while another program commits into it: each copy is one
// state of the database, sound, never half of one commit and half of the next.
#include "db/database.h"
#include "db/schema/schema.h"
#include "kernel/globals.h"
#include "platform/error.h"
#include "maintenance/sauvegarde.h"
#include "platform/clock.h"
#include "platform/drivemap.h"
#include "platform/steplock.h"
#include "support/baseessai.h"
#include "support/interruption.h"
#include "support/testroot.h"
#include "ui/dialogs.h"
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QThread>
#include <gtest/gtest.h>
#include <sqlite3.h>

namespace {

const QString Donnees = QStringLiteral("C:\\Perlinor\\datas\\");
const QString Eleves = QStringLiteral("C:\\Perlinor\\datas\\ELEVES2000.MDB");
// The writer's count of commits (a 4-byte number rewritten in place), and the parent's word to stop.
const QString Compte = QStringLiteral("C:\\COMPTE");
const QString Arret = QStringLiteral("C:\\ARRET");

QString nom(int i)
{
    // Spread over the whole key order, so that each commit touches pages all over the file.
    return QStringLiteral("N%1").arg((i * 7919) % 100000, 5, 10, QLatin1Char('0'));
}

void ajoute(db::Database& b, int premier, int nombre, const QString& prenom)
{
    for (int i = premier; i < premier + nombre; ++i)
        b.execute(QStringLiteral("INSERT INTO eleves (Nom, Prénom, adresse, Ville, Classe) VALUES (?, ?, ?, ?, ?)"),
                  {nom(i), prenom, QStringLiteral("%1 rue des Écoles, bâtiment %2").arg(i).arg(i % 7),
                   QStringLiteral("NIORT"), QStringLiteral("CE1")});
}

// The writer: rounds of a few hundred pupils deleted, others added and the class of every
// pupil changed, each round one commit touching every page, until the parent says stop. Any
// state of the file holds 10 300 pupils of one class.
ENTREE_ENFANT(EcritureEleves)
{
    const QString racine = qEnvironmentVariable(interruption::Racine);
    if (racine.isEmpty())
        return;
    plat::DriveMap::instance().setRoot(racine);
    plat::Clock::setToday(QDate(2026, 12, 12));
    const auto b = db::Database::open(Eleves);
    const QString compte = plat::DriveMap::instance().resolve(Compte);
    for (qint32 tour = 1; !QFileInfo::exists(plat::DriveMap::instance().resolve(Arret)); ++tour) {
        b->BeginTrans();
        b->execute(QStringLiteral("DELETE FROM eleves WHERE Prénom = ?"), {QStringLiteral("T%1").arg(tour - 1)});
        ajoute(*b, 20000 + (tour % 50) * 300, 300, QStringLiteral("T%1").arg(tour));
        b->execute(QStringLiteral("UPDATE eleves SET Classe = ?"), {QStringLiteral("R%1").arg(tour)});
        b->CommitTrans();
        QFile f(compte);
        ASSERT_TRUE(f.open(QIODevice::ReadWrite));
        f.write(reinterpret_cast<const char*>(&tour), sizeof tour);
    }
    b->close();
}

qint32 commits(const TestRoot& root)
{
    QFile f(root.native(Compte));
    qint32 n = 0;
    if (f.open(QIODevice::ReadOnly) && f.read(reinterpret_cast<char*>(&n), sizeof n) != sizeof n)
        n = 0;
    return n;
}

// What SQLite's check finds wrong in a copy ("ok" when nothing), then its count of pupils and
// of classes, through a connection of the program, which holds the collation of the keys.
QString etat(const QString& copie)
{
    QStringList r;
    try {
        const auto b = db::Database::open(copie, true);
        char* erreur = nullptr;
        sqlite3_exec(
            b->handle(), "PRAGMA integrity_check; SELECT count(*) || ' ' || count(DISTINCT Classe) FROM eleves",
            [](void* p, int, char** v, char**) {
                static_cast<QStringList*>(p)->append(QString::fromUtf8(v[0] ? v[0] : "NULL"));
                return 0;
            },
            &r, &erreur);
        if (erreur)
            r << QString::fromUtf8(erreur);
        sqlite3_free(erreur);
        b->close();
    } catch (const plat::Error& e) {
        r << e.description();
    }
    return r.join(u' ');
}

TEST(SauvegardePendantEcriture, EveryCopyOfTheDatabaseIsSound)
{
    TestRoot root;
    DossierDonnees = Donnees;
    root.writeFile(QStringLiteral("C:\\KTREP\\PERLIN32.INI"), QByteArray(128 * 4, 'k'));
    QDir().mkpath(root.native(Donnees));
    {
        const auto b = BaseEssai(Eleves, db::schema::database(QStringLiteral("eleves2000")));
        b->BeginTrans();
        ajoute(*b, 0, 10000, QStringLiteral("Léa"));
        b->CommitTrans();
        b->close();
    }
    QProcess ecrivain;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QString::fromLatin1(interruption::Racine), root.path());
    ecrivain.setProcessEnvironment(env);
    ecrivain.setProcessChannelMode(QProcess::ForwardedChannels);
    ecrivain.start(QFileInfo(QStringLiteral("/proc/self/exe")).canonicalFilePath(),
                   {QStringLiteral("--enfant=EcritureEleves")});
    ASSERT_TRUE(ecrivain.waitForStarted());

    // Backups one after the other, each copy checked at once, over some sixty commits.
    while (commits(root) == 0 && ecrivain.state() == QProcess::Running)
        QThread::msleep(2);
    const qint32 debut = commits(root);
    int sauvegardes = 0;
    while (sauvegardes < 24 || commits(root) < debut + 60) {
        ASSERT_EQ(ecrivain.state(), QProcess::Running) << "the writer stopped";
        ASSERT_LT(sauvegardes, 2000);
        ui::ScopedScriptedDialogs d;
        d->input(QStringLiteral("C:\\SVG"));
        if (sauvegardes++ == 0)
            d->answer(ui::vbOK); // the folder made
        d->answer(ui::vbOK);     // the closing box
        int type = 1;
        ASSERT_EQ(Sauvegarde(type), IssueSauvegarde::Faite) << qPrintable(d->transcript().join(u'\n'));
        EXPECT_EQ(etat(QStringLiteral("C:\\SVG\\Eleves2000.MDB")), QStringLiteral("ok 10300 1"))
            << "backup " << sauvegardes;
        QStringList copies = QDir(root.native(QStringLiteral("C:\\SVG"))).entryList(QDir::Files | QDir::Hidden);
        copies.removeIf(plat::isLockFileName);
        EXPECT_EQ(copies, QStringList{"Eleves2000.MDB"});
    }
    root.writeFile(Arret, "");
    ASSERT_TRUE(ecrivain.waitForFinished(120000));
    EXPECT_EQ(ecrivain.exitCode(), 0);
}

} // namespace
