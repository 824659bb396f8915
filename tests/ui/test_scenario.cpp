/*
 * Drives small forms through scenario files and checks what they received, and also tests the
 * helpers that show a control, list its entries and find the scenario on the command line. A run
 * test writes commands to a file and calls runScenario, whose callback plays the program's
 * start-up. Form state is copied to locals on aboutToQuit, because the forms are gone once
 * runScenario returns. The last test starts this same executable as a second process, so that a
 * scenario meets a lock held elsewhere.
 */
#include "uitest.h"
#include "platform/drivemap.h"
#include "platform/error.h"
#include "platform/process.h"
#include "platform/steplock.h"
#include "platform/textfile.h"
#include "support/interruption.h"
#include "support/testroot.h"
#include "ui/controls.h"
#include "ui/dialogs.h"
#include "ui/forms.h"
#include "ui/scenario.h"
#include "ui/scenariocontrol.h"
#include "ui/waitwindow.h"
#include <QCheckBox>
#include <QComboBox>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QProcess>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>
#include <QTableWidget>
#include <QTimer>
#include <gtest/gtest.h>

using namespace ui;

namespace {

// A control of no stock Qt kind: its value is reachable only through ScenarioControl, so what is
// shown for it proves that scenarioShow asks that interface.
class Picker : public QWidget, public ScenarioControl {
public:
    QString scenarioValue() const override { return value; }
    void scenarioSet(const QString& v) override { value = v; }
    QString value = QStringLiteral("01/09/2026");
};

} // namespace

TEST(ScenarioShow, ValueOfEachKindOfControl)
{
    ensureApp();
    QWidget window;
    auto* line = new QLineEdit(QStringLiteral("DUPONT"), &window);
    auto* memo = new QPlainTextEdit(QStringLiteral("ligne 1\nligne 2"), &window);
    auto* panel = new Panel(&window);
    panel->setCaption(QStringLiteral("Module de Départ"));
    auto* check = new QCheckBox(&window);
    check->setChecked(true);
    auto* option = new QRadioButton(&window);
    auto* combo = new QComboBox(&window);
    combo->addItems({QStringLiteral("CP"), QStringLiteral("CE1")});
    // The second entry is chosen, here and for the tabs, because Qt makes the first one current by
    // itself; code that ignored the choice would otherwise pass.
    combo->setCurrentIndex(1);
    auto* tabs = new QTabWidget(&window);
    tabs->addTab(new QWidget, QStringLiteral("Fichiers"));
    tabs->addTab(new QWidget, QStringLiteral("Paramètres"));
    tabs->setCurrentIndex(1);
    auto* frame = new QGroupBox(QStringLiteral("Protection"), &window);
    // Picker has no constructor taking a parent, so it is attached afterwards; the window then
    // deletes it with its other children.
    auto* picker = new Picker;
    picker->setParent(&window);
    auto* list = new QListWidget(&window);
    list->addItems({QStringLiteral("a"), QStringLiteral("b")});
    list->setCurrentRow(1);
    auto* hidden = new QLineEdit(QStringLiteral("x"), &window);
    // An explicit hide() outlasts the window's show(), which reveals only the children that were
    // not hidden themselves.
    hidden->hide();
    auto* disabled = new QLineEdit(QStringLiteral("y"), &window);
    disabled->setEnabled(false);
    window.show();

    // The memo's line feed is shown as a backslash and an "n", which keeps the value on one line.
    // Check boxes and radio buttons show 1 or 0, and state marks follow the value.
    struct Case {
        QWidget* w;
        QString shown;
    } cases[] = {
        {line, QStringLiteral("DUPONT")},
        {memo, QStringLiteral("ligne 1\\nligne 2")},
        {panel, QStringLiteral("Module de Départ")},
        {check, QStringLiteral("1")},
        {option, QStringLiteral("0")},
        {combo, QStringLiteral("CE1")},
        {tabs, QStringLiteral("Paramètres")},
        {frame, QStringLiteral("Protection")},
        {picker, QStringLiteral("01/09/2026")},
        {list, QStringLiteral("b")},
        {hidden, QStringLiteral("x [hidden]")},
        {disabled, QStringLiteral("y [disabled]")},
    };
    for (const Case& c : cases)
        EXPECT_EQ(scenarioShow(c.w), c.shown);
    // The line edit itself is not touched: its marks come from the state it inherits from the
    // window, with [disabled] before [hidden].
    window.setEnabled(false);
    window.hide();
    EXPECT_EQ(scenarioShow(line), QStringLiteral("DUPONT [disabled] [hidden]"));
}

TEST(ScenarioList, EntriesOfListsCombosAndGrids)
{
    ensureApp();
    QComboBox combo;
    combo.addItems({QStringLiteral("CP"), QStringLiteral("CE1")});
    EXPECT_EQ(scenarioList(&combo), (QStringList{QStringLiteral("CP"), QStringLiteral("CE1")}));
    QTableWidget grid(2, 2);
    grid.setItem(0, 0, new QTableWidgetItem(QStringLiteral("Nom")));
    grid.setItem(0, 1, new QTableWidgetItem(QStringLiteral("Classe")));
    grid.setItem(1, 0, new QTableWidgetItem(QStringLiteral("DUPONT")));
    // A grid gives one string per row, with a tab between cells. Cell (1, 1) has no item, yet its
    // tab stays, so the columns keep their place.
    EXPECT_EQ(scenarioList(&grid), (QStringList{QStringLiteral("Nom\tClasse"), QStringLiteral("DUPONT\t")}));
}

TEST(ScenarioArgument, FoundAfterTheOption)
{
    EXPECT_EQ(scenarioArgument({QStringLiteral("perlin2001"), QStringLiteral("--scenario"), QStringLiteral("a.scn")}),
              QStringLiteral("a.scn"));
    EXPECT_EQ(scenarioArgument({QStringLiteral("perlin2001")}), QString());
    // The option is the last argument and nothing follows it to read: the result is empty, as when
    // the option is absent.
    EXPECT_EQ(scenarioArgument({QStringLiteral("perlin2001"), QStringLiteral("--scenario")}), QString());
}

namespace {

// Counts what a typed text box hears, as the forms' Change and LostFocus handlers would.
class TypingForm : public Form {
public:
    TypingForm() : Form(QStringLiteral("Saisie"))
    {
        box = new QLineEdit(this);
        box->setObjectName(QStringLiteral("nom"));
        // Qt sends textEdited for user input but not for setText(), and textChanged for both.
        // Equal counts therefore show that the text was typed, not assigned.
        connect(box, &QLineEdit::textEdited, this, [this] { ++edited; });
        connect(box, &QLineEdit::textChanged, this, [this] { ++changed; });
        box->installEventFilter(this);
    }
    bool eventFilter(QObject* o, QEvent* e) override
    {
        if (o == box && e->type() == QEvent::FocusIn)
            ++focusIn;
        if (o == box && e->type() == QEvent::FocusOut)
            ++focusOut;
        // The event goes on to the base class, so counting does not keep the box from gaining or
        // losing focus.
        return Form::eventFilter(o, e);
    }
    QLineEdit* box;
    int edited = 0, changed = 0, focusIn = 0, focusOut = 0;
};

// A scenario file in dir; "" when it cannot be written.
QString writeScenario(const QTemporaryDir& dir, const char* text)
{
    const QString file = dir.filePath(QStringLiteral("essai.scn"));
    // f is closed when the function returns, which flushes its buffer, so the text is in the file
    // before runScenario opens it.
    QFile f(file);
    if (!f.open(QIODevice::WriteOnly) || f.write(text) < 0)
        return {};
    return file;
}

} // namespace

TEST(RunScenario, SetTypesIntoTheBoxThenLeavesIt)
{
    ensureApp();
    Forms::registerForm(QStringLiteral("Saisie"), [] { return new TypingForm; });
    QTemporaryDir dir;
    // Each set is one focus in, one edit and one focus out. "DUPONT" arrives as a single edit and
    // not six, and the second set, with nothing after the space, empties the box: 2 of each in
    // all. The comment and the blank line do nothing.
    const QString file = writeScenario(dir, "# comment\n\nset Saisie.nom DUPONT\nset Saisie.nom \n");
    ASSERT_FALSE(file.isEmpty());

    // Starting values that the expected run cannot leave behind: if the aboutToQuit handler were
    // not called, the checks would fail. The text needs this too, since an empty string is the
    // expected result.
    int edited = -1, changed = -1, focusIn = -1, focusOut = -1;
    QString text = QStringLiteral("unset");
    const int status = runScenario(file, *qApp, [&] {
        Forms::show(QStringLiteral("Saisie"));
        auto* form = Forms::get<TypingForm>(QStringLiteral("Saisie"));
        // Read back just before the run ends and deletes the forms.
        QObject::connect(qApp, &QCoreApplication::aboutToQuit, form, [&, form] {
            // The references hold because these locals outlive runScenario. With form as the
            // connection's context, Qt drops the handler when the form is deleted, so a later run
            // cannot call it.
            edited = form->edited;
            changed = form->changed;
            focusIn = form->focusIn;
            focusOut = form->focusOut;
            text = form->box->text();
        });
    });
    EXPECT_EQ(status, 0);
    EXPECT_EQ(text, QString());
    EXPECT_EQ(edited, 2);
    EXPECT_EQ(changed, 2);
    EXPECT_EQ(focusIn, 2);
    EXPECT_EQ(focusOut, 2);
    EXPECT_FALSE(Forms::isLoaded(QStringLiteral("Saisie")));
}

// The answers at the head of the file are queued before the program starts: a box of the
// start-up itself takes them.
TEST(RunScenario, LeadingAnswersServeTheStartUp)
{
    ensureApp();
    QTemporaryDir dir;
    const QString file = writeScenario(dir, "# the start-up asks twice\nanswer no\ninput C:\\Perlinor\n");
    ASSERT_FALSE(file.isEmpty());

    int answer = 0;
    QString typed;
    const int status = runScenario(file, *qApp, [&] {
        // Both boxes open inside the start-up callback, before it has returned. "no" goes to
        // MsgBox and the path to InputBox, its backslash unchanged.
        answer = MsgBox(QStringLiteral("Continuer ?"), vbYesNo);
        typed = InputBox(QStringLiteral("Dossier ?"));
    });
    EXPECT_EQ(status, 0);
    EXPECT_EQ(answer, vbNo);
    EXPECT_EQ(typed, QStringLiteral("C:\\Perlinor"));
}

namespace {

// A masked date box and a list of several selected lines.
class MaskForm : public Form {
public:
    MaskForm() : Form(QStringLiteral("Masque"))
    {
        date = new QLineEdit(this);
        date->setObjectName(QStringLiteral("date"));
        // Each 9 demands a digit, so the input is acceptable only once all six are there; "1203"
        // alone would leave the year blank.
        date->setInputMask(QStringLiteral("99/99/99"));
        liste = new QListWidget(this);
        liste->setObjectName(QStringLiteral("liste"));
        liste->setSelectionMode(QAbstractItemView::ExtendedSelection);
        liste->addItems({QStringLiteral("A"), QStringLiteral("B"), QStringLiteral("C")});
    }
    QLineEdit* date;
    QListWidget* liste;
};

} // namespace

TEST(RunScenario, MaskedBoxTypedKeyByKeyAndListLinesAdded)
{
    ensureApp();
    Forms::registerForm(QStringLiteral("Masque"), [] { return new MaskForm; });
    QTemporaryDir dir;
    const QString file =
        writeScenario(dir, "set Masque.date 1203\nset Masque.date 12/03/26\nset Masque.liste C\nset Masque.liste A\n");
    ASSERT_FALSE(file.isEmpty());

    QString text;
    bool acceptable = false;
    QList<int> selected;
    const int status = runScenario(file, *qApp, [&] {
        Forms::show(QStringLiteral("Masque"));
        auto* form = Forms::get<MaskForm>(QStringLiteral("Masque"));
        QObject::connect(qApp, &QCoreApplication::aboutToQuit, form, [&, form] {
            text = form->date->text();
            acceptable = form->date->hasAcceptableInput();
            for (int i = 0; i < form->liste->count(); ++i)
                if (form->liste->item(i)->isSelected())
                    selected << i;
        });
    });
    EXPECT_EQ(status, 0);
    // The second typing replaced the first; the separators were passed over.
    EXPECT_EQ(text, QStringLiteral("12/03/26"));
    EXPECT_TRUE(acceptable);
    // C was selected before A, but the loop reads the rows from the top, hence 0 then 2.
    EXPECT_EQ(selected, (QList<int>{0, 2}));
}

namespace {

// A list where several entries can be selected, and a button that starts two programs.
class ListForm : public Form {
public:
    ListForm() : Form(QStringLiteral("Choix"))
    {
        list = new QListWidget(this);
        list->setObjectName(QStringLiteral("B_Liste"));
        list->setSelectionMode(QAbstractItemView::ExtendedSelection);
        list->addItems({QStringLiteral("un"), QStringLiteral("deux"), QStringLiteral("trois")});
        // The form has no layout: without these rectangles the two lists and the button would lie
        // on top of each other in the corner.
        list->setGeometry(0, 0, 200, 100);
        single = new QListWidget(this);
        // Keeps Qt's default selection mode, which allows one entry, so a second set has to
        // replace the first.
        single->setObjectName(QStringLiteral("simple"));
        single->addItems({QStringLiteral("un"), QStringLiteral("deux")});
        single->setGeometry(0, 100, 200, 100);
        auto* start = new QPushButton(this);
        start->setObjectName(QStringLiteral("lance"));
        start->setGeometry(0, 200, 100, 30);
        connect(start, &QPushButton::clicked, this, [this] {
            // The first path differs in case from the one given to nostart, so the refusal has to
            // ignore case. The try is inside the loop because the error of the first start must
            // not prevent the second.
            for (const QString& program : {QStringLiteral("c:\\windows\\write.exe"), QStringLiteral("C:\\Autre.exe")}) {
                try {
                    plat::processes().start(program, {QStringLiteral("C:\\doc.rtf")});
                    results << 0;
                } catch (const plat::Error& e) {
                    results << e.number();
                }
            }
        });
    }
    QStringList selected(QListWidget* l) const
    {
        QStringList out;
        for (int i = 0; i < l->count(); ++i)
            if (l->item(i)->isSelected())
                out << l->item(i)->text();
        return out;
    }
    QListWidget* list;
    QListWidget* single;
    QList<int> results;
};

} // namespace

// set adds an entry to the selection of a list that allows several, replaces it in a list that
// allows one; nostart makes the start of that program fail with 53, the others still start.
TEST(RunScenario, SetAddsToAMultipleSelectionAndNostartRefusesAProgram)
{
    ensureApp();
    Forms::registerForm(QStringLiteral("Choix"), [] { return new ListForm; });
    QTemporaryDir dir;
    const QString file = writeScenario(dir, "nostart C:\\WINDOWS\\WRITE.EXE\n"
                                            "set Choix.B_Liste un\nset Choix.B_Liste trois\n"
                                            "set Choix.simple un\nset Choix.simple deux\nclick Choix.lance\n");
    ASSERT_FALSE(file.isEmpty());
    QStringList multiple, simple;
    QList<int> results;
    const int status = runScenario(file, *qApp, [&] {
        Forms::show(QStringLiteral("Choix"));
        auto* form = Forms::get<ListForm>(QStringLiteral("Choix"));
        QObject::connect(qApp, &QCoreApplication::aboutToQuit, form, [&, form] {
            multiple = form->selected(form->list);
            simple = form->selected(form->single);
            results = form->results;
        });
    });
    EXPECT_EQ(status, 0);
    EXPECT_EQ(multiple, (QStringList{QStringLiteral("un"), QStringLiteral("trois")}));
    EXPECT_EQ(simple, QStringList{QStringLiteral("deux")});
    // One click tries both programs in order: 53 from the refused one, then 0 because the other
    // start did not throw.
    EXPECT_EQ(results, (QList<int>{53, 0}));
}

namespace {

// A group of one file, written under its lock as a form's write is.
struct GroupeEssai {
    static constexpr char step[] = "essai";
    static constexpr char what[] = "le fichier d'essai";
    static constexpr const char* files[] = {"essai.txt"};
};

// The test and its child process both lock the group in this folder; with two different folders
// their locks would not meet.
const QString DossierEssai = QStringLiteral("C:\\Donnees");

// A button that writes the group's file under its lock, and a label that says how it went.
class WriteForm : public Form {
public:
    WriteForm() : Form(QStringLiteral("Ecrit"))
    {
        etat = new QLabel(this);
        etat->setObjectName(QStringLiteral("etat"));
        auto* ecrit = new QPushButton(this);
        ecrit->setObjectName(QStringLiteral("ecrit"));
        connect(ecrit, &QPushButton::clicked, this, [this] {
            // The callback takes the file's path from the lock it is handed. The label is set
            // after writeUnder returns, so its text tells a finished write from a failed one.
            const auto issue = plat::writeUnder<GroupeEssai>(DossierEssai, [](const plat::GroupLock<GroupeEssai>& v) {
                plat::writeFileAtomically(v.file(), "ECRIT");
            });
            etat->setText(issue.error ? issue.error->description() : QStringLiteral("écrit"));
        });
    }
    QLabel* etat;
};

} // namespace

// The program a scenario drives, its group's lock held by another program: it says "fenetre"
// once the wait window is up, then runs the scenario of PERLINOR_SCENARIO_ESSAI to its end.
ENTREE_ENFANT(ScenarioAuVerrou)
{
    plat::DriveMap::instance().setRoot(qEnvironmentVariable(interruption::Racine));
    ensureApp();
    waitForStepsInWindow();
    Forms::registerForm(QStringLiteral("Ecrit"), [] { return new WriteForm; });
    QTimer guet;
    // This fires while the click handler is still inside writeUnder, so it relies on events being
    // processed during the wait. The timer stops at the first sight of the window, so "fenetre" is
    // said once.
    QObject::connect(&guet, &QTimer::timeout, [&guet] {
        for (QWidget* w : QApplication::topLevelWidgets())
            if (w->objectName() == QLatin1String("AttenteVerrou") && w->isVisible()) {
                guet.stop();
                interruption::dit("fenetre");
            }
    });
    guet.start(10);
    EXPECT_EQ(runScenario(qEnvironmentVariable("PERLINOR_SCENARIO_ESSAI"), *qApp,
                          [] { Forms::show(QStringLiteral("Ecrit")); }),
              0);
}

// A scenario whose write meets another program's lock waits as the user does: its next command
// runs once the wait window has closed, after the write, and its end does not cut the write.
TEST(RunScenario, TheNextCommandWaitsForTheWaitWindow)
{
    TestRoot root;
    root.writeFile(DossierEssai + QStringLiteral("\\autre.txt"), {});
    const QString scenario = root.native(QStringLiteral("C:\\essai.scn"));
    root.writeFile(QStringLiteral("C:\\essai.scn"), "click Ecrit.ecrit\nshow Ecrit.etat\n");
    // Taken before the child starts, otherwise the child could write at once and no wait window
    // would appear. Holding it by pointer lets the test release it midway with reset().
    auto autre = std::make_unique<plat::GroupLock<GroupeEssai>>(DossierEssai);

    QProcess enfant;
    // The child keeps the whole environment of the test and gets two more variables, the root and
    // the scenario, which it reads at its entry.
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QString::fromLatin1(interruption::Racine), root.path());
    env.insert(QStringLiteral("PERLINOR_SCENARIO_ESSAI"), scenario);
    enfant.setProcessEnvironment(env);
    // The child's error output goes straight to the test's own, while its standard output stays
    // readable here, where the test listens for "fenetre".
    enfant.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    // The link leads to the running test program, so the child is the same executable, sent to the
    // ScenarioAuVerrou entry by its argument.
    enfant.start(QFileInfo(QStringLiteral("/proc/self/exe")).canonicalFilePath(),
                 {QStringLiteral("--enfant=ScenarioAuVerrou")});
    ASSERT_EQ(interruption::ditPar(enfant), "fenetre");
    // Nothing of the scenario ran during the wait.
    const QByteArray pendant = enfant.readAllStandardOutput();
    // Releases the lock: from here the child can write, then run its show command, then end.
    autre.reset();
    ASSERT_TRUE(enfant.waitForFinished(60000));
    EXPECT_EQ(enfant.exitCode(), 0);
    EXPECT_FALSE(pendant.contains("Ecrit.etat")) << pendant.toStdString();
    const QByteArray apres = enfant.readAllStandardOutput();
    // The label reads "écrit" only after writeUnder has returned without an error, so this line
    // cannot come from a show that ran during the wait. The count of one also rules out an earlier
    // line with the label still empty.
    EXPECT_TRUE(apres.contains(QStringLiteral("Ecrit.etat = écrit\n").toUtf8())) << apres.toStdString();
    EXPECT_EQ(apres.count("Ecrit.etat"), 1) << apres.toStdString();
    // Read from the disk once the child has gone: the end of the scenario did not cut the write
    // short.
    EXPECT_EQ(root.readFile(DossierEssai + QStringLiteral("\\essai.txt")), "ECRIT");
}
