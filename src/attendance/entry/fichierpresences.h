#pragma once
// ELEVES2.PRS as every reader takes it: whole records of FicheAssiduite::Length bytes, and at
// least as many as it says it holds and as the pupils the rebuild wrote in it (Sélection 1 or
// 11 in eleves). A file cut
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
// as written in it; 0 when there is no pupils' file. Raises the error that names the pupils'
// file when it cannot be read: a count taken as 0 would let a cut attendance file be read short
// in silence.
qint64 ElevesDansLeFichier(const plat::ResolvedFolder& dossier);

// The least number of records the attendance file must hold: what its last record says the
// file held when it was written (FicheAssiduite::Fiches), or the pupils marked as in it when
// that is more. A pupil's mark goes back to 0 when his card is validated, so the marks alone
// would let a file cut at its end pass for whole. Raises as above.
qint64 FichesAttendues(const plat::ResolvedFolder& dossier, const plat::ResolvedPath& presences);

// The pupils on the roll (not struck off) not yet marked as in the attendance file: each way a
// pupil comes in leaves him so until a rebuild gives him his record. Raises as above.
qint64 ElevesHorsPresences(const plat::ResolvedFolder& dossier);

// true for a whole file, false for a missing one; raises the error that names the file otherwise
// (the caller hands it to RefusFichierPresences). A file of whole records, one at least, shorter
// than the pupils marked in it is named as damaged; nommeLaMiseAJour: the words add the start's
// command that can give the pupils without a record theirs (the rebuild itself goes without).
bool PresencesEntieres(const plat::ResolvedFolder& dossier, const plat::ResolvedPath& presences,
                       bool nommeLaMiseAJour = true);

// A file cut at a record and one an earlier version's import left short (it marked pupils as in
// the file without giving them their records) look alike: whole records, one at least, fewer than
// the pupils marked in it. The damage in the words every reader gives; nothing for a file that is
// whole, missing, emptied, or damaged otherwise.
std::optional<QString> PresencesCourtes(const plat::ResolvedFolder& dossier, const plat::ResolvedPath& presences);

// The data folder's attendance file opened for reading once known whole (a missing one made
// empty, as RecordReader does). suivreRole: pupils of the roll that have no record yet are
// given theirs first (PresencesSuiventLeRole); a reader that finds records by a number it
// listed before goes without, so that the numbers stay those it listed. Raises the error that
// names the file.
std::unique_ptr<plat::RecordReader> OuvrePresences(bool suivreRole = true);
