#pragma once
// An operation killed at each of its renames, as a power cut would stop it: the test program
// runs itself again on one test (a DISABLED_ one, run only so) under strace, which kills it at
// its n-th renameat2 (the one call every rename of the program makes), or at its n-th call of
// another kind (pwrite64: each write of a database's pages and journal).
#include <QMap>
#include <QString>

namespace interruption {

// Where the child works: the root of the parent's test, in this variable.
inline const char* const Racine = "PERLINOR_RACINE_ENFANT";

// Whether strace can trace and kill here; the tests skip without it.
bool disponible();

enum class Fin { Tue, Fini, Echoue };
// Runs the test named (its full name, "Suite.DISABLED_Nom") on the root given, killed at its
// n-th call of the kind given; n = 0 runs it to its end.
Fin lance(const QString& test, const QString& racine, int n, const QString& appel = QStringLiteral("renameat2"));

// Every plain file of a folder (hidden ones too, no subfolder) with its bytes, but the programs'
// lock file, which holds no data.
QMap<QString, QByteArray> fichiers(const QString& dossierNatif);
// Every file under a folder, by its path below it, with its bytes.
QMap<QString, QByteArray> arbre(const QString& dossierNatif);
// Writes such a tree under a folder.
void ecrit(const QString& dossierNatif, const QMap<QString, QByteArray>& arbre);

} // namespace interruption
