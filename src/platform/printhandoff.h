#pragma once
// The print hand-off: a document written in the data folder is opened with the program named
// on line 1 of logicimp.ini and the keys of its line 2 are sent to it. One procedure for every
// printing form.
#include "platform/etatfichier.h"
#include "platform/writepath.h"
#include <QString>
#include <functional>

namespace plat {

// Defaults of a data folder without logicimp.ini (as the parameters also write them).
inline const QString DefaultPrintProgram = QStringLiteral("C:\\WINDOWS\\WRITE.EXE ");
inline const QString DefaultPrintKeys = QStringLiteral("P");
inline const QString PrintProgramFile = QStringLiteral("logicimp.ini");

struct HandOffOptions {
    // Without logicimp.ini: the default program and keys when true (the printed lists and
    // sheets); raises 53 and starts nothing when false (the template merge).
    bool useDefault = true;
    // A logicimp.ini without line 2: no keys when false; raises 62 before anything is
    // started when true (for the callers that read line 2 before starting the program).
    bool requireKeysLine = false;
};

struct PrintProgram {
    QString program; // as it is started: trimmed, a leading "\" dropped
    QString keys;    // "" = none
};

// The program and keys of logicimp.ini in dataFolder (a Windows folder, with or without its
// final "\"). Raises as the options say, or the file's read error.
PrintProgram readPrintProgram(const QString& dataFolder, const HandOffOptions& options = {});

// The two lines of logicimp.ini as stored (a missing line 2 read as empty); the file is read
// in Windows-1252 (raises 53 when missing).
struct PrintProgramLines {
    QString program;
    QString keys;
};
PrintProgramLines readPrintProgramLines(const ReadPath& file);
// Rewrites logicimp.ini whole with these two lines (CR LF, Windows-1252), through a temporary
// file: a failed write leaves the former file.
void writePrintProgramLines(const WritePath& file, const PrintProgramLines& lines);
// The same, only where no logicimp.ini stands (createLines): false when one does.
bool createPrintProgramLines(const WritePath& file, const PrintProgramLines& lines);
bool createPrintProgramLines(const NewOnlyPath& file, const PrintProgramLines& lines);

// Starts the print program on the document (a Windows path, one separate argument, so a
// folder with blanks is no trouble) in a maximised window, then sends the keys when there are
// any; nothing waits. Failures raise plat::Error: the caller decides what the user is told.
void handOffDocument(const QString& dataFolder, const QString& winDocument,
                     const HandOffOptions& options = {});

// What the program shows once a document is handed off, while the word processor opens (it
// takes its time): set by the programs for a person, none in tests and scenarios.
void setHandOffNotice(std::function<void(const QString& winDocument)> notice);

} // namespace plat
