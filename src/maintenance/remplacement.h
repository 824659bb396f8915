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
// back; one that finds copies and no journal removes them (no swap had begun).
#include <QString>
#include <QStringList>
#include <functional>
#include <vector>

class RemplacementFichiers {
public:
    // The file operations, by Windows path; tests put failing ones in their place.
    struct Operations {
        std::function<void(const QString&, const QString&)> copie;    // plat::fileCopy
        std::function<void(const QString&, const QString&)> remplace; // plat::replaceFile
    };

    explicit RemplacementFichiers(QString dossier); // Windows path ending with "\"
    RemplacementFichiers(QString dossier, Operations operations);
    // The copies not put in place are removed.
    ~RemplacementFichiers();
    RemplacementFichiers(const RemplacementFichiers&) = delete;
    RemplacementFichiers& operator=(const RemplacementFichiers&) = delete;

    // Copies source into the folder under a temporary name, for the name nom; returns the
    // copy's Windows path. Raises plat::Error (the copies made so far stay until valide() or
    // the end of the object).
    QString ajoute(const QString& source, const QString& nom);
    // Puts every copy in place: a file of the same name, whatever its letter case, is
    // replaced. Raises plat::Error after putting the folder back as it was.
    void valide();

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

    QString dossier_;
    Operations ops_;
    std::vector<Entree> entrees_;
    QStringList reserves_;
};

// What a start found of a restore that a kill interrupted, and what became of it.
enum class RepriseRestauration {
    Aucune,   // nothing was left
    Terminee, // the swaps were finished: the folder is wholly restored
    Annulee,  // the folder is wholly as it was before the restore
    Bloquee,  // the journal could not be read or followed: every file is left as it stands
};
// Run on the data folder (Windows path ending with "\") before anything reads it. Bloquee by an
// error of the file system sets *erreur to its number.
RepriseRestauration ReprendRestauration(const QString& dossier, int* erreur = nullptr);
