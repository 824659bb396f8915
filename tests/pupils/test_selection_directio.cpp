// The selections on the pupils' form loaded through the registry: a clause applied, counted and
// rejected, the print frame brought back, the list rebuilt, the quick search and the list of a
// choice that names no field.
#include "formfixture.h"
#include "kernel/configuration.h"
#include "kernel/globals.h"
#include "pupils/record/directio.h"
#include "pupils/record/onglettri.h"
#include "pupils/selection/listeeleves.h"
#include "pupils/selection/selectioncourante.h"
#include "settings/fieldchoice.h"
#include "support/testroot.h"
#include "ui/controls.h"
#include "ui/datacontrol.h"
#include "ui/dialogs.h"
#include "ui/forms.h"
#include "ui/help.h"
#include "ui/uitest.h"
#include <QApplication>
#include <QDir>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPushButton>
#include <QTabWidget>
#include <gtest/gtest.h>

namespace {

// Drives the pupils' form as a user would and checks what it shows. A test puts a clause in the
// global ClauseSelection, queues the answers to the dialogs it expects, then calls
// AppliqueSelection or clicks the quick search; afterwards it compares the dialog transcript, the
// captions, the visible panels and the list. Answers must be queued before the call, since the
// dialogs are scripted and come up while it runs. The fixture inserts four pupils, three of them
// on the roll, and hands the database over to the form by closing it first.
QString u(const char* s)
{
    return QString::fromUtf8(s);
}

// The form loaded on four pupils, its database closed.
class SelectionFormulaire : public FormulaireEleves {
protected:
    void SetUp() override
    {
        FormulaireEleves::SetUp();
        // The two clauses are globals and outlive a test, so what an earlier test left in them
        // would carry over into this one.
        ClauseSelection.clear();
        ClausePrecedente.clear();
        const QString ajout = QStringLiteral("INSERT INTO eleves (Nom, Prénom, Classe, Sélection) VALUES (?, ?, ?, ?)");
        for (const auto& [nom, prenom, classe, selection] :
             {std::tuple{"MARTIN", "Paul", "CE1", 0}, {"DUPONT", "Marie", "CP", 0}, {"BERNARD", "Léa", "CP", 0},
              {"ZIDANE", "Zoé", "CM1", 2}})
            base_->execute(ajout, {u(nom), u(prenom), u(classe), selection});
        // The pupils are inserted and the test's own connection is closed before the form is
        // loaded on the same database.
        base_->close();
        base_.reset();
        // The form is loaded by its name, so its registration has to come first.
        EnregistreFormulaireEleves();
        f = ui::Forms::load<directio>(QStringLiteral("directio"));
        ASSERT_TRUE(f);
        // Drops whatever dialogs the loading recorded, so that each test compares only its own
        // messages.
        boites_->clear();
    }

    // The count message as the transcript writes it.
    static QString compte(int n)
    {
        return u("MSGBOX Sélection et tri de fiches | Il y a ") + TexteNombre(n) + u(" Fiche(s) de sélectionnée(s). -> ok");
    }

    directio* f = nullptr;
};

TEST_F(SelectionFormulaire, ClauseAppliedCountedOnTheRecordPanel)
{
    // Shown first, so that finding it hidden below proves the selection closed it.
    f->OngletTri->show();
    ClauseSelection = u("(eleves.Classe = \"CP\") ORDER BY eleves.Prénom");
    boites_->answer(ui::vbOK);
    f->AppliqueSelection();
    EXPECT_EQ(boites_->transcript(), QStringList{compte(2)});
    EXPECT_TRUE(f->OngletTri->isHidden());
    EXPECT_TRUE(f->RensGen->isVisible());
    EXPECT_EQ(f->nom->text(), u("BERNARD")); // Léa before Marie
    // Two pupils are in CP, out of a roll of 3: ZIDANE, with Sélection 2, is in the table but not
    // counted.
    EXPECT_EQ(f->AfSel1->caption(), u("Sélection : \n 2 fiche(s) /  3"));
    EXPECT_EQ(f->AfSel2->caption(), f->AfSel1->caption());

    // Nobody selected: a count of 0 out of the roll, no pupil shown.
    boites_->clear();
    boites_->answer(ui::vbOK);
    ClauseSelection = u("(eleves.Classe = \"GS\")");
    f->AppliqueSelection();
    EXPECT_EQ(boites_->transcript(), QStringList{compte(0)});
    EXPECT_EQ(f->AfSel1->caption(), u("Sélection : \n 0 fiche(s) /  3"));
    EXPECT_EQ(f->nom->text(), QString());
}

TEST_F(SelectionFormulaire, RejectedClauseGivesTheMessageAndTheRoll)
{
    // Three ways to fail: a field the table lacks, a string left open, and a sort that names no
    // field.
    const struct {
        const char* clause;
        const char* debut; // of the error message
    } cas[] = {
        {"(eleves.Bidule = 1)", "Erreur n° 3061 ("},
        {"(eleves.Nom = \"DUP)", "Erreur n° 3075 ("},
        {"(eleves.Classe = \"CP\") ORDER BY", "Vous avez demandé un tri sans spécifier"},
    };
    for (const auto& c : cas) {
        SCOPED_TRACE(c.clause);
        boites_->clear();
        // Two answers, for the error message and then for the count of the roll that replaces the
        // rejected selection.
        boites_->answer(ui::vbOK);
        boites_->answer(ui::vbOK);
        f->OngletUtilise = 2; // a typed request: still nothing to save after a failure
        ClauseSelection = u(c.clause);
        // Set to a valid clause so that the check below shows the failure empties it too, and not
        // just the current one.
        ClausePrecedente = u("(eleves.Classe = \"CP\")");
        f->AppliqueSelection();
        ASSERT_EQ(boites_->transcript().size(), 2);
        EXPECT_TRUE(boites_->transcript()[0].startsWith(u("MSGBOX Erreur dans la requête | ") + u(c.debut)));
        EXPECT_EQ(boites_->transcript()[1], compte(3));
        EXPECT_TRUE(ClauseSelection.isEmpty());
        EXPECT_TRUE(ClausePrecedente.isEmpty());
        // After a failure the data control is back on the default selection, hence the count of 3
        // and BERNARD, first by name.
        EXPECT_EQ(f->Data1->RecordSource(), SelectionParDefaut());
        EXPECT_EQ(f->nom->text(), u("BERNARD"));
        EXPECT_EQ(f->AfSel1->caption(), u("Sélection : \n 3 fiche(s) /  3"));
    }
}

TEST_F(SelectionFormulaire, TypedRequestIsOfferedForSaving)
{
    const QString offre = u("MSGBOX Nouvelle requête | Voulez-vous enregistrer cette requête ? -> no");
    // Only tab 2 leads to the offer; the same clause coming from 0, 1 or 3 gives the count alone.
    const struct {
        int onglet;
        bool offerte;
    } cas[] = {{2, true}, {1, false}, {3, false}, {0, false}};
    for (const auto& c : cas) {
        boites_->clear();
        boites_->answer(ui::vbOK);
        if (c.offerte)
            boites_->answer(ui::vbNo);
        f->OngletUtilise = c.onglet;
        ClauseSelection = u("(eleves.Classe = \"CP\")");
        f->AppliqueSelection();
        QStringList attendu{compte(2)};
        if (c.offerte)
            attendu << offre;
        // The whole transcript is compared, so an offer made for the wrong tab fails as surely as
        // one that is missing.
        EXPECT_EQ(boites_->transcript(), attendu) << c.onglet;
    }
}

TEST_F(SelectionFormulaire, SelectionPanelHelpGoesToItsOwnPanel)
{
    const QString aide = ui::tag(f->OngletTri1);
    EXPECT_TRUE(aide.startsWith(u("Choisissez l'action que vous désirez faire, sachant que")));
    EXPECT_TRUE(aide.endsWith(u("terminez en cliquant sur le bouton Lancer la sélection et/ou le Tri.")));
    // A marker: if the help went to this panel instead of Pann2, the text would change.
    f->Pann->setCaption(u("avant"));
    f->mouseMoveOn(f->OngletTri1, 600, 600);
    EXPECT_EQ(f->Pann2->caption(), aide);
    EXPECT_EQ(f->Pann->caption(), u("avant"));
    // Closer to the left edge, at 100 instead of 600, the pointer clears the help.
    f->mouseMoveOn(f->OngletTri1, 100, 600);
    EXPECT_EQ(f->Pann2->caption(), QString());

    // The real pointer inside the tab control's body, 120 twips from its corner: it lands on a
    // widget of the tab control's own, which speaks for it.
    f->show();
    // childAt only finds visible widgets, so the form and this panel have to be shown before the
    // search.
    f->OngletTri->show();
    const QPoint coin(f->OngletTri1->width() - 8, f->OngletTri1->height() - 8);
    QWidget* sous = f->OngletTri1->childAt(coin);
    ASSERT_NE(sous, nullptr);
    // A mouse event carries the position in its receiver's own coordinates, so the corner point is
    // converted from the tab control to the child.
    const QPoint p = sous->mapFrom(f->OngletTri1, coin);
    QMouseEvent e(QEvent::MouseMove, QPointF(p), QPointF(sous->mapToGlobal(p)), Qt::NoButton, Qt::NoButton,
                  Qt::NoModifier);
    // sendEvent delivers the event before it returns, so the captions can be read straight away.
    QApplication::sendEvent(sous, &e);
    EXPECT_EQ(f->Pann2->caption(), aide);
    EXPECT_EQ(f->Pann->caption(), u("avant"));
}

TEST_F(SelectionFormulaire, PrintBeingPreparedBringsItsFrameBackWithoutACount)
{
    for (int mode : {1, 2}) {
        f->ModeImpression = mode;
        // Hidden again on each pass, so that seeing it afterwards is the work of
        // AppliqueSelection. No answer is queued, as no count message is expected.
        f->CadreImpression->hide();
        ClauseSelection = u("(eleves.Classe = \"CP\")");
        f->AppliqueSelection();
        EXPECT_TRUE(boites_->transcript().isEmpty());
        EXPECT_TRUE(f->CadreImpression->isVisible());
        EXPECT_TRUE(f->RensGen->isHidden());
        EXPECT_TRUE(f->ListeDesEleves2->isHidden());
    }
    // The quick search shows the frame again after its count.
    f->CadreImpression->hide();
    // "dup" matches DUPONT alone, hence the count of 1. ModeImpression is still 2 from the loop,
    // so a print is still being prepared.
    boites_->input(u("dup"));
    boites_->answer(ui::vbOK);
    f->jumelles->click();
    EXPECT_EQ(boites_->transcript().last(), compte(1));
    EXPECT_TRUE(f->CadreImpression->isVisible());
}

TEST_F(SelectionFormulaire, ListRebuiltWhenTheSelectionChanges)
{
    f->PasseEnModeListe();
    // Row 0 holds the headings, so the three pupils on the roll make 4 rows, and the two of CP
    // make 3 further down.
    ASSERT_EQ(f->ListeDesEleves->rowCount(), 4);
    ClauseSelection = u("(eleves.Classe = \"CP\")");
    boites_->answer(ui::vbOK);
    f->AppliqueSelection();
    EXPECT_TRUE(f->ListeDesEleves2->isVisible());
    EXPECT_TRUE(f->RensGen->isHidden());
    ASSERT_EQ(f->ListeDesEleves->rowCount(), 3);
    // A clause without a sort keeps the engine's order.
    EXPECT_EQ(f->ListeDesEleves->text(1, 0), u("DUPONT"));
    EXPECT_EQ(f->ListeDesEleves->text(2, 1), u("Léa"));
    EXPECT_EQ(f->TitresColonnes[1], u("Prénom"));
    // The current line is that of the last pupil listed, not the first.
    EXPECT_EQ(f->LigneCourante, u("BERNARD\tLéa\t"));
    // Cells are padded to the longest of their column: DUPONT to the 7 letters of BERNARD, Léa to
    // the 5 of Marie. The literal is cut after \xe9 because the "a" that follows would be read as
    // another hexadecimal digit.
    EXPECT_EQ(root_.readFile(Donnees + QStringLiteral("~liste.txt")),
              QByteArray("Liste des El\xe8ves inscrits\r\n\r\nDUPONT \tMarie\t\r\nBERNARD\tL\xe9" "a  \t\r\n"));

    // The quick search of a pupil nobody has: the roll again, in the list too.
    boites_->clear();
    boites_->input(u("zz"));
    boites_->answer(ui::vbOK);
    boites_->answer(ui::vbOK);
    f->jumelles->click();
    EXPECT_EQ(boites_->transcript()[1], u("MSGBOX Non trouvé... | Aucun enregistrement en cours.. La Recherche n'a pas abouti ... -> ok"));
    // Back from 3 rows to 4: the failed search also rebuilt the list on the whole roll.
    EXPECT_EQ(f->ListeDesEleves->rowCount(), 4);
}

TEST_F(SelectionFormulaire, ListOfAChoiceWithoutFieldsStaysEmpty)
{
    // Written before the list is opened, so that the form finds a choice with no flag set.
    EcritTableChamps(VerrouChamps(DossierDonnees), "affiche.ini", TableChamps{});
    boites_->answer(ui::vbOK); // the warning
    boites_->answer(ui::vbOK); // no field chooser in this build
    f->PasseEnModeListe();
    EXPECT_EQ(boites_->transcript().first(),
              u("MSGBOX Perlinor - Paramètres | Il faut paramétrer les champs qui seront affichés. Faites-le maintenant -> ok"));
    EXPECT_TRUE(f->ListeDesEleves2->isHidden());
    // The file is still written, with its title and blank line but no pupil.
    EXPECT_EQ(root_.readFile(Donnees + QStringLiteral("~liste.txt")), QByteArray("Liste des El\xe8ves inscrits\r\n\r\n"));
}

} // namespace
