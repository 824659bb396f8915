#include "db/database.h"
#include "db/schema/schema.h"
#include "exchange/import/importfiches.h"
#include "kernel/globals.h"
#include "platform/drivemap.h"
#include "platform/error.h"
#include "platform/files.h"
#include "support/autreecriture.h"
#include "support/baseessai.h"
#include "support/interruption.h"
#include "support/machineneeds.h"
#include "support/testroot.h"
#include "ui/dialogs.h"
#include <QDir>
#include <QFile>
#include <QSet>
#include <cerrno>
#include <cstring>
#include <functional>
#include <sqlite3.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <utility>
#include <gtest/gtest.h>

namespace {

using db::schema::FieldType;

const QString Donnees = QStringLiteral("C:\\datas\\");
const QString Eleves = QStringLiteral("C:\\datas\\eleves2000.mdb");
const QString Source = QStringLiteral("C:\\import\\source.mdb");
const QString Diruzo = QStringLiteral("C:\\datas\\diruzo2000.mdb");

QString u(const char* s)
{
    return QString::fromUtf8(s);
}

// A value for every field of a source record, by kind; the endings empty.
QVariant plein(const db::schema::Field& f)
{
    switch (f.type) {
    case FieldType::Text:
    case FieldType::Memo:
        if (f.name.startsWith(u("Ter_")))
            return QString();
        return f.name.left(f.size > 0 ? f.size : 255);
    case FieldType::DateTime:
        return QDate(2015, 3, 4);
    case FieldType::YesNo:
        return -1;
    case FieldType::Double:
        return 2.5;
    default:
        return f.name == u("Sélection") ? 2 : 79;
    }
}

using Fiche = QMap<QString, QVariant>;

const db::schema::Table& table(const char* cle)
{
    return *db::schema::database(QString::fromLatin1(cle)).table(QStringLiteral("eleves"));
}

Fiche fichePleine(const char* cle, const QString& nom, const QString& prenom)
{
    Fiche f;
    for (const auto& c : table(cle).fields)
        f[c.name] = plein(c);
    f[u("Nom")] = nom;
    f[u("Prénom")] = prenom;
    return f;
}

void cree(const QString& chemin, const char* cle, const std::vector<Fiche>& fiches)
{
    auto base = BaseEssai(chemin, db::schema::database(QString::fromLatin1(cle)));
    auto rs = base->openRecordset(QStringLiteral("eleves"));
    for (const Fiche& f : fiches) {
        rs->AddNew();
        for (auto it = f.begin(); it != f.end(); ++it)
            rs->setValue(it.key(), it.value());
        rs->Update();
    }
    base->close();
}

std::vector<Fiche> lit(const QString& chemin)
{
    auto base = db::Database::open(chemin, true);
    auto rs = base->openRecordset(QStringLiteral("eleves"));
    std::vector<Fiche> out;
    while (!rs->isEOF()) {
        Fiche f;
        for (const QString& n : rs->fieldNames())
            f[n] = rs->value(n);
        out.push_back(f);
        rs->MoveNext();
    }
    base->close();
    return out;
}

QStringList noms(const QString& chemin)
{
    QStringList out;
    for (const Fiche& f : lit(chemin))
        out += f[u("Prénom")].toString();
    return out;
}

const QString Doublon = u("MSGBOX Fichier externe | Cette fiche ne peut pas être importée : une fiche comportant les "
                          "mêmes renseignements (En particulier du même nom et même prénom) semble être présente "
                          "dans votre fichier élèves actuel. -> ok");

QString erreur(int n, bool courte = false)
{
    return u("MSGBOX Fichier externe | Erreur fichier externe, fichier non compatible, ou opération annulée. ")
        + (courte ? QString()
                  : u("Vérifiez que vous n'essayez pas d'ajouter des fiches prises dans votre fichier en cours.  Le "
                      "fichier que vous avez sélectionné n'est peut-être pas un fichier créé avec Perlinor, ou "
                      "n'est pas un fichier des élèves."))
        + u(" L'erreur détectée porte le n° ") + QString::number(n)
        + u(", numéro que vous pouvez donner pour la maintenance. -> ok");
}

QString question(const QString& nom, const char* reponse)
{
    return u("MSGBOX Ajouter une fiche externe | Voulez-vous ajouter la fiche de ") + nom + u(" ? -> ")
        + QString::fromLatin1(reponse);
}

class Import : public ::testing::Test {
protected:
    void SetUp() override
    {
        DossierDonnees = Donnees;
        QDir().mkpath(root_.native(QStringLiteral("C:\\datas")));
        QDir().mkpath(root_.native(QStringLiteral("C:\\import")));
        cree(Eleves, "eleves2000", {fichePleine("eleves2000", u("DÉJÀ"), u("Là"))});
    }
    QStringList importe(const FormatImport& f, const QString& chemin, const QList<int>& reponses)
    {
        d_->clear();
        for (int r : reponses)
            d_->answer(r);
        ImporteFiches(f, chemin);
        EXPECT_TRUE(d_->errors().isEmpty()) << qPrintable(d_->errors().join(u'\n'));
        EXPECT_TRUE(d_->unused().isEmpty()) << qPrintable(d_->unused().join(u'\n'));
        return d_->transcript();
    }
    Fiche dernier() const { return lit(Eleves).back(); }

    TestRoot root_;
    ui::ScopedScriptedDialogs d_;
};

// Each format field by field: what the new pupil holds for a full record of its source.
TEST_F(Import, EachFormatFieldByField)
{
    const QVariant un = QStringLiteral(" ");
    const QVariant nc = QStringLiteral("n.c.");
    const struct {
        const char* nom;
        const FormatImport& format;
        const char* cle;
        Fiche attendus; // the fields that differ from the source
        int copies;
    } cas[] = {
        {"preinscriptions", FormatPreinscriptions(), "eleves2000", {{u("Ter_élève"), un}, {u("Ter_Responsable"), un}}, 55},
        {"version 1", FormatVersion1(), "eleves_old",
         {{u("Ter_élève"), un}, {u("Ter_Responsable"), un}, {u("ProfPere"), nc}, {u("ProfMere"), nc},
          {u("NumPere"), nc}, {u("NumMere"), nc}, {u("Etude"), 0}, {u("NP"), nc}, {u("NM"), nc},
          {u("Vitesse"), u("Standard")}}, 47},
        {"2/98", Format298(), "eleves298",
         {{u("Ter_élève"), un}, {u("Ter_Responsable"), un}, {u("NP"), nc}, {u("NM"), nc},
          {u("Vitesse"), u("Standard")}}, 52},
        {"2000", Format2000(), "eleves2000",
         {{u("Ter_élève"), un}, {u("Ter_Responsable"), un}, {u("Sélection"), 0}}, 59},
    };
    for (const auto& c : cas) {
        // Version 1 and 2/98 sources of the later sets hold what the fixed values replace.
        const Fiche source = fichePleine(c.cle, u("DURAND"), u("Zoé"));
        cree(Source, c.cle, {source});
        importe(c.format, Source, {ui::vbYes});
        const Fiche nouveau = dernier();
        const db::schema::Table& t = table("eleves2000");
        int pris = 0;
        for (const auto& champ : t.fields) {
            QVariant attendu;
            if (c.attendus.contains(champ.name))
                attendu = c.attendus[champ.name];
            else if (source.contains(champ.name) && c.format.champs.end() != std::find_if(c.format.champs.begin(), c.format.champs.end(), [&](const ChampImporte& x) { return x.champ == champ.name; }))
                attendu = source[champ.name], ++pris;
            else
                attendu = champ.defaultValue;
            EXPECT_EQ(nouveau[champ.name].toString(), attendu.toString()) << c.nom << " " << qPrintable(champ.name);
            EXPECT_EQ(nouveau[champ.name].isNull(), attendu.isNull()) << c.nom << " " << qPrintable(champ.name);
        }
        EXPECT_GE(pris + int(c.attendus.size()), c.copies - 3) << c.nom;
        EXPECT_EQ(lit(Source).size(), c.format.supprimeSource ? 0u : 1u) << c.nom;
        // The next format starts again from the one pupil already there.
        cree(Eleves, "eleves2000", {fichePleine("eleves2000", u("DÉJÀ"), u("Là"))});
    }
}

TEST_F(Import, NullsAndEndings)
{
    // Only the key filled: every other field Null, the endings empty or Null.
    const QVariant trois = QStringLiteral("   ");
    for (const auto* format : {&FormatPreinscriptions(), &Format2000()}) {
        cree(Source, "eleves2000",
             {{{u("Nom"), u("A")}, {u("Prénom"), u("a")}, {u("Ter_élève"), QString()}},
              {{u("Nom"), u("B")}, {u("Prénom"), u("b")}}});
        importe(*format, Source, {ui::vbYes, ui::vbYes});
        const std::vector<Fiche> f = lit(Eleves);
        ASSERT_EQ(f.size(), 3u);
        if (format == &Format2000()) {
            for (const Fiche& n : {f[1], f[2]}) {
                EXPECT_EQ(n[u("Sexe")], QStringLiteral(" "));
                EXPECT_EQ(n[u("Ter_élève")], QStringLiteral(" "));
                EXPECT_EQ(n[u("Ter_Responsable")], QStringLiteral(" "));
                EXPECT_EQ(n[u("Lieu")], trois);
                EXPECT_EQ(n[u("text4")], trois);
                EXPECT_EQ(n[u("Scolarité")], trois);
                EXPECT_TRUE(n[u("Naissance")].isNull());
                EXPECT_TRUE(n[u("inscript")].isNull());
                EXPECT_EQ(n[u("département")].toInt(), 0);
                EXPECT_EQ(n[u("Sélection")].toInt(), 0);
            }
        } else {
            EXPECT_EQ(f[1][u("Ter_élève")], QStringLiteral(" "));
            EXPECT_TRUE(f[2][u("Ter_élève")].isNull());
            EXPECT_TRUE(f[1][u("Lieu")].isNull());
        }
        cree(Eleves, "eleves2000", {fichePleine("eleves2000", u("DÉJÀ"), u("Là"))});
    }
}

TEST_F(Import, EndingOfThePupilFromHisSex)
{
    const struct {
        QVariant sexe;
        const char* fin;
    } cas[] = {{u("F"), "e"}, {u("f"), "e"}, {u("M"), " "}, {QVariant(), " "}, {u("X"), " "}};
    std::vector<Fiche> fiches;
    for (int i = 0; i < int(std::size(cas)); ++i)
        fiches.push_back({{u("Nom"), u("N")}, {u("Prénom"), QString::number(i)}, {u("Sexe"), cas[i].sexe},
                          {u("Ter_élève"), u("x")}});
    cree(Source, "eleves2000", fiches);
    importe(Format2000(), Source, QList<int>(std::size(cas), ui::vbYes));
    const std::vector<Fiche> f = lit(Eleves);
    ASSERT_EQ(f.size(), std::size(cas) + 1);
    for (size_t i = 0; i < std::size(cas); ++i)
        EXPECT_EQ(f[i + 1][u("Ter_élève")].toString(), QString::fromLatin1(cas[i].fin)) << i;
}

// An empty sex stays empty while Null gives one blank; the guardian's ending gets one blank
// for both.
TEST_F(Import, EmptySexKeptGuardianEndingFilled)
{
    const struct {
        QVariant sexe, terResponsable;
        const char *sexeImporte, *terResponsableImporte;
    } cas[] = {{u(""), u(""), "", " "}, {QVariant(), QVariant(), " ", " "}, {u("F"), u("s"), "F", "s"}};
    std::vector<Fiche> fiches;
    for (int i = 0; i < int(std::size(cas)); ++i)
        fiches.push_back({{u("Nom"), u("N")}, {u("Prénom"), QString::number(i)}, {u("Sexe"), cas[i].sexe},
                          {u("Ter_Responsable"), cas[i].terResponsable}});
    cree(Source, "eleves2000", fiches);
    importe(Format2000(), Source, QList<int>(std::size(cas), ui::vbYes));
    const std::vector<Fiche> f = lit(Eleves);
    ASSERT_EQ(f.size(), std::size(cas) + 1);
    for (size_t i = 0; i < std::size(cas); ++i) {
        EXPECT_EQ(f[i + 1][u("Sexe")].toString(), QString::fromLatin1(cas[i].sexeImporte)) << i;
        EXPECT_FALSE(f[i + 1][u("Sexe")].isNull()) << i;
        EXPECT_EQ(f[i + 1][u("Ter_Responsable")].toString(), QString::fromLatin1(cas[i].terResponsableImporte)) << i;
    }
}

TEST_F(Import, YesNoAndCancelAlongTheWalk)
{
    const struct {
        QList<int> reponses;
        QStringList ajoutes;
        QStringList restants; // of the pre-enrolments
    } cas[] = {
        {{ui::vbCancel}, {}, {"a", "b", "c"}},
        {{ui::vbYes, ui::vbCancel}, {"a"}, {"b", "c"}},
        {{ui::vbNo, ui::vbYes, ui::vbNo}, {"b"}, {"a", "c"}},
        {{ui::vbNo, ui::vbNo, ui::vbNo}, {}, {"a", "b", "c"}},
    };
    for (const auto& c : cas) {
        cree(Diruzo, "eleves2000",
             {fichePleine("eleves2000", u("A"), u("a")), fichePleine("eleves2000", u("B"), u("b")),
              fichePleine("eleves2000", u("C"), u("c"))});
        cree(Eleves, "eleves2000", {fichePleine("eleves2000", u("DÉJÀ"), u("Là"))});
        const QStringList t = importe(FormatPreinscriptions(), Diruzo, c.reponses);
        EXPECT_EQ(t.size(), c.reponses.size());
        EXPECT_EQ(t[0], question(u("A a"), c.reponses[0] == ui::vbCancel ? "cancel" : c.reponses[0] == ui::vbYes ? "yes" : "no"));
        EXPECT_EQ(noms(Eleves), QStringList{u("Là")} + c.ajoutes);
        EXPECT_EQ(noms(Diruzo), c.restants);
    }
}

TEST_F(Import, DuplicatesAreSaidAndTheWalkGoesOn)
{
    cree(Eleves, "eleves2000",
         {fichePleine("eleves2000", u("A"), u("a")), fichePleine("eleves2000", u("B"), u("b"))});
    // The pupils' own database as the source: every Yes is a duplicate.
    const QStringList t = importe(Format2000(), Eleves, {ui::vbYes, ui::vbOK, ui::vbYes, ui::vbOK});
    EXPECT_EQ(t, (QStringList{question(u("A a"), "yes"), Doublon, question(u("B b"), "yes"), Doublon}));
    EXPECT_EQ(noms(Eleves), (QStringList{"a", "b"}));
    // A pre-enrolment refused as a duplicate stays in its file.
    cree(Diruzo, "eleves2000", {fichePleine("eleves2000", u("a"), u("A")), fichePleine("eleves2000", u("C"), u("c"))});
    importe(FormatPreinscriptions(), Diruzo, {ui::vbYes, ui::vbOK, ui::vbYes});
    EXPECT_EQ(noms(Eleves), (QStringList{"a", "b", "c"}));
    EXPECT_EQ(noms(Diruzo), QStringList{"A"});
}

TEST_F(Import, WrongSourcesGetTheGeneralMessage)
{
    cree(Source, "eleves298", {fichePleine("eleves298", u("A"), u("a")), fichePleine("eleves298", u("B"), u("b"))});
    // No to every record: silent.
    EXPECT_EQ(importe(Format2000(), Source, {ui::vbNo, ui::vbNo}).size(), 2);
    // A 2/98 source in the 2000 import fails at the first Yes, a version-1 one in the 2/98 import.
    EXPECT_EQ(importe(Format2000(), Source, {ui::vbYes, ui::vbOK}).last(), erreur(3265));
    cree(Source, "eleves_old", {fichePleine("eleves_old", u("A"), u("a"))});
    EXPECT_EQ(importe(Format298(), Source, {ui::vbYes, ui::vbOK}).last(), erreur(3265));
    EXPECT_EQ(noms(Eleves), QStringList{u("Là")});
    // An empty table, a cancelled dialog, a missing file.
    cree(Source, "eleves2000", {});
    EXPECT_EQ(importe(Format2000(), Source, {ui::vbOK}), QStringList{erreur(3021)});
    EXPECT_EQ(importe(Format2000(), QString(), {ui::vbOK}).size(), 1);
    EXPECT_EQ(importe(FormatVersion1(), u("C:\\import\\absent.mdb"), {ui::vbOK}), QStringList{erreur(3024)});
    // A file that is no database (an older Windows one) is left as it was.
    const QByteArray jet = QByteArray::fromHex("00010000") + "Standard Jet DB" + QByteArray(100, '\0');
    root_.writeFile(u("C:\\import\\ELEVES.MDB"), jet);
    EXPECT_EQ(importe(FormatVersion1(), u("C:\\import\\ELEVES.MDB"), {ui::vbOK}), QStringList{erreur(3343)});
    EXPECT_EQ(root_.readFile(u("C:\\import\\ELEVES.MDB")), jet);
    // A folder or a FIFO at the source's name is named as such, not as an incompatible file.
    QDir().mkpath(root_.native(u("C:\\import\\DOSSIER.MDB")));
    ASSERT_EQ(::mkfifo(QFile::encodeName(root_.native(u("C:\\import\\TUBE.MDB"))).constData(), 0666), 0);
    for (const auto& [nom, dit] : {std::pair{"DOSSIER.MDB", "un dossier"}, std::pair{"TUBE.MDB", "un tube"}}) {
        const QString chemin = u("C:\\import\\") + u(nom);
        const QStringList t = importe(Format2000(), chemin, {ui::vbOK});
        ASSERT_EQ(t.size(), 1);
        EXPECT_TRUE(
            t[0].startsWith(u("MSGBOX Fichier externe | À la place du fichier ") + chemin + u(" se trouve ") + u(dit)))
            << qPrintable(t[0]);
        EXPECT_TRUE(t[0].contains(u(" L'erreur détectée porte le n° 75"))) << qPrintable(t[0]);
    }
}

// What the sources' folder holds, hidden files too: each plain file with its bytes, anything
// else by its kind (a FIFO is never opened).
QMap<QString, QByteArray> dossierSource(const TestRoot& root)
{
    const QDir d(root.native(QStringLiteral("C:\\import")));
    QMap<QString, QByteArray> out;
    for (const QFileInfo& fi : d.entryInfoList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot)) {
        if (fi.isSymLink() || !fi.isFile()) {
            out.insert(fi.fileName(), fi.isDir() ? "<dossier>" : "<autre>");
            continue;
        }
        QFile f(fi.filePath());
        out.insert(fi.fileName(), f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<illisible>"));
    }
    return out;
}

void videDossierSource(const TestRoot& root)
{
    QDir d(root.native(QStringLiteral("C:\\import")));
    d.removeRecursively();
    QDir().mkpath(d.path());
}

// SQLite's own handle on a test file, for what the program never does to one.
void sql(const QString& natif, const QStringList& instructions, const std::function<void(sqlite3*)>& puis = {})
{
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open(QFile::encodeName(natif).constData(), &db), SQLITE_OK);
    for (const QString& i : instructions)
        EXPECT_EQ(sqlite3_exec(db, i.toUtf8().constData(), nullptr, nullptr, nullptr), SQLITE_OK) << qPrintable(i);
    if (puis)
        puis(db);
    sqlite3_close(db);
}

// A source of any format, on any file, is only read: its bytes and its folder's files are as
// before (no bookkeeping table in it, no journal or mark beside it), and its pupils are taken in.
TEST_F(Import, ASourceIsOnlyRead)
{
    const auto sansEcriture = [this] {
        QFile::setPermissions(root_.native(Source), QFile::ReadOwner | QFile::ReadGroup | QFile::ReadOther);
    };
    const auto wal = [this] { sql(root_.native(Source), {u("PRAGMA journal_mode = WAL")}); };
    // A journal of no byte (a writer's between two writes): nothing to undo, read under the read lock.
    const auto journalVide = [this] { root_.writeFile(Source + u("-journal"), {}); };
    const struct {
        const char* comment;
        const FormatImport& format;
        const char* jeu;
        std::function<void()> prepare;
    } cas[] = {
        {"2000", Format2000(), "eleves2000", {}},
        {"version 1", FormatVersion1(), "eleves_old", {}},
        {"2/98", Format298(), "eleves298", {}},
        {"no write bit", Format2000(), "eleves2000", sansEcriture},
        {"WAL", Format2000(), "eleves2000", wal},
        {"empty journal beside", Format2000(), "eleves2000", journalVide},
    };
    for (const auto& c : cas) {
        SCOPED_TRACE(c.comment);
        videDossierSource(root_);
        cree(Eleves, "eleves2000", {fichePleine("eleves2000", u("DÉJÀ"), u("Là"))});
        cree(Source, c.jeu, {fichePleine(c.jeu, u("A"), u("a")), fichePleine(c.jeu, u("B"), u("b"))});
        if (c.prepare)
            c.prepare();
        const QMap<QString, QByteArray> avant = dossierSource(root_);
        EXPECT_EQ(importe(c.format, Source, {ui::vbYes, ui::vbYes}),
                  (QStringList{question(u("A a"), "yes"), question(u("B b"), "yes")}));
        EXPECT_EQ(noms(Eleves), (QStringList{u("Là"), u("a"), u("b")}));
        EXPECT_EQ(dossierSource(root_), avant);
    }
}

// A source that could only be read by writing in it or beside it (a write of it left half-done,
// another program's WAL at work, something odd at its journal's name) or that is damaged is
// named as such and left as it stands: no mark of damage beside it nor in the data folder.
TEST_F(Import, ASourceThatCannotBeReadAsItIsNamedAndLeftAsItStands)
{
    const auto abimee = [this] {
        qint64 page = 0, taille = 0;
        sql(root_.native(Source), {}, [&](sqlite3* db) {
            sqlite3_stmt* st = nullptr;
            sqlite3_prepare_v2(db, "SELECT rootpage FROM sqlite_master WHERE name = 'eleves'", -1, &st, nullptr);
            if (sqlite3_step(st) == SQLITE_ROW)
                page = sqlite3_column_int64(st, 0);
            sqlite3_finalize(st);
            sqlite3_prepare_v2(db, "PRAGMA page_size", -1, &st, nullptr);
            if (sqlite3_step(st) == SQLITE_ROW)
                taille = sqlite3_column_int64(st, 0);
            sqlite3_finalize(st);
        });
        ASSERT_GT(page, 1);
        QFile f(root_.native(Source));
        ASSERT_TRUE(f.open(QIODevice::ReadWrite));
        f.seek((page - 1) * taille);
        f.write(QByteArray(int(taille), '\xff'));
    };
    // A write under way, past what the page cache holds (its journal made whole, some of its pages
    // in the file), copied with its journal: a write killed half-way.
    const auto interrompue = [this] {
        const QString autre = root_.native(u("C:\\import\\autre.mdb"));
        ASSERT_TRUE(QFile::copy(root_.native(Source), autre));
        sql(autre,
            {u("PRAGMA cache_size = 1"), u("BEGIN IMMEDIATE"), u("DELETE FROM eleves"), u("CREATE TABLE y (a)"),
             u("INSERT INTO y WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 200) "
               "SELECT randomblob(1000) FROM n")},
            [&](sqlite3*) {
            QFile::remove(root_.native(Source));
            EXPECT_TRUE(QFile::copy(autre, root_.native(Source)));
            EXPECT_TRUE(QFile::copy(autre + u("-journal"), root_.native(Source) + u("-journal")));
        });
        QFile::remove(autre);
    };
    const auto walBeside = [this] { root_.writeFile(Source + u("-wal"), QByteArray(32, 'w')); };
    const auto tubeJournal = [this] {
        ASSERT_EQ(::mkfifo(QFile::encodeName(root_.native(Source) + u("-journal")).constData(), 0666), 0);
    };
    const QString chemin = Source;
    const struct {
        const char* comment;
        std::function<void()> prepare;
        QString debut;
        int numero;
    } cas[] = {
        {"damaged", abimee, u("Le fichier ") + chemin + u(" est endommagé : des pages de la base sont abîmées. Il a été laissé tel qu'il est."), 3343},
        {"write killed", interrompue, u("Le fichier ") + chemin + u(" ne peut pas être lu : une écriture y a été interrompue (son journal ") + chemin + u("-journal se trouve à côté de lui)"), 3051},
        {"WAL beside", walBeside, u("Le fichier ") + chemin + u(" ne peut pas être lu sans être modifié : un autre programme est en train de l'écrire, ou son écriture a été interrompue (") + chemin + u("-wal se trouve à côté de lui)"), 3051},
        // Named as itself by the look at every database's side files, before SQLite would wait on it.
        {"FIFO at the journal", tubeJournal, u("À la place du fichier ") + chemin + u("-journal se trouve un tube ou un périphérique, pas un fichier"), 75},
    };
    for (const auto& c : cas) {
        SCOPED_TRACE(c.comment);
        videDossierSource(root_);
        cree(Source, "eleves2000", {fichePleine("eleves2000", u("A"), u("a")), fichePleine("eleves2000", u("B"), u("b"))});
        c.prepare();
        const QMap<QString, QByteArray> avant = dossierSource(root_);
        const QStringList t = importe(Format2000(), Source, {ui::vbOK});
        ASSERT_EQ(t.size(), 1);
        EXPECT_TRUE(t[0].startsWith(u("MSGBOX Fichier externe | ") + c.debut)) << qPrintable(t[0]);
        EXPECT_TRUE(t[0].endsWith(u(" L'erreur détectée porte le n° ") + QString::number(c.numero)
                                  + u(", numéro que vous pouvez donner pour la maintenance. -> ok")))
            << qPrintable(t[0]);
        EXPECT_EQ(dossierSource(root_), avant);
        EXPECT_EQ(plat::entryAt(Source.left(Source.lastIndexOf(u'\\') + 1) + db::DamageMark), plat::Entry::None);
        EXPECT_EQ(plat::entryAt(Donnees + db::DamageMark), plat::Entry::None);
        EXPECT_EQ(noms(Eleves), QStringList{u("Là")});
    }
}

class SmallFilesystemImport : public Import {};

// A source on a medium that takes no writing (a key locked, a CD: the test's own file system
// made read-only in the mount namespace of small_fs.sh) is read, its pupils taken in.
TEST_F(SmallFilesystemImport, ASourceOnAReadOnlyMediumIsRead)
{
    if (qEnvironmentVariableIsEmpty("PERLINOR_SMALL_FS"))
        GTEST_SKIP() << "no file system of its own here";
    cree(Source, "eleves2000", {fichePleine("eleves2000", u("A"), u("a"))});
    const QMap<QString, QByteArray> avant = dossierSource(root_);
    const QByteArray dossier = QFile::encodeName(root_.native(u("C:\\import")));
    ASSERT_EQ(::mount(dossier.constData(), dossier.constData(), nullptr, MS_BIND, nullptr), 0) << strerror(errno);
    ASSERT_EQ(::mount(nullptr, dossier.constData(), nullptr, MS_BIND | MS_REMOUNT | MS_RDONLY, nullptr), 0)
        << strerror(errno);
    const QStringList t = importe(Format2000(), Source, {ui::vbYes});
    ::umount2(dossier.constData(), MNT_DETACH);
    EXPECT_EQ(t, QStringList{question(u("A a"), "yes")});
    EXPECT_EQ(noms(Eleves), (QStringList{u("Là"), u("a")}));
    EXPECT_EQ(dossierSource(root_), avant);
}

TEST_F(Import, PreEnrolmentsMissingOrEmpty)
{
    d_->answer(ui::vbOK);
    AjoutFichesDiruzo();
    cree(Diruzo, "eleves2000", {});
    d_->answer(ui::vbOK);
    AjoutFichesDiruzo();
    EXPECT_EQ(d_->transcript(),
              (QStringList{u("MSGBOX PERLINOR | Il n'y a actuellement pas de fichier de préinscriptions existant. -> ok"),
                           u("MSGBOX PERLINOR | Votre fichier de préinscriptions est actuellement vide. -> ok")}));
    // A read-only pre-enrolment file holding records: the short general message.
    cree(Diruzo, "eleves2000", {fichePleine("eleves2000", u("A"), u("a"))});
    QFile::setPermissions(root_.native(Diruzo), QFile::ReadOwner);
    EXPECT_EQ(importe(FormatPreinscriptions(), Diruzo, {ui::vbOK}), QStringList{erreur(3027, true)});
}

TEST(NomDeFiche, NullPartsLeftOut)
{
    EXPECT_EQ(NomDeFiche(u("DURAND"), u("Zoé")), u("DURAND Zoé"));
    EXPECT_EQ(NomDeFiche(u("DURAND"), QVariant()), u("DURAND"));
    EXPECT_EQ(NomDeFiche(QVariant(), u("Zoé")), u(" Zoé"));
    EXPECT_EQ(NomDeFiche(QVariant(), QVariant()), QString());
}

} // namespace

namespace {

// enrolpad (another process) writes the pre-enrolment while the question about it is on screen.
class ImportPartage : public Import {
protected:
    void pendantLaQuestion(const QString& instruction)
    {
        fait_ = false;
        d_->setLineSink([this, instruction](const QString& l) {
            if (!fait_ && l.contains(u("Voulez-vous ajouter la fiche de ANCIEN Paul"))) {
                fait_ = true;
                EXPECT_TRUE(autreecriture::execute(root_.path(), Diruzo, {instruction}));
            }
        });
    }
    bool fait_ = false;
};

} // namespace

// The pre-enrolment is copied as it is after the answer, and leaves its file only while it is
// the one asked about: corrected or renamed meanwhile, it is said and asked about again as it
// now is; deleted, it is said and nothing is added; never a pupil added from the record as
// it was while enrolpad's correction is deleted.
TEST_F(ImportPartage, APreEnrolmentWrittenDuringItsQuestionIsTakenAsItNowIs)
{
    const struct {
        const char* comment;
        const char* enrolpad;
        QList<int> reponses;
        const char* dit; // the second box
        QStringList ajoutes, restants;
        const char* lieu; // of the pupil added
        const char* redemande; // the pupil the third box asks about
    } cas[] = {
        {"corrected", "UPDATE eleves SET Lieu = 'LYON' WHERE Nom = 'ANCIEN'", {ui::vbYes, ui::vbOK, ui::vbYes},
         "a été modifiée par un autre programme pendant la question", {"Paul"}, {}, "LYON", "ANCIEN Paul"},
        {"renamed", "UPDATE eleves SET Prénom = 'Pierre' WHERE Nom = 'ANCIEN'", {ui::vbYes, ui::vbOK, ui::vbYes},
         "a été modifiée par un autre programme pendant la question", {"Pierre"}, {}, "NIORT", "ANCIEN Pierre"},
        {"deleted", "DELETE FROM eleves WHERE Nom = 'ANCIEN'", {ui::vbYes, ui::vbOK},
         "a été supprimée ou renommée", {}, {}, nullptr, nullptr},
    };
    for (const auto& c : cas) {
        SCOPED_TRACE(c.comment);
        Fiche f = fichePleine("eleves2000", u("ANCIEN"), u("Paul"));
        f[u("Lieu")] = u("NIORT");
        cree(Diruzo, "eleves2000", {f});
        cree(Eleves, "eleves2000", {fichePleine("eleves2000", u("DÉJÀ"), u("Là"))});
        pendantLaQuestion(u(c.enrolpad));
        const QStringList t = importe(FormatPreinscriptions(), Diruzo, c.reponses);
        d_->setLineSink({});
        ASSERT_EQ(t.size(), c.reponses.size());
        EXPECT_EQ(t[0], question(u("ANCIEN Paul"), "yes"));
        EXPECT_TRUE(t[1].contains(u(c.dit))) << t[1].toStdString();
        if (t.size() > 2) {
            EXPECT_EQ(t[2], question(u(c.redemande), "yes"));
        }
        EXPECT_EQ(noms(Eleves), QStringList{u("Là")} + c.ajoutes);
        EXPECT_EQ(noms(Diruzo), c.restants);
        if (c.lieu) {
            EXPECT_EQ(dernier()[u("Lieu")], QVariant(u(c.lieu)));
        }
    }
}

namespace {

// The incorporation of two pre-enrolments, both accepted, in a process of its own.
ENTREE_ENFANT(Incorporation)
{
    const QString racine = qEnvironmentVariable(interruption::Racine);
    if (racine.isEmpty())
        return;
    plat::DriveMap::instance().setRoot(racine);
    DossierDonnees = Donnees;
    ui::ScopedScriptedDialogs d;
    d->setUnexpectedHandler([](const QString&) {});
    d->answer(ui::vbYes);
    d->answer(ui::vbYes);
    ImporteFiches(FormatPreinscriptions(), Diruzo);
}

// The pupils' first names in a file, its interrupted write undone as any opening for writing does.
QStringList prenoms(const QString& chemin)
{
    auto base = db::Database::open(chemin);
    auto rs = base->openRecordset(QStringLiteral("eleves"));
    QStringList out;
    for (; !rs->isEOF(); rs->MoveNext())
        out += rs->value(u("Prénom")).toString();
    base->close();
    return out;
}

// Killed at each write of its journal, of the pupils' database and of the pre-enrolments', the
// incorporation is settled by the next one: each pupil on the roll or pre-enrolled, never both
// nor neither, and a move cut short between the two files finished and said.
TEST(IncorporationInterrompue, KilledAtAnyWriteEachPupilEndsInOneFile)
{
    if (!interruption::disponible())
        SKIP_WITHOUT("strace that can trace");
    QMap<QString, QByteArray> depart;
    {
        TestRoot root;
        DossierDonnees = Donnees;
        QDir().mkpath(root.native(Donnees));
        cree(Eleves, "eleves2000", {fichePleine("eleves2000", u("DÉJÀ"), u("Là"))});
        cree(Diruzo, "eleves2000", {fichePleine("eleves2000", u("A"), u("a")), fichePleine("eleves2000", u("B"), u("b"))});
        depart = interruption::arbre(root.path());
    }
    const QString termine = u("L'incorporation de la fiche de A a avait été interrompue : elle vient "
                              "d'être terminée, et sa fiche de préinscription a été supprimée.");
    const QString laissee = u("L'incorporation de la fiche de A a avait été interrompue avant que "
                              "l'élève soit ajouté au fichier des élèves : sa fiche de préinscription est restée, pour "
                              "un prochain ajout.");
    QSet<QString> dits;
    int tues = 0;
    for (const QString& appel : {u("renameat2"), u("pwrite64"), u("unlink")})
        for (int n = 1; n < 200; ++n) {
            SCOPED_TRACE("killed at " + appel.toStdString() + " " + std::to_string(n));
            TestRoot root;
            interruption::ecrit(root.path(), depart);
            const interruption::Fin fin = interruption::lance(u("Incorporation"), root.path(), n, appel);
            ASSERT_NE(fin, interruption::Fin::Echoue);
            DossierDonnees = Donnees;
            QString dit;
            try {
                dit = TermineIncorporationInterrompue();
            } catch (const plat::Error& e) {
                ADD_FAILURE() << qPrintable(e.description());
            }
            if (!dit.isEmpty())
                dits.insert(dit.replace(u("fiche de B b"), u("fiche de A a")));
            EXPECT_EQ(plat::entryAt(Donnees + u("~PREINSC.JNL")), plat::Entry::None);
            const QStringList role = prenoms(Eleves), preinscrits = prenoms(Diruzo);
            for (const QString& p : {u("a"), u("b")})
                EXPECT_EQ(role.count(p) + preinscrits.count(p), 1) << qPrintable(p);
            if (fin == interruption::Fin::Fini) {
                EXPECT_TRUE(dit.isEmpty()) << qPrintable(dit);
                EXPECT_EQ(role, (QStringList{u("Là"), u("a"), u("b")}));
                EXPECT_TRUE(preinscrits.isEmpty());
                break;
            }
            ++tues;
        }
    EXPECT_GE(tues, 6);
    EXPECT_TRUE(dits.contains(termine)) << qPrintable(QStringList(dits.values()).join(u'\n'));
    EXPECT_TRUE(dits.contains(laissee)) << qPrintable(QStringList(dits.values()).join(u'\n'));
    for (const QString& d : std::as_const(dits))
        EXPECT_TRUE(d == termine || d == laissee) << qPrintable(d);
}

} // namespace

namespace {

// Another program holds the pre-enrolments' file for writing from the question on: the pupil is
// on the roll but his pre-enrolment cannot be removed. Said truly (added, to be finished, not to be
// added again), the journal kept; the next incorporation finishes the move and says so.
TEST_F(Import, APreEnrolmentThatCannotLeaveItsFileIsSaidAndTheMoveFinishedNextTime)
{
    cree(Diruzo, "eleves2000", {fichePleine("eleves2000", u("A"), u("a"))});
    sqlite3* autre = nullptr;
    ASSERT_EQ(sqlite3_open(QFile::encodeName(root_.native(Diruzo)).constData(), &autre), SQLITE_OK);
    d_->setLineSink([&](const QString& l) {
        if (l.contains(u("Voulez-vous ajouter la fiche de A a"))) {
            EXPECT_EQ(sqlite3_exec(autre, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr), SQLITE_OK);
        }
    });
    const QStringList t = importe(FormatPreinscriptions(), Diruzo, {ui::vbYes, ui::vbOK});
    d_->setLineSink({});
    sqlite3_exec(autre, "ROLLBACK", nullptr, nullptr, nullptr);
    sqlite3_close(autre);
    ASSERT_EQ(t.size(), 2);
    EXPECT_TRUE(t[1].startsWith(u("MSGBOX Fichier externe | La fiche de A a a été ajoutée au fichier des élèves, mais "
                                  "sa préinscription n'a pas pu être supprimée : ")))
        << qPrintable(t[1]);
    EXPECT_TRUE(t[1].contains(u("n'ajoutez pas cette fiche une seconde fois."))) << qPrintable(t[1]);
    EXPECT_FALSE(t[1].contains(u("recommencez"))) << qPrintable(t[1]);
    EXPECT_EQ(noms(Eleves), (QStringList{u("Là"), u("a")}));
    EXPECT_EQ(noms(Diruzo), QStringList{u("a")});
    EXPECT_EQ(plat::entryAt(Donnees + u("~PREINSC.JNL")), plat::Entry::File);
    // The next incorporation: the move finished first, then nothing left to ask about.
    EXPECT_EQ(importe(FormatPreinscriptions(), Diruzo, {ui::vbOK, ui::vbOK}),
              (QStringList{u("MSGBOX Ajouter une fiche externe | L'incorporation de la fiche de A a avait été "
                             "interrompue : elle vient d'être terminée, et sa fiche de "
                             "préinscription a été supprimée. -> ok"),
                           u("MSGBOX PERLINOR | Votre fichier de préinscriptions est actuellement vide. -> ok")}));
    EXPECT_EQ(noms(Eleves), (QStringList{u("Là"), u("a")}));
    EXPECT_TRUE(noms(Diruzo).isEmpty());
    EXPECT_EQ(plat::entryAt(Donnees + u("~PREINSC.JNL")), plat::Entry::None);
}

// A move cut short, then the pupil's card validated on the roll, his pre-enrolment edited in the
// pre-enrolment program, or both, before the next start: he is found by what identifies him, the
// move finished, and what was typed in the pre-enrolment since is said.
TEST_F(Import, AMoveCutShortIsFinishedWhateverWasEditedSince)
{
    struct Cas {
        const char* titre;
        const char* carte;          // an UPDATE of the card on the roll, or nullptr
        const char* preinscription; // an UPDATE of the pre-enrolment, or nullptr
        const char* ajout;          // what the words add
    };
    const Cas cas[] = {
        {"card validated", "UPDATE eleves SET Sexe = 'n.c.', Lieu = 'n.c.', Sélection = 0 WHERE Nom = 'A'", nullptr, ""},
        {"card validated and pre-enrolment edited", "UPDATE eleves SET Lieu = 'n.c.', Sélection = 0 WHERE Nom = 'A'",
         "UPDATE eleves SET Ville = 'LYON' WHERE Nom = 'A'",
         " Elle avait été modifiée depuis dans le programme des préinscriptions ; ce qui y avait changé : Ville : "
         "LYON. Reportez-le sur sa fiche du fichier des élèves s'il y a lieu."},
    };
    for (const Cas& c : cas) {
        SCOPED_TRACE(c.titre);
        QFile::remove(root_.native(Eleves));
        QFile::remove(root_.native(Diruzo));
        cree(Eleves, "eleves2000", {fichePleine("eleves2000", u("DÉJÀ"), u("Là"))});
        cree(Diruzo, "eleves2000", {fichePleine("eleves2000", u("A"), u("a"))});
        // The pre-enrolments' file held by another program: the move stops between the two files.
        sqlite3* autre = nullptr;
        ASSERT_EQ(sqlite3_open(QFile::encodeName(root_.native(Diruzo)).constData(), &autre), SQLITE_OK);
        d_->setLineSink([&](const QString& l) {
            if (l.contains(u("Voulez-vous ajouter la fiche de A a"))) {
                EXPECT_EQ(sqlite3_exec(autre, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr), SQLITE_OK);
            }
        });
        importe(FormatPreinscriptions(), Diruzo, {ui::vbYes, ui::vbOK});
        d_->setLineSink({});
        sqlite3_exec(autre, "ROLLBACK", nullptr, nullptr, nullptr);
        sqlite3_close(autre);
        ASSERT_EQ(plat::entryAt(Donnees + u("~PREINSC.JNL")), plat::Entry::File);
        if (c.carte)
            db::Database::open(Eleves)->execute(QString::fromUtf8(c.carte));
        if (c.preinscription)
            db::Database::open(Diruzo)->execute(QString::fromUtf8(c.preinscription));

        EXPECT_EQ(TermineIncorporationInterrompue(),
                  u("L'incorporation de la fiche de A a avait été interrompue : elle vient d'être terminée, et sa "
                    "fiche de préinscription a été supprimée.")
                      + u(c.ajout));
        EXPECT_EQ(noms(Eleves), (QStringList{u("Là"), u("a")}));
        EXPECT_TRUE(noms(Diruzo).isEmpty());
        EXPECT_EQ(plat::entryAt(Donnees + u("~PREINSC.JNL")), plat::Entry::None);
    }
}

} // namespace
