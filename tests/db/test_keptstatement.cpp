// A statement of the connection's cache held from one call to the next: handed back reset with
// its bindings, and never once the cache let it go (its pointer would then be a finalized one).
#include "db/connection.h"
#include "db/keptstatement.h"
#include "dbfixture.h"

using namespace dbtest;
using db::detail::Connection;
using db::detail::KeptStatement;

namespace {

const QString Query = QStringLiteral("SELECT Prénom FROM eleves WHERE Nom = ?1 ORDER BY rowid");

QString firstOf(sqlite3_stmt* st)
{
    if (sqlite3_step(st) != SQLITE_ROW)
        return QStringLiteral("-");
    return QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(st, 0)));
}

void bindName(sqlite3_stmt* st, const char* name)
{
    db::detail::bindParams(st, {u(name)});
}

} // namespace

// Kept, a statement comes back reset (a walk stopped halfway starts again) with the values bound
// to it; prepared again, its bindings are cleared; given up, it is not handed back.
TEST(KeptStatement, ComesBackResetWithItsBindingsUntilDropped)
{
    TestRoot root;
    pupilsDatabase()->close();
    Connection c;
    c.open(nativeOf(u("C:\\eleves2000.mdb")), false);
    KeptStatement kept;
    EXPECT_EQ(kept.reused(c), nullptr); // nothing prepared yet

    sqlite3_stmt* st = kept.prepare(c, Query);
    ASSERT_NE(st, nullptr);
    bindName(st, "DUPONT");
    EXPECT_EQ(firstOf(st), u("Marie")); // its second row, Élodie, not read
    EXPECT_EQ(kept.reused(c), st);
    EXPECT_EQ(firstOf(st), u("Marie"));
    EXPECT_EQ(firstOf(st), u("Élodie"));

    EXPECT_EQ(kept.prepare(c, Query), st); // the cache's own, its bindings cleared
    EXPECT_EQ(firstOf(st), u("-"));

    kept.drop();
    EXPECT_EQ(kept.reused(c), nullptr);
    EXPECT_EQ(kept.prepare(c, Query), st);
}

// Once the cache finalized its statements (full, or its connection closed and opened again) a
// kept statement is not handed back: prepared again, it works.
TEST(KeptStatement, IsNotHandedBackOnceTheCacheLetItGo)
{
    TestRoot root;
    pupilsDatabase()->close();
    const QString file = nativeOf(u("C:\\eleves2000.mdb"));
    for (const bool reopened : {false, true}) {
        SCOPED_TRACE(reopened ? "connection opened again" : "cache full");
        Connection c;
        c.open(file, false);
        KeptStatement kept;
        bindName(kept.prepare(c, Query), "ZOLA");
        if (reopened) {
            c.close();
            c.open(file, false);
        } else {
            // More texts than the cache keeps: it finalizes all it holds.
            for (int i = 0; i < 200 && kept.reused(c); ++i)
                c.prepare(QStringLiteral("SELECT %1").arg(i));
        }
        EXPECT_EQ(kept.reused(c), nullptr);
        sqlite3_stmt* st = kept.prepare(c, Query);
        ASSERT_NE(st, nullptr);
        bindName(st, "ZOLA");
        EXPECT_EQ(firstOf(st), u("Emma"));
        EXPECT_EQ(kept.reused(c), st);
    }
}
