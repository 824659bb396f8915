// An operation entered by keyboard alone: "Ajouter" leaves the focus on the first choice, each
// list opens on its first line, the arrows move without choosing, Enter chooses and goes on to the
// next choice, Tab leaves a list closed with nothing chosen; Tab then reaches "Valider".
#include "accounts/finans.h"
#include "accounts/formulaires.h"
#include "comptesfixture.h"
#include "kernel/globals.h"
#include "support/clavier.h"
#include "support/tabledates.h"
#include "ui/datepicker.h"
#include "ui/controls.h"
#include "ui/forms.h"
#include "ui/uitest.h"
#include <QApplication>
#include <QKeyEvent>
#include <QLineEdit>
#include <QSignalSpy>
#include <QTest>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QToolTip>

namespace {

class ClavierComptes : public Comptes {
protected:
    void SetUp() override
    {
        ensureApp();
        Comptes::SetUp();
        DossierDonnees = Donnees;
        base();
        ecrit(Fichier::Finances, {operation("Banque", "CP", "Kermesse", E(5))});
        EnregistreFormulairesFinances();
    }
    void TearDown() override
    {
        EXPECT_TRUE(boites_->errors().isEmpty()) << boites_->errors().join(u("\n")).toStdString();
        ui::Forms::clear();
    }
    static QString focus()
    {
        const QWidget* w = QApplication::focusWidget();
        while (w && w->parentWidget() && w->parentWidget()->focusProxy() == w)
            w = w->parentWidget();
        return w ? w->objectName() : QString();
    }
};

} // namespace

TEST_F(ClavierComptes, AnOperationIsEnteredByKeyboardAlone)
{
    auto* f = ui::Forms::load<Finans>(QStringLiteral("Finans"));
    ASSERT_TRUE(f);
    clavier::focus(f->ajouter);
    clavier::touche(Qt::Key_Return);
    EXPECT_EQ(focus(), QStringLiteral("compte2"));

    // The account: opened on its first line, Down moves without choosing, Enter chooses.
    clavier::touche(Qt::Key_Return);
    EXPECT_EQ(focus(), QStringLiteral("ChoixCt"));
    clavier::touche(Qt::Key_Down);
    EXPECT_TRUE(f->compte->text().isEmpty());
    clavier::touche(Qt::Key_Return);
    EXPECT_EQ(f->compte->text().trimmed(), u("Caisse")); // names as their files pad them
    EXPECT_TRUE(f->ChoixCt->isHidden());
    EXPECT_EQ(focus(), QStringLiteral("Organisme2"));

    // The class: Tab leaves the list closed, nothing chosen.
    clavier::touche(Qt::Key_Return);
    clavier::touche(Qt::Key_Down);
    clavier::touche(Qt::Key_Tab);
    EXPECT_TRUE(f->Organisme->text().isEmpty());
    EXPECT_TRUE(f->Choixorg->isHidden());
    // Opened again where it was left: Enter chooses that line.
    clavier::focus(f->Organisme2);
    clavier::touche(Qt::Key_Return);
    clavier::touche(Qt::Key_Return);
    EXPECT_EQ(f->Organisme->text().trimmed(), u("CP"));
    EXPECT_EQ(focus(), QStringLiteral("Chapitre2"));

    clavier::touche(Qt::Key_Return);
    clavier::touche(Qt::Key_Down);
    clavier::touche(Qt::Key_Return);
    EXPECT_EQ(f->Chapitre->text().trimmed(), u("Kermesse"));
    EXPECT_EQ(focus(), QStringLiteral("datopé"));

    EXPECT_EQ(clavier::parcours(f->reference, 6),
              (QStringList{u("référence"), "But", u("libellé"), u("marqué"), "Seuros", "Sfrancs", "Valider"}));

    // Each box takes no more than its field keeps, and says so.
    for (auto [boite, longueur] : {std::pair{f->reference, 10}, {f->But, 20}, {f->libelle, 50}}) {
        clavier::focus(boite);
        clavier::tape(QString(longueur + 5, u'x'));
        EXPECT_EQ(boite->text(), QString(longueur, u'x')) << longueur;
        EXPECT_EQ(QToolTip::text(), ui::lengthRefusedText(longueur)) << longueur;
    }
}

// Each other page of the module, from its first control: its boxes in reading order, then its
// confirming button, then the others (a button off until a line is chosen is passed by).
TEST_F(ClavierComptes, EachPageTabsThroughItsBoxesThenItsButtons)
{
    auto* f = ui::Forms::load<Finans>(QStringLiteral("Finans"));
    ASSERT_TRUE(f);
    const struct {
        int page;
        QStringList ordre;
    } cas[] = {
        {1, {"AffBil", "ComboBil", "Imp_Soldes", "QuitteMod"}},
        {2, {"Combo1", "Toutes", "OK", "imp_liste", "QuitteMod2"}},
        {3, {"ListCom", "Com_nom", "Com_somme", "AjouteCom"}},
        {4, {"ListOr", "Org_nom", "Org_somme", "ajoutOr"}},
        {5, {"ListCha", "Cha_nom", "Cha_somme", "AjoutCha"}},
        {6, {"Eff1", "Eff2", "Eff3", "MiseAZero"}},
    };
    for (const auto& c : cas) {
        f->Ongletgen->setCurrentIndex(c.page);
        QCoreApplication::processEvents();
        auto* premier = f->Ongletgen->widget(c.page)->findChild<QWidget*>(c.ordre.first());
        ASSERT_TRUE(premier) << c.page;
        EXPECT_EQ(clavier::parcours(premier, int(c.ordre.size()) - 1), c.ordre) << c.page;
    }
}

// The lists of accounts, classes and chapters by keyboard: the arrows move without showing a
// line, Enter shows the line highlighted, ready to be changed or deleted.
TEST_F(ClavierComptes, TheListsOfAccountsClassesAndChaptersChooseOnEnter)
{
    auto* f = ui::Forms::load<Finans>(QStringLiteral("Finans"));
    ASSERT_TRUE(f);
    const struct {
        int page;
        QListWidget* liste;
        QWidget* nom;
        QPushButton* supprime;
        const char* second;
    } cas[] = {
        {3, f->ListCom, f->Com_nom, f->SupprimeCom, "Caisse"},
        {4, f->ListOr, f->Org_nom, f->SupprimOr, "CP"},
        {5, f->ListCha, f->Cha_nom, f->SupprimeCha, "Kermesse"},
    };
    for (const auto& c : cas) {
        f->Ongletgen->setCurrentIndex(c.page);
        c.liste->setCurrentRow(0);
        clavier::focus(c.liste);
        clavier::touche(Qt::Key_Down);
        EXPECT_EQ(c.liste->currentRow(), 1) << c.second;
        EXPECT_TRUE(ui::caption(c.nom).isEmpty()) << c.second;
        EXPECT_FALSE(c.supprime->isEnabled()) << c.second;
        clavier::touche(Qt::Key_Return);
        EXPECT_EQ(ui::caption(c.nom).trimmed(), u(c.second));
        EXPECT_TRUE(c.supprime->isEnabled()) << c.second;
    }
}


// The name of a new account, class or chapter is asked in a box held to the 30 characters its
// record keeps, which refuses the rest and says so; the name changed is proposed without the
// blanks that pad it, so that what is typed at its end is taken.
TEST_F(ClavierComptes, NamesAreAskedHeldToTheirThirtyCharacters)
{
    auto* f = ui::Forms::load<Finans>(QStringLiteral("Finans"));
    ASSERT_TRUE(f);
    const QString long35 = u("ABCDEFGHIJKLMNOPQRSTUVWXYZ012345678");
    const struct {
        int page;
        QPushButton* ajoute;
        Fichier fichier;
    } cas[] = {
        {3, f->AjouteCom, Fichier::Comptes},
        {4, f->ajoutOr, Fichier::Classes},
        {5, f->AjoutCha, Fichier::Chapitres},
    };
    for (const auto& c : cas) {
        SCOPED_TRACE(c.page);
        boites_->clear();
        f->Ongletgen->setCurrentIndex(c.page);
        boites_->input(long35);
        boites_->answer(ui::vbYes); // in euros
        boites_->input(u("0"));
        clavier::focus(c.ajoute);
        clavier::touche(Qt::Key_Return);
        ASSERT_FALSE(boites_->inputRules().isEmpty());
        EXPECT_EQ(boites_->inputRules().first().length, 30);
        EXPECT_EQ(lit(c.fichier).right(54), compte("ABCDEFGHIJKLMNOPQRSTUVWXYZ0123", E(0), E(0), E(0)));
    }

    // "Kermesse" changed: proposed as typed, held to 30 again.
    boites_->clear();
    f->Ongletgen->setCurrentIndex(5);
    f->ListCha->setCurrentRow(1);
    clavier::focus(f->ListCha);
    clavier::touche(Qt::Key_Return);
    boites_->input(u("Kermesse 2026"));
    boites_->answer(ui::vbNo); // the sum kept
    boites_->answer(ui::vbOK); // the repair that follows, announced
    boites_->answer(ui::vbOK); // and done
    clavier::focus(f->ValidModifCha);
    clavier::touche(Qt::Key_Return);
    ASSERT_FALSE(boites_->transcript().isEmpty());
    EXPECT_TRUE(boites_->transcript().first().endsWith(u("| Kermesse -> Kermesse 2026")))
        << boites_->transcript().first().toStdString();
    EXPECT_EQ(boites_->inputRules().value(0).length, 30);
    EXPECT_EQ(lit(Fichier::Chapitres).mid(54, 30), compte("Kermesse 2026", E(0), E(0), E(0)).left(30));
}

// The operation's date, as every date picker of the program: two-digit years in Windows' window,
// its calendar by Alt+Down; never empty.
TEST_F(ClavierComptes, TheOperationsDateReadsTwoDigitYearsAndOpensItsCalendar)
{
    auto* f = ui::Forms::load<Finans>(QStringLiteral("Finans"));
    ASSERT_TRUE(f);
    f->ajouter->click();
    EXPECT_FALSE(f->datope->mayBeEmpty());
    EXPECT_EQ(tabledates::verifie(f), 1);
}

// The menu shows for "Paramètrer les Comptes" a key no box takes, Ctrl+Shift+C: pressed in a box
// it reaches the item, and the operation being typed is not dropped without a question ("Non"
// keeps it). Ctrl+C, the item's key elsewhere, copies in a box.
TEST_F(ClavierComptes, MenuKeysReachTheirItemsFromABox)
{
    auto* f = ui::Forms::load<Finans>(QStringLiteral("Finans"));
    ASSERT_TRUE(f);
    EXPECT_EQ(f->para1->shortcut(), QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_C));
    EXPECT_TRUE(f->para1->shortcuts().contains(QKeySequence(Qt::CTRL | Qt::Key_C)));
    f->ajouter->click();
    clavier::focus(f->reference);
    clavier::tape(u("R12"));
    QSignalSpy comptes(f->para1, &QAction::triggered);
    QTest::keyClick(f->reference, Qt::Key_C, Qt::ControlModifier);
    EXPECT_EQ(comptes.count(), 0) << "Ctrl+C copies in a box";
    boites_->answer(ui::vbNo);
    QTest::keyClick(f->reference, Qt::Key_C, Qt::ControlModifier | Qt::ShiftModifier);
    EXPECT_EQ(comptes.count(), 1);
    EXPECT_EQ(boites_->transcript(), QStringList{u("MSGBOX Annulation de fiche | Voulez-vous abandonner les "
                                                   "changements de cette fiche ? -> no")});
    EXPECT_EQ(f->reference->text(), u("R12"));
}
