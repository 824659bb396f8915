// The whole statistics report without a window, the school code stored, over 10 000 pupils on
// the roll (levels, teachers, years, nationalities, postal codes and towns varied, some
// Nulls), lines computed and the report's bytes written; beside it the plain pass: one
// SELECT stepped to its end on the same connection, the fields the report reads looked at,
// and a file of the report's size written. Target: at most three times the plain pass.
#include "db/database.h"
#include "support/baseessai.h"
#include "support/cheminessai.h"
#include "db/schema/schema.h"
#include "kernel/document.h"
#include "platform/drivemap.h"
#include "platform/textfile.h"
#include "settings/ficheclasse.h"
#include "settings/ficheenseignant.h"
#include "tools/statistiques.h"
#include <QDate>
#include <QDir>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>
#include <sqlite3.h> // the baseline only: the plain loop the report is measured against

namespace {

// Measures the statistics report in three parts: the whole report, the reading of the pupils
// alone, and a raw SQLite pass with a file write as the baseline. The three share one fixture,
// filled on the first call of racine(), whose connection stays open between them. rapport() reads
// the pupils once, passes that list to the statistics that need it and writes the lines to a fixed
// path on the mapped drive. The baseline runs rapport() once before its timed loop, since it takes
// the size of its own file from that output.
constexpr int Pupils = 10000;
const QString Base = QStringLiteral("C:\\eleves2000.mdb");

// Chooses a value from the field's name and the row number alone, so each run fills the same base.
// An invalid QVariant means that the field is to be left unset; the periods 97, 89, 83, 79 and 71
// differ so that the gaps fall on different pupils.
QVariant valeur(const QString& n, int i)
{
    // Steps through the list by a multiple of the row number, the salt changing the step. For
    // Ville the salt 11 gives 7941, which leaves 1 modulo 5, so rows 0, 1 and 2 get NIORT, CHAURAY
    // and AIFFRES.
    const auto pick = [i](std::initializer_list<const char*> v, int salt) {
        return QString::fromUtf8(v.begin()[(qint64(i) * (salt * 2 + 7919)) % qint64(v.size())]);
    };
    if (n == QStringLiteral("Nom"))
        return QStringLiteral("NOM%1").arg(i);
    if (n == QStringLiteral("Prénom"))
        return QStringLiteral("Prénom");
    // The test for 20 comes first, so row 60 gets 2 although it also divides by 3. Row 9 gets 10,
    // row 7 gets 1 and row 4 gets 0. The value 2 thus falls on 500 of the 10 000 pupils, the ones
    // the baseline's query leaves out.
    if (n == QStringLiteral("Sélection"))
        return i % 20 == 0 ? 2 : (i % 3 == 0 ? 10 : i % 2);
    if (n == QStringLiteral("Sexe"))
        return i % 97 == 0 ? QVariant() : QVariant(pick({"M", "F", "m"}, 3));
    if (n == QStringLiteral("Classe"))
        return i % 89 == 0 ? QVariant()
                           : QVariant(pick({"TPS", "PS", "MS", "GS", "CP", "CE1", "CE2", "CM1", "CM2", "CLIN",
                                            "Adapt.", "Perf./CLIS"}, 5));
    if (n == QStringLiteral("Enseignant"))
        return i % 83 == 0 ? QVariant()
                           : QVariant(pick({"MARTIN Paul", "DURAND Anne", "PETIT Claire", "ROUX Marc", "LEROY Julie"}, 7));
    // Birth dates spread over the 4000 days from 1 January 1994: row 200 gives 7400, which wraps
    // to 3400 days after the start.
    if (n == QStringLiteral("Naissance"))
        return i % 79 == 0 ? QVariant() : QVariant(QDate(1994, 1, 1).addDays((i * 37) % 4000));
    if (n == QStringLiteral("Nationalité"))
        return i % 25 ? QStringLiteral("Française") : QStringLiteral("(1)-Portugaise");
    if (n == QStringLiteral("Code_Postal"))
        return i % 71 == 0 ? QVariant() : QVariant(pick({"79000", "79180", "79230", "79460"}, 11));
    if (n == QStringLiteral("Ville"))
        return pick({"NIORT", "CHAURAY", "AIFFRES", "BESSINES", "MAGNÉ"}, 11);
    if (n == QStringLiteral("Retard_scol") || n == QStringLiteral("cantine") || n == QStringLiteral("Etude")
        || n == QStringLiteral("électeur"))
        return i % 3 == 0 ? -1 : 0;
    // Reached by any field not named above, such as GarderieM or Ramassage, which therefore stays
    // unset in every row.
    return QVariant();
}

struct Racine {
    QTemporaryDir dir;
    // Declared after dir, so this reference is released before the temporary folder is removed.
    std::shared_ptr<db::Database> base;
    QList<FicheEnseignant> enseignants;
    QList<FicheClasse> classes;
    Racine()
    {
        QDir(dir.path()).mkpath(QStringLiteral("C"));
        plat::DriveMap::instance().setRoot(dir.path());
        const db::schema::DatabaseSchema& s = db::schema::database(QStringLiteral("eleves2000"));
        base = BaseEssai(Base, s);
        const db::schema::Table& t = *s.table(QStringLiteral("eleves"));
        base->BeginTrans();
        auto rs = base->openRecordset(QStringLiteral("eleves"));
        for (int i = 0; i < Pupils; ++i) {
            rs->AddNew();
            // The position in the schema's field list serves as the recordset's column index, so
            // the two orders must agree.
            for (size_t f = 0; f < t.fields.size(); ++f) {
                const QVariant v = valeur(t.fields[f].name, i);
                if (v.isValid())
                    rs->setValue(int(f), v);
            }
            rs->Update();
        }
        base->CommitTrans();
        for (const char* c : {"CP", "CE1", "CE2", "CM1", "CM2"})
            classes << FicheClasse{QString::fromUtf8(c)};
        for (int i = 0; i < 6; ++i) {
            FicheEnseignant f;
            f.nom = QStringLiteral("NOM%1").arg(i);
            f.prenom = QStringLiteral("Prénom");
            // The first five teachers take CP to CM2 in turn and the sixth has no class; the test
            // also keeps the index inside the five classes.
            f.classe = i < 5 ? classes[i].nom : QStringLiteral("Sans classe");
            f.drapeaux = QStringLiteral("0000110000000000001100011");
            enseignants << f;
        }
    }
};

Racine& racine()
{
    static Racine r;
    return r;
}

// The report's real result is the file it writes; the returned array is empty and only gives the
// benchmark a value to hold.
QByteArray rapport()
{
    Racine& r = racine();
    const std::vector<EleveStat> e = LitElevesInscrits(*r.base);
    LignesStat l = EnteteStatistiques({QStringLiteral("Ecole"), QStringLiteral("Rue"), {}, {}, {}, {}, {}, {}, {}, {}, {},
                                       QStringLiteral("ecole@exemple.fr"), QStringLiteral("2 079 0001 Z")},
                                      QDate(2026, 3, 9));
    // The order of this chain is the order of the sections in the file, as the loop below writes
    // the lines as they come.
    l << StatEnseignants(r.classes, r.enseignants) << StatSexes(e) << StatNiveaux(e) << StatParEnseignant(e)
      << StatAnneesNaissance(e) << StatEffectifsDetailles(e, 2026) << StatServices(e) << StatNationalites(e)
      << StatCodesPostaux(e) << StatCommunes(e) << StatElecteurs(e);
    DocumentTexte document(QStringLiteral("C:\\~liste.txt"));
    for (const LigneStat& x : l)
        document.ligne(x.ligneFichier());
    document.termine();
    return {};
}

void BM_Statistiques(benchmark::State& state)
{
    racine();
    for (auto _ : state)
        benchmark::DoNotOptimize(rapport());
    state.SetItemsProcessed(state.iterations() * Pupils);
}

// One SELECT of the pupils on the roll stepped to its end, the fields the report reads looked
// at, and a file of the report's size written.
void BM_PlainSqlite(benchmark::State& state)
{
    Racine& r = racine();
    // Writes the report first so that its file exists for the size read on the next line, even
    // when this benchmark is run alone.
    rapport();
    const QByteArray contenu(QFile(r.dir.path() + QStringLiteral("/C/~liste.txt")).size(), 'x');
    const QByteArray sql = "select Sexe, Classe, Enseignant, Naissance, \"Nationalité\", Code_Postal, Ville, "
                           "Retard_scol, cantine, GarderieM, GarderieS, Etude, Ramassage, \"électeur\" "
                           "from eleves where \"Sélection\"<>2";
    for (auto _ : state) {
        sqlite3_stmt* st = nullptr;
        // Prepared and finalized on every pass, so the baseline bears the cost of compiling its
        // query too.
        sqlite3_prepare_v2(r.base->handle(), sql.constData(), int(sql.size()), &st, nullptr);
        const int n = sqlite3_column_count(st);
        while (sqlite3_step(st) == SQLITE_ROW) {
            for (int c = 0; c < n; ++c) {
                // The type is asked before any value is fetched, because SQLite leaves it
                // undefined after a conversion. Text is fetched before its byte count, the order
                // SQLite advises; a Null goes to the other branch and reads as 0.
                if (sqlite3_column_type(st, c) == SQLITE_TEXT) {
                    benchmark::DoNotOptimize(sqlite3_column_text(st, c));
                    benchmark::DoNotOptimize(sqlite3_column_bytes(st, c));
                } else {
                    benchmark::DoNotOptimize(sqlite3_column_int64(st, c));
                }
            }
        }
        sqlite3_finalize(st);
        plat::writeFileAtomically(CheminEssai(QStringLiteral("C:\\plain.out")), contenu);
    }
    // Counts all 10 000 pupils, including the 500 the query filters out, so the rate uses the same
    // base as the other two benchmarks.
    state.SetItemsProcessed(state.iterations() * Pupils);
}

// The reading of the pupils alone, through the database layer.
void BM_LectureEleves(benchmark::State& state)
{
    Racine& r = racine();
    // The list is built and released on each pass, with no statistics or file, which shows how
    // much of the report's time is reading.
    for (auto _ : state)
        benchmark::DoNotOptimize(LitElevesInscrits(*r.base).size());
    state.SetItemsProcessed(state.iterations() * Pupils);
}

BENCHMARK(BM_LectureEleves)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PlainSqlite)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Statistiques)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
