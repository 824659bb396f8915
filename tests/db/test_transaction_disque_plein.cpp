// A transaction a full disk stops: the engine may undo the whole of it itself. Its rollback then
// raises nothing over the full disk's own error, and a commit says that nothing was written,
// never a syntax error about a savepoint.
#include "db/database.h"
#include "platform/error.h"
#include "support/fulldisk.h"
#include "support/testroot.h"
#include <QFile>
#include <sqlite3.h>
#include <gtest/gtest.h>

namespace {

const QString Base = QStringLiteral("C:\\D\\BASE.MDB");

int lignes(db::Database& b)
{
    auto rs = b.openRecordset(QStringLiteral("SELECT a FROM t"));
    int n = 0;
    for (; !rs->isEOF(); rs->MoveNext())
        ++n;
    return n;
}

TEST(TransactionDisquePlein, TheFullDiskIsSaidAndNothingOfTheTransactionStays)
{
    for (const bool valide : {false, true}) {
        SCOPED_TRACE(valide ? "then committed" : "then rolled back");
        TestRoot root;
        root.writeFile(Base, "");
        QFile::remove(root.native(Base));
        sqlite3* s = nullptr;
        ASSERT_EQ(sqlite3_open(QFile::encodeName(root.native(Base)).constData(), &s), SQLITE_OK);
        ASSERT_EQ(sqlite3_exec(s, "CREATE TABLE t (a TEXT); INSERT INTO t VALUES ('avant')", nullptr, nullptr, nullptr),
                  SQLITE_OK);
        sqlite3_close(s);
        const auto base = db::Database::open(Base);
        {
            DiskFull plein(FullDisk::FileSizeLimit, QStringLiteral("C:\\D"), root.readFile(Base).size());
            base->BeginTrans();
            try {
                // More than the engine keeps in memory: its pages reach the disk before the commit.
                for (int i = 0; i < 400; ++i)
                    base->execute(QStringLiteral("INSERT INTO t VALUES ('%1')").arg(QString(4000, u'x')));
                ADD_FAILURE() << "no error";
            } catch (const plat::Error& e) {
                EXPECT_EQ(e.cause(), plat::Error::Cause::DiskFull) << qPrintable(e.description());
            }
            // Undone by the engine itself: a commit says that nothing was written.
            const bool defaite = sqlite3_get_autocommit(base->handle()) != 0;
            if (valide && defaite) {
                try {
                    base->CommitTrans();
                    ADD_FAILURE() << "a commit of nothing said nothing";
                } catch (const plat::Error& c) {
                    EXPECT_TRUE(c.description().contains(QStringLiteral("rien n'en a été écrit"))) << qPrintable(c.description());
                    EXPECT_FALSE(c.description().contains(QStringLiteral("savepoint"))) << qPrintable(c.description());
                }
            } else {
                EXPECT_NO_THROW(base->Rollback());
            }
        }
        EXPECT_EQ(lignes(*base), 1);
        // The connection goes on: a later transaction is written.
        base->BeginTrans();
        base->execute(QStringLiteral("INSERT INTO t VALUES ('après')"));
        base->CommitTrans();
        EXPECT_EQ(lignes(*base), 2);
    }
}

} // namespace
