#pragma once
// The list view of the current selection: one line per pupil with the fields chosen in
// affiche.ini, in the list's own column order, the headings, the columns' widths, the grid
// ListeDesEleves and the file ~liste.txt handed to the word processor.
#include "settings/colonneseleves.h"
#include "settings/parascol.h"
#include <QAbstractTableModel>
#include <QString>
#include <QStringList>
#include <QTableView>
#include <QVariant>
#include <QtGlobal>
#include <array>
#include <exception>
#include <functional>
#include <initializer_list>
#include <memory>
#include <vector>

namespace db {
class Recordset;
}
namespace plat {
class AtomicFile;
}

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

// The lines of a list, one after the other in one text, each followed by CR LF as in
// ~liste.txt: one block for ten thousand pupils, handed to the grid and the file as it is.
class LignesListe {
public:
    LignesListe() = default;
    LignesListe(std::initializer_list<QString> lignes);
    LignesListe(const QStringList& lignes);
    qsizetype size() const { return fins_.size(); }
    bool isEmpty() const { return fins_.isEmpty(); }
    QStringView operator[](qsizetype i) const; // without its CR LF
    QStringView first() const { return (*this)[0]; }
    QStringView last() const { return (*this)[size() - 1]; }
    void append(QStringView ligne);
    LignesListe& operator<<(QStringView ligne)
    {
        append(ligne);
        return *this;
    }
    void clear();
    void reserve(qsizetype lettres);
    // Every line followed by CR LF.
    QStringView texte() const { return QStringView(texte_.constData(), fermees_); }
    QStringList toStringList() const;

    // A line made in place after the last one: room for n more letters at place(n), those
    // written counted by ecrites(n), the line ended by ferme() or dropped by recommence().
    char16_t* place(qsizetype n)
    {
        if (taille_ + n > texte_.size())
            reserve(2 * (taille_ + n));
        return reinterpret_cast<char16_t*>(texte_.data()) + taille_;
    }
    void ecrites(qsizetype n) { taille_ += n; }
    QStringView enCours() const { return QStringView(texte_.constData() + fermees_, taille_ - fermees_); }
    void ferme();
    void recommence() { taille_ = fermees_; }

private:
    QString texte_;         // the lines, then room to come
    qsizetype taille_ = 0;  // letters written, the line being made included
    qsizetype fermees_ = 0; // letters of the lines ended, with their CR LF
    QList<qsizetype> fins_; // where each line ends, before its CR LF
};

// The whole list: the lines of every pupil, the headings and the columns' widths in twips.
struct ListeEleves {
    QStringList titres;        // the headings
    LignesListe lignes;        // LigneCourante of each pupil, in the selection's order
    std::vector<int> largeurs; // one per heading
};
// Width in twips of a sample in the list's font (Times New Roman 9 points bold).
using MesureTexte = std::function<int(QStringView)>;
int MesureListe(QStringView echantillon);
// The same measure, its font found once for all the samples it is given.
MesureTexte MesureurListe();

// Walks the recordset from its first record to its end (nothing when it is empty). The widths
// start from liste.largeurs (one per heading, a missing one taken as 0) and only grow. An
// error stops the walk and is raised, `liste` keeping what was built. apresLigne, when given,
// is told of each line as soon as it is added.
void ConstruitListe(db::Recordset& rs, const ChoixChamps& choix, const TitresDivers& divers,
                    const MesureTexte& mesure, ListeEleves& liste,
                    const std::function<void(const LignesListe&)>& apresLigne = {});
// The headings of a choice (those of every line).
QStringList TitresListe(const ChoixChamps& choix, const TitresDivers& divers);

// The cells of the grid, read from the lines as built: row 0 the headings, row r the r-th
// line split at its Tabs (the Tab that ends a line opens no cell; cells beyond the last
// column are dropped). Nothing is held per cell.
class ModeleListe : public QAbstractTableModel {
    Q_OBJECT
public:
    using QAbstractTableModel::QAbstractTableModel;
    void remplit(const QStringList& titres, const LignesListe& lignes);
    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;
    QString texte(int rang, int colonne) const;
    const LignesListe& lignes() const { return lignes_; }

private:
    QStringList titres_;
    LignesListe lignes_;
};

// The grid ListeDesEleves. Its row numbers are the list's: row 0 the headings, row r the r-th
// pupil. Row 0 stands as the grid's fixed heading bar, in view whatever the scroll and never
// selected; it stays row 0 of the model, where the double click and the scenarios count.
class GrilleEleves : public QTableView {
    Q_OBJECT
public:
    explicit GrilleEleves(QWidget* parent = nullptr);
    void remplit(const QStringList& titres, const LignesListe& lignes);
    int rowCount() const { return modele_.rowCount(); }
    int columnCount() const { return modele_.columnCount(); }
    QString text(int rang, int colonne) const { return modele_.texte(rang, colonne); }
    const LignesListe& lignes() const { return modele_.lignes(); }
    int currentRow() const; // -1 when none
    void setCurrentCell(int rang, int colonne);

protected:
    void changeEvent(QEvent* e) override;

private:
    void regleHauteurLignes();
    ModeleListe modele_;
};

// The pupil of row `rang` (from 1) of a list shown as `montrees`, found again among the lines of
// the selection as it is now (RetrouveChoisis, by the whole line): its number there, 0 when no
// line shows it any more. Raises RefusFichesIdentiques when a twin cannot be told from it.
int RetrouveLigneEleve(const LignesListe& montrees, int rang, const LignesListe& maintenant);

// The widths (twips) a build starts from: columns 0 and 1 keep the width they have in the
// grid, the others start again from the grid's default width.
std::vector<int> LargeursDeDepart(const QTableView& grille, int colonnes);
// The grid: one column per heading at the width of `liste`, row 0 the headings, row r the
// r-th pupil.
void RemplitGrille(GrilleEleves& grille, const ListeEleves& liste);

// ~liste.txt of the data folder, rewritten whole: the title (enrolpad's "Liste des Elèves
// préinscrits"), an empty line, then each line as built (Windows-1252, CR LF).
QString FichierListe();
void EcritFichierListe(const LignesListe& lignes,
                       const QString& titre = QStringLiteral("Liste des Elèves inscrits"));

// ~liste.txt of the list's lines, each cell padded to its column's longest before its Tab (the
// word processor sets a Tab at its next stop: rows of unequal cells would not stand in
// columns); the file takes its place only at termine(), with the same bytes as
// EcritFichierListe. A failure met on the way is raised by termine().
class EcritureListe {
public:
    explicit EcritureListe(const QString& titre = QStringLiteral("Liste des Elèves inscrits"));
    ~EcritureListe();
    EcritureListe(const EcritureListe&) = delete;
    EcritureListe& operator=(const EcritureListe&) = delete;
    // `lignes` as they stand now (kept for the callers that follow the build; nothing is
    // written before termine(), which knows the columns' widths).
    void suit(const LignesListe& lignes);
    // The rest of `lignes` written and the file put in place.
    void termine(const LignesListe& lignes);

private:
    void ecrit(const LignesListe& lignes);

    std::unique_ptr<plat::AtomicFile> fichier_;
    std::exception_ptr echec_;
    QByteArray octets_;
};
