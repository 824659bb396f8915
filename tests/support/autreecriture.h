#pragma once
// Another program of the school writing one database while the test's program has it open:
// the test program run again, as a process of its own, on a child entry point that runs the
// statements given on the test's root, to their end. The test calls it where its program is
// held - at its question (from the dialogs' line sink), between its reading and its write.
#include <QString>
#include <QStringList>

namespace autreecriture {

// Runs the statements (Jet SQL, one each) on the database of that Windows path in another
// process; true once that process ended well.
bool execute(const QString& racine, const QString& baseWin, const QStringList& instructions);

} // namespace autreecriture
