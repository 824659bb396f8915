/*
 * Runs the pupil export command against a simulated C: drive and checks what the user is shown,
 * what is written to disk and where the selection is left. The fixture puts the template databases
 * and a pupils database under a test root, and each test fills that database, opens a selection on
 * it and launches the command with scripted dialog answers. The outcome is read back by opening
 * the exchange database and by comparing the dialogs' transcript. The field set tables and the
 * cutting of values are checked apart, without the fixture, so they run even when no templates
 * folder is set.
 */
#include "db/database.h"
#include "db/recordset.h"
#include "db/schema/schema.h"
#include "exchange/export/exportfiches.h"
#include "exchange/export/jeuxchamps.h"
#include "kernel/messages.h"
#include "platform/drivemap.h"
#include "platform/error.h"
#include "platform/files.h"
#include "support/baseessai.h"
#include "support/testroot.h"
#include "ui/datacontrol.h"
#include "ui/dialogs.h"
#include "ui/uitest.h"
#include <QDate>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QLineEdit>
#include <gtest/gtest.h>

namespace {

const QString Programme = QStringLiteral("C:\\Perlinor\\");
const QString Eleves = QStringLiteral("C:\\Perlinor\\datas\\eleves2000.mdb");
const QString TitreExport = QStringLiteral("Perlinor - Export de fiches");
// Stops just before the typed answer: the transcript's first line is this text followed by the
// answer, so an empty answer leaves exactly this text.
const QString Invite =
    QStringLiteral("INPUTBOX Perlinor - Export de fiches | Entrez Le lecteur et le chemin du fichier à exporter sous "
                   "la forme 'lecteur:\\chemin' | A: -> ");

QString u(const char* s)
{
    return QString::fromUtf8(s);
}

// Builds the transcript line of a message box closed with OK, in the exact form the scripted
// dialogs record it, so that whole transcripts can be compared as lists.
QString boite(const QString& titre, const QString& texte)
{
    return QStringLiteral("MSGBOX %1 | %2 -> ok").arg(titre, texte);
}

// The trailing space belongs to the expected message: the command's own sentence follows the
// system error text directly, as in erreur(76) + "Répertoire inexistant... Création".
QString erreur(int n)
{
    return TexteErreur(plat::Error(n)) + QLatin1Char(' ');
}

class Echange : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Without the templates the tests of this fixture are skipped rather than failed. The skip
        // leaves SetUp here, before the source database exists, yet googletest still calls
        // TearDown.
        const QString image = qEnvironmentVariable("PERLINOR_TEMPLATES");
        if (image.isEmpty())
            GTEST_SKIP() << "PERLINOR_TEMPLATES is not set";
        ensureApp();
        // The command takes its empty exchange database from the program folder, so all three
        // templates are copied there: any field set may be asked for by a test.
        for (const char* modele : {"ELEVES.M~B", "ELEVES2.M~B", "ELEVES2000.M~B"}) {
            QFile f(image + QLatin1Char('/') + QString::fromLatin1(modele));
            ASSERT_TRUE(f.open(QIODevice::ReadOnly));
            root_.writeFile(Programme + QString::fromLatin1(modele), f.readAll());
        }
        QDir().mkpath(root_.native(QStringLiteral("C:\\Perlinor\\datas")));
        source_ = BaseEssai(Eleves, db::schema::database(QStringLiteral("eleves2000")));
        data2_ = std::make_unique<ui::DataControl>();
    }
    void TearDown() override
    {
        // The recordset goes before the database it was opened from is closed. The database itself
        // is tested for null because SetUp may have skipped or failed before creating it.
        selection_.reset();
        if (source_)
            source_->close();
    }
    // Inserts one pupil through placeholders, so texts with quotes, dates and Nulls need no
    // escaping. The three lists grow together and must stay the same length and order: with Classe
    // given, the statement is INSERT INTO eleves (Nom, Prénom, Classe) VALUES (?, ?, ?). The extra
    // fields must not repeat Nom or Prénom, which would name a column twice.
    void ajoute(const QString& nom, const QString& prenom, const QVariantMap& autres = {})
    {
        QStringList champs{QStringLiteral("Nom"), u("Prénom")};
        QVariantList valeurs{nom, prenom};
        QStringList marques{QStringLiteral("?"), QStringLiteral("?")};
        for (auto it = autres.cbegin(); it != autres.cend(); ++it) {
            champs << it.key();
            valeurs << it.value();
            marques << QStringLiteral("?");
        }
        source_->execute(
            QStringLiteral("INSERT INTO eleves (%1) VALUES (%2)").arg(champs.join(u", "), marques.join(u", ")),
            valeurs);
    }
    // Replaces the fixture's current selection, so a reference returned earlier dangles after the
    // next call. The default clause leaves out the pupils whose Sélection is 2, and the order by
    // name fixes the row numbers the tests rely on: DURAND is row 0 and MARTIN row 1, whatever
    // order they were added in.
    db::Recordset& selection(const QString& clause = QStringLiteral("Sélection<>2"))
    {
        selection_ = source_->openRecordset(u("select * from eleves where ") + clause
                                            + u(" order by eleves.Nom, eleves.Prénom"));
        return *selection_;
    }
    // Runs the command with the answer typed, the boxes answered OK.
    void exporte(JeuChamps jeu, const QString& reponse, int boites = 0)
    {
        // Clearing first drops the previous run's transcript and answers, so each call can be
        // compared on its own.
        boites_->clear();
        boites_->input(reponse);
        for (int i = 0; i < boites; ++i)
            boites_->answer(ui::vbOK);
        // An open selection is reused as it stands, with its current row; the default one is
        // opened only when there is none. A test that wants other pupils must therefore call
        // selection() again before exporting.
        ExportFiches(selection_ ? *selection_ : selection(), *data2_, Programme, *boites_).lance(commandeEchange(jeu));
        // An answer left over means fewer boxes were shown than the test announced, so the count
        // given by the caller is itself checked.
        EXPECT_TRUE(boites_->unused().isEmpty()) << boites_->unused().join(u"\n").toStdString();
    }
    // The rows of the exchange table: field name to value, in the order appended.
    static QList<QVariantMap> lignes(const QString& chemin, QStringList* champs = nullptr)
    {
        // Copies every row into maps, so that the recordset and the database are closed again
        // before the caller looks at the values or exports over the same file.
        auto base = db::Database::open(chemin);
        auto rs = base->openRecordset(QStringLiteral("Eleves"));
        if (champs)
            *champs = rs->fieldNames();
        QList<QVariantMap> out;
        for (; !rs->isEOF(); rs->MoveNext()) {
            QVariantMap m;
            for (const QString& f : rs->fieldNames())
                m.insert(f, rs->value(f));
            // A Null field keeps its key with an invalid value, which lets callers tell a Null
            // from an empty text.
            out << m;
        }
        rs->Close();
        base->close();
        return out;
    }

    // Members are destroyed in reverse order: the test root, declared first, outlives the
    // databases and the control that use files under it.
    TestRoot root_{QDate(2026, 12, 12)};
    ui::ScopedScriptedDialogs boites_;
    std::shared_ptr<db::Database> source_;
    std::unique_ptr<db::Recordset> selection_;
    std::unique_ptr<ui::DataControl> data2_;
};

} // namespace

// Compares each field set, position by position, with the schema of its own template and with the
// 2000 schema. The two older sets are thus the first 47 and the first 52 fields of the 63, and a
// field inserted in the middle of one schema breaks the test.
TEST(JeuxChamps, TheTemplatesTablesInCopyOrderWithTheOldCuts)
{
    struct Cas {
        JeuChamps jeu;
        const char* cle;
        const char* modele;
        const char* cible;
        int champs;
    } cas[] = {
        {JeuChamps::Ancien, "eleves_old", "ELEVES.M~B", "xchelev.MDB", 47},
        {JeuChamps::Format298, "eleves298", "ELEVES2.M~B", "xchele2.MDB", 52},
        {JeuChamps::Format2000, "eleves2000", "ELEVES2000.M~B", "xchele2.MDB", 63},
    };
    const db::schema::Table& eleves = db::schema::database(QStringLiteral("eleves2000")).tables.front();
    const db::schema::Table& ancien = db::schema::database(QStringLiteral("eleves_old")).tables.front();
    for (const Cas& c : cas) {
        const std::vector<EntreeChamp>& jeu = champsDuJeu(c.jeu);
        const db::schema::Table& modele = db::schema::database(QString::fromLatin1(c.cle)).tables.front();
        // Must stop the test when the size differs, because the loop below indexes the set up to
        // the expected count.
        ASSERT_EQ(int(jeu.size()), c.champs) << c.cle;
        EXPECT_EQ(commandeEchange(c.jeu).modele, QString::fromLatin1(c.modele));
        EXPECT_EQ(commandeEchange(c.jeu).cible, QString::fromLatin1(c.cible));
        for (int i = 0; i < c.champs; ++i) {
            EXPECT_EQ(jeu[i].nom, modele.fields[i].name) << c.cle << " " << i;
            EXPECT_EQ(jeu[i].nom, eleves.fields[i].name) << c.cle << " " << i; // a prefix of the 2000 set
        }
    }
    // The old set's five cuts are the widths of its template's fields; nothing else is cut.
    const QStringList coupes = {QStringLiteral("Assurance"), QStringLiteral("Contrat"), QStringLiteral("Nourrice"),
                                u("AdMéd"), QStringLiteral("Accompt")};
    // A cut of 0 stands for no cut. The five fields expected to be cut take their width from the
    // old schema, so a width changed there without its cut is caught here; the two literal sizes
    // checked at the end pin the schema itself.
    for (const EntreeChamp& e : champsDuJeu(JeuChamps::Ancien))
        EXPECT_EQ(e.coupe, coupes.contains(e.nom) ? ancien.field(e.nom)->size : 0) << e.nom.toStdString();
    for (JeuChamps j : {JeuChamps::Format298, JeuChamps::Format2000})
        for (const EntreeChamp& e : champsDuJeu(j))
            EXPECT_EQ(e.coupe, 0) << e.nom.toStdString();
    EXPECT_EQ(ancien.field(QStringLiteral("Assurance"))->size, 30);
    EXPECT_EQ(ancien.field(QStringLiteral("Accompt"))->size, 60);
}

// Tries each width just below, at and just above the limit: 29 and 30 characters pass a cut of 30
// whole, 31 lose one. A width of 0 leaves 80 characters untouched. Spaces count like any other
// character and are not trimmed: "  été  " is 7 characters, so 23 of the 40 spaces after it remain
// within 30.
TEST(JeuxChamps, Cuts)
{
    struct Cas {
        QVariant valeur;
        int n;
        QVariant attendu;
    } cas[] = {
        {QString(29, u'a'), 30, QString(29, u'a')},
        {QString(30, u'a'), 30, QString(30, u'a')},
        {QString(31, u'a'), 30, QString(30, u'a')},
        {QString(59, u'b'), 60, QString(59, u'b')},
        {QString(60, u'b'), 60, QString(60, u'b')},
        {QString(61, u'b'), 60, QString(60, u'b')},
        {QString(), 30, QString()},
        {QVariant(), 30, QVariant()},
        {QString(80, u'c'), 0, QString(80, u'c')},
        {u("  été  ") + QString(40, u' '), 30, u("  été  ") + QString(23, u' ')},
    };
    for (const Cas& c : cas) {
        const QVariant v = coupeValeur(c.valeur, c.n);
        // Validity is compared on its own because an invalid value and an empty string both read
        // as "" through toString. A Null must stay Null and an empty text must stay a text.
        EXPECT_EQ(v.isValid(), c.attendu.isValid());
        EXPECT_EQ(v.toString(), c.attendu.toString()) << c.valeur.toString().size() << " " << c.n;
    }
}

// Takes the typed path through its outcomes: a drive that is not there, a folder created on the
// way, a trailing backslash, a folder whose parent is missing, and a bare letter. Each case gives
// the boxes expected in order, then what must or must not be on the disk.
TEST_F(Echange, RoadOutcomes)
{
    ajoute(QStringLiteral("MARTIN"), QStringLiteral("Léa"));
    ajoute(QStringLiteral("DURAND"), QStringLiteral("Paul"));
    root_.writeFile(QStringLiteral("C:\\EXISTE\\garde.txt"), "x");
    struct Cas {
        QString reponse;
        int boites;
        QStringList transcript;
        QString fichier; // the file expected, "" for none
        QString dossier; // a folder that must exist after, "" for none
        QString absent;  // a folder that must not exist after
    } cas[] = {
        {QStringLiteral("A:"), 1, {boite(TitreExport, QStringLiteral("Lecteur A: indisponible..."))}, {}, {}, {}},
        {QStringLiteral("c:\\export"),
         1,
         {boite(TitreExport, erreur(76) + u("Répertoire inexistant... Création"))},
         QStringLiteral("C:\\EXPORT\\xchele2.MDB"),
         QStringLiteral("C:\\EXPORT"),
         {}},
        {QStringLiteral("C:\\EXISTE\\"),
         1,
         {boite(QStringLiteral("Perlinor - Sauvegarde"),
                erreur(75)
                    + u("Mauvais nom de chemin. Peut-être avez-vous mis un anti-slash à la fin ?... Dans ce cas, "
                        "retirez le."))},
         {},
         QStringLiteral("C:\\EXISTE"),
         {}},
        {QStringLiteral("C:\\UN\\DEUX"),
         2,
         {boite(TitreExport, erreur(76) + u("Répertoire inexistant... Création")),
          boite(TitreExport, erreur(76) + u("Création du répertoire impossible..."))},
         {},
         {},
         QStringLiteral("C:\\UN")},
        {QStringLiteral("C"),
         1,
         {boite(QStringLiteral("Perlinor - Sauvegarde"),
                erreur(75)
                    + u("Mauvais nom de chemin. Peut-être avez-vous mis un anti-slash à la fin ?... Dans ce cas, "
                        "retirez le."))},
         {},
         {},
         {}},
    };
    plat::DriveMap& lecteurs = plat::DriveMap::instance();
    // Sets a known current folder, so the loop can check that no outcome, good or bad, leaves the
    // program in another one.
    lecteurs.chDir(QStringLiteral("C:\\Perlinor"));
    for (const Cas& c : cas) {
        // Lists the top of the test root, where the simulated drives live. Comparing it again
        // after the export shows that asking for A: did not create that drive.
        const QStringList avant = QDir(root_.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot);
        exporte(JeuChamps::Format2000, c.reponse, c.boites);
        QStringList attendu = c.transcript;
        // The prompt always comes first, so the cases list only the boxes that follow it.
        attendu.prepend(Invite + c.reponse);
        EXPECT_EQ(boites_->transcript(), attendu) << c.reponse.toStdString();
        EXPECT_EQ(lecteurs.curDir(), QStringLiteral("C:\\Perlinor")) << c.reponse.toStdString();
        if (!c.fichier.isEmpty()) {
            EXPECT_EQ(lignes(c.fichier).size(), 2) << c.reponse.toStdString();
        }
        if (!c.dossier.isEmpty()) {
            EXPECT_TRUE(plat::folderExists(c.dossier)) << c.reponse.toStdString();
            // The folder exists but no file was expected: a failed export must not leave a
            // database in it.
            if (c.fichier.isEmpty()) {
                EXPECT_EQ(plat::dir(c.dossier + QStringLiteral("\\*.mdb")), QStringList()) << c.reponse.toStdString();
            }
        }
        if (!c.absent.isEmpty()) {
            EXPECT_FALSE(plat::folderExists(c.absent)) << c.reponse.toStdString();
        }
        // Rows count from 0. The selection is opened by the first export and shared by the later
        // ones, so this also shows that no case moves it away for the next.
        EXPECT_EQ(selection_->AbsolutePosition(), 0);
        EXPECT_EQ(QDir(root_.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot), avant); // no drive made
    }
    // An empty answer: nothing at all.
    exporte(JeuChamps::Format2000, QString());
    EXPECT_EQ(boites_->transcript(), QStringList{Invite});
}

TEST_F(Echange, ValuesGoOutUnchangedAndTheSelectionEndsOnItsFirstPupil)
{
    QVariantMap plein;
    plein.insert(u("Sexe"), QStringLiteral("F"));
    plein.insert(u("Naissance"), QDate(2019, 5, 12));
    plein.insert(u("Lieu"), QStringLiteral("  Lyon  "));
    plein.insert(u("département"), 69);
    plein.insert(u("Cantine"), -1);
    plein.insert(u("GarderieM"), 0);
    // These two texts are longer than the old set allows, 40 characters against 30 and 70 against
    // 60. The same pupil therefore shows both behaviours below: whole in the 2000 export, cut in
    // the old one.
    plein.insert(u("Assurance"), QString(40, u'A'));
    plein.insert(u("Nourrice"), QString(70, u'N'));
    plein.insert(u("Scolarité"), QStringLiteral("PS\r\nMS"));
    plein.insert(u("Sélection"), 10);
    plein.insert(u("inscript"), QDate(2024, 9, 2));
    plein.insert(u("photo"), QStringLiteral("C:\\photos\\lea.jpg"));
    plein.insert(u("Vitesse"), QStringLiteral("Standard"));
    plein.insert(u("reel1"), 2.5);
    plein.insert(u("text3"), QStringLiteral("lea@example.org"));
    ajoute(QStringLiteral("MARTIN"), QStringLiteral("Léa"), plein);
    ajoute(QStringLiteral("ADAM"), QStringLiteral("Zoé")); // Nulls nearly everywhere
    ajoute(QStringLiteral("RADIE"), QStringLiteral("Tom"), {{u("Sélection"), 2}});
    selection().MoveLast(); // the form shows the last pupil

    exporte(JeuChamps::Format2000, QStringLiteral("C:\\"), 1); // "C:\" + "\" is two in a row: nothing walked
    // Two pupils are selected, ADAM at 0 and MARTIN at 1. The refused path leaves the row shown
    // where it was; the export that succeeds next walks the selection and ends on row 0.
    EXPECT_EQ(selection_->AbsolutePosition(), 1);
    exporte(JeuChamps::Format2000, QStringLiteral("C:"));
    EXPECT_EQ(selection_->AbsolutePosition(), 0);
    QStringList champs;
    const QList<QVariantMap> sortis = lignes(QStringLiteral("C:\\xchele2.MDB"), &champs);
    ASSERT_EQ(sortis.size(), 2); // the struck-off pupil is not in the selection
    EXPECT_EQ(champs.size(), 63);
    // The exported rows come in the selection's order, so both are walked side by side from the
    // first row and a field is compared with the one it was read from.
    selection_->MoveFirst();
    for (const QVariantMap& sorti : sortis) {
        for (const EntreeChamp& e : champsDuJeu(JeuChamps::Format2000)) {
            const QVariant lu = selection_->value(e.nom);
            // A Null in the source must arrive as a Null, not as an empty text or a zero; ADAM,
            // with few fields filled, exercises this.
            EXPECT_EQ(sorti.value(e.nom).isValid(), lu.isValid()) << e.nom.toStdString();
            EXPECT_EQ(sorti.value(e.nom), lu) << e.nom.toStdString();
        }
        selection_->MoveNext();
    }
    EXPECT_EQ(sortis[1].value(u("Lieu")), QStringLiteral("  Lyon  "));
    EXPECT_EQ(sortis[1].value(u("Assurance")), QString(40, u'A'));

    // The old set: 47 fields, five cut; the struck-off view goes out with its standing.
    exporte(JeuChamps::Ancien, QStringLiteral("C:"));
    const QList<QVariantMap> anciens = lignes(QStringLiteral("C:\\xchelev.MDB"), &champs);
    EXPECT_EQ(champs.size(), 47);
    ASSERT_EQ(anciens.size(), 2);
    EXPECT_EQ(anciens[1].value(u("Assurance")), QString(30, u'A'));
    EXPECT_EQ(anciens[1].value(u("Nourrice")), QString(60, u'N'));
    // Cutting leaves a Null alone: ADAM has no Assurance and still has none in the cut set.
    EXPECT_FALSE(anciens[0].value(u("Assurance")).isValid());
    selection(u("Sélection=2"));
    exporte(JeuChamps::Ancien, QStringLiteral("C:"));
    const QList<QVariantMap> radies = lignes(QStringLiteral("C:\\xchelev.MDB"));
    ASSERT_EQ(radies.size(), 1);
    EXPECT_EQ(radies[0].value(u("Sélection")).toInt(), 2);
    EXPECT_TRUE(plat::fileExists(QStringLiteral("C:\\xchele2.MDB"))); // side by side
}

// The 298 and 2000 sets both write xchele2.MDB, so each export here must replace the file before
// it, rows and structure alike. The second run leaves one pupil instead of two, and the third
// turns 52 fields into 63.
TEST_F(Echange, TwiceIntoOneFolderAndTheTwoFieldSetsOfOneName)
{
    ajoute(QStringLiteral("MARTIN"), QStringLiteral("Léa"), {{u("ProfPere"), QStringLiteral("Boulanger")}});
    ajoute(QStringLiteral("DURAND"), QStringLiteral("Paul"), {{u("Classe"), QStringLiteral("CP")}});
    root_.writeFile(QStringLiteral("C:\\EXPORT\\garde.txt"), "x");
    exporte(JeuChamps::Format298, QStringLiteral("C:\\EXPORT"));
    selection(u("Classe='CP'"));
    exporte(JeuChamps::Format298, QStringLiteral("C:\\EXPORT"));
    QStringList champs;
    QList<QVariantMap> l = lignes(QStringLiteral("C:\\EXPORT\\xchele2.MDB"), &champs);
    ASSERT_EQ(l.size(), 1);
    EXPECT_EQ(l[0].value(QStringLiteral("Nom")), QStringLiteral("DURAND"));
    EXPECT_EQ(champs.size(), 52);

    // Without reopening the default selection, the next export would reuse the one limited to CP
    // and write a single pupil.
    selection();
    exporte(JeuChamps::Format2000, QStringLiteral("C:\\EXPORT"));
    l = lignes(QStringLiteral("C:\\EXPORT\\xchele2.MDB"), &champs);
    EXPECT_EQ(champs.size(), 63);
    ASSERT_EQ(l.size(), 2);
    EXPECT_EQ(l[1].value(QStringLiteral("ProfPere")), QStringLiteral("Boulanger"));
    // The complete listing shows that the unrelated file survived and that no working copy stays
    // beside the result.
    EXPECT_EQ(plat::dir(QStringLiteral("C:\\EXPORT\\*.*")),
              (QStringList{QStringLiteral("garde.txt"), QStringLiteral("xchele2.MDB")}));
}

// With no pupil to walk, the command reports error 3021 in a single box. The exchange database is
// still put in place, with its table empty, and the data control keeps the names it was given but
// holds no recordset.
TEST_F(Echange, AnEmptySelectionSaysSoOnceAndClosesTheTarget)
{
    selection();
    exporte(JeuChamps::Format2000, QStringLiteral("C:"), 1);
    ASSERT_EQ(boites_->transcript().size(), 2);
    EXPECT_EQ(boites_->transcript()[1], boite(TitreExport, erreur(3021) + u("Erreur durant la sauvegarde...")));
    EXPECT_EQ(lignes(QStringLiteral("C:\\xchele2.MDB")).size(), 0);
    EXPECT_EQ(data2_->DatabaseName(), QStringLiteral("C:\\xchele2.MDB"));
    EXPECT_EQ(data2_->RecordSource(), QStringLiteral("Eleves"));
    EXPECT_EQ(data2_->Recordset(), nullptr);
}

// 10 000 pupils into an exchange database: no test, a timing run by hand (as every DISABLED_
// test of the suite is), which prints its time:
//   test_exchange --gtest_also_run_disabled_tests --gtest_filter='Echange.DISABLED_TenThousandPupils'
TEST_F(Echange, DISABLED_TenThousandPupils)
{
    // One transaction around the 10 000 inserts avoids a commit per pupil.
    source_->BeginTrans();
    for (int i = 0; i < 10000; ++i)
        ajoute(QStringLiteral("NOM%1").arg(i, 5, 10, QLatin1Char('0')), QStringLiteral("Prénom"),
               {{u("Naissance"), QDate(2018, 1, 1)}, {u("Ville"), QStringLiteral("LYON")}, {u("Cantine"), -1}});
    source_->CommitTrans();
    selection();
    QElapsedTimer t;
    // Started once the pupils are in and the selection is open, so the time covers the export
    // alone and not the preparation.
    t.start();
    exporte(JeuChamps::Format2000, QStringLiteral("C:"));
    std::printf("10 000 pupils exported in %lld ms\n", static_cast<long long>(t.elapsed()));
    EXPECT_EQ(lignes(QStringLiteral("C:\\xchele2.MDB")).size(), 10000);
}

// An export that cannot walk its selection (its first move refused, the pupil shown holding a
// département that is no number) stops with its copy unplaced: the exchange file already in the
// folder stays byte for byte, and nothing of the copy is left beside it.
TEST_F(Echange, AnExportThatStopsLeavesTheEarlierFileWhole)
{
    ajoute(QStringLiteral("MARTIN"), QStringLiteral("Léa"));
    ajoute(QStringLiteral("DURAND"), QStringLiteral("Paul"));
    // Announces one box because C:\EXPORT does not exist yet and its creation is reported.
    exporte(JeuChamps::Format2000, QStringLiteral("C:\\EXPORT"), 1);
    const QString cible = QStringLiteral("C:\\EXPORT\\xchele2.MDB");
    ASSERT_EQ(lignes(cible).size(), 2);
    const QByteArray avant = root_.readFile(cible);
    const QDir dossier(root_.native(QStringLiteral("C:\\EXPORT")));
    // Hidden files are listed too, so a working copy left under a hidden name would show in the
    // second comparison.
    const QStringList fichiers = dossier.entryList(QDir::Files | QDir::Hidden | QDir::NoDotAndDotDot);

    ui::DataControl carte;
    QLineEdit departement;
    carte.setDatabaseName(Eleves);
    carte.setRecordSource(u("select * from eleves order by Nom"));
    carte.bind(&departement, u("département"));
    carte.Refresh();
    // The edit is bound to a numeric field and now holds text that cannot be stored there. Any
    // move off this row must first save the bound edits, which is what makes the export's first
    // move fail.
    departement.setText(QStringLiteral("2A"));
    selection_.reset();
    boites_->clear();
    boites_->input(QStringLiteral("C:\\EXPORT"));
    boites_->answer(ui::vbOK);
    // Launched directly rather than through exporte(), which would use the fixture's own
    // selection; the failure needs the recordset of the data control that has the pending edit.
    ExportFiches(*carte.Recordset(), *data2_, Programme, *boites_).lance(commandeEchange(JeuChamps::Format2000));
    EXPECT_TRUE(boites_->unused().isEmpty()) << boites_->unused().join(u"\n").toStdString();
    // The prompt and one error box: the folder exists this time, so no creation is announced
    // before the failure.
    ASSERT_EQ(boites_->transcript().size(), 2);
    EXPECT_TRUE(boites_->transcript()[1].contains(u("Erreur durant la sauvegarde"))) << boites_->transcript()[1].toStdString();
    EXPECT_EQ(root_.readFile(cible), avant);
    EXPECT_EQ(dossier.entryList(QDir::Files | QDir::Hidden | QDir::NoDotAndDotDot), fichiers);
    // Puts the field's stored value back into the edit, so that closing the control does not meet
    // the unsavable text again.
    carte.UpdateControls();
    carte.Close();
}
