// The first start on a school's machine whose administrator shares the program and data
// folders among the staff's accounts through a group, with or without the set-group-ID bit: one
// account's start makes the data folder from the templates, and the other account's start then
// finds every file readable and writable, and so does the first one's again.
#include "support/cheminessai.h"
#include "datafolder.h"
#include "platform/drivemap.h"
#include "start/veriffichiers.h"
#include "support/comptesgroupe.h"
#include "support/machineneeds.h"
#include "ui/dialogs.h"
#include <QDir>
#include <QDirIterator>
#include <unistd.h>
#include <gtest/gtest.h>

namespace {

using comptesgroupe::Compte;
using comptesgroupe::Etat;
using comptesgroupe::etat;

class DemarrageGroupe : public DossiersModeles {
protected:
    void SetUp() override
    {
        if (::geteuid() != 0)
            SKIP_WITHOUT("root, which the other user accounts need");
        DossiersModeles::SetUp();
        if (!pret())
            return;
        QDir(root_.native(Donnees)).removeRecursively();
    }
    // The start's check of the data folder under that account; what it said.
    QStringList demarre(uid_t compte, mode_t umask)
    {
        Compte c(compte, umask);
        EXPECT_TRUE(c.actif());
        ui::ScopedScriptedDialogs d;
        d->setUnexpectedHandler([](const QString&) {});
        d->answer(ui::vbYes); // the data files made from the templates
        d->answer(ui::vbOK);
        EtatApplication() = u("N");
        NombreJours = 7;
        VerificationFichiers v;
        v.execute({[] { return false; }, [] {}, {}, {}, {}});
        return d->transcript();
    }
};

TEST_F(DemarrageGroupe, TheFirstStartByOneAccountThenAStartByTheOther)
{
    if (!pret())
        return;
    for (const mode_t droits : {mode_t(02770), mode_t(0770)}) {
        SCOPED_TRACE("program folder " + QString::number(droits, 8).toStdString());
        QDir(root_.native(Donnees)).removeRecursively();
        ASSERT_TRUE(comptesgroupe::partage(root_.path(), root_.native(Programme), droits));
        for (const QString& f : QDir(root_.native(Programme)).entryList(QDir::Files))
            ::chmod(QFile::encodeName(root_.native(Programme) + u'/' + f).constData(), 0644);
        {
            // The start makes the data folder it does not find.
            Compte a(comptesgroupe::A, 077);
            ASSERT_TRUE(a.actif());
            plat::DriveMap::instance().mkPath(CheminEssai(Donnees));
        }
        const QStringList premier = demarre(comptesgroupe::A, 077);
        ASSERT_FALSE(premier.isEmpty());
        EXPECT_TRUE(premier.first().contains(u("On peut les créer"))) << qPrintable(premier.first());
        for (const uid_t compte : {comptesgroupe::B, comptesgroupe::A}) {
            const QStringList dit = demarre(compte, 022);
            for (const QString& l : dit)
                EXPECT_FALSE(l.contains(u("illisible")) || l.contains(u("Erreur n°")) || l.contains(u("accessible")))
                    << qPrintable(l);
        }
        EXPECT_EQ(etat(root_.native(Donnees)), (Etat{droits, comptesgroupe::Ecole}));
        QDirIterator it(root_.native(Donnees), QDir::Files | QDir::Dirs | QDir::Hidden | QDir::NoDotAndDotDot,
                        QDirIterator::Subdirectories);
        int fichiers = 0;
        while (it.hasNext()) {
            const QString f = it.next();
            // The lock files are every account's whatever their group.
            if (QFileInfo(f).fileName().startsWith(u'.'))
                EXPECT_EQ(etat(f).mode, mode_t(0666)) << qPrintable(f);
            else
                EXPECT_EQ(etat(f), (Etat{QFileInfo(f).isDir() ? droits : mode_t(0660), comptesgroupe::Ecole}))
                    << qPrintable(f);
            ++fichiers;
        }
        EXPECT_GE(fichiers, 7);
    }
}

} // namespace
