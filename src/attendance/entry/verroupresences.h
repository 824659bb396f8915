#pragma once
// The attendance files written together, one program at a time: ELEVES2.PRS (the entry of a
// day, the rebuild), RADIES.PRS (the rebuild's leavers), and the day register (Nombre.jrs and
// the rows of dates.mdb). Their writers take the group's lock as the proof that they hold it,
// from the reading they change to their write.
#include "platform/steplock.h"

struct GroupePresences {
    static constexpr char step[] = "presences";
    static constexpr char what[] = "les présences des élèves";
    static constexpr const char* files[] = {"ELEVES2.PRS", "RADIES.PRS", "Nombre.jrs", "DATES.MDB"};
};
using VerrouPresences = plat::GroupLock<GroupePresences>;
