#pragma once
// The rebuild of the attendance file ELEVES2.PRS from the pupils' table eleves of
// eleves2000.mdb, in the table's insertion order: created when missing, otherwise merged
// record by record with the table (records of pupils who left go to RADIES.PRS).
#include <QStringList>
#include <QtGlobal>
#include <functional>

// Raises plat::Error and leaves ELEVES2.PRS, RADIES.PRS and the table as they were, with no
// working file behind: the new file is built under a hidden name of this run's own (another
// program of the school may rebuild at the same time) and checked on disk, the records
// of pupils who left are appended to RADIES.PRS only then (taken back on a later failure),
// and the marks written into the table (Sélection, Vitesse, Retard_scol) are saved in one
// transaction, committed only once the new file has taken the place of the old one.
// It adds records only for the pupils not marked as in the file; a file shorter than the
// records it says it holds or than the pupils marked in it, or that has lost the record of one
// of them, is damaged: named, and nothing is written. Every pupil found in his record is marked
// as in the file, and his record takes the class, registrations and struck-off state of his card.
// When no record read changes and the pupils new to the file all come after its last record,
// their records are appended (one write, taken back when their marks cannot be saved) and the
// records there are not written again; with nothing to change, nothing is written.
//
// completer: the user's answer to a file short of pupils marked in it (fpresences_Click): the
// file is taken as it stands, only if it still holds those records and those pupils are still
// the ones without; they are given new records, every record read is kept as read (no archive).
struct SansFiche {
    int fiches = 0;       // the records the file held when the user was asked
    QStringList eleves;   // the pupils marked as in the file who have no record there
};
void MajFichierPresences(const SansFiche* completer = nullptr);

// Tests: run once the new file is built from the first reading of the pupils and before their
// marks are written, so that a test makes another program write between the two rather than
// guessing the moment by a delay. Empty: none.
void setAvantMarques(std::function<void()> avant);

// Before a day's list or a report: the pupils on the roll not yet marked as in the attendance
// file (brought in by an import, a card added in another program…) are given their records by
// the rebuild, under its lock. Nothing is done while the file is missing (the start makes it)
// or cannot be read (its reader names it). A rebuild that fails is raised with the count of the
// pupils still without a record and the start's command that adds them. Returns that count.
qint64 PresencesSuiventLeRole();

// The start module's menu command fprésences: the rebuild, a failure (a damaged file among
// them) shown as "Erreur n°" with its number and text. A file of whole records shorter than the
// pupils marked in it only at its end (an earlier version's import, or a file cut at a record)
// is named with those pupils, and the user is asked, « Non » by default, whether to give just
// them new records. Returns whether the file was rebuilt.
bool fpresences_Click();
