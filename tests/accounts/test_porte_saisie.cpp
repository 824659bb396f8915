// The accounts' entry: every menu item and button of the window, every tab, the close box and
// Esc, pressed while an operation is being typed, with the accounts free or held by another
// program, which refuses the write. Afterwards the operation was written as "Valider" writes it,
// or the entry is still there as typed (a question asked and answered "Non" where it would have
// been dropped, the refusal said); never dropped in silence. An operation browsed takes no keys.
#include "accounts/finans.h"
#include "accounts/formulaires.h"
#include "comptesfixture.h"
#include "kernel/globals.h"
#include "platform/process.h"
#include "platform/steplock.h"
#include "settings/listesfichiers.h"
#include "support/clavier.h"
#include "support/portefiche.h"
#include "ui/controls.h"
#include "ui/datepicker.h"
#include "ui/forms.h"
#include "ui/uitest.h"
#include <QCheckBox>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>
#include <functional>
#include <optional>

namespace {

class PorteSaisie : public Comptes {
protected:
    void SetUp() override
    {
        ensureApp();
        Comptes::SetUp();
        DossierDonnees = Donnees;
        EnregistreFormulairesFinances();
    }
    void TearDown() override
    {
        ui::Forms::clear();
        plat::StepLock::setLongestWait(0);
    }

    void remet()
    {
        base();
        ecrit(Fichier::Finances, {operation("Banque", "CP", "Kermesse", E(5), false, 45537, "Premier"),
                                  operation("Caisse", "CP", "Kermesse", E(-7), true, 45538, "Second"),
                                  operation("Banque", "Sans classe", "Sans chapitre", E(9), false, 45539, "Dernier")});
    }

    Finans* ouvre()
    {
        auto* f = ui::Forms::load<Finans>(QStringLiteral("Finans"));
        if (f)
            f->show();
        return f;
    }

    // "Ajouter", then an account, a class and a chapter chosen, a label typed, an amount given.
    static void tapeOperation(Finans& f, ui::ScriptedDialogs& boites)
    {
        clavier::focus(f.ajouter);
        clavier::touche(Qt::Key_Return);
        for (QPushButton* b : {f.compte2, f.Organisme2, f.Chapitre2}) {
            clavier::focus(b);
            clavier::touche(Qt::Key_Return);
            clavier::touche(Qt::Key_Down);
            clavier::touche(Qt::Key_Return);
        }
        clavier::focus(f.libelle);
        clavier::tape(u("Achat"));
        boites.input(u("12.50"));
        f.Seuros->click();
    }

    static QStringList montre(const Finans& f)
    {
        return {f.compte->text(), f.Organisme->text(), f.Chapitre->text(), f.libelle->text(),
                f.mouvement->caption(), f.datope->text()};
    }
};

// One way out of the entry: its label, and how it is pressed on the live window.
struct Porte {
    QString nom;
    std::function<bool(Finans&)> presse;
};

// The write accepted, or refused: another program holds the accounts.
class PorteSaisieEcriture : public PorteSaisie, public ::testing::WithParamInterface<bool> {};

} // namespace

TEST_P(PorteSaisieEcriture, NoActionDropsAnOperationBeingTypedInSilence)
{
    const bool refusee = GetParam();
    remet();
    QList<Porte> portes;
    {
        Finans* f = ouvre();
        ASSERT_TRUE(f);
        for (const portefiche::Action& a : portefiche::actionsDe(f))
            portes << Porte{a.nom, [a](Finans& g) { return portefiche::presse(&g, a); }};
        for (int k = 1; k < f->Ongletgen->count(); ++k)
            portes << Porte{u("onglet ") + f->Ongletgen->tabText(k), [k](Finans& g) {
                                g.Ongletgen->setCurrentIndex(k);
                                return true;
                            }};
        ui::Forms::clear();
    }
    ASSERT_GT(portes.size(), 20);
    const QByteArray avant = lit(Fichier::Finances);
    int pressees = 0, ecrites = 0, demandees = 0, dites = 0;
    for (const Porte& p : portes) {
        SCOPED_TRACE(p.nom.toStdString());
        remet();
        QPointer<Finans> f = ouvre();
        ASSERT_TRUE(f);
        {
            ui::ScopedScriptedDialogs boites;
            tapeOperation(*f, *boites);
            ASSERT_TRUE(boites->errors().isEmpty()) << boites->errors().join(u("\n")).toStdString();
        }
        const QStringList tape = montre(*f);
        ASSERT_EQ(tape[3], u("Achat"));
        ASSERT_EQ(tape[4], u("12,50 €"));
        bool pressee = true;
        bool questionPosee = false;
        QStringList transcript;
        {
            std::optional<plat::StepLock> autre;
            if (refusee) {
                autre.emplace(Donnees, QString::fromLatin1(GroupeComptes::step));
                ASSERT_TRUE(autre->held());
                plat::StepLock::setLongestWait(200);
            }
            portefiche::Portier portier;
            try {
                pressee = p.presse(*f);
            } catch (const plat::ProgramEnded&) {
            }
            questionPosee = portier.reponses().questionPosee;
            transcript = portier.reponses().transcript;
        }
        // Whatever comes after is unexpected.
        const ui::ScopedScriptedDialogs ensuite;
        if (!pressee) {
            ui::Forms::clear();
            continue;
        }
        ++pressees;
        const QByteArray apres = lit(Fichier::Finances);
        if (apres != avant) {
            // Written as "Valider" writes it: appended, with what was typed.
            EXPECT_FALSE(refusee) << "written under another program's lock";
            ++ecrites;
            ASSERT_EQ(apres.size(), avant.size() + FicheOperation::Length);
            EXPECT_EQ(apres.left(avant.size()), avant);
            const FicheOperation op = FicheOperation::read(apres.right(FicheOperation::Length));
            EXPECT_EQ(op.libelle.trimmed(), u("Achat"));
            EXPECT_EQ(op.compte.trimmed(), u("Caisse"));
            EXPECT_EQ(op.montant, E(12, 50));
        } else {
            // Not written: the entry is still there as typed, an amount box cancelled included.
            ASSERT_TRUE(f) << transcript.join(u("\n")).toStdString();
            EXPECT_EQ(montre(*f), tape) << transcript.join(u("\n")).toStdString();
            EXPECT_TRUE(f->Valider->isEnabled()) << "the entry goes on";
            EXPECT_EQ(f->Ongletgen->currentIndex(), 0);
            if (transcript.join(u("\n")).contains(u("Voulez-vous abandonner les changements de cette fiche ?"))) {
                EXPECT_TRUE(questionPosee);
                ++demandees;
            }
            // Refused, the write is said: the user knows his operation is not in the accounts.
            if (refusee && transcript.join(u("\n")).contains(u("rien n'a été écrit"))) {
                ++dites;
            } else if (refusee) {
                EXPECT_FALSE(p.nom.contains(u("Valider"))) << transcript.join(u("\n")).toStdString();
            }
        }
        ui::Forms::clear();
    }
    EXPECT_GT(pressees, 10);
    EXPECT_EQ(ecrites, refusee ? 0 : 1) << "Valider alone writes";
    EXPECT_GE(dites, refusee ? 1 : 0) << "Valider refused says so";
    EXPECT_GE(demandees, 6) << "the tabs, the options, Annuler and the ways out ask";
}

INSTANTIATE_TEST_SUITE_P(Ecriture, PorteSaisieEcriture, ::testing::Bool(),
                         [](const ::testing::TestParamInfo<bool>& i) {
                             return std::string(i.param ? "refusee" : "acceptee");
                         });

// Agreed to, the drop ends the entry: the tab or option asked for is shown, nothing written.
TEST_F(PorteSaisie, AnEntryDroppedOnceAgreedEndsAndWritesNothing)
{
    remet();
    const QByteArray avant = lit(Fichier::Finances);
    Finans* f = ouvre();
    ASSERT_TRUE(f);
    tapeOperation(*f, *boites_);
    boites_->answer(ui::vbYes);
    f->Ongletgen->setCurrentIndex(3);
    EXPECT_EQ(f->Ongletgen->currentIndex(), 3);
    f->Ongletgen->setCurrentIndex(0);
    EXPECT_FALSE(f->Valider->isEnabled());
    EXPECT_EQ(f->libelle->text().trimmed(), u("Premier"));

    tapeOperation(*f, *boites_);
    boites_->answer(ui::vbYes);
    f->AffichePointes->click();
    EXPECT_TRUE(f->AffichePointes->isChecked());
    EXPECT_EQ(f->libelle->text().trimmed(), u("Second"));
    EXPECT_FALSE(f->Valider->isEnabled());
    EXPECT_TRUE(f->suivant->isEnabled());

    // Nothing typed since "Ajouter": nothing to ask.
    f->ajouter->click();
    f->AfficheTous->click();
    EXPECT_EQ(f->libelle->text().trimmed(), u("Premier"));
    EXPECT_EQ(lit(Fichier::Finances), avant);
    EXPECT_EQ(boites_->transcript().filter(u("Voulez-vous abandonner")).size(), 2);
    EXPECT_TRUE(boites_->errors().isEmpty()) << boites_->errors().join(u("\n")).toStdString();
}

// An operation browsed is only shown: its texts take no keys, its date, tick box and amount
// buttons none either; an entry opens them.
TEST_F(PorteSaisie, AnOperationBrowsedTakesNoKeys)
{
    remet();
    Finans* f = ouvre();
    ASSERT_TRUE(f);
    f->suivant->click();
    ASSERT_EQ(f->libelle->text().trimmed(), u("Second"));
    for (QLineEdit* e : {f->reference, f->But, f->libelle}) {
        const QString avant = e->text();
        clavier::focus(e);
        clavier::tape(u("x"));
        clavier::touche(Qt::Key_Backspace);
        EXPECT_EQ(e->text(), avant) << e->objectName().toStdString();
    }
    for (QWidget* w : std::initializer_list<QWidget*>{f->datope, f->marque, f->Seuros, f->Sfrancs})
        EXPECT_FALSE(w->isEnabled()) << w->objectName().toStdString();
    f->ajouter->click();
    for (QWidget* w : std::initializer_list<QWidget*>{f->reference, f->But, f->libelle, f->datope, f->marque,
                                                      f->Seuros, f->Sfrancs})
        EXPECT_TRUE(w->isEnabled() && !(qobject_cast<QLineEdit*>(w) && qobject_cast<QLineEdit*>(w)->isReadOnly()))
            << w->objectName().toStdString();
    EXPECT_TRUE(boites_->errors().isEmpty()) << boites_->errors().join(u("\n")).toStdString();
}
