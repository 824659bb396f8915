#pragma once
// The lookup files of the record panel's address and doctor lists, without the form: the
// entries each list shows, the appends of "Autre", the postal codes of CodeVill.INI and the
// doctors' addresses. Every function opens and closes its file (a missing file is created
// empty) and raises plat::Error when it cannot; a failed append leaves the file as it was.
#include "settings/listesfichiers.h"
#include <QString>
#include <QStringList>
#include <optional>

// The entries of VILLE.INI, RUE.INI or LIEUX.INI, and MEDECIN.INI (the names): the records
// whose text is not blank, as stored (trailing blanks kept), in file order.
QStringList EntreesVilles(const QString& fichier);
QStringList EntreesLibelles(const QString& fichier);
QStringList EntreesMedecins(const QString& fichier);

// Appends a record as record count + 1 (a trailing partial record is written over): to RUE.INI
// or LIEUX.INI, to MEDECIN.INI.
void AjouteLibelle(const VerrouBases& verrou, FichierBase fichier, const QString& texte);
void AjouteMedecin(const VerrouBases& verrou, const QString& nom, const QString& adresse);

// The doctor's address (60 characters as stored) of the first record whose trimmed name is the
// trimmed name given (letter case counting).
std::optional<QString> AdresseMedecin(const QString& fichier, const QString& nom);

// CodeVill.INI. The code (5 characters as stored) of the first pair whose town, trimmed and in
// capitals, is the town given, trimmed and in capitals.
std::optional<QString> CodePostalDeVille(const QString& fichier, const QString& ville);
// The first pair whose town as stored (its 30 characters, in capitals) is the town given in
// capitals, exactly: its record number and code.
struct PaireCodePostal {
    int numero = 0;
    QString code;
};
std::optional<PaireCodePostal> PaireExacte(const QString& fichier, const QString& ville);
// Appends the pair (the town in capitals, the first 5 characters of the code) unless the file
// as it is now has one for that town already (another program's, added while the code was
// asked): found as CodePostalDeVille finds it, or as PaireExacte with exacte. true when appended.
bool AjoutePaire(const VerrouBases& verrou, const QString& ville, const QString& code, bool exacte = false);
// A new town: appended to VILLE.INI and its pair to CodeVill.INI, both files opened before
// either is written, so that one that cannot be opened leaves both as they were.
void AjouteVilleEtPaire(const VerrouBases& verrou, const QString& ville, const QString& code);
// Writes the first 5 characters of code as the code of the town's pair (found as PaireExacte
// finds it in the file as it is now, wherever another program moved it), in place; appended
// when the town has none now. Returns the code as now stored.
QString CorrigeCode(const VerrouBases& verrou, const QString& ville, const QString& code);
