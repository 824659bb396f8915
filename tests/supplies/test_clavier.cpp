// The supplies' and inventory's cards by keyboard alone: Tab through the boxes in reading order,
// then "Valider", then the other buttons; a several-line description left by Tab with no tab
// stored; the supplier card's edit never dropped by Tab then Enter; an item whose value is
// refused kept as typed; the record keys.
#include "db/database.h"
#include "db/recordset.h"
#include "db/schema/schema.h"
#include "kernel/globals.h"
#include "support/baseessai.h"
#include "support/clavier.h"
#include "supplies/formulaires.h"
#include "supplies/fournit.h"
#include "supplies/inventai.h"
#include "support/testroot.h"
#include "ui/datacontrol.h"
#include "ui/dialogs.h"
#include "ui/forms.h"
#include "ui/uitest.h"
#include <QDir>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTableWidget>
#include <QToolButton>
#include <gtest/gtest.h>
#include <algorithm>

namespace {

const QString Donnees = QStringLiteral("C:\\Perlinor\\datas\\");

QString u(const char* s)
{
    return QString::fromUtf8(s);
}

class ClavierFournitures : public ::testing::Test {
protected:
    void SetUp() override
    {
        ensureApp();
        DossierDonnees = Donnees;
        QDir().mkpath(root_.native(Donnees));
        root_.writeFile(Donnees + QStringLiteral("TVA.ini"), QByteArray::fromHex("0000A0410000B0400000803F0000000000000000"));
        auto base = BaseEssai(Donnees + QStringLiteral("FOURNIT2.MDB"), db::schema::database(QStringLiteral("fournit2")));
        base->execute(u("INSERT INTO Fournisseur (Fournisseur, Code_F, Adresse1, Code_P, Ville) "
                        "VALUES ('Papeterie', 'P1', '12 rue des Écoles', '79000', 'NIORT')"));
        for (const char* a : {"Crayons", "Gommes", "Règles"})
            base->execute(u("INSERT INTO Fournit1 (référence, fourniture, Classification, nombre, Code_TVA) "
                            "VALUES (?, ?, 'Papeterie', 3, 1)"),
                          {u(a).left(3), u(a)});
        base->close();
        auto inventaire = BaseEssai(Donnees + QStringLiteral("INVENTA2.MDB"),
                                               db::schema::database(QStringLiteral("inventa2")));
        inventaire->execute(u("INSERT INTO INVENTAI (numinv, Classification, Objet, Valeur, Nombre) "
                              "VALUES (1, 'Mobilier', 'Table', 10, 1)"));
        inventaire->close();
        EnregistreFormulairesFournitures();
    }
    void TearDown() override
    {
        EXPECT_TRUE(boites_->errors().isEmpty()) << boites_->errors().join(u("\n")).toStdString();
        EXPECT_TRUE(boites_->unused().isEmpty()) << boites_->unused().join(u("\n")).toStdString();
        ui::Forms::clear();
    }
    static QStringList lignes(const QString& fichier, const QString& requete)
    {
        auto base = db::Database::open(Donnees + fichier);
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
};

} // namespace

// Every card of the module, from its first box: the boxes in reading order, "Valider", then the
// other buttons.
TEST_F(ClavierFournitures, TabGoesThroughTheBoxesThenValiderThenTheOtherButtons)
{
    auto* f = ui::Forms::load<Fournit>(QStringLiteral("Fournit"));
    ASSERT_TRUE(f);
    const QStringList article = {"Fourniture", "classification", "datemvt", u("référence"), "nombre", "Code_TVA",
                                 "description", "Fournisseur", "Code_Fournisseur", u("Réf_F"), "Prix_ht",
                                 "Nbr_commande", "C_valider", "C_nouveau", "C_supprimer", "Rzoom1", "opt_fourn",
                                 "Commander", "Comm_a0", "Stock_comm", "Liste", "Command3D1", "stock0", "stocknon0",
                                 "Quitter"};
    EXPECT_EQ(clavier::parcours(f->Fourniture, int(article.size()) - 1), article);
    QStringList arriere = article;
    std::reverse(arriere.begin(), arriere.end());
    EXPECT_EQ(clavier::parcours(f->Quitter, int(article.size()) - 1, true), arriere);

    f->OuvreFicheFournisseur();
    const QStringList fournisseur = {"NomF",      "CodeF",      "Adresse1F", "Adresse2F", "CodePF",
                                     "VilleF",    "TelephoneF", "FaxF",      "EMailF",    "Valider_F",
                                     "Ajouter_F", "Supprimer_F", "Fermer_F"};
    EXPECT_EQ(clavier::parcours(f->NomF, int(fournisseur.size()) - 1), fournisseur);
    f->FermerFicheFournisseur();

    auto* inv = ui::Forms::load<inventai>(QStringLiteral("inventai"));
    ASSERT_TRUE(inv);
    // "Valider" waits for a change: Tab passes it by while it is off.
    const QStringList item = {"numinv", u("Date_entrée"), "c_sortie", "Objet", "nbr", "classification",
                              "description", "valeur", "Check13D1", "Nouveau", "Supprimer", "Liste", "Quitter"};
    EXPECT_EQ(clavier::parcours(inv->numinv, int(item.size()) - 1), item);
}

// The supplier card's address changed, then Tab to the end and on to "Ajouter": Enter there
// writes the card shown before the new one, never drops it.
TEST_F(ClavierFournitures, TheSupplierCardNeverDropsAnEditOnTabThenEnter)
{
    auto* f = ui::Forms::load<Fournit>(QStringLiteral("Fournit"));
    ASSERT_TRUE(f);
    f->OuvreFicheFournisseur();
    clavier::focus(f->Adresse1F);
    f->Adresse1F->selectAll();
    clavier::tape(u("3 place du Marché"));
    for (int i = 0; i < 8; ++i)
        clavier::touche(Qt::Key_Tab);
    EXPECT_TRUE(f->Ajouter_F->hasFocus());
    // "Ajouter" writes the card shown first, as a move does: nothing asked, nothing dropped.
    clavier::touche(Qt::Key_Return);
    EXPECT_EQ(lignes(QStringLiteral("FOURNIT2.MDB"), u("select Fournisseur, Adresse1 from Fournisseur")),
              QStringList{u("Papeterie|3 place du Marché")});
    EXPECT_TRUE(boites_->transcript().isEmpty());
    EXPECT_TRUE(f->NomF->hasFocus());
    EXPECT_EQ(f->NomF->text(), QString()) << "an empty card for the new supplier";
}

// The record keys move the card's data control, as the arrows' tips say: Ctrl+PgDn and Ctrl+PgUp
// from anywhere, Ctrl+End and Ctrl+Home away from the boxes; "Ajouter" has its key.
TEST_F(ClavierFournitures, RecordKeysMoveTheCardAndAjouterHasItsKey)
{
    auto* f = ui::Forms::load<Fournit>(QStringLiteral("Fournit"));
    ASSERT_TRUE(f);
    clavier::focus(f->Fourniture);
    const QString premier = f->Fourniture->text();
    clavier::touche(Qt::Key_PageDown, Qt::ControlModifier);
    const QString second = f->Fourniture->text();
    EXPECT_NE(second, premier);
    clavier::touche(Qt::Key_PageUp, Qt::ControlModifier);
    EXPECT_EQ(f->Fourniture->text(), premier);
    EXPECT_TRUE(f->Fourniture->hasFocus());
    clavier::focus(f->Quitter);
    clavier::touche(Qt::Key_End, Qt::ControlModifier);
    const QString dernier = f->Fourniture->text();
    EXPECT_NE(dernier, second);
    EXPECT_NE(dernier, premier);
    clavier::touche(Qt::Key_Home, Qt::ControlModifier);
    EXPECT_EQ(f->Fourniture->text(), premier);
    EXPECT_EQ(f->Data1->findChild<QToolButton*>(QStringLiteral("MoveNext"))->toolTip(),
              u("Fiche suivante (Ctrl+Page suiv.)"));
    EXPECT_EQ(f->C_nouveau->shortcut(), QKeySequence(Qt::ALT | Qt::Key_J));
}

// Ctrl+End and Ctrl+Home in a box of the article's or the item's card go to its text's end and
// start, as in every box: what is typed then is stored on the record shown, never on the last or
// the first.
TEST_F(ClavierFournitures, CtrlEndAndCtrlHomeInABoxKeepTheRecordShown)
{
    auto inventaire = db::Database::open(Donnees + QStringLiteral("INVENTA2.MDB"));
    inventaire->execute(u("INSERT INTO INVENTAI (numinv, Classification, Objet, Valeur, Nombre) "
                          "VALUES (2, 'Mobilier', 'Chaise', 5, 1)"));
    inventaire->close();
    auto* f = ui::Forms::load<Fournit>(QStringLiteral("Fournit"));
    ASSERT_TRUE(f);
    auto* inv = ui::Forms::load<inventai>(QStringLiteral("inventai"));
    ASSERT_TRUE(inv);
    const struct {
        QWidget* boite;
        QPushButton* valider; // null: stored by the move to the next
        Qt::Key touche;
        const char* tape;
        const char* fichier;
        const char* requete;
        const char* garde; // the first record as stored after
    } cas[] = {
        {f->Fourniture, f->C_valider, Qt::Key_End, "s", "FOURNIT2.MDB", "select fourniture, description from Fournit1",
         "Crayonss|"},
        {f->description, f->C_valider, Qt::Key_Home, "Boite", "FOURNIT2.MDB",
         "select fourniture, description from Fournit1", "Crayonss|Boite"},
        {inv->Objet, nullptr, Qt::Key_Home, "Grande ", "INVENTA2.MDB",
         "select Objet, Description from INVENTAI order by numinv", "Grande Table|"},
        {inv->description, nullptr, Qt::Key_End, "Bois", "INVENTA2.MDB",
         "select Objet, Description from INVENTAI order by numinv", "Grande Table|Bois"},
    };
    for (const auto& c : cas) {
        SCOPED_TRACE(c.boite->objectName().toStdString() + " " + c.tape);
        const QStringList avant = lignes(QString::fromUtf8(c.fichier), u(c.requete));
        clavier::focus(c.boite);
        clavier::touche(c.touche, Qt::ControlModifier);
        clavier::tape(u(c.tape));
        if (c.valider) {
            clavier::focus(c.valider);
            clavier::touche(Qt::Key_Return);
        } else { // the item's card stores the item shown as it moves to the next
            clavier::touche(Qt::Key_PageDown, Qt::ControlModifier);
            clavier::touche(Qt::Key_PageUp, Qt::ControlModifier);
        }
        QStringList apres = avant;
        apres[0] = u(c.garde);
        EXPECT_EQ(lignes(QString::fromUtf8(c.fichier), u(c.requete)), apres);
    }
}

// A new item: its description left by Tab holds no tab; a value the table refuses leaves every
// box as typed, and the item is stored once the value is put right.
TEST_F(ClavierFournitures, AnItemKeepsWhatWasTypedWhenAValueIsRefused)
{
    auto* inv = ui::Forms::load<inventai>(QStringLiteral("inventai"));
    ASSERT_TRUE(inv);
    clavier::focus(inv->Nouveau);
    clavier::touche(Qt::Key_Return);
    ASSERT_TRUE(inv->numinv->hasFocus());
    inv->numinv->selectAll(); // the new item's 0, typed over
    clavier::tape(u("abc"));
    clavier::touche(Qt::Key_Tab);
    clavier::touche(Qt::Key_Tab);
    clavier::touche(Qt::Key_Tab);
    clavier::tape(u("Chaise"));
    clavier::focus(inv->description);
    clavier::tape(u("Boite de 12"));
    clavier::touche(Qt::Key_Tab);
    EXPECT_TRUE(inv->valeur->hasFocus());
    clavier::tape(u("5"));
    boites_->answer(ui::vbOK);
    clavier::focus(inv->Valider);
    clavier::touche(Qt::Key_Return);
    ASSERT_EQ(boites_->transcript().size(), 1);
    EXPECT_TRUE(boites_->transcript()[0].contains(u("3421"))) << boites_->transcript()[0].toStdString();
    EXPECT_EQ(inv->numinv->text(), u("abc"));
    EXPECT_EQ(inv->Objet->text(), u("Chaise"));
    EXPECT_EQ(inv->description->toPlainText(), u("Boite de 12"));
    EXPECT_EQ(inv->valeur->text(), u("5"));
    EXPECT_TRUE(inv->Valider->isEnabled());
    inv->numinv->setText(u("12"));
    clavier::focus(inv->Valider);
    clavier::touche(Qt::Key_Return);
    EXPECT_EQ(lignes(QStringLiteral("INVENTA2.MDB"), u("select numinv, Objet, Description from INVENTAI order by numinv")),
              (QStringList{u("1|Table|"), u("12|Chaise|Boite de 12")}));
}

// The supplier boxes of an article open their chooser as a drop-down list does: on a letter (on
// the line it begins, typed in neither box) or F4, never on Escape, Enter, Shift+Tab or an arrow
// with a modifier, which change nothing; in the chooser the arrows move, Escape leaves it closed
// with nothing chosen, Enter chooses.
TEST_F(ClavierFournitures, TheSupplierChooserOpensOnALetterAndChoosesOnEnter)
{
    auto* f = ui::Forms::load<Fournit>(QStringLiteral("Fournit"));
    ASSERT_TRUE(f);
    const QString nom = f->Fournisseur->text();
    const QString code = f->Code_Fournisseur->text();
    const auto inchange = [&](const char* cas) {
        EXPECT_TRUE(f->choix_fournisseur->isHidden()) << cas;
        EXPECT_FALSE(f->Fournisseur->isHidden()) << cas;
        EXPECT_EQ(f->Fournisseur->text(), nom) << cas;
        EXPECT_EQ(f->Code_Fournisseur->text(), code) << cas;
        EXPECT_FALSE(f->Data1->DataChanged()) << cas;
    };
    const struct {
        const char* cas;
        int touche;
        Qt::KeyboardModifiers mods;
    } rien[] = {
        {"Escape", Qt::Key_Escape, Qt::NoModifier},      {"Enter", Qt::Key_Return, Qt::NoModifier},
        {"Shift+Tab", Qt::Key_Backtab, Qt::ShiftModifier}, {"Ctrl+Down", Qt::Key_Down, Qt::ControlModifier},
        {"Shift+Up", Qt::Key_Up, Qt::ShiftModifier},     {"Backspace", Qt::Key_Backspace, Qt::NoModifier},
    };
    for (QLineEdit* boite : {f->Fournisseur, f->Code_Fournisseur})
        for (const auto& k : rien) {
            clavier::focus(boite);
            boite->end(false);
            clavier::touche(k.touche, k.mods);
            inchange(k.cas);
        }

    clavier::focus(f->Code_Fournisseur);
    clavier::tape(u("p"));
    ASSERT_FALSE(f->choix_fournisseur->isHidden());
    EXPECT_TRUE(f->choix_fournisseur->hasFocus());
    EXPECT_EQ(f->choix_fournisseur->currentItem()->text(), u("P1 - Papeterie"));
    clavier::touche(Qt::Key_Down);
    clavier::touche(Qt::Key_Escape);
    inchange("Escape in the chooser");

    clavier::focus(f->Fournisseur);
    clavier::touche(Qt::Key_F4);
    ASSERT_TRUE(f->choix_fournisseur->hasFocus());
    EXPECT_EQ(f->choix_fournisseur->currentRow(), 0);
    clavier::touche(Qt::Key_Down);
    clavier::touche(Qt::Key_Return);
    EXPECT_TRUE(f->choix_fournisseur->isHidden());
    EXPECT_EQ(f->Fournisseur->text(), u("Papeterie"));
    EXPECT_EQ(f->Code_Fournisseur->text(), u("P1"));
}

// The list of articles and the list of items are left by Tab, as any box, not walked cell by cell.
TEST_F(ClavierFournitures, TabLeavesTheListGrids)
{
    auto* f = ui::Forms::load<Fournit>(QStringLiteral("Fournit"));
    ASSERT_TRUE(f);
    auto* inv = ui::Forms::load<inventai>(QStringLiteral("inventai"));
    ASSERT_TRUE(inv);
    for (QPushButton* liste : {f->Liste, inv->Liste}) {
        clavier::focus(liste);
        clavier::touche(Qt::Key_Return);
        auto* grille = liste->window()->findChild<QTableWidget*>(QStringLiteral("List1"));
        ASSERT_TRUE(grille);
        ASSERT_TRUE(grille->isVisible()) << liste->window()->objectName().toStdString();
        clavier::focus(grille);
        clavier::touche(Qt::Key_Tab);
        EXPECT_FALSE(grille->hasFocus()) << liste->window()->objectName().toStdString();
    }
}

// The item's "Valider" turns on at a change typed by keyboard as at a click, in every box, and
// stores the change on the item shown; showing an item leaves it off.
TEST_F(ClavierFournitures, AChangeTypedTurnsOnTheItemsValider)
{
    const struct {
        const char* boite;
        int touche; // pressed before typing, with Ctrl; 0 for the text selected
        const char* tape;
        const char* garde; // the value as the table keeps it, in ten-thousandths
    } cas[] = {
        {"Objet", Qt::Key_End, " ronde", "Table ronde|1||100000|0"},
        {"nbr", 0, "4", "Table|4||100000|0"},
        {"description", Qt::Key_End, "Bois", "Table|1|Bois|100000|0"},
        {"valeur", 0, "12", "Table|1||120000|0"},
        {"Check13D1", 0, " ", "Table|1||100000|-1"},
    };
    for (const auto& c : cas) {
        SCOPED_TRACE(c.boite);
        {
            auto base = db::Database::open(Donnees + QStringLiteral("INVENTA2.MDB"));
            base->execute(u("UPDATE INVENTAI SET Objet = 'Table', Nombre = 1, Description = NULL, Valeur = 10, "
                            "Rebut = 0"));
        }
        auto* inv = ui::Forms::load<inventai>(QStringLiteral("inventai"));
        ASSERT_TRUE(inv);
        EXPECT_FALSE(inv->Valider->isEnabled());
        auto* boite = inv->findChild<QWidget*>(u(c.boite));
        ASSERT_TRUE(boite);
        clavier::focus(boite);
        if (c.touche)
            clavier::touche(c.touche, Qt::ControlModifier);
        else if (auto* ligne = qobject_cast<QLineEdit*>(boite))
            ligne->selectAll();
        clavier::tape(u(c.tape));
        EXPECT_TRUE(inv->Valider->isEnabled());
        clavier::focus(inv->Valider);
        clavier::touche(Qt::Key_Return);
        EXPECT_EQ(lignes(QStringLiteral("INVENTA2.MDB"),
                         u("select Objet, Nombre, Description, Valeur, Rebut from INVENTAI order by numinv")),
                  QStringList{u(c.garde)});
        ui::Forms::clear();
    }
}
