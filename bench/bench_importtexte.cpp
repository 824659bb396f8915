// The text import of a 10 000-line file of 33 columns through a saved filter (the shape pass
// and the conversion into a new pupils' database), beside reading and splitting the same file
// plainly and inserting the same values with one prepared SQLite statement in one transaction.
#include "support/baseessai.h"
#include "db/database.h"
#include "db/schema/schema.h"
#include "exchange/import/importtexte.h"
#include "kernel/globals.h"
#include "platform/drivemap.h"
#include "ui/dialogs.h"
#include <QDir>
#include <QFile>
#include <QStringDecoder>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>
#include <sqlite3.h>

namespace {

// Both benchmarks draw on one folder, built on first use: an empty pupils' database to start from,
// the text file and the filter. The import goes through the module's own functions with its boxes
// answered by script, while the plain work copies the empty database and fills the copy by hand.
// Each iteration of the plain work starts again from an empty table.
constexpr int Lignes = 10000;

// The order is that of the fields in each line of the text; Longueurs runs parallel to it, so the
// two must change together.
const char* const Champs[33] = {
    "Ordre", "Nom", "Prénom", "Sexe", "Naissance", "Lieu", "département", "Nationalité", "cours", "Classe",
    "Enseignant", "Nom_Responsable", "Type_Responsable", "Num_rue", "adresse", "rue", "Code_Postal", "Ville",
    "Téléphone", "Contact_urgence", "TravPère", "TravMère", "Médecin", "AdMéd", "Assurance", "Contrat", "fratrie",
    "inscript", "NP", "NM", "ProfPere", "ProfMere", "text3"};
// Above 0, the most letters kept of a text; 0, a date; below 0, a whole number. Thus Naissance
// (index 4) is a date and département (index 6) a number.
const int Longueurs[33] = {10, 30, 30, 1, 0, 30, -1, 30, 16, 20, 50, 50, 10, 10, 50, 50, 5, 30, 25, 50, 30, 30, 30,
                           120, 120, 120, 100, 0, 50, 50, 50, 50, 50};

struct Racine {
    QTemporaryDir dir;
    FiltreCourant filtre;
    Racine()
    {
        QDir(dir.path()).mkpath(QStringLiteral("C/datas"));
        QDir(dir.path()).mkpath(QStringLiteral("C/Perlinor"));
        plat::DriveMap::instance().setRoot(dir.path());
        DossierDonnees = QStringLiteral("C:\\datas\\");
        DossierProgramme = QStringLiteral("C:\\Perlinor\\");
        BaseEssai(QStringLiteral("C:\\Perlinor\\ELEVES2000.M~B"),
                             db::schema::database(QStringLiteral("eleves2000")))
            ->close();
        QByteArray texte;
        for (int i = 0; i < Lignes; ++i) {
            for (int k = 0; k < 33; ++k) {
                if (k)
                    texte += ';';
                if (k == 4 || k == 27)
                    texte += "05/03/2018";
                else if (k == 6)
                    texte += "79";
                else if (k == 3)
                    texte += i % 2 ? "F" : "M";
                else
                    texte += "val\xe9" + QByteArray::number(k) + "-" + QByteArray::number(i);
            }
            texte += "\r\n";
        }
        QFile f(dir.path() + QStringLiteral("/C/liste.txt"));
        f.open(QIODevice::WriteOnly);
        f.write(texte);
        filtre.separateur = QStringLiteral(";");
        // Columns count from 1 here, each going to the field of the same number.
        for (int k = 1; k <= 33; ++k)
            filtre.colonnes[size_t(k)] = qint16(k);
    }
};

Racine& racine()
{
    // Built once, at the first call, and kept until the program ends, so its cost falls outside
    // both timed loops.
    static Racine r;
    return r;
}

void BM_ImportTexte(benchmark::State& state)
{
    Racine& r = racine();
    ui::ScopedScriptedDialogs d;
    for (auto _ : state) {
        // The answers are queued before the calls that use them, afresh for each iteration.
        d->answer(ui::vbOK);
        d->answer(ui::vbNo);
        d->answer(ui::vbOK);
        const FormeTexte forme = MesureTexte(QStringLiteral("C:\\liste.txt"));
        benchmark::DoNotOptimize(forme.lignes);
        ConvertitTexte(QStringLiteral("C:\\liste.txt"), r.filtre);
    }
    state.SetItemsProcessed(state.iterations() * Lignes);
}

void BM_Plain(benchmark::State& state)
{
    Racine& r = racine();
    QStringList noms, marques;
    for (const char* c : Champs) {
        noms += QStringLiteral("\"") + QString::fromUtf8(c) + QStringLiteral("\"");
        marques += QStringLiteral("?");
    }
    const QByteArray sql = QStringLiteral("INSERT INTO eleves (%1) VALUES (%2)")
                               .arg(noms.join(u','), marques.join(u','))
                               .toUtf8();
    for (auto _ : state) {
        // QFile::copy does not overwrite, so without this removal the next iteration would add to
        // the rows already there.
        QFile::remove(r.dir.path() + QStringLiteral("/C/datas/plain.mdb"));
        QFile::copy(r.dir.path() + QStringLiteral("/C/Perlinor/ELEVES2000.M~B"),
                    r.dir.path() + QStringLiteral("/C/datas/plain.mdb"));
        auto base = db::Database::open(QStringLiteral("C:\\datas\\plain.mdb"));
        sqlite3* h = base->handle();
        QFile f(r.dir.path() + QStringLiteral("/C/liste.txt"));
        f.open(QIODevice::ReadOnly);
        QStringDecoder dec("windows-1252");
        // The views split from this text point into it, so it must outlive the loop.
        const QString tout = dec(f.readAll());
        sqlite3_stmt* st = nullptr;
        sqlite3_prepare_v2(h, sql.constData(), -1, &st, nullptr);
        sqlite3_exec(h, "BEGIN", nullptr, nullptr, nullptr);
        // Skipping empty parts drops the one after the last line end, which would otherwise insert
        // a blank pupil.
        for (const QStringView ligne : QStringView(tout).split(QStringLiteral("\r\n"), Qt::SkipEmptyParts)) {
            const auto champs = ligne.split(u';');
            for (int k = 0; k < 33; ++k) {
                const QString v = champs.value(k).toString();
                if (Longueurs[k] > 0) {
                    const QByteArray b = v.left(Longueurs[k]).toUtf8();
                    // SQLite takes its own copy, since b is gone before the step.
                    sqlite3_bind_text(st, k + 1, b.constData(), int(b.size()), SQLITE_TRANSIENT);
                } else if (Longueurs[k] < 0) {
                    sqlite3_bind_int(st, k + 1, v.toInt());
                } else {
                    // 05/03/2018 becomes 2018-03-05.
                    const QByteArray iso = QDate::fromString(v, QStringLiteral("dd/MM/yyyy")).toString(Qt::ISODate).toUtf8();
                    sqlite3_bind_text(st, k + 1, iso.constData(), int(iso.size()), SQLITE_TRANSIENT);
                }
            }
            if (sqlite3_step(st) != SQLITE_DONE)
                state.SkipWithError(sqlite3_errmsg(h));
            sqlite3_reset(st);
        }
        sqlite3_exec(h, "COMMIT", nullptr, nullptr, nullptr);
        // The statement is finalized before its connection closes.
        sqlite3_finalize(st);
        base->close();
    }
    state.SetItemsProcessed(state.iterations() * Lignes);
}

BENCHMARK(BM_Plain)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ImportTexte)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
