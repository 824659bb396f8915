#pragma once
// The list view of the current selection: one line per pupil with the fields chosen in
// affiche.ini, in the list's own column order, the headings, the columns' widths, the grid
// ListeDesEleves and the file ~liste.txt handed to the word processor.
#include <QString>
#include <QStringList>
#include <QVariant>
#include <QtGlobal>
#include <array>
#include <functional>
#include <vector>

class QTableWidget;
namespace db {
class Recordset;
}

// The flags of a field-choice file as ChampsChoisis holds them: index 1 to 48, 1 = shown
// (any other value is not).
using ChoixChamps = std::array<qint16, 49>;
// The headings of the free fields Champ1 to Champ4.
using TitresDivers = std::array<QString, 4>;

// Records 8 to 11 of parascol.ini, "Divers 1" to "Divers 4" for a blank one; a label that is
// not blank keeps its trailing blanks. A missing parascol.ini is first created with its
// records 1 to 7, 12 and 13 blank (8 to 11 are not written, and read as blank).
// Raises plat::Error.
TitresDivers LitTitresDivers();

// One pupil's line: each chosen column's cell followed by a Tab, in the list's order.
struct LigneListe {
    QString ligne;          // LigneCourante
    QStringList titres;     // the heading of each column, in order
    // The width sample of each column (TTX's text), or a null QString when the cell was not
    // measured.
    QStringList echantillons;
};
// The field of the current record by name (Null as an invalid QVariant).
using LectureChamp = std::function<QVariant(const QString& champ)>;
LigneListe ConstruitLigneListe(const ChoixChamps& choix, const TitresDivers& divers, const LectureChamp& champ);

// The whole list: the lines of every pupil, the headings and the columns' widths in twips.
struct ListeEleves {
    QStringList titres;      // the headings
    QStringList lignes;      // LigneCourante of each pupil, in the selection's order
    std::vector<int> largeurs; // one per heading
};
// Width in twips of a sample in the list's font (Times New Roman 9 points bold).
using MesureTexte = std::function<int(const QString&)>;
int MesureListe(const QString& echantillon);

// Walks the recordset from its first record to its end (nothing when it is empty). The widths
// start from liste.largeurs (one per heading, a missing one taken as 0) and only grow. An
// error stops the walk and is raised, `liste` keeping what was built.
void ConstruitListe(db::Recordset& rs, const ChoixChamps& choix, const TitresDivers& divers,
                    const MesureTexte& mesure, ListeEleves& liste);
// The headings of a choice (those of every line).
QStringList TitresListe(const ChoixChamps& choix, const TitresDivers& divers);

// The widths (twips) a build starts from: columns 0 and 1 keep the width they have in the
// grid, the others start again from the grid's default width.
std::vector<int> LargeursDeDepart(const QTableWidget& grille, int colonnes);
// The grid: one column per heading at the width of `liste`, row 0 the headings, row r the
// r-th pupil split into cells at its Tabs (cells beyond the last column are dropped).
void RemplitGrille(QTableWidget& grille, const ListeEleves& liste);

// ~liste.txt of the data folder, rewritten whole: "Liste des Elèves inscrits", an empty line,
// then each line as built (Windows-1252, CR LF).
QString FichierListe();
void EcritFichierListe(const QStringList& lignes);
