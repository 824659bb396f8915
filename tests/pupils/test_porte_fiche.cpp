// The pupils' card of perlin2001 and of enrolpad: every menu item (with its key), every button
// the card offers, its close box and Esc, pressed with "-Anne" typed on the second pupil's first
// name, the pupil as read, or changed meanwhile by another program (its place of birth), which
// refuses the write. Afterwards the file holds "Marie-Anne" on that pupil, or a question was asked
// and answered, or (refused) the card is still there on that pupil with the typing; never on
// another pupil, and the card never shows another pupil under the typing.
#include "formfixture.h"
#include "db/recordset.h"
#include "platform/error.h"
#include "support/clavier.h"
#include "platform/process.h"
#include "support/portefiche.h"
#include "ui/datacontrol.h"
#include <QLineEdit>
#include <QPushButton>
#include <functional>

namespace {

QString u(const char* s)
{
    return QString::fromUtf8(s);
}

class PorteFiche : public FormulaireEleves, public ::testing::WithParamInterface<std::tuple<bool, bool>> {
protected:
    void SetUp() override
    {
        FormulaireEleves::SetUp();
        CodeModule = 2;
        enrolpad_ = std::get<0>(GetParam());
        refusee_ = std::get<1>(GetParam());
        prendBaseDe(enrolpad_);
        ui::Forms::registerForm(QStringLiteral("Depart"), [] { return new DepartFictif(); });
        remet();
    }

    // Three pupils on the roll, in name order; the globals as the start module leaves them.
    void remet()
    {
        base_->execute(u("DELETE FROM eleves"));
        for (const auto& [nom, prenom] : {std::pair{"BERNARD", "Léa"}, {"DUPONT", "Marie"}, {"MARTIN", "Paul"}})
            base_->execute(u("INSERT INTO eleves (Nom, Prénom, Sélection, Classe) VALUES (?, ?, 0, 'CP')"),
                           {u(nom), u(prenom)});
        CodeModule = 2;
        ModeAffichage = 0;
        ModeSauvegardeChamps = 0;
        SelectionManuelle = 0;
    }

    directio* ouvre()
    {
        directio* f = charge(enrolpad_ ? ProfilEleves::enrolpad() : ProfilEleves::perlin2001());
        f->show();
        return f;
    }

    // "-Anne" typed at the end of DUPONT Marie's first name, the second pupil shown.
    static void tapeSurLeDeuxieme(directio* f)
    {
        f->Data1->navigate(ui::vbDataActionMoveNext);
        ASSERT_EQ(f->nom->text(), u("DUPONT"));
        clavier::focus(f->prenom);
        clavier::touche(Qt::Key_End);
        clavier::tape(u("-Anne"));
        ASSERT_EQ(f->prenom->text(), u("Marie-Anne"));
    }

    // Another program changes DUPONT's place of birth, under the typing: a write of the card is
    // then refused.
    void changeAilleurs()
    {
        if (refusee_)
            base_->execute(u("UPDATE eleves SET Lieu = 'Lyon' WHERE Nom = 'DUPONT'"));
    }

    QMap<QString, QString> prenoms()
    {
        QMap<QString, QString> m;
        auto rs = base_->openRecordset(u("select Nom, Prénom from eleves"));
        for (; !rs->isEOF(); rs->MoveNext())
            m[rs->value(u("Nom")).toString()] = rs->value(u("Prénom")).toString();
        return m;
    }

    bool enrolpad_ = false;
    bool refusee_ = false;
};

} // namespace

TEST_P(PorteFiche, NoActionOfTheCardDropsOrMovesWhatIsTyped)
{
    QList<portefiche::Action> actions;
    {
        directio* f = ouvre();
        ASSERT_TRUE(f);
        actions = portefiche::actionsDe(f);
        ui::Forms::clear();
    }
    ASSERT_GT(actions.size(), 20);
    int pressees = 0;
    for (const portefiche::Action& a : actions) {
        SCOPED_TRACE(a.nom.toStdString());
        remet();
        QPointer<directio> f = ouvre();
        ASSERT_TRUE(f);
        tapeSurLeDeuxieme(f);
        changeAilleurs();
        portefiche::Portier portier;
        bool pressee = true;
        try {
            pressee = portefiche::presse(f, a);
        } catch (const plat::ProgramEnded&) {
            // enrolpad is nothing but this card: leaving it ends the program.
        }
        if (!pressee) {
            ui::Forms::clear();
            continue;
        }
        ++pressees;
        const QString transcript = portier.reponses().transcript.join(u("\n"));
        // Not written yet, what was typed is still on the pupil it was typed on, and stays his.
        if (f && prenoms().value(u("DUPONT")) != u("Marie-Anne") && f->Data1->DataChanged()) {
            EXPECT_EQ(f->nom->text(), u("DUPONT"));
            if (f->nom->text() == u("DUPONT")) {
                // Changed meanwhile and not yet said, the first write says so; the next is written.
                try {
                    f->Data1->settleShown(ui::vbDataActionMoveFirst);
                } catch (const plat::Error& e) {
                    EXPECT_TRUE(refusee_ && db::rowRefusal(e) == db::RowRefusal::Changed) << e.description().toStdString();
                    EXPECT_NO_THROW(f->Data1->settleShown(ui::vbDataActionMoveFirst));
                }
            }
        }
        const QMap<QString, QString> p = prenoms();
        if (!portier.reponses().questionPosee) {
            if (!refusee_) {
                EXPECT_EQ(p.value(u("DUPONT")), u("Marie-Anne")) << transcript.toStdString();
            } else if (p.value(u("DUPONT")) != u("Marie-Anne")) {
                // Refused: the user is still on the card, on that pupil, with his typing.
                EXPECT_TRUE(f && f->isVisible() && f->Data1->Recordset()) << transcript.toStdString();
                EXPECT_TRUE(!f || f->prenom->text() == u("Marie-Anne")) << transcript.toStdString();
            }
        }
        EXPECT_EQ(p.value(u("BERNARD")), u("Léa"));
        EXPECT_EQ(p.value(u("MARTIN")), u("Paul"));
        ui::Forms::clear();
    }
    EXPECT_GT(pressees, 15);
}

INSTANTIATE_TEST_SUITE_P(LesDeuxProgrammes, PorteFiche, ::testing::Combine(::testing::Bool(), ::testing::Bool()),
                         [](const ::testing::TestParamInfo<std::tuple<bool, bool>>& i) {
                             return std::string(std::get<0>(i.param) ? "enrolpad" : "perlin2001")
                                 + (std::get<1>(i.param) ? "_refusee" : "_acceptee");
                         });

// F4 with "-Anne" typed on the second pupil: written on him, or refused as another program changed
// him meanwhile; either way the card stays on him, the focus where it was, nothing selected, so
// that what is typed next goes on his first name and never replaces another pupil's text.
TEST_P(PorteFiche, F4KeepsThePupilShownAndTheTyping)
{
    directio* f = ouvre();
    ASSERT_TRUE(f);
    tapeSurLeDeuxieme(f);
    changeAilleurs();
    if (refusee_)
        boites_->answer(ui::vbOK);
    f->formeleve->trigger();
    EXPECT_TRUE(boites_->errors().isEmpty()) << boites_->errors().join(u("\n")).toStdString();
    if (refusee_) {
        ASSERT_EQ(boites_->transcript().size(), 1);
        EXPECT_TRUE(boites_->transcript()[0].contains(u("affiché tel qu'il est"))) << boites_->transcript()[0].toStdString();
    }
    EXPECT_EQ(prenoms().value(u("DUPONT")), refusee_ ? u("Marie") : u("Marie-Anne"));
    EXPECT_EQ(f->nom->text(), u("DUPONT"));
    EXPECT_EQ(f->prenom->text(), u("Marie-Anne"));
    if (refusee_) {
        EXPECT_EQ(f->Lieu->text(), u("Lyon")) << "shown as it now is";
    }
    EXPECT_EQ(QApplication::focusWidget(), f->prenom);
    clavier::tape(u("X"));
    EXPECT_EQ(f->prenom->text(), u("Marie-AnneX"));
    EXPECT_EQ(f->nom->text(), u("DUPONT"));
}

// F6, the forced update and "Annuler" (its question answered "Oui"), with "-Anne" typed on the
// second pupil (F6 and the update refused, in the refused run, as another program changed him): F6
// and the update keep him shown, "Annuler" drops the typing; wherever the card
// then stands, no box is left selected, so that the next keys replace no pupil's text.
TEST_P(PorteFiche, TheNextKeysAfterTheCardIsShownAgainReplaceNoText)
{
    const struct {
        const char* nom;
        std::function<void(directio&)> fait;
        bool garde; // the pupil shown stays
    } cas[] = {
        {"F6", [](directio& f) { f.toutsel->trigger(); }, true},
        {"Forcer la Mise à Jour", [](directio& f) { f.ForMiAJ->trigger(); }, true},
        {"Annuler", [](directio& f) {
             clavier::focus(f.Annulent);
             clavier::touche(Qt::Key_Return);
         }, false},
    };
    for (const auto& c : cas) {
        SCOPED_TRACE(c.nom);
        remet();
        directio* f = ouvre();
        ASSERT_TRUE(f);
        if (!c.garde)
            boites_->answer(ui::vbYes);
        tapeSurLeDeuxieme(f);
        if (c.garde && refusee_) {
            changeAilleurs();
            boites_->answer(ui::vbOK);
        }
        c.fait(*f);
        boites_->clear();
        const QString nom = f->nom->text();
        if (c.garde) {
            EXPECT_EQ(nom, u("DUPONT"));
        }
        auto* focus = qobject_cast<QLineEdit*>(QApplication::focusWidget());
        if (focus) {
            EXPECT_EQ(focus->selectedText(), QString()) << focus->objectName().toStdString();
        }
        clavier::tape(u("QQ"));
        try {
            f->Data1->settleShown(ui::vbDataActionMoveFirst);
        } catch (const plat::Error& e) {
            // Changed meanwhile and not yet said: said once, then written.
            EXPECT_EQ(db::rowRefusal(e), db::RowRefusal::Changed) << e.description().toStdString();
            f->Data1->settleShown(ui::vbDataActionMoveFirst);
        }
        auto rs = base_->openRecordset(u("select Nom from eleves where Nom = 'QQ'"));
        EXPECT_TRUE(rs->isEOF()) << "a pupil's name replaced by the keys";
        EXPECT_TRUE(f->nom->text().contains(nom)) << f->nom->text().toStdString();
        ui::Forms::clear();
    }
}
