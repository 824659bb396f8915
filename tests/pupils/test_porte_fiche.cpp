// The pupils' card of perlin2001 and of enrolpad: every menu item, its key pressed on the
// keyboard, the record keys (Ctrl+PgUp...), every button the card offers, its close box and Esc,
// pressed with "-Anne" typed on the second pupil's first
// name, the pupil as read, changed meanwhile by another program (its place of birth), or with a
// département the write refuses ("2A"). Afterwards the file holds "Marie-Anne" on that pupil, or
// a question was asked and answered, or the card is still shown on that pupil with the typing, the
// box at fault within reach; never on another pupil, and the card never shows another pupil under
// the typing.
#include "formfixture.h"
#include "db/recordset.h"
#include "platform/error.h"
#include "support/clavier.h"
#include "kernel/apropos.h"
#include "platform/process.h"
#include "settings/paramt.h"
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

// The card of either program over three pupils, its doors listed.
class CarteEleves : public FormulaireEleves {
protected:
    void installe(bool enrolpad)
    {
        CodeModule = 2;
        enrolpad_ = enrolpad;
        prendBaseDe(enrolpad_);
        ui::Forms::registerForm(QStringLiteral("Depart"), [] { return new DepartFictif(); });
        // Every form a door of the card loads is there, as in the program: the field chooser
        // takes the card's place.
        ui::Forms::registerForm(QStringLiteral("APROPOSDE"), [] { return new APROPOSDE(); });
        EnregistreFormulaireParamt((enrolpad_ ? ProfilEleves::enrolpad() : ProfilEleves::perlin2001()).jeuChamps);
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
    void changeLieu() { base_->execute(u("UPDATE eleves SET Lieu = 'Lyon' WHERE Nom = 'DUPONT'")); }

    QMap<QString, QString> prenoms()
    {
        QMap<QString, QString> m;
        auto rs = base_->openRecordset(u("select Nom, Prénom from eleves"));
        for (; !rs->isEOF(); rs->MoveNext())
            m[rs->value(u("Nom")).toString()] = rs->value(u("Prénom")).toString();
        return m;
    }

    // A département typed over the one of the pupil shown, beside the first name ("2A" is refused).
    static void tapeDepartement(directio* f, const QString& texte = u("2A"))
    {
        f->ongletRens->setCurrentIndex(0);
        clavier::focus(f->departement);
        f->departement->selectAll();
        clavier::tape(texte);
        ASSERT_EQ(f->departement->text(), texte);
    }

    bool enrolpad_ = false;
};

// How the write of the typing fares: 0 written, 1 refused as another program changed the pupil
// meanwhile, 2 refused for a département that is no number.
class PorteFiche : public CarteEleves, public ::testing::WithParamInterface<std::tuple<bool, int>> {
protected:
    void SetUp() override
    {
        FormulaireEleves::SetUp();
        refusee_ = std::get<1>(GetParam()) == 1;
        valeur_ = std::get<1>(GetParam()) == 2;
        installe(std::get<0>(GetParam()));
    }

    void changeAilleurs()
    {
        if (refusee_)
            changeLieu();
    }
    static void tapeDepartementRefuse(directio* f) { tapeDepartement(f); }

    bool refusee_ = false;
    bool valeur_ = false;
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
        // Ctrl+Q ends enrolpad, and the recorded end is thrown through Qt's shortcut dispatch,
        // which is not made to be unwound (its key event's copies would be left behind). The
        // item itself is pressed by its menu row; perlin2001's run presses its key.
        if (enrolpad_ && a.sorte == portefiche::Action::Sorte::Touche && a.nom.contains(u(" de quitte ")))
            continue;
        remet();
        QPointer<directio> f = ouvre();
        ASSERT_TRUE(f);
        tapeSurLeDeuxieme(f);
        if (valeur_)
            tapeDepartementRefuse(f);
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
        EXPECT_FALSE(transcript.contains(u("pas encore disponible"))) << "a form the door loads is missing";
        const QMap<QString, QString> p = prenoms();
        EXPECT_EQ(p.value(u("BERNARD")), u("Léa"));
        EXPECT_EQ(p.value(u("MARTIN")), u("Paul"));
        if (p.value(u("DUPONT")) == u("Marie-Anne")) {
            EXPECT_FALSE(valeur_) << "written beside a refused département: " << transcript.toStdString();
            ui::Forms::clear();
            continue;
        }
        // Not written: dropped only on the user's own answer; else the card is still shown on that
        // pupil with what was typed, the box at fault within reach. A form the door loaded in the
        // card's place (the field chooser) is no way around that.
        if (!portier.reponses().questionPosee || (f && f->isVisible())) {
            EXPECT_TRUE(f && f->isVisible() && f->Data1->Recordset()) << transcript.toStdString();
            if (f && f->isVisible() && !portier.reponses().questionPosee) {
                EXPECT_TRUE(f->prenom->isVisible() || f->departement->isVisible()) << "the card shown";
                EXPECT_EQ(f->nom->text(), u("DUPONT")) << transcript.toStdString();
                EXPECT_EQ(f->prenom->text(), u("Marie-Anne")) << transcript.toStdString();
                EXPECT_TRUE(f->Data1->DataChanged()) << transcript.toStdString();
                if (valeur_) {
                    EXPECT_EQ(f->departement->text(), u("2A")) << transcript.toStdString();
                    EXPECT_TRUE(portefiche::atteignable(f->departement)) << transcript.toStdString();
                }
            }
        }
        ui::Forms::clear();
    }
    EXPECT_GT(pressees, 15);
}

INSTANTIATE_TEST_SUITE_P(LesDeuxProgrammes, PorteFiche, ::testing::Combine(::testing::Bool(), ::testing::Values(0, 1, 2)),
                         [](const ::testing::TestParamInfo<std::tuple<bool, int>>& i) {
                             const int issue = std::get<1>(i.param);
                             return std::string(std::get<0>(i.param) ? "enrolpad" : "perlin2001")
                                 + (issue == 0 ? "_acceptee" : issue == 1 ? "_refusee" : "_valeur_refusee");
                         });

// F4 with "-Anne" typed on the second pupil: written on him, or refused as another program changed
// him meanwhile; either way the card stays on him, the focus where it was, nothing selected, so
// that what is typed next goes on his first name and never replaces another pupil's text.
TEST_P(PorteFiche, F4KeepsThePupilShownAndTheTyping)
{
    if (valeur_)
        GTEST_SKIP() << "a refused département is played by the table of the card's doors";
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
    if (valeur_)
        GTEST_SKIP() << "a refused département is played by the table of the card's doors";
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

namespace {

// A refused act of the card - « Valider », « Radier », « Réinscrire » - refused for a
// département that is no number ("2A", then mended to "29") or as another program changed the pupil
// meanwhile, on the roll or in the struck-off view (F7).
enum class Refus { Valeur, Ailleurs };

struct Acte {
    const char* nom;
    bool radies; // pressed in the struck-off view, else on the roll
    std::function<QPushButton*(directio&)> bouton;
};

const Acte Actes[] = {
    {"Valider", false, [](directio& f) { return f.Confirmer; }},
    {"Valider_radie", true, [](directio& f) { return f.Confirmer; }},
    {"Radier", false, [](directio& f) { return f.Radier; }},
    {"Reinscrire", true, [](directio& f) { return f.Deradie2; }},
};

class PorteApresRefus : public CarteEleves, public ::testing::WithParamInterface<std::tuple<bool, int, Refus>> {
protected:
    void SetUp() override
    {
        FormulaireEleves::SetUp();
        acte_ = &Actes[std::get<1>(GetParam())];
        radies_ = acte_->radies;
        refus_ = std::get<2>(GetParam());
        installe(std::get<0>(GetParam()));
    }

    // The whole pupils' table, each value with its type, row after row.
    QString fichier()
    {
        auto rs = base_->openRecordset(u("select * from eleves order by Nom, Prénom"));
        QStringList lignes;
        for (; !rs->isEOF(); rs->MoveNext()) {
            QStringList l;
            for (const QString& c : rs->fieldNames()) {
                const QVariant v = rs->value(c);
                l << c + u("=") + (v.isNull() ? u("Null") : QString::fromLatin1(v.typeName()) + u(":") + v.toString());
            }
            lignes << l.join(u("|"));
        }
        return lignes.join(u("\n"));
    }

    // The card on DUPONT as the door finds it: "-Anne" typed on his first name, with "29" in his
    // département (Valeur) or the other program's place of birth shown (Ailleurs). With an act, that
    // act first refused, then the box mended or the typing gone back to; without, as a user who never
    // pressed it leaves the card.
    QPointer<directio> carte(const Acte* acte)
    {
        remet();
        if (radies_)
            base_->execute(u("UPDATE eleves SET Sélection = 2 WHERE Nom <> 'MARTIN'"));
        if (refus_ == Refus::Ailleurs && !acte)
            changeLieu();
        QPointer<directio> f = ouvre();
        if (!f)
            return nullptr;
        if (radies_)
            f->radies->trigger();
        tapeSurLeDeuxieme(f);
        if (!acte) {
            if (refus_ == Refus::Valeur)
                tapeDepartement(f, u("29"));
            return f;
        }
        QPushButton* b = acte->bouton(*f);
        if (!b || !b->isVisible())
            return nullptr;
        if (refus_ == Refus::Valeur)
            tapeDepartement(f);
        else
            changeLieu();
        const QString avant = fichier();
        // The boxes of this act only (a door's Portier answers the next ones).
        ui::ScopedScriptedDialogs boites;
        boites->answer(ui::vbOK);
        b->click();
        QCoreApplication::processEvents();
        EXPECT_TRUE(boites->unused().isEmpty() && boites->errors().isEmpty())
            << "the act was not refused: " << boites->transcript().join(u("\n")).toStdString();
        EXPECT_EQ(fichier(), avant) << "a refused act wrote";
        EXPECT_EQ(f->nom->text(), u("DUPONT"));
        EXPECT_EQ(f->prenom->text(), u("Marie-Anne")) << "the typing kept";
        if (refus_ == Refus::Valeur) {
            tapeDepartement(f, u("29"));
        } else {
            clavier::focus(f->prenom);
            clavier::touche(Qt::Key_End);
        }
        return f;
    }

    const Acte* acte_ = nullptr;
    bool radies_ = false;
    Refus refus_ = Refus::Valeur;
};

} // namespace

// Whatever door of the card is pressed next, the school's file is afterwards, byte for byte, what the
// same door leaves after the same typing with no refused act before it: nothing the act prepared (the
// defaults of a validation, the standing, an edit) is done by a later key.
TEST_P(PorteApresRefus, ARefusedActIsForgottenByEveryDoor)
{
    QList<portefiche::Action> portes;
    {
        QPointer<directio> f = carte(nullptr);
        ASSERT_TRUE(f);
        portes = portefiche::actionsDe(f);
        ui::Forms::clear();
    }
    int comparees = 0;
    for (const portefiche::Action& porte : portes) {
        SCOPED_TRACE(porte.nom.toStdString());
        // A menu item's key runs the handler its menu row runs (the table of the card's doors
        // presses both).
        if (porte.sorte == portefiche::Action::Sorte::Touche && porte.rang >= 0)
            continue;
        // The door pressed, as a user does, every box answered by default.
        const auto passe = [&](const Acte* acte, bool& pressee, QString* avant = nullptr) {
            QPointer<directio> f = carte(acte);
            if (!f)
                return QString();
            if (avant)
                *avant = fichier();
            // The same door of this card: an act may have added widgets of its own (a calendar).
            portefiche::Action ici = porte;
            if (acte)
                for (const portefiche::Action& a : portefiche::actionsDe(f))
                    if (a.sorte == porte.sorte && a.nom == porte.nom)
                        ici = a;
            portefiche::Portier portier;
            pressee = true;
            try {
                pressee = portefiche::presse(f, ici);
            } catch (const plat::ProgramEnded&) {
                // enrolpad is nothing but this card: leaving it ends the program.
            }
            const QString apres = fichier();
            ui::Forms::clear();
            return apres;
        };
        bool pressee = false;
        QString avant;
        const QString attendu = passe(nullptr, pressee, &avant);
        // Only a door that writes the typing writes at all (it passes the card's gate, where the
        // refused act's leftovers would go too): one hidden, disabled or that writes nothing here
        // is not played again.
        if (!pressee || attendu == avant)
            continue;
        bool aussi = false;
        const QString apres = passe(acte_, aussi);
        if (HasFailure())
            return;
        EXPECT_TRUE(aussi) << "the door is no longer offered";
        EXPECT_EQ(apres, attendu);
        ++comparees;
    }
    EXPECT_GT(comparees, 15);
}

// Each act where its program and view offer it, refused for the département typed or as the pupil
// changed meanwhile.
INSTANTIATE_TEST_SUITE_P(
    LesDeuxProgrammes, PorteApresRefus,
    ::testing::Values(std::tuple{false, 0, Refus::Valeur}, std::tuple{false, 0, Refus::Ailleurs},
                      std::tuple{false, 1, Refus::Valeur}, std::tuple{false, 1, Refus::Ailleurs},
                      std::tuple{false, 2, Refus::Valeur}, std::tuple{false, 2, Refus::Ailleurs},
                      std::tuple{false, 3, Refus::Valeur}, std::tuple{false, 3, Refus::Ailleurs},
                      std::tuple{true, 0, Refus::Valeur}, std::tuple{true, 0, Refus::Ailleurs}),
    [](const ::testing::TestParamInfo<std::tuple<bool, int, Refus>>& i) {
        return std::string(std::get<0>(i.param) ? "enrolpad_" : "perlin2001_") + Actes[std::get<1>(i.param)].nom
            + (std::get<2>(i.param) == Refus::Valeur ? "_valeur_refusee" : "_changee_ailleurs");
    });
