// The teacher panel of the start module, a teacher opened and changed while another program
// changes that teacher: the save refused leaves the panel open with what was typed, the list
// behind it as it now is; nothing is written over the other program's teacher. The teacher
// opened is the one the list showed, wherever the other program moved him.
#include "kernel/globals.h"
#include "settings/enseignants.h"
#include "settings/listesfichiers.h"
#include "settings/ongletclasses.h"
#include "settings/panneauensei.h"
#include "start/depart.h"
#include "support/clavier.h"
#include "support/testroot.h"
#include "ui/dialogs.h"
#include "ui/uitest.h"
#include <QDir>
#include <QLineEdit>
#include <QComboBox>
#include <QListWidget>
#include <QPushButton>
#include <gtest/gtest.h>
#include <array>

TEST(PanneauEnseignantRefus, ASaveRefusedKeepsThePanelOpenWithWhatWasTyped)
{
    ensureApp();
    TestRoot root;
    const QString donnees = QStringLiteral("C:\\Perlinor\\datas\\");
    QDir().mkpath(root.native(QStringLiteral("C:\\Perlinor\\datas")));
    DossierDonnees = donnees;
    EtatApplication() = QStringLiteral("N");
    std::array<bool, 25> coches{};
    const auto fiche = [&](const char* nom, const char* prenom) {
        return FicheEnseignant::saisie(QString::fromUtf8(nom), QString::fromUtf8(prenom), QStringLiteral("CP"), coches);
    };
    {
        const VerrouEnseignants verrou(donnees);
        ASSERT_TRUE(EcritEnseignant(verrou, NouvelEnseignant, {}, fiche("MARTIN", "Paul")));
        ASSERT_TRUE(EcritEnseignant(verrou, NouvelEnseignant, {}, fiche("DURAND", "Léa")));
    }
    ui::ScopedScriptedDialogs boites;
    Depart d;
    d.show();
    d.Classes->RemplitListEns();
    d.Classes->ListEns->setCurrentRow(1);
    d.Classes->ModifEns_Click();
    ASSERT_TRUE(d.PanneauEnsei->isVisible());
    clavier::focus(d.PanneauEnsei->PrenomEns);
    clavier::touche(Qt::Key_End);
    clavier::tape(QStringLiteral("-Anne"));

    // Meanwhile the other program renames that teacher.
    {
        const VerrouEnseignants verrou(donnees);
        ASSERT_TRUE(EcritEnseignant(verrou, 2, LitEnseignant(FichierEnseignants(), 2), fiche("DURAND", "Lou")));
    }
    boites->answer(ui::vbOK);
    d.PanneauEnsei->Sauver_->click();
    EXPECT_EQ(boites->transcript().size(), 1);
    EXPECT_TRUE(d.PanneauEnsei->isVisible()) << "the panel stays open";
    EXPECT_EQ(d.PanneauEnsei->PrenomEns->text(), QStringLiteral("Léa-Anne"));
    EXPECT_EQ(LignesEnseignants(FichierEnseignants()),
              QStringList({QStringLiteral("MARTIN Paul CP"), QStringLiteral("DURAND Lou CP")}));
    EXPECT_EQ(d.Classes->ListEns->item(1)->text(), QStringLiteral("DURAND Lou CP")) << "the list as it now is";
}

// A selects LEROY; the other program deletes DURAND, the teacher before him (or adds one sorting
// first): "Modifier" opens LEROY, and the class typed is saved on LEROY, never on MOREAU.
TEST(PanneauEnseignantRefus, ModifierOpensTheTeacherShownWhateverAnotherProgramDid)
{
    ensureApp();
    const QString donnees = QStringLiteral("C:\\Perlinor\\datas\\");
    std::array<bool, 25> coches{};
    const auto fiche = [&](const char* nom, const char* classe) {
        return FicheEnseignant::saisie(QString::fromUtf8(nom), QStringLiteral("Paul"), QString::fromUtf8(classe),
                                       coches);
    };
    const struct {
        const char* nom;
        bool supprime; // DURAND deleted, else ABEL written first
    } cas[] = {{"the teacher before deleted", true}, {"a teacher added first", false}};
    for (const auto& c : cas) {
        SCOPED_TRACE(c.nom);
        TestRoot root;
        QDir().mkpath(root.native(QStringLiteral("C:\\Perlinor\\datas")));
        DossierDonnees = donnees;
        EtatApplication() = QStringLiteral("N");
        {
            const VerrouEnseignants verrou(donnees);
            for (const char* nom : {"DURAND", "LEROY", "MOREAU"})
                ASSERT_TRUE(EcritEnseignant(verrou, NouvelEnseignant, {}, fiche(nom, "CP")));
        }
        ui::ScopedScriptedDialogs boites;
        Depart d;
        d.show();
        d.Classes->RemplitListEns();
        d.Classes->ListEns->setCurrentRow(1);
        ASSERT_TRUE(d.Classes->ListEns->item(1)->text().startsWith(QStringLiteral("LEROY")));
        if (c.supprime) {
            const VerrouEnseignants verrou(donnees);
            ASSERT_TRUE(SupprimeEnseignant(verrou, LigneSurListe(LignesEnseignants(FichierEnseignants()), 0),
                                           QStringLiteral("DURAND Paul CP")));
        } else {
            QByteArray tout = fiche("ABEL", "CP").write();
            for (int n = 1; n <= 3; ++n)
                tout += LitEnseignant(FichierEnseignants(), n).write();
            root.writeFile(donnees + QStringLiteral("listens2.ini"), tout);
        }
        d.Classes->ModifEns_Click();
        ASSERT_TRUE(d.PanneauEnsei->isVisible());
        EXPECT_EQ(d.PanneauEnsei->NomEns->text(), QStringLiteral("LEROY"));
        d.PanneauEnsei->NomClasse->setCurrentText(QStringLiteral("CM2"));
        d.PanneauEnsei->Sauver_->click();
        EXPECT_TRUE(boites->transcript().isEmpty()) << boites->transcript().join(u'\n').toStdString();
        const QStringList lignes = LignesEnseignants(FichierEnseignants());
        EXPECT_TRUE(lignes.contains(QStringLiteral("LEROY Paul CM2"))) << lignes.join(u'|').toStdString();
        EXPECT_TRUE(lignes.contains(QStringLiteral("MOREAU Paul CP"))) << lignes.join(u'|').toStdString();
    }
}
