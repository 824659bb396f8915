#pragma once
// The program's journals and marks: the files, named with a "~" so that no backup takes them, by
// which an operation killed half-way is finished, undone or refused at the next start. Each is
// listed here once, with the module that writes it and its format, and each is read through
// LitJournal, which tells every shape of what stands at its name apart: only a whole journal
// (its checksum right, or whole in an earlier build's unchecked format) is acted on; anything else
// is named as it is, with what to do, and left as it stands.
#include "platform/writepath.h"
#include <QByteArray>
#include <QString>
#include <optional>
#include <vector>

// Where a journal stands.
enum class LieuJournal { DossierDonnees, DossierSauvegarde };

// How a journal proves it is whole.
enum class PreuveJournal {
    Somme,    // its text, then a last line "FIN " and the SHA-256 of everything before it
    DuModule, // a checksum of its owner's format: the reader tells the shapes, the owner the rest
};

struct JournalProgramme {
    const char* nom;    // its name in its folder
    const char* module; // the code that writes and plays it
    const char* format; // what it holds
    const char* quoi;   // what it is, for a sentence: "le journal de la restauration"
    LieuJournal lieu;
    PreuveJournal preuve;
    qint64 tailleMax;   // the most its owner writes; a longer file is none of its
    // An earlier build's unchecked format, whole (its lines as that build wrote them); nullptr:
    // every build checked it.
    bool (*ancienEntier)(const QByteArray& octets);
};

// Every journal and mark of the program.
const std::vector<JournalProgramme>& JournauxProgramme();
// One of the list by its name (raises std::out_of_range for a name not in it).
const JournalProgramme& JournalNomme(const char* nom);

enum class FormeJournal {
    Absent,    // nothing at its name
    Entier,    // a plain file, whole: its checksum right (DuModule: readable, within its bound)
    Ancien,    // a plain file of an earlier build's format, whole
    Vide,      // a plain file with no byte
    Coupe,     // a plain file whose end (the checksum's line) is missing
    Abime,     // a plain file whose checksum is wrong, or longer than its owner writes
    Dossier,
    Special,   // a FIFO, a device, a socket
    Lien,      // a link to something that exists (never followed)
    LienMort,  // a link to nothing
    Illisible, // a plain file this account may not read (its owner known)
};

struct LectureJournal {
    FormeJournal forme = FormeJournal::Absent;
    QString chemin;      // the Windows path read
    QByteArray contenu;  // Entier: its text without the checksum's line (DuModule: every byte);
                         // Ancien: every byte
    QByteArray octets;   // every byte of a plain file read (whole or not)
    QString cible;       // Lien, LienMort: where the link points
    QString proprietaire; // Illisible: the account that owns the file
    bool aCeCompte = false; // Illisible: that account is this one (its rights taken from it)
    QString cause;       // Illisible for another cause than the rights: the system's cause

    // true for the two shapes an owner may act on.
    bool entier() const { return forme == FormeJournal::Entier || forme == FormeJournal::Ancien; }
    // true for every shape but Absent.
    bool present() const { return forme != FormeJournal::Absent; }
    // What stands at its name, in a sentence of its own: "À la place du journal de la restauration
    // C:\…\~RESTAUR.JNL se trouve un dossier." (empty for Absent and the whole shapes).
    QString constat(const JournalProgramme& journal) const;
    // What to do about it, in a sentence: another account's file, its owner named; anything
    // else, what stands there to be taken away by the computer's administrator (no backup holds
    // a journal, so none is offered).
    QString quoiFaire(const JournalProgramme& journal) const;
};

// What stands at the journal's name in dossier (a Windows path ending with "\"); nothing is
// followed, written nor removed. borne: the most its owner writes there now, when the list's
// cannot say it (0: the list's).
LectureJournal LitJournal(const QString& dossier, const JournalProgramme& journal, qint64 borne = 0);
// The same at its path found already (under a lock, in a folder resolved once).
LectureJournal LitJournal(const plat::ResolvedPath& chemin, const JournalProgramme& journal, qint64 borne = 0);

// A text with its checksum's line, as every Somme journal is written.
QByteArray ScelleJournal(const QByteArray& texte);
// The text of such bytes, nullopt when their last line is not the checksum of what comes before.
std::optional<QByteArray> TexteScelle(const QByteArray& octets);
