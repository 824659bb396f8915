// The current selection: a clause applied, rejected and undone, the quick search, the
// struck-off view and the way back to the roll.
#include "pupils/selection/selectioncourante.h"
#include "test_selection_fixture.h"

namespace seltest {
namespace {

// Title of the box shown for a rejected clause, whether the engine refused it or its sort names no
// field.
const QString TitreErreur = QStringLiteral("Erreur dans la requête");

TEST_F(SelectionTest, ClauseAppliedAndCounted)
{
    ouvre();
    // The clause is only what follows "where", and it may carry its own ORDER BY. AppliqueClause
    // puts "select * from eleves where " in front of it.
    ClauseSelection = u("(eleves.Classe = \"CP\") ORDER BY eleves.Prénom");
    EXPECT_TRUE(AppliqueClause(*data));
    EXPECT_EQ(data->RecordSource(), u("select * from eleves where (eleves.Classe = \"CP\") ORDER BY eleves.Prénom"));
    // The order is that of the first names, Eliott, Inès, Marie, which proves that the sort in the
    // clause reached the engine.
    EXPECT_EQ(noms(), (QStringList{u("ABADIE Eliott"), u("D'ALMEIDA Inès"), u("DUPONT Marie")}));
    EXPECT_EQ(CompteFiches(data->Recordset()), 3);
    EXPECT_TRUE(boxes->transcript().isEmpty());

    // A clause that selects nobody counts 0.
    ClauseSelection = u("(eleves.Classe = \"CM1\")");
    // Selecting nobody is still a success: the result says whether the clause could be run, not
    // whether it found rows.
    EXPECT_TRUE(AppliqueClause(*data));
    EXPECT_EQ(CompteFiches(data->Recordset()), 0);
    EXPECT_EQ(CompteFiches(nullptr), 0);
}

// Three ways to be refused: an unknown field, a string left open, and an ORDER BY with nothing
// after it, which has a message of its own. All three end on the default selection.
TEST_F(SelectionTest, RejectedClauseFallsBackToTheRoll)
{
    ouvre();
    const QString syntaxe = u(" Requête non applicable, revoyez sa syntaxe...");
    struct Cas {
        const char* clause;
        QString message;
    } cas[] = {
        {"(eleves.Bidule = 1)",
         u("Erreur n° 3061 (Paramètres insuffisants : un nom de la requête est inconnu.) ") + syntaxe},
        {"(eleves.Nom = \"DUP)", u("Erreur n° 3075 (Erreur de syntaxe dans l'expression de la requête.) ") + syntaxe},
        {"(eleves.Classe = \"CP\") ORDER BY",
         u("Vous avez demandé un tri sans spécifier de quelle sorte vous le souhaitiez. Tous les élèves vont être "
           "sélectionnés.")},
    };
    for (const Cas& c : cas) {
        SCOPED_TRACE(c.clause);
        boxes->clear();
        // The answer is queued before the call, because the box opens while AppliqueClause is
        // running.
        boxes->answer(ui::vbOK);
        ClauseSelection = u(c.clause);
        // A valid previous clause, so that finding it empty afterwards shows it was cleared too:
        // an undo cannot bring back a selection from before the error.
        ClausePrecedente = u("(eleves.Classe = \"CP\")");
        EXPECT_FALSE(AppliqueClause(*data));
        EXPECT_EQ(boxes->transcript(), QStringList{u("MSGBOX ") + TitreErreur + u(" | ") + c.message + u(" -> ok")});
        EXPECT_TRUE(ClauseSelection.isEmpty());
        EXPECT_TRUE(ClausePrecedente.isEmpty());
        EXPECT_EQ(data->RecordSource(), SelectionParDefaut());
        // Five of the six pupils in the table: the default selection leaves out DUPUIS, who is
        // struck off.
        EXPECT_EQ(CompteFiches(data->Recordset()), 5);
    }
}

// Undo exchanges the two clauses and keeps no longer history, so a second undo acts as a redo. No
// data control is opened, since only these two strings change.
TEST_F(SelectionTest, UndoSwapsTheClausesAndTwiceRestoresThem)
{
    ClauseSelection = u("(eleves.Classe = \"CP\") AND (eleves.Sexe = \"F\")");
    ClausePrecedente = u("(eleves.Classe = \"CP\")");
    AnnuleDerniereOperation();
    EXPECT_EQ(ClauseSelection, u("(eleves.Classe = \"CP\")"));
    EXPECT_EQ(ClausePrecedente, u("(eleves.Classe = \"CP\") AND (eleves.Sexe = \"F\")"));
    AnnuleDerniereOperation();
    EXPECT_EQ(ClauseSelection, u("(eleves.Classe = \"CP\") AND (eleves.Sexe = \"F\")"));
    EXPECT_EQ(ClausePrecedente, u("(eleves.Classe = \"CP\")"));
}

// The text typed is matched from the start of the name, whatever its letter case, with anything
// allowed after it. So "*ei" finds D'ALMEIDA, and an empty text finds all six pupils.
TEST_F(SelectionTest, QuickSearchFindsByTheBeginningOfTheName)
{
    ouvre();
    struct Cas {
        const char* tape;
        QStringList trouves; // in the engine's order, struck-off pupils included
    } cas[] = {
        {"d'a", {u("D'ALMEIDA Inès")}},
        {"N'", {u("N'DIAYE Awa")}},
        {"dup", {u("DUPONT Marie"), u("DUPUIS Jean")}},
        {"d?p", {u("DUPONT Marie"), u("DUPUIS Jean")}},      // the user's wildcards keep their meaning
        {"*ei", {u("D'ALMEIDA Inès")}},
        {"", {u("DUPONT Marie"), u("DUPUIS Jean"), u("D'ALMEIDA Inès"), u("N'DIAYE Awa"), u("MARTIN Zoé"),
              u("ABADIE Eliott")}},
        {"' or 1=1 or nom like '", {}},                          // a value, never SQL
    };
    for (const Cas& c : cas) {
        SCOPED_TRACE(c.tape);
        boxes->clear();
        ClauseSelection = u("(eleves.Classe = \"CP\")");
        // Only a search that finds nobody opens a box, so an answer is queued for that case alone.
        if (c.trouves.isEmpty())
            boxes->answer(ui::vbOK);
        const bool trouve = LanceRechercheRapide(*data, u(c.tape));
        EXPECT_EQ(trouve, !c.trouves.isEmpty());
        if (trouve) {
            EXPECT_EQ(noms(), c.trouves);
            // Positions count from 0: a successful search leaves the first pupil found as the
            // current one.
            EXPECT_EQ(data->Recordset()->AbsolutePosition(), 0);
            EXPECT_EQ(ClauseSelection, u("(eleves.Classe = \"CP\")")); // left untouched
            EXPECT_TRUE(boxes->transcript().isEmpty());
        }
    }
}

// Unlike a successful search, a failed one clears both clauses and goes back to the default
// selection, whether nothing matched or the pattern could not be read.
TEST_F(SelectionTest, QuickSearchFailureShowsTheMessageAndTheRoll)
{
    ouvre();
    struct Cas {
        const char* tape;
        QString message;
    } cas[] = {
        {"zz", u("Aucun enregistrement en cours.. La Recherche n'a pas abouti ...")},
        // An unclosed bracket is no pattern at all.
        {"[a", u("Erreur de syntaxe dans l'expression de la requête.. La Recherche n'a pas abouti ...")},
    };
    for (const Cas& c : cas) {
        SCOPED_TRACE(c.tape);
        boxes->clear();
        boxes->answer(ui::vbOK);
        ClauseSelection = u("(eleves.Classe = \"CP\")");
        // Any text that is not empty will do here: it is only there to be seen cleared.
        ClausePrecedente = u("x");
        EXPECT_FALSE(LanceRechercheRapide(*data, u(c.tape)));
        EXPECT_EQ(boxes->transcript(), QStringList{u("MSGBOX Non trouvé... | ") + c.message + u(" -> ok")});
        EXPECT_TRUE(ClauseSelection.isEmpty());
        EXPECT_TRUE(ClausePrecedente.isEmpty());
        EXPECT_EQ(data->RecordSource(), SelectionParDefaut());
        EXPECT_EQ(CompteFiches(data->Recordset()), 5);
        EXPECT_EQ(data->Recordset()->AbsolutePosition(), 0);
    }
}

// With no pupil at all, the return to the roll after the failed search finds no row either, and
// must cope without a current record.
TEST_F(SelectionTest, QuickSearchOnAnEmptyRollEndsWithoutARow)
{
    ouvre({});
    boxes->answer(ui::vbOK);
    EXPECT_FALSE(LanceRechercheRapide(*data, u("a")));
    EXPECT_EQ(CompteFiches(data->Recordset()), 0);
}

TEST_F(SelectionTest, StruckOffViewAndBackToTheRoll)
{
    ouvre();
    ClauseSelection = u("(eleves.Classe = \"CP\")");
    EXPECT_EQ(AfficheRadies(*data), 1);
    EXPECT_EQ(noms(), QStringList{u("DUPUIS Jean")});
    EXPECT_EQ(AfficheTousLesInscrits(*data), 5);
    EXPECT_EQ(data->RecordSource(), SelectionParDefaut());
    // ABADIE comes last when the table is read unsorted, as the empty quick search shows, so the
    // default selection applies an order of its own.
    EXPECT_EQ(noms().first(), u("ABADIE Eliott"));
    EXPECT_EQ(ClauseSelection, u("(eleves.Classe = \"CP\")")); // both leave the clause alone
    EXPECT_TRUE(boxes->transcript().isEmpty());
}

TEST_F(SelectionTest, NobodyStruckOffCountsZero)
{
    ouvre({{"DUPONT", "Marie", 0, "CP"}});
    EXPECT_EQ(AfficheRadies(*data), 0);
    // The caption takes the number already turned into text by TexteNombre, and zero is written
    // out like any other count.
    EXPECT_EQ(LegendeCompteurRadies(TexteNombre(0)), u("Sélection : \n 0 fiche(s)"));
}

TEST_F(SelectionTest, CountMessage)
{
    boxes->answer(ui::vbOK);
    MessageCompteSelection(12);
    // The text is compared whole, so the two blanks before 12 are part of what is expected.
    EXPECT_EQ(boxes->transcript(),
              QStringList{u("MSGBOX Sélection et tri de fiches | Il y a  12 Fiche(s) de sélectionnée(s). -> ok")});
}

} // namespace
} // namespace seltest
