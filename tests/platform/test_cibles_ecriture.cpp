// Every writing primitive the program calls, as the writers' check lists them, at a name that
// holds no plain file (a folder, a FIFO, a link to a file of the folder, a link out of it, a link
// to nothing) and on a full disk: the thing at the name is named and left as it was, what a link
// leads to keeps every byte, and nothing else of the folder changes.
#include "helpers.h"
#include "db/database.h"
#include "db/datafilecopy.h"
#include "db/schema/schema.h"
#include "platform/error.h"
#include "platform/files.h"
#include "platform/nativefiles.h"
#include "platform/printhandoff.h"
#include "platform/recordfile.h"
#include "platform/textfile.h"
#include "support/cheminessai.h"
#include "support/fulldisk.h"
#include "support/testroot.h"
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QRegularExpression>
#include <QSet>
#include <functional>
#include <sqlite3.h>
#include <cerrno>
#include <cstring>
#include <memory>
#include <sys/mount.h>
#include <sys/stat.h>
#include <unistd.h>
#include <gtest/gtest.h>

namespace {

const QString Cible = W("C:\\D\\cible.dat");

struct Ecrivain {
    const char* primitive; // as the writers' check names the call
    std::function<void()> ecrit;
    bool octets = true;    // writes bytes (a link or a rename alone takes no room)
    // Writes into the file where it stands: through a link to a file of its own folder, as the
    // readers read it (the same file), never through any other.
    bool enPlace = false;
    bool surUnFichier = true; // may be given a name that holds a file (not a temporary file's)
};

plat::UngroupedPath chemin(const QString& w)
{
    return CheminEssai(w);
}

std::vector<Ecrivain> ecrivains()
{
    const auto temporaire = [] { plat::writeTemporaryFile(chemin(W("C:\\D\\neuf.$$$")), "neuf"); };
    return {
        {"plat::writeFileAtomically", [] { plat::writeFileAtomically(chemin(Cible), "neuf"); }},
        {"plat::writeLines", [] { plat::writeLines(chemin(Cible), {W("un")}); }},
        {"plat::appendLines", [] { plat::appendLines(chemin(Cible), {W("suite")}); }, true, true},
        {"plat::AtomicFile",
         [] {
             plat::AtomicFile f(chemin(Cible));
             f.write("neuf");
             f.commit();
         }},
        {"plat::RecordFile", [] { plat::RecordFile(chemin(Cible), 4).append("neuf"); }, true, true},
        {"plat::writeTemporaryFile", [] { plat::writeTemporaryFile(chemin(Cible), "neuf"); }, true, false, false},
        {"plat::fileCopy", [] { plat::fileCopy(W("C:\\P\\modele.m~b"), chemin(Cible)); }},
        {"plat::fileCopyIfMissing", [] { plat::fileCopyIfMissing(W("C:\\P\\modele.m~b"), plat::NewOnlyPath(Cible)); }},
        {"plat::createFile", [] { plat::createFile(plat::NewOnlyPath(Cible), "neuf"); }},
        {"plat::createLines", [] { plat::createLines(plat::NewOnlyPath(Cible), {W("un")}); }},
        {"plat::writePrintProgramLines", [] { plat::writePrintProgramLines(chemin(Cible), {W("a"), W("b")}); }},
        {"plat::createPrintProgramLines",
         [] { plat::createPrintProgramLines(plat::NewOnlyPath(Cible), {W("a"), W("b")}); }},
        {"plat::replaceFile",
         [temporaire] {
             temporaire();
             plat::replaceFile(chemin(W("C:\\D\\neuf.$$$")), chemin(Cible));
         }},
        {"plat::rename",
         [temporaire] {
             temporaire();
             plat::rename(chemin(W("C:\\D\\neuf.$$$")), chemin(Cible));
         }},
        {"plat::replaceKeeping",
         [temporaire] {
             temporaire();
             plat::replaceKeeping(chemin(W("C:\\D\\neuf.$$$")), chemin(Cible), chemin(W("C:\\D\\garde.dat")));
         }},
        // Its second name must be new: a file there is refused as such (58).
        {"plat::keepUnder", [] { plat::keepUnder(chemin(W("C:\\D\\source.dat")), chemin(Cible)); }, false, false, false},
        {"plat::WorkingCopy",
         [] {
             plat::WorkingCopy copie(W("C:\\P\\modele.m~b"), chemin(Cible));
             copie.replace(chemin(Cible));
         }},
        {"plat::native::NewFile",
         [] {
             plat::native::NewFile f = plat::native::NewFile::beside(chemin(Cible));
             f.write("neuf");
             f.replace(chemin(Cible));
         }},
        {"db::copyDataFile", [] { db::copyDataFile(W("C:\\P\\base.mdb"), chemin(Cible)); }},
        {"Database::create",
         [] { db::Database::create(chemin(Cible), db::schema::database(W("dates")))->close(); }},
    };
}

// What the check finds of each writing call: the primitives called, by their names in its list.
QSet<QString> primitivesDeLaListe()
{
    QProcess p;
    p.start(W("python3"), {W(PERLINOR_WRITERS_CHECK), W(PERLINOR_SOURCE_DIR "/src"), W("--list")});
    if (!p.waitForFinished(60000))
        return {};
    static const QRegularExpression appel(
        W("\\b(plat::(?:native::)?[A-Za-z]+|db::copyDataFile|Database::create)\\b"));
    QSet<QString> vus;
    for (const QByteArray& ligne : p.readAllStandardOutput().split('\n')) {
        const int code = ligne.indexOf(": ", ligne.indexOf(": ", ligne.indexOf(": ") + 2) + 2);
        if (code < 0)
            continue;
        auto it = appel.globalMatch(QString::fromUtf8(ligne.mid(code)));
        while (it.hasNext())
            vus.insert(it.next().captured(1));
    }
    return vus;
}

// The names of the list that write no file's bytes at a name: the paths writes are given, and
// the removals (a link removed is only the link).
const QSet<QString> PasUnEcrivain = {
    W("plat::UngroupedPath"), W("plat::Ungrouped"),      W("plat::NewOnlyPath"),  W("plat::WritePath"),
    W("plat::runDocumentFile"), W("plat::DriveMap"),     W("plat::toAnsi"),       W("plat::FolderLock"),
    W("plat::PrintProgramFile"), W("plat::kill"),         W("plat::discardTemporaryFile"),
    W("plat::removeOwnTemporaries"), W("plat::native::rename"), W("plat::native::keepUnder"),
    W("plat::native::refuseOddTarget"),
};

// Every entry under a folder as it stands, never opened unless a plain file (a FIFO would hold
// the reading): a file's bytes, a link's target, a folder or a FIFO said as such.
QMap<QString, QByteArray> entrees(const QString& natif)
{
    QMap<QString, QByteArray> m;
    QDirIterator it(natif, QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot,
                    QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString n = it.next();
        struct ::stat st {};
        ::lstat(QFile::encodeName(n).constData(), &st);
        QByteArray v;
        if (S_ISLNK(st.st_mode))
            v = "-> " + QFile::encodeName(QFileInfo(n).symLinkTarget());
        else if (S_ISDIR(st.st_mode))
            v = "<dossier>";
        else if (!S_ISREG(st.st_mode))
            v = "<tube>";
        else if (QFile f(n); f.open(QIODevice::ReadOnly))
            v = f.readAll();
        m.insert(n.mid(natif.size()), v);
    }
    return m;
}

// What every case finds: the copies' sources, a file of the folder and one out of it for links.
void prepare(const TestRoot& root)
{
    root.writeFile(W("C:\\P\\modele.m~b"), QByteArray(5000, 'm'));
    root.writeFile(W("C:\\D\\source.dat"), "source");
    root.writeFile(W("C:\\Ailleurs\\loin.dat"), "loin, à garder");
    root.writeFile(W("C:\\D\\voisin.dat"), "voisin, à garder");
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open(QFile::encodeName(root.native(W("C:\\P\\base.mdb"))).constData(), &db), SQLITE_OK);
    ASSERT_EQ(sqlite3_exec(db, "CREATE TABLE t (a TEXT); INSERT INTO t VALUES ('x')", nullptr, nullptr, nullptr),
              SQLITE_OK);
    sqlite3_close(db);
}

class CiblesEcriture : public ::testing::Test {
protected:
    void SetUp() override { prepare(root_); }
    TestRoot root_;
};

TEST_F(CiblesEcriture, EveryPrimitiveOfTheWritersListHasItsCase)
{
    const QSet<QString> liste = primitivesDeLaListe();
    ASSERT_TRUE(liste.contains(W("plat::writeFileAtomically"))) << "the writers' check gave no list";
    QSet<QString> couverts = PasUnEcrivain;
    for (const Ecrivain& e : ecrivains())
        couverts.insert(QString::fromLatin1(e.primitive));
    for (const QString& p : liste)
        EXPECT_TRUE(couverts.contains(p)) << qPrintable(p) << " is called by the program and has no case here";
}

TEST_F(CiblesEcriture, AFolderAFifoOrALinkAtTheNameIsNamedAndLeft)
{
    struct Occupant {
        const char* quoi;
        std::function<void(const QString& natif)> pose;
        const char* dit; // what the words say stands there
        bool dansLeDossier = false;
    };
    const QString loin = root_.native(W("C:\\Ailleurs\\loin.dat"));
    const QString voisin = root_.native(W("C:\\D\\voisin.dat"));
    const std::vector<Occupant> occupants = {
        {"a folder", [](const QString& n) { QDir().mkpath(n + W("/dedans")); }, "un dossier"},
        {"a FIFO", [](const QString& n) { ::mkfifo(QFile::encodeName(n).constData(), 0666); }, "un tube"},
        {"a link in the folder", [voisin](const QString& n) { QFile::link(voisin, n); }, "un lien vers", true},
        {"a link out of the folder", [loin](const QString& n) { QFile::link(loin, n); }, "un lien vers"},
        {"a link to nothing",
         [this](const QString& n) { QFile::link(root_.native(W("C:\\Partage\\absent.dat")), n); }, "un lien vers"},
    };
    const QString natif = root_.native(Cible);
    for (const Occupant& o : occupants) {
        o.pose(natif);
        struct ::stat avant {};
        ASSERT_EQ(::lstat(QFile::encodeName(natif).constData(), &avant), 0);
        const auto fichiers = entrees(root_.path());
        for (const Ecrivain& e : ecrivains()) {
            if (e.enPlace && o.dansLeDossier)
                continue;
            SCOPED_TRACE(std::string(o.quoi) + ", " + e.primitive);
            try {
                e.ecrit();
                ADD_FAILURE() << "written in silence";
            } catch (const plat::Error& x) {
                if (!e.enPlace) {
                    EXPECT_EQ(x.cause(), plat::Error::Cause::NotAFile) << qPrintable(x.description());
                }
                EXPECT_TRUE(x.description().contains(W("À la place du fichier C:\\D\\cible.dat se trouve ")
                                                     + W(o.dit)))
                    << qPrintable(x.description());
                EXPECT_TRUE(x.description().contains(W("n'écrit pas au travers"))) << qPrintable(x.description());
            }
            struct ::stat apres {};
            ASSERT_EQ(::lstat(QFile::encodeName(natif).constData(), &apres), 0);
            EXPECT_EQ(apres.st_ino, avant.st_ino);
            EXPECT_EQ(apres.st_mode, avant.st_mode);
            QFile::remove(root_.native(W("C:\\D\\neuf.$$$")));
            EXPECT_EQ(entrees(root_.path()), fichiers);
        }
        if (QFileInfo(natif).isDir() && !QFileInfo(natif).isSymLink())
            QDir(natif).removeRecursively();
        else
            ::unlink(QFile::encodeName(natif).constData());
    }
}

TEST_F(CiblesEcriture, OnAFullDiskTheEarlierFileStandsAndTheWordsNameIt)
{
    const QByteArray ancien = "ancien contenu";
    for (const FullDisk kind : {FullDisk::FileSizeLimit, FullDisk::FolderLimit})
        for (const bool existe : {true, false})
            for (const Ecrivain& e : ecrivains()) {
                // SQLite's own writes are not counted by the folder's limit, only by the kernel's.
                const bool sqlite = QByteArray(e.primitive) == "Database::create";
                if (!e.octets || (existe && !e.surUnFichier) || (sqlite && kind == FullDisk::FolderLimit))
                    continue;
                SCOPED_TRACE(std::string(nameOf(kind)) + (existe ? ", over a file, " : ", a new file, ") + e.primitive);
                QFile::remove(root_.native(Cible));
                if (existe)
                    root_.writeFile(Cible, ancien);
                const auto avant = filesUnder(root_.path());
                QString dit;
                {
                    DiskFull plein(kind, W("C:\\D"));
                    try {
                        e.ecrit();
                    } catch (const plat::Error& x) {
                        EXPECT_EQ(x.cause(), plat::Error::Cause::DiskFull);
                        dit = x.description();
                    }
                }
                // createFile and its kind keep a file that stands without writing anything.
                if (dit.isEmpty()) {
                    EXPECT_EQ(filesUnder(root_.path()), avant);
                    continue;
                }
                // A missing file stays missing, a record file made on opening included.
                EXPECT_EQ(filesUnder(root_.path()), avant) << qPrintable(dit);
                // The file named, and what became of it as the folder shows it.
                EXPECT_FALSE(dit.contains(W("rien n'a pu"))) << qPrintable(dit);
                EXPECT_TRUE(dit.contains(W("C:\\D"))) << qPrintable(dit);
                if (dit.contains(W("Le fichier C:\\D\\cible.dat n'a pas pu être écrit : le disque qui le contient est "
                                   "plein. Il "))) {
                    EXPECT_TRUE(dit.contains(existe ? W("Il est gardé tel qu'il était.") : W("Il n'a pas été créé.")))
                        << qPrintable(dit);
                }
            }
}

// The same writers on a medium that takes no writing (the test's own file system made read-only
// in the mount namespace of small_fs.sh), over a file and to a new one: said as such, naming the
// file or its folder, and nothing changes.
TEST(SmallFilesystem, EveryWriterOfTheListSaysAReadOnlyMedium)
{
    if (qEnvironmentVariableIsEmpty("PERLINOR_SMALL_FS"))
        GTEST_SKIP() << "no file system of its own here";
    TestRoot root;
    prepare(root);
    const QByteArray dossier = QFile::encodeName(root.native(W("C:\\D")));
    ASSERT_EQ(::mount(dossier.constData(), dossier.constData(), nullptr, MS_BIND, nullptr), 0) << strerror(errno);
    const std::unique_ptr<const char, void (*)(const char*)> demonte(dossier.constData(),
                                                                     [](const char* d) { ::umount2(d, MNT_DETACH); });
    for (const bool existe : {false, true}) {
        ::umount2(dossier.constData(), MNT_DETACH);
        if (existe)
            root.writeFile(Cible, "ancien");
        ASSERT_EQ(::mount(dossier.constData(), dossier.constData(), nullptr, MS_BIND, nullptr), 0) << strerror(errno);
        ASSERT_EQ(::mount(nullptr, dossier.constData(), nullptr, MS_BIND | MS_REMOUNT | MS_RDONLY, nullptr), 0)
            << strerror(errno);
        const auto avant = filesUnder(root.path());
        for (const Ecrivain& e : ecrivains()) {
            if (existe && !e.surUnFichier)
                continue;
            SCOPED_TRACE(std::string(existe ? "over a file, " : "a new file, ") + e.primitive);
            try {
                e.ecrit();
                // A file made only where none stands keeps the one there without a word.
                EXPECT_TRUE(existe) << "no error";
            } catch (const plat::Error& x) {
                const QString& dit = x.description();
                EXPECT_EQ(x.cause(), plat::Error::Cause::ReadOnlyMedium) << qPrintable(dit);
                EXPECT_TRUE(dit.contains(W("C:\\D"))) << qPrintable(dit);
                EXPECT_TRUE(dit.contains(W("est sur un support qui n'accepte que la lecture"))) << qPrintable(dit);
            }
            EXPECT_EQ(filesUnder(root.path()), avant);
        }
    }
}

} // namespace
