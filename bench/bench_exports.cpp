// The exports of 10 000 pupils, from a recordset opened on the selection to the file written:
// the text export with all 46 columns chosen, and the library program's dBASE III and dBASE IV
// borrower files; each beside the plain cost of the same work in the same run: one SQLite pass
// over the same rows and fields, then one write of the same bytes. Target: each export costs at
// most three times its plain work.
#include "db/database.h"
#include "support/cheminessai.h"
#include "db/recordset.h"
#include "db/schema/schema.h"
#include "db/dbf.h"
#include "exchange/external/bcdi.h"
#include "exchange/external/lignesexport.h"
#include "platform/encoding.h"
#include "platform/drivemap.h"
#include "platform/textfile.h"
#include <QDate>
#include <QFile>
#include "baseeleves.h"
#include "champseleves.h"
#include "passebrute.h"
#include <benchmark/benchmark.h>

namespace {

const QString Selection =
    QStringLiteral("select * from eleves where (eleves.Sélection<>2) order by eleves.Nom, eleves.Prénom");
const QString Fichier = QStringLiteral("C:\\liste.TXT");
constexpr int Pupils = 10000;

QVariant sample(const db::schema::Field& f, int i)
{
    using FT = db::schema::FieldType;
    const QString n = f.name;
    if (n == QStringLiteral("Nom"))
        return QStringLiteral("NOM%1").arg(i, 5, 10, QLatin1Char('0'));
    if (n == QStringLiteral("Sélection"))
        return i % 2;
    if (n.startsWith(QStringLiteral("date0")) || n == QStringLiteral("photo"))
        return QVariant();
    switch (f.type) {
    case FT::Text: return (i % 3 ? QStringLiteral("Pré") : QStringLiteral("%1 é %2").arg(f.name).arg(i)).left(f.size);
    case FT::Memo: return QStringLiteral("PS\r\nMS");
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

ChoixChamps tous()
{
    ChoixChamps c{};
    for (const ColonneExport& col : ColonnesExport())
        c[size_t(col.index)] = 1;
    return c;
}

// The export's own work: the lines of the selection, then the file.
QStringList lignes(db::Database& d)
{
    auto rs = d.openRecordset(Selection);
    const ConstructeurLigne constructeur(*rs, ColonnesExport(), tous());
    QStringList l;
    QString ligne;
    for (; !rs->isEOF(); rs->MoveNext()) {
        constructeur.LigneExport(ligne);
        l << ligne;
    }
    return l;
}

void TextExport(benchmark::State& state)
{
    db::Database& d = database();
    for (auto _ : state) {
        const QStringList l = lignes(d);
        plat::writeLines(CheminEssai(Fichier), l);
        if (l.size() != Pupils)
            state.SkipWithError("wrong line count");
    }
    state.SetItemsProcessed(state.iterations() * Pupils);
}

// The plain work: the same fields of the same rows stepped through SQLite, then the job's bytes
// written once.
void plainPass(benchmark::State& state, const QStringList& fields, const QByteArray& octets)
{
    boucleBrute(state, database(), Selection, fields, Pupils, QStringLiteral("C:\\brut.TXT"), octets);
}

void PlainForText(benchmark::State& state)
{
    QByteArray octets;
    for (const QString& l : lignes(database()))
        octets += plat::toAnsi(l) + "\r\n";
    plainPass(state, ChampsExport(), octets);
}

QByteArray bcdi(int version)
{
    auto rs = database().openRecordset(Selection);
    return version == 3 ? FichierBcdi(*rs) : FichierBcdi2(*rs, modeleBcdi2(), QDate(2026, 12, 12));
}

void BcdiDbaseIii(benchmark::State& state)
{
    for (auto _ : state)
        plat::writeFileAtomically(CheminEssai(QStringLiteral("C:\\WBCDI.DBF")), bcdi(3));
    state.SetItemsProcessed(state.iterations() * Pupils);
}

void PlainForDbaseIii(benchmark::State& state)
{
    plainPass(state, ChampsBcdi, bcdi(3));
}

void BcdiDbaseIv(benchmark::State& state)
{
    for (auto _ : state)
        plat::writeFileAtomically(CheminEssai(QStringLiteral("C:\\WBCDI2.DBF")), bcdi(4));
    state.SetItemsProcessed(state.iterations() * Pupils);
}

void PlainForDbaseIv(benchmark::State& state)
{
    plainPass(state, ChampsBcdi2, bcdi(4));
}

} // namespace

BENCHMARK(PlainForText)->Unit(benchmark::kMillisecond);
BENCHMARK(TextExport)->Unit(benchmark::kMillisecond);
BENCHMARK(PlainForDbaseIii)->Unit(benchmark::kMillisecond);
BENCHMARK(BcdiDbaseIii)->Unit(benchmark::kMillisecond);
BENCHMARK(PlainForDbaseIv)->Unit(benchmark::kMillisecond);
BENCHMARK(BcdiDbaseIv)->Unit(benchmark::kMillisecond);
BENCHMARK_MAIN();
