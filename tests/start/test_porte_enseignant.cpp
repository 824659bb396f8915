// The teacher panel of the start module, the second teacher opened and changed: every menu item
// and button of the window pressed in turn. Afterwards the change is stored on that teacher, or
// the panel is still open with it, or a question was asked and answered; never dropped in
// silence, never on the other teacher.
#include "kernel/globals.h"
#include "platform/process.h"
#include "settings/enseignants.h"
#include "settings/listesfichiers.h"
#include "settings/ongletclasses.h"
#include "settings/panneauensei.h"
#include "start/depart.h"
#include "support/clavier.h"
#include "support/portefiche.h"
#include "support/testroot.h"
#include "ui/dialogs.h"
#include "ui/forms.h"
#include "ui/uitest.h"
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QListWidget>
#include <QPointer>
#include <QPushButton>
#include <gtest/gtest.h>
#include <array>
#include <memory>

namespace {

const QString Donnees = QStringLiteral("C:\\Perlinor\\datas\\");

void remet(const TestRoot& root)
{
    QFile::remove(root.native(FichierEnseignants()));
    std::array<bool, 25> coches{};
    const VerrouEnseignants verrou(Donnees);
    ASSERT_TRUE(EcritEnseignant(verrou, NouvelEnseignant, {},
                                FicheEnseignant::saisie(QStringLiteral("MARTIN"), QStringLiteral("Paul"),
                                                        QStringLiteral("CP"), coches)));
    ASSERT_TRUE(EcritEnseignant(verrou, NouvelEnseignant, {},
                                FicheEnseignant::saisie(QStringLiteral("DURAND"), QStringLiteral("Léa"),
                                                        QStringLiteral("CE1"), coches)));
}

// The second teacher opened in the panel, "-Anne" typed at the end of the first name.
void ouvreEtTape(Depart& d)
{
    d.Classes->RemplitListEns();
    d.Classes->ListEns->setCurrentRow(1);
    d.Classes->ModifEns_Click();
    clavier::focus(d.PanneauEnsei->PrenomEns);
    clavier::touche(Qt::Key_End);
    clavier::tape(QStringLiteral("-Anne"));
}

} // namespace

TEST(PorteEnseignant, NoActionOfTheWindowDropsOrMovesWhatIsTypedInTheTeacherPanel)
{
    ensureApp();
    TestRoot root;
    QDir().mkpath(root.native(QStringLiteral("C:\\Perlinor\\datas")));
    DossierDonnees = Donnees;
    EtatApplication() = QStringLiteral("N");
    remet(root);
    const QStringList avant = LignesEnseignants(FichierEnseignants());
    const QStringList modifie{avant[0], QStringLiteral("DURAND Léa-Anne CE1")};

    QList<portefiche::Action> actions;
    {
        ui::ScopedScriptedDialogs boites;
        Depart d;
        d.show();
        ouvreEtTape(d);
        actions = portefiche::actionsDe(&d);
    }
    ASSERT_GT(actions.size(), 10);
    int pressees = 0, demandees = 0;
    for (const portefiche::Action& a : actions) {
        SCOPED_TRACE(a.nom.toStdString());
        remet(root);
        auto boites = std::make_unique<ui::ScopedScriptedDialogs>();
        auto d = std::make_unique<Depart>();
        d->show();
        ouvreEtTape(*d);
        ASSERT_TRUE(d->PanneauEnsei->isVisible());
        ASSERT_EQ(d->PanneauEnsei->PrenomEns->text(), QStringLiteral("Léa-Anne"));
        boites.reset();
        bool pressee = true;
        bool questionPosee = false;
        QString transcript;
        {
            portefiche::Portier portier;
            try {
                pressee = portefiche::presse(d.get(), a);
            } catch (const plat::ProgramEnded&) {
            }
            questionPosee = portier.reponses().questionPosee;
            transcript = portier.reponses().transcript.join(QStringLiteral("\n"));
        }
        const ui::ScopedScriptedDialogs ensuite;
        if (!pressee)
            continue;
        ++pressees;
        const QStringList apres = LignesEnseignants(FichierEnseignants());
        if (apres == modifie)
            continue; // stored on its own teacher
        EXPECT_EQ(apres, avant) << transcript.toStdString();
        if (d->PanneauEnsei->isVisible() && d->PanneauEnsei->PrenomEns->text() == QStringLiteral("Léa-Anne")) {
            if (questionPosee)
                ++demandees;
            continue;
        }
        EXPECT_TRUE(questionPosee) << "dropped in silence\n" << transcript.toStdString();
    }
    EXPECT_GT(pressees, 3);
    EXPECT_GE(demandees, 1) << "Annuler asks";
}
