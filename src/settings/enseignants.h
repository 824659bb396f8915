#pragma once
// The school's teachers (listens2.ini, FicheEnseignant records) and the operations of the
// teacher half of the start module's page "Classes et Enseignants". Each raises plat::Error on
// a file error; a failed operation leaves the file as it was.
#include "settings/ficheenseignant.h"
#include <QString>
#include <QStringList>

QString FichierEnseignants(); // DossierDonnees + "listens2.ini"

// The record number that appends a new teacher (NumeroEnseignant of the panel).
constexpr int NouvelEnseignant = -10;

// The line of ListEns: the trimmed name, first name and class, separated by a blank.
QString LigneEnseignant(const FicheEnseignant& fiche);
// One line a record, in record order; a missing file gives none.
QStringList LignesEnseignants(const QString& fichier);
// Record n as stored (trailing blanks kept).
FicheEnseignant LitEnseignant(const QString& fichier, int numero);
// Writes the record at n, or after the last one when n is NouvelEnseignant; a missing file
// is created.
void EcritEnseignant(const QString& fichier, int numero, const FicheEnseignant& fiche);
// Removes record n, the list rewritten whole (SupprimeEnregistrement).
void SupprimeEnseignant(const QString& fichier, int numero);
