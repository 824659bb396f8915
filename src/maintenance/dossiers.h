#pragma once
// What the backup and the restore share: the plain files of a folder, the numbered backup
// folders of the data folder and the check of a folder typed as "X:\path\".
#include <QString>
#include <QStringList>

// The plain files of a folder (Windows path ending with "\"): regular files only, no name
// beginning with ".", no working file (FichierDeTravail), in alphabetical order without regard
// to case.
QStringList FichiersDuDossier(const QString& dossier);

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
