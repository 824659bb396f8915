// The reports of every pupil between the first and the last of 160 days (class-attendance
// absences and canteen meals) over an attendance file of 10 000 pupils where about one day in
// sixteen gives a line, the lines given to a screen list as well; beside them the plain pass:
// reading the same ELEVES2.PRS, looking at the same 160 codes of each record and writing a
// file of the size of the report's ~Liste.txt.
#include "attendance/entry/ecranrapport.h"
#include "support/baseessai.h"
#include "support/cheminessai.h"
#include "attendance/entry/ficheassiduite.h"
#include "attendance/entry/registrejours.h"
#include "attendance/reports/rapportspresences.h"
#include "db/database.h"
#include "kernel/globals.h"
#include "platform/drivemap.h"
#include "platform/files.h"
#include "platform/recordfile.h"
#include "platform/textfile.h"
#include "platform/vb.h"
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>
#include <algorithm>
#include <random>

namespace {

constexpr int Eleves = 10000;
constexpr int Jours = 160;
const QString Donnees = QStringLiteral("C:\\datas\\");

class Ecran : public EcranRapport {
public:
    EtatRapport e;
    QStringList liste, lignes;
    int choisie = -1;
    QString message;
    EtatRapport& etat() override { return e; }
    void videListRec() override { liste.clear(); }
    void ajouteListRec(const QString& l) override { liste << l; }
    void montreListRec(bool) override {}
    bool listRecVisible() const override { return true; }
    QStringList lignesListRec() const override { return liste; }
    int ligneChoisie() const override { return choisie; }
    void videAffpres() override { lignes.clear(); }
    void ajouteAffpres(const QString& l) override { lignes << l; }
    void montreAffpres(bool) override {}
    QString messagerie() const override { return message; }
    void setMessagerie(const QString& t) override { message = t; }
    void activeImpr(bool) override {}
};

struct Racine {
    QTemporaryDir dir;
    std::vector<QDate> dates;
    Racine()
    {
        QDir(dir.path()).mkpath(QStringLiteral("C/datas"));
        plat::DriveMap::instance().setRoot(dir.path());
        DossierDonnees = Donnees;
        BaseEssai(Donnees + QStringLiteral("dates.mdb"), db::schema::database(QStringLiteral("dates")));
        // School days, entered in a shuffled order: numbers are not in date order.
        for (QDate d(2026, 9, 1); int(dates.size()) < Jours; d = d.addDays(1))
            if (d.dayOfWeek() != 3 && d.dayOfWeek() < 6)
                dates.push_back(d);
        std::vector<QDate> ordre = dates;
        std::shuffle(ordre.begin(), ordre.end(), std::mt19937(7));
        for (const QDate& d : ordre)
            TrouveOuCreeJour(d, 3);
        QByteArray fichier;
        fichier.reserve(qsizetype(Eleves) * FicheAssiduite::Length);
        for (int r = 0; r < Eleves; ++r) {
            FicheAssiduite f;
            f.NomPrenom = QStringLiteral("NOM%1 Prénom").arg(r);
            f.NomCours = QStringLiteral("CE%1").arg(r % 3);
            f.EtatRadie = 1;
            f.InscritCantine = -1;
            for (int n = 1; n <= Jours; ++n) {
                const bool ligne = (r * 7 + n * 3) % 16 == 0;
                f.JoursClasse[size_t(n)] = qint16(ligne ? 1 + (r + n) % 3 : 4);
                f.JoursCantine[size_t(n)] = qint16(ligne ? 2 : 1);
            }
            fichier += f.write();
        }
        plat::writeFileAtomically(CheminEssai(Donnees + QStringLiteral("ELEVES2.PRS")), fichier);
    }
};

Racine& racine()
{
    static Racine r;
    return r;
}

void rapport(int service)
{
    Racine& r = racine();
    Ecran ecran;
    ecran.e.EtatAffichage = 30;
    ListeJours(ecran);
    ecran.choisie = 0;
    rapports::Execute(ecran, {30, service});
    ecran.choisie = int(ecran.liste.size()) - 1;
    if (ecran.choisie < 0)
        ecran.liste = QStringList{vb::shortDate(r.dates.back())}, ecran.choisie = 0;
    ListeJours(ecran);
    ecran.choisie = int(ecran.liste.size()) - 1;
    rapports::Execute(ecran, {30, service});
    benchmark::DoNotOptimize(ecran.lignes.size());
}

void BM_AbsencesEntreDates(benchmark::State& state)
{
    racine();
    for (auto _ : state)
        rapport(3);
    state.SetItemsProcessed(state.iterations() * Eleves);
}

void BM_FrequentationCantineEntreDates(benchmark::State& state)
{
    racine();
    for (auto _ : state)
        rapport(4);
    state.SetItemsProcessed(state.iterations() * Eleves);
}

// The same records read and their 160 codes of the service looked at, a file of the size of
// that report's ~Liste.txt written.
void plain(benchmark::State& state, int service)
{
    racine();
    rapport(service);
    const qint64 taille = plat::fileLen(Donnees + QStringLiteral("~Liste.txt"));
    const QByteArray contenu(taille, 'x');
    for (auto _ : state) {
        plat::RecordFile f(CheminEssai(Donnees + QStringLiteral("ELEVES2.PRS")), FicheAssiduite::Length);
        long long somme = 0;
        const int n = f.count();
        for (int i = 1; i <= n; ++i) {
            const FicheAssiduite fiche = FicheAssiduite::read(f.read(i));
            const FicheAssiduite::Jours& codes = service == 3 ? fiche.JoursClasse : fiche.JoursCantine;
            for (int j = 1; j <= Jours; ++j)
                somme += codes[size_t(j)];
        }
        f.close();
        plat::writeFileAtomically(CheminEssai(Donnees + QStringLiteral("plain.out")), contenu);
        benchmark::DoNotOptimize(somme);
    }
    state.SetItemsProcessed(state.iterations() * Eleves);
}

void BM_PlainAbsences(benchmark::State& state)
{
    plain(state, 3);
}

void BM_PlainCantine(benchmark::State& state)
{
    plain(state, 4);
}

BENCHMARK(BM_PlainAbsences)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_AbsencesEntreDates)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PlainCantine)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_FrequentationCantineEntreDates)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
