// The documents of a program's run: names of its own in the folder, kept while it lives, and
// those of the runs that have ended removed, nothing but the documents they listed.
#include "platform/error.h"
#include "platform/files.h"
#include "platform/rundocuments.h"
#include "platform/steplock.h"
#include "platform/textfile.h"
#include "support/testroot.h"
#include <QDir>
#include <QFile>
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

const QString Dossier = QStringLiteral("C:\\datas\\");

TEST(DocumentsDuLancement, NamesOfTheRunAndTheEndedRunsDocumentsRemoved)
{
    TestRoot root;
    QDir().mkpath(root.native(Dossier));
    plat::setRunDocuments(true);
    // A run that ended, whose list names its documents and, as a damaged or forged list could,
    // data files, another run's document and paths out of the folder.
    const QString fini = QStringLiteral(".perlinor-run-123456");
    for (const char* nom : {"~liste-123456.txt", "~Liste-123456.rtf", "ELEVES2000.MDB", "~liste-654321.txt"})
        root.writeFile(Dossier + QString::fromLatin1(nom), "x");
    root.writeFile(QStringLiteral("C:\\dehors-123456.txt"), "x");
    root.writeFile(Dossier + fini,
                   "~liste-123456.txt\n~Liste-123456.rtf\nELEVES2000.MDB\n~liste-654321.txt\n../dehors-123456.txt\n"
                   "/etc/passwd\n");

    const QString texte = plat::runDocument(Dossier, QStringLiteral("~liste.txt"));
    ASSERT_TRUE(texte.startsWith(Dossier + QStringLiteral("~liste-"))) << qPrintable(texte);
    ASSERT_TRUE(texte.endsWith(QStringLiteral(".txt")));
    const QString numero = texte.mid(Dossier.size() + 7, 6);
    EXPECT_EQ(plat::runDocument(Dossier, QStringLiteral("~Liste.rtf")),
              Dossier + QStringLiteral("~Liste-") + numero + QStringLiteral(".rtf"));
    EXPECT_EQ(plat::runDocument(Dossier, QStringLiteral("~ficimp.tmp")),
              Dossier + QStringLiteral("~ficimp-") + numero + QStringLiteral(".tmp"));
    EXPECT_EQ(plat::runDocument(Dossier, QStringLiteral("~liste.txt")), texte);

    QStringList restes = QDir(root.native(Dossier)).entryList(QDir::Files | QDir::Hidden, QDir::Name);
    EXPECT_EQ(restes, (QStringList{QStringLiteral(".perlinor-run-") + numero, QStringLiteral("ELEVES2000.MDB"),
                                   QStringLiteral("~liste-654321.txt")}));
    EXPECT_TRUE(plat::isLockFileName(restes.first()));
    EXPECT_EQ(root.readFile(QStringLiteral("C:\\dehors-123456.txt")), "x");
    // This run's own list: what the next run will remove once it has ended.
    EXPECT_EQ(root.readFile(Dossier + restes.first()),
              QStringLiteral("~liste-%1.txt\n~Liste-%1.rtf\n~ficimp-%1.tmp\n").arg(numero).toUtf8());

    // A run's document is written only at a name the run gave (in any letters): another run's
    // document or a data file is refused, nothing removed.
    EXPECT_EQ(plat::runDocumentFile(texte.toUpper()).why(), plat::Ungrouped::RunDocument);
    for (const char* autre : {"~liste-654321.txt", "ELEVES2000.MDB"}) {
        EXPECT_THROW(plat::kill(plat::runDocumentFile(Dossier + QString::fromLatin1(autre))), plat::LockRefusal) << autre;
        EXPECT_EQ(root.readFile(Dossier + QString::fromLatin1(autre)), "x") << autre;
    }

    // Off for tests and scenarios: the name itself.
    plat::setRunDocuments(false);
    EXPECT_EQ(plat::runDocument(Dossier, QStringLiteral("~liste.txt")), Dossier + QStringLiteral("~liste.txt"));
}

// Only a list named as a run's (six digits) is a run's, and only the names it lists exactly as
// a run makes them (that number before the extension) are removed.
TEST(DocumentsDuLancement, ListsAndNamesOffThePatternAreLeftAlone)
{
    TestRoot root;
    QDir().mkpath(root.native(Dossier));
    plat::setRunDocuments(true);
    const struct {
        const char* liste;
        const char* nom;
        bool retire;
    } cas[] = {
        {".perlinor-run-MDB", "B-MDB", false},
        {".perlinor-run-12345", "x-12345.txt", false},
        {".perlinor-run-1234567", "y-1234567.txt", false},
        {".perlinor-run-111111", "z-111111.txt.bak", false},
        {".perlinor-run-222222", "w-222222.txt", true},
    };
    for (const auto& c : cas) {
        root.writeFile(Dossier + QString::fromLatin1(c.nom), "x");
        root.writeFile(Dossier + QString::fromLatin1(c.liste), QByteArray(c.nom) + '\n');
    }
    plat::runDocument(Dossier, QStringLiteral("~liste.txt"));
    for (const auto& c : cas)
        EXPECT_EQ(QFile::exists(root.native(Dossier + QString::fromLatin1(c.nom))), !c.retire) << c.nom;
    plat::setRunDocuments(false);
}

// A run in a process of its own, which asks its document under one spelling and writes it under
// another, then ends.
void UnLancement(const char* demande, const char* ecrit)
{
    const pid_t enfant = fork();
    ASSERT_GE(enfant, 0);
    if (enfant == 0) {
        int etat = 1;
        try {
            plat::runDocument(Dossier, QString::fromLatin1(demande));
            plat::AtomicFile f(plat::runDocumentFile(plat::runDocument(Dossier, QString::fromLatin1(ecrit))));
            f.write("fiches");
            f.commit();
            etat = 0;
        } catch (...) { // the parent sees the failure by the status
        }
        _exit(etat);
    }
    int etat = -1;
    ASSERT_EQ(waitpid(enfant, &etat, 0), enfant);
    ASSERT_TRUE(WIFEXITED(etat) && WEXITSTATUS(etat) == 0);
}

// The runs list the first spelling they gave and the folder holds another: a start after them
// still finds and removes every document of theirs.
TEST(DocumentsDuLancement, TheDocumentsOfEndedRunsGoWhateverTheirSpelling)
{
    TestRoot root;
    QDir().mkpath(root.native(Dossier));
    plat::setRunDocuments(true);
    const QDir dossier(root.native(Dossier));
    const auto documents = [&] {
        return dossier.entryList({QStringLiteral("~*")}, QDir::Files | QDir::Hidden, QDir::Name);
    };
    UnLancement("~liste.txt", "~Liste.txt");
    const QStringList premier = documents();
    ASSERT_EQ(premier.size(), 1);
    EXPECT_TRUE(premier.first().startsWith(QStringLiteral("~Liste-"))) << qPrintable(premier.first());
    UnLancement("~texte.rtf", "~TEXTE.RTF");
    const QStringList second = documents();
    ASSERT_EQ(second.size(), 1) << qPrintable(second.join(u' '));
    EXPECT_TRUE(second.first().startsWith(QStringLiteral("~TEXTE-"))) << qPrintable(second.first());

    const QString mien = plat::runDocument(Dossier, QStringLiteral("~liste.txt"));
    EXPECT_EQ(documents(), QStringList());
    EXPECT_EQ(dossier.entryList({QStringLiteral(".perlinor-run-*")}, QDir::Files | QDir::Hidden),
              QStringList(QStringLiteral(".perlinor-run-") + mien.mid(Dossier.size() + 7, 6)));
    plat::setRunDocuments(false);
}

// A run in a process of its own that prints as UnLancement does and lives until told to end.
class LancementVivant {
public:
    LancementVivant(const char* demande, const char* ecrit)
    {
        int pret[2];
        if (pipe(pret) != 0 || pipe(fin_) != 0)
            return;
        pid_ = fork();
        if (pid_ == 0) {
            int etat = 1;
            try {
                plat::runDocument(Dossier, QString::fromLatin1(demande));
                plat::AtomicFile f(plat::runDocumentFile(plat::runDocument(Dossier, QString::fromLatin1(ecrit))));
                f.write("fiches");
                f.commit();
                char c = 'p';
                if (write(pret[1], &c, 1) == 1 && read(fin_[0], &c, 1) == 1)
                    etat = 0;
            } catch (...) { // the parent sees the failure by the status
            }
            _exit(etat);
        }
        char c = 0;
        pret_ = pid_ > 0 && read(pret[0], &c, 1) == 1;
        close(pret[0]);
        close(pret[1]);
        close(fin_[0]);
    }
    ~LancementVivant()
    {
        if (pid_ > 0)
            termine();
    }
    bool pret() const { return pret_; }
    // Told to end; true when it ended as it should.
    bool termine()
    {
        char c = 'f';
        const bool dit = write(fin_[1], &c, 1) == 1;
        close(fin_[1]);
        int etat = -1;
        const bool fini = waitpid(pid_, &etat, 0) == pid_;
        pid_ = -1;
        return dit && fini && WIFEXITED(etat) && WEXITSTATUS(etat) == 0;
    }

private:
    int fin_[2] = {-1, -1};
    pid_t pid_ = -1;
    bool pret_ = false;
};

// A program's start that prints nothing removes the documents of the runs that have ended, and
// their lists, whatever their spelling; a run that still lives keeps its own.
TEST(DocumentsDuLancement, AStartRemovesTheEndedRunsDocumentsAndKeepsTheLivingOnes)
{
    TestRoot root;
    QDir().mkpath(root.native(Dossier));
    plat::setRunDocuments(true);
    const QDir dossier(root.native(Dossier));
    const auto documents = [&] {
        return dossier.entryList({QStringLiteral("~*")}, QDir::Files | QDir::Hidden, QDir::Name);
    };
    const auto listes = [&] {
        return dossier.entryList({QStringLiteral(".perlinor-run-*")}, QDir::Files | QDir::Hidden, QDir::Name);
    };
    // Three runs at once, so that none removes another's: two end, one lives on.
    LancementVivant premier("~liste.txt", "~Liste.txt");
    LancementVivant second("~texte.rtf", "~TEXTE.RTF");
    ASSERT_TRUE(premier.pret() && second.pret());
    const QStringList avant = documents();
    LancementVivant vivant("~ficimp.tmp", "~ficimp.tmp");
    ASSERT_TRUE(vivant.pret());
    const QStringList duVivant = QStringList(documents()).filter(QStringLiteral("~ficimp-"));
    ASSERT_EQ(avant.size(), 2) << qPrintable(avant.join(u' '));
    ASSERT_EQ(duVivant.size(), 1);
    ASSERT_TRUE(premier.termine());
    ASSERT_TRUE(second.termine());
    ASSERT_EQ(documents().size(), 3);
    ASSERT_EQ(listes().size(), 3);

    // This start prints nothing: it names no document and holds no number.
    plat::removeEndedRunDocuments(Dossier);
    EXPECT_EQ(documents(), duVivant);
    EXPECT_EQ(listes().size(), 1);

    ASSERT_TRUE(vivant.termine());
    plat::removeEndedRunDocuments(Dossier);
    EXPECT_EQ(documents(), QStringList());
    EXPECT_EQ(listes(), QStringList());
    plat::setRunDocuments(false);
}

} // namespace
