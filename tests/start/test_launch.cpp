#include "kernel/globals.h"
#include "kernel/modules.h"
#include "platform/error.h"
#include "platform/process.h"
#include "settings/gestjour.h"
#include "start/depart.h"
#include "start/lanceurs.h"
#include "support/testroot.h"
#include "ui/controls.h"
#include "ui/dialogs.h"
#include "ui/forms.h"
#include "ui/help.h"
#include "ui/twips.h"
#include "ui/uitest.h"
#include <QAction>
#include <QApplication>
#include <QDir>
#include <QEventLoop>
#include <QFile>
#include <QLabel>
#include <QMap>
#include <QMouseEvent>
#include <QPushButton>
#include <QTabBar>
#include <QTabWidget>
#include <QTimer>
#include <functional>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <vector>

namespace {

// The module forms as the start module sees them: loaded by name, noting the module code
// their load found.
QMap<QString, int>& codesAuChargement()
{
    // One map for the whole process, built on first use. It outlives a test, so SetUp empties it;
    // otherwise a code noted by an earlier load could satisfy a later check.
    static QMap<QString, int> codes;
    return codes;
}

class FauxModule : public ui::Form {
public:
    using ui::Form::Form;
    // The code is read during the load itself. A launcher that set CodeModule only after loading
    // its form would be noted with the former value, 1 instead of 7 for the inventory, and
    // ModuleCodes would fail.
    void Form_Load() override { codesAuChargement()[name()] = CodeModule; }
};

// The form names the launchers ask the registry for. The pupils' form is left out on purpose:
// PupilsThroughTheWaitingPanel counts on the registry not finding it.
const QStringList Modules = {QStringLiteral("Presence"), QStringLiteral("inventai"), QStringLiteral("Fournit"),
                             QStringLiteral("Finans"), QStringLiteral("outils")};

// Ends with a backslash because file names are appended to it directly. It is a path as the
// program sees it; root_.native() gives the real one for calls to Qt or the system.
const QString Donnees = QStringLiteral("C:\\Perlinor\\datas\\");

// Gives each test a fresh hub on a data folder of its own, with the globals at known values. A
// test that needs a data file writes it itself, then calls ActiveBoutonsModules() if the buttons
// should follow.
class Lanceurs : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Qt needs its application object before the first widget is made, so this precedes the
        // hub's construction.
        ensureApp();
        // Only a factory is registered here. The form is made when a launcher loads it by name,
        // and the lambda keeps its own copy of that name for then.
        for (const QString& m : Modules)
            ui::Forms::registerForm(m, [m] { return new FauxModule(m); });
        codesAuChargement().clear();
        root_.writeFile(Donnees + QStringLiteral("PERLINOR.PWD"), QByteArray::fromHex("00000ffd0104"));
        DossierDonnees = Donnees;
        DossierProgramme = QStringLiteral("C:\\Perlinor\\");
        DrapeauxEtat.fill(QString());
        EtatApplication() = QStringLiteral("N");
        CodeModule = 1;
        // The school year of today's date, whatever a test run before in this process left.
        AnneeScolaire = 0;
        // Built last, so that its constructor already finds the folders, the flags and the
        // password file set above.
        depart_ = std::make_unique<Depart>();
    }
    void TearDown() override
    {
        // The module forms go first, then the hub, while the folder globals still hold; these are
        // emptied last so that a later test in the process does not inherit them.
        ui::Forms::clear();
        depart_.reset();
        DossierDonnees.clear();
        DossierProgramme.clear();
    }
    // The module loaded, with the code its load found; "" when none.
    QString charge() const
    {
        // Gives names alone; the codes are in codesAuChargement(). Several loaded forms are joined
        // by commas, so comparing with a single name also fails when a second form was loaded
        // beside the expected one.
        const QStringList l = ui::Forms::loaded();
        return l.isEmpty() ? QString() : l.join(QLatin1Char(','));
    }

    // The date is fixed, so nothing here depends on the day the tests run. Declared before
    // depart_, the root is also destroyed after it.
    TestRoot root_{QDate(2026, 3, 9)};
    // A pointer rather than a plain member: the hub would otherwise be built with the fixture,
    // before SetUp has set the globals.
    std::unique_ptr<Depart> depart_;
};

TEST_F(Lanceurs, ModuleCodes)
{
    struct Cas {
        const char* commande;
        // A function, since a button is clicked and a menu item triggered; both ways into a module
        // can then share one table.
        std::function<void(Depart&)> lance;
        QString module;
        int code;
    };
    // Loaded back from a module the hub holds 1; the attendance launchers leave it so.
    const std::vector<Cas> cas = {
        {"outil2", [](Depart& d) { d.outil2->click(); }, QStringLiteral("outils"), 10},
        {"outil", [](Depart& d) { d.outil->trigger(); }, QStringLiteral("outils"), 10},
        {"GestInventaire", [](Depart& d) { d.GestInventaire->click(); }, QStringLiteral("inventai"), 7},
        {"Inventaire", [](Depart& d) { d.Inventaire->trigger(); }, QStringLiteral("inventai"), 7},
        {"fournitures", [](Depart& d) { d.fournitures->click(); }, QStringLiteral("Fournit"), 8},
        {"FourniScol", [](Depart& d) { d.FourniScol->trigger(); }, QStringLiteral("Fournit"), 8},
        {"GestCoopérative", [](Depart& d) { d.GestCooperative->click(); }, QStringLiteral("Finans"), 9},
        {"Coopérative", [](Depart& d) { d.Cooperative->trigger(); }, QStringLiteral("Finans"), 9},
        {"GestPrésences", [](Depart& d) { d.GestPresences->click(); }, QStringLiteral("Presence"), 1},
        {"GestPrésence", [](Depart& d) { d.GestPresence->trigger(); }, QStringLiteral("Presence"), 1},
    };
    for (const Cas& c : cas) {
        SCOPED_TRACE(c.commande);
        ui::Forms::clear();
        codesAuChargement().clear();
        // Set again for each launcher, because the one before leaves its own code behind. After
        // the cooperative's 9, the attendance rows could not show that their launchers leave 1
        // alone.
        CodeModule = 1;
        c.lance(*depart_);
        EXPECT_EQ(charge(), c.module);
        // The fallback -99 is no module's code, so a form that was not loaded shows up as such;
        // the map's own default would be 0.
        EXPECT_EQ(codesAuChargement().value(c.module, -99), c.code);
    }
}

TEST_F(Lanceurs, MenuShortcuts)
{
    struct Cas {
        QAction* action;
        QKeySequence raccourci;
    };
    const std::vector<Cas> cas = {
        {depart_->GestionDesEleves, QKeySequence(Qt::CTRL | Qt::Key_E)}, {depart_->outil, QKeySequence(Qt::CTRL | Qt::Key_O)},
        {depart_->Inventaire, QKeySequence(Qt::CTRL | Qt::Key_I)},       {depart_->FourniScol, QKeySequence(Qt::CTRL | Qt::Key_F)},
        {depart_->Cooperative, QKeySequence(Qt::CTRL | Qt::Key_C)},      {depart_->GestPresence, QKeySequence(Qt::CTRL | Qt::Key_P)},
        {depart_->MGestJour, QKeySequence(Qt::CTRL | Qt::Key_J)},        {depart_->logExt, QKeySequence(Qt::CTRL | Qt::Key_L)},
        {depart_->FicEc, QKeySequence(Qt::CTRL | Qt::Key_R)},            {depart_->f_credits, QKeySequence(Qt::CTRL | Qt::Key_T)},
        {depart_->quitter, QKeySequence(Qt::CTRL | Qt::Key_Q)},          {depart_->help, QKeySequence(Qt::Key_F1)},
    };
    // Each item keeps its key; the one the menu shows is never a key a box takes for its own.
    for (const Cas& c : cas) {
        SCOPED_TRACE(c.action->objectName().toStdString());
        // An action can hold several keys, and shortcut() is the first of them, the one shown in
        // the menu. The cooperative's item must thus still answer to Ctrl+C, but may not have it
        // first if text boxes use it for copying.
        EXPECT_TRUE(c.action->shortcuts().contains(c.raccourci));
        EXPECT_FALSE(ToucheDesBoites(c.action->shortcut()));
    }
    // The credits module is not part of the program.
    EXPECT_FALSE(depart_->f_credits->isVisible());
}

// The pupils' launchers do not load anything at once: they note a task in TacheMinuterie, show the
// waiting panel and start Timer1, whose tick does the work. The two clicks follow each other
// without an event loop between them, so the first task cannot run before it is replaced.
TEST_F(Lanceurs, PupilsThroughTheWaitingPanel)
{
    CodeModule = 1;
    depart_->FicEcole->click();
    EXPECT_EQ(depart_->TacheMinuterie, 2);
    // This launcher leaves the code as it was; the next one sets it to 2 at the click, before the
    // timer has fired.
    EXPECT_EQ(CodeModule, 1);
    // A second launcher within the second replaces the first.
    depart_->GestEleves->click();
    EXPECT_EQ(depart_->TacheMinuterie, 1);
    EXPECT_EQ(CodeModule, 2);
    EXPECT_FALSE(depart_->Attente->isHidden());
    EXPECT_EQ(depart_->Attente->caption(),
              QStringLiteral("Veuillez patienter pendant que le logiciel met à jour les données existantes."));
    EXPECT_TRUE(depart_->Timer1->isActive());
    EXPECT_EQ(depart_->Timer1->interval(), 1000);
    // Nothing is loaded yet: the form is only asked for when the timer fires.
    EXPECT_EQ(charge(), QString());

    // The pupils' form is not part of this test program: the registry says so and the hub
    // stays, without its panel.
    ui::ScopedScriptedDialogs d;
    // The answer must be ready before the loop runs, since the message comes up inside it.
    d->answer(ui::vbOK);
    QEventLoop seconde;
    // Timers fire only while events are processed, hence this loop. 1200 ms lets the 1000 ms tick
    // through and ends well before a second one, due at 2000 ms, could come.
    QTimer::singleShot(1200, &seconde, &QEventLoop::quit);
    seconde.exec();
    EXPECT_FALSE(depart_->Timer1->isActive());
    // A single message also proves that the replaced task did not run: with no pupils' database in
    // the folder, it would have added its error 3024.
    EXPECT_EQ(d->transcript(), QStringList{QStringLiteral("MSGBOX PERLINOR | Ce module n'est pas encore disponible. -> ok")});
    EXPECT_TRUE(depart_->Attente->isHidden());
}

TEST_F(Lanceurs, SurveyStopsWhenThePupilsFileCannotBeChecked)
{
    // No pupils' database in the data folder: one message, no survey program, no end message.
    ui::ScopedScriptedDialogs d;
    d->answer(ui::vbOK);
    depart_->FicEcole->click();
    QEventLoop seconde;
    QTimer::singleShot(1200, &seconde, &QEventLoop::quit);
    seconde.exec();
    const QString erreur =
        QStringLiteral("MSGBOX Perlinor | Erreur n° 3024 (Fichier « C:\\Perlinor\\datas\\Eleves2000.mdb » "
                       "introuvable.) -> ok");
    EXPECT_EQ(d->transcript(), QStringList{erreur});
    EXPECT_TRUE(depart_->Attente->isHidden());
    // The check of the file comes before any program start, so a failed check must leave the
    // record of processes empty.
    EXPECT_TRUE(root_.processes().events().empty());

    // The first answer was used up by the first message. The menu item needs no wait: its message
    // is in the transcript as soon as trigger() returns, after the one already there.
    d->answer(ui::vbOK);
    depart_->cohe->trigger();
    EXPECT_EQ(d->transcript(), (QStringList{erreur, erreur}));
}

TEST(GestJour, FlagsFromTheOptions)
{
    using D = std::array<QString, 5>;
    const QString O = QStringLiteral("O"), N = QStringLiteral("N");
    // Line by line: "1" gives O, "0" gives N, "N" and the empty line give O, "0" gives N. The
    // sixth line, a date, yields no flag.
    EXPECT_EQ(DrapeauxGestJour({QStringLiteral("1"), QStringLiteral("0"), QStringLiteral("N"), QString(),
                                QStringLiteral("0"), QStringLiteral("01/01/80")}),
              (D{O, N, O, O, N}));
    // Only a line that is exactly "0" keeps a service out.
    EXPECT_EQ(DrapeauxGestJour({QStringLiteral(" 0"), QStringLiteral("0 "), QStringLiteral("00"),
                                QStringLiteral("O"), QStringLiteral("0")}),
              (D{O, O, O, O, N}));
    // With fewer than five lines there is no partial result: the caller gets nullopt and must
    // leave the flags alone.
    EXPECT_EQ(DrapeauxGestJour({QStringLiteral("1"), QStringLiteral("1"), QStringLiteral("1"), QStringLiteral("1")}),
              std::nullopt);
}

TEST_F(Lanceurs, DailyManagementChain)
{
    const QString gestj = Donnees + QStringLiteral("GESTJ.INI");
    // The same lines as in the test of DrapeauxGestJour above, so the five flags expected are
    // again O, N, O, O, N.
    root_.writeFile(gestj, "1\r\n0\r\nN\r\n\r\n0\r\n01/01/80\r\n");
    for (const bool bouton : {true, false}) {
        SCOPED_TRACE(bouton ? "GestJour" : "MGestJour");
        ui::Forms::clear();
        // The mark "?" shows which places the launch writes: place 0 keeps it, places 1 to 5 take
        // the five flags and place 6 becomes O.
        DrapeauxEtat.fill(QStringLiteral("?"));
        CodeModule = 1;
        if (bouton)
            depart_->GestJour->click();
        else
            depart_->MGestJour->trigger();
        EXPECT_EQ(DrapeauxEtat, (std::array<QString, 7>{QStringLiteral("?"), QStringLiteral("O"), QStringLiteral("N"),
                                                        QStringLiteral("O"), QStringLiteral("O"), QStringLiteral("N"),
                                                        QStringLiteral("O")}));
        EXPECT_EQ(charge(), QStringLiteral("Presence"));
        EXPECT_EQ(codesAuChargement().value(QStringLiteral("Presence")), 3);
    }
}

TEST_F(Lanceurs, DailyManagementRefused)
{
    // Spelt in another case than in the messages: the hub must find the file all the same, as on
    // Windows.
    const QString gestj = Donnees + QStringLiteral("GestJ.ini");
    // A refused launch must leave these as they were; a half-filled set would pass for the day's
    // choices. CodeModule and the loaded forms are checked for the same reason.
    const std::array<QString, 7> avant = DrapeauxEtat;
    struct Cas {
        const char* nom;
        QByteArray fichier; // "" : no file
        bool bouton;
        QString message;
    };
    // The button and the menu item differ when the file is missing: the button tells where to set
    // the option up, the menu item reports error 53. The last case is one line short of the five
    // needed.
    const std::vector<Cas> cas = {
        {"button without the file", {}, true,
         QStringLiteral("MSGBOX Gestion journalière | Paramétrez cette option dans l'Onglet adéquat, panneau "
                        "Paramètres -> ok")},
        {"menu without the file", {}, false,
         QStringLiteral("MSGBOX Perlinor | Erreur n° 53 (Fichier introuvable) -> ok")},
        {"four lines", "1\r\n1\r\n1\r\n1\r\n", true,
         QStringLiteral("MSGBOX Gestion journalière | Le fichier C:\\Perlinor\\datas\\GESTJ.INI est incomplet. "
                        "Paramétrez cette option dans l'Onglet adéquat, panneau Paramètres -> ok")},
    };
    for (const Cas& c : cas) {
        SCOPED_TRACE(c.nom);
        // Removed before each case, so that a case without a file does not find one left by
        // another.
        QFile::remove(root_.native(gestj));
        if (!c.fichier.isEmpty())
            root_.writeFile(gestj, c.fichier);
        CodeModule = 1;
        ui::ScopedScriptedDialogs d;
        d->answer(ui::vbOK);
        if (c.bouton)
            depart_->GestJour->click();
        else
            depart_->MGestJour->trigger();
        EXPECT_EQ(d->transcript(), QStringList{c.message});
        EXPECT_EQ(DrapeauxEtat, avant);
        EXPECT_EQ(CodeModule, 1);
        EXPECT_EQ(charge(), QString());
    }
    // A FIFO at its name is no missing file: it is named, not offered to be set up, and stays.
    QFile::remove(root_.native(gestj));
    // The name must be free, or mkfifo fails. A plain blocking open of a FIFO for reading waits
    // for a writer, and none ever comes here, so the hub has to recognise it before opening it or
    // this test would hang.
    ASSERT_EQ(::mkfifo(QFile::encodeName(root_.native(gestj)).constData(), 0644), 0);
    ui::ScopedScriptedDialogs d;
    d->answer(ui::vbOK);
    depart_->GestJour->click();
    // Fatal, because the next line reads the first entry.
    ASSERT_EQ(d->transcript().size(), 1);
    EXPECT_TRUE(d->transcript()[0].contains(QStringLiteral("À la place du fichier C:\\Perlinor\\datas\\GESTJ.INI se trouve un tube")))
        << qPrintable(d->transcript()[0]);
    EXPECT_EQ(DrapeauxEtat, avant);
    EXPECT_EQ(charge(), QString());
    EXPECT_TRUE(QFileInfo(root_.native(gestj)).exists() && !QFileInfo(root_.native(gestj)).isFile());
}

TEST_F(Lanceurs, ButtonsFollowTheDataFiles)
{
    const QStringList fichiers = {QStringLiteral("logext.ini"), QStringLiteral("ELEVES2.PRS"),
                                  QStringLiteral("ELEVES2000.MDB"), QStringLiteral("Fournit2.mdb"),
                                  QStringLiteral("INVENTA2.MDB")};
    // Seven passes for five files: none, each one alone, then all. The single ones prove that a
    // button follows its own file and not a neighbour's.
    for (int present = -1; present <= fichiers.size(); ++present) {
        // -1: none of them; fichiers.size(): all of them; otherwise that one alone.
        SCOPED_TRACE(present);
        for (int i = 0; i < fichiers.size(); ++i) {
            // Removed on each pass, then written empty if wanted: presence alone decides, whatever
            // the file holds.
            QFile::remove(root_.native(Donnees + fichiers[i]));
            if (present == i || present == fichiers.size())
                root_.writeFile(Donnees + fichiers[i], {});
        }
        // Whether file i is there in this pass. With present at 2, only a(2) holds, so only the
        // pupils' and the tools' buttons are on; with present at 5, every a(i) holds.
        auto a = [&](int i) { return present == i || present == fichiers.size(); };
        depart_->ActiveBoutonsModules();
        EXPECT_EQ(depart_->LogiExt->isEnabled(), a(0));
        EXPECT_EQ(depart_->logExt->isEnabled(), a(0));
        EXPECT_EQ(depart_->GestPresences->isEnabled(), a(1));
        EXPECT_EQ(depart_->GestPresence->isEnabled(), a(1));
        EXPECT_EQ(depart_->GestEleves->isEnabled(), a(2));
        EXPECT_EQ(depart_->outil2->isEnabled(), a(2));
        EXPECT_EQ(depart_->fournitures->isEnabled(), a(3));
        EXPECT_EQ(depart_->GestInventaire->isEnabled(), a(4));
        // Never touched by the files.
        for (QPushButton* b : {depart_->GestCooperative, depart_->Preinscriptions, depart_->FicEcole,
                               depart_->GestJour, depart_->quitte})
            EXPECT_TRUE(b->isEnabled()) << b->objectName().toStdString();
        // These menu items stay on even when the button for the same module is off, for example
        // GestionDesEleves without ELEVES2000.MDB. Only logExt and GestPresence follow their files
        // as their buttons do.
        for (QAction* m : {depart_->GestionDesEleves, depart_->outil, depart_->Inventaire, depart_->FourniScol,
                           depart_->Cooperative, depart_->MGestJour})
            EXPECT_TRUE(m->isEnabled()) << m->objectName().toStdString();
    }
}

// Whatever stands at a module's file but a sound one (a folder, a FIFO, a link to nothing) is
// not its absence: the button stays on, and the module names what it finds.
TEST_F(Lanceurs, AnOddFileLeavesItsButtonOn)
{
    const QStringList fichiers = {QStringLiteral("LOGEXT.INI"), QStringLiteral("ELEVES2.PRS"),
                                  QStringLiteral("ELEVES2000.MDB"), QStringLiteral("FOURNIT2.MDB"),
                                  QStringLiteral("INVENTA2.MDB")};
    const struct {
        const char* quoi;
        // A failed ASSERT in one of these leaves the lambda only, not the test, which goes on to
        // its button checks.
        std::function<void(const QString& natif)> pose;
    } etats[] = {
        {"a folder", [](const QString& n) { ASSERT_TRUE(QDir().mkpath(n)); }},
        {"a FIFO", [](const QString& n) { ASSERT_EQ(::mkfifo(QFile::encodeName(n).constData(), 0644), 0); }},
        {"a link to nothing", [](const QString& n) { ASSERT_TRUE(QFile::link(n + QStringLiteral(".parti"), n)); }},
    };
    for (const auto& e : etats) {
        SCOPED_TRACE(e.quoi);
        for (const QString& f : fichiers) {
            const QString natif = root_.native(Donnees + f);
            // Both removals are needed: this one takes away a FIFO or a link but not a folder,
            // which the next line removes. Anything left from the state before would make mkfifo
            // or the link fail.
            QFile::remove(natif);
            QDir(natif).removeRecursively();
            e.pose(natif);
        }
        depart_->ActiveBoutonsModules();
        EXPECT_TRUE(depart_->logExt->isEnabled());
        EXPECT_TRUE(depart_->GestPresence->isEnabled());
        for (QPushButton* b : {depart_->LogiExt, depart_->GestPresences, depart_->GestEleves, depart_->outil2,
                               depart_->fournitures, depart_->GestInventaire})
            EXPECT_TRUE(b->isEnabled()) << b->objectName().toStdString();
    }
}

TEST_F(Lanceurs, WithoutTheAttendanceFileTheDailyRunStillOpens)
{
    root_.writeFile(Donnees + QStringLiteral("GESTJ.INI"), "1\r\n1\r\n1\r\n1\r\n1\r\n01/01/80\r\n");
    depart_->ActiveBoutonsModules();
    // Checks the starting point: without ELEVES2.PRS the attendance button is off. The daily run
    // must still load the same Presence form, with code 3 instead of 1.
    ASSERT_FALSE(depart_->GestPresences->isEnabled());
    depart_->MGestJour->trigger();
    EXPECT_EQ(codesAuChargement().value(QStringLiteral("Presence"), -99), 3);
}

TEST_F(Lanceurs, PreEnrolmentProgram)
{
    depart_->Preinscriptions->click();
    ASSERT_EQ(root_.processes().events().size(), 1u);
    const plat::ProcessEvent& e = root_.processes().events().front();
    EXPECT_EQ(e.kind, plat::ProcessEvent::Start);
    EXPECT_EQ(e.program, QStringLiteral("C:\\Perlinor\\enrolpad.exe"));
    EXPECT_TRUE(e.args.isEmpty());
    EXPECT_EQ(e.style, plat::WindowStyle::Maximized);

    // A program that is not there: said, and the hub goes on.
    root_.processes().setObserver([](const plat::ProcessEvent& ev) {
        // Throwing from the observer makes the start fail as if the program were missing; the hub
        // has to catch the error and turn it into its message.
        if (ev.kind == plat::ProcessEvent::Start)
            throw plat::Error(plat::FileNotFound);
    });
    ui::ScopedScriptedDialogs d;
    d->answer(ui::vbOK);
    depart_->Preinscriptions->click();
    EXPECT_EQ(d->transcript(),
              QStringList{QStringLiteral("MSGBOX Préinscriptions | Le programme des préinscriptions "
                                         "C:\\Perlinor\\enrolpad.exe est introuvable : les préinscriptions ne "
                                         "peuvent pas être lancées. -> ok")});
}

TEST_F(Lanceurs, ParameterMenusChooseTheirTab)
{
    struct Cas {
        QAction* action;
        int onglet;
    };
    const std::vector<Cas> cas = {{depart_->code, 0}, {depart_->parCla, 1}, {depart_->libel, 2},
                                  {depart_->lierExt, 4}, {depart_->nat, 5}, {depart_->lectrepert, 6},
                                  {depart_->Logicimp, 7}};
    // Puts the other main tab in front, so that the first menu item has to bring the parameters
    // forward itself.
    depart_->OngletGen->setCurrentIndex(0);
    // Taken from the hub, then moved on at each step: after parCla, OngletCourant is 1 and
    // OngletPrecedent 0; after libel they are 2 and 1. Tab 3 has no item in this table.
    int precedent = depart_->OngletCourant;
    for (const Cas& c : cas) {
        SCOPED_TRACE(c.action->objectName().toStdString());
        c.action->trigger();
        EXPECT_EQ(depart_->OngletGen->currentIndex(), 1);
        EXPECT_EQ(depart_->OngletPar->currentIndex(), c.onglet);
        EXPECT_EQ(depart_->OngletCourant, c.onglet);
        EXPECT_EQ(depart_->OngletPrecedent, precedent);
        precedent = c.onglet;
    }
    // A click on the main tabs puts their first page in front.
    depart_->OngletGen->setCurrentIndex(0);
    EXPECT_EQ(depart_->OngletFic->currentIndex(), 0);
    depart_->OngletFic->setCurrentIndex(3);
    depart_->OngletGen->setCurrentIndex(1);
    // The last menu item had left this control on tab 7, so 0 shows that it was put back.
    EXPECT_EQ(depart_->OngletPar->currentIndex(), 0);
}

// The pointer as the window system moves it: to the deepest control under it, heard by the
// first one on the way up that listens.
void pointe(QWidget* sous, const QPoint& pixels)
{
    // The position is in the widget's own pixels, with no button held. sendEvent() returns once
    // the move has been handled, so the caller can read the help panel at once.
    QMouseEvent e(QEvent::MouseMove, QPointF(pixels), QPointF(sous->mapToGlobal(pixels)), Qt::NoButton,
                  Qt::NoButton, Qt::NoModifier);
    QApplication::sendEvent(sous, &e);
}

TEST_F(Lanceurs, TabControlsHearThePointerOnTheirOwnSurface)
{
    depart_->show();
    depart_->OngletGen->setCurrentIndex(1);
    depart_->OngletPar->setCurrentIndex(0);
    QWidget* page = depart_->OngletPar->widget(0);
    const QString tagGen = ui::tag(depart_->OngletGen);
    const QString tagPar = ui::tag(depart_->OngletPar);

    // The empty surface of a page and a tab's caption belong to the tab control.
    const QPoint vide(ui::twipsToPixels(1500), ui::twipsToPixels(4000));
    // If a control stood at this point, the move would no longer test the page's bare surface.
    // Should the layout change, another empty point has to be chosen.
    ASSERT_EQ(page->childAt(vide), nullptr);
    pointe(page, vide);
    EXPECT_EQ(depart_->Note->caption(), tagPar);
    QTabBar* barre = depart_->OngletGen->tabBar();
    pointe(barre, barre->tabRect(0).center());
    EXPECT_EQ(depart_->Note->caption(), tagGen);

    // A control with its own help keeps it: neither its container nor the tab control hears
    // the same move; a control without help leaves the panel as it is.
    pointe(depart_->Command4, depart_->Command4->rect().center());
    EXPECT_EQ(depart_->Note->caption(), ui::tag(depart_->Command4));
    pointe(depart_->AnScolAf, depart_->AnScolAf->rect().center());
    // The panel still shows the help of Command4, so this check depends on the move just before
    // it.
    EXPECT_EQ(depart_->Note->caption(), ui::tag(depart_->Command4));
    // The inner tab control's captions are its own, not the outer one's.
    QTabBar* barrePar = depart_->OngletPar->tabBar();
    pointe(barrePar, barrePar->tabRect(1).center());
    EXPECT_EQ(depart_->Note->caption(), tagPar);
}

} // namespace
