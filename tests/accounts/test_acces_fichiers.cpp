// The accounts' jobs that go through every operation or every record (the walks under an
// option, the lists, the balances, the recount) look their files up a fixed number of times,
// however many there are. Every file the program opens, tests or lists is found through the
// drive map, whose count of look-ups is compared for a few operations and for many.
#include "accounts/bilans.h"
#include "accounts/listes.h"
#include "accounts/operations.h"
#include "accounts/reparation.h"
#include "comptesfixture.h"
#include "kernel/globals.h"
#include "kernel/verroudonnees.h"
#include "platform/drivemap.h"
#include <functional>
#include <map>

namespace {

class AccesFichiersComptes : public Comptes {
protected:
    // Operations none of which is pointed but the last, so that a walk to a pointed one passes
    // over every other; one class per operation.
    std::map<std::string, quint64> mesure(int nombre)
    {
        base();
        QList<QByteArray> ops, classes;
        for (int i = 1; i <= nombre; ++i) {
            const QByteArray classe = "C" + QByteArray::number(i);
            ops << operation("Banque", classe.constData(), "Kermesse", E(i), i == nombre);
            classes << compte(classe.constData(), E(0), E(i), E(i));
        }
        ecrit(Fichier::Finances, ops);
        ecrit(Fichier::Classes, classes);
        const FichiersFinanciers f(Donnees);
        const std::pair<const char*, std::function<void()>> travaux[] = {
            {"walk forward", [&] { EXPECT_EQ(ChercheOperation(f, OptionAffichage::Pointees, 1, 1), nombre); }},
            {"walk back",
             [&] { EXPECT_EQ(ChercheOperation(f, OptionAffichage::NonPointees, nombre, -1), nombre - 1); }},
            {"list",
             [&] {
                 const auto liste = ConstruitListe(f, Fichier::Comptes, QStringLiteral("Banque"), OptionAffichage::Tous);
                 EXPECT_EQ(liste.lignes.size(), nombre);
             }},
            {"balance of the classes", [&] { EtatTous(f, Fichier::Classes); }},
            {"general balance", [&] { EtatGeneral(f); }},
            {"recount", [&] { RecalculeBases(f, VerrouComptes(Donnees)); }},
        };
        std::map<std::string, quint64> n;
        for (const auto& [nom, travail] : travaux) {
            const quint64 avant = plat::DriveMap::instance().resolutions();
            travail();
            n[nom] = plat::DriveMap::instance().resolutions() - avant;
        }
        return n;
    }
};

TEST_F(AccesFichiersComptes, NoJobLooksUpFilesRecordByRecord)
{
    mesure(3); // the files every job makes are there from now on
    const std::map<std::string, quint64> peu = mesure(3);
    EXPECT_EQ(mesure(60), peu);
}

// An entry as the accounts form writes it, in the data folder the session entered: the folder was
// found as the session entered it and the entry's files are found in it, so the drive map is asked
// at most for the journal's removal, however many records the entry reads and writes.
TEST_F(AccesFichiersComptes, AnEntryAsksTheDriveMapAtMostOnce)
{
    base();
    ecrit(Fichier::Finances, {operation("Banque", "CP", "Kermesse", E(5))});
    DossierDonnees = Donnees;
    DossierDonneesResolu(); // the session's entry
    FicheOperation op;
    op.compte = QStringLiteral("Caisse");
    op.classe = QStringLiteral("CP");
    op.chapitre = QStringLiteral("Kermesse");
    op.montant = E(7);
    op.setJour(QDate(2024, 9, 2));
    ChoixSaisie choix{{2, 2, 2}};
    const quint64 avant = plat::DriveMap::instance().resolutions();
    const FichiersFinanciers f(DossierDonneesResolu());
    const auto issue = plat::writeUnder<GroupeComptes>(
        f.resolu(), [&](const VerrouComptes& verrou) { return EnregistreOperation(f, verrou, op, choix); });
    const quint64 n = plat::DriveMap::instance().resolutions() - avant;
    ASSERT_TRUE(issue.result && issue.result->ecrit);
    EXPECT_LE(n, 1u);
    EXPECT_EQ(fiche(Fichier::Comptes, 2).solde, E(27));
    EXPECT_EQ(lit(Fichier::Finances).size(), 2 * FicheOperation::Length);
}

} // namespace
