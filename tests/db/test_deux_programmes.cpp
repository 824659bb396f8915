// Two programs on one row of every table the forms edit: A, a process of its own, shows a row
// and is held there (or in its edit) while B (this test, on a connection of its own) changes a
// field of it, deletes it, adds an equal twin of it, changes its key, or deletes it and adds an
// equal row (which SQLite alone would give its id); then A validates its
// change or deletes the row, and tries again when refused. Afterwards every row holds what its
// user saw and chose: a refusal writes nothing and says 3197 where the row changed, 3167 only
// where it is gone; A's act never goes over B's change, nor to B's twin. The tables, their keys
// and the acts each can take come from the schema, so a new table is covered.
#include "db/connection.h"
#include "db/database.h"
#include "db/recordset.h"
#include "db/schema/schema.h"
#include "platform/drivemap.h"
#include "platform/error.h"
#include "support/baseessai.h"
#include "support/interruption.h"
#include "support/otherconnection.h"
#include "support/testroot.h"
#include <QDate>
#include <QFileInfo>
#include <QProcess>
#include <gtest/gtest.h>
#include <functional>
#include <iostream>
#include <map>
#include <sqlite3.h>

namespace {

using db::schema::Field;
using db::schema::FieldType;
using db::schema::Table;

// Every table a program writes: each database's tables that are their name's current form
// (an older form is only read, to be converted).
std::vector<std::pair<QString, const Table*>> tablesEcrites()
{
    std::vector<std::pair<QString, const Table*>> l;
    for (const QString& cle : db::schema::databaseKeys()) {
        const auto& base = db::schema::database(cle);
        for (const Table& t : base.tables)
            if (db::schema::findTable(t.name) == &t)
                l.emplace_back(cle, &t);
    }
    return l;
}

// The table's key: the fields of its first unique index; none without one.
QStringList cle(const Table& t)
{
    for (const auto& ix : t.indexes)
        if (ix.unique || ix.primary)
            return ix.fields;
    return {};
}

QStringList horsCle(const Table& t)
{
    QStringList l;
    for (const Field& f : t.fields)
        if (f.type != FieldType::Counter && !cle(t).contains(f.name, Qt::CaseInsensitive))
            l << f.name;
    return l;
}
// The field A changes, and the one B changes (the same where the table has only one).
QString champA(const Table& t)
{
    return horsCle(t).first();
}
QString champB(const Table& t)
{
    return horsCle(t).last();
}

// Row n's value of a field: each row's own, Yes only in the second.
QVariant valeur(const Field& f, int n)
{
    switch (f.type) {
    case FieldType::Text:
        return QStringLiteral("T%1").arg(n);
    case FieldType::Memo:
        return QStringLiteral("M%1").arg(n);
    case FieldType::DateTime:
        return QDate(2024, 9, n);
    case FieldType::YesNo:
        return n == 2;
    default:
        return n;
    }
}

// A key no row holds, as SQL.
QByteArray cleNeuve(const Field& f)
{
    switch (f.type) {
    case FieldType::Text:
    case FieldType::Memo:
        return "'K9'";
    case FieldType::DateTime:
        return "'2025-01-01 00:00:00'";
    default:
        return "99";
    }
}

QByteArray id(const QString& nom)
{
    return '"' + nom.toUtf8() + '"';
}

const QString Base = QStringLiteral("C:\\essai.mdb");

// The table's rows as stored, by row id: each column's text, NULL as "-".
using Lignes = std::map<qint64, QStringList>;

Lignes lignes(const Table& t)
{
    Lignes l;
    sqlite3* c = nullptr;
    const QByteArray chemin = plat::DriveMap::instance().resolve(Base).toUtf8();
    if (sqlite3_open_v2(chemin.constData(), &c, SQLITE_OPEN_READONLY, nullptr) != SQLITE_OK) {
        ADD_FAILURE() << sqlite3_errmsg(c);
        sqlite3_close(c);
        return l;
    }
    db::detail::registerJetFunctions(c);
    sqlite3_stmt* st = nullptr;
    const QByteArray sql = "SELECT rowid, * FROM " + id(t.name) + " ORDER BY rowid";
    EXPECT_EQ(sqlite3_prepare_v2(c, sql.constData(), -1, &st, nullptr), SQLITE_OK) << sqlite3_errmsg(c);
    while (st && sqlite3_step(st) == SQLITE_ROW) {
        QStringList champs;
        for (int k = 1; k < sqlite3_column_count(st); ++k)
            champs << (sqlite3_column_type(st, k) == SQLITE_NULL
                           ? QStringLiteral("-")
                           : QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(st, k))));
        l[sqlite3_column_int64(st, 0)] = champs;
    }
    sqlite3_finalize(st);
    sqlite3_close(c);
    return l;
}

QString texte(const Lignes& l)
{
    QStringList out;
    for (const auto& [rowid, champs] : l)
        out << QString::number(rowid) + u':' + champs.join(u'|');
    return out.join(u'\n');
}

enum class ActeA { Valide, ValideEnCours, Supprime };
enum class ActeB { Change, Supprime, Jumeau, ChangeCle, Remplace };

const char* nom(ActeA a)
{
    switch (a) {
    case ActeA::Valide:
        return "A validates a change";
    case ActeA::ValideEnCours:
        return "A validates a change begun before";
    case ActeA::Supprime:
        return "A deletes";
    }
    return "";
}

const char* nom(ActeB b)
{
    switch (b) {
    case ActeB::Change:
        return "B changes a field";
    case ActeB::Supprime:
        return "B deletes the row";
    case ActeB::Jumeau:
        return "B adds an equal twin";
    case ActeB::ChangeCle:
        return "B changes the key";
    case ActeB::Remplace:
        return "B deletes the row and adds an equal one";
    }
    return "";
}

// What A's act came to: "0" made, else the error's number and the refusal's kind.
QByteArray issue(const std::function<void()>& acte)
{
    try {
        acte();
        return "0";
    } catch (const plat::Error& e) {
        const auto r = db::rowRefusal(e);
        return QByteArray::number(e.number())
            + (r == db::RowRefusal::Deleted ? " supprimé" : r == db::RowRefusal::Changed ? " modifié" : "");
    }
}

} // namespace

// Program A: opens PERLINOR_TABLE of the test's database (a dynaset, or a table-type recordset
// in its first index's order with PERLINOR_TYPE_TABLE), shows its last row, begins its edit
// there for "ValideEnCours", says "montre <bookmark>" and waits; acts, says what came of it,
// waits; on "encore" acts again on the row as it now is and says it.
ENTREE_ENFANT(TientLigne)
{
    const QString racine = qEnvironmentVariable(interruption::Racine);
    if (racine.isEmpty())
        return;
    plat::DriveMap::instance().setRoot(racine);
    const Table* t = db::schema::findTable(qEnvironmentVariable("PERLINOR_TABLE"));
    ASSERT_TRUE(t);
    const auto acte = ActeA(qEnvironmentVariableIntValue("PERLINOR_ACTE"));
    auto base = db::Database::open(Base);
    auto rs = qEnvironmentVariableIsSet("PERLINOR_TYPE_TABLE")
        ? base->openTable(t->name, t->indexes.empty() ? QString() : t->indexes.front().name)
        : base->openRecordset(QStringLiteral("SELECT * FROM ") + t->name);
    // A's value: the first row's, read as A reads it.
    rs->MoveFirst();
    const QVariant choisi = rs->value(champA(*t));
    rs->MoveLast();
    if (acte == ActeA::ValideEnCours) {
        rs->Edit();
        rs->setValue(champA(*t), choisi);
    }
    interruption::dit("montre " + QByteArray::number(rs->bookmark()));
    std::string ligne;
    std::getline(std::cin, ligne);
    const auto agit = [&](bool enCours) {
        return issue([&] {
            if (acte == ActeA::Supprime) {
                rs->Delete();
                return;
            }
            if (!enCours) {
                rs->Edit();
                rs->setValue(champA(*t), choisi);
            }
            rs->Update();
        });
    };
    interruption::dit(agit(acte == ActeA::ValideEnCours));
    std::getline(std::cin, ligne);
    if (ligne == "encore")
        interruption::dit(agit(false));
}

TEST(DeuxProgrammes, EveryRowHoldsWhatItsUserSawAndChose)
{
    const QString programme = QFileInfo(QStringLiteral("/proc/self/exe")).canonicalFilePath();
    const auto tables = tablesEcrites();
    ASSERT_GE(tables.size(), 7u);
    for (const auto& [cleBase, t] : tables) {
        const QStringList laCle = cle(*t);
        for (const bool typeTable : {false, true}) {
            for (const ActeB b : {ActeB::Change, ActeB::Supprime, ActeB::Jumeau, ActeB::ChangeCle, ActeB::Remplace}) {
                // A twin cannot stand beside a row under a unique key; a key changes only where
                // there is one.
                if ((b == ActeB::Jumeau && !laCle.isEmpty()) || (b == ActeB::ChangeCle && laCle.isEmpty()))
                    continue;
                for (const ActeA a : {ActeA::Valide, ActeA::ValideEnCours, ActeA::Supprime}) {
                    SCOPED_TRACE(t->name.toStdString() + (typeTable ? " (table-type)" : " (dynaset)") + ": "
                                 + nom(b) + ", " + nom(a));
                    TestRoot root;
                    {
                        auto base = BaseEssai(Base, db::schema::database(cleBase));
                        auto rs = base->openRecordset(t->name);
                        for (int n = 1; n <= 3; ++n) {
                            rs->AddNew();
                            for (const Field& f : t->fields)
                                if (f.type != FieldType::Counter)
                                    rs->setValue(f.name, valeur(f, n));
                            rs->Update();
                        }
                    }
                    QProcess pa;
                    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
                    env.insert(QString::fromLatin1(interruption::Racine), root.path());
                    env.insert(QStringLiteral("PERLINOR_TABLE"), t->name);
                    env.insert(QStringLiteral("PERLINOR_ACTE"), QString::number(int(a)));
                    if (typeTable)
                        env.insert(QStringLiteral("PERLINOR_TYPE_TABLE"), QStringLiteral("1"));
                    pa.setProcessEnvironment(env);
                    pa.start(programme, {QStringLiteral("--enfant=TientLigne")});
                    const QByteArray montre = interruption::ditPar(pa);
                    ASSERT_TRUE(montre.startsWith("montre ")) << montre.toStdString();
                    const qint64 r = montre.mid(7).toLongLong();
                    const Lignes avant = lignes(*t);
                    ASSERT_EQ(avant.size(), 3u);
                    ASSERT_EQ(avant.rbegin()->first, r);
                    const qint64 premiere = avant.begin()->first;
                    const qint64 deuxieme = std::next(avant.begin())->first;

                    const QByteArray table = id(t->name);
                    const QByteArray ligne = " WHERE rowid = " + QByteArray::number(r);
                    QByteArray sql;
                    switch (b) {
                    case ActeB::Change:
                        sql = "UPDATE " + table + " SET " + id(champB(*t)) + " = (SELECT " + id(champB(*t)) + " FROM "
                            + table + " WHERE rowid = " + QByteArray::number(deuxieme) + ")" + ligne;
                        break;
                    case ActeB::Supprime:
                        sql = "DELETE FROM " + table + ligne;
                        break;
                    case ActeB::Jumeau:
                        sql = "INSERT INTO " + table + " SELECT * FROM " + table + ligne;
                        break;
                    case ActeB::ChangeCle:
                        sql = "UPDATE " + table + " SET " + id(laCle.first()) + " = "
                            + cleNeuve(*t->field(laCle.first())) + ligne;
                        break;
                    case ActeB::Remplace:
                        // The last row's id is the one SQLite would give the new row again.
                        sql = "CREATE TEMP TABLE copie AS SELECT * FROM " + table + ligne + "; DELETE FROM " + table
                            + ligne + "; INSERT INTO " + table + " SELECT * FROM copie";
                        break;
                    }
                    otherProgramWrites(Base, sql.constData());
                    const Lignes apresB = lignes(*t);
                    ASSERT_NE(apresB, avant);

                    // The file once A's act is made on its row: its change, or the row gone.
                    Lignes faite = apresB;
                    if (a == ActeA::Supprime) {
                        faite.erase(r);
                    } else if (faite.count(r)) {
                        const int k = t->fieldIndex(champA(*t));
                        faite[r][k] = avant.at(premiere)[k];
                    }
                    const bool partie = b == ActeB::Supprime || b == ActeB::Remplace;
                    const QByteArray refus = partie ? "3167 supprimé" : "3197 modifié";
                    pa.write("\n");
                    const QByteArray premier = interruption::ditPar(pa);
                    if (b == ActeB::Jumeau) {
                        // Its row still as read: made there, the twin left whole.
                        EXPECT_EQ(premier, "0");
                        EXPECT_EQ(texte(lignes(*t)), texte(faite));
                        pa.write("fin\n");
                    } else {
                        EXPECT_EQ(premier, refus);
                        EXPECT_EQ(texte(lignes(*t)), texte(apresB));
                        // Tried again on the row as it now is: made, or refused again where
                        // the row is gone.
                        pa.write("encore\n");
                        const QByteArray second = interruption::ditPar(pa);
                        if (partie) {
                            EXPECT_EQ(second, refus);
                            EXPECT_EQ(texte(lignes(*t)), texte(apresB));
                        } else {
                            EXPECT_EQ(second, "0");
                            EXPECT_EQ(texte(lignes(*t)), texte(faite));
                        }
                    }
                    ASSERT_TRUE(pa.waitForFinished(60000));
                    EXPECT_EQ(pa.exitCode(), 0) << pa.readAllStandardOutput().toStdString();
                }
            }
        }
    }
}
