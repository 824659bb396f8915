/*
 * Runs the start-up check of the data folder through verifie() and compares the boxes shown and
 * the files left behind. A test arranges the data and program folders, queues the box answers,
 * runs the check, then reads the transcript and the bytes. Expected boxes are rebuilt with
 * question() and boite(), and files made by the check are compared with their templates through
 * modele(). The transcript grows over the checks of one test until clear(), so the counts and
 * indexes depend on it. The last tests put templates and older databases in odd states, then
 * restore the sound bytes and check again.
 */
#include "support/baseessai.h"
#include "support/cheminessai.h"
#include "datafolder.h"
#include "db/database.h"
#include "db/schema/schema.h"
#include "kernel/globals.h"
#include "platform/files.h"
#include "start/remisepresences.h"
#include "start/veriffichiers.h"
#include "support/fulldisk.h"
#include "support/testroot.h"
#include "ui/dialogs.h"
#include <QDir>
#include <QFile>
#include <functional>
#include <gtest/gtest.h>
#include <vector>
#include <sys/stat.h>

namespace {

const QString Titre = u("Perlinor - Vérification des fichiers");

// The data files each with its template, in the order the check makes them.
const std::vector<std::pair<QString, QString>>& fichiers()
{
    // A template's name cannot be derived by changing the extension: FOURNIT2.MDB comes from
    // FOURNIT.M~B and INVENTA2.MDB from INVENTAI.M~B.
    static const std::vector<std::pair<QString, QString>> f = {
        {u("ELEVES2000.MDB"), u("ELEVES2000.M~B")}, {u("DATES.MDB"), u("DATES.M~B")},
        {u("FOURNIT2.MDB"), u("FOURNIT.M~B")},      {u("INVENTA2.MDB"), u("INVENTAI.M~B")},
        {u("REQUETE.INI"), u("REQUETE.I~I")},       {u("BLOCAGEN.MDB"), u("BLOCAGEN.M~B")},
    };
    return f;
}

// Builds the expected question. The missing files go one per line in the order given, so a caller
// must list them in the order the check does, and dossier keeps its final backslash.
QString question(const QString& dossier, const QStringList& manquants)
{
    return u("Les fichiers suivants sont introuvables dans le répertoire ") + dossier + u(" :\n\n\n")
        + manquants.join(QLatin1Char('\n')) + u("\n\nOn peut les créer. Continue-t-on ? (= oui)\n")
        + u("Ou change-t-on de répertoire ? (= non)");
}

// The transcript writes a line break as a backslash followed by n, so the text is converted before
// the comparison. The replacement is made on a copy, as QString::replace changes the string it is
// called on.
QString boite(const QString& texte, const char* reponse)
{
    return u("MSGBOX ") + Titre + u(" | ") + QString(texte).replace(QLatin1Char('\n'), u("\\n")) + u(" -> ")
        + QLatin1String(reponse);
}

// Every template of the build, the boxes scripted.
class Verification : public DossiersModeles {
protected:
    void SetUp() override
    {
        DossiersModeles::SetUp();
        if (!pret())
            return;
        // Both start at values that a check has to change: N becomes Y, and 7 becomes 0 when the
        // attendance is reset. A check that left them alone would show.
        EtatApplication() = u("N");
        NombreJours = 7;
    }

    // Runs the whole check; answer No moves the data folder to autreDossier.
    void verifie(const QString& autreDossier = {})
    {
        // The first callback stands for the choice of another folder: it moves DossierDonnees and
        // returns true. The second is counted, and the last three are empty. A test that answers
        // No must pass autreDossier, since the default would leave DossierDonnees empty.
        VerificationFichiers v;
        v.execute({[&] {
                       ++changements_;
                       DossierDonnees = autreDossier;
                       return true;
                   },
                   [&] { ++parametrages_; },
                   {},
                   {},
                   {}});
    }

    // Reads the template as it stands at the call, so a test that spoils one must take its bytes
    // beforehand.
    QByteArray modele(const QString& nom) const { return root_.readFile(Programme + nom); }
    QStringList contenu(const QString& dossier = Donnees) const
    {
        // Without QDir::System in the filter, a FIFO or a link to nothing is not listed; the tests
        // on those look at the entry itself.
        return QDir(root_.native(dossier))
            .entryList(QDir::Files | QDir::Dirs | QDir::NoDotAndDotDot, QDir::Name);
    }
    // Every data file the check looks for, as copies of their templates.
    void dossierComplet()
    {
        for (const auto& [fichier, nomModele] : fichiers())
            root_.writeFile(Donnees + fichier, modele(nomModele));
        // Empty is enough here: the pupils' template holds no pupil and the attendance file takes
        // 1708 bytes for each one, so 0 x 1708 = 0.
        root_.writeFile(Donnees + u("ELEVES2.PRS"), QByteArray());
        root_.writeFile(Donnees + u("Euro.ini"), "6,55957\r\n");
    }
    // A pupils' database of the current format holding these pupils.
    void eleves(const QStringList& noms)
    {
        // Starts again from the template, so pupils written earlier are gone and the database
        // holds just these names.
        root_.writeFile(Donnees + u("ELEVES2000.MDB"), modele(u("ELEVES2000.M~B")));
        auto base = db::Database::open(Donnees + u("ELEVES2000.MDB"));
        auto rs = base->openRecordset(u("eleves"));
        for (const QString& nom : noms) {
            rs->AddNew();
            rs->setValue(u("Nom"), nom);
            rs->setValue(u("Prénom"), u("Jean"));
            rs->setValue(u("Classe"), u("CP"));
            rs->setValue(u("Sélection"), 0);
            rs->Update();
        }
    }
    // Makes a database in the older layout that the schema holds under cle, with a single row. Its
    // value is what the tests look for in the current database once the check has carried it over.
    void ancienneBase(const QString& nom, const QString& cle, const QString& table, const QString& champ,
                      const QString& valeur)
    {
        auto base = BaseEssai(Donnees + nom, db::schema::database(cle));
        auto rs = base->openRecordset(table);
        rs->AddNew();
        rs->setValue(champ, valeur);
        if (table == u("eleves"))
            rs->setValue(u("Prénom"), u("Jean"));
        rs->Update();
    }
    QStringList lit(const QString& nom, const QString& table, const QString& champ) const
    {
        QStringList out;
        auto base = db::Database::open(Donnees + nom, true);
        auto rs = base->openRecordset(table);
        // Values come as text in the order of the recordset; an empty list means that the table
        // has no row.
        for (; !rs->isEOF(); rs->MoveNext())
            out << rs->value(champ).toString();
        return out;
    }

    // Lives as long as one test. Answers are queued before a check, and the transcript keeps the
    // boxes of earlier checks until clear().
    ui::ScopedScriptedDialogs boites_;
    int changements_ = 0;
    int parametrages_ = 0;
};

TEST_F(Verification, EverythingPresentNothingAskedNothingOverwritten)
{
    dossierComplet();
    // Files of the folder that the check must leave as they are, whatever they hold.
    for (const auto& [fichier, nomModele] : fichiers())
        root_.writeFile(Donnees + fichier, "a moi");
    // Differs from the 6,55957 that the check writes by itself, so a rewritten file would show.
    root_.writeFile(Donnees + u("Euro.ini"), "7\r\n");
    boites_->answer(ui::vbOK);
    verifie();
    // Nothing asked; the databases that are none are named, as they are kept.
    ASSERT_EQ(boites_->transcript().size(), 1) << qPrintable(boites_->transcript().join(u("\n")));
    QString illisibles = u("Les fichiers suivants ne sont pas des bases de données que le logiciel peut lire ; ils "
                           "restent tels quels :\n");
    // REQUETE.INI holds the same text but is no database, so five of the six files are named.
    for (const char* base : {"ELEVES2000.MDB", "DATES.MDB", "FOURNIT2.MDB", "INVENTA2.MDB", "BLOCAGEN.MDB"})
        illisibles += u("\n") + Donnees + u(base) + u(" (illisible, Erreur n° 3343)");
    EXPECT_EQ(boites_->transcript().at(0), boite(illisibles, "ok"));
    for (const auto& [fichier, nomModele] : fichiers())
        EXPECT_EQ(root_.readFile(Donnees + fichier), "a moi") << qPrintable(fichier);
    EXPECT_EQ(root_.readFile(Donnees + u("Euro.ini")), "7\r\n");
    EXPECT_EQ(EtatApplication(), u("Y"));
    EXPECT_EQ(parametrages_, 1);
    EXPECT_EQ(changements_, 0);
}

TEST_F(Verification, RequestsAndEuroAloneMissingAreMadeSilently)
{
    dossierComplet();
    plat::kill(CheminEssai(Donnees + u("REQUETE.INI")));
    plat::kill(CheminEssai(Donnees + u("Euro.ini")));
    // The template is given some content, so that a copy of it can be told from a file made empty.
    root_.writeFile(Programme + u("REQUETE.I~I"), QByteArray(252, 'r')); // one record
    verifie();
    EXPECT_TRUE(boites_->transcript().isEmpty());
    EXPECT_EQ(root_.readFile(Donnees + u("REQUETE.INI")), QByteArray(252, 'r'));
    EXPECT_EQ(root_.readFile(Donnees + u("Euro.ini")), "6,55957\r\n");
}

// What stands at Euro.ini and is no file is left as it is, and named once with the other taken
// names, never as a bare number.
TEST_F(Verification, SomethingElseAtEuroIsNamedAndLeft)
{
    const QString natif = root_.native(Donnees + u("Euro.ini"));
    // Each case gives a way to occupy the name and the words the box must contain. A failing
    // ASSERT inside a lambda leaves the lambda and not the test; the lstat after prepare() then
    // stops the test if nothing stands there.
    const struct {
        const char* cas;
        std::function<void()> prepare;
        const char* dit;
    } cas[] = {
        {"a folder", [&] { ASSERT_TRUE(QDir().mkpath(natif + u("/dedans"))); }, "Euro.ini : un dossier"},
        {"a FIFO", [&] { ASSERT_EQ(::mkfifo(QFile::encodeName(natif).constData(), 0666), 0); },
         "Euro.ini : ni un fichier ni un dossier"},
        {"a link to nothing", [&] { ASSERT_TRUE(QFile::link(u("/nulle/part/Euro.ini"), natif)); },
         "Euro.ini : un lien vers /nulle/part/Euro.ini, qui n'existe pas"},
    };
    dossierComplet();
    for (const auto& c : cas) {
        SCOPED_TRACE(c.cas);
        // The first call clears the folder of the case before, the second a FIFO or a link; the
        // one that does not apply changes nothing.
        QDir(natif).removeRecursively();
        QFile::remove(natif);
        c.prepare();
        struct ::stat avant {};
        // lstat looks at the entry itself, where stat would follow the link to nothing and fail.
        ASSERT_EQ(::lstat(QFile::encodeName(natif).constData(), &avant), 0);
        boites_->answer(ui::vbOK);
        const qsizetype vues = boites_->transcript().size();
        verifie();
        // The transcript runs on over the three cases, so the new box is counted from vues.
        ASSERT_EQ(boites_->transcript().size(), vues + 1);
        const QString dit = boites_->transcript().last();
        EXPECT_TRUE(dit.contains(Donnees + u("Euro.ini"))) << qPrintable(dit);
        EXPECT_TRUE(dit.contains(QString::fromUtf8(c.dit))) << qPrintable(dit);
        EXPECT_FALSE(dit.contains(u("Erreur n°"))) << qPrintable(dit);
        EXPECT_EQ(dit.count(Donnees + u("Euro.ini")), 1) << qPrintable(dit);
        struct ::stat apres {};
        ASSERT_EQ(::lstat(QFile::encodeName(natif).constData(), &apres), 0);
        // The same inode and the same mode, which includes the kind of entry, show that it was
        // left in place and not replaced by a file.
        EXPECT_EQ(apres.st_ino, avant.st_ino);
        EXPECT_EQ(apres.st_mode, avant.st_mode);
    }
    QDir(natif).removeRecursively();
    QFile::remove(natif);
}

TEST_F(Verification, EmptyFolderListedThenMadeFromTemplates)
{
    boites_->answer(ui::vbYes);
    verifie();
    ASSERT_EQ(boites_->transcript().size(), 1);
    // The question names the dates before the pupils, unlike fichiers(), and leaves out
    // REQUETE.INI, which is made without asking, as Euro.ini is.
    EXPECT_EQ(boites_->transcript().at(0),
              boite(question(Donnees,
                             {u("Le fichier des dates"), u("Le fichier des élèves"),
                              u("Le fichier des fournitures"), u("Le fichier de l'inventaire"),
                              u("Le fichier du bloc-notes")}),
                    "yes"));
    for (const auto& [fichier, nomModele] : fichiers())
        EXPECT_EQ(root_.readFile(Donnees + fichier), modele(nomModele)) << qPrintable(fichier);
    EXPECT_EQ(root_.readFile(Donnees + u("Euro.ini")), "6,55957\r\n");
    // No attendance file is built, and nothing else is there.
    EXPECT_EQ(contenu(),
              (QStringList{u("BLOCAGEN.MDB"), u("DATES.MDB"), u("ELEVES2000.MDB"), u("Euro.ini"),
                           u("FOURNIT2.MDB"), u("INVENTA2.MDB"), u("REQUETE.INI")}));
    EXPECT_EQ(parametrages_, 1);
}

TEST_F(Verification, AttendanceFileGoneResetsTheDays)
{
    dossierComplet();
    plat::kill(CheminEssai(Donnees + u("ELEVES2.PRS")));
    eleves({u("DUPONT"), u("MARTIN")});
    {
        // One recorded day makes the file differ from its template, so the copy kept aside can be
        // told from the file made anew. The block closes the database before its bytes are read.
        auto base = db::Database::open(Donnees + u("DATES.MDB"));
        auto rs = base->openRecordset(u("datalpha"));
        rs->AddNew();
        rs->setValue(u("JOURS"), QDate(2026, 12, 10));
        rs->setValue(u("Numéro"), 1);
        rs->Update();
    }
    const QByteArray dates = root_.readFile(Donnees + u("DATES.MDB"));
    // An older copy already has the name the reset needs. It has to move to DATESVG.1.SVG before
    // the current dates are copied to DATESVG.SVG, or it would be lost.
    root_.writeFile(Donnees + u("DATESVG.SVG"), "une copie plus ancienne");
    root_.writeFile(Donnees + u("Nombre.jrs"), QByteArray::fromHex("0000803f")); // 1 day

    boites_->answer(ui::vbOK);
    verifie();
    // Said, with where the day is kept; the older copy kept under a name of its own.
    EXPECT_EQ(boites_->transcript(),
              QStringList(u("MSGBOX Perlinor - Vérification des fichiers | Le fichier des présences "
                            "C:\\Perlinor\\datas\\ELEVES2.PRS manquait : pour le refaire, Perlinor a remis à zéro "
                            "les présences de l'année. Le jour de présence enregistré est gardé dans "
                            "C:\\Perlinor\\datas\\DATESVG.SVG ; la copie d'une remise précédente est gardée sous "
                            "C:\\Perlinor\\datas\\DATESVG.1.SVG. Pour le retrouver, restaurez une sauvegarde faite "
                            "avant ce jour. -> ok")));
    EXPECT_EQ(root_.readFile(Donnees + u("DATESVG.1.SVG")), "une copie plus ancienne");
    EXPECT_EQ(root_.readFile(Donnees + u("DATESVG.SVG")), dates);
    EXPECT_EQ(root_.readFile(Donnees + u("DATES.MDB")), modele(u("DATES.M~B")));
    // Four zero bytes read as a float give 0. The file goes from 1 day to 0, and the global
    // follows from the 7 of SetUp.
    EXPECT_EQ(root_.readFile(Donnees + u("Nombre.jrs")), QByteArray(4, '\0'));
    EXPECT_EQ(NombreJours, 0.0f);
    // One record of 1708 bytes for each pupil: DUPONT and MARTIN make 3416.
    EXPECT_EQ(root_.readFile(Donnees + u("ELEVES2.PRS")).size(), 2 * 1708);
}

TEST_F(Verification, AttendanceResetAbandonedWithoutItsCopy)
{
    dossierComplet();
    plat::kill(CheminEssai(Donnees + u("ELEVES2.PRS")));
    eleves({u("DUPONT")});
    // Not a database either, so the one box has two parts: first the unreadable file, then the
    // reset that was not done.
    root_.writeFile(Donnees + u("DATES.MDB"), "mes jours");
    root_.writeFile(Donnees + u("Nombre.jrs"), QByteArray::fromHex("0000803f"));
    QDir().mkpath(root_.native(Donnees + u("DATESVG.SVG"))); // a folder: the copy fails
    boites_->answer(ui::vbOK);

    verifie();
    // The copy comes before anything is emptied. When it fails, the days and their count stay as
    // they were, and the attendance file stays missing, which leaves the reset still to be done.
    EXPECT_EQ(root_.readFile(Donnees + u("DATES.MDB")), "mes jours");
    EXPECT_EQ(root_.readFile(Donnees + u("Nombre.jrs")), QByteArray::fromHex("0000803f"));
    EXPECT_FALSE(plat::fileExists(Donnees + u("ELEVES2.PRS")));
    ASSERT_EQ(boites_->transcript().size(), 1);
    EXPECT_EQ(
        boites_->transcript().at(0),
        boite(u("Les fichiers suivants ne sont pas des bases de données que le logiciel peut lire ; ils restent "
                "tels quels :\n\nC:\\Perlinor\\datas\\DATES.MDB (illisible, Erreur n° 3343)\n\n"
                "Les présences n'ont pas été remises à zéro : la copie de C:\\Perlinor\\datas\\DATES.MDB "
                "dans C:\\Perlinor\\datas\\DATESVG.SVG a échoué : À la place du fichier "
                "C:\\Perlinor\\datas\\DATESVG.SVG se trouve un dossier : Perlinor ne l'a pas remplacé et "
                "n'écrit pas au travers ; il est laissé tel quel. Retirez-le ou renommez-le (au besoin avec "
                "l'administrateur de l'ordinateur), puis recommencez."),
              "ok"))
        << qPrintable(boites_->transcript().at(0));
    // The unreadable days already have their lasting name.
    EXPECT_EQ(root_.readFile(Donnees + u("DATES.jet")), "mes jours");
}

// The days kept aside on a disk with no room: the copy's failure names the disk and what to do,
// not a bare number, and nothing is reset.
TEST_F(Verification, AttendanceResetOnAFullDiskSaysWhy)
{
    dossierComplet();
    plat::kill(CheminEssai(Donnees + u("ELEVES2.PRS")));
    eleves({u("DUPONT")});
    const QByteArray dates = root_.readFile(Donnees + u("DATES.MDB"));
    boites_->answer(ui::vbOK);
    {
        // The disk is full for the check alone; the block ends before the files are read back.
        DiskFull plein(FullDisk::FolderLimit, Donnees, 0);
        verifie();
    }
    EXPECT_EQ(root_.readFile(Donnees + u("DATES.MDB")), dates);
    ASSERT_EQ(boites_->transcript().size(), 1);
    const QString dit = boites_->transcript().at(0);
    EXPECT_TRUE(dit.contains(u("Les présences n'ont pas été remises à zéro : la copie de C:\\Perlinor\\datas\\DATES.MDB "
                               "dans C:\\Perlinor\\datas\\DATESVG.SVG a échoué : ")))
        << qPrintable(dit);
    EXPECT_TRUE(dit.contains(u(" est plein"))) << qPrintable(dit);
    EXPECT_FALSE(dit.contains(u("(Erreur n° 61)"))) << qPrintable(dit);
}

TEST_F(Verification, AttendanceFileAndDatesBothGone)
{
    dossierComplet();
    plat::kill(CheminEssai(Donnees + u("ELEVES2.PRS")));
    plat::kill(CheminEssai(Donnees + u("DATES.MDB")));
    root_.writeFile(Donnees + u("Nombre.jrs"), QByteArray::fromHex("0000803f"));
    boites_->answer(ui::vbYes);
    verifie();
    ASSERT_EQ(boites_->transcript().size(), 1);
    EXPECT_EQ(boites_->transcript().at(0), boite(question(Donnees, {u("Le fichier des dates")}), "yes"));
    // With the dates gone as well there are no days to keep aside, so the file is simply made from
    // its template. No reset takes place: the stored count stays at 1 day, and neither ELEVES2.PRS
    // nor DATESVG.SVG appears.
    EXPECT_EQ(root_.readFile(Donnees + u("DATES.MDB")), modele(u("DATES.M~B")));
    EXPECT_EQ(root_.readFile(Donnees + u("Nombre.jrs")), QByteArray::fromHex("0000803f"));
    EXPECT_FALSE(plat::fileExists(Donnees + u("ELEVES2.PRS")));
    EXPECT_FALSE(plat::fileExists(Donnees + u("DATESVG.SVG")));
}

TEST_F(Verification, OlderPupilsDatabase)
{
    struct Cas {
        const char* quoi;
        bool eleves2Jet;
        bool elevesPresent;
        QStringList elevesMigres; // the names in ELEVES2000.MDB afterwards
        QString fin; // the end message ("" : none)
    };
    // The first two rows carry the pupil DEUX over without a box. In the third the older file
    // cannot be read, so ELEVES2000.MDB is there but holds no pupil, and a box names the older
    // file.
    const std::vector<Cas> cas = {
        {"2/98 database", false, false, {u("DEUX")}, {}},
        // When both are there only ELEVES2.MDB is read: the older one, a Jet file, is not.
        {"both older databases", false, true, {u("DEUX")}, {}},
        {"Jet file",
         true,
         false,
         {},
         u("Les anciens fichiers suivants n'ont pas pu être repris entièrement ; ils restent tels quels :\n\n"
           "C:\\Perlinor\\datas\\ELEVES2.MDB (illisible, Erreur n° 3343)")},
    };
    for (const Cas& c : cas) {
        SCOPED_TRACE(c.quoi);
        QDir(root_.native(Donnees)).removeRecursively();
        dossierComplet();
        plat::kill(CheminEssai(Donnees + u("ELEVES2000.MDB")));
        if (c.eleves2Jet)
            root_.writeFile(Donnees + u("ELEVES2.MDB"), fichierJet());
        else
            ancienneBase(u("ELEVES2.MDB"), u("eleves298"), u("eleves"), u("Nom"), u("DEUX"));
        if (c.elevesPresent)
            root_.writeFile(Donnees + u("ELEVES.MDB"), fichierJet());
        const QByteArray eleves2 = root_.readFile(Donnees + u("ELEVES2.MDB"));
        const QByteArray eleves1 = root_.readFile(Donnees + u("ELEVES.MDB"));
        boites_->clear();
        // An answer is queued just for the row that expects a box.
        if (!c.fin.isEmpty())
            boites_->answer(ui::vbOK);

        verifie();
        EXPECT_EQ(boites_->transcript(), c.fin.isEmpty() ? QStringList() : QStringList{boite(c.fin, "ok")});
        EXPECT_EQ(lit(u("ELEVES2000.MDB"), u("eleves"), u("Nom")), c.elevesMigres);
        // The older databases stay as they were.
        EXPECT_EQ(root_.readFile(Donnees + u("ELEVES2.MDB")), eleves2);
        EXPECT_EQ(root_.readFile(Donnees + u("ELEVES.MDB")), eleves1);
        EXPECT_FALSE(plat::fileExists(Donnees + u("ELEVES2000.$$$")));
    }
}

TEST_F(Verification, OlderSuppliesAndInventory)
{
    struct Cas {
        const char* quoi;
        QString actuelle, ancienne, modele, table, champ, libelle;
    };
    const std::vector<Cas> cas = {
        {"supplies", u("FOURNIT2.MDB"), u("FOURNIT.MDB"), u("FOURNIT.M~B"), u("Fournit1"), u("fourniture"),
         u("Le fichier des fournitures")},
        {"inventory", u("INVENTA2.MDB"), u("INVENTAI.MDB"), u("INVENTAI.M~B"), u("INVENTAI"), u("Objet"),
         u("Le fichier de l'inventaire")},
    };
    // Three checks run on one folder, each building on the one before: the first makes the current
    // database from the older one, the second needs it there, and the third starts by removing
    // both. Their order matters.
    for (const Cas& c : cas) {
        SCOPED_TRACE(c.quoi);
        const QString cle = c.table == u("Fournit1") ? u("fournit_old") : u("inventai_old");

        // The older database alone: carried over, not listed.
        QDir(root_.native(Donnees)).removeRecursively();
        dossierComplet();
        plat::kill(CheminEssai(Donnees + c.actuelle));
        ancienneBase(c.ancienne, cle, c.table, c.champ, u("Règle"));
        boites_->clear();
        verifie();
        EXPECT_TRUE(boites_->transcript().isEmpty());
        EXPECT_EQ(lit(c.actuelle, c.table, c.champ), QStringList{u("Règle")});

        // The current database there: the older one, even unreadable, is not read.
        root_.writeFile(Donnees + c.ancienne, fichierJet());
        // The current database holds the row from the first check, and that is why the older one
        // is passed over. Over a current database with no row, an older one would be taken up.
        verifie();
        EXPECT_TRUE(boites_->transcript().isEmpty());
        EXPECT_EQ(lit(c.actuelle, c.table, c.champ), QStringList{u("Règle")});

        // Both missing: listed, then made from the template.
        plat::kill(CheminEssai(Donnees + c.actuelle));
        plat::kill(CheminEssai(Donnees + c.ancienne));
        boites_->answer(ui::vbYes);
        verifie();
        // The whole transcript since clear() is this one box, as the first two checks showed none.
        EXPECT_EQ(boites_->transcript(), QStringList{boite(question(Donnees, {c.libelle}), "yes")});
        EXPECT_EQ(root_.readFile(Donnees + c.actuelle), modele(c.modele));
    }
}

TEST_F(Verification, MissingTemplatesToldOnceAtTheEnd)
{
    // One template belongs to a file made without asking, the other to a file listed in the
    // question; the closing box must name both.
    plat::kill(CheminEssai(Programme + u("REQUETE.I~I")));
    plat::kill(CheminEssai(Programme + u("BLOCAGEN.M~B")));
    // Two boxes, so two answers in their order: Yes to the question, OK to the closing box.
    boites_->answer(ui::vbYes);
    boites_->answer(ui::vbOK);
    verifie();
    ASSERT_EQ(boites_->transcript().size(), 2);
    EXPECT_EQ(boites_->transcript().at(1),
              boite(u("Les fichiers suivants n'ont pas pu être créés :\n\n"
                      "C:\\Perlinor\\datas\\REQUETE.INI\nC:\\Perlinor\\datas\\BLOCAGEN.MDB\n\n"
                      "Leurs modèles ont été cherchés dans le répertoire du programme C:\\Perlinor\\ : "
                      "vérifiez qu'ils s'y trouvent et que le disque n'est pas plein."),
                    "ok"));
    // The check went on past them, and the next one lists the notepad again.
    EXPECT_EQ(contenu(),
              (QStringList{u("DATES.MDB"), u("ELEVES2000.MDB"), u("Euro.ini"), u("FOURNIT2.MDB"),
                           u("INVENTA2.MDB")}));
    boites_->clear();
    boites_->answer(ui::vbYes);
    boites_->answer(ui::vbOK);
    verifie();
    ASSERT_EQ(boites_->transcript().size(), 2);
    // REQUETE.INI is still missing too, but the question leaves it out.
    EXPECT_EQ(boites_->transcript().at(0), boite(question(Donnees, {u("Le fichier du bloc-notes")}), "yes"));
}

TEST_F(Verification, NamesMatchedWithoutCase)
{
    // The eight names the check looks for, in mixed case. Where the file system tells case apart,
    // a search by exact name would find them missing and make a second set beside them.
    for (const char* nom : {"dates.mdb", "Eleves2000.mdb", "fournit2.MDB", "Inventa2.Mdb", "blocagen.mdb",
                            "requete.ini", "EURO.INI", "eleves2.prs"})
        root_.writeFile(Donnees + u(nom), "a moi");
    const QStringList avant = contenu();
    boites_->answer(ui::vbOK);
    verifie();
    // Nothing asked, nothing made; the databases are named under the names they have, as files
    // that are none.
    ASSERT_EQ(boites_->transcript().size(), 1);
    QString illisibles = u("Les fichiers suivants ne sont pas des bases de données que le logiciel peut lire ; ils "
                           "restent tels quels :\n");
    for (const char* base : {"ELEVES2000.MDB", "DATES.MDB", "FOURNIT2.MDB", "INVENTA2.MDB", "BLOCAGEN.MDB"})
        illisibles += u("\n") + Donnees + u(base) + u(" (illisible, Erreur n° 3343)");
    EXPECT_EQ(boites_->transcript().at(0), boite(illisibles, "ok"));
    EXPECT_EQ(contenu(), avant);
    for (const QString& nom : avant)
        EXPECT_EQ(root_.readFile(Donnees + nom), "a moi") << qPrintable(nom);

    // A folder of a data file's name is no data file, nor a missing one: named as what it is, and
    // nothing asked or made there.
    plat::kill(CheminEssai(Donnees + u("blocagen.mdb")));
    QDir().mkpath(root_.native(Donnees + u("BLOCAGEN.MDB")));
    boites_->answer(ui::vbOK);
    verifie();
    // The box of the first check is still in the transcript, so this one is at index 1. It gives
    // the taken name first, then the unreadable databases without BLOCAGEN.MDB: cutting illisibles
    // at its last line break drops its last line, which is that name.
    ASSERT_EQ(boites_->transcript().size(), 2);
    EXPECT_EQ(boites_->transcript().at(1),
              boite(u("Les noms suivants du dossier des données sont pris par autre chose qu'un fichier du logiciel ; "
                      "rien n'y a été écrit. Déplacez ou renommez ce qui s'y trouve, puis relancez Perlinor :\n\n")
                        + Donnees + u("BLOCAGEN.MDB : un dossier\n\n")
                        + illisibles.left(illisibles.lastIndexOf(QLatin1Char('\n'))),
                    "ok"));
    EXPECT_TRUE(QDir(root_.native(Donnees + u("BLOCAGEN.MDB"))).isEmpty());
}

TEST_F(Verification, AnswerNoGoesOnInTheFolderChosen)
{
    const QString autre = u("C:\\Perlinor\\ecole\\");
    QDir().mkpath(root_.native(autre));
    boites_->answer(ui::vbNo);
    verifie(autre);
    EXPECT_EQ(changements_, 1);
    // One box although the chosen folder is empty too: after No, the files are made there without
    // a second question.
    EXPECT_EQ(boites_->transcript().size(), 1);
    // Not even REQUETE.INI or Euro.ini is here. They are made without asking, but after the
    // question is settled, so they go to the chosen folder.
    EXPECT_TRUE(contenu(Donnees).isEmpty());
    EXPECT_EQ(contenu(autre),
              (QStringList{u("BLOCAGEN.MDB"), u("DATES.MDB"), u("ELEVES2000.MDB"), u("Euro.ini"),
                           u("FOURNIT2.MDB"), u("INVENTA2.MDB"), u("REQUETE.INI")}));
}

} // namespace

namespace {

// What a name can hold besides a sound file: each state the templates and the older databases
// are tried in. prepare puts it at the native path, given the sound bytes.
struct EtatNom {
    const char* quoi;
    // Takes a native path, since QFile and mkfifo work on the real file system. The sound bytes
    // serve the "cut" state; the others ignore them.
    void (*prepare)(const QString& natif, const QByteArray& sain);
};
// The first two states leave a regular file with the wrong content, the other three put something
// else at the name. Opening a FIFO to read normally blocks until a writer comes, so the check has
// to look at the kind of entry first, or the test would hang.
const EtatNom EtatsNom[] = {
    {"emptied", [](const QString& n, const QByteArray&) { QFile f(n); ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate)); }},
    {"cut", [](const QString& n, const QByteArray& sain) {
         QFile f(n);
         // The cut keeps half the bytes and one more: 252 bytes become 127, which is no whole
         // record.
         ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
         // An empty template's cut is a byte: no whole record.
         f.write(sain.isEmpty() ? QByteArray(1, 'x') : sain.left(sain.size() / 2 + 1));
     }},
    {"a folder", [](const QString& n, const QByteArray&) { QFile::remove(n); ASSERT_TRUE(QDir().mkpath(n)); }},
    {"a FIFO", [](const QString& n, const QByteArray&) {
         QFile::remove(n);
         ASSERT_EQ(::mkfifo(QFile::encodeName(n).constData(), 0644), 0);
     }},
    {"a link to nothing", [](const QString& n, const QByteArray&) {
         QFile::remove(n);
         ASSERT_TRUE(QFile::link(n + u(".parti"), n));
     }},
};

} // namespace

// A template that is not what its data file must be is never copied: the data file stays
// missing, and the template is named as the program folder's file. Every template the check
// recreates from, in every state.
TEST_F(Verification, ADamagedTemplateIsNamedAndNeverCopied)
{
    // Six files in five states, less the pair skipped below, make 29 rounds.
    for (const auto& [fichier, nomModele] : fichiers())
        for (const EtatNom& etat : EtatsNom) {
            // An empty list of saved requests is a sound one.
            if (fichier == u("REQUETE.INI") && QByteArray(etat.quoi) == "emptied")
                continue;
            SCOPED_TRACE(qPrintable(fichier + u(", ") + QLatin1String(etat.quoi)));
            QDir(root_.native(Donnees)).removeRecursively();
            QDir().mkpath(root_.native(Donnees));
            dossierComplet();
            plat::kill(CheminEssai(Donnees + fichier));
            // Taken before prepare() spoils the template, because modele() reads whatever stands
            // there. The round ends by writing these bytes back for the next one.
            const QByteArray sain = modele(nomModele);
            etat.prepare(root_.native(Programme + nomModele), sain);
            boites_->clear();
            // REQUETE.INI is made without a question, so its round has just the closing box. The
            // other files are listed first and need a Yes before the OK.
            if (fichier != u("REQUETE.INI"))
                boites_->answer(ui::vbYes);
            boites_->answer(ui::vbOK);

            verifie();
            // Stricter than asking for no file: a folder, a FIFO or a link put at the data file's
            // name would fail here too.
            EXPECT_EQ(plat::entryAt(Donnees + fichier), plat::Entry::None);
            ASSERT_FALSE(boites_->transcript().isEmpty());
            // The closing box is the last one; the question, when there is one, comes before it.
            const QString fin = boites_->transcript().back();
            EXPECT_TRUE(fin.contains(u("Le modèle ") + Programme + nomModele + u(" du répertoire du programme")))
                << qPrintable(fin);
            EXPECT_TRUE(fin.contains(Donnees + fichier + u(" n'en a pas été fait"))) << qPrintable(fin);
            // The state may be a file, a FIFO or a link, or else a folder, so both removals are
            // needed. The name must be free before the write: through a link to nothing, for
            // example, the bytes would go to the link's target.
            QFile::remove(root_.native(Programme + nomModele));
            QDir(root_.native(Programme + nomModele)).removeRecursively();
            root_.writeFile(Programme + nomModele, sain);
        }
}

// The attendance reset over a dates template that is not sound (emptied, cut, or no file):
// nothing is kept aside, emptied nor removed, the template named, and the attendance waits; the
// next start with a sound template resets.
TEST_F(Verification, TheAttendanceResetWaitsForASoundDatesTemplate)
{
    // Read once, before the loop spoils the template; each round writes it back ahead of its
    // second check.
    const QByteArray sain = modele(u("DATES.M~B"));
    for (const EtatNom& etat : EtatsNom) {
        SCOPED_TRACE(etat.quoi);
        QDir(root_.native(Donnees)).removeRecursively();
        QDir().mkpath(root_.native(Donnees));
        dossierComplet();
        plat::kill(CheminEssai(Donnees + u("ELEVES2.PRS")));
        eleves({u("DUPONT")});
        {
            // A recorded day makes the file differ from the template, so a reset that went ahead
            // would show when the bytes are compared.
            auto base = db::Database::open(Donnees + u("DATES.MDB"));
            auto rs = base->openRecordset(u("datalpha"));
            rs->AddNew();
            rs->setValue(u("JOURS"), QDate(2026, 12, 10));
            rs->setValue(u("Numéro"), 1);
            rs->Update();
        }
        const QByteArray dates = root_.readFile(Donnees + u("DATES.MDB"));
        etat.prepare(root_.native(Programme + u("DATES.M~B")), sain);
        boites_->clear();
        boites_->answer(ui::vbOK);

        verifie();
        ASSERT_EQ(boites_->transcript().size(), 1);
        EXPECT_TRUE(boites_->transcript().at(0).contains(
            u("Les présences n'ont pas été remises à zéro : Le modèle ") + Programme + u("DATES.M~B")))
            << qPrintable(boites_->transcript().at(0));
        EXPECT_EQ(root_.readFile(Donnees + u("DATES.MDB")), dates);
        // The template has to be judged before the days are copied aside; with the opposite order
        // this copy would exist although nothing was reset.
        EXPECT_FALSE(plat::fileExists(Donnees + u("DATESVG.SVG")));
        EXPECT_FALSE(plat::fileExists(Donnees + u("ELEVES2.PRS")));
        // The refusal leaves the reset due, so the next check tries again. It is no longer due
        // once the second check has done it and ELEVES2.PRS is there.
        EXPECT_TRUE(RemiseAZeroPresencesDue());

        QFile::remove(root_.native(Programme + u("DATES.M~B")));
        QDir(root_.native(Programme + u("DATES.M~B"))).removeRecursively();
        root_.writeFile(Programme + u("DATES.M~B"), sain);
        boites_->clear();
        boites_->answer(ui::vbOK);
        verifie();
        // The reset done once the template is sound, and said.
        ASSERT_EQ(boites_->transcript().size(), 1);
        EXPECT_TRUE(boites_->transcript().at(0).contains(u("Le jour de présence enregistré est gardé dans ")
                                                         + Donnees + u("DATESVG.SVG")))
            << qPrintable(boites_->transcript().at(0));
        EXPECT_EQ(root_.readFile(Donnees + u("DATESVG.SVG")), dates);
        EXPECT_EQ(root_.readFile(Donnees + u("DATES.MDB")), sain);
        // A single pupil, so one record of 1708 bytes.
        EXPECT_EQ(root_.readFile(Donnees + u("ELEVES2.PRS")).size(), 1708);
        EXPECT_FALSE(RemiseAZeroPresencesDue());
    }
}

// An older database that stands but cannot be read is named, nothing is made in the current
// one's place, and once it is readable its rows are taken up; a current database the school
// typed into is never replaced. The pupils' and the supplies' older files alike.
TEST_F(Verification, AnOddOlderDatabaseIsWaitedForThenTakenUp)
{
    struct Cas {
        QString actuelle, ancienne, cle, table, champ, modele;
    };
    const Cas cas[] = {
        {u("ELEVES2000.MDB"), u("ELEVES2.MDB"), u("eleves298"), u("eleves"), u("Nom"), u("ELEVES2000.M~B")},
        {u("FOURNIT2.MDB"), u("FOURNIT.MDB"), u("fournit_old"), u("Fournit1"), u("fourniture"), u("FOURNIT.M~B")},
    };
    // Two kinds of database in five states make ten rounds of three checks. The first check meets
    // the spoiled older file, the second finds it sound again, and the third must change nothing.
    for (const Cas& c : cas)
        for (const EtatNom& etat : EtatsNom) {
            SCOPED_TRACE(qPrintable(c.ancienne + u(", ") + QLatin1String(etat.quoi)));
            QDir(root_.native(Donnees)).removeRecursively();
            QDir().mkpath(root_.native(Donnees));
            dossierComplet();
            plat::kill(CheminEssai(Donnees + c.actuelle));
            ancienneBase(c.ancienne, c.cle, c.table, c.champ, u("DEUX"));
            const QByteArray ancienne = root_.readFile(Donnees + c.ancienne);
            etat.prepare(root_.native(Donnees + c.ancienne), ancienne);
            // True for a folder, a FIFO and a link, where the check names the older database and
            // leaves the current one missing. An emptied or cut one is still a file: one box is
            // expected for it as well, but its text and the current database are not looked at
            // here.
            const bool nomme = QByteArray(etat.quoi) != "emptied" && QByteArray(etat.quoi) != "cut";
            boites_->clear();
            boites_->answer(ui::vbOK);

            verifie();
            ASSERT_EQ(boites_->transcript().size(), 1) << qPrintable(boites_->transcript().join(u("\n")));
            if (nomme) {
                // Not listed as missing, not made.
                EXPECT_TRUE(boites_->transcript().at(0).contains(Donnees + c.ancienne + u(" de la version précédente")))
                    << qPrintable(boites_->transcript().at(0));
                EXPECT_EQ(plat::entryAt(Donnees + c.actuelle), plat::Entry::None);
                // What an earlier build made meanwhile: the empty template.
                root_.writeFile(Donnees + c.actuelle, modele(c.modele));
            }
            // Readable again: taken up over the current one, which holds nothing typed.
            QFile::remove(root_.native(Donnees + c.ancienne));
            QDir(root_.native(Donnees + c.ancienne)).removeRecursively();
            root_.writeFile(Donnees + c.ancienne, ancienne);
            boites_->clear();
            boites_->answer(ui::vbOK);
            verifie();
            // The older row is there once and alone, whether the current database was missing or
            // was an empty one made meanwhile.
            EXPECT_EQ(lit(c.actuelle, c.table, c.champ), QStringList{u("DEUX")});
            // Taken up once: a current database with a row is the school's own.
            const QByteArray reprise = root_.readFile(Donnees + c.actuelle);
            boites_->clear();
            // No answer is queued this time. The older file still stands beside the current one,
            // sound, and has to be passed over because the current one now holds a row.
            verifie();
            EXPECT_EQ(root_.readFile(Donnees + c.actuelle), reprise);
        }
}
