// The repair of the accounts' balances on 100 000 operations over 1 000 accounts, classes and
// chapters, beside one plain pass in the same run: finances.fin read once, the amounts summed
// per 30-byte name, the three files written, without Qt.
#include "accounts/fichiersfinanciers.h"
#include "accounts/reparation.h"
#include "comptesgeneres.h"
#include <benchmark/benchmark.h>
#include <cstdio>
#include <cstring>
#include <string>
#include <unordered_map>
#include <vector>

namespace {

using comptesgeneres::litTout;
using comptesgeneres::racine;

const QString Donnees = QStringLiteral("C:\\datas\\");

void BM_ReparationBases(benchmark::State& state)
{
    racine();
    const FichiersFinanciers fichiers(Donnees);
    // The VerrouComptes temporary lives until the end of this statement, so making and destroying
    // it is timed with every repair.
    for (auto _ : state)
        RecalculeBases(fichiers, VerrouComptes(Donnees));
    state.SetItemsProcessed(state.iterations() * comptesgeneres::Operations);
}

void BM_Plain(benchmark::State& state)
{
    const std::string dossier = racine().natif + "/";
    const char* noms[3] = {"comptes.fin", "classes.fin", "chapitres.fin"};
    // Where each file's name starts in a 190-byte operation, in the order of noms: account at 60,
    // class at 0, chapter at 30.
    const int decalage[3] = {60, 0, 30};
    for (auto _ : state) {
        std::string fichiers[3];
        std::unordered_map<std::string, size_t> index[3];
        std::vector<int64_t> bilans[3];
        for (int k = 0; k < 3; ++k) {
            fichiers[k] = litTout(dossier + noms[k]);
            const size_t n = fichiers[k].size() / 54;
            bilans[k].assign(n, 0);
            // Walked backwards so that the lowest record wins when a name occurs twice: with
            // records 2 and 5 alike, 5 is stored first, then overwritten by 2.
            for (size_t i = n; i-- > 0;)
                index[k][fichiers[k].substr(i * 54, 30)] = i;
        }
        const std::string ops = litTout(dossier + "finances.fin");
        // A trailing partial record is left out: 400 bytes give the operations at 0 and 190, and
        // the last 20 are ignored.
        for (size_t o = 0; o + 190 <= ops.size(); o += 190) {
            int64_t m;
            std::memcpy(&m, ops.data() + o + 170, 8);
            for (int k = 0; k < 3; ++k) {
                const auto it = index[k].find(ops.substr(o + decalage[k], 30));
                // Names match on all 30 bytes, padding included; an amount whose name has no
                // record is added nowhere in that file.
                if (it != index[k].end())
                    bilans[k][it->second] += m;
            }
        }
        for (int k = 0; k < 3; ++k) {
            for (size_t i = 0; i < bilans[k].size(); ++i) {
                int64_t depart;
                std::memcpy(&depart, fichiers[k].data() + i * 54 + 30, 8);
                // Starting from the opening amount at 30, not the old balance at 38, makes every
                // iteration write the same result: 1000 with operations of -300 gives 700.
                const int64_t solde = depart + bilans[k][i];
                std::memcpy(fichiers[k].data() + i * 54 + 38, &solde, 8);
                std::memcpy(fichiers[k].data() + i * 54 + 46, &bilans[k][i], 8);
            }
            const std::string tmp = dossier + noms[k] + ".tmp";
            FILE* f = std::fopen(tmp.c_str(), "wb");
            std::fwrite(fichiers[k].data(), 1, fichiers[k].size(), f);
            std::fclose(f);
            // Renamed only after fclose has flushed the buffer, so the name passes from the old
            // content to the new without a half-written stage.
            std::rename(tmp.c_str(), (dossier + noms[k]).c_str());
        }
    }
    state.SetItemsProcessed(state.iterations() * comptesgeneres::Operations);
}

} // namespace

BENCHMARK(BM_ReparationBases)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Plain)->Unit(benchmark::kMillisecond);
BENCHMARK_MAIN();
