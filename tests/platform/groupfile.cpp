// Built as it is, it compiles; built with one of the faults defined, it must not: a group lock
// names only its group's files, and the platform writes only a path a lock (or a reason outside
// every group) made, and a path lives no longer than its lock.
#include "db/database.h"
#include "platform/files.h"
#include "platform/recordfile.h"
#include "platform/steplock.h"
#include "platform/textfile.h"
#include <optional>

struct GroupeEssai {
    static constexpr char step[] = "essai";
    static constexpr const char* files[] = {"A.INI", "b.ini", "d.mdb"};
    static constexpr const char* copies[] = {"bak", "v##"};
};

plat::WritePath cheminEssai(const plat::GroupLock<GroupeEssai>& lock)
{
#if defined(PERLINOR_OUTSIDE_NAME)
    return lock.file("C.INI");
#elif defined(PERLINOR_UNNAMED_OF_TWO)
    return lock.file();
#elif defined(PERLINOR_PATH_MADE)
    return plat::WritePath(lock.folder(), lock.folder());
#elif defined(PERLINOR_FOREIGN_COPY)
    return lock.copyOf("b.ini", "tmp");
#elif defined(PERLINOR_KEPT_PAST_LOCK)
    // Kept in a variable, then handed out past the lock's scope.
    const plat::WritePath kept = lock.file("b.ini");
    return kept;
#else
    return lock.file("b.ini");
#endif
}

// A path kept in an object that outlives the lock.
struct Garde {
    std::optional<plat::WritePath> path;
};

void gardeEssai(const QString& dossier, Garde& garde)
{
    const plat::GroupLock<GroupeEssai> lock(dossier);
#if defined(PERLINOR_STORED_PAST_LOCK)
    garde.path = lock.file("A.INI");
#else
    (void)garde;
    plat::kill(lock.copyOf("A.INI", "v##", 7));
    plat::kill(lock.copyOf("b.ini", "bak"));
#endif
}

void ecritEssai(const plat::GroupLock<GroupeEssai>& lock)
{
#if defined(PERLINOR_STRING_WRITE)
    plat::writeFileAtomically(lock.folder() + QStringLiteral("b.ini"), "x");
#elif defined(PERLINOR_STRING_RECORD)
    plat::RecordFile(lock.folder() + QStringLiteral("b.ini"), 4).write(1, "x");
#elif defined(PERLINOR_READER_WRITES)
    plat::RecordReader(lock.folder() + QStringLiteral("b.ini"), 4).write(1, "x");
#elif defined(PERLINOR_STRING_REMOVE)
    plat::kill(lock.folder() + QStringLiteral("b.ini"));
#elif defined(PERLINOR_STRING_RENAME)
    plat::rename(lock.file("A.INI"), lock.folder() + QStringLiteral("b.ini"));
#elif defined(PERLINOR_STRING_DATABASE)
    db::Database::create(lock.folder() + QStringLiteral("d.mdb"), db::schema::DatabaseSchema{});
#else
    db::Database::create(lock.file("d.mdb"), db::schema::DatabaseSchema{});
    plat::writeFileAtomically(lock.file("b.ini"), "x");
    plat::RecordFile(lock.file("A.INI"), 4).write(1, "x");
    plat::rename(lock.file("b.ini"), lock.file("A.INI"));
    plat::kill(lock.file("A.INI"));
#endif
}
