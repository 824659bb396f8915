// Dynasets and table-type recordsets as the modules use them: moves, edits, deletions during a
// walk, a second connection on the same file, values of every type, Jet's errors.
#include "db/freshness.h"
#include "dbfixture.h"
#include "platform/drivemap.h"
#include "support/baseessai.h"
#include "support/otherconnection.h"
#include "support/testclock.h"
#include <QFile>
#include <functional>
#include <sqlite3.h>

using namespace dbtest;

namespace {

// 300 pupils NOM000 to NOM299 (first name Pn, order n, town Vn), enough for long walks.
std::shared_ptr<db::Database> numberedPupils()
{
    auto d = BaseEssai(u("C:\\eleves2000.mdb"), db::schema::database(u("eleves2000")));
    d->BeginTrans();
    auto add = d->openRecordset(u("eleves"));
    for (int i = 0; i < 300; ++i) {
        add->AddNew();
        add->setValue(u("Nom"), QStringLiteral("NOM%1").arg(i, 3, 10, QLatin1Char('0')));
        add->setValue(u("Prénom"), QStringLiteral("P%1").arg(i));
        add->setValue(u("Ordre"), QString::number(i));
        add->setValue(u("Ville"), QStringLiteral("V%1").arg(i));
        add->Update();
    }
    d->CommitTrans();
    return d;
}

} // namespace

TEST(Recordset, MovesFollowDao)
{
    TestRoot root;
    auto d = pupilsDatabase();
    auto empty = d->openRecordset(u("select * from eleves where Nom = 'PERSONNE'"));
    EXPECT_TRUE(empty->isBOF());
    EXPECT_TRUE(empty->isEOF());
    EXPECT_EQ(empty->RecordCount(), 0);
    EXPECT_EQ(errorOf([&] { empty->MoveFirst(); }), 3021);
    EXPECT_EQ(errorOf([&] { empty->MoveLast(); }), 3021);
    EXPECT_EQ(errorOf([&] { empty->MoveNext(); }), 3021);
    EXPECT_EQ(errorOf([&] { empty->value(u("Nom")); }), 3021);
    EXPECT_EQ(errorOf([&] { empty->Edit(); }), 3021);

    auto rs = rollView(*d);
    EXPECT_EQ(rs->RecordCount(), 5);
    EXPECT_EQ(rs->value(u("Prénom")).toString(), u("Eliott")); // the first row is current at open
    rs->MovePrevious();
    EXPECT_TRUE(rs->isBOF());
    EXPECT_FALSE(rs->isEOF());
    EXPECT_EQ(rs->AbsolutePosition(), -1);
    EXPECT_EQ(errorOf([&] { rs->value(0); }), 3021);
    EXPECT_EQ(errorOf([&] { rs->MovePrevious(); }), 3021);
    rs->MoveNext();
    EXPECT_EQ(rs->value(u("Prénom")).toString(), u("Eliott"));
    rs->MoveLast();
    EXPECT_EQ(rs->value(u("Prénom")).toString(), u("Zoé"));
    EXPECT_EQ(rs->AbsolutePosition(), 4);
    rs->MoveNext();
    EXPECT_TRUE(rs->isEOF());
    EXPECT_EQ(errorOf([&] { rs->MoveNext(); }), 3021);
    rs->MovePrevious();
    EXPECT_EQ(rs->value(u("Prénom")).toString(), u("Zoé"));
    rs->setAbsolutePosition(1);
    const qint64 mark = rs->bookmark();
    rs->MoveFirst();
    rs->setBookmark(mark);
    EXPECT_EQ(rs->value(u("Prénom")).toString(), u("Élodie"));
    EXPECT_EQ(errorOf([&] { rs->setBookmark(9999); }), 3159);
    EXPECT_EQ(errorOf([&] { rs->setAbsolutePosition(5); }), 3001);
}

TEST(Recordset, ValuesOfEveryType)
{
    TestRoot root;
    auto d = pupilsDatabase();
    auto rs = d->openRecordset(u("select * from eleves where Prénom = 'Marie'"));
    EXPECT_EQ(rs->value(u("Naissance")), QVariant(QDate(2019, 3, 12)));
    EXPECT_EQ(rs->value(u("Cantine")), QVariant(-1));
    EXPECT_EQ(rs->value(u("GarderieM")), QVariant(0)); // a new row's Yes/No is No
    EXPECT_EQ(rs->value(u("département")), QVariant(0));
    EXPECT_FALSE(rs->value(u("inscript")).isValid()); // Null
    EXPECT_FALSE(rs->value(u("Scolarité")).isValid());
    rs->Edit();
    rs->setValue(u("inscript"), QDateTime(QDate(2020, 9, 1), QTime(8, 30, 0)));
    rs->setValue(u("reel1"), u("12,5"));
    rs->setValue(u("Retard_scol"), 1); // any non-zero is Yes
    rs->setValue(u("Scolarité"), u("PS\r\nMS"));
    rs->setValue(u("date01"), u("3/4/2021"));
    rs->setValue(u("Observ"), QString()); // an empty text, not Null
    const QString zero = QString::fromUtf16(u"Sain\0t-Lô", 9); // a zero inside is part of the text
    rs->setValue(u("Lieu"), zero);
    rs->Update();
    EXPECT_EQ(rs->value(u("inscript")), QVariant(QDateTime(QDate(2020, 9, 1), QTime(8, 30, 0))));
    EXPECT_EQ(rs->value(u("reel1")), QVariant(12.5));
    EXPECT_EQ(rs->value(u("Retard_scol")), QVariant(-1));
    EXPECT_EQ(rs->value(u("Scolarité")), QVariant(u("PS\r\nMS")));
    EXPECT_EQ(rs->value(u("date01")), QVariant(QDate(2021, 4, 3))); // typed the French way
    EXPECT_EQ(rs->value(u("Observ")), QVariant(QString(u(""))));
    EXPECT_EQ(rs->value(u("Lieu")), QVariant(zero));

    // Conversions refused when assigned, leaving the field as it was.
    rs->Edit();
    const struct {
        const char* field;
        QVariant value;
        int error;
    } bad[] = {
        {"Sélection", u("abc"), 3421},
        {"Sélection", 40000, 3349},
        {"Naissance", u("32/13/2020"), 3421},
        {"Naissance", u(""), 3421},
        {"Cantine", u("peut-être"), 3421},
        {"Code_Postal", u("790001"), 3163},
        {"Nom", QString(31, QLatin1Char('X')), 3163},
    };
    for (const auto& b : bad) {
        SCOPED_TRACE(b.field);
        const QVariant before = rs->value(u(b.field));
        EXPECT_EQ(errorOf([&] { rs->setValue(u(b.field), b.value); }), b.error);
        EXPECT_EQ(rs->value(u(b.field)), before);
    }
    rs->setValue(u("Nom"), QString(30, QLatin1Char('X'))); // exactly the width
    rs->CancelUpdate();
    EXPECT_EQ(errorOf([&] { rs->setValue(u("Nom"), u("A")); }), 3020);
    EXPECT_EQ(errorOf([&] { rs->Update(); }), 3020);
    EXPECT_EQ(errorOf([&] { rs->CancelUpdate(); }), 3020);

    // Currency in ten-thousandths, both ways.
    auto inv = BaseEssai(u("C:\\INVENTA2.MDB"), db::schema::database(u("inventa2")));
    auto items = inv->openRecordset(u("INVENTAI"));
    items->AddNew();
    items->setValue(u("Valeur"), qint64(125000));
    items->Update();
    items->AddNew();
    items->setValue(u("Valeur"), u("19,99"));
    items->Update();
    items->MoveFirst();
    EXPECT_EQ(items->value(u("Valeur")), QVariant(qint64(125000)));
    items->MoveNext();
    EXPECT_EQ(items->value(u("Valeur")), QVariant(qint64(199900)));
}

// Numbers another program stored that the field's integer cannot hold give the end they passed,
// never a conversion out of range.
TEST(Recordset, NumbersPastTheFieldsRangeGiveItsEnd)
{
    TestRoot root;
    BaseEssai(u("C:\\INVENTA2.MDB"), db::schema::database(u("inventa2")))->close();
    const struct {
        const char* stored;
        QVariant numinv;
        QVariant valeur;
    } cas[] = {
        {"1e300", std::numeric_limits<int>::max(), std::numeric_limits<qint64>::max()},
        {"-1e300", std::numeric_limits<int>::min(), std::numeric_limits<qint64>::min()},
        {"'9e99'", std::numeric_limits<int>::max(), std::numeric_limits<qint64>::max()},
        {"2147483647.5", std::numeric_limits<int>::max(), qint64(21474836475000)},
        {"-3.7", -3, qint64(-37000)},
    };
    for (const auto& c : cas) {
        const QByteArray sql = QByteArray("insert into INVENTAI (numinv, Valeur) values (") + c.stored + ", " + c.stored
            + ")";
        otherProgramWrites(u("C:\\INVENTA2.MDB"), sql.constData());
    }
    auto d = db::Database::open(u("C:\\INVENTA2.MDB"), true);
    for (const char* source : {"INVENTAI", "select numinv, Valeur from INVENTAI"}) {
        auto rs = d->openRecordset(u(source));
        for (const auto& c : cas) {
            SCOPED_TRACE(c.stored);
            ASSERT_FALSE(rs->isEOF());
            EXPECT_EQ(rs->value(u("numinv")), c.numinv);
            EXPECT_EQ(rs->value(u("Valeur")), c.valeur);
            rs->MoveNext();
        }
    }
}

// Amounts are exact to both ends of the Currency range, given as a count or as a text. An
// ordinary amount is still a REAL amount in the file, so that SQL sums, compares and sorts it as
// before; a larger one keeps its sign and order there too.
TEST(Recordset, CurrencyExactToBothEndsOfItsRange)
{
    TestRoot root;
    auto d = BaseEssai(u("C:\\INVENTA2.MDB"), db::schema::database(u("inventa2")));
    constexpr qint64 bas = std::numeric_limits<qint64>::min(), haut = std::numeric_limits<qint64>::max();
    constexpr qint64 limite = qint64(1) << 50; // the largest count still kept as a REAL amount
    const struct {
        QVariant ecrit;
        qint64 lu;
        const char* stocke; // SQLite's type of the stored value
    } cas[] = {
        {bas, bas, "integer"},
        {u("-922337203685477,5808"), bas, "integer"},
        {bas + 1, bas + 1, "integer"},
        {-limite - 1, -limite - 1, "integer"},
        {-limite, -limite, "real"},
        {u("-12,5"), -125000, "real"},
        {-3, -30000, "integer"},
        {u("-0,0001"), -1, "real"},
        {qint64(0), 0, "integer"},
        {u("0,00005"), 0, "integer"}, // half to even
        {u("0,00015"), 2, "real"},
        {2.5, 25000, "real"},
        {u("19.99"), 199900, "real"},
        {u("1e3"), 10000000, "integer"},
        {limite, limite, "real"},
        {limite + 1, limite + 1, "integer"},
        {haut - 1, haut - 1, "integer"},
        {u(" 922337203685477,5807 "), haut, "integer"},
        {haut, haut, "integer"},
    };
    auto rs = d->openRecordset(u("INVENTAI"));
    for (size_t i = 0; i < std::size(cas); ++i) {
        rs->AddNew();
        rs->setValue(u("numinv"), int(i));
        rs->setValue(u("Valeur"), cas[i].ecrit);
        rs->Update();
    }
    const struct {
        QVariant value;
        int error;
    } refuses[] = {
        {u("922337203685477,5808"), 3349},  {u("-922337203685477,5809"), 3349}, {u("99999999999999999999,1"), 3349},
        {u("1e15"), 3349},                  {1e15, 3349},                      {u("12 euros"), 3421},
    };
    rs->AddNew();
    for (const auto& r : refuses)
        EXPECT_EQ(errorOf([&] { rs->setValue(u("Valeur"), r.value); }), r.error) << qPrintable(r.value.toString());
    rs->CancelUpdate();
    d->close();

    d = db::Database::open(u("C:\\INVENTA2.MDB"));
    rs = d->openRecordset(u("select numinv, Valeur from INVENTAI order by Valeur, numinv"));
    for (size_t i = 0; i < std::size(cas); ++i, rs->MoveNext()) {
        ASSERT_FALSE(rs->isEOF());
        EXPECT_EQ(rs->value(u("numinv")), int(i)) << "rang de " << cas[i].lu;
        EXPECT_EQ(rs->value(u("Valeur")), QVariant(cas[i].lu)) << i;
    }
    auto somme = d->openRecordset(u("select sum(Valeur) as s, count(*) as n from INVENTAI where Valeur > 1 and Valeur < 100"));
    EXPECT_DOUBLE_EQ(somme->value(u("s")).toDouble(), 2.5 + 19.99);
    EXPECT_EQ(somme->value(u("n")).toInt(), 2);
    d->close();

    sqlite3* brut = nullptr;
    ASSERT_EQ(sqlite3_open(plat::DriveMap::instance().resolve(u("C:\\INVENTA2.MDB")).toUtf8().constData(), &brut), SQLITE_OK);
    sqlite3_stmt* st = nullptr;
    ASSERT_EQ(sqlite3_prepare_v2(brut, "select typeof(Valeur) from INVENTAI order by numinv", -1, &st, nullptr), SQLITE_OK);
    for (const auto& c : cas) {
        ASSERT_EQ(sqlite3_step(st), SQLITE_ROW);
        EXPECT_STREQ(reinterpret_cast<const char*>(sqlite3_column_text(st, 0)), c.stocke) << c.lu;
    }
    sqlite3_finalize(st);
    sqlite3_close(brut);
}

TEST(Recordset, CollationOfTexts)
{
    TestRoot root;
    auto d = pupilsDatabase();
    auto rs = d->openRecordset(u("eleves"));
    auto add = [&](const char* nom, const char* prenom) {
        return errorOf([&] {
            rs->AddNew();
            rs->setValue(u("Nom"), u(nom));
            rs->setValue(u("Prénom"), u(prenom));
            rs->Update();
        });
    };
    EXPECT_EQ(add("DUPONT", "MARIE"), 3022); // Marie is there: case does not count
    EXPECT_EQ(rs->editMode(), db::EditMode::AddNew); // the new row stays pending, as DAO leaves it
    rs->CancelUpdate();
    EXPECT_EQ(add("DUPONT", "Marié"), 0); // accents do
    EXPECT_EQ(add("X", "e"), 0);
    EXPECT_EQ(add("X", "é"), 0);
    EXPECT_EQ(add("X", "E"), 3022);
    rs->CancelUpdate();
    auto e = d->openRecordset(u("select * from eleves where Prénom = 'E'"));
    EXPECT_EQ(walk(*e), QStringList{u("e")});
    auto sorted = d->openRecordset(u("select * from eleves where Prénom like 'E*' or Prénom like 'É*' order by Prénom"));
    EXPECT_EQ(walk(*sorted), (QStringList{u("e"), u("é"), u("Eliott"), u("Élodie"), u("Emma")}));
}

// A text's length is counted in UTF-16 units everywhere: by the value check of a field assigned
// and by the size check of its column, which an SQL statement meets alone. A character outside
// the Basic Multilingual Plane is two units; a zero inside a text counts.
TEST(Recordset, TheTablesSizeCheckCountsAsTheValueCheck)
{
    TestRoot root;
    auto d = BaseEssai(u("C:\\eleves2000.mdb"), db::schema::database(u("eleves2000")));
    const QString clef = u("𝄞");
    const struct {
        QString nom; // a field of 30
        bool tient;
    } cas[] = {
        {clef.repeated(15), true},
        {u("👍🏽").repeated(7) + u("éé"), true},
        {QString(29, u'X') + u("é"), true},
        {QString::fromUtf16(u"A\0B", 3) + QString(27, u'X'), true},
        {clef.repeated(15) + u("a"), false},
        {clef.repeated(16), false},
        {QString(31, u'X'), false},
        {QString::fromUtf16(u"A\0B", 3) + QString(28, u'X'), false},
    };
    int prenom = 0;
    for (const auto& c : cas) {
        SCOPED_TRACE(c.nom.toStdString());
        const auto ajoute = [&] {
            d->execute(u("insert into eleves (Nom, Prénom) values (?, ?)"), {c.nom, QString::number(++prenom)});
        };
        EXPECT_EQ(errorOf(ajoute), c.tient ? 0 : 3163);
        auto rs = d->openRecordset(u("eleves"));
        rs->AddNew();
        EXPECT_EQ(errorOf([&] { rs->setValue(u("Nom"), c.nom); }), c.tient ? 0 : 3163);
        rs->CancelUpdate();
    }
    auto rs = d->openRecordset(u("select Nom, Len(Nom) as n from eleves order by Prénom"));
    for (const auto& c : cas) {
        if (!c.tient)
            continue;
        ASSERT_FALSE(rs->isEOF());
        EXPECT_EQ(rs->value(u("Nom")), c.nom);
        EXPECT_EQ(rs->value(u("n")).toInt(), 30);
        rs->MoveNext();
    }
    EXPECT_TRUE(rs->isEOF());
}

TEST(Recordset, KeysAndRequiredFields)
{
    TestRoot root;
    auto d = pupilsDatabase();
    auto rs = d->openRecordset(u("eleves"));
    const int before = rs->RecordCount();
    const struct {
        const char* nom;
        QVariant prenom;
        int error;
    } cases[] = {
        {"NOUVEAU", QVariant(), 3058},   // Null in the key
        {"NOUVEAU", u(""), 3058},        // an empty key is a missing one
        {"DUPONT", u("Marie"), 3022},
        {"NOUVEAU", u("Paul"), 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.error);
        rs->AddNew();
        rs->setValue(u("Nom"), u(c.nom));
        rs->setValue(u("Prénom"), c.prenom);
        EXPECT_EQ(errorOf([&] { rs->Update(); }), c.error);
        if (c.error)
            rs->CancelUpdate();
    }
    EXPECT_EQ(rs->RecordCount(), before + 1);
    EXPECT_EQ(d->openRecordset(u("eleves"))->RecordCount(), before + 1);
}

TEST(Recordset, AddedRowJoinsTheEndAndTheCurrentRowStays)
{
    TestRoot root;
    auto d = pupilsDatabase();
    auto rs = rollView(*d);
    rs->MoveNext(); // Élodie
    rs->AddNew();
    rs->setValue(u("Nom"), u("AAA"));
    rs->setValue(u("Prénom"), u("Anne"));
    rs->setValue(u("Sélection"), 2); // does not match the query: it joins all the same
    EXPECT_EQ(rs->value(u("Prénom")).toString(), u("Anne")); // the pending row is read while adding
    rs->Update();
    EXPECT_EQ(rs->value(u("Prénom")).toString(), u("Élodie"));
    EXPECT_EQ(rs->RecordCount(), 6);
    rs->setBookmark(rs->lastModified());
    EXPECT_EQ(rs->value(u("Prénom")).toString(), u("Anne"));
    EXPECT_EQ(rs->AbsolutePosition(), 5);
    EXPECT_EQ(walk(*rs), (QStringList{u("Eliott"), u("Élodie"), u("Marie"), u("jean"), u("Zoé"), u("Anne")}));
    // Opened again, the query decides.
    EXPECT_EQ(walk(*rollView(*d)), (QStringList{u("Eliott"), u("Élodie"), u("Marie"), u("jean"), u("Zoé")}));

    // A change that takes a row out of the query leaves it where it is until the next open.
    rs->MoveFirst();
    rs->Edit();
    rs->setValue(u("Sélection"), 2);
    rs->setValue(u("Nom"), u("ZZZ"));
    rs->Update();
    EXPECT_EQ(rs->value(u("Nom")).toString(), u("ZZZ"));
    EXPECT_EQ(walk(*rs).first(), u("Eliott"));
    EXPECT_EQ(walk(*rollView(*d)).first(), u("Élodie"));
}

TEST(Recordset, WalkDeletingEveryRowItPasses)
{
    TestRoot root;
    auto d = pupilsDatabase();
    auto rs = rollView(*d);
    int deleted = 0;
    while (!rs->isEOF()) {
        rs->Delete();
        ++deleted;
        EXPECT_EQ(errorOf([&] { rs->value(u("Nom")); }), 3021);
        EXPECT_FALSE(rs->isEOF()); // not before the next move
        rs->MoveNext();
    }
    EXPECT_EQ(deleted, 5);
    EXPECT_EQ(rs->RecordCount(), 0);
    EXPECT_EQ(walk(*d->openRecordset(u("eleves"))), QStringList{u("Emma")});

    // Moving back after a deletion lands on the row before it.
    auto all = d->openRecordset(u("eleves"));
    EXPECT_EQ(errorOf([&] { all->Delete(); }), 0);
    EXPECT_EQ(errorOf([&] { all->Delete(); }), 3167);
    EXPECT_EQ(errorOf([&] { all->MovePrevious(); }), 0);
    EXPECT_TRUE(all->isBOF());
}

TEST(Recordset, TwoConnectionsOnOneFile)
{
    TestRoot root;
    auto form = pupilsDatabase();
    auto rebuild = db::Database::open(u("C:\\ELEVES2000.MDB")); // the name in another case
    auto view = rollView(*form);                                // Eliott, Élodie, Marie, jean, Zoé

    // The rebuild walks the table and writes while the form's recordset is open.
    auto all = rebuild->openRecordset(u("select * from eleves order by eleves.Nom, eleves.Prénom"));
    while (!all->isEOF()) {
        const QString prenom = all->value(u("Prénom")).toString();
        if (prenom == u("Élodie")) {
            all->Delete();
        } else if (all->value(u("Sélection")).toInt() == 0) {
            all->Edit();
            all->setValue(u("Sélection"), 1);
            all->Update();
        }
        all->MoveNext();
    }
    auto add = rebuild->openRecordset(u("eleves"));
    add->AddNew();
    add->setValue(u("Nom"), u("AAA"));
    add->setValue(u("Prénom"), u("Anne"));
    add->Update();

    // The form's rows were fixed at open: the deleted one is passed over, the new one is not
    // there, and each row shows what is stored when it becomes current.
    EXPECT_EQ(view->value(u("Sélection")).toInt(), 0); // read before the rebuild wrote it
    QStringList seen;
    view->MoveFirst();
    while (!view->isEOF()) {
        seen << view->value(u("Prénom")).toString() + u(":") + view->value(u("Sélection")).toString();
        view->MoveNext();
    }
    EXPECT_EQ(seen, (QStringList{u("Eliott:1"), u("Marie:1"), u("jean:10"), u("Zoé:11")}));
    view->MoveLast();
    view->MovePrevious();
    EXPECT_EQ(view->value(u("Prénom")).toString(), u("jean"));

    // A row deleted by the other connection once current: editing it fails with 3167.
    view->MoveFirst();
    rebuild->execute(u("delete from eleves where Prénom = 'Eliott'"));
    EXPECT_EQ(errorOf([&] { view->Edit(); }), 3167);
}

TEST(Recordset, LongWalksSeeWhatIsWrittenDuringThem)
{
    TestRoot root;
    auto d = numberedPupils();
    auto other = db::Database::open(u("C:\\eleves2000.mdb"));
    auto rs = d->openRecordset(u("select * from eleves order by Nom"));
    QStringList seen;
    for (int k = 0; !rs->isEOF(); ++k) {
        seen << rs->value(u("Ordre")).toString();
        if (k == 100) { // rows ahead of the walk change meanwhile
            other->execute(u("update eleves set Ordre = 'changé' where Nom = 'NOM150'"));
            other->execute(u("delete from eleves where Nom = 'NOM151'"));
        }
        rs->MoveNext();
    }
    EXPECT_EQ(seen.size(), 299);
    EXPECT_EQ(seen.at(150), u("changé"));
    EXPECT_EQ(seen.at(151), u("152"));
    // Backwards, across what was read ahead.
    QStringList back;
    rs->MoveLast();
    while (!rs->isBOF()) {
        back.prepend(rs->value(u("Ordre")).toString());
        rs->MovePrevious();
    }
    EXPECT_EQ(back, seen);
    rs->setAbsolutePosition(10);
    EXPECT_EQ(rs->value(u("Ordre")).toString(), u("10"));
}

// The rows read at open stand for the file while nobody writes to it, however long after;
// a change another program commits is seen within the moment rows read ahead are good for.
TEST(Recordset, RowsReadAtOpenSeeAnotherProgramsChange)
{
    TestRoot root;
    auto d = numberedPupils();
    TestClock clock;
    auto rs = d->openRecordset(u("select * from eleves order by Nom"));
    const auto later = [&clock] { clock.advance(db::detail::Freshness::Window + 100); };
    later();
    EXPECT_EQ(rs->value(u("Ordre")).toString(), u("0"));
    rs->MoveNext();
    EXPECT_EQ(rs->value(u("Ordre")).toString(), u("1"));
    // Another program: its rows 3 and 201 are NOM002 and NOM200.
    otherProgramWrites(u("C:\\eleves2000.mdb"), "update eleves set Ordre = 'changé' where rowid in (3, 201)");
    later();
    QStringList seen;
    for (rs->MoveNext(); !rs->isEOF(); rs->MoveNext())
        seen << rs->value(u("Ordre")).toString();
    ASSERT_EQ(seen.size(), 298);
    EXPECT_EQ(seen.at(0), u("changé"));
    EXPECT_EQ(seen.at(198), u("changé"));
    EXPECT_EQ(seen.at(1), u("3"));
}

// One current row, one read of the file: another program commits between two field reads of
// a row, and every field read is of the state the row was read in, however it became current
// (with the rows read at open, even after walks that read one field only; read ahead; read
// alone). The commit is seen at the next move onto the row once the moment is past.
TEST(Recordset, AnotherProgramsCommitNeverTearsACurrentRow)
{
    TestRoot root;
    auto d = numberedPupils();
    TestClock clock;
    const auto otherProgram = [](const char* sql) { otherProgramWrites(u("C:\\eleves2000.mdb"), sql); };
    const QString sql = u("select * from eleves where Sélection <> 2 order by Nom");
    otherProgram("update eleves set Vitesse = 'OLD' where rowid = 43");
    // Lists read the name alone on every row.
    for (int k = 0; k < 3; ++k)
        EXPECT_EQ(walk(*d->openRecordset(sql), u("Nom")).size(), 300);
    const struct {
        const char* how;
        std::function<std::unique_ptr<db::Recordset>()> open;
    } cases[] = {
        {"rows read at open", [&] {
             auto rs = d->openRecordset(sql);
             rs->setAbsolutePosition(42);
             return rs;
         }},
        {"rows read ahead", [&] {
             auto rs = d->openRecordset(sql);
             d->execute(u("update eleves set Ordre = Ordre where Nom = 'NOM299'")); // the open's rows stand no more
             for (int k = 0; k < 42; ++k) {
                 rs->value(u("Nom"));
                 rs->MoveNext();
             }
             return rs;
         }},
        {"a row read alone", [&] {
             auto rs = d->openRecordset(u("eleves"));
             rs->setAbsolutePosition(42);
             return rs;
         }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.how);
        auto rs = c.open();
        EXPECT_EQ(rs->value(u("Nom")), QVariant(u("NOM042")));
        otherProgram("update eleves set Ordre = 'NEW', Ville = 'NEW', Vitesse = 'NEW' where rowid = 43");
        EXPECT_EQ(rs->value(u("Ville")), QVariant(u("V42")));
        QString vitesse;
        EXPECT_TRUE(rs->textValue(rs->fieldIndex(u("Vitesse")), vitesse));
        EXPECT_EQ(vitesse, u("OLD"));
        EXPECT_EQ(rs->value(u("Ordre")), QVariant(u("42")));
        clock.advance(db::detail::Freshness::Window + 100);
        rs->MoveNext();
        rs->MovePrevious();
        EXPECT_EQ(rs->value(u("Ville")), QVariant(u("NEW")));
        EXPECT_EQ(rs->value(u("Ordre")), QVariant(u("NEW")));
        otherProgram("update eleves set Ordre = '42', Ville = 'V42', Vitesse = 'OLD' where rowid = 43");
    }
}

TEST(Recordset, WalksReadingFewFieldsStillGiveEveryField)
{
    TestRoot root;
    auto d = numberedPupils();
    auto rs = d->openRecordset(u("select * from eleves order by Nom"));
    // A write through another connection: the walk reads the rows from the file as it goes.
    db::Database::open(u("C:\\eleves2000.mdb"))->execute(u("update eleves set Ville = 'V0' where Nom = 'NOM000'"));
    QStringList seen;
    QStringList expected;
    for (int k = 0; !rs->isEOF(); ++k) {
        QString s = rs->value(u("Nom")).toString();
        if (k % 7 == 3) // now and then
            s += rs->value(u("Prénom")).toString();
        if (k == 150) { // an edit amid the walk
            rs->Edit();
            rs->setValue(u("Ordre"), u("édité"));
            rs->Update();
        }
        if (k >= 140) // from some row on
            s += rs->value(u("Ordre")).toString();
        if (k == 290) // once
            s += rs->value(u("ville")).toString();
        seen << s;
        QString e = QStringLiteral("NOM%1").arg(k, 3, 10, QLatin1Char('0'));
        if (k % 7 == 3)
            e += QStringLiteral("P%1").arg(k);
        if (k >= 140)
            e += k == 150 ? u("édité") : QString::number(k);
        if (k == 290)
            e += QStringLiteral("V%1").arg(k);
        expected << e;
        rs->MoveNext();
    }
    EXPECT_EQ(seen, expected);
    // Every field of the rows a walk stops on, whatever it read before.
    rs->MoveLast();
    rs->MovePrevious();
    EXPECT_EQ(rs->value(u("Ville")).toString(), u("V298"));
    EXPECT_EQ(rs->value(u("Prénom")).toString(), u("P298"));
    rs->setAbsolutePosition(150);
    EXPECT_EQ(rs->value(u("Ordre")).toString(), u("édité"));
    EXPECT_EQ(rs->value(u("Ville")).toString(), u("V150"));
    // Backwards, reading one field, then another at the end.
    QStringList back;
    rs->MoveLast();
    while (!rs->isBOF()) {
        back.prepend(rs->value(u("Nom")).toString());
        rs->MovePrevious();
    }
    EXPECT_EQ(back.size(), 300);
    EXPECT_EQ(back.at(42), u("NOM042"));
    rs->MoveFirst();
    EXPECT_EQ(rs->value(u("Ville")).toString(), u("V0"));
}

// An open after a walk reads the fields the walk read; any other is read with its row.
TEST(Recordset, FieldsLeftOutAtOpenKeepTheirValues)
{
    TestRoot root;
    auto d = numberedPupils();
    const struct {
        const char* field;
        QVariant value;
    } kinds[] = {
        {"Naissance", QDate(2019, 3, 12)},
        {"inscript", QDateTime(QDate(2020, 9, 1), QTime(8, 30, 0))},
        {"Cantine", -1},
        {"département", 79},
        {"reel1", 12.5},
        {"Observ", u("PS\r\nMS é")},
        {"Lieu", u("Saint-Étienne")},
        {"Scolarité", QVariant()},
    };
    {
        auto rs = d->openRecordset(u("eleves"));
        rs->setAbsolutePosition(42);
        rs->Edit();
        for (const auto& k : kinds)
            rs->setValue(u(k.field), k.value);
        rs->Update();
    }
    const QString sql = u("select * from eleves where Sélection <> 2 order by Nom");
    const auto names = [&](db::Recordset& rs) {
        QStringList seen;
        for (rs.MoveFirst(); !rs.isEOF(); rs.MoveNext())
            seen << rs.value(u("Nom")).toString();
        return seen;
    };
    for (int open = 0; open < 3; ++open) // the first opens read every field, the others Nom
        EXPECT_EQ(names(*d->openRecordset(sql)).size(), 300);

    // Each kind read on a row the open left it out of, then the row edited and written.
    auto rs = d->openRecordset(sql);
    rs->setAbsolutePosition(42);
    for (const auto& k : kinds) {
        SCOPED_TRACE(k.field);
        EXPECT_EQ(rs->value(u(k.field)), k.value);
    }
    rs->MoveNext();
    rs->Edit();
    rs->setValue(u("Nom"), u("NOM043 bis"));
    rs->Update();
    rs->MovePrevious();
    rs->Edit();
    rs->setValue(u("Prénom"), u("Pierre"));
    rs->Update();
    auto check = d->openRecordset(u("eleves"));
    check->setAbsolutePosition(42);
    for (const auto& k : kinds) {
        SCOPED_TRACE(k.field);
        EXPECT_EQ(check->value(u(k.field)), k.value);
    }
    EXPECT_EQ(check->value(u("Prénom")), QVariant(u("Pierre")));
    check->MoveNext();
    EXPECT_EQ(check->value(u("Ville")), QVariant(u("V43")));

    // Another job's walk, reading what the open left out on every row.
    auto again = d->openRecordset(sql);
    QStringList towns;
    for (again->MoveFirst(); !again->isEOF(); again->MoveNext())
        towns << again->value(u("Nom")).toString().left(6) + again->value(u("Ville")).toString();
    ASSERT_EQ(towns.size(), 300);
    for (int k = 0; k < 300; ++k)
        EXPECT_EQ(towns[k], QStringLiteral("NOM%1V%2").arg(k, 3, 10, QLatin1Char('0')).arg(k));

    // A write elsewhere while the open's rows are being walked: the walk goes on from the file.
    auto written = d->openRecordset(sql);
    QStringList both;
    for (int k = 0; !written->isEOF(); ++k) {
        if (k == 100)
            db::Database::open(u("C:\\eleves2000.mdb"))->execute(u("update eleves set Ville = 'W' where Nom = 'NOM150'"));
        both << written->value(u("Ville")).toString() + written->value(u("Prénom")).toString();
        written->MoveNext();
    }
    ASSERT_EQ(both.size(), 300);
    EXPECT_EQ(both[99], u("V99P99"));
    EXPECT_EQ(both[150], u("WP150"));
    EXPECT_EQ(both[299], u("V299P299"));

    // A row deleted meanwhile by another connection: its fields are those of the read that
    // made it current; an edit, which reads it afresh, fails as on any deleted row.
    auto last = d->openRecordset(sql);
    last->setAbsolutePosition(7);
    db::Database::open(u("C:\\eleves2000.mdb"))->execute(u("delete from eleves where Nom = 'NOM007'"));
    EXPECT_EQ(last->value(u("Ordre")), QVariant(u("7")));
    EXPECT_EQ(errorOf([&] { last->Edit(); }), 3167);
}

// A text read without a QVariant is the one value() gives, whichever way the row was read.
TEST(Recordset, TextsReadWithoutQVariantAsValueGivesThem)
{
    TestRoot root;
    auto d = numberedPupils();
    {
        auto rs = d->openRecordset(u("eleves"));
        rs->setAbsolutePosition(5);
        rs->Edit();
        rs->setValue(u("Lieu"), u("Saint-Étienne"));
        rs->setValue(u("Observ"), QStringLiteral("PS\r\nMS \u20ac \U0001F600"));
        rs->setValue(u("text3"), QString(u(""))); // empty, not Null
        rs->setValue(u("Naissance"), QDate(2019, 3, 12));
        rs->setValue(u("Cantine"), -1);
        rs->setValue(u("département"), 79);
        rs->setValue(u("reel1"), 12.5);
        rs->Update();
    }
    const char* fields[] = {"Nom", "Lieu", "Observ", "text3", "Naissance", "Cantine", "département", "reel1", "Scolarité"};
    int bytesGiven = 0;
    const auto same = [&](db::Recordset& rs, const char* state) {
        for (const char* f : fields) {
            SCOPED_TRACE(std::string(state) + " " + f);
            const int i = rs.fieldIndex(u(f));
            db::Utf8View bytes;
            const bool hasBytes = rs.textUtf8(i, bytes);
            const QString fromBytes = hasBytes ? QString::fromUtf8(bytes.bytes()) : QString();
            QString text = u("?");
            const bool isText = rs.textValue(i, text);
            const QVariant v = rs.value(i);
            EXPECT_EQ(isText, v.metaType().id() == QMetaType::QString);
            EXPECT_EQ(isText ? text : u("?"), isText ? v.toString() : u("?"));
            if (hasBytes) {
                ++bytesGiven;
                EXPECT_TRUE(isText);
                EXPECT_EQ(fromBytes, v.toString());
            }
        }
    };
    const QString sql = u("select * from eleves order by Nom");
    auto rs = d->openRecordset(sql);
    rs->setAbsolutePosition(5);
    same(*rs, "read at open");
    EXPECT_GT(bytesGiven, 0);
    for (int open = 0; open < 2; ++open) // the next opens read Nom alone
        for (auto w = d->openRecordset(sql); !w->isEOF(); w->MoveNext())
            w->value(u("Nom"));
    auto some = d->openRecordset(sql);
    some->setAbsolutePosition(5);
    same(*some, "left out at open");
    db::Database::open(u("C:\\eleves2000.mdb"))->execute(u("update eleves set Ville = 'V' where Nom = 'NOM000'"));
    some->MoveNext();
    some->MovePrevious();
    same(*some, "read from the file");
    some->Edit();
    some->setValue(u("Lieu"), u("Nîmes"));
    same(*some, "edited");
}

// U+FEFF is a letter like any other at the start of a value, not a byte-order mark to drop:
// every way a stored text is read keeps it, the repeated texts a walk remembers included.
TEST(Recordset, LeadingZeroWidthNoBreakSpaceIsKept)
{
    TestRoot root;
    auto d = numberedPupils();
    const QString bom(QChar(0xFEFF));
    d->execute(u("update eleves set Lieu = 'x' & Ordre, Ville = '") + bom + u("' where Nom < 'NOM250'"));
    d->execute(u("update eleves set Lieu = '") + bom + u("A' & Ordre where Nom < 'NOM003'"));
    const QString sql = u("select Nom, Lieu, Ville, Len(Ville) as n, UCase(Lieu) as l from eleves order by Nom");
    for (auto rs = d->openRecordset(sql); !rs->isEOF(); rs->MoveNext()) {
        const int ordre = rs->value(u("Nom")).toString().mid(3).toInt();
        if (ordre >= 250)
            continue;
        SCOPED_TRACE(ordre);
        const QString lieu = ordre < 3 ? bom + u("A") + QString::number(ordre) : u("x") + QString::number(ordre);
        EXPECT_EQ(rs->value(u("Lieu")).toString(), lieu);
        EXPECT_EQ(rs->value(u("l")).toString(), lieu.toUpper());
        EXPECT_EQ(rs->value(u("Ville")).toString(), bom);
        EXPECT_EQ(rs->value(u("n")).toInt(), 1);
        QString text;
        ASSERT_TRUE(rs->textValue(rs->fieldIndex(u("Ville")), text));
        EXPECT_EQ(text, bom);
    }
    auto table = d->openRecordset(u("eleves"));
    EXPECT_EQ(table->value(u("Ville")).toString(), bom);
}

TEST(Recordset, TableTypeWalksItsIndexAndSeeks)
{
    TestRoot root;
    auto d = BaseEssai(u("C:\\DATES.MDB"), db::schema::database(u("dates")));
    auto t = d->openTable(u("datalpha"), u("jours"));
    const QDate days[] = {QDate(2026, 9, 3), QDate(2026, 9, 1), QDate(2026, 9, 4), QDate(2026, 9, 2)};
    float number = 0;
    for (const QDate& day : days) {
        t->Seek(u("="), {day});
        ASSERT_TRUE(t->NoMatch());
        t->AddNew();
        t->setValue(u("JOURS"), day);
        t->setValue(u("Numéro"), ++number);
        t->Update();
    }
    // Insertion order without an index, date order through it.
    EXPECT_EQ(walk(*d->openTable(u("datalpha")), u("Numéro")), (QStringList{u("1"), u("2"), u("3"), u("4")}));
    auto byDate = d->openTable(u("DATALPHA"), u("Jours"));
    EXPECT_EQ(walk(*byDate, u("Numéro")), (QStringList{u("2"), u("4"), u("1"), u("3")}));

    byDate->Seek(u("="), {QDate(2026, 9, 2)});
    ASSERT_FALSE(byDate->NoMatch());
    EXPECT_EQ(byDate->value(u("Numéro")).toInt(), 4);
    QStringList after;
    while (!byDate->isEOF()) {
        after << byDate->value(u("JOURS")).toDate().toString(Qt::ISODate);
        byDate->MoveNext();
    }
    EXPECT_EQ(after, (QStringList{u("2026-09-02"), u("2026-09-03"), u("2026-09-04")}));
    byDate->Seek(u("="), {QDate(2026, 9, 5)});
    EXPECT_TRUE(byDate->NoMatch());
    byDate->Seek(u(">="), {QDate(2026, 8, 31)});
    EXPECT_EQ(byDate->value(u("Numéro")).toInt(), 2);

    // A day added by another connection is found by a seek on the open table.
    auto other = db::Database::open(u("C:\\dates.mdb"));
    other->execute(u("insert into datalpha (JOURS, Numéro) values (#9/7/2026#, 5)"));
    byDate->Seek(u("="), {QDate(2026, 9, 7)});
    ASSERT_FALSE(byDate->NoMatch());
    EXPECT_EQ(byDate->value(u("Numéro")).toInt(), 5);

    EXPECT_EQ(errorOf([&] { d->openTable(u("datalpha"), u("Numéro")); }), 3800);
    EXPECT_EQ(errorOf([&] { d->openRecordset(u("datalpha"))->Seek(u("="), {QDate(2026, 9, 2)}); }), 3251);
    EXPECT_EQ(errorOf([&] { t->AddNew(); t->setValue(u("JOURS"), QDate(2026, 9, 1)); t->Update(); }), 3022);
}

// A row is changed or deleted only while it holds what was read when it became current. Another
// program's change is refused with 3197, and the row is then current as it now is, so that a
// second try is made on it; a row gone - deleted, or its id given to another pupil once the last
// one was deleted - is refused with 3167 and leaves the set. What the other program wrote stands.
TEST(Recordset, WritesOnlyTheRowItRead)
{
    const struct {
        const char* how;
        const char* other; // on NOM299, the last row (rowid 300)
        int refused;
        const char* nomAfter; // of rowid 300 once refused
    } cases[] = {
        {"nothing meanwhile", "", 0, "NOM299"},
        {"a field changed", "update eleves set Ville = 'AILLEURS' where rowid = 300", 3197, "NOM299"},
        {"only the case of a text changed", "update eleves set Ville = 'v299' where rowid = 300", 3197, "NOM299"},
        {"a field emptied", "update eleves set Ordre = NULL where rowid = 300", 3197, "NOM299"},
        {"deleted", "delete from eleves where rowid = 300", 3167, "<absent>"},
        {"deleted, its id given to a new pupil",
         "delete from eleves where rowid = 300;"
         "insert into eleves (Nom, Prénom, Ordre, Ville) values ('ZNOUVEAU', 'Léa', '299', 'V299')",
         3167, "ZNOUVEAU"},
        {"its name changed", "update eleves set Prénom = 'Pierre' where rowid = 300", 3197, "NOM299"},
    };
    enum class Action { Edit, Delete, EditHeldBeforeItsWrite };
    for (const auto& c : cases) {
        for (const Action action : {Action::Edit, Action::Delete, Action::EditHeldBeforeItsWrite}) {
            SCOPED_TRACE(::testing::Message() << c.how << ", action " << int(action));
            TestRoot root;
            auto d = numberedPupils();
            auto rs = d->openRecordset(u("select * from eleves order by Nom"));
            rs->MoveLast();
            ASSERT_EQ(rs->value(u("Nom")), QVariant(u("NOM299")));
            const auto other = [&] {
                if (*c.other)
                    otherProgramWrites(u("C:\\eleves2000.mdb"), c.other);
            };
            int refused = 0;
            if (action == Action::Edit) {
                other();
                refused = errorOf([&] {
                    rs->Edit();
                    rs->setValue(u("Prénom"), u("EditA"));
                    rs->Update();
                });
            } else if (action == Action::Delete) {
                other();
                refused = errorOf([&] { rs->Delete(); });
            } else {
                rs->Edit();
                rs->setValue(u("Prénom"), u("EditA"));
                other();
                refused = errorOf([&] { rs->Update(); });
            }
            EXPECT_EQ(refused, c.refused);
            EXPECT_EQ(rs->editMode(), db::EditMode::None);
            // Row 300, the last one written, when there are 300 rows.
            auto row = d->openRecordset(u("select * from eleves"));
            const bool present = row->RecordCount() == 300;
            if (present)
                row->MoveLast();
            const QString nom = present ? row->value(u("Nom")).toString() : u("<absent>");
            if (c.refused == 0) {
                EXPECT_EQ(nom, action == Action::Delete ? u("<absent>") : u("NOM299"));
                continue;
            }
            EXPECT_EQ(nom, QString::fromUtf8(c.nomAfter));
            if (present) {
                EXPECT_NE(row->value(u("Prénom")), QVariant(u("EditA")));
            }
            if (c.refused == 3197) {
                // Current as it now is: the second try is made, on it.
                EXPECT_EQ(rs->value(u("Nom")), QVariant(u("NOM299")));
                if (action == Action::Delete) {
                    rs->Delete();
                    EXPECT_EQ(d->openRecordset(u("select * from eleves"))->RecordCount(), 299);
                } else {
                    rs->Edit();
                    rs->setValue(u("Prénom"), u("EditA"));
                    rs->Update();
                    EXPECT_EQ(d->openRecordset(u("select * from eleves where Prénom = 'EditA'"))->RecordCount(), 1);
                }
            } else {
                // Gone from the set: no current row, a change tried again says it is deleted, and
                // the next move goes on past it.
                EXPECT_EQ(errorOf([&] { rs->Edit(); }), 3167);
                EXPECT_EQ(errorOf([&] { rs->Delete(); }), 3167);
                EXPECT_EQ(rs->RecordCount(), 299);
                rs->MovePrevious();
                EXPECT_EQ(rs->value(u("Nom")), QVariant(u("NOM298")));
            }
        }
    }
}

namespace {

// A file as an earlier build made it: its tables without what keeps their row ids.
void asAnEarlierBuildMadeIt(const QString& winPath, const QStringList& tables)
{
    QString sql = u("DROP TABLE \"rowids.given\";");
    for (const QString& t : tables)
        sql += u("DROP TRIGGER \"%1.rowid\";").arg(t);
    otherProgramWrites(winPath, sql.toUtf8().constData());
}

} // namespace

// The tables without a key: a row the other program deleted is gone (3167) even when it added
// another row after it, in a file made now or by an earlier build (laid once opened for
// writing); only changed, it is refused with 3197. Either way the other program's row stands.
TEST(Recordset, RowDeletedIsGoneEvenUnderAKeylessTable)
{
    const struct {
        const char* file;
        const char* base;
        const char* table;
        const char* text; // a text field telling the rows apart
    } tables[] = {
        {"C:\\BLOCAGEN.MDB", "blocagen", "BLOCNOTES", "nom"},
        {"C:\\BLOCAGEN.MDB", "blocagen", "Agenda", "nom"},
        {"C:\\FOURNIT.MDB", "fournit2", "Fournit1", "fourniture"},
        {"C:\\FOURNIT.MDB", "fournit2", "Fournisseur", "Fournisseur"},
        {"C:\\INVENTAI.MDB", "inventa2", "INVENTAI", "Objet"},
    };
    const struct {
        const char* how;
        const char* other; // on the last row, R3; %1 the table, %2 the field
        int refused;
    } others[] = {
        {"deleted, another row added", "DELETE FROM \"%1\" WHERE \"%2\" = 'R3'; INSERT INTO \"%1\" (\"%2\") VALUES ('AUTRE')", 3167},
        {"changed", "UPDATE \"%1\" SET \"%2\" = 'AUTRE' WHERE \"%2\" = 'R3'", 3197},
    };
    enum class Action { Edit, Delete, EditHeldBeforeItsWrite };
    for (const auto& t : tables)
        for (const bool earlier : {false, true})
            for (const auto& o : others)
                for (const Action action : {Action::Edit, Action::Delete, Action::EditHeldBeforeItsWrite}) {
                    SCOPED_TRACE(::testing::Message() << t.table << (earlier ? ", earlier build, " : ", ") << o.how
                                                      << ", action " << int(action));
                    TestRoot root;
                    const QString file = u(t.file), table = u(t.table), text = u(t.text);
                    BaseEssai(file, db::schema::database(u(t.base)))->close();
                    if (earlier)
                        asAnEarlierBuildMadeIt(file, db::Database::open(file, true)->tableNames());
                    auto d = db::Database::open(file);
                    EXPECT_EQ(d->tableNames(), db::Database::open(file, true)->tableNames());
                    for (const char* r : {"R1", "R2", "R3"})
                        d->execute(u("INSERT INTO [%1] ([%2]) VALUES (?)").arg(table, text), {u(r)});
                    auto rs = d->openRecordset(table);
                    rs->MoveLast();
                    ASSERT_EQ(rs->value(text), QVariant(u("R3")));
                    const QByteArray other = u(o.other).arg(table, text).toUtf8();
                    int refused = 0;
                    if (action == Action::EditHeldBeforeItsWrite) {
                        rs->Edit();
                        rs->setValue(text, u("PAR A"));
                        otherProgramWrites(file, other.constData());
                        refused = errorOf([&] { rs->Update(); });
                    } else {
                        otherProgramWrites(file, other.constData());
                        refused = errorOf([&] {
                            if (action == Action::Delete) {
                                rs->Delete();
                            } else {
                                rs->Edit();
                                rs->setValue(text, u("PAR A"));
                                rs->Update();
                            }
                        });
                    }
                    EXPECT_EQ(refused, o.refused);
                    auto now = d->openRecordset(u("SELECT [%2] FROM [%1] ORDER BY [%2]").arg(table, text));
                    QStringList left;
                    for (; !now->isEOF(); now->MoveNext())
                        left << now->value(0).toString();
                    EXPECT_EQ(left, (QStringList{u("AUTRE"), u("R1"), u("R2")}));
                    if (o.refused == 3167)
                        EXPECT_EQ(errorOf([&] { rs->Edit(); }), 3167);
                    else
                        EXPECT_EQ(rs->value(text), QVariant(u("AUTRE")));
                }
}

// A row added once the last row was deleted takes an id never given, whichever statement adds
// it, and the recordset that added it finds it by its bookmark; counters are still numbered.
TEST(Recordset, RowIdsAreNeverGivenTwice)
{
    TestRoot root;
    auto d = BaseEssai(u("C:\\BLOCAGEN.MDB"), db::schema::database(u("blocagen")));
    d->execute(u("create table Compteur (Num COUNTER, Libellé TEXT(20))"));
    for (const char* table : {"Agenda", "Compteur"}) {
        SCOPED_TRACE(table);
        const QString t = u(table);
        const QString field = t == u("Agenda") ? u("nom") : u("Libellé");
        auto rs = d->openRecordset(t);
        std::vector<qint64> ids;
        for (const char* name : {"UN", "DEUX", "TROIS", "QUATRE"}) {
            if (!ids.empty()) // the last row deleted before each row added
                d->execute(u("DELETE FROM [%1] WHERE [%2] <> 'UN'").arg(t, field));
            if (ids.size() % 2 == 0) {
                rs->AddNew();
                rs->setValue(field, u(name));
                rs->Update();
                rs->setBookmark(rs->lastModified());
                EXPECT_EQ(rs->value(field), QVariant(u(name)));
                ids.push_back(rs->bookmark());
            } else {
                otherProgramWrites(u("C:\\BLOCAGEN.MDB"),
                                   u("INSERT INTO \"%1\" (\"%2\") VALUES ('%3')").arg(t, field, u(name)).toUtf8().constData());
                auto last = d->openRecordset(u("SELECT * FROM [%1] WHERE [%2] = '%3'").arg(t, field, u(name)));
                ids.push_back(last->bookmark());
            }
        }
        EXPECT_EQ(ids, (std::vector<qint64>{1, 2, 3, 4}));
        if (t == u("Compteur")) {
            auto all = d->openRecordset(u("SELECT Num FROM Compteur ORDER BY Num"));
            EXPECT_EQ(all->RecordCount(), 2);
            all->MoveLast();
            EXPECT_FALSE(all->value(0).isNull());
        }
    }
}
