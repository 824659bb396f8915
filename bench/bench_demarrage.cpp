// The whole start of perlin2001 on an unchanged data folder of 10 000 and of 50 000 pupils, as a
// school starts it: the program run with a scenario that presses the about box's OK, so that the
// start module loads, checks the data folder and is shown, the run ending once the program has
// nothing left to do. Each start is timed in CPU time (the child's user and system time), beside
// the plain work in the same run: every byte of the same data folder's files read once. Each
// folder is first started once untimed, so that the timed starts find it as a school does (its
// attendance file made, its last good check kept); a start that shows a box fails the run.
// With PERLINOR_BENCH_AVANT=PROGRAM, another build of perlin2001 is started the same way on its
// own copy of each folder (the same bytes): the previous build beside this one. The cases run
// interleaved; the ratios are printed at the end, on the medians.
#include "db/schema/schema.h"
#include "baseeleves.h"
#include "medianes.h"
#include <QByteArray>
#include <QDate>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <benchmark/benchmark.h>
#include <cstdio>
#include <ctime>
#include <fcntl.h>
#include <map>
#include <spawn.h>
#include <string>
#include <sys/resource.h>
#include <sys/wait.h>
#include <vector>

extern char** environ;

namespace {

const int Tailles[] = {10000, 50000};

QByteArray enregistrement(const QByteArray& texte, int longueur)
{
    return texte.leftJustified(longueur, ' ', true);
}

void ecrit(const QString& chemin, const QByteArray& contenu)
{
    QDir().mkpath(chemin.left(chemin.lastIndexOf(u'/')));
    QFile f(chemin);
    if (!f.open(QIODevice::WriteOnly) || f.write(contenu) != contenu.size())
        qFatal("cannot write %s", qPrintable(chemin));
}

void copieArbre(const QString& de, const QString& vers)
{
    QDirIterator it(de, QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString source = it.next();
        const QString cible = vers + source.mid(de.size());
        QDir().mkpath(cible.left(cible.lastIndexOf(u'/')));
        QFile::remove(cible);
        if (!QFile::copy(source, cible))
            qFatal("cannot copy %s", qPrintable(source));
    }
}

// A root as the installation lays it, with a data folder of a school in use: the pupils' base
// of `eleves` pupils, the other databases from their templates, the settings filled (school code
// among them), protection off.
QString racine(int eleves, const char* quoi)
{
    const QString r = racineBench().path() + QStringLiteral("/%1-%2").arg(quoi).arg(eleves);
    copieArbre(QStringLiteral(PERLINOR_IMAGE), r + QStringLiteral("/C/Perlinor"));
    const QString d = r + QStringLiteral("/C/Perlinor/datas/");
    QDir().mkpath(d);
    const QString base = QStringLiteral("C:\\eleves%1\\ELEVES2000.MDB").arg(eleves);
    if (!QFileInfo::exists(plat::DriveMap::instance().resolve(base)))
        creeBaseEleves(eleves, EleveEchantillon, base)->close();
    const auto copie = [](const QString& de, const QString& vers) {
        if (!QFile::copy(de, vers))
            qFatal("cannot copy %s", qPrintable(de));
    };
    copie(plat::DriveMap::instance().resolve(base), d + QStringLiteral("ELEVES2000.MDB"));
    for (const auto& [fichier, modele] : {std::pair{"DATES.MDB", "DATES.M~B"}, {"FOURNIT2.MDB", "FOURNIT.M~B"},
                                          {"INVENTA2.MDB", "INVENTAI.M~B"}, {"BLOCAGEN.MDB", "BLOCAGEN.M~B"},
                                          {"REQUETE.INI", "REQUETE.I~I"}})
        copie(r + QStringLiteral("/C/Perlinor/") + QLatin1String(modele), d + QLatin1String(fichier));
    ecrit(d + QStringLiteral("Euro.ini"), "6,55957\r\n");
    QByteArray parascol;
    for (int n = 1; n <= 13; ++n)
        parascol += enregistrement(n == 13 ? "2 079 0001 Z" : n == 1 ? "ECOLE PUBLIQUE" : "", 50);
    ecrit(d + QStringLiteral("parascol.ini"), parascol);
    ecrit(d + QStringLiteral("listens2.ini"),
          enregistrement("Anne", 30) + enregistrement("ROUX", 30) + enregistrement("CE1-B", 16)
              + enregistrement("0000001000000000000000010", 30));
    ecrit(d + QStringLiteral("classe.ini"), enregistrement("CE1-B", 20));
    ecrit(d + QStringLiteral("PERLINOR.PWD"), QByteArray::fromHex("00000ffd0104"));
    ecrit(r + QStringLiteral("/C/KTREP/PERLIN32.INI"),
          enregistrement("C:\\Perlinor\\datas", 128) + enregistrement("C:\\Perlinor\\", 128)
              + enregistrement("Z", 128) + enregistrement(" 2027", 128) + enregistrement("OUI", 128));
    ecrit(r + QStringLiteral("/demarre.scn"), "click APROPOSDE.Command3D1\nshow Depart\n");
    return r;
}

struct Issue {
    double cpu = 0;  // seconds, user and system
    double mur = 0;  // seconds
    QByteArray sortie;
    int statut = -1;
};

double secondes(const timeval& t)
{
    return double(t.tv_sec) + double(t.tv_usec) / 1e6;
}

double maintenant()
{
    timespec t{};
    clock_gettime(CLOCK_MONOTONIC, &t);
    return double(t.tv_sec) + double(t.tv_nsec) / 1e9;
}

// The program started on the root with its scenario, its output kept, its CPU time measured.
Issue demarre(const QString& programme, const QString& r)
{
    const QByteArray prog = QFile::encodeName(programme);
    const QByteArray scn = QFile::encodeName(r + QStringLiteral("/demarre.scn"));
    const QByteArray sortie = QFile::encodeName(r + QStringLiteral("/sortie.txt"));
    std::vector<QByteArray> env;
    for (char** e = environ; *e; ++e)
        if (qstrncmp(*e, "PERLINOR_ROOT=", 14) != 0 && qstrncmp(*e, "PERLINOR_TODAY=", 15) != 0)
            env.emplace_back(*e);
    env.push_back("PERLINOR_ROOT=" + QFile::encodeName(r));
    env.push_back("PERLINOR_TODAY=15/12/2026");
    env.push_back("QT_QPA_PLATFORM=offscreen");
    std::vector<char*> envp;
    for (QByteArray& e : env)
        envp.push_back(e.data());
    envp.push_back(nullptr);
    char scenario[] = "--scenario";
    char* argv[] = {const_cast<char*>(prog.constData()), scenario, const_cast<char*>(scn.constData()), nullptr};
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 1, sortie.constData(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
    Issue issue;
    pid_t pid = 0;
    const double debut = maintenant();
    if (posix_spawn(&pid, prog.constData(), &actions, nullptr, argv, envp.data()) != 0)
        qFatal("cannot start %s", prog.constData());
    posix_spawn_file_actions_destroy(&actions);
    int statut = 0;
    rusage usage{};
    wait4(pid, &statut, 0, &usage);
    issue.mur = maintenant() - debut;
    issue.cpu = secondes(usage.ru_utime) + secondes(usage.ru_stime);
    issue.statut = WIFEXITED(statut) ? WEXITSTATUS(statut) : -1;
    QFile f(QFile::decodeName(sortie));
    if (f.open(QIODevice::ReadOnly))
        issue.sortie = f.readAll();
    return issue;
}

// A start that asks or says anything is not the usual start; it ends on the start module shown.
bool sansBoite(const Issue& i)
{
    return i.statut == 0 && i.sortie.startsWith("Depart = ") && i.sortie.count('\n') == 1;
}

std::map<std::string, QString> Racines;

void BM_Demarrage(benchmark::State& state, const QString& programme, const std::string& cle)
{
    const QString& r = Racines.at(cle);
    double mur = 0;
    for (auto _ : state) {
        const Issue i = demarre(programme, r);
        if (!sansBoite(i)) {
            state.SkipWithError(i.sortie.constData());
            break;
        }
        state.SetIterationTime(i.cpu);
        mur += i.mur;
    }
    // The wall time beside the CPU time: a start that waits (on a disk, a lock) shows here.
    state.counters["mur_ms"] = benchmark::Counter(mur * 1000, benchmark::Counter::kAvgIterations);
}

double cpuDuProcessus()
{
    timespec t{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
    return double(t.tv_sec) + double(t.tv_nsec) / 1e9;
}

// The plain work: every file of the data folder read once, whole.
void BM_LectureSimple(benchmark::State& state, const std::string& cle)
{
    const QString d = Racines.at(cle) + QStringLiteral("/C/Perlinor/datas");
    std::vector<char> tampon(1 << 20);
    for (auto _ : state) {
        const double debut = cpuDuProcessus();
        qint64 octets = 0;
        QDirIterator it(d, QDir::Files | QDir::Hidden);
        while (it.hasNext()) {
            QFile f(it.next());
            if (!f.open(QIODevice::ReadOnly))
                continue;
            for (qint64 n; (n = f.read(tampon.data(), qint64(tampon.size()))) > 0;)
                octets += n;
        }
        benchmark::DoNotOptimize(octets);
        state.SetIterationTime(cpuDuProcessus() - debut);
    }
}

} // namespace

int main(int argc, char** argv)
{
    const QString programme = QStringLiteral(PERLINOR_PERLIN2001);
    const QString avant = qEnvironmentVariable("PERLINOR_BENCH_AVANT");
    for (const int n : Tailles) {
        const auto prepare = [n](const char* quoi, const QString& prog) {
            const QString r = racine(n, quoi);
            // The first start makes the attendance file and keeps its check, as a school's did;
            // the next one is the usual start.
            demarre(prog, r);
            const Issue deuxieme = demarre(prog, r);
            if (!sansBoite(deuxieme))
                qFatal("the start of %s on %d pupils asks or fails: %s", qPrintable(prog), n,
                       deuxieme.sortie.constData());
            Racines[NomCas(quoi, n)] = r;
        };
        prepare("Demarrage", programme);
        if (!avant.isEmpty())
            prepare("DemarrageAvant", avant);
        const auto inscrit = [](const std::string& quoi, auto fonction) {
            benchmark::RegisterBenchmark(quoi.c_str(), fonction)
                ->Unit(benchmark::kMillisecond)
                ->UseManualTime()
                ->Iterations(3)
                ->Repetitions(7)
                ->ReportAggregatesOnly(true);
        };
        inscrit(NomCas("Demarrage", n), [programme, n](benchmark::State& s) {
            BM_Demarrage(s, programme, NomCas("Demarrage", n));
        });
        if (!avant.isEmpty())
            inscrit(NomCas("DemarrageAvant", n), [avant, n](benchmark::State& s) {
                BM_Demarrage(s, avant, NomCas("DemarrageAvant", n));
            });
        inscrit(NomCas("LectureSimple", n), [n](benchmark::State& s) { BM_LectureSimple(s, NomCas("Demarrage", n)); });
    }
    Medianes rapport(true);
    LanceEntrelaces(argc, argv, rapport);
    for (const int n : Tailles) {
        rapport.ratio("Demarrage", "LectureSimple", n);
        rapport.ratio("DemarrageAvant", "LectureSimple", n);
        rapport.ratio("Demarrage", "DemarrageAvant", n);
    }
    // How the start grows with the folder: the added CPU time (ms) from 10 000 to 50 000 pupils,
    // beside the plain read's.
    const auto croissance = [&](const char* a) {
        const double x = rapport.temps[NomCas(a, 50000)] - rapport.temps[NomCas(a, 10000)];
        const double y = rapport.temps[NomCas("LectureSimple", 50000)] - rapport.temps[NomCas("LectureSimple", 10000)];
        if (rapport.temps.count(NomCas(a, 50000)) && y > 0)
            std::printf("10 000 -> 50 000 pupils: %s grows %.1f ms, the plain read %.1f ms (%.2fx)\n", a, x, y,
                        x / y);
    };
    croissance("Demarrage");
    croissance("DemarrageAvant");
    return 0;
}
