// A backup folder made by one account of the school, in a data folder shared among the staff's
// accounts through a group (with or without the set-group-ID bit): another account of the group
// restores from it and backs up into it again; a backup file closed to an account is named with
// its owner, never said damaged.
#include "kernel/globals.h"
#include "support/cheminessai.h"
#include "maintenance/restauration.h"
#include "maintenance/sauvegarde.h"
#include "platform/error.h"
#include "platform/files.h"
#include "platform/textfile.h"
#include "support/comptesgroupe.h"
#include "support/machineneeds.h"
#include "support/testroot.h"
#include "ui/dialogs.h"
#include <QDir>
#include <QFile>
#include <sys/stat.h>
#include <unistd.h>
#include <gtest/gtest.h>

namespace {

using comptesgroupe::Compte;
using comptesgroupe::Etat;
using comptesgroupe::etat;

// PERLIN32.INI is the odd one: partage() writes only the other three into the data folder, yet the
// first test expects all four there after a restore.
const QStringList Fichiers = {QStringLiteral("dates.mdb"), QStringLiteral("eleves2000.mdb"),
                              QStringLiteral("LISTENS2.INI"), QStringLiteral("PERLIN32.INI")};

// A test calls partage() first, since it sets the folders that sauvegarde() and restaure() read,
// then keeps a Compte alive around the calls which that account is to make.
class SauvegardeGroupe : public ::testing::Test {
protected:
    void SetUp() override
    {
        if (::geteuid() != 0)
            SKIP_WITHOUT("root, which the other user accounts need");
        root_.writeFile(QStringLiteral("C:\\KTREP\\PERLIN32.INI"), QByteArray(128 * 4, 'k'));
        ::chmod(QFile::encodeName(root_.native(QStringLiteral("C:\\KTREP\\PERLIN32.INI"))).constData(), 0644);
    }
    // A data folder shared with these rights, its files written by account A.
    void partage(mode_t droits)
    {
        donnees_ = QStringLiteral("C:\\Perlinor\\datas%1\\").arg(droits, 0, 8);
        svg_ = donnees_ + QStringLiteral("SVG1\\");
        // Sauvegarde() and RestaureFichiers() are given no data folder as argument, so this global
        // has to be set before either runs.
        DossierDonnees = donnees_;
        QDir().mkpath(root_.native(donnees_));
        ASSERT_TRUE(comptesgroupe::partage(root_.path(), root_.native(donnees_), droits));
        ::chmod(QFile::encodeName(root_.native(QStringLiteral("C:\\KTREP"))).constData(), 0755);
        // Declared after the folder is shared and alive to the end of the function, so that the
        // loop below writes under it.
        Compte a(comptesgroupe::A, 077);
        ASSERT_TRUE(a.actif());
        for (const QString& nom : {QStringLiteral("eleves2000.mdb"), QStringLiteral("LISTENS2.INI"),
                                   QStringLiteral("dates.mdb")})
            plat::writeFileAtomically(CheminEssai(donnees_ + nom), nom.toLatin1());
    }
    // `boites` is the number of boxes to answer with OK: 2 when the backup folder has still to be
    // made, 1 once it exists.
    IssueSauvegarde sauvegarde(int boites)
    {
        d_->clear();
        d_->input(svg_.chopped(1));
        for (int i = 0; i < boites; ++i)
            d_->answer(ui::vbOK);
        int type = 2;
        const IssueSauvegarde r = Sauvegarde(type);
        // EXPECT and not ASSERT, here and in restaure(): GoogleTest's fatal assertions return
        // void, so they can't be used in a function that returns a value.
        EXPECT_TRUE(d_->errors().isEmpty()) << qPrintable(d_->errors().join(u'\n'));
        return r;
    }
    // A restore of everything from the backup; its last box.
    QString restaure()
    {
        d_->clear();
        d_->input(svg_);
        d_->input(QStringLiteral("1"));
        d_->answer(ui::vbOK);
        RestaureFichiers();
        EXPECT_TRUE(d_->errors().isEmpty()) << qPrintable(d_->errors().join(u'\n'));
        // last() must not be called on an empty list; an empty string fails the caller's
        // comparison instead.
        return d_->transcript().isEmpty() ? QString() : d_->transcript().last();
    }

    TestRoot root_;
    ui::ScopedScriptedDialogs d_;
    // Both paths keep their final backslash, so a file name can be appended directly; sauvegarde()
    // cuts it off for its input box.
    QString donnees_;
    QString svg_;
};

// Compared whole with the last box, so one more word in it, such as a file left out, fails the
// test.
const QString Restauree = QStringLiteral("MSGBOX PERLINOR | Restauration terminée. -> ok");

TEST_F(SauvegardeGroupe, ABackupMadeByOneAccountIsRestoredAndBackedUpIntoByTheOther)
{
    // On Linux the set-group-ID bit gives new files the folder's group; without it they take the
    // group of the process, so the 0770 pass shows that the result doesn't hang on the bit.
    for (const mode_t droits : {mode_t(02770), mode_t(0770)}) {
        SCOPED_TRACE("data folder " + QString::number(droits, 8).toStdString());
        partage(droits);
        {
            Compte a(comptesgroupe::A, 077);
            ASSERT_TRUE(a.actif());
            EXPECT_EQ(sauvegarde(2), IssueSauvegarde::Faite);
        }
        EXPECT_EQ(etat(root_.native(svg_)), (Etat{droits, comptesgroupe::Ecole}));
        for (const QString& nom : Fichiers)
            EXPECT_EQ(etat(root_.native(svg_ + nom)), (Etat{0660, comptesgroupe::Ecole})) << qPrintable(nom);
        {
            Compte b(comptesgroupe::B, 077);
            ASSERT_TRUE(b.actif());
            EXPECT_EQ(restaure(), Restauree);
            // New content, written by B, tells the second backup from the first, where this file
            // held its own name.
            plat::writeFileAtomically(CheminEssai(donnees_ + QStringLiteral("LISTENS2.INI")), "enseignants de B");
            EXPECT_EQ(sauvegarde(1), IssueSauvegarde::Faite);
            // One folder typed and one closing box make 2 entries: B is asked nothing more about
            // replacing A's files.
            EXPECT_EQ(d_->transcript().size(), 2) << qPrintable(d_->transcript().join(u'\n'));
        }
        EXPECT_EQ(root_.readFile(svg_ + QStringLiteral("LISTENS2.INI")), "enseignants de B");
        for (const QString& nom : Fichiers) {
            EXPECT_EQ(etat(root_.native(svg_ + nom)), (Etat{0660, comptesgroupe::Ecole})) << qPrintable(nom);
            EXPECT_EQ(etat(root_.native(donnees_ + nom)), (Etat{0660, comptesgroupe::Ecole})) << qPrintable(nom);
        }
        // And A again, over what B wrote.
        Compte a(comptesgroupe::A, 022);
        // This Compte lasts to the end of the pass, so it is gone before the next partage() makes
        // its own.
        ASSERT_TRUE(a.actif());
        EXPECT_EQ(restaure(), Restauree);
        EXPECT_EQ(root_.readFile(donnees_ + QStringLiteral("LISTENS2.INI")), "enseignants de B");
    }
}

TEST_F(SauvegardeGroupe, ABackupFileClosedToThisAccountIsNamedWithItsOwner)
{
    partage(02770);
    {
        Compte a(comptesgroupe::A, 077);
        ASSERT_TRUE(a.actif());
        EXPECT_EQ(sauvegarde(2), IssueSauvegarde::Faite);
    }
    const QString ferme = svg_ + QStringLiteral("LISTENS2.INI");
    // A made this file and chmod leaves the owner unchanged, so 0600 shuts out B, who had access
    // through the group.
    ASSERT_EQ(::chmod(QFile::encodeName(root_.native(ferme)).constData(), 0600), 0);
    Compte b(comptesgroupe::B, 077);
    ASSERT_TRUE(b.actif());
    const QString texte = restaure();
    EXPECT_TRUE(texte.contains(QStringLiteral("Le fichier ") + ferme
                               + QStringLiteral(" n'est pas accessible à ce compte (propriétaire : ")
                               + plat::ownerOf(root_.native(ferme)) + u')'))
        << qPrintable(texte);
    EXPECT_FALSE(texte.contains(QStringLiteral("endommagé"))) << qPrintable(texte);
}

} // namespace
