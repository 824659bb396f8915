#pragma once
// ELEVES2.PRS as every reader takes it: whole records of FicheAssiduite::Length bytes, and at
// least as many as the pupils the rebuild wrote in it (Sélection 1 or 11 in eleves). A file cut
// at a record or inside one, emptied, grown past its bound, odd or closed to this account is
// named (the file, the cause, what to do) before any record is read, by
// the entry of a day, the report screen, the reports and the rebuild alike; only a missing file
// is left to the caller.
#include "attendance/entry/ficheassiduite.h"
#include "platform/recordfile.h"
#include "platform/writepath.h"
#include <memory>
#include <optional>

// The least number of records the attendance file of that folder must hold: the pupils marked
// as written in it. A pupils' file that cannot be read sets none (the start names it).
qint64 ElevesDansLeFichier(const plat::ResolvedFolder& dossier);

// Pupils added from another installation's file arrive marked as in the attendance file before
// the rebuild has given them a record: the file is then short of them as a file cut at a record
// would be. Only the user knows which; the rebuild from the start's menu asks.
// The error that names the data folder's attendance file as short of pupils when it is whole
// records this account can read, fewer than the pupils marked as in it; nothing otherwise.
std::optional<plat::Error> PresencesCourtes();

// true for a whole file, false for a missing one; raises the error that names the file otherwise
// (the caller hands it to RefusFichierPresences).
bool PresencesEntieres(const plat::ResolvedFolder& dossier, const plat::ResolvedPath& presences);

// The data folder's attendance file opened for reading once known whole (a missing one made
// empty, as RecordReader does). Raises the error that names the file.
std::unique_ptr<plat::RecordReader> OuvrePresences();
