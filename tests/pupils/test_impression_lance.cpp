// The print launch from the print frame: the sheets of the selection or of the ticked pupils in
// either form, handed to the word processor; the printed list of "Liste en &colonnes"; an empty
// selection; a document or a start that fails; the panel of the display mode given back.
#include "formfixture.h"
#include "impressionfixture.h"
#include "kernel/document.h"
#include "platform/files.h"
#include "pupils/printing/fiches.h"
#include "pupils/printing/impressionfiches.h"
#include "pupils/record/cadreimpression.h"
#include "settings/fieldchoice.h"
#include "settings/paramt.h"
#include "support/rtfcheck.h"
#include "ui/controls.h"
#include "ui/datacontrol.h"
#include <QAction>
#include <QFile>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>

namespace {

// Each test starts with three pupils in the base, ALBERT, BRUN and CLEMENT, and the form loaded on
// them. It then drives the form's print actions and the frame's buttons, and judges the result by
// the files in the data folder, the recorded program starts and the transcript of the boxes. f and
// c are set by SetUp and are null until then.
class Lancement : public FormulaireEleves {
protected:
    void SetUp() override
    {
        FormulaireEleves::SetUp();
        ClauseSelection.clear();
        ecoleComplete();
        ajoutePlein(*base_, "ALBERT", "Anne");
        ajouteVide(*base_, "BRUN", "Bob");
        ajoutePlein(*base_, "CLEMENT", "Zoé");
        // The fixture's own connection is closed and released before the form is loaded. base_ is
        // null from here on, so a test must not use it; fiches() opens a connection of its own.
        base_->close();
        base_.reset();
        f = charge();
        // A failure here ends SetUp with c still null; the test's body is then not run.
        ASSERT_TRUE(f);
        // Drops what loading put in the transcript, so that the positions the tests check count
        // from the print itself.
        boites_->clear();
        c = f->CadreImpression;
    }
    // The sheets of these pupils as the sheet writers make them, in one document.
    QByteArray fiches(const QStringList& noms, FormeImpression forme) const
    {
        auto base = db::Database::open(Donnees + QStringLiteral("eleves2000.mdb"));
        QByteArray b;
        for (const QString& nom : noms) {
            auto rs = base->openRecordset(QStringLiteral("select * from eleves where Nom = ?"), {nom});
            // Reads the current record through a reference to rs, so it may not be kept beyond
            // this turn of the loop.
            const LectureFiche eleve([&rs](const QString& champ) { return rs->value(champ); });
            if (forme == FormeImpression::Texte) {
                b += feuilleTexte(eleve);
                continue;
            }
            // The break goes before a sheet, and only if one is already there; neither the first
            // sheet nor the last gets a stray one.
            if (!b.isEmpty())
                b += lignesAnsi({DocumentRtf::Saut()});
            b += feuilleRtf(eleve);
        }
        base->close();
        if (forme == FormeImpression::Rtf)
            return lignesAnsi(DocumentRtf::EnteteStandard()) + b + lignesAnsi({DocumentRtf::QueueStandard()});
        return b;
    }
    QByteArray document(const char* nom) const { return root_.readFile(Donnees + QString::fromUtf8(nom)); }
    bool existe(const char* nom) const { return QFile::exists(root_.native(Donnees + QString::fromUtf8(nom))); }
    // The program's start with the full path of the document, then the keys sent to it. The order
    // counts, since the tests compare the whole list.
    QStringList lance(const char* document) const
    {
        return {u8s("START C:\\WINDOWS\\WRITE.EXE | C:\\Perlinor\\datas\\") + u8s(document), u8s("SENDKEYS P")};
    }

    directio* f = nullptr;
    CadreImpression* c = nullptr;
};

TEST_F(Lancement, SheetsOfTheSelectionInRtfThenTheRecordForm)
{
    // A text document left by an earlier print; printing in RTF must remove it.
    root_.writeFile(Donnees + QStringLiteral("~liste.txt"), "ancien");
    f->impform->trigger();
    // Answers are queued before the click, because the box is shown and answered inside it. Yes
    // asks for RTF, No for plain text.
    boites_->answer(ui::vbYes);
    c->B_Imprimer->click();
    EXPECT_EQ(document("~liste.rtf"), fiches({u8s("ALBERT"), u8s("BRUN"), u8s("CLEMENT")}, FormeImpression::Rtf));
    EXPECT_TRUE(RtfBienForme(document("~liste.rtf")));
    EXPECT_FALSE(existe("~liste.txt"));
    EXPECT_EQ(root_.processes().lines(), lance("~liste.rtf"));
    EXPECT_EQ(f->ModeImpression, 0);
    EXPECT_TRUE(c->isHidden());
    EXPECT_FALSE(c->isEnabled());
    EXPECT_TRUE(f->RensGen->isVisible());
    EXPECT_TRUE(f->ListeDesEleves2->isHidden());
    EXPECT_EQ(f->nom->text(), u8s("ALBERT"));
}

TEST_F(Lancement, TickedPupilsInTextByADoubleClickFromTheList)
{
    f->PasseEnModeListe();
    f->impform->trigger();
    EXPECT_TRUE(f->ListeDesEleves2->isHidden());
    c->B_Selmanuelle->click();
    // Items follow the order of the names from 0: ALBERT and CLEMENT are ticked, BRUN at 1 is left
    // out.
    c->B_Liste->item(0)->setSelected(true);
    c->B_Liste->item(2)->setSelected(true);
    boites_->answer(ui::vbNo);
    // The double click alone starts the print; B_Imprimer is not clicked in this test.
    emit c->B_Liste->itemDoubleClicked(c->B_Liste->item(2));
    EXPECT_EQ(document("~liste.txt"), fiches({u8s("ALBERT"), u8s("CLEMENT")}, FormeImpression::Texte));
    EXPECT_FALSE(existe("~liste.rtf"));
    EXPECT_EQ(root_.processes().lines(), lance("~liste.txt"));
    // Printing sheets empties and hides the list of ticks, yet the manual mode itself stays on.
    EXPECT_EQ(c->B_Liste->count(), 0);
    EXPECT_TRUE(c->B_Liste->isHidden());
    EXPECT_EQ(SelectionManuelle, 1);
    EXPECT_TRUE(c->isHidden());
    // The print was asked from the list, so the list comes back and not the record form.
    EXPECT_TRUE(f->ListeDesEleves2->isVisible());
    EXPECT_TRUE(f->RensGen->isHidden());
}

TEST_F(Lancement, NothingTickedInTextHandsOverAnEmptyDocument)
{
    f->impform->trigger();
    c->B_Selmanuelle->click();
    boites_->answer(ui::vbNo);
    c->B_Imprimer->click();
    // Existence is checked apart from the content, so that a document that was not written cannot
    // pass for an empty one.
    EXPECT_TRUE(existe("~liste.txt"));
    EXPECT_EQ(document("~liste.txt"), QByteArray());
    EXPECT_EQ(root_.processes().lines(), lance("~liste.txt"));
}

TEST_F(Lancement, AnEmptySelectionPrintsNothing)
{
    // The sheets first, then the printed list: both must stop with the same message before a
    // document is written.
    for (const bool liste : {false, true}) {
        boites_->clear();
        f->Data1->setRecordSource(QStringLiteral("select * from eleves where Nom = 'ZZZ'"));
        f->Data1->Refresh();
        (liste ? f->impcolonnes : f->impform)->trigger();
        boites_->answer(ui::vbOK);
        c->B_Imprimer->click();
        EXPECT_EQ(boites_->transcript(),
                  QStringList{u8s("MSGBOX Perlinor - Impression | Aucune fiche n'est sélectionnée : il n'y a rien à "
                                  "imprimer. -> ok")});
        EXPECT_TRUE(root_.processes().lines().isEmpty());
        EXPECT_FALSE(existe("~liste.rtf"));
        EXPECT_FALSE(existe("~liste.txt"));
        EXPECT_TRUE(c->isHidden());
        EXPECT_EQ(f->ModeImpression, 0);
    }
}

TEST_F(Lancement, ADocumentThatCannotBeWrittenIsNotHandedOver)
{
    // Writing a file beneath this name makes ~liste.rtf a folder, so the document cannot be
    // created.
    root_.writeFile(Donnees + QStringLiteral("~liste.rtf\\x"), "x");
    f->impform->trigger();
    boites_->answer(ui::vbYes);
    // The second answer closes the error box; the first chose the form.
    boites_->answer(ui::vbOK);
    c->B_Imprimer->click();
    ASSERT_EQ(boites_->transcript().size(), 2);
    EXPECT_TRUE(boites_->transcript().at(1).startsWith(u8s("MSGBOX Perlinor - Impression | Erreur n° ")));
    EXPECT_TRUE(root_.processes().lines().isEmpty());
    EXPECT_TRUE(c->isHidden());
    EXPECT_TRUE(f->RensGen->isVisible());
}

TEST_F(Lancement, AWordProcessorThatCannotStart)
{
    root_.processes().refuse(QStringLiteral("C:\\WINDOWS\\WRITE.EXE"));
    f->impform->trigger();
    boites_->answer(ui::vbNo);
    boites_->answer(ui::vbOK);
    c->B_Imprimer->click();
    ASSERT_EQ(boites_->transcript().size(), 2);
    EXPECT_TRUE(boites_->transcript().at(1).startsWith(u8s("MSGBOX Perlinor - Impression | Erreur n° 53 (")));
    // The document is written before the program is started, so it remains when the start fails.
    EXPECT_TRUE(existe("~liste.txt"));
    EXPECT_TRUE(c->isHidden());
    EXPECT_TRUE(f->RensGen->isVisible());
}

TEST_F(Lancement, PrintedListOfTheColumnsOfImpress1)
{
    // A marker in each entry, to show below which ones the print loads: entry 1 becomes 0, entry 0
    // keeps its 7.
    ChampsChoisis.fill(7);
    f->impcolonnes->trigger();
    EXPECT_EQ(f->ModeImpression, 2);
    EXPECT_TRUE(c->isVisible());
    EXPECT_EQ(c->B_Imprimer->text(), u8s("Impression dans Write"));
    c->B_Imprimer->click();
    // A missing impress1.ini is made choosing nothing: one empty line per pupil.
    EXPECT_EQ(LitTableChamps(FichierImpress1()), TableChamps{});
    EXPECT_EQ(document("~liste.txt"), QByteArray("\r\n\r\n\r\n"));
    EXPECT_EQ(ChampsChoisis[0], 7);
    EXPECT_EQ(ChampsChoisis[1], 0);
    EXPECT_EQ(root_.processes().lines(), lance("~liste.txt"));
    EXPECT_EQ(f->ModeImpression, 0);
    EXPECT_TRUE(c->isHidden());
    EXPECT_TRUE(f->RensGen->isVisible());

    TableChamps t;
    t[champ::Ordre] = 1;
    t[champ::Nom] = 1;
    t[champ::Prenom] = 1;
    EcritTableChamps(VerrouChamps(DossierDonnees), "impress1.ini", t);
    root_.processes().clear();
    f->impcolonnes->trigger();
    c->B_Selmanuelle->click();
    // Item 1 is BRUN, the only line expected.
    c->B_Liste->item(1)->setSelected(true);
    c->B_Imprimer->click();
    // Each column is filled with blanks and closed by a tab, the last one included: 1 + 9 makes 10
    // for the number, 4 + 26 and 3 + 27 make 30 for the names.
    EXPECT_EQ(QString::fromLatin1(document("~liste.txt")),
              QStringLiteral("3") + QString(9, u' ') + QStringLiteral("\tBRUN") + QString(26, u' ')
                  + QStringLiteral("\tBob") + QString(27, u' ') + QStringLiteral("\t\r\n"));
    EXPECT_EQ(root_.processes().lines(), lance("~liste.txt"));
    // The list leaves the ticks as they were.
    EXPECT_EQ(c->B_Liste->count(), 3);
    EXPECT_EQ(SelectionManuelle, 1);
}

TEST_F(Lancement, PrintedListErrors)
{
    // A program that does not exist: the list's own message.
    root_.processes().refuse(QStringLiteral("C:\\WINDOWS\\WRITE.EXE"));
    f->impcolonnes->trigger();
    boites_->answer(ui::vbOK);
    c->B_Imprimer->click();
    EXPECT_EQ(
        boites_->transcript(),
        QStringList{u8s("MSGBOX PERLINOR | Retournez à l'application servant à imprimer -comme Write - "
                        "(Alt+Echap plusieurs fois)\\net fermez-le (Alt+F4) pour\\npour pouvoir continuer... -> ok")});
    EXPECT_TRUE(c->isHidden());
    // logicimp.ini without its line of keys: nothing starts, the print error message.
    boites_->clear();
    // This program is not the one refused above, so error 62 comes from the missing second line,
    // which is read before the start.
    root_.writeFile(Donnees + QStringLiteral("logicimp.ini"), "C:\\Outils\\Write.exe\r\n");
    f->impcolonnes->trigger();
    boites_->answer(ui::vbOK);
    c->B_Imprimer->click();
    ASSERT_EQ(boites_->transcript().size(), 1);
    EXPECT_TRUE(boites_->transcript().first().startsWith(u8s("MSGBOX Perlinor - Impression | Erreur n° 62 (")));
    EXPECT_TRUE(root_.processes().lines().isEmpty());
    EXPECT_EQ(f->ModeImpression, 0);
    EXPECT_TRUE(f->RensGen->isVisible());
}

TEST_F(Lancement, ChooserOfThePrintedListsColumns)
{
    EnregistreFormulaireParamt();
    f->chimpress->trigger();
    EXPECT_EQ(ModeOuvertureChamps, 3);
    EXPECT_EQ(ModeSauvegardeChamps, 3);
    // Opening the chooser is enough to make impress1.ini, before a choice is saved.
    EXPECT_TRUE(plat::fileExists(FichierImpress1()));
}

} // namespace
