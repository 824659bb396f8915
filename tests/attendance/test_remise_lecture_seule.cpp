// The start's attendance reset on a data folder whose medium takes no writing (the test's own
// file system made read-only in the mount namespace of small_fs.sh): said as such, naming the
// days' copy, never a bare number; nothing changes.
#include "start/dossierpresences.h"
#include "start/bilanverification.h"
#include "start/remisepresences.h"
#include "support/dossierentier.h"
#include "support/interruption.h"
#include <cerrno>
#include <cstring>
#include <sys/mount.h>
#include <gtest/gtest.h>

namespace {

class SmallFilesystemRemise : public DossierSansPresences {};

TEST_F(SmallFilesystemRemise, TheResetOnAReadOnlyMediumSaysItAndChangesNothing)
{
    if (qEnvironmentVariableIsEmpty("PERLINOR_SMALL_FS"))
        GTEST_SKIP() << "no file system of its own here";
    if (!pret())
        return;
    const QMap<QString, QByteArray> avant = interruption::arbre(root_.path());
    const QByteArray dossier = QFile::encodeName(root_.native(Donnees));
    ASSERT_EQ(::mount(dossier.constData(), dossier.constData(), nullptr, MS_BIND, nullptr), 0) << strerror(errno);
    ASSERT_EQ(::mount(nullptr, dossier.constData(), nullptr, MS_BIND | MS_REMOUNT | MS_RDONLY, nullptr), 0)
        << strerror(errno);
    BilanVerification bilan;
    {
        const DossierEntier entier(Donnees);
        RemisePresences(bilan).execute(true);
    }
    ::umount2(dossier.constData(), MNT_DETACH);
    const QString& dit = bilan.message();
    EXPECT_TRUE(dit.startsWith(u("Les présences n'ont pas été remises à zéro : la copie de ") + Donnees
                               + u("DATES.MDB dans ") + Donnees + u("DATESVG.SVG a échoué : ")))
        << qPrintable(dit);
    EXPECT_TRUE(dit.contains(u("est sur un support qui n'accepte que la lecture"))) << qPrintable(dit);
    EXPECT_FALSE(dit.contains(u("Erreur n°"))) << qPrintable(dit);
    EXPECT_EQ(interruption::arbre(root_.path()), avant);
}

} // namespace
