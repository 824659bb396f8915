// Built as it is, it compiles; built with one of the faults defined, it must not: a group lock
// names only its group's files.
#include "platform/steplock.h"

struct GroupeEssai {
    static constexpr char step[] = "essai";
    static constexpr const char* files[] = {"A.INI", "b.ini"};
};

QString cheminEssai(const plat::GroupLock<GroupeEssai>& lock)
{
#if defined(PERLINOR_OUTSIDE_NAME)
    return lock.file("C.INI");
#elif defined(PERLINOR_UNNAMED_OF_TWO)
    return lock.file();
#else
    return lock.file("b.ini");
#endif
}
