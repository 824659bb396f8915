// Built as it is, it compiles; built with one of the faults defined, it must not: a group lock
// names only its group's files, and the platform writes only a path a lock (or a reason outside
// every group) made.
#include "platform/files.h"
#include "platform/recordfile.h"
#include "platform/steplock.h"
#include "platform/textfile.h"

struct GroupeEssai {
    static constexpr char step[] = "essai";
    static constexpr const char* files[] = {"A.INI", "b.ini"};
};

plat::WritePath cheminEssai(const plat::GroupLock<GroupeEssai>& lock)
{
#if defined(PERLINOR_OUTSIDE_NAME)
    return lock.file("C.INI");
#elif defined(PERLINOR_UNNAMED_OF_TWO)
    return lock.file();
#elif defined(PERLINOR_PATH_MADE)
    return plat::WritePath(lock.folder(), lock.folder());
#else
    return lock.file("b.ini");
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
#else
    plat::writeFileAtomically(lock.file("b.ini"), "x");
    plat::RecordFile(lock.file("A.INI"), 4).write(1, "x");
    plat::rename(lock.file("b.ini"), lock.file("A.INI"));
    plat::kill(lock.file("A.INI"));
#endif
}
