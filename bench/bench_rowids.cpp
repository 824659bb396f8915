// What the trigger that keeps row ids from being given twice costs an insert: rows added to the
// phone book (a keyless table of 2 000 rows) by AddNew and by an SQL INSERT, in a file that has
// the trigger beside a copy of it without, in the same run. Each pass adds its rows in one
// transaction and rolls it back, so that every pass finds the table as the first did. The cost
// is read as the ratio of each pair's times.
#include "support/baseessai.h"
#include "db/database.h"
#include "db/recordset.h"
#include "db/schema/schema.h"
#include "platform/drivemap.h"
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>
#include <sqlite3.h> // only to take the trigger off the copy

namespace {

constexpr int Rows = 2000;
constexpr int Added = 1000;

const QString Avec = QStringLiteral("C:\\avec.mdb");
const QString Sans = QStringLiteral("C:\\sans.mdb");

QVariantList entree(int i)
{
    return {QStringLiteral("NOM %1").arg(i), QStringLiteral("05 49 %1").arg(i, 6, 10, QLatin1Char('0')),
            QStringLiteral("%1 rue de l'École\r\n79000 NIORT").arg(i % 90)};
}

// The two files, made once: the same rows, one with the trigger, one without. The copy is opened
// again only to be written inside transactions, where no connection lays the trigger again.
db::Database& base(bool trigger)
{
    static QTemporaryDir dir;
    static std::shared_ptr<db::Database> bases[2] = {nullptr, nullptr};
    if (!bases[0]) {
        QDir(dir.path()).mkpath(QStringLiteral("C"));
        plat::DriveMap::instance().setRoot(dir.path());
        for (const QString& nom : {Avec, Sans}) {
            auto d = BaseEssai(nom, db::schema::database(QStringLiteral("blocagen")));
            d->BeginTrans();
            for (int i = 0; i < Rows; ++i)
                d->execute(QStringLiteral("INSERT INTO Agenda (nom, téléphone, adresse) VALUES (?, ?, ?)"), entree(i));
            d->CommitTrans();
            d->close();
        }
        sqlite3* s = nullptr;
        const QByteArray natif = QFile::encodeName(plat::DriveMap::instance().resolve(Sans));
        if (sqlite3_open(natif.constData(), &s) != SQLITE_OK
            || sqlite3_exec(s, "DROP TRIGGER \"Agenda.rowid\"; DROP TABLE \"rowids.given\"", nullptr, nullptr, nullptr)
                != SQLITE_OK)
            qFatal("the copy without the trigger could not be made: %s", sqlite3_errmsg(s));
        sqlite3_close(s);
        bases[0] = db::Database::open(Sans);
        bases[1] = db::Database::open(Avec);
    }
    return *bases[trigger ? 1 : 0];
}

bool aLeDeclencheur(db::Database& d)
{
    sqlite3_stmt* st = nullptr;
    sqlite3_prepare_v2(d.handle(), "SELECT 1 FROM sqlite_master WHERE type = 'trigger' AND name = 'Agenda.rowid'", -1,
                       &st, nullptr);
    const bool oui = sqlite3_step(st) == SQLITE_ROW;
    sqlite3_finalize(st);
    return oui;
}

void AddNew(benchmark::State& state, bool trigger)
{
    db::Database& d = base(trigger);
    for (auto _ : state) {
        d.BeginTrans();
        auto rs = d.openRecordset(QStringLiteral("Agenda"));
        for (int i = 0; i < Added; ++i) {
            const QVariantList v = entree(Rows + i);
            rs->AddNew();
            rs->setValue(QStringLiteral("nom"), v[0]);
            rs->setValue(QStringLiteral("téléphone"), v[1]);
            rs->setValue(QStringLiteral("adresse"), v[2]);
            rs->Update();
        }
        rs->Close();
        d.Rollback();
    }
    if (aLeDeclencheur(d) != trigger)
        state.SkipWithError("the trigger is not as the pass needs it");
    state.SetItemsProcessed(state.iterations() * Added);
}

void Insert(benchmark::State& state, bool trigger)
{
    db::Database& d = base(trigger);
    for (auto _ : state) {
        d.BeginTrans();
        for (int i = 0; i < Added; ++i)
            d.execute(QStringLiteral("INSERT INTO Agenda (nom, téléphone, adresse) VALUES (?, ?, ?)"), entree(Rows + i));
        d.Rollback();
    }
    if (aLeDeclencheur(d) != trigger)
        state.SkipWithError("the trigger is not as the pass needs it");
    state.SetItemsProcessed(state.iterations() * Added);
}

} // namespace

BENCHMARK_CAPTURE(AddNew, sans_declencheur, false)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(AddNew, avec_declencheur, true)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(Insert, sans_declencheur, false)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(Insert, avec_declencheur, true)->Unit(benchmark::kMillisecond);
BENCHMARK_MAIN();
