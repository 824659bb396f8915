// The teacher panel of the start module, a teacher opened and changed while another program
// changes that teacher: the save refused says his record as it now is (or that he is gone) and
// asks whether to write what was typed over it (or add him); "Non" leaves the panel open with
// the typing and the list as it now is, and the next "Sauver" applies it. The teacher opened is
// the one the list showed, wherever the other program moved him.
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

TEST(PanneauEnseignantRefus, ASaveRefusedShowsTheOtherProgramsTeacherAndKeepsWhatWasTypedToApply)
{
    ensureApp();
    const QString donnees = QStringLiteral("C:\\Perlinor\\datas\\");
    std::array<bool, 25> coches{};
    const auto fiche = [&](const char* nom, const char* prenom, const char* classe = "CP") {
        return FicheEnseignant::saisie(QString::fromUtf8(nom), QString::fromUtf8(prenom), QString::fromUtf8(classe),
                                       coches);
    };
    // What the other program does to DURAND Léa, opened here with "-Anne" typed; the answer to the
    // question then; the list afterwards, the second "Sauver" pressed when the panel stayed.
    const struct {
        const char* cas;
        int autre; // 0 first name changed, 1 class changed and moved to the end, 2 removed
        int reponse;
        const char* question;
        QStringList apres;
    } cas[] = {
        {"renamed, kept", 0, ui::vbNo, "Il est maintenant : « DURAND Lou CP »",
         {QStringLiteral("MARTIN Paul CP"), QStringLiteral("DURAND Léa-Anne CP")}},
        {"renamed, replaced", 0, ui::vbYes, "Il est maintenant : « DURAND Lou CP »",
         {QStringLiteral("MARTIN Paul CP"), QStringLiteral("DURAND Léa-Anne CP")}},
        {"moved", 1, ui::vbYes, "Il est maintenant : « DURAND Léa CE2 »",
         {QStringLiteral("MARTIN Paul CP"), QStringLiteral("ABEL Jo CP"), QStringLiteral("DURAND Léa-Anne CP")}},
        {"removed, added", 2, ui::vbYes, "« DURAND Léa CP » n'est plus dans la liste",
         {QStringLiteral("MARTIN Paul CP"), QStringLiteral("DURAND Léa-Anne CP")}},
        {"removed, kept", 2, ui::vbNo, "« DURAND Léa CP » n'est plus dans la liste",
         {QStringLiteral("MARTIN Paul CP"), QStringLiteral("DURAND Léa-Anne CP")}},
    };
    for (const auto& c : cas) {
        SCOPED_TRACE(c.cas);
        TestRoot root;
        QDir().mkpath(root.native(QStringLiteral("C:\\Perlinor\\datas")));
        DossierDonnees = donnees;
        EtatApplication() = QStringLiteral("N");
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

        {
            const VerrouEnseignants verrou(donnees);
            const LigneMontree deux = LigneSurListe(LignesEnseignants(FichierEnseignants()), 1);
            if (c.autre == 0) {
                ASSERT_TRUE(EcritEnseignant(verrou, deux, LitEnseignant(FichierEnseignants(), 2), fiche("DURAND", "Lou")));
            } else {
                ASSERT_TRUE(SupprimeEnseignant(verrou, deux, QStringLiteral("DURAND Léa CP")));
                if (c.autre == 1) {
                    ASSERT_TRUE(EcritEnseignant(verrou, NouvelEnseignant, {}, fiche("ABEL", "Jo")));
                    ASSERT_TRUE(EcritEnseignant(verrou, NouvelEnseignant, {}, fiche("DURAND", "Léa", "CE2")));
                }
            }
        }
        boites->answer(c.reponse);
        d.PanneauEnsei->Sauver_->click();
        ASSERT_EQ(boites->transcript().size(), 1);
        EXPECT_TRUE(boites->transcript()[0].startsWith(QStringLiteral("MSGBOX Enseignant modifié | Un autre programme a ")))
            << boites->transcript()[0].toStdString();
        EXPECT_TRUE(boites->transcript()[0].contains(QString::fromUtf8(c.question))) << boites->transcript()[0].toStdString();
        EXPECT_EQ(d.PanneauEnsei->isVisible(), c.reponse == ui::vbNo);
        if (c.reponse == ui::vbNo) {
            // Nothing written; the typing stays, and "Sauver" now applies it.
            EXPECT_EQ(d.PanneauEnsei->PrenomEns->text(), QStringLiteral("Léa-Anne"));
            EXPECT_NE(LignesEnseignants(FichierEnseignants()), c.apres);
            EXPECT_EQ(d.Classes->ListEns->count(), LignesEnseignants(FichierEnseignants()).size()) << "the list as it now is";
            d.PanneauEnsei->Sauver_->click();
            EXPECT_EQ(boites->transcript().size(), 1) << boites->transcript().join(u'\n').toStdString();
            EXPECT_FALSE(d.PanneauEnsei->isVisible());
        }
        EXPECT_EQ(LignesEnseignants(FichierEnseignants()), c.apres);
        QStringList liste;
        for (int i = 0; i < d.Classes->ListEns->count(); ++i)
            liste << d.Classes->ListEns->item(i)->text();
        EXPECT_EQ(liste, c.apres);
    }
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
