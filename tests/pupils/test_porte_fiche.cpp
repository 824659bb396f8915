// The pupils' card of perlin2001 and of enrolpad: every menu item (with its key) and every button
// the card offers, pressed with "-Anne" typed on the second pupil's first name. Afterwards the
// file holds "Marie-Anne" on that pupil, or a question was asked and answered; never on another
// pupil, and the card never shows another pupil under the typing.
#include "formfixture.h"
#include "support/clavier.h"
#include "platform/process.h"
#include "support/portefiche.h"
#include "ui/datacontrol.h"
#include <QLineEdit>

namespace {

QString u(const char* s)
{
    return QString::fromUtf8(s);
}

class PorteFiche : public FormulaireEleves, public ::testing::WithParamInterface<bool> {
protected:
    void SetUp() override
    {
        FormulaireEleves::SetUp();
        CodeModule = 2;
        enrolpad_ = GetParam();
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

    QMap<QString, QString> prenoms()
    {
        QMap<QString, QString> m;
        auto rs = base_->openRecordset(u("select Nom, Prénom from eleves"));
        for (; !rs->isEOF(); rs->MoveNext())
            m[rs->value(u("Nom")).toString()] = rs->value(u("Prénom")).toString();
        return m;
    }

    bool enrolpad_ = false;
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
        // Not written yet, what was typed is still on the pupil it was typed on, and stays his.
        if (f && prenoms().value(u("DUPONT")) != u("Marie-Anne") && f->Data1->DataChanged()) {
            EXPECT_EQ(f->nom->text(), u("DUPONT"));
            if (f->nom->text() == u("DUPONT")) {
                EXPECT_NO_THROW(f->Data1->settleShown(ui::vbDataActionMoveFirst));
            }
        }
        const QMap<QString, QString> p = prenoms();
        if (!portier.reponses().questionPosee) {
            EXPECT_EQ(p.value(u("DUPONT")), u("Marie-Anne")) << portier.reponses().transcript.join(u("\n")).toStdString();
        }
        EXPECT_EQ(p.value(u("BERNARD")), u("Léa"));
        EXPECT_EQ(p.value(u("MARTIN")), u("Paul"));
        ui::Forms::clear();
    }
    EXPECT_GT(pressees, 15);
}

INSTANTIATE_TEST_SUITE_P(LesDeuxProgrammes, PorteFiche, ::testing::Bool(),
                         [](const ::testing::TestParamInfo<bool>& i) {
                             return std::string(i.param ? "enrolpad" : "perlin2001");
                         });

// F4 with "-Anne" typed on the second pupil: written on him, the first pupil shown with the focus
// in its name, selected, so that what is typed next is never added to another pupil's text.
TEST_P(PorteFiche, F4WritesTheEditThenShowsTheFirstPupilFromItsName)
{
    directio* f = ouvre();
    ASSERT_TRUE(f);
    tapeSurLeDeuxieme(f);
    f->formeleve->trigger();
    EXPECT_EQ(prenoms().value(u("DUPONT")), u("Marie-Anne"));
    EXPECT_EQ(f->nom->text(), u("BERNARD"));
    EXPECT_EQ(QApplication::focusWidget(), f->nom);
    clavier::tape(u("X"));
    EXPECT_EQ(f->nom->text(), u("X")) << "what is typed replaces the name, selected";
    EXPECT_EQ(f->prenom->text(), u("Léa"));
}
