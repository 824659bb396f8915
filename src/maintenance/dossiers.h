#pragma once
// What the backup and the restore share: the plain files of a folder, the numbered backup
// folders of the data folder and the check of a folder typed as "X:\path\".
#include "platform/writepath.h"
#include <QString>
#include <QStringList>

// The plain files of a folder (Windows path ending with "\"): regular files only, no name
// beginning with ".", no working file (FichierDeTravail), in alphabetical order without regard
// to case.
QStringList FichiersDuDossier(const QString& dossier);

// What stands at a Windows path when it is neither a file nor nothing, said for a sentence
// ("un dossier", "un lien vers …, qui n'existe pas", "ni un fichier ni un dossier (un tube ou un
// périphérique)"); empty for a file or nothing.
QString NonFichier(const QString& chemin);
QString NonFichier(const plat::ResolvedPath& chemin);
// "un lien vers …" for a link to something that exists (in its folder or out of it), which a swap
// may not replace: the rename would put the copy in the link's place and its undo could not put
// the link back. Empty for anything else.
QString LienVers(const plat::ResolvedPath& chemin);

// Why the gate leaves a file of a folder (Windows path) out of a copy, said for a sentence: what
// stands there when it is no file (NonFichier, or a link out of its folder), the gate's sentence
// naming its owner or cause when this account cannot read it. Empty for a file the gate reads,
// damaged or not (copied as it is), or for nothing there.
QString PourquoiNonCopie(const QString& chemin);

// The names of a folder (Windows path ending with "\") that are not among pris (matched without
// regard to case), each with why it was not taken (PourquoiNonCopie): "NOM (un dossier)". The
// program's own names are not said: hidden ones (locks, working copies), its journals and marks
// ("~", blanks before it aside), the working files of writes (FichierDeTravail), the numbered
// backup folders SVGn.
QStringList NomsLaisses(const QString& dossier, const QStringList& pris);

// A file that is no data of the school but a working file of a program: SQLite's journals
// beside a database ("NAME-journal", "-wal", "-shm", a super-journal "NAME-mjXXXXXXXX"), a file
// that earlier versions rebuilt under a fixed name ("ELEVES2.PR$", "NAME.$$$": an extension
// holding "$") or a temporary ("NAME.tmp"); today's per-run names are hidden (".NAME.nnnnnn").
// Copied, restored or taken for a missing file, it would bring back a half-done work.
bool FichierDeTravail(const QString& nom);

// Whether every byte of a file (Windows path) can be read: false for a damaged medium.
bool FichierLisible(const QString& fichier);

// Whether the data folder holds an entry, file or folder, named "SVG" & n (any letter case).
bool SauvegardeNumeroPrise(const QString& dossierDonnees, int n);

// Whether the folder path exists on the drive, without changing the current drive or folder.
// lecteur is "X:", chemin "\" or "\SAUVE\2004\". Raises 68 when the drive is not there,
// 76 when the folder is missing, 75 when the path names a file, 52 for a bad name.
void VerifieDossier(const QString& lecteur, const QString& chemin);

// Whether two Windows folder paths name the same folder of the disk, letter case aside.
bool MemeDossier(const QString& a, const QString& b);
