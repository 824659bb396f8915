// The notepad and the phone book by keyboard alone: Tab through the boxes, then "Valider", then the
// other buttons; the message and the address left by Tab with no tab stored; Enter on a button that
// drops the entry shown asks first.
#include "db/database.h"
#include "db/recordset.h"
#include "db/schema/schema.h"
#include "kernel/globals.h"
#include "support/baseessai.h"
#include "support/clavier.h"
#include "support/testroot.h"
#include "tools/certificats.h"
#include "tools/formulaires.h"
#include "tools/outils.h"
#include "ui/controls.h"
#include "ui/dialogs.h"
#include "ui/forms.h"
#include "ui/uitest.h"
#include <functional>
#include <QAction>
#include <QCheckBox>
#include <QDir>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QSignalSpy>
#include <QTest>
#include <QPushButton>
#include <QRadioButton>
#include <QTableWidget>
#include <gtest/gtest.h>

namespace {

const QString Donnees = QStringLiteral("C:\\Perlinor\\datas\\");

QString u(const char* s)
{
    return QString::fromUtf8(s);
}

class ClavierOutils : public ::testing::Test {
protected:
    void SetUp() override
    {
        ensureApp();
        DossierDonnees = Donnees;
        DossierProgramme = QStringLiteral("C:\\Perlinor\\");
        QDir().mkpath(root_.native(Donnees));
        auto base = BaseEssai(Donnees + QStringLiteral("BLOCAGEN.MDB"),
                                         db::schema::database(QStringLiteral("blocagen")));
        base->execute(u("INSERT INTO Agenda (nom, téléphone, adresse) VALUES ('ECOLE', '0549000000', 'RUE')"));
        base->close();
        EnregistreFormulairesOutils();
        f = ui::Forms::load<outils>(QStringLiteral("outils"));
        ASSERT_TRUE(f);
    }
    void TearDown() override
    {
        EXPECT_TRUE(boites_->errors().isEmpty()) << boites_->errors().join(u("\n")).toStdString();
        EXPECT_TRUE(boites_->unused().isEmpty()) << boites_->unused().join(u("\n")).toStdString();
        ui::Forms::clear();
    }
    static QStringList lignes(const QString& requete)
    {
        auto base = db::Database::open(Donnees + QStringLiteral("BLOCAGEN.MDB"));
        QStringList out;
        auto rs = base->openRecordset(requete);
        for (; !rs->isEOF(); rs->MoveNext()) {
            QStringList champs;
            for (const QString& nom : rs->fieldNames())
                champs << rs->value(nom).toString();
            out << champs.join(u("|"));
        }
        return out;
    }

    TestRoot root_{QDate(2026, 11, 16)};
    ui::ScopedScriptedDialogs boites_;
    outils* f = nullptr;
};

} // namespace

// A new note and a new phone-book entry typed with Tab between their boxes: Tab reaches "Valider"
// after the several-line box, and no tab is stored.
TEST_F(ClavierOutils, NewNoteAndEntryTypedWithTabsStoreWhatWasTyped)
{
    f->OuvreBlocNotes();
    clavier::focus(f->B_Ajouter);
    clavier::touche(Qt::Key_Return);
    ASSERT_TRUE(f->B_Date->hasFocus());
    clavier::tape(u("20/11/2026")); // over today's date proposed
    EXPECT_EQ(f->B_Date->text(), u("20/11/2026"));
    EXPECT_EQ(clavier::parcours(f->B_Date, 4),
              (QStringList{"B_Date", "B_Alarme", "B_Nom", "B_Valider", "B_Annuler"}));
    clavier::focus(f->B_Nom);
    clavier::tape(u("Boite de 12"));
    clavier::touche(Qt::Key_Tab);
    EXPECT_TRUE(f->B_Valider->hasFocus());
    clavier::touche(Qt::Key_Return);
    EXPECT_EQ(lignes(u("select nom from BLOCNOTES")), QStringList{u("Boite de 12")});

    f->B_Quitter_Click();
    f->OuvreAgenda();
    clavier::focus(f->T_Ajouter);
    clavier::touche(Qt::Key_Return);
    ASSERT_TRUE(f->NomTelep->hasFocus());
    EXPECT_EQ(clavier::parcours(f->NomTelep, 4),
              (QStringList{"NomTelep", "NumTelep", "T_Adresse", "T_Valider", "T_Annuler"}));
    clavier::focus(f->NomTelep);
    clavier::tape(u("MAIRIE"));
    clavier::touche(Qt::Key_Tab);
    clavier::tape(u("0549111111"));
    clavier::touche(Qt::Key_Tab);
    clavier::tape(u("RUE DES ECOLES"));
    clavier::touche(Qt::Key_Tab);
    clavier::tape(u("X"));
    EXPECT_TRUE(f->T_Valider->hasFocus());
    clavier::touche(Qt::Key_Return);
    EXPECT_EQ(lignes(u("select nom, téléphone, adresse from Agenda order by nom")),
              (QStringList{u("ECOLE|0549000000|RUE"), u("MAIRIE|0549111111|RUE DES ECOLES")}));
}

// Each panel of the module, from its first control: its boxes in reading order, its confirming
// button, then the others.
TEST_F(ClavierOutils, EachPanelTabsThroughItsBoxesThenItsButtons)
{
    const struct {
        ui::Panel* panneau;
        QStringList ordre;
    } cas[] = {
        {f->Choix, {"BStatistiques", "BElecteurs", "BCertificat", "blocnotes", "BRadiation", "BAPE", "BBulletins",
                    "Numtel", "Sortie_module"}},
        {f->CadreStat, {"ListStat", "impFormCours", "QuitteStat"}},
        {f->ChoixEleves, {u("Listelèves"), u("OKSelElèves"), "AnnuleEl"}},
        {f->CadreDocu, {"ListDoc", "Ajoutdoc", "Supprimedoc", "terminer"}},
    };
    for (const auto& c : cas) {
        c.panneau->show();
        c.panneau->raise();
        auto* premier = c.panneau->findChild<QWidget*>(c.ordre.first());
        ASSERT_TRUE(premier) << c.ordre.first().toStdString();
        EXPECT_EQ(clavier::parcours(premier, int(c.ordre.size()) - 1), c.ordre);
        c.panneau->hide();
    }
}

// An entry changed, Enter on "Annuler" asks, "Non" the default keeps the change on screen.
TEST_F(ClavierOutils, EnterOnAnnulerAsksBeforeDroppingAChangedEntry)
{
    f->OuvreAgenda();
    clavier::focus(f->T_Ajouter);
    clavier::touche(Qt::Key_Return);
    clavier::tape(u("MAIRIE"));
    clavier::focus(f->T_Annuler);
    boites_->answer(ui::vbNo);
    clavier::touche(Qt::Key_Return);
    EXPECT_EQ(ui::defaultAnswerOf(boites_->lastStyle()), ui::vbNo);
    EXPECT_EQ(f->NomTelep->text(), u("MAIRIE"));
    EXPECT_TRUE(f->T_Valider->isEnabled());
}

// Ctrl+End and Ctrl+Home in a box of the notepad or the phone book go to its text's end and start,
// as in every box: what is typed then is stored on the note or entry shown, never on the last.
TEST_F(ClavierOutils, CtrlEndAndCtrlHomeInABoxKeepTheNoteOrEntryShown)
{
    {
        auto base = db::Database::open(Donnees + QStringLiteral("BLOCAGEN.MDB"));
        base->execute(u("INSERT INTO BLOCNOTES (date, nom, alarme) VALUES (#11/1/2026#, 'Réunion', 0)"));
        base->execute(u("INSERT INTO BLOCNOTES (date, nom, alarme) VALUES (#11/2/2026#, 'Sortie', 0)"));
        base->execute(u("INSERT INTO Agenda (nom, téléphone, adresse) VALUES ('MAIRIE', '0549111111', 'PLACE')"));
    }
    f->OuvreBlocNotes();
    clavier::focus(f->B_Nom);
    clavier::touche(Qt::Key_End, Qt::ControlModifier);
    clavier::tape(u(" des maîtres"));
    clavier::touche(Qt::Key_Home, Qt::ControlModifier);
    clavier::tape(u("Jeudi : "));
    clavier::touche(Qt::Key_PageDown, Qt::ControlModifier); // the next note: the one shown stored
    EXPECT_EQ(lignes(u("select nom from BLOCNOTES order by date")),
              (QStringList{u("Jeudi : Réunion des maîtres"), u("Sortie")}));
    f->B_Quitter_Click();

    f->OuvreAgenda();
    clavier::focus(f->NomTelep);
    clavier::touche(Qt::Key_End, Qt::ControlModifier);
    clavier::tape(u(" MATERNELLE"));
    clavier::focus(f->T_Adresse);
    clavier::touche(Qt::Key_Home, Qt::ControlModifier);
    clavier::tape(u("12 "));
    clavier::focus(f->modif);
    clavier::touche(Qt::Key_Return);
    EXPECT_EQ(lignes(u("select nom, téléphone, adresse from Agenda order by nom")),
              (QStringList{u("ECOLE MATERNELLE|0549000000|12 RUE"), u("MAIRIE|0549111111|PLACE")}));
}

// The notepad's and the phone book's close button reached by Tab and pressed by Enter with a note
// or an entry changed writes the change on it, as a move does, and closes; nothing is asked.
TEST_F(ClavierOutils, EnterOnTheCloseButtonWritesTheChange)
{
    {
        auto base = db::Database::open(Donnees + QStringLiteral("BLOCAGEN.MDB"));
        base->execute(u("INSERT INTO BLOCNOTES (date, nom, alarme) VALUES (#11/1/2026#, 'Réunion', 0)"));
    }
    const struct {
        std::function<void()> ouvre;
        QWidget* panneau;
        QWidget* boite;
        QPushButton* fermer;
        const char* requete;
    } cas[] = {
        {[this] { f->OuvreBlocNotes(); }, f->blocN, f->B_Nom, f->B_Quitter, "select nom from BLOCNOTES"},
        {[this] { f->OuvreAgenda(); }, f->telep, f->NomTelep, f->T_Quitter, "select nom from Agenda"},
    };
    for (const auto& c : cas) {
        SCOPED_TRACE(c.fermer->objectName().toStdString());
        c.ouvre();
        clavier::focus(c.boite);
        clavier::touche(Qt::Key_A, Qt::ControlModifier);
        clavier::tape(u("X"));
        c.fermer->setFocus(Qt::TabFocusReason);
        clavier::touche(Qt::Key_Return);
        EXPECT_FALSE(c.panneau->isVisible());
        EXPECT_EQ(lignes(u(c.requete)), QStringList{u("X")});
        // Unchanged: closed at once.
        c.ouvre();
        c.fermer->setFocus(Qt::TabFocusReason);
        clavier::touche(Qt::Key_Return);
        EXPECT_FALSE(c.panneau->isVisible());
    }
    EXPECT_TRUE(boites_->transcript().isEmpty());
}

// The electors' choice is left by Escape, back to the tools with nothing printed.
TEST_F(ClavierOutils, TheElectorsChoiceIsLeftByEscape)
{
    f->Choix->hide();
    f->ChoixElect->show();
    clavier::focus(f->P_Adresse);
    clavier::touche(Qt::Key_Escape);
    EXPECT_FALSE(f->ChoixElect->isVisible());
    EXPECT_TRUE(f->Choix->isVisible());
    EXPECT_TRUE(f->BElecteurs->hasFocus());
    EXPECT_TRUE(boites_->transcript().isEmpty());
}

// Every panel is left by Escape from its first control, back to the choice of tools with the focus
// on the button that opens it; nothing is asked while nothing changed.
TEST_F(ClavierOutils, EveryPanelIsLeftByEscape)
{
    f->ModeChoix = CertificatScolarite;
    const struct {
        std::function<void()> ouvre;
        QWidget* panneau;
        QWidget* premier;
        QPushButton* bouton;
    } cas[] = {
        {{}, f->CadreStat, f->ListStat, f->BStatistiques},
        {{}, f->ChoixEleves, f->Listeleves, f->BCertificat},
        {{}, f->CadreDocu, f->ListDoc, f->BBulletins},
        {[this] { f->OuvreBlocNotes(); }, f->blocN, f->B_Nom, f->blocnotes},
        {[this] { f->OuvreAgenda(); }, f->telep, f->GrilleTelep, f->Numtel},
    };
    for (const auto& c : cas) {
        SCOPED_TRACE(c.panneau->objectName().toStdString());
        if (c.ouvre) {
            c.ouvre();
        } else {
            f->Choix->hide();
            c.panneau->show();
        }
        clavier::focus(c.premier);
        clavier::touche(Qt::Key_Escape);
        EXPECT_FALSE(c.panneau->isVisible());
        EXPECT_TRUE(f->Choix->isVisible());
        EXPECT_TRUE(c.bouton->hasFocus());
    }
    EXPECT_TRUE(boites_->transcript().isEmpty());
}

// One panel at a time: a panel opened by its key while another is open takes its place, the focus
// on its first list or box; a change of the note shown is written on it first, an entry being
// added is dropped only when the user agrees ("Non" the default, which keeps it and opens
// nothing). Escape asks the same.
TEST_F(ClavierOutils, APanelOpenedByItsKeyTakesThePlaceOfTheOneOpen)
{
    {
        auto base = db::Database::open(Donnees + QStringLiteral("BLOCAGEN.MDB"));
        base->execute(u("INSERT INTO BLOCNOTES (date, nom, alarme) VALUES (#11/1/2026#, 'Réunion', 0)"));
    }
    const QString question = u("MSGBOX Annulation de fiche | Voulez-vous abandonner les changements de cette fiche ? -> ");
    const QList<QWidget*> panneaux = {f->CadreStat, f->ChoixEleves, f->ChoixElect, f->CadreDocu, f->blocN, f->telep};
    const auto ouverts = [&] {
        QList<QWidget*> visibles;
        for (QWidget* p : panneaux)
            if (p->isVisible())
                visibles << p;
        return visibles;
    };
    clavier::focus(f->blocnotes);
    f->Noter2->trigger();
    EXPECT_EQ(ouverts(), QList<QWidget*>{f->blocN});
    clavier::focus(f->B_Nom);
    clavier::touche(Qt::Key_End, Qt::ControlModifier);
    clavier::tape(u(" du conseil"));

    f->T_Tele->trigger();
    EXPECT_EQ(ouverts(), QList<QWidget*>{f->telep});
    EXPECT_TRUE(f->GrilleTelep->hasFocus());
    EXPECT_EQ(lignes(u("select nom from BLOCNOTES")), QStringList{u("Réunion du conseil")});
    EXPECT_TRUE(boites_->transcript().isEmpty());

    // An entry being added.
    f->T_Ajouter->click();
    clavier::focus(f->NomTelep);
    clavier::tape(u("MAIRIE"));
    boites_->answer(ui::vbNo);
    f->Noter2->trigger();
    EXPECT_EQ(ui::defaultAnswerOf(boites_->lastStyle()), ui::vbNo);
    EXPECT_EQ(ouverts(), QList<QWidget*>{f->telep});
    EXPECT_EQ(f->NomTelep->text(), u("MAIRIE"));
    boites_->answer(ui::vbNo);
    clavier::focus(f->NomTelep);
    clavier::touche(Qt::Key_Escape);
    EXPECT_EQ(ouverts(), QList<QWidget*>{f->telep});
    boites_->answer(ui::vbYes);
    f->Noter2->trigger();
    EXPECT_EQ(ouverts(), QList<QWidget*>{f->blocN});
    EXPECT_EQ(boites_->transcript(), QStringList({question + u("no"), question + u("no"), question + u("yes")}));
    EXPECT_EQ(lignes(u("select nom from Agenda")), QStringList{u("ECOLE")});

    // Nothing changed: replaced without a question, each on its first control.
    f->mbulletins->trigger();
    EXPECT_EQ(ouverts(), QList<QWidget*>{f->CadreDocu});
    EXPECT_TRUE(f->ListDoc->hasFocus());
    f->MElecteurs->trigger();
    EXPECT_EQ(ouverts(), QList<QWidget*>{f->ChoixElect});
    EXPECT_TRUE(f->Option1->hasFocus());
    f->Noter2->trigger();
    EXPECT_EQ(ouverts(), QList<QWidget*>{f->blocN});
    // The notepad opened again is at rest, its note as stored.
    EXPECT_TRUE(f->B_Ajouter->isEnabled());
    EXPECT_EQ(f->B_Nom->toPlainText(), u("Réunion du conseil"));
    EXPECT_EQ(boites_->transcript().size(), 3);
}

// The tools window's own close asks before an entry being added in the phone book is dropped:
// "Non" keeps the module, the panel and the typing. A change of the entry shown is written on it,
// and the module left.
TEST_F(ClavierOutils, TheWindowsCloseAsksBeforeDroppingAnAdditionAndWritesAChange)
{
    const QString question = u("MSGBOX Annulation de fiche | Voulez-vous abandonner les changements de cette fiche ? -> ");
    f->OuvreAgenda();
    f->T_Ajouter->click();
    clavier::focus(f->NomTelep);
    clavier::tape(u("MAIRIE"));
    boites_->answer(ui::vbNo);
    f->close();
    EXPECT_TRUE(f->isVisible());
    EXPECT_TRUE(f->telep->isVisible());
    EXPECT_EQ(f->NomTelep->text(), u("MAIRIE"));
    EXPECT_EQ(boites_->transcript(), QStringList{question + u("no")});

    f->T_Annuler->click();
    clavier::focus(f->NomTelep);
    clavier::touche(Qt::Key_A, Qt::ControlModifier);
    clavier::tape(u("ECOLE PUBLIQUE"));
    boites_->answer(ui::vbOK); // the start module, not part of this test
    f->close();
    EXPECT_EQ(boites_->transcript().size(), 2);
    EXPECT_EQ(lignes(u("select nom from Agenda")), QStringList{u("ECOLE PUBLIQUE")});
}

// Ctrl+A selects a box's text: the menu shows for "Listes pour les A.P.E." Ctrl+Shift+A, which
// reaches it from the notepad's box; the notepad, unchanged, gives way to the lists' panel.
TEST_F(ClavierOutils, MenuKeysReachTheirItemsFromABox)
{
    clavier::focus(f->blocnotes);
    f->Noter2->trigger();
    ASSERT_TRUE(f->blocN->isVisible());
    clavier::focus(f->B_Nom);
    EXPECT_EQ(f->M_APE->shortcut(), QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_A));
    EXPECT_EQ(f->MCertificat->shortcut(), QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_C));
    QSignalSpy ape(f->M_APE, &QAction::triggered);
    QTest::keyClick(f->B_Nom, Qt::Key_A, Qt::ControlModifier);
    EXPECT_EQ(ape.count(), 0) << "Ctrl+A selects the box's text";
    EXPECT_TRUE(f->blocN->isVisible());
    QTest::keyClick(f->B_Nom, Qt::Key_A, Qt::ControlModifier | Qt::ShiftModifier);
    EXPECT_EQ(ape.count(), 1);
    EXPECT_TRUE(f->ChoixEleves->isVisible());
    EXPECT_FALSE(f->blocN->isVisible());
    EXPECT_TRUE(boites_->transcript().isEmpty()) << boites_->transcript().join(u("\n")).toStdString();
}
