// The last good check of the databases kept in the data folder: which check the start runs on a
// database for every way its file can stand, and a damaged index caught at the start after the
// file changed.
#include "datafolder.h"
#include "db/database.h"
#include "platform/error.h"
#include "platform/files.h"
#include "maintenance/reprise.h"
#include "platform/error.h"
#include "platform/textfile.h"
#include "start/dernieresverifications.h"
#include "start/veriffichiers.h"
#include "support/autreprogramme.h"
#include "support/dossierentier.h"
#include "ui/dialogs.h"
#include <QFileInfo>
#include <QScopeGuard>
#include <sqlite3.h>
#include <sys/stat.h>
#include <unistd.h>
#include <fcntl.h>
#include <functional>
#include <initializer_list>

namespace {

const QString Base = QStringLiteral("ELEVES2000.MDB");

// A stamp of the database as it stands now.
EmpreinteBase empreinte()
{
    return {{123456, 1765790000123456789, 42}, DernieresVerifications::programme()};
}

// The same with one field of the line changed.
EmpreinteBase autre(ChampEmpreinte champ)
{
    EmpreinteBase e = empreinte();
    switch (champ) {
    case ChampEmpreinte::Taille: e.fichier.size += 4096; break;
    case ChampEmpreinte::Modification: e.fichier.modified += 1; break;
    case ChampEmpreinte::Compteur: e.fichier.changeCounter += 1; break;
    case ChampEmpreinte::Programme: e.programme += u("-1"); break;
    case ChampEmpreinte::Somme: e.somme += 1; break;
    }
    return e;
}

class EtatVerifications : public ::testing::Test {
protected:
    void SetUp() override
    {
        QDir().mkpath(root_.native(Donnees));
        dossiersGlobaux();
    }
    QString natif() const { return root_.native(Donnees + DernieresVerifications::Nom); }
    void ecritEtat(const QByteArray& octets) const { root_.writeFile(Donnees + DernieresVerifications::Nom, octets); }
    static QByteArray ligne(const EmpreinteBase& e)
    {
        return DernieresVerifications::ligne(Base, e).toLatin1() + "\r\n";
    }

    TestRoot root_{QDate(2026, 12, 12)};
};

TEST_F(EtatVerifications, TheFileIsCheckedUnlessAWholeMatchingStateSaysGood)
{
    struct Cas {
        QString quoi;
        std::function<void()> prepare;
        ExamenBase attendu;
        bool interrompue = false;
        bool gardeTelQuel = false; // what stands at its name is never written over
    };
    const QByteArray bonne = ligne(empreinte());
    std::vector<Cas> cas = {
        {u("missing"), [] {}, ExamenBase::Complet},
        {u("whole and matching"), [&] { ecritEtat(u("AUTRE.MDB\t1\t2\t3\tx\r\n").toLatin1() + bonne); },
         ExamenBase::Aucun},
        {u("matching, its write killed"), [&] { ecritEtat(bonne); }, ExamenBase::Complet, true},
        {u("lines of nothing"), [&] { ecritEtat("\x01\x02garbage\r\n\t\t\t\t\r\n"); }, ExamenBase::Complet},
        {u("its line cut"), [&] { ecritEtat(bonne.left(bonne.size() - 6)); }, ExamenBase::Complet},
        {u("its line with a field more"), [&] { ecritEtat(bonne.chopped(2) + "\t0\r\n"); }, ExamenBase::Complet},
        {u("past its bound"),
         [&] { ecritEtat(bonne + QByteArray(DernieresVerifications::TailleMax, '#')); }, ExamenBase::Complet, false,
         true},
        {u("a folder"), [&] { QDir().mkpath(natif()); }, ExamenBase::Complet, false, true},
        {u("a FIFO"), [&] { ASSERT_EQ(::mkfifo(QFile::encodeName(natif()).constData(), 0644), 0); },
         ExamenBase::Complet, false, true},
        {u("a link to nothing"), [&] { ASSERT_TRUE(QFile::link(natif() + u(".gone"), natif())); },
         ExamenBase::Complet, false, true},
        {u("a link to a matching state out of the folder"),
         [&] {
             root_.writeFile(u("C:\\ailleurs.eta"), bonne);
             ASSERT_TRUE(QFile::link(root_.native(u("C:\\ailleurs.eta")), natif()));
         },
         ExamenBase::Complet, false, true},
    };
    for (const ChampEmpreinte champ : ChampsEmpreinte)
        cas.push_back({u("stale on field %1").arg(int(champ)), [&, champ] { ecritEtat(ligne(autre(champ))); },
                       ExamenBase::Complet});

    for (const Cas& c : cas) {
        SCOPED_TRACE(qPrintable(c.quoi));
        QDir(root_.native(Donnees)).removeRecursively();
        QDir().mkpath(root_.native(Donnees));
        const DossierEntier entier(Donnees); // as the start holds it while it checks
        c.prepare();
        const QFileInfo avant(natif());
        DernieresVerifications etat = DernieresVerifications::lis();
        EXPECT_EQ(etat.examen(Base, empreinte(), c.interrompue), c.attendu);
        // Its stamp unread, a database is checked whole whatever the state.
        EXPECT_EQ(etat.examen(Base, std::nullopt, false), ExamenBase::Complet);

        // The start's check then found it good.
        etat.bonne(Base, empreinte());
        etat.ecrit();
        const QFileInfo apres(natif());
        if (c.gardeTelQuel) {
            EXPECT_EQ(apres.isSymLink(), avant.isSymLink());
            EXPECT_EQ(apres.isDir(), avant.isDir());
            EXPECT_EQ(apres.size(), avant.size());
            EXPECT_EQ(DernieresVerifications::lis().examen(Base, empreinte(), false), ExamenBase::Complet);
        } else {
            EXPECT_EQ(DernieresVerifications::lis().examen(Base, empreinte(), false), ExamenBase::Aucun);
            EXPECT_EQ(DernieresVerifications::lis().examen(u("eleves2000.mdb"), empreinte(), false),
                      ExamenBase::Aucun);
        }
        // A failed check takes the good state away.
        DernieresVerifications suite = DernieresVerifications::lis();
        suite.oublie(Base);
        suite.ecrit();
        EXPECT_EQ(DernieresVerifications::lis().examen(Base, empreinte(), false), ExamenBase::Complet);
    }
}

// The start's writes for the whole folder made once the folder is no longer held whole (a fault
// of the program): refused by the lock checks and raised to the last resort, which says it;
// never taken for a failed saving or cleaning and passed over.
TEST_F(EtatVerifications, AWholeFolderWriteOutsideTheWholeLockIsRaisedNotSwallowed)
{
    root_.writeFile(Donnees + QStringLiteral("ELEVES2.PR$"), "reste");
    std::optional<DossierEntier> entier(std::in_place, Donnees);
    DernieresVerifications etat = DernieresVerifications::lis();
    etat.bonne(Base, empreinte());
    entier.reset();
    EXPECT_THROW(etat.ecrit(), plat::LockRefusal);
    EXPECT_FALSE(QFileInfo::exists(natif()));
    EXPECT_THROW(RetireFichiersDeTravail(), plat::LockRefusal);
    EXPECT_TRUE(QFileInfo::exists(root_.native(Donnees + QStringLiteral("ELEVES2.PR$"))));
}

TEST_F(EtatVerifications, AStateThisAccountCannotReadIsNoGoodCheck)
{
    ecritEtat(ligne(empreinte()));
    ASSERT_EQ(::chmod(QFile::encodeName(natif()).constData(), 0600), 0);
    autreprogramme::ouvreAuxComptes(root_.path(), root_.native(Donnees));
    std::optional<autreprogramme::SousCompte> compte;
    if (::geteuid() == 0) {
        compte.emplace(65534);
        ASSERT_TRUE(compte->actif());
    }
    const DernieresVerifications etat = DernieresVerifications::lis();
    EXPECT_EQ(etat.examen(Base, empreinte(), false), ExamenBase::Complet);
    etat.ecrit();
    compte.reset();
    EXPECT_EQ(root_.readFile(Donnees + DernieresVerifications::Nom), ligne(empreinte()));
}

class VerificationsSuccessives : public DossiersModeles {
protected:
    // The whole check, as a start runs it; the closing box, answered.
    QStringList verifie()
    {
        ui::ScopedScriptedDialogs boites;
        boites->answer(ui::vbOK);
        VerificationFichiers v;
        v.execute({[] { return true; }, [] {}, {}, {}, {}});
        return boites->transcript();
    }
    // SQLite run on the pupils' database, as another program would.
    void sql(std::initializer_list<const char*> textes)
    {
        sqlite3* db = nullptr;
        ASSERT_EQ(sqlite3_open(QFile::encodeName(root_.native(Donnees + Base)).constData(), &db), SQLITE_OK);
        for (const char* texte : textes)
            EXPECT_EQ(sqlite3_exec(db, texte, nullptr, nullptr, nullptr), SQLITE_OK) << texte;
        sqlite3_close(db);
    }
    // The sound folder, its pupils' database given a table of rows and an index on them.
    void dossierAvecIndex()
    {
        dossierSain();
        sql({"CREATE TABLE abime (a, b)",
             "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 60) "
             "INSERT INTO abime SELECT i, 100 - i FROM n",
             "CREATE INDEX abime_a ON abime (a)"});
    }
    // That index said to be of the other column, its entries left as they are: a write of the
    // schema's page alone. Then, when asked, the file put back to the time of change and change
    // counter it had, as if nothing had written it.
    void abimeIndex(bool masque)
    {
        const QByteArray chemin = QFile::encodeName(root_.native(Donnees + Base));
        struct stat avant {};
        ASSERT_EQ(::stat(chemin.constData(), &avant), 0);
        const QByteArray compteur = root_.readFile(Donnees + Base).mid(24, 4);
        sql({"PRAGMA writable_schema = ON",
             "UPDATE sqlite_master SET sql = 'CREATE INDEX abime_a ON abime (b)' WHERE name = 'abime_a'"});
        if (!masque)
            return;
        QByteArray octets = root_.readFile(Donnees + Base);
        ASSERT_EQ(octets.size(), avant.st_size);
        octets.replace(24, 4, compteur);
        root_.writeFile(Donnees + Base, octets);
        const timespec temps[2] = {avant.st_atim, avant.st_mtim};
        ASSERT_EQ(::utimensat(AT_FDCWD, chemin.constData(), temps, 0), 0);
    }
    // One byte of the pupils' database set to another value, its length, time of change and
    // change counter kept: what a damaged medium or a copy that keeps the times leaves.
    void changeOctet(qint64 position, char octet)
    {
        const QByteArray chemin = QFile::encodeName(root_.native(Donnees + Base));
        struct stat avant {};
        ASSERT_EQ(::stat(chemin.constData(), &avant), 0);
        QByteArray octets = root_.readFile(Donnees + Base);
        ASSERT_LT(position, octets.size());
        ASSERT_NE(position / 4, 24 / 4); // the change counter stays
        octets[position] = octet;
        root_.writeFile(Donnees + Base, octets);
        const timespec temps[2] = {avant.st_atim, avant.st_mtim};
        ASSERT_EQ(::utimensat(AT_FDCWD, chemin.constData(), temps, 0), 0);
    }
    // The page size of the pupils' database and the first page of its index abime_a.
    std::pair<qint64, qint64> pageIndex()
    {
        const QByteArray octets = root_.readFile(Donnees + Base);
        const int taille = (quint8(octets[16]) << 8) | quint8(octets[17]);
        sqlite3* db = nullptr;
        sqlite3_open_v2(QFile::encodeName(root_.native(Donnees + Base)).constData(), &db, SQLITE_OPEN_READONLY,
                        nullptr);
        sqlite3_stmt* st = nullptr;
        sqlite3_prepare_v2(db, "SELECT rootpage FROM sqlite_master WHERE name = 'abime_a'", -1, &st, nullptr);
        const qint64 page = sqlite3_step(st) == SQLITE_ROW ? sqlite3_column_int64(st, 0) : 0;
        sqlite3_finalize(st);
        sqlite3_close(db);
        return {taille == 1 ? 65536 : taille, page};
    }
    static QString boite(const QString& texte)
    {
        return u("MSGBOX Perlinor - Vérification des fichiers | ") + QString(texte).replace(QLatin1Char('\n'), u("\\n"))
            + u(" -> ok");
    }
    const QString IndexAbime =
        boite(u("Les fichiers suivants ne sont pas des bases de données que le logiciel peut lire ; ils restent "
                "tels quels :\n\n")
              + Donnees
              + u("ELEVES2000.MDB (endommagé : un index du fichier ne correspond plus à ses fiches, Erreur n° 3343)"));
    const QString PagesAbimees =
        boite(u("Les fichiers suivants ne sont pas des bases de données que le logiciel peut lire ; ils restent "
                "tels quels :\n\n")
              + Donnees + u("ELEVES2000.MDB (endommagé : des pages du fichier sont abîmées, Erreur n° 3343)"));
};

TEST_F(VerificationsSuccessives, AnIndexDamagedByAWriteIsCaughtAtTheNextStart)
{
    if (!pret())
        return;
    dossierAvecIndex();
    EXPECT_TRUE(verifie().isEmpty());
    EXPECT_TRUE(plat::readLines(plat::toRead(Donnees + DernieresVerifications::Nom)).join(u("|")).contains(Base));
    EXPECT_TRUE(verifie().isEmpty());

    abimeIndex(false);
    EXPECT_EQ(verifie(), QStringList{IndexAbime});
    // Found again at every start until the file is mended.
    EXPECT_EQ(verifie(), QStringList{IndexAbime});
}

// A file whose bytes changed under the stamp of its last good check (a copy that keeps the times,
// a damaged medium) is no longer the file checked: its checksum tells, and its indexes are read;
// so are they after a write of it killed (its journal beside it), whatever the state says.
TEST_F(VerificationsSuccessives, AFileChangedUnderTheSameStampOrAKilledWriteHasItsIndexesRead)
{
    if (!pret())
        return;
    dossierAvecIndex();
    EXPECT_TRUE(verifie().isEmpty());
    abimeIndex(true);
    EXPECT_EQ(verifie(), QStringList{IndexAbime});

    root_.writeFile(Donnees + Base + u("-journal"), QByteArray());
    EXPECT_EQ(verifie(), QStringList{IndexAbime});
}

// A file kept as good is read whole at every start, though no SQLite check runs on it: one byte
// changed anywhere under the same stamp is found, and the file checked again and its damage named.
TEST_F(VerificationsSuccessives, OneByteChangedUnderTheSameStampIsFoundAtTheNextStart)
{
    if (!pret())
        return;
    const struct {
        const char* cas;
        bool index; // in the index's page, else the last page of the file
        const QString& dit;
    } cas[] = {
        // The row an entry of the index points to: the index no longer matches its table.
        {"a row of the index", true, IndexAbime},
        // The kind of the last page: no b-tree page can be read from it.
        {"the kind of the last page", false, PagesAbimees},
    };
    for (const auto& c : cas) {
        SCOPED_TRACE(c.cas);
        QFile::remove(root_.native(Donnees + DernieresVerifications::Nom));
        dossierAvecIndex();
        sql({"CREATE TABLE fin (x)", "INSERT INTO fin VALUES ('fin')"}); // the last page another than the index's
        EXPECT_TRUE(verifie().isEmpty());
        EXPECT_TRUE(plat::readLines(plat::toRead(Donnees + DernieresVerifications::Nom)).join(u("|")).contains(Base));
        const auto [taille, index] = pageIndex();
        const QByteArray octets = root_.readFile(Donnees + Base);
        ASSERT_EQ(octets.size() % taille, 0);
        ASSERT_LT(index * taille, octets.size());
        if (c.index) {
            // An index's leaf page: its cells' offsets after its 8 bytes of header; the last byte
            // of a cell (its size the varint first, one byte here) is its row's number.
            const qint64 debut = (index - 1) * taille;
            ASSERT_EQ(octets[debut], '\x0a');
            const int cellules = (quint8(octets[debut + 3]) << 8) | quint8(octets[debut + 4]);
            ASSERT_GT(cellules, 10);
            const qint64 k = debut + 8 + 2 * (cellules / 2);
            const qint64 cellule = debut + ((quint8(octets[k]) << 8) | quint8(octets[k + 1]));
            const qint64 fin = cellule + 1 + quint8(octets[cellule]);
            changeOctet(fin - 1, char(octets[fin - 1] ^ 0x40));
        } else {
            const qint64 debut = octets.size() - taille;
            ASSERT_GT(debut, 0);
            ASSERT_TRUE(QByteArray("\x02\x05\x0a\x0d", 4).contains(octets[debut]));
            changeOctet(debut, '\x01');
        }
        EXPECT_EQ(verifie(), QStringList{c.dit});
        // Forgotten: found again at every start until the file is mended.
        EXPECT_EQ(verifie(), QStringList{c.dit});
    }
}

// Damage a module meets (its 3343) undoes every good check the start kept: the next start reads
// the indexes whole, then removes the mark. The good check here is one a bounded check could
// have left over that damage: written as the start writes one, for the file as it stands.
TEST_F(VerificationsSuccessives, DamageAModuleMeetsUndoesTheGoodChecks)
{
    if (!pret())
        return;
    dossierAvecIndex();
    EXPECT_TRUE(verifie().isEmpty());
    abimeIndex(true);
    {
        const auto base = db::Database::open(Donnees + Base, true);
        const EmpreinteBase e{*base->stamp(), DernieresVerifications::programme(), *base->contentSum()};
        base->close();
        root_.writeFile(Donnees + DernieresVerifications::Nom,
                        DernieresVerifications::ligne(Base, e).toLatin1() + "\r\n");
    }
    EXPECT_TRUE(verifie().isEmpty()); // trusted, as the fault was

    // A module's change meets the index that no longer matches its row.
    {
        const auto base = db::Database::open(Donnees + Base);
        try {
            base->execute(u("DELETE FROM abime WHERE a = 5"));
            ADD_FAILURE() << "no damage met";
        } catch (const plat::Error& e) {
            EXPECT_EQ(e.number(), 3343);
        }
        base->close();
    }
    EXPECT_EQ(plat::entryAt(Donnees + db::DamageMark), plat::Entry::File);
    EXPECT_EQ(verifie(), QStringList{IndexAbime});
    EXPECT_EQ(plat::entryAt(Donnees + db::DamageMark), plat::Entry::None);
    EXPECT_FALSE(plat::readLines(plat::toRead(Donnees + DernieresVerifications::Nom)).join(u("|")).contains(Base));
}

} // namespace

// A check of the indexes cut at its bound of work is no verdict: nothing is kept as good, and
// the next start, with room to end it, finds the index damaged. Whole, a sound file is kept, and
// its verdict is that of one SQLite library: another checks again.
TEST_F(VerificationsSuccessives, ACheckCutAtItsBoundIsNotKeptAsGood)
{
    if (!pret())
        return;
    const auto gardees = [this] {
        return plat::readLines(plat::toRead(Donnees + DernieresVerifications::Nom)).join(u("|"));
    };
    dossierAvecIndex();
    // Rows enough that the check of their index takes more than its bound.
    sql({"CREATE TABLE grande (a)",
         "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 20000) "
         "INSERT INTO grande SELECT i FROM n",
         "CREATE INDEX grande_a ON grande (a)"});
    abimeIndex(false);
    {
        const auto borne = qScopeGuard([] { PasVerificationIndex = db::Database::IndexCheckSteps; });
        PasVerificationIndex = 1;
        EXPECT_TRUE(verifie().isEmpty());
        EXPECT_FALSE(gardees().contains(Base)) << qPrintable(gardees());
    }
    EXPECT_EQ(verifie(), QStringList{IndexAbime});

    QFile::remove(root_.native(Donnees + DernieresVerifications::Nom));
    dossierAvecIndex();
    EXPECT_TRUE(verifie().isEmpty());
    EXPECT_TRUE(gardees().contains(Base));
    EXPECT_TRUE(gardees().contains(u("sqlite") + db::Database::sqliteVersion())) << qPrintable(gardees());
}
