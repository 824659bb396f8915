// A data folder shared among the staff's accounts through a group, with or without the
// set-group-ID bit: whichever account writes first, with whatever umask, what it makes takes the
// folder's group and rights, so that the other account rewrites, appends to and replaces it; a
// file closed to an account is named with its owner.
#include "helpers.h"
#include "platform/drivemap.h"
#include "platform/error.h"
#include "platform/files.h"
#include "platform/nativefiles.h"
#include "platform/recordfile.h"
#include "platform/textfile.h"
#include "support/comptesgroupe.h"
#include "support/machineneeds.h"
#include "support/testroot.h"
#include <QFile>
#include <functional>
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
        {"writeFileAtomically", [](const QString& c) { plat::writeFileAtomically(c, "x"); }},
        {"writeLines", [](const QString& c) { plat::writeLines(c, {QStringLiteral("x")}); }},
        {"appendLines", [](const QString& c) { plat::appendLines(c, {QStringLiteral("x")}); }},
        {"RecordFile", [](const QString& c) { plat::RecordFile(c, 4).append("abcd"); }},
        {"fileCopy", [](const QString& c) { plat::fileCopy(QStringLiteral("C:\\SOURCE.TXT"), c); }},
        {"writeTemporaryFile", [](const QString& c) { plat::writeTemporaryFile(c, "x"); }},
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
        plat::DriveMap::instance().mkPath(d);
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
                plat::DriveMap::instance().mkDir(svg.chopped(1));
                plat::DriveMap::instance().mkPath(profond);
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
        plat::writeLines(ferme, {QStringLiteral("5,5")});
        ASSERT_EQ(::chmod(QFile::encodeName(root_.native(ferme)).constData(), 0600), 0);
    }
    plat::DriveMap::instance().mkDir(prive.chopped(1));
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
        {"read", [&] { plat::readLines(ferme); }, plat::PermissionDenied, fichier},
        {"rewritten", [&] { plat::writeLines(ferme, {QStringLiteral("x")}); }, plat::PermissionDenied, fichier},
        {"appended", [&] { plat::appendLines(ferme, {QStringLiteral("x")}); }, plat::PermissionDenied, fichier},
        {"record opened", [&] { plat::RecordFile(ferme, 4); }, plat::PermissionDenied, fichier},
        {"copied", [&] { plat::fileCopy(ferme, d + QStringLiteral("copie")); }, plat::PermissionDenied, fichier},
        {"made where refused", [&] { plat::writeLines(prive + QStringLiteral("x.ini"), {}); },
         plat::PermissionDenied, repertoire},
        {"folder made where refused", [&] { plat::DriveMap::instance().mkDir(prive + QStringLiteral("SVG1")); },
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
    plat::RecordFile f(ferme, 4);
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
