#include "support/baseessai.h"
#include "targets.h"
#include "attendance/entry/registrejours.h"
#include "attendance/entry/saisiejour.h"
#include "attendance/reports/cadrerapport.h"
#include "db/database.h"
#include "db/dbf.h"
#include "db/jetanswer.h"
#include "db/jetfile.h"
#include "db/schema/schema.h"
#include "exchange/import/importtexte.h"
#include "kernel/configuration.h"
#include "kernel/ficheimpression.h"
#include "kernel/globals.h"
#include "platform/drivemap.h"
#include "platform/error.h"
#include "platform/printhandoff.h"
#include "pupils/selection/ficherequete.h"
#include "pupils/selection/requetes.h"
#include "pupils/selection/selectioncourante.h"
#include "settings/classes.h"
#include "settings/enseignants.h"
#include "settings/fieldchoice.h"
#include "settings/gestjour.h"
#include "settings/parascol.h"
#include "start/demarrage.h"
#include "start/motdepasse.h"
#include "ui/dialogs.h"
#include "ui/rtfreader.h"
#include <QDir>
#include <optional>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QTextDocument>
#include <map>

namespace fuzz {

namespace {

void write(const QString& winPath, const QByteArray& bytes)
{
    const QString native = plat::DriveMap::instance().resolve(winPath);
    QDir().mkpath(QFileInfo(native).absolutePath());
    QFile f(native);
    if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate) || f.write(bytes) != bytes.size() || !f.flush())
        throw std::runtime_error("cannot write " + native.toStdString());
}

// Every row of every field of a recordset, as a walk of the program reads them.
void walk(db::Recordset& rs)
{
    const int n = int(rs.fieldNames().size());
    for (; !rs.isEOF(); rs.MoveNext())
        for (int i = 0; i < n; ++i)
            rs.value(i);
}

// The Jet numbers the database layer gives a file it cannot read, or SQL it
// cannot run.
const QList<int> DatabaseErrors = {
    3021, 3024, 3027, 3034, 3044, 3051, 3061, 3075, 3078, 3085, 3129, 3131, 3138, 3141, 3163, 3265, 3343, 3421, 3464};

// An SQLite database of this program's, or of another copy of it, opened as a
// source: every table listed, every row of every field read, as the data folder's
// files are read and as an import reads another school's file.
void readDatabase(const QByteArray& input, const QString&)
{
    const QString chemin = DataFolder + QStringLiteral("source.mdb");
    write(chemin, input);
    // Each way read whatever the other found; the first refusal is the answer.
    std::optional<plat::Error> refus;
    for (const bool dehors : {false, true}) {
        try {
            auto base = dehors ? db::Database::openToRead(chemin) : db::Database::open(chemin, true);
            for (const QString& table : base->tableNames()) {
                auto rs = base->openRecordset(table);
                walk(*rs);
            }
        } catch (const plat::Error& e) {
            if (!refus)
                refus = e;
        }
    }
    if (refus)
        throw *refus;
}

// A dBASE table read as the library export reads its model, then a record added
// to it and the whole file made.
void readDbase(const QByteArray& input, const QString&)
{
    db::dbf::Table t = db::dbf::Table::read(input);
    t.date();
    db::dbf::Values valeurs;
    for (const db::dbf::Field& c : t.fields())
        valeurs.emplace_back(QString::fromLatin1(c.name), QByteArray(300, 'x'));
    t.append(valeurs);
    t.setDate(QDate(2026, 12, 12));
    std::move(t).bytes(true);
}

void readRtfPage(const QByteArray& input, const QString&)
{
    QTextDocument document;
    if (ui::readRtf(input, document))
        document.toPlainText();
}

// The text import: the file's shape measured, each of its columns taken to the
// field of the same rank, the lines converted into a new pupils' database of
// the data folder.
void readText(const QByteArray& input, const QString&)
{
    const QString chemin = QStringLiteral("C:\\Exports\\liste.txt");
    write(chemin, input);
    const FormeTexte forme = MesureTexte(chemin);
    FiltreCourant filtre;
    filtre.separateur = forme.separateur;
    for (int k = 1; k <= std::min(forme.champs, 33); ++k)
        filtre.colonnes[size_t(k)] = qint16(k);
    ui::ScopedScriptedDialogs boites;
    boites->answer(ui::vbOK);
    boites->answer(ui::vbNo);
    boites->answer(ui::vbOK);
    ConvertitTexte(chemin, filtre);
}

const QString PupilsOfRequests = ProgramFolder + QStringLiteral("requetes.mdb");

// The saved requests: requete.ini read, each request's clause run on the
// pupils' database as the selection runs it.
void readRequests(const QByteArray& input, const QString&)
{
    const QString chemin = FichierRequetes();
    write(chemin, input);
    const QList<FicheRequete> requetes = LitRequetes(chemin);
    auto base = db::Database::open(PupilsOfRequests, true);
    for (const FicheRequete& r : requetes) {
        EntreeRequete(r.numero, r.titre);
        try {
            auto rs = base->openRecordset(SourceClause(r.clause));
            walk(*rs);
        } catch (const plat::Error& e) {
            // The selection tells the engine's refusal and goes on with the next
            // request.
            if (!DatabaseErrors.contains(e.number()))
                throw;
        }
    }
}

// The data folder's files of fixed records and settings, each read by every
// reader of it.
const std::map<QString, std::function<void(const QString&)>>& dataFileReaders()
{
    static const std::map<QString, std::function<void(const QString&)>> lecteurs = {
        {QStringLiteral("listens2.ini"),
            [](const QString& f) {
                const int n = int(LignesEnseignants(f).size());
                for (int i = 1; i <= n; ++i)
                    LitEnseignant(f, i);
            }},
        {QStringLiteral("classe.ini"),
            [](const QString& f) {
                const int n = int(LitListesClasses(f).lignes.size());
                ClassesProposees(f);
                for (int i = 1; i <= n; ++i)
                    LitClasse(f, i);
                rapports::Classes();
            }},
        {QStringLiteral("parascol.ini"),
            [](const QString& f) {
                LitParascol();
                LegendesDivers(f);
                LegendesDivers(f, true);
                LitTitresDivers();
                LitLibellesChamps(f);
            }},
        {QStringLiteral("GESTJ.INI"),
            [](const QString&) {
                try {
                    LitDrapeauxGestJour();
                } catch (const plat::Error& e) {
                    if (e.number() != 53)
                        throw;
                }
                LitOptionsGestJour();
                GestJourDisponible();
            }},
        {QStringLiteral("ELEVES2.PRS"),
            [](const QString&) {
                for (int service = 3; service <= 7; ++service)
                    ListeSaisie(service);
                rapports::ParcoursFiches([](const FicheAssiduite&, int) {});
            }},
        {QStringLiteral("Nombre.jrs"), [](const QString&) { rapports::IndexJour(LitNombreJours()); }},
        {QStringLiteral("PERLIN32.INI"),
            [](const QString& f) {
                AnneeScolaireConfig(f);
                AffichageConfig affichage;
                LitConfiguration(affichage);
            }},
        {QStringLiteral("filtres.ini"),
            [](const QString&) {
                ChercheFiltres(FormeTexte{3, QStringLiteral(";"), 4});
                ChercheFiltres(FormeTexte{3, QString(), 1});
            }},
        {QStringLiteral("PERLINOR.PWD"), [](const QString& f) { LitFicheCode(f); }},
        {QStringLiteral("affiche.ini"),
            [](const QString& f) {
                LitTableChamps(f);
                LitTableChamps(f, JeuDrapeaux::preinscriptions());
            }},
        {QStringLiteral("impression.ini"),
            [](const QString&) {
                for (int n = 1; n <= 3; ++n)
                    LitFicheImpression(n);
            }},
        {QStringLiteral("logicimp.ini"),
            [](const QString& f) {
                plat::readPrintProgram(DataFolder);
                plat::readPrintProgramLines(plat::toRead(f));
            }},
    };
    return lecteurs;
}

void readDataFile(const QByteArray& input, const QString& corpusName)
{
    const QString nom = corpusName.section(u'@', 0, 0);
    const auto& lecteurs = dataFileReaders();
    const auto it = lecteurs.find(nom);
    if (it == lecteurs.end())
        throw std::runtime_error("no reader for the data file " + nom.toStdString());
    const QString chemin = (nom == QStringLiteral("PERLIN32.INI") ? QStringLiteral("C:\\KTREP\\") : DataFolder) + nom;
    write(chemin, input);
    it->second(chemin);
}

// The reader program's sanitizers write their reports here: its standard error
// goes nowhere, and the program only sees it fail.
const QString ReaderReports = QStringLiteral("C:\\rapports");

void prepareJet()
{
    const QString dir = plat::DriveMap::instance().resolve(ReaderReports);
    QDir().mkpath(dir);
    for (const char* options : {"ASAN_OPTIONS", "UBSAN_OPTIONS"}) {
        QByteArray o = qgetenv(options);
        qputenv(options, o + (o.isEmpty() ? "" : ":") + "log_path=" + QFile::encodeName(dir + QStringLiteral("/lecteur")));
    }
}

// A report of the reader program's is a fault of ours unless its bound of
// memory was reached or it stopped in libmdb, whose faults the reader's
// isolation is there for: its first frame in libmdb or in our code decides.
QString ownReport(const QString& report)
{
    const QStringList lines = report.split(u'\n');
    const auto first = [&](const QString& what) {
        for (const QString& l : lines)
            if (l.contains(what))
                return l.trimmed();
        return lines.value(0).trimmed();
    };
    if (report.contains(QStringLiteral("runtime error:")))
        return first(QStringLiteral("runtime error:"));
    for (const char* bound : {"allocation-size-too-big", "out-of-memory", "rss limit exhausted"})
        if (report.contains(QLatin1String(bound)))
            return {};
    // Our frames name their source below src/ or apps/ (the sanitizers' own, below
    // libsanitizer/, are passed over), or the reader program itself when they have no line.
    static const QRegularExpression frame(QStringLiteral("^\\s*#\\d+ 0x"));
    static const QRegularExpression ours(QStringLiteral("([ /]|^)(src|apps)/\\S+\\.(cpp|h):\\d+|/jetreader\\+0x"));
    for (const QString& l : lines) {
        if (!frame.match(l).hasMatch() || l.contains(QStringLiteral("libsanitizer")))
            continue;
        if (l.contains(QStringLiteral("libmdb")))
            return {};
        if (ours.match(l).hasMatch())
            return first(QStringLiteral("ERROR:")) + QStringLiteral(" / ") + l.trimmed();
    }
    return first(QStringLiteral("ERROR:"));
}

void checkReaderReports()
{
    QDir dir(plat::DriveMap::instance().resolve(ReaderReports));
    QString faults;
    for (const QString& f : dir.entryList(QDir::Files)) {
        QFile file(dir.filePath(f));
        const QString report = file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : f;
        file.close();
        dir.remove(f);
        const QString own = ownReport(report);
        if (!own.isEmpty())
            faults += QStringLiteral("the reader program: ") + own;
    }
    if (!faults.isEmpty())
        throw std::runtime_error(faults.toStdString());
}

// A Jet database of the Windows versions, read as the data check and the imports
// read it: through the reader program, every table whole. The program sees the
// reader's failures as 3343; what the reader's sanitizers found is checked
// apart.
void readJet(const QByteArray& input, const QString&)
{
    const QString chemin = DataFolder + QStringLiteral("ELEVES2000.MDB");
    write(chemin, input);
    try {
        const auto jet = db::JetFile::open(chemin);
        for (const QString& table : jet->tableNames())
            jet->readTable(table);
    } catch (const plat::Error&) {
        checkReaderReports();
        throw;
    }
    checkReaderReports();
}

void createDatabase(const QString& winPath, const char* schema)
{
    BaseEssai(winPath, db::schema::database(QString::fromLatin1(schema)))->close();
}

} // namespace

const std::vector<Target>& targets()
{
    static const std::vector<Target> all = {
        {QStringLiteral("database"), [] {}, readDatabase, DatabaseErrors},
        {QStringLiteral("dbase"), [] {}, readDbase, {3343}},
        {QStringLiteral("rtf"), [] {}, readRtfPage, {}},
        // The conversion stops at a line the pupils' table refuses: 13 a date that is none, 3022 and
        // 3058 a name twice or none, 3163 a text too long, 3349 a number too big, 3421 a wrong type.
        {QStringLiteral("textimport"),
            [] { createDatabase(ProgramFolder + QStringLiteral("ELEVES2000.M~B"), "eleves2000"); }, readText,
            {13, 3022, 3058, 3163, 3349, 3421}},
        {QStringLiteral("requests"),
            [] {
                // A few pupils, so that the clauses' functions and patterns meet values.
                createDatabase(PupilsOfRequests, "eleves2000");
                auto base = db::Database::open(PupilsOfRequests);
                base->execute(QString::fromUtf8(
                    "insert into eleves (ordre, Nom, Prénom, Sexe, Naissance, Classe, cours, Ville, Code_Postal) "
                    "values ('1', 'DURAND', 'Zoé', 'F', #3/5/2018#, 'CP', 'CP', 'Lyon', '69001')"));
                base->execute(
                    QString::fromUtf8("insert into eleves (ordre, Nom, Prénom, Sexe, Naissance, Classe, cours) "
                                      "values ('2', 'MARTIN', 'Léo', 'M', #12/31/2016#, 'CE1', 'CE1')"));
                base->execute(
                    QString::fromUtf8("insert into eleves (ordre, Nom, Prénom) values ('x', 'ÉLODIE', 'Ève')"));
            },
            // 75: a file cut inside a record, named as damaged.
            readRequests, {75}},
        // 9: a day number out of the register; 62: an empty logicimp.ini; 63: no such record;
        // 53: a configuration file without its folders; 75: a file whose length cannot be right,
        // named as damaged.
        {QStringLiteral("datafolder"), [] {}, readDataFile, {9, 53, 62, 63, 75}},
        // A reader that stops answering is waited for that long before it is its file's 3343.
        {QStringLiteral("jet"), prepareJet, readJet, {3343}, db::jetanswer::ReaderSilenceMs / 1000 + 10,
            [](const QString& name) { return name.startsWith(QStringLiteral("hang")); }},
    };
    return all;
}

} // namespace fuzz
