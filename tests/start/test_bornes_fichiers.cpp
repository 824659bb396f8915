// Every list and record file of the school is read within the bound of its name, through its own
// reader: at the bound it is read; one record (or byte) past it, it is named as damaged before
// anything is read, never read for a minute or into gigabytes.
#include "lecteursfichiers.h"
#include "kernel/globals.h"
#include "platform/error.h"
#include "platform/etatfichier.h"
#include "platform/recordfile.h"
#include "settings/ficheclasse.h"
#include "support/cheminessai.h"
#include "support/testroot.h"
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <gtest/gtest.h>

namespace {

using lecteursfichiers::D;
using lecteursfichiers::Lecteur;
using lecteursfichiers::lecteurs;

class BornesFichiers : public ::testing::Test {
protected:
    void SetUp() override
    {
        DossierDonnees = D;
        QDir().mkpath(root_.native(D));
    }
    // The file at that length: sparse (zeros) for records, blank lines for a text file.
    void pose(const QString& chemin, qint64 longueur, bool texte) const
    {
        QFile f(root_.native(chemin));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        if (texte) {
            QByteArray b(longueur, ' ');
            for (qint64 i = 80; i < longueur; i += 81)
                b[i] = '\n';
            ASSERT_EQ(f.write(b), longueur);
        } else {
            ASSERT_TRUE(f.resize(longueur));
        }
    }

    TestRoot root_;
};

TEST_F(BornesFichiers, EachFileIsReadUpToItsBoundAndNamedAsDamagedPastIt)
{
    for (const Lecteur& l : lecteurs()) {
        SCOPED_TRACE(l.nom);
        const QString chemin = D + QString::fromLatin1(l.nom);
        const plat::FileMost borne = plat::mostOf(chemin);
        // The bound counts records of the length its reader uses.
        ASSERT_GT(borne.most, 0);
        ASSERT_EQ(borne.recordLength, l.longueur);
        pose(chemin, borne.bytes(), l.longueur == 0);
        try {
            l.lit(chemin);
        } catch (const plat::Error& e) {
            ADD_FAILURE() << "at its bound: " << e.what();
        }
        pose(chemin, borne.bytes() + (l.longueur > 0 ? l.longueur : 1), l.longueur == 0);
        try {
            l.lit(chemin);
            ADD_FAILURE() << "read past its bound";
        } catch (const plat::Error& e) {
            EXPECT_TRUE(e.description().contains(chemin + QStringLiteral(" est endommagé : ")))
                << qPrintable(e.description());
        }
        QFile::remove(root_.native(chemin));
    }
}

// No write grows a file past its bound: the record is refused, the file left as it was.
TEST_F(BornesFichiers, NoRecordIsWrittenPastTheBound)
{
    const QString chemin = D + QStringLiteral("classe.ini");
    const plat::FileMost borne = plat::mostOf(chemin);
    pose(chemin, borne.bytes() - FicheClasse::Length, false);
    plat::RecordFile f(CheminEssai(chemin), FicheClasse::Length);
    EXPECT_EQ(f.append(FicheClasse{QStringLiteral("CP")}.write()), borne.most);
    try {
        f.append(FicheClasse{QStringLiteral("CE1")}.write());
        ADD_FAILURE() << "appended past its bound";
    } catch (const plat::Error& e) {
        EXPECT_TRUE(e.description().startsWith(QStringLiteral("Le fichier ") + chemin
                                               + QStringLiteral(" ne peut pas contenir plus de 32767 enregistrements")))
            << qPrintable(e.description());
    }
    EXPECT_THROW(f.write(int(borne.most) + 100000, FicheClasse{QStringLiteral("CM1")}.write()), plat::Error);
    EXPECT_EQ(QFileInfo(root_.native(chemin)).size(), borne.bytes());
}

} // namespace
