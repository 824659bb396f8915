// The data files' names held by something else, alone: a folder, a link to nothing (inside the
// drives or out of them), a pipe; a file or nothing under the name is no taken name.
#include "datafolder.h"
#include "start/nomsoccupes.h"
#include <QDir>
#include <QFile>
#include <gtest/gtest.h>
#include <sys/stat.h>

namespace {

class Noms : public ::testing::Test {
protected:
    void SetUp() override
    {
        QDir().mkpath(root_.native(Donnees));
        dossiersGlobaux();
    }
    QString natif(const char* nom) const { return root_.native(Donnees) + u("/") + u(nom); }
    TestRoot root_;
};

TEST_F(Noms, WhatIsNoFileUnderADataFilesNameIsNamedAndTaken)
{
    QDir().mkpath(natif("DATES.MDB"));
    ASSERT_TRUE(QFile::link(root_.native(u("C:\\Ailleurs\\ELEVES2000.MDB")), natif("ELEVES2000.MDB")));
    ASSERT_TRUE(QFile::link(u("/nulle/part/FOURNIT2.MDB"), natif("FOURNIT2.MDB")));
    ASSERT_EQ(::mkfifo(QFile::encodeName(natif("INVENTA2.MDB")).constData(), 0600), 0);
    root_.writeFile(Donnees + u("BLOCAGEN.MDB"), "un fichier, même illisible");
    QDir().mkpath(root_.native(u("C:\\Perlinor\\Ailleurs")));
    ASSERT_TRUE(QFile::link(root_.native(u("C:\\Perlinor\\Ailleurs")), natif("REQUETE.INI"))); // leads to a folder

    NomsOccupes noms;
    const QStringList lignes = noms.cherche({u("DATES.MDB"), u("ELEVES2000.MDB"), u("FOURNIT2.MDB"), u("INVENTA2.MDB"),
                                             u("BLOCAGEN.MDB"), u("DIRUZO2000.MDB"), u("REQUETE.INI")});
    const QStringList attendues = {
        Donnees + u("DATES.MDB : un dossier"),
        Donnees + u("ELEVES2000.MDB : un lien vers C:\\Ailleurs\\ELEVES2000.MDB, qui n'existe pas"),
        Donnees + u("FOURNIT2.MDB : un lien vers /nulle/part/FOURNIT2.MDB, qui n'existe pas"),
        Donnees + u("INVENTA2.MDB : ni un fichier ni un dossier"),
        Donnees + u("REQUETE.INI : un dossier"),
    };
    EXPECT_EQ(lignes, attendues);
    EXPECT_EQ(noms.lignes(), attendues);

    struct Cas {
        const char* nom;
        bool occupe, pris;
    };
    for (const Cas& c : {Cas{"dates.mdb", true, true}, Cas{"ELEVES2000.MDB", true, true},
                         Cas{"Inventa2.mdb", true, true}, Cas{"BLOCAGEN.MDB", false, true},
                         Cas{"blocagen.mdb", false, true}, Cas{"DIRUZO2000.MDB", false, false},
                         Cas{"Euro.ini", false, false}}) {
        SCOPED_TRACE(c.nom);
        EXPECT_EQ(noms.occupe(u(c.nom)), c.occupe);
        EXPECT_EQ(noms.pris(u(c.nom)), c.pris);
    }
    // Nothing was made or moved there.
    EXPECT_TRUE(QFileInfo(natif("DATES.MDB")).isDir());
    EXPECT_EQ(QDir(root_.native(Donnees)).entryList(QDir::AllEntries | QDir::System | QDir::NoDotAndDotDot).size(), 6);

    // Looked at again, a name found taken is named again; the lines add up.
    EXPECT_EQ(noms.cherche({u("DATES.MDB")}), QStringList{attendues.first()});
    EXPECT_EQ(noms.lignes().size(), attendues.size() + 1);
}

} // namespace
