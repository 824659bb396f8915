// The attendance files written by two programs at once, and by one killed midway: a day
// entered in one never erases what the other stored meanwhile, two appends to the archive keep
// both, and the day register is whole after a kill at any write, once the module is opened again.
#include "attendance/entry/ficheassiduite.h"
#include "support/baseessai.h"
#include "support/cheminessai.h"
#include "attendance/entry/majfichierpresences.h"
#include "attendance/entry/registrejours.h"
#include "attendance/entry/saisiejour.h"
#include "attendance/entry/verroupresences.h"
#include "db/database.h"
#include "db/schema/schema.h"
#include "kernel/globals.h"
#include "platform/clock.h"
#include "platform/drivemap.h"
#include "platform/recordfile.h"
#include "platform/steplock.h"
#include "support/interruption.h"
#include "support/machineneeds.h"
#include "support/testroot.h"
#include <QDeadlineTimer>
#include <array>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QThread>
#include <gtest/gtest.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

const QString Donnees = QStringLiteral("C:\\Perlinor\\datas\\");
const QDate Aujourdhui(2027, 3, 16); // the days entered are all past
const char* const Noms[] = {"DUPONT Marie", "MARTIN Léo", "ROUX Anna"};
constexpr int Eleves = 3;

QString u(const char* s)
{
    return QString::fromUtf8(s);
}

// The class code of a pupil's day, as the file holds it.
int code(const QByteArray& fichier, int eleve, int jour)
{
    const int at = eleve * FicheAssiduite::Length + 88 + 2 * jour;
    return qint16(quint8(fichier[at]) | (quint8(fichier[at + 1]) << 8));
}

// Waits for a file another program makes: the handshake between the two.
bool attendFichier(const QString& natif)
{
    const QDeadlineTimer fin(60000);
    while (!QFileInfo::exists(natif)) {
        if (fin.hasExpired())
            return false;
        QThread::msleep(2);
    }
    return true;
}

void marque(const QString& natif)
{
    QFile f(natif);
    f.open(QIODevice::WriteOnly);
}

// A folder with the three pupils and twelve registered days. Their records are bound to rows 1
// to 3, where the tests that rebuild put them in the pupils' table.
void prepare(const TestRoot& root)
{
    QDir().mkpath(root.native(Donnees));
    DossierDonnees = Donnees;
    QByteArray presences;
    quint32 ligne = 0;
    for (const char* nom : Noms) {
        FicheAssiduite f;
        f.Ligne = ++ligne;
        f.NomPrenom = u(nom);
        f.NomCours = u("CE1");
        f.EtatRadie = 1;
        presences += f.write();
    }
    root.writeFile(Donnees + "ELEVES2.PRS", presences);
    auto b = BaseEssai(Donnees + u("dates.mdb"), db::schema::database(u("dates")));
    for (int n = 1; n <= 12; ++n)
        b->execute(u("INSERT INTO datalpha (JOURS, Numéro) VALUES (?, ?)"), {QDate(2027, 2, 10).addDays(n), n});
    b->close();
    const VerrouPresences verrou(Donnees);
    EcritNombreJours(verrou, 12);
}

// The child's side: the parent's root, the day and the line whose pupil is absent (code 3).
void enfant()
{
    plat::DriveMap::instance().setRoot(qEnvironmentVariable(interruption::Racine));
    plat::Clock::setToday(Aujourdhui);
    DossierDonnees = Donnees;
}

QString attente()
{
    return qEnvironmentVariable(interruption::Racine) + u("/attente");
}

// Enters day PERLINOR_JOUR with line PERLINOR_LIGNE absent; with PERLINOR_NOUVEAU (yyyy-MM-dd)
// that date, not registered when the list is read (day 0 in the names below). With
// PERLINOR_RENDEZVOUS the teacher "types" until the parent says so: the box waits for the file
// reprise.
ENTREE_ENFANT(SaisitJour)
{
    enfant();
    const QDate nouveau = QDate::fromString(qEnvironmentVariable("PERLINOR_NOUVEAU"), Qt::ISODate);
    const int jour = nouveau.isValid() ? 0 : qEnvironmentVariableIntValue("PERLINOR_JOUR");
    const int ligne = qEnvironmentVariableIntValue("PERLINOR_LIGNE");
    const bool rendezVous = qEnvironmentVariableIsSet("PERLINOR_RENDEZVOUS");
    const std::vector<LigneSaisie> lignes = LignesSaisie(3);
    std::vector<bool> selection(lignes.size());
    selection[size_t(ligne)] = true;
    const auto demande = [&](auto&&...) {
        if (rendezVous) {
            marque(attente() + u("/demande"));
            EXPECT_TRUE(attendFichier(attente() + u("/reprise")));
        }
        return u("3");
    };
    const std::vector<LigneRefusee> refusees = nouveau.isValid()
        ? EnregistreNouveauJour(nouveau, lignes, selection, demande).refusees
        : EnregistreJourService(3, jour, lignes, selection, demande);
    // The lines refused, as the entry would say them, for the parent to read.
    QFile dit(attente() + u("/refus-") + QString::number(jour) + u("-") + QString::number(ligne));
    ASSERT_TRUE(dit.open(QIODevice::WriteOnly));
    dit.write(MessageLignesRefusees(3, refusees, lignes.size()).toUtf8());
}

// Says when it begins to wait for the attendance lock, then enters day 13 with no one absent.
ENTREE_ENFANT(SaisitJourApresVerrou)
{
    enfant();
    plat::StepLock::setWaitHook([](const QString&) { marque(attente() + u("/attend")); });
    EnregistreJourService(3, 13, std::vector<bool>(Eleves, false), [](auto&&...) { return u("3"); });
}

// Appends one record of PERLINOR_OCTET bytes to RADIES.PRS.
ENTREE_ENFANT(AjouteRadie)
{
    enfant();
    plat::RecordFile f(CheminEssai(Donnees + u("RADIES.PRS")), FicheAssiduite::Length);
    f.append(QByteArray(FicheAssiduite::Length, qEnvironmentVariable("PERLINOR_OCTET").at(0).toLatin1()));
}

// The day of 15/03 created and entered, line 0 absent: killed at its writes.
ENTREE_ENFANT(EntreeDuJour)
{
    enfant();
    EnregistreNouveauJour(QDate(2027, 3, 15), LignesSaisie(3), {true, false, false}, [](auto&&...) { return u("3"); });
}

ENTREE_ENFANT(Reconstruction)
{
    enfant();
    MajFichierPresences();
}

class Programme {
public:
    Programme(const TestRoot& root, const char* enfant, const QMap<QString, QString>& variables = {})
    {
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QString::fromLatin1(interruption::Racine), root.path());
        for (auto v = variables.cbegin(); v != variables.cend(); ++v)
            env.insert(v.key(), v.value());
        p_.setProcessEnvironment(env);
        p_.setProcessChannelMode(QProcess::ForwardedChannels);
        p_.start(QFileInfo(u("/proc/self/exe")).canonicalFilePath(), {u("--enfant=") + u(enfant)});
    }
    bool fini()
    {
        return p_.waitForFinished(120000) && p_.exitStatus() == QProcess::NormalExit && p_.exitCode() == 0;
    }

private:
    QProcess p_;
};

class PresencesPartagees : public ::testing::Test {
protected:
    void SetUp() override
    {
        prepare(root);
        QDir().mkpath(root.path() + u("/attente"));
    }
    QString attente() const { return root.path() + u("/attente/"); }
    TestRoot root{Aujourdhui};
};

// One teacher types day 13's codes while another enters day 14 from start to end: the first
// store, once answered, keeps day 14 whole and adds its own day.
TEST_F(PresencesPartagees, TwoDaysEnteredAtOnceKeepBoth)
{
    Programme a(root, "SaisitJour", {{u("PERLINOR_JOUR"), u("13")}, {u("PERLINOR_LIGNE"), u("0")},
                                     {u("PERLINOR_RENDEZVOUS"), u("1")}});
    ASSERT_TRUE(attendFichier(attente() + u("demande")));
    Programme b(root, "SaisitJour", {{u("PERLINOR_JOUR"), u("14")}, {u("PERLINOR_LIGNE"), u("1")}});
    ASSERT_TRUE(b.fini());
    marque(attente() + u("reprise"));
    ASSERT_TRUE(a.fini());
    const QByteArray f = root.readFile(Donnees + "ELEVES2.PRS");
    ASSERT_EQ(f.size(), Eleves * FicheAssiduite::Length);
    const int attendu[Eleves][2] = {{3, 4}, {4, 3}, {4, 4}};
    for (int e = 0; e < Eleves; ++e) {
        EXPECT_EQ(code(f, e, 13), attendu[e][0]) << Noms[e];
        EXPECT_EQ(code(f, e, 14), attendu[e][1]) << Noms[e];
    }
}

// A day shown for its correction while another program corrects the same day, or enters
// another: A's store writes its lines where the file still holds what A's list read; a line B
// changed meanwhile to another code than A's keeps B's code and is said with its pupil's name and
// that code, and the closing words count the others stored.
TEST_F(PresencesPartagees, ACorrectionKeepsTheLinesAnotherProgramChangedAndSaysThem)
{
    struct Cas {
        const char* nom;
        int jourB, ligneB;
        std::array<int, Eleves> jour13, jour14;
        const char* refus; // the pupil named by A's refusal, "" for none
    };
    const Cas cas[] = {
        {"B marks another pupil absent", 13, 2, {3, 4, 3}, {0, 0, 0}, "ROUX Anna : absent la journée"},
        // B stored what A chose: nothing to refuse.
        {"B marks the same pupil absent", 13, 0, {3, 4, 4}, {0, 0, 0}, ""},
        {"B enters the next day", 14, 1, {3, 4, 4}, {4, 3, 4}, ""},
    };
    const QByteArray depart = root.readFile(Donnees + "ELEVES2.PRS");
    for (const Cas& c : cas) {
        SCOPED_TRACE(c.nom);
        root.writeFile(Donnees + "ELEVES2.PRS", depart);
        QDir(attente()).removeRecursively();
        QDir().mkpath(attente());
        EnregistreJourService(3, 13, std::vector<bool>(Eleves, false), [](auto&&...) { return u("3"); });
        Programme a(root, "SaisitJour", {{u("PERLINOR_JOUR"), u("13")}, {u("PERLINOR_LIGNE"), u("0")},
                                         {u("PERLINOR_RENDEZVOUS"), u("1")}});
        ASSERT_TRUE(attendFichier(attente() + u("demande")));
        Programme b(root, "SaisitJour", {{u("PERLINOR_JOUR"), QString::number(c.jourB)},
                                         {u("PERLINOR_LIGNE"), QString::number(c.ligneB)}});
        ASSERT_TRUE(b.fini());
        marque(attente() + u("reprise"));
        ASSERT_TRUE(a.fini());
        const QByteArray f = root.readFile(Donnees + "ELEVES2.PRS");
        ASSERT_EQ(f.size(), Eleves * FicheAssiduite::Length);
        for (int e = 0; e < Eleves; ++e) {
            EXPECT_EQ(code(f, e, 13), c.jour13[size_t(e)]) << Noms[e];
            EXPECT_EQ(code(f, e, 14), c.jour14[size_t(e)]) << Noms[e];
        }
        QFile refus(attente() + u("refus-13-0"));
        ASSERT_TRUE(refus.open(QIODevice::ReadOnly));
        const QString dit = QString::fromUtf8(refus.readAll());
        if (*c.refus) {
            EXPECT_TRUE(dit.contains(u("\n- ") + u(c.refus) + u("\n"))) << dit.toStdString();
            EXPECT_EQ(dit.count(u("\n- ")), 1) << dit.toStdString();
            EXPECT_TRUE(dit.contains(u("\nLes 2 autres élèves de la liste sont enregistrés."))) << dit.toStdString();
        } else {
            EXPECT_EQ(dit, QString());
        }
    }
}

// Two programs enter the same new date at once, A's list read before B registers it: the day is
// registered once, with B's codes; A's lines go into it where they agree or the file holds what
// A read, and only the lines B stored otherwise are named, the others counted as stored.
TEST_F(PresencesPartagees, TheSameNewDayEnteredTwiceAtOnceIsRegisteredOnce)
{
    Programme a(root, "SaisitJour", {{u("PERLINOR_NOUVEAU"), u("2027-03-12")}, {u("PERLINOR_LIGNE"), u("0")},
                                     {u("PERLINOR_RENDEZVOUS"), u("1")}});
    ASSERT_TRUE(attendFichier(attente() + u("demande")));
    EXPECT_EQ(ChercheJour(QDate(2027, 3, 12)), std::nullopt); // typed, not stored: not registered
    Programme b(root, "SaisitJour", {{u("PERLINOR_NOUVEAU"), u("2027-03-12")}, {u("PERLINOR_LIGNE"), u("1")}});
    ASSERT_TRUE(b.fini());
    marque(attente() + u("reprise"));
    ASSERT_TRUE(a.fini());
    EXPECT_EQ(ChercheJour(QDate(2027, 3, 12)), 13);
    EXPECT_EQ(JoursParDate().size(), 13u);
    EXPECT_EQ(LitNombreJours(), 13.0f);
    const QByteArray f = root.readFile(Donnees + "ELEVES2.PRS");
    EXPECT_EQ((std::array<int, Eleves>{code(f, 0, 13), code(f, 1, 13), code(f, 2, 13)}),
              (std::array<int, Eleves>{4, 3, 4}));
    QFile refus(attente() + u("refus-0-0"));
    ASSERT_TRUE(refus.open(QIODevice::ReadOnly));
    const QString dit = QString::fromUtf8(refus.readAll());
    EXPECT_TRUE(dit.contains(u("\n- DUPONT Marie : présent\n- MARTIN Léo : absent la journée\n"))) << dit.toStdString();
    EXPECT_EQ(dit.count(u("\n- ")), 2) << dit.toStdString();
    EXPECT_TRUE(dit.contains(u("\nL'autre élève de la liste est enregistré."))) << dit.toStdString();
}

// A store that finds the lock held waits, then reads the file as the holder left it: what the
// holder changed meanwhile (here a rebuild that struck a pupil off and archived a leaver) stays.
TEST_F(PresencesPartagees, AStoreWaitsForTheLockAndReadsTheFileAgain)
{
    std::optional<Programme> p;
    {
        const VerrouPresences verrou(Donnees);
        ASSERT_TRUE(verrou.held());
        p.emplace(root, "SaisitJourApresVerrou");
        ASSERT_TRUE(attendFichier(attente() + u("attend")));
        QByteArray f = root.readFile(Donnees + "ELEVES2.PRS");
        // MARTIN Léo has left, ROUX Anna is struck off.
        FicheAssiduite radie = FicheAssiduite::read(f.mid(2 * FicheAssiduite::Length));
        radie.EtatRadie = -1;
        f = f.left(FicheAssiduite::Length) + radie.write();
        root.writeFile(Donnees + "ELEVES2.PRS", f);
    }
    ASSERT_TRUE(p->fini());
    const QByteArray f = root.readFile(Donnees + "ELEVES2.PRS");
    ASSERT_EQ(f.size(), 2 * FicheAssiduite::Length);
    EXPECT_EQ(code(f, 0, 13), 4);
    EXPECT_EQ(code(f, 1, 13), 5);
    EXPECT_EQ(FicheAssiduite::read(f.mid(FicheAssiduite::Length)).EtatRadie, -1);
}

// The inode's waiters in /proc/locks: programs stopped on the file's lock.
int attenteVerrou(const QString& natif)
{
    struct ::stat st {};
    if (::stat(QFile::encodeName(natif).constData(), &st) != 0)
        return -1;
    QFile locks(u("/proc/locks"));
    if (!locks.open(QIODevice::ReadOnly))
        return -1;
    const QByteArray inode = ':' + QByteArray::number(qulonglong(st.st_ino)) + ' ';
    int n = 0;
    for (const QByteArray& l : locks.readAll().split('\n'))
        if (l.contains("->") && l.contains(inode))
            ++n;
    return n;
}

// Two programs appending to the archive while a third holds its lock: both wait, then both
// records are there, neither over the other.
TEST_F(PresencesPartagees, TwoAppendsAtOnceKeepBoth)
{
    const QString natif = root.native(Donnees + "RADIES.PRS");
    root.writeFile(Donnees + "RADIES.PRS", QByteArray(FicheAssiduite::Length, 'r'));
    const int fd = ::open(QFile::encodeName(natif).constData(), O_RDWR | O_CLOEXEC);
    ASSERT_GE(fd, 0);
    struct ::flock l {};
    l.l_type = F_WRLCK;
    l.l_whence = SEEK_SET;
    ASSERT_EQ(::fcntl(fd, F_OFD_SETLK, &l), 0);
    std::optional<Programme> a, b;
    a.emplace(root, "AjouteRadie", QMap<QString, QString>{{u("PERLINOR_OCTET"), u("a")}});
    b.emplace(root, "AjouteRadie", QMap<QString, QString>{{u("PERLINOR_OCTET"), u("b")}});
    const QDeadlineTimer fin(60000);
    while (attenteVerrou(natif) < 2 && !fin.hasExpired())
        QThread::msleep(2);
    EXPECT_EQ(attenteVerrou(natif), 2);
    ::close(fd);
    ASSERT_TRUE(a->fini());
    ASSERT_TRUE(b->fini());
    const QByteArray f = root.readFile(Donnees + "RADIES.PRS");
    ASSERT_EQ(f.size(), 3 * FicheAssiduite::Length);
    const QByteArray l2 = f.mid(FicheAssiduite::Length, FicheAssiduite::Length);
    const QByteArray l3 = f.mid(2 * FicheAssiduite::Length);
    EXPECT_TRUE((l2.count('a') == FicheAssiduite::Length && l3.count('b') == FicheAssiduite::Length)
                || (l2.count('b') == FicheAssiduite::Length && l3.count('a') == FicheAssiduite::Length));
}

// The entry of a new day killed at each of its writes, then the module opened again: the count
// is the register's highest number (put right and said when the kill came between the day's row
// and its count), the day's codes are all there or none, the day is registered only with them,
// and the next day takes the next number.
TEST_F(PresencesPartagees, AnEntryKilledAtEachWriteLeavesTheRegisterWhole)
{
    if (!interruption::disponible())
        SKIP_WITHOUT("strace that can trace");
    const QMap<QString, QByteArray> depart = interruption::arbre(root.path());
    int repares = 0;
    for (const char* appel : {"pwrite64", "write", "renameat2"}) {
        for (int n = 1;; ++n) {
            SCOPED_TRACE(std::string(appel) + " " + std::to_string(n));
            ASSERT_LT(n, 200);
            QDir(root.path()).removeRecursively();
            interruption::ecrit(root.path(), depart);
            const interruption::Fin fin = interruption::lance(u("EntreeDuJour"), root.path(), n, u(appel));
            ASSERT_NE(fin, interruption::Fin::Echoue);
            const QString dit = RepareNombreJours();
            const float compte = LitNombreJours();
            const std::vector<JourRegistre> jours = JoursParDate();
            const auto jour15 = ChercheJour(QDate(2027, 3, 15));
            EXPECT_EQ(compte, float(jours.size()));
            EXPECT_EQ(jours.size(), jour15 ? 13u : 12u);
            if (!dit.isEmpty()) {
                ++repares;
                EXPECT_TRUE(dit.endsWith(u("il a été remis à 13."))) << dit.toStdString();
            }
            const QByteArray f = root.readFile(Donnees + "ELEVES2.PRS");
            ASSERT_EQ(f.size(), Eleves * FicheAssiduite::Length);
            const bool saisi = code(f, 0, 13) != 0;
            const std::vector<int> attendu = saisi ? std::vector<int>{3, 4, 4} : std::vector<int>{0, 0, 0};
            const std::vector<int> codes = {code(f, 0, 13), code(f, 1, 13), code(f, 2, 13)};
            EXPECT_EQ(codes, attendu);
            EXPECT_TRUE(!jour15 || saisi);
            const ResultatJour suivant = TrouveOuCreeJour(QDate(2027, 3, 16), 3);
            EXPECT_EQ(suivant.numero, int(jours.size()) + 1);
            if (fin == interruption::Fin::Fini)
                break;
        }
    }
    // Some kill came between the day's row and its count.
    EXPECT_GT(repares, 0);
}

// The rebuild killed at each of its writes, then run again: MARTIN Léo, gone from the table, is
// archived once, even when the kill came after the archive and before the new file's rename.
// Two pupils brought in, their records appended by a rebuild killed at each of its writes: the
// file is always the three records as they were, or those and the two new ones whole; the next
// rebuild ends with each pupil once, marked, and the three records never written again.
TEST_F(PresencesPartagees, AnAppendKilledAtEachWriteLeavesWholeRecordsAndEachPupilOnce)
{
    if (!interruption::disponible())
        SKIP_WITHOUT("strace that can trace");
    {
        auto b = BaseEssai(Donnees + u("eleves2000.mdb"), db::schema::database(u("eleves2000")));
        for (const char* nom : Noms) {
            const QStringList np = u(nom).split(u' ');
            b->execute(u("INSERT INTO eleves (Nom, Prénom, cours, Sélection) VALUES (?, ?, 'CE1', 1)"), {np[0], np[1]});
        }
        for (const char* nom : {"PETIT", "GARCIA"})
            b->execute(u("INSERT INTO eleves (Nom, Prénom, cours, Sélection) VALUES (?, 'Léa', 'CP', 0)"), {u(nom)});
        b->close();
    }
    const int L = FicheAssiduite::Length;
    const QByteArray avant = root.readFile(Donnees + "ELEVES2.PRS");
    ASSERT_EQ(avant.size(), Eleves * L);
    const QMap<QString, QByteArray> depart = interruption::arbre(root.path());
    const auto marques = [] {
        QList<int> m;
        auto b = db::Database::open(Donnees + u("eleves2000.mdb"));
        for (auto rs = b->openTable(u("eleves")); !rs->isEOF(); rs->MoveNext())
            m << rs->value(u("Sélection")).toInt();
        return m;
    };
    for (const char* appel : {"pwrite64", "write", "renameat2"}) {
        for (int n = 1;; ++n) {
            SCOPED_TRACE(std::string(appel) + " " + std::to_string(n));
            ASSERT_LT(n, 200);
            QDir(root.path()).removeRecursively();
            interruption::ecrit(root.path(), depart);
            const interruption::Fin fin = interruption::lance(u("Reconstruction"), root.path(), n, u(appel));
            ASSERT_NE(fin, interruption::Fin::Echoue);
            const QByteArray tue = root.readFile(Donnees + "ELEVES2.PRS");
            EXPECT_TRUE(tue.size() == Eleves * L || tue.size() == (Eleves + 2) * L) << tue.size();
            EXPECT_TRUE(tue.left(Eleves * L) == avant);
            // The pupils' table read and written first, as the next start does: a transaction the
            // kill left is rolled back. The new pupils' marks are all saved or none.
            const QList<int> tues = marques();
            EXPECT_TRUE(tues == (QList<int>{1, 1, 1, 0, 0}) || tues == (QList<int>{1, 1, 1, 1, 1}));
            EXPECT_TRUE(tues[3] == 0 || tue.size() == (Eleves + 2) * L) << "marked without a record";
            MajFichierPresences();
            const QByteArray apres = root.readFile(Donnees + "ELEVES2.PRS");
            ASSERT_EQ(apres.size(), (Eleves + 2) * L);
            EXPECT_TRUE(apres.left(Eleves * L) == avant);
            EXPECT_EQ(FicheAssiduite::read(apres.mid(Eleves * L, L)).NomPrenom, u("PETIT Léa"));
            EXPECT_EQ(FicheAssiduite::read(apres.mid((Eleves + 1) * L, L)).NomPrenom, u("GARCIA Léa"));
            EXPECT_EQ(marques(), (QList<int>{1, 1, 1, 1, 1}));
            if (fin == interruption::Fin::Fini)
                break;
        }
    }
}

TEST_F(PresencesPartagees, ARebuildKilledAtEachWriteArchivesItsLeaverOnce)
{
    if (!interruption::disponible())
        SKIP_WITHOUT("strace that can trace");
    {
        auto b = BaseEssai(Donnees + u("eleves2000.mdb"), db::schema::database(u("eleves2000")));
        for (const char* nom : {"DUPONT", "ROUX"})
            b->execute(u("INSERT INTO eleves (Nom, Prénom, cours, Sélection) VALUES (?, ?, 'CE1', 1)"),
                       {u(nom), u(nom[0] == 'D' ? "Marie" : "Anna")});
        b->close();
    }
    const QByteArray martin = root.readFile(Donnees + "ELEVES2.PRS").mid(FicheAssiduite::Length, FicheAssiduite::Length);
    const QMap<QString, QByteArray> depart = interruption::arbre(root.path());
    bool archiveAvantLeNom = false;
    for (const char* appel : {"pwrite64", "write", "renameat2"}) {
        for (int n = 1;; ++n) {
            SCOPED_TRACE(std::string(appel) + " " + std::to_string(n));
            ASSERT_LT(n, 200);
            QDir(root.path()).removeRecursively();
            interruption::ecrit(root.path(), depart);
            const interruption::Fin fin = interruption::lance(u("Reconstruction"), root.path(), n, u(appel));
            ASSERT_NE(fin, interruption::Fin::Echoue);
            if (root.readFile(Donnees + "RADIES.PRS") == martin
                && root.readFile(Donnees + "ELEVES2.PRS").size() == Eleves * FicheAssiduite::Length)
                archiveAvantLeNom = true;
            MajFichierPresences();
            EXPECT_EQ(root.readFile(Donnees + "RADIES.PRS"), martin);
            EXPECT_EQ(root.readFile(Donnees + "ELEVES2.PRS").size(), 2 * FicheAssiduite::Length);
            if (fin == interruption::Fin::Fini)
                break;
        }
    }
    EXPECT_TRUE(archiveAvantLeNom);
}

} // namespace
