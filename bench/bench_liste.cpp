// The list view of 10 000 pupils with 10 columns: the grid filled from the lines and drawn,
// beside the building of the same lines alone.
#include "pupils/selection/listeeleves.h"
#include <QApplication>
#include <QPixmap>
#include <benchmark/benchmark.h>

namespace {

constexpr int Eleves = 10000;
constexpr int Colonnes = 10;

// The lines as the list's build makes them: each cell followed by a Tab.
QStringList lignes()
{
    QStringList l;
    l.reserve(Eleves);
    for (int i = 0; i < Eleves; ++i) {
        QString ligne;
        for (int c = 0; c < Colonnes; ++c)
            ligne += QStringLiteral("Cellule %1-%2").arg(i).arg(c) + QLatin1Char('\t');
        l << ligne;
    }
    return l;
}

ListeEleves liste()
{
    ListeEleves l;
    for (int c = 0; c < Colonnes; ++c) {
        l.titres << QStringLiteral("Titre %1").arg(c);
        l.largeurs.push_back(1500);
    }
    l.lignes = lignes();
    return l;
}

void BM_LignesSeules(benchmark::State& state)
{
    for (auto _ : state) {
        ListeEleves l = liste();
        benchmark::DoNotOptimize(l);
    }
}

void BM_ListeAffichee(benchmark::State& state)
{
    GrilleEleves grille;
    grille.resize(900, 600);
    grille.show();
    for (auto _ : state) {
        const ListeEleves l = liste();
        RemplitGrille(grille, l);
        grille.scrollToBottom();
        QPixmap image = grille.grab(); // drawn as the screen would show it
        benchmark::DoNotOptimize(image);
    }
}

} // namespace

BENCHMARK(BM_LignesSeules)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ListeAffichee)->Unit(benchmark::kMillisecond);

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
