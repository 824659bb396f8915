#include "uitest.h"
#include "ui/controls.h"
#include "ui/dialogs.h"
#include "ui/forms.h"
#include <QCheckBox>
#include <QCoreApplication>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QStyleFactory>
#include <QTimer>
#include <gtest/gtest.h>

using namespace ui;

namespace {

QStringList events; // what the forms did, in order

// A module form as the start-up chain uses them: its load can unload another form, and its
// button unloads its own form from inside the handler, then goes on using its controls.
class Module : public Form {
public:
    explicit Module(const QString& name) : Form(name)
    {
        box = new QLineEdit(this);
        box->setObjectName(QStringLiteral("box"));
        quit = new QPushButton(this);
        quit->setObjectName(QStringLiteral("quit"));
        handle(quit, &QPushButton::clicked, [this] { QuitterModule(); });
    }
    void Form_Load() override
    {
        events << name() + QStringLiteral(" load");
        if (!unloadOnLoad.isEmpty())
            Forms::unload(unloadOnLoad);
    }
    void Form_Activate() override { events << name() + QStringLiteral(" activate"); }
    void Form_Unload(int& cancel) override
    {
        events << name() + QStringLiteral(" unload");
        cancel = keep;
    }
    // Leaves the module: the hub's load unloads this very form while this handler runs.
    void QuitterModule()
    {
        Forms::load(QStringLiteral("Hub"));
        box->setText(QStringLiteral("still usable"));
        events << name() + QStringLiteral(" handler end ") + box->text();
    }
    QLineEdit* box;
    QPushButton* quit;
    QString unloadOnLoad;
    int keep = 0;
};

class FormsTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ensureApp();
        events.clear();
        Forms::registerForm(QStringLiteral("Hub"), [] {
            auto* f = new Module(QStringLiteral("Hub"));
            f->unloadOnLoad = QStringLiteral("Mod");
            return f;
        });
        Forms::registerForm(QStringLiteral("Mod"), [] {
            auto* f = new Module(QStringLiteral("Mod"));
            f->unloadOnLoad = QStringLiteral("Hub");
            return f;
        });
    }
    void TearDown() override
    {
        Forms::clear();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
    static void flushDeletes() { QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete); }
};

} // namespace

TEST_F(FormsTest, LoadRunsFormLoadOnceAndNamesTheForm)
{
    Form* hub = Forms::load(QStringLiteral("Hub"));
    ASSERT_NE(hub, nullptr);
    EXPECT_EQ(hub->objectName(), QStringLiteral("Hub"));
    EXPECT_EQ(Forms::load(QStringLiteral("Hub")), hub);
    EXPECT_EQ(events, QStringList{QStringLiteral("Hub load")});
    EXPECT_TRUE(Forms::isLoaded(QStringLiteral("Hub")));
    EXPECT_EQ(Forms::get(QStringLiteral("Mod")), nullptr);
    EXPECT_EQ(hub->control(QStringLiteral("box")), hub->findChild<QLineEdit*>(QStringLiteral("box")));
    EXPECT_FALSE(QApplication::quitOnLastWindowClosed());
}

// The index finds what Form::control finds: a name two controls bear (one nested deeper, one
// added later) gives the control that stands first, a missing name none.
TEST_F(FormsTest, ControlIndexFindsWhatControlFinds)
{
    Form* hub = Forms::load(QStringLiteral("Hub"));
    auto* page = new QWidget(hub);
    auto* deep = new QLineEdit(page);
    deep->setObjectName(QStringLiteral("twice"));
    auto* shallow = new QLineEdit(hub);
    shallow->setObjectName(QStringLiteral("twice"));
    const ControlIndex index(*hub);
    for (const QString& name : {QStringLiteral("box"), QStringLiteral("quit"), QStringLiteral("twice"),
                                QStringLiteral("absent"), QString()})
        EXPECT_EQ(index(name), hub->control(name)) << qPrintable(name);
    EXPECT_NE(index(QStringLiteral("twice")), nullptr);
}

// A style's picture is made once and given again; a style that goes takes its pictures along.
TEST_F(FormsTest, StandardIconsAreMadeOncePerStyle)
{
    auto* style = QStyleFactory::create(QStringLiteral("Fusion"));
    QWidget w;
    w.setStyle(style);
    const QIcon a = ui::standardIcon(&w, QStyle::SP_DialogCloseButton);
    EXPECT_FALSE(a.isNull());
    EXPECT_EQ(ui::standardIcon(&w, QStyle::SP_DialogCloseButton).cacheKey(), a.cacheKey());
    EXPECT_NE(ui::standardIcon(&w, QStyle::SP_FileIcon).cacheKey(), a.cacheKey());
    w.setStyle(nullptr);
    delete style;
    auto* again = QStyleFactory::create(QStringLiteral("Fusion"));
    w.setStyle(again);
    EXPECT_FALSE(ui::standardIcon(&w, QStyle::SP_DialogCloseButton).isNull());
    w.setStyle(nullptr);
    delete again;
}

TEST_F(FormsTest, UnloadingAFormThatIsNotLoadedDoesNothing)
{
    Forms::unload(QStringLiteral("Mod"));
    Forms::unload(QStringLiteral("Inconnu"));
    EXPECT_TRUE(events.isEmpty());
}

TEST_F(FormsTest, ModuleSwitchUnloadsTheFormWhoseHandlerRuns)
{
    Forms::load(QStringLiteral("Hub"));
    Module* mod = Forms::load<Module>(QStringLiteral("Mod")); // its load unloads the hub
    ASSERT_NE(mod, nullptr);
    flushDeletes();
    EXPECT_FALSE(Forms::isLoaded(QStringLiteral("Hub")));
    QPointer<Module> watch = mod;

    mod->quit->click(); // loads the hub, whose load unloads this module mid-handler

    EXPECT_EQ(events, (QStringList{QStringLiteral("Hub load"), QStringLiteral("Mod load"), QStringLiteral("Hub unload"),
                                   QStringLiteral("Hub load"), QStringLiteral("Mod unload"),
                                   QStringLiteral("Mod handler end still usable")}));
    EXPECT_FALSE(Forms::isLoaded(QStringLiteral("Mod")));
    EXPECT_TRUE(Forms::isLoaded(QStringLiteral("Hub")));
    ASSERT_FALSE(watch.isNull()); // kept until its handler has returned...
    EXPECT_FALSE(watch->isVisible());
    flushDeletes();
    EXPECT_TRUE(watch.isNull()); // ...then gone
    // Loading it again makes a new form.
    EXPECT_NE(Forms::load(QStringLiteral("Mod")), nullptr);
}

TEST_F(FormsTest, FormUnloadMayCancel)
{
    Module* hub = Forms::load<Module>(QStringLiteral("Hub"));
    hub->keep = 1;
    Forms::unload(QStringLiteral("Hub"));
    EXPECT_TRUE(Forms::isLoaded(QStringLiteral("Hub")));
    hub->keep = 0;
    Forms::unload(QStringLiteral("Hub"));
    EXPECT_FALSE(Forms::isLoaded(QStringLiteral("Hub")));
}

TEST_F(FormsTest, ModalShowWaitsUntilTheFormIsHiddenOrUnloaded)
{
    QTimer::singleShot(0, [] {
        events << QStringLiteral("in modal loop");
        Forms::hide(QStringLiteral("Hub"));
    });
    Forms::show(QStringLiteral("Hub"), true);
    events << QStringLiteral("after show");
    events.removeAll(QStringLiteral("Hub activate"));
    EXPECT_EQ(events, (QStringList{QStringLiteral("Hub load"), QStringLiteral("in modal loop"), QStringLiteral("after show")}));
    EXPECT_TRUE(Forms::isLoaded(QStringLiteral("Hub")));

    QTimer::singleShot(0, [] { Forms::unload(QStringLiteral("Hub")); });
    Forms::show(QStringLiteral("Hub"), true);
    EXPECT_FALSE(Forms::isLoaded(QStringLiteral("Hub")));
}

TEST_F(FormsTest, AnUnregisteredFormSaysSoAndGivesNull)
{
    ScopedScriptedDialogs d;
    d->answer(vbOK);
    EXPECT_EQ(Forms::load(QStringLiteral("directio")), nullptr);
    EXPECT_EQ(d->transcript().value(0), QStringLiteral("MSGBOX PERLINOR | Ce module n'est pas encore disponible. -> ok"));
}

TEST_F(FormsTest, ShowingAFormActivatesIt)
{
    Forms::show(QStringLiteral("Hub"));
    for (int i = 0; i < 20 && !events.contains(QStringLiteral("Hub activate")); ++i)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    EXPECT_EQ(events, (QStringList{QStringLiteral("Hub load"), QStringLiteral("Hub activate")}));
    EXPECT_TRUE(Forms::get(QStringLiteral("Hub"))->isVisible());
}

TEST_F(FormsTest, ControlArrayNames)
{
    EXPECT_EQ(Form::arrayName(QStringLiteral("SSCommand1"), 3), QStringLiteral("SSCommand1(3)"));
}

// Enter presses the button that has the focus on any form, as Space does; a check box and an
// option button let it go to their window, and a box is no button.
TEST(FormKeys, EnterPressesTheFocusedButton)
{
    ensureApp();
    Form form(QStringLiteral("clavier"));
    auto* centre = new QWidget(&form);
    form.setCentralWidget(centre);
    auto* ok = new QPushButton(QStringLiteral("OK"), centre);
    auto* autre = new QPushButton(QStringLiteral("Autre"), centre);
    auto* case_ = new QCheckBox(QStringLiteral("Case"), centre);
    auto* boite = new QLineEdit(centre);
    autre->move(0, 40);
    case_->move(0, 80);
    boite->move(0, 120);
    int okPresse = 0, autrePresse = 0;
    QObject::connect(ok, &QPushButton::clicked, [&] { ++okPresse; });
    QObject::connect(autre, &QPushButton::clicked, [&] { ++autrePresse; });
    form.show();
    form.activateWindow();
    QCoreApplication::processEvents();
    const auto entree = [](QWidget* w, int touche) {
        w->setFocus(Qt::TabFocusReason);
        QCoreApplication::processEvents();
        ASSERT_TRUE(w->hasFocus());
        QKeyEvent appui(QEvent::KeyPress, touche, touche == Qt::Key_Enter ? Qt::KeypadModifier : Qt::NoModifier);
        QKeyEvent relache(QEvent::KeyRelease, touche, touche == Qt::Key_Enter ? Qt::KeypadModifier : Qt::NoModifier);
        QApplication::sendEvent(w, &appui);
        QApplication::sendEvent(w, &relache);
    };
    entree(ok, Qt::Key_Return);
    EXPECT_EQ(okPresse, 1);
    EXPECT_EQ(autrePresse, 0);
    entree(autre, Qt::Key_Enter);
    EXPECT_EQ(autrePresse, 1);
    autre->setEnabled(false);
    QKeyEvent appui(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier);
    QApplication::sendEvent(autre, &appui);
    EXPECT_EQ(autrePresse, 1);
    entree(case_, Qt::Key_Return);
    EXPECT_FALSE(case_->isChecked());
    entree(boite, Qt::Key_Return);
    EXPECT_EQ(okPresse + autrePresse, 2);
}

// The Tab key goes through a page as a reader reads it, row by row, left to right, whatever
// the order the controls were made in; a box the program fills shows its text's beginning.
TEST(FormKeys, ReadingTabOrderAndTextsFromTheirStart)
{
    ensureApp();
    QWidget fenetre;
    auto* avant = new QPushButton(&fenetre);
    auto& page = *new QWidget(&fenetre);
    // Made from the bottom right up.
    auto* basDroite = new QLineEdit(&page);
    auto* basGauche = new QLineEdit(&page);
    auto* hautDroite = new QLineEdit(&page);
    auto* hautGauche = new QLineEdit(&page);
    auto* apres = new QPushButton(&fenetre);
    hautGauche->setGeometry(0, 0, 100, 20);
    hautDroite->setGeometry(200, 3, 100, 20); // a little lower: the same row
    basGauche->setGeometry(0, 30, 100, 20);
    basDroite->setGeometry(200, 30, 100, 20);
    EXPECT_EQ(setReadingTabOrder({&page}), basDroite);
    EXPECT_EQ(hautGauche->nextInFocusChain(), hautDroite);
    EXPECT_EQ(hautDroite->nextInFocusChain(), basGauche);
    EXPECT_EQ(basGauche->nextInFocusChain(), basDroite);
    EXPECT_EQ(basDroite->nextInFocusChain(), apres);
    EXPECT_EQ(avant->nextInFocusChain(), &page);

    const QString long_ = QStringLiteral("Crayons de couleur « Aquarelle » boîte de 24, assortis");
    setCaption(hautGauche, long_);
    EXPECT_EQ(hautGauche->text(), long_);
    EXPECT_EQ(hautGauche->cursorPosition(), 0);
}

// The hand-off's notice stays in sight while the word processor starts, and goes once its window
// takes the front from the program (or after a minute).
TEST(AvisImpression, StaysUntilTheWordProcessorTakesTheFront)
{
    ensureApp();
    showPrintNotice(QStringLiteral("C:\\Perlinor\\datas\\~liste.txt"));
    QWidget* avis = nullptr;
    for (QWidget* w : QApplication::topLevelWidgets())
        if (w->objectName() == QStringLiteral("AvisImpression"))
            avis = w;
    ASSERT_NE(avis, nullptr);
    EXPECT_TRUE(avis->isVisible());
    EXPECT_TRUE(ui::caption(avis).startsWith(QStringLiteral("Ouverture de ~liste.txt dans le traitement de texte")));
    const auto* fin = avis->findChild<QTimer*>(QStringLiteral("fin"));
    ASSERT_NE(fin, nullptr);
    EXPECT_GE(fin->remainingTime(), 50000);
    emit qApp->applicationStateChanged(Qt::ApplicationActive);
    EXPECT_TRUE(avis->isVisible());
    emit qApp->applicationStateChanged(Qt::ApplicationInactive);
    EXPECT_FALSE(avis->isVisible());
}
