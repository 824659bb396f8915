#pragma once
// The consistency passes of the pupils' file run before the yearly survey, on table eleves of
// the pupils' database and the teacher list listens2.ini: nationalities, teachers, class
// names, towns and postal codes, then each pupil's teacher and level. Where a pass cannot
// decide it asks through the input box, and each answer is written at once: there is no undo.
//
// Each pass opens the database and closes it before it returns, on every way out. A database
// or a teacher list that cannot be opened, read or written raises plat::Error; the rows
// already handled keep their new values. The one error a pass reports itself and goes on from
// is a teacher key longer than the field Enseignant: "Erreur n°", the error and the pupil.
#include <QString>

// Pupils on the roll by nationality: a nationality outside the survey's categories is asked
// for ("Libellé de la Nationalité") until the answer's number is 1 to 12; the category's
// value, or the group mark "(1)-" to "(4)-" before the old text, is written. An answer written
// otherwise than "1" to "12" ("05", " 5") keeps the old text, trimmed.
void CoherenceNationalite();

// Pupils on the roll by teacher: one whose Enseignant is no teacher key of the list is asked
// for the teacher's record number until it gives one from 1 to the record count (half to even);
// that record's key is written. With an empty list nothing is asked.
void CoherenceEnseignant();

// Pupils on the roll by teacher: cours set to the class name of the pupil's teacher in the
// list (the last record of the key), when it differs. A teacher not in the list changes nothing.
void CoherenceCours();

// Every pupil, struck off or not, in the table's order: Ville in capitals (a Null stays Null),
// an empty, missing or "n.c." postal code made "00000". Every row is written.
void CoherenceVille();

// Pupils on the roll by name: a teacher that is no key of the list is asked for once (a record
// number, listed or not, changes teacher and class name; anything else nothing), then a level
// that is not among the teacher's flagged levels is asked for until a non-blank answer of at
// most 20 characters comes, written trimmed. Every row is written.
void CoherenceEleves();

// The five passes in the survey's order.
void PassesEnquete();

// DossierProgramme & "ravelin01.exe", maximised, without argument and without waiting. A
// program that cannot be started is told in one message; false then.
bool LanceProgrammeEnquete();
