// The registered cases run interleaved, and the medians of their repetitions kept by name for
// the ratios a benchmark prints at the end.
#pragma once
#include <benchmark/benchmark.h>
#include <cstdio>
#include <map>
#include <string>
#include <vector>

// A case's name: what it times and for how many pupils, "Demarrage/10000".
inline std::string NomCas(const char* quoi, int eleves)
{
    return std::string(quoi) + '/' + std::to_string(eleves);
}

// The console's report, each median kept by its case's name: its CPU time, or the time the case
// measured by hand (UseManualTime) where it times another process.
class Medianes : public benchmark::ConsoleReporter {
public:
    explicit Medianes(bool tempsManuel = false) : tempsManuel_(tempsManuel) {}
    void ReportRuns(const std::vector<Run>& runs) override
    {
        for (const Run& r : runs)
            if (r.run_type == Run::RT_Aggregate && r.aggregate_name == "median")
                temps[r.run_name.function_name] = tempsManuel_ ? r.GetAdjustedRealTime() : r.GetAdjustedCPUTime();
        ConsoleReporter::ReportRuns(runs);
    }
    std::map<std::string, double> temps;
    // "10000 pupils: A / B = 1.23", where both cases ran.
    void ratio(const char* a, const char* b, int eleves)
    {
        const double x = temps[NomCas(a, eleves)];
        const double y = temps[NomCas(b, eleves)];
        if (x > 0 && y > 0)
            std::printf("%d pupils: %s / %s = %.2f\n", eleves, a, b, x / y);
    }

private:
    bool tempsManuel_;
};

// Runs the registered cases interleaved: run one after the other, each case's figure depended on
// the one run before it (up to 1.2x on the same work). A flag given on the command line still wins.
inline void LanceEntrelaces(int argc, char** argv, Medianes& rapport)
{
    std::vector<char*> arguments(argv, argv + argc);
    char entrelace[] = "--benchmark_enable_random_interleaving=true";
    arguments.insert(arguments.begin() + 1, entrelace);
    int nombre = int(arguments.size());
    benchmark::Initialize(&nombre, arguments.data());
    benchmark::RunSpecifiedBenchmarks(&rapport);
    benchmark::Shutdown();
}
