// The start's check of the pupils' database, of 10 000 and of 50 000 pupils: its opening, the
// names of its tables and SQLite's checks, as the check of the data folder runs them at each
// start; with the check of the indexes (the start as it is), without it (the pages' quick check
// alone), and the two checks one after the other (how the start ran them before the pages were
// read once), beside a plain quick check of the open file and the checksum of its bytes alone.
// Then the start's check of the data folder as it runs (VerificationFichiers::conversions, the
// last good check kept in the folder): on an unchanged file, whose last good check spares it
// SQLite's checks, and on a file changed since (its time of change moved before each run,
// outside the time measured), checked whole. The cases run interleaved. The ratios are printed
// at the end, on the medians of the CPU time. Targets: under a second at 10 000 pupils; the
// usual start (an unchanged file) within 1.1x of the start without the indexes' check. Every
// database is opened read-only, as the start opens one that no killed write left a journal
// beside.
#include "db/database.h"
#include "db/schema/schema.h"
#include "kernel/globals.h"
#include "platform/drivemap.h"
#include "platform/folderlock.h"
#include "start/dernieresverifications.h"
#include "start/veriffichiers.h"
#include "baseeleves.h"
#include "medianes.h"
#include <QDate>
#include <QFile>
#include <QFileInfo>
#include <benchmark/benchmark.h>
#include <sqlite3.h>
#include <cstdio>
#include <map>
#include <string>
#include <vector>
#include <fcntl.h>
#include <sys/stat.h>
#include <ctime>

namespace {

const int Tailles[] = {10000, 50000};

QString chemin(int eleves)
{
    return QStringLiteral("C:\\datas%1\\ELEVES2000.MDB").arg(eleves);
}

// A pragma run to its end; its first line "ok" or not.
bool pragmaOk(sqlite3* db, const char* pragma)
{
    sqlite3_stmt* st = nullptr;
    sqlite3_prepare_v2(db, pragma, -1, &st, nullptr);
    bool ok = true;
    bool premiere = true;
    while (sqlite3_step(st) == SQLITE_ROW) {
        if (premiere)
            ok = qstrcmp(reinterpret_cast<const char*>(sqlite3_column_text(st, 0)), "ok") == 0;
        premiere = false;
    }
    sqlite3_finalize(st);
    return ok;
}

enum class Sorte { AvecIndex, SansIndex, DeuxLectures };

void BM_Depart(benchmark::State& state, int eleves, Sorte sorte)
{
    for (auto _ : state) {
        const auto base = db::Database::open(chemin(eleves), true);
        benchmark::DoNotOptimize(base->tableNames());
        bool sain = true;
        switch (sorte) {
        case Sorte::AvecIndex: sain = base->check().verdict == db::Database::Check::Sound; break;
        case Sorte::SansIndex: sain = base->check(0).verdict == db::Database::Check::Sound; break;
        case Sorte::DeuxLectures:
            sain = pragmaOk(base->handle(), "PRAGMA quick_check(1)")
                && pragmaOk(base->handle(), "PRAGMA integrity_check(100)");
            break;
        }
        if (!sain)
            state.SkipWithError("the benchmark's database is damaged");
        base->close();
    }
}

void BM_QuickCheck(benchmark::State& state, int eleves)
{
    const auto base = db::Database::open(chemin(eleves), true);
    for (auto _ : state)
        if (!pragmaOk(base->handle(), "PRAGMA quick_check"))
            state.SkipWithError("the benchmark's database is damaged");
    base->close();
}

// The checksum of the file's bytes alone, on the open file: what an unchanged file costs the
// start beside the opening and the names of its tables.
void BM_SommeContenu(benchmark::State& state, int eleves)
{
    const auto base = db::Database::open(chemin(eleves), true);
    for (auto _ : state)
        if (!base->contentSum())
            state.SkipWithError("the benchmark's database cannot be read whole");
    base->close();
}

QString dossier(int eleves)
{
    const QString c = chemin(eleves);
    return c.left(c.lastIndexOf(QLatin1Char('\\')) + 1);
}

// The start's check of the data folder on its databases, as a start alone runs it.
void verifieDossier(benchmark::State& state, int eleves)
{
    DossierDonnees = dossier(eleves);
    VerificationFichiers v;
    v.conversions();
    if (!v.bilan().isEmpty())
        state.SkipWithError(qPrintable(v.bilan()));
}

// The folder held whole, as the start that checks holds it: the last good check is written only so.
struct DossierTenu {
    explicit DossierTenu(benchmark::State& state, int eleves) : verrou(dossier(eleves))
    {
        if (verrou.lock(plat::FolderLock::Mode::Exclusive) != plat::FolderLock::Result::Taken)
            state.SkipWithError("the data folder cannot be held whole");
    }
    plat::FolderLock verrou;
};

void BM_DepartFichierInchange(benchmark::State& state, int eleves)
{
    const DossierTenu tenu(state, eleves);
    verifieDossier(state, eleves); // the last good check, kept
    if (!QFileInfo::exists(plat::DriveMap::instance().resolve(dossier(eleves) + DernieresVerifications::Nom)))
        state.SkipWithError("the last good check was not kept");
    for (auto _ : state)
        verifieDossier(state, eleves);
}

void BM_DepartFichierChange(benchmark::State& state, int eleves)
{
    const DossierTenu tenu(state, eleves);
    const QByteArray natif = QFile::encodeName(plat::DriveMap::instance().resolve(chemin(eleves)));
    for (auto _ : state) {
        state.PauseTiming();
        // Another time of change: what a write of another program leaves.
        const timespec maintenant[2] = {{0, UTIME_NOW}, {0, UTIME_NOW}};
        if (::utimensat(AT_FDCWD, natif.constData(), maintenant, 0) != 0)
            state.SkipWithError("the database's time of change cannot be set");
        state.ResumeTiming();
        verifieDossier(state, eleves);
    }
}

} // namespace

int main(int argc, char** argv)
{
    for (const int n : Tailles) {
        creeBaseEleves(n, EleveEchantillon, chemin(n))->close();
        const auto inscrit = [n](const char* quoi, auto fonction) {
            benchmark::RegisterBenchmark(NomCas(quoi, n).c_str(), fonction)
                ->Unit(benchmark::kMillisecond)
                ->Repetitions(5)
                ->ReportAggregatesOnly(true);
        };
        inscrit("DepartAvecIndex", [n](benchmark::State& s) { BM_Depart(s, n, Sorte::AvecIndex); });
        inscrit("DepartSansIndex", [n](benchmark::State& s) { BM_Depart(s, n, Sorte::SansIndex); });
        inscrit("DepartDeuxLectures", [n](benchmark::State& s) { BM_Depart(s, n, Sorte::DeuxLectures); });
        inscrit("QuickCheck", [n](benchmark::State& s) { BM_QuickCheck(s, n); });
        inscrit("SommeContenu", [n](benchmark::State& s) { BM_SommeContenu(s, n); });
        inscrit("DepartFichierInchange", [n](benchmark::State& s) { BM_DepartFichierInchange(s, n); });
        inscrit("DepartFichierChange", [n](benchmark::State& s) { BM_DepartFichierChange(s, n); });
    }
    Medianes rapport;
    LanceEntrelaces(argc, argv, rapport);
    for (const int n : Tailles) {
        rapport.ratio("DepartAvecIndex", "DepartSansIndex", n);
        rapport.ratio("DepartDeuxLectures", "DepartSansIndex", n);
        rapport.ratio("DepartAvecIndex", "QuickCheck", n);
        rapport.ratio("DepartFichierInchange", "DepartSansIndex", n);
        rapport.ratio("DepartFichierChange", "DepartSansIndex", n);
        rapport.ratio("DepartFichierInchange", "QuickCheck", n);
        rapport.ratio("SommeContenu", "QuickCheck", n);
    }
    return 0;
}
