// An all-files backup of a data folder holding 10 000 pupils (every field filled), their
// attendance file and the usual files, beside copying the same files plainly with
// std::filesystem::copy_file and syncing each to disk, as the backup's copies do.
#include "support/baseessai.h"
#include "db/database.h"
#include "db/schema/schema.h"
#include "kernel/globals.h"
#include "maintenance/dossiers.h"
#include "maintenance/sauvegarde.h"
#include "platform/drivemap.h"
#include "ui/dialogs.h"
#include <QDate>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <filesystem>
#include <unistd.h>

namespace {

// Times the application's own backup against a plain copy-and-sync loop over the same files. Both
// benchmarks share one fixture, built in a temporary folder the first time racine() is called and
// mapped there as drive C:. Its constructor also sets the global data folder, so racine() has to
// run before Sauvegarde. The fixture is built ahead of the timed loops, which then only repeat the
// copies.
constexpr int Eleves = 10000;
// Keep the trailing backslash: file names are appended directly, giving for instance
// C:\datas\eleves2000.mdb.
const QString Donnees = QStringLiteral("C:\\datas\\");

QVariant valeur(const db::schema::Field& f, int i)
{
    using T = db::schema::FieldType;
    switch (f.type) {
    case T::Text:
    case T::Memo: {
        // Cut to the field's declared size, or to 200 characters when it has none: the name "Nom",
        // row 12 and size 5 give "Nom12".
        const QString v = f.name + QString::number(i) + QStringLiteral(" ééé");
        return v.left(f.size > 0 ? f.size : 200);
    }
    case T::DateTime:
        // Days stay within 1 to 28, so the date is valid in any month; row 13 gives 14 February
        // 2020.
        return QDate(2015 + i % 8, 1 + i % 12, 1 + i % 28);
    case T::YesNo:
        return i % 2 ? -1 : 0;
    case T::Counter:
        return QVariant();
    default:
        return i % 100;
    }
}

struct Racine {
    QTemporaryDir dir;
    Racine()
    {
        QDir(dir.path()).mkpath(QStringLiteral("C/datas"));
        QDir(dir.path()).mkpath(QStringLiteral("C/KTREP"));
        QDir(dir.path()).mkpath(QStringLiteral("C/SVGB"));
        QDir(dir.path()).mkpath(QStringLiteral("C/PLAIN"));
        plat::DriveMap::instance().setRoot(dir.path());
        DossierDonnees = Donnees;
        const auto& schema = db::schema::database(QStringLiteral("eleves2000"));
        auto base = BaseEssai(Donnees + QStringLiteral("eleves2000.mdb"), schema);
        const db::schema::Table& t = *schema.table(QStringLiteral("eleves"));
        QStringList noms, marques;
        std::vector<const db::schema::Field*> champs;
        for (const auto& f : t.fields) {
            // Counters are left out of the names, the markers and the value list alike, so the
            // three stay aligned position by position.
            if (f.type == db::schema::FieldType::Counter)
                continue;
            noms += QLatin1Char('[') + f.name + QLatin1Char(']');
            marques += QStringLiteral("?");
            champs.push_back(&f);
        }
        const QString sql = QStringLiteral("INSERT INTO eleves (%1) VALUES (%2)").arg(noms.join(u','), marques.join(u','));
        // One transaction around the 10 000 inserts spares a commit for each row.
        base->BeginTrans();
        for (int i = 0; i < Eleves; ++i) {
            QVariantList v;
            for (const auto* f : champs)
                v += valeur(*f, i);
            base->execute(sql, v);
        }
        base->CommitTrans();
        base->close();
        for (const char* cle : {"dates", "fournit2", "inventa2", "blocagen"})
            BaseEssai(Donnees + QString::fromLatin1(cle) + QStringLiteral(".mdb"),
                                 db::schema::database(QString::fromLatin1(cle)))
                ->close();
        ecrit(QStringLiteral("C/datas/ELEVES2.PRS"), QByteArray(1708 * Eleves, ' '));
        ecrit(QStringLiteral("C/datas/LISTENS2.INI"), QByteArray(106 * 20, ' '));
        ecrit(QStringLiteral("C/datas/Nombre.jrs"), QByteArray(4, '\0'));
        ecrit(QStringLiteral("C/KTREP/PERLIN32.INI"), QByteArray(128 * 5, ' '));
    }
    void ecrit(const QString& chemin, const QByteArray& octets) const
    {
        QFile f(dir.path() + u'/' + chemin);
        if (!f.open(QIODevice::WriteOnly) || f.write(octets) != octets.size())
            throw std::runtime_error("cannot write the fixture");
    }
};

Racine& racine()
{
    static Racine r;
    return r;
}

void BM_Sauvegarde(benchmark::State& state)
{
    racine();
    ui::ScopedScriptedDialogs d;
    for (auto _ : state) {
        // The folder and the confirmation are scripted again on each pass, because each pass makes
        // a whole backup.
        d->input(QStringLiteral("C:\\SVGB"));
        d->answer(ui::vbOK);
        int type = 2;
        if (Sauvegarde(type) != IssueSauvegarde::Faite)
            state.SkipWithError("backup failed");
    }
}

void BM_Plain(benchmark::State& state)
{
    Racine& r = racine();
    namespace fs = std::filesystem;
    const fs::path source = (r.dir.path() + QStringLiteral("/C/datas")).toStdString();
    const fs::path cible = (r.dir.path() + QStringLiteral("/C/PLAIN")).toStdString();
    const fs::path config = (r.dir.path() + QStringLiteral("/C/KTREP/PERLIN32.INI")).toStdString();
    auto copie = [](const fs::path& de, const fs::path& vers) {
        // From the second pass on the targets already exist, and without this option copy_file
        // would fail on them.
        fs::copy_file(de, vers, fs::copy_options::overwrite_existing);
        // copy_file does not force the data to disk, so the copy is reopened just to obtain a
        // descriptor for fsync.
        const int fd = ::open(vers.c_str(), O_WRONLY);
        ::fsync(fd);
        ::close(fd);
    };
    for (auto _ : state) {
        for (const auto& e : fs::directory_iterator(source))
            if (e.is_regular_file())
                copie(e.path(), cible / e.path().filename());
        // This file lies outside the data folder, so the directory loop above does not reach it.
        copie(config, cible / "PERLIN32.INI");
    }
}

BENCHMARK(BM_Plain)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Sauvegarde)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
