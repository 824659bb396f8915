#pragma once
// The documents a program hands to the word processor (~liste.txt, ~Liste.rtf, ~texte.rtf, the
// attendance reports' titles ~ficimp.tmp) are written in the data folder under names of this
// run's own, so that two programs printing at once never open each other's: "~liste.txt" is
// "~liste-NNNNNN.txt", NNNNNN the run's number in that folder. A run holds its number by a lock
// on the hidden file ".perlinor-run-NNNNNN" of the folder for as long as it lives (the system
// lets it go however the program ends), and lists there each document name it gives; the start
// of a program and the first document of a run there remove the documents listed by the runs that no longer live, and
// their files. Within a run a document is rewritten or removed under its name as the fixed names
// were.
#include "platform/writepath.h"
#include <QString>

namespace plat {

// The Windows path of this run's document `name` ("~liste.txt") in winFolder (ending with "\").
// Where no number can be held (a read-only folder, a file system without locks), the name itself.
QString runDocument(const QString& winFolder, const QString& name);

// The path to write (or remove) the run's document at winPath, a name runDocument gave in this
// run: the only maker of a path for that reason. Another name raises plat::LockRefusal, nothing
// written (while run documents are off, every name is the name itself, and taken).
UngroupedPath runDocumentFile(const QString& winPath);

// At a program's start: the documents of the runs of winFolder that have ended, and their lists,
// removed, as a run's first document does; a run that lives keeps its own. Says nothing. Done
// while run documents are off too: the runs it ends are other programs'.
void removeEndedRunDocuments(const QString& winFolder);

// Tests and scenarios check documents under their plain names: off, runDocument gives the name
// itself. On by default.
void setRunDocuments(bool on);

} // namespace plat
