// The pupils' form of perlin2001 and of enrolpad beside another program writing the same file:
// the other program runs, as a process of its own, while this one holds its question or between
// its reading and its write. A pupil is deleted or changed only while he is the one shown:
// never the pupil the other program added under the id of the one it deleted, never over the
// other program's values; the user is told, and shown the record as it now is.
#include "formfixture.h"
#include "support/autreecriture.h"
#include "ui/datacontrol.h"
#include <QLineEdit>
#include <QPushButton>

namespace {

QString u(const char* s)
{
    return QString::fromUtf8(s);
}

class FichePartagee : public FormulaireEleves, public ::testing::WithParamInterface<bool> {
protected:
    void SetUp() override
    {
        FormulaireEleves::SetUp();
        CodeModule = 2;
        enrolpad_ = GetParam();
        prendBaseDe(enrolpad_);
        // In name order, so that the last one shown holds the highest id: the one a new row
        // takes again once it is deleted.
        for (const char* nom : {"ALPHA", "BRAVO", "NOM0199"})
            base_->execute(u("INSERT INTO eleves (Nom, Prénom, Sélection) VALUES (?, 'Anne', 0)"), {u(nom)});
        ui::Forms::registerForm(QStringLiteral("Depart"), [] { return new DepartFictif(); });
        f_ = charge(enrolpad_ ? ProfilEleves::enrolpad() : ProfilEleves::perlin2001());
        ASSERT_TRUE(f_);
    }
    QString baseWin() const { return Donnees + (enrolpad_ ? u("diruzo2000.mdb") : u("eleves2000.mdb")); }

    // The other program runs its statements to its end.
    void autreProgramme(const QStringList& instructions)
    {
        EXPECT_TRUE(autreecriture::execute(root_.path(), baseWin(), instructions));
    }
    QStringList eleves()
    {
        QStringList l;
        auto rs = base_->openRecordset(u("select * from eleves order by Nom"));
        for (; !rs->isEOF(); rs->MoveNext()) {
            QStringList champs;
            for (const char* c : {"Nom", "Prénom", "Lieu", "Assurance"})
                champs << rs->value(u(c)).toString();
            l << champs.join(u' ').trimmed();
        }
        return l;
    }
    void montreDernier()
    {
        f_->Data1->navigate(ui::vbDataActionMoveLast);
        ASSERT_EQ(f_->nom->text(), u("NOM0199"));
    }
    QStringList boites()
    {
        const QStringList t = boites_->transcript();
        boites_->clear();
        return t;
    }

    bool enrolpad_ = false;
    directio* f_ = nullptr;
};

const QStringList EfficeEtAjoute = {u("DELETE FROM eleves WHERE Nom = 'NOM0199'"),
                                     u("INSERT INTO eleves (Nom, Prénom, Sélection) VALUES ('ZNOUVEAU', 'Léa', 0)")};

} // namespace

// The last pupil shown, deleted by the other program, which adds a pupil who takes his id: the
// deletion answered Yes meanwhile, or a change validated, leaves the new pupil whole; the user
// is told that the record shown was deleted and that nothing was written.
TEST_P(FichePartagee, ThePupilWhoTookTheIdOfTheOneShownIsLeftWhole)
{
    enum class Action { Supprime, Modifie };
    for (const Action action : {Action::Supprime, Action::Modifie}) {
        SCOPED_TRACE(action == Action::Supprime ? "deletion" : "change");
        base_->execute(u("DELETE FROM eleves WHERE Nom IN ('ZNOUVEAU', 'NOM0199')"));
        base_->execute(u("INSERT INTO eleves (Nom, Prénom, Sélection) VALUES ('NOM0199', 'Anne', 0)"));
        f_->Data1->Refresh();
        montreDernier();
        if (action == Action::Supprime) {
            // The other program acts while the question is on screen.
            boites_->setLineSink([&](const QString& l) {
                if (l.contains(u("supprimer cette fiche"))) {
                    autreProgramme(EfficeEtAjoute);
                }
            });
            boites_->answer(ui::vbYes);
            boites_->answer(ui::vbOK);
            f_->supprimer->click();
            boites_->setLineSink({});
        } else {
            f_->prenom->setText(u("EditA"));
            autreProgramme(EfficeEtAjoute);
            boites_->answer(ui::vbOK);
            f_->Confirmer->click();
        }
        EXPECT_EQ(eleves(), (QStringList{u("ALPHA Anne"), u("BRAVO Anne"), u("ZNOUVEAU Léa")}));
        const QStringList dit = boites();
        ASSERT_FALSE(dit.isEmpty());
        EXPECT_TRUE(dit.last().contains(u("a été supprimé"))) << dit.last().toStdString();
        EXPECT_TRUE(dit.last().contains(u("rien n'a été écrit"))) << dit.last().toStdString();
    }
}

// A pupil whose birthplace and insurance are empty on screen: the other program fills them in
// meanwhile. The first name changed here and validated: told, the record is shown as it now is
// with the first name typed; validated again, the first name is written and the other program's
// values stay - no default is written over them.
TEST_P(FichePartagee, DefaultsNeverGoOverAnotherProgramsValues)
{
    montreDernier();
    f_->prenom->setText(u("EditA"));
    autreProgramme({u("UPDATE eleves SET Lieu = 'LYON B', Assurance = 'MAIF B' WHERE Nom = 'NOM0199'")});
    boites_->answer(ui::vbOK);
    f_->Confirmer->click();
    const QStringList dit = boites();
    ASSERT_EQ(dit.size(), 1);
    EXPECT_TRUE(dit[0].contains(u("modifié par un autre programme"))) << dit[0].toStdString();
    EXPECT_EQ(eleves().last(), u("NOM0199 Anne LYON B MAIF B"));
    EXPECT_EQ(f_->Lieu->text(), u("LYON B"));
    EXPECT_EQ(f_->assurance->text(), u("MAIF B"));
    EXPECT_EQ(f_->prenom->text(), u("EditA"));
    f_->Confirmer->click();
    EXPECT_TRUE(boites().isEmpty());
    EXPECT_EQ(eleves().last(), u("NOM0199 EditA LYON B MAIF B"));

    // The other program empties the insurance; this one changes the birthplace: the insurance's
    // default goes only into the field as it now is empty, after the user is told.
    f_->Data1->Refresh();
    montreDernier();
    f_->Lieu->setText(u("PARIS A"));
    autreProgramme({u("UPDATE eleves SET Assurance = NULL WHERE Nom = 'NOM0199'")});
    boites_->answer(ui::vbOK);
    f_->Confirmer->click();
    EXPECT_EQ(boites().size(), 1);
    f_->Confirmer->click();
    EXPECT_EQ(eleves().last(), u("NOM0199 EditA PARIS A n.c."));
}

// The birthplace changed by both programs: the refusal names the box as its label on the card
// says it, not by its field, with what was typed.
TEST_P(FichePartagee, ABoxBothChangedIsNamedAsTheCardShowsIt)
{
    montreDernier();
    f_->Lieu->setText(u("PARIS A"));
    autreProgramme({u("UPDATE eleves SET Lieu = 'LYON B' WHERE Nom = 'NOM0199'")});
    boites_->answer(ui::vbOK);
    f_->Confirmer->click();
    const QStringList dit = boites();
    ASSERT_EQ(dit.size(), 1);
    EXPECT_TRUE(dit[0].contains(u("Le champ « Lieu de naissance » avait aussi été modifié"))) << dit[0].toStdString();
    EXPECT_TRUE(dit[0].contains(u("vous y aviez tapé « PARIS A »"))) << dit[0].toStdString();
    EXPECT_EQ(f_->Lieu->text(), u("LYON B"));
}

// The pupil shown, his first name (a part of his key) changed or the pupil deleted by the other
// program; here a birthplace validated or the pupil deleted, then tried again. Renamed, he is
// the same pupil: told "modifié", shown as he now is, and the retry is made on him (the deletion
// question naming him as he now is). Deleted, the refusal says so, and so does the retry.
TEST_P(FichePartagee, ARenamedPupilIsChangedNotDeleted)
{
    enum class Action { Valide, Supprime };
    const struct {
        const char* nom;
        const char* autre;
        const char* refus;    // the first act's refusal
        const char* reprise;  // the retry's refusal, "" when it is made
        QStringList apres;    // the pupils after the retry
    } cas[] = {
        {"renamed", "UPDATE eleves SET Prénom = 'Bernard' WHERE Nom = 'NOM0199'", "modifié", "",
         {u("ALPHA Anne"), u("BRAVO Anne"), u("NOM0199 Bernard PARIS A n.c.")}},
        {"deleted", "DELETE FROM eleves WHERE Nom = 'NOM0199'", "a été supprimé", "a été supprimé",
         {u("ALPHA Anne"), u("BRAVO Anne")}},
    };
    for (const auto& c : cas) {
        for (const Action action : {Action::Valide, Action::Supprime}) {
            SCOPED_TRACE(std::string(c.nom) + (action == Action::Valide ? ", validated" : ", deleted"));
            base_->execute(u("DELETE FROM eleves WHERE Nom = 'NOM0199'"));
            base_->execute(u("INSERT INTO eleves (Nom, Prénom, Sélection) VALUES ('NOM0199', 'Anne', 0)"));
            f_->Data1->Refresh();
            montreDernier();
            const auto agit = [&] {
                if (action == Action::Valide) {
                    f_->Lieu->setText(u("PARIS A"));
                    f_->Confirmer->click();
                } else {
                    f_->supprimer->click();
                }
            };
            if (action == Action::Supprime)
                boites_->answer(ui::vbYes);
            boites_->answer(ui::vbOK);
            autreProgramme({u(c.autre)});
            agit();
            QStringList dit = boites();
            ASSERT_FALSE(dit.isEmpty());
            EXPECT_TRUE(dit.last().contains(u(c.refus))) << dit.last().toStdString();
            EXPECT_FALSE(dit.last().contains(u("3021"))) << dit.last().toStdString();
            if (!*c.reprise) {
                EXPECT_EQ(f_->prenom->text(), u("Bernard"));
                if (action == Action::Supprime)
                    boites_->answer(ui::vbYes);
                agit();
                dit = boites();
                if (action == Action::Supprime) {
                    ASSERT_EQ(dit.size(), 1);
                    EXPECT_TRUE(dit[0].contains(u("NOM0199 Bernard"))) << dit[0].toStdString();
                    EXPECT_EQ(eleves(), (QStringList{u("ALPHA Anne"), u("BRAVO Anne")}));
                } else {
                    EXPECT_TRUE(dit.isEmpty()) << dit.join(u'\n').toStdString();
                    EXPECT_EQ(eleves(), c.apres);
                }
            } else {
                EXPECT_EQ(eleves(), c.apres);
            }
            EXPECT_TRUE(boites_->unused().isEmpty());
        }
    }
}

INSTANTIATE_TEST_SUITE_P(PerlinEtEnrolpad, FichePartagee, ::testing::Values(false, true),
                         [](const ::testing::TestParamInfo<bool>& i) {
                             return std::string(i.param ? "enrolpad" : "perlin2001");
                         });
