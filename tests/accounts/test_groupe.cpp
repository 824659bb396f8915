// The four accounts files as one group: two programs at once, a deletion chosen on a screen
// another program made stale, and a kill at every step of each change, followed by the next
// opening.
#include "accounts/operations.h"
#include "accounts/parametrage.h"
#include "accounts/reparation.h"
#include "comptesfixture.h"
#include "platform/drivemap.h"
#include "platform/files.h"
#include "platform/steplock.h"
#include "support/cheminessai.h"
#include "support/interruption.h"
#include "support/machineneeds.h"
#include <QFile>
#include <QProcess>
#include <fcntl.h>
#include <functional>
#include <unistd.h>
#include <atomic>
#include <chrono>
#include <future>
#include <iostream>
#include <string>
#include <thread>

namespace {

FicheOperation nouvelle(const char* compteNom, vb::Currency m)
{
    FicheOperation op;
    op.compte = NomSur30(u(compteNom));
    op.classe = NomSur30(u("CP"));
    op.chapitre = NomSur30(u("Kermesse"));
    op.montant = m;
    op.setJour(QDate(2024, 9, 2));
    return op;
}

// Every sum as the repair makes it from the operations.
bool SommesJustes(const FichiersFinanciers& f)
{
    std::array<QByteArray, 3> fiches;
    for (int k = 0; k < 3; ++k)
        fiches[k] = f.contenu(FichiersDeComptes[k]);
    return SommesRecalculees(fiches, f.contenu(Fichier::Finances)) == fiches;
}

// The line a child waits for on its input, at a step of the handshake.
void attend()
{
    std::string ligne;
    std::getline(std::cin, ligne);
}

// An opening run beside the test says here, once, that it waits for the lock (or that it ended
// without waiting).
std::atomic<std::promise<void>*> Attendant{nullptr};
std::atomic<bool> AAttendu{false};
void signale()
{
    if (std::promise<void>* p = Attendant.exchange(nullptr))
        p->set_value();
}

} // namespace

// One change of the group, in a program of its own (PERLINOR_CAS): "saisie" adds 40 € to Caisse,
// "suppression" deletes operation 2 as it was shown at its start ("suppressionpremiere" operation
// 1, the two after it moved), "remise" resets every kind,
// "reparation" recomputes the sums, "modification" gives class CP a new name and départ.
// PERLINOR_ETAPE: "lu" prints "lu" once the operation is shown and waits for a line before it
// deletes it; "tenu" prints "tenu" under the lock between the reading and the write and waits
// there; "journal" prints "journal" once the change's journal is on disk, before any file of the
// group is written, and waits there; "essaie" prints "essaie" just before the change.
ENTREE_ENFANT(ChangeComptes)
{
    const QString racine = qEnvironmentVariable(interruption::Racine);
    if (racine.isEmpty())
        return;
    plat::DriveMap::instance().setRoot(racine);
    const FichiersFinanciers f(Donnees);
    const QByteArray cas = qgetenv("PERLINOR_CAS");
    const QByteArray etape = qgetenv("PERLINOR_ETAPE");
    if (etape == "tenu")
        AvantEcritureComptes = [] {
            interruption::dit("tenu");
            attend();
        };
    if (etape == "journal")
        ApresJournalComptes = [] {
            interruption::dit("journal");
            attend();
        };
    if (cas == "suppression" || cas == "suppressionpremiere") {
        const int numero = cas == "suppression" ? 2 : 1;
        const OperationAffichee affichee{numero, f.lit(Fichier::Finances, numero)};
        if (etape == "lu") {
            interruption::dit("lu");
            attend();
        }
        if (etape == "essaie")
            interruption::dit("essaie");
        interruption::dit(SupprimeOperation(f, VerrouComptes(Donnees), affichee) ? "supprimee" : "introuvable");
        return;
    }
    if (etape == "essaie")
        interruption::dit("essaie");
    if (cas == "saisie") {
        ChoixSaisie choix{{2, 2, 2}};
        ASSERT_TRUE(EnregistreOperation(f, VerrouComptes(Donnees), nouvelle("Caisse", E(40)), choix).ecrit);
    } else if (cas == "remise") {
        FicheCompte premier;
        premier.nom = NomSur30(u("Neuf"));
        premier.depart = premier.solde = E(50);
        ASSERT_EQ(RemetAZero(f, VerrouComptes(Donnees), {true, true, true}, premier), std::nullopt);
    } else if (cas == "reparation") {
        RecalculeBases(f, VerrouComptes(Donnees));
    } else if (cas == "modification") {
        ASSERT_TRUE(ModifieFiche(f, VerrouComptes(Donnees), Fichier::Classes, LigneMontree(2), u("CP"), u("CP B"), E(500)));
    }
}

namespace {

class GroupeComptesTest : public Comptes {
protected:
    // Banque, Caisse; Sans classe, CP; Sans chapitre, Kermesse; operations of 10, 20 and 30 €
    // on Banque, CP, Kermesse, every sum right.
    void SetUp() override
    {
        Comptes::SetUp();
        base();
        ecrit(Fichier::Finances, {operation("Banque", "CP", "Kermesse", E(10)), operation("Banque", "CP", "Kermesse", E(20)),
                                  operation("Banque", "CP", "Kermesse", E(30))});
        RecalculeBases(fichiers_, VerrouComptes(Donnees));
        ASSERT_TRUE(SommesJustes(fichiers_));
    }

    QProcess* enfant(const char* cas, const char* etape)
    {
        auto* p = new QProcess;
        enfants_.emplace_back(p);
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QString::fromLatin1(interruption::Racine), root_.path());
        env.insert(u("PERLINOR_CAS"), u(cas));
        env.insert(u("PERLINOR_ETAPE"), u(etape));
        p->setProcessEnvironment(env);
        p->start(QFileInfo(u("/proc/self/exe")).canonicalFilePath(), {u("--enfant=ChangeComptes")});
        return p;
    }
    static void fin(QProcess& p)
    {
        ASSERT_TRUE(p.waitForFinished(60000));
        EXPECT_EQ(p.exitCode(), 0) << p.readAllStandardError().toStdString();
    }

    std::vector<std::unique_ptr<QProcess>> enfants_;
};

} // namespace

// A deletion held under the lock between its reading and its write while another program adds
// an operation: the addition waits for the deletion's write and is made on its result, so
// neither the added operation nor its amount in the sums is lost.
TEST_F(GroupeComptesTest, AnAdditionBesideADeletionIsKept)
{
    QProcess& suppression = *enfant("suppression", "tenu");
    ASSERT_EQ(interruption::ditPar(suppression), "tenu");
    QProcess& saisie = *enfant("saisie", "essaie");
    ASSERT_EQ(interruption::ditPar(saisie), "essaie");
    suppression.write("\n");
    fin(suppression);
    fin(saisie);
    EXPECT_EQ(interruption::ditPar(suppression), "supprimee");
    EXPECT_EQ(lit(Fichier::Finances), operation("Banque", "CP", "Kermesse", E(10)) + operation("Banque", "CP", "Kermesse", E(30))
                                          + nouvelle("Caisse", E(40)).write());
    EXPECT_EQ(fiche(Fichier::Comptes, 2).solde, E(60));
    EXPECT_EQ(fiche(Fichier::Classes, 2).bilan, E(80));
    EXPECT_TRUE(SommesJustes(fichiers_));
}

// The operation a program shows is the one it deletes, whatever another program deleted since;
// one deleted meanwhile is deleted by no one a second time.
TEST_F(GroupeComptesTest, ADeletionFromAStaleScreenDeletesWhatItShows)
{
    const struct {
        const char* nom;
        int autre;       // the operation the other program deletes meanwhile (1 to 3)
        const char* dit; // what the first one says
        QList<int> restent;
    } cas[] = {
        {"an operation before it deleted", 1, "supprimee", {30}},
        {"the same operation deleted", 2, "introuvable", {10, 30}},
    };
    const QByteArray avant = lit(Fichier::Finances);
    for (const auto& c : cas) {
        SCOPED_TRACE(c.nom);
        ecrit(Fichier::Finances, {avant});
        RecalculeBases(fichiers_, VerrouComptes(Donnees));
        // The first one shows operation 2 (20 €) and waits while the other deletes.
        QProcess& premier = *enfant("suppression", "lu");
        ASSERT_EQ(interruption::ditPar(premier), "lu");
        const OperationAffichee autre{c.autre, fichiers_.lit(Fichier::Finances, c.autre)};
        ASSERT_TRUE(SupprimeOperation(fichiers_, VerrouComptes(Donnees), autre));
        premier.write("\n");
        fin(premier);
        EXPECT_EQ(interruption::ditPar(premier), c.dit);
        QByteArray attendu;
        for (int m : c.restent)
            attendu += operation("Banque", "CP", "Kermesse", E(m));
        EXPECT_EQ(lit(Fichier::Finances), attendu);
        EXPECT_TRUE(SommesJustes(fichiers_));
    }
}

// Each change killed at each of its renames, removals, record writes and cuts, then the next
// opening: the four files (and the reset's copies) exactly as before or exactly as after, never
// a balance that disagrees with the operations it counts, nothing of the change's own left.
TEST_F(GroupeComptesTest, EachChangeKilledAtEveryStepIsWholeAfterTheNextOpening)
{
    if (!interruption::disponible())
        SKIP_WITHOUT("strace that can trace");
    const QString dossier = root_.native(Donnees);
    const auto remet = [&](const QMap<QString, QByteArray>& fichiers) {
        QDir(dossier).removeRecursively();
        QDir().mkpath(dossier);
        interruption::ecrit(dossier + u'/', fichiers);
    };
    const struct {
        const char* cas;
        bool sommesJustes; // before and after alike
        int tues;          // its kill points at least (a change of one record in place has one)
    } cas[] = {{"saisie", true, 6}, {"suppression", true, 5}, {"suppressionpremiere", true, 5},
               {"remise", false, 8}, {"reparation", false, 3}, {"modification", true, 1}};
    // The repair mends sums set wrong by hand.
    QMap<QString, QByteArray> depart = interruption::fichiers(dossier);
    for (const auto& c : cas) {
        SCOPED_TRACE(c.cas);
        QMap<QString, QByteArray> avant = depart;
        if (QByteArray(c.cas) == "reparation")
            avant[u("classes.fin")] = compte("Sans classe", E(0), E(7), E(7)) + compte("CP", E(300), E(1), E(2));
        remet(avant);
        qputenv("PERLINOR_CAS", c.cas);
        ASSERT_EQ(interruption::lance(u("ChangeComptes"), root_.path(), 0), interruption::Fin::Fini);
        const QMap<QString, QByteArray> apres = interruption::fichiers(dossier);
        ASSERT_NE(apres, avant);
        int tues = 0;
        for (const char* appel : {"renameat2", "unlink", "pwrite64", "ftruncate"}) {
            for (int n = 1;; ++n) {
                SCOPED_TRACE(std::string(appel) + " " + std::to_string(n));
                remet(avant);
                const interruption::Fin f = interruption::lance(u("ChangeComptes"), root_.path(), n, u(appel));
                ASSERT_NE(f, interruption::Fin::Echoue);
                // The next start's cleaning, then the module's opening.
                plat::removeOwnTemporaries(CheminEssai(Donnees));
                TermineChangementInterrompu(fichiers_, VerrouComptes(Donnees));
                const QMap<QString, QByteArray> maintenant = interruption::fichiers(dossier);
                EXPECT_TRUE(maintenant == avant || maintenant == apres) << maintenant.keys().join(u' ').toStdString();
                if (c.sommesJustes) {
                    EXPECT_TRUE(SommesJustes(fichiers_));
                }
                if (f == interruption::Fin::Fini)
                    break;
                ++tues;
            }
        }
        EXPECT_GE(tues, c.tues);
    }
    qunsetenv("PERLINOR_CAS");
}

// A deletion held under the lock while the lock's file is taken away, or another file put at its
// name: another program's addition is refused, nothing of it written, and once the deletion is
// done every sum agrees with the operations.
TEST_F(GroupeComptesTest, ALockFileRemovedWhileHeldLetsNoOtherChangeIn)
{
    const QByteArray avant = lit(Fichier::Finances);
    const QString etape = QString::fromLatin1(GroupeComptes::step);
    const QByteArray verrou = QFile::encodeName(root_.native(Donnees) + u'/' + plat::StepLock::fileName(etape));
    for (const bool remplace : {false, true}) {
        SCOPED_TRACE(remplace ? "another file put at its name" : "the file removed");
        ecrit(Fichier::Finances, {avant});
        RecalculeBases(fichiers_, VerrouComptes(Donnees));
        QProcess& suppression = *enfant("suppression", "tenu");
        ASSERT_EQ(interruption::ditPar(suppression), "tenu");
        ASSERT_EQ(::unlink(verrou.constData()), 0);
        if (remplace) {
            const int fd = ::open(verrou.constData(), O_RDWR | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
            ASSERT_GE(fd, 0);
            ::close(fd);
        }
        plat::StepLock::setLongestWait(50);
        ChoixSaisie choix{{2, 2, 2}};
        EXPECT_THROW(EnregistreOperation(fichiers_, VerrouComptes(Donnees), nouvelle("Caisse", E(40)), choix),
                     plat::Error);
        plat::StepLock::setLongestWait(0);
        EXPECT_EQ(lit(Fichier::Finances), avant);
        suppression.write("\n");
        fin(suppression);
        EXPECT_EQ(interruption::ditPar(suppression), "supprimee");
        EXPECT_EQ(lit(Fichier::Finances),
                  operation("Banque", "CP", "Kermesse", E(10)) + operation("Banque", "CP", "Kermesse", E(30)));
        EXPECT_TRUE(SommesJustes(fichiers_));
    }
}

// An addition held with its journal on disk while the lock's file is taken away, or another file
// or a folder put at its name: another program's opening of the accounts does not take that
// journal for an interrupted change and play it, and its own addition is refused; one that waits
// finds nothing left to finish once the first addition is done, and every sum counts each
// operation once.
TEST_F(GroupeComptesTest, AJournalUnderWayIsNotPlayedWhileItsLockFileIsGone)
{
    const QByteArray avant = lit(Fichier::Finances);
    const QString etape = QString::fromLatin1(GroupeComptes::step);
    const QByteArray verrou = QFile::encodeName(root_.native(Donnees) + u'/' + plat::StepLock::fileName(etape));
    const struct {
        const char* nom;
        std::function<bool()> met; // what stands at the lock's name once the file is taken away
        bool attend;               // another opening waits for the addition (else it is refused)
    } cas[] = {
        {"the file removed", [] { return true; }, true},
        {"another file put at its name",
         [&] {
             const int fd = ::open(verrou.constData(), O_RDWR | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
             return fd >= 0 && ::close(fd) == 0;
         },
         true},
        // The file cannot serve: the folder's lock, which this addition's program does not hold,
        // must not stand in for it.
        {"a folder put at its name", [&] { return QDir().mkdir(QFile::decodeName(verrou)); }, false},
    };
    for (const auto& c : cas) {
        SCOPED_TRACE(c.nom);
        ecrit(Fichier::Finances, {avant});
        RecalculeBases(fichiers_, VerrouComptes(Donnees));
        std::array<QByteArray, 3> sommes;
        for (int k = 0; k < 3; ++k)
            sommes[k] = lit(FichiersDeComptes[k]);
        QProcess& saisie = *enfant("saisie", "journal");
        ASSERT_EQ(interruption::ditPar(saisie), "journal");
        ASSERT_TRUE(existe(u("~COMPTES.JNL")));
        ASSERT_EQ(::unlink(verrou.constData()), 0);
        ASSERT_TRUE(c.met());
        const QByteArray journal = lit(u("~COMPTES.JNL"));
        plat::StepLock::setLongestWait(50);
        // The module's opening (and a backup's) sets a journal not whole aside; a restore's leaves it.
        for (const JournalAbime abime : {JournalAbime::MisDeCote, JournalAbime::Laisse}) {
            const FinChangementInterrompu ouverture = TermineChangementInterrompu(fichiers_, abime);
            ASSERT_TRUE(ouverture.issue.error.has_value());
            EXPECT_FALSE(ouverture.issue.error->description().isEmpty());
            EXPECT_FALSE(ouverture.journalRefuse);
        }
        ChoixSaisie choix{{1, 2, 2}};
        EXPECT_THROW(EnregistreOperation(fichiers_, VerrouComptes(Donnees), nouvelle("Banque", E(5)), choix),
                     plat::Error);
        plat::StepLock::setLongestWait(0);
        EXPECT_FALSE(existe(u("~COMPTES.JNL.BAD")));
        EXPECT_EQ(lit(u("~COMPTES.JNL")), journal);
        EXPECT_EQ(lit(Fichier::Finances), avant);
        for (int k = 0; k < 3; ++k)
            EXPECT_EQ(lit(FichiersDeComptes[k]), sommes[k]);
        // Another opening at the full wait: the addition is let go only once it waits (or was
        // refused).
        std::promise<void> attend;
        std::future<void> attente = attend.get_future();
        Attendant = &attend;
        AAttendu = false;
        plat::StepLock::setWaitHook([](const QString&) {
            AAttendu = true;
            signale();
        });
        FinChangementInterrompu suivante;
        std::thread ouvre([&] {
            suivante = TermineChangementInterrompu(FichiersFinanciers(Donnees));
            signale();
        });
        EXPECT_EQ(attente.wait_for(std::chrono::seconds(20)), std::future_status::ready);
        EXPECT_EQ(AAttendu, c.attend);
        saisie.write("\n");
        EXPECT_TRUE(saisie.waitForBytesWritten(20000));
        ouvre.join();
        plat::StepLock::setWaitHook(nullptr);
        fin(saisie);
        EXPECT_FALSE(existe(u("~COMPTES.JNL")));
        EXPECT_EQ(suivante.issue.error.has_value(), !c.attend);
        EXPECT_EQ(suivante.issue.result, c.attend ? std::optional<bool>(false) : std::nullopt);
        QDir(QFile::decodeName(verrou)).removeRecursively();
        // Nothing is left to play.
        EXPECT_EQ(TermineChangementInterrompu(fichiers_).issue.result, std::optional<bool>(false));
        EXPECT_EQ(lit(Fichier::Finances), avant + nouvelle("Caisse", E(40)).write());
        EXPECT_EQ(fiche(Fichier::Comptes, 2).solde, E(60));
        EXPECT_EQ(fiche(Fichier::Classes, 2).bilan, E(100));
        EXPECT_TRUE(SommesJustes(fichiers_));
    }
}
