// The prints of the pupils' module over 10 000 pupils with every field filled, as the launch
// runs them without a form (the hand-off recorded, nothing started): the run of RTF sheets, the
// run of text sheets and the printed list with every column; each beside the plain cost of the
// same work in the same run: one SQLite pass over the same rows and fields, then one write of
// the same bytes. Target: each print costs at most three times its plain work.
#include "baseeleves.h"
#include "db/database.h"
#include "db/recordset.h"
#include "db/schema/schema.h"
#include "frame/globals.h"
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
#include <sqlite3.h> // the baseline only: the plain pass the prints are measured against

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
            plat::RecordFile f(DossierDonnees + QStringLiteral("parascol.ini"), FicheLibelle::Length);
            for (int n = 1; n <= 13; ++n)
                f.write(n, FicheLibelle{QStringLiteral("Libellé n° %1 de l'école").arg(n)}.write());
        }
        TableChamps t;
        for (int i = 1; i < TableChamps::Nombre; ++i)
            t[i] = 1;
        EcritTableChamps(FichierImpress1(), t);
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

// The plain work: the same fields of the same rows stepped through SQLite, then the print's
// bytes written once.
void plainPass(benchmark::State& state, const QStringList& fields, const QByteArray& octets)
{
    db::Database& d = database();
    QStringList champs;
    for (const QString& f : fields)
        champs << QStringLiteral("eleves.[%1]").arg(f);
    const QString source = QString(Selection).replace(QStringLiteral("select *"),
                                                      QStringLiteral("select ") + champs.join(QStringLiteral(", ")));
    const QByteArray sql = d.translate(source).toUtf8();
    const QString chemin = plat::DriveMap::instance().resolve(DossierDonnees + QStringLiteral("brut.txt"));
    for (auto _ : state) {
        sqlite3_stmt* st = nullptr;
        sqlite3_prepare_v2(d.handle(), sql.constData(), int(sql.size()), &st, nullptr);
        const int n = sqlite3_column_count(st);
        qint64 rows = 0;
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
        QFile f(chemin);
        if (rows != Pupils || n != champs.size() || !f.open(QIODevice::WriteOnly | QIODevice::Truncate)
            || f.write(octets) != octets.size())
            state.SkipWithError("plain pass failed");
    }
    state.SetItemsProcessed(state.iterations() * Pupils);
}

// The fields the sheets read.
const QStringList ChampsFiche = {QStringLiteral("Nom"),
                                 QStringLiteral("Prénom"),
                                 QStringLiteral("Ordre"),
                                 QStringLiteral("text3"),
                                 QStringLiteral("inscript"),
                                 QStringLiteral("Sexe"),
                                 QStringLiteral("Nationalité"),
                                 QStringLiteral("Naissance"),
                                 QStringLiteral("Lieu"),
                                 QStringLiteral("département"),
                                 QStringLiteral("Type_Responsable"),
                                 QStringLiteral("Nom_Responsable"),
                                 QStringLiteral("text4"),
                                 QStringLiteral("électeur"),
                                 QStringLiteral("Num_rue"),
                                 QStringLiteral("adresse"),
                                 QStringLiteral("rue"),
                                 QStringLiteral("Code_Postal"),
                                 QStringLiteral("Ville"),
                                 QStringLiteral("Téléphone"),
                                 QStringLiteral("fratrie"),
                                 QStringLiteral("NP"),
                                 QStringLiteral("NM"),
                                 QStringLiteral("TravPère"),
                                 QStringLiteral("TravMère"),
                                 QStringLiteral("Contact_urgence"),
                                 QStringLiteral("Téléphone_urgence"),
                                 QStringLiteral("Médecin"),
                                 QStringLiteral("AdMéd"),
                                 QStringLiteral("Cantine"),
                                 QStringLiteral("Ramassage"),
                                 QStringLiteral("GarderieM"),
                                 QStringLiteral("GarderieS"),
                                 QStringLiteral("Etude"),
                                 QStringLiteral("cours"),
                                 QStringLiteral("Enseignant"),
                                 QStringLiteral("Classe"),
                                 QStringLiteral("Vitesse"),
                                 QStringLiteral("Scolarité"),
                                 QStringLiteral("Assurance"),
                                 QStringLiteral("Contrat"),
                                 QStringLiteral("Nourrice"),
                                 QStringLiteral("Accompt"),
                                 QStringLiteral("ProfPere"),
                                 QStringLiteral("NumPere"),
                                 QStringLiteral("ProfMere"),
                                 QStringLiteral("NumMere"),
                                 QStringLiteral("Observ"),
                                 QStringLiteral("Champ1"),
                                 QStringLiteral("Champ2"),
                                 QStringLiteral("Champ3"),
                                 QStringLiteral("Champ4")};

// The fields of the printed list's 28 columns.
const QStringList ChampsListe = {QStringLiteral("Ordre"),
                                 QStringLiteral("Nom"),
                                 QStringLiteral("Prénom"),
                                 QStringLiteral("Sexe"),
                                 QStringLiteral("text3"),
                                 QStringLiteral("Naissance"),
                                 QStringLiteral("Lieu"),
                                 QStringLiteral("département"),
                                 QStringLiteral("Nationalité"),
                                 QStringLiteral("Classe"),
                                 QStringLiteral("Enseignant"),
                                 QStringLiteral("cours"),
                                 QStringLiteral("Vitesse"),
                                 QStringLiteral("Cantine"),
                                 QStringLiteral("GarderieM"),
                                 QStringLiteral("GarderieS"),
                                 QStringLiteral("Ramassage"),
                                 QStringLiteral("Assurance"),
                                 QStringLiteral("Contrat"),
                                 QStringLiteral("Type_Responsable"),
                                 QStringLiteral("Nom_Responsable"),
                                 QStringLiteral("text4"),
                                 QStringLiteral("électeur"),
                                 QStringLiteral("Num_rue"),
                                 QStringLiteral("adresse"),
                                 QStringLiteral("rue"),
                                 QStringLiteral("Code_Postal"),
                                 QStringLiteral("Ville"),
                                 QStringLiteral("Téléphone"),
                                 QStringLiteral("Contact_urgence"),
                                 QStringLiteral("Téléphone_urgence"),
                                 QStringLiteral("Médecin"),
                                 QStringLiteral("Retard_scol")};

QByteArray document(FormeImpression forme)
{
    auto rs = database().openRecordset(Selection);
    return plat::readAll(DossierDonnees + EcritFiches(*rs, forme, nullptr));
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
    plainPass(state, ChampsListe, plat::readAll(DossierDonnees + QStringLiteral("~liste.txt")));
}

} // namespace

BENCHMARK(PlainForSheetsRtf)->Unit(benchmark::kMillisecond);
BENCHMARK(SheetsRtf)->Unit(benchmark::kMillisecond);
BENCHMARK(PlainForSheetsText)->Unit(benchmark::kMillisecond);
BENCHMARK(SheetsText)->Unit(benchmark::kMillisecond);
BENCHMARK(PlainForPrintedList)->Unit(benchmark::kMillisecond);
BENCHMARK(PrintedList)->Unit(benchmark::kMillisecond);
BENCHMARK_MAIN();
