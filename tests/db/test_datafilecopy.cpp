// A data file copied as one state of it: a database through SQLite (a journal left by a killed
// writer played back, a write-ahead log taken in), any other file as its bytes; and the write
// that finds its database replaced under it says so.
#include "support/baseessai.h"
#include "support/cheminessai.h"
#include "db/database.h"
#include "db/datafilecopy.h"
#include "db/schema/schema.h"
#include "platform/drivemap.h"
#include "platform/files.h"
#include "support/errorof.h"
#include "support/fulldisk.h"
#include "support/testroot.h"
#include <QDir>
#include <QFile>
#include <gtest/gtest.h>
#include <sqlite3.h>

// Readable texts in the failures.
inline void PrintTo(const QString& s, std::ostream* os)
{
    *os << '"' << s.toStdString() << '"';
}

namespace {

QString u(const char* s)
{
    return QString::fromUtf8(s);
}

QString natif(const QString& win)
{
    return plat::DriveMap::instance().resolve(win);
}

void exec(sqlite3* h, const char* sql)
{
    ASSERT_EQ(sqlite3_exec(h, sql, nullptr, nullptr, nullptr), SQLITE_OK) << sqlite3_errmsg(h) << " " << sql;
}

// "ok", or what SQLite finds wrong; with the number of rows of t.
QString etat(const QString& win)
{
    sqlite3* h = nullptr;
    sqlite3_open_v2(natif(win).toUtf8().constData(), &h, SQLITE_OPEN_READONLY, nullptr);
    QStringList r;
    sqlite3_exec(
        h, "PRAGMA integrity_check; SELECT count(*) || ' rows' FROM t",
        [](void* p, int, char** v, char**) {
            static_cast<QStringList*>(p)->append(QString::fromUtf8(v[0] ? v[0] : "NULL"));
            return 0;
        },
        &r, nullptr);
    sqlite3_close(h);
    return r.join(u' ');
}

class CopieDeFichier : public ::testing::Test {
protected:
    void SetUp() override
    {
        for (const char* d : {"C:\\SVG", "C:\\D", "C:\\E"})
            QDir().mkpath(root_.native(u(d)));
    }
    // A database of n rows, 2 KB each, written in one transaction.
    sqlite3* base(const QString& win, int n, const char* mode = "DELETE")
    {
        sqlite3* h = nullptr;
        EXPECT_EQ(sqlite3_open(natif(win).toUtf8().constData(), &h), SQLITE_OK);
        exec(h, QByteArray("PRAGMA journal_mode = ").append(mode).constData());
        exec(h, "CREATE TABLE t (id INTEGER PRIMARY KEY, v TEXT)");
        exec(h, "BEGIN");
        for (int i = 0; i < n; ++i)
            exec(h, "INSERT INTO t (v) VALUES (randomblob(1000) || hex(randomblob(500)))");
        exec(h, "COMMIT");
        return h;
    }
    TestRoot root_;
};

TEST_F(CopieDeFichier, FilesThatAreNoDatabaseAreCopiedAsTheirBytes)
{
    const struct {
        const char* nom;
        QByteArray octets;
    } cas[] = {
        {"classe.ini", "CP                  CE1                 "},
        {"ELEVES2000.jet", QByteArray("\0\1\0\0Standard Jet DB\0", 19) + QByteArray(4000, 'j')},
        {"vide.mdb", QByteArray()},
        {"court.mdb", QByteArray("SQLite form", 11)},
    };
    for (const auto& c : cas) {
        const QString source = u("C:\\D\\") + u(c.nom);
        root_.writeFile(source, c.octets);
        db::copyDataFile(source, CheminEssai(u("C:\\SVG\\") + u(c.nom)));
        EXPECT_EQ(root_.readFile(u("C:\\SVG\\") + u(c.nom)), c.octets) << c.nom;
    }
    EXPECT_EQ(errorOf([] { db::copyDataFile(u("C:\\D\\absent.mdb"), CheminEssai(u("C:\\SVG\\absent.mdb"))); }), plat::FileNotFound);
    EXPECT_EQ(QDir(root_.native(u("C:\\SVG"))).entryList(QDir::Files | QDir::Hidden).size(), 4);
}

TEST_F(CopieDeFichier, AJournalLeftByAKilledWriterIsPlayedBackFirst)
{
    // A writer caught in the middle of its commit, as a kill leaves it: its pages half in the
    // file, the journal holding what they were (both taken while it still holds its lock).
    sqlite3* h = base(u("C:\\E\\ELEVES2000.MDB"), 300);
    exec(h, "PRAGMA cache_size = 2");
    exec(h, "BEGIN");
    exec(h, "UPDATE t SET v = 'changé' WHERE id % 2 = 0");
    exec(h, "DELETE FROM t WHERE id > 200");
    for (const char* nom : {"ELEVES2000.MDB", "ELEVES2000.MDB-journal"})
        ASSERT_TRUE(QFile::copy(root_.native(u("C:\\E\\") + u(nom)), root_.native(u("C:\\D\\") + u(nom)))) << nom;
    exec(h, "ROLLBACK");
    sqlite3_close(h);
    ASSERT_NE(root_.readFile(u("C:\\D\\ELEVES2000.MDB")), root_.readFile(u("C:\\E\\ELEVES2000.MDB")));

    db::copyDataFile(u("C:\\D\\ELEVES2000.MDB"), CheminEssai(u("C:\\SVG\\ELEVES2000.MDB")));
    EXPECT_EQ(etat(u("C:\\SVG\\ELEVES2000.MDB")), u("ok 300 rows"));
    EXPECT_EQ(root_.readFile(u("C:\\SVG\\ELEVES2000.MDB")), root_.readFile(u("C:\\E\\ELEVES2000.MDB")));
    EXPECT_EQ(QDir(root_.native(u("C:\\SVG"))).entryList(QDir::Files | QDir::Hidden), QStringList{"ELEVES2000.MDB"});
}

TEST_F(CopieDeFichier, ADatabaseWithAWriteAheadLogIsCopiedWhole)
{
    sqlite3* h = base(u("C:\\D\\W.MDB"), 50, "WAL");
    exec(h, "PRAGMA wal_autocheckpoint = 0");
    exec(h, "DELETE FROM t WHERE id > 20");
    // The rows are in the log, not yet in the file, while the writer keeps the database open.
    db::copyDataFile(u("C:\\D\\W.MDB"), CheminEssai(u("C:\\SVG\\W.MDB")));
    sqlite3_close(h);
    EXPECT_EQ(etat(u("C:\\SVG\\W.MDB")), u("ok 20 rows"));
}

TEST_F(CopieDeFichier, OnAFullDiskTheTargetStaysAsItWas)
{
    sqlite3_close(base(u("C:\\D\\ELEVES2000.MDB"), 100));
    root_.writeFile(u("C:\\SVG\\ELEVES2000.MDB"), "ancienne");
    for (const FullDisk kind : {FullDisk::FileSizeLimit, FullDisk::FolderLimit}) {
        SCOPED_TRACE(nameOf(kind));
        {
            DiskFull plein(kind, u("C:\\SVG\\"), 4096);
            EXPECT_EQ(errorOf([] { db::copyDataFile(u("C:\\D\\ELEVES2000.MDB"), CheminEssai(u("C:\\SVG\\ELEVES2000.MDB"))); }), 61);
        }
        EXPECT_EQ(filesUnder(root_.native(u("C:\\SVG"))), (QMap<QString, QByteArray>{{"ELEVES2000.MDB", "ancienne"}}));
    }
}

// A writer that keeps its database locked past the reader's wait: the copy is refused in the
// words of a copy, not of an update, and the target is left as it was.
TEST_F(CopieDeFichier, ADatabaseKeptLockedByAWriterIsRefusedAsACopy)
{
    sqlite3* h = base(u("C:\\D\\ELEVES2000.MDB"), 10);
    root_.writeFile(u("C:\\SVG\\ELEVES2000.MDB"), "ancienne");
    exec(h, "BEGIN EXCLUSIVE");
    exec(h, "DELETE FROM t");
    QString texte;
    try {
        db::copyDataFile(u("C:\\D\\ELEVES2000.MDB"), CheminEssai(u("C:\\SVG\\ELEVES2000.MDB")));
        ADD_FAILURE() << "copied under a writer's lock";
    } catch (const plat::Error& e) {
        EXPECT_EQ(e.number(), 3260);
        texte = e.description();
    }
    exec(h, "ROLLBACK");
    sqlite3_close(h);
    EXPECT_EQ(texte, u("Copie impossible : un autre programme est en train d'écrire dans ce fichier et le garde "
                       "verrouillé."));
    EXPECT_EQ(filesUnder(root_.native(u("C:\\SVG"))), (QMap<QString, QByteArray>{{"ELEVES2000.MDB", "ancienne"}}));
}

TEST(FichierRemplace, AWriteIntoADatabaseReplacedUnderItSaysSo)
{
    // Another program puts a restored file in the place of the one open here.
    const struct {
        const char* ecriture;
        std::function<void(db::Database&)> ecrit;
    } cas[] = {
        {"statement", [](db::Database& b) { b.execute(u("UPDATE eleves SET Nom = 'B'")); }},
        {"recordset",
         [](db::Database& b) {
             auto rs = b.openRecordset(u("eleves"));
             rs->AddNew();
             rs->setValue(u("Nom"), u("NOUVEAU"));
             rs->setValue(u("Prénom"), u("b"));
             rs->Update();
         }},
    };
    for (const auto& c : cas) {
        SCOPED_TRACE(c.ecriture);
        TestRoot root;
        QDir().mkpath(root.native(u("C:\\D")));
        QDir().mkpath(root.native(u("C:\\SVG")));
        const auto schema = db::schema::database(u("eleves2000"));
        const auto ouverte = BaseEssai(u("C:\\D\\diruzo2000.mdb"), schema);
        ouverte->execute(u("INSERT INTO eleves (Nom, Prénom) VALUES ('A', 'a')"));
        BaseEssai(u("C:\\SVG\\diruzo2000.mdb"), schema)->close();
        plat::replaceFile(CheminEssai(u("C:\\SVG\\diruzo2000.mdb")), CheminEssai(u("C:\\D\\diruzo2000.mdb")));
        try {
            c.ecrit(*ouverte);
            ADD_FAILURE() << "written into a file no name leads to";
        } catch (const plat::Error& e) {
            EXPECT_EQ(e.number(), 3043);
            EXPECT_EQ(e.description(),
                      u("Le fichier C:\\D\\diruzo2000.mdb a été remplacé par un autre programme (une restauration, par "
                        "exemple) pendant qu'il était ouvert ici : l'enregistrement n'a pas été écrit. Fermez cette "
                        "fenêtre, puis rouvrez-la pour travailler sur le nouveau fichier."));
        }
        // A file that is only read-only keeps its own number.
        ouverte->close();
        QFile::setPermissions(root.native(u("C:\\D\\diruzo2000.mdb")), QFile::ReadOwner);
        EXPECT_EQ(errorOf([] { db::Database::open(u("C:\\D\\diruzo2000.mdb"))->execute(u("DELETE FROM eleves")); }),
                  3027);
    }
}

} // namespace
