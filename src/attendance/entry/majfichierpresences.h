#pragma once
// The rebuild of the attendance file ELEVES2.PRS from the pupils' table eleves of
// eleves2000.mdb, in the table's insertion order: created when missing, otherwise merged
// record by record with the table (records of pupils who left go to RADIES.PRS).
#include <functional>

// Raises plat::Error and leaves ELEVES2.PRS, RADIES.PRS and the table as they were, with no
// working file behind: the new file is built under a hidden name of this run's own (another
// program of the school may rebuild at the same time) and checked on disk, the records
// of pupils who left are appended to RADIES.PRS only then (taken back on a later failure),
// and the marks written into the table (Sélection, Vitesse, Retard_scol) are saved in one
// transaction, committed only once the new file has taken the place of the old one.
// completer: the user said that the pupils the file is short of (PresencesCourtes) were added
// from another file, not cut from it: they get new records. Without it a short file is refused.
void MajFichierPresences(bool completer = false);

// Tests: run once the new file is built from the first reading of the pupils and before their
// marks are written, so that a test makes another program write between the two rather than
// guessing the moment by a delay. Empty: none.
void setAvantMarques(std::function<void()> avant);

// The start module's menu command fprésences: the rebuild, a failure shown as "Erreur n°"
// with its number and text. A file short of pupils is named first with the question whether they
// were added from another file (Oui: they get new records; Non, the default: nothing is done).
// Returns whether the file was rebuilt.
bool fpresences_Click();
