/*
 * Runs the selections of the pupils' form by giving its data control a record source and
 * refreshing it. The query text lives in the globals ClauseSelection and ClausePrecedente, which
 * these functions read, swap or empty. A typed clause or quick search that raises a plat::Error
 * shows a message, then both globals are emptied and the default selection is run, so the form is
 * not left on the rejected source. The struck-off and full views skip that fallback and let their
 * errors reach the caller.
 */
#include "pupils/selection/selectioncourante.h"
#include "db/recordset.h"
#include "kernel/globals.h"
#include "platform/error.h"
#include "platform/vb.h"
#include "ui/datacontrol.h"
#include "ui/dialogs.h"

namespace {

// The platform's own text for an error number; a number it does not know keeps the text
// the error came with.
QString texteDuNumero(const plat::Error& e)
{
    const QString t = plat::errorText(e.number());
    return t.isEmpty() ? e.description() : t;
}

// Error 3138 gets a message of its own; other numbers are shown with their text, and vb::Str puts
// a blank before the digits: "Erreur n° 3075 (...)".
void messageRequeteRejetee(const plat::Error& e)
{
    const QString titre = QStringLiteral("Erreur dans la requête");
    if (e.number() == 3138) {
        // A sort asked for without a key leaves " ORDER BY" alone at the end.
        ui::MsgBox(QStringLiteral("Vous avez demandé un tri sans spécifier de quelle sorte vous le souhaitiez. "
                                  "Tous les élèves vont être sélectionnés."),
                   ui::vbCritical, titre);
        return;
    }
    ui::MsgBox(QStringLiteral("Erreur n°") + vb::Str(e.number()) + QStringLiteral(" (") + texteDuNumero(e)
                   + QStringLiteral(") ") + QStringLiteral(" Requête non applicable, revoyez sa syntaxe..."),
               ui::vbCritical, titre);
}

// Called after the catch blocks, not inside a try, so an error of the default selection itself
// goes up to the caller instead of starting another fallback.
void retourParDefaut(ui::DataControl& data, const QString& parDefaut)
{
    ClauseSelection.clear();
    ClausePrecedente.clear();
    data.setRecordSource(parDefaut);
    data.Refresh();
}

// The count is taken after Refresh, from the recordset the new source has produced. `montre` tells
// the control which row to show afterwards, the first one unless the caller says otherwise.
int lanceEtCompte(ui::DataControl& data, const QString& source,
                  ui::DataControl::Shown montre = ui::DataControl::Shown::First)
{
    data.setRecordSource(source);
    data.Refresh(ui::DataControl::Pending::Settle, montre);
    return CompteFiches(data.Recordset());
}

} // namespace

QString SelectionParDefaut()
{
    return QStringLiteral("select * from eleves where (eleves.Sélection<>2) order by eleves.Nom, eleves.Prénom");
}

QString SelectionRadies()
{
    return QStringLiteral("select * from eleves where (eleves.Sélection=2) order by eleves.Nom, eleves.Prénom");
}

QString SourceClause(const QString& clause)
{
    return QStringLiteral("select * from eleves where ") + clause;
}

QString SourceRechercheRapide()
{
    return QStringLiteral("select * from eleves where nom like ?");
}

QVariantList ParametresRechercheRapide(const QString& debut)
{
    // "DU" is bound as "DU*"; an empty beginning gives "*" alone.
    return {debut + QLatin1Char('*')};
}

int CompteFiches(db::Recordset* rs)
{
    // Both ends true at once means no rows; the count is asked for only when there is a row.
    if (!rs || (rs->isEOF() && rs->isBOF()))
        return 0;
    return rs->RecordCount();
}

QString TexteNombre(int n)
{
    return vb::Str(n);
}

QString LegendeCompteurRadies(const QString& nombreSelection)
{
    return QStringLiteral("Sélection : \n") + nombreSelection + QStringLiteral(" fiche(s)");
}

void MessageCompteSelection(int n)
{
    ui::MsgBox(QStringLiteral("Il y a ") + TexteNombre(n) + QStringLiteral(" Fiche(s) de sélectionnée(s)."),
               ui::vbInformation, QStringLiteral("Sélection et tri de fiches"));
}

bool AppliqueClause(ui::DataControl& data, const QString& parDefaut)
{
    try {
        // Reads the global as it stands, so the clause must be complete before the call. On
        // success neither global is changed.
        data.setRecordSource(SourceClause(ClauseSelection));
        data.Refresh();
        return true;
    } catch (const plat::Error& e) {
        messageRequeteRejetee(e);
    }
    retourParDefaut(data, parDefaut);
    return false;
}

void AnnuleDerniereOperation()
{
    // A second call undoes the first, since the swap loses neither text.
    std::swap(ClauseSelection, ClausePrecedente);
}

bool LanceRechercheRapide(ui::DataControl& data, const QString& debut, const QString& parDefaut)
{
    try {
        data.setRecordSource(SourceRechercheRapide(), ParametresRechercheRapide(debut));
        data.Refresh();
        // Kept inside the try so that an empty result takes the same path as a rejected query:
        // message, then default selection.
        data.Recordset()->MoveFirst(); // nobody found: no first record (3021)
        return true;
    } catch (const plat::Error& e) {
        ui::MsgBox(texteDuNumero(e) + QStringLiteral(". La Recherche n'a pas abouti ..."), ui::vbCritical,
                   QStringLiteral("Non trouvé..."));
    }
    retourParDefaut(data, parDefaut);
    // Tested first because MoveFirst raises an error on an empty recordset, and here nothing would
    // catch it.
    if (CompteFiches(data.Recordset()) > 0)
        data.Recordset()->MoveFirst();
    return false;
}

int AfficheRadies(ui::DataControl& data)
{
    return lanceEtCompte(data, SelectionRadies());
}

int AfficheTousLesInscrits(ui::DataControl& data, const QString& parDefaut)
{
    // Every pupil on the roll again: the one shown stays shown, so that the next key lands on him.
    return lanceEtCompte(data, parDefaut, ui::DataControl::Shown::Kept);
}
