// fuzzreplay TARGET CORPUS [--mutants N] [--seed S] [--seconds T] [--save DIR]
// [--current FILE]
//            [--campaign]
//
// Replays a target's corpus, then N mutants of it (300 by default) made from
// seed S (0 by default), so a run is the same on every machine. With --seconds
// it goes on with more mutants until that time is spent, saving each input that
// fails into --save; --current keeps the input being read, with its name in
// FILE.name, removed when the run ends, so that the campaign's script saves it
// when the process dies under it. A campaign (--campaign) leaves out the corpus
// as is and the inputs found before (*@found-*), which would only fail again.
// Each input must end within PERLINOR_FUZZ_BOUND seconds (the target's bound by
// default). Exit status 1 when an input failed.
#include "kernel/globals.h"
#include "mutants.h"
#include "platform/clock.h"
#include "platform/drivemap.h"
#include "platform/error.h"
#include "platform/process.h"
#include "targets.h"
#include "ui/dialogs.h"
#include <QApplication>
#include <QCryptographicHash>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <mutex>
#include <thread>

namespace {

struct Input {
    QString corpusName; // the corpus file it comes from
    QString what;       // "as is", or the mutant's seed and changes
    QByteArray bytes;
};

void print(const QString& s)
{
    std::fprintf(stderr, "%s\n", qPrintable(s));
    std::fflush(stderr);
}

// Ends the process when one input runs past the bound: a reader that loops
// never returns.
class Watchdog {
public:
    explicit Watchdog(int seconds) : bound_(seconds), thread_([this] { watch(); }) { }
    ~Watchdog()
    {
        {
            std::lock_guard l(m_);
            stop_ = true;
        }
        cv_.notify_all();
        thread_.join();
    }
    void start(const QString& label)
    {
        std::lock_guard l(m_);
        label_ = label;
        deadline_ = std::chrono::steady_clock::now() + std::chrono::seconds(bound_);
        running_ = true;
    }
    void done()
    {
        std::lock_guard l(m_);
        running_ = false;
    }

private:
    void watch()
    {
        std::unique_lock l(m_);
        while (!stop_) {
            cv_.wait_for(l, std::chrono::milliseconds(200));
            if (running_ && std::chrono::steady_clock::now() > deadline_) {
                print(QStringLiteral("FAIL %1: still reading after %2 s").arg(label_).arg(bound_));
                std::_Exit(1);
            }
        }
    }
    int bound_;
    std::mutex m_;
    std::condition_variable cv_;
    bool stop_ = false;
    bool running_ = false;
    QString label_;
    std::chrono::steady_clock::time_point deadline_;
    std::thread thread_;
};

QString savedName(const Input& in)
{
    const QByteArray h = QCryptographicHash::hash(in.bytes, QCryptographicHash::Sha1).toHex().left(10);
    return in.corpusName.section(u'@', 0, 0) + QStringLiteral("@found-") + QString::fromLatin1(h);
}

void writeFile(const QString& path, const QByteArray& bytes)
{
    QFile f(path);
    if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate) || f.write(bytes) != bytes.size())
        print(QStringLiteral("cannot write %1").arg(path));
}

} // namespace

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    const QStringList args = app.arguments();
    if (args.size() < 3) {
        print(QStringLiteral("usage: fuzzreplay TARGET CORPUS [--mutants N] "
                             "[--seed S] [--seconds T] "
                             "[--save DIR] [--current FILE]"));
        return 2;
    }
    const QString name = args[1];
    const fuzz::Target* target = nullptr;
    for (const fuzz::Target& t : fuzz::targets())
        if (t.name == name)
            target = &t;
    if (!target) {
        print(QStringLiteral("no target %1").arg(name));
        return 2;
    }
    const auto option = [&](const char* o, const QString& def) {
        const qsizetype i = args.indexOf(QString::fromLatin1(o));
        return i > 0 && i + 1 < args.size() ? args[i + 1] : def;
    };
    const int mutants = option("--mutants", QStringLiteral("300")).toInt();
    const quint64 seed = option("--seed", QStringLiteral("0")).toULongLong();
    const int seconds = option("--seconds", QStringLiteral("0")).toInt();
    const QString saveDir = option("--save", {});
    const QString current = option("--current", {});
    const bool campaign = args.contains(QStringLiteral("--campaign"));
    const int bound = qEnvironmentVariableIntValue("PERLINOR_FUZZ_BOUND") > 0
        ? qEnvironmentVariableIntValue("PERLINOR_FUZZ_BOUND")
        : target->seconds;

    std::vector<Input> corpus;
    const QDir dir(args[2]);
    for (const QString& f : dir.entryList(QDir::Files, QDir::Name)) {
        if (f.startsWith(QStringLiteral("README")) || (campaign && f.contains(QStringLiteral("@found-"))))
            continue;
        QFile file(dir.filePath(f));
        if (!file.open(QIODevice::ReadOnly)) {
            print(QStringLiteral("cannot read %1").arg(file.fileName()));
            return 2;
        }
        corpus.push_back({f, QStringLiteral("as is"), file.readAll()});
    }
    std::vector<const Input*> mutated;
    for (const Input& in : corpus)
        if (!target->keptAsIs || !target->keptAsIs(in.corpusName))
            mutated.push_back(&in);
    if (mutated.empty()) {
        print(QStringLiteral("no corpus in %1").arg(args[2]));
        return 2;
    }

    // One root for the run; the data folder emptied before each input.
    QTemporaryDir root;
    QDir(root.path()).mkpath(QStringLiteral("C/Perlinor"));
    plat::DriveMap::instance().setRoot(root.path());
    plat::Clock::setToday(QDate(2026, 12, 12));
    plat::Clock::setNow(QTime(10, 0, 0));
    plat::setProcessService(std::make_unique<plat::RecordingProcessService>());
    // A configuration read sets the folders: each input starts from these.
    const auto folders = [] {
        DossierConfig = QStringLiteral("C:\\KTREP");
        DossierDonnees = fuzz::DataFolder;
        DossierProgramme = fuzz::ProgramFolder;
    };
    folders();
    const QString data = plat::DriveMap::instance().resolve(fuzz::DataFolder);
    target->prepare();

    Watchdog watchdog(bound);
    int failures = 0, tried = 0;
    const auto run = [&](const Input& in) {
        const QString label = QStringLiteral("%1: %2 (%3)").arg(name, in.corpusName, in.what);
        if (!current.isEmpty()) {
            writeFile(current, in.bytes);
            writeFile(current + QStringLiteral(".name"), savedName(in).toUtf8());
        }
        QDir(data).removeRecursively();
        QDir().mkpath(data);
        QDir(root.path() + QStringLiteral("/C/KTREP")).removeRecursively();
        folders();
        QString fault;
        watchdog.start(label);
        try {
            target->read(in.bytes, in.corpusName);
        } catch (const plat::Error& e) {
            if (!target->errors.contains(e.number()))
                fault = QStringLiteral("error %1 (%2), not one of the reader's").arg(e.number()).arg(e.description());
        } catch (const std::exception& e) {
            fault = QStringLiteral("exception: %1").arg(QString::fromLocal8Bit(e.what()));
        } catch (...) {
            fault = QStringLiteral("unknown exception");
        }
        watchdog.done();
        ++tried;
        if (!fault.isEmpty()) {
            ++failures;
            print(QStringLiteral("FAIL %1: %2").arg(label, fault));
            if (!saveDir.isEmpty())
                writeFile(QDir(saveDir).filePath(savedName(in)), in.bytes);
        }
    };

    if (!campaign)
        for (const Input& in : corpus)
            run(in);
    const auto mutant = [&](quint64 s, quint64 i) {
        const Input& from = *mutated[size_t(i % mutated.size())];
        Input in{from.corpusName, {}, {}};
        const quint64 ms = fuzz::seedOf(s, i);
        in.bytes = fuzz::mutate(from.bytes, ms, &in.what);
        in.what = QStringLiteral("mutant %1 of seed %2:%3").arg(i).arg(s).arg(in.what.prepend(u' '));
        return in;
    };
    for (int i = 0; i < mutants; ++i)
        run(mutant(seed, quint64(i)));
    if (seconds > 0) {
        QElapsedTimer t;
        t.start();
        for (quint64 i = quint64(mutants); t.elapsed() < qint64(seconds) * 1000; ++i)
            run(mutant(seed, i));
    }
    if (!current.isEmpty()) {
        QFile::remove(current);
        QFile::remove(current + QStringLiteral(".name"));
    }
    print(QStringLiteral("%1: %2 inputs, %3 failed").arg(name).arg(tried).arg(failures));
    return failures ? 1 : 0;
}
