#pragma once
// The school's teachers (listens2.ini, FicheEnseignant records) and the operations of the
// teacher half of the start module's page "Classes et Enseignants". Each raises plat::Error on
// a file error; a failed operation leaves the file as it was.
#include "settings/ficheenseignant.h"
#include "settings/listesfichiers.h"
#include <QString>
#include <QStringList>
#include <optional>

QString FichierEnseignants(); // DossierDonnees + "listens2.ini"

// The record number that appends a new teacher (NumeroEnseignant of the panel).
constexpr int NouvelEnseignant = -10;

// The line of ListEns: the trimmed name, first name and class, separated by a blank.
QString LigneEnseignant(const FicheEnseignant& fiche);
// One line a record, in record order; a missing file gives none.
QStringList LignesEnseignants(const QString& fichier);
// Record n as stored (trailing blanks kept).
FicheEnseignant LitEnseignant(const QString& fichier, int numero);
// The teacher of a line chosen on ListEns, found again by the line shown in the list as it is
// now, as stored, with the line it is now (its number and its twins by the whole record, for
// EcritEnseignant); nothing when no record shows that line any more. Raises RefusFichesIdentiques
// when a twin cannot be told from it, plat::Error on a file error.
struct EnseignantOuvert {
    LigneMontree ligne;
    FicheEnseignant fiche;
};
std::optional<EnseignantOuvert> OuvreEnseignant(const QString& fichier, LigneMontree ligne, const QString& ligneAffichee);
// The teacher opened as (lu, at record numero) as another program left him after writing over
// him: the one record with his name and first name, or else the record at his number that kept
// his name or his first name; nothing when no record is surely him (removed, or renamed and
// moved). Raises plat::Error on a file error.
std::optional<EnseignantOuvert> EnseignantChange(const QString& fichier, int numero, const FicheEnseignant& lu);
// Appends the record when the line's number is NouvelEnseignant (a missing file is created);
// else writes it over the teacher opened in the panel, found again by the record as it was read
// then (lu): false, nothing written, when no record is that one any more.
bool EcritEnseignant(const VerrouEnseignants& verrou, LigneMontree ligne, const FicheEnseignant& lu,
                     const FicheEnseignant& fiche);
// Removes the teacher of a line of ListEns, found again by the line shown: false, nothing
// written, when no record shows that line any more.
bool SupprimeEnseignant(const VerrouEnseignants& verrou, LigneMontree ligne, const QString& ligneAffichee);
