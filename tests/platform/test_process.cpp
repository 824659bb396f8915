/*
 * Tests how programs are started and handed a document and keystrokes, from the parsing of the key
 * notation up to the whole print hand-off. Most checks compare the text lines a recording service
 * keeps of each event, so nothing really runs. The hand-off tests read those lines through their
 * TestRoot, which must exist before the call. The real service is tried with a shell script that
 * writes down the arguments it received, and the test polls for that file.
 */
#include "helpers.h"
#include "platform/drivemap.h"
#include "platform/error.h"
#include "platform/printhandoff.h"
#include "platform/process.h"
#include "support/testroot.h"
#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QThread>
#include <gtest/gtest.h>

namespace {

// A program that writes its arguments, one a line, and the root it was given beside itself.
const QByteArray Script = "#!/bin/sh\n"
                          "out=\"$(dirname \"$0\")/args.txt\"\n"
                          "printf '%s\\n' \"$@\" \"$PERLINOR_ROOT\" > \"$out.tmp\" && mv \"$out.tmp\" \"$out\"\n";

// Polls every 20 ms for at most 20 s. After a timeout the open fails and the result is empty, so
// the caller's comparison fails instead of hanging.
QByteArray waitForFile(const QString& native)
{
    // The program runs on its own; its output appears when it has run.
    QDeadlineTimer deadline(20000);
    // Existence is enough to read on: Script writes args.txt.tmp and renames it, so args.txt
    // appears complete.
    while (!QFileInfo::exists(native) && !deadline.hasExpired())
        QThread::msleep(20);
    QFile f(native);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

} // namespace

TEST(Keys, VbNotationToXdotoolKeys)
{
    // A modifier covers the next key or bracketed group only: "+(ab)c" gives shift+a, shift+b,
    // then a plain c, and "%fp" gives alt+f, then p. Braces quote a special character or repeat a
    // key, so "{enter 3}" is three Returns.
    const struct {
        const char* vb;
        QStringList keys;
    } cases[] = {
        {"P", {W("P")}},
        {"%{F4}", {W("alt+F4")}},
        {"^p", {W("ctrl+p")}},
        {"+(ab)c", {W("shift+a"), W("shift+b"), W("c")}},
        {"~", {W("Return")}},
        {"{enter 3}", {W("Return"), W("Return"), W("Return")}},
        {"{+}{}}{{}{%}", {W("plus"), W("braceright"), W("braceleft"), W("percent")}},
        {"a b.", {W("a"), W("space"), W("b"), W("period")}},
        {"é", {W("U00E9")}},
        {"^%{DEL}{TAB 2}", {W("ctrl+alt+Delete"), W("Tab"), W("Tab")}},
        {"%fp", {W("alt+f"), W("p")}},
        {"", {}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(plat::xdotoolKeys(W(c.vb)), c.keys) << c.vb;
    // Unclosed or stray brackets and unknown key names raise error 5.
    for (const char* bad : {"{F4", "{NOPE}", "(a", "a)", "}", "{F17}"})
        EXPECT_EQ(errorOf([bad] { plat::xdotoolKeys(W(bad)); }), 5) << bad;
}

TEST(RecordingProcesses, RecordsAndEndsTheRun)
{
    QStringList seen;
    plat::RecordingProcessService rec([&seen](const plat::ProcessEvent& e) { seen += e.line(); });
    rec.start(W("C:\\Perlinor\\enrolpad.exe"), {}, plat::WindowStyle::Maximized);
    rec.start(W("C:\\WINDOWS\\WRITE.EXE"), {W("C:\\Mes documents\\~liste.txt")}, plat::WindowStyle::Maximized);
    rec.sendKeys(W("P"));
    rec.beep();
    EXPECT_FALSE(rec.ended());
    // end() leaves by an exception, but records END first, so the lines and ended() below already
    // show it.
    EXPECT_THROW(rec.end(), plat::ProgramEnded);
    const QStringList expected = {W("START C:\\Perlinor\\enrolpad.exe | "),
                                  W("START C:\\WINDOWS\\WRITE.EXE | \"C:\\Mes documents\\~liste.txt\""),
                                  W("SENDKEYS P"), W("BEEP"), W("END")};
    EXPECT_EQ(rec.lines(), expected);
    EXPECT_EQ(seen, expected);
    EXPECT_TRUE(rec.ended());
    // The quotes belong to the text line only; the event keeps the bare argument.
    EXPECT_EQ(rec.events()[1].args, QStringList{W("C:\\Mes documents\\~liste.txt")});
    // The notation is checked even though the recorder sends no keys.
    EXPECT_EQ(errorOf([&rec] { rec.sendKeys(W("{F4")); }), 5);
}

// A refused program fails as a missing one would, and leaves no trace; the others still start.
TEST(RecordingProcesses, RefusedProgramFailsWith53)
{
    QStringList seen;
    plat::RecordingProcessService rec([&seen](const plat::ProcessEvent& e) { seen += e.line(); });
    // The refusal ignores outer blanks and letter case, so it matches the lower-case start below.
    rec.refuse(W(" C:\\WINDOWS\\WRITE.EXE "));
    EXPECT_EQ(errorOf([&rec] { rec.start(W("c:\\windows\\write.exe"), {W("C:\\a.txt")}, plat::WindowStyle::Maximized); }),
              53);
    rec.start(W("C:\\Outils\\Autre.exe"), {}, plat::WindowStyle::Maximized);
    EXPECT_EQ(seen, QStringList{W("START C:\\Outils\\Autre.exe | ")});
    EXPECT_EQ(rec.lines(), seen);
}

// The real service: the document reaches the program as one argument, folders with blanks
// included, whether the program is executable or a plain script.
TEST(RealProcesses, ProgramAndDocumentAreSeparateArguments)
{
    TestRoot root;
    // Null selects the real service. It comes after root, whose recorder would otherwise take the
    // starts.
    plat::setProcessService(nullptr);
    // Each pass has its own folder, so the args.txt of the first cannot satisfy the wait of the
    // second.
    for (const bool executable : {true, false}) {
        SCOPED_TRACE(executable ? "executable" : "script without execute permission");
        const QString dir = executable ? W("C:\\Program Files\\Outil") : W("C:\\WINDOWS");
        root.writeFile(dir + W("\\WRITE.EXE"), Script);
        if (executable)
            QFile::setPermissions(root.native(dir + W("\\WRITE.EXE")),
                                  QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        root.writeFile(W("C:\\Mes Données\\lettre de Noël.txt"), "x");
        // The program's trailing blank is dropped and both paths are found whatever their case.
        // The document arrives under its native path as spelled on disk, while "-p" passes
        // unchanged.
        plat::processes().start(dir + W("\\write.exe "), {W("c:\\mes données\\LETTRE DE NOËL.TXT"), W("-p")},
                                plat::WindowStyle::Maximized);
        const QByteArray out = waitForFile(root.native(dir + W("\\args.txt")));
        EXPECT_EQ(QString::fromUtf8(out), root.native(W("C:\\Mes Données\\lettre de Noël.txt")) + W("\n-p\n")
                                              + root.path() + W("\n"));
    }
    EXPECT_EQ(errorOf([] { plat::processes().start(W("C:\\Absent\\prog.exe"), {}); }), plat::FileNotFound);
    // The length is explicit because the bytes include zeros, which would end a C string early.
    root.writeFile(W("C:\\Windows\\vrai.exe"), QByteArray("MZ\x90\0\x03\0", 6));
    EXPECT_EQ(errorOf([] { plat::processes().start(W("C:\\Windows\\vrai.exe"), {}); }), 5);
    plat::processes().sendKeys(W("P")); // without a display: nothing, and no failure
}

namespace {

// An error of 0 expects no exception. A null logicimp means no file, while "" means an empty one,
// and the two end differently.
struct HandOffCase {
    const char* name;
    const char* logicimp; // nullptr: no file
    plat::HandOffOptions options;
    int error;
    QStringList lines;
};

} // namespace

TEST(PrintHandOff, StartsTheProgramOnTheDocumentThenSendsTheKeys)
{
    const QString doc = W("C:\\Perlinor\\Mes datas\\~liste.txt");
    const QString shown = u'"' + doc + u'"';
    // The file's first line is the program and its second the keys. P is the default only when
    // there is no file: a blank or absent second line sends nothing, unless the second option
    // demands that line, which gives 62.
    const HandOffCase cases[] = {
        {"no file: the default program and P", nullptr, {}, 0,
         {W("START C:\\WINDOWS\\WRITE.EXE | ") + shown, W("SENDKEYS P")}},
        {"no file, no default (the template merge)", nullptr, {false, false}, plat::FileNotFound, {}},
        {"program and keys", "C:\\Program Files\\Word\\word.exe\r\n%fp\r\n", {}, 0,
         {W("START C:\\Program Files\\Word\\word.exe | ") + shown, W("SENDKEYS %fp")}},
        {"a leading backslash after blanks is dropped", "  \\C:\\Outils\\ecrit.exe \r\nP\r\n", {}, 0,
         {W("START C:\\Outils\\ecrit.exe | ") + shown, W("SENDKEYS P")}},
        {"trailing blanks are no part of the program", "C:\\WINDOWS\\WRITE.EXE \r\n\r\n", {}, 0,
         {W("START C:\\WINDOWS\\WRITE.EXE | ") + shown}},
        {"one line: no keys", "C:\\ecrit.exe\r\n", {}, 0, {W("START C:\\ecrit.exe | ") + shown}},
        {"one line, keys line required", "C:\\ecrit.exe\r\n", {true, true}, 62, {}},
        {"an empty file: named, not a printer fault", "", {}, plat::PathFileAccessError, {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // A new root for each case keeps recorded lines and LOGICIMP.INI from carrying over.
        TestRoot root;
        // Without the file its folder is still made, so the case tests a missing file, not a
        // missing folder.
        if (c.logicimp)
            root.writeFile(W("C:\\Perlinor\\Mes datas\\LOGICIMP.INI"), c.logicimp);
        else
            QDir(root.path()).mkpath(W("C/Perlinor/Mes datas"));
        EXPECT_EQ(errorOf([&] { plat::handOffDocument(W("C:\\Perlinor\\Mes datas\\"), doc, c.options); }), c.error);
        EXPECT_EQ(root.processes().lines(), c.lines);
        // The hand-off leaves the file's content as it was. A null logicimp becomes an empty
        // array, equal to what readFile gives here for the absent file.
        EXPECT_EQ(root.readFile(W("C:\\Perlinor\\Mes datas\\logicimp.ini")), QByteArray(c.logicimp));
    }
}

TEST(PrintHandOff, NoKeysAfterAFailedStart)
{
    TestRoot root;
    // An observer that throws makes the start itself fail.
    root.processes().setObserver([](const plat::ProcessEvent& e) {
        if (e.kind == plat::ProcessEvent::Start)
            throw plat::Error(plat::FileNotFound);
    });
    EXPECT_EQ(errorOf([] { plat::handOffDocument(W("C:\\"), W("C:\\~liste.txt")); }), plat::FileNotFound);
    // The failed start is not recorded either, and no SENDKEYS follows it.
    EXPECT_TRUE(root.processes().events().empty());
    EXPECT_EQ(plat::readPrintProgram(W("C:")).program, W("C:\\WINDOWS\\WRITE.EXE"));
}
