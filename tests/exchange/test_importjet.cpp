// The imports from the version-1, 2/98 and 2000 pupils' databases when the source is a Jet file
// of the Windows versions (Jet3 or Jet4, written by mkjet).
#include "db/database.h"
#include "db/schema/schema.h"
#include "exchange/import/importfiches.h"
#include "kernel/globals.h"
#include "support/baseessai.h"
#include "support/jetfixture.h"
#include "support/jetschema.h"
#include "support/testroot.h"
#include "ui/dialogs.h"
#include <QDir>
#include <QFile>
#include <gtest/gtest.h>

namespace {

using jetschema::Ligne;

// Decodes a literal as UTF-8, so the accented field names and texts below reach the schema and the
// dialogs as the characters typed here.
QString u(const char* s)
{
    return QString::fromUtf8(s);
}

// The paths are written as the program knows them, on drive C:. TestRoot::native turns them into
// real paths under the test's own root. Eleves is the base the import adds to, Source the file it
// reads.
const QString Donnees = QStringLiteral("C:\\datas\\");
const QString Eleves = QStringLiteral("C:\\datas\\eleves2000.mdb");
const QString Source = QStringLiteral("C:\\import\\ELEVES.MDB");

// The transcript line of a confirmation that was answered yes; a test that scripts a no needs
// another ending.
QString question(const QString& nom)
{
    return u("MSGBOX Ajouter une fiche externe | Voulez-vous ajouter la fiche de ") + nom + u(" ? -> yes");
}

const QString Doublon = u("MSGBOX Fichier externe | Cette fiche ne peut pas être importée : une fiche comportant les "
                          "mêmes renseignements (En particulier du même nom et même prénom) semble être présente "
                          "dans votre fichier élèves actuel. -> ok");

// The test parameter is the Jet version, "jet3" or "jet4", in which source() writes the file to
// import. The base that receives the pupils is built by BaseEssai and does not depend on it.
class ImportJet : public ::testing::TestWithParam<const char*> {
protected:
    // Builds the receiving base with one pupil, DÉJÀ Là, so a successful import of one new pupil
    // leaves two rows. A test may call this again to start over from that single row.
    void SetUp() override
    {
        DossierDonnees = Donnees;
        QDir().mkpath(root_.native(QStringLiteral("C:\\datas")));
        auto base = BaseEssai(Eleves, db::schema::database(QStringLiteral("eleves2000")));
        auto rs = base->openRecordset(QStringLiteral("eleves"));
        rs->AddNew();
        rs->setValue(u("Nom"), u("DÉJÀ"));
        rs->setValue(u("Prénom"), u("Là"));
        rs->Update();
        // Closed here because the import and eleves() open the base by its path themselves.
        base->close();
    }
    // Writes a Jet file holding one table, eleves, with the fields of the schema named by cle and
    // the given rows, and returns its bytes so that a test can later prove the file unchanged. The
    // check is an EXPECT because the fatal ASSERT macros cannot be used in a function that returns
    // a value.
    QByteArray source(const char* cle, const std::vector<Ligne>& lignes)
    {
        const auto& t = *db::schema::database(QString::fromLatin1(cle)).table(QStringLiteral("eleves"));
        EXPECT_TRUE(jetfixture::write(jetschema::base(QString::fromLatin1(GetParam()), {jetschema::table(t, lignes)}),
                                      root_.native(Source)));
        return root_.readFile(Source);
    }
    // Runs one import with its whole dialogue scripted. The answers must be queued in the order
    // the dialogs appear; a dialog without an answer, or an answer left over, fails the test. The
    // transcript returned covers this import alone, since clear() comes first.
    QStringList importe(const FormatImport& f, const QList<int>& reponses)
    {
        d_->clear();
        for (int r : reponses)
            d_->answer(r);
        ImporteFiches(f, Source);
        EXPECT_TRUE(d_->errors().isEmpty()) << qPrintable(d_->errors().join(u'\n'));
        EXPECT_TRUE(d_->unused().isEmpty()) << qPrintable(d_->unused().join(u'\n'));
        return d_->transcript();
    }
    // Reads the receiving base back, one map of field name to value per row. The pupil of SetUp
    // comes out first, so the tests read an imported one at index 1.
    std::vector<std::map<QString, QVariant>> eleves()
    {
        std::vector<std::map<QString, QVariant>> out;
        const auto base = db::Database::open(Eleves, true);
        const auto rs = base->openRecordset(QStringLiteral("eleves"));
        for (; !rs->isEOF(); rs->MoveNext()) {
            std::map<QString, QVariant> l;
            for (const QString& c : rs->fieldNames())
                l[c] = rs->value(c);
            out.push_back(l);
        }
        base->close();
        return out;
    }

    // Members are destroyed in reverse order: the scripted dialogs go before the root folder.
    TestRoot root_;
    ui::ScopedScriptedDialogs d_;
};

// The 2/98 format's pupil with accents, Null and empty endings and old dates, then the pupil
// already present: asked about, added with the values the import gives, the duplicate told; the
// Jet file, even read-only, is left as it was.
TEST_P(ImportJet, PupilsOfAJetFileAddedAndTheDuplicateTold)
{
    const QByteArray avant = source("eleves298", {{{u("Nom"), u("CŒUR")},
                                                   {u("Prénom"), u("Françoise")},
                                                   {u("Ter_élève"), QString()},
                                                   {u("Naissance"), QDate(1898, 5, 1)},
                                                   {u("inscript"), QDateTime(QDate(2024, 9, 2), QTime(8, 30))},
                                                   {u("Sélection"), 2},
                                                   {u("Lieu"), u("Œuilly")},
                                                   {u("NumPere"), u("37")},
                                                   {u("Etude"), true}},
                                                  {{u("Nom"), u("DÉJÀ")}, {u("Prénom"), u("Là")}}});
    // Write permission is taken away, so an import that needed to open its source for writing
    // would fail here.
    QFile::setPermissions(root_.native(Source), QFile::ReadOwner | QFile::ReadUser | QFile::ReadGroup | QFile::ReadOther);
    // Three answers for two pupils: yes to CŒUR, yes to DÉJÀ, then OK to the message that refuses
    // DÉJÀ as a duplicate.
    EXPECT_EQ(importe(Format298(), {ui::vbYes, ui::vbYes, ui::vbOK}),
              (QStringList{question(u("CŒUR Françoise")), question(u("DÉJÀ Là")), Doublon}));
    // The pupil of SetUp plus CŒUR; the refused duplicate adds no row.
    const auto l = eleves();
    ASSERT_EQ(l.size(), 2u);
    // Some values differ from the source: the empty Ter_élève becomes one blank and the true of
    // Etude becomes -1. NP and Vitesse, not given in the source row, receive "n.c." and
    // "Standard", while Ter_Responsable and Classe stay Null.
    const std::map<QString, QVariant> attendu = {
        {u("Nom"), u("CŒUR")}, {u("Ter_élève"), u(" ")}, {u("Ter_Responsable"), QVariant()},
        {u("Naissance"), QDate(1898, 5, 1)}, {u("inscript"), QDateTime(QDate(2024, 9, 2), QTime(8, 30))},
        {u("Sélection"), 2}, {u("Lieu"), u("Œuilly")}, {u("NumPere"), u("37")}, {u("Etude"), -1},
        {u("NP"), u("n.c.")}, {u("Vitesse"), u("Standard")}, {u("Classe"), QVariant()}};
    // Null is checked apart from the value, so the test does not depend on how QVariant compares a
    // Null with an empty value.
    for (const auto& [champ, valeur] : attendu) {
        EXPECT_EQ(l[1].at(champ), valeur) << qPrintable(champ);
        EXPECT_EQ(l[1].at(champ).isNull(), valeur.isNull()) << qPrintable(champ);
    }
    EXPECT_EQ(root_.readFile(Source), avant);
}

// The version-1 and 2000 formats read the same Jet file their way.
TEST_P(ImportJet, VersionOneAndTwoThousandFormats)
{
    const Ligne fiche = {{u("Nom"), u("ŒIL")}, {u("Prénom"), u("Ça")}, {u("Sexe"), u("f")},
                         {u("NumPere"), u("12")}, {u("reel1"), 2.5}, {u("Sélection"), 0}};
    source("eleves2000", {fiche});
    // The version-1 import does not take NumPere over: the source holds 12 and the pupil gets
    // "n.c.", where the 2000 format below keeps 12.
    importe(FormatVersion1(), {ui::vbYes});
    auto l = eleves();
    ASSERT_EQ(l.size(), 2u);
    EXPECT_EQ(l[1].at(u("NumPere")), u("n.c."));
    EXPECT_EQ(l[1].at(u("Sexe")), u("f"));

    // Rebuilds the receiving base. Otherwise ŒIL Ça, just imported, would still be there and the
    // second import would meet a duplicate.
    SetUp();
    source("eleves2000", {fiche});
    importe(Format2000(), {ui::vbYes});
    l = eleves();
    ASSERT_EQ(l.size(), 2u);
    EXPECT_EQ(l[1].at(u("Prénom")), u("Ça"));
    // Ter_élève and Lieu are not in the source row; this import fills them with "e" and three
    // blanks.
    EXPECT_EQ(l[1].at(u("Ter_élève")), u("e"));
    EXPECT_EQ(l[1].at(u("NumPere")), u("12"));
    EXPECT_EQ(l[1].at(u("Lieu")), u("   "));
    EXPECT_EQ(l[1].at(u("Sélection")), 0);
}

// A truncated Jet file, and one without a table eleves: the general message, nothing added,
// the file left as it was.
TEST_P(ImportJet, AnUnreadableJetFileIsRefused)
{
    const auto& t = *db::schema::database(QStringLiteral("eleves_old")).table(QStringLiteral("eleves"));
    const QString general = u("MSGBOX Fichier externe | Erreur fichier externe, fichier non compatible, ou opération "
                              "annulée. Vérifiez que vous n'essayez pas d'ajouter des fiches prises dans votre fichier "
                              "en cours.  Le fichier que vous avez sélectionné n'est peut-être pas un fichier créé avec "
                              "Perlinor, ou n'est pas un fichier des élèves. L'erreur détectée porte le n° %1, numéro "
                              "que vous pouvez donner pour la maintenance. -> ok");
    const QByteArray b = source("eleves_old", {{{u("Nom"), u("A")}, {u("Prénom"), u("a")}}});
    // Jet3 pages are 2048 bytes long and Jet4 pages 4096, so the cut below falls on a page
    // boundary in both.
    const int page = QString::fromLatin1(GetParam()) == u("jet3") ? 2048 : 4096;
    // Drops the last page: a file of 10 pages of 4096 bytes keeps (10 - 1) * 4096 = 36864 bytes.
    const QByteArray court = b.left((b.size() / page - 1) * page);
    root_.writeFile(Source, court);
    EXPECT_EQ(importe(FormatVersion1(), {ui::vbOK}), QStringList{general.arg(3343)});
    EXPECT_EQ(root_.readFile(Source), court);

    // A well-formed file this time, whose one table has the right fields under the name "autre".
    // The error is therefore 3078, table not found, and no longer 3343, unrecognized format.
    ASSERT_TRUE(jetfixture::write(jetschema::base(QString::fromLatin1(GetParam()), {jetschema::table(t, {}, u("autre"))}),
                                  root_.native(Source)));
    EXPECT_EQ(importe(Format298(), {ui::vbOK}), QStringList{general.arg(3078)});
    EXPECT_EQ(eleves().size(), 1u);
}

// Runs each TEST_P above twice, once per Jet version.
INSTANTIATE_TEST_SUITE_P(Jet, ImportJet, ::testing::Values("jet3", "jet4"));

// Reuses the base, importe() and eleves() for plain TEST_F tests. These have no parameter, so they
// must not call source(), which asks for GetParam().
class ImportEndommage : public ImportJet {};

// Damaged files that once froze or crashed the program: each import ends with the general
// message and its 3343 (3078 for the supplies' file whose catalogue reads: it has no table
// eleves), nothing added, the file left as it was.
TEST_F(ImportEndommage, EachDamagedFileEndsWithTheGeneralMessage)
{
    // The same receiving base serves all the files; the single count after the loop shows that
    // none of them added a row.
    for (const QString& nom : jetfixture::damagedFiles()) {
        const QByteArray b = jetfixture::damagedFile(nom);
        root_.writeFile(Source, b);
        const QStringList t = importe(Format2000(), {ui::vbOK});
        // Fatal, because t[0] is read just below.
        ASSERT_EQ(t.size(), 1) << qPrintable(nom);
        const QString numero = nom.startsWith(u("crash-usagemap")) ? u("n° 3078,") : u("n° 3343,");
        EXPECT_TRUE(t[0].startsWith(u("MSGBOX Fichier externe | Erreur fichier externe")) && t[0].contains(numero))
            << qPrintable(nom) << ": " << qPrintable(t[0]);
        EXPECT_EQ(root_.readFile(Source), b) << qPrintable(nom);
    }
    EXPECT_EQ(eleves().size(), 1u);
}

// The pre-enrolments' file leaves as it is taken: a Jet file there is refused as before.
TEST(ImportJetPreinscriptions, AJetPreEnrolmentFileIsRefused)
{
    // Built without the fixture: the receiving base is empty, and the Jet file is laid in the data
    // folder as diruzo2000.mdb, where AjoutFichesDiruzo() looks without being given a path.
    TestRoot root;
    DossierDonnees = Donnees;
    QDir().mkpath(root.native(QStringLiteral("C:\\datas")));
    BaseEssai(Eleves, db::schema::database(QStringLiteral("eleves2000")))->close();
    const auto& t = *db::schema::database(QStringLiteral("eleves2000")).table(QStringLiteral("eleves"));
    ASSERT_TRUE(jetfixture::write(jetschema::base(u("jet4"), {jetschema::table(t, {{{u("Nom"), u("A")}, {u("Prénom"), u("a")}}})}),
                                  root.native(Donnees + u("diruzo2000.mdb"))));
    const QByteArray avant = root.readFile(Donnees + u("diruzo2000.mdb"));
    ui::ScopedScriptedDialogs d;
    d->answer(ui::vbOK);
    AjoutFichesDiruzo();
    ASSERT_EQ(d->transcript().size(), 1);
    EXPECT_TRUE(d->transcript()[0].contains(u("n° 3343"))) << qPrintable(d->transcript()[0]);
    // An accepted file would have been emptied or removed as its pupils were taken; a refused one
    // must keep its bytes.
    EXPECT_EQ(root.readFile(Donnees + u("diruzo2000.mdb")), avant);
}

} // namespace
