#include "helpers.h"
#include "support/cheminessai.h"
#include "platform/bytes.h"
#include "platform/encoding.h"
#include "platform/error.h"
#include "platform/drivemap.h"
#include "platform/files.h"
#include "platform/folderlock.h"
#include "platform/recordfile.h"
#include "platform/fsdetail.h"
#include "platform/textfile.h"
#include "support/autreprogramme.h"
#include "support/machineneeds.h"
#include "support/testroot.h"
#include <QDir>
#include <QHash>
#include <QFile>
#include <gtest/gtest.h>
#include <cstdlib>
#include <functional>
#include <memory>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// The super-user's test process as another account, its real ids too (what access() asks), back
// to root's when it goes: root stays its saved id.
struct AutreCompte {
    AutreCompte()
        : actif(::setresgid(65534, 65534, 0) == 0 && ::setresuid(65534, 65534, 0) == 0)
    {
    }
    ~AutreCompte()
    {
        if (::setresuid(0, 0, 0) != 0 || ::setresgid(0, 0, 0) != 0)
            std::abort(); // every later test would run under the other account
    }
    AutreCompte(const AutreCompte&) = delete;
    AutreCompte& operator=(const AutreCompte&) = delete;
    const bool actif;
};

QStringList entries(const TestRoot& root, const QString& folder)
{
    return QDir(root.path() + u'/' + folder).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot,
                                                       QDir::Name);
}

// Pieces of every length up to past the longest short copy, after texts of a few lengths: the
// bytes given, nothing else, the text before untouched, even when the bytes are the target's
// own and growing it moves them; literals as their Windows-1252 bytes.
TEST(Octets, BytesAddedWhateverTheirLengthAndSource)
{
    QByteArray source;
    for (int i = 0; i < 140; ++i)
        source.append(char('A' + i % 50));
    for (const int avant : {0, 1, 7, 33}) {
        for (int n = 0; n <= 130; ++n) {
            QByteArray o(avant, '#');
            appendBytes(o, source.constData() + 3, n);
            EXPECT_EQ(o, QByteArray(avant, '#') + source.mid(3, n)) << avant << " " << n;
        }
    }
    for (const int n : {1, 5, 31, 64, 65, 130}) {
        QByteArray o = source.left(n);
        const QByteArray attendu = o + o.mid(1) + o.mid(1);
        for (int fois = 0; fois < 2; ++fois) {
            o.squeeze();
            appendBytes(o, o.constData() + 1, n - 1);
        }
        EXPECT_EQ(o, attendu) << n;
    }
    EXPECT_EQ(u"Numéro °, à"_ansi, QByteArrayView("Num\xe9ro \xb0, \xe0"));
    EXPECT_EQ(u""_ansi.size(), 0);
}

} // namespace

TEST(Encoding, Windows1252RoundTrips)
{
    const QString text = W("€ œuvre Ça «é» Œ ‰ ÿ");
    const QByteArray bytes = plat::toAnsi(text);
    EXPECT_EQ(bytes, QByteArray("\x80 \x9cuvre \xc7" "a \xab\xe9\xbb \x8c \x89 \xff"));
    EXPECT_EQ(plat::fromAnsi(bytes), text);
    // Every byte reads as one character and is written back as the same byte.
    QByteArray all;
    for (int b = 0; b < 256; ++b)
        all += char(b);
    EXPECT_EQ(plat::fromAnsi(all).size(), 256);
    EXPECT_EQ(plat::toAnsi(plat::fromAnsi(all)), all);
    // Outside the code page: one "?" per character, a pair of surrogates included.
    EXPECT_EQ(plat::toAnsi(W("ł😀a")), QByteArray("??a"));
}

TEST(Encoding, EveryCharacterWrittenAsItsByteOrQuestionMark)
{
    // The byte of each character of the code page, as fromAnsi reads them: what toAnsi must
    // give for every other way in (the ASCII and Latin-1 shortcut, the table, "?").
    QHash<char16_t, char> byteOf;
    for (int b = 0; b < 256; ++b)
        byteOf.insert(plat::fromAnsi(QByteArray(1, char(b))).at(0).unicode(), char(b));
    QString all;
    QByteArray expected;
    for (int u = 0; u < 0x10000; ++u) {
        if (u >= 0xD800 && u < 0xE000)
            continue;
        const QChar c{char16_t(u)};
        const QByteArray b(1, byteOf.value(char16_t(u), '?'));
        ASSERT_EQ(plat::toAnsi(QString(c)), b) << Qt::hex << u;
        all += c;
        expected += b;
    }
    EXPECT_EQ(plat::toAnsi(all), expected);
    for (const char* t : {"€", "Œ", "ÿ", "ł", "😀", "日本"}) // at the ends of a longer text too
        EXPECT_EQ(plat::toAnsi(W(t) + W("é") + W(t)), plat::toAnsi(W(t)) + "\xe9" + plat::toAnsi(W(t))) << t;
    EXPECT_EQ(plat::toAnsi(QString()), QByteArray());
    EXPECT_EQ(plat::toAnsi(W("")), QByteArray());
    // A surrogate without its pair is one "?" too, at the end of the text as elsewhere.
    EXPECT_EQ(plat::toAnsi(W("a") + QChar(char16_t(0xD83D))), QByteArray("a?"));
    EXPECT_EQ(plat::toAnsi(QString(QChar(char16_t(0xDE00))) + W("b")), QByteArray("?b"));
    // Long texts go by runs of units: any character, at any place of a run or across two, is
    // written as it is alone.
    const auto caractereParCaractere = [](const QString& s) {
        QByteArray b;
        for (qsizetype i = 0; i < s.size(); ++i) {
            const bool paire = s.at(i).isHighSurrogate() && i + 1 < s.size() && s.at(i + 1).isLowSurrogate();
            b += plat::toAnsi(s.mid(i, paire ? 2 : 1));
            i += paire ? 1 : 0;
        }
        return b;
    };
    const QString latin = W("Élève à l'école, été 2027 ; ÿ ß ½ ~ abcdefghij");
    for (const char* t : {"€", "ł", "😀", "\x7f", "\xc2\x9d", "\xc2\x80"}) {
        for (qsizetype at = 0; at <= latin.size(); ++at) {
            const QString s = latin.left(at) + W(t) + latin.mid(at);
            ASSERT_EQ(plat::toAnsi(s), caractereParCaractere(s)) << t << at;
        }
    }
}

// U+FEFF, the zero-width no-break space, is a letter of the value wherever it stands (a
// byte-order mark only at the head of a file): decoded, it stays; written, it is a "?".
TEST(Encoding, ZeroWidthNoBreakSpaceIsKeptFromUtf8)
{
    const struct {
        const char* utf8;
        const char* ansi;
    } cas[] = {
        {"\xEF\xBB\xBF", "?"},
        {"\xEF\xBB\xBF\xEF\xBB\xBF", "??"},
        {"A\xEF\xBB\xBF" "B", "A?B"},
        {"\xEF\xBB\xBF" "AB", "?AB"},
        {"\xC3\xA9\xEF\xBB\xBF\xC3\xA9", "\xE9?\xE9"},
        {"abcdefgh\xEF\xBB\xBF" "ijklmnop", "abcdefgh?ijklmnop"},
        {"\xE2\x82\xAC\xEF\xBB\xBF", "\x80?"},
    };
    for (const auto& c : cas) {
        SCOPED_TRACE(c.utf8);
        const QByteArray utf8(c.utf8);
        const QString texte = plat::fromUtf8(utf8);
        EXPECT_EQ(plat::toAnsi(texte), QByteArray(c.ansi));
        EXPECT_EQ(texte.toUtf8(), utf8);
        QByteArray room(64, '\0');
        qsizetype lettres = 100;
        const char* fin = bytes::write<bytes::ansi>(room.data(), room.data() + room.size(), utf8, lettres);
        EXPECT_EQ(QByteArray(room.data(), fin - room.data()), QByteArray(c.ansi));
        EXPECT_EQ(lettres, 100 - texte.size());
    }
}

TEST(Files, ExistenceLengthAndVisibility)
{
    TestRoot root;
    root.writeFile(W("C:\\Datas\\Eleves.MDB"), "12345");
    root.writeFile(W("C:\\Datas\\.cache"), "x");
    EXPECT_TRUE(plat::fileExists(W("c:\\datas\\ELEVES.mdb")));
    EXPECT_FALSE(plat::fileExists(W("C:\\Datas")));      // a folder is not a file
    EXPECT_FALSE(plat::fileExists(W("C:\\Datas\\.cache"))); // nor a hidden name
    EXPECT_FALSE(plat::fileExists(W("C:\\Datas\\absent.mdb")));
    EXPECT_FALSE(plat::fileExists(W("Q:\\x")));
    EXPECT_FALSE(plat::fileExists(W("C:\\Datas\\*.mdb")));
    EXPECT_TRUE(plat::folderExists(W("C:\\DATAS\\")));
    EXPECT_FALSE(plat::folderExists(W("C:\\Datas\\Eleves.mdb")));
    EXPECT_EQ(plat::fileLen(W("C:\\datas\\eleves.mdb")), 5);
    EXPECT_EQ(errorOf([] { plat::fileLen(W("C:\\Datas\\absent")); }), plat::FileNotFound);
    EXPECT_EQ(errorOf([] { plat::fileLen(W("C:\\Datas")); }), plat::FileNotFound);
}

TEST(Files, CopyReplacesTheTargetWhole)
{
    TestRoot root;
    root.writeFile(W("C:\\P\\MODELE.M~B"), "modele");
    root.writeFile(W("C:\\D\\modele.mdb"), "ancien contenu plus long");
    plat::fileCopy(W("C:\\p\\modele.m~b"), CheminEssai(W("C:\\D\\MODELE.MDB")));
    EXPECT_EQ(root.readFile(W("C:\\D\\modele.mdb")), QByteArray("modele"));
    EXPECT_EQ(entries(root, W("C/D")), QStringList{W("modele.mdb")}); // no temporary left
    plat::fileCopy(W("C:\\P\\MODELE.M~B"), CheminEssai(W("C:\\D\\neuf.mdb")));
    EXPECT_EQ(root.readFile(W("C:\\D\\neuf.mdb")), QByteArray("modele"));

    EXPECT_EQ(errorOf([] { plat::fileCopy(W("C:\\P\\absent"), CheminEssai(W("C:\\D\\x"))); }), plat::FileNotFound);
    EXPECT_EQ(errorOf([] { plat::fileCopy(W("C:\\P\\MODELE.M~B"), CheminEssai(W("C:\\Absent\\x"))); }), plat::PathNotFound);
    EXPECT_EQ(errorOf([] { plat::fileCopy(W("C:\\P\\MODELE.M~B"), CheminEssai(W("Q:\\x"))); }), plat::DeviceUnavailable);
}

// A link is copied only when it stays in its folder, as the readers' gate takes one: a link out
// of it is named and nothing is written, by either copy.
TEST(Files, ACopysSourceLinkedOutOfItsFolderIsRefused)
{
    TestRoot root;
    root.writeFile(W("C:\\P\\MODELE.M~B"), "modele");
    root.writeFile(W("C:\\Ailleurs\\autre"), "d'ailleurs");
    root.writeFile(W("C:\\D\\cible.mdb"), "cible");
    ASSERT_TRUE(QFile::link(W("MODELE.M~B"), root.native(W("C:\\P\\dedans.m~b"))));
    ASSERT_TRUE(QFile::link(root.native(W("C:\\Ailleurs\\autre")), root.native(W("C:\\P\\dehors.m~b"))));
    plat::fileCopy(W("C:\\P\\dedans.m~b"), CheminEssai(W("C:\\D\\cible.mdb")));
    EXPECT_EQ(root.readFile(W("C:\\D\\cible.mdb")), QByteArray("modele"));
    const std::pair<const char*, std::function<void()>> copies[] = {
        {"fileCopy", [] { plat::fileCopy(W("C:\\P\\dehors.m~b"), CheminEssai(W("C:\\D\\cible.mdb"))); }},
        {"fileCopyIfMissing",
         [] { plat::fileCopyIfMissing(W("C:\\P\\dehors.m~b"), plat::NewOnlyPath(W("C:\\D\\neuf.mdb"))); }},
    };
    for (const auto& [nom, copie] : copies) {
        SCOPED_TRACE(nom);
        const QString dit = descriptionOf(copie);
        EXPECT_TRUE(dit.contains(W("dehors.m~b"))) << qPrintable(dit);
        EXPECT_TRUE(dit.contains(W(", hors de son dossier"))) << qPrintable(dit);
        EXPECT_EQ(root.readFile(W("C:\\D\\cible.mdb")), QByteArray("modele"));
        EXPECT_EQ(entries(root, W("C/D")), QStringList{W("cible.mdb")});
    }
}

TEST(Files, ACopyMadeWhileMissingNeverReplaces)
{
    TestRoot root;
    root.writeFile(W("C:\\P\\modele.rtf"), "modele");
    root.writeFile(W("C:\\D\\autre.rtf"), "celui d'un autre programme");
    EXPECT_TRUE(plat::fileCopyIfMissing(W("C:\\P\\modele.rtf"), plat::NewOnlyPath(W("C:\\D\\modele.rtf"))));
    EXPECT_EQ(root.readFile(W("C:\\D\\modele.rtf")), QByteArray("modele"));
    // Taken under other letters: nothing written, nothing left; by a folder: the same, and the
    // folder named, never taken for the copy.
    EXPECT_FALSE(plat::fileCopyIfMissing(W("C:\\P\\modele.rtf"), plat::NewOnlyPath(W("C:\\D\\autre.rtf"))));
    ASSERT_TRUE(QDir().mkpath(root.native(W("C:\\D")) + W("/dossier.rtf")));
    EXPECT_TRUE(descriptionOf([] {
                    plat::fileCopyIfMissing(W("C:\\P\\modele.rtf"), plat::NewOnlyPath(W("C:\\D\\dossier.rtf")));
                }).startsWith(W("À la place du fichier C:\\D\\dossier.rtf se trouve un dossier")));
    EXPECT_EQ(root.readFile(W("C:\\D\\autre.rtf")), QByteArray("celui d'un autre programme"));
    EXPECT_EQ(entries(root, W("C/D")), (QStringList{W("autre.rtf"), W("dossier.rtf"), W("modele.rtf")}));
    EXPECT_EQ(errorOf([] { plat::fileCopyIfMissing(W("C:\\P\\absent"), plat::NewOnlyPath(W("C:\\D\\x"))); }), plat::FileNotFound);
}

TEST(Files, KillAndRename)
{
    TestRoot root;
    root.writeFile(W("C:\\D\\a.txt"), "a");
    root.writeFile(W("C:\\D\\b.TXT"), "b");
    root.writeFile(W("C:\\D\\c.doc"), "c");
    root.writeFile(W("C:\\D\\garde.$$$"), "g");

    EXPECT_EQ(errorOf([] { plat::rename(CheminEssai(W("C:\\D\\garde.$$$")), CheminEssai(W("C:\\D\\C.DOC"))); }), plat::FileAlreadyExists);
    EXPECT_EQ(errorOf([] { plat::rename(CheminEssai(W("C:\\D\\absent")), CheminEssai(W("C:\\D\\x"))); }), plat::FileNotFound);
    EXPECT_EQ(errorOf([] { plat::rename(CheminEssai(W("C:\\D\\a.txt")), CheminEssai(W("C:\\Absent\\x"))); }), plat::PathNotFound);
    plat::rename(CheminEssai(W("C:\\D\\garde.$$$")), CheminEssai(W("C:\\D\\garde.ini")));
    plat::rename(CheminEssai(W("C:\\d\\A.TXT")), CheminEssai(W("C:\\D\\A.TXT"))); // the same file in other letters
    EXPECT_EQ(entries(root, W("C/D")), (QStringList{W("A.TXT"), W("b.TXT"), W("c.doc"), W("garde.ini")}));

    plat::kill(CheminEssai(W("C:\\D\\A.TXT")));
    plat::kill(CheminEssai(W("C:\\D\\b.txt")));
    EXPECT_EQ(entries(root, W("C/D")), (QStringList{W("c.doc"), W("garde.ini")}));
    EXPECT_EQ(errorOf([] { plat::kill(CheminEssai(W("C:\\D\\b.txt"))); }), plat::FileNotFound);
    plat::kill(CheminEssai(W("C:\\D\\C.DOC")));
    EXPECT_EQ(errorOf([] { plat::kill(CheminEssai(W("C:\\D\\c.doc"))); }), plat::FileNotFound);
    EXPECT_EQ(errorOf([] { plat::kill(CheminEssai(W("C:\\D"))); }), plat::FileNotFound);
}

TEST(Files, AFileReplacedUnderASecondNameIsNeverMissing)
{
    TestRoot root;
    root.writeFile(W("C:\\D\\base.mdb"), "ancienne");
    root.writeFile(W("C:\\D\\base.$$$"), "nouvelle");
    plat::replaceKeeping(CheminEssai(W("C:\\D\\base.$$$")), CheminEssai(W("C:\\D\\BASE.MDB")), CheminEssai(W("C:\\D\\base.jet")));
    EXPECT_EQ(root.readFile(W("C:\\D\\base.mdb")), QByteArray("nouvelle"));
    EXPECT_EQ(root.readFile(W("C:\\D\\base.jet")), QByteArray("ancienne"));
    EXPECT_EQ(entries(root, W("C/D")), (QStringList{W("base.jet"), W("base.mdb")}));

    // A second name already taken: refused before anything moves.
    root.writeFile(W("C:\\D\\base.$$$"), "encore");
    EXPECT_EQ(errorOf([] { plat::replaceKeeping(CheminEssai(W("C:\\D\\base.$$$")), CheminEssai(W("C:\\D\\base.mdb")), CheminEssai(W("C:\\D\\base.jet"))); }),
              plat::FileAlreadyExists);
    EXPECT_EQ(root.readFile(W("C:\\D\\base.mdb")), QByteArray("nouvelle"));
    // The rename failing: the second name goes again, the file is as it was.
    EXPECT_NE(errorOf([] { plat::replaceKeeping(CheminEssai(W("C:\\D\\absent.$$$")), CheminEssai(W("C:\\D\\base.mdb")), CheminEssai(W("C:\\D\\x.jet"))); }),
              0);
    EXPECT_EQ(entries(root, W("C/D")), (QStringList{W("base.$$$"), W("base.jet"), W("base.mdb")}));
    EXPECT_EQ(root.readFile(W("C:\\D\\base.mdb")), QByteArray("nouvelle"));

    plat::keepUnder(CheminEssai(W("C:\\D\\base.mdb")), CheminEssai(W("C:\\D\\lien.mdb")));
    EXPECT_TRUE(plat::sameFile(W("C:\\D\\base.mdb"), W("C:\\D\\lien.mdb")));
    EXPECT_FALSE(plat::sameFile(W("C:\\D\\base.mdb"), W("C:\\D\\base.jet")));
}

TEST(Files, OnlyTheLeftoversOfCheckedWritesAreCleaned)
{
    TestRoot root;
    for (const char* f : {"C:\\D\\.base.mdb.012345", "C:\\D\\.a.b.654321", "C:\\D\\.base.mdb.12345",
                          "C:\\D\\.cache", "C:\\D\\base.mdb.123456", "C:\\D\\.123456"})
        root.writeFile(W(f), "x");
    {
        // A write still going on keeps its copy.
        plat::detail::NewFile enCours = plat::detail::NewFile::beside(CheminEssai(W("C:\\D\\base.mdb")));
        enCours.write("en cours");
        EXPECT_EQ(plat::removeOwnTemporaries(CheminEssai(W("C:\\D"))), 2);
        EXPECT_EQ(entries(root, W("C/D")).size(), 5);
        enCours.replace(CheminEssai(W("C:\\D\\base.mdb")));
    }
    EXPECT_EQ(entries(root, W("C/D")),
              (QStringList{W(".123456"), W(".base.mdb.12345"), W(".cache"), W("base.mdb"), W("base.mdb.123456")}));
    EXPECT_EQ(plat::removeOwnTemporaries(CheminEssai(W("C:\\Absent"))), 0);
    // A folder whose lock is gone keeps them.
    root.writeFile(W("C:\\D\\SOUS\\.base.mdb.012345"), "x");
    plat::FolderLock dossier(W("C:\\D"));
    ASSERT_EQ(dossier.lock(plat::FolderLock::Mode::Exclusive), plat::FolderLock::Result::Taken);
    const plat::WritePath sous = dossier.file(W("SOUS"));
    ASSERT_EQ(dossier.lock(plat::FolderLock::Mode::Shared), plat::FolderLock::Result::Taken);
    EXPECT_EQ(plat::removeOwnTemporaries(sous), 0);
    EXPECT_EQ(entries(root, W("C/D/SOUS")), QStringList{W(".base.mdb.012345")});
}

TEST(Files, DirectoryListingWithWildcards)
{
    TestRoot root;
    for (const char* f : {"C:\\D\\b.txt", "C:\\D\\A.TXT", "C:\\D\\c.doc", "C:\\D\\sans", "C:\\D\\.cache.txt",
                          "C:\\D\\notes.txt.bak"})
        root.writeFile(W(f), "x");
    QDir(root.path()).mkpath(W("C/D/SVG2"));
    QDir(root.path()).mkpath(W("C/D/svg10"));
    const struct {
        const char* pattern;
        bool folders;
        QStringList names;
    } cases[] = {
        {"C:\\d\\*.txt", false, {W("A.TXT"), W("b.txt")}},
        {"C:\\D\\?.TXT", false, {W("A.TXT"), W("b.txt")}},
        {"C:\\D\\*.*", false, {W("A.TXT"), W("b.txt"), W("c.doc"), W("notes.txt.bak"), W("sans")}},
        {"C:\\D\\", false, {W("A.TXT"), W("b.txt"), W("c.doc"), W("notes.txt.bak"), W("sans")}},
        {"C:\\D\\SVG*", false, {}},
        {"C:\\D\\SVG*", true, {W("svg10"), W("SVG2")}},
        {"C:\\D\\c.DOC", false, {W("c.doc")}},
        {"C:\\Absent\\*.*", false, {}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(plat::dir(W(c.pattern), c.folders), c.names) << c.pattern;
    EXPECT_EQ(errorOf([] { plat::dir(W("Q:\\*.*")); }), plat::DeviceUnavailable);
}

TEST(Files, FreeNameSkipsTakenNamesWithoutCase)
{
    TestRoot root;
    root.writeFile(W("C:\\D\\TEMP1.$$$"), "x");
    QDir(root.path()).mkpath(W("C/D/temp2.$$$"));
    EXPECT_EQ(plat::freeName(W("C:\\D"), W("temp"), W(".$$$")), W("temp3.$$$"));
    EXPECT_EQ(plat::freeName(W("C:\\D\\"), W("SVG"), QString()), W("SVG1"));
    EXPECT_EQ(errorOf([] { plat::freeName(W("C:\\Absent"), W("t"), W(".x")); }), plat::PathNotFound);
}

TEST(TextFiles, LinesAreReadWithAnyLineEnd)
{
    TestRoot root;
    root.writeFile(W("C:\\t.ini"), "un\r\ndeux\nTrois \xe9t\xe9\r\n\r\n\tfin");
    EXPECT_EQ(plat::readLines(plat::toRead(W("C:\\T.INI"))),
              (QStringList{W("un"), W("deux"), W("Trois été"), QString(), W("\tfin")}));
    root.writeFile(W("C:\\vide.ini"), "");
    EXPECT_TRUE(plat::readLines(plat::toRead(W("C:\\vide.ini"))).isEmpty());

    plat::TextReader r(plat::toRead(W("C:\\t.ini")));
    EXPECT_EQ(r.readLine(), W("un"));
    for (int i = 0; i < 4; ++i)
        r.readLine();
    EXPECT_TRUE(r.atEnd());
    EXPECT_EQ(errorOf([&r] { r.readLine(); }), 62);
    EXPECT_EQ(errorOf([] { plat::TextReader(plat::toRead(W("C:\\absent.ini"))); }), plat::FileNotFound);
    EXPECT_EQ(errorOf([] { plat::readLines(plat::toRead(W("C:\\Absent\\x.ini"))); }), plat::PathNotFound);
}

TEST(TextFiles, WritingAndAppendingEndEachLineWithCrLf)
{
    TestRoot root;
    plat::writeLines(CheminEssai(W("C:\\logicimp.ini")), {W("C:\\WINDOWS\\WRITE.EXE "), W("P")});
    EXPECT_EQ(root.readFile(W("C:\\logicimp.ini")), QByteArray("C:\\WINDOWS\\WRITE.EXE \r\nP\r\n"));
    plat::writeLines(CheminEssai(W("C:\\LOGICIMP.INI")), {W("€")}); // the same file, rewritten whole
    EXPECT_EQ(root.readFile(W("C:\\logicimp.ini")), QByteArray("\x80\r\n"));
    EXPECT_EQ(entries(root, W("C")), QStringList{W("logicimp.ini")});

    plat::appendLines(CheminEssai(W("C:\\journal.txt")), {W("a")});
    plat::appendLines(CheminEssai(W("C:\\JOURNAL.txt")), {W("b"), W("ç")});
    EXPECT_EQ(root.readFile(W("C:\\journal.txt")), QByteArray("a\r\nb\r\n\xe7\r\n"));
    EXPECT_EQ(errorOf([] { plat::appendLines(CheminEssai(W("C:\\Absent\\j.txt")), {W("a")}); }), plat::PathNotFound);
}

TEST(TextFiles, AtomicRewriteReplacesOrFailsWithoutDamage)
{
    TestRoot root;
    root.writeFile(W("C:\\D\\f.dat"), "ancien contenu");
    plat::writeFileAtomically(CheminEssai(W("C:\\d\\F.DAT")), "neuf");
    EXPECT_EQ(root.readFile(W("C:\\D\\f.dat")), QByteArray("neuf"));
    EXPECT_EQ(plat::readAll(plat::toRead(W("C:\\D\\f.dat"))), QByteArray("neuf"));
    EXPECT_EQ(entries(root, W("C/D")), QStringList{W("f.dat")});

    EXPECT_EQ(errorOf([] { plat::writeFileAtomically(CheminEssai(W("C:\\Absent\\f.dat")), "x"); }), plat::PathNotFound);
    // A file only its owner may read: refused to another account (the super-user, whom no mode
    // stops, writes as another account).
    QFile::setPermissions(root.native(W("C:\\D\\f.dat")), QFile::ReadOwner);
    std::unique_ptr<AutreCompte> compte;
    if (::geteuid() == 0) {
        autreprogramme::ouvreAuxComptes(root.path(), root.native(W("C:\\D")));
        compte = std::make_unique<AutreCompte>();
        if (!compte->actif)
            SKIP_WITHOUT("another user account");
    }
    EXPECT_EQ(errorOf([] { plat::writeFileAtomically(CheminEssai(W("C:\\D\\f.dat")), "x"); }), plat::PermissionDenied);
    compte.reset();
    EXPECT_EQ(root.readFile(W("C:\\D\\f.dat")), QByteArray("neuf"));
    QFile::setPermissions(root.native(W("C:\\D\\f.dat")), QFile::ReadOwner | QFile::WriteOwner);
}

// A default file made while missing never replaces one made meanwhile, nor leaves its copy.
TEST(TextFiles, MadeOnlyWhereNothingStands)
{
    TestRoot root;
    ASSERT_TRUE(QDir().mkpath(root.native(W("C:\\D"))));
    EXPECT_TRUE(plat::createLines(CheminEssai(W("C:\\D\\logicimp.ini")), {W("un"), W("deux")}));
    EXPECT_EQ(root.readFile(W("C:\\D\\logicimp.ini")), QByteArray("un\r\ndeux\r\n"));
    EXPECT_FALSE(plat::createLines(CheminEssai(W("C:\\D\\LOGICIMP.INI")), {W("autre")}));
    EXPECT_EQ(root.readFile(W("C:\\D\\logicimp.ini")), QByteArray("un\r\ndeux\r\n"));
    EXPECT_EQ(entries(root, W("C/D")), QStringList{W("logicimp.ini")});
    EXPECT_EQ(errorOf([] { plat::createLines(CheminEssai(W("C:\\Absent\\x.ini")), {W("a")}); }), plat::PathNotFound);
}

// Every writer of the platform leaves a file every account the folder lets write can write,
// whatever the umask of the program that wrote it: a new file takes 0666 less what the folder's
// own rights withhold, a new folder its parent's rights, a file put in place of another that
// one's rights.
TEST(Rights, NewFilesTakeTheFoldersRightsAndReplacedOnesKeepTheirs)
{
    const auto droits = [](const QString& natif) {
        struct ::stat st {};
        return ::stat(QFile::encodeName(natif).constData(), &st) == 0 ? st.st_mode & 07777 : mode_t(-1);
    };
    using Ecrit = std::function<void(const QString& chemin)>;
    const struct {
        const char* nom;
        Ecrit ecrit;
    } ecrivains[] = {
        {"writeFileAtomically", [](const QString& c) { plat::writeFileAtomically(CheminEssai(c), "x"); }},
        {"writeLines", [](const QString& c) { plat::writeLines(CheminEssai(c), {QStringLiteral("x")}); }},
        {"appendLines", [](const QString& c) { plat::appendLines(CheminEssai(c), {QStringLiteral("x")}); }},
        {"RecordFile", [](const QString& c) { plat::RecordFile(CheminEssai(c), 4).write(1, "abcd"); }},
        {"fileCopy", [](const QString& c) { plat::fileCopy(QStringLiteral("C:\\SOURCE.TXT"), CheminEssai(c)); }},
        {"writeTemporaryFile", [](const QString& c) { plat::writeTemporaryFile(CheminEssai(c), "x"); }},
    };
    TestRoot root;
    root.writeFile(QStringLiteral("C:\\SOURCE.TXT"), "source");
    const mode_t umask = ::umask(077);
    for (const mode_t dossier : {mode_t(0777), mode_t(0775), mode_t(0755), mode_t(0700)}) {
        const QString d = QStringLiteral("C:\\D%1\\").arg(dossier, 0, 8);
        plat::DriveMap::instance().mkDir(CheminEssai(d.chopped(1)));
        ASSERT_EQ(::chmod(QFile::encodeName(root.native(d)).constData(), dossier), 0);
        // A folder made in it takes its rights.
        plat::DriveMap::instance().mkDir(CheminEssai(d + QStringLiteral("SVG1")));
        EXPECT_EQ(droits(root.native(d + QStringLiteral("SVG1"))), dossier);
        for (const auto& e : ecrivains) {
            SCOPED_TRACE(std::string(e.nom) + " " + QString::number(dossier, 8).toStdString());
            const QString nouveau = d + QString::fromLatin1(e.nom) + QStringLiteral(".NEW");
            e.ecrit(nouveau);
            EXPECT_EQ(droits(root.native(nouveau)), dossier & 0666);
            // Replaced or rewritten, a file keeps its rights, wider or narrower than the folder's.
            for (const mode_t avant : {mode_t(0666), mode_t(0640)}) {
                const QString ancien = d + QString::fromLatin1(e.nom) + QStringLiteral(".%1").arg(avant, 0, 8);
                root.writeFile(ancien, "ancien");
                ASSERT_EQ(::chmod(QFile::encodeName(root.native(ancien)).constData(), avant), 0);
                e.ecrit(ancien);
                EXPECT_EQ(droits(root.native(ancien)), avant);
            }
        }
        // A file made elsewhere put in the place of another takes that one's rights.
        const QString temporaire = d + QStringLiteral("T.TMP");
        root.writeFile(temporaire, "neuf");
        ::chmod(QFile::encodeName(root.native(temporaire)).constData(), 0600);
        root.writeFile(d + QStringLiteral("CIBLE.INI"), "ancien");
        ::chmod(QFile::encodeName(root.native(d + QStringLiteral("CIBLE.INI"))).constData(), 0666);
        plat::replaceFile(CheminEssai(temporaire), CheminEssai(d + QStringLiteral("CIBLE.INI")));
        EXPECT_EQ(droits(root.native(d + QStringLiteral("CIBLE.INI"))), mode_t(0666));
    }
    ::umask(umask);
}
