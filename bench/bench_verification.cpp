// The start's check of the pupils' database of 10 000 pupils: its opening, the names of its
// tables, SQLite's quick check of every page and the check of its indexes, as the check of the
// data folder runs them at each start. Target: under a second.
#include "db/database.h"
#include "db/schema/schema.h"
#include "baseeleves.h"
#include <QDate>
#include <benchmark/benchmark.h>

namespace {

constexpr int Pupils = 10000;
const QString Chemin = QStringLiteral("C:\\datas\\ELEVES2000.MDB");

QVariant sample(const db::schema::Field& f, int i)
{
    using FT = db::schema::FieldType;
    if (f.name == QStringLiteral("photo"))
        return QVariant();
    switch (f.type) {
    case FT::Text: return QStringLiteral("%1 é %2").arg(f.name).arg(i).left(f.size);
    case FT::Memo: return QStringLiteral("PS\r\nMS\r\nGS");
    case FT::DateTime: return QDate(2012, 1, 1).addDays(i % 3000);
    case FT::YesNo: return i % 2 != 0;
    case FT::Double: return 0.0;
    default: return i % 100;
    }
}

void BM_VerificationBase(benchmark::State& state)
{
    baseEleves(Pupils, sample, Chemin).close();
    for (auto _ : state) {
        const auto base = db::Database::open(Chemin);
        benchmark::DoNotOptimize(base->tableNames());
        if (base->check().verdict != db::Database::Check::Sound)
            state.SkipWithError("the benchmark's database is damaged");
        base->close();
    }
}
BENCHMARK(BM_VerificationBase)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
