// The template merge: the codes of one line in each mode, the answers asked once per document,
// the merged document handed over only with a logicimp.ini of two lines.
#include "kernel/document.h"
#include "support/cheminessai.h"
#include "kernel/fusion.h"
#include "kernel/globals.h"
#include "platform/drivemap.h"
#include "platform/error.h"
#include "platform/files.h"
#include "platform/process.h"
#include "platform/textfile.h"
#include "support/interruption.h"
#include "support/rtfcheck.h"
#include "support/testroot.h"
#include "ui/dialogs.h"
#include "ui/uitest.h"
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <gtest/gtest.h>
#include <cstdio>
#include <map>
#include <sys/stat.h>
#include <unistd.h>

namespace {

QString u(const char* s)
{
    return QString::fromUtf8(s);
}

const QString Dossier = QStringLiteral("C:\\datas\\");

// VariImp.ini holding these records (the others zero bytes, as never written).
QByteArray variables(const std::map<int, const char*>& records)
{
    QByteArray b(FicheVariable::Nombre * FicheVariable::Length, '\0');
    for (const auto& [n, texte] : records)
        b.replace(qsizetype(n - 1) * FicheVariable::Length, FicheVariable::Length, FicheVariable{u(texte)}.write());
    return b;
}

TEST(FicheVariable, BlankPaddedAndCut)
{
    EXPECT_EQ(FicheVariable{u("Zoé")}.write(), QByteArray("Zo\xe9") + QByteArray(117, ' '));
    EXPECT_EQ(FicheVariable{QString(130, u'x')}.write(), QByteArray(120, 'x'));
    EXPECT_EQ(FicheVariable::read(QByteArray("ab") + QByteArray(118, '\0')).texte, u("ab"));
}

TEST(FusionLigne, CodesOfEachMode)
{
    ensureApp();
    const QByteArray v = variables({{2, "  DUPONT  "},
                                    {3, "Zoé"},
                                    {32, "jamais"},
                                    {36, "jamais"},
                                    {57, "jamais"},
                                    {70, "École {A}"},
                                    {81, "C:\\dossier"},
                                    {90, "Mademoiselle"}});
    const struct {
        const char* ligne;
        const char* mode;
        const char* attendu;
    } cas[] = {
        {"{\\b |002 |003}\\par", "1", "{\\b DUPONT Zo\\'e9}\\par"},
        {"|032|036|057|999.", "1", "."},
        {"Cher |090,", "1", "Cher Mademoiselle,"},
        {"|070 / |081", "1", "École \\{A\\} / C:\\\\dossier"}, // a capital stays as it is
        {"|001|004", "1", ""},
        {"fin |0", "1", "fin "},
        {"fin|09", "1", "fin"},
        {"|", "1", ""},
        {"| 02x", "1", "x"},
        {"|070 |002 |900", "2", "École \\{A\\}  "},
        {"|090", "2", ""},
        {"|002 texte", "3", ""},
        {"|002", " 1 ", "DUPONT"},
        {"sans code", "2", "sans code"},
    };
    for (const auto& c : cas)
        EXPECT_EQ(FusionLigne(u(c.ligne), u(c.mode), v), u(c.attendu)) << c.ligne << " mode " << c.mode;
    // A shorter file: the records past its end are blank.
    EXPECT_EQ(FusionLigne(u("[|070]"), u("1"), QByteArray()), u("[]"));
}

class Fusion : public ::testing::Test {
protected:
    void SetUp() override
    {
        ensureApp();
        QDir().mkpath(root_.native(Dossier));
        DossierDonnees = Dossier;
        root_.writeFile(Dossier + QStringLiteral("VariImp.ini"), variables({{2, "DUPONT"}, {3, "Zoé"}, {70, "École"}}));
        root_.writeFile(Dossier + QStringLiteral("logicimp.ini"), "\\C:\\Outils\\Traitement.exe\r\n%fp\r\n");
    }
    QByteArray sortie() const { return root_.readFile(Dossier + QStringLiteral("~texte.rtf")); }

    TestRoot root_{QDate(2026, 12, 12)};
    ui::ScopedScriptedDialogs boites_;
};

TEST_F(Fusion, AskedFieldsOncePerDocument)
{
    const QString modele = QStringLiteral("C:\\modeles\\Lettre.z01");
    // Lines ended by CR LF, and a last one by a lone LF.
    root_.writeFile(modele, "{\\rtf1\\ansi |002 |003\r\n\\par |901 |901\r\n\\par |902\r\n\\par |902 |901}\n");
    boites_->input(u("le 3 {mai}"));
    boites_->input(QString()); // 902 left empty: asked again at its next place
    boites_->input(u("bis"));
    FusionImprime(u("1"), modele);
    EXPECT_EQ(boites_->transcript(),
              (QStringList{u("INPUTBOX Champ à remplir | Entrez le contenu du champ |901 |  -> le 3 {mai}"),
                           u("INPUTBOX Champ à remplir | Entrez le contenu du champ |902 |  -> "),
                           u("INPUTBOX Champ à remplir | Entrez le contenu du champ |902 |  -> bis")}));
    EXPECT_EQ(sortie(),
              QByteArray("{\\rtf1\\ansi DUPONT Zo\\'e9\r\n\\par le 3 \\{mai\\} le 3 \\{mai\\}\r\n\\par \r\n"
                         "\\par bis le 3 \\{mai\\}}\r\n"));
    EXPECT_TRUE(RtfBienForme(sortie()));
    EXPECT_EQ(root_.processes().lines(),
              (QStringList{u("START C:\\Outils\\Traitement.exe | C:\\datas\\~texte.rtf"), u("SENDKEYS %fp")}));

    // The next document asks again.
    boites_->clear();
    boites_->input(u("autre"));
    boites_->input(u("x"));
    FusionImprime(u("1"), modele);
    EXPECT_EQ(boites_->transcript().size(), 2);
    EXPECT_TRUE(sortie().contains("\\par autre autre"));

    // The list's mode asks nothing and keeps only the school's codes.
    boites_->clear();
    FusionImprime(u("2"), modele);
    EXPECT_TRUE(boites_->transcript().isEmpty());
    EXPECT_EQ(sortie(), QByteArray("{\\rtf1\\ansi  \r\n\\par  \r\n\\par \r\n\\par  }\r\n"));
}

TEST_F(Fusion, AnotherModeWritesAnEmptyDocumentAndHandsItOver)
{
    const QString modele = QStringLiteral("C:\\modeles\\Lettre.z01");
    root_.writeFile(modele, "{\\rtf1 |002}\r\n");
    FusionImprime(u("3"), modele);
    EXPECT_EQ(sortie(), QByteArray());
    EXPECT_EQ(root_.processes().lines().size(), 2);
}

TEST_F(Fusion, NothingStartedOnAMergeThatFailed)
{
    const QString modele = QStringLiteral("C:\\modeles\\Lettre.z01");
    // A template that no longer exists.
    QDir().mkpath(root_.native(QStringLiteral("C:\\modeles")));
    try {
        FusionImprime(u("1"), modele);
        ADD_FAILURE() << "no error";
    } catch (const plat::Error& e) {
        EXPECT_EQ(e.number(), 53);
    }
    root_.writeFile(modele, "{\\rtf1 |002}\r\n");
    // Without logicimp.ini the merge has no word processor.
    QFile::remove(root_.native(Dossier + QStringLiteral("logicimp.ini")));
    try {
        FusionImprime(u("1"), modele);
        ADD_FAILURE() << "no error";
    } catch (const plat::Error& e) {
        EXPECT_EQ(e.number(), 53);
        EXPECT_EQ(e.description(),
                  u("logicimp.ini introuvable : choisissez le logiciel d'impression dans les Paramètres"));
    }
    // A logicimp.ini without its line of keys.
    root_.writeFile(Dossier + QStringLiteral("logicimp.ini"), "C:\\Outils\\Traitement.exe\r\n");
    EXPECT_THROW(FusionImprime(u("1"), modele), plat::Error);
    EXPECT_TRUE(root_.processes().lines().isEmpty());
    // The template, the variables or logicimp.ini replaced by a folder or a FIFO: named, never
    // taken as missing or empty.
    for (const QString& f : {u("C:\\modeles\\Dossier.z01"), FichierVariables(), Dossier + u("logicimp.ini")})
        for (const bool tube : {false, true}) {
            SCOPED_TRACE(f.toStdString() + (tube ? ", a FIFO" : ", a folder"));
            root_.writeFile(Dossier + QStringLiteral("logicimp.ini"), "C:\\Outils\\Traitement.exe\r\n%fp\r\n");
            QFile::remove(root_.native(f));
            QDir(root_.native(f)).removeRecursively();
            if (tube)
                ASSERT_EQ(::mkfifo(QFile::encodeName(root_.native(f)).constData(), 0666), 0);
            else
                QDir().mkpath(root_.native(f));
            try {
                FusionImprime(u("1"), f.endsWith(u(".z01")) ? f : modele);
                ADD_FAILURE() << "no error";
            } catch (const plat::Error& e) {
                EXPECT_TRUE(e.namesFile());
                EXPECT_TRUE(e.description().startsWith(u("À la place du fichier ") + f))
                    << qPrintable(e.description());
            }
            EXPECT_TRUE(root_.processes().lines().isEmpty());
            QFile::remove(root_.native(f));
            QDir(root_.native(f)).removeRecursively();
        }
}

const char* const NomEnfant = "PERLINOR_FUSION_NOM";
const QString Modele = QStringLiteral("C:\\modeles\\Lettre.z01");

// A program that prints a pupil's sheet: its variables written, then (once the parent closes its
// input) merged; its document must hold its own pupil. It says "ECRIT" and its variables' file in
// between.
ENTREE_ENFANT(FusionneFiche)
{
    const QString racine = qEnvironmentVariable(interruption::Racine);
    ASSERT_FALSE(racine.isEmpty());
    ensureApp();
    plat::DriveMap::instance().setRoot(racine);
    DossierDonnees = Dossier;
    plat::setProcessService(std::make_unique<plat::RecordingProcessService>());
    const QString nom = qEnvironmentVariable(NomEnfant);
    plat::writeFileAtomically(CheminEssai(FichierVariables()), variables({{2, qPrintable(nom)}}));
    std::printf("ECRIT %s\n", qPrintable(FichierVariables()));
    std::fflush(stdout);
    char c;
    while (::read(0, &c, 1) > 0) {
    }
    ui::ScopedScriptedDialogs d;
    FusionImprime(u("1"), Modele);
    EXPECT_EQ(plat::readAll(plat::toRead(FichierDocument(QStringLiteral("~texte.rtf")))), "{\\rtf1 " + nom.toLatin1() + "}\r\n");
    plat::setProcessService(nullptr);
}

class Fusionne {
public:
    Fusionne(const TestRoot& root, const QString& nom)
    {
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QString::fromLatin1(interruption::Racine), root.path());
        env.insert(QString::fromLatin1(NomEnfant), nom);
        p_.setProcessEnvironment(env);
        p_.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        p_.start(QFileInfo(QStringLiteral("/proc/self/exe")).canonicalFilePath(),
                 {QStringLiteral("--enfant=FusionneFiche")});
    }
    ~Fusionne()
    {
        if (p_.state() != QProcess::NotRunning) {
            p_.kill();
            p_.waitForFinished();
        }
    }
    // The variables' file it wrote, once it has; "" when it ended before.
    QString ecrit()
    {
        const auto ligne = [&] {
            const qsizetype i = lu_.indexOf("ECRIT ");
            return i >= 0 && lu_.indexOf('\n', i) > i ? i : -1;
        };
        while (ligne() < 0 && p_.state() != QProcess::NotRunning && p_.waitForReadyRead(60000))
            lu_ += p_.readAllStandardOutput();
        lu_ += p_.readAllStandardOutput();
        const qsizetype i = ligne();
        return i < 0 ? QString() : QString::fromLocal8Bit(lu_.mid(i + 6, lu_.indexOf('\n', i) - i - 6));
    }
    // Merges and ends: true when its document held its own pupil.
    bool fusionne()
    {
        p_.closeWriteChannel();
        return p_.waitForFinished(60000) && p_.exitStatus() == QProcess::NormalExit && p_.exitCode() == 0;
    }

private:
    QProcess p_;
    QByteArray lu_;
};

// Two programs merging a pupil's sheet at once: the second writes its pupil's variables and
// merges between the first's writing and merging; each prints its own pupil.
TEST(FusionSimultanee, EachProgramMergesItsOwnPupil)
{
    TestRoot root;
    QDir().mkpath(root.native(Dossier));
    root.writeFile(Modele, "{\\rtf1 |002}\r\n");
    root.writeFile(Dossier + QStringLiteral("logicimp.ini"), "\\C:\\Outils\\Traitement.exe\r\n%fp\r\n");
    Fusionne premier(root, u("PREMIER"));
    const QString variablesPremier = premier.ecrit();
    ASSERT_FALSE(variablesPremier.isEmpty());
    Fusionne second(root, u("SECOND"));
    const QString variablesSecond = second.ecrit();
    ASSERT_FALSE(variablesSecond.isEmpty());
    EXPECT_TRUE(second.fusionne());
    EXPECT_TRUE(premier.fusionne());
    EXPECT_NE(variablesPremier, variablesSecond);
    EXPECT_TRUE(variablesPremier.startsWith(Dossier + u("VariImp-"))) << qPrintable(variablesPremier);
}

} // namespace
