// The general bilan (screen text and ~liste.txt, without the widgets) on 1 000 accounts,
// classes and chapters, beside one plain pass in the same run: the three record files read,
// the same screen text built and the same bytes written, without Qt. The bilan shows the
// stored sums: finances.fin (100 000 operations) is never read.
#include "accounts/bilans.h"
#include "accounts/sortes.h"
#include "comptesgeneres.h"
#include <QStringEncoder>
#include <benchmark/benchmark.h>
#include <cstdio>
#include <cstring>
#include <string>

namespace {

using comptesgeneres::litTout;
using comptesgeneres::racine;

const QString Donnees = QStringLiteral("C:\\datas\\");

std::string ecranDe; // the last screen text of each pass, compared once

void BM_BilanGeneral(benchmark::State& state)
{
    racine();
    const FichiersFinanciers fichiers(Donnees);
    for (auto _ : state) {
        const Etat e = EtatGeneral(fichiers);
        EcritListeTexte(Donnees, e.fichier);
        benchmark::DoNotOptimize(e.ecran.size());
    }
    ecranDe = EtatGeneral(fichiers).ecran.toStdString();
    state.SetItemsProcessed(state.iterations() * 3 * comptesgeneres::Noms);
}

// The labels of the three kinds, taken once from the table (UTF-8 for the screen, Windows-1252
// for the file), so the timed loop holds no Qt.
struct Libelles {
    std::string nom, somme, bilanE, bilanF, solde, totS, totBE, totBF, totSE, totSF;
    std::string nomA, sommeA, bilanFA, soldeA, totSA, totBFA, totSFA; // ANSI
};

std::string ansi(const QString& s)
{
    QStringEncoder e("windows-1252");
    return QByteArray(e.encode(s)).toStdString();
}

Libelles libelles(Fichier f)
{
    const Sorte& s = SorteDe(f);
    return {T(s.prefixeNom).toStdString(), s.somme.toStdString(), s.bilanEcran.toStdString(),
            s.bilanFichier.toStdString(), s.solde.toStdString(), s.totalSommes.toStdString(),
            s.totalBilansEcran.toStdString(), s.totalBilansFichier.toStdString(),
            s.totalSoldesEcran.toStdString(), s.totalSoldesFichier.toStdString(), ansi(T(s.prefixeNom)),
            ansi(s.somme), ansi(s.bilanFichier), ansi(s.solde), ansi(s.totalSommes), ansi(s.totalBilansFichier),
            ansi(s.totalSoldesFichier)};
}

// Cents of an amount in ten-thousandths times num/den, halves away from zero, written
// "##,##0.00" with the blank as group mark.
void montant(std::string& out, int64_t dixMilliemes, int64_t num, int64_t den)
{
    const __int128 p = __int128(dixMilliemes) * num;
    const __int128 d = __int128(den) * 100;
    __int128 c = (p < 0 ? -p : p);
    c = (c + d / 2) / d;
    if (p < 0 && c != 0)
        out += '-';
    const std::string entier = std::to_string(int64_t(c / 100));
    for (size_t i = 0; i < entier.size(); ++i) {
        if (i > 0 && (entier.size() - i) % 3 == 0)
            out += ' ';
        out += entier[i];
    }
    const int cents = int(c % 100);
    out += ',';
    out += char('0' + cents / 10);
    out += char('0' + cents % 10);
}

void paire(std::string& out, int64_t v, const char* euro)
{
    montant(out, v, 1, 1);
    out += ' ';
    out += euro;
    out += "   (";
    montant(out, v, vb::TauxEuroNumerateur, vb::TauxEuroDenominateur);
    out += " F)";
}

std::string ecranPlain;

void BM_Plain(benchmark::State& state)
{
    const std::string dossier = racine().natif + "/";
    const char* noms[3] = {"comptes.fin", "classes.fin", "chapitres.fin"};
    const Libelles l[3] = {libelles(Fichier::Comptes), libelles(Fichier::Classes), libelles(Fichier::Chapitres)};
    const std::string titre = ansi(QStringLiteral("           Bilans général"));
    const char* euroU = "\xE2\x82\xAC";
    const char* euroA = "\x80";
    for (auto _ : state) {
        std::string ecran, fichier = titre + "\r\n";
        for (int k = 0; k < 3; ++k) {
            const std::string recs = litTout(dossier + noms[k]);
            const size_t n = recs.size() / 54;
            int64_t tot[3] = {0, 0, 0};
            fichier += "\r\n\r\n";
            for (size_t i = 0; i < n; ++i) {
                const char* r = recs.data() + i * 54;
                int64_t v[3];
                std::memcpy(v, r + 30, 24);
                const std::string nom(r, 30); // the generated names are ASCII
                ecran += l[k].nom + nom + '\n';
                fichier += l[k].nomA + nom + "\r\n";
                const std::string* le[3] = {&l[k].somme, &l[k].bilanE, &l[k].solde};
                const std::string* lf[3] = {&l[k].sommeA, &l[k].bilanFA, &l[k].soldeA};
                const int ordre[3] = {0, 2, 1}; // depart, bilan, solde
                for (int j = 0; j < 3; ++j) {
                    ecran += *le[j];
                    paire(ecran, v[ordre[j]], euroU);
                    ecran += '\n';
                    fichier += *lf[j];
                    paire(fichier, v[ordre[j]], euroA);
                    fichier += "\r\n";
                }
                ecran += '\n';
                tot[0] += v[0];
                tot[1] += v[2];
                tot[2] += v[1];
            }
            if (n > 0)
                fichier += "\r\n";
            const std::string* te[3] = {&l[k].totS, &l[k].totBE, &l[k].totSE};
            const std::string* tf[3] = {&l[k].totSA, &l[k].totBFA, &l[k].totSFA};
            for (int j = 0; j < 3; ++j) {
                ecran += *te[j];
                paire(ecran, tot[j], euroU);
                ecran += '\n';
                fichier += *tf[j];
                paire(fichier, tot[j], euroA);
                fichier += "\r\n";
            }
            ecran += '\n';
            if (k < 2)
                ecran += std::string(41, '-') + '\n';
        }
        const std::string tmp = dossier + "~liste.tmp";
        FILE* f = std::fopen(tmp.c_str(), "wb");
        std::fwrite(fichier.data(), 1, fichier.size(), f);
        std::fclose(f);
        std::rename(tmp.c_str(), (dossier + "~liste.txt").c_str());
        ecranPlain = ecran;
    }
    state.SetItemsProcessed(state.iterations() * 3 * comptesgeneres::Noms);
}

void BM_Identiques(benchmark::State& state)
{
    // Both passes give the same screen text and the same file.
    const std::string dossier = racine().natif + "/";
    const std::string plain = litTout(dossier + "~liste.txt");
    EcritListeTexte(Donnees, EtatGeneral(FichiersFinanciers(Donnees)).fichier);
    const bool pareil = plain == litTout(dossier + "~liste.txt") && ecranPlain == ecranDe;
    for (auto _ : state)
        benchmark::DoNotOptimize(pareil);
    if (!pareil)
        state.SkipWithError("the plain pass differs from the bilan");
}

} // namespace

BENCHMARK(BM_BilanGeneral)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Plain)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Identiques)->Iterations(1);
BENCHMARK_MAIN();
