// The accounts' journal ~COMPTES.JNL: what a change writes into it, what is taken back from it
// (cut or forged journals refused before anything is played), the journal put aside and said, a
// journal played twice, and one that is not played (another account's, or without the lock).
#include "support/cheminessai.h"
#include "accounts/operations.h"
#include "accounts/reparation.h"
#include "comptesfixture.h"
#include "kernel/verroudonnees.h"
#include "platform/files.h"
#include "platform/steplock.h"
#include "support/autreprogramme.h"
#include "support/comptesgroupe.h"
#include "support/interruption.h"
#include "support/machineneeds.h"
#include <QCryptographicHash>
#include <sys/stat.h>
#include <unistd.h>

namespace {

const QByteArray EnTete("PERLINOR COMPTES 2\n");

// A journal's body (after its first line) closed by its checksum, as a change writes it: a
// forged journal so signed is refused for what it says, not for its checksum.
QByteArray signe(const QByteArray& corps)
{
    const QByteArray tout = EnTete + corps;
    return tout + "FIN " + QCryptographicHash::hash(tout, QCryptographicHash::Sha256).toHex() + '\n';
}

QByteArray rec(int longueur, char c)
{
    return QByteArray(longueur, c);
}

class JournalComptesTest : public Comptes {
protected:
    void SetUp() override
    {
        Comptes::SetUp();
        base();
        ecrit(Fichier::Finances, {operation("Banque", "CP", "Kermesse", E(10)), operation("Caisse", "CP", "Kermesse", E(20)),
                                  operation("Banque", "CP", "Kermesse", E(30))});
        RecalculeBases(fichiers_, VerrouComptes(Donnees));
    }
    QMap<QString, QByteArray> dossier() const { return interruption::fichiers(root_.native(Donnees)); }
    QString journal() const { return root_.native(JournalComptes(fichiers_)); }
    void poseJournal(const QByteArray& octets) const { root_.writeFile(JournalComptes(fichiers_), octets); }
};

} // namespace

// An entry's journal holds its four records and where they go, not the files: a few hundred
// bytes whatever the number of operations, read back step for step.
TEST_F(JournalComptesTest, AnEntryJournalsItsRecordsOnly)
{
    QByteArray beaucoup;
    for (int i = 0; i < 2000; ++i)
        beaucoup += operation("Banque", "CP", "Kermesse", E(1));
    ecrit(Fichier::Finances, {beaucoup});
    ChangementComptes change;
    change.ecrit(Fichier::Finances, 2001, operation("Caisse", "CP", "Kermesse", E(5)));
    change.ecrit(Fichier::Comptes, 2, compte("Caisse", E(20), E(25), E(5)));
    change.ecrit(Fichier::Classes, 2, compte("CP", E(300), E(305), E(5)));
    change.ecrit(Fichier::Chapitres, 2, compte("Kermesse", E(0), E(5), E(5)));
    const QByteArray journal = change.journal();
    EXPECT_LT(journal.size(), 190 + 3 * 54 + 200);
    ChangementComptes lu;
    ASSERT_TRUE(ChangementComptes::lit(journal, lu));
    EXPECT_EQ(lu.journal(), journal);
}

// A journal cut at every length, or changed at any byte without its checksum, is refused whole;
// forged ones carrying a right checksum are refused for each length, name, file index and
// record number that no change of ours writes.
TEST_F(JournalComptesTest, CutAndForgedJournalsAreRefused)
{
    ChangementComptes change;
    change.metDeCote(Fichier::Comptes, u("comptes.f03"));
    change.ecrit(Fichier::Finances, 4, operation("Banque", "CP", "Kermesse", E(7)));
    change.ecrit(Fichier::Comptes, 1, compte("Neuf", E(5), E(5), E(0)));
    change.remplace(Fichier::Classes, compte("A", E(0), E(0), E(0)) + compte("B", E(0), E(0), E(0)),
                    compte("A", E(0), E(0), E(0)));
    const QByteArray entier = change.journal();
    ChangementComptes lu;
    ASSERT_TRUE(ChangementComptes::lit(entier, lu));
    for (qsizetype n = 0; n < entier.size(); ++n)
        EXPECT_FALSE(ChangementComptes::lit(entier.left(n), lu)) << "cut at " << n;
    for (qsizetype n = 0; n < entier.size(); n += 7) {
        QByteArray abime = entier;
        abime[n] = char(abime[n] ^ 0x20);
        EXPECT_FALSE(ChangementComptes::lit(abime, lu)) << "byte " << n << " changed";
    }
    EXPECT_FALSE(ChangementComptes::lit(entier + "X", lu));

    const QByteArray op = rec(190, 'o'), fiche = rec(54, 'c');
    ASSERT_TRUE(ChangementComptes::lit(signe("C 1 comptes.f03\nE 0 1 190\n" + op + "E 1 1 54\n" + fiche + "T 2 0\n"), lu));
    const struct {
        const char* nom;
        QByteArray corps;
    } forges[] = {
        {"file index 4", "E 4 1 54\n" + fiche},
        {"file index negative", "T -1 0\n"},
        {"file index with a leading zero", "T 01 0\n"},
        {"file index signed", "T +1 0\n"},
        {"file index not a number", "T x 0\n"},
        {"record number 0", "E 0 0 190\n" + op},
        {"record number past any file", "E 0 16777217 190\n" + op},
        {"record number with a leading zero", "E 0 07 190\n" + op},
        {"record number negative", "E 0 -3 190\n" + op},
        {"record number with a blank", "E 0  3 190\n" + op},
        {"record length of the other files", "E 0 1 54\n" + fiche},
        {"record length one short", "E 1 1 53\n" + fiche.left(53)},
        {"record length past the end", "E 1 1 54\n" + fiche.left(20)},
        {"cut count past any file", "T 0 16777217\n"},
        {"record written past the cut", "E 1 5 54\n" + fiche + "T 1 4\n"},
        {"record written after the cut", "T 1 4\nE 1 2 54\n" + fiche},
        {"copy outside the folder", "C 1 ../comptes.f01\n"},
        {"copy at an absolute path", "C 1 /etc/passwd\n"},
        {"copy of a Windows path", "C 1 ..\\comptes.f0\n"},
        {"copy named after another file", "C 1 finances.f01\n"},
        {"copy number of one digit", "C 1 comptes.f1\n"},
        {"copy number not a number", "C 1 comptes.f0a\n"},
        {"copy made twice", "C 1 comptes.f01\nC 1 comptes.f02\n"},
        {"copy after a write", "E 0 1 190\n" + op + "C 1 comptes.f01\n"},
        {"copy with a name in two words", "C 1 comptes.f01 x\n"},
        {"unknown step", "R 0 190\n" + op},
        {"a word too many", "T 0 1 2\n"},
        {"an empty line", "\n"},
    };
    for (const auto& f : forges)
        EXPECT_FALSE(ChangementComptes::lit(signe(f.corps), lu)) << f.nom;
    EXPECT_FALSE(ChangementComptes::lit("PERLINOR COMPTES 1\nFIN\n", lu)) << "a journal of the first kind";
    EXPECT_FALSE(ChangementComptes::lit(signe("T 0 1\n").replace("FIN ", "FIN  "), lu)) << "checksum misplaced";
}

// A journal that is not whole, found at the opening or by a change: nothing is played, it is
// put aside as ~COMPTES.JNL.BAD (an older one replaced), the message says what it leaves undone
// and what to do, and the change that found it writes nothing; the next one goes on.
TEST_F(JournalComptesTest, AJournalNotWholeIsPutAsideAndSaid)
{
    const QByteArray abime = signe("E 1 2 54\n" + rec(54, 'z')).left(70);
    const QMap<QString, QByteArray> avant = dossier();
    for (const bool parUneSaisie : {false, true}) {
        SCOPED_TRACE(parUneSaisie);
        root_.writeFile(JournalComptesMisDeCote(fichiers_), "older");
        poseJournal(abime);
        QString message;
        try {
            if (parUneSaisie) {
                FicheOperation op = FicheOperation::read(operation("Banque", "CP", "Kermesse", E(1)));
                ChoixSaisie choix{{1, 2, 2}};
                EnregistreOperation(fichiers_, VerrouComptes(Donnees), op, choix);
            } else {
                TermineChangementInterrompu(fichiers_, VerrouComptes(Donnees));
            }
            ADD_FAILURE() << "nothing said";
        } catch (const JournalComptesRefuse& e) {
            message = e.description();
        }
        EXPECT_EQ(message,
                  u("Le journal des comptes C:\\Perlinor\\datas\\~COMPTES.JNL était incomplet ou abîmé : il n'a pas "
                    "été joué, et il a été mis de côté sous le nom C:\\Perlinor\\datas\\~COMPTES.JNL.BAD. La "
                    "modification des comptes qu'il devait terminer (interrompue par un arrêt du programme) n'a "
                    "peut-être été faite qu'en partie : les soldes des comptes, des classes et des chapitres peuvent "
                    "ne plus correspondre aux opérations. Rien d'autre n'a été modifié ; une modification que vous "
                    "faisiez à l'instant n'a pas été enregistrée. Lancez la « Réparation des bases » (menu "
                    "Paramètres) pour recalculer les soldes à partir des opérations ; s'il manque une opération ou "
                    "s'il y en a une de trop, restaurez la dernière sauvegarde."));
        QMap<QString, QByteArray> attendu = avant;
        attendu[u("~COMPTES.JNL.BAD")] = abime;
        EXPECT_EQ(dossier(), attendu);
        EXPECT_FALSE(TermineChangementInterrompu(fichiers_, VerrouComptes(Donnees)));
        plat::kill(CheminEssai(JournalComptesMisDeCote(fichiers_)));
    }
    // A journal too large to be one of ours is not even read.
    poseJournal(QByteArray((16 << 20) + 2 * dossier().value(u("finances.fin")).size() + 5000, 'x'));
    EXPECT_THROW(TermineChangementInterrompu(fichiers_, VerrouComptes(Donnees)), JournalComptesRefuse);
    EXPECT_FALSE(existe(u("~COMPTES.JNL")));
    EXPECT_TRUE(existe(u("~COMPTES.JNL.BAD")));
    // Signed, but a record numbered past what the file and the journal hold: the file would grow
    // by gigabytes. It is put aside too, the file as it was.
    plat::kill(CheminEssai(JournalComptesMisDeCote(fichiers_)));
    const QMap<QString, QByteArray> avantLoin = dossier();
    poseJournal(signe("E 0 9999999 190\n" + rec(190, 'z')));
    EXPECT_THROW(TermineChangementInterrompu(fichiers_, VerrouComptes(Donnees)), JournalComptesRefuse);
    EXPECT_EQ(dossier().value(u("finances.fin")), avantLoin.value(u("finances.fin")));
    EXPECT_TRUE(existe(u("~COMPTES.JNL.BAD")));
}

// A journal an earlier build left (whole files, no checksum) is played when whole, as that build
// played it: the copy made, each file made anew; cut or unsound, it is put aside and said.
TEST_F(JournalComptesTest, AJournalOfTheEarlierBuildIsPlayedWhenWhole)
{
    const QByteArray fiches = rec(54, 'n') + rec(54, 'm');
    const QByteArray entier = "PERLINOR COMPTES 1\nC 1 comptes.f04\nR 1 108\n" + fiches + "R 0 0\nFIN\n";
    const QByteArray comptesAvant = dossier().value(u("comptes.fin"));
    poseJournal(entier);
    EXPECT_TRUE(TermineChangementInterrompu(fichiers_, VerrouComptes(Donnees)));
    EXPECT_EQ(dossier().value(u("comptes.fin")), fiches);
    EXPECT_EQ(dossier().value(u("comptes.f04")), comptesAvant);
    EXPECT_EQ(dossier().value(u("finances.fin")), QByteArray());
    EXPECT_FALSE(existe(u("~COMPTES.JNL")));
    const QMap<QString, QByteArray> avant = dossier();
    for (const QByteArray& abime : {entier.chopped(1), entier.left(40), QByteArray(entier).replace("R 1 108", "R 1 107")}) {
        poseJournal(abime);
        EXPECT_THROW(TermineChangementInterrompu(fichiers_, VerrouComptes(Donnees)), JournalComptesRefuse);
        QMap<QString, QByteArray> attendu = avant;
        attendu[u("~COMPTES.JNL.BAD")] = abime;
        EXPECT_EQ(dossier(), attendu);
    }
}

// A change's journal, as a kill leaves it before the first file is touched, played over the
// files as they were, then played again over its own result: both times the files are what the
// change alone makes (a deletion that moves records, the reset with its copies).
TEST_F(JournalComptesTest, AJournalPlayedTwiceGivesTheSameFiles)
{
    if (!interruption::disponible())
        SKIP_WITHOUT("strace that can trace");
    const QString natif = root_.native(Donnees);
    const QMap<QString, QByteArray> depart = dossier();
    const auto remet = [&] {
        QDir(natif).removeRecursively();
        QDir().mkpath(natif);
        interruption::ecrit(natif + u'/', depart);
    };
    const struct {
        const char* cas; // the change of test_groupe's child
        const char* appel;
        int n; // the call it is killed at: the journal in place, no file touched yet
    } cas[] = {{"suppression", "pwrite64", 1}, {"remise", "renameat2", 2}};
    for (const auto& c : cas) {
        SCOPED_TRACE(c.cas);
        qputenv("PERLINOR_CAS", c.cas);
        remet();
        ASSERT_EQ(interruption::lance(u("ChangeComptes"), root_.path(), 0), interruption::Fin::Fini);
        const QMap<QString, QByteArray> apres = dossier();
        remet();
        ASSERT_EQ(interruption::lance(u("ChangeComptes"), root_.path(), c.n, u(c.appel)), interruption::Fin::Tue);
        plat::removeOwnTemporaries(CheminEssai(Donnees));
        QMap<QString, QByteArray> tue = dossier();
        const QByteArray journal = tue.take(u("~COMPTES.JNL"));
        ASSERT_FALSE(journal.isEmpty());
        ASSERT_EQ(tue, depart);
        for (int fois = 1; fois <= 2; ++fois) {
            SCOPED_TRACE(fois);
            poseJournal(journal);
            EXPECT_TRUE(TermineChangementInterrompu(fichiers_, VerrouComptes(Donnees)));
            EXPECT_EQ(dossier(), apres);
        }
    }
    qunsetenv("PERLINOR_CAS");
}

// A journal this account cannot read is not played nor put aside: the message names it, its
// owner and what to do; every change of the accounts then writes nothing.
TEST_F(JournalComptesTest, AJournalThisAccountCannotReadNamesItsOwner)
{
    const QByteArray octets = signe("T 0 0\n");
    poseJournal(octets);
    const QMap<QString, QByteArray> avant = dossier();
    std::unique_ptr<autreprogramme::SousCompte> compte;
    if (::geteuid() == 0) {
        // Root reads whatever the mode: the accounts are opened under another account.
        autreprogramme::ouvreAuxComptes(root_.path(), root_.native(Donnees));
        ::chmod(QFile::encodeName(journal()).constData(), 0600);
        compte = std::make_unique<autreprogramme::SousCompte>(65534);
        if (!compte->actif())
            SKIP_WITHOUT("another user account");
    } else {
        ::chmod(QFile::encodeName(journal()).constData(), 0);
    }
    QStringList messages;
    for (const auto& change : std::initializer_list<std::function<void()>>{
             [&] { TermineChangementInterrompu(fichiers_, VerrouComptes(Donnees)); },
             [&] { RecalculeBases(fichiers_, VerrouComptes(Donnees)); }}) {
        try {
            change();
            ADD_FAILURE() << "nothing said";
        } catch (const JournalComptesRefuse& e) {
            EXPECT_EQ(e.number(), 70);
            messages << e.description();
        }
    }
    const QString proprietaire = CompteProprietaire(JournalComptes(fichiers_));
    compte.reset();
    ::chmod(QFile::encodeName(journal()).constData(), 0644);
    ASSERT_EQ(messages.size(), 2);
    EXPECT_EQ(messages[0], messages[1]);
    EXPECT_TRUE(messages[0].startsWith(u("Le journal des comptes C:\\Perlinor\\datas\\~COMPTES.JNL ne peut pas être lu "
                                         "par ce compte d'utilisateur (propriétaire : ")
                                       + proprietaire + u(").")))
        << qPrintable(messages[0]);
    EXPECT_TRUE(messages[0].contains(u("Lancez Perlinor depuis le compte d'utilisateur ") + proprietaire
                                     + u(", à qui appartient ce fichier")))
        << qPrintable(messages[0]);
    EXPECT_FALSE(proprietaire.contains(u("n° ")));
    EXPECT_EQ(dossier(), avant);
}

// Without the group's lock a journal is never played: it may be another program's change under
// way. While another holds the group past the wait, the lock is refused: nothing is played, put
// aside or written, and the refusal says so.
TEST_F(JournalComptesTest, AJournalIsPlayedOnlyUnderTheLock)
{
    poseJournal(signe("T 0 0\n"));
    const QMap<QString, QByteArray> avant = dossier();
    {
        const plat::StepLock autre(Donnees, QString::fromLatin1(GroupeComptes::step));
        ASSERT_TRUE(autre.held());
        plat::StepLock::setLongestWait(200);
        try {
            const VerrouComptes verrou(Donnees);
            TermineChangementInterrompu(fichiers_, verrou);
            ADD_FAILURE() << "played without the lock";
        } catch (const plat::Error& e) {
            EXPECT_EQ(e.number(), plat::GroupRefused);
            EXPECT_TRUE(e.description().contains(u("rien n'a été écrit"))) << qPrintable(e.description());
        }
        plat::StepLock::setLongestWait(0);
    }
    EXPECT_EQ(dossier(), avant);
    EXPECT_TRUE(TermineChangementInterrompu(fichiers_, VerrouComptes(Donnees)));
    EXPECT_EQ(lit(Fichier::Finances), QByteArray());
}

// An entry refused half-way by a file another account keeps closed to this one (its journal
// written, the operation and the account already written) is undone whole: every file as
// before, no journal left for the next opening to play, and the words name the file and its
// owner, with no change said to be finished later.
TEST_F(JournalComptesTest, AnEntryRefusedByAnotherAccountsFileIsUndoneWhole)
{
    const QString dossierNatif = root_.native(Donnees);
    ::chmod(QFile::encodeName(root_.path()).constData(), 0755);
    ::chmod(QFile::encodeName(dossierNatif).constData(), 0777);
    for (const Fichier f : {Fichier::Finances, Fichier::Comptes, Fichier::Classes, Fichier::Chapitres})
        ::chmod(QFile::encodeName(root_.native(fichiers_.chemin(f))).constData(),
                f == Fichier::Chapitres ? 0644 : 0666);
    const QMap<QString, QByteArray> avant = dossier();
    std::optional<comptesgroupe::Compte> compte;
    if (!comptesgroupe::commeAutreCompte(compte, true))
        SKIP_WITHOUT("root, which the other user accounts need");
    QString dit;
    try {
        FicheOperation op = FicheOperation::read(operation("Banque", "CP", "Kermesse", E(1)));
        ChoixSaisie choix{{1, 2, 2}};
        EnregistreOperation(fichiers_, VerrouComptes(Donnees), op, choix);
        ADD_FAILURE() << "nothing said";
    } catch (const plat::Error& e) {
        dit = e.description();
    }
    EXPECT_FALSE(TermineChangementInterrompu(fichiers_, VerrouComptes(Donnees))) << "a journal left to play";
    compte.reset();
    EXPECT_TRUE(dit.contains(u("chapitres.fin")) && dit.contains(u("propriétaire"))) << qPrintable(dit);
    EXPECT_FALSE(dit.contains(u("refaites"))) << qPrintable(dit);
    EXPECT_EQ(dossier(), avant);
}
