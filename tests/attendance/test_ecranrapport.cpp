// The report screen apart from its window: the layout of the panels, the procedure a
// double-click reaches, and the stored state of one day.
#include "attendance/entry/ficheassiduite.h"
#include "support/baseessai.h"
#include "support/cheminessai.h"
#include "attendance/entry/presence.h"
#include "attendance/entry/registrejours.h"
#include "db/database.h"
#include "kernel/configuration.h"
#include "kernel/globals.h"
#include "platform/clock.h"
#include "platform/error.h"
#include "platform/files.h"
#include "platform/recordfile.h"
#include "platform/vb.h"
#include "support/clavier.h"
#include "support/testroot.h"
#include "ui/controls.h"
#include "ui/dialogs.h"
#include "ui/uitest.h"
#include <QApplication>
#include <QDir>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTest>
#include <algorithm>
#include <functional>
#include <gtest/gtest.h>

namespace {

const QString Donnees = QStringLiteral("C:\\Perlinor\\datas\\");

TEST(EcranRapport, PanelsOnAScreenOf15360By11520)
{
    const PositionsPanneaux p = CalculePanneaux(15360, 11520);
    EXPECT_EQ(p.ChoixGestion.left, 4680);
    EXPECT_EQ(p.ChoixGestion.top, 3260);
    EXPECT_EQ(p.ChoixGestion.width, 5535);
    EXPECT_EQ(p.ChoixGestion.height, 4575);
    for (const PositionPanneau& grand : {p.Saisie_3, p.grillaffiche}) {
        EXPECT_EQ(grand.left, 3052.5);
        EXPECT_EQ(grand.top, 2632.5);
        EXPECT_EQ(grand.width, 9255);
        EXPECT_EQ(grand.height, 6255);
    }
    EXPECT_EQ(p.boutons.left, (15360 - 4815) / 2.0);
    EXPECT_EQ(p.Boutaff.top, (11520 - 2655) / 2.0);
}

TEST(EcranRapport, DoubleClickReachesOneProcedureByStateAndService)
{
    const struct {
        std::optional<int> etat;
        int service;
        const char* procedure; // "" : none
    } cas[] = {
        {10, 3, "EtatPresencesJour"},
        {10, 7, "FrequentationServiceJour"},
        {11, 3, ""}, // a one-day report is made: nothing more
        {std::nullopt, 4, ""},
        {20, 3, "EtatPresencesJourClasse"},
        {22, 4, "FrequentationServiceJourClasse"},
        {29, 5, "FrequentationServiceJourClasse"},
        {30, 3, "AbsencesEntreDates"},
        {32, 6, "FrequentationServiceEntreDates"},
        {41, 3, "AbsencesClasseEntreDates"},
        {43, 7, "FrequentationServiceClasseEntreDates"},
        {50, 3, "AbsencesEleveEntreDates"},
        {53, 4, "FrequentationServiceEleveEntreDates"},
        {60, 3, ""},
        {9, 3, ""},
        {-5, 3, ""},
        {10, 2, ""}, // no service chosen
    };
    for (const auto& c : cas) {
        const auto p = ProcedureDuDoubleClic(c.etat, c.service);
        const QString nom = p ? NomProcedure(*p) : QString();
        EXPECT_EQ(nom.toStdString(), c.procedure) << c.etat.value_or(-1) << " " << c.service;
        if (p) {
            EXPECT_EQ(p->service, c.service);
            EXPECT_EQ(p->genre, *c.etat / 10 * 10);
        }
    }
}

class EtatDuJourTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ensureApp();
        QDir().mkpath(root.native(Donnees));
        DossierDonnees = Donnees;
        NombreJours = 0;
        BaseEssai(Donnees + QStringLiteral("dates.mdb"), db::schema::database(QStringLiteral("dates")));
    }
    TestRoot root;
};

TEST_F(EtatDuJourTest, EveryCodeHasItsTextAndTheDayItsNumberFromTheRegister)
{
    // Days entered out of order: the 10th is day 2.
    TrouveOuCreeJour(QDate(2026, 12, 11), 3);
    TrouveOuCreeJour(QDate(2026, 12, 10), 3);
    const struct {
        const char* nom;
        qint16 code;
        const char* ligne;
    } eleves[] = {
        {"DUPONT Marie", 4, "DUPONT Marie  -  Présent"},
        {"MARTIN Léo", 1, "MARTIN Léo  -  Absent le matin"},
        {"BERNARD Inès", 2, "BERNARD Inès  -  Absent la soirée"},
        {"PETIT Hugo", 3, "PETIT Hugo  -  Absent toute la journée"},
        {"ROUX Anna", 5, "ROUX Anna - Non inscrit"},
        {"FAURE Jules", 0, "FAURE Jules - Non inscrit"},
    };
    {
        plat::RecordFile f(CheminEssai(Donnees + QStringLiteral("ELEVES2.PRS")), FicheAssiduite::Length);
        for (const auto& e : eleves) {
            FicheAssiduite fiche;
            fiche.NomPrenom = QString::fromUtf8(e.nom);
            fiche.NomCours = QStringLiteral("CP");
            fiche.EtatRadie = 1;
            fiche.JoursClasse[1] = 4; // another day: never shown
            fiche.JoursClasse[2] = e.code;
            f.append(fiche.write());
        }
    }
    Presence form;
    form.etat().DateDebut = QDate(2026, 12, 10);
    form.EtatDuJour();
    EXPECT_EQ(form.etat().NumJour, 2.0f);
    EXPECT_EQ(form.Messagerie->caption(), QStringLiteral("Etat des présences le 10/12/2026"));
    ASSERT_EQ(form.affpres->count(), int(std::size(eleves)));
    for (int i = 0; i < form.affpres->count(); ++i)
        EXPECT_EQ(form.affpres->item(i)->text(), QString::fromUtf8(eleves[i].ligne));
    EXPECT_FALSE(form.affpres->isHidden());
    EXPECT_TRUE(form.CadreListrec->isHidden());
    EXPECT_FALSE(form.modifier->isHidden());
    EXPECT_FALSE(form.Terminer->isEnabled());
}

TEST_F(EtatDuJourTest, DayNumbersOutsideTheArraysAreRefused)
{
    for (int n : {-1, 161})
        EXPECT_THROW(LignesEtatDuJour(n), plat::Error) << n;
}

} // namespace

namespace {

TEST_F(EtatDuJourTest, DoubleClickPickingNoLineLeavesTheReportAsItIs)
{
    Presence form;
    form.etat().EtatAffichage = 22;
    CodeModule = 4;
    form.setMessagerie(QStringLiteral("Rationnaires le 10/12/2026 classe : CP"));
    form.ListRec_DblClick();
    EXPECT_EQ(form.messagerie(), QStringLiteral("Rationnaires le 10/12/2026 classe : CP"));
    EXPECT_EQ(form.etat().EtatAffichage, 22);
}

} // namespace

namespace {

// The boxes of the form's own failures, each answered once.
TEST_F(EtatDuJourTest, FailuresAreSaidAndLeaveTheFilesAsTheyWere)
{
    ui::ScopedScriptedDialogs boites;
    Presence form;

    // An emptied logicimp.ini: the prints' message names the file, and blames no printer.
    root.writeFile(Donnees + QStringLiteral("logicimp.ini"), {});
    boites->answer(ui::vbOK);
    form.impr_Click();
    ASSERT_EQ(boites->transcript().size(), 1);
    EXPECT_TRUE(boites->transcript()[0].startsWith(QStringLiteral("MSGBOX Perlinor - Impression | Erreur n° 75 (Le fichier ")
                                                   + Donnees + QStringLiteral("logicimp.ini est endommagé : il est vide.")))
        << qPrintable(boites->transcript()[0]);
    EXPECT_FALSE(boites->transcript()[0].contains(QStringLiteral("Imprimante")));

    // A 161st day is refused before anything is written.
    boites->clear();
    root.writeFile(Donnees + QStringLiteral("ELEVES2.PRS"), {});
    EcritNombreJours(VerrouPresences(Donnees), 160);
    CodeModule = 3;
    EtatApplication() = QStringLiteral("N");
    form.DebutSaisie();
    form.Jour3->setText(QStringLiteral("11/12/26"));
    boites->answer(ui::vbOK);
    form.Jour3_KeyPress();
    ASSERT_EQ(boites->transcript().size(), 1);
    EXPECT_EQ(boites->transcript()[0],
              QStringLiteral("MSGBOX Perlinor - Dates | Le registre compte déjà 160 jours : aucun jour ne peut plus "
                             "être ajouté. -> ok"));
    EXPECT_TRUE(JoursParDate().empty());
    EXPECT_EQ(root.readFile(Donnees + QStringLiteral("Nombre.jrs")).toHex(), QByteArray("00002043"));
    EXPECT_TRUE(form.CadreListJR->isHidden());

    // The end of a daily run without GESTJ.INI: said, and the run ends all the same.
    boites->clear();
    EtatApplication() = QStringLiteral("O");
    boites->answer(ui::vbOK);
    form.FinJournee();
    ASSERT_EQ(boites->transcript().size(), 1);
    EXPECT_TRUE(boites->transcript()[0].startsWith(
        QStringLiteral("MSGBOX Perlinor - Gestion des présences | Erreur n° 53 (")));
    EXPECT_EQ(EtatApplication(), QStringLiteral("N"));
    EXPECT_FALSE(plat::fileExists(Donnees + QStringLiteral("GESTJ.INI")));
    EXPECT_FALSE(form.ChoixGestion->isHidden());
}

// An attendance file or day count the module cannot use is named with what to do: no day is
// registered, and the module stays open.
TEST_F(EtatDuJourTest, AnAttendanceFileThatCannotBeUsedRegistersNoDayAndEndsNothing)
{
    const struct {
        const char* cas;
        const char* nom;
        std::function<void(Presence&)> action;
    } cas[] = {
        {"entering a day, ELEVES2.PRS a folder", "ELEVES2.PRS",
         [](Presence& form) {
             form.DebutSaisie();
             form.Jour3->setText(QStringLiteral("11/12/26"));
             form.Jour3_KeyPress();
         }},
        {"opening the class attendance, Nombre.jrs a folder", "Nombre.jrs",
         [](Presence& form) { form.PrepareService(); }},
    };
    for (const auto& c : cas) {
        const QString nom = Donnees + QString::fromLatin1(c.nom);
        QFile::remove(root.native(Donnees + QStringLiteral("Nombre.jrs")));
        QDir().mkpath(root.native(nom));
        ui::ScopedScriptedDialogs boites;
        Presence form;
        CodeModule = 3;
        EtatApplication() = QStringLiteral("N");
        boites->answer(ui::vbOK);
        c.action(form);
        ASSERT_EQ(boites->transcript().size(), 1) << c.cas;
        EXPECT_TRUE(boites->transcript()[0].contains(nom + QStringLiteral(" n'est pas un fichier : rien n'a été "
                                                                          "enregistré")))
            << c.cas << qPrintable(boites->transcript()[0]);
        EXPECT_TRUE(JoursParDate().empty()) << c.cas;
        QDir(root.native(nom)).removeRecursively();
    }
}

// The entry of a day opens with the focus in its date box: the date is typed at once and Enter
// shows the day's list, which Tab leaves for its confirming button, then "Annuler".
TEST_F(EtatDuJourTest, EntryOpensWithTheDateBoxFocusedAndTabsToItsButtons)
{
    ui::ScopedScriptedDialogs boites;
    root.writeFile(Donnees + QStringLiteral("ELEVES2.PRS"), {});
    Presence form;
    CodeModule = 3;
    EtatApplication() = QStringLiteral("N");
    form.show();
    form.activateWindow();
    form.DebutSaisie();
    QCoreApplication::processEvents();
    EXPECT_EQ(QApplication::focusWidget(), form.Jour3);
    // Four digits of year, as in every date box.
    clavier::tape(QStringLiteral("11122026"));
    clavier::touche(Qt::Key_Return);
    EXPECT_TRUE(boites->transcript().isEmpty()) << boites->transcript().join(u'\n').toStdString();
    EXPECT_FALSE(form.CadreListJR->isHidden());
    EXPECT_EQ(clavier::parcours(form.ListJr, 2), (QStringList{"ListJr", "Valide3", "Command3D1"}));
    // Typed, not stored: "Annuler" leaves no day registered, and the same date gives its list again.
    EXPECT_TRUE(JoursParDate().empty());
    form.Command3D1->click();
    EXPECT_TRUE(JoursParDate().empty());
    form.DebutSaisie();
    form.Jour3->setFocus();
    clavier::tape(QStringLiteral("111226"));
    clavier::touche(Qt::Key_Return);
    EXPECT_FALSE(form.CadreListJR->isHidden());
    EXPECT_TRUE(form.grillaffiche->isHidden());
    form.Valide3->click();
    EXPECT_TRUE(boites->transcript().isEmpty()) << boites->transcript().join(u'\n').toStdString();
    const std::vector<JourRegistre> jours = JoursParDate();
    ASSERT_EQ(jours.size(), 1u);
    EXPECT_EQ(jours[0].jour, QDate(2026, 12, 11));
    EXPECT_EQ(jours[0].numero, 1);
}

// A daily run on a day outside the school year lists nothing and stops on its service, which
// stays due; a day listed within the year and no longer in it at the store (the year moved on
// meanwhile) is not stored, the list left shown. Nothing is registered.
TEST_F(EtatDuJourTest, ADayOutsideTheYearIsNeitherListedNorStored)
{
    ui::ScopedScriptedDialogs boites;
    root.writeFile(Donnees + QStringLiteral("ELEVES2.PRS"), {});
    AnneeScolaire = AnneeScolaireDuJour() - 1; // not changed yet: today is after its end
    Presence form;
    CodeModule = 3;
    EtatApplication() = QStringLiteral("O");
    DrapeauxEtat[1] = QStringLiteral("O");
    boites->answer(ui::vbOK);
    form.DebutSaisie();
    ASSERT_EQ(boites->transcript().size(), 1);
    EXPECT_TRUE(boites->transcript()[0].startsWith(QStringLiteral("MSGBOX Perlinor - Dates | Le ")
                                                   + vb::shortDate(plat::Clock::today())
                                                   + QStringLiteral(" n'est pas dans l'année scolaire")))
        << qPrintable(boites->transcript()[0]);
    EXPECT_TRUE(boites->transcript()[0].contains(QStringLiteral("faites d'abord le changement d'année scolaire")));
    EXPECT_TRUE(form.CadreListJR->isHidden());
    EXPECT_FALSE(form.boutons->isHidden());
    EXPECT_EQ(DrapeauxEtat[1], QStringLiteral("O"));
    EXPECT_TRUE(JoursParDate().empty());

    boites->clear();
    AnneeScolaire = AnneeScolaireDuJour();
    EtatApplication() = QStringLiteral("N");
    form.DebutSaisie();
    form.Jour3->setText(vb::shortDate(plat::Clock::today()));
    form.Jour3_KeyPress();
    ASSERT_FALSE(form.CadreListJR->isHidden());
    AnneeScolaire += 1;
    boites->answer(ui::vbOK);
    form.Valide3->click();
    ASSERT_EQ(boites->transcript().size(), 1);
    EXPECT_TRUE(boites->transcript()[0].contains(QStringLiteral(" n'est pas dans l'année scolaire")))
        << qPrintable(boites->transcript()[0]);
    EXPECT_TRUE(JoursParDate().empty());
    EXPECT_FALSE(form.CadreListJR->isHidden());
    AnneeScolaire = 0;
}

} // namespace

namespace {

// The report of a day opens by keyboard alone: the list of days takes the focus, the arrows move
// through it, Enter or Space opens the line reached as a double-click does.
TEST_F(EtatDuJourTest, EnterOrSpaceOnADayOpensItsReport)
{
    TrouveOuCreeJour(QDate(2026, 12, 10), 3);
    TrouveOuCreeJour(QDate(2026, 12, 11), 3);
    QStringList ouverts;
    EnregistreExecutantRapports([&](EcranRapport& e, const ProcedureRapport& p) {
        ouverts << NomProcedure(p) + u' ' + e.lignesListRec().value(e.ligneChoisie());
    });
    const struct {
        const char* cas;
        int fleches; // presses of the down arrow
        bool rempli; // the list filled again under the focus, no line current
        Qt::Key touche;
        const char* texte;
        const char* ouvert;
    } cas[] = {
        {"Enter on the line the focus reaches", 0, false, Qt::Key_Return, "\r", "EtatPresencesJour 10/12/2026"},
        {"Space on the line the arrow reaches", 1, false, Qt::Key_Space, " ", "EtatPresencesJour 11/12/2026"},
        {"Enter on the keypad", 1, false, Qt::Key_Enter, "\r", "EtatPresencesJour 11/12/2026"},
        {"Enter on a list filled again", 0, true, Qt::Key_Return, "\r", "EtatPresencesJour 10/12/2026"},
    };
    for (const auto& c : cas) {
        ouverts.clear();
        Presence form;
        CodeModule = 3;
        form.show();
        form.activateWindow();
        form.DemarreRapport(10);
        QCoreApplication::processEvents();
        ASSERT_EQ(QApplication::focusWidget(), form.ListRec) << c.cas;
        if (c.rempli) {
            form.videListRec();
            form.ajouteListRec(QStringLiteral("10/12/2026"));
            form.ajouteListRec(QStringLiteral("11/12/2026"));
            ASSERT_EQ(form.ListRec->currentItem(), nullptr) << c.cas;
        }
        for (int i = 0; i < c.fleches; ++i)
            clavier::touche(Qt::Key_Down);
        clavier::touche(c.touche, Qt::NoModifier, QString::fromLatin1(c.texte));
        EXPECT_EQ(ouverts, QStringList{QString::fromUtf8(c.ouvert)}) << c.cas;
    }
    EnregistreExecutantRapports({});
}

// The day box as the user types it, digits only, around today: two digits of year or four give the
// day typed, stored once "Enregistrer les absents" is pressed; a day to come, outside the school
// year or no day at all is refused with its words and registers nothing.
TEST_F(EtatDuJourTest, TheDayBoxStoresTheDayTypedOrRefusesItWithAWord)
{
    ui::ScopedScriptedDialogs boites;
    root.writeFile(Donnees + QStringLiteral("ELEVES2.PRS"), {});
    Presence form;
    CodeModule = 3;
    EtatApplication() = QStringLiteral("N");
    form.show();
    form.activateWindow();
    const QDate t = plat::Clock::today();
    const auto chiffres = [](const QDate& d, bool quatre) {
        return d.toString(quatre ? QStringLiteral("ddMMyyyy") : QStringLiteral("ddMMyy"));
    };
    const struct {
        QString tape;
        QDate jour;      // stored; null: refused
        const char* mot; // the refusal's words
    } cas[] = {
        {chiffres(t, false), t, ""},
        {chiffres(t.addDays(-1), true), t.addDays(-1), ""},
        {QStringLiteral("08092026"), QDate(2026, 9, 8), ""},
        {QStringLiteral("010826"), QDate(2026, 8, 1), ""},
        {chiffres(t.addDays(1), true), {}, "Nous ne sommes pas encore arrivés à cette date..."},
        {chiffres(t.addDays(1), false), {}, "Nous ne sommes pas encore arrivés à cette date..."},
        {QStringLiteral("080920"), {}, "Le 08/09/2020 n'est pas dans l'année scolaire 2026 - 2027"},
        {QStringLiteral("31072026"), {}, "Le 31/07/2026 n'est pas dans l'année scolaire 2026 - 2027"},
        {QStringLiteral("310226"), {}, "Date non reconnue ou inexistante"},
        {QStringLiteral("11122"), {}, "Date non reconnue ou inexistante"},
    };
    std::vector<QDate> stockes;
    for (const auto& c : cas) {
        SCOPED_TRACE(c.tape.toStdString());
        boites->clear();
        form.DebutSaisie();
        QCoreApplication::processEvents();
        form.Jour3->setFocus();
        clavier::tape(c.tape);
        if (!c.jour.isValid())
            boites->answer(ui::vbOK);
        clavier::touche(Qt::Key_Return);
        if (c.jour.isValid()) {
            EXPECT_TRUE(boites->transcript().isEmpty()) << boites->transcript().join(u'\n').toStdString();
            ASSERT_FALSE(form.CadreListJR->isHidden());
            form.Valide3->click();
            stockes.push_back(c.jour);
        } else {
            ASSERT_EQ(boites->transcript().size(), 1);
            EXPECT_TRUE(boites->transcript()[0].contains(QString::fromUtf8(c.mot))) << qPrintable(boites->transcript()[0]);
            EXPECT_TRUE(form.CadreListJR->isHidden());
            form.Command3D1->click();
        }
        std::vector<QDate> jours;
        for (const JourRegistre& j : JoursParDate())
            jours.push_back(j.jour);
        std::sort(stockes.begin(), stockes.end());
        EXPECT_EQ(jours, stockes);
    }
}

// The day box holding a date, clicked with the mouse on one of its parts, then digits typed: they
// replace the part clicked (the day up to its last digit included), never the part after it; the
// day opened by Enter is the one the box then shows. A part left incomplete opens nothing and says
// so.
TEST_F(EtatDuJourTest, TheDayBoxClickedOnAPartTakesTheDigitsThere)
{
    ui::ScopedScriptedDialogs boites;
    root.writeFile(Donnees + QStringLiteral("ELEVES2.PRS"), {});
    Presence form;
    CodeModule = 3;
    EtatApplication() = QStringLiteral("N");
    form.show();
    form.activateWindow();
    const struct {
        int position; // of the cursor where the click falls, in "16/11/2026"
        const char* tape;
        QDate jour; // null: refused
    } cas[] = {
        {2, "09", QDate(2026, 11, 9)}, // just after the day
        {0, "05", QDate(2026, 11, 5)},
        {1, "3", {}},
        {4, "10", QDate(2026, 10, 16)},
        {5, "09", QDate(2026, 9, 16)}, // just after the month
        {8, "26", QDate(2026, 11, 16)},
    };
    for (const auto& c : cas) {
        SCOPED_TRACE(std::to_string(c.position) + ": " + c.tape);
        for (const JourRegistre& j : JoursParDate())
            ASSERT_NE(j.jour, c.jour) << "each case opens a day of its own";
        boites->clear();
        form.DebutSaisie();
        QCoreApplication::processEvents();
        form.Jour3->setText(QStringLiteral("16/11/2026"));
        form.Jour3->setFocus();
        form.Jour3->setCursorPosition(c.position);
        const QPoint at = form.Jour3->inputMethodQuery(Qt::ImCursorRectangle).toRect().center();
        form.Jour3->setCursorPosition(10);
        QTest::mouseClick(form.Jour3, Qt::LeftButton, Qt::NoModifier, at);
        clavier::tape(QString::fromUtf8(c.tape));
        if (!c.jour.isValid())
            boites->answer(ui::vbOK);
        clavier::touche(Qt::Key_Return);
        if (c.jour.isValid()) {
            EXPECT_TRUE(boites->transcript().isEmpty()) << boites->transcript().join(u'\n').toStdString();
            ASSERT_FALSE(form.CadreListJR->isHidden()) << form.Jour3->text().toStdString();
            form.Valide3->click();
            std::vector<QDate> jours;
            for (const JourRegistre& j : JoursParDate())
                jours.push_back(j.jour);
            EXPECT_NE(std::find(jours.begin(), jours.end(), c.jour), jours.end()) << form.Jour3->text().toStdString();
        } else {
            ASSERT_EQ(boites->transcript().size(), 1);
            EXPECT_TRUE(boites->transcript()[0].contains(QStringLiteral("Date non reconnue ou inexistante")))
                << qPrintable(boites->transcript()[0]);
            EXPECT_TRUE(form.CadreListJR->isHidden());
            form.Command3D1->click();
        }
    }
}

} // namespace
