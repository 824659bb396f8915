// Every copy of a program folder's template looks at it first: a damaged one is named, as the
// program folder's file, with what to do; nothing is copied from it, the data folder is left
// byte for byte as it was, and the template as it stands.
#include "db/database.h"
#include "db/schema/schema.h"
#include "exchange/export/exportfiches.h"
#include "exchange/export/jeuxchamps.h"
#include "exchange/import/filtreimport.h"
#include "exchange/import/importtexte.h"
#include "kernel/configuration.h"
#include "kernel/globals.h"
#include "kernel/verroudonnees.h"
#include "maintenance/changementannee.h"
#include "platform/error.h"
#include "platform/process.h"
#include "platform/recordfile.h"
#include "pupils/record/directio.h"
#include "settings/fichelibelle.h"
#include "start/conversionjet.h"
#include "start/migrationeleves.h"
#include "start/migrationfournitures.h"
#include "support/baseessai.h"
#include "support/cheminessai.h"
#include "support/fulldisk.h"
#include "support/jetfixture.h"
#include "support/jetschema.h"
#include "support/testroot.h"
#include "tools/formulaires.h"
#include "tools/outils.h"
#include "ui/datacontrol.h"
#include "ui/dialogs.h"
#include "ui/forms.h"
#include "ui/uitest.h"
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <gtest/gtest.h>
#include <functional>
#include <memory>
#include <vector>
#include <sys/stat.h>

namespace {

// Runs every command that copies a template against six damaged forms of that template, and checks
// the refusal, the folders and the template after each run. A Site holds one command: prepare sets
// up the folders, lance runs it and hands back any words not shown in a box. The loop at the end
// prepares each site once, then for each form puts the damage in place, photographs the data
// folder, runs the command and compares. The templates come from the folder named by
// PERLINOR_TEMPLATES; without it the test is skipped.
const QString Programme = QStringLiteral("C:\\Perlinor\\");
const QString Donnees = QStringLiteral("C:\\Perlinor\\datas\\");
const QString Texte = QStringLiteral("C:\\Exports\\liste.txt");
const QString Sortie = QStringLiteral("C:\\Sortie");

QString u(const char* s)
{
    return QString::fromUtf8(s);
}

class CopiesDeModeles : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The path is kept because whole templates are read from there again during the test,
        // after those of the program folder have been replaced by damaged ones.
        image_ = qEnvironmentVariable("PERLINOR_TEMPLATES");
        if (image_.isEmpty())
            GTEST_SKIP() << "PERLINOR_TEMPLATES is not set";
        ensureApp();
        DossierDonnees = Donnees;
        DossierProgramme = Programme;
        DossierConfig = QStringLiteral("C:\\KTREP");
        AnneeScolaire = 2027;
        QDir().mkpath(root_.native(Donnees));
        QDir().mkpath(root_.native(Sortie));
        for (const char* m : {"ELEVES2000.M~B", "ELEVES2.M~B", "DATES.M~B", "FOURNIT.M~B", "INVENTAI.M~B", "BLOCAGEN.M~B",
                              "Stats.m~b"})
            root_.writeFile(Programme + u(m), modele(u(m)));
        boites_->setLockCheck(false);
    }
    // The forms are let go here, while the test's root and its scripted boxes still exist; members
    // are destroyed only after TearDown.
    void TearDown() override { ui::Forms::clear(); }

    QByteArray modele(const QString& nom) const
    {
        // A template that cannot be opened gives empty bytes, not an error.
        QFile f(image_ + QLatin1Char('/') + nom);
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }
    // What the user was told, boxes and the error raised to the caller alike.
    QString dit() const { return boites_->transcript().join(u'\n'); }

    // The data folder as a copy must leave it; a run's own documents (the report written
    // beside) are the report's, not the copy's.
    QMap<QString, QByteArray> donnees() const
    {
        // A map from each file's path to its bytes, so comparing two of them finds a file added,
        // removed or altered. erase() returns the next entry, so the loop moves on only when it
        // keeps one.
        QMap<QString, QByteArray> f = filesUnder(root_.native(Donnees));
        for (auto it = f.begin(); it != f.end();)
            it = it.key().startsWith(u("~liste")) || it.key().startsWith(u(".perlinor-run-")) ? f.erase(it) : ++it;
        return f;
    }

    QString image_;
    TestRoot root_;
    ui::ScopedScriptedDialogs boites_;
};

// The lambdas capture the test's local variables by reference, so a Site is of use only inside the
// test that builds it.
struct Site {
    QString nom;
    QString modele;                  // as the program folder holds it
    int boites;                      // the boxes of a refusal, each answered OK
    std::function<void()> prepare;   // the folders as the copy finds them
    std::function<QString()> lance;  // the command; the words it handed back unshown, if any
};

TEST_F(CopiesDeModeles, ADamagedTemplateIsNamedAndNothingIsCopied)
{
    // The sites share one data folder, so the pupils' database is created only if an earlier site
    // has not left it there.
    const auto eleves = [&](const QString& nom) {
        if (!QFileInfo::exists(root_.native(Donnees + nom)))
            BaseEssai(Donnees + nom, db::schema::database(u("eleves2000")))->close();
    };
    // Turns a raised error into its text, for commands that throw where others open a box.
    const auto erreur = [](const std::function<void()>& f) {
        try {
            f();
        } catch (const plat::Error& e) {
            return e.description();
        }
        // Nothing was raised: the empty text then fails the search for the template's name further
        // down, so a command that quietly succeeds is caught.
        return QString();
    };
    // Held outside the site because prepare opens them and lance uses them later. The selection
    // reads from the source, so it has to be released first.
    std::shared_ptr<db::Database> source;
    std::unique_ptr<db::Recordset> selection;
    ui::DataControl cible;
    std::vector<Site> sites = {
        {u("statistics"), u("Stats.m~b"), 1,
         [&] {
             eleves(u("eleves2000.mdb"));
             plat::RecordFile libelles(CheminEssai(Donnees + u("parascol.ini")), FicheLibelle::Length);
             for (int n = 1; n <= 12; ++n)
                 libelles.write(n, FicheLibelle{u("Libellé %1").arg(n)}.write());
             // Record 13 follows the twelve labels. Without its leading 2 and its spaces, "2 079
             // 0001 Z" is the 0790001Z that names the statistics database laid down below.
             libelles.write(13, FicheLibelle{u("2 079 0001 Z")}.write());
             libelles.close();
             // The classes and teachers the report reads, none yet.
             root_.writeFile(Donnees + u("classe.ini"), QByteArray());
             root_.writeFile(Donnees + u("listens2.ini"), QByteArray());
             EnregistreFormulairesOutils();
             // The school's statistics database of an earlier report, which stays.
             root_.writeFile(Donnees + u("0790001Z.mdb"), "statistiques de la veille");
         },
         [&] {
             ui::Forms::load<outils>(u("outils"))->EditeStatistiques();
             return QString();
         }},
        {u("text import"), u("ELEVES2000.M~B"), 0,
         [&] { root_.writeFile(Texte, "DUPONT;Marie\r\n"); },
         [&] {
             // The separator is that of the one line prepared, "DUPONT;Marie", so there is a row
             // to import and the template is really needed.
             FiltreCourant f;
             f.separateur = u(";");
             f.colonnes[2] = 1;
             f.colonnes[3] = 2;
             return erreur([&] { ConvertitTexte(Texte, f); });
         }},
        {u("export"), u("ELEVES2.M~B"), 1,
         [&] {
             eleves(u("eleves2000.mdb"));
             source = db::Database::open(Donnees + u("eleves2000.mdb"), true);
             selection = source->openRecordset(u("select * from eleves"));
         },
         [&] {
             // The answer for the destination folder, queued here because the loop empties the
             // script before each run. It is not a MSGBOX, so it is not part of the site's count
             // of boxes.
             boites_->input(Sortie);
             ExportFiches(*selection, cible, Programme, *boites_).lance(commandeEchange(JeuChamps::Format298));
             return QString();
         }},
        {u("enrolpad's start"), u("ELEVES2000.M~B"), 1,
         [&] {
             // Two records, the data folder then the program folder: this start reads them from
             // the configuration and does not rely on the globals set by the test.
             root_.writeFile(u("C:\\ktrep\\perlin32.ini"),
                             FicheConfig{u("C:\\Perlinor\\datas")}.write() + FicheConfig{u("C:\\Perlinor")}.write());
         },
         [&] {
             EnregistreFormulaireEleves(ProfilEleves::enrolpad());
             // enrolpad is nothing else: it ends.
             EXPECT_THROW(ui::Forms::load(u("directio")), plat::ProgramEnded);
             ui::Forms::clear();
             return QString();
         }},
        {u("change of year"), u("DATES.M~B"), 1,
         [&] {
             // The year stands after 3 x 128 = 384 bytes of filler and agrees with AnneeScolaire,
             // 2027.
             root_.writeFile(DossierConfig + u("\\PERLIN32.INI"),
                             QByteArray(128 * 3, 'k') + FicheConfig{u(" 2027")}.write());
             // Plain text is enough: the file only has to be found again byte for byte once the
             // template is refused.
             root_.writeFile(Donnees + u("dates.mdb"), "dates de l'annee");
         },
         [&] {
             // The operation is passed to the change of year and must stay alive for the whole
             // call.
             const OperationDossier operation(u("Changement d'année scolaire"), u("changement d'année scolaire"),
                                              OperationDossier::Duree::JusquAuPassage);
             ChangementAnneeFichiers(operation, [] {}, Donnees + u("SVG1\\"));
             return QString();
         }},
    };
    // The start's conversions of the Jet files of the Windows versions, each from its template.
    for (const BaseAConvertir& b : BasesAConvertir())
        sites.push_back({u("conversion of ") + b.nom, b.modele, 0,
                         [&, b] {
                             // The same table, the first of the dates schema, serves for every
                             // base whatever its name: the file only has to be a Jet database. b
                             // is captured by copy, since the loop's reference is gone when the
                             // lambda runs.
                             const db::schema::Table& t = db::schema::database(u("dates")).tables.front();
                             ASSERT_TRUE(jetfixture::write(jetschema::base(u("jet4"), {jetschema::table(t, {})}),
                                                           root_.native(Donnees + b.nom)));
                         },
                         [b] { return ConvertitBaseJet(b.nom, b.modele).description; }});
    // The start's migrations of the older databases.
    const struct {
        const char* ancienne;
        const char* cle;
        // A function and not an object, so that each run gets a new migration: one is made just to
        // ask its template's name, then another for each damaged form.
        std::function<std::unique_ptr<Migration>()> migration;
    } migrations[] = {
        {"ELEVES.MDB", "eleves_old", [] { return std::make_unique<MigrationEleves>(1); }},
        {"ELEVES2.MDB", "eleves298", [] { return std::make_unique<MigrationEleves>(2); }},
        {"FOURNIT.MDB", "fournit_old", [] { return std::make_unique<MigrationFournitures>(); }},
        {"INVENTAI.MDB", "inventai_old", [] { return std::make_unique<MigrationInventaire>(); }},
    };
    for (const auto& m : migrations)
        sites.push_back({u("migration of ") + u(m.ancienne), m.migration()->modele(), 0,
                         [&, m] {
                             // Earlier sites have left newer databases behind; they are removed so
                             // that the migration starts from the older file alone. Both spellings
                             // of eleves2000 are listed because they are two files where the file
                             // system tells case apart.
                             for (const char* nom : {"ELEVES2000.MDB", "eleves2000.mdb", "FOURNIT2.MDB", "INVENTA2.MDB"})
                                 QFile::remove(root_.native(Donnees + u(nom)));
                             BaseEssai(Donnees + u(m.ancienne), db::schema::database(u(m.cle)))->close();
                         },
                         [m] { return m.migration()->execute().description; }});
    for (const Site& site : sites) {
        SCOPED_TRACE(qPrintable(site.nom));
        // As the program set them: enrolpad's start reads its own from the configuration.
        DossierDonnees = Donnees;
        DossierProgramme = Programme;
        AnneeScolaire = 2027;
        site.prepare();
        const QString natif = root_.native(Programme + site.modele);
        // Taken from the templates' folder and not from the program folder, whose copy is about to
        // be damaged.
        const QByteArray sain = modele(site.modele);
        // Two forms spoil the bytes, the others change what stands at the path. "cut" keeps half
        // the file and 100 bytes more: of 8192 bytes, 4196 remain, with the beginning intact. The
        // FIFO has no writer, so a command that simply opened it to read would wait without end.
        const struct {
            const char* cas;
            std::function<void()> fait;
        } cas[] = {
            {"emptied", [&] { root_.writeFile(Programme + site.modele, QByteArray()); }},
            {"cut", [&] { root_.writeFile(Programme + site.modele, sain.left(sain.size() / 2 + 100)); }},
            {"a folder", [&] { ASSERT_TRUE(QDir().mkpath(natif + u("/dedans"))); }},
            {"a FIFO", [&] { ASSERT_EQ(::mkfifo(QFile::encodeName(natif).constData(), 0644), 0); }},
            {"a link to nothing", [&] { ASSERT_TRUE(QFile::link(natif + u(".parti"), natif)); }},
            {"a link out of the program folder",
             [&] {
                 // The file behind this link is whole; only its place, outside the program folder,
                 // is a reason to refuse it.
                 root_.writeFile(u("C:\\Ailleurs\\") + site.modele, sain);
                 ASSERT_TRUE(QFile::link(root_.native(u("C:\\Ailleurs\\") + site.modele), natif));
             }},
        };
        for (const auto& c : cas) {
            SCOPED_TRACE(c.cas);
            QFile::remove(natif);
            c.fait();
            struct ::stat avant {};
            // lstat looks at the link itself, where stat would follow it and fail on the one that
            // leads to nothing. It also stops the test if the damage was not put in place.
            ASSERT_EQ(::lstat(QFile::encodeName(natif).constData(), &avant), 0);
            // Bytes are read only from a file, or a link to one; reading the FIFO here would block
            // the test itself.
            const QByteArray octets = QFileInfo(natif).isFile() ? root_.readFile(Programme + site.modele) : QByteArray();
            // Taken after prepare and just before the command, so that any difference found later
            // is the command's doing.
            const QMap<QString, QByteArray> dossier = donnees();
            boites_->clear();
            for (int i = 0; i < site.boites; ++i)
                boites_->answer(ui::vbOK);
            // Words come back by two ways, boxes and returned text; joined, they let one set of
            // checks serve every site.
            const QString leve = site.lance();
            const QString mots = dit() + leve;
            // Together with the count below this fixes the number of boxes: an answer left over
            // means one too few, and the count shows one too many.
            EXPECT_TRUE(boites_->unused().isEmpty()) << qPrintable(mots);
            EXPECT_EQ(boites_->transcript().filter(QRegularExpression(u("^MSGBOX "))).size(), site.boites)
                << qPrintable(mots);
            // The names are compared before the contents, so a stray file is reported by its name.
            EXPECT_EQ(donnees().keys(), dossier.keys());
            EXPECT_EQ(donnees(), dossier);
            EXPECT_TRUE(QDir(root_.native(Sortie)).isEmpty());
            EXPECT_TRUE(mots.contains(u("Le modèle ") + Programme + site.modele + u(" du répertoire du programme "),
                                      Qt::CaseInsensitive))
                << qPrintable(mots);
            EXPECT_TRUE(mots.contains(u("Réinstallez Perlinor pour remettre ses modèles, puis relancez-le.")))
                << qPrintable(mots);
            struct ::stat apres {};
            ASSERT_EQ(::lstat(QFile::encodeName(natif).constData(), &apres), 0);
            // The same inode and mode show that the entry was neither replaced by a new file nor
            // turned into another kind, which equal bytes alone would not tell.
            EXPECT_EQ(apres.st_ino, avant.st_ino);
            EXPECT_EQ(apres.st_mode, avant.st_mode);
            if (QFileInfo(natif).isFile()) {
                EXPECT_EQ(root_.readFile(Programme + site.modele), octets);
            }
            // This is for the folder, which QFile::remove cannot take away; on the other forms it
            // does nothing, and they go with the remove at the head of the loop or the one after
            // it.
            QDir(natif).removeRecursively();
        }
        QFile::remove(natif);
        // Puts the whole template back, because several sites use the same one and the next must
        // find it intact until its own damage.
        root_.writeFile(Programme + site.modele, sain);
        // Only the export fills these two; the selection goes before the database it reads is
        // closed.
        selection.reset();
        if (source)
            source->close();
        source.reset();
    }
}

} // namespace
