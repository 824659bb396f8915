// One accounts entry on 20 000 operations (the operation appended, its account, class and
// chapter updated in place, all four through the journal ~COMPTES.JNL, under the group's lock)
// beside a plain append of one record, and beside the entry as it was written before the journal
// and the lock (one append and three records in place, nothing forced to the disk). An entry must cost what it changes: its
// time may not grow with the number of operations.
#include "accounts/operations.h"
#include "comptesgeneres.h"
#include "platform/recordfile.h"
#include <benchmark/benchmark.h>
#include <QElapsedTimer>
#include <algorithm>
#include <cstdio>
#include <vector>

namespace {

constexpr int Operations = 20000;
const QString Donnees = QStringLiteral("C:\\datas\\");

comptesgeneres::Racine& dossier()
{
    static comptesgeneres::Racine r(Operations);
    return r;
}

FicheOperation operation(int i)
{
    FicheOperation op;
    op.compte = QString::fromLatin1(comptesgeneres::nom("Compte ", i % comptesgeneres::Noms));
    op.classe = QString::fromLatin1(comptesgeneres::nom("Classe ", i % comptesgeneres::Noms));
    op.chapitre = QString::fromLatin1(comptesgeneres::nom("Chapitre ", i % comptesgeneres::Noms));
    op.montant = vb::Currency(12500);
    op.setJour(QDate(2024, 9, 2));
    return op;
}

// Back to 20 000 operations (or fewer), so that every run measures the same file.
void remetOperations(int nombre = Operations)
{
    plat::RecordFile(Donnees + QStringLiteral("finances.fin"), FicheOperation::Length).resize(nombre);
}

const FichiersFinanciers& fichiers()
{
    static const FichiersFinanciers f(Donnees);
    return f;
}

// The entry as the accounts form makes it: records found by number, the four written as one.
void saisie(int i)
{
    ChoixSaisie choix{{i % comptesgeneres::Noms + 1, i % comptesgeneres::Noms + 1, i % comptesgeneres::Noms + 1}};
    if (!EnregistreOperation(fichiers(), VerrouComptes(Donnees), operation(i), choix).ecrit)
        std::abort();
}

// The entry of the build before the journal (and before the group's lock): the same reads,
// then one append and three writes in place.
void saisieAvantJournal(int i)
{
    const FicheOperation op = operation(i);
    plat::RecordFile(fichiers().chemin(Fichier::Finances), FicheOperation::Length).append(op.write());
    for (const Fichier f : FichiersDeComptes) {
        const int n = i % comptesgeneres::Noms + 1;
        FicheCompte c = fichiers().fiche(f, n);
        c.solde += op.montant;
        c.bilan += op.montant;
        plat::RecordFile(fichiers().chemin(f), FicheCompte::Length).write(n, c.write());
    }
}

// The baseline: one record appended.
void ajoutSimple(int i)
{
    plat::RecordFile(fichiers().chemin(Fichier::Finances), FicheOperation::Length).append(operation(i).write());
}

void BM_Saisie(benchmark::State& state)
{
    dossier();
    int i = 0;
    for (auto _ : state) {
        saisie(i++);
        if (i % 1000 == 0) {
            state.PauseTiming();
            remetOperations();
            state.ResumeTiming();
        }
    }
    remetOperations();
}

void BM_SaisieAvantJournal(benchmark::State& state)
{
    dossier();
    int i = 0;
    for (auto _ : state)
        saisieAvantJournal(i++);
    remetOperations();
}

void BM_AjoutSimple(benchmark::State& state)
{
    dossier();
    int i = 0;
    for (auto _ : state)
        ajoutSimple(i++);
    remetOperations();
}

// The median time of one call, in microseconds, over rounds of a few calls each, on a file of
// that many operations.
double mediane(void (*f)(int), int nombre = Operations)
{
    std::vector<double> temps;
    for (int tour = 0; tour < 15; ++tour) {
        remetOperations(nombre);
        QElapsedTimer t;
        t.start();
        for (int i = 0; i < 20; ++i)
            f(tour * 20 + i);
        temps.push_back(double(t.nsecsElapsed()) / 20 / 1000);
    }
    remetOperations();
    std::nth_element(temps.begin(), temps.begin() + temps.size() / 2, temps.end());
    return temps[temps.size() / 2];
}

} // namespace

BENCHMARK(BM_Saisie)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_SaisieAvantJournal)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_AjoutSimple)->Unit(benchmark::kMicrosecond);

int main(int argc, char** argv)
{
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    dossier();
    const double entree = mediane(saisie), avant = mediane(saisieAvantJournal), ajout = mediane(ajoutSimple);
    const double peu = mediane(saisie, 2000);
    std::printf("On %d operations, median of one call: entry %.1f us, entry before the journal %.1f us, plain "
                "append %.1f us.\n",
                Operations, entree, avant, ajout);
    std::printf("Entry / plain append = %.1f; entry / entry before the journal = %.2f (the journal's constant: "
                "%.1f us, the lock and the disk syncs included).\n",
                entree / ajout, entree / avant, entree - avant);
    std::printf("The same entry on 2 000 operations: %.1f us (%.2f of the entry on %d).\n", peu, peu / entree,
                Operations);
    return 0;
}
