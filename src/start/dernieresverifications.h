#pragma once
// The last good check of each database of the data folder, kept so that the start runs SQLite's
// checks only where they may find something: after a write of the file was killed, or on a file
// whose bytes changed since its last good check. Elsewhere the file holds the very bytes a whole
// check found sound, and the same bytes give the same verdict: nothing is run but the checksum.
// Kept in the data folder, beside the files it speaks of, so that a check made by one account
// or program of the school spares the others theirs; named with a "~" so that no backup takes
// it. Read and written only under the folder's exclusive lock, where the start checks. It is
// never trusted blindly: an entry holds only for the same length, time of change, SQLite change
// counter, checksum of the bytes and build of the program; anything at its name but a whole file
// of ours (missing, damaged, a folder, a link, a FIFO, unreadable) means "check again", never a
// message. Damage found anywhere else (a module's 3343) leaves the mark ~VERIF.ABI beside it
// (db::Database's damage mark): while anything stands there no entry holds, and the start
// removes it once its own entries are written.
#include "db/database.h"
#include <QHash>
#include <QString>
#include <QStringList>
#include <optional>

// The bound of work of the index check the start runs (thousands of SQLite's steps): a check
// that reaches it is not whole, and its file is checked again at the next start. Tests lower it.
inline qint64 PasVerificationIndex = db::Database::IndexCheckSteps;

// What the start runs on a database.
enum class ExamenBase {
    Aucun,   // the bytes a whole check of this build found sound: none
    Complet, // the pages and the indexes against their tables
};

// A database as a good check left it, and the build that checked it. The checksum of its bytes
// is what a copy that keeps the times (to a key and back, a damaged medium) does not keep.
struct EmpreinteBase {
    db::Database::Stamp fichier;
    QString programme;
    quint64 somme = 0;
    bool operator==(const EmpreinteBase&) const = default;
};

// The fields of an entry after the database's name, in the order of its line.
enum class ChampEmpreinte { Taille, Modification, Compteur, Programme, Somme };
inline constexpr ChampEmpreinte ChampsEmpreinte[] = {ChampEmpreinte::Taille, ChampEmpreinte::Modification,
                                                      ChampEmpreinte::Compteur, ChampEmpreinte::Programme,
                                                      ChampEmpreinte::Somme};

class DernieresVerifications {
public:
    // Its name in the data folder.
    static const QString Nom;
    // The most it can hold: a line a database of the folder, far past it.
    static constexpr qint64 TailleMax = 16 * 1024;

    // Read from DossierDonnees; anything but a whole file of ours there is taken as no good
    // check at all.
    static DernieresVerifications lis();
    // The check due on the database of that name, stamped so now (nullopt: its stamp could not
    // be read), its write killed or not (its journal beside it).
    ExamenBase examen(const QString& base, const std::optional<EmpreinteBase>& maintenant, bool interrompue) const;
    // A whole check found the file sound as stamped.
    void bonne(const QString& base, const EmpreinteBase& empreinte);
    // A check found something, or could not run: the next start checks it whole.
    void oublie(const QString& base);
    // Written back when changed, only over a file of ours or where nothing stands; a failure
    // loses nothing but the next start's saving (it checks whole), and is not said.
    void ecrit() const;

    // The build of this program: a new build checks every file whole again.
    static QString programme();
    // The line of an entry, and an entry read from one (nullopt for anything not whole).
    static QString ligne(const QString& base, const EmpreinteBase& e);
    static std::optional<std::pair<QString, EmpreinteBase>> lue(const QString& ligne);

private:
    QHash<QString, EmpreinteBase> bonnes_; // by the database's name in upper case
    bool inscriptible_ = false;            // missing or whole: it may be written
    bool change_ = false;
    bool marque_ = false; // damage was found since: no entry read holds, the mark goes once written
};
