#pragma once
// Which record of the attendance file is which pupil's, for the rebuild's walk of the old file
// in step with the pupils' table. A record is bound to its pupil's row in eleves
// (FicheAssiduite::Ligne), not to a spelling: a name or a birth date corrected on the card
// keeps the pupil's days. A record written before the row was kept (or by an earlier version)
// is his when it holds his name or his birth date, as before.
#include "attendance/entry/ficheassiduite.h"
#include <QHash>
#include <QString>
#include <optional>

// A row of eleves as the matching sees it.
struct IdentiteEleve {
    qint64 ligne = 0;                // its row id in eleves
    QString nomPrenom;               // trimmed surname, one blank, trimmed first name
    std::optional<double> naissance; // the birth date as a record stores it
    bool dansLeFichier = false;      // Sélection 1 or 11
};

class LienFiches {
public:
    enum class Lien {
        Sienne,  // the record is the pupil's
        Partie,  // the record is of a pupil gone from the table: it goes to the archive
        Nouveau, // the pupil has no record yet here: he gets a new one
    };

    // Before the walk, every row of the table, then every record of the old file: the rows the
    // records hold are trusted only when most of those that still stand also hold the record's
    // name or birth date (more than not). A file beside another pupils' file (one made anew, another school's)
    // holds rows of that other file: its records are then matched by name and birth date alone.
    void eleve(const IdentiteEleve& e);
    void fiche(const FicheAssiduite& f);

    // The old file and the table both go in the table's order, the rows' ids rising.
    Lien compare(const FicheAssiduite& f, const IdentiteEleve& e) const;

    // The record takes the card's identity: its name, birth date and row.
    static void suitLaFiche(FicheAssiduite& f, const IdentiteEleve& e);

    // The name as a record holds it once written: cut to 60 characters and through the file's
    // character set, so that a long or unusual name still finds its own record.
    static QString nomEnregistre(const QString& nomPrenom);

private:
    static bool memeEleve(const FicheAssiduite& f, const IdentiteEleve& e);
    bool lignesSures() const { return accords_ > desaccords_; }

    QHash<qint64, IdentiteEleve> eleves_;
    int accords_ = 0;
    int desaccords_ = 0;
};

// Whether the pupil of row `ligne` (or, in a record that does not keep its row, of that name)
// has days typed in the data folder's attendance file: a code of presence or absence in any
// service. What the deletion of his card would take out of the reports. A missing file holds
// none; a file that cannot be read is taken to hold some (the question then says too much
// rather than too little).
bool PresencesSaisies(qint64 ligne, const QString& nomPrenom);
