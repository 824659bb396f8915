// The plain work a benchmark measures a job against: the same fields of the same rows stepped
// through SQLite with nothing made of them, then the job's bytes written once to a file.
#pragma once
#include "db/database.h"
#include "platform/drivemap.h"
#include <QFile>
#include <QStringList>
#include <benchmark/benchmark.h>
#include <sqlite3.h>

// The select of `selection` narrowed to `champs` of eleves.
inline QByteArray selectionBrute(db::Database& d, const QString& selection, const QStringList& champs)
{
    QStringList colonnes;
    for (const QString& c : champs)
        colonnes << QStringLiteral("eleves.[%1]").arg(c);
    const QString source = QString(selection).replace(QStringLiteral("select *"),
                                                      QStringLiteral("select ") + colonnes.join(QStringLiteral(", ")));
    return d.translate(source).toUtf8();
}

// One pass: the rows stepped, each column read as its type, then `octets` written to the
// Windows path `fichier`; false when a step fails or the count of rows or columns is not the
// one expected.
inline bool passeBrute(db::Database& d, const QByteArray& sql, int colonnes, int lignes, const QString& fichier,
                       const QByteArray& octets)
{
    sqlite3_stmt* st = nullptr;
    if (sqlite3_prepare_v2(d.handle(), sql.constData(), int(sql.size()), &st, nullptr) != SQLITE_OK)
        return false;
    const int n = sqlite3_column_count(st);
    int rows = 0;
    while (sqlite3_step(st) == SQLITE_ROW) {
        for (int c = 0; c < n; ++c) {
            switch (sqlite3_column_type(st, c)) {
            case SQLITE_INTEGER:
                benchmark::DoNotOptimize(sqlite3_column_int64(st, c));
                break;
            case SQLITE_FLOAT:
                benchmark::DoNotOptimize(sqlite3_column_double(st, c));
                break;
            case SQLITE_TEXT:
                benchmark::DoNotOptimize(sqlite3_column_text(st, c));
                benchmark::DoNotOptimize(sqlite3_column_bytes(st, c));
                break;
            default:
                break;
            }
        }
        ++rows;
    }
    sqlite3_finalize(st);
    QFile f(plat::DriveMap::instance().resolve(fichier));
    return rows == lignes && n == colonnes && f.open(QIODevice::WriteOnly | QIODevice::Truncate)
        && f.write(octets) == octets.size();
}

// The benchmark loop of the plain work.
inline void boucleBrute(benchmark::State& state, db::Database& d, const QString& selection, const QStringList& champs,
                        int lignes, const QString& fichier, const QByteArray& octets)
{
    const QByteArray sql = selectionBrute(d, selection, champs);
    for (auto _ : state) {
        if (!passeBrute(d, sql, int(champs.size()), lignes, fichier, octets))
            state.SkipWithError("plain pass failed");
    }
    state.SetItemsProcessed(state.iterations() * lignes);
}
