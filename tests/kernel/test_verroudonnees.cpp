// The data folder's lock where its file cannot serve because something else holds its name: the
// folder's own locks hold it, another program with the folder open is seen, and what holds the
// name is said once, with what to do; on a folder that takes no lock of its own, the program
// refuses to open the folder, naming it.
#include "kernel/globals.h"
#include "kernel/verroudonnees.h"
#include "platform/drivemap.h"
#include "platform/folderlock.h"
#include "support/autreprogramme.h"
#include "support/interruption.h"
#include "support/testroot.h"
#include "ui/dialogs.h"
#include <QDir>
#include <QFile>
#include <cerrno>
#include <sys/stat.h>
#include <unistd.h>
#include <gtest/gtest.h>

namespace {

ENTREE_ENFANT(Tient)
{
    autreprogramme::enfant();
}

TEST(VerrouDonnees, AnythingButAFileAtTheLockFilesNameIsNamed)
{
    TestRoot root;
    const struct {
        bool dossierSansVerrou; // the folder takes no lock of its own
        bool lien;              // a link at the name, else a folder
        AccesDossier acces;
        const char* dit;
    } cas[] = {
        {false, false, AccesDossier::Exclusif, "), il y a un dossier. Perlinor ne s'en sert pas et tient le dossier"},
        {false, true, AccesDossier::Exclusif, "), il y a un lien symbolique. Perlinor ne s'en sert pas"},
        {true, false, AccesDossier::Refuse, "), il y a un dossier, et le dossier des données ne permet pas d'en poser "
                                            "un autre : Perlinor ne peut pas savoir"},
        {true, true, AccesDossier::Refuse, "), il y a un lien symbolique, et le dossier des données ne permet pas"},
    };
    int n = 0;
    for (const auto& c : cas) {
        SCOPED_TRACE(c.dit);
        const QString dossier = QStringLiteral("C:\\Perlinor\\datas%1\\").arg(++n);
        QDir().mkpath(root.native(dossier));
        const QByteArray nom = QFile::encodeName(root.native(dossier) + u'/' + plat::FolderLock::fileName());
        ASSERT_EQ(c.lien ? ::symlink("/nulle/part", nom.constData()) : ::mkdir(nom.constData(), 0700), 0);
        DossierDonnees = dossier;
        plat::FolderLock::simulateFolderRefusal(c.dossierSansVerrou ? EOPNOTSUPP : 0);
        ui::ScopedScriptedDialogs d;
        d->answer(ui::vbOK);
        EXPECT_EQ(EntreeDossierDonnees(), c.acces);
        QuitteDossierDonnees();
        if (c.acces != AccesDossier::Refuse) {
            // Said once a session; and a program that has the folder open keeps a start from
            // taking it whole (which would reset the attendance under it).
            autreprogramme::Programme autre(root.path(), dossier, plat::FolderLock::Mode::Shared);
            ASSERT_TRUE(autre.tient());
            EXPECT_EQ(EntreeDossierDonnees(), AccesDossier::Partage);
            QuitteDossierDonnees();
        }
        plat::FolderLock::simulateFolderRefusal(0);
        ASSERT_EQ(d->transcript().size(), 1) << qPrintable(d->transcript().join(u'\n'));
        const QString dit = d->transcript().value(0);
        EXPECT_TRUE(dit.contains(QStringLiteral("À la place du fichier ") + dossier + plat::FolderLock::fileName()
                                 + QStringLiteral(" (le verrou des programmes de l'école sur ce dossier")))
            << qPrintable(dit);
        EXPECT_TRUE(dit.contains(QString::fromUtf8(c.dit))) << qPrintable(dit);
        EXPECT_TRUE(dit.contains(QStringLiteral("supprimez "))) << qPrintable(dit);
        // Left as it was.
        struct ::stat st {};
        ASSERT_EQ(::lstat(nom.constData(), &st), 0);
        EXPECT_EQ(st.st_mode & 07777, c.lien ? mode_t(0777) : mode_t(0700));
    }
}

// The data folder found once: asked again, the drive map is not, until another folder is chosen,
// another root is set or the folder no longer stands where it was found; a file in it is found
// with the spelling the drive map finds, whether it is there, made since in another letter case,
// or missing.
TEST(VerrouDonnees, TheDataFolderIsFoundOnceAndAgainWhenItChanges)
{
    auto& carte = plat::DriveMap::instance();
    TestRoot root;
    QDir().mkpath(root.native(QStringLiteral("C:\\Ecole\\Datas")));
    QDir().mkpath(root.native(QStringLiteral("C:\\Autre")));
    DossierDonnees = QStringLiteral("C:\\ECOLE\\DATAS\\");
    EXPECT_EQ(DossierDonneesResolu().native(), root.path() + QStringLiteral("/C/Ecole/Datas"));
    quint64 avant = carte.resolutions();
    const plat::ResolvedFolder dossier = DossierDonneesResolu();
    EXPECT_EQ(carte.resolutions(), avant);
    EXPECT_EQ(dossier.windows(), DossierDonnees);

    // Each file as the drive map finds it, before and after it is made in another letter case.
    for (const char* nom : {"ELEVES2.PRS", "comptes.fin"}) {
        const QString n = QString::fromLatin1(nom);
        EXPECT_EQ(dossier.file(n).native(), carte.resolve(DossierDonnees + n));
        root.writeFile(QStringLiteral("C:\\Ecole\\Datas\\") + n.toLower(), "x");
        EXPECT_EQ(dossier.file(n).native(), carte.resolve(DossierDonnees + n));
        EXPECT_EQ(dossier.file(n).windows(), DossierDonnees + n);
    }

    // Another folder chosen.
    DossierDonnees = QStringLiteral("C:\\autre\\");
    EXPECT_EQ(DossierDonneesResolu().native(), root.path() + QStringLiteral("/C/Autre"));
    // A folder still to be made is found again once it is made, in its spelling on disk.
    DossierDonnees = QStringLiteral("C:\\NOUVEAU\\");
    EXPECT_EQ(DossierDonneesResolu().native(), root.path() + QStringLiteral("/C/NOUVEAU"));
    QDir().mkpath(root.native(QStringLiteral("C:\\Nouveau")));
    EXPECT_EQ(DossierDonneesResolu().native(), root.path() + QStringLiteral("/C/Nouveau"));
    avant = carte.resolutions();
    DossierDonneesResolu();
    EXPECT_EQ(carte.resolutions(), avant);

    // The same Windows path under another root is another folder.
    {
        TestRoot autre;
        QDir().mkpath(autre.native(QStringLiteral("C:\\nouveau")));
        EXPECT_EQ(DossierDonneesResolu().native(), autre.path() + QStringLiteral("/C/nouveau"));
    }
}

} // namespace
