// The attendance jobs that go through every pupil's record (the entry's list and the store of a
// day, the state of a day, the reports of every kind, the rebuild of the attendance file from the
// pupils' table) look their files up a fixed number of times, however many pupils there are.
// Every file the program opens, tests or lists is found through the drive map, whose count of
// look-ups is compared for a few pupils and for many.
#include "support/baseessai.h"
#include "attendance/entry/majfichierpresences.h"
#include "attendance/entry/saisiejour.h"
#include "kernel/verroudonnees.h"
#include "platform/drivemap.h"
#include "rapportsfixture.h"
#include <functional>
#include <map>

namespace {

class AccesFichiersPresences : public Rapports {
protected:
    void SetUp() override
    {
        Rapports::SetUp();
        BaseEssai(Donnees + QStringLiteral("eleves2000.mdb"), db::schema::database(QStringLiteral("eleves2000")))
            ->close();
    }

    // Pupils in the table and their records in the attendance file, every one in class CP and
    // at the canteen.
    void ajoute(int nombre)
    {
        std::vector<FicheTest> liste;
        std::vector<QByteArray> noms;
        auto base = db::Database::open(Donnees + QStringLiteral("eleves2000.mdb"));
        base->BeginTrans();
        for (int i = 0; i < nombre; ++i, ++eleves_) {
            const QString nom = QStringLiteral("NOM%1").arg(eleves_, 4, 10, QLatin1Char('0'));
            base->execute(QString::fromUtf8("INSERT INTO eleves (Nom, Prénom, cours, Classe, Cantine, Sélection) "
                                            "VALUES (?, 'Léa', 'CP', 'CP', True, 1)"),
                          {nom});
            noms.push_back((nom + QStringLiteral(" Léa")).toUtf8());
        }
        base->CommitTrans();
        base->close();
        for (const QByteArray& n : noms)
            liste.push_back({n.constData(), "CP", {0, 1, 2, 1}});
        fiches(liste, 4);
    }

    // The look-ups of each job.
    std::map<std::string, quint64> compte()
    {
        const QString premier = QStringLiteral("NOM0000 Léa");
        std::vector<std::pair<std::string, std::function<void()>>> travaux = {
            {"entry list", [] { EXPECT_EQ(ListeSaisie(4).size(), 0 + eleves()); }},
            {"entry stored",
             [] {
                 EnregistreJourService(3, 2, std::vector<bool>(size_t(eleves()), true),
                                       [](const QString&, const QString&, const QString&) { return QStringLiteral("1"); });
             }},
            {"state of a day", [] { EXPECT_EQ(LignesEtatDuJour(2).size(), 0 + eleves()); }},
            {"attendance rebuilt", [] { MajFichierPresences(); }},
        };
        // Each report over every pupil: its kind, its service and the lines double-clicked.
        const struct {
            int genre;
            QStringList lignes;
        } rapports[] = {
            {10, {"10/12/2026"}},
            {20, {"10/12/2026", "CP"}},
            {30, {"08/12/2026", "10/12/2026"}},
            {40, {"08/12/2026", "10/12/2026", "CP"}},
            {50, {"08/12/2026", "10/12/2026", premier}},
        };
        for (int service : {3, 4})
            for (const auto& r : rapports)
                travaux.emplace_back("report " + std::to_string(r.genre) + " of service " + std::to_string(service),
                                     [this, r, service] {
                                         demarre(r.genre, service);
                                         for (const QString& l : r.lignes)
                                             choisit(l);
                                         EXPECT_FALSE(sortie().isEmpty());
                                     });
        std::map<std::string, quint64> n;
        for (const auto& [nom, travail] : travaux) {
            const quint64 avant = plat::DriveMap::instance().resolutions();
            travail();
            n[nom] = plat::DriveMap::instance().resolutions() - avant;
        }
        EXPECT_TRUE(boites->errors().isEmpty()) << boites->errors().join(QLatin1Char('\n')).toStdString();
        boites->clear();
        return n;
    }
    static int eleves() { return eleves_; }

    static inline int eleves_ = 0;
};

TEST_F(AccesFichiersPresences, NoJobLooksUpFilesPupilByPupil)
{
    eleves_ = 0;
    ajoute(3);
    compte(); // the files every job makes are there from now on
    const std::map<std::string, quint64> peu = compte();
    ajoute(60);
    EXPECT_EQ(compte(), peu);
}

// A day's entry stored, in the data folder the session entered: the folder was found as the session
// entered it, and the attendance file and the pupils' database are found in it; the drive map is
// not asked at all.
TEST_F(AccesFichiersPresences, ADaysEntryDoesNotAskTheDriveMap)
{
    eleves_ = 0;
    ajoute(3);
    DossierDonneesResolu(); // the session's entry
    const std::vector<LigneSaisie> lignes = LignesSaisie(4);
    ASSERT_EQ(lignes.size(), 3u);
    const quint64 avant = plat::DriveMap::instance().resolutions();
    EnregistreJourService(4, 2, lignes, std::vector<bool>(3, true),
                          [](const QString&, const QString&, const QString&) { return QStringLiteral("1"); });
    EXPECT_EQ(plat::DriveMap::instance().resolutions() - avant, 0u);
    EXPECT_EQ(LignesSaisie(4).size(), 3u);
}

} // namespace
