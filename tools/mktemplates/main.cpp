// Writes the empty templates of the program folder: one database per schema that has a
// template name, the empty saved-selections file and the empty library borrower table; and,
// from the page sources, the help files.
// Usage: mktemplates OUTPUT_FOLDER [HELP_SOURCES_FOLDER]
#include "pagesaide.h"
#include "db/database.h"
#include "db/dbf.h"
#include "db/schema/schema.h"
#include "platform/drivemap.h"
#include "platform/error.h"
#include "platform/writepath.h"
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QSaveFile>
#include <QTemporaryDir>
#include <cstdio>

namespace {

void writeWhole(const QString& path, const QByteArray& bytes)
{
    QSaveFile f(path);
    if (!f.open(QIODevice::WriteOnly) || f.write(bytes) != bytes.size() || !f.commit())
        throw plat::Error(75, QStringLiteral("Écriture impossible : %1 (%2)").arg(path, f.errorString()));
}

QByteArray readWhole(const QString& path)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        throw plat::Error(53, QStringLiteral("Lecture impossible : %1 (%2)").arg(path, f.errorString()));
    return f.readAll();
}

// The empty dBASE IV borrower table, its text in Windows-1252 (language driver 0x03). The date
// is fixed so the build is repeatable.
db::dbf::Table bcdi2()
{
    db::dbf::Table t({{"EMPRUNTE_M", 65},
                      {"CLASSE_M", 20},
                      {"ADRESSE_M", 65},
                      {"CODEPOST_M", 6},
                      {"VILLE_M", 20},
                      {"TEL_M", 14},
                      {"IDENTIFI_M", 16}},
                     0x03, 0x03);
    t.setDate(QDate(2001, 1, 1));
    return t;
}

void writeTemplates(const QString& outDir)
{
    if (!QDir().mkpath(outDir))
        throw plat::Error(76, QStringLiteral("Dossier impossible à créer : %1").arg(outDir));

    // Databases are made by Windows path, so they are made in a scratch root and copied out.
    QTemporaryDir scratch;
    if (!scratch.isValid() || !QDir(scratch.path()).mkpath(QStringLiteral("C")))
        throw plat::Error(75, QStringLiteral("Dossier temporaire impossible à créer"));
    plat::DriveMap::instance().setRoot(scratch.path());

    for (const QString& key : db::schema::databaseKeys()) {
        const db::schema::DatabaseSchema& s = db::schema::database(key);
        if (s.templateName.isEmpty())
            continue;
        const QString winPath = QStringLiteral("C:\\") + s.templateName;
        // Made whole in the tool's own scratch folder, following no reading.
        db::Database::create(plat::UngroupedPath(plat::Ungrouped::WholeRewrite, winPath), s)->close();
        writeWhole(outDir + QLatin1Char('/') + s.templateName,
                   readWhole(plat::DriveMap::instance().resolve(winPath)));
    }

    // Saved selections: no record yet.
    writeWhole(outDir + QStringLiteral("/REQUETE.I~I"), QByteArray());
    // The library borrower table, copied and appended to by its export.
    writeWhole(outDir + QStringLiteral("/WBCDI2.D~F"),
               bcdi2().bytes(true));
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments();
    if (args.size() != 2 && args.size() != 3) {
        std::fprintf(stderr, "usage: mktemplates OUTPUT_FOLDER [HELP_SOURCES_FOLDER]\n");
        return 2;
    }
    try {
        writeTemplates(QDir(args.at(1)).absolutePath());
        if (args.size() == 3)
            ecritPagesAide(args.at(2), QDir(args.at(1)).absolutePath());
    } catch (const plat::Error& e) {
        std::fprintf(stderr, "mktemplates: erreur %d : %s\n", e.number(), qPrintable(e.description()));
        return 1;
    } catch (const std::exception& e) {
        std::fprintf(stderr, "mktemplates: %s\n", e.what());
        return 1;
    }
    return 0;
}
