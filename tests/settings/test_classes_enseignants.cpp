// The class and teacher lists on small files: add, rename, delete, the lines the two lists
// show, and the removal by a whole rewrite, two programs at once and killed.
#include "kernel/globals.h"
#include "platform/drivemap.h"
#include "platform/files.h"
#include "platform/steplock.h"
#include "platform/textfile.h"
#include "settings/classes.h"
#include "settings/enseignants.h"
#include "settings/ficheclasse.h"
#include "support/errorof.h"
#include "support/fulldisk.h"
#include "support/interruption.h"
#include "support/machineneeds.h"
#include "support/testroot.h"
#include <QDir>
#include <QProcess>
#include <functional>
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
    AjouteClasse(classes_, QStringLiteral("  ce1 a  "));
    AjouteClasse(classes_, QStringLiteral("grande section des moyens"));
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
        RenommeClasse(classes_, 2, QString::fromUtf8(c.reponse));
        EXPECT_EQ(root_.readFile(classes_), classe("CP") + c.enregistrement2) << c.reponse;
    }
}

TEST_F(Listes, DeleteRewritesTheListWhole)
{
    root_.writeFile(classes_, classe("A") + classe("B") + classe("C") + classe("D") + classe("E"));
    // An earlier version's fixed names, left by a kill (a longer file, a folder), stand in the
    // way of nothing: the start removes them.
    root_.writeFile(Donnees + QStringLiteral("classe.$$$"), classe("X").repeated(9));
    QDir().mkpath(root_.native(Donnees + QStringLiteral("listens2.$$$")));
    root_.writeFile(enseignants_, QByteArray(106, 'a') + QByteArray(106, 'b'));
    SupprimeClasse(classes_, 3);
    EXPECT_EQ(root_.readFile(classes_), classe("A") + classe("B") + classe("D") + classe("E"));
    SupprimeEnseignant(enseignants_, 1);
    EXPECT_EQ(root_.readFile(enseignants_), QByteArray(106, 'b'));
    SupprimeClasse(classes_, 4);
    SupprimeClasse(classes_, 1);
    EXPECT_EQ(root_.readFile(classes_), classe("B") + classe("D"));
    SupprimeClasse(classes_, 1);
    SupprimeClasse(classes_, 1);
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
        {"class deleted", [&] { SupprimeClasse(classes_, 2); }},
        {"class added", [&] { AjouteClasse(classes_, QStringLiteral("CM2")); }},
        {"class renamed", [&] { RenommeClasse(classes_, 1, QStringLiteral("CP")); }},
        {"teacher deleted", [&] { SupprimeEnseignant(enseignants_, 1); }},
        {"teacher added", [&] { EcritEnseignant(enseignants_, 3, FicheEnseignant{}); }},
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

// A program of the school removing classes from the list, one after the other, each by its
// number found just before (as a user picks it in the list).
ENTREE_ENFANT(SupprimeClasses)
{
    const QString racine = qEnvironmentVariable(interruption::Racine);
    if (racine.isEmpty())
        return;
    plat::DriveMap::instance().setRoot(racine);
    DossierDonnees = Donnees;
    const QString classes = Donnees + QStringLiteral("classe.ini");
    const QByteArray lettre = qgetenv("PERLINOR_CLASSES");
    for (int k = 0; k < 150; ++k) {
        const QByteArray liste = plat::readAll(classes);
        const qsizetype at = liste.indexOf(classe((lettre + QByteArray::number(k)).constData()));
        if (at >= 0 && at % 20 == 0)
            SupprimeClasse(classes, int(at / 20) + 1);
    }
}

// Two programs removing records of one list at once: neither meets an error, and the list is
// always one of them's whole rewrite (the last one's stays, which may put back a record the other
// removed a moment before): the original records, each once, in their order.
TEST_F(Listes, TwoProgramsDeletingAtOnceLeaveAWholeList)
{
    QByteArray depart;
    for (int k = 0; k < 150; ++k)
        depart += classe(("A" + std::to_string(k)).c_str()) + classe(("B" + std::to_string(k)).c_str());
    const QString programme = QFileInfo(QStringLiteral("/proc/self/exe")).canonicalFilePath();
    for (int essai = 0; essai < 3; ++essai) {
        SCOPED_TRACE(essai);
        root_.writeFile(classes_, depart);
        QProcess a, b;
        for (QProcess* p : {&a, &b}) {
            QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
            env.insert(QString::fromLatin1(interruption::Racine), root_.path());
            env.insert(QStringLiteral("PERLINOR_CLASSES"), p == &a ? QStringLiteral("A") : QStringLiteral("B"));
            p->setProcessEnvironment(env);
            p->setProcessChannelMode(QProcess::MergedChannels);
            p->start(programme, {QStringLiteral("--enfant=SupprimeClasses")});
        }
        for (QProcess* p : {&a, &b}) {
            ASSERT_TRUE(p->waitForFinished(120000));
            EXPECT_EQ(p->exitCode(), 0) << p->readAll().toStdString();
        }
        const QByteArray liste = root_.readFile(classes_);
        ASSERT_EQ(liste.size() % 20, 0);
        qsizetype depuis = 0;
        for (qsizetype at = 0; at < liste.size(); at += 20) {
            const qsizetype trouve = depart.indexOf(liste.mid(at, 20), depuis);
            ASSERT_TRUE(trouve >= depuis && trouve % 20 == 0) << liste.mid(at, 20).toStdString();
            depuis = trouve + 20;
        }
        EXPECT_EQ(restesCaches(root_), QStringList());
    }
}

ENTREE_ENFANT(SupprimeUneClasse)
{
    const QString racine = qEnvironmentVariable(interruption::Racine);
    if (racine.isEmpty())
        return;
    plat::DriveMap::instance().setRoot(racine);
    SupprimeClasse(Donnees + QStringLiteral("classe.ini"), 2);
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
    EXPECT_EQ(plat::removeOwnTemporaries(Donnees), 1);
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
    EcritEnseignant(enseignants_, NouvelEnseignant, a);
    EcritEnseignant(enseignants_, NouvelEnseignant, a); // the same name twice is appended
    EcritEnseignant(enseignants_, 2, b);
    EXPECT_EQ(root_.readFile(enseignants_), a.write() + b.write());
    EXPECT_EQ(LignesEnseignants(enseignants_),
              QStringList({QStringLiteral("MARTIN Paul CP"), QStringLiteral("DURAND Léa Sans classe")}));
    EXPECT_EQ(LitEnseignant(enseignants_, 2).prenom, QStringLiteral("Léa") + QString(27, QLatin1Char(' ')));

    SupprimeEnseignant(enseignants_, 1);
    EXPECT_EQ(root_.readFile(enseignants_), b.write());
    SupprimeEnseignant(enseignants_, 1);
    EXPECT_TRUE(plat::fileExists(enseignants_));
    EXPECT_EQ(root_.readFile(enseignants_), QByteArray());
}
