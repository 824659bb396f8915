// The jobs of the pupils' file that walk every pupil (the survey's consistency passes, the
// promotion and the leavers' deletion of the change of year) look their files up a fixed number
// of times, however many pupils there are. Every file the program opens, tests or lists is found
// through the drive map, whose count of look-ups is compared for a few pupils and for many.
#include "db/database.h"
#include "kernel/globals.h"
#include "maintenance/coherence.h"
#include "maintenance/enseignants.h"
#include "maintenance/niveaux.h"
#include "maintenance/promotion.h"
#include "platform/drivemap.h"
#include "support/baseessai.h"
#include "support/testroot.h"
#include "ui/dialogs.h"
#include <QDir>
#include <gtest/gtest.h>
#include <functional>
#include <map>
#include <numeric>

namespace {

const QString Donnees = QStringLiteral("C:\\Perlinor\\datas\\");

class AccesFichiersEleves : public ::testing::Test {
protected:
    void SetUp() override
    {
        DossierDonnees = Donnees;
        DossierProgramme = QStringLiteral("C:\\Perlinor\\");
        QDir().mkpath(root_.native(Donnees));
        QByteArray octets;
        for (const FicheEnseignant& f : {enseignant("DURAND", "Anne", "CP-A", {5}), enseignant("ROUX", "Paul", "CM2", {9})})
            octets += f.write();
        root_.writeFile(Donnees + QStringLiteral("listens2.ini"), octets);
        base_ = BaseEssai(Donnees + QStringLiteral("eleves2000.mdb"),
                                     db::schema::database(QStringLiteral("eleves2000")));
    }
    void TearDown() override
    {
        if (base_)
            base_->close();
    }
    // Pupils already consistent (nothing is asked), half of them with each teacher.
    void ajoute(int nombre)
    {
        presents_ += nombre;
        for (int i = 0; i < nombre; ++i, ++eleves_)
            base_->execute(QString::fromUtf8("INSERT INTO eleves (Nom, Prénom, Enseignant, cours, Classe, "
                                             "Nationalité, Ville, Code_Postal, Sélection) "
                                             "VALUES (?, 'Léa', ?, ?, ?, 'Française', 'NIORT', '79000', 0)"),
                           {QStringLiteral("NOM%1").arg(eleves_, 4, 10, QLatin1Char('0')),
                            eleves_ % 2 ? QStringLiteral("DURAND Anne") : QStringLiteral("ROUX Paul"),
                            eleves_ % 2 ? QStringLiteral("CP-A") : QStringLiteral("CM2"),
                            eleves_ % 2 ? QStringLiteral("CP") : QStringLiteral("CM2")});
    }

    // The look-ups of each job; the promotion, then the leavers' deletion, take every pupil.
    std::map<std::string, quint64> compte()
    {
        const auto tous = [] {
            const QStringList entrees = EntreesPromotion();
            QList<int> choisies(entrees.size());
            std::iota(choisies.begin(), choisies.end(), 0);
            return std::pair{entrees, choisies};
        };
        const std::pair<const char*, std::function<void()>> travaux[] = {
            {"nationalities", [] { CoherenceNationalite(); }},
            {"teachers", [] { CoherenceEnseignant(); }},
            {"class names", [] { CoherenceCours(); }},
            {"towns", [] { CoherenceVille(); }},
            {"teacher and level", [] { CoherenceEleves(); }},
            {"promotion",
             [&] {
                 const auto [entrees, choisies] = tous();
                 const QList<FicheEnseignant> ens = LitListeEnseignants();
                 EXPECT_EQ(ParcoursPromotion(entrees, choisies,
                                             [&](db::Recordset& rs) {
                                                 PromeutLigne(rs, QStringLiteral("ROUX Paul"), QStringLiteral("CM2"), ens, true);
                                                 return true;
                                             })
                               .size(),
                           presents_);
             }},
            {"leavers",
             [&] {
                 const auto [entrees, choisies] = tous();
                 EXPECT_EQ(ParcoursPromotion(entrees, choisies,
                                             [](db::Recordset& rs) {
                                                 rs.Delete();
                                                 return true;
                                             })
                               .size(),
                           presents_);
                 presents_ = 0;
             }},
        };
        std::map<std::string, quint64> n;
        for (const auto& [nom, travail] : travaux) {
            const quint64 avant = plat::DriveMap::instance().resolutions();
            travail();
            n[nom] = plat::DriveMap::instance().resolutions() - avant;
        }
        EXPECT_TRUE(boites_->errors().isEmpty()) << boites_->errors().join(QLatin1Char('\n')).toStdString();
        EXPECT_TRUE(boites_->transcript().isEmpty()) << boites_->transcript().join(QLatin1Char('\n')).toStdString();
        return n;
    }

    TestRoot root_;
    ui::ScopedScriptedDialogs boites_;
    std::shared_ptr<db::Database> base_;
    int eleves_ = 0;   // names given so far
    int presents_ = 0; // pupils in the table
};

TEST_F(AccesFichiersEleves, NoPassLooksUpFilesPupilByPupil)
{
    ajoute(3);
    const std::map<std::string, quint64> peu = compte();
    ajoute(40); // the pupils before have left
    EXPECT_EQ(compte(), peu);
}

} // namespace
