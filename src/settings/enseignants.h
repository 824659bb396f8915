#pragma once
// The school's teachers (listens2.ini, FicheEnseignant records) and the operations of the
// teacher half of the start module's page "Classes et Enseignants". Each raises plat::Error on
// a file error; a failed operation leaves the file as it was.
#include "settings/ficheenseignant.h"
#include "settings/listesfichiers.h"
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
// Appends the record when n is NouvelEnseignant (a missing file is created); else writes it over
// the teacher opened in the panel, found again by the record as it was read then (lu) at its
// number n or elsewhere in the list: false, nothing written, when no record is that one any more.
// egauxAffiches, here and below: the lines of ListEns shown like it (RetrouveChoisis' egauxLus).
bool EcritEnseignant(const VerrouEnseignants& verrou, int numero, const FicheEnseignant& lu,
                     const FicheEnseignant& fiche, int egauxAffiches = 1);
// Removes the teacher of line n (from 1) of ListEns, found again by the line shown: false,
// nothing written, when no record shows that line any more.
bool SupprimeEnseignant(const VerrouEnseignants& verrou, int numero, const QString& ligneAffichee,
                        int egauxAffiches = 1);
