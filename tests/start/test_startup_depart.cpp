/*
 * Clicks the keypads of the start form and checks the captions, the message boxes and the bytes of
 * the password file. The fixture sets up the data folder, a recording process service and a new
 * Depart for each test; the tests then type codes through tape(). An entry has no confirm key: the
 * fourth digit ends it, and the form then stores the new code or checks the one typed. Box answers
 * are queued before that digit, since the boxes open inside its click.
 */
#include "kernel/globals.h"
#include "platform/process.h"
#include "start/depart.h"
#include "support/fulldisk.h"
#include "support/testroot.h"
#include "ui/controls.h"
#include "ui/dialogs.h"
#include <QApplication>
#include <QDir>
#include <QPushButton>
#include <QRadioButton>
#include <gtest/gtest.h>
#include <vector>

namespace {

// Qt needs an application object before a widget is built, and allows one at a time, so the first
// test makes it and later ones find it. argc and argv are static because QApplication keeps using
// them for its whole life.
void ensureApp()
{
    if (!QApplication::instance()) {
        static int argc = 1;
        static char name[] = "test_frame";
        static char* argv[] = {name, nullptr};
        new QApplication(argc, argv);
    }
}

const QString Pwd = QStringLiteral("C:\\Perlinor\\datas\\PERLINOR.PWD");

// A start module on a data folder holding a password file, the keypads driven by clicks.
class Clavier : public ::testing::Test {
protected:
    void SetUp() override
    {
        ensureApp();
        QDir().mkpath(root_.native(QStringLiteral("C:\\Perlinor\\datas")));
        DossierDonnees = QStringLiteral("C:\\Perlinor\\datas\\");
        auto p = std::make_unique<plat::RecordingProcessService>();
        // The raw pointer is taken before the move hands the service over; beeps() reads the
        // recorded events through it.
        process_ = p.get();
        plat::setProcessService(std::move(p));
        depart_ = std::make_unique<Depart>();
    }
    void TearDown() override
    {
        // The form goes first, while the service it was built under is still installed.
        depart_.reset();
        plat::setProcessService(nullptr);
    }
    // Presses the keys of a keypad: Clavier (Command3D*) or Clavier1 (SSCommand*).
    void tape(const QString& chiffres, bool nouveauCode)
    {
        // Digit 1 has a button array of its own, indexed by keypad, and 0 comes after 9. Typing
        // 0042 clicks SSCommand[9], [9], [3], [1] for a new code, and Command3D[10], [10], [4],
        // [2] on the other keypad.
        for (QChar c : chiffres) {
            const int n = c.digitValue();
            QPushButton* b;
            if (n == 1)
                b = depart_->Command3D1[nouveauCode ? 1 : 0];
            else if (nouveauCode)
                b = depart_->SSCommand[n == 0 ? 9 : n - 1];
            else
                b = depart_->Command3D[n == 0 ? 10 : n];
            b->click();
        }
    }
    int beeps() const
    {
        int n = 0;
        for (const auto& e : process_->events())
            n += e.kind == plat::ProcessEvent::Beep;
        return n;
    }

    TestRoot root_{QDate(2026, 8, 1)};
    plat::RecordingProcessService* process_ = nullptr;
    std::unique_ptr<Depart> depart_;
};

TEST_F(Clavier, NewCodeIsStored)
{
    // Two bytes for the protection setting, then four for the code: a new code changes the last
    // four and leaves the first two.
    root_.writeFile(Pwd, QByteArray::fromHex("0100" "0ffd0104"));
    depart_->LitProtection();
    EXPECT_TRUE(depart_->protectact->isChecked());
    ASSERT_FALSE(depart_->Clavier1->isEnabled());
    depart_->Command4->click();
    EXPECT_EQ(RubriqueAide, 6);
    EXPECT_TRUE(depart_->Clavier1->isEnabled());
    EXPECT_EQ(depart_->SSPanel2->caption(), QStringLiteral("Entrez votre nouveau Code"));
    ui::ScopedScriptedDialogs d;
    d->answer(ui::vbOK);
    // Two digits do not end the entry, so nothing is stored or announced before they are taken
    // back.
    tape(QStringLiteral("98"), true);
    depart_->SSCommand[10]->click();  // "Annule": the next four keys make the code
    tape(QStringLiteral("0042"), true);
    // The code is handled as a number, so 0042 is announced as 42.
    EXPECT_EQ(d->transcript(),
              QStringList{QStringLiteral("MSGBOX Code Confidentiel | Votre Code est  42 -> ok")});
    // Two digits, "Annule" and four digits: 2 + 1 + 4 = 7 clicks on the keypad.
    EXPECT_EQ(beeps(), 7);
    EXPECT_EQ(root_.readFile(Pwd), QByteArray::fromHex("0100" "0adb0500"));
    EXPECT_EQ(RubriqueAide, 1);
    EXPECT_FALSE(depart_->Clavier1->isEnabled());
    EXPECT_EQ(depart_->SSPanel2->caption(), QStringLiteral("Clavier Non Actif"));
}

// A new code the disk cannot take is never announced: the refusal names the file and says the
// earlier code stands, which the file still holds.
TEST_F(Clavier, ACodeTheDiskDoesNotTakeIsNotAnnounced)
{
    const QByteArray avant = QByteArray::fromHex("0100" "0ffd0104");
    root_.writeFile(Pwd, avant);
    depart_->LitProtection();
    for (const FullDisk kind : {FullDisk::FileSizeLimit, FullDisk::FolderLimit}) {
        SCOPED_TRACE(nameOf(kind));
        depart_->Command4->click();
        ui::ScopedScriptedDialogs d;
        d->answer(ui::vbOK);
        {
            // The disk is full just while the keys are clicked; the block ends before the file is
            // read back.
            DiskFull plein(kind, QStringLiteral("C:\\Perlinor\\datas"));
            tape(QStringLiteral("0042"), true);
        }
        // One box in all: the refusal takes the place of the announcement.
        ASSERT_EQ(d->transcript().size(), 1);
        const QString dit = d->transcript()[0];
        EXPECT_TRUE(dit.startsWith(QStringLiteral("MSGBOX Code Confidentiel | Erreur n° 61 : Le fichier "
                                                  "C:\\Perlinor\\datas\\PERLINOR.PWD n'a pas pu être écrit : le "
                                                  "disque qui le contient est plein. Il est gardé tel qu'il était.")))
            << qPrintable(dit);
        EXPECT_TRUE(dit.contains(QStringLiteral("Le nouveau code n'a pas été enregistré : le code d'accès reste celui "
                                                "d'avant."))) << qPrintable(dit);
        EXPECT_FALSE(dit.contains(QStringLiteral("Votre Code est"))) << qPrintable(dit);
        EXPECT_EQ(root_.readFile(Pwd), avant);
    }
    // With room again the code is stored, then announced.
    depart_->Command4->click();
    ui::ScopedScriptedDialogs d;
    d->answer(ui::vbOK);
    tape(QStringLiteral("0042"), true);
    EXPECT_EQ(d->transcript(), QStringList{QStringLiteral("MSGBOX Code Confidentiel | Votre Code est  42 -> ok")});
    EXPECT_EQ(root_.readFile(Pwd), QByteArray::fromHex("0100" "0adb0500"));
}

TEST_F(Clavier, ProtectionButtonsKeepTheCode)
{
    // Starts unprotected, so the two clicks take the first bytes from 0000 to 0100 and back while
    // the last four stay.
    root_.writeFile(Pwd, QByteArray::fromHex("0000" "0adb0500"));
    depart_->LitProtection();
    EXPECT_TRUE(depart_->Protectnonact->isChecked());
    depart_->protectact->click();
    EXPECT_EQ(root_.readFile(Pwd), QByteArray::fromHex("0100" "0adb0500"));
    depart_->Protectnonact->click();
    EXPECT_EQ(root_.readFile(Pwd), QByteArray::fromHex("0000" "0adb0500"));
}

// Each digit taken shows a mark, never the digit, on the keypad in use; "Annule" takes them
// back and the prompt returns.
TEST_F(Clavier, EachDigitTakenShowsAMark)
{
    // Read before the keypad is used, to compare with the caption after "Annule".
    const QString invite = depart_->Panel3D2->caption();
    depart_->ModeCode = 1;
    depart_->AfficheClavier();
    tape(QStringLiteral("73"), false);
    EXPECT_EQ(depart_->Panel3D2->caption(), QStringLiteral("Code : * *"));
    depart_->Command3D[11]->click();
    EXPECT_EQ(depart_->Panel3D2->caption(), invite);
    // Stops at three digits: a fourth would end the entry and start the check of the code.
    tape(QStringLiteral("735"), false);
    EXPECT_EQ(depart_->Panel3D2->caption(), QStringLiteral("Code : * * *"));

    depart_->Command4->click();
    tape(QStringLiteral("1"), true);
    EXPECT_EQ(depart_->SSPanel2->caption(), QStringLiteral("Entrez votre nouveau Code\n*"));
    depart_->SSCommand[10]->click();
    EXPECT_EQ(depart_->SSPanel2->caption(), QStringLiteral("Entrez votre nouveau Code"));
    ui::ScopedScriptedDialogs d;
    d->answer(ui::vbOK);
    tape(QStringLiteral("0042"), true);
    EXPECT_EQ(depart_->SSPanel2->caption(), QStringLiteral("Clavier Non Actif"));
}

TEST_F(Clavier, StartUpCheck)
{
    struct Cas {
        const char* fichier;  // the record in hex; "" : no file
        const char* code;
        bool ouvre;
    };
    // 0420 has the digits of 0042 in another order and is refused. With no file, 0000 is refused
    // too, so a missing record does not count as a code of zero.
    const std::vector<Cas> cas = {
        {"01000ffd0104", "7359", true},  {"01000ffd0104", "9137", true}, {"01000ffd0104", "1234", false},
        {"01000adb0500", "0042", true},  {"01000adb0500", "0420", false}, {"0100e8030000", "9137", true},
        {"0100e8030000", "0000", false}, {"", "9137", true},             {"", "0000", false},
    };
    for (const Cas& c : cas) {
        SCOPED_TRACE(std::string(c.fichier) + " " + c.code);
        depart_ = std::make_unique<Depart>();
        QFile::remove(root_.native(Pwd));
        if (*c.fichier)
            root_.writeFile(Pwd, QByteArray::fromHex(c.fichier));
        depart_->ModeCode = 1;
        // Both start closed, so a row that opens must have shown Fond and enabled Acces itself.
        depart_->Fond->hide();
        depart_->Acces->setEnabled(false);
        depart_->AfficheClavier();
        ui::ScopedScriptedDialogs d;
        if (c.ouvre) {
            tape(QString::fromLatin1(c.code), false);
            EXPECT_TRUE(d->transcript().isEmpty());
            EXPECT_FALSE(depart_->Fond->isHidden());
            EXPECT_TRUE(depart_->Acces->isEnabled());
            EXPECT_TRUE(depart_->Clavier->isHidden());
        } else {
            d->answer(ui::vbOK);
            // A wrong code ends the program, which reaches the test as an exception coming out of
            // the fourth click, after the box is answered.
            EXPECT_THROW(tape(QString::fromLatin1(c.code), false), plat::ProgramEnded);
            EXPECT_EQ(d->transcript(),
                      QStringList{QStringLiteral("MSGBOX Code d'Accès | Désolé, ce code est erroné... -> ok")});
            EXPECT_TRUE(depart_->Fond->isHidden());
        }
    }
}

} // namespace
