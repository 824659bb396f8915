/*
 * Produces Jet databases for tests by running mkjet on a JSON description, then reads each one
 * back with the mdbtools programs and compares it with that description. write saves the
 * description in a temporary folder, runs mkjet and passes the result to verify, which checks the
 * format version, the table names and then the cells through mdbExport and mismatch. writeFrom is
 * the same path starting from a description file. Problems are added to the running GoogleTest
 * test as non-fatal failures, so callers must also look at the value returned.
 */
#include "jetfixture.h"

#include "support/mkjet/jsonvalues.h"

#include <gtest/gtest.h>

#include <QDate>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QProcess>
#include <QTemporaryDir>
#include <QTime>

#include <cmath>

namespace jetfixture {
namespace {

// verify hands this text to mdb-export as its output for Null and mismatch looks for it in the
// fields, so both must use the same string.
const QString nullMark = QStringLiteral("␀");

// RFC 4180 as mdb-export writes it: quotes doubled inside quoted fields, line feeds kept there.
QList<QStringList> parseCsv(const QString& text)
{
    QList<QStringList> rows;
    QStringList row;
    QString field;
    bool inQuotes = false;
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text.at(i);
        if (inQuotes) {
            // A doubled quote inside quotes is one quote of the data: "a""b" gives a"b. The second
            // one is skipped here, or it would close the field.
            if (c == u'"' && i + 1 < text.size() && text.at(i + 1) == u'"') {
                field += c;
                ++i;
            } else if (c == u'"') {
                inQuotes = false;
            } else {
                field += c;
            }
        } else if (c == u'"') {
            inQuotes = true;
        } else if (c == u',') {
            row << field;
            field.clear();
        } else if (c == u'\n') {
            // The field is added even when empty, so a line ending in a comma keeps its last
            // column.
            row << field;
            rows << row;
            row.clear();
            field.clear();
        } else {
            field += c;
        }
    }
    // Takes in a last line without a line feed. After a final line feed both are empty and no
    // extra row appears.
    if (!field.isEmpty() || !row.isEmpty()) {
        row << field;
        rows << row;
    }
    return rows;
}

// Empty when the field mdb-export gave is the value the description holds, else what is wrong.
QString mismatch(const QString& type, const QJsonValue& v, const QString& got)
{
    // Serves the message alone; the comparisons below work on v itself, in the way its type needs.
    const QString want = v.isNull() ? QStringLiteral("Null") : v.toVariant().toString();
    const QString bad = QStringLiteral("%1 attendu, « %2 » lu").arg(want, got);
    // Null is settled before the types are looked at, so the conversions below never receive it.
    // An empty text or memo is expected as the Null mark too.
    if (v.isNull() || (v.isString() && v.toString().isEmpty() && (type == u"text" || type == u"memo")))
        return got == nullMark ? QString() : bad;
    if (type == u"text" || type == u"memo")
        return got == v.toString() ? QString() : bad;
    if (type == u"byte" || type == u"integer" || type == u"long")
        return got == QString::number(qint64(v.toDouble())) ? QString() : bad;
    if (type == u"boolean")
        return got == (v.toBool() ? u"1" : u"0") ? QString() : bad;
    bool ok = false;
    // Compared as float: 0.1 stored in four bytes is no longer the double 0.1 of the description,
    // but both round to the same float.
    if (type == u"single")
        return float(got.toDouble(&ok)) == float(v.toDouble()) && ok ? QString() : bad;
    if (type == u"double") {
        const double d = got.toDouble(&ok);
        // The relative margin allows for the last digits lost in the printed decimal form. For a
        // wanted zero the margin is zero, so the field must be exactly zero.
        return ok && (d == v.toDouble() || std::fabs(d - v.toDouble()) <= 1e-15 * std::fabs(v.toDouble())) ? QString() : bad;
    }
    if (type == u"currency") {
        // Both sides go through the same conversion and are compared as whole units, not as text.
        // A wanted value that does not convert is a mismatch even if the field does not convert
        // either.
        const auto want = mkjet::moneyUnits(v);
        return want && mkjet::moneyUnits(got) == want ? QString() : bad;
    }
    if (type == u"datetime") {
        const auto dt = mkjet::isoDateTime(v);
        if (dt && dt->first < QDate(1899, 12, 30))
            return QString(); // beyond what mdb-export reads
        return dt && got == dt->first.toString(QStringLiteral("yyyy-MM-dd ")) + dt->second.toString(QStringLiteral("HH:mm:ss"))
                   ? QString()
                   : bad;
    }
    if (type == u"decimal") {
        // The same number whatever the zeros: "-1.50" is "-1.5".
        const auto plain = [](QString t) {
            // Zeros are removed after a decimal point only: "3.00" becomes "3", while "100" stays
            // as it is. "-0.0" becomes "-0", then "0".
            if (t.contains(u'.')) {
                while (t.endsWith(u'0'))
                    t.chop(1);
                if (t.endsWith(u'.'))
                    t.chop(1);
            }
            return t == u"-0" ? QStringLiteral("0") : t;
        };
        // A JSON number is written with ten decimals and then trimmed by plain: 1.5 gives
        // "1.5000000000", then "1.5".
        const QString w = v.isDouble() ? QString::number(v.toDouble(), 'f', 10) : v.toString();
        return plain(got) == plain(w) ? QString() : bad;
    }
    if (type == u"guid") {
        // mdb-export drops a hyphen of a GUID: its hexadecimal digits alone are compared.
        const auto hex = [](QString t) { return t.remove(u'-').remove(u'{').remove(u'}').toUpper(); };
        return hex(got) == hex(v.toString()) ? QString() : bad;
    }
    if (type == u"ole")
        return QString(); // mdb-export gives no text of an OLE Object
    // A type added to the writer needs its comparison above; until then each non-null cell of it
    // is reported here.
    return QStringLiteral("type « %1 » inconnu").arg(type);
}

// Goes from the whole to the detail. A wrong version or table list ends the check at once, since
// the cells could not be matched to anything; faults within tables are gathered and reported in
// one failure.
bool verify(const QJsonObject& description, const QString& path)
{
    const QJsonArray tables = description.value(QStringLiteral("tables")).toArray();
    const QString ver = mdbTool(QStringLiteral("mdb-ver"), {path}).trimmed();
    const QString format = description.value(QStringLiteral("format")).toString();
    // mdb-ver answers in capitals: "jet3" in the description has to come back as "JET3".
    if (ver != format.toUpper()) {
        ADD_FAILURE() << qPrintable(path) << " : mdb-ver dit « " << qPrintable(ver) << " » pour le format " << qPrintable(format);
        return false;
    }
    QStringList names;
    for (const auto& t : tables)
        names << t.toObject().value(QStringLiteral("name")).toString();
    const QStringList listed = mdbTool(QStringLiteral("mdb-tables"), {QStringLiteral("-1"), path}).split(u'\n', Qt::SkipEmptyParts);
    // The order counts as well as the names. mdb-tables leaves system tables out by default, so
    // the catalogue mkjet adds does not appear here.
    if (listed != names) {
        ADD_FAILURE() << qPrintable(path) << " : mdb-tables liste « " << qPrintable(listed.join(u", "))
                      << " » au lieu de « " << qPrintable(names.join(u", ")) << " »";
        return false;
    }
    QStringList faults;
    for (const auto& tv : tables) {
        const QJsonObject t = tv.toObject();
        const QString name = t.value(QStringLiteral("name")).toString();
        const QJsonArray cols = t.value(QStringLiteral("columns")).toArray();
        const QJsonArray rows = t.value(QStringLiteral("rows")).toArray();
        const QList<QStringList> got = mdbExport(path, name, nullMark);
        QStringList header;
        for (const auto& c : cols)
            header << c.toArray().at(0).toString();
        // One line more than the rows, for the header. An empty result, as after a failed export,
        // shows in the message as -1 lines read. The other tables are still checked.
        if (got.isEmpty() || got.front() != header || got.size() != rows.size() + 1) {
            faults << QStringLiteral("%1 : %2 lignes lues pour %3, en-tête « %4 »")
                          .arg(name).arg(got.size() - 1).arg(rows.size()).arg(got.value(0).join(u','));
            continue;
        }
        // The limit is tested between rows, so one wide row can take the list beyond 20 faults.
        for (int r = 0; r < rows.size() && faults.size() < 20; ++r) {
            const QJsonArray row = rows.at(r).toArray();
            // Needed before the loop below, which reads one field for each declared column.
            if (got.at(r + 1).size() != cols.size()) {
                faults << QStringLiteral("%1, ligne %2 : %3 champs lus").arg(name).arg(r + 1).arg(got.at(r + 1).size());
                continue;
            }
            for (int c = 0; c < cols.size(); ++c) {
                const QString m = mismatch(cols.at(c).toArray().at(1).toString(), row.at(c), got.at(r + 1).at(c));
                if (!m.isEmpty())
                    faults << QStringLiteral("%1, ligne %2, %3 : %4").arg(name).arg(r + 1).arg(header.at(c), m);
            }
        }
    }
    if (!faults.isEmpty())
        ADD_FAILURE() << qPrintable(path) << " relu par mdb-export :\n" << qPrintable(faults.join(u'\n'));
    return faults.isEmpty();
}

} // namespace

QString mkjetPath()
{
    return QStringLiteral(PERLINOR_MKJET);
}

QString dataFile(const QString& name)
{
    return QStringLiteral(PERLINOR_JET_DATA "/") + name;
}

QStringList damagedFiles()
{
    return {QStringLiteral("hang-catalogue.mdb"), QStringLiteral("hang2.mdb"), QStringLiteral("hang3.mdb"),
            QStringLiteral("crash-usagemap-FOURNIT2.mdb"), QStringLiteral("heapoverflow-catalogue.mdb"),
            QStringLiteral("page49-zero")};
}

QByteArray damagedFile(const QString& name)
{
    const bool zeroed = name == QLatin1String("page49-zero");
    QFile f(dataFile(zeroed ? QStringLiteral("samples/testV1997.mdb") : QStringLiteral("damaged/") + name));
    if (!f.open(QIODevice::ReadOnly)) {
        ADD_FAILURE() << qPrintable(f.fileName()) << " : " << qPrintable(f.errorString());
        return {};
    }
    QByteArray b = f.readAll();
    // Jet3 pages are 2048 bytes and counted from 0: page 49 starts at 49 × 2048 = 100352. The
    // replacement has the same length, so later pages keep their place, and the sample on disk is
    // untouched.
    if (zeroed)
        b.replace(100352, 2048, QByteArray(2048, '\0'));
    return b;
}

QString mdbTool(const QString& program, const QStringList& args)
{
    QProcess p;
    // Its argument parser refuses a table name with accents unless the locale is UTF-8.
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("LC_ALL"), QStringLiteral("C.UTF-8"));
    p.setProcessEnvironment(env);
    p.start(program, args);
    // Covers a program that is not installed and one still running after a minute; both give an
    // empty string.
    if (!p.waitForStarted() || !p.waitForFinished(60000)) {
        ADD_FAILURE() << qPrintable(program) << " ne s'exécute pas (paquet mdbtools : scripts/setup.sh l'installe)";
        return QString();
    }
    const QString err = QString::fromUtf8(p.readAllStandardError()).trimmed();
    // Anything on the error output counts as a failure, even with status 0. The standard output is
    // returned all the same, so a caller may get text after a reported failure.
    if (p.exitStatus() != QProcess::NormalExit || p.exitCode() != 0 || !err.isEmpty())
        ADD_FAILURE() << qPrintable(program) << ' ' << qPrintable(args.join(u' ')) << " : statut " << p.exitCode()
                      << ", " << qPrintable(err);
    return QString::fromUtf8(p.readAllStandardOutput());
}

QList<QStringList> mdbExport(const QString& path, const QString& table, const QString& mark)
{
    // The same format goes to both date options, -D and -T, so that a date without a time is also
    // printed in the one shape mismatch expects.
    const QString dates = QStringLiteral("%Y-%m-%d %H:%M:%S");
    return parseCsv(mdbTool(QStringLiteral("mdb-export"),
                            {QStringLiteral("-0"), mark, QStringLiteral("-D"), dates, QStringLiteral("-T"), dates, path, table}));
}

bool write(const QJsonObject& description, const QString& path)
{
    // The folder is deleted when this function returns, so it outlives the mkjet run that reads
    // the description from it.
    QTemporaryDir dir;
    QFile descriptionFile(dir.filePath(QStringLiteral("description.json")));
    // The flush brings a write error, such as a full disk, to light here rather than in mkjet as a
    // truncated description.
    if (!dir.isValid() || !descriptionFile.open(QIODevice::WriteOnly)
        || descriptionFile.write(QJsonDocument(description).toJson()) < 0 || !descriptionFile.flush()) {
        ADD_FAILURE() << "description non écrite : " << qPrintable(descriptionFile.errorString());
        return false;
    }
    descriptionFile.close();
    if (!QDir().mkpath(QFileInfo(path).absolutePath())) {
        ADD_FAILURE() << "dossier non créé pour " << qPrintable(path);
        return false;
    }
    QProcess p;
    p.start(mkjetPath(), {descriptionFile.fileName(), path});
    // A program that could not start also makes waitForFinished false; its reason is in
    // errorString, as there is then no error output to show.
    if (!p.waitForFinished(60000) || p.exitStatus() != QProcess::NormalExit || p.exitCode() != 0) {
        ADD_FAILURE() << "mkjet : " << qPrintable(QString::fromUtf8(p.readAllStandardError()))
                      << qPrintable(p.errorString());
        return false;
    }
    // The database stays at path even when the check fails.
    return verify(description, path);
}

bool writeFrom(const QString& descriptionFile, const QString& path, const QString& format)
{
    QFile f(descriptionFile);
    QJsonParseError err;
    const QJsonDocument doc = f.open(QIODevice::ReadOnly) ? QJsonDocument::fromJson(f.readAll(), &err) : QJsonDocument();
    // Catches a file that cannot be opened, text that is not JSON, and JSON whose top level is not
    // an object. The message gives the file error and the parse error, as either may be the cause.
    if (!doc.isObject()) {
        ADD_FAILURE() << qPrintable(descriptionFile) << " illisible : " << qPrintable(f.errorString()) << ' '
                      << qPrintable(err.errorString());
        return false;
    }
    QJsonObject description = doc.object();
    if (!format.isEmpty())
        description.insert(QStringLiteral("format"), format);
    return write(description, path);
}

} // namespace jetfixture
