#pragma once
// A database of the data folder left by the program's Windows version, a Jet file, made into a
// database of this system once: built from its empty template under a temporary name, every
// row of the template's tables copied from the Jet table of the same name by field name; then
// the Jet file is kept beside it under the extension ".jet" (never changed, never deleted, never
// written over: "ELEVES2000.jet", or "ELEVES2000.1.jet"… when that name is taken) and the new
// database takes its name. A Jet file that cannot be read wholly is left as it is, and so is one
// that would lose a table or a table's every row: the school's data stay whole in one file.
#include <QString>
#include <QStringList>
#include <functional>

struct BilanConversion {
    enum Issue {
        PasJet,            // not a Jet file: nothing done
        Faite,             // converted; the Jet file kept under gardee
        ModeleIntrouvable, // the template could not be copied
        JetIllisible,      // the Jet file could not be read wholly: left as it is
        NouvelleImpossible, // the new database could not be written or put in place
        // Left as it is: tables of the template missing from its catalogue (introuvables), or
        // a table of which every row was refused (toutesRefusees).
        Incomplet
    };
    Issue issue = PasJet;
    QString gardee;      // the name the Jet file now has
    QStringList refusees; // the rows the template's tables would not take: "eleves : DUPONT Marie (Erreur n° 3022)"
    // What the new database does not hold and stays in the Jet file alone: a table the template
    // lacks (field empty), a field its table lacks or whose type this system cannot hold.
    struct Laissee {
        QString table;
        QString champ;
    };
    QList<Laissee> laissees;
    // A table of which the new database holds another number of rows than were read, less the
    // refused ones: nothing may go missing without a word.
    struct Incomplete {
        QString table;
        qint64 lues = 0;
        qint64 refusees = 0;
        qint64 ecrites = 0;
    };
    QList<Incomplete> incompletes;
    QStringList introuvables;
    // A table of which every row read was refused, and the error of the first.
    struct Refus {
        QString table;
        qint64 lues = 0;
        int erreur = 0;
    };
    QList<Refus> toutesRefusees;
    int erreur = 0;
    QString description;
    bool fichierNomme = false; // the description names the file and its cause (closed, odd, damaged)
};

// The data folder's databases that are converted, with their templates, in the check's order.
struct BaseAConvertir {
    QString nom;
    QString modele;
};
const QList<BaseAConvertir>& BasesAConvertir();


// Converts DossierDonnees + nom when it is a Jet file, from DossierProgramme + modele, the new
// database built under a hidden name of the run's own (plat::WorkingCopy). The Jet file's bytes
// first get their kept name (a hard link, or a checked copy where the file system
// has none), then the new database is renamed over nom in one step: at every moment nom is the
// Jet file or the new database, and the Jet bytes are under nom or the kept name.
// A Jet file in which the reader finds none of the template's tables (a damaged catalogue) is
// unreadable (3343): converting it would give an empty database. One in which it finds some of
// them only, or of which a table's every row is refused, is Incomplet and left as it is: for
// each template, every table holds the school's data.
// patiente, when given, is called between rows, for the waiting panel to stay painted.
BilanConversion ConvertitBaseJet(const QString& nom, const QString& modele,
                                 const std::function<void()>& patiente = {});

// Keeps the bytes of DossierDonnees + nom under the name a conversion gives them (NAME.jet, or
// NAME.1.jet… when taken; a hard link, or a checked copy), nom itself unchanged; that name.
QString GardeSousNomJet(const QString& nom);

// The new database that a conversion or a migration of an earlier version of the program, killed
// on the way, left under the fixed name "NAME.$$$", removed before the next one starts (under the
// folder's exclusive lock).
void RetireProvisoire(const QString& nom);
