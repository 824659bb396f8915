#pragma once
// The four accounts files of the data folder: finances.fin (operations) and comptes.fin,
// classes.fin, chapitres.fin (accounts, classes, chapters). Records are numbered from 1; the
// count is the length divided by the record length, 0 for a missing file. Failures raise
// plat::Error.
#include "accounts/fichesfinances.h"
#include "platform/error.h"
#include "platform/steplock.h"
#include <QByteArray>
#include <QList>
#include <QString>
#include <functional>
#include <optional>

enum class Fichier { Finances, Comptes, Classes, Chapitres };

// The four files are one group: every change of them holds its lock (the step lock
// ".perlinor-comptes" of the data folder) from the reading it is based on to its write, and its
// writers take the proof, so that a write under no lock, or another group's, does not compile.
struct GroupeComptes {
    static constexpr char step[] = "comptes";
    static constexpr char what[] = "les comptes";
    static constexpr const char* files[] = {"finances.fin", "comptes.fin", "classes.fin", "chapitres.fin", "~COMPTES.JNL",
                                                 "~COMPTES.JNL.BAD"};
    // The reset's numbered copies, kept beside their file (finances.f00 to finances.f99).
    static constexpr const char* copies[] = {"f##"};
};
using VerrouComptes = plat::GroupLock<GroupeComptes>;

class FichiersFinanciers {
public:
    // dossier: the data folder, ending with "\"; found on disk at its first use, or as the
    // session found it.
    explicit FichiersFinanciers(QString dossier);
    explicit FichiersFinanciers(const plat::ResolvedFolder& dossier);

    const QString& dossier() const { return dossier_; }
    // The folder as found on disk: its files are read without asking the drive map again, and
    // a group lock taken on it finds its files there.
    const plat::ResolvedFolder& resolu() const;
    static QString base(Fichier f);       // "finances", "comptes", ...: the name before ".fin"
    static plat::GroupFile<GroupeComptes> duGroupe(Fichier f); // "finances.fin", ...
    static int longueur(Fichier f);       // 190 or 54
    QString chemin(Fichier f) const;      // ...\finances.fin

    // false when missing; raises plat::Error when its name holds no file this account can read.
    bool existe(Fichier f) const;
    int nombre(Fichier f) const;
    QByteArray lit(Fichier f, int n) const;
    // The writers write the files of the lock's folder, which must be this one.
    // One record written in place, under the group's lock.
    void ecrit(const VerrouComptes& verrou, Fichier f, int n, const QByteArray& rec) const;
    QByteArray contenu(Fichier f) const;  // every whole record ("" for a missing file)

    FicheOperation operation(int n) const { return FicheOperation::read(lit(Fichier::Finances, n)); }
    FicheCompte fiche(Fichier f, int n) const { return FicheCompte::read(lit(f, n)); }
    // The first record whose name equals nom on all 30 characters; 0 when none.
    int cherche(Fichier f, const QString& nom) const;

    // Drops the records for which jette(n) is true: the others, in order, replace the file in
    // one step.
    void compacte(const VerrouComptes& verrou, Fichier f, const std::function<bool(int)>& jette) const;
    // Rewrites the file whole: a new file of its own name each time, checked on disk, then
    // renamed over it.
    void remplace(const VerrouComptes& verrou, Fichier f, const QByteArray& contenu) const;

private:
    plat::ResolvedPath fichier(Fichier f) const;

    QString dossier_;
    mutable std::optional<plat::ResolvedFolder> resolu_;
};

// The record files of accounts, classes and chapters, in the order they are updated.
inline constexpr Fichier FichiersDeComptes[3] = {Fichier::Comptes, Fichier::Classes, Fichier::Chapitres};


// What is done with a journal that is not whole: set aside as ~COMPTES.JNL.BAD, or left at its
// name (JournalComptesAbime raised) for the caller to set aside.
enum class JournalAbime { MisDeCote, Laisse };


// A change of the group, made whole or not at all: the records it writes (by number: one past
// the last is an append), the files it cuts or makes anew, and the numbered copies it puts files
// aside as. A change of one record added after the last is written at once. Any other first writes the
// journal ~COMPTES.JNL (whole, checked on disk, through a name of its own, then renamed), then
// each record in place through plat::RecordFile, each file cut, the files forced to the disk,
// then removes the journal: an entry writes a few records whatever the number of operations. A
// kill at any step leaves the files as they were (no journal) or the journal, which the next
// change or opening under the lock plays again whole: every step of it says where its bytes go,
// so a journal played twice gives the same files.
class ChangementComptes {
public:
    // Record n (1 to one past the last) becomes rec, the record's length.
    void ecrit(Fichier f, int n, const QByteArray& rec);
    // The file as read under the lock (avant, its whole records) becomes apres: the records that
    // differ are written, and the file is cut when apres is shorter.
    void remplace(Fichier f, const QByteArray& avant, const QByteArray& apres);
    // The file made anew (missing, or put aside by this change) with these records.
    void cree(Fichier f, const QByteArray& contenu);
    // The file renamed to this copy (a name of the data folder) before any file is written.
    void metDeCote(Fichier f, const QString& copie);
    bool vide() const { return etapes_.isEmpty(); }
    // Raises plat::Error: a write refused (full disk, read-only medium, another account's file)
    // before the change is whole has what it wrote put back and its journal removed, and the
    // error says so as it is; when the undo is refused too, the journal stays for the next change
    // or opening to finish, and the error says that the change must not be made again.
    void applique(const FichiersFinanciers& fichiers, const VerrouComptes& verrou) const;

    // The journal's bytes, and the change read back from them (false when they are not a whole
    // journal of ours: its checksum, and every length, name, file index and record number in it
    // are checked before anything is taken).
    QByteArray journal() const;
    static bool lit(const QByteArray& journal, ChangementComptes& change);
    // A journal of the earlier format (whole files, no checksum), played as its build played it
    // when it is whole; false otherwise.
    static bool litAncien(const QByteArray& journal, ChangementComptes& change);

private:
    friend bool TermineChangementInterrompu(const FichiersFinanciers& fichiers, const VerrouComptes& verrou,
                                            JournalAbime abime);
    enum class Sorte { Copie, Ecrit, Coupe };
    struct Etape {
        Sorte sorte;
        Fichier fichier;
        int numero = 0;       // Ecrit: the first record; Coupe: the records kept
        QString nom;          // Copie: the copy's name in the data folder
        QByteArray octets;    // Ecrit: the records from numero on, one after the other
    };
    // Whole records from n on: added to the step before when it writes the records just before
    // them in that file, so that records moved together go in one write.
    void ajoute(Fichier f, int n, QByteArrayView recs);
    // Which files a play put aside or opened to write, for the undo of a play refused half-way.
    struct Touches {
        bool misDeCote[4] = {};
        bool ouvert[4] = {};
    };
    void joue(const FichiersFinanciers& fichiers, const VerrouComptes& verrou, Touches* touches = nullptr) const;
    // The records the change overwrites or cuts, as they stand before it, and each file's count.
    struct Avant {
        bool existe[4] = {};
        int nombre[4] = {};
        QList<std::pair<int, QByteArray>> fiches[4];
    };
    Avant avant(const FichiersFinanciers& fichiers, const VerrouComptes& verrou) const;
    // The files a refused play touched put back as they were; false when that was refused too.
    bool defait(const FichiersFinanciers& fichiers, const VerrouComptes& verrou, const Avant& avant,
                const Touches& touches) const;
    QList<Etape> etapes_;
};

// A journal this program does not play: the journal cannot be read by this account, something
// other than a file stands at its name, or it was not whole and is put aside. (Another program's
// change under way is never met: its group lock refuses at the taking.) The
// description is the French message for the user: what happened, what it leaves undone, what to
// do.
class JournalComptesRefuse : public plat::Error {
public:
    JournalComptesRefuse(int numero, const QString& message) : plat::Error(numero, message) {}
};
// A journal not whole, left at its name for a caller that sets it aside itself (a restore, once
// its own journal says so).
class JournalComptesAbime : public JournalComptesRefuse {
public:
    using JournalComptesRefuse::JournalComptesRefuse;
};


// For tests: run by a change under the lock once everything it is based on is read, before its
// first write (a test holds a program there while another one tries the group).
inline void (*AvantEcritureComptes)() = nullptr;
// For tests: run by a change once its journal is on disk, before it writes any file of the group
// (a test holds a program there while another one opens the accounts).
inline void (*ApresJournalComptes)() = nullptr;

// The journal of the group in the data folder, and where one that is not whole is put aside.
QString JournalComptes(const FichiersFinanciers& fichiers);
QString JournalComptesMisDeCote(const FichiersFinanciers& fichiers);
// The journal set aside removed, once the accounts agree with their operations again (the
// repair): while it stands, a backup says the accounts it copies may be torn.
void RetireJournalMisDeCote(const FichiersFinanciers& fichiers, const VerrouComptes& verrou);
// What the accounts' opening, a backup and a restore say while something stands at the name of the
// journal set aside: the accounts may be torn and the repair to run (or, for anything but a
// plain file there, that named and what to do). "" when nothing stands there.
QString AvisJournalMisDeCote(const FichiersFinanciers& fichiers);

// What a kill left of a change: its journal played again and removed. Every writer of the group
// calls it first under the lock, so that it reads whole files. Returns true when a change was so
// finished, false when there was no journal. Nothing is played without the group's lock held
// (the journal may be another program's change under way), nor from a journal this account
// cannot read, nor from one that is not whole (no change of ours wrote it, or it was damaged:
// put aside as ~COMPTES.JNL.BAD): each raises JournalComptesRefuse, and the writer that called
// it writes nothing. Other failures raise plat::Error, the journal then kept.
bool TermineChangementInterrompu(const FichiersFinanciers& fichiers, const VerrouComptes& verrou);
bool TermineChangementInterrompu(const FichiersFinanciers& fichiers, const VerrouComptes& verrou, JournalAbime abime);
// The same under the group's lock taken and let go here, for a caller that says what came of it
// once the lock is let go: whether a change was finished, or the error, and whether that error
// is a journal refused (the copy in the outcome no longer says JournalComptesRefuse).
struct FinChangementInterrompu {
    plat::Outcome<bool> issue;
    bool journalRefuse = false;
    bool journalAbime = false; // not whole, and left at its name (JournalAbime::Laisse)
};
FinChangementInterrompu TermineChangementInterrompu(const FichiersFinanciers& fichiers,
                                                    JournalAbime abime = JournalAbime::MisDeCote);
