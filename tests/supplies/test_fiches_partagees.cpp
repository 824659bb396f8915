// The supplies' article card, the supplier card and the inventory's card beside another program
// changing the record shown (a process of its own, run between this one's reading and its
// write, or while its deletion question is on screen): the other program's row is changed only
// by an act that names it, every refusal is said in words, and the card then shows the record
// as it now is with only what the user typed.
#include "db/database.h"
#include "db/schema/schema.h"
#include "kernel/globals.h"
#include "supplies/formulaires.h"
#include "supplies/fournit.h"
#include "supplies/inventai.h"
#include "supplies/tva.h"
#include "platform/steplock.h"
#include "support/autreecriture.h"
#include "support/baseessai.h"
#include "support/testroot.h"
#include "ui/controls.h"
#include "ui/dialogs.h"
#include "ui/forms.h"
#include "ui/uitest.h"
#include <QDir>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <gtest/gtest.h>
#include <functional>
#include <memory>

namespace {

const QString Donnees = QStringLiteral("C:\\Perlinor\\datas\\");

QString u(const char* s)
{
    return QString::fromUtf8(s);
}

// A card open on the record X1, the first of its table; X2 stands beside it.
struct Ouverte {
    QWidget* boiteNom;    // shows the record's name
    QWidget* boiteTapee;  // the user types into it
    QWidget* boiteAutre;  // the other program changes its field
    std::function<void()> valider;
    std::function<void()> supprimer;
};

struct Carte {
    const char* nom;
    const char* base;        // in the data folder
    const char* table;
    const char* champNom;    // the record's name: 'X1' or 'X2'
    const char* champTape;   // what the user types goes there
    const char* champAutre;  // what the other program changes
    QStringList lignes;      // the two rows, X1 first
    std::function<Ouverte(std::unique_ptr<QWidget>&)> ouvre;
};

const Carte Cartes[] = {
    {"article", "FOURNIT2.MDB", "Fournit1", "fourniture", "Réf_F", "Code_F",
     {u("INSERT INTO Fournit1 (référence, fourniture, Réf_F, Code_F, nombre) VALUES ('R1', 'X1', 'T0', 'A0', 1)"),
      u("INSERT INTO Fournit1 (référence, fourniture, Réf_F, Code_F, nombre) VALUES ('R2', 'X2', 'T0', 'A0', 2)")},
     [](std::unique_ptr<QWidget>&) {
         auto* f = ui::Forms::load<Fournit>(QStringLiteral("Fournit"));
         return Ouverte{f->Fourniture, f->Ref_F, f->Code_Fournisseur, [f] { f->C_valider_Click(); },
                        [f] { f->C_supprimer_Click(); }};
     }},
    {"supplier", "FOURNIT2.MDB", "Fournisseur", "Fournisseur", "téléphone", "Fax",
     {u("INSERT INTO Fournisseur (Fournisseur, Code_F, téléphone, Fax) VALUES ('X1', 'C1', 'T0', 'A0')"),
      u("INSERT INTO Fournisseur (Fournisseur, Code_F, téléphone, Fax) VALUES ('X2', 'C2', 'T0', 'A0')")},
     [](std::unique_ptr<QWidget>&) {
         auto* f = ui::Forms::load<Fournit>(QStringLiteral("Fournit"));
         f->OuvreFicheFournisseur();
         return Ouverte{f->NomF, f->TelephoneF, f->FaxF, [f] { f->ValideFicheFournisseur(); },
                        [f] { f->Supprimer_F_Click(); }};
     }},
    {"inventory item", "inventa2.mdb", "INVENTAI", "Objet", "Classification", "Description",
     {u("INSERT INTO INVENTAI (numinv, Objet, Classification, Description) VALUES (1, 'X1', 'T0', 'A0')"),
      u("INSERT INTO INVENTAI (numinv, Objet, Classification, Description) VALUES (2, 'X2', 'T0', 'A0')")},
     [](std::unique_ptr<QWidget>& garde) {
         auto* f = new inventai();
         garde.reset(f);
         f->Form_Load();
         return Ouverte{f->Objet, f->classification, f->description, [f] { f->Valider_Click(); },
                        [f] { f->Supprimer_Click(); }};
     }},
};

// What the other program does to X1 while this one shows it. A kind of change more (X1 deleted
// and its id given to another row, say) is a row more, with what its refusal says.
struct Changement {
    const char* nom;
    std::function<QStringList(const Carte&)> instructions;
    const char* refus; // in the message of the refusal
};

const Changement Changements[] = {
    {"row only changed",
     [](const Carte& c) {
         return QStringList{u("UPDATE %1 SET %2 = 'AUTRE B' WHERE %3 = 'X1'")
                                .arg(u(c.table), u(c.champAutre), u(c.champNom))};
     },
     "modifié par un autre programme"},
};

class FichesPartagees : public ::testing::Test {
protected:
    void SetUp() override
    {
        ensureApp();
        DossierDonnees = Donnees;
        QDir().mkpath(root_.native(Donnees));
        root_.writeFile(Donnees + QStringLiteral("TVA.ini"), QByteArray::fromHex("0000A0410000B0400000803F0000000000000000"));
        BaseEssai(Donnees + u("FOURNIT2.MDB"), db::schema::database(QStringLiteral("fournit2")))->close();
        BaseEssai(Donnees + u("inventa2.mdb"), db::schema::database(QStringLiteral("inventa2")))->close();
        EnregistreFormulairesFournitures();
    }
    void TearDown() override
    {
        garde_.reset();
        ui::Forms::clear();
    }

    // The card of c opened afresh, on its table's two rows as at first.
    Ouverte ouvre(const Carte& c)
    {
        garde_.reset();
        ui::Forms::clear();
        EnregistreFormulairesFournitures();
        remplit(c);
        return c.ouvre(garde_);
    }
    void remplit(const Carte& c)
    {
        auto base = db::Database::open(Donnees + u(c.base));
        base->execute(u("DELETE FROM ") + u(c.table));
        for (const QString& l : c.lignes)
            base->execute(l);
    }
    // Each row as "name typed other", in the name's order.
    QStringList rangees(const Carte& c)
    {
        auto base = db::Database::open(Donnees + u(c.base));
        auto rs = base->openRecordset(u("select %1, %2, %3 from %4 order by %1")
                                          .arg(u(c.champNom), u(c.champTape), u(c.champAutre), u(c.table)));
        QStringList l;
        for (; !rs->isEOF(); rs->MoveNext())
            l << rs->value(0).toString() + u' ' + rs->value(1).toString() + u' ' + rs->value(2).toString();
        return l;
    }
    QStringList dit()
    {
        const QStringList t = boites_->transcript();
        boites_->clear();
        return t;
    }
    void autreProgramme(const Carte& c, const QStringList& instructions)
    {
        EXPECT_TRUE(autreecriture::execute(root_.path(), Donnees + u(c.base), instructions));
    }

    TestRoot root_;
    ui::ScopedScriptedDialogs boites_;
    std::unique_ptr<QWidget> garde_;
};

// Saved again: refused in words, the record then shown as it now is with the typing kept; the
// second "Valider" writes the typing beside the other program's value.
TEST_F(FichesPartagees, SavedAgainKeepsTheOtherProgramsValue)
{
    for (const Carte& c : Cartes)
        for (const Changement& ch : Changements) {
            SCOPED_TRACE(std::string(c.nom) + ", " + ch.nom);
            const Ouverte o = ouvre(c);
            ASSERT_EQ(ui::caption(o.boiteNom), u("X1"));
            ui::setCaption(o.boiteTapee, u("TAPE A"));
            autreProgramme(c, ch.instructions(c));
            boites_->answer(ui::vbOK);
            o.valider();
            QStringList t = dit();
            ASSERT_EQ(t.size(), 1);
            EXPECT_TRUE(t[0].contains(u(ch.refus))) << t[0].toStdString();
            EXPECT_TRUE(t[0].contains(u("rien n'a été écrit"))) << t[0].toStdString();
            EXPECT_EQ(rangees(c), (QStringList{u("X1 T0 AUTRE B"), u("X2 T0 A0")}));
            EXPECT_EQ(ui::caption(o.boiteNom), u("X1"));
            EXPECT_EQ(ui::caption(o.boiteTapee), u("TAPE A"));
            EXPECT_EQ(ui::caption(o.boiteAutre), u("AUTRE B"));

            o.valider();
            t = dit();
            EXPECT_TRUE(t.isEmpty()) << t.join(u'\n').toStdString();
            EXPECT_EQ(rangees(c), (QStringList{u("X1 TAPE A AUTRE B"), u("X2 T0 A0")}));
            EXPECT_TRUE(boites_->unused().isEmpty());
        }
}

// Saved after the other program deleted the record: refused in words that say the typing stays
// shown, and it does, on the record the user was on; nothing is written, the other row as it was.
TEST_F(FichesPartagees, SavedAfterADeletionKeepsWhatWasTyped)
{
    for (const Carte& c : Cartes) {
        SCOPED_TRACE(c.nom);
        const Ouverte o = ouvre(c);
        ASSERT_EQ(ui::caption(o.boiteNom), u("X1"));
        ui::setCaption(o.boiteTapee, u("TAPE A"));
        autreProgramme(c, {u("DELETE FROM %1 WHERE %2 = 'X1'").arg(u(c.table), u(c.champNom))});
        boites_->answer(ui::vbOK);
        o.valider();
        const QStringList t = dit();
        ASSERT_EQ(t.size(), 1);
        EXPECT_TRUE(t[0].contains(u("supprimé"))) << t[0].toStdString();
        EXPECT_TRUE(t[0].contains(u("reste affiché"))) << t[0].toStdString();
        EXPECT_EQ(rangees(c), (QStringList{u("X2 T0 A0")}));
        EXPECT_EQ(ui::caption(o.boiteNom), u("X1"));
        EXPECT_EQ(ui::caption(o.boiteTapee), u("TAPE A"));
        EXPECT_TRUE(boites_->unused().isEmpty());
    }
}

// Deleted again: the question names the record; the deletion answered while the other program
// changes it is refused in words and the record shown as it now is; the second deletion, whose
// question names it again, deletes it, and nothing else.
TEST_F(FichesPartagees, DeletedAgainOnlyWhenTheQuestionNamesIt)
{
    for (const Carte& c : Cartes)
        for (const Changement& ch : Changements) {
            SCOPED_TRACE(std::string(c.nom) + ", " + ch.nom);
            const Ouverte o = ouvre(c);
            ASSERT_EQ(ui::caption(o.boiteNom), u("X1"));
            bool fait = false;
            boites_->setLineSink([&](const QString& l) {
                if (!fait && l.contains(u("supprimer cette fiche"))) {
                    fait = true;
                    autreProgramme(c, ch.instructions(c));
                }
            });
            boites_->answer(ui::vbYes);
            boites_->answer(ui::vbOK);
            o.supprimer();
            boites_->setLineSink({});
            QStringList t = dit();
            ASSERT_EQ(t.size(), 2);
            EXPECT_TRUE(t[0].contains(u("X1"))) << t[0].toStdString();
            EXPECT_TRUE(t[1].contains(u(ch.refus))) << t[1].toStdString();
            EXPECT_TRUE(t[1].contains(u("rien n'a été écrit"))) << t[1].toStdString();
            EXPECT_EQ(rangees(c), (QStringList{u("X1 T0 AUTRE B"), u("X2 T0 A0")}));
            EXPECT_EQ(ui::caption(o.boiteNom), u("X1"));
            EXPECT_EQ(ui::caption(o.boiteAutre), u("AUTRE B"));

            boites_->answer(ui::vbYes);
            o.supprimer();
            t = dit();
            ASSERT_EQ(t.size(), 1);
            EXPECT_TRUE(t[0].contains(u("X1"))) << t[0].toStdString();
            EXPECT_EQ(rangees(c), (QStringList{u("X2 T0 A0")}));
            EXPECT_TRUE(boites_->unused().isEmpty());
        }
}

// Another program's "n.c." (its default) in a box the user typed in: the typing stays shown,
// unmentioned by the refusal, and is written by the next "Valider".
TEST_F(FichesPartagees, AnotherProgramsDefaultNeverGoesOverWhatWasTyped)
{
    auto base = db::Database::open(Donnees + u("FOURNIT2.MDB"));
    base->execute(u("INSERT INTO Fournisseur (Fournisseur, Code_F, Ville) VALUES ('X1', 'C1', 'V0')"));
    auto* f = ui::Forms::load<Fournit>(QStringLiteral("Fournit"));
    f->OuvreFicheFournisseur();
    f->VilleF->setText(u("PARIS A"));
    autreecriture::execute(root_.path(), Donnees + u("FOURNIT2.MDB"),
                           {u("UPDATE Fournisseur SET Ville = 'n.c.', Fax = '02 B'")});
    boites_->answer(ui::vbOK);
    EXPECT_FALSE(f->ValideFicheFournisseur());
    const QStringList t = dit();
    ASSERT_EQ(t.size(), 1);
    EXPECT_TRUE(t[0].contains(u("modifié par un autre programme"))) << t[0].toStdString();
    EXPECT_FALSE(t[0].contains(u("Ville"))) << t[0].toStdString();
    EXPECT_EQ(f->VilleF->text(), u("PARIS A"));
    EXPECT_EQ(f->FaxF->text(), u("02 B"));
    EXPECT_TRUE(f->ValideFicheFournisseur());
    auto rs = base->openRecordset(u("select Ville, Fax from Fournisseur"));
    EXPECT_EQ(rs->value(0).toString(), u("PARIS A"));
    EXPECT_EQ(rs->value(1).toString(), u("02 B"));
    EXPECT_TRUE(boites_->unused().isEmpty());
}

// The supplier card's "n.c." beside another program's values: none goes over a value, the box
// both programs changed is said with the other program's text, the card stays open when closed
// on a refusal, and the defaults go only into the fields empty in the row as it is when written.
// The box both changed shows the other program's text, and the refusal what the user had typed.
TEST_F(FichesPartagees, SupplierDefaultsNeverGoOverAnotherProgramsValues)
{
    auto base = db::Database::open(Donnees + u("FOURNIT2.MDB"));
    base->execute(u("INSERT INTO Fournisseur (Fournisseur, Code_F, Adresse2, Ville) VALUES ('X1', 'C1', 'RUE', 'V0')"));
    const auto ligne = [&] {
        auto rs = base->openRecordset(u("select * from Fournisseur"));
        QStringList l;
        for (const char* champ : {"Adresse1", "Adresse2", "Code_P", "Ville", "téléphone", "Fax", "E_Mail"})
            l << (rs->value(u(champ)).isNull() ? u("-") : rs->value(u(champ)).toString());
        return l.join(u'|');
    };
    auto* f = ui::Forms::load<Fournit>(QStringLiteral("Fournit"));
    f->OuvreFicheFournisseur();
    f->TelephoneF->setText(u("01 A"));
    f->VilleF->setText(u("PARIS A"));
    autreecriture::execute(root_.path(), Donnees + u("FOURNIT2.MDB"),
                           {u("UPDATE Fournisseur SET Fax = '02 B', E_Mail = 'b@b.fr', Ville = 'LYON B'")});
    boites_->answer(ui::vbOK);
    EXPECT_FALSE(f->ValideFicheFournisseur());
    QStringList t = dit();
    ASSERT_EQ(t.size(), 1);
    EXPECT_TRUE(t[0].contains(u("modifié par un autre programme"))) << t[0].toStdString();
    EXPECT_TRUE(t[0].contains(u("« Ville » avait aussi été modifié par l'autre programme"))) << t[0].toStdString();
    EXPECT_TRUE(t[0].contains(u("vous y aviez tapé « PARIS A »"))) << t[0].toStdString();
    EXPECT_FALSE(t[0].contains(u("Fax"))) << t[0].toStdString();
    EXPECT_EQ(ligne(), u("-|RUE|-|LYON B|-|02 B|b@b.fr"));
    const std::pair<QLineEdit*, const char*> montre[] = {
        {f->Adresse1F, ""},     {f->Adresse2F, "RUE"},  {f->CodePF, ""},         {f->VilleF, "LYON B"},
        {f->TelephoneF, "01 A"}, {f->FaxF, "02 B"},     {f->EMailF, "b@b.fr"},
    };
    for (const auto& [boite, texte] : montre)
        EXPECT_EQ(boite->text(), u(texte)) << boite->objectName().toStdString();

    EXPECT_TRUE(f->ValideFicheFournisseur());
    EXPECT_TRUE(dit().isEmpty());
    EXPECT_EQ(ligne(), u("n.c.|RUE|n.c.|LYON B|01 A|02 B|b@b.fr"));

    // Closed on a refusal: the card stays open on the supplier as it now is.
    f->TelephoneF->setText(u("03 A"));
    autreecriture::execute(root_.path(), Donnees + u("FOURNIT2.MDB"), {u("UPDATE Fournisseur SET Fax = '04 B'")});
    boites_->answer(ui::vbOK);
    f->FermerFicheFournisseur();
    EXPECT_EQ(dit().size(), 1);
    EXPECT_FALSE(f->Fd_F->isHidden());
    EXPECT_EQ(f->FaxF->text(), u("04 B"));
    EXPECT_EQ(f->TelephoneF->text(), u("03 A"));
    f->FermerFicheFournisseur();
    EXPECT_TRUE(f->Fd_F->isHidden());
    EXPECT_EQ(ligne(), u("n.c.|RUE|n.c.|LYON B|03 A|04 B|b@b.fr"));
    EXPECT_TRUE(boites_->unused().isEmpty());
}

} // namespace

// A VAT rate typed and refused by another program's lock is offered again while the file still
// holds the rate that try proposed; once another program has set the rate, that rate is proposed,
// never the earlier answer written over it unseen.
TEST_F(FichesPartagees, ARefusedVatRateIsNeverOfferedOverAnotherProgramsRate)
{
    auto* f = ui::Forms::load<Fournit>(QStringLiteral("Fournit"));
    const auto taux = [&](const QString& tape, bool tenu) {
        boites_->clear();
        boites_->input(tape);
        if (tenu) {
            boites_->answer(ui::vbOK);
            plat::StepLock::setLongestWait(20);
            const VerrouTva autre(Donnees);
            boites_->setLockCheck(false); // the lock held here stands for another program's
            f->MenuTaux(1);
            boites_->setLockCheck(true);
        } else {
            f->MenuTaux(1);
        }
        plat::StepLock::setLongestWait(0);
        const QString l = boites_->transcript().value(0);
        return l.mid(l.lastIndexOf(u" | ") + 3);
    };
    EXPECT_EQ(taux(u("10"), true), u(" 20 -> 10"));
    EXPECT_EQ(taux(u("10"), true), u("10 -> 10")); // the file as it was: the typing offered
    {
        const VerrouTva autre(Donnees); // another program sets the rate meanwhile
        FichierTVA::ecrit(autre, 1, 7.0f);
    }
    EXPECT_EQ(taux(u("8"), false), u(" 7 -> 8"));
    EXPECT_EQ(FichierTVA(Donnees).taux(1), 8.0f);
}
