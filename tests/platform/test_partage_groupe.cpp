// A data folder shared among the staff's accounts through a group, with or without the
// set-group-ID bit: whichever account writes first, with whatever umask, what it makes takes the
// folder's group and rights, so that the other account rewrites, appends to and replaces it; a
// file closed to an account is named with its owner.
#include "helpers.h"
#include "support/cheminessai.h"
#include "db/database.h"
#include "platform/drivemap.h"
#include "platform/error.h"
#include "platform/etatfichier.h"
#include "platform/files.h"
#include "platform/nativefiles.h"
#include "platform/recordfile.h"
#include "platform/textfile.h"
#include "support/comptesgroupe.h"
#include "support/machineneeds.h"
#include "support/testroot.h"
#include <QFile>
#include <sqlite3.h>
#include <functional>
#include <memory>
#include <optional>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <gtest/gtest.h>

namespace {

using comptesgroupe::Compte;
using comptesgroupe::Etat;
using comptesgroupe::etat;

const QString D = QStringLiteral("C:\\Ecole\\");

// Every writer of the platform, each making or rewriting the file at a Windows path.
struct Ecrivain {
    const char* nom;
    std::function<void(const QString&)> ecrit;
};

const std::vector<Ecrivain>& ecrivains()
{
    static const std::vector<Ecrivain> e = {
        {"writeFileAtomically", [](const QString& c) { plat::writeFileAtomically(CheminEssai(c), "x"); }},
        {"writeLines", [](const QString& c) { plat::writeLines(CheminEssai(c), {QStringLiteral("x")}); }},
        {"appendLines", [](const QString& c) { plat::appendLines(CheminEssai(c), {QStringLiteral("x")}); }},
        {"RecordFile", [](const QString& c) { plat::RecordFile(CheminEssai(c), 4).append("abcd"); }},
        {"fileCopy", [](const QString& c) { plat::fileCopy(QStringLiteral("C:\\SOURCE.TXT"), CheminEssai(c)); }},
        {"writeTemporaryFile", [](const QString& c) { plat::writeTemporaryFile(CheminEssai(c), "x"); }},
        // A file another library makes under the umask (as SQLite makes a database), then named.
        {"giveRights",
         [](const QString& c) {
             const QString cible = plat::DriveMap::instance().resolve(c);
             const QString fait = cible + QStringLiteral(".fait");
             const int fd = ::open(QFile::encodeName(fait).constData(), O_WRONLY | O_CREAT | O_TRUNC, 0666);
             ASSERT_GE(fd, 0);
             ::close(fd);
             plat::native::giveRights(fait, cible);
             ASSERT_EQ(plat::native::rename(fait, cible), 0);
         }},
    };
    return e;
}

class PartageParGroupe : public ::testing::Test {
protected:
    void SetUp() override
    {
        if (::geteuid() != 0)
            SKIP_WITHOUT("root, which the other user accounts need");
        root_.writeFile(QStringLiteral("C:\\SOURCE.TXT"), "source");
        ::chmod(QFile::encodeName(root_.native(QStringLiteral("C:\\SOURCE.TXT"))).constData(), 0644);
    }
    // A fresh folder of the school's group with these rights.
    QString dossier(mode_t droits)
    {
        const QString d = D.chopped(1) + QString::number(++dossiers_) + u'\\';
        plat::DriveMap::instance().mkPath(CheminEssai(d));
        EXPECT_TRUE(comptesgroupe::partage(root_.path(), root_.native(d), droits));
        return d;
    }
    TestRoot root_;
    int dossiers_ = 0;
};

// Each writer in turn, under each umask, in a folder 2770 and in one 0770: what one account
// makes, files and folders, is of the school's group, 0660 (folders as their parent, the bit
// kept), and the other account rewrites it, and makes its own in the first one's folder.
TEST_F(PartageParGroupe, WhatOneAccountMakesTheOtherRewritesWhateverTheUmask)
{
    for (const mode_t droits : {mode_t(02770), mode_t(0770)})
        for (const mode_t umask : {mode_t(002), mode_t(022), mode_t(077)}) {
            SCOPED_TRACE("folder " + QString::number(droits, 8).toStdString() + ", umask "
                         + QString::number(umask, 8).toStdString());
            const QString d = dossier(droits);
            const QString svg = d + QStringLiteral("SVG1\\");
            const QString profond = d + QStringLiteral("A\\B\\");
            {
                Compte a(comptesgroupe::A, umask);
                ASSERT_TRUE(a.actif());
                plat::DriveMap::instance().mkDir(CheminEssai(svg.chopped(1)));
                plat::DriveMap::instance().mkPath(CheminEssai(profond));
            }
            for (const QString& f : {svg, d + QStringLiteral("A\\"), profond})
                EXPECT_EQ(etat(root_.native(f)), (Etat{droits, comptesgroupe::Ecole})) << qPrintable(f);
            for (const Ecrivain& e : ecrivains()) {
                SCOPED_TRACE(e.nom);
                for (const QString& f : {d, svg}) {
                    const QString nom = f + QString::fromLatin1(e.nom) + QStringLiteral(".NEW");
                    for (const uid_t compte : {comptesgroupe::A, comptesgroupe::B}) {
                        Compte c(compte, umask);
                        ASSERT_TRUE(c.actif());
                        e.ecrit(nom);
                    }
                    EXPECT_EQ(etat(root_.native(nom)), (Etat{0660, comptesgroupe::Ecole})) << qPrintable(nom);
                    // And the other way round: the second account's file, rewritten by the first.
                    const QString autre = f + QString::fromLatin1(e.nom) + QStringLiteral(".B");
                    for (const uid_t compte : {comptesgroupe::B, comptesgroupe::A}) {
                        Compte c(compte, umask);
                        ASSERT_TRUE(c.actif());
                        e.ecrit(autre);
                    }
                    EXPECT_EQ(etat(root_.native(autre)), (Etat{0660, comptesgroupe::Ecole})) << qPrintable(autre);
                }
            }
        }
}

// A file left by one account closed to the others (0600, an older version's), or a folder that
// does not let it make a file: the error says which, by its Windows path, and whose it is.
TEST_F(PartageParGroupe, AFileClosedToThisAccountIsNamedWithItsOwner)
{
    const QString d = dossier(02770);
    const QString ferme = d + QStringLiteral("TVA.ini");
    const QString prive = QStringLiteral("C:\\Prive\\");
    {
        Compte a(comptesgroupe::A, 077);
        ASSERT_TRUE(a.actif());
        plat::writeLines(CheminEssai(ferme), {QStringLiteral("5,5"), QStringLiteral("6")}); // two records of 4 bytes
        ASSERT_EQ(::chmod(QFile::encodeName(root_.native(ferme)).constData(), 0600), 0);
    }
    plat::DriveMap::instance().mkDir(CheminEssai(prive.chopped(1)));
    ASSERT_EQ(::chown(QFile::encodeName(root_.native(prive)).constData(), comptesgroupe::A, comptesgroupe::A), 0);
    ASSERT_EQ(::chmod(QFile::encodeName(root_.native(prive)).constData(), 0755), 0);
    const QString proprietaire = QStringLiteral(" n'est pas accessible à ce compte (propriétaire : ")
        + plat::ownerOf(root_.native(ferme)) + u')';
    const QString fichier = QStringLiteral("Le fichier ") + ferme + proprietaire;
    const QString repertoire = QStringLiteral("Le répertoire ") + prive.chopped(1) + proprietaire;
    const struct {
        const char* cas;
        std::function<void()> action;
        int numero;
        QString debut;
    } cas[] = {
        {"read", [&] { plat::readLines(plat::toRead(ferme)); }, plat::PermissionDenied, fichier},
        {"rewritten", [&] { plat::writeLines(CheminEssai(ferme), {QStringLiteral("x")}); }, plat::PermissionDenied, fichier},
        {"appended", [&] { plat::appendLines(CheminEssai(ferme), {QStringLiteral("x")}); }, plat::PermissionDenied, fichier},
        {"record opened", [&] { plat::RecordFile(CheminEssai(ferme), 4); }, plat::PermissionDenied, fichier},
        {"copied", [&] { plat::fileCopy(ferme, CheminEssai(d + QStringLiteral("copie"))); }, plat::PermissionDenied, fichier},
        {"made where refused", [&] { plat::writeLines(CheminEssai(prive + QStringLiteral("x.ini")), {}); },
         plat::PermissionDenied, repertoire},
        {"folder made where refused", [&] { plat::DriveMap::instance().mkDir(CheminEssai(prive + QStringLiteral("SVG1"))); },
         plat::PathFileAccessError, repertoire},
    };
    for (const auto& c : cas) {
        SCOPED_TRACE(c.cas);
        Compte b(comptesgroupe::B, 022);
        ASSERT_TRUE(b.actif());
        try {
            c.action();
            ADD_FAILURE() << "no error";
        } catch (const plat::Error& e) {
            EXPECT_EQ(e.number(), c.numero);
            EXPECT_TRUE(e.description().startsWith(c.debut)) << qPrintable(e.description());
            EXPECT_TRUE(e.description().contains(QStringLiteral("lancez Perlinor depuis le compte ")))
                << qPrintable(e.description());
            EXPECT_FALSE(e.refusedPath().isEmpty());
        }
    }
    // A record file this account may only read is read; a write to it names it too.
    ASSERT_EQ(::chmod(QFile::encodeName(root_.native(ferme)).constData(), 0640), 0);
    Compte b(comptesgroupe::B, 022);
    ASSERT_TRUE(b.actif());
    plat::RecordFile f(CheminEssai(ferme), 4);
    EXPECT_EQ(f.read(1), QByteArray("5,5\r"));
    try {
        f.write(1, "6,0\r");
        ADD_FAILURE() << "no error";
    } catch (const plat::Error& e) {
        EXPECT_EQ(e.number(), plat::PathFileAccessError);
        EXPECT_TRUE(e.description().startsWith(fichier)) << qPrintable(e.description());
    }
}

} // namespace

namespace {

// Every state a reading that decides something tells apart, file by file: only an absent file
// may be taken as empty; the others are named, by the file's Windows path, with their cause and
// what to do; the owner only where the rights are the cause.
TEST_F(PartageParGroupe, EachStateOfAFileIsToldApart)
{
    const QString d = dossier(02770);
    const QString ailleurs = QStringLiteral("C:\\Ailleurs\\");
    plat::DriveMap::instance().mkDir(CheminEssai(ailleurs.chopped(1)));
    root_.writeFile(ailleurs + QStringLiteral("F.DAT"), QByteArray(12, 'x'));
    const auto natif = [&](const QString& w) { return QFile::encodeName(root_.native(w)); };
    const plat::FileBound troisOctets{3, 1, 4, 0};
    struct Cas {
        const char* quoi;
        std::function<void(const QString&)> prepare; // the file's state, made as root
        plat::FileBound borne;
        plat::FileState etat;
        const char* dit;                             // in the error's text ("" : nothing raised)
        uid_t compte = 0;                            // the reader (0 : root)
    };
    const std::vector<Cas> cas = {
        {"absent", [](const QString&) {}, troisOctets, plat::FileState::Absent, ""},
        {"whole records", [&](const QString& f) { root_.writeFile(f, "abcdef"); }, troisOctets,
         plat::FileState::Readable, ""},
        {"empty", [&](const QString& f) { root_.writeFile(f, ""); }, troisOctets, plat::FileState::Damaged,
         "est endommagé : il est vide. Remettez-le depuis une sauvegarde"},
        {"cut", [&](const QString& f) { root_.writeFile(f, "abcde"); }, troisOctets, plat::FileState::Damaged,
         "sa longueur (5 octets) n'est pas un nombre entier d'enregistrements de 3 octets"},
        {"fewer records than it must hold", [&](const QString& f) { root_.writeFile(f, "abcdef"); },
         {3, 3, 4, 0}, plat::FileState::Damaged, "il ne contient que 2 enregistrements sur les 3"},
        {"grown past its bound", [&](const QString& f) { root_.writeFile(f, QByteArray(15, 'x')); }, troisOctets,
         plat::FileState::Damaged, "il contient 5 enregistrements, plus que les 4 que Perlinor peut y écrire"},
        {"text past its bound", [&](const QString& f) { root_.writeFile(f, QByteArray(11, 'x')); }, {0, 0, 0, 10},
         plat::FileState::Damaged, "sa longueur (11 octets) dépasse les 10 octets"},
        {"a folder", [&](const QString& f) { plat::DriveMap::instance().mkDir(CheminEssai(f)); }, troisOctets,
         plat::FileState::NotAFile, " se trouve un dossier : Perlinor ne le lit pas"},
        {"a FIFO", [&](const QString& f) { ASSERT_EQ(::mkfifo(natif(f).constData(), 0666), 0); }, troisOctets,
         plat::FileState::NotAFile, " se trouve un tube ou un périphérique"},
        {"a link to nothing",
         [&](const QString& f) { ASSERT_EQ(::symlink("/nulle/part", natif(f).constData()), 0); }, troisOctets,
         plat::FileState::NotAFile, " se trouve un lien vers /nulle/part, qui n'existe pas"},
        {"a link out of its folder",
         [&](const QString& f) {
             ASSERT_EQ(::symlink(natif(ailleurs + QStringLiteral("F.DAT")).constData(), natif(f).constData()), 0);
         },
         troisOctets, plat::FileState::NotAFile, ", hors de son dossier"},
        {"a link within its folder",
         [&](const QString& f) {
             root_.writeFile(f + QStringLiteral(".VRAI"), "abc");
             ASSERT_EQ(::symlink(natif(f + QStringLiteral(".VRAI")).constData(), natif(f).constData()), 0);
         },
         troisOctets, plat::FileState::Readable, ""},
        {"closed to this account",
         [&](const QString& f) {
             root_.writeFile(f, "abc");
             ASSERT_EQ(::chown(natif(f).constData(), comptesgroupe::A, comptesgroupe::A), 0);
             ASSERT_EQ(::chmod(natif(f).constData(), 0600), 0);
         },
         troisOctets, plat::FileState::Closed, "n'est pas accessible à ce compte (propriétaire : ", comptesgroupe::B},
        {"its folder closed",
         [&](const QString& f) {
             const QString ferme = f + QStringLiteral("D");
             plat::DriveMap::instance().mkDir(CheminEssai(ferme));
             root_.writeFile(ferme + QStringLiteral("\\X"), "abc");
             ASSERT_EQ(::chown(natif(ferme).constData(), comptesgroupe::A, comptesgroupe::A), 0);
             ASSERT_EQ(::chmod(natif(ferme).constData(), 0700), 0);
         },
         troisOctets, plat::FileState::Closed, "Le répertoire ", comptesgroupe::B},
        // The owner itself, or the administrator: not told to run from its own account.
        {"closed to its owner",
         [&](const QString& f) {
             root_.writeFile(f, "abc");
             ASSERT_EQ(::chown(natif(f).constData(), comptesgroupe::A, comptesgroupe::A), 0);
             ASSERT_EQ(::chmod(natif(f).constData(), 0), 0);
         },
         troisOctets, plat::FileState::Closed, "bien que ce compte en soit le propriétaire", comptesgroupe::A},
    };
    int n = 0;
    for (const Cas& c : cas) {
        SCOPED_TRACE(c.quoi);
        const QString f = d + QStringLiteral("F%1.DAT").arg(++n);
        c.prepare(f);
        const QString lu = QString::fromLatin1(c.quoi) == QLatin1String("its folder closed")
                               ? f + QStringLiteral("D\\X")
                               : f;
        std::optional<Compte> compte;
        if (c.compte != 0) {
            compte.emplace(c.compte, 022);
            ASSERT_TRUE(compte->actif());
        }
        std::unique_ptr<plat::Error> cause;
        EXPECT_EQ(plat::fileState(lu, c.borne, &cause), c.etat);
        const QString dit = QString::fromUtf8(c.dit);
        if (dit.isEmpty()) {
            EXPECT_FALSE(cause);
            EXPECT_EQ(plat::readableFile(lu, c.borne), c.etat == plat::FileState::Readable);
            continue;
        }
        ASSERT_TRUE(cause);
        EXPECT_TRUE(cause->namesFile());
        EXPECT_TRUE(cause->description().contains(dit)) << qPrintable(cause->description());
        // Named by the file (or the folder that closes it), never as another folder.
        EXPECT_TRUE(cause->description().contains(c.etat == plat::FileState::Closed ? d.chopped(1) : lu))
            << qPrintable(cause->description());
        EXPECT_EQ(cause->description().contains(QStringLiteral("lancez Perlinor depuis le compte")),
                  c.compte == comptesgroupe::B)
            << qPrintable(cause->description());
        EXPECT_THROW(plat::readableFile(lu, c.borne), plat::Error);
    }
}

} // namespace

namespace {

// The journal SQLite makes beside a database in a folder 0770 (no set-group-ID bit) takes the
// database's group, as every other file the program makes: left after a kill, the other account
// still opens the database.
TEST_F(PartageParGroupe, TheDatabaseJournalTakesTheDatabasesGroup)
{
    const QString d = dossier(0770);
    const QString base = d + QStringLiteral("BASE.MDB");
    const QString natif = root_.native(base);
    {
        sqlite3* db = nullptr;
        ASSERT_EQ(sqlite3_open(QFile::encodeName(natif).constData(), &db), SQLITE_OK);
        ASSERT_EQ(sqlite3_exec(db, "CREATE TABLE t (a INTEGER)", nullptr, nullptr, nullptr), SQLITE_OK);
        sqlite3_close(db);
    }
    ASSERT_EQ(::chown(QFile::encodeName(natif).constData(), 0, comptesgroupe::Ecole), 0);
    ASSERT_EQ(::chmod(QFile::encodeName(natif).constData(), 0660), 0);
    Compte a(comptesgroupe::A, 022);
    ASSERT_TRUE(a.actif());
    const auto ouverte = db::Database::open(base);
    ouverte->BeginTrans();
    ouverte->execute(QStringLiteral("INSERT INTO t (a) VALUES (1)"));
    // The journal is there while the write is under way, as a kill would leave it.
    EXPECT_EQ(etat(natif + QStringLiteral("-journal")).groupe, comptesgroupe::Ecole);
    ouverte->Rollback();
}

} // namespace

namespace {

// A database closed to this account, or behind a folder closed to it, is refused with Jet's number
// and the refusal's typed cause: the file (or folder) named with its owner, never "introuvable".
TEST_F(PartageParGroupe, ADatabaseClosedToThisAccountIsNamedWithItsOwner)
{
    const QString d = dossier(02770);
    const auto natif = [&](const QString& w) { return QFile::encodeName(root_.native(w)); };
    const auto base = [&](const QString& w) {
        plat::DriveMap::instance().mkPath(CheminEssai(w.left(w.lastIndexOf(u'\\'))));
        sqlite3* db = nullptr;
        ASSERT_EQ(sqlite3_open(natif(w).constData(), &db), SQLITE_OK);
        ASSERT_EQ(sqlite3_exec(db, "CREATE TABLE t (a INTEGER)", nullptr, nullptr, nullptr), SQLITE_OK);
        sqlite3_close(db);
    };
    const QString fichier = d + QStringLiteral("FERME.MDB");
    const QString dansFerme = d + QStringLiteral("PRIVE\\BASE.MDB");
    base(fichier);
    base(dansFerme);
    ASSERT_EQ(::chown(natif(fichier).constData(), comptesgroupe::A, comptesgroupe::A), 0);
    ASSERT_EQ(::chmod(natif(fichier).constData(), 0600), 0);
    ASSERT_EQ(::chown(natif(d + QStringLiteral("PRIVE")).constData(), comptesgroupe::A, comptesgroupe::A), 0);
    ASSERT_EQ(::chmod(natif(d + QStringLiteral("PRIVE")).constData(), 0700), 0);
    const struct {
        QString chemin;
        QString nomme; // the file or folder the refusal names
    } cas[] = {{fichier, QStringLiteral("Le fichier ") + fichier},
               {dansFerme, QStringLiteral("Le répertoire ") + d + QStringLiteral("PRIVE")}};
    Compte b(comptesgroupe::B, 022);
    ASSERT_TRUE(b.actif());
    for (const auto& c : cas)
        for (const bool lecture : {true, false}) {
            SCOPED_TRACE(c.chemin.toStdString() + (lecture ? " read-only" : ""));
            try {
                db::Database::open(c.chemin, lecture);
                ADD_FAILURE() << "opened";
            } catch (const plat::Error& e) {
                EXPECT_EQ(e.number(), 3051);
                EXPECT_EQ(e.cause(), plat::Error::Cause::Closed);
                EXPECT_TRUE(e.description().startsWith(c.nomme + QStringLiteral(" n'est pas accessible à ce compte "
                                                                                 "(propriétaire : ")))
                    << qPrintable(e.description());
            }
        }
}

} // namespace
