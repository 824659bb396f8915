// The tabs "Comptes", "Classes" and "Chapitres": creation, modification, deletion, through the
// form with scripted boxes.
#include "comptesfixture.h"
#include "support/autreprogramme.h"
#include "accounts/finans.h"
#include "kernel/globals.h"
#include "ui/controls.h"
#include "ui/uitest.h"
#include <QComboBox>
#include <QHash>
#include <QImage>
#include <QLabel>
#include <QPixmap>
#include <cmath>
#include <QCoreApplication>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSignalBlocker>
#include <QTabWidget>
#include <QTableWidget>
#include <QTextEdit>

namespace {

// Drives the form Finans over the accounts' files, with the answers to its boxes queued beforehand
// in boites_. A test writes records with ecrit(), picks a line with clique(), queues one input()
// or answer() for each box in the order the boxes come up, then clicks a button. It then compares
// the files byte for byte through lit(), what the form shows, and the boxes as transcript()
// recorded them.
class FichesComptes : public Comptes {
protected:
    // The order matters: no widget may be made before the QApplication, so ensureApp() comes
    // before Finans, and the data folder and base() come before the form that works on them.
    void SetUp() override
    {
        Comptes::SetUp();
        ensureApp();
        DossierDonnees = Donnees;
        base();
        forme_ = std::make_unique<Finans>();
    }
    // Clicks line `ligne` of the kind's list, freshly loaded.
    void clique(Fichier f, int ligne)
    {
        QListWidget* l = f == Fichier::Comptes ? forme_->ListCom : f == Fichier::Classes ? forme_->ListOr : forme_->ListCha;
        // The list is reloaded before the row is chosen, since a reload drops the choice and
        // disables the buttons. Rows count from 0: in the accounts, 0 is "Banque" and 1 is
        // "Caisse".
        forme_->ChargeListe(f);
        l->setCurrentRow(ligne);
        forme_->ClicListe(f);
    }
    QStringList transcript() const { return boites_->transcript(); }

    // Declared here, so destroyed before anything inherited from Comptes: the form goes while the
    // folder and the scripted boxes still exist.
    std::unique_ptr<Finans> forme_;
};

} // namespace

// Each case runs on the files the earlier ones left, so the content expected is the file as it
// stood plus one record at its end.
TEST_F(FichesComptes, CreationOfEachKind)
{
    struct Cas {
        Fichier f;
        QStringList entrees; // name, then amounts
        QList<int> reponses; // currency, then any message
        QByteArray fiche;
    };
    // 35 characters, five more than a record's name holds: it is cut after "0123".
    const QString long35 = u("ABCDEFGHIJKLMNOPQRSTUVWXYZ012345678");
    // compte() takes the name, the starting sum, the balance and the operations' total. 1000 F at
    // 6.55957 F to the euro is 152.4490 €, held as 1524490 ten-thousandths. An empty name becomes
    // "Chapitre", an empty sum 0.
    const Cas cas[] = {
        {Fichier::Comptes, {u("Epargne"), u("150")}, {ui::vbYes}, compte("Epargne", E(150), E(150), E(0))},
        {Fichier::Classes, {u("BCD"), u("1000")}, {ui::vbNo},
         compte("BCD", vb::Currency(1524490), vb::Currency(1524490), E(0))},
        {Fichier::Chapitres, {u(""), u("")}, {ui::vbNo}, compte("Chapitre", E(0), E(0), E(0))},
        // A sum that is not a number is asked again.
        {Fichier::Comptes, {long35, u("abc"), u("12,5")}, {ui::vbYes, ui::vbOK},
         compte("ABCDEFGHIJKLMNOPQRSTUVWXYZ0123", E(12, 50), E(12, 50), E(0))},
    };
    for (const Cas& c : cas) {
        forme_->ChargeListe(c.f);
        const QByteArray avant = lit(c.f);
        for (const QString& e : c.entrees)
            boites_->input(e);
        for (int r : c.reponses)
            boites_->answer(r);
        (c.f == Fichier::Comptes ? forme_->AjouteCom : c.f == Fichier::Classes ? forme_->ajoutOr : forme_->AjoutCha)
            ->click();
        EXPECT_TRUE(boites_->errors().isEmpty()) << boites_->errors().join(QLatin1Char('\n')).toStdString();
        EXPECT_EQ(lit(c.f), avant + c.fiche) << c.fiche.left(30).toStdString();
    }
    // Two accounts at the start and two created above.
    EXPECT_EQ(forme_->ListCom->count(), 4);
    EXPECT_EQ(forme_->ListCom->item(3)->text(), u("ABCDEFGHIJKLMNOPQRSTUVWXYZ0123"));
    EXPECT_TRUE(transcript().contains(u("INPUTBOX Création de classe | Entrez la somme affectée à votre classe en F (FRANCS) |  -> 1000")));
    EXPECT_TRUE(transcript().contains(u("INPUTBOX Création de chapitre | Entrez le nom d'un chapitre | Chapitre -> ")));
}

TEST_F(FichesComptes, DuplicateNameIsRefused)
{
    ecrit(Fichier::Comptes, {compte("Banque", E(100), E(100), E(0)), compte("Epargne", E(1), E(1), E(0))});
    const QByteArray avant = lit(Fichier::Comptes);
    // Differs from the stored "Epargne" by its case and the blanks around it, and is still a
    // duplicate. The refusal is the last box: no sum is asked after it.
    boites_->input(u(" epargne "));
    boites_->answer(ui::vbOK);
    forme_->AjouteFiche_Click(Fichier::Comptes);
    EXPECT_EQ(transcript().last(), u("MSGBOX Création de compte |  epargne : ce nom de compte existe déjà. Veuillez en "
                                     "choisir un autre. -> ok"));
    EXPECT_EQ(lit(Fichier::Comptes), avant);
}

TEST_F(FichesComptes, FirstLineIsLocked)
{
    clique(Fichier::Comptes, 0);
    EXPECT_FALSE(forme_->ValidModifCom->isEnabled());
    EXPECT_FALSE(forme_->SupprimeCom->isEnabled());
    EXPECT_EQ(forme_->Com_nom->text(), NomSur30(u("Banque")));
    EXPECT_EQ(forme_->Com_somme->text(), u("100,00 €"));
    clique(Fichier::Classes, 1);
    EXPECT_TRUE(forme_->ModifOr->isEnabled());
    EXPECT_TRUE(forme_->SupprimOr->isEnabled());
    // The number kept is the list's row, from 0, whereas the files number their records from 1.
    EXPECT_EQ(forme_->NumClasse, 1);
    EXPECT_EQ(forme_->Org_somme->text(), u("300,00 €"));
    clique(Fichier::Chapitres, 0);
    EXPECT_FALSE(forme_->ValidModifCha->isEnabled());
    EXPECT_EQ(forme_->Cha_nom->toPlainText(), NomSur30(u("Sans chapitre")));
    // Reloading a list disables its buttons again.
    forme_->ChargeListeClasses();
    EXPECT_FALSE(forme_->ModifOr->isEnabled());
    EXPECT_TRUE(forme_->Org_nom->text().isEmpty());
}

TEST_F(FichesComptes, ModificationThenRepair)
{
    ecrit(Fichier::Finances, {operation("Caisse", "CP", "Kermesse", E(-25))});
    // The class keeps its sum (No), the repair recomputes its balance.
    clique(Fichier::Classes, 1);
    // Boxes in order: the name, the question on the sum, then two messages to close, the last
    // being the end of the repair.
    boites_->input(u("CP"));
    boites_->answer(ui::vbNo);
    boites_->answer(ui::vbOK);
    boites_->answer(ui::vbOK);
    forme_->ModifOr->click();
    // mid(54) skips the first record, "Sans classe". The start of 300 stays; the operation of -25
    // makes the total -25 and the balance 300 - 25 = 275.
    EXPECT_EQ(lit(Fichier::Classes).mid(54), compte("CP", E(300), E(275), E(-25)));
    EXPECT_EQ(transcript().mid(transcript().size() - 3, 1),
              QStringList(u("MSGBOX Modification d'une classe | Voulez-vous modifier la somme affectée à votre classe ? -> no")));
    EXPECT_TRUE(transcript().last().contains(u("Réparation terminée.")));
    // The account renamed, with a new sum: its operation stays under the old name.
    clique(Fichier::Comptes, 1);
    boites_->input(u("Epargne"));
    // Yes to a new sum, then No to euros: 100 F / 6.55957 = 15.2449 €, held as 152449.
    boites_->answer(ui::vbYes);
    boites_->answer(ui::vbNo);
    boites_->input(u("100"));
    boites_->answer(ui::vbOK);
    boites_->answer(ui::vbOK);
    forme_->ValidModifCom->click();
    EXPECT_TRUE(boites_->errors().isEmpty()) << boites_->errors().join(QLatin1Char('\n')).toStdString();
    // The one operation still names "Caisse", so nothing counts for "Epargne": its total is 0 and
    // its balance equals its starting sum.
    EXPECT_EQ(lit(Fichier::Comptes).mid(54), compte("Epargne", vb::Currency(152449), vb::Currency(152449), E(0)));
    EXPECT_TRUE(transcript().contains(u("INPUTBOX Création de compte | Entrez la somme de départ de votre compte en F "
                                        "(FRANCS) |  -> 100")));
    EXPECT_EQ(forme_->ListCom->item(1)->text(), NomSur30(u("Epargne")));
}

TEST_F(FichesComptes, DeletionRefusedOrDone)
{
    ecrit(Fichier::Classes, {compte("Sans classe", E(0), E(5), E(5)), compte("CP", E(300), E(300), E(0)),
                             compte("CE1", E(200), E(200), E(0))});
    // One operation names "CP", none "CE1" exactly, and both "Kermesse": hence the 1 and the 2 in
    // the refusals below, in the singular and the plural.
    ecrit(Fichier::Finances, {operation("Banque", "CP", "Kermesse", E(1)), operation("Caisse", "ce1", "Kermesse", E(2))});
    clique(Fichier::Classes, 1);
    boites_->answer(ui::vbOK);
    forme_->SupprimOr->click();
    EXPECT_EQ(transcript().last(), u("MSGBOX Suppression de la classe non possible | Vous avez  1 opération sur cette "
                                     "classe. Vous devez la supprimer avant d'effacer la classe. -> ok"));
    clique(Fichier::Chapitres, 1);
    boites_->answer(ui::vbOK);
    forme_->SupprimeCha->click();
    EXPECT_EQ(transcript().last(), u("MSGBOX Suppression du chapitre non possible | Vous avez  2 opérations sur ce "
                                     "chapitre. Vous devez les supprimer avant d'effacer le chapitre. -> ok"));
    // "ce1" is not "CE1": the class goes, its solde to "Sans classe".
    clique(Fichier::Classes, 2);
    boites_->answer(ui::vbYes);
    forme_->SupprimOr->click();
    // 5 + 200 = 205: only the balance moves to the first record, whose start and total do not
    // change.
    EXPECT_EQ(lit(Fichier::Classes),
              compte("Sans classe", E(0), E(205), E(5)) + compte("CP", E(300), E(300), E(0)));
    EXPECT_EQ(forme_->ListOr->count(), 2);
    // An account: No keeps it; Yes drops it and moves nothing.
    clique(Fichier::Comptes, 1);
    // Emptied after the account was chosen: the operations are counted in the file at the click,
    // otherwise the one on "Caisse" would refuse the deletion.
    ecrit(Fichier::Finances, {});
    boites_->answer(ui::vbNo);
    forme_->SupprimeCom->click();
    // Two records of 54 bytes: nothing was dropped.
    EXPECT_EQ(lit(Fichier::Comptes).size(), 108);
    clique(Fichier::Comptes, 1);
    boites_->answer(ui::vbYes);
    forme_->SupprimeCom->click();
    EXPECT_EQ(lit(Fichier::Comptes), compte("Banque", E(100), E(100), E(0)));
    // The question names the account chosen.
    EXPECT_TRUE(transcript().contains(u("MSGBOX Supprimer un compte | Attention, vous voulez supprimer un compte... Etes-vous "
                                        "sûr de vouloir continuer ?\\n\\nCaisse -> no")));
}

TEST_F(FichesComptes, FailedDeletionIsReportedAndTheListReloaded)
{
    const QByteArray avant = lit(Fichier::Comptes);
    clique(Fichier::Comptes, 1);
    boites_->answer(ui::vbYes);
    boites_->answer(ui::vbOK);
    {
        // Frozen for the click only: the guard ends with the block, before the file is read again.
        // Of the two answers queued, Yes is for the question and OK for the error.
        autreprogramme::DossierFige fige(root_.path(), root_.native(Donnees));
        forme_->SupprimeCom->click();
    }
    EXPECT_TRUE(transcript().last().startsWith(u("MSGBOX Perlinor | Erreur n°"))) << transcript().last().toStdString();
    EXPECT_EQ(lit(Fichier::Comptes), avant);
    EXPECT_EQ(forme_->ListCom->count(), 2);
}

TEST_F(FichesComptes, ListAndBilanKeptOnScreenWhenTheirFileCannotBeWritten)
{
    ecrit(Fichier::Finances, {operation("Banque", "CP", "Kermesse", E(12))});
    // A folder that bears the name of the text file and is not empty: it can be neither opened for
    // writing nor replaced by a file, so the writing fails while the accounts' own files are
    // untouched.
    QDir().mkpath(root_.native(Donnees + u("~liste.txt")) + u("/x"));
    forme_->OngletListes();
    boites_->answer(ui::vbOK);
    forme_->OK->click();
    EXPECT_TRUE(transcript().last().startsWith(u("MSGBOX Perlinor | Erreur n°"))) << transcript().last().toStdString();
    EXPECT_TRUE(forme_->GrilListe->isVisibleTo(forme_.get()));
    EXPECT_EQ(forme_->GrilListe->rowCount(), 2);
    // 12 x 6.55957 = 78.71 F, rounded to the centime.
    EXPECT_EQ(forme_->TotalListe->caption(), u("Total des Opérations affichées: 12,00 €  (78,71 F)"));
    forme_->OngletBilans();
    boites_->answer(ui::vbOK);
    forme_->ComboBil->setCurrentIndex(1);
    // QComboBox sends activated for a user's choice, not for setCurrentIndex, so the handler is
    // called by hand.
    forme_->ComboBil_Click();
    EXPECT_TRUE(transcript().last().startsWith(u("MSGBOX Perlinor | Erreur n°")));
    EXPECT_EQ(forme_->AffBilTitre->caption(), u("Bilans et soldes de tous les comptes"));
    EXPECT_TRUE(forme_->AffBil->toPlainText().startsWith(u("Compte: Banque")));
    // 0 once a statement is shown; 1 while the combo lists names to choose from.
    EXPECT_EQ(forme_->ModeBilan, 0);
}

// The combo serves twice: first for a type of statement, then, filled with names, for one record.
// The file is rewritten between the two, so the row alone no longer leads to the record: with
// "Avoirs" inserted, row 1 is "Banque" in the file but "Caisse" on the screen, and "Caisse" must
// be shown. If the record is gone, or was one of several twins and one is missing, the statement
// is refused and the names are listed afresh.
TEST_F(FichesComptes, OneRecordBilanShowsTheRecordItsNameShowed)
{
    // Every record carries the same figures, so two of the same name are the same bytes and
    // nothing tells them apart.
    const auto noms = [](std::initializer_list<const char*> l) {
        QList<QByteArray> recs;
        for (const char* n : l)
            recs << compte(n, E(1), E(1), E(0));
        return recs;
    };
    const struct {
        const char* nom;
        int type;                  // in the type list: 2 one account, 4 one class
        QList<QByteArray> avant;
        int ligne;                 // the name chosen
        QList<QByteArray> autre;   // the file as another program wrote it meanwhile
        const char* montre;        // the end of the statement's title; none when refused
        const char* dit;           // a part of the message said, or none
        QStringList apres;         // the names listed again after the message
    } cas[] = {
        {"an account added before it", 2, noms({"Banque", "Caisse"}), 1, noms({"Avoirs", "Banque", "Caisse"}), "compte Caisse",
         nullptr, {}},
        {"the account before it gone", 2, noms({"Banque", "Caisse"}), 1, noms({"Caisse"}), "compte Caisse", nullptr, {}},
        {"a class added before it", 4, noms({"Sans classe", "CP"}), 1, noms({"Sans classe", "BCD", "CP"}), "classe CP",
         nullptr, {}},
        {"the account chosen gone", 2, noms({"Banque", "Caisse"}), 1, noms({"Banque", "Epargne"}), nullptr,
         "La liste a changé", {u("Banque"), u("Epargne")}},
        {"one of its twins gone", 2, noms({"Banque", "Caisse", "Caisse"}), 2, noms({"Banque", "Caisse"}), nullptr,
         "plusieurs fiches identiques à « Caisse »", {u("Banque"), u("Caisse")}},
    };
    for (const auto& c : cas) {
        SCOPED_TRACE(c.nom);
        const Fichier f = c.type == 2 ? Fichier::Comptes : Fichier::Classes;
        ecrit(f, c.avant);
        forme_->OngletBilans();
        // Emptied so that the title left by the previous case cannot pass for this one's.
        forme_->AffBilTitre->setCaption(QString());
        forme_->ComboBil->setCurrentIndex(c.type);
        forme_->ComboBil_Click();
        // One row for each record: the combo now holds names, no longer types.
        ASSERT_EQ(forme_->ComboBil->count(), c.avant.size());
        ecrit(f, c.autre);
        const qsizetype dits = transcript().size();
        // An answer is queued only where a message is expected; dits then tells whether exactly
        // one box came, or none.
        if (c.dit)
            boites_->answer(ui::vbOK);
        forme_->ComboBil->setCurrentIndex(c.ligne);
        forme_->ComboBil_Click();
        if (c.dit) {
            ASSERT_EQ(transcript().size(), dits + 1);
            EXPECT_TRUE(transcript().last().contains(u(c.dit))) << transcript().last().toStdString();
            EXPECT_TRUE(forme_->AffBilTitre->caption().isEmpty()) << "no statement";
            // The names as they now are, to choose again.
            QStringList listes;
            for (int i = 0; i < forme_->ComboBil->count(); ++i)
                listes << forme_->ComboBil->itemText(i).trimmed();
            EXPECT_EQ(listes, c.apres);
            EXPECT_EQ(forme_->ModeBilan, 1);
        } else {
            EXPECT_EQ(transcript().size(), dits) << transcript().join(u("\n")).toStdString();
            EXPECT_TRUE(forme_->AffBilTitre->caption().trimmed().endsWith(u(c.montre)))
                << forme_->AffBilTitre->caption().toStdString();
            EXPECT_EQ(forme_->ModeBilan, 0);
        }
    }
}

// Every control of a tab lies inside the page the tab shows: none is hidden under the row of
// tabs or cut off at the bottom or the right.
TEST_F(FichesComptes, TabControlsLieInsideTheirPage)
{
    QTabWidget* onglets = forme_->Ongletgen;
    forme_->show();
    for (int i = 0; i < onglets->count(); ++i) {
        {
            // Blocks the tab widget's own signals, so the form is not told of the change; the page
            // still turns, because the inner tab bar's signals are not blocked.
            const QSignalBlocker silence(onglets);
            onglets->setCurrentIndex(i);
        }
        // Lets the pending show and layout events pass before any position is read.
        QCoreApplication::processEvents();
        QWidget* page = onglets->widget(i);
        for (QWidget* c : page->findChildren<QWidget*>()) {
            if (c->objectName().isEmpty() || !c->isVisibleTo(page))
                continue;
            // mapTo gives the corner in the page's coordinates, however deeply the control is
            // nested. QRect's bottom is the last row inside: in a page 300 high, bottom 299, a
            // control 20 high may start at 280 but not at 281.
            const QRect r(c->mapTo(page, QPoint()), c->size());
            const QString ou = onglets->tabText(i) + u' ' + c->objectName();
            EXPECT_GE(r.top(), 0) << qPrintable(ou);
            EXPECT_LE(r.bottom(), page->rect().bottom()) << qPrintable(ou);
            EXPECT_LE(r.right(), page->rect().right()) << qPrintable(ou);
        }
    }
}

namespace {

// The relative luminance and contrast of two colours as accessibility guides measure them.
double luminance(QRgb c)
{
    // Turns a channel of 0 to 255 into linear light: up to 10 (10 / 255 = 0.0392) the straight
    // part applies, from 11 the power; 255 gives 1.
    const auto canal = [](int v) {
        const double s = v / 255.0;
        return s <= 0.03928 ? s / 12.92 : std::pow((s + 0.055) / 1.055, 2.4);
    };
    return 0.2126 * canal(qRed(c)) + 0.7152 * canal(qGreen(c)) + 0.0722 * canal(qBlue(c));
}

// The order of the colours does not matter. The result goes from 1 for equal colours to 1.05 /
// 0.05 = 21 for black and white.
double contraste(QRgb a, QRgb b)
{
    const double la = luminance(a), lb = luminance(b);
    return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

} // namespace

// Each parameter page's title, as drawn: its letters stand out from what is behind them.
TEST_F(FichesComptes, ParameterTitlesReadOnTheirBackground)
{
    forme_->show();
    for (const char* nom : {"Label15", "Label2", "Label14"}) {
        auto* titre = forme_->findChild<QLabel*>(QString::fromLatin1(nom));
        ASSERT_TRUE(titre) << nom;
        const QImage image = titre->grab().toImage();
        QHash<QRgb, int> nombre;
        for (int y = 0; y < image.height(); ++y)
            for (int x = 0; x < image.width(); ++x)
                ++nombre[image.pixel(x, y)];
        // The background is the commonest colour; the letters, the one farthest from it.
        QRgb fond = 0;
        // An absent key counts 0, so the first colour met replaces the initial one; value(),
        // unlike [], inserts nothing while the iterator runs.
        for (auto it = nombre.cbegin(); it != nombre.cend(); ++it)
            if (it.value() > nombre.value(fond))
                fond = it.key();
        // 1 is the contrast of a colour with itself: a title drawn in a single colour stays there
        // and fails.
        double meilleur = 1;
        // Smoothed edges give shades between letters and background; the maximum passes over them.
        for (auto it = nombre.cbegin(); it != nombre.cend(); ++it)
            meilleur = std::max(meilleur, contraste(it.key(), fond));
        // For scale, a grey of 118 on white reaches 4.54, a grey of 119 only 4.48.
        EXPECT_GE(meilleur, 4.5) << nom << " " << qPrintable(titre->text());
    }
}
