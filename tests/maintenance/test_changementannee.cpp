// The file steps of the change of school year, and what is left when they cannot be done.
#include "support/cheminessai.h"
#include "kernel/configuration.h"
#include "kernel/globals.h"
#include "kernel/verroudonnees.h"
#include "maintenance/changementannee.h"
#include "platform/files.h"
#include "support/testroot.h"
#include "ui/dialogs.h"
#include <QDir>
#include <gtest/gtest.h>

namespace {

const QString Donnees = QStringLiteral("C:\\Perlinor\\datas\\");
const QString Programme = QStringLiteral("C:\\Perlinor\\");
const QString Config = QStringLiteral("C:\\KTREP\\PERLIN32.INI");
const QString Svg = QStringLiteral("C:\\Perlinor\\datas\\SVG1\\");

class ChangementAnnee : public ::testing::Test {
protected:
    void SetUp() override
    {
        DossierDonnees = Donnees;
        DossierProgramme = Programme;
        DossierConfig = QStringLiteral("C:\\KTREP");
        AnneeScolaire = 2027;
        config_ = QByteArray(128 * 3, 'k') + FicheConfig{QStringLiteral(" 2027")}.write()
            + FicheConfig{QStringLiteral("OUI")}.write();
        root_.writeFile(Config, config_);
        root_.writeFile(Programme + QStringLiteral("DATES.M~B"), "modele vide");
        root_.writeFile(Donnees + QStringLiteral("dates.mdb"), "dates de l'annee");
        root_.writeFile(Donnees + QStringLiteral("ELEVES2.PRS"), "presences");
        root_.writeFile(Donnees + QStringLiteral("Nombre.jrs"), QByteArray::fromHex("0000204300000000"));
    }
    // The change of year, under the folder's whole lock as the program takes it.
    bool change() const
    {
        const OperationDossier operation(QStringLiteral("Changement d'année scolaire"),
                                         QStringLiteral("changement d'année scolaire"),
                                         OperationDossier::Duree::JusquAuPassage);
        return ChangementAnneeFichiers(operation, conseil_, Svg);
    }
    QStringList donnees() const
    {
        return QDir(root_.native(Donnees)).entryList(QDir::Files, QDir::Name);
    }
    // Nothing of the data folder nor of the year has changed.
    void rienNaChange(bool config = true) const
    {
        EXPECT_EQ(AnneeScolaire, 2027);
        if (config) {
            EXPECT_EQ(root_.readFile(Config), config_);
        }
        EXPECT_EQ(donnees(), QStringList({"ELEVES2.PRS", "Nombre.jrs", "dates.mdb"}));
        EXPECT_EQ(root_.readFile(Donnees + QStringLiteral("dates.mdb")), "dates de l'annee");
        EXPECT_EQ(root_.readFile(Donnees + QStringLiteral("Nombre.jrs")), QByteArray::fromHex("0000204300000000"));
    }

    TestRoot root_;
    ui::ScopedScriptedDialogs d_;
    QByteArray config_;
    int conseils_ = 0;
    std::function<void()> conseil_ = [this] { ++conseils_; };
};

TEST_F(ChangementAnnee, YearMovesOnWithEmptyDatesAndNoAttendance)
{
    EXPECT_TRUE(change());
    EXPECT_EQ(conseils_, 1);
    EXPECT_EQ(AnneeScolaire, 2028);
    QByteArray attendu = config_;
    attendu.replace(3 * 128, 128, QByteArray(" 2028") + QByteArray(123, ' '));
    EXPECT_EQ(root_.readFile(Config), attendu);
    // The dates database replaced under its name, the change marked in progress.
    EXPECT_EQ(donnees(), QStringList({"Dates.mdb", "Nombre.jrs", "~ANNEE.ENC"}));
    EXPECT_EQ(root_.readFile(Donnees + QStringLiteral("dates.mdb")), "modele vide");
    const auto marque = LitMarqueChangement();
    ASSERT_TRUE(marque);
    EXPECT_EQ(marque->sauvegarde, Svg);
    EXPECT_EQ(marque->annee, 2027);
    EXPECT_TRUE(ChangementDeCetteSession());
    EXPECT_EQ(root_.readFile(Donnees + QStringLiteral("Nombre.jrs")), QByteArray(4, '\0'));
    EXPECT_TRUE(d_->transcript().isEmpty());

    // A second change, from a folder without attendance file nor day counter.
    plat::kill(CheminEssai(Donnees + QStringLiteral("Nombre.jrs")));
    EXPECT_TRUE(change());
    EXPECT_EQ(AnneeScolaire, 2029);
    EXPECT_EQ(root_.readFile(Config).mid(3 * 128, 6), " 2029 ");
    EXPECT_EQ(root_.readFile(Donnees + QStringLiteral("Nombre.jrs")), QByteArray(4, '\0'));
}

TEST_F(ChangementAnnee, MissingTemplateChangesNothing)
{
    plat::kill(CheminEssai(Programme + QStringLiteral("DATES.M~B")));
    d_->answer(ui::vbOK);
    EXPECT_FALSE(change());
    EXPECT_EQ(conseils_, 0);
    rienNaChange();
    EXPECT_EQ(d_->transcript(),
              QStringList({"MSGBOX Changement d'année scolaire | Erreur n° 53 (Fichier introuvable) "
                           "C:\\Perlinor\\Dates.m~b -> ok"}));
}

TEST_F(ChangementAnnee, ConfigurationThatCannotBeWrittenChangesNothing)
{
    // A folder in the place of the file: it cannot be opened for records.
    plat::kill(CheminEssai(Config));
    QDir().mkpath(root_.native(Config));
    d_->answer(ui::vbOK);
    EXPECT_FALSE(change());
    EXPECT_EQ(conseils_, 0);
    rienNaChange(false);
    ASSERT_EQ(d_->transcript().size(), 1);
    EXPECT_TRUE(d_->transcript()[0].endsWith(QStringLiteral(" C:\\KTREP\\PERLIN32.INI -> ok")))
        << qPrintable(d_->transcript()[0]);
}

} // namespace
