#pragma once
// The school's classes (classe.ini, FicheClasse records) and the operations of the class half
// of the start module's page "Classes et Enseignants". Each raises plat::Error on a file error;
// a failed operation leaves the file as it was.
#include "settings/listesfichiers.h"
#include <QString>
#include <QStringList>

QString FichierClasses();     // DossierDonnees + "classe.ini"

// What the two class lists show: ListClas one stored name a record (blank records too),
// NomClasse the trimmed names that are not blank. A missing file gives two empty lists.
struct ListesClasses {
    QStringList lignes; // ListClas
    QStringList noms;   // NomClasse
};
ListesClasses LitListesClasses(const QString& fichier);

// The names NomClasse offers to a new teacher; a missing file is created empty, as the
// teacher panel opens it.
QStringList ClassesProposees(const QString& fichier);

// A typed name as the file keeps it: trimmed, upper case, cut to 20 characters.
QString NomClasseStocke(const QString& saisie);
// Whether a record already holds that name (compared as stored, trimmed). A missing file is
// created empty, as the add opens it.
bool ClasseExiste(const QString& fichier, const QString& saisie);
// Appends the typed name in its stored form, unless the list as it is now holds it already
// (ClasseExiste): false then, nothing written.
bool AjouteClasse(const VerrouClasses& verrou, const QString& saisie);
// The stored name of record n, trailing blanks kept.
QString LitClasse(const QString& fichier, int numero);
// The changes chosen on ListClas name the line and its stored name as shown; the record is found
// again by that name (RetrouveChoisis). False, nothing written, when no record holds it
// any more.
// Writes the answer (cut or padded to 20, upper case, leading blanks kept) over the record; a
// blank answer leaves the stored name.
bool RenommeClasse(const VerrouClasses& verrou, LigneMontree ligne, const QString& nomAffiche, const QString& reponse);
// The pupils of a class renamed from `ancien` to `nouveau` (as typed; blank or the same name:
// nothing) stay in it: their cards' class follows the new name, cut as the card holds it, and
// their marks of being in the attendance file go back (1 to 0, 11 to 10), so that the rebuild
// that runs before any day's list or report gives their records the new name too. Returns the
// pupils moved; none without a pupils' file. Raises plat::Error when the pupils' file cannot be
// written (nothing is changed then).
qint64 ElevesSuiventLaClasse(const QString& ancien, const QString& nouveau);
// Removes the record, the list rewritten whole.
bool SupprimeClasse(const VerrouClasses& verrou, LigneMontree ligne, const QString& nomAffiche);
