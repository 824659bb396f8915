// The jobs of the tools' form that go through every pupil (the statistics, the certificates,
// the electors' lists, the parents' association lists) look their files up a fixed number of
// times, however many pupils there are. Every file the program opens, tests or lists is found
// through the drive map, whose count of look-ups is compared for a few pupils and for many.
#include "db/database.h"
#include "support/baseessai.h"
#include "support/cheminessai.h"
#include "db/schema/schema.h"
#include "kernel/globals.h"
#include "platform/drivemap.h"
#include "platform/recordfile.h"
#include "settings/ficheclasse.h"
#include "settings/ficheenseignant.h"
#include "settings/fichelibelle.h"
#include "support/testroot.h"
#include "tools/formulaires.h"
#include "tools/outils.h"
#include "ui/dialogs.h"
#include "ui/forms.h"
#include "ui/uitest.h"
#include <QCheckBox>
#include <QDir>
#include <QListWidget>
#include <QRadioButton>
#include <gtest/gtest.h>
#include <functional>
#include <map>

namespace {

const QString Donnees = QStringLiteral("C:\\Perlinor\\datas\\");

QString u(const char* s)
{
    return QString::fromUtf8(s);
}

// One school's settings files and pupils' database under a temporary root. ajoute grows the roll
// and compte runs the jobs and gives the look-ups of each, so two calls of compte with an ajoute
// between them show what more pupils cost.
class AccesFichiersOutils : public ::testing::Test {
protected:
    void SetUp() override
    {
        ensureApp();
        DossierDonnees = Donnees;
        DossierProgramme = QStringLiteral("C:\\Perlinor\\");
        AnneeScolaire = 2027;
        QDir().mkpath(root_.native(Donnees));
        BaseEssai(QStringLiteral("C:\\Perlinor\\Stats.m~b"), db::schema::database(QStringLiteral("stats")))
            ->close();
        plat::RecordFile libelles(CheminEssai(Donnees + QStringLiteral("parascol.ini")), FicheLibelle::Length);
        // Records are numbered from 1; the first twelve hold numbered labels, the thirteenth a
        // value of another form.
        for (int n = 1; n <= 12; ++n)
            libelles.write(n, FicheLibelle{QStringLiteral("Libellé %1").arg(n)}.write());
        libelles.write(13, FicheLibelle{QStringLiteral("2 079 0001 Z")}.write());
        libelles.close();
        plat::RecordFile enseignants(CheminEssai(Donnees + QStringLiteral("listens2.ini")), FicheEnseignant::Length);
        // Name and class match what ajoute writes for its pupils: Anne ROUX of CP-A is "ROUX Anne"
        // in their Enseignant column, surname first.
        enseignants.write(1, FicheEnseignant{u("Anne"), u("ROUX"), u("CP-A"), u("0000100000")}.write());
        enseignants.write(2, FicheEnseignant{u("Paul"), u("MARTIN"), u("CM2"), u("0000000010")}.write());
        enseignants.close();
        plat::RecordFile classes(CheminEssai(Donnees + QStringLiteral("classe.ini")), FicheClasse::Length);
        classes.write(1, FicheClasse{u("CP-A")}.write());
        classes.write(2, FicheClasse{u("CM2")}.write());
        classes.close();
        BaseEssai(Donnees + QStringLiteral("eleves2000.mdb"), db::schema::database(QStringLiteral("eleves2000")))
            ->close();
        // The test loads outils by name, which needs the forms registered first.
        EnregistreFormulairesOutils();
    }
    // Runs before the fixture's members are destroyed, so the forms go while the temporary root
    // and the scripted boxes still exist.
    void TearDown() override { ui::Forms::clear(); }

    // Pupils on the roll whose address may be given, on the roll whose address may not, and
    // struck off, in turn; every one's parent votes.
    void ajoute(int nombre)
    {
        auto base = db::Database::open(Donnees + QStringLiteral("eleves2000.mdb"));
        base->BeginTrans();
        // eleves_ carries on from one call to the next, so names stay distinct and the cycle of
        // three is not restarted: ajoute(3) writes NOM0000 to NOM0002, a later ajoute(60) NOM0003
        // to NOM0062.
        for (int i = 0; i < nombre; ++i, ++eleves_) {
            // Remainders 0, 1 and 2 give selections 0, 10 and 2; the last is the struck-off pupil,
            // counted in radies_ for the dates compte must supply.
            const int selection = eleves_ % 3 == 0 ? 0 : eleves_ % 3 == 1 ? 10 : 2;
            radies_ += selection == 2 ? 1 : 0;
            base->execute(u("INSERT INTO eleves (Nom, Prénom, Sexe, Sélection, Enseignant, cours, Classe, Naissance, "
                            "Nationalité, Nom_Responsable, rue, Code_Postal, Ville, électeur, Cantine) "
                            "VALUES (?, 'Léa', 'F', ?, ?, ?, 'CP', #3/12/2019#, 'Française', 'M. et Mme', "
                            "'rue des Écoles', '79000', 'NIORT', True, True)"),
                          {QStringLiteral("NOM%1").arg(eleves_, 4, 10, QLatin1Char('0')), selection,
                           eleves_ % 2 ? u("ROUX Anne") : u("MARTIN Paul"), eleves_ % 2 ? u("CP-A") : u("CM2")});
        }
        base->CommitTrans();
        base->close();
    }

    // The look-ups of each job, the form's boxes answered.
    std::map<std::string, quint64> compte()
    {
        // The jobs share one form and one database, and the last one moves pupils between the
        // parents' lists, so their order counts.
        const std::pair<const char*, std::function<void()>> travaux[] = {
            {"statistics", [&] { f->EditeStatistiques(); }},
            {"school certificates",
             [&] {
                 f->BCertificat_Click();
                 f->Listeleves->selectAll();
                 f->OKSelEleves_Click();
             }},
            {"leaving certificates",
             [&] {
                 f->BRadiation_Click();
                 f->Listeleves->selectAll();
                 // One date per struck-off pupil, queued before the click that asks for them: 1
                 // with three pupils, 21 with sixty-three.
                 for (int i = 0; i < radies_; ++i)
                     boites_->input(QStringLiteral("01/07/2026"));
                 f->OKSelEleves_Click();
             }},
            {"electors by class", [&] { electeurs(f->Option2); }},
            {"electors by name", [&] { electeurs(f->Option1); }},
            {"parents' list",
             [&] {
                 f->BAPE_Click();
                 f->Adroui_Click();
                 f->impape_Click();
             }},
            {"parents' choice moved",
             [&] {
                 f->Adrnon_Click();
                 f->Listeleves->selectAll();
                 f->OKSelEleves_Click();
                 f->AnnuleEl_Click();
             }},
        };
        std::map<std::string, quint64> n;
        for (const auto& [nom, travail] : travaux) {
            // The counter is not reset between jobs, so a job's share is the difference around it.
            const quint64 avant = plat::DriveMap::instance().resolutions();
            travail();
            n[nom] = plat::DriveMap::instance().resolutions() - avant;
        }
        EXPECT_TRUE(boites_->errors().isEmpty()) << boites_->errors().join(u("\n")).toStdString();
        boites_->clear();
        return n;
    }
    // Makes the electors' list in the order of the button given, with the three address boxes
    // ticked; the OK answer is queued before the click that needs it.
    void electeurs(QRadioButton* ordre)
    {
        f->EnteteElecteurs();
        ordre->setChecked(true);
        f->Option4->setChecked(true);
        for (QCheckBox* c : {f->P_Adresse, f->P_Lieux, f->P_Ville})
            c->setChecked(true);
        boites_->answer(ui::vbOK);
        f->OKElect_Click();
        f->QuitteStat_Click();
    }

    TestRoot root_;
    ui::ScopedScriptedDialogs boites_;
    outils* f = nullptr;
    int eleves_ = 0;
    int radies_ = 0;
};

TEST_F(AccesFichiersOutils, NoJobLooksUpFilesPupilByPupil)
{
    ajoute(3);
    f = ui::Forms::load<outils>(QStringLiteral("outils"));
    ASSERT_TRUE(f);
    compte(); // the files every job makes are there from now on
    const std::map<std::string, quint64> peu = compte();
    // Sixty-three pupils in all, against three in the first measure.
    ajoute(60);
    const std::map<std::string, quint64> beaucoup = compte();
    // Compared job by job: one look-up for each pupil added would raise a job's count by 60.
    EXPECT_EQ(peu, beaucoup);
    // Pupils 0 to 62 fall 21 to each remainder, so 42 stay on the roll; the bound is a minimum,
    // which leaves room for lines that are not electors.
    EXPECT_GE(f->ListStat->count(), 42); // the last list: 42 electors, the struck-off left out
}

} // namespace
