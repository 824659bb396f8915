// The field chooser on small files: the free fields' captions, the file a missing choice is
// created with, the saved flags and their count.
#include "kernel/globals.h"
#include "settings/paramt.h"
#include "support/errorof.h"
#include "support/testroot.h"
#include "ui/dialogs.h"
#include "ui/twips.h"
#include <QApplication>
#include <QCheckBox>
#include <QDir>
#include <QFileInfo>
#include <QFile>
#include <QRect>
#include <algorithm>
#include <gtest/gtest.h>
#include <optional>
#include <vector>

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

using Drapeaux = std::vector<std::pair<int, int>>;

QByteArray drapeaux(const Drapeaux& valeurs, int taille = 98)
{
    QByteArray b(taille, '\0');
    for (auto [i, v] : valeurs) {
        b[2 * i] = char(v & 0xff);
        b[2 * i + 1] = char((v >> 8) & 0xff);
    }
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
        + QByteArray(50, ' ') + QByteArray(50, '\0') + QByteArray(50, ' '); // the twelve labels
    ModeOuvertureChamps = 1;
    // An earlier version's ten labels (record 11 missing) and twelve: the same captions.
    for (const QByteArray& contenu : {parascol.left(10 * 50), parascol}) {
        SCOPED_TRACE(contenu.size() / 50);
        root_.writeFile(Donnees + QStringLiteral("parascol.ini"), contenu);
        form_->LitLibellesDivers();
        EXPECT_EQ(form_->Cases[champ::Divers1]->text(), QStringLiteral("Piscine") + QString(43, QLatin1Char(' ')));
        EXPECT_EQ(form_->Cases[champ::Divers2]->text(), QStringLiteral("Divers 2"));
        EXPECT_EQ(form_->Cases[champ::Divers3]->text(), QString(50, QLatin1Char(' ')));
        EXPECT_EQ(form_->Cases[champ::Divers4]->text(), QStringLiteral("Divers 4"));
    }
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

// The field-choice files under each program's field set, byte for byte: perlin2001 keeps 49
// flags (98 bytes), enrolpad the first 47 (94 bytes) and leaves the bytes past them alone.
TEST(FichiersChoix, UnderBothFieldSets)
{
    TestRoot root;
    QDir().mkpath(root.native(Donnees));
    DossierDonnees = Donnees;
    const QString f = Donnees + QStringLiteral("affiche.ini");
    const JeuDrapeaux complet = JeuDrapeaux::complet();
    const JeuDrapeaux preins = JeuDrapeaux::preinscriptions();
    struct Cas {
        const char* quoi;
        JeuDrapeaux jeu;
        std::optional<QByteArray> avant; // nullopt: no file
        Drapeaux lus;
        int ajout; // the flag set to 1 before the save
        QByteArray apres;
    };
    const std::vector<Cas> cas = {
        {"missing, enrolpad", preins, std::nullopt, {{1, 1}, {2, 1}}, 3, drapeaux({{1, 1}, {2, 1}, {3, 1}}, 94)},
        {"missing, perlin2001", complet, std::nullopt, {{1, 1}, {2, 1}}, 3, drapeaux({{1, 1}, {2, 1}, {3, 1}})},
        // The e-mail flags of perlin2001's file are neither read nor changed.
        {"98 bytes, enrolpad", preins, drapeaux({{0, 7}, {20, 1}, {46, 5}, {47, 1}, {48, 1}}),
         {{0, 7}, {20, 1}, {46, 5}}, 4, drapeaux({{0, 7}, {4, 1}, {20, 1}, {46, 5}, {47, 1}, {48, 1}})},
        {"94 bytes, perlin2001", complet, drapeaux({{20, 1}, {46, 5}}, 94), {{20, 1}, {46, 5}}, 47,
         drapeaux({{20, 1}, {46, 5}, {47, 1}})},
        // A short file reads as zeros past its end and is written to the field set's length.
        {"10 bytes, enrolpad", preins, drapeaux({{1, 1}}, 10), {{1, 1}}, 45, drapeaux({{1, 1}, {45, 1}}, 94)},
        {"10 bytes, perlin2001", complet, drapeaux({{1, 1}}, 10), {{1, 1}}, 48, drapeaux({{1, 1}, {48, 1}})},
    };
    for (const Cas& c : cas) {
        SCOPED_TRACE(c.quoi);
        QFile::remove(root.native(f));
        if (c.avant)
            root.writeFile(f, *c.avant);
        TableChamps t = ChargeTableChamps("affiche.ini", TableChamps::parDefaut(), c.jeu);
        TableChamps attendu;
        for (auto [i, v] : c.lus)
            attendu[i] = qint16(v);
        EXPECT_EQ(t, attendu);
        t[c.ajout] = 1;
        EcritTableChamps(VerrouChamps(DossierDonnees), "affiche.ini", t, c.jeu);
        EXPECT_EQ(root.readFile(f), c.apres);
    }
    // Emptied: named by each, and left as it was.
    for (const JeuDrapeaux& jeu : {preins, complet}) {
        root.writeFile(f, QByteArray());
        EXPECT_TRUE(descriptionOf([&] { ChargeTableChamps("affiche.ini", TableChamps::parDefaut(), jeu); })
                        .startsWith(QStringLiteral("Le fichier ") + f + QStringLiteral(" est endommagé : ")));
        EXPECT_EQ(root.readFile(f), QByteArray());
    }
}

// Which display choice lets the list be built: a flag at 1 among those the program keeps, the
// count (flag 25) included; enrolpad never sees the e-mail flags.
TEST(FichiersChoix, ChoiceThatShowsAField)
{
    struct Cas {
        Drapeaux drapeaux;
        bool complet;
        bool preinscriptions;
    };
    const std::vector<Cas> cas = {
        {{}, false, false},
        {{{25, 1}}, true, true},
        {{{25, 2}}, false, false},
        {{{25, -1}}, false, false},
        {{{3, 2}, {4, -1}}, false, false},
        {{{45, 1}}, true, true},
        {{{47, 1}}, true, false},
        {{{48, 1}}, true, false},
        {{{0, 1}}, false, false},
        {{{46, 1}}, true, false}, // perlin2001 tests every flag up to its last e-mail
    };
    TestRoot root;
    const QString f = Donnees + QStringLiteral("affiche.ini");
    for (size_t i = 0; i < cas.size(); ++i) {
        SCOPED_TRACE(i);
        const Cas& c = cas[i];
        root.writeFile(f, drapeaux(c.drapeaux));
        EXPECT_EQ(ChoisitUnChamp(LitTableChamps(f), JeuDrapeaux::complet()), c.complet);
        EXPECT_EQ(ChoisitUnChamp(LitTableChamps(f, JeuDrapeaux::preinscriptions()), JeuDrapeaux::preinscriptions()),
                  c.preinscriptions);
    }
}

// One layout per field set: perlin2001's 46 boxes in rows, enrolpad's 44 at their own places.
TEST(Disposition, PerFieldSet)
{
    ensureApp();
    struct Cas {
        JeuDrapeaux jeu;
        int cases;
        QString nom;
        QRect place; // twips
    };
    const std::vector<Cas> cas = {
        {JeuDrapeaux::complet(), 46, QStringLiteral("A_nom"), {120, 570, 2535, 270}},
        {JeuDrapeaux::complet(), 46, QStringLiteral("A_mail_resp"), {5520, 300, 2535, 270}},
        {JeuDrapeaux::complet(), 46, QStringLiteral("A_valider"), {4560, 4920, 1815, 375}},
        {JeuDrapeaux::preinscriptions(), 44, QStringLiteral("A_nom"), {240, 480, 1212, 252}},
        {JeuDrapeaux::preinscriptions(), 44, QStringLiteral("A_Ter_Resp"), {3780, 720, 1455, 315}},
        {JeuDrapeaux::preinscriptions(), 44, QStringLiteral("A_Ageniv"), {5700, 1860, 1932, 252}},
        {JeuDrapeaux::preinscriptions(), 44, QStringLiteral("A_annuler"), {5280, 4740, 975, 375}},
        {JeuDrapeaux::preinscriptions(), 44, QStringLiteral("Label32"), {240, 4680, 4935, 495}},
    };
    for (const Cas& c : cas) {
        SCOPED_TRACE(c.nom.toStdString());
        Paramt p(c.jeu);
        EXPECT_EQ(std::count_if(p.Cases.begin(), p.Cases.end(), [](QCheckBox* b) { return b != nullptr; }), c.cases);
        EXPECT_EQ(p.Cases[champ::MailEleve] != nullptr, c.jeu.courriels());
        const QWidget* w = p.findChild<QWidget*>(c.nom);
        ASSERT_TRUE(w);
        EXPECT_EQ(w->geometry(), QRect(ui::twipsToPixels(c.place.x()), ui::twipsToPixels(c.place.y()),
                                       ui::twipsToPixels(c.place.width()), ui::twipsToPixels(c.place.height())));
    }
}

// enrolpad's chooser on perlin2001's files: blank free-field labels take the default caption,
// the e-mail flags stay in the file, and only flags 1 to 45 reach ChampsChoisis.
TEST_F(Choix, EnrolpadChooserOnSharedFiles)
{
    form_ = std::make_unique<Paramt>(JeuDrapeaux::preinscriptions());
    QByteArray parascol = QByteArray(7 * 50, ' ') + QByteArray(50, ' ') + QByteArray(50, '\0') + QByteArray("Piscine")
        + QByteArray(43, ' ') + QByteArray(50, ' ') + QByteArray(50, ' '); // record 11 blank, twelve labels
    root_.writeFile(Donnees + QStringLiteral("affiche.ini"), drapeaux({{20, 1}, {25, 9}, {47, 1}, {48, 1}}));
    ChampsChoisis.fill(0);
    ModeOuvertureChamps = 1;
    ModeSauvegardeChamps = 1;
    // An earlier version's eleven labels and twelve: the same captions.
    for (const QByteArray& contenu : {parascol.left(11 * 50), parascol}) {
        SCOPED_TRACE(contenu.size() / 50);
        root_.writeFile(Donnees + QStringLiteral("parascol.ini"), contenu);
        form_->LitLibellesDivers();
        EXPECT_EQ(form_->Cases[champ::Divers1]->text(), QStringLiteral("Divers 1"));
        EXPECT_EQ(form_->Cases[champ::Divers2]->text(), QStringLiteral("Divers 2"));
        EXPECT_EQ(form_->Cases[champ::Divers3]->text(), QStringLiteral("Piscine") + QString(43, QLatin1Char(' ')));
        EXPECT_EQ(form_->Cases[champ::Divers4]->text(), QStringLiteral("Divers 4"));
    }
    EXPECT_TRUE(form_->Cases[champ::Contrat]->isChecked());
    EXPECT_EQ(ChampsChoisis[20], 1);
    EXPECT_EQ(ChampsChoisis[25], 9);
    EXPECT_EQ(ChampsChoisis[47], 0);
    form_->Cases[champ::Nom]->setChecked(true);
    form_->SauveParametres();
    EXPECT_EQ(root_.readFile(Donnees + QStringLiteral("affiche.ini")),
              drapeaux({{1, 1}, {20, 1}, {25, 2}, {47, 1}, {48, 1}}));
}

// A save that cannot be written is said, and the file is left as it was.
TEST_F(Choix, EnrolpadSaveThatFailsIsReported)
{
    form_ = std::make_unique<Paramt>(JeuDrapeaux::preinscriptions());
    ModeOuvertureChamps = 1;
    ModeSauvegardeChamps = 1;
    form_->LitLibellesDivers();
    // The file turns into a folder of the same name before the save.
    QFile::remove(root_.native(Donnees + QStringLiteral("affiche.ini")));
    QDir().mkpath(root_.native(Donnees + QStringLiteral("affiche.ini")));
    ui::ScopedScriptedDialogs d;
    d->answer(ui::vbOK);
    form_->SauveParametres();
    ASSERT_EQ(d->transcript().size(), 1);
    EXPECT_TRUE(d->transcript()[0].startsWith(QStringLiteral("MSGBOX Perlinor | Erreur n°")))
        << qPrintable(d->transcript()[0]);
    EXPECT_TRUE(QFileInfo(root_.native(Donnees + QStringLiteral("affiche.ini"))).isDir());
}
