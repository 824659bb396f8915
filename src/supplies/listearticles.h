#pragma once
// The list of the supplies and inventory forms: the current record source of
// the form's data control shown in its grid, one row per record, and written to
// ~liste.txt of the data folder (Windows-1252, CR LF) for the print button.
// Each form gives its own row and line of a record and its own text for error
// 53; the steps, the grid's shape and the failure messages are shared here.
//
// Every step is guarded: error 53 shows "Erreur n° 53 (…) " and the form's text
// (OK only, no icon, the program's title) and stops the build; any other error
// shows "Erreur n° N (…) " alone (exclamation, "Perlinor") and the build goes
// on with the next step. A build that stops still closes its file and gives the
// pointer back.
#include "kernel/document.h"
#include <QString>
#include <QStringList>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

class DocumentTexte;
class QTableWidget;
namespace db {
class Recordset;
}
namespace plat {
class Error;
}
namespace ui {
class DataControl;
}

namespace fournitures {

// What follows "Erreur n° 53 (…) " in the inventory; the supplies put a blank
// before it.
extern const QString RetourneAWrite;

// A record as the list shows it: the grid row's cells (the row's text split at
// its tabs) and the file's line.
struct LigneListe {
    QString grille; // cells separated by tabs
    QString fichier;
};

class ListeArticles {
public:
    // texteErreur53: what follows the prefix in the message of error 53.
    ListeArticles(QTableWidget* grille, QString texteErreur53);
    ~ListeArticles();

    // The prefix of every message: "Erreur n°", the number with its sign place, "
    // (", the error's text and ") ".
    static QString Prefixe(const plat::Error& e);

    // The widths of the grid's columns in twips (-1: the grid's default), from
    // the first.
    void setLargeurs(std::vector<int> largeurs) { largeurs_ = std::move(largeurs); }
    // The file's lines laid in columns of these kinds within the word processor's page (their
    // parts apart by tabs otherwise): a line wider than the page would be wrapped anywhere.
    void setColonnesFichier(QList<ColonneTexte> colonnes) { colonnesFichier_ = std::move(colonnes); }

    // The row and line of the current record; nullopt leaves it out of the list.
    // It may run its own parts through etape(): a part that fails leaves the rest
    // of the row as built.
    using Ligne = std::function<std::optional<LigneListe>(db::Recordset&)>;

    // The whole build over the data control (refreshed first, which drops a
    // pending new row): hourglass, the old ~liste.txt deleted (when it cannot be,
    // the new lines follow its content), the grid reset (one row a twip high,
    // then a row of 13 blanks inserted above it), each record's row inserted from
    // position 1 and its line written, the file closed, the pointer back. True
    // when it went to its end, false when error 53 stopped it.
    bool construit(ui::DataControl& donnees, const Ligne& ligne);

    // Runs one step of a build as said above; false once the build has stopped.
    bool etape(const std::function<void()>& pas);
    bool arretee() const { return arretee_; }

    // The grid as a reset leaves it, and a row inserted at a position.
    static void videGrille(QTableWidget& grille, int colonnes, const std::vector<int>& largeurs);
    static void insereLigne(QTableWidget& grille, int position, const QString& cellules);

private:
    void erreur(const plat::Error& e);

    QTableWidget* grille_;
    QString texteErreur53_;
    std::vector<int> largeurs_;
    QList<ColonneTexte> colonnesFichier_;
    QStringList lignesFichier_; // held until the end when laid in columns
    std::unique_ptr<DocumentTexte> fichier_;
    bool arretee_ = false;
};

} // namespace fournitures
