#pragma once
// Files put into a folder all together or not at all, even when the program is killed on the
// way. Each one is first copied into the folder under a temporary name "~RSTn.TMP". When every
// copy is complete, a journal "~RESTAUR.JNL" listing the swaps is written and forced to the
// disk; then each data file is kept under a second name "~RSVn.TMP" (a hard link) and its copy
// renamed over it in one step, so that the data file's name never stands empty. The second
// names go, then the journal goes last.
//
// A failure on the way renames the journal "~RESTAUR.ANN" and puts back what was replaced: the
// folder is as it was. A start that finds "~RESTAUR.JNL" finishes the swaps from the copies
// (all were complete before it was written); one that finds "~RESTAUR.ANN" finishes putting
// back; one that finds copies and nothing at either name removes them (no swap had begun, unless
// a second name is left: then the journal was taken away). The journal carries a checksum, and
// every name in it must be one of a restore's own: anything else at its name is never followed,
// nor taken for no journal. It also carries the caller's lines, given back to the start that
// follows it (what else a finished or undone swap must set right).
#include "platform/writepath.h"
#include <QString>
#include <QStringList>
#include <functional>
#include <optional>
#include <vector>

class RemplacementFichiers {
public:
    // The file operations; tests put failing ones in their place.
    struct Operations {
        std::function<void(const QString&, const plat::WritePath&)> copie;            // plat::fileCopy
        std::function<void(const plat::WritePath&, const plat::WritePath&)> remplace; // plat::replaceFile
    };

    // dossier: a Windows path ending with "\"; raison: why its files are written outside every
    // group (the data folder held whole, or a backup's folder under the backup's lock).
    explicit RemplacementFichiers(QString dossier, plat::UngroupedPath::Reason raison = plat::Ungrouped::WholeFolder);
    RemplacementFichiers(QString dossier, Operations operations,
                         plat::UngroupedPath::Reason raison = plat::Ungrouped::WholeFolder);
    // The copies not put in place are removed.
    ~RemplacementFichiers();
    RemplacementFichiers(const RemplacementFichiers&) = delete;
    RemplacementFichiers& operator=(const RemplacementFichiers&) = delete;

    // Copies source into the folder under a temporary name, for the name nom; returns the
    // copy's Windows path. Raises plat::Error (the copies made so far stay until valide() or
    // the end of the object).
    QString ajoute(const QString& source, const QString& nom);
    // What the caller changes beside the swap, under its journal: faite runs once the journal
    // stands and before the first swap (a kill from then on finishes the swaps at the next
    // start), and what it raises undoes the whole; defaite runs once a failed swap is put back,
    // before the undo's journal goes (a kill before it leaves that journal to the next start).
    // suites: lines (without line break) the journal carries for the start that follows it, so
    // that it does what faite or defaite would have.
    struct Pose {
        std::function<void()> faite;
        std::function<void()> defaite;
        QStringList suites;
    };
    // Puts every copy in place: a file of the same name, whatever its letter case, is
    // replaced. Raises plat::Error after putting the folder back as it was; where that putting
    // back could not be done whole (or defaite raised), its journal stays for the next start to
    // end it, and reste() says so.
    void valide(const Pose& pose = {});
    // After a failed valide(): what stands where when the folder could not be put back as it was
    // (each file not put back and where the one it replaced is kept) and the journal left for the
    // next start, in French; "" when the folder is as it was.
    const QString& reste() const { return reste_; }

    // One swap of the journal: the copy, the name it takes, and the data folder's files of
    // that name (every letter case), each with its second name.
    struct Echange {
        QString copie;
        QString nom;
        QStringList anciens;
        QStringList gardes;
    };

private:
    struct Entree {
        QString nom;
        QString temporaire;
    };
    QString nomTemporaire(const QString& base);
    void nettoie();
    plat::UngroupedPath fichier(const QString& nom) const;

    QString dossier_;
    std::optional<plat::ResolvedFolder> resolu_;
    plat::UngroupedPath::Reason raison_;
    Operations ops_;
    std::vector<Entree> entrees_;
    QStringList reserves_;
    QString reste_;
};

// What a start found of a restore that a kill interrupted, and what became of it.
enum class RepriseRestauration {
    Aucune,   // nothing was left
    Terminee, // the swaps were finished: the folder is wholly restored
    Annulee,  // the undo's journal was followed: the folder is wholly as it was before the restore
    CopiesRetirees, // no journal, no second name: the copies went; no file had been replaced
    SansJournal,    // no journal, but second names left: the swaps had begun and their journal was
                    // taken away; the copies went, the folder may be part old, part restored
    Bloquee,  // the journal could not be read or followed: every file is left as it stands
};
// What a start found beside the journal: the copies ("~RSTn.TMP", "~RSVn.TMP") that stood in the
// folder (left as they stand when Bloquee, removed otherwise), and the caller's lines of the
// journal followed (Terminee, Annulee).
struct CompteRenduReprise {
    QStringList copies;
    QStringList suites;
};
// Why a journal was not followed: what the caller tells the user, with what to do.
struct BlocageRestauration {
    enum class Cause {
        Systeme,   // an error of the file system on the way (a folder that cannot be written...)
        Illisible, // a journal this account cannot read: its owner's account can follow it
        Etranger,  // no whole journal of ours at its name: a folder, a link, a special file, a
                   // journal cut, damaged or forged; what the swaps did is not known
    };
    Cause cause = Cause::Systeme;
    QString texte;  // in French: the name, what stands there and its owner
    QString compte; // Illisible: the account that owns the journal, as ownerOf says it
};
// Run on the data folder (Windows path ending with "\") before anything reads it, and on a
// backup folder before a backup or at the start. Only a whole journal (its checksum, every name
// in it one a restore writes; a journal of the earlier format, without checksum, when whole and
// sound) is followed; nothing at its name drops the copies. Anything else at the journal's name
// leaves every file as it stands: Bloquee, *blocage saying why.
RepriseRestauration ReprendRestauration(const QString& dossier, BlocageRestauration* blocage = nullptr,
                                        CompteRenduReprise* compteRendu = nullptr);
