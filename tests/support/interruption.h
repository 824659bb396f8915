#pragma once
// An operation killed at each of its renames, as a power cut would stop it: the test program
// runs itself again on one child entry point under strace, which kills it at its n-th
// renameat2 (the one call every rename of the program makes), or at its n-th call of another
// kind (pwrite64: each write of a database's pages and journal).
#include <QMap>
#include <QString>

class QProcess;

// A child entry point: the operation a kill test runs in a process of its own. It is no test:
//     ENTREE_ENFANT(Restauration1) { ... }
// declares it, and the test program runs it, and nothing else, when its command line holds
// --enfant=Restauration1 (tests/support/main.cpp), as lance() starts it. GoogleTest's
// assertions work in it as in a test and make its exit status.
#define ENTREE_ENFANT(Nom)                                                                        \
    static void entreeEnfant_##Nom();                                                             \
    [[maybe_unused]] static const bool entreeEnfantDeclaree_##Nom =                               \
        ::interruption::declare(#Nom, &entreeEnfant_##Nom);                                       \
    static void entreeEnfant_##Nom()

namespace interruption {

// Where the entry point is kept under its name; a name declared twice stops the program.
bool declare(const char* nom, void (*entree)());
// In a test program's main, once GoogleTest has read its flags: with --enfant=NOM, the entry
// point NOM becomes the one test run. False when no entry point has that name.
bool choisitEnfant(int argc, char** argv);

// Where the child works: the root of the parent's test, in this variable.
inline const char* const Racine = "PERLINOR_RACINE_ENFANT";

// Whether strace can trace and kill here; the tests skip without it.
bool disponible();

enum class Fin { Tue, Fini, Echoue };
// Runs the child entry point named on the root given, killed at its n-th call of the kind
// given; n = 0 runs it to its end.
Fin lance(const QString& enfant, const QString& racine, int n, const QString& appel = QStringLiteral("renameat2"));

// Every plain file of a folder (hidden ones too, no subfolder) with its bytes, but the programs'
// lock files, which hold no data.
QMap<QString, QByteArray> fichiers(const QString& dossierNatif);
// Every file under a folder, by its path below it, with its bytes.
QMap<QString, QByteArray> arbre(const QString& dossierNatif);
// Writes such a tree under a folder.
void ecrit(const QString& dossierNatif, const QMap<QString, QByteArray>& arbre);

// A child that steps with its parent says each step on its output, marked so that the parent
// tells it from what the child's GoogleTest prints; the parent waits for the next one (a minute
// at most: then what the child wrote on its error output, in brackets).
void dit(const QByteArray& etape);
QByteArray ditPar(QProcess& enfant);

} // namespace interruption
