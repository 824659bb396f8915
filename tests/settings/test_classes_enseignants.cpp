// The class and teacher lists on small files: add, rename, delete, the lines the two lists
// show, the removal by a whole rewrite of the record shown, two programs at once and killed.
#include "db/database.h"
#include "db/schema/schema.h"
#include "kernel/globals.h"
#include "platform/drivemap.h"
#include "platform/files.h"
#include "platform/steplock.h"
#include "platform/textfile.h"
#include "platform/vb.h"
#include "settings/classes.h"
#include "settings/enseignants.h"
#include "settings/ficheclasse.h"
#include "support/baseessai.h"
#include "support/cheminessai.h"
#include "support/errorof.h"
#include "support/fulldisk.h"
#include "support/interruption.h"
#include "support/machineneeds.h"
#include "support/testroot.h"
#include <QDir>
#include <QProcess>
#include <functional>
#include <iostream>
#include <gtest/gtest.h>

namespace {

const QString Donnees = QStringLiteral("C:\\Perlinor\\datas\\");

QByteArray classe(const char* nom)
{
    QByteArray b(nom);
    return b + QByteArray(20 - b.size(), ' ');
}

class Listes : public ::testing::Test {
protected:
    void SetUp() override
    {
        QDir().mkpath(root_.native(Donnees));
        DossierDonnees = Donnees;
    }
    TestRoot root_;
    const QString classes_ = Donnees + QStringLiteral("classe.ini");
    const QString enseignants_ = Donnees + QStringLiteral("listens2.ini");
};

// The hidden files of the data folder but the lock files: the new files of writes under names
// of their own, left only by a kill.
QStringList restesCaches(const TestRoot& root)
{
    QStringList l = QDir(root.native(Donnees)).entryList(QDir::Files | QDir::Hidden | QDir::System);
    l.removeIf([](const QString& n) { return !n.startsWith(u'.') || plat::isLockFileName(n); });
    return l;
}

} // namespace

TEST(FicheClasse, KeepsTheStoredName)
{
    EXPECT_EQ(FicheClasse{QStringLiteral("CÉ1")}.write().toHex(), (QByteArray::fromHex("43c931") + QByteArray(17, ' ')).toHex());
    EXPECT_EQ(FicheClasse::read(classe("CP")).nom, QStringLiteral("CP") + QString(18, QLatin1Char(' ')));
}

TEST_F(Listes, ClassesAddedTrimmedUpperCaseAndCut)
{
    EXPECT_EQ(FichierClasses(), classes_);
    EXPECT_TRUE(AjouteClasse(VerrouClasses(Donnees), QStringLiteral("  ce1 a  ")));
    EXPECT_TRUE(AjouteClasse(VerrouClasses(Donnees), QStringLiteral("grande section des moyens")));
    EXPECT_EQ(root_.readFile(classes_), classe("CE1 A") + classe("GRANDE SECTION DES M"));
    // A name already there, as the file is now, is not added.
    EXPECT_FALSE(AjouteClasse(VerrouClasses(Donnees), QStringLiteral("Ce1 A")));
    EXPECT_EQ(root_.readFile(classes_), classe("CE1 A") + classe("GRANDE SECTION DES M"));
}

TEST_F(Listes, DuplicatesComparedAsStored)
{
    root_.writeFile(classes_, classe("CE1 A") + classe("GRANDE SECTION DES M") + classe(""));
    const struct {
        const char* saisie;
        bool existe;
    } cas[] = {
        {"ce1 a", true},
        {"   CE1 A   ", true},
        {"CE1", false},
        {"CE1 AB", false},
        // Cut to 20 characters, it would repeat the second class.
        {"grande section des moyens", true},
        {"GRANDE SECTION DES MINIS", true},
        {"GRANDE SECTION DE", false},
    };
    for (const auto& c : cas)
        EXPECT_EQ(ClasseExiste(classes_, QString::fromUtf8(c.saisie)), c.existe) << c.saisie;
}

TEST_F(Listes, ClassListsShowStoredNamesAndTrimmedNames)
{
    EXPECT_TRUE(LitListesClasses(classes_).lignes.isEmpty());
    EXPECT_FALSE(plat::fileExists(classes_));
    root_.writeFile(classes_, classe("CP") + classe("") + classe("CM2 B"));
    const ListesClasses l = LitListesClasses(classes_);
    EXPECT_EQ(l.lignes, QStringList({QStringLiteral("CP") + QString(18, QLatin1Char(' ')), QString(20, QLatin1Char(' ')),
                                     QStringLiteral("CM2 B") + QString(15, QLatin1Char(' '))}));
    EXPECT_EQ(l.noms, QStringList({QStringLiteral("CP"), QStringLiteral("CM2 B")}));
    EXPECT_EQ(ClassesProposees(classes_), l.noms);
    // The teacher panel creates the missing file when it opens.
    const QString autre = Donnees + QStringLiteral("autre.ini");
    EXPECT_TRUE(ClassesProposees(autre).isEmpty());
    EXPECT_TRUE(plat::fileExists(autre));
}

TEST_F(Listes, Rename)
{
    root_.writeFile(classes_, classe("CP") + classe("CE1"));
    EXPECT_EQ(LitClasse(classes_, 2), QStringLiteral("CE1") + QString(17, QLatin1Char(' ')));
    const struct {
        const char* reponse;
        QByteArray enregistrement2;
    } cas[] = {
        {"", classe("CE1")},                    // Cancel: the old name written back
        {"   ", classe("CE1")},
        {"cp", classe("CP")},                   // no test: the name may repeat another
        {" ce2 b", classe(" CE2 B")},            // leading blanks kept
        {"classe des tout petits x", classe("CLASSE DES TOUT PETI")},
    };
    for (const auto& c : cas) {
        // The second line as the list shows it, with its twin when the first bears its name.
        const LigneMontree ligne = LigneSurListe(QStringList{LitClasse(classes_, 1), LitClasse(classes_, 2)}, 1);
        EXPECT_TRUE(RenommeClasse(VerrouClasses(Donnees), ligne, LitClasse(classes_, 2), QString::fromUtf8(c.reponse)));
        EXPECT_EQ(root_.readFile(classes_), classe("CP") + c.enregistrement2) << c.reponse;
    }
    // The name shown is the one renamed, at its number or wherever it went; gone, nothing.
    root_.writeFile(classes_, classe("CE1") + classe("CP"));
    EXPECT_TRUE(RenommeClasse(VerrouClasses(Donnees), 1, QString::fromLatin1(classe("CP")), QStringLiteral("cp a")));
    EXPECT_EQ(root_.readFile(classes_), classe("CE1") + classe("CP A"));
    EXPECT_FALSE(RenommeClasse(VerrouClasses(Donnees), 1, QString::fromLatin1(classe("CM2")), QStringLiteral("X")));
    EXPECT_EQ(root_.readFile(classes_), classe("CE1") + classe("CP A"));
}

TEST_F(Listes, DeleteRewritesTheListWhole)
{
    root_.writeFile(classes_, classe("A") + classe("B") + classe("C") + classe("D") + classe("E"));
    // An earlier version's fixed names, left by a kill (a longer file, a folder), stand in the
    // way of nothing: the start removes them.
    root_.writeFile(Donnees + QStringLiteral("classe.$$$"), classe("X").repeated(9));
    QDir().mkpath(root_.native(Donnees + QStringLiteral("listens2.$$$")));
    root_.writeFile(enseignants_, QByteArray(106, 'a') + QByteArray(106, 'b'));
    const auto supprime = [&](int n) {
        EXPECT_TRUE(SupprimeClasse(VerrouClasses(Donnees), n, LitClasse(classes_, n))) << n;
    };
    supprime(3);
    EXPECT_EQ(root_.readFile(classes_), classe("A") + classe("B") + classe("D") + classe("E"));
    EXPECT_TRUE(SupprimeEnseignant(VerrouEnseignants(Donnees), 1,
                                   LigneEnseignant(FicheEnseignant::read(QByteArray(106, 'a')))));
    EXPECT_EQ(root_.readFile(enseignants_), QByteArray(106, 'b'));
    supprime(4);
    supprime(1);
    EXPECT_EQ(root_.readFile(classes_), classe("B") + classe("D"));
    supprime(1);
    supprime(1);
    EXPECT_TRUE(plat::fileExists(classes_));
    EXPECT_EQ(root_.readFile(classes_), QByteArray());
    EXPECT_EQ(root_.readFile(Donnees + QStringLiteral("classe.$$$")), classe("X").repeated(9));
    EXPECT_EQ(restesCaches(root_), QStringList());
}

TEST_F(Listes, OnAFullDiskEveryChangeFailsAndTheListsStay)
{
    root_.writeFile(classes_, classe("A") + classe("B") + classe("C"));
    root_.writeFile(enseignants_, QByteArray(2 * 106, 'e'));
    const std::pair<const char*, std::function<void()>> changements[] = {
        {"class deleted", [&] { SupprimeClasse(VerrouClasses(Donnees), 2, QString::fromLatin1(classe("B"))); }},
        {"class added", [&] { AjouteClasse(VerrouClasses(Donnees), QStringLiteral("CM2")); }},
        {"class renamed",
         [&] { RenommeClasse(VerrouClasses(Donnees), 1, QString::fromLatin1(classe("A")), QStringLiteral("CP")); }},
        {"teacher deleted",
         [&] {
             SupprimeEnseignant(VerrouEnseignants(Donnees), LigneMontree(1, 2, 1),
                                LigneEnseignant(FicheEnseignant::read(QByteArray(106, 'e'))));
         }},
        {"teacher added",
         [&] { EcritEnseignant(VerrouEnseignants(Donnees), NouvelEnseignant, {}, FicheEnseignant{}); }},
    };
    const auto avant = filesUnder(root_.path());
    for (const FullDisk kind : {FullDisk::FileSizeLimit, FullDisk::FolderLimit}) {
        for (const auto& [quoi, changement] : changements) {
            SCOPED_TRACE(std::string(nameOf(kind)) + ": " + quoi);
            DiskFull plein(kind, Donnees);
            EXPECT_EQ(errorOf(changement), 61);
            EXPECT_EQ(filesUnder(root_.path()), avant);
        }
    }
}

// A program of the school that shows the class list, says "lu" and waits for a line, then
// removes its classes (PERLINOR_CLASSES: A or B) one after the other, each as the stale list
// showed it: by its number there and its name.
ENTREE_ENFANT(SupprimeClasses)
{
    const QString racine = qEnvironmentVariable(interruption::Racine);
    if (racine.isEmpty())
        return;
    plat::DriveMap::instance().setRoot(racine);
    DossierDonnees = Donnees;
    const QString classes = Donnees + QStringLiteral("classe.ini");
    const QByteArray lettre = qgetenv("PERLINOR_CLASSES");
    const QStringList affichees = LitListesClasses(classes).lignes;
    interruption::dit("lu");
    std::string ligne;
    std::getline(std::cin, ligne);
    for (int n = 1; n <= affichees.size(); ++n) {
        if (affichees[n - 1].startsWith(QString::fromLatin1(lettre))) {
            EXPECT_TRUE(SupprimeClasse(VerrouClasses(Donnees), n, affichees[n - 1])) << n;
        }
    }
}

// Two programs removing records of one list at once, both from the list as it was before either
// removed one (neither starts before both have read it): every removal finds its own record
// wherever the other's removals moved it, and none is lost, so the list ends empty.
TEST_F(Listes, TwoProgramsDeletingAtOnceEachRemoveWhatTheyShowed)
{
    QByteArray depart;
    for (int k = 0; k < 150; ++k)
        depart += classe(("A" + std::to_string(k)).c_str()) + classe(("B" + std::to_string(k)).c_str());
    const QString programme = QFileInfo(QStringLiteral("/proc/self/exe")).canonicalFilePath();
    for (int essai = 0; essai < 2; ++essai) {
        SCOPED_TRACE(essai);
        root_.writeFile(classes_, depart);
        QProcess a, b;
        for (QProcess* p : {&a, &b}) {
            QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
            env.insert(QString::fromLatin1(interruption::Racine), root_.path());
            env.insert(QStringLiteral("PERLINOR_CLASSES"), p == &a ? QStringLiteral("A") : QStringLiteral("B"));
            p->setProcessEnvironment(env);
            p->start(programme, {QStringLiteral("--enfant=SupprimeClasses")});
        }
        for (QProcess* p : {&a, &b})
            ASSERT_EQ(interruption::ditPar(*p), "lu");
        for (QProcess* p : {&a, &b})
            p->write("\n");
        for (QProcess* p : {&a, &b}) {
            ASSERT_TRUE(p->waitForFinished(120000));
            EXPECT_EQ(p->exitCode(), 0) << p->readAllStandardOutput().toStdString();
        }
        EXPECT_EQ(root_.readFile(classes_), QByteArray());
        EXPECT_EQ(restesCaches(root_), QStringList());
    }
}

// A program that shows the class and teacher lists and removes from them, by what it showed,
// the names in PERLINOR_RETIRE; with PERLINOR_ATTEND it says "lu" once it has read the lists and
// waits for a line first. It prints what each removal found ("1" removed, "0" nothing).
ENTREE_ENFANT(RetireDesListes)
{
    const QString racine = qEnvironmentVariable(interruption::Racine);
    if (racine.isEmpty())
        return;
    plat::DriveMap::instance().setRoot(racine);
    const QString classes = Donnees + QStringLiteral("classe.ini");
    const QString enseignants = Donnees + QStringLiteral("listens2.ini");
    const QStringList lignesClasses = LitListesClasses(classes).lignes;
    const QStringList lignesEnseignants = LignesEnseignants(enseignants);
    if (qEnvironmentVariableIsSet("PERLINOR_ATTEND")) {
        interruption::dit("lu");
        std::string ligne;
        std::getline(std::cin, ligne);
    }
    QByteArray trouves;
    for (const QString& nom : qEnvironmentVariable("PERLINOR_RETIRE").split(u',')) {
        for (int n = 1; n <= lignesClasses.size(); ++n)
            if (vb::Trim(lignesClasses[n - 1]) == nom)
                trouves += SupprimeClasse(VerrouClasses(Donnees), n, lignesClasses[n - 1]) ? '1' : '0';
        for (int n = 1; n <= lignesEnseignants.size(); ++n)
            if (lignesEnseignants[n - 1].startsWith(nom + u' '))
                trouves += SupprimeEnseignant(VerrouEnseignants(Donnees), n, lignesEnseignants[n - 1]) ? '1' : '0';
    }
    interruption::dit(trouves);
}

// A shows CP, CE1, CE2 and DURAND, MARTIN, LEGRAND; B removes some meanwhile; A's removals take
// the records A showed, never the ones that came to their rows, and one already gone removes
// nothing.
TEST_F(Listes, RemovalsFromAStaleListTakeWhatWasShown)
{
    const auto enseignant = [](const char* nom) {
        return FicheEnseignant::saisie(QString::fromLatin1(nom), QStringLiteral("Jean"), QStringLiteral("CP"), {}).write();
    };
    const QString programme = QFileInfo(QStringLiteral("/proc/self/exe")).canonicalFilePath();
    const struct {
        const char* nom;
        const char* retireB;
        const char* retireA;
        const char* ditA;
        QByteArray classesApres, enseignantsApres;
    } cas[] = {
        {"others removed before them", "CP,DURAND", "CE1,MARTIN", "11", classe("CE2"), enseignant("LEGRAND")},
        {"the same removed", "CE1,MARTIN", "CE1,MARTIN", "00", classe("CP") + classe("CE2"),
         enseignant("DURAND") + enseignant("LEGRAND")},
    };
    for (const auto& c : cas) {
        SCOPED_TRACE(c.nom);
        root_.writeFile(classes_, classe("CP") + classe("CE1") + classe("CE2"));
        root_.writeFile(enseignants_, enseignant("DURAND") + enseignant("MARTIN") + enseignant("LEGRAND"));
        const auto lance = [&](QProcess& p, const char* retire, bool attend) {
            QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
            env.insert(QString::fromLatin1(interruption::Racine), root_.path());
            env.insert(QStringLiteral("PERLINOR_RETIRE"), QString::fromLatin1(retire));
            if (attend)
                env.insert(QStringLiteral("PERLINOR_ATTEND"), QStringLiteral("1"));
            p.setProcessEnvironment(env);
            p.start(programme, {QStringLiteral("--enfant=RetireDesListes")});
        };
        QProcess a, b;
        lance(a, c.retireA, true);
        ASSERT_EQ(interruption::ditPar(a), "lu");
        lance(b, c.retireB, false);
        ASSERT_TRUE(b.waitForFinished(60000));
        ASSERT_EQ(interruption::ditPar(b), "11");
        a.write("\n");
        ASSERT_TRUE(a.waitForFinished(60000));
        EXPECT_EQ(interruption::ditPar(a), c.ditA);
        EXPECT_EQ(root_.readFile(classes_), c.classesApres);
        EXPECT_EQ(root_.readFile(enseignants_), c.enseignantsApres);
    }
}

ENTREE_ENFANT(SupprimeUneClasse)
{
    const QString racine = qEnvironmentVariable(interruption::Racine);
    if (racine.isEmpty())
        return;
    plat::DriveMap::instance().setRoot(racine);
    SupprimeClasse(VerrouClasses(Donnees), 2, QString::fromLatin1(classe("B")));
}

// Killed before its rename, a removal leaves the list as it was and its new file under a name of
// its own, which the start's cleaning of working files takes.
TEST_F(Listes, ADeleteKilledLeavesTheListAndALeftoverTheStartRemoves)
{
    if (!interruption::disponible())
        SKIP_WITHOUT("strace that can trace");
    const QByteArray avant = classe("A") + classe("B") + classe("C");
    root_.writeFile(classes_, avant);
    ASSERT_EQ(interruption::lance(QStringLiteral("SupprimeUneClasse"), root_.path(), 1), interruption::Fin::Tue);
    EXPECT_EQ(root_.readFile(classes_), avant);
    EXPECT_EQ(restesCaches(root_).size(), 1);
    EXPECT_EQ(plat::removeOwnTemporaries(CheminEssai(Donnees)), 1);
    EXPECT_EQ(restesCaches(root_), QStringList());
    ASSERT_EQ(interruption::lance(QStringLiteral("SupprimeUneClasse"), root_.path(), 0), interruption::Fin::Fini);
    EXPECT_EQ(root_.readFile(classes_), classe("A") + classe("C"));
}

TEST(FicheEnseignant, PanelRecordAndFlags)
{
    std::array<bool, 25> coches{};
    coches[0] = coches[22] = coches[24] = true;
    const FicheEnseignant f = FicheEnseignant::saisie(QStringLiteral("  dupont "), QStringLiteral(" Marie "),
                                                      QStringLiteral(" Classe de petite section "), coches);
    const QByteArray attendu = QByteArray("Marie") + QByteArray(25, ' ') + QByteArray("DUPONT") + QByteArray(24, ' ')
        + QByteArray("Classe de petite") + QByteArray("1000000000000000000000101") + QByteArray(5, ' ');
    EXPECT_EQ(f.write(), attendu);

    // As stored for the panel; the flags read from the trimmed field, a missing one as no.
    const FicheEnseignant lu = FicheEnseignant::read(QByteArray("Ann") + QByteArray(27, ' ') + QByteArray("LEE")
                                                         + QByteArray(27, ' ') + QByteArray("CP") + QByteArray(14, ' ')
                                                         + QByteArray("  0101") + QByteArray(24, ' '),
                                                     false);
    EXPECT_EQ(lu.nom, QStringLiteral("LEE") + QString(27, QLatin1Char(' ')));
    EXPECT_EQ(lu.classe, QStringLiteral("CP") + QString(14, QLatin1Char(' ')));
    const bool attendus[] = {false, false, true, false, true, false, false};
    for (int k = 1; k <= 6; ++k)
        EXPECT_EQ(lu.drapeau(k), attendus[k]) << k;
    EXPECT_FALSE(lu.drapeau(25));
}

TEST_F(Listes, TeachersWrittenListedAndDeleted)
{
    EXPECT_EQ(FichierEnseignants(), enseignants_);
    EXPECT_TRUE(LignesEnseignants(enseignants_).isEmpty());
    std::array<bool, 25> coches{};
    const FicheEnseignant a = FicheEnseignant::saisie(QStringLiteral("martin"), QStringLiteral("Paul"),
                                                      QStringLiteral("CP"), coches);
    const FicheEnseignant b = FicheEnseignant::saisie(QStringLiteral("Durand"), QStringLiteral("Léa"),
                                                      QStringLiteral("Sans classe"), coches);
    const VerrouEnseignants verrou(Donnees);
    EXPECT_TRUE(EcritEnseignant(verrou, NouvelEnseignant, {}, a));
    EXPECT_TRUE(EcritEnseignant(verrou, NouvelEnseignant, {}, a)); // the same name twice is appended
    // Saved over the teacher opened, found by the record read then; one no longer there is left.
    EXPECT_FALSE(EcritEnseignant(verrou, 2, b, b));
    EXPECT_EQ(root_.readFile(enseignants_), a.write() + a.write());
    EXPECT_TRUE(EcritEnseignant(verrou, LigneMontree(2, 2, 2), LitEnseignant(enseignants_, 2), b));
    EXPECT_EQ(root_.readFile(enseignants_), a.write() + b.write());
    EXPECT_EQ(LignesEnseignants(enseignants_),
              QStringList({QStringLiteral("MARTIN Paul CP"), QStringLiteral("DURAND Léa Sans classe")}));
    EXPECT_EQ(LitEnseignant(enseignants_, 2).prenom, QStringLiteral("Léa") + QString(27, QLatin1Char(' ')));

    EXPECT_TRUE(SupprimeEnseignant(verrou, 1, QStringLiteral("MARTIN Paul CP")));
    EXPECT_EQ(root_.readFile(enseignants_), b.write());
    EXPECT_FALSE(SupprimeEnseignant(verrou, 1, QStringLiteral("MARTIN Paul CP")));
    EXPECT_TRUE(SupprimeEnseignant(verrou, 1, QStringLiteral("DURAND Léa Sans classe")));
    EXPECT_TRUE(plat::fileExists(enseignants_));
    EXPECT_EQ(root_.readFile(enseignants_), QByteArray());
}

// A class renamed carries its pupils: their cards' class follows, and their marks of being in the
// attendance file go back so that the next rebuild gives their records the new name; the pupils of
// other classes, and a blank or unchanged name, change nothing.
TEST_F(Listes, ARenamedClassCarriesItsPupils)
{
    {
        auto b = BaseEssai(Donnees + QStringLiteral("eleves2000.mdb"), db::schema::database(QStringLiteral("eleves2000")));
        const struct {
            const char* nom;
            const char* cours;
            int selection;
        } eleves[] = {{"A", "CE1-CE2", 1}, {"B", "CE1-CE2", 11}, {"C", "CE1-CE2", 2}, {"D", "CP", 1}, {"E", "CE1-CE2", 10}};
        for (const auto& e : eleves)
            b->execute(QStringLiteral("INSERT INTO eleves (Nom, Prénom, cours, Sélection) VALUES (?, 'x', ?, ?)"),
                       {QString::fromUtf8(e.nom), QString::fromUtf8(e.cours), e.selection});
    }
    const QString ancien = QString::fromLatin1(classe("CE1-CE2"));
    EXPECT_EQ(ElevesSuiventLaClasse(ancien, QStringLiteral("   ")), 0);
    EXPECT_EQ(ElevesSuiventLaClasse(ancien, QStringLiteral("ce1-ce2")), 0);
    EXPECT_EQ(ElevesSuiventLaClasse(ancien, QStringLiteral(" ce1/ce2 ")), 4);
    auto b = db::Database::open(Donnees + QStringLiteral("eleves2000.mdb"));
    QStringList lu;
    for (auto rs = b->openRecordset(QStringLiteral("eleves")); !rs->isEOF(); rs->MoveNext())
        lu << rs->value(QStringLiteral("cours")).toString() + u' ' + rs->value(QStringLiteral("Sélection")).toString();
    EXPECT_EQ(lu, (QStringList{"CE1/CE2 0", "CE1/CE2 10", "CE1/CE2 2", "CP 1", "CE1/CE2 10"}));
}
