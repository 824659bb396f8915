// The print frame on the pupils' form: the manual choice, its ticks forgotten by a new
// selection, "Annuler", "Mode &Liste" outside the list, and the record form's print look
// undone after a sheet's hand-off that could not start.
#include "formfixture.h"
#include "pupils/record/cadreimpression.h"
#include "ui/controls.h"
#include "ui/datacontrol.h"
#include <QAction>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QPushButton>

namespace {

// The literals hold accented letters, so they are decoded explicitly as UTF-8 before being
// compared with widget texts.
QString u(const char* s)
{
    return QString::fromUtf8(s);
}

// Each test starts on a freshly loaded form over the same three pupils. The frame under test
// belongs to that form, so c is taken from f once loading has succeeded.
class CadreImpressionFormulaire : public FormulaireEleves {
protected:
    void SetUp() override
    {
        FormulaireEleves::SetUp();
        ClauseSelection.clear();
        const QString ajout = u("INSERT INTO eleves (Nom, Prénom, naissance, Sélection) VALUES (?, ?, ?, 0)");
        // The first element fixes the tuple type, to which the two braced ones convert. Only
        // MARTIN has a birth date, and Léa's family name is a single blank.
        for (const auto& [nom, prenom, naissance] :
             {std::tuple{"MARTIN", "Paul", QVariant(QDate(2019, 4, 3))}, {"DUPONT", "Marie", QVariant()},
              {" ", "Léa", QVariant()}})
            base_->execute(ajout, {u(nom), u(prenom), naissance});
        // The rows are written and this handle is released before charge() creates the form that
        // reads them.
        base_->close();
        base_.reset();
        f = charge();
        // A fatal failure here makes the test framework skip the test body, so no test
        // dereferences a null form.
        ASSERT_TRUE(f);
        // Drops whatever loading recorded, since the tests compare the whole transcript.
        boites_->clear();
        c = f->CadreImpression;
    }
    QStringList items() const
    {
        QStringList l;
        for (int i = 0; i < c->B_Liste->count(); ++i)
            l << c->B_Liste->item(i)->text();
        return l;
    }

    directio* f = nullptr;
    CadreImpression* c = nullptr;
};

TEST_F(CadreImpressionFormulaire, ManualChoiceThenANewSelectionForgetsIt)
{
    f->impform->trigger();
    EXPECT_EQ(f->ModeImpression, 1);
    EXPECT_TRUE(c->isVisible());
    EXPECT_TRUE(f->RensGen->isHidden());
    EXPECT_EQ(c->B_Imprimer->text(), u("Lancer l'Impression"));
    EXPECT_TRUE(c->B_Liste->isHidden());

    c->B_Selmanuelle->click();
    EXPECT_EQ(SelectionManuelle, 1);
    // The blank family name sorts first, and the date follows the name only when there is one:
    // 2019-04-03 gives 03/04/2019.
    EXPECT_EQ(items(), (QStringList{u(" Léa"), u("DUPONT Marie"), u("MARTIN Paul 03/04/2019")}));
    EXPECT_TRUE(c->B_Liste->isVisible());
    c->B_Liste->item(0)->setSelected(true);
    c->B_Liste->item(2)->setSelected(true);

    // The quick search replaces the selection: the ticks would stand for other pupils.
    boites_->input(QStringLiteral("DU"));
    // The typed text and the button are queued beforehand, because the search asks for them while
    // jumelles_Click() runs.
    boites_->answer(ui::vbOK);
    f->jumelles_Click();
    EXPECT_EQ(SelectionManuelle, 0);
    EXPECT_EQ(c->B_Liste->count(), 0);
    EXPECT_TRUE(c->B_Liste->isHidden());
    // Only the manual choice is dropped: the frame stays open and the print mode stays 1.
    EXPECT_TRUE(c->isVisible());
    EXPECT_EQ(f->ModeImpression, 1);

    c->B_Selmanuelle->click();
    // The list is filled again from the current selection, which the search for "DU" reduced to
    // one pupil.
    EXPECT_EQ(items(), QStringList{u("DUPONT Marie")});
    c->AnnuleImprimer->click();
    EXPECT_EQ(f->ModeImpression, 0);
    EXPECT_EQ(SelectionManuelle, 0);
    EXPECT_TRUE(c->isHidden());
    EXPECT_EQ(c->B_Liste->count(), 0);
    EXPECT_TRUE(f->RensGen->isVisible());
    // Cancelling ends the print mode but keeps the searched selection.
    EXPECT_EQ(f->nom->text(), u("DUPONT"));
}

TEST_F(CadreImpressionFormulaire, AnnulerGoesBackToThePanelOfTheDisplayMode)
{
    // The record form again after the list: "Annuler" gives the record form back.
    f->PasseEnModeListe();
    f->formeleve_Click();
    f->impform->trigger();
    c->AnnuleImprimer->click();
    EXPECT_TRUE(f->RensGen->isVisible());
    EXPECT_TRUE(f->ListeDesEleves2->isHidden());

    // The same path from the list: the frame hides it while open, and "Annuler" must give back the
    // list, not the record form.
    f->PasseEnModeListe();
    f->impform->trigger();
    EXPECT_TRUE(f->ListeDesEleves2->isHidden());
    c->AnnuleImprimer->click();
    EXPECT_TRUE(f->ListeDesEleves2->isVisible());
    EXPECT_TRUE(f->RensGen->isHidden());
}

TEST_F(CadreImpressionFormulaire, ListModeOnlyFromTheListView)
{
    boites_->answer(ui::vbOK);
    f->Impliste->trigger();
    EXPECT_EQ(boites_->transcript(), QStringList{u("MSGBOX Impression de la liste | Passez en mode liste pour imprimer "
                                                   "et relancez l'impression. -> ok")});
    // The refusal comes before any program is started.
    EXPECT_TRUE(root_.processes().lines().isEmpty());
}

TEST_F(CadreImpressionFormulaire, RecordFormRestoredAfterAFailedStart)
{
    // The refusal must be in place before OuvreListeRtf() tries to start the program.
    root_.processes().refuse(QStringLiteral("C:\\WINDOWS\\WRITE.EXE"));
    // This half of the hand-off greys the panel, blanks its caption and hides the menus. The
    // checks below make sure there is something to restore.
    f->PrepareImpressionEcran();
    EXPECT_FALSE(f->RensGen->isEnabled());
    EXPECT_EQ(f->RensGen->caption(), u(" "));
    EXPECT_FALSE(f->fichier->menuAction()->isVisible());
    EXPECT_FALSE(f->propos->isVisible());
    boites_->answer(ui::vbOK);
    f->OuvreListeRtf();
    ASSERT_EQ(boites_->transcript().size(), 1);
    // Only the start is compared, up to the parenthesis that opens the error's description.
    EXPECT_TRUE(boites_->transcript().first().startsWith(u("MSGBOX Perlinor - Impression | Erreur n° 53 (")));
    EXPECT_TRUE(f->RensGen->isEnabled());
    EXPECT_EQ(f->RensGen->caption(), u("Renseignements généraux sur les élèves"));
    for (QMenu* m : {f->fichier, f->selection, f->affichage})
        EXPECT_TRUE(m->menuAction()->isVisible());
    EXPECT_TRUE(f->propos->isVisible());
    // The casts give the list one element type. isHidden() looks at each control's own state,
    // whereas isVisible() would also depend on its parents.
    for (QWidget* w : {static_cast<QWidget*>(f->Data1), static_cast<QWidget*>(f->ajouter),
                       static_cast<QWidget*>(f->Confirmer), static_cast<QWidget*>(f->supprimer),
                       static_cast<QWidget*>(f->impFormCours)})
        EXPECT_FALSE(w->isHidden()) << qPrintable(w->objectName());
    EXPECT_TRUE(root_.processes().lines().isEmpty());
}

} // namespace
