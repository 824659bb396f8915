// The lookup lists on the pupils' form: their designed heights and looks, the town list opened
// over or under its box and left without a choice, and the town box's length rule.
#include "formfixture.h"
#include "platform/steplock.h"
#include "settings/listesfichiers.h"
#include "ui/datacontrol.h"
#include "ui/twips.h"
#include <QApplication>
#include <QKeyEvent>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QTabWidget>
#include <functional>

namespace {

class ListesFormulaire : public FormulaireEleves {
protected:
    directio* chargeAvecUnEleve()
    {
        base_->execute(QStringLiteral("INSERT INTO eleves (Nom, Prénom, Ville, Médecin, AdMéd) VALUES "
                                      "('DUPONT', 'Marie', 'LYON', 'Dr PETIT', '5 rue Haute')"));
        directio* f = charge();
        f->show();
        QApplication::setActiveWindow(f);
        return f;
    }
};

} // namespace

TEST_F(ListesFormulaire, HeightsAndLooks)
{
    directio* f = chargeAvecUnEleve();
    const struct {
        QListWidget* liste;
        int hauteur;
        bool gras;
    } listes[] = {{f->DVille, 810, true}, {f->drue, 1005, true}, {f->dlieudit, 1005, true}, {f->Dmed, 615, false}};
    for (const auto& l : listes) {
        EXPECT_EQ(ui::height(l.liste), l.hauteur) << l.liste->objectName().toStdString();
        EXPECT_EQ(l.liste->font().bold(), l.gras) << l.liste->objectName().toStdString();
        EXPECT_EQ(l.liste->palette().color(QPalette::Text) == QColor(0, 128, 0), l.gras);
        EXPECT_TRUE(l.liste->isHidden());
        EXPECT_EQ(l.liste->count(), 1); // "Autre" alone over missing files
    }
}

TEST_F(ListesFormulaire, TownListOverTheBoxOnTheFocusUnderItOnAClick)
{
    root_.writeFile(Donnees + QStringLiteral("CodeVill.INI"), QByteArray("LYON") + QByteArray(26, ' ') + "69001");
    directio* f = chargeAvecUnEleve();
    f->ongletRens->setCurrentIndex(1);
    f->num_rue->setFocus(Qt::TabFocusReason);
    f->Ville->setFocus(Qt::TabFocusReason);
    EXPECT_TRUE(f->DVille->isVisible());
    EXPECT_TRUE(f->DVille->hasFocus());
    EXPECT_TRUE(f->Ville->isVisible());
    EXPECT_EQ(ui::top(f->DVille), ui::top(f->Ville));
    EXPECT_EQ(ui::left(f->DVille), ui::left(f->Ville));
    EXPECT_EQ(ui::width(f->DVille), ui::width(f->Ville));
    f->Ville_Click();
    EXPECT_EQ(ui::top(f->DVille), ui::top(f->Ville) + ui::height(f->Ville));
    // Left without a choice: the town unchanged, nothing looked up, and on to the telephone.
    f->num_rue->setFocus(Qt::MouseFocusReason);
    EXPECT_TRUE(f->DVille->isHidden());
    EXPECT_EQ(f->code_postal->text(), QString());
    EXPECT_TRUE(f->telephone->hasFocus());
    EXPECT_TRUE(boites_->transcript().isEmpty()) << boites_->transcript().join('\n').toStdString();
}

TEST_F(ListesFormulaire, TownBoxCutToThirtyInCapitals)
{
    directio* f = chargeAvecUnEleve();
    const struct {
        QString tape, garde;
        bool message;
    } cas[] = {
        {QStringLiteral("saint-étienne"), QStringLiteral("saint-étienne"), false},
        {QString(30, QLatin1Char('a')), QString(30, QLatin1Char('a')), false},
        {QString(30, QLatin1Char('a')) + QLatin1Char('b'), QString(30, QLatin1Char('A')), true},
    };
    for (const auto& c : cas) {
        boites_->clear();
        if (c.message)
            boites_->answer(ui::vbOK);
        f->Ville->setText(c.tape);
        f->Ville_LostFocus();
        EXPECT_EQ(f->Ville->text(), c.garde);
        EXPECT_EQ(boites_->transcript().size(), c.message ? 1 : 0);
    }
}

// Tabbed into, the town list opens on the box's own town, whatever its letter case, or on no
// entry when it has none: Tab or Enter then leaves the town as it is, marked unchanged, and asks
// nothing. "Autre" asks only when the user moves onto it.
TEST_F(ListesFormulaire, TownListPassedThroughChangesNothing)
{
    root_.writeFile(Donnees + QStringLiteral("VILLE.INI"),
                    QByteArray("LYON").leftJustified(30, ' ') + QByteArray("NIORT").leftJustified(30, ' '));
    for (const char* ligne : {"'ALBERT', 'Jean', 'Lyon'", "'BRUN', 'Luc', 'BOURGNEUF'", "'CAMUS', 'Léo', NULL"})
        base_->execute(QStringLiteral("INSERT INTO eleves (Nom, Prénom, Ville) VALUES (") + QString::fromUtf8(ligne)
                       + QLatin1Char(')'));
    directio* f = charge();
    f->show();
    QApplication::setActiveWindow(f);
    const auto touche = [](int code) {
        QKeyEvent appui(QEvent::KeyPress, code, Qt::NoModifier);
        QApplication::sendEvent(QApplication::focusWidget(), &appui);
        QCoreApplication::processEvents();
    };
    const struct {
        const char* ville;
        int rang; // the entry the list opens on
    } cas[] = {{"Lyon", 1}, {"BOURGNEUF", -1}, {"", -1}};
    for (const auto& c : cas) {
        for (const int cle : {Qt::Key_Tab, Qt::Key_Return}) {
            f->ongletRens->setCurrentIndex(1);
            f->num_rue->setFocus(Qt::TabFocusReason);
            f->Ville->setFocus(Qt::TabFocusReason);
            QCoreApplication::processEvents();
            ASSERT_TRUE(f->DVille->hasFocus()) << c.ville;
            EXPECT_EQ(f->DVille->currentRow(), c.rang) << c.ville;
            touche(cle);
            EXPECT_TRUE(f->DVille->isHidden()) << c.ville;
            EXPECT_TRUE(f->telephone->hasFocus()) << c.ville;
            EXPECT_EQ(f->Ville->text(), QString::fromUtf8(c.ville));
            EXPECT_FALSE(f->Data1->DataChanged(f->Ville)) << c.ville;
        }
        f->Data1->navigate(ui::vbDataActionMoveNext);
    }
    EXPECT_TRUE(boites_->transcript().isEmpty()) << boites_->transcript().join('\n').toStdString();

    // On CAMUS, the arrow onto "Autre" only moves there; Enter chooses it: the new town is asked for.
    ASSERT_EQ(f->nom->text(), QStringLiteral("CAMUS"));
    f->num_rue->setFocus(Qt::TabFocusReason);
    f->Ville->setFocus(Qt::TabFocusReason);
    QCoreApplication::processEvents();
    ASSERT_EQ(f->DVille->item(0)->text(), QStringLiteral("Autre"));
    touche(Qt::Key_Down);
    EXPECT_TRUE(boites_->transcript().isEmpty());
    EXPECT_TRUE(f->DVille->hasFocus());
    boites_->input(QStringLiteral("Brest"));
    boites_->input(QStringLiteral("29200"));
    touche(Qt::Key_Return);
    EXPECT_EQ(f->Ville->text(), QStringLiteral("BREST"));
    EXPECT_EQ(f->code_postal->text(), QStringLiteral("29200"));
    EXPECT_EQ(boites_->transcript().size(), 2);
}

// A new town whose write another program's hold of the lookup bases refuses: the town and its
// postal code typed are offered again as the boxes' defaults at the next "Autre", then written.
TEST_F(ListesFormulaire, ANewTownRefusedByTheLockIsOfferedAgain)
{
    directio* f = chargeAvecUnEleve();
    ASSERT_EQ(f->DVille->item(0)->text(), QStringLiteral("Autre"));
    const auto autre = [&] {
        boites_->input(QStringLiteral("Brest"));
        boites_->input(QStringLiteral("29200"));
        f->DVille->setCurrentRow(0);
        f->DVille_Click();
    };
    plat::StepLock::setLongestWait(20);
    {
        const VerrouBases tenu(Donnees);
        boites_->setLockCheck(false); // the lock held here stands for another program's
        boites_->answer(ui::vbOK);
        autre();
        boites_->setLockCheck(true);
    }
    plat::StepLock::setLongestWait(0);
    QStringList t = boites_->transcript();
    ASSERT_EQ(t.size(), 3);
    EXPECT_TRUE(t[2].contains(QStringLiteral("rien n'a été écrit"))) << t[2].toStdString();
    EXPECT_FALSE(root_.readFile(Donnees + QStringLiteral("VILLE.INI")).contains("BREST"));

    boites_->clear();
    autre();
    t = boites_->transcript();
    ASSERT_EQ(t.size(), 2);
    EXPECT_TRUE(t[0].endsWith(QStringLiteral("| Brest -> Brest"))) << t[0].toStdString();
    EXPECT_TRUE(t[1].endsWith(QStringLiteral("| 29200 -> 29200"))) << t[1].toStdString();
    EXPECT_TRUE(root_.readFile(Donnees + QStringLiteral("VILLE.INI")).contains("BREST"));
    EXPECT_EQ(f->Ville->text(), QStringLiteral("BREST"));
}

// The town list as a drop-down list: the arrows move its highlight and choose nothing; Escape and
// Tab leave it closed, the town as it was, nothing asked; Enter chooses the line highlighted, and
// only then is its postal code asked.
TEST_F(ListesFormulaire, TownListMovesWithTheArrowsAndChoosesOnEnter)
{
    root_.writeFile(Donnees + QStringLiteral("VILLE.INI"),
                    QByteArray("LYON").leftJustified(30, ' ') + QByteArray("NIORT").leftJustified(30, ' '));
    directio* f = chargeAvecUnEleve();
    const auto touche = [](int code, const QString& texte = {}) {
        QKeyEvent appui(QEvent::KeyPress, code, Qt::NoModifier, texte);
        QApplication::sendEvent(QApplication::focusWidget(), &appui);
        QCoreApplication::processEvents();
    };
    const auto ouvre = [f] {
        f->ongletRens->setCurrentIndex(1);
        f->num_rue->setFocus(Qt::TabFocusReason);
        f->Ville->setFocus(Qt::TabFocusReason);
        QCoreApplication::processEvents();
    };
    for (const int sortie : {Qt::Key_Escape, Qt::Key_Tab}) {
        ouvre();
        ASSERT_TRUE(f->DVille->hasFocus());
        touche(Qt::Key_Down);
        touche(Qt::Key_Down); // on the last line already: nothing moves, nothing else hears it
        EXPECT_FALSE(f->DVille->isHidden());
        EXPECT_EQ(f->Ville->text(), QStringLiteral("LYON"));
        touche(sortie, sortie == Qt::Key_Tab ? QStringLiteral("\t") : QString(QChar(27)));
        EXPECT_TRUE(f->DVille->isHidden());
        EXPECT_TRUE(f->telephone->hasFocus());
        EXPECT_EQ(f->Ville->text(), QStringLiteral("LYON"));
        EXPECT_FALSE(f->Data1->DataChanged(f->Ville));
    }
    EXPECT_TRUE(boites_->transcript().isEmpty()) << boites_->transcript().join('\n').toStdString();
    f->telephone->setText(QStringLiteral("05 46 00 00 00"));
    ouvre();
    touche(Qt::Key_Down);
    ASSERT_EQ(f->DVille->currentItem()->text().trimmed(), QStringLiteral("NIORT"));
    boites_->input(QStringLiteral("79000"));
    touche(Qt::Key_Return, QStringLiteral("\r"));
    EXPECT_EQ(f->Ville->text().trimmed(), QStringLiteral("NIORT")); // as its file pads it
    EXPECT_EQ(f->code_postal->text(), QStringLiteral("79000"));
    EXPECT_TRUE(f->telephone->hasFocus());
    // The telephone entered with its number selected: what is typed replaces it.
    touche(Qt::Key_0, QStringLiteral("0"));
    touche(Qt::Key_6, QStringLiteral("6"));
    EXPECT_EQ(f->telephone->text(), QStringLiteral("06"));
    ASSERT_EQ(boites_->transcript().size(), 1);
    EXPECT_TRUE(boites_->transcript()[0].startsWith(QStringLiteral("INPUTBOX Code postal inconnu")))
        << boites_->transcript()[0].toStdString();
}

// The civility list as a drop-down list: opened on the civility held, the arrows and a letter move
// its highlight and choose nothing; Escape and Tab leave it closed, the civility as it was; Enter
// chooses the line highlighted.
TEST_F(ListesFormulaire, CivilityListMovesWithTheArrowsAndChoosesOnEnter)
{
    directio* f = chargeAvecUnEleve();
    for (int i = 0; i < f->ongletRens->count(); ++i)
        if (f->ongletRens->widget(i)->isAncestorOf(f->type_responsable))
            f->ongletRens->setCurrentIndex(i);
    f->type_responsable->setText(QStringLiteral("M."));
    const auto touche = [](int code, const QString& texte = {}) {
        QKeyEvent appui(QEvent::KeyPress, code, Qt::NoModifier, texte);
        QApplication::sendEvent(QApplication::focusWidget(), &appui);
        QCoreApplication::processEvents();
    };
    const auto ouvre = [f] {
        f->type_responsable->setFocus();
        f->type_responsable_DblClick();
        QCoreApplication::processEvents();
    };
    const struct {
        int touche;
        const char* texte;
        bool ferme;
    } sansChoix[] = {
        {Qt::Key_Down, "", false},
        {Qt::Key_Up, "", false},
        {Qt::Key_M, "m", false},
        {Qt::Key_Escape, "\x1b", true},
        {Qt::Key_Tab, "\t", true},
    };
    for (const auto& k : sansChoix) {
        ouvre();
        ASSERT_TRUE(f->Dresp->hasFocus()) << k.touche;
        EXPECT_EQ(f->Dresp->currentItem()->text(), QStringLiteral("M.")) << k.touche;
        touche(Qt::Key_Down);
        touche(k.touche, QString::fromLatin1(k.texte));
        EXPECT_EQ(f->Dresp->isHidden(), k.ferme) << k.touche;
        EXPECT_EQ(f->type_responsable->text(), QStringLiteral("M.")) << k.touche;
        EXPECT_EQ(f->type_responsable->isHidden(), !k.ferme) << k.touche;
        f->Dresp_LostFocus();
    }
    ouvre();
    touche(Qt::Key_Down);
    const QString choisie = f->Dresp->currentItem()->text();
    ASSERT_NE(choisie, QStringLiteral("M."));
    touche(Qt::Key_Return, QStringLiteral("\r"));
    EXPECT_EQ(f->type_responsable->text(), choisie);
    EXPECT_TRUE(f->Dresp->isHidden());
    EXPECT_TRUE(f->type_responsable->hasFocus());
    EXPECT_TRUE(boites_->transcript().isEmpty()) << boites_->transcript().join('\n').toStdString();
}

// A letter in the street or the doctor list goes to the first line it begins, the list staying
// open and nothing chosen, as in every list.
TEST_F(ListesFormulaire, ALetterInTheStreetOrDoctorListGoesToTheLineItBegins)
{
    const auto rec = [](const char* t, int n) { return QByteArray(t).leftJustified(n, ' '); };
    root_.writeFile(Donnees + QStringLiteral("RUE.INI"),
                    rec("AVENUE DE PARIS", 50) + rec("RUE DES ECOLES", 50) + rec("SQUARE VERT", 50));
    root_.writeFile(Donnees + QStringLiteral("MEDECIN.INI"), rec("ALBERT Paul", 30) + rec("1 rue Haute", 60)
                                                               + rec("MARTIN Anne", 30) + rec("2 rue Basse", 60));
    directio* f = chargeAvecUnEleve();
    for (int i = 0; i < f->ongletRens->count(); ++i)
        if (f->ongletRens->widget(i)->isAncestorOf(f->drue))
            f->ongletRens->setCurrentIndex(i);
    const auto touche = [](int code, const QString& texte) {
        QKeyEvent appui(QEvent::KeyPress, code, Qt::NoModifier, texte);
        QApplication::sendEvent(QApplication::focusWidget(), &appui);
        QCoreApplication::processEvents();
    };
    for (auto [liste, lettre, debut] : {std::tuple{f->drue, Qt::Key_R, "RUE DES ECOLES"}, {f->Dmed, Qt::Key_M, "MARTIN Anne"}}) {
        SCOPED_TRACE(liste->objectName().toStdString());
        for (int i = 0; i < f->ongletRens->count(); ++i)
            if (f->ongletRens->widget(i)->isAncestorOf(liste))
                f->ongletRens->setCurrentIndex(i);
        liste->show();
        liste->raise();
        liste->setFocus(Qt::TabFocusReason);
        liste->setCurrentRow(0);
        QCoreApplication::processEvents();
        ASSERT_TRUE(liste->hasFocus());
        touche(lettre, QKeySequence(lettre).toString());
        EXPECT_TRUE(liste->isVisible());
        EXPECT_TRUE(liste->hasFocus());
        ASSERT_TRUE(liste->currentItem());
        EXPECT_TRUE(liste->currentItem()->text().startsWith(QString::fromUtf8(debut)))
            << liste->currentItem()->text().toStdString();
    }
    EXPECT_TRUE(boites_->transcript().isEmpty()) << boites_->transcript().join('\n').toStdString();
    EXPECT_EQ(f->adresse->text(), QString());
}

// A box entered after a choice from the street, lieu-dit or doctor list has its text selected, as
// the telephone after a town: what is typed next replaces it instead of going in front of it.
TEST_F(ListesFormulaire, TheBoxEnteredAfterAChoiceHasItsTextSelected)
{
    const auto rec = [](const char* t, int n) { return QByteArray(t).leftJustified(n, ' '); };
    root_.writeFile(Donnees + QStringLiteral("RUE.INI"), rec("AVENUE DE PARIS", 50) + rec("RUE DES ECOLES", 50));
    root_.writeFile(Donnees + QStringLiteral("LIEUX.INI"), rec("LE BOURG", 50) + rec("LES CHAMPS", 50));
    root_.writeFile(Donnees + QStringLiteral("MEDECIN.INI"), rec("ALBERT Paul", 30) + rec("1 rue Haute", 60)
                                                               + rec("MARTIN Anne", 30) + rec("2 rue Basse", 60));
    directio* f = chargeAvecUnEleve();
    const auto touche = [](int code, const QString& texte) {
        QKeyEvent appui(QEvent::KeyPress, code, Qt::NoModifier, texte);
        QApplication::sendEvent(QApplication::focusWidget(), &appui);
        QCoreApplication::processEvents();
    };
    const struct {
        const char* cas;
        QLineEdit* boite; // opens the list
        QListWidget* liste;
        std::function<void()> ouvre;
        const char* ligne; // chosen
        bool entree;       // else a click
        QLineEdit* entree_dans;
        const char* texte; // selected there
    } cas[] = {
        {"a street clicked", f->adresse, f->drue, [f] { f->adresse_DblClick(); }, "RUE DES ECOLES", false, f->adresse,
         "RUE DES ECOLES"},
        {"a street by Enter, on to the lieu-dit", f->adresse, f->drue, [f] { f->adresse_DblClick(); }, "RUE DES ECOLES",
         true, f->rue, "LA FORGE"},
        {"a lieu-dit clicked", f->rue, f->dlieudit, [f] { f->rue_DblClick(); }, "LES CHAMPS", false, f->rue,
         "LES CHAMPS"},
        {"a doctor clicked", f->medecin, f->Dmed, [f] { f->medecin_DblClick(); }, "MARTIN Anne", false, f->medecin,
         "MARTIN Anne"},
        {"a doctor by Enter", f->medecin, f->Dmed, [f] { f->medecin_DblClick(); }, "ALBERT Paul", true, f->medecin,
         "ALBERT Paul"},
    };
    for (const auto& c : cas) {
        SCOPED_TRACE(c.cas);
        for (int i = 0; i < f->ongletRens->count(); ++i)
            if (f->ongletRens->widget(i)->isAncestorOf(c.boite))
                f->ongletRens->setCurrentIndex(i);
        f->rue->setText(QStringLiteral("LA FORGE"));
        c.boite->setFocus(Qt::MouseFocusReason);
        QCoreApplication::processEvents();
        c.ouvre();
        QCoreApplication::processEvents();
        ASSERT_TRUE(c.liste->hasFocus());
        const auto lignes = c.liste->findItems(QString::fromUtf8(c.ligne), Qt::MatchStartsWith);
        ASSERT_FALSE(lignes.isEmpty());
        c.liste->setCurrentItem(lignes.first());
        if (c.entree)
            touche(Qt::Key_Return, QStringLiteral("\r"));
        else
            emit c.liste->clicked(c.liste->currentIndex());
        QCoreApplication::processEvents();
        ASSERT_TRUE(c.entree_dans->hasFocus());
        EXPECT_EQ(c.entree_dans->text().trimmed(), QString::fromUtf8(c.texte));
        EXPECT_EQ(c.entree_dans->selectedText(), c.entree_dans->text());
        touche(Qt::Key_Z, QStringLiteral("Z"));
        EXPECT_EQ(c.entree_dans->text(), QStringLiteral("Z"));
    }
    EXPECT_TRUE(boites_->transcript().isEmpty()) << boites_->transcript().join('\n').toStdString();
}

// The postal code of a town without one is asked in a box held to its field, five digits: what is
// typed besides is refused there, and the code stored is the one the box shows.
TEST_F(ListesFormulaire, ThePostalCodeIsAskedAsItsFieldHoldsIt)
{
    root_.writeFile(Donnees + QStringLiteral("VILLE.INI"),
                    QByteArray("LYON").leftJustified(30, ' ') + QByteArray("NIORT").leftJustified(30, ' '));
    directio* f = chargeAvecUnEleve();
    f->ongletRens->setCurrentIndex(1);
    f->num_rue->setFocus(Qt::TabFocusReason);
    f->Ville->setFocus(Qt::TabFocusReason);
    QCoreApplication::processEvents();
    ASSERT_TRUE(f->DVille->hasFocus());
    QKeyEvent bas(QEvent::KeyPress, Qt::Key_Down, Qt::NoModifier);
    QApplication::sendEvent(f->DVille, &bas);
    ASSERT_EQ(f->DVille->currentItem()->text().trimmed(), QStringLiteral("NIORT"));
    boites_->input(QStringLiteral("79 OOO0001"));
    QKeyEvent entree(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier, QStringLiteral("\r"));
    QApplication::sendEvent(f->DVille, &entree);
    QCoreApplication::processEvents();
    ASSERT_EQ(boites_->inputRules().size(), 1);
    EXPECT_EQ(boites_->inputRules()[0].length, 5);
    EXPECT_TRUE(boites_->inputRules()[0].digitsOnly);
    EXPECT_EQ(f->code_postal->text(), QStringLiteral("79000"));
    EXPECT_EQ(root_.readFile(Donnees + QStringLiteral("CodeVill.INI")),
              QByteArray("NIORT").leftJustified(30, ' ') + "79000");
}

// A town typed on one pupil's card and refused by the lock is offered again on that card alone:
// on another pupil's card "Autre" proposes nothing, so that Enter there stores nothing of it.
TEST_F(ListesFormulaire, ATownRefusedOnOnePupilsCardIsOfferedOnThatCardAlone)
{
    base_->execute(QStringLiteral("INSERT INTO eleves (Nom, Prénom) VALUES ('NOM0001', 'Paul')"));
    directio* f = chargeAvecUnEleve();
    ASSERT_EQ(f->nom->text(), QStringLiteral("DUPONT"));
    const auto autre = [&](const QString& ville, const QString& code, bool refusee = false) {
        boites_->clear();
        boites_->input(ville);
        boites_->input(code);
        if (refusee)
            boites_->answer(ui::vbOK);
        f->DVille->setCurrentRow(0);
        f->DVille_Click();
        return boites_->transcript();
    };
    plat::StepLock::setLongestWait(20);
    {
        const VerrouBases tenu(Donnees);
        boites_->setLockCheck(false); // the lock held here stands for another program's
        autre(QStringLiteral("Brest"), QStringLiteral("29200"), true);
        boites_->setLockCheck(true);
    }
    plat::StepLock::setLongestWait(0);

    f->Data1->navigate(ui::vbDataActionMoveNext);
    ASSERT_EQ(f->nom->text(), QStringLiteral("NOM0001"));
    QStringList t = autre(QString(), QString());
    ASSERT_EQ(t.size(), 2);
    for (const QString& l : t)
        EXPECT_TRUE(l.endsWith(QStringLiteral("|  -> "))) << l.toStdString();

    f->Data1->navigate(ui::vbDataActionMovePrevious);
    ASSERT_EQ(f->nom->text(), QStringLiteral("DUPONT"));
    t = autre(QStringLiteral("Brest"), QStringLiteral("29200"));
    ASSERT_EQ(t.size(), 2);
    EXPECT_TRUE(t[0].endsWith(QStringLiteral("| Brest -> Brest"))) << t[0].toStdString();
    EXPECT_TRUE(t[1].endsWith(QStringLiteral("| 29200 -> 29200"))) << t[1].toStdString();
    EXPECT_EQ(f->Ville->text(), QStringLiteral("BREST"));
}
