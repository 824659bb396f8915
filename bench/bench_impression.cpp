// The prints of the pupils' module over 10 000 pupils with every field filled, as the launch
// runs them without a form (the hand-off recorded, nothing started): the run of RTF sheets, the
// run of text sheets and the printed list with every column; each beside the plain cost of the
// same work in the same run: one SQLite pass over the same rows and fields, then one write of
// the same bytes. Target: each print costs at most three times its plain work.
#include "baseeleves.h"
#include "support/cheminessai.h"
#include "champseleves.h"
#include "passebrute.h"
#include "db/database.h"
#include "db/recordset.h"
#include "db/schema/schema.h"
#include "kernel/globals.h"
#include "platform/drivemap.h"
#include "platform/process.h"
#include "platform/recordfile.h"
#include "platform/textfile.h"
#include "pupils/printing/impressionfiches.h"
#include "pupils/printing/lancedocument.h"
#include "pupils/printing/listeimprimee.h"
#include "settings/fichelibelle.h"
#include "settings/fieldchoice.h"
#include <QDate>
#include <QDir>
#include <QFile>
#include <benchmark/benchmark.h>

namespace {

const QString Selection
    = QStringLiteral("select * from eleves where (eleves.Sélection<>2) order by eleves.Nom, eleves.Prénom");
constexpr int Pupils = 10000;

QVariant sample(const db::schema::Field& f, int i)
{
    using FT = db::schema::FieldType;
    const QString n = f.name;
    if (n == QStringLiteral("Nom"))
        return QStringLiteral("NOM%1").arg(i, 5, 10, QLatin1Char('0'));
    if (n == QStringLiteral("Sélection"))
        return 0;
    if (n == QStringLiteral("département"))
        return 75;
    switch (f.type) {
    case FT::Text:
        return QStringLiteral("%1 é {%2}").arg(f.name).arg(i).left(f.size);
    case FT::Memo:
        return QStringLiteral("PS\r\nMS");
    case FT::DateTime:
        return QDate(2012, 1, 1).addDays(i % 3000);
    case FT::YesNo:
        return i % 2 != 0;
    case FT::Double:
        return 1.5;
    default:
        return i % 100;
    }
}

plat::RecordingProcessService* processus = nullptr;

db::Database& database()
{
    db::Database& d = baseEleves(Pupils, sample);
    static const bool pret = [] {
        DossierDonnees = QStringLiteral("C:\\");
        auto recording = std::make_unique<plat::RecordingProcessService>();
        processus = recording.get();
        plat::setProcessService(std::move(recording));
        {
            plat::RecordFile f(CheminEssai(DossierDonnees + QStringLiteral("parascol.ini")), FicheLibelle::Length);
            for (int n = 1; n <= 13; ++n)
                f.write(n, FicheLibelle{QStringLiteral("Libellé n° %1 de l'école").arg(n)}.write());
        }
        TableChamps t;
        for (int i = 1; i < TableChamps::Nombre; ++i)
            t[i] = 1;
        EcritTableChamps(VerrouChamps(DossierDonnees), "impress1.ini", t);
        return true;
    }();
    (void)pret;
    return d;
}

// As the launch does it: the clean-up, the document written whole, then handed over.
void fiches(benchmark::State& state, FormeImpression forme)
{
    db::Database& d = database();
    for (auto _ : state) {
        EffaceSortiesImpression();
        auto rs = d.openRecordset(Selection);
        LanceDocument(EcritFiches(*rs, forme, nullptr));
    }
    processus->clear();
    state.SetItemsProcessed(state.iterations() * Pupils);
}

void SheetsRtf(benchmark::State& state)
{
    fiches(state, FormeImpression::Rtf);
}

void SheetsText(benchmark::State& state)
{
    fiches(state, FormeImpression::Texte);
}

void PrintedList(benchmark::State& state)
{
    db::Database& d = database();
    for (auto _ : state) {
        const ChoixChamps choix = ChargeChampsImpression();
        auto rs = d.openRecordset(Selection);
        EcritListeImprimee(*rs, choix, nullptr);
        LanceDocument(QStringLiteral("~liste.txt"));
    }
    processus->clear();
    state.SetItemsProcessed(state.iterations() * Pupils);
}

// The plain work: the same fields of the same rows stepped through SQLite, then the job's bytes
// written once.
void plainPass(benchmark::State& state, const QStringList& fields, const QByteArray& octets)
{
    boucleBrute(state, database(), Selection, fields, Pupils, DossierDonnees + QStringLiteral("brut.txt"), octets);
}

QByteArray document(FormeImpression forme)
{
    auto rs = database().openRecordset(Selection);
    return plat::readAll(plat::toRead(DossierDonnees + EcritFiches(*rs, forme, nullptr)));
}

void PlainForSheetsRtf(benchmark::State& state)
{
    plainPass(state, ChampsFiche, document(FormeImpression::Rtf));
}

void PlainForSheetsText(benchmark::State& state)
{
    plainPass(state, ChampsFiche, document(FormeImpression::Texte));
}

void PlainForPrintedList(benchmark::State& state)
{
    auto rs = database().openRecordset(Selection);
    EcritListeImprimee(*rs, ChargeChampsImpression(), nullptr);
    plainPass(state, ChampsListe, plat::readAll(plat::toRead(DossierDonnees + QStringLiteral("~liste.txt"))));
}

} // namespace

BENCHMARK(PlainForSheetsRtf)->Unit(benchmark::kMillisecond);
BENCHMARK(SheetsRtf)->Unit(benchmark::kMillisecond);
BENCHMARK(PlainForSheetsText)->Unit(benchmark::kMillisecond);
BENCHMARK(SheetsText)->Unit(benchmark::kMillisecond);
BENCHMARK(PlainForPrintedList)->Unit(benchmark::kMillisecond);
BENCHMARK(PrintedList)->Unit(benchmark::kMillisecond);
BENCHMARK_MAIN();
