#pragma once
// The carrying of an older database of the data folder into the current format. The
// current database is built from its template under a temporary name and takes its own name
// only once every row has been copied, so a failure never leaves half a database where the
// modules and the next check would take it for a complete one. The older database, a Jet file
// of the Windows versions or a database of this system, is opened read-only: it is never
// changed, whatever happens.
#include <QString>
#include <QVariant>

namespace db {
class Recordset;
}

struct BilanMigration {
    enum Issue {
        Faite,              // the current database is in place
        ModeleIntrouvable,  // the template could not be copied: nothing was read
        AncienneIllisible,  // the older database could not be opened or read wholly
        NouvelleImpossible, // the current database could not be written or put in place
    };
    Issue issue = Faite;
    int copiees = 0;  // rows stored
    int refusees = 0; // rows the current table would not store (a duplicate key ...)
    int erreur = 0;   // the error that ended the migration
    QString description;
    bool fichierNomme = false; // the description names the file and its cause (closed, odd, damaged)
};

class Migration {
public:
    virtual ~Migration() = default;
    Migration(const Migration&) = delete;
    Migration& operator=(const Migration&) = delete;

    // Builds DossierDonnees + nouvelle() from DossierDonnees + ancienne() and the template
    // DossierProgramme + modele(). The current database must be missing, or, with remplace, hold
    // nothing typed (an earlier start made it empty while the older one could not be read): it
    // is then replaced in one rename once every row is copied.
    BilanMigration execute(bool remplace = false);

    const QString& ancienne() const { return ancienne_; }
    const QString& nouvelle() const { return nouvelle_; }
    const QString& modele() const { return modele_; }
    const QString& table() const { return table_; }

protected:
    Migration(QString ancienne, QString nouvelle, QString modele, QString table);

    // Sets the fields of the new row, in order, from the current older row; n counts the
    // older rows from 0.
    virtual void remplit(const db::Recordset& source, db::Recordset& cible, int n) = 0;

    // The field of the older row; nothing read (lu false) when the older table lacks it.
    // Any other failure to read ends the migration.
    static QVariant lit(const db::Recordset& source, const QString& champ, bool& lu);
    // A value that the field cannot take is passed over: the row keeps what the table
    // gives a new row there.
    static void ecrit(db::Recordset& cible, const QString& champ, const QVariant& valeur);
    // The older field of the same name, Null included; returns what was read.
    static QVariant copie(const db::Recordset& source, db::Recordset& cible, const QString& champ);
    // The older field when it is not Null, otherwise the value given.
    static void copieOuDefaut(const db::Recordset& source, db::Recordset& cible, const QString& champ,
                              const QVariant& defaut);

private:
    QString ancienne_;
    QString nouvelle_;
    QString modele_;
    QString table_;
};

// The file name with the extension ".$$$": the fixed name under which earlier versions built a
// database, removed before a conversion or a migration builds its own (plat::WorkingCopy).
QString NomProvisoire(const QString& nom);

// The refusals of a single row (duplicate key, Null in a key, a value its field cannot take):
// a copy leaves that row out and goes on.
bool LigneRefusee(int numero);
