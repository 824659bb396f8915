// The pupils' form at the keyboard, as a secretary uses it: Tab out of a tab's last box reaches
// "Valider", Enter never drops what was typed without asking, the guardian's telephone typed past
// its field keeps its digits, and Tab through every box of every pupil changes nothing stored.
#include "formfixture.h"
#include "db/database.h"
#include "db/recordset.h"
#include "pupils/record/directio.h"
#include "support/baseessai.h"
#include "support/clavier.h"
#include "support/tabledates.h"
#include "ui/datepicker.h"
#include "ui/controls.h"
#include "ui/datacontrol.h"
#include "ui/dialogs.h"
#include "ui/forms.h"
#include <QAction>
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QKeyEvent>
#include <QLineEdit>
#include <QListWidget>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRegularExpression>
#include <QSet>
#include <QTabWidget>
#include <QToolButton>
#include <gtest/gtest.h>

namespace {

QString u(const char* s)
{
    return QString::fromUtf8(s);
}

void touche(int code)
{
    QWidget* w = QApplication::focusWidget();
    ASSERT_NE(w, nullptr);
    QKeyEvent appui(QEvent::KeyPress, code, Qt::NoModifier);
    QKeyEvent relache(QEvent::KeyRelease, code, Qt::NoModifier);
    QApplication::sendEvent(w, &appui);
    QApplication::sendEvent(w, &relache);
    QCoreApplication::processEvents();
}

// Typed at the keyboard into the box that has the focus: the box's maximum length holds.
void tape(QLineEdit* boite, const QString& texte)
{
    boite->setFocus(Qt::MouseFocusReason);
    QCoreApplication::processEvents();
    boite->selectAll();
    boite->insert(texte);
}

class SaisieClavier : public FormulaireEleves {
protected:
    // Rows as a secretary finds them in an older file: the guardian's name empty, a sex in small
    // letters, an empty ending, an empty birth département, a town the town list does not hold,
    // a telephone with its separators, an ending that does not agree with the civility.
    void eleves(db::Database& base)
    {
        const char* const lignes[][10] = {
            // Nom, Prénom, Sexe, Type, Nom_Resp, Ter_Resp, département, Ville, Téléphone, Classe
            {"MARTIN", "Paul", "m", "Mme", "", "", "", "BOURGNEUF", "05 46 12 34 56", "CE1"},
            {"dupont", "Marie", "F", "M.", "DUPONT Anne", "e", "69", "", "05.46.12.34.56 / 06", "CP"},
            {"BERNARD", "Léa", "", "", "", "s", "999", "LYON", "", "MS"},
        };
        for (const auto& l : lignes) {
            QVariantList v;
            for (const char* c : l)
                v << (*c ? QVariant(u(c)) : QVariant());
            base.execute(u("INSERT INTO eleves (Nom, Prénom, Sexe, Type_Responsable, Nom_Responsable, Ter_Responsable, "
                           "département, Ville, Téléphone, Classe, Naissance, Sélection) "
                           "VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, #3/4/2019#, 0)"),
                         v);
        }
    }

    // Every row, every field, as stored.
    static QStringList lignes(db::Database& base)
    {
        QStringList out;
        auto rs = base.openRecordset(u("select * from eleves order by Prénom"));
        for (; !rs->isEOF(); rs->MoveNext()) {
            QStringList champs;
            for (const QString& nom : rs->fieldNames()) {
                const QVariant v = rs->value(nom);
                champs << nom + u("=") + (v.isNull() ? u("Null") : v.toString());
            }
            out << champs.join(u("|"));
        }
        return out;
    }

    directio* montre(const ProfilEleves& profil = ProfilEleves::perlin2001())
    {
        directio* f = charge(profil);
        f->show();
        f->activateWindow();
        QCoreApplication::processEvents();
        return f;
    }

    QWidget* page(directio* f, int onglet)
    {
        f->ongletRens->setCurrentIndex(onglet);
        QCoreApplication::processEvents();
        return f->ongletRens->widget(onglet);
    }

    // Each box of the tab reached and left with Tab, in the Tab key's order: from the box before,
    // or, when a list sent the focus elsewhere, given the focus as Tab would.
    void parcourtOnglet(directio* f, int onglet)
    {
        QWidget* p = page(f, onglet);
        QSet<QWidget*> atteintes;
        QSet<QWidget*> essayees;
        for (QWidget* w = p->nextInFocusChain(); w != p; w = w->nextInFocusChain()) {
            if (!p->isAncestorOf(w) || !w->isVisibleTo(p) || !w->isEnabled() || !(w->focusPolicy() & Qt::TabFocus)
                || atteintes.contains(w) || essayees.contains(w) || qobject_cast<QPushButton*>(w))
                continue;
            essayees.insert(w);
            // A list left sends the focus on where it goes: the box is given it again.
            for (int fois = 0; fois < 2; ++fois) {
                w->setFocus(Qt::TabFocusReason);
                QCoreApplication::processEvents();
                QWidget* focus = QApplication::focusWidget();
                if (focus && p->isAncestorOf(focus) && !atteintes.contains(focus))
                    break;
            }
            for (int pas = 0; pas < 100; ++pas) {
                QWidget* focus = QApplication::focusWidget();
                if (!focus || !p->isAncestorOf(focus) || atteintes.contains(focus))
                    break;
                atteintes.insert(focus);
                touche(Qt::Key_Tab);
            }
            w = p; // the chain again from the tab's start: a list may have moved the boxes
        }
        EXPECT_GT(atteintes.size(), 1) << f->ongletRens->tabText(onglet).toStdString();
    }

    // The page's last control on the Tab key's way before w.
    static QWidget* dernierAvant(QWidget* page, QWidget* w)
    {
        for (QWidget* p = w->previousInFocusChain(); p != w; p = p->previousInFocusChain())
            if (page->isAncestorOf(p) && p->isVisibleTo(page) && p->isEnabled() && (p->focusPolicy() & Qt::TabFocus))
                return p;
        return nullptr;
    }
};

} // namespace

// Tab out of the last box of each tab reaches "Valider"; Enter there stores what was typed.
// Enter on "Annuler" after a change asks first: No keeps the edit, Yes drops it. Untouched, the
// record is left by Enter on "Annuler" without a question.
TEST_F(SaisieClavier, TabThenEnterNeverDropsAnEdit)
{
    eleves(*base_);
    directio* f = montre();
    for (int onglet = 0; onglet < f->ongletRens->count(); ++onglet) {
        QWidget* p = page(f, onglet);
        QWidget* dernier = dernierAvant(p, f->Annulent);
        ASSERT_NE(dernier, nullptr) << onglet;
        dernier->setFocus(Qt::TabFocusReason);
        QCoreApplication::processEvents();
        if (QApplication::focusWidget() != dernier)
            continue; // a box that opens its list as it gets the focus
        touche(Qt::Key_Tab);
        EXPECT_EQ(QApplication::focusWidget(), f->Confirmer)
            << f->ongletRens->tabText(onglet).toStdString() << " " << dernier->objectName().toStdString();
    }

    // The family's tab filled with Tab, ended with Tab and Enter.
    page(f, 1);
    tape(f->NomPere, u("MARTIN Jacques"));
    tape(f->fratrie, u("2"));
    touche(Qt::Key_Tab);
    ASSERT_EQ(QApplication::focusWidget(), f->Confirmer);
    touche(Qt::Key_Return);
    auto rs = base_->openRecordset(u("select NP, fratrie from eleves where Nom = 'BERNARD'"));
    EXPECT_EQ(rs->value(u("NP")).toString(), u("MARTIN JACQUES")); // parents' names in capitals
    EXPECT_EQ(rs->value(u("fratrie")).toString(), u("2"));

    // One Tab further, "Annuler": Enter asks.
    page(f, 1);
    ASSERT_EQ(f->nom->text(), u("BERNARD"));
    tape(f->fratrie, u("3"));
    touche(Qt::Key_Tab);
    touche(Qt::Key_Tab);
    ASSERT_EQ(QApplication::focusWidget(), f->Annulent);
    boites_->answer(ui::vbNo);
    touche(Qt::Key_Return);
    EXPECT_EQ(f->fratrie->text(), u("3"));
    EXPECT_EQ(ui::defaultAnswerOf(boites_->lastStyle()), ui::vbNo); // one Enter too many keeps the edit
    boites_->answer(ui::vbYes);
    f->Annulent->setFocus(Qt::TabFocusReason);
    touche(Qt::Key_Enter);
    EXPECT_EQ(f->fratrie->text(), u("2"));
    const QString question = u("MSGBOX Annulation de fiche | Voulez-vous abandonner les changements de cette fiche ? -> ");
    EXPECT_EQ(boites_->transcript(), QStringList({question + u("no"), question + u("yes")}));
    // Nothing changed: no question.
    f->Annulent->setFocus(Qt::TabFocusReason);
    touche(Qt::Key_Return);
    EXPECT_EQ(boites_->transcript().size(), 2);
    // A click cancels at once, as always.
    tape(f->fratrie, u("4"));
    f->Annulent->click();
    EXPECT_EQ(f->fratrie->text(), u("2"));
    EXPECT_EQ(boites_->transcript().size(), 2);
}

// The guardian's telephone typed at the keyboard past its field: the box takes it all, and as
// it is left - or when the row is validated or left with the focus still in it - more than 25
// characters lose their blanks, dashes, dots and slashes and keep their last 25.
TEST_F(SaisieClavier, GuardiansTelephoneTypedPastItsFieldKeepsItsDigits)
{
    eleves(*base_);
    directio* f = montre();
    enum Fin { Quitte, Valide, Suivant }; // the box left, then "Valider"; "Valider"; the next pupil
    const struct {
        const char* tape;
        const char* garde;
        Fin fin;
    } cas[] = {
        {"05 46 12 34 56", "05 46 12 34 56", Quitte},
        {"05 46 12 34 56 - 06 11 22 33 44", "05461234560611223344", Quitte},
        {"0546123456 / 0611223344 / 0799887766", "2345606112233440799887766", Quitte},
        {"05 46 12 34 56 - 06 11 22 33 44 - 07 99 88 77 66", "2345606112233440799887766", Quitte},
        {"05 46 12 34 56 - 06 11 22 33 44 - 07 99 88 77 66", "2345606112233440799887766", Valide},
        {"05 46 12 34 56 - 06 11 22 33 44", "05461234560611223344", Suivant},
        // The last 25 would begin with half a character: it is left out.
        {"06 11 22 33 44 / 𝄞054612345678901234567890", "054612345678901234567890", Quitte},
    };
    for (const auto& c : cas) {
        f->Data1->navigate(ui::vbDataActionMoveFirst);
        page(f, 1);
        ASSERT_EQ(f->nom->text(), u("BERNARD"));
        tape(f->telephone, u(c.tape));
        EXPECT_EQ(f->telephone->text(), u(c.tape)) << c.tape; // nothing lost while typing
        if (c.fin == Quitte) {
            touche(Qt::Key_Tab);
            EXPECT_EQ(f->telephone->text(), u(c.garde)) << c.tape;
        }
        if (c.fin == Suivant)
            f->Data1->navigate(ui::vbDataActionMoveNext);
        else
            f->Confirmer->click();
        auto rs = base_->openRecordset(u("select Téléphone from eleves where Nom = 'BERNARD'"));
        EXPECT_EQ(rs->value(u("Téléphone")).toString(), u(c.garde)) << c.tape;
    }
    EXPECT_TRUE(boites_->transcript().isEmpty()) << boites_->transcript().join(u("\n")).toStdString();
}

// A parent's code list, opened as its box takes the focus, is passed through with Tab as a box
// is: leaving it closes it and shows the code box, the code as it was; Enter chooses the line
// highlighted, as a click does.
TEST_F(SaisieClavier, TabPassesThroughAParentsCodeList)
{
    eleves(*base_);
    directio* f = montre();
    page(f, 5);
    for (auto [code, liste] : {std::pair{f->Num_pere, f->Listcode1}, std::pair{f->Num_mere, f->ListCode2}}) {
        SCOPED_TRACE(code->objectName().toStdString());
        const QString avant = code->text();
        code->setFocus(Qt::TabFocusReason);
        QCoreApplication::processEvents();
        ASSERT_EQ(QApplication::focusWidget(), liste);
        ASSERT_TRUE(code->isHidden());
        touche(Qt::Key_Tab);
        EXPECT_TRUE(liste->isHidden());
        EXPECT_FALSE(code->isHidden());
        EXPECT_EQ(code->text(), avant);
        code->setFocus(Qt::TabFocusReason);
        QCoreApplication::processEvents();
        ASSERT_EQ(QApplication::focusWidget(), liste);
        liste->setCurrentRow(2);
        touche(Qt::Key_Return);
        EXPECT_TRUE(liste->isHidden());
        EXPECT_FALSE(code->isHidden());
        EXPECT_EQ(code->text(), liste->item(2)->text().left(2));
    }
    EXPECT_TRUE(boites_->transcript().isEmpty()) << boites_->transcript().join(u("\n")).toStdString();
}

// Every pupil of the scenarios' file looked at as a user does: each tab shown, every box of it
// reached and left with Tab, the next pupil by the data control, then the module left. Nothing
// is asked, and the pupils' file is as it was, row for row and field for field.
TEST_F(SaisieClavier, EveryPupilBrowsedThroughEveryTabLeavesThePupilsFileAsItWas)
{
    // The data folder of the scenarios that browse and leave the module, as they start.
    base_->close();
    base_.reset();
    QFile::remove(root_.native(Donnees + u("eleves2000.mdb")));
    const QDir scenario(QStringLiteral(PERLINOR_SCENARIOS "/validation_exit.root/C/Perlinor/datas"));
    const QFileInfoList fichiers = scenario.entryInfoList(QDir::Files);
    ASSERT_FALSE(fichiers.isEmpty()) << scenario.path().toStdString();
    for (const QFileInfo& fichier : fichiers)
        ASSERT_TRUE(QFile::copy(fichier.absoluteFilePath(), root_.native(Donnees + fichier.fileName())));
    base_ = db::Database::open(Donnees + u("ELEVES2000.MDB"));
    // The town list holds BERNARD's town; the others have none.
    root_.writeFile(Donnees + u("VILLE.INI"),
                    QByteArray("LYON").leftJustified(30, ' ') + QByteArray("NIORT").leftJustified(30, ' '));
    ui::Forms::registerForm(u("Depart"), [] { return new DepartFictif(); });
    boites_->setUnexpectedHandler([](const QString& boite) { ADD_FAILURE() << "asked: " << boite.toStdString(); });
    const QStringList avant = lignes(*base_);
    ASSERT_EQ(avant.size(), 4);

    directio* f = montre();
    QStringList vus;
    const auto parcourt = [&] {
        for (int eleve = 0; eleve < 10; ++eleve) {
            vus << f->nom->text();
            for (int onglet = 0; onglet < f->ongletRens->count(); ++onglet)
                parcourtOnglet(f, onglet);
            if (f->Data1->Recordset()->AbsolutePosition() + 1 >= f->Data1->Recordset()->RecordCount())
                return;
            f->Data1->navigate(ui::vbDataActionMoveNext);
            QCoreApplication::processEvents();
        }
    };
    parcourt();
    // Then the struck-off pupils' view.
    f->radies->trigger();
    QCoreApplication::processEvents();
    parcourt();
    EXPECT_EQ(vus, QStringList({u("BERNARD"), u("DUPONT"), u("MARTIN"), u("ZIDANE")}));
    f->Sortie_module->click();
    EXPECT_TRUE(boites_->transcript().isEmpty()) << boites_->transcript().join(u("\n")).toStdString();
    const QStringList apres = lignes(*base_);
    ASSERT_EQ(apres.size(), avant.size());
    // BERNARD's teacher has the class "CE1-B" in the teachers' list: shown, not stored.
    ASSERT_TRUE(apres[0].startsWith(u("Nom=BERNARD|")));
    EXPECT_TRUE(apres[0].contains(u("|cours=MS-GS|")));
    for (qsizetype i = 0; i < avant.size(); ++i) {
        const QStringList a = avant[i].split(u("|")), b = apres[i].split(u("|"));
        ASSERT_EQ(a.size(), b.size());
        for (qsizetype j = 0; j < a.size(); ++j)
            EXPECT_EQ(b[j].toStdString(), a[j].toStdString()) << "row " << i;
    }
    // Changed and validated by the user, the row takes the class shown with his change; the
    // next move stores no other pupil's (leaving then recomputes the derived fields, as always).
    f = montre();
    ASSERT_EQ(f->nom->text(), u("BERNARD"));
    EXPECT_EQ(f->cours->text(), u("CE1-B"));
    page(f, 1);
    tape(f->fratrie, u("5"));
    f->Confirmer->click();
    f->Data1->navigate(ui::vbDataActionMoveNext);
    f->Sortie_module->click();
    const QStringList valide = lignes(*base_);
    EXPECT_TRUE(valide[0].contains(u("|cours=CE1-B|"))) << valide[0].toStdString();
    const auto cours = [](const QString& ligne) {
        return ligne.split(u("|")).filter(QRegularExpression(u("^cours="))).join(u("|"));
    };
    for (qsizetype i = 1; i < avant.size(); ++i)
        EXPECT_EQ(cours(valide[i]).toStdString(), cours(avant[i]).toStdString()) << "row " << i;
}

// enrolpad's form is the same: its guardian's telephone keeps the digits of what was typed.
TEST_F(SaisieClavier, EnrolpadsGuardiansTelephoneKeepsItsDigits)
{
    configurationEnrolpad();
    auto diruzo = BaseEssai(Donnees + u("diruzo2000.mdb"), db::schema::database("eleves2000"));
    eleves(*diruzo);
    diruzo->close();
    directio* f = montre(ProfilEleves::enrolpad());
    page(f, 1);
    ASSERT_EQ(f->nom->text(), u("BERNARD"));
    tape(f->telephone, u("05 46 12 34 56 - 06 11 22 33 44 - 07 99 88 77 66"));
    f->Confirmer->click();
    diruzo = db::Database::open(Donnees + u("diruzo2000.mdb"));
    auto rs = diruzo->openRecordset(u("select Téléphone from eleves where Nom = 'BERNARD'"));
    EXPECT_EQ(rs->value(u("Téléphone")).toString(), u("2345606112233440799887766"));
    EXPECT_TRUE(boites_->transcript().isEmpty()) << boites_->transcript().join(u("\n")).toStdString();
}

// Ctrl+Home and Ctrl+End in a box go to the start and end of its text, as in every Windows box:
// what is typed next is stored on the pupil shown, never on the first or the last. Away from the
// boxes they still show the first and the last pupil.
TEST_F(SaisieClavier, CtrlHomeAndCtrlEndInABoxKeepThePupilShown)
{
    eleves(*base_);
    directio* f = montre();
    const auto garde = [&](const char* champ) {
        QStringList out;
        auto rs = base_->openRecordset(u("select Nom, %1 from eleves order by Nom").arg(u(champ)));
        for (; !rs->isEOF(); rs->MoveNext())
            out << rs->value(u("Nom")).toString() + u("=") + rs->value(u(champ)).toString();
        return out;
    };
    const struct {
        QWidget* boite;
        const char* champ;
        Qt::Key touche;
        const char* tape;
        const char* bernard; // stored on the pupil shown
    } cas[] = {
        {f->observ, "Observ", Qt::Key_End, " asthme", "Allergie asthme"},
        {f->observ, "Observ", Qt::Key_Home, "Grave : ", "Grave : Allergie"},
        {f->telephone, "Téléphone", Qt::Key_End, " 06", "05 46 06"},
        {f->telephone, "Téléphone", Qt::Key_Home, "Tel ", "Tel 05 46"},
    };
    for (const auto& c : cas) {
        SCOPED_TRACE(std::string(c.champ) + c.tape);
        f->Data1->navigate(ui::vbDataActionMoveFirst);
        ASSERT_EQ(f->nom->text(), u("BERNARD"));
        ui::setCaption(c.boite, c.boite == f->observ ? u("Allergie") : u("05 46"));
        f->Confirmer->click();
        const QStringList avant = garde(c.champ);
        for (QWidget* p = c.boite->parentWidget(); p; p = p->parentWidget())
            if (int i = f->ongletRens->indexOf(p); i >= 0)
                page(f, i);
        c.boite->setFocus(Qt::TabFocusReason);
        QCoreApplication::processEvents();
        ASSERT_TRUE(c.boite->hasFocus());
        // The cursor in the middle of the text.
        clavier::touche(c.touche == Qt::Key_End ? Qt::Key_Home : Qt::Key_End, Qt::ControlModifier);
        clavier::touche(Qt::Key_Right);
        clavier::touche(c.touche, Qt::ControlModifier);
        EXPECT_EQ(f->nom->text(), u("BERNARD"));
        clavier::tape(u(c.tape));
        f->Confirmer->click();
        QStringList apres = avant;
        apres.replaceInStrings(QRegularExpression(u("^BERNARD=.*")), u("BERNARD=") + u(c.bernard));
        EXPECT_EQ(garde(c.champ), apres);
    }
    EXPECT_TRUE(boites_->transcript().isEmpty()) << boites_->transcript().join(u("\n")).toStdString();

    // Away from a box, the first and the last pupil.
    f->Data1->navigate(ui::vbDataActionMoveFirst);
    clavier::focus(f->Confirmer);
    clavier::touche(Qt::Key_End, Qt::ControlModifier);
    EXPECT_EQ(f->Data1->Recordset()->AbsolutePosition() + 1, f->Data1->Recordset()->RecordCount());
    clavier::touche(Qt::Key_Home, Qt::ControlModifier);
    EXPECT_EQ(f->nom->text(), u("BERNARD"));
    EXPECT_TRUE(f->Data1->findChild<QToolButton*>(u("MoveLast"))->toolTip().contains(u("Ctrl+Fin")));
}

// "Ajouter" has a key of its own, which no menu of the form takes and its tip says.
TEST_F(SaisieClavier, AjouterHasAKeyNoMenuTakes)
{
    eleves(*base_);
    directio* f = montre();
    const QKeySequence cle = f->ajouter->shortcut();
    ASSERT_FALSE(cle.isEmpty());
    for (QAction* a : f->menuBar()->actions()) {
        const QString titre = a->text();
        const qsizetype i = titre.indexOf(u'&');
        if (i >= 0 && i + 1 < titre.size()) {
            EXPECT_NE(QKeySequence(QStringLiteral("Alt+") + titre[i + 1].toUpper()), cle) << titre.toStdString();
        }
        EXPECT_NE(a->shortcut(), cle) << titre.toStdString();
    }    // Its tip says it, after the help the pointer shows.
    EXPECT_TRUE(f->ajouter->toolTip().endsWith(u(" (Alt+J)"))) << f->ajouter->toolTip().toStdString();
}

// Tab goes through every box of the child's tab in reading order: the nationalities' list, opened
// as its box is entered, leads on to the e-mail box, then to "Valider"; Shift+Tab back.
TEST_F(SaisieClavier, TabReachesEveryBoxOfTheChildsTab)
{
    eleves(*base_);
    directio* f = montre();
    page(f, 0);
    const QStringList avant = {"nom", "ordre", "prénom", "sexe", "ter_élève", "naissance", "Lieu", "inscript",
                               "département", "DNationalité", "mail_enf", "Confirmer"};
    EXPECT_EQ(clavier::parcours(f->nom, int(avant.size()) - 1), avant);
    page(f, 0);
    EXPECT_EQ(clavier::parcours(f->mail_enf, 3, true),
              (QStringList{"mail_enf", "DNationalité", "département", "inscript"}));
    EXPECT_TRUE(boites_->transcript().isEmpty()) << boites_->transcript().join(u("\n")).toStdString();
}

// Every date picker of the pupils' card, in both programs: two-digit years in Windows' window, the
// calendar by Alt+Down, emptied by keyboard; a birth date typed "03" Tab "04" Tab "19" is stored
// as 2019.
TEST_F(SaisieClavier, EveryDatePickerTakesDatesAsWindowsDoes)
{
    configurationEnrolpad();
    auto diruzo = BaseEssai(Donnees + u("diruzo2000.mdb"), db::schema::database("eleves2000"));
    eleves(*diruzo);
    diruzo->close();
    eleves(*base_);
    for (const ProfilEleves& profil : {ProfilEleves::perlin2001(), ProfilEleves::enrolpad()}) {
        SCOPED_TRACE(profil.base.toStdString());
        directio* f = montre(profil);
        EXPECT_EQ(tabledates::verifie(f), 2);
        f->Annulent->click();
        page(f, 0);
        ASSERT_EQ(f->nom->text(), u("BERNARD"));
        clavier::focus(f->naissance);
        clavier::tape(u("03"));
        clavier::touche(Qt::Key_Tab);
        clavier::tape(u("04"));
        clavier::touche(Qt::Key_Tab);
        clavier::tape(u("19"));
        clavier::touche(Qt::Key_Tab);
        f->Confirmer->click();
        auto base = profil.base == u("eleves2000.mdb") ? base_ : db::Database::open(Donnees + profil.base);
        auto rs = base->openRecordset(u("select Naissance from eleves where Nom = 'BERNARD'"));
        EXPECT_EQ(rs->value(u("Naissance")).toDate(), QDate(2019, 4, 3));
        ui::Forms::clear();
    }
}
