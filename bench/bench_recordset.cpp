// Walking the pupils' default selection (10 000 pupils, by name and first name) through a
// dynaset, reading all 63 fields of every row, beside the plain SQLite loop over the same
// SELECT on the same connection. Target: the walk costs at most twice the loop.
#include "db/database.h"
#include "db/schema/schema.h"
#include <QDate>
#include "baseeleves.h"
#include <benchmark/benchmark.h>
#include <sqlite3.h> // the baseline only: the plain loop the layer is measured against

namespace {

const QString Selection =
    QStringLiteral("select * from eleves where (eleves.Sélection<>2) order by eleves.Nom, eleves.Prénom");
constexpr int Pupils = 10000;

// A pupil's field as the record form leaves it: repeated values (levels, teachers, towns,
// the "n.c." of validation, empty spares), Nulls, and texts of the pupil's own.
QVariant sample(const db::schema::Field& f, int i)
{
    using FT = db::schema::FieldType;
    auto pick = [i](std::initializer_list<const char*> values, int salt = 1) {
        const int k = int((qint64(i) * (salt * 2 + 7919)) % qint64(values.size()));
        return QString::fromUtf8(values.begin()[k]);
    };
    const QString n = f.name;
    if (n == QStringLiteral("Nom"))
        return pick({"MARTIN", "BERNARD", "DUBOIS", "THOMAS", "ROBERT", "RICHARD", "PETIT", "DURAND", "LEROY",
                     "MOREAU", "SIMON", "LAURENT", "LEFÈVRE", "MICHEL", "GARCIA", "DAVID", "BERTRAND", "ROUX",
                     "VINCENT", "FOURNIER", "MOREL", "GIRARD", "ANDRÉ", "MERCIER", "DUPONT", "LAMBERT", "BONNET",
                     "FRANÇOIS", "MARTINEZ", "ÉLOI"})
               + QLatin1Char(' ') + QString::number(i / 30);
    if (n == QStringLiteral("Prénom"))
        return pick({"Léa", "Hugo", "Chloé", "Lucas", "Emma", "Louis", "Manon", "Gabriel", "Inès", "Jules", "Camille",
                     "Arthur", "Élodie", "Eliott", "Zoé", "Nathan", "Lina", "Raphaël", "Jade", "Théo"}, 3);
    if (n == QStringLiteral("Sélection"))
        return i % 3 == 0 ? 10 : i % 2;
    if (n == QStringLiteral("Sexe"))
        return pick({"M", "F"}, 3);
    if (n == QStringLiteral("Nationalité"))
        return i % 25 ? QStringLiteral("Française") : QStringLiteral("(1)-Portugaise");
    if (n == QStringLiteral("Classe"))
        return pick({"TPS", "PS", "MS", "GS", "CP", "CE1", "CE2", "CM1", "CM2", "CLIN"}, 5);
    if (n == QStringLiteral("Enseignant") || n == QStringLiteral("cours"))
        return pick({"MARTIN Paul", "DURAND Anne", "PETIT Claire", "ROUX Marc", "LEROY Julie", "SIMON Éric"}, 5);
    if (n == QStringLiteral("Ville") || n == QStringLiteral("Lieu"))
        return pick({"NIORT", "CHAURAY", "AIFFRES", "BESSINES", "MAGNÉ"}, 11);
    if (n == QStringLiteral("Code_Postal"))
        return pick({"79000", "79180", "79230", "79460"}, 11);
    if (n == QStringLiteral("Vitesse"))
        return i % 9 ? QStringLiteral("Standard") : QStringLiteral("1 an de retard");
    if (n.startsWith(QStringLiteral("Champ")) || n == QStringLiteral("Nourrice") || n == QStringLiteral("Accompt")
        || n == QStringLiteral("Ter_élève"))
        return QStringLiteral(" ");
    if (n.startsWith(QStringLiteral("text")) && n != QStringLiteral("text3"))
        return QVariant();
    if (n.startsWith(QStringLiteral("date0")) || n == QStringLiteral("photo"))
        return QVariant();
    if (n == QStringLiteral("Observ"))
        return i % 4 ? QVariant() : QVariant(QStringLiteral("Allergie aux arachides, prévenir la cantine."));
    switch (f.type) {
    case FT::Text:
        return (i % 3 ? QStringLiteral("n.c.") : QStringLiteral("%1 %2").arg(f.name).arg(i)).left(f.size);
    case FT::Memo: return pick({"PS\r\nMS", "PS\r\nMS\r\nGS", "CP\r\nCE1"});
    case FT::DateTime: return QDate(2012, 1, 1).addDays(i % 3000);
    case FT::YesNo: return i % 2 != 0;
    case FT::Double: return 0.0;
    default: return i % 100;
    }
}

db::Database& database()
{
    return baseEleves(Pupils, sample);
}

// The baseline: one prepared statement stepped to its end, every column read as SQLite gives it.
void PlainSqliteLoop(benchmark::State& state)
{
    db::Database& d = database();
    const QByteArray sql = d.translate(Selection).toUtf8();
    for (auto _ : state) {
        sqlite3_stmt* st = nullptr;
        sqlite3_prepare_v2(d.handle(), sql.constData(), int(sql.size()), &st, nullptr);
        const int n = sqlite3_column_count(st);
        qint64 rows = 0;
        while (sqlite3_step(st) == SQLITE_ROW) {
            for (int c = 0; c < n; ++c) {
                switch (sqlite3_column_type(st, c)) {
                case SQLITE_INTEGER: benchmark::DoNotOptimize(sqlite3_column_int64(st, c)); break;
                case SQLITE_FLOAT: benchmark::DoNotOptimize(sqlite3_column_double(st, c)); break;
                case SQLITE_TEXT:
                    benchmark::DoNotOptimize(sqlite3_column_text(st, c));
                    benchmark::DoNotOptimize(sqlite3_column_bytes(st, c));
                    break;
                default: break;
                }
            }
            ++rows;
        }
        sqlite3_finalize(st);
        if (rows != Pupils)
            state.SkipWithError("wrong row count");
    }
    state.SetItemsProcessed(state.iterations() * Pupils);
}

// The dynaset: opened on the selection, walked from the first row to the end, every field read.
void RecordsetWalk(benchmark::State& state)
{
    db::Database& d = database();
    for (auto _ : state) {
        auto rs = d.openRecordset(Selection);
        const int n = int(rs->fieldNames().size());
        qint64 rows = 0;
        while (!rs->isEOF()) {
            for (int c = 0; c < n; ++c)
                benchmark::DoNotOptimize(rs->value(c));
            rs->MoveNext();
            ++rows;
        }
        if (rows != Pupils || n != 63)
            state.SkipWithError("wrong row or field count");
    }
    state.SetItemsProcessed(state.iterations() * Pupils);
}

// The same walk reading the fields by name, as the forms do.
void RecordsetWalkByName(benchmark::State& state)
{
    db::Database& d = database();
    for (auto _ : state) {
        auto rs = d.openRecordset(Selection);
        const QStringList names = rs->fieldNames();
        while (!rs->isEOF()) {
            for (const QString& name : names)
                benchmark::DoNotOptimize(rs->value(name));
            rs->MoveNext();
        }
    }
    state.SetItemsProcessed(state.iterations() * Pupils);
}

} // namespace

BENCHMARK(PlainSqliteLoop)->Unit(benchmark::kMillisecond);
BENCHMARK(RecordsetWalk)->Unit(benchmark::kMillisecond);
BENCHMARK(RecordsetWalkByName)->Unit(benchmark::kMillisecond);
BENCHMARK_MAIN();
