// One accounts entry on 20 000 operations (the operation appended, its account, class and
// chapter updated in place, all four through the journal ~COMPTES.JNL, under the group's lock)
// beside a plain append of one record, and beside the entry as it was written before the journal
// and the lock (one append and three records in place, nothing forced to the disk). An entry must cost what it changes: its
// time may not grow with the number of operations.
// Beside them, the deletion of the first of the 20 000 operations, the dearest: its account,
// class and chapter written back, the 19 999 operations after it moved up one record in one
// write, all under the journal.
#include "accounts/operations.h"
#include "support/cheminessai.h"
#include "comptesgeneres.h"
#include "platform/drivemap.h"
#include "platform/recordfile.h"
#include "platform/textfile.h"
#include <benchmark/benchmark.h>
#include <QElapsedTimer>
#include <algorithm>
#include <ctime>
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

// The operations as generated, for a deletion to be undone.
const QByteArray& operationsGenerees()
{
    static const QByteArray tout = plat::readAll(plat::toRead(Donnees + QStringLiteral("finances.fin"))).left(
        qsizetype(Operations) * FicheOperation::Length);
    return tout;
}

// Back to 20 000 operations (or fewer), so that every run measures the same file: the generated
// ones put back where deletions moved them.
void remetOperations(int nombre = Operations)
{
    plat::RecordFile f(CheminEssai(Donnees + QStringLiteral("finances.fin")), FicheOperation::Length);
    if (f.count() < nombre)
        f.writeRecords(1, QByteArrayView(operationsGenerees()).first(qsizetype(nombre) * FicheOperation::Length));
    f.resize(nombre);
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
    if (!EnregistreOperation(fichiers(), VerrouComptes(fichiers().resolu()), operation(i), choix).ecrit)
        std::abort();
}

// The entry of the build before the journal (and before the group's lock): the same reads,
// then one append and three writes in place.
void saisieAvantJournal(int i)
{
    const FicheOperation op = operation(i);
    plat::RecordFile(CheminEssai(fichiers().chemin(Fichier::Finances)), FicheOperation::Length).append(op.write());
    for (const Fichier f : FichiersDeComptes) {
        const int n = i % comptesgeneres::Noms + 1;
        FicheCompte c = fichiers().fiche(f, n);
        c.solde += op.montant;
        c.bilan += op.montant;
        plat::RecordFile(CheminEssai(fichiers().chemin(f)), FicheCompte::Length).write(n, c.write());
    }
}

// The deletion of the first operation, as the accounts form makes it.
void suppression(int)
{
    const OperationAffichee premiere{1, fichiers().lit(Fichier::Finances, 1)};
    if (!SupprimeOperation(fichiers(), VerrouComptes(fichiers().resolu()), premiere))
        std::abort();
}

// The baseline: one record appended.
void ajoutSimple(int i)
{
    plat::RecordFile(CheminEssai(fichiers().chemin(Fichier::Finances)), FicheOperation::Length).append(operation(i).write());
}

// What one forced write costs on this disk: one record appended, then forced to it. An entry that
// survives a power cut forces six (the journal, its folder, the four files): its constant.
void ajoutForce(int i)
{
    plat::RecordFile f(CheminEssai(fichiers().chemin(Fichier::Finances)), FicheOperation::Length);
    f.append(operation(i).write());
    f.sync();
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

void BM_Suppression(benchmark::State& state)
{
    dossier();
    operationsGenerees();
    int i = 0;
    for (auto _ : state) {
        suppression(i++);
        if (i % 20 == 0) {
            state.PauseTiming();
            remetOperations();
            state.ResumeTiming();
        }
    }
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

double tempsProcesseur()
{
    timespec t{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
    return double(t.tv_sec) * 1e6 + double(t.tv_nsec) / 1000;
}

struct Mesure {
    double duree = 0; // microseconds, on the clock
    double processeur = 0; // microseconds of this process's time, the system's included
};

double median(std::vector<double> v)
{
    std::nth_element(v.begin(), v.begin() + v.size() / 2, v.end());
    return v[v.size() / 2];
}

// The median time of one call, in microseconds, over rounds of a few calls each, on a file of
// that many operations.
Mesure mediane(void (*f)(int), int nombre = Operations)
{
    std::vector<double> temps, processeur;
    for (int tour = 0; tour < 15; ++tour) {
        remetOperations(nombre);
        QElapsedTimer t;
        const double p = tempsProcesseur();
        t.start();
        for (int i = 0; i < 20; ++i)
            f(tour * 20 + i);
        temps.push_back(double(t.nsecsElapsed()) / 20 / 1000);
        processeur.push_back((tempsProcesseur() - p) / 20);
    }
    remetOperations();
    return {median(temps), median(processeur)};
}

} // namespace

BENCHMARK(BM_Saisie)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_SaisieAvantJournal)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_AjoutSimple)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_Suppression)->Unit(benchmark::kMicrosecond);

int main(int argc, char** argv)
{
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    dossier();
    operationsGenerees();
    const Mesure entree = mediane(saisie), avant = mediane(saisieAvantJournal), ajout = mediane(ajoutSimple);
    const Mesure force = mediane(ajoutForce), peu = mediane(saisie, 2000);
    std::printf("On %d operations, median of one call (clock / process time): entry %.1f / %.1f us, entry before the "
                "journal %.1f / %.1f us, plain append %.1f / %.1f us, one forced write %.1f / %.1f us.\n",
                Operations, entree.duree, entree.processeur, avant.duree, avant.processeur, ajout.duree,
                ajout.processeur, force.duree, force.processeur);
    std::printf("Entry / plain append = %.1f; entry / entry before the journal = %.2f; the journal's constant: %.1f us "
                "(the lock and the disk syncs included), %.1f forced writes of this disk.\n",
                entree.duree / ajout.duree, entree.duree / avant.duree, entree.duree - avant.duree,
                (entree.duree - avant.duree) / force.duree);
    std::printf("The same entry on 2 000 operations: %.1f us (%.2f of the entry on %d).\n", peu.duree,
                peu.duree / entree.duree, Operations);
    // The drive map's look-ups of one call: the folder is found once, its files in it.
    const auto recherches = [](void (*f)(int)) {
        remetOperations();
        const quint64 avant = plat::DriveMap::instance().resolutions();
        f(0);
        return plat::DriveMap::instance().resolutions() - avant;
    };
    std::printf("Drive-map look-ups: entry %llu, deletion %llu.\n", static_cast<unsigned long long>(recherches(saisie)),
                static_cast<unsigned long long>(recherches(suppression)));
    const Mesure supprime = mediane(suppression);
    std::printf("Deletion of the first of %d operations: %.1f / %.1f us; deletion / plain append = %.1f; deletion / "
                "entry = %.1f.\n",
                Operations, supprime.duree, supprime.processeur, supprime.duree / ajout.duree,
                supprime.duree / entree.duree);
    return 0;
}
