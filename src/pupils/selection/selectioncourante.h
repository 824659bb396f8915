#pragma once
// The current selection of the pupils' form: the record source of its data control Data1.
// What the form's handlers do to the data and the boxes they show; the panels, menus and the
// list stay with the form.
#include <QString>
#include <QVariantList>

namespace db {
class Recordset;
}
namespace ui {
class DataControl;
}

// Record sources.
QString SelectionParDefaut(); // every pupil on the roll, by name and first name
QString SelectionRadies();    // the struck-off pupils, by name and first name
QString SourceClause(const QString& clause); // "select * from eleves where " + clause
// The quick search: the typed beginning of the name is bound as a value, never pasted into
// the SQL, so a quote in a name works; the Jet wildcards the user types (* ? # [...]) keep
// their meaning, and "*" is added after them.
QString SourceRechercheRapide();
QVariantList ParametresRechercheRapide(const QString& debut);

// The rows of a recordset (0 for none or no recordset).
int CompteFiches(db::Recordset* rs);
// A count as messages and counters write it: a blank before the digits (" 12").
QString TexteNombre(int n);
// The counters AfSel1 and AfSel2 in the struck-off view: "Sélection : ", a line feed, the
// count and " fiche(s)", without the total that LegendeCompteur adds.
QString LegendeCompteurRadies(const QString& nombreSelection);

// "Il y a  12 Fiche(s) de sélectionnée(s)." (information, title "Sélection et tri de fiches").
void MessageCompteSelection(int n);

// Makes "select * from eleves where " + ClauseSelection the record source and runs it.
// When the engine rejects it: the message of the error under "Erreur dans la requête",
// ClauseSelection and ClausePrecedente emptied, and the default selection (`parDefaut`, the
// form's own) run instead; the result is then false. Errors of the default selection itself
// are raised.
bool AppliqueClause(ui::DataControl& data, const QString& parDefaut = SelectionParDefaut());
// The one-level undo of the query text: ClauseSelection and ClausePrecedente swapped.
void AnnuleDerniereOperation();
// The pupils whose name begins with `debut`, struck-off pupils included, the first one
// current. When nobody is found, or the text makes the query invalid: the message under
// "Non trouvé...", both clauses emptied, and the default selection run instead (its first
// row current when it has one); the result is then false.
bool LanceRechercheRapide(ui::DataControl& data, const QString& debut,
                          const QString& parDefaut = SelectionParDefaut());
// The struck-off view run; its count.
int AfficheRadies(ui::DataControl& data);
// The default selection run; its count.
int AfficheTousLesInscrits(ui::DataControl& data, const QString& parDefaut = SelectionParDefaut());
