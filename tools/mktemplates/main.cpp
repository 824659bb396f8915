// Writes the empty templates of the program folder: one database per schema that has a
// template name, the empty saved-selections file and the empty library borrower table; and,
// from the page sources, the help files.
// Usage: mktemplates OUTPUT_FOLDER [HELP_SOURCES_FOLDER]
#include "pagesaide.h"
#include "db/database.h"
#include "db/schema/schema.h"
#include "platform/drivemap.h"
#include "platform/error.h"
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QSaveFile>
#include <QTemporaryDir>
#include <QtEndian>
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

struct DbfField {
    const char* name;
    quint8 width;
};

// An empty dBASE IV table of character fields: header, one descriptor per field, the
// header terminator and the end-of-file mark. The date is fixed so the build is repeatable.
QByteArray emptyDbf(std::initializer_list<DbfField> fields)
{
    const int headerLength = 32 + 32 * int(fields.size()) + 1;
    int recordLength = 1; // the deletion flag
    for (const DbfField& f : fields)
        recordLength += f.width;

    QByteArray header(32, '\0');
    header[0] = 0x03;                    // dBASE III/IV table without memo
    header[1] = char(101);               // last update 2001-01-01
    header[2] = 1;
    header[3] = 1;
    qToLittleEndian<quint32>(0, header.data() + 4);
    qToLittleEndian<quint16>(quint16(headerLength), header.data() + 8);
    qToLittleEndian<quint16>(quint16(recordLength), header.data() + 10);
    header[29] = 0x03;                   // language driver: Windows ANSI (1252)

    QByteArray out = header;
    for (const DbfField& f : fields) {
        QByteArray d(32, '\0');
        const QByteArray name(f.name);
        d.replace(0, name.size(), name);
        d[11] = 'C';
        d[16] = char(f.width);
        out += d;
    }
    out += char(0x0D);
    out += char(0x1A);
    return out;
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
        db::Database::create(winPath, s)->close();
        writeWhole(outDir + QLatin1Char('/') + s.templateName,
                   readWhole(plat::DriveMap::instance().resolve(winPath)));
    }

    // Saved selections: no record yet.
    writeWhole(outDir + QStringLiteral("/REQUETE.I~I"), QByteArray());
    // The library borrower table, copied and appended to by its export.
    writeWhole(outDir + QStringLiteral("/WBCDI2.D~F"),
               emptyDbf({{"EMPRUNTE_M", 65},
                         {"CLASSE_M", 20},
                         {"ADRESSE_M", 65},
                         {"CODEPOST_M", 6},
                         {"VILLE_M", 20},
                         {"TEL_M", 14},
                         {"IDENTIFI_M", 16}}));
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
