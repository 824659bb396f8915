#pragma once
// What the pupils' form reads from the settings files of the data folder at its load, and the
// text of its counters: plain functions, without the form.
#include "settings/ficheenseignant.h"
#include <QHash>
#include <QString>
#include <QStringList>
#include <array>
#include <optional>

// Record n of the configuration file as a folder: trimmed, with a final "\". "" when the file
// is missing or holds no such record, or the record is blank (nothing is created).
// Raises plat::Error when the file cannot be read.
QString LitDossierConfig(const QString& cheminConfig, int numero);
// enrolpad has no configuration folder of its own: it reads perlin2001's at its fixed path.
QString CheminConfigPreinscriptions();

// The key naming a teacher on the pupil form and in eleves.Enseignant: the trimmed name, one
// blank, the trimmed first name.
QString ClefEnseignant(const FicheEnseignant& fiche);

// The keys of the teachers of listens2.ini (Windows path) who have a class, in file order: a
// class name that is empty or "Sans classe" once trimmed leaves the teacher out. The record
// count is the file length / 106 rounded to the nearest; a missing file is created empty, as
// opening it for records does. Raises plat::Error.
QStringList EnseignantsAvecClasse(const QString& cheminListe);

// The teacher whose key is clef, read from listens2.ini (Windows path) counting its records as
// EnseignantsAvecClasse does: the class name and the flag string (both trimmed) of the first
// matching record in file order, records with an empty name never matching; nothing when no
// record matches. A missing file is created empty. Raises plat::Error.
struct EnseignantTrouve {
    QString classe;
    QString drapeaux;
};
std::optional<EnseignantTrouve> TrouveEnseignant(const QString& cheminListe, const QString& clef);
// The same for every key at once: the class name of each teacher a key finds, for a job that
// looks up every pupil of a selection with one reading of the list.
QHash<QString, QString> ClassesDesEnseignants(const QString& cheminListe);

// The captions of the free fields Champ1 to Champ4: records 8 to 11 of parascol.ini as stored
// (trailing blanks kept, a blank record giving a blank caption) when its length / 50 is more
// than 7; nothing otherwise, and the form keeps "Divers 1" to "Divers 4". A missing file is
// created empty. Raises plat::Error.
std::optional<std::array<QString, 4>> LibellesDivers(const QString& cheminParascol);

// The caption of the counters AfSel1 and AfSel2: "Sélection : ", a line feed, the selected
// count, " fiche(s) / " and the total, both as the number-to-text conversion writes them.
QString LegendeCompteur(const QString& nombreSelection, const QString& nombreTotal);
