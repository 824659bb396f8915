/*
 * Hands a database path and statements to a child process through a file under the test's root:
 * execute writes the request and starts the child, which finds the root in its environment, reads
 * the request back and runs it.
 */
#include "support/autreecriture.h"
#include "db/database.h"
#include "platform/drivemap.h"
#include "support/interruption.h"
#include <QFile>
#include <gtest/gtest.h>

namespace {

const QString Fichier = QStringLiteral("/autreecriture.sql");

} // namespace

// The other program: the database's Windows path on the request's first line, then one
// statement a line.
ENTREE_ENFANT(AutreEcriture)
{
    const QString racine = qEnvironmentVariable(interruption::Racine);
    plat::DriveMap::instance().setRoot(racine);
    QFile f(racine + Fichier);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    const QStringList lignes = QString::fromUtf8(f.readAll()).split(u'\n', Qt::SkipEmptyParts);
    ASSERT_FALSE(lignes.isEmpty());
    auto base = db::Database::open(lignes.at(0));
    for (qsizetype k = 1; k < lignes.size(); ++k)
        base->execute(lignes.at(k));
    base->close();
}

namespace autreecriture {

bool execute(const QString& racine, const QString& baseWin, const QStringList& instructions)
{
    QFile f(racine + Fichier);
    if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate))
        return false;
    // A line feed separates the entries, so a statement containing one would reach the child as
    // two, and an empty statement is dropped there.
    f.write((QStringList{baseWin} + instructions).join(u'\n').toUtf8());
    // Closed before the launch, so the child cannot find bytes still buffered here missing.
    f.close();
    return interruption::lance(QStringLiteral("AutreEcriture"), racine, 0) == interruption::Fin::Fini;
}

} // namespace autreecriture
