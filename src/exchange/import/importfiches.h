#pragma once
// The record-by-record imports of pupils into the pupils' table eleves of eleves2000.mdb:
// from the pre-enrolment database diruzo2000.mdb, and from databases of the version-1, 2/98
// and 2000 field sets. One engine walks the source and asks about each record; each source
// format is a table of fields and rules, with its own messages.
#include "platform/steplock.h"
#include <QString>
#include <QVariant>
#include <vector>

// The lock of the pre-enrolments' move into the pupils' file: a pupil's journal, his commit on the
// roll and his pre-enrolment's removal go under it, and the settling of a move a kill cut short.
struct GroupeIncorporation {
    static constexpr char step[] = "incorporation";
    static constexpr char what[] = "l'incorporation des préinscriptions";
    static constexpr const char* files[] = {"~PREINSC.JNL"};
};
using VerrouIncorporation = plat::GroupLock<GroupeIncorporation>;

// What a field of the new pupil gets from the source record.
enum class RegleChamp {
    Copie,         // as stored, Null included
    Garnie,        // as stored; the empty text becomes one blank (Null stays Null)
    Fixe,          // the fixed value, whatever the source holds
    TroisBlancs,   // as stored; Null gives "   "
    UnBlanc,       // as stored; Null gives " "
    UnBlancOuVide, // as stored; Null and the empty text give " "
    SiNonNul,      // as stored; Null leaves the new record's default
    DeSexe,        // "e" when the source's Sexe upper-cased is "F", else " "
    HorsPresences, // Sélection: 1 and 11 (in the attendance file) become 0 and 10, the rest as stored
};

struct ChampImporte {
    QString champ;  // the destination field, read from the source under the same name
    RegleChamp regle;
    QVariant valeur; // the fixed value
};

struct FormatImport {
    std::vector<ChampImporte> champs; // in the table's order
    QString erreurGenerale;           // the general message up to " L'erreur détectée porte le n°"
    bool supprimeSource = false;      // the pre-enrolments leave their file once incorporated
};

// The four formats, built from the schema's field sets.
const FormatImport& FormatPreinscriptions(); // 55 fields as stored
const FormatImport& FormatVersion1();        // 47 copied, 8 fixed
const FormatImport& Format298();             // 52 copied, 3 fixed
const FormatImport& Format2000();            // 58 read with their Null rules, Sélection 0

// How a record is named in the question: its Nom when not Null, then a blank and its Prénom
// when that is not Null.
QString NomDeFiche(const QVariant& nom, const QVariant& prenom);

// The walk over the source database at chemin: each record asked about, copied on Yes.
// Every outcome is told through the dialog service; both databases are closed on every way
// out. Raises nothing.
void ImporteFiches(const FormatImport& format, const QString& chemin);

// The move of a pre-enrolment that a kill cut short (its journal ~PREINSC.JNL in the data folder):
// the pupil on the roll and his pre-enrolment still there, the pre-enrolment removed; the pupil
// not on the roll, the journal alone goes. Returns what to say (empty when there was nothing to
// finish or undo). Raises, the journal left as it stands, when its name holds anything but a
// whole journal of ours, or when a database cannot be read or written.
QString TermineIncorporationInterrompue();

// The start module's commands.
void AjoutFichesDiruzo();
void AjoutFichesV1();
void AjoutFiches298();
void AjoutFiches2000();
void AjoutFichesExternes(const QString& chemin);
