// Opening, creating and writing database files: files that are not ours, read-only access,
// statements run directly, transactions, a closed database.
#include "support/baseessai.h"
#include "dbfixture.h"
#include "db/jeterror.h"
#include "platform/folderlock.h"
#include <QDir>
#include <QFile>

using namespace dbtest;

TEST(Database, FilesThatAreNotDatabases)
{
    TestRoot root;
    QByteArray jet("\x00\x01\x00\x00Standard Jet DB\x00", 20);
    jet.append(QByteArray(2048, '\x11'));
    const struct {
        const char* name;
        QByteArray bytes;
        int error;
    } cases[] = {
        {"C:\\JET.MDB", jet, 3343},
        {"C:\\TEXTE.MDB", "Ceci n'est pas une base.\r\n", 3343},
        {"C:\\VIDE.MDB", QByteArray(), 3343},
        {"C:\\ABIME.MDB", QByteArray("SQLite format 3\0", 16) + QByteArray(4080, '\xff'), 3343},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        root.writeFile(u(c.name), c.bytes);
        try {
            db::Database::open(u(c.name));
            ADD_FAILURE() << "opened";
        } catch (const plat::Error& e) {
            EXPECT_EQ(e.number(), c.error);
            EXPECT_FALSE(e.description().isEmpty());
        }
        EXPECT_EQ(root.readFile(u(c.name)), c.bytes); // never changed
    }
    EXPECT_EQ(errorOf([&] { db::Database::open(u("C:\\ABSENT.MDB")); }), 3024);
}

TEST(Database, CreateReplacesAFileWhole)
{
    TestRoot root;
    root.writeFile(u("C:\\DATAS\\BLOCAGEN.MDB"), "ancien contenu");
    auto d = BaseEssai(u("C:\\datas\\blocagen.mdb"), db::schema::database(u("blocagen")));
    EXPECT_EQ(d->tableNames(), (QStringList{u("BLOCNOTES"), u("Agenda")}));
    EXPECT_EQ(QDir(root.native(u("C:\\DATAS"))).entryList(QDir::Files | QDir::Hidden), QStringList{u("BLOCAGEN.MDB")});
    auto stats = BaseEssai(u("C:\\DATAS\\Stats.m~b"), db::schema::database(u("stats")));
    EXPECT_TRUE(stats->tableNames().isEmpty()); // a database without tables is still one
    stats->close();
    EXPECT_NO_THROW(db::Database::open(u("C:\\DATAS\\Stats.m~b")));
    EXPECT_EQ(errorOf([&] { BaseEssai(u("C:\\NULLE\\PART\\X.MDB"), db::schema::database(u("stats"))); }), 3044);
}

// A database is made only through a path whose lock still stands: once the folder's whole lock
// is let go, nothing is made, not even the hidden file it is built in.
TEST(Database, CreateThroughAPathWhoseLockIsGoneMakesNothing)
{
    TestRoot root;
    root.writeFile(u("C:\\DATAS\\LISEZ.TXT"), "x");
    plat::FolderLock dossier(u("C:\\DATAS\\"));
    ASSERT_EQ(dossier.lock(plat::FolderLock::Mode::Exclusive), plat::FolderLock::Result::Taken);
    const plat::WritePath tenu = dossier.file(u("blocagen.mdb"));
    db::Database::create(tenu, db::schema::database(u("blocagen")))->close();
    EXPECT_NO_THROW(db::Database::open(u("C:\\DATAS\\blocagen.mdb"))->close());
    const plat::WritePath perime = dossier.file(u("stats.mdb"));
    ASSERT_EQ(dossier.lock(plat::FolderLock::Mode::Shared), plat::FolderLock::Result::Taken);
    // A write through a lock let go is a fault of the program: the lock checks' own refusal.
    EXPECT_THROW(db::Database::create(perime, db::schema::database(u("stats"))), plat::LockRefusal);
    const QStringList restent = QDir(root.native(u("C:\\DATAS"))).entryList(QDir::Files | QDir::Hidden);
    EXPECT_FALSE(restent.contains(u("stats.mdb"), Qt::CaseInsensitive));
    EXPECT_TRUE(restent.filter(u("stats"), Qt::CaseInsensitive).isEmpty()) << restent.join(QLatin1Char(' ')).toStdString();
}

TEST(Database, ReadOnlyDatabaseOrFile)
{
    TestRoot root;
    pupilsDatabase()->close();
    auto writes = [](db::Database& d) {
        QList<int> errors;
        errors << errorOf([&] { d.openRecordset(u("eleves"))->AddNew(); });
        errors << errorOf([&] { d.openRecordset(u("eleves"))->Edit(); });
        errors << errorOf([&] { d.openRecordset(u("eleves"))->Delete(); });
        errors << errorOf([&] { d.execute(u("update eleves set Sélection = 0")); });
        return errors;
    };
    const QList<int> refused{3027, 3027, 3027, 3027};
    auto ro = db::Database::open(u("C:\\eleves2000.mdb"), true);
    EXPECT_TRUE(ro->isReadOnly());
    EXPECT_EQ(writes(*ro), refused);
    EXPECT_EQ(walk(*ro->openRecordset(u("eleves"))).size(), 6); // reading is fine
    ro->close();

    // The read-only attribute holds even for a user whom permissions do not bind (root).
    QFile::setPermissions(root.native(u("C:\\eleves2000.mdb")), QFile::ReadOwner);
    auto file = db::Database::open(u("C:\\eleves2000.mdb"));
    EXPECT_TRUE(file->isReadOnly());
    EXPECT_EQ(writes(*file), refused);
    file->close();
    QFile::setPermissions(root.native(u("C:\\eleves2000.mdb")), QFile::ReadOwner | QFile::WriteOwner);
}

TEST(Database, StatementsRunDirectly)
{
    TestRoot root;
    auto d = pupilsDatabase();
    EXPECT_EQ(d->execute(u("UPDATE eleves SET Sélection = 1 WHERE Sélection = 0 AND Classe = ?"), {u("cp")}), 1);
    EXPECT_EQ(d->execute(u("update eleves set inscript = '01/09/2020', Cantine = True where Prénom = \"jean\"")), 1);
    auto jean = d->openRecordset(u("select * from eleves where Prénom = 'jean'"));
    EXPECT_EQ(jean->value(u("inscript")), QVariant(QDate(2020, 9, 1)));
    EXPECT_EQ(jean->value(u("Cantine")), QVariant(-1));
    EXPECT_EQ(d->execute(u("insert into eleves (Nom, Prénom, Naissance) values ('NEUF', 'Léa', #12/31/2019#)")), 1);
    EXPECT_EQ(d->openRecordset(u("select * from eleves where Naissance = #12/31/2019#"))->value(u("Prénom")), QVariant(u("Léa")));
    EXPECT_EQ(d->execute(u("DELETE * FROM eleves WHERE Sélection = 2")), 1);
    EXPECT_EQ(errorOf([&] { d->execute(u("insert into eleves (Nom, Prénom) values ('NEUF', 'LÉA')")); }), 3022);
    EXPECT_EQ(errorOf([&] { d->execute(u("update eleves set Code_Postal = '123456'")); }), 3163);
    EXPECT_EQ(errorOf([&] { d->execute(u("update eleves set Nom = Null")); }), 3058);
    EXPECT_EQ(errorOf([&] { d->execute(u("select * from eleves")); }), 3065);

    d->execute(u("CREATE TABLE Essai (Code TEXT(4) NOT NULL, Montant CURRENCY, Fait YESNO, CONSTRAINT PrimaryKey PRIMARY KEY (Code))"));
    auto essai = d->openTable(u("essai"), u("PrimaryKey"));
    essai->AddNew();
    essai->setValue(u("code"), u("B"));
    essai->Update();
    essai->AddNew();
    essai->setValue(u("code"), u("a"));
    essai->Update();
    EXPECT_EQ(walk(*essai, u("Code")), (QStringList{u("a"), u("B")}));
    essai->MoveFirst();
    EXPECT_EQ(essai->value(u("Fait")), QVariant(0));
    EXPECT_EQ(essai->value(u("Montant")), QVariant(qint64(0)));

    // A counter numbers the rows as they are added, whichever way.
    d->execute(u("create table Compteur (Num COUNTER, Libellé TEXT(20))"));
    d->execute(u("insert into Compteur (Libellé) values ('un')"));
    auto c = d->openRecordset(u("Compteur"));
    c->AddNew();
    c->setValue(u("Libellé"), u("deux"));
    EXPECT_EQ(errorOf([&] { c->setValue(u("Num"), 9); }), 3164);
    c->Update();
    EXPECT_EQ(walk(*c, u("Num")), (QStringList{u("1"), u("2")}));
}

// Whether a table holds a row, as the start asks it: by name without case, rows added and taken
// away by SQL or a recordset, an unknown table and a closed database refused.
TEST(Database, WhetherATableHoldsARow)
{
    TestRoot root;
    auto d = pupilsDatabase();
    EXPECT_TRUE(d->hasRows(u("ELEVES")));
    d->execute(u("DELETE * FROM eleves"));
    EXPECT_FALSE(d->hasRows(u("eleves")));
    d->execute(u("create table Vide (Code TEXT(4))"));
    EXPECT_FALSE(d->hasRows(u("vide")));
    auto r = d->openRecordset(u("Vide"));
    r->AddNew();
    r->setValue(u("Code"), u("A"));
    r->Update();
    EXPECT_TRUE(d->hasRows(u("Vide")));
    EXPECT_EQ(errorOf([&] { d->hasRows(u("Absente")); }), 3078);
    d->close();
    EXPECT_EQ(errorOf([&] { d->hasRows(u("Vide")); }), 3420);
}

TEST(Database, TransactionsAndClosing)
{
    TestRoot root;
    auto d = pupilsDatabase();
    d->BeginTrans();
    d->execute(u("delete from eleves"));
    d->Rollback();
    EXPECT_EQ(d->openRecordset(u("eleves"))->RecordCount(), 6);
    d->BeginTrans();
    auto rs = d->openRecordset(u("eleves"));
    while (!rs->isEOF()) {
        rs->Edit();
        rs->setValue(u("Sélection"), 1);
        rs->Update();
        rs->MoveNext();
    }
    d->CommitTrans();
    EXPECT_EQ(d->openRecordset(u("select * from eleves where Sélection = 1"))->RecordCount(), 6);
    EXPECT_EQ(errorOf([&] { d->CommitTrans(); }), 3034);

    d->close();
    EXPECT_FALSE(d->isOpen());
    EXPECT_EQ(errorOf([&] { rs->MoveFirst(); }), 3420);
    EXPECT_EQ(errorOf([&] { d->openRecordset(u("eleves")); }), 3420);
    rs->Close();
    EXPECT_EQ(errorOf([&] { rs->value(0); }), 3420);
}

// A file that opens but whose index pages are damaged: the write that meets them is refused as
// 3343, naming the file as damaged with what to do, and writes nothing.
TEST(Database, AWriteThatMeetsADamagedPageNamesTheFileAsDamaged)
{
    TestRoot root;
    pupilsDatabase()->close();
    const QString native = nativeOf(u("C:\\eleves2000.mdb"));
    int pageSize = 0;
    QList<int> indexPages;
    {
        sqlite3* raw = nullptr;
        ASSERT_EQ(sqlite3_open_v2(native.toUtf8().constData(), &raw, SQLITE_OPEN_READONLY, nullptr), SQLITE_OK);
        sqlite3_stmt* st = nullptr;
        sqlite3_prepare_v2(raw, "PRAGMA page_size", -1, &st, nullptr);
        if (sqlite3_step(st) == SQLITE_ROW)
            pageSize = sqlite3_column_int(st, 0);
        sqlite3_finalize(st);
        sqlite3_prepare_v2(raw, "SELECT rootpage FROM sqlite_master WHERE type = 'index' AND tbl_name = 'eleves'",
                           -1, &st, nullptr);
        while (sqlite3_step(st) == SQLITE_ROW)
            indexPages << sqlite3_column_int(st, 0);
        sqlite3_finalize(st);
        sqlite3_close(raw);
    }
    ASSERT_GT(pageSize, 0);
    ASSERT_FALSE(indexPages.isEmpty());
    QFile f(native);
    ASSERT_TRUE(f.open(QIODevice::ReadWrite));
    for (int page : indexPages) {
        f.seek(qint64(page - 1) * pageSize);
        f.write(QByteArray(pageSize, '\xff'));
    }
    f.close();
    const QByteArray abime = root.readFile(u("C:\\eleves2000.mdb"));

    try {
        auto d = db::Database::open(u("C:\\eleves2000.mdb"));
        d->execute(u("insert into eleves (Nom, Prénom) values ('NEUF', 'Léa')"));
        ADD_FAILURE() << "written";
    } catch (const plat::Error& e) {
        EXPECT_EQ(e.number(), 3343);
        EXPECT_TRUE(e.description().contains(u("C:\\eleves2000.mdb est endommagé"))) << qPrintable(e.description());
        EXPECT_TRUE(e.description().contains(u("dernière sauvegarde"))) << qPrintable(e.description());
    }
    EXPECT_EQ(root.readFile(u("C:\\eleves2000.mdb")), abime);
}

// A number is said in one way: the database layer's own texts are for the numbers the
// platform's table lacks, and every one of them has its text.
TEST(Database, EveryErrorNumberHasOneText)
{
    const QList<int> own = db::detail::ownNumbers();
    EXPECT_FALSE(own.isEmpty());
    for (const int n : own) {
        SCOPED_TRACE(n);
        EXPECT_EQ(plat::errorText(n), QString()) << "also in the platform's table";
        EXPECT_FALSE(db::detail::jetText(n).isEmpty());
    }
}
