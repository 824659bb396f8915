// Two programs printing a list at once on one data folder: each writes its document under a name
// of its own and hands its own over, whichever writes last; the documents of programs that have
// ended are removed by the next one.
#include "kernel/document.h"
#include "kernel/globals.h"
#include "platform/drivemap.h"
#include "platform/process.h"
#include "platform/rundocuments.h"
#include "platform/steplock.h"
#include "pupils/printing/lancedocument.h"
#include "pupils/selection/listeeleves.h"
#include "support/interruption.h"
#include "support/testroot.h"
#include "ui/dialogs.h"
#include <QDir>
#include <QFileInfo>
#include <QProcess>
#include <cstdio>
#include <unistd.h>
#include <gtest/gtest.h>

namespace {

const QString Donnees = QStringLiteral("C:\\datas\\");
const char* const TitreEnfant = "PERLINOR_IMPRESSION_TITRE";

// A program that prints the list view: its ~liste.txt written, then (once the parent closes its
// input) handed to the word processor. It says "ECRIT" in between and the document it handed.
ENTREE_ENFANT(ImprimeListe)
{
    const QString racine = qEnvironmentVariable(interruption::Racine);
    if (racine.isEmpty())
        return;
    plat::DriveMap::instance().setRoot(racine);
    DossierDonnees = Donnees;
    auto service = std::make_unique<plat::RecordingProcessService>();
    const plat::RecordingProcessService* lancements = service.get();
    plat::setProcessService(std::move(service));
    EcritFichierListe(LignesListe{QStringLiteral("une ligne")}, qEnvironmentVariable(TitreEnfant));
    std::printf("ECRIT\n");
    std::fflush(stdout);
    char c;
    while (::read(0, &c, 1) > 0) {
    }
    ui::ScopedScriptedDialogs d;
    LanceTraitementTexte();
    ASSERT_FALSE(lancements->events().empty()) << qPrintable(d->transcript().join(u'\n'));
    std::printf("LANCE %s\n", qPrintable(lancements->events().front().args.value(0)));
    std::fflush(stdout);
    plat::setProcessService(nullptr);
}

class Imprime {
public:
    Imprime(const TestRoot& root, const QString& titre)
    {
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QString::fromLatin1(interruption::Racine), root.path());
        env.insert(QString::fromLatin1(TitreEnfant), titre);
        p_.setProcessEnvironment(env);
        p_.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        p_.start(QFileInfo(QStringLiteral("/proc/self/exe")).canonicalFilePath(),
                 {QStringLiteral("--enfant=ImprimeListe")});
    }
    ~Imprime()
    {
        if (p_.state() != QProcess::NotRunning) {
            p_.kill();
            p_.waitForFinished();
        }
    }
    // Whether the child said debut; rest receives the end of that line.
    bool attend(const char* debut, QString* rest = nullptr)
    {
        while (!lu_.contains(debut) && p_.state() != QProcess::NotRunning && p_.waitForReadyRead(60000))
            lu_ += p_.readAllStandardOutput();
        lu_ += p_.readAllStandardOutput();
        const qsizetype i = lu_.indexOf(debut);
        const qsizetype n = qsizetype(qstrlen(debut));
        if (i >= 0 && rest)
            *rest = QString::fromLocal8Bit(lu_.mid(i + n, lu_.indexOf('\n', i) - i - n));
        return i >= 0;
    }
    // The document it handed over once let go; the program then ends.
    QString lance()
    {
        p_.closeWriteChannel();
        QString document;
        EXPECT_TRUE(attend("LANCE ", &document));
        EXPECT_TRUE(p_.waitForFinished(60000));
        EXPECT_EQ(p_.exitCode(), 0);
        return document;
    }

private:
    QProcess p_;
    QByteArray lu_;
};

TEST(ImpressionSimultanee, EachProgramHandsOverItsOwnList)
{
    TestRoot root;
    QDir().mkpath(root.native(Donnees));
    // The first writes its list, the second writes and hands over its own, then the first hands over.
    Imprime premier(root, QStringLiteral("Liste du premier"));
    ASSERT_TRUE(premier.attend("ECRIT"));
    Imprime second(root, QStringLiteral("Liste du second"));
    ASSERT_TRUE(second.attend("ECRIT"));
    const QString documentSecond = second.lance();
    const QString documentPremier = premier.lance();
    EXPECT_NE(documentPremier, documentSecond);
    for (const auto& [document, titre] :
         {std::pair{documentPremier, "Liste du premier"}, std::pair{documentSecond, "Liste du second"}}) {
        EXPECT_TRUE(document.startsWith(Donnees + QStringLiteral("~liste-"))) << qPrintable(document);
        EXPECT_TRUE(root.readFile(document).startsWith(titre)) << qPrintable(document);
    }
    // Both have ended: the next program's first document removes theirs, and their numbers.
    plat::setRunDocuments(true);
    DossierDonnees = Donnees;
    const QString mien = FichierDocument(QStringLiteral("~liste.txt"));
    EXPECT_NE(mien.compare(documentPremier, Qt::CaseInsensitive), 0);
    EXPECT_NE(mien.compare(documentSecond, Qt::CaseInsensitive), 0);
    QStringList restes = QDir(root.native(Donnees)).entryList(QDir::Files | QDir::Hidden);
    EXPECT_EQ(restes.size(), 1) << qPrintable(restes.join(u' ')); // this run's number only
    for (const QString& r : restes)
        EXPECT_TRUE(plat::isLockFileName(r)) << qPrintable(r);
}

} // namespace
