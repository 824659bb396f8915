// The rebuild of the attendance file for 10 000 pupils (a merge over the file of the same
// pupils, which now finds nothing to write), beside the plain cost of the same work: one SQLite
// pass over the rows it reads and the writing of the same 1708 x 10 000 bytes. Then two pupils
// brought in among the 10 000: their two records appended, beside the same pass and the writing
// of those two records alone.
#include "support/baseessai.h"
#include "attendance/entry/ficheassiduite.h"
#include "attendance/entry/majfichierpresences.h"
#include "db/database.h"
#include "kernel/globals.h"
#include "platform/drivemap.h"
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>
#include <sqlite3.h>
#include <stdexcept>

namespace {

constexpr int Eleves = 10000;
const QString Donnees = QStringLiteral("C:\\datas\\");

struct Racine {
    QTemporaryDir dir;
    Racine()
    {
        QDir(dir.path()).mkpath(QStringLiteral("C/datas"));
        plat::DriveMap::instance().setRoot(dir.path());
        DossierDonnees = Donnees;
        AnneeScolaire = 2027;
        auto base = BaseEssai(Donnees + QStringLiteral("eleves2000.mdb"),
                                         db::schema::database(QStringLiteral("eleves2000")));
        sqlite3* h = base->handle();
        sqlite3_exec(h, "BEGIN", nullptr, nullptr, nullptr);
        sqlite3_stmt* st = nullptr;
        sqlite3_prepare_v2(h,
                           "INSERT INTO eleves (Nom, \"Prénom\", Naissance, cours, Classe, Cantine, "
                           "GarderieM, GarderieS, Etude, Retard_scol, \"Sélection\") "
                           "VALUES (?, ?, ?, ?, ?, ?, 0, ?, 0, 0, 0)",
                           -1, &st, nullptr);
        static const char* const niveaux[] = {"PS", "MS", "GS", "CP", "CE1", "CE2", "CM1", "CM2"};
        for (int i = 0; i < Eleves; ++i) {
            const QByteArray nom = "NOM" + QByteArray::number(i);
            const QByteArray prenom = i % 2 ? "Léa" : "Hugo";
            const QByteArray naissance = QDate(2015 + i % 8, 1 + i % 12, 1 + i % 28).toString(Qt::ISODate).toUtf8();
            const QByteArray cours = "Classe " + QByteArray::number(i % 12);
            sqlite3_bind_text(st, 1, nom.constData(), -1, SQLITE_TRANSIENT);
            sqlite3_bind_text(st, 2, prenom.constData(), -1, SQLITE_TRANSIENT);
            sqlite3_bind_text(st, 3, naissance.constData(), -1, SQLITE_TRANSIENT);
            sqlite3_bind_text(st, 4, cours.constData(), -1, SQLITE_TRANSIENT);
            sqlite3_bind_text(st, 5, niveaux[i % 8], -1, SQLITE_TRANSIENT);
            sqlite3_bind_int(st, 6, i % 3 ? -1 : 0);
            sqlite3_bind_int(st, 7, i % 5 ? 0 : -1);
            if (sqlite3_step(st) != SQLITE_DONE)
                throw std::runtime_error(sqlite3_errmsg(h));
            sqlite3_reset(st);
        }
        sqlite3_finalize(st);
        sqlite3_exec(h, "COMMIT", nullptr, nullptr, nullptr);
        base->close();
        MajFichierPresences(); // the file of these pupils, and their marks
    }
};

Racine& racine()
{
    static Racine r;
    return r;
}

void BM_MajFichierPresences(benchmark::State& state)
{
    racine();
    for (auto _ : state)
        MajFichierPresences();
    state.SetItemsProcessed(state.iterations() * Eleves);
}

// Two pupils more each time, the time of their rows' insertion left out.
void BM_DeuxElevesAmenes(benchmark::State& state)
{
    racine();
    static int numero = 0; // the benchmark runs this function more than once
    for (auto _ : state) {
        state.PauseTiming();
        {
            auto base = db::Database::open(Donnees + QStringLiteral("eleves2000.mdb"));
            for (int i = 0; i < 2; ++i)
                base->execute(QString::fromUtf8("INSERT INTO eleves (Nom, Prénom, Retard_scol, Sélection) "
                                                "VALUES (?, 'Zoé', 0, 0)"),
                              {QStringLiteral("NOUVEAU%1").arg(numero++)});
        }
        state.ResumeTiming();
        MajFichierPresences();
    }
    state.SetItemsProcessed(state.iterations() * 2);
}

// The same rows read once with the C API, and the same bytes written record by record: every
// record (enregistrements 0) or the two appended (2).
void BM_Plain(benchmark::State& state)
{
    Racine& r = racine();
    const QString sortie = r.dir.path() + QStringLiteral("/plain.out");
    const QByteArray rec(FicheAssiduite::Length, ' ');
    const int ecrits = state.range(0) ? int(state.range(0)) : Eleves;
    for (auto _ : state) {
        auto base = db::Database::open(Donnees + QStringLiteral("eleves2000.mdb"));
        sqlite3_stmt* st = nullptr;
        sqlite3_prepare_v2(base->handle(),
                           "SELECT Nom, \"Prénom\", Naissance, cours, Classe, Cantine, GarderieM, "
                           "GarderieS, Etude, \"Sélection\" FROM eleves ORDER BY rowid",
                           -1, &st, nullptr);
        QFile f(sortie);
        f.open(QIODevice::WriteOnly | QIODevice::Truncate);
        qint64 somme = 0;
        for (int i = 0; sqlite3_step(st) == SQLITE_ROW; ++i) {
            for (int c = 0; c < 5; ++c)
                somme += sqlite3_column_bytes(st, c) + (sqlite3_column_text(st, c) ? 1 : 0);
            for (int c = 5; c < 10; ++c)
                somme += sqlite3_column_int(st, c);
            if (i < ecrits)
                f.write(rec);
        }
        sqlite3_finalize(st);
        f.close();
        benchmark::DoNotOptimize(somme);
    }
    state.SetItemsProcessed(state.iterations() * Eleves);
}

BENCHMARK(BM_Plain)->ArgName("enregistrements")->Arg(0)->Arg(2)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_MajFichierPresences)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_DeuxElevesAmenes)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
