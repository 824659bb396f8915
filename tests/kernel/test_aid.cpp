/*
 * Checks the help index, its pages and the viewer that shows them, each test on a root of its own
 * where it lays the files it needs. The index is a run of 100-byte titles, one a page, and page n
 * is a separate file, aide<n>.aid, in the same folder. The first tests read the index without a
 * window; the later ones drive an Aid, which learns its folder and page from the globals
 * DossierProgramme and RubriqueAide. Those outlive a test, so they are set before the viewer is
 * used and reset afterwards. Scripted boxes need their answer queued before the click that opens
 * them.
 */
#include "kernel/aid.h"
#include "kernel/fichaide.h"
#include "kernel/globals.h"
#include "platform/encoding.h"
#include "platform/error.h"
#include "support/clavier.h"
#include "support/errorof.h"
#include "support/testroot.h"
#include "ui/dialogs.h"
#include "ui/forms.h"
#include "ui/rtfreader.h"
#include "ui/uitest.h"
#include <QAbstractButton>
#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QListWidget>
#include <QMessageBox>
#include <QPushButton>
#include <QTextBlock>
#include <QTextDocument>
#include <QTextEdit>
#include <QTimer>
#include <gtest/gtest.h>

namespace {

const QString Programme = QStringLiteral("C:\\Perlinor\\");

QByteArray index(const QStringList& titres)
{
    QByteArray out;
    for (const QString& t : titres)
        out += TitreAide{t}.write();
    return out;
}

QStringList titres(int n)
{
    QStringList out;
    for (int i = 1; i <= n; ++i)
        out << QStringLiteral("Page numéro %1").arg(i);
    return out;
}

// Runs the event loop until fini holds or ms have passed; without fini it waits the whole time.
// Running out of time raises nothing, so the caller has to check the awaited state itself.
void attends(int ms, const std::function<bool()>& fini = {})
{
    QElapsedTimer t;
    t.start();
    while (t.elapsed() < ms && !(fini && fini()))
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
}

} // namespace

TEST(FichierAide, PageCountTitlesAndPageFiles)
{
    TestRoot root;
    // Only whole records count: 1599 bytes are 15 titles of 100 bytes and 99 bytes left over,
    // which make no sixteenth page.
    struct Case {
        int octets;
        int pages;
    } cases[] = {{0, 0}, {100, 1}, {1550, 15}, {1560, 15}, {1599, 15}};
    for (const Case& c : cases) {
        QByteArray b = index(titres(16)).left(c.octets);
        root.writeFile(Programme + QStringLiteral("FICHAIDE.AID"), b);
        const FichierAide f(Programme);
        EXPECT_EQ(f.nombrePages(), c.pages) << c.octets;
    }
    // Titles keep their blanks; the first of two pages of one title is the one found.
    QStringList t = titres(12);
    // Pages count from 1 and the list from 0: page 9 takes the title of page 3.
    t[8] = t[2];
    // Written under another case than in the loop, yet it must be the same file: the loop's last
    // index had 15 whole titles, so titre(13) below would find one if that index were still read.
    root.writeFile(Programme + QStringLiteral("Fichaide.aid"), index(t));
    const FichierAide f(Programme);
    EXPECT_EQ(f.titre(3), t[2].leftJustified(100));
    EXPECT_EQ(f.premierePage(t[2].leftJustified(100)), 3);
    EXPECT_EQ(f.premierePage(t[8].leftJustified(100)), 3);
    EXPECT_EQ(f.premierePage(t[2]), 0); // without its blanks it is another text
    EXPECT_EQ(f.titre(13), QString());
    // The path is made from the number alone: page 13 is beyond the twelve titles and has no file.
    EXPECT_EQ(FichierAide::cheminPage(Programme, 13), QStringLiteral("C:\\Perlinor\\aide13.aid"));
}

TEST(FichierAide, MissingIndexHasNoPageAndIsNotCreated)
{
    TestRoot root;
    // The folder has to exist, or the empty listing below would prove nothing. That listing also
    // catches a file made under a name other than the index's.
    QDir().mkpath(root.native(Programme));
    EXPECT_EQ(FichierAide(Programme).nombrePages(), 0);
    EXPECT_FALSE(QFileInfo::exists(root.native(Programme + QStringLiteral("Fichaide.aid"))));
    EXPECT_EQ(QDir(root.native(Programme)).entryList(QDir::AllEntries | QDir::NoDotAndDotDot), QStringList());
}

TEST(FichierAide, TitleRecordBytes)
{
    // One byte a character: six for the letters, accents included, then 94 blanks to fill the 100.
    // Reading keeps the blanks.
    const QByteArray rec = TitreAide{QStringLiteral("Élèves")}.write();
    EXPECT_EQ(rec, QByteArray::fromHex("c96ce8766573") + QByteArray(94, ' '));
    EXPECT_EQ(TitreAide::read(rec).titre, QStringLiteral("Élèves").leftJustified(100));
    // Error 5 answers a title that cannot be stored whole, one character too long or with a
    // character that has no single byte, rather than cutting or replacing it. Exactly 100
    // characters still fit.
    EXPECT_EQ(errorOf([] { TitreAide{QString(101, QLatin1Char('a'))}.write(); }), 5);
    EXPECT_EQ(errorOf([] { TitreAide{QStringLiteral("Aide \u4e2d")}.write(); }), 5);
    EXPECT_EQ(errorOf([] { TitreAide{QString(100, QLatin1Char('a'))}.write(); }), 0);
}

// The pages the build lays in the program folder.
TEST(FichierAide, EveryShippedPageReadsBackUnderItsTitle)
{
    const QString image = qEnvironmentVariable("PERLINOR_TEMPLATES");
    if (image.isEmpty())
        GTEST_SKIP() << "PERLINOR_TEMPLATES is not set";
    ensureApp();
    TestRoot root;
    // The pattern takes the index along with the pages, since both end in .aid.
    for (const QString& nom : QDir(image).entryList({QStringLiteral("*.aid")}, QDir::Files)) {
        QFile f(image + QLatin1Char('/') + nom);
        ASSERT_TRUE(f.open(QIODevice::ReadOnly));
        root.writeFile(Programme + nom, f.readAll());
    }
    const FichierAide aide(Programme);
    ASSERT_EQ(aide.nombrePages(), 16);
    for (int n = 1; n <= 16; ++n) {
        const QByteArray rtf = root.readFile(FichierAide::cheminPage(Programme, n));
        // The cast matters: where char is signed, a byte such as 0xE9 is negative and would pass
        // the comparison. Accented letters must therefore be written as RTF escapes in the pages.
        for (const char c : rtf)
            ASSERT_LT(static_cast<unsigned char>(c), 0x80) << "page " << n;
        QTextDocument doc;
        ASSERT_TRUE(ui::readRtf(rtf, doc)) << "page " << n;
        EXPECT_FALSE(aide.titre(n).trimmed().isEmpty());
        // Ties the two files together: the first paragraph of page n must be title n of the index,
        // so a page added or moved in one without the other fails here.
        EXPECT_EQ(doc.firstBlock().text(), aide.titre(n).trimmed()) << "page " << n;
        EXPECT_GT(doc.toPlainText().size(), 600) << "page " << n;
    }
    // Page 7 holds the typed request that the request tab's help promises.
    QTextDocument sept;
    ui::readRtf(root.readFile(FichierAide::cheminPage(Programme, 7)), sept);
    EXPECT_TRUE(sept.toPlainText().contains(QStringLiteral("CLASSE = \"CP\" AND CANTINE = TRUE")));
}

// With real boxes, the viewer is activated again when its own box closes: that must not show the
// page again, nor its box again.
TEST(Aid, ClosingItsOwnBoxIsNotAnActivation)
{
    ensureApp();
    TestRoot root;
    root.writeFile(Programme + QStringLiteral("Fichaide.aid"), index(titres(2)));
    for (int n = 1; n <= 2; ++n)
        root.writeFile(FichierAide::cheminPage(Programme, n), QStringLiteral("{\\rtf1 Page %1}").arg(n).toLatin1());
    DossierProgramme = Programme;
    DossierDonnees = Programme;
    CodeModule = 1;
    // The last of the two pages, so that asking for the next one opens the box this test is about.
    RubriqueAide = 2;
    ui::setDialogService(nullptr); // the real boxes

    QStringList boites;
    // A real box runs its own event loop inside the click that opens it, so only something already
    // scheduled can close it. The timer does so and notes the text of each box, which would also
    // reveal a second one.
    QTimer fermeBoites;
    QObject::connect(&fermeBoites, &QTimer::timeout, [&boites] {
        if (auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget())) {
            boites << box->text();
            box->buttons().first()->click();
        }
    });
    fermeBoites.start(20);

    ui::Forms::registerForm(QStringLiteral("Aid"), [] { return new Aid(); });
    Aid* aid = ui::Forms::load<Aid>(QStringLiteral("Aid"));
    ASSERT_NE(aid, nullptr);
    EXPECT_EQ(aid->List2->count(),
              1); // the load with a module open shows the page
    // Starts the count again from an empty list, so that the line found after ouvre() comes from
    // that opening and not from the load.
    aid->hide();
    aid->List2->clear();
    aid->ouvre();
    attends(2000, [aid] { return aid->List2->count() > 0; });
    ASSERT_EQ(aid->List2->count(), 1);
    EXPECT_EQ(aid->Text1->toPlainText(), QStringLiteral("Page 2"));

    // Returns only once the timer has closed the box.
    aid->suite->click();
    // The window manager gives the activation back to the viewer once the box has gone (the
    // offscreen platform leaves that to it).
    aid->activateWindow();
    // No condition here: the full delay gives a wrong second display, or a second box, the time to
    // happen before the counts are checked.
    attends(600);
    EXPECT_EQ(boites, QStringList{QStringLiteral("Plus de page...")});
    EXPECT_EQ(aid->List2->count(), 1);

    // Coming back from another window of the program is an activation.
    ui::Form autre(QStringLiteral("Autre"));
    autre.show();
    autre.activateWindow();
    // The other window must really be active first; otherwise activating the viewer would change
    // nothing and the test would wait for an event that never comes.
    attends(2000, [&autre] { return autre.isActiveWindow(); });
    aid->activateWindow();
    attends(2000, [aid] { return aid->List2->count() > 1; });
    EXPECT_EQ(aid->List2->count(), 2);
    EXPECT_EQ(boites.size(), 1);

    fermeBoites.stop();
    ui::Forms::clear();
    DossierProgramme.clear();
    DossierDonnees.clear();
    CodeModule = 0;
    RubriqueAide = 0;
}

// The viewer on a small program folder, with scripted boxes.
class Visionneuse : public ::testing::Test {
protected:
    void SetUp() override
    {
        ensureApp();
        DossierProgramme = Programme;
        DossierDonnees = Programme + QStringLiteral("datas\\");
        // Makes the program folder too, as the parent of the data folder.
        QDir().mkpath(root_.native(DossierDonnees));
        CodeModule = 1;
        RubriqueAide = 1;
    }
    void TearDown() override
    {
        ui::Forms::clear();
        DossierProgramme.clear();
        DossierDonnees.clear();
        CodeModule = 0;
        RubriqueAide = 0;
    }
    // Being members, the root and the scripted boxes exist before SetUp and last until after
    // TearDown, so the forms are cleared while both are still there.
    TestRoot root_;
    ui::ScopedScriptedDialogs boites_;
};

TEST_F(Visionneuse, AlphabeticalIndexSetsCaseAndAccentsAside)
{
    const QStringList t = {QStringLiteral("Zèbres"),      QStringLiteral("Élèves"),   QStringLiteral("eleves"),
                           QStringLiteral("Enseignants"), QStringLiteral("absences"), QStringLiteral("Cantine")};
    root_.writeFile(Programme + QStringLiteral("Fichaide.aid"), index(t));
    root_.writeFile(FichierAide::cheminPage(Programme, 1), "{\\rtf1 Z}");
    Aid aid;
    aid.CIndex_Click();
    QStringList vus;
    for (int i = 0; i < aid.List1->count(); ++i)
        vus << aid.List1->item(i)->text().trimmed();
    // Neither byte order, which would put Zèbres before absences, nor index order, which has
    // Élèves before eleves: letters are compared without case or accents, and the plain spelling
    // comes first when they are equal.
    EXPECT_EQ(vus, (QStringList{QStringLiteral("absences"), QStringLiteral("Cantine"), QStringLiteral("eleves"),
                                QStringLiteral("Élèves"), QStringLiteral("Enseignants"), QStringLiteral("Zèbres")}));
    EXPECT_FALSE(aid.List1->isHidden());
    EXPECT_TRUE(aid.Text1->isHidden());
}

// A title of the index is chosen by Enter on the line the arrows reach, as by a click; the arrows
// alone choose nothing.
TEST_F(Visionneuse, IndexTitleChosenByEnter)
{
    root_.writeFile(Programme + QStringLiteral("Fichaide.aid"), index(titres(3)));
    for (int page = 1; page <= 3; ++page)
        root_.writeFile(FichierAide::cheminPage(Programme, page), "{\\rtf1 Page " + QByteArray::number(page) + "}");
    Aid aid;
    aid.show();
    aid.CIndex_Click();
    clavier::focus(aid.List1);
    aid.List1->setCurrentRow(0);
    clavier::touche(Qt::Key_Down);
    EXPECT_FALSE(aid.List1->isHidden());
    // Taken before Enter, to be compared with the line that the choice adds to List2.
    const QString choisi = aid.List1->currentItem()->text();
    clavier::touche(Qt::Key_Return, Qt::NoModifier, QStringLiteral("\r"));
    EXPECT_TRUE(aid.List1->isHidden());
    EXPECT_FALSE(aid.Text1->isHidden());
    ASSERT_GT(RubriqueAide, 0);
    // Each page's text holds its own number, so this shows that the page displayed is the one
    // RubriqueAide names.
    EXPECT_EQ(aid.Text1->toPlainText(), QStringLiteral("Page %1").arg(RubriqueAide));
    EXPECT_EQ(aid.List2->item(aid.List2->count() - 1)->text(), choisi);
}

TEST_F(Visionneuse, MissingAndPlainPagesAndAFailedPrint)
{
    root_.writeFile(Programme + QStringLiteral("Fichaide.aid"), index(titres(3)));
    root_.writeFile(FichierAide::cheminPage(Programme, 1), "{\\rtf1 Une}");
    // Bytes of a single-byte encoding, with no RTF header. The letter t is no hexadecimal digit,
    // so it ends the first escape.
    root_.writeFile(FichierAide::cheminPage(Programme, 3), "Texte \xe9t\xe9");
    Aid aid;
    aid.AffichePageAide();
    EXPECT_EQ(aid.Text1->toPlainText(), QStringLiteral("Une"));

    // A missing page: one message, the page area empty, the program goes on.
    boites_->answer(ui::vbOK);
    aid.suite_Click();
    EXPECT_EQ(boites_->transcript().value(0), QStringLiteral("MSGBOX PERLINOR | Fichier d'aide introuvable : "
                                                             "C:\\Perlinor\\aide2.aid -> ok"));
    EXPECT_EQ(aid.Text1->toPlainText(), QString());
    // The viewer stays on the missing page instead of going back, so the next step reaches page 3.
    EXPECT_EQ(RubriqueAide, 2);

    // A page that is not RTF shows as its text.
    aid.suite_Click();
    EXPECT_EQ(aid.Text1->toPlainText(), QStringLiteral("Texte été"));
    EXPECT_EQ(aid.List2->count(), 3);

    // The print hand-off fails on an emptied logicimp.ini: one message naming the file.
    root_.writeFile(DossierDonnees + QStringLiteral("logicimp.ini"), QByteArray());
    // Drops the missing page's message, so that the transcript holds only what printing says.
    boites_->clear();
    boites_->answer(ui::vbOK);
    aid.Impression_Click();
    ASSERT_EQ(boites_->transcript().size(), 1);
    EXPECT_TRUE(boites_->transcript().value(0).startsWith(QStringLiteral("MSGBOX PERLINOR | Erreur n° 75 Le fichier ")
                                                          + DossierDonnees + QStringLiteral("logicimp.ini est endommagé : il est vide.")))
        << boites_->transcript().value(0).toStdString();
    // The failure comes before anything is started: no word processor, no keys sent.
    EXPECT_TRUE(root_.processes().lines().isEmpty());

    // Without logicimp.ini: the default word processor on the page file itself.
    QFile::remove(root_.native(DossierDonnees + QStringLiteral("logicimp.ini")));
    // Page 3 is still the current one, hence aide3.aid below.
    aid.Impression_Click();
    EXPECT_EQ(root_.processes().lines(),
              (QStringList{QStringLiteral("START C:\\WINDOWS\\WRITE.EXE | C:\\Perlinor\\aide3.aid"),
                           QStringLiteral("SENDKEYS P")}));
}
