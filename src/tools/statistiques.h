#pragma once
// The statistics report apart from its window: from the pupils on the roll, the school
// labels, the classes and teachers, today's date and the school year to the report's lines.
// Each section gives its lines in the report's order; the form shows them in ListStat and
// writes them to ~liste.txt.
#include <QDate>
#include <QList>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <vector>

namespace db {
class Database;
}
struct FicheClasse;
struct FicheEnseignant;

// One line of the report: a text (EcritLigneStat), or a blank line (SauteLigneStat), which
// is an empty line of the file and an item of one blank in the list. A line for the file only
// is not listed.
struct LigneStat {
    QString texte;
    bool blanche = false;
    bool fichierSeul = false;
    QString ligneFichier() const { return blanche ? QString() : texte; }
    QString elementListe() const { return blanche ? QStringLiteral(" ") : texte; }
    bool operator==(const LigneStat&) const = default;
};
using LignesStat = QList<LigneStat>;

// A pupil on the roll, with the fields the report reads (Null as an invalid QVariant).
struct EleveStat {
    QVariant sexe, classe, enseignant, naissance, nationalite, codePostal, ville;
    bool retard = false, cantine = false, garderieM = false, garderieS = false, etude = false,
         ramassage = false, electeur = false;
};

// Every pupil whose Sélection is not 2 (the rows of "select * from eleves where
// (eleves.Sélection<>2)", the fields the report reads),
// in the table's order. Raises plat::Error.
std::vector<EleveStat> LitElevesInscrits(db::Database& base);

// The header: records 1 to 6, 12 and 13 of parascol.ini trimmed, the empty ones skipped (a
// missing record counts as blank), a blank line, the date line, a blank line.
LignesStat EnteteStatistiques(const QStringList& parascol, const QDate& aujourdhui);

LignesStat StatEnseignants(const QList<FicheClasse>& classes, const QList<FicheEnseignant>& enseignants);
LignesStat StatSexes(const std::vector<EleveStat>& eleves);
LignesStat StatNiveaux(const std::vector<EleveStat>& eleves);
LignesStat StatParEnseignant(const std::vector<EleveStat>& eleves);
LignesStat StatAnneesNaissance(const std::vector<EleveStat>& eleves);
// The table of the head-counts by level and age step (AnneeScolaire minus the year of birth).
LignesStat StatEffectifsDetailles(const std::vector<EleveStat>& eleves, int anneeScolaire);
LignesStat StatServices(const std::vector<EleveStat>& eleves);
LignesStat StatNationalites(const std::vector<EleveStat>& eleves);
LignesStat StatCodesPostaux(const std::vector<EleveStat>& eleves);
LignesStat StatCommunes(const std::vector<EleveStat>& eleves);
LignesStat StatElecteurs(const std::vector<EleveStat>& eleves);

// The statistics database's file name from the school code: characters 3 to 5, 7 to 10 and
// 12, then ".mdb" ("2 079 0001 Z" gives "0790001Z.mdb"). Empty when that name would be no
// name of the data folder (nothing taken from the code, or a \ / : * ? " < > | or "..").
QString NomBaseStatistiques(const QString& code);
