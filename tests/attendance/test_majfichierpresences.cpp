// The rebuild of the attendance file, checked byte for byte against the record layout.
#include "attendance/entry/ficheassiduite.h"
#include "attendance/entry/majfichierpresences.h"
#include "attendance/entry/verroupresences.h"
#include "db/database.h"
#include "db/schema/schema.h"
#include "kernel/globals.h"
#include "platform/error.h"
#include "platform/drivemap.h"
#include "platform/files.h"
#include "platform/clock.h"
#include "support/autreecriture.h"
#include "support/baseessai.h"
#include "support/fulldisk.h"
#include "support/interruption.h"
#include "support/testroot.h"
#include "ui/dialogs.h"
#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QThread>
#include <QProcess>
#include <QtEndian>
#include <gtest/gtest.h>
#include <cctype>
#include <cstring>
#include <map>
#include <optional>

namespace {

const QString Donnees = QStringLiteral("C:\\Perlinor\\datas\\");

// A pupil as the table holds him. The old records of the file carry other flags and another
// class, so that a kept record shows what follows the table and what stays as read.
struct Eleve {
    const char* nom;
    const char* prenom;
    QDate naissance;
    const char* cours;
    const char* classe;
    bool cantine, garderieM, garderieS, etude;
};

const std::map<char, Eleve> Eleves = {
    {'A', {"DUPONT", "Jean", QDate(2019, 3, 14), "CP-A", "CP", true, false, true, false}},
    {'B', {"MARTIN", "Léa", QDate(2018, 7, 1), "CE1-B", "CE1", false, true, false, true}},
    {'C', {"BERNARD", "Hugo", QDate(2017, 11, 20), "CE2", "CE2", true, true, true, true}},
    // born 2019 in CP for the year 2027: one year behind
    {'X', {"PETIT", "Zoé", QDate(2019, 5, 5), "CP-A", "CP", false, false, false, false}},
    {'Z', {"ROUX", "Tom", QDate(), "", "n.c.", true, false, false, false}},
    {'W', {"LEROY", "Paul", QDate(), nullptr, "GS", false, false, false, true}},
    // 61 characters with the blank, one more than a record holds; no birth date
    {'L', {"ABCDEFGHIJKLMNOPQRSTUVWXYZABCD", "Marie-Charlotte-Amandine-Louis", QDate(), "CM1", "CM1",
           false, false, false, false}},
    // A after a change of name: same birth date
    {'R', {"DUPONT-MOREAU", "Jean", QDate(2019, 3, 14), "CE1-B", "CE1", false, false, false, false}},
};

double jours1899(const QDate& d)
{
    return d.isValid() ? double(QDate(1899, 12, 30).daysTo(d)) : 0.0;
}

// Records built from the layout itself, not through the codec.
class Octets {
public:
    Octets() : b_(FicheAssiduite::Length, '\0') {}
    Octets& texte(int pos, int len, const QByteArray& s)
    {
        QByteArray t = s.left(len);
        t.append(QByteArray(len - t.size(), ' '));
        std::memcpy(b_.data() + pos, t.constData(), len);
        return *this;
    }
    Octets& entier(int pos, qint16 v)
    {
        qToLittleEndian(v, b_.data() + pos);
        return *this;
    }
    Octets& reel(int pos, double v)
    {
        qToLittleEndian(v, b_.data() + pos);
        return *this;
    }
    const QByteArray& octets() const { return b_; }

private:
    QByteArray b_;
};

constexpr int Tableaux[5] = {88, 410, 734, 1058, 1382};
constexpr int Inscrits[4] = {732, 1056, 1380, 1704};

// The record of an old file: its own name, date and class, every flag 0, and codes of its
// own on days 1 to 20 (distinct per pupil and per service) and on day 160.
QByteArray ancienne(char p)
{
    const Eleve& e = Eleves.at(p);
    Octets o;
    o.texte(0, 60, (QString::fromUtf8(e.nom) + ' ' + QString::fromUtf8(e.prenom)).toLatin1())
        .reel(60, jours1899(e.naissance))
        .texte(68, 20, "ANCIENNE")
        .entier(1706, 1);
    for (int s = 0; s < 5; ++s) {
        for (int j = 1; j <= 20; ++j)
            o.entier(Tableaux[s] + 2 * j, qint16((p + s + j) % 4 + 1));
        o.entier(Tableaux[s] + 320, qint16(s + 1));
    }
    return o.octets();
}

// The class the card gives a record.
QByteArray coursDeLaFiche(const Eleve& e)
{
    return (e.cours && *e.cours ? QString::fromUtf8(e.cours) : QStringLiteral("n.c.")).toLatin1();
}

// The pupil's row id, kept in element 0 of the canteen days and of the morning day-care days.
void metLigne(QByteArray& b, int ligne)
{
    qToLittleEndian(qint16(ligne & 0xFFFF), b.data() + Tableaux[1]);
    qToLittleEndian(qint16(ligne >> 16), b.data() + Tableaux[2]);
}

// The day the rebuild runs, as a record keeps it: the day a pupil was first found struck off.
quint16 aujourdhui()
{
    return FicheAssiduite::jourDe(plat::Clock::today());
}

// The old record kept for a pupil of the table (row `ligne`): name, birth date, row, class,
// flags and struck-off state follow the table (struck off now, since today); the days stay as
// read.
QByteArray gardee(char ancien, char p, int selection, int ligne)
{
    const Eleve& e = Eleves.at(p);
    QByteArray b = ancienne(ancien);
    QByteArray nom = (QString::fromUtf8(e.nom) + ' ' + QString::fromUtf8(e.prenom)).toLatin1().left(60);
    nom.append(QByteArray(60 - nom.size(), ' '));
    b.replace(0, 60, nom);
    qToLittleEndian(jours1899(e.naissance), b.data() + 60);
    metLigne(b, ligne);
    QByteArray cours = coursDeLaFiche(e).left(20);
    cours.append(QByteArray(20 - cours.size(), ' '));
    b.replace(68, 20, cours);
    const bool inscrit[4] = {e.cantine, e.garderieM, e.garderieS, e.etude};
    for (int s = 0; s < 4; ++s)
        qToLittleEndian(qint16(inscrit[s] ? -1 : 0), b.data() + Inscrits[s]);
    qToLittleEndian(qint16(selection == 2 ? -1 : 1), b.data() + 1706);
    if (selection == 2)
        qToLittleEndian(aujourdhui(), b.data() + Tableaux[4]);
    return b;
}

// A new record; `arrivee`: the card's enrolment date (and, struck off, since then).
QByteArray nouvelle(char p, int selection, int joursMarques, int ligne, quint16 arrivee)
{
    const Eleve& e = Eleves.at(p);
    Octets o;
    o.texte(0, 60, (QString::fromUtf8(e.nom) + ' ' + QString::fromUtf8(e.prenom)).toLatin1())
        .reel(60, jours1899(e.naissance))
        .texte(68, 20, coursDeLaFiche(e))
        .entier(1706, selection == 2 ? -1 : 1);
    const bool inscrit[4] = {e.cantine, e.garderieM, e.garderieS, e.etude};
    for (int s = 0; s < 4; ++s)
        o.entier(Inscrits[s], inscrit[s] ? -1 : 0);
    for (int s = 0; s < 5; ++s)
        for (int j = 1; j <= joursMarques; ++j)
            o.entier(Tableaux[s] + 2 * j, 5);
    QByteArray b = o.octets();
    metLigne(b, ligne);
    qToLittleEndian(arrivee, b.data() + Tableaux[3]);
    if (selection == 2)
        qToLittleEndian(arrivee, b.data() + Tableaux[4]);
    return b;
}

struct Ligne {
    char eleve;
    int selection;
};

// One expected record of the new file: 'A' = the old record of A kept by pupil p;
// '+' = a new record of pupil p.
struct Attendu {
    char ancien; // 0 for a new record
    char eleve;
};

struct Cas {
    const char* nom;
    const char* ancien; // nullptr: no attendance file
    std::vector<Ligne> table;
    float jours; // below 0: no Nombre.jrs
    std::vector<Attendu> fichier;
    const char* radies;
    std::vector<int> selections; // after, row by row
    std::vector<const char*> vitesses; // after, row by row (nullptr = Null); empty: not checked
};

Attendu garde(char a, char p = 0)
{
    return {a, p ? p : a};
}

Attendu neuf(char p)
{
    return {0, p};
}

const Cas Cas_[] = {
    {"creation", nullptr,
     {{'A', 0}, {'B', 10}, {'C', 2}, {'X', 11}, {'Z', 1}},
     12, {neuf('A'), neuf('B'), neuf('C'), neuf('X'), neuf('Z')}, "",
     {1, 11, 2, 11, 1}, {nullptr, nullptr, nullptr, nullptr, nullptr}},
    {"creation, empty table", nullptr, {}, 0, {}, "", {}, {}},
    // Z: level "n.c.", no class name, no birth date
    {"insert in the middle", "AB",
     {{'A', 1}, {'X', 0}, {'Z', 10}, {'B', 11}},
     12, {garde('A'), neuf('X'), neuf('Z'), garde('B')}, "",
     {1, 1, 11, 11}, {nullptr, "1 an de retard", nullptr, nullptr}},
    {"delete in the middle", "ABC",
     {{'A', 1}, {'C', 1}},
     12, {garde('A'), garde('C')}, "B", {1, 1}, {}},
    {"add at the end", "AB",
     {{'A', 1}, {'B', 1}, {'Z', 10}},
     12, {garde('A'), garde('B'), neuf('Z')}, "", {1, 1, 11}, {nullptr, nullptr, nullptr}},
    {"delete at the end", "ABC",
     {{'A', 1}, {'B', 1}},
     12, {garde('A'), garde('B')}, "C", {1, 1}, {}},
    {"struck-off pupil", "AB",
     {{'A', 2}, {'B', 1}},
     12, {garde('A'), garde('B')}, "", {2, 1}, {}},
    {"renamed pupil keeps his record and takes his new name", "AB",
     {{'R', 1}, {'B', 1}},
     12, {garde('A', 'R'), garde('B')}, "", {1, 1}, {}},
    {"pupil back to 0 whose record is next keeps it and is marked in the file again", "AB",
     {{'A', 0}, {'B', 10}},
     12, {garde('A'), garde('B')}, "", {1, 11}, {}},
    {"day count 0", "AB", {{'A', 1}, {'X', 0}, {'B', 1}}, 0,
     {garde('A'), neuf('X'), garde('B')}, "", {1, 1, 1}, {}},
    {"no day count file", "AB", {{'A', 1}, {'X', 0}, {'B', 1}}, -1,
     {garde('A'), neuf('X'), garde('B')}, "", {1, 1, 1}, {}},
    {"day count 1", "AB", {{'A', 1}, {'X', 0}, {'B', 1}}, 1,
     {garde('A'), neuf('X'), garde('B')}, "", {1, 1, 1}, {}},
    {"day count above 160", "AB", {{'A', 1}, {'X', 0}, {'B', 1}}, 200,
     {garde('A'), neuf('X'), garde('B')}, "", {1, 1, 1}, {}},
    {"pupil without birth date matched by name alone", "ZB",
     {{'W', 0}, {'Z', 1}, {'B', 1}},
     12, {neuf('W'), garde('Z'), garde('B')}, "", {1, 1, 1}, {"", nullptr, nullptr}},
    {"name cut to 60 characters still finds its record", "LB",
     {{'L', 1}, {'B', 1}},
     12, {garde('L'), garde('B')}, "", {1, 1}, {}},
    {"pupils removed and reordered", "ABC",
     {{'C', 1}, {'A', 1}},
     12, {garde('C'), neuf('A')}, "AB", {1, 1}, {nullptr, nullptr}},
    {"empty attendance file: nothing to archive", "",
     {{'A', 0}, {'B', 10}},
     12, {neuf('A'), neuf('B')}, "", {1, 11}, {nullptr, nullptr}},
    {"empty table archives every record", "AB", {}, 12, {}, "AB", {}, {}},
};

void PrintTo(const Cas& c, std::ostream* os)
{
    *os << c.nom;
}

class Reconstruction : public ::testing::TestWithParam<Cas> {};

void creeTable(const std::vector<Ligne>& lignes)
{
    auto base = BaseEssai(Donnees + QStringLiteral("eleves2000.mdb"),
                                     db::schema::database(QStringLiteral("eleves2000")));
    auto rs = base->openRecordset(QStringLiteral("eleves"));
    for (const Ligne& l : lignes) {
        const Eleve& e = Eleves.at(l.eleve);
        rs->AddNew();
        rs->setValue(QStringLiteral("Nom"), QString::fromUtf8(e.nom));
        rs->setValue(QStringLiteral("Prénom"), QString::fromUtf8(e.prenom));
        rs->setValue(QStringLiteral("Naissance"), e.naissance.isValid() ? QVariant(e.naissance) : QVariant());
        rs->setValue(QStringLiteral("cours"), e.cours ? QVariant(QString::fromUtf8(e.cours)) : QVariant());
        rs->setValue(QStringLiteral("Classe"), QString::fromUtf8(e.classe));
        rs->setValue(QStringLiteral("Cantine"), e.cantine ? -1 : 0);
        rs->setValue(QStringLiteral("GarderieM"), e.garderieM ? -1 : 0);
        rs->setValue(QStringLiteral("GarderieS"), e.garderieS ? -1 : 0);
        rs->setValue(QStringLiteral("Etude"), e.etude ? -1 : 0);
        rs->setValue(QStringLiteral("Retard_scol"), 0);
        rs->setValue(QStringLiteral("Sélection"), l.selection);
        rs->Update();
    }
}

QByteArray nombreJrs(float n)
{
    QByteArray b(4, '\0');
    qToLittleEndian(n, b.data());
    return b;
}

TEST_P(Reconstruction, FileArchiveAndTable)
{
    const Cas& c = GetParam();
    TestRoot root;
    QDir().mkpath(root.native(Donnees));
    DossierDonnees = Donnees;
    AnneeScolaire = 2027;
    creeTable(c.table);
    if (c.jours >= 0)
        root.writeFile(Donnees + "Nombre.jrs", nombreJrs(c.jours));
    QByteArray radiesAvant = ancienne('Z'); // RADIES.PRS is only appended to
    root.writeFile(Donnees + "RADIES.PRS", radiesAvant);
    if (c.ancien) {
        QByteArray vieux;
        for (const char* p = c.ancien; *p; ++p)
            vieux += ancienne(*p);
        root.writeFile(Donnees + "ELEVES2.PRS", vieux);
    }

    MajFichierPresences();

    const int marques = c.jours > 160 ? 160 : c.jours > 1 ? int(c.jours) : 0;
    QByteArray attendu;
    for (size_t k = 0; k < c.fichier.size(); ++k) {
        const Attendu& a = c.fichier[k];
        int sel = 0;
        int ligne = 0; // rows of a new table are numbered from 1 in their order
        for (size_t l = 0; l < c.table.size(); ++l)
            if (c.table[l].eleve == a.eleve) {
                sel = c.table[l].selection;
                ligne = int(l) + 1;
            }
        // a creation marks no day
        QByteArray r = a.ancien ? gardee(a.ancien, a.eleve, sel, ligne)
                                : nouvelle(a.eleve, sel, c.ancien ? marques : 0, ligne, 0);
        // every record of a file written anew says how many records the file holds, in the
        // class days' element 0
        qToLittleEndian(qint16(c.fichier.size()), r.data() + 88);
        attendu += r;
    }
    const QByteArray obtenu = root.readFile(Donnees + "ELEVES2.PRS");
    ASSERT_EQ(obtenu.size(), attendu.size());
    for (int r = 0; r < int(c.fichier.size()); ++r)
        EXPECT_EQ(obtenu.mid(r * FicheAssiduite::Length, FicheAssiduite::Length).toHex(),
                  attendu.mid(r * FicheAssiduite::Length, FicheAssiduite::Length).toHex())
            << "record " << r + 1;
    // No working file of the rebuild left beside it.
    EXPECT_EQ(QDir(root.native(Donnees)).entryList({QStringLiteral(".ELEVES2*")}, QDir::Files | QDir::Hidden),
              QStringList());

    QByteArray radies = radiesAvant;
    for (const char* p = c.radies; *p; ++p)
        radies += ancienne(*p);
    EXPECT_EQ(root.readFile(Donnees + "RADIES.PRS").toHex(), radies.toHex());
    // a missing count is created empty
    EXPECT_EQ(root.readFile(Donnees + "Nombre.jrs"), c.jours >= 0 ? nombreJrs(c.jours) : QByteArray());
    EXPECT_TRUE(plat::fileExists(Donnees + "Nombre.jrs"));

    auto base = db::Database::open(Donnees + QStringLiteral("eleves2000.mdb"));
    auto rs = base->openTable(QStringLiteral("eleves"));
    for (size_t k = 0; k < c.table.size(); ++k, rs->MoveNext()) {
        ASSERT_FALSE(rs->isEOF());
        EXPECT_EQ(rs->value(QStringLiteral("Sélection")).toInt(), c.selections[k]) << "row " << k + 1;
        if (c.vitesses.empty())
            continue;
        const QVariant v = rs->value(QStringLiteral("Vitesse"));
        if (!c.vitesses[k])
            EXPECT_TRUE(v.isNull()) << "row " << k + 1 << ": " << v.toString().toStdString();
        else
            EXPECT_EQ(v.toString(), QString::fromUtf8(c.vitesses[k])) << "row " << k + 1;
        const bool retard = c.vitesses[k] && QString::fromUtf8(c.vitesses[k]).contains("retard");
        EXPECT_EQ(rs->value(QStringLiteral("Retard_scol")).toInt(), retard ? -1 : 0) << "row " << k + 1;
    }
}

INSTANTIATE_TEST_SUITE_P(Cas, Reconstruction, ::testing::ValuesIn(Cas_),
                         [](const ::testing::TestParamInfo<Cas>& i) {
                             std::string n;
                             for (const char* p = i.param.nom; *p; ++p)
                                 n += std::isalnum(static_cast<unsigned char>(*p)) ? *p : '_';
                             return n;
                         });

// A rebuild that fails leaves the file and the table as they were; the menu command says why.
class Echec : public ::testing::Test {
protected:
    void SetUp() override
    {
        QDir().mkpath(root.native(Donnees));
        DossierDonnees = Donnees;
        AnneeScolaire = 2027;
    }
    TestRoot root;
};

TEST_F(Echec, MissingDatabaseShowsTheErrorAndKeepsTheFile)
{
    const QByteArray vieux = ancienne('A') + ancienne('B');
    root.writeFile(Donnees + "ELEVES2.PRS", vieux);
    ui::ScopedScriptedDialogs boites;
    boites->answer(ui::vbOK);

    EXPECT_FALSE(fpresences_Click());

    ASSERT_EQ(boites->transcript().size(), 1);
    EXPECT_TRUE(boites->transcript()[0].startsWith(QStringLiteral("MSGBOX Perlinor | Erreur n° 3024 (")))
        << boites->transcript()[0].toStdString();
    EXPECT_EQ(root.readFile(Donnees + "ELEVES2.PRS"), vieux);
}

TEST_F(Echec, FileThatCannotTakeItsPlaceLeavesTheTableUnmarked)
{
    creeTable({{'A', 0}, {'B', 10}});
    // a folder where the file should go: the rename fails after every record was written
    QDir().mkpath(root.native(Donnees + "ELEVES2.PRS\\occupe"));

    EXPECT_THROW(MajFichierPresences(), plat::Error);

    auto base = db::Database::open(Donnees + QStringLiteral("eleves2000.mdb"));
    auto rs = base->openTable(QStringLiteral("eleves"));
    EXPECT_EQ(rs->value(QStringLiteral("Sélection")).toInt(), 0);
    rs->MoveNext();
    EXPECT_EQ(rs->value(QStringLiteral("Sélection")).toInt(), 10);
}

TEST_F(Echec, RowThatCannotBeSavedLeavesTheFileAsItWas)
{
    const QByteArray vieux = ancienne('A');
    root.writeFile(Donnees + "ELEVES2.PRS", vieux);
    creeTable({{'A', 1}, {'X', 0}});
    // X's mark (1) collides with A's: the row cannot be saved
    db::Database::open(Donnees + QStringLiteral("eleves2000.mdb"))
        ->execute(QStringLiteral("CREATE UNIQUE INDEX UneMarque ON eleves (Sélection)"));

    EXPECT_THROW(MajFichierPresences(), plat::Error);

    EXPECT_TRUE(root.readFile(Donnees + "ELEVES2.PRS") == vieux);
    auto base = db::Database::open(Donnees + QStringLiteral("eleves2000.mdb"));
    auto rs = base->openTable(QStringLiteral("eleves"));
    rs->MoveNext();
    EXPECT_EQ(rs->value(QStringLiteral("Sélection")).toInt(), 0);
    EXPECT_TRUE(rs->value(QStringLiteral("Vitesse")).isNull());
}

TEST_F(Echec, OnAFullDiskNothingChangesAndNothingIsLeftBehind)
{
    // Old file A, B, C; B has left: the new file is A, C (two records), B goes to the archive.
    const int L = FicheAssiduite::Length;
    struct Cas {
        FullDisk kind;
        qint64 place;
        int radiesAvant; // records in RADIES.PRS before; -1 when missing
    } const cas[] = {
        {FullDisk::FileSizeLimit, 0, -1},  {FullDisk::FileSizeLimit, 0, 1},
        {FullDisk::FolderLimit, 0, -1},    {FullDisk::FolderLimit, 0, 1},
        // room for the new file, none for the archive
        {FullDisk::FileSizeLimit, 2 * L, 2}, {FullDisk::FolderLimit, 2 * L + 10, -1},
        {FullDisk::FolderLimit, 2 * L + 10, 1},
    };
    creeTable({{'A', 1}, {'C', 1}});
    root.writeFile(Donnees + "ELEVES2.PRS", ancienne('A') + ancienne('B') + ancienne('C'));
    root.writeFile(Donnees + "Nombre.jrs", nombreJrs(3));
    for (const Cas& c : cas) {
        SCOPED_TRACE(std::string(nameOf(c.kind)) + " " + std::to_string(c.place) + " " + std::to_string(c.radiesAvant));
        QFile::remove(root.native(Donnees + "RADIES.PRS"));
        if (c.radiesAvant >= 0)
            root.writeFile(Donnees + "RADIES.PRS", c.radiesAvant ? QByteArray(c.radiesAvant * L, 'r') : QByteArray());
        const auto avant = filesUnder(root.path());
        ui::ScopedScriptedDialogs boites;
        boites->answer(ui::vbOK);
        {
            DiskFull plein(c.kind, Donnees, c.place);
            EXPECT_FALSE(fpresences_Click());
        }
        // No room at all: the new file's folder; room for it alone: the archive it appends to.
        EXPECT_EQ(boites->transcript(),
                  QStringList{QStringLiteral("MSGBOX Perlinor | Erreur n° 61 : ")
                              + (c.place == 0 ? QStringLiteral("Le fichier C:\\Perlinor\\datas\\ELEVES2.PRS n'a pas pu être écrit : "
                                                               "le disque qui le contient est plein. Il est gardé tel qu'il était.")
                                              : QStringLiteral("Le fichier C:\\Perlinor\\datas\\RADIES.PRS n'a pas pu être "
                                                               "écrit : le disque qui le contient est plein.")
                                                    // an archive that was missing is said not made
                                                    + (c.radiesAvant < 0 ? QStringLiteral(" Il n'a pas été créé.") : QString()))
                              + QStringLiteral(" Faites de la place sur ce disque (ou demandez à l'administrateur de "
                                               "l'ordinateur d'agrandir la place accordée à ce compte), puis recommencez. "
                                               "-> ok")});
        EXPECT_EQ(filesUnder(root.path()), avant);
    }
    // With room again the same rebuild goes through.
    EXPECT_NO_THROW(MajFichierPresences());
    EXPECT_EQ(root.readFile(Donnees + "RADIES.PRS"), QByteArray(L, 'r') + ancienne('B'));
}

// Pupils new to the file after its last record: their records are appended, the records there
// are not written again. On a full disk the file and the table stay as they were; with room
// again the same append goes through.
TEST_F(Echec, PupilsAppendedWriteOnlyTheirRecordsAndNothingOnAFullDisk)
{
    const int L = FicheAssiduite::Length;
    creeTable({{'A', 0}, {'B', 0}});
    root.writeFile(Donnees + "Nombre.jrs", nombreJrs(3));
    MajFichierPresences();
    const QByteArray avant = root.readFile(Donnees + "ELEVES2.PRS");
    ASSERT_EQ(avant.size(), 2 * L);
    {
        auto base = db::Database::open(Donnees + QStringLiteral("eleves2000.mdb"));
        for (const char* nom : {"PETIT", "ROUX"})
            base->execute(QString::fromUtf8("INSERT INTO eleves (Nom, Prénom, cours, Retard_scol, Sélection) "
                                            "VALUES (?, 'Zoé', 'CE1', 0, 0)"),
                          {QString::fromLatin1(nom)});
    }
    const auto marques = [] {
        QList<int> m;
        auto base = db::Database::open(Donnees + QStringLiteral("eleves2000.mdb"));
        for (auto rs = base->openTable(QStringLiteral("eleves")); !rs->isEOF(); rs->MoveNext())
            m << rs->value(QStringLiteral("Sélection")).toInt();
        return m;
    };
    for (const auto& [genre, place] : {std::pair{FullDisk::FileSizeLimit, qint64(2 * L)},
                                       std::pair{FullDisk::FolderLimit, qint64(10)}}) {
        SCOPED_TRACE(nameOf(genre));
        const auto fichiers = filesUnder(root.path());
        try {
            DiskFull plein(genre, Donnees, place);
            MajFichierPresences();
            ADD_FAILURE() << "no error";
        } catch (const plat::Error& e) {
            EXPECT_EQ(e.number(), 61);
            EXPECT_TRUE(e.description().contains(QStringLiteral("ELEVES2.PRS n'a pas pu être écrit")))
                << qPrintable(e.description());
        }
        EXPECT_EQ(filesUnder(root.path()), fichiers);
        EXPECT_EQ(marques(), (QList<int>{1, 1, 0, 0}));
    }
    MajFichierPresences();
    const QByteArray apres = root.readFile(Donnees + "ELEVES2.PRS");
    ASSERT_EQ(apres.size(), 4 * L);
    EXPECT_TRUE(apres.left(2 * L) == avant);
    for (int k = 2; k < 4; ++k) {
        const FicheAssiduite f = FicheAssiduite::read(apres.mid(k * L, L));
        EXPECT_EQ(f.NomCours, QStringLiteral("CE1"));
        EXPECT_EQ(f.Fiches, 4);
        EXPECT_EQ(f.JoursClasse[3], FicheAssiduite::PasEncoreDansLeFichier);
    }
    EXPECT_EQ(marques(), (QList<int>{1, 1, 1, 1}));
    // Nothing new: nothing written at all.
    const QDateTime ecrit = QFileInfo(root.native(Donnees + "ELEVES2.PRS")).lastModified();
    MajFichierPresences();
    EXPECT_TRUE(root.readFile(Donnees + "ELEVES2.PRS") == apres);
    EXPECT_EQ(QFileInfo(root.native(Donnees + "ELEVES2.PRS")).lastModified(), ecrit);
}

// Many pupils new to the file, whose rows the rebuild marks: on a disk that fills up at any point,
// the words match the files. Refused before the new file took its place, everything stands as it
// was; after, the words say the attendance file is up to date and what of the table was not
// written. Never a syntax error about a savepoint for a full disk, never "nothing written".
TEST_F(Echec, OnADiskThatFillsUpTheWordsMatchTheFiles)
{
    creeTable({{'A', 1}});
    {
        auto base = db::Database::open(Donnees + QStringLiteral("eleves2000.mdb"));
        base->BeginTrans();
        for (int i = 0; i < 300; ++i)
            base->execute(QStringLiteral("INSERT INTO eleves (Nom, Prénom, cours, Classe, Sélection) VALUES "
                                         "('NOUVEAU%1', 'Eleve', 'CP A', 'CP', 0)")
                              .arg(i));
        base->CommitTrans();
    }
    root.writeFile(Donnees + "ELEVES2.PRS", ancienne('A'));
    root.writeFile(Donnees + "Nombre.jrs", nombreJrs(3));
    const qint64 taille = QFileInfo(root.native(Donnees + "eleves2000.mdb")).size();
    const qint64 fichier = 301 * qint64(FicheAssiduite::Length);
    int refus = 0;
    bool fait = false;
    for (qint64 place = std::min(taille, fichier) - 8192; !fait && place < std::max(taille, fichier) + 400 * 1024;
         place += 16384) {
        SCOPED_TRACE(place);
        const auto avant = filesUnder(root.native(Donnees));
        QString dit;
        {
            DiskFull plein(FullDisk::FileSizeLimit, Donnees, place);
            try {
                MajFichierPresences();
            } catch (const plat::Error& e) {
                dit = e.description();
            }
        }
        if (dit.isEmpty()) {
            fait = true;
            break;
        }
        ++refus;
        EXPECT_FALSE(dit.contains(QStringLiteral("savepoint")) || dit.contains(QStringLiteral("syntaxe"))
                     || dit.contains(QStringLiteral("rien n'a pu")))
            << qPrintable(dit);
        EXPECT_TRUE(dit.contains(QStringLiteral("plein"))) << qPrintable(dit);
        const auto apres = filesUnder(root.native(Donnees));
        if (apres.value(QStringLiteral("ELEVES2.PRS")) == avant.value(QStringLiteral("ELEVES2.PRS"))) {
            EXPECT_EQ(apres, avant) << qPrintable(dit);
        } else {
            EXPECT_EQ(apres.value(QStringLiteral("ELEVES2.PRS")).size(), fichier);
            EXPECT_TRUE(dit.contains(QStringLiteral("Le fichier des présences C:\\Perlinor\\datas\\ELEVES2.PRS est à "
                                                    "jour")))
                << qPrintable(dit);
        }
    }
    EXPECT_TRUE(fait);
    EXPECT_GE(refus, 1);
}

// Two programs of the school rebuild the file at once (each holds the folder shared): neither
// says anything, the file is one rebuild's, and the pupils who left are archived once, as one
// rebuild archives them (the second reads the first's new file and finds none left).
ENTREE_ENFANT(Reconstruit)
{
    const QString racine = qEnvironmentVariable(interruption::Racine);
    if (racine.isEmpty())
        return;
    plat::DriveMap::instance().setRoot(racine);
    plat::Clock::setToday(QDate(2027, 3, 1));
    DossierDonnees = Donnees;
    AnneeScolaire = 2027;
    ui::ScopedScriptedDialogs d;
    d->setUnexpectedHandler([](const QString&) {});
    // Says that it waits for the other's rebuild: the parent lets them go only then.
    plat::StepLock::setWaitHook([](const QString&) {
        QFile f(qEnvironmentVariable(interruption::Racine) + QStringLiteral("/attente/")
                + QString::number(QCoreApplication::applicationPid()));
        f.open(QIODevice::WriteOnly);
    });
    fpresences_Click();
    for (const QString& l : d->transcript())
        std::printf("BOITE %s\n", qPrintable(l));
}

TEST(ReconstructionsEnsemble, TwoProgramsRebuildingAtOnceSayNothingAndLeaveOneRebuildsFile)
{
    TestRoot root(QDate(2027, 3, 1));
    QDir().mkpath(root.native(Donnees));
    DossierDonnees = Donnees;
    AnneeScolaire = 2027;
    // Large enough for the two rebuilds to overlap. The old file holds every pupil; one in
    // 500 has left the table since.
    constexpr int Eleves = 4000, Partis = Eleves / 500;
    const QString base = Donnees + QStringLiteral("eleves2000.mdb");
    {
        auto b = BaseEssai(base, db::schema::database(QStringLiteral("eleves2000")));
        b->BeginTrans();
        for (int i = 0; i < Eleves; ++i)
            b->execute(QStringLiteral("INSERT INTO eleves (Nom, Prénom, Classe, Sélection) VALUES (?, 'Léa', 'CP', 0)"),
                       {QStringLiteral("ÉLÈVE%1").arg(i)});
        b->CommitTrans();
        b->close();
    }
    root.writeFile(Donnees + "Nombre.jrs", nombreJrs(12));
    MajFichierPresences();
    {
        auto b = db::Database::open(base);
        for (int i = 499; i < Eleves; i += 500)
            b->execute(QStringLiteral("DELETE FROM eleves WHERE Nom = ?"), {QStringLiteral("ÉLÈVE%1").arg(i)});
        b->close();
    }
    const QMap<QString, QByteArray> depart = interruption::arbre(root.path());
    MajFichierPresences();
    const QByteArray attendu = root.readFile(Donnees + "ELEVES2.PRS");
    ASSERT_EQ(attendu.size(), (Eleves - Partis) * FicheAssiduite::Length);
    const QByteArray radies = root.readFile(Donnees + "RADIES.PRS");
    ASSERT_EQ(radies.size(), Partis * FicheAssiduite::Length);
    const QString programme = QFileInfo(QStringLiteral("/proc/self/exe")).canonicalFilePath();
    for (int essai = 0; essai < 4; ++essai) {
        SCOPED_TRACE(essai);
        TestRoot r(QDate(2027, 3, 1));
        interruption::ecrit(r.path(), depart);
        const QString attente = r.path() + QStringLiteral("/attente");
        QDir().mkpath(attente);
        // Both rebuilds begin while the lock is held here, and are let go once both wait for
        // it: they overlap for certain.
        std::optional<VerrouPresences> tenu(std::in_place, Donnees);
        ASSERT_TRUE(tenu->held());
        QProcess a, b;
        for (QProcess* p : {&a, &b}) {
            QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
            env.insert(QString::fromLatin1(interruption::Racine), r.path());
            p->setProcessEnvironment(env);
            p->setProcessChannelMode(QProcess::ForwardedErrorChannel);
        }
        a.start(programme, {QStringLiteral("--enfant=Reconstruit")});
        b.start(programme, {QStringLiteral("--enfant=Reconstruit")});
        const QDeadlineTimer fin(60000);
        while (QDir(attente).entryList(QDir::Files).size() < 2 && !fin.hasExpired())
            QThread::msleep(2);
        ASSERT_EQ(QDir(attente).entryList(QDir::Files).size(), 2);
        tenu.reset();
        for (QProcess* p : {&a, &b}) {
            ASSERT_TRUE(p->waitForFinished(120000));
            const QString sortie = QString::fromUtf8(p->readAllStandardOutput());
            EXPECT_EQ(p->exitCode(), 0) << qPrintable(sortie);
            EXPECT_FALSE(sortie.contains(QStringLiteral("BOITE "))) << qPrintable(sortie);
        }
        EXPECT_EQ(r.readFile(Donnees + "ELEVES2.PRS"), attendu);
        const QByteArray archive = r.readFile(Donnees + "RADIES.PRS");
        EXPECT_EQ(archive.size() / FicheAssiduite::Length, Partis);
        EXPECT_TRUE(archive == radies);
        EXPECT_EQ(QDir(r.native(Donnees)).entryList({QStringLiteral(".ELEVES2*")}, QDir::Files | QDir::Hidden),
                  QStringList());
    }
}

// A record stays its pupil's when his card is corrected: any identifying field, two at once, or
// one after another with a rebuild between; his days stay, his record takes the new values.
TEST(ReconstructionSuitLEleve, CorrectedCardKeepsItsDays)
{
    struct Correction {
        const char* nom;
        const char* prenom;
        QDate naissance;
    };
    struct CasCorrection {
        const char* titre;
        std::vector<Correction> corrections; // one rebuild after each
    };
    const QDate ne(2023, 1, 1);
    const CasCorrection cas[] = {
        {"surname", {{"GARSIA", "Léa", ne}}},
        {"first name", {{"GARCIA", "Lia", ne}}},
        {"birth date", {{"GARCIA", "Léa", QDate(2023, 1, 2)}}},
        {"first name and birth date at once", {{"GARCIA", "Lia", QDate(2023, 1, 2)}}},
        {"every field at once", {{"GARSIA", "Lia", QDate(2023, 1, 2)}}},
        {"first name, then birth date", {{"GARCIA", "Lia", ne}, {"GARCIA", "Lia", QDate(2023, 1, 2)}}},
        {"surname, then first name", {{"GARSIA", "Léa", ne}, {"GARSIA", "Lia", ne}}},
    };
    for (const CasCorrection& c : cas) {
        SCOPED_TRACE(c.titre);
        TestRoot root;
        QDir().mkpath(root.native(Donnees));
        DossierDonnees = Donnees;
        AnneeScolaire = 2027;
        {
            auto base = BaseEssai(Donnees + QStringLiteral("eleves2000.mdb"),
                                  db::schema::database(QStringLiteral("eleves2000")));
            for (const auto& [nom, prenom] : {std::pair{"DUPONT", "Jean"}, {"GARCIA", "Léa"}, {"MARTIN", "Paul"}})
                base->execute(QStringLiteral("INSERT INTO eleves (Nom, Prénom, Naissance, cours, Sélection) "
                                             "VALUES (?, ?, ?, 'PS-MS', 0)"),
                              {QString::fromUtf8(nom), QString::fromUtf8(prenom), QVariant(ne)});
        }
        root.writeFile(Donnees + "Nombre.jrs", nombreJrs(3));
        MajFichierPresences();
        // Days 1 to 3 typed: each pupil absent on a day of his own.
        QByteArray fichier = root.readFile(Donnees + "ELEVES2.PRS");
        ASSERT_EQ(fichier.size(), 3 * FicheAssiduite::Length);
        for (int r = 0; r < 3; ++r)
            for (int j = 1; j <= 3; ++j)
                qToLittleEndian(qint16(j == r + 1 ? 3 : 4), fichier.data() + r * FicheAssiduite::Length + 88 + 2 * j);
        root.writeFile(Donnees + "ELEVES2.PRS", fichier);

        QString nomPrenom;
        QVariantList avant{QStringLiteral("GARCIA"), QString::fromUtf8("Léa")};
        for (const Correction& k : c.corrections) {
            // Validated on her card: her mark goes back to 0.
            const QVariantList nouveau{QString::fromUtf8(k.nom), QString::fromUtf8(k.prenom)};
            db::Database::open(Donnees + QStringLiteral("eleves2000.mdb"))
                ->execute(QStringLiteral("UPDATE eleves SET Nom = ?, Prénom = ?, Naissance = ?, Sélection = 0 "
                                         "WHERE Nom = ? AND Prénom = ?"),
                          nouveau + QVariantList{QVariant(k.naissance)} + avant);
            avant = nouveau;
            MajFichierPresences();
            nomPrenom = QString::fromUtf8(k.nom) + u' ' + QString::fromUtf8(k.prenom);
        }

        const QByteArray apres = root.readFile(Donnees + "ELEVES2.PRS");
        ASSERT_EQ(apres.size(), 3 * FicheAssiduite::Length);
        const FicheAssiduite f = FicheAssiduite::read(apres.mid(FicheAssiduite::Length, FicheAssiduite::Length));
        EXPECT_EQ(f.NomPrenom, nomPrenom);
        EXPECT_EQ(f.DateNaissance, jours1899(c.corrections.back().naissance));
        EXPECT_EQ(f.Ligne, 2u);
        EXPECT_EQ((std::vector<int>{f.JoursClasse[1], f.JoursClasse[2], f.JoursClasse[3]}), (std::vector<int>{4, 3, 4}));
        // nobody went to the leavers' archive
        EXPECT_EQ(root.readFile(Donnees + "RADIES.PRS").size(), 0);
    }
}

// Beside a pupils' file made anew, the rows the records hold are another file's: no record is
// given to the pupil who now has its row number.
TEST(ReconstructionSuitLEleve, RowsOfAnotherPupilsFileAreNotTrusted)
{
    TestRoot root;
    QDir().mkpath(root.native(Donnees));
    DossierDonnees = Donnees;
    AnneeScolaire = 2027;
    creeTable({{'A', 0}, {'B', 0}});
    MajFichierPresences();
    const QByteArray ancien = root.readFile(Donnees + "ELEVES2.PRS");
    ASSERT_TRUE(QFile::remove(root.native(Donnees + "eleves2000.mdb")));
    creeTable({{'X', 0}, {'C', 0}});

    MajFichierPresences();

    const QByteArray apres = root.readFile(Donnees + "ELEVES2.PRS");
    ASSERT_EQ(apres.size(), 2 * FicheAssiduite::Length);
    EXPECT_EQ(FicheAssiduite::read(apres.left(FicheAssiduite::Length)).NomPrenom, QStringLiteral("PETIT Zoé"));
    EXPECT_EQ(FicheAssiduite::read(apres.mid(FicheAssiduite::Length)).NomPrenom, QStringLiteral("BERNARD Hugo"));
    EXPECT_EQ(root.readFile(Donnees + "RADIES.PRS").size(), 2 * FicheAssiduite::Length);
}

TEST(FicheAssiduite, ReadAndWriteKeepEveryByte)
{
    QByteArray b = ancienne('C');
    const QByteArray nom = QByteArray(" Hugo").leftJustified(60, ' '); // an empty surname
    std::memcpy(b.data(), nom.constData(), 60);
    qToLittleEndian(43000.25, b.data() + 60); // a date with a time of day
    const FicheAssiduite f = FicheAssiduite::read(b);
    EXPECT_EQ(f.NomPrenom, QStringLiteral(" Hugo"));
    EXPECT_EQ(f.DateNaissance, 43000.25);
    EXPECT_EQ(f.NomCours, QStringLiteral("ANCIENNE"));
    EXPECT_EQ(f.JoursClasse[160], 1);
    EXPECT_EQ(f.JoursEtude[160], 5);
    EXPECT_EQ(f.write().toHex(), b.toHex());
}

} // namespace

// Another program (a process of its own) writes the pupils' table between the rebuild's first
// reading and its marks: each mark is decided from the row as it then stands, so a strike-off or
// a class made meanwhile stands; a row deleted meanwhile has nothing to mark; a row that no longer
// holds the pupil read first refuses the rebuild, in words, leaving everything as it was.
TEST(ReconstructionPartagee, MarksFollowTheRowAsWritten)
{
    const struct {
        const char* nom;
        const char* ancien; // nullptr: no attendance file
        std::vector<Ligne> table;
        const char* autre;  // between the reading and the marks
        std::vector<int> selections;
        std::vector<const char*> vitesses; // empty: not checked
        bool refuse;
    } cas[] = {
        {"struck off", nullptr, {{'A', 0}, {'B', 0}, {'C', 0}},
         "UPDATE eleves SET Sélection = 2 WHERE Nom = 'MARTIN'", {1, 2, 1}, {}, false},
        {"address given", nullptr, {{'A', 0}, {'B', 0}}, "UPDATE eleves SET Sélection = 10 WHERE Nom = 'MARTIN'",
         {1, 11}, {}, false},
        {"deleted", nullptr, {{'A', 0}, {'B', 0}, {'C', 0}}, "DELETE FROM eleves WHERE Nom = 'MARTIN'", {1, 1}, {},
         false},
        // born 2019: behind in CP, at his level in CE1
        {"class changed", "AB", {{'A', 1}, {'X', 0}, {'B', 1}}, "UPDATE eleves SET Classe = 'CE1' WHERE Nom = 'PETIT'",
         {1, 1, 1}, {nullptr, "Standard", nullptr}, false},
        {"renamed", nullptr, {{'A', 0}, {'B', 0}}, "UPDATE eleves SET Nom = 'MARTINEZ' WHERE Nom = 'MARTIN'", {0, 0},
         {}, true},
    };
    for (const auto& c : cas) {
        SCOPED_TRACE(c.nom);
        TestRoot root;
        QDir().mkpath(root.native(Donnees));
        DossierDonnees = Donnees;
        AnneeScolaire = 2027;
        creeTable(c.table);
        root.writeFile(Donnees + "Nombre.jrs", nombreJrs(12));
        QByteArray vieux;
        if (c.ancien) {
            for (const char* p = c.ancien; *p; ++p)
                vieux += ancienne(*p);
            root.writeFile(Donnees + "ELEVES2.PRS", vieux);
        }
        setAvantMarques([&] {
            EXPECT_TRUE(autreecriture::execute(root.path(), Donnees + QStringLiteral("eleves2000.mdb"),
                                               {QString::fromUtf8(c.autre)}));
        });
        try {
            MajFichierPresences();
            EXPECT_FALSE(c.refuse);
        } catch (const plat::Error& e) {
            EXPECT_TRUE(c.refuse) << e.description().toStdString();
            EXPECT_EQ(e.number(), 3197);
            EXPECT_TRUE(e.description().contains(QStringLiteral("MARTIN Léa"))) << e.description().toStdString();
            EXPECT_TRUE(e.description().contains(QStringLiteral("modifié par un autre programme")));
            EXPECT_EQ(plat::fileExists(Donnees + "ELEVES2.PRS"), c.ancien != nullptr);
        }
        setAvantMarques({});
        if (c.ancien && c.refuse) {
            EXPECT_EQ(root.readFile(Donnees + "ELEVES2.PRS"), vieux);
        }

        auto base = db::Database::open(Donnees + QStringLiteral("eleves2000.mdb"));
        auto rs = base->openTable(QStringLiteral("eleves"));
        std::vector<int> selections;
        std::vector<QVariant> vitesses;
        for (; !rs->isEOF(); rs->MoveNext()) {
            selections.push_back(rs->value(QStringLiteral("Sélection")).toInt());
            vitesses.push_back(rs->value(QStringLiteral("Vitesse")));
        }
        EXPECT_EQ(selections, c.selections);
        for (size_t k = 0; k < c.vitesses.size() && k < vitesses.size(); ++k) {
            if (!c.vitesses[k]) {
                EXPECT_TRUE(vitesses[k].isNull()) << "row " << k + 1;
            } else {
                EXPECT_EQ(vitesses[k].toString(), QString::fromUtf8(c.vitesses[k])) << "row " << k + 1;
            }
        }
    }
}
