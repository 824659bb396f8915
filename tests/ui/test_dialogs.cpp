/*
 * Exercises the program's dialogs at two levels. The scripted half queues replies through
 * ScopedScriptedDialogs, calls free functions such as MsgBox and InputBox, then checks the results
 * against a transcript, an error list and the replies left unused. The Qt half opens real widgets:
 * a blocking call needs a zero-delay timer armed beforehand, whose callback finds the active modal
 * widget, inspects it and closes it, while inputDialog and messageBox return boxes that a test can
 * show and measure itself. Between them sit table-driven checks of style bits, answer names and
 * file filters.
 */
#include "uitest.h"
#include "ui/dialogs.h"
#include "support/clavier.h"
#include "support/testroot.h"
#include "ui/controls.h"
#include <QComboBox>
#include <QElapsedTimer>
#include <QFileDialog>
#include <QFileSystemModel>
#include <QFile>
#include <QFontDialog>
#include <QLibraryInfo>
#include <QInputDialog>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QTextLayout>
#include <QTimer>
#include <QToolTip>
#include <QTreeView>
#include <gtest/gtest.h>

using namespace ui;

// Replies are queued before any box opens, then taken by MsgBox, InputBox and FileOpenDialog in
// the same order. The second input is deliberately empty: it counts as a reply, so the box returns
// an empty text instead of throwing.
TEST(ScriptedDialogs, AnswersInOrderAndWritesTheTranscript)
{
    ScopedScriptedDialogs d;
    d->answer(vbNo);
    d->answer(vbOK);
    d->input(QStringLiteral("Martin"));
    d->input(QString());
    d->file(QStringLiteral("C:\\Perlinor\\datas\\photo.JPG"));

    EXPECT_EQ(MsgBox(QStringLiteral("Quitter ?\r\nVraiment ?"), vbYesNo | vbQuestion, QStringLiteral("Quitter")), vbNo);
    EXPECT_EQ(MsgBox(QStringLiteral("Fini")), vbOK);
    EXPECT_EQ(InputBox(QStringLiteral("Nom ?"), {}, QStringLiteral("X")), QStringLiteral("Martin"));
    EXPECT_EQ(InputBox(QStringLiteral("Nom ?")), QString());
    FileDialogRequest req;
    req.title = QStringLiteral("Recherche de fichier Photo");
    EXPECT_EQ(FileOpenDialog(req), QStringLiteral("C:\\Perlinor\\datas\\photo.JPG"));

    // The transcript is compared as exact text. The prompt's CR LF becomes a visible backslash and
    // n so an entry stays on one line, a box without a title is logged as PERLINOR, and an input
    // box logs its proposed answer before the arrow. With no proposal and an empty reply, both
    // places stay blank but their separators remain.
    const QStringList expected = {
        QStringLiteral("MSGBOX Quitter | Quitter ?\\nVraiment ? -> no"),
        QStringLiteral("MSGBOX PERLINOR | Fini -> ok"),
        QStringLiteral("INPUTBOX PERLINOR | Nom ? | X -> Martin"),
        QStringLiteral("INPUTBOX PERLINOR | Nom ? |  -> "),
        QStringLiteral("FILEDIALOG Recherche de fichier Photo -> C:\\Perlinor\\datas\\photo.JPG"),
    };
    EXPECT_EQ(d->transcript(), expected);
    EXPECT_TRUE(d->errors().isEmpty());
    EXPECT_TRUE(d->unused().isEmpty());
}

// With nothing queued, a box must throw rather than invent a reply. The same text is also kept in
// errors(), so the failure can still be read after the exception has been caught.
TEST(ScriptedDialogs, UnexpectedBoxFailsWithItsText)
{
    ScopedScriptedDialogs d;
    try {
        MsgBox(QStringLiteral("Désolé, ce code est erroné..."), vbCritical);
        // Reached only if MsgBox returned normally; FAIL then leaves the test at once.
        FAIL() << "no exception";
    } catch (const UnexpectedDialog& e) {
        EXPECT_EQ(QString::fromStdString(e.what()), QStringLiteral("no answer for MSGBOX PERLINOR | Désolé, ce code est erroné..."));
    }
    EXPECT_THROW(InputBox(QStringLiteral("Code ?")), UnexpectedDialog);
    // An ASSERT, because the next line indexes entry 1 and must not run on a shorter list. Both
    // the caught exception and the one expected by EXPECT_THROW have added an entry.
    ASSERT_EQ(d->errors().size(), 2);
    EXPECT_EQ(d->errors()[1], QStringLiteral("no answer for INPUTBOX PERLINOR | Code ? | "));
}

// A queued reply is checked against the buttons of the style. vbInformation names an icon and no
// button set, so the box has OK alone and a yes cannot be given.
TEST(ScriptedDialogs, AnAnswerTheBoxDoesNotOfferIsAnError)
{
    ScopedScriptedDialogs d;
    d->answer(vbYes);
    EXPECT_THROW(MsgBox(QStringLiteral("Terminé"), vbInformation), UnexpectedDialog);
    // value(0) yields an empty string if nothing was recorded, so a missing error shows as a
    // failed comparison instead of an out-of-range access.
    EXPECT_EQ(d->errors().value(0), QStringLiteral("answer yes not offered by MSGBOX PERLINOR | Terminé"));
}

// No box is opened here, so the three replies stay queued and are listed with their kind. An empty
// file reply is still listed, with nothing after its kind.
TEST(ScriptedDialogs, LeftOverAnswersAreListed)
{
    ScopedScriptedDialogs d;
    d->answer(vbYes);
    d->input(QStringLiteral("abc"));
    d->file(QString());
    EXPECT_EQ(d->unused(), (QStringList{QStringLiteral("UNUSED answer yes"), QStringLiteral("UNUSED input abc"),
                                        QStringLiteral("UNUSED file ")}));
}

// A style packs the button set, icon and default button into one integer, so the cases mix them to
// show that each part is read independently. For example, vbYesNo | vbQuestion | vbDefaultButton2
// offers yes and no, and its second button makes vbNo the default; without a default flag the
// first button is taken.
TEST(MessageBoxStyles, ButtonsAndDefaults)
{
    struct Case {
        int style;
        QList<int> buttons;
        int def;
    } cases[] = {
        {vbOKOnly, {vbOK}, vbOK},
        {vbOKCancel | vbDefaultButton2, {vbOK, vbCancel}, vbCancel},
        {vbAbortRetryIgnore | vbDefaultButton3, {vbAbort, vbRetry, vbIgnore}, vbIgnore},
        {vbYesNoCancel | vbExclamation, {vbYes, vbNo, vbCancel}, vbYes},
        {vbYesNo | vbQuestion | vbDefaultButton2, {vbYes, vbNo}, vbNo},
        {vbRetryCancel | vbCritical, {vbRetry, vbCancel}, vbRetry},
        {vbYesNo | vbDefaultButton3, {vbYes, vbNo}, vbYes}, // no third button: the first
        {vbInformation, {vbOK}, vbOK},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(buttonsOf(c.style), c.buttons) << c.style;
        EXPECT_EQ(defaultAnswerOf(c.style), c.def) << c.style;
    }
    // Round trip through the names, which relies on the codes being consecutive from vbOK to vbNo.
    // An unknown name gives 0, which is no button's code.
    for (int code = vbOK; code <= vbNo; ++code)
        EXPECT_EQ(answerCode(answerName(code)), code);
    EXPECT_EQ(answerCode(QStringLiteral("peut-être")), 0);
}

// A filter is either a bare list of patterns separated by semicolons or a label, a bar and the
// pattern. Only the part after the bar counts: eleves.mdb fails against eleves2000.mdb. Case is
// ignored for accented letters too, so É matches é, and an empty filter accepts any name.
TEST(FileFilters, MatchedWithoutCase)
{
    struct Case {
        const char* name;
        const char* filter;
        bool match;
    } cases[] = {
        {"photo.bmp", "*.BMP;*.JPG", true},
        {"PHOTO.JPG", "*.BMP;*.JPG", true},
        {"photo.jpeg", "*.BMP;*.JPG", false},
        {"modele.Z01", "*.rtf;*.z01", true},
        {"eleves2000.MDB", "Fichier Perlinor (eleves2000.mdb)|eleves2000.mdb", true},
        {"eleves.mdb", "Fichier Perlinor (eleves2000.mdb)|eleves2000.mdb", false},
        {"Élodie.txt", "é*.TXT", true},
        {"a.b", "", true},
    };
    for (const Case& c : cases)
        EXPECT_EQ(matchesFilter(QString::fromUtf8(c.name), QString::fromUtf8(c.filter)), c.match) << c.name << " " << c.filter;
}

// The real boxes: French buttons, the default title, the code of the button pressed.
TEST(QtDialogs, MessageBoxButtonsAreFrenchAndAnswerTheirCode)
{
    ensureApp();
    QtDialogs qt;
    QString title;
    QStringList texts;
    // msgBox blocks until its box closes, so the callback is queued first and runs inside the
    // box's own event loop. Capturing locals by reference works because they outlive that blocking
    // call.
    QTimer::singleShot(0, [&] {
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        ASSERT_NE(box, nullptr);
        title = box->windowTitle();
        for (QAbstractButton* b : box->buttons())
            texts << b->text();
        // Button order varies with the platform's style, so the labels are sorted before being
        // compared.
        texts.sort();
        // Clicking closes the box and lets msgBox return; the result must be the code vbNo, not a
        // position among the buttons.
        for (QAbstractButton* b : box->buttons())
            if (b->text() == QStringLiteral("Non"))
                b->click();
    });
    EXPECT_EQ(qt.msgBox(QStringLiteral("Quitter ?"), vbYesNoCancel | vbQuestion, {}), vbNo);
    EXPECT_EQ(title, QStringLiteral("PERLINOR"));
    EXPECT_EQ(texts, (QStringList{QStringLiteral("Annuler"), QStringLiteral("Non"), QStringLiteral("Oui")}));

    // Escape answers Cancel.
    QTimer::singleShot(0, [] {
        if (auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget()))
            box->reject();
    });
    EXPECT_EQ(qt.msgBox(QStringLiteral("Réessayer ?"), vbRetryCancel, QStringLiteral("Titre")), vbCancel);
}

// The proposed text comes back only when the box is accepted. On cancel it is dropped, and the
// caller sees an empty text although a default was on show.
TEST(QtDialogs, InputBoxCancelGivesEmptyText)
{
    ensureApp();
    QtDialogs qt;
    QTimer::singleShot(0, [] {
        if (auto* dlg = qobject_cast<QInputDialog*>(QApplication::activeModalWidget()))
            dlg->reject();
    });
    EXPECT_EQ(qt.inputBox(QStringLiteral("Nom ?"), {}, QStringLiteral("défaut")), QString());
    QTimer::singleShot(0, [] {
        if (auto* dlg = qobject_cast<QInputDialog*>(QApplication::activeModalWidget()))
            dlg->accept();
    });
    EXPECT_EQ(qt.inputBox(QStringLiteral("Nom ?"), {}, QStringLiteral("défaut")), QStringLiteral("défaut"));
}

// An input box held to its field: what is typed past its length, or other than a digit in a box of
// digits, is refused and said under it; the proposed answer is shown as the field holds it; the
// scripted box takes its answer as the real one takes what is typed.
TEST(QtDialogs, InputBoxRefusesWhatItsFieldCannotHoldAndSaysSo)
{
    ensureApp();
    const struct {
        const char* defaut;
        // The first value is the greatest length and the second restricts the field to digits; an
        // empty rule sets no limit.
        InputRule regle;
        const char* frappe;
        const char* garde;
        QString dit; // "" for nothing said
    } cas[] = {
        {"", {30}, "ECOLE DES GRANDS CHENES DU BOURG", "ECOLE DES GRANDS CHENES DU BOU", lengthRefusedText(30)},
        {"", {5, true}, "7920A", "7920", digitsRefusedText()},
        {"", {5, true}, "792001", "79200", lengthRefusedText(5)},
        {"", {5, true}, "7920", "7920", {}},
        {"ABCDEFGH", {5}, "", "ABCDE", {}},
        {"", {}, "sans limite de longueur", "sans limite de longueur", {}},
    };
    for (const auto& c : cas) {
        SCOPED_TRACE(c.frappe);
        // The box is built without being run, so the test can show it and type into it directly,
        // with no timer.
        const std::unique_ptr<QInputDialog> boite =
            QtDialogs::inputDialog(QStringLiteral("Nom ?"), {}, QString::fromUtf8(c.defaut), c.regle);
        auto* reponse = boite->findChild<QLineEdit*>();
        ASSERT_TRUE(reponse);
        boite->show();
        clavier::focus(reponse);
        // Puts the caret at the end with nothing selected, so typing adds to the proposed answer
        // instead of replacing it.
        reponse->end(false);
        // The tooltip belongs to the whole application, so one raised by the previous case could
        // be mistaken for this case's message.
        QToolTip::hideText();
        QCoreApplication::processEvents();
        clavier::tape(QString::fromUtf8(c.frappe));
        EXPECT_EQ(boite->textValue(), QString::fromUtf8(c.garde));
        // A hidden tooltip counts as nothing said, whatever text it last held.
        EXPECT_EQ(QToolTip::isVisible() ? QToolTip::text() : QString(), c.dit);
        boite->accept();

        ScopedScriptedDialogs d;
        // Proposed and typed text are joined because the scripted reply stands for the field's
        // whole content. ABCDEFGH with nothing typed must therefore come back as ABCDE here too.
        d->input(QString::fromUtf8(c.defaut) + QString::fromUtf8(c.frappe));
        EXPECT_EQ(InputBox(QStringLiteral("Nom ?"), {}, QString::fromUtf8(c.defaut), c.regle),
                  QString::fromUtf8(c.garde));
    }
}

TEST(QtDialogs, FileDialogGivesTheWindowsPath)
{
    ensureApp();
    TestRoot root;
    root.writeFile(QStringLiteral("C:\\Perlinor\\datas\\PHOTO.JPG"), "x");
    QtDialogs qt;
    QString folderShown, lookIn, columns;
    QTimer::singleShot(0, [&] {
        auto* dlg = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
        ASSERT_NE(dlg, nullptr);
        folderShown = dlg->directory().absolutePath();
        // In the user's terms: the folder as the program names it, the columns in French.
        if (auto* combo = dlg->findChild<QComboBox*>(QStringLiteral("lookInCombo")))
            lookIn = combo->currentText();
        // Each heading is followed by a bar, which is why the expected text ends with one.
        if (auto* view = dlg->findChild<QTreeView*>())
            for (int c = 0; c < view->model()->columnCount(); ++c)
                columns += view->model()->headerData(c, Qt::Horizontal).toString() + QStringLiteral("|");
        dlg->selectFile(root.native(QStringLiteral("C:\\Perlinor\\datas\\PHOTO.JPG")));
        // The cast is also needed for access: QFileDialog declares accept protected, while QDialog
        // has it public. The call is virtual, so QFileDialog's version still runs.
        static_cast<QDialog*>(dlg)->accept(); // QFileDialog's own accept checks the name
    });
    FileDialogRequest req;
    req.title = QStringLiteral("Recherche de fichier Photo");
    req.filter = QStringLiteral("*.BMP;*.JPG");
    req.fileName = req.filter;
    req.initDir = QStringLiteral("c:\\perlinor\\DATAS");
    EXPECT_EQ(qt.fileOpen(req), QStringLiteral("C:\\Perlinor\\datas\\PHOTO.JPG"));
    EXPECT_EQ(folderShown, root.native(QStringLiteral("C:\\Perlinor\\datas")));
    EXPECT_EQ(lookIn, QStringLiteral("C:\\Perlinor\\datas"));
    EXPECT_EQ(columns, QStringLiteral("Nom|Taille|Type|Dernière modification|"));

    // The same request, cancelled this time, must give an empty path.
    QTimer::singleShot(0, [] {
        if (auto* dlg = qobject_cast<QFileDialog*>(QApplication::activeModalWidget()))
            dlg->reject();
    });
    EXPECT_EQ(qt.fileOpen(req), QString());
}

// The folder holds two pictures in mixed case and a text file; with the filter *.BMP;*.JPG only
// the pictures may be offered.
TEST(QtDialogs, FileDialogFilterIgnoresCase)
{
    ensureApp();
    TestRoot root;
    root.writeFile(QStringLiteral("C:\\Photos\\photo.jpg"), "x");
    root.writeFile(QStringLiteral("C:\\Photos\\IMAGE.Bmp"), "x");
    root.writeFile(QStringLiteral("C:\\Photos\\notes.txt"), "x");
    QtDialogs qt;
    QStringList listed;
    QTimer::singleShot(0, [&] {
        auto* dlg = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
        ASSERT_NE(dlg, nullptr);
        auto* model = dlg->findChild<QFileSystemModel*>();
        ASSERT_NE(model, nullptr);
        const QModelIndex folder = model->index(root.native(QStringLiteral("C:\\Photos")));
        QElapsedTimer clock;
        clock.start();
        // The model reads the folder in a thread of its own.
        while (model->rowCount(folder) < 2 && clock.elapsed() < 3000)
            QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
        // One more round lets late changes arrive, so that a third file wrongly listed has a
        // chance to show.
        QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
        for (int r = 0; r < model->rowCount(folder); ++r) {
            const QModelIndex i = model->index(r, 0, folder);
            // A file the filter rejects may stay in the model but greyed out, so only enabled rows
            // count as offered.
            if (model->flags(i) & Qt::ItemIsEnabled)
                listed << i.data().toString();
        }
        dlg->reject();
    });
    FileDialogRequest req;
    req.filter = QStringLiteral("*.BMP;*.JPG");
    req.fileName = req.filter;
    req.initDir = QStringLiteral("C:\\PHOTOS");
    EXPECT_EQ(qt.fileOpen(req), QString());
    listed.sort();
    EXPECT_EQ(listed, (QStringList{QStringLiteral("IMAGE.Bmp"), QStringLiteral("photo.jpg")}));

    // A proposed name that is no pattern stands in the name box.
    QString proposed;
    QTimer::singleShot(0, [&] {
        auto* dlg = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
        ASSERT_NE(dlg, nullptr);
        if (auto* name = dlg->findChild<QLineEdit*>(QStringLiteral("fileNameEdit")))
            proposed = name->text();
        dlg->reject();
    });
    req.fileName = QStringLiteral("photo.jpg");
    EXPECT_EQ(qt.fileOpen(req), QString());
    EXPECT_EQ(proposed, QStringLiteral("photo.jpg"));
}

// Cancelling returns false and leaves the caller's choice as it was; accepting returns true and
// writes the chosen font back into it.
TEST(QtDialogs, FontDialogChoiceOrCancel)
{
    ensureApp();
    QtDialogs qt;
    FontChoice choice;
    choice.name = QStringLiteral("Times New Roman");
    choice.size = 12;
    choice.bold = true;
    QTimer::singleShot(0, [] {
        if (auto* dlg = qobject_cast<QFontDialog*>(QApplication::activeModalWidget()))
            dlg->reject();
    });
    EXPECT_FALSE(qt.font(choice));
    EXPECT_EQ(choice.name, QStringLiteral("Times New Roman"));

    QString title;
    QStringList buttons;
    QTimer::singleShot(0, [&] {
        auto* dlg = qobject_cast<QFontDialog*>(QApplication::activeModalWidget());
        ASSERT_NE(dlg, nullptr);
        title = dlg->windowTitle();
        for (QPushButton* b : dlg->findChildren<QPushButton*>())
            buttons << b->text().remove(QLatin1Char('&'));
        QFont f = dlg->currentFont();
        f.setItalic(true);
        f.setPointSizeF(10);
        dlg->setCurrentFont(f);
        dlg->accept();
    });
    EXPECT_TRUE(qt.font(choice));
    EXPECT_EQ(title, QStringLiteral("Police"));
    // The button labels come from Qt's own French translation, so they are checked only where that
    // file is installed. The title is checked everywhere.
    if (!QLibraryInfo::path(QLibraryInfo::TranslationsPath).isEmpty()
        && QFile::exists(QLibraryInfo::path(QLibraryInfo::TranslationsPath) + QStringLiteral("/qtbase_fr.qm"))) {
        EXPECT_TRUE(buttons.contains(QStringLiteral("Annuler"))) << buttons.join(QLatin1Char(',')).toStdString();
    }
    EXPECT_TRUE(choice.italic);
    EXPECT_EQ(choice.size, 10);
}

// A choice and a cancel are queued, so the third call finds nothing and throws. The cancel is
// logged with nothing after its arrow.
TEST(ScriptedDialogs, FontAnswersAndTranscript)
{
    ScopedScriptedDialogs d;
    FontChoice f;
    f.name = QStringLiteral("Arial");
    f.size = 9;
    f.bold = true;
    d->fontAnswer(f);
    d->fontCancel();
    FontChoice choice;
    EXPECT_TRUE(FontDialog(choice));
    EXPECT_EQ(choice.name, QStringLiteral("Arial"));
    EXPECT_FALSE(FontDialog(choice));
    EXPECT_EQ(choice.name, QStringLiteral("Arial")) << "a cancel leaves the choice";
    EXPECT_EQ(d->transcript(), (QStringList{QStringLiteral("FONTDIALOG -> Arial 9 bold"), QStringLiteral("FONTDIALOG -> ")}));
    EXPECT_THROW(FontDialog(choice), UnexpectedDialog);
}

// Every box fits an 800x600 screen with its buttons: the long prompts of the input boxes (the
// backup's, the first start's, the export's, the import's, the RNE code's) wrap, a long path
// breaks, and a message taller than the screen scrolls above its buttons.
TEST(QtDialogs, EveryBoxFitsAnEightHundredBySixHundredScreen)
{
    ensureApp();
    const QString chemin = QStringLiteral("C:\\Perlinor\\datas\\sauvegardes\\annee2026-2027\\classe-de-moyenne-section\\"
                                          "eleves2000.mdb");
    const QString prompts[] = {
        QStringLiteral("Entrez Le lecteur et le chemin de la sauvegarde sous la forme 'lecteur:\\chemin'...Vous "
                       "pouvez conserver celui qui est proposé, ou bien en proposer un nouveau, vide de tout "
                       "fichier, par exemple A:\\ pour une disquette vierge formatée."),
        QStringLiteral("Veuillez indiquer le lecteur et répertoire d'installation du logiciel Perlinor "
                       "(sous la forme lecteur:\\répertoire) s'il est différent de celui indiqué "
                       "ci-dessous, sinon validez"),
        QStringLiteral("Veuillez indiquer le lecteur et répertoire où vous voulez installer les "
                       "fichiers de l'application (sous la forme lecteur:\\répertoire) si vous "
                       "voulez les séparer du répertoire précédent (non recommandé), sinon validez"),
        QStringLiteral("Entrez Le lecteur et le chemin du fichier à exporter sous la forme 'lecteur:\\chemin'"),
        QStringLiteral("Entrez le code RNE de votre école sous la forme 2 079 0001 Z "),
        QStringLiteral("Le niveau CE1A de l'élève DUPONT Marie n'existe pas dans ce fichier. Indiquez le niveau à lui "
                       "donner (PS, MS, GS, CP, CE1, CE2, CM1, CM2), ou laissez vide pour garder celui de l'ancien "
                       "fichier, qui sera alors à corriger dans la fiche de l'élève."),
        QStringLiteral("Le fichier ") + chemin + QStringLiteral(" est introuvable. Entrez son chemin :"),
        QStringLiteral("Nom ?"),
    };
    // A fixed size to measure against; the real screen of the test machine may be larger.
    const QSize ecran(800, 600);
    // Shows a box, lets its layout settle, then measures it with its window frame. The preferred
    // width is checked as well, since a shown box may have been squeezed below what it asks for.
    const auto dansEcran = [&](QDialog& boite, const QString& quoi) {
        boite.show();
        QCoreApplication::processEvents();
        const QRect cadre = boite.frameGeometry();
        EXPECT_LE(cadre.width(), ecran.width()) << quoi.toStdString();
        EXPECT_LE(cadre.height(), ecran.height()) << quoi.toStdString();
        EXPECT_LE(boite.sizeHint().width(), QtDialogs::BoxMaxWidth) << quoi.toStdString();
        int boutons = 0;
        for (QPushButton* b : boite.findChildren<QPushButton*>()) {
            if (!b->isVisible())
                continue;
            ++boutons;
            // A button's position is relative to its parent widget, so it is mapped to the dialog
            // before testing that it lies wholly inside.
            const QRect r(b->mapTo(&boite, QPoint(0, 0)), b->size());
            EXPECT_TRUE(boite.rect().contains(r)) << quoi.toStdString() << " " << b->text().toStdString();
        }
        // Without this, a box with no visible button would pass the loop above unchecked.
        EXPECT_GE(boutons, 1) << quoi.toStdString();
        boite.hide();
    };
    for (const QString& p : prompts) {
        const auto boite = QtDialogs::inputDialog(p, QStringLiteral("Sauvegarder tous les fichiers"), chemin);
        dansEcran(*boite, p);
        // The prompt still reads whole, the breaks allowed showing nothing.
        QString lu = boite->findChild<QLabel*>()->text();
        // U+200B permits a line break and U+2060 forbids one, both without width. Once they are
        // removed, the text must equal the prompt exactly.
        lu.remove(QChar(0x200B)).remove(QChar(0x2060));
        EXPECT_EQ(lu, p);
    }
    QString lignes;
    // Sixty lines, each with the long path, make a message too tall for the screen. The run of 400
    // letters below tests the width instead, having no space to break at.
    for (int i = 1; i <= 60; ++i)
        lignes += QStringLiteral("Fichier %1 : %2 converti, l'ancien est gardé sous son nom.\n").arg(i).arg(chemin);
    for (const QString& texte : {prompts[0], lignes, QString(400, QLatin1Char('x'))}) {
        const auto boite = QtDialogs::messageBox(texte, vbYesNo | vbExclamation, QStringLiteral("Perlinor"));
        dansEcran(*boite, texte.left(40));
    }
    // The file dialog, as a form opens it on a deep folder: hidden again, it gives no file.
    TestRoot root;
    root.writeFile(chemin, "x");
    QTimer::singleShot(0, [&] {
        auto* dlg = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
        ASSERT_NE(dlg, nullptr);
        dansEcran(*dlg, QStringLiteral("file dialog"));
    });
    FileDialogRequest req;
    req.title = QStringLiteral("Recherche de fichier Photo");
    req.filter = QStringLiteral("*.MDB");
    // Drops the last part of the path, the file name, leaving the deep folder that writeFile had
    // to create.
    req.initDir = chemin.section(QLatin1Char('\\'), 0, -2);
    EXPECT_EQ(QtDialogs().fileOpen(req), QString());
}

namespace {

// The lines a box's label shows at a width, as Qt lays them out.
QStringList lignesMontrees(const QLabel* label, int largeur)
{
    // Splits at line feeds only, as other line endings must already have been converted when the
    // label was filled. An empty paragraph still yields one empty line.
    QStringList out;
    for (const QString& paragraphe : label->text().split(QLatin1Char('\n'))) {
        QTextLayout mise(paragraphe, label->font());
        QTextOption option;
        option.setWrapMode(QTextOption::WordWrap);
        mise.setTextOption(option);
        mise.beginLayout();
        for (QTextLine l = mise.createLine(); l.isValid(); l = mise.createLine()) {
            // The width must be set before the line's start and length are read, since it decides
            // how much text the line takes.
            l.setLineWidth(largeur);
            out << paragraphe.mid(l.textStart(), l.textLength()).remove(QChar(0x200B)).remove(QChar(0x2060)).trimmed();
        }
        mise.endLayout();
    }
    return out;
}

} // namespace

// Message and input boxes show the lines of their text whatever ends them, and never part a
// drive from its folder; a prompt of many lines (the text import's list of fields, one a line)
// still fits the screen with its answer's box and buttons.
TEST(QtDialogs, BoxesShowTheirLinesAsWritten)
{
    ensureApp();
    // CR LF must count as one break: taken as two, it would add an empty line and the list would
    // no longer match.
    for (const char* fin : {"\r", "\n", "\r\n"}) {
        const QString texte = QStringLiteral("Il y a 3 enregistrements%1Le séparateur est la virgule%1Il y a 2 champs")
                                  .arg(QString::fromLatin1(fin));
        const QStringList attendu = {QStringLiteral("Il y a 3 enregistrements"),
                                     QStringLiteral("Le séparateur est la virgule"), QStringLiteral("Il y a 2 champs")};
        const auto message = QtDialogs::messageBox(texte, vbYesNo, QStringLiteral("Import"));
        const auto question = QtDialogs::inputDialog(texte, QStringLiteral("Import"), QString());
        for (const QLabel* label : {message->findChild<QLabel*>(QStringLiteral("qt_msgbox_label")),
                                    question->findChild<QLabel*>()}) {
            ASSERT_NE(label, nullptr);
            // At a width of 2000 none of these sentences needs wrapping, so the only breaks seen
            // are the written ones.
            EXPECT_EQ(lignesMontrees(label, 2000), attendu) << fin;
        }
    }

    const QString chemin = QStringLiteral("Le dossier des données C:\\Perlinor\\datas\\ est utilisé par un autre programme.");
    const QString long_ = QStringLiteral("Copie impossible vers C:\\Perlinor\\datas\\sauvegardes\\annee2026-2027\\eleves2000.mdb");
    for (const QString& texte : {chemin, long_}) {
        const auto message = QtDialogs::messageBox(texte, vbOKOnly, QStringLiteral("Perlinor"));
        const QLabel* label = message->findChild<QLabel*>(QStringLiteral("qt_msgbox_label"));
        // Sweeps many widths because a bad break may appear at just a few of them. Even when the
        // line is narrower than the path, the drive must stay with Perlinor\datas\; a break
        // further along is accepted.
        for (int largeur = 60; largeur <= 500; largeur += 5) {
            const QStringList lignes = lignesMontrees(label, largeur);
            const auto avecLecteur = std::find_if(lignes.cbegin(), lignes.cend(),
                                                  [](const QString& l) { return l.contains(QStringLiteral("C:")); });
            // Must stop the test when no line holds the drive, as the iterator is dereferenced
            // next.
            ASSERT_NE(avecLecteur, lignes.cend()) << largeur;
            EXPECT_TRUE(avecLecteur->contains(QStringLiteral("C:\\Perlinor\\datas\\")))
                << largeur << " " << lignes.join(QStringLiteral(" / ")).toStdString();
        }
    }

    QString champs = QStringLiteral("Tapez le n° du champ Perlinor correspondant au champ trouvé :\r\rDURAND\r\r");
    for (int i = 1; i <= 33; ++i)
        champs += QStringLiteral("-%1- Champ numéro %1\r").arg(i);
    champs += QStringLiteral("-0- Si aucune correspondance");
    const auto question = QtDialogs::inputDialog(champs, QStringLiteral("Correspondance des champs"), QString());
    const QLabel* label = question->findChild<QLabel*>();
    const QStringList lignes = lignesMontrees(label, 2000);
    // The heading, an empty line, the field name and another empty line make 4, then 33 fields and
    // the closing choice bring the total to 38. Field 1 is therefore at index 4 and field 2 at
    // index 5.
    ASSERT_EQ(lignes.size(), 38);
    EXPECT_EQ(lignes[5], QStringLiteral("-2- Champ numéro 2"));
    question->show();
    QCoreApplication::processEvents();
    EXPECT_LE(question->frameGeometry().height(), 600);
    const QLineEdit* reponse = question->findChild<QLineEdit*>();
    ASSERT_NE(reponse, nullptr);
    // Fitting the screen is not enough: a long prompt could push the answer's field out of the
    // box, so its rectangle is mapped to the dialog and checked.
    EXPECT_TRUE(question->rect().contains(QRect(reponse->mapTo(question.get(), QPoint(0, 0)), reponse->size())));
}
