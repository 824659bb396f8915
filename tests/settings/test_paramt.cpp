// The field chooser on small files: the free fields' captions, the file a missing choice is
// created with, the saved flags and their count.
#include "frame/globals.h"
#include "settings/paramt.h"
#include "support/testroot.h"
#include "ui/dialogs.h"
#include <QApplication>
#include <QCheckBox>
#include <QDir>
#include <QFileInfo>
#include <gtest/gtest.h>

namespace {

void ensureApp()
{
    if (!QApplication::instance()) {
        static int argc = 1;
        static char name[] = "test_settings";
        static char* argv[] = {name, nullptr};
        new QApplication(argc, argv);
    }
}

const QString Donnees = QStringLiteral("C:\\Perlinor\\datas\\");

QByteArray drapeaux(std::initializer_list<std::pair<int, int>> valeurs, int taille = 98)
{
    QByteArray b(taille, '\0');
    for (auto [i, v] : valeurs)
        b[2 * i] = char(v);
    return b;
}

class Choix : public ::testing::Test {
protected:
    void SetUp() override
    {
        ensureApp();
        QDir().mkpath(root_.native(Donnees));
        DossierDonnees = Donnees;
        form_ = std::make_unique<Paramt>();
    }
    TestRoot root_;
    std::unique_ptr<Paramt> form_;
};

} // namespace

TEST_F(Choix, CaptionsAndTheFileAMissingChoiceGets)
{
    QByteArray parascol = QByteArray(7 * 50, ' ') + QByteArray("Piscine") + QByteArray(43, ' ') + QByteArray(50, '\0')
        + QByteArray(50, ' ');
    root_.writeFile(Donnees + QStringLiteral("parascol.ini"), parascol);
    ModeOuvertureChamps = 1;
    form_->LitLibellesDivers();
    EXPECT_EQ(form_->Cases[champ::Divers1]->text(), QStringLiteral("Piscine") + QString(43, QLatin1Char(' ')));
    EXPECT_EQ(form_->Cases[champ::Divers2]->text(), QStringLiteral("Divers 2"));
    EXPECT_EQ(form_->Cases[champ::Divers3]->text(), QString(50, QLatin1Char(' ')));
    EXPECT_EQ(form_->Cases[champ::Divers4]->text(), QStringLiteral("Divers 4"));
    EXPECT_EQ(root_.readFile(Donnees + QStringLiteral("affiche.ini")), drapeaux({{1, 1}, {2, 1}}));
    EXPECT_TRUE(form_->Cases[champ::Nom]->isChecked());
    EXPECT_FALSE(form_->Cases[champ::Sexe]->isChecked());
    EXPECT_EQ(ChampsChoisis[2], 1);
}

TEST_F(Choix, SavedFlagsAndTheirCount)
{
    // Flags 0 and 46 written back as read; an enrolpad file of 94 bytes saved with 98.
    root_.writeFile(Donnees + QStringLiteral("export.ini"), drapeaux({{0, 7}, {3, 1}, {46, 5}}, 94));
    ModeOuvertureChamps = 2;
    ModeSauvegardeChamps = 2;
    form_->LitLibellesDivers();
    EXPECT_TRUE(form_->Cases[champ::Sexe]->isChecked());
    EXPECT_FALSE(form_->Cases[champ::MailEleve]->isChecked());
    form_->Cases[champ::MailEleve]->setChecked(true);
    form_->Cases[champ::MailResponsable]->setChecked(true);
    form_->Cases[champ::Divers4]->setChecked(true);
    form_->SauveParametres();
    EXPECT_EQ(root_.readFile(Donnees + QStringLiteral("export.ini")),
              drapeaux({{0, 7}, {3, 1}, {25, 2}, {35, 1}, {46, 5}, {47, 1}, {48, 1}}));
    EXPECT_FALSE(QFileInfo::exists(root_.native(Donnees + QStringLiteral("affiche.ini"))));
    // Every box ticked: 44 fields counted.
    for (QCheckBox* c : form_->Cases) {
        if (c)
            c->setChecked(true);
    }
    form_->SauveParametres();
    EXPECT_EQ(root_.readFile(Donnees + QStringLiteral("export.ini")).at(50), char(44));
}
