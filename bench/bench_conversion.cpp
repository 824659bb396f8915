// The start-up conversion of a Windows data folder's ELEVES2000.MDB of 10 000 pupils (a Jet4
// file written by mkjet, every column of the pupils' table filled as a school fills it), in wall
// time: ConvertitBaseJet as the data check calls it, from the Jet file to the new database in its
// place. Beside it in the same run, the plain work: mdbtools' export of the same table piped
// into sqlite3's import, `mdb-export FILE eleves | sqlite3 NEW.db '.import --csv /dev/stdin
// eleves'` (a new database, the table made from the header line). Target: the conversion takes
// at most twice the plain work's time.
#include "db/database.h"
#include "db/schema/schema.h"
#include "kernel/globals.h"
#include "platform/drivemap.h"
#include "start/conversionjet.h"
#include "support/jetschema.h"
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QJsonDocument>
#include <QProcess>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>

namespace {

constexpr int Pupils = 10000;
const QString Donnees = QStringLiteral("C:\\Perlinor\\datas\\");
const QString Programme = QStringLiteral("C:\\Perlinor\\");

const QStringList Prenoms = {QStringLiteral("Chloé"), QStringLiteral("Léo"), QStringLiteral("Françoise"),
                             QStringLiteral("Zoé"), QStringLiteral("Noël"), QStringLiteral("Inès")};
const QStringList Villes = {QStringLiteral("Saint-Étienne"), QStringLiteral("Nîmes"), QStringLiteral("Lyon"),
                            QStringLiteral("Besançon")};

// A pupil as the Windows version kept one: most fields filled, some left Null, a few memos long.
jetschema::Ligne eleve(const db::schema::Table& t, int i)
{
    jetschema::Ligne l;
    for (const db::schema::Field& f : t.fields) {
        using FT = db::schema::FieldType;
        const QString& n = f.name;
        QVariant v;
        if (n == QStringLiteral("Nom"))
            v = QStringLiteral("DÉSIRÉ%1").arg(i, 5, 10, QLatin1Char('0'));
        else if (n == QStringLiteral("Prénom"))
            v = Prenoms[i % Prenoms.size()];
        else if (n == QStringLiteral("Sexe"))
            v = i % 2 ? QStringLiteral("F") : QStringLiteral("M");
        else if (n == QStringLiteral("photo") || n.startsWith(QStringLiteral("date0")) || n.startsWith(QStringLiteral("Champ")))
            v = QVariant(); // rarely filled
        else if (n == QStringLiteral("Observ"))
            v = i % 10 ? QStringLiteral("Allergie aux arachides ; PAI signé.")
                       : QStringLiteral("Suivi orthophonique le mardi à 16 h 30. ").repeated(20);
        else if (n == QStringLiteral("inscript"))
            v = QDateTime(QDate(2020, 9, 1).addDays(i % 700), QTime(8 + i % 9, (i * 7) % 60));
        else if (n == QStringLiteral("Ville") || n == QStringLiteral("Lieu"))
            v = Villes[i % Villes.size()];
        else if (f.type == FT::Text)
            v = (i % 5 ? QStringLiteral("%1 n° %2").arg(n).arg(i % 37) : QString()).left(f.size > 0 ? f.size : 255);
        else if (f.type == FT::Memo)
            v = QStringLiteral("PS\r\nMS\r\nGS");
        else if (f.type == FT::DateTime)
            v = QDate(2014, 1, 1).addDays(i % 2500);
        else if (f.type == FT::YesNo)
            v = i % 3 == 0;
        else if (f.type == FT::Double)
            v = i % 4 ? QVariant(i / 8.0) : QVariant();
        else
            v = i % 95;
        l.emplace_back(n, v);
    }
    return l;
}

// The root of the run: the program folder with the pupils' template, the data folder, and the
// Jet file each run copies in (made once).
struct Racine {
    QTemporaryDir dir;
    QString jet; // native path of the Jet file made once

    Racine()
    {
        // PERLINOR_BENCH_KEEP leaves the root, the Jet file and the last conversion in it.
        if (qEnvironmentVariableIsSet("PERLINOR_BENCH_KEEP")) {
            dir.setAutoRemove(false);
            qInfo("root: %s", qPrintable(dir.path()));
        }
        QDir(dir.path()).mkpath(QStringLiteral("C/Perlinor/datas"));
        plat::DriveMap::instance().setRoot(dir.path());
        DossierDonnees = Donnees;
        DossierProgramme = Programme;
        QFile::copy(QStringLiteral(PERLINOR_IMAGE "/ELEVES2000.M~B"), dir.filePath(QStringLiteral("C/Perlinor/ELEVES2000.M~B")));

        const db::schema::Table& t = *db::schema::database(QStringLiteral("eleves2000")).table(QStringLiteral("eleves"));
        std::vector<jetschema::Ligne> lignes;
        for (int i = 0; i < Pupils; ++i)
            lignes.push_back(eleve(t, i));
        const QString description = dir.filePath(QStringLiteral("eleves.json"));
        QFile d(description);
        if (!d.open(QIODevice::WriteOnly)
            || !d.write(QJsonDocument(jetschema::base(QStringLiteral("jet4"), {jetschema::table(t, lignes)})).toJson()))
            qFatal("description not written");
        d.close();
        jet = dir.filePath(QStringLiteral("ELEVES2000.jet4"));
        if (QProcess::execute(QStringLiteral(PERLINOR_MKJET), {description, jet}) != 0)
            qFatal("mkjet failed");
    }
    QString donnees(const QString& nom) const { return dir.filePath(QStringLiteral("C/Perlinor/datas/") + nom); }
    // The data folder as the Windows version left it.
    void prepare() const
    {
        for (const QString& f : QDir(donnees(QString())).entryList(QDir::Files))
            QFile::remove(donnees(f));
        if (!QFile::copy(jet, donnees(QStringLiteral("ELEVES2000.MDB"))))
            qFatal("Jet file not copied");
    }
};

Racine& racine()
{
    static Racine r;
    return r;
}

void Conversion(benchmark::State& state)
{
    const Racine& r = racine();
    for (auto _ : state) {
        state.PauseTiming();
        r.prepare();
        state.ResumeTiming();
        const BilanConversion b = ConvertitBaseJet(QStringLiteral("ELEVES2000.MDB"), QStringLiteral("ELEVES2000.M~B"));
        if (b.issue != BilanConversion::Faite || !b.refusees.isEmpty())
            state.SkipWithError(qPrintable(QStringLiteral("conversion: %1 %2").arg(b.erreur).arg(b.description)));
    }
    state.SetItemsProcessed(state.iterations() * Pupils);
}

void PlainExportImport(benchmark::State& state)
{
    const Racine& r = racine();
    const QString sortie = r.dir.filePath(QStringLiteral("brut.db"));
    const QString commande = QStringLiteral("mdb-export '%1' eleves | sqlite3 '%2' '.import --csv /dev/stdin eleves'")
                                 .arg(r.jet, sortie);
    for (auto _ : state) {
        state.PauseTiming();
        QFile::remove(sortie);
        state.ResumeTiming();
        if (QProcess::execute(QStringLiteral("sh"), {QStringLiteral("-c"), commande}) != 0)
            state.SkipWithError("mdb-export | sqlite3 failed");
    }
    state.SetItemsProcessed(state.iterations() * Pupils);
}

} // namespace

BENCHMARK(PlainExportImport)->Unit(benchmark::kMillisecond)->UseRealTime()->Repetitions(5)->DisplayAggregatesOnly();
BENCHMARK(Conversion)->Unit(benchmark::kMillisecond)->UseRealTime()->Repetitions(5)->DisplayAggregatesOnly();

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
