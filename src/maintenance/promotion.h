#pragma once
// The promotion of pupils at the change of school year, on table eleves of the pupils'
// database: the list's entries, the walk that finds the rows of the selected entries, the
// promotion of one row and its deletion. Every call opens the database and closes it before
// it returns: no connection is held between two clicks of the panel.
#include "settings/ficheenseignant.h"
#include <QList>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <functional>

namespace db {
class Recordset;
}

// DossierDonnees & "Eleves2000.mdb".
QString BaseEleves();

// "Nom Prénom Classe", each trimmed, a Null as an empty text; a struck-off pupil's (Sélection 2)
// followed by MarqueRadie, so that the list shows who left.
QString EntreePromotion(const db::Recordset& rs);
extern const QString MarqueRadie;
// Whether an entry is a struck-off pupil's.
bool EntreeRadiee(const QString& entree);

// One entry per row of eleves, struck-off pupils included, in the table's order. Raises
// plat::Error when the database cannot be opened or read.
QStringList EntreesPromotion();

// The history once the former level has entered it: the level appended after a CR LF, the
// level alone when there was no history, the history unchanged when there was no level.
QVariant ScolariteApres(const QVariant& scolarite, const QVariant& classe);

// The walk over the entries: for each selected entry (indexes in choisies, in increasing
// order) the first row at or after the current one whose entry is the same, past the last row
// the rows read again from the first, at most one full turn. traite handles the row found and
// says whether it was written; it reports its own errors. Returns the indexes handled. An entry
// whose row is not found is left and the walk goes on from where it stood. Raises plat::Error
// when the database cannot be opened or read.
QList<int> ParcoursPromotion(const QStringList& entrees, const QList<int>& choisies,
                             const std::function<bool(db::Recordset&)>& traite);

// The promotion of the current row, written once: the former level into Scolarité, the teacher
// key, the level, the teacher's class name (the last record of the key). A struck-off pupil is
// put back on the roll only when remetDansEffectif (the user's choice); otherwise she stays
// struck off. Raises plat::Error with the row left as it was.
void PromeutLigne(db::Recordset& rs, const QString& cle, const QString& niveau,
                  const QList<FicheEnseignant>& enseignants, bool remetDansEffectif);
