#pragma once
// The backup of the data folder: the pupils' database alone (mode 1) or every data file
// with the configuration file (mode 2), into a numbered folder SVGn of the data folder or
// any folder the user names.
#include <QString>
#include <QStringList>
#include <functional>

enum class IssueSauvegarde {
    Faite,     // every file copied
    Annulee,   // the question cancelled or left empty: nothing created, nothing copied
    Echouee,   // stopped on an error, or some file could not be copied (the user was told)
};

// The folder proposed: DossierDonnees & "SVG" & the first number from 1 to 99 that names
// no entry of the data folder; SVG99 when all are taken. No final "\".
QString PropositionSauvegarde();

// The answer as a target: trimmed, upper-cased, ending with "\"; the drive is its first two
// characters, the folder path the rest.
struct CibleSauvegarde {
    QString chemin;   // "C:\SAUVE\2004\"
    QString lecteur;  // "C:"
    QString dossier;  // "\SAUVE\2004\"
};
CibleSauvegarde CheminCible(const QString& reponse);

// The hidden copies that backups killed on the way left in the numbered backup folders SVG1 to
// SVG99 of the data folder (the change of school year's among them), removed: none that a copy
// running now still holds; a set a kill left half swapped in is finished, or dropped with the
// older one whole (ReprendRestauration); one whose journal was taken away once its swap had begun
// is marked incomplete ("~SAUVEG.INC"). A folder another program is backing up into now is left
// to that backup; the folder lock file the settling's locks made goes with them. The start calls it; a backup into any other folder does the same there
// itself. How many copies went.
int RetireCopiesSauvegardesInterrompues(const QString& dossierDonnees);
// The same in one backup folder (ending with "\\"), wherever it is: the start's settling of each
// SVGn, and the restore's of the folder it restores from, so that a key a backup was killed on
// keeps no copies, lock or step file of it. Nothing while another program's backup holds the
// folder. How many copies went.
int RegleSauvegardeInterrompue(const QString& dossier);
// The same in the folders outside the data folder that its backups were writing into when they
// were stopped (the list "~SAUVEG.CIB" of the data folder names them), each then taken off the
// list; one on a missing drive (a key taken out) or that cannot be reached stays on it, and is
// told once (dira: the caller says info). Only while no program of the data folder backs up.
// What stands at the list's name when it is no whole list of ours is left and told (avertissement).
struct CiblesReglees {
    QString info;
    QString avertissement;
};
CiblesReglees RegleCiblesSauvegardesInterrompues(bool dira = true);

// Whether the backup folder (ending with "\") holds no whole set: a backup that had no room for
// two sets and did not end ("~SAUVEG.INC"), or one whose swap a kill cut short ("~RESTAUR.JNL",
// "~RESTAUR.ANN", until the start or the next backup there settles it). No restore takes it.
bool SauvegardeIncomplete(const QString& dossier);
// Why a restore refuses such a folder, in French: what stands at the name that marks it, named as
// it is, and what to do.
QString RefusSauvegardeIncomplete(const QString& dossier);

// The whole backup, its question and messages through the dialog service. typeSauvegarde is
// 1 or 2; it becomes 10 when the user cancels, and only then. The new set is copied beside the
// older one in the target folder, then swapped in by renames under a journal (RemplacementFichiers):
// killed at any point, the folder holds the older set or the new one, which the start (SVGn of
// the data folder) or the next backup there settles. Where the disk has no room for both, the
// files are copied over the older ones under the mark "~SAUVEG.INC", removed once all are there.
// A database is copied as one state of it even while another program writes it
// (db::copyDataFile). The copy list of
// mode 2 is the data folder's plain files not beginning with "~", working files left out
// (FichiersDuDossier), then the configuration file; a name the gate cannot read (a FIFO, a
// folder, a link to nothing or out of the folder, a file closed to this account) is not copied
// but said under "Non sauvegardés", with why. Before
// copying, the hidden copies that an interrupted backup left in the target folder are removed.
// One backup at a time into a folder: each holds the folder's step lock "sauvegarde" from that
// settling to the end of its swap; a second one waits for it in a window (with "Abandonner"),
// or, without a window system, is refused with a message, and returns Echouee, nothing changed.
// dossier, when given, receives the target folder (ending with "\").
// bilan, when given, receives what the set lacks: the files not saved (by name) and whether
// a restore takes it (a set made in its folder, not marked incomplete).
struct BilanSauvegarde {
    QStringList nonSauvegardes;
    bool enPlace = false;     // a set was put in the folder
    bool restaurable = false; // and a restore takes it
};
IssueSauvegarde Sauvegarde(int& typeSauvegarde, QString* dossier = nullptr, BilanSauvegarde* bilan = nullptr);

// Tests: called by each backup once it holds its target folder ("dossier") and once its copies
// are made, before they are swapped in ("copies"); none when empty.
void CrochetSauvegarde(std::function<void(const char* etape)> crochet);
