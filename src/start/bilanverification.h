#pragma once
// The accounting of the start's check: what each part could not do, or did that the user must
// know of (a Windows database converted, a file kept as it is), gathered as it goes and told in
// one closing message. The parts add to it by these methods, each a kind of line; message()
// puts the lines under their headings, in a fixed order, the other sentences last.
#include <QMap>
#include <QString>
#include <QStringList>
#include <optional>

struct BilanConversion;
struct BilanMigration;

class BilanVerification {
public:
    // A data file not recreated from its template, looked for in dossierModeles.
    void nonCree(const QString& fichier, const QString& dossierModeles);
    // What the conversion of the Windows version's database nom (template modele) did; PasJet
    // adds nothing. What it could not carry over is noted as unreadable (erreur()).
    void conversion(const QString& nom, const QString& modele, const BilanConversion& r);
    // What the migration of the older database ancienne into nouvelle (template modele) left.
    void migration(const QString& ancienne, const QString& nouvelle, const QString& modele, const BilanMigration& b);
    // A current database that is none the program can read, kept as it is: unreadable (erreur),
    // damaged pages, or a database of other tables (those missing named). proprietaire: the
    // owner of a file closed to this account ("" for any other cause); cause: the error's words
    // when they name the file (not a file, damaged), said after the number.
    void illisible(const QString& nom, int erreur, const QString& proprietaire = {}, const QString& cause = {});
    void endommagee(const QString& nom, bool index = false); // index: an index no longer matches its table
    void autresTables(const QString& nom, const QStringList& introuvables);
    // A database another program kept locked past the wait: not checked.
    void occupee(const QString& nom);
    // Data files' names taken by something else (NomsOccupes::lignes()).
    void nomsOccupes(const QStringList& lignes);
    // Any other failure, one sentence.
    void signale(const QString& phrase) { autres_ << phrase; }

    // The error for which the database nom was found unreadable by this check, if it was.
    std::optional<int> erreur(const QString& nom) const;
    // The unreadable database nom replaced after all (the attendance reset empties the dates
    // database): its lines "kept as it is" go, and phrase says what was done instead.
    void remplacee(const QString& nom, const QString& phrase);

    // The closing message; empty when everything could be done.
    QString message() const;

private:
    QStringList nonCrees_;        // full paths of the data files not recreated
    QStringList dossiersModeles_; // where their templates were looked for
    QStringList nonRepris_;       // older databases not (or not wholly) carried over
    QStringList converties_;      // Jet files converted, with the name each is kept under
    QStringList fichesRefusees_;  // rows of those the new databases would not take
    QStringList laissees_;        // their tables and fields the new databases do not hold
    QStringList incompletes_;     // tables of which a conversion wrote another number of rows
    QStringList illisibles_;      // current databases that are no database, kept as they are
    QStringList occupees_;        // databases another program kept locked past the wait
    QStringList occupes_;         // data files' names taken by a folder, a link to nothing…
    QMap<QString, int> erreurs_;  // the error of each database found unreadable, by name
    QStringList autres_;          // any other failure, one sentence each
};
