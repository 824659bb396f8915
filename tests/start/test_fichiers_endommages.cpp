// Data files the check cannot use, whatever their size or bytes, through the whole check as a
// start runs it, twice: each is converted whole or kept and named, and its bytes survive both
// starts.
#include "support/cheminessai.h"
#include "datafolder.h"
#include "db/database.h"
#include "db/schema/schema.h"
#include "kernel/globals.h"
#include "platform/files.h"
#include "start/veriffichiers.h"
#include "support/jetfixture.h"
#include "support/jetschema.h"
#include "ui/dialogs.h"
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QtEndian>
#include <sqlite3.h>
#include <sys/stat.h>
#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <mutex>
#include <thread>
#include <gtest/gtest.h>

namespace {

const db::schema::Table& tableDe(const char* cle, const char* table)
{
    return *db::schema::database(QString::fromLatin1(cle)).table(QString::fromLatin1(table));
}

// The page of a Jet file that holds the catalogue's rows (a data page of the table defined at
// page 2), and where its row-offset table begins.
struct PageCatalogue {
    qsizetype debut = -1;
    qsizetype offsets = 0;
    int lignes = 0;
};

PageCatalogue pageCatalogue(const QByteArray& b)
{
    const bool jet4 = b.size() > 0x14 && b.at(0x14) != 0;
    const qsizetype taille = jet4 ? 4096 : 2048;
    for (qsizetype p = taille; p + taille <= b.size(); p += taille) {
        const auto* page = reinterpret_cast<const uchar*>(b.constData() + p);
        if (page[0] == 0x01 && qFromLittleEndian<quint32>(page + 4) == 2) {
            const qsizetype n = jet4 ? 12 : 8;
            return {p, p + n + 2, qFromLittleEndian<quint16>(page + n)};
        }
    }
    return {};
}

class FichiersEndommages : public DossiersModeles {
protected:
    QByteArray modele(const QString& nom) const { return root_.readFile(Programme + nom); }
    // A data folder of nothing but every data file the check looks for, sound: the templates, an
    // attendance file, Euro.ini.
    void dossierComplet()
    {
        QDir(root_.native(Donnees)).removeRecursively();
        QDir().mkpath(root_.native(Donnees));
        for (const auto& [fichier, nomModele] :
             std::vector<std::pair<const char*, const char*>>{{"ELEVES2000.MDB", "ELEVES2000.M~B"},
                                                              {"DATES.MDB", "DATES.M~B"},
                                                              {"FOURNIT2.MDB", "FOURNIT.M~B"},
                                                              {"INVENTA2.MDB", "INVENTAI.M~B"},
                                                              {"REQUETE.INI", "REQUETE.I~I"},
                                                              {"BLOCAGEN.MDB", "BLOCAGEN.M~B"}})
            root_.writeFile(Donnees + u(fichier), modele(u(nomModele)));
        root_.writeFile(Donnees + u("ELEVES2.PRS"), QByteArray());
        root_.writeFile(Donnees + u("Euro.ini"), "6,55957\r\n");
    }
    // A Jet file of 60 pupils as the Windows version wrote it.
    QByteArray pupilles(const char* format)
    {
        std::vector<jetschema::Ligne> lignes;
        for (int i = 0; i < 60; ++i)
            lignes.push_back({{u("Nom"), QStringLiteral("ÉLÈVE%1").arg(i)}, {u("Prénom"), u("Zoé")}});
        const QString chemin = root_.native(u("C:\\pupilles.mdb"));
        EXPECT_TRUE(jetfixture::write(
            jetschema::base(QString::fromLatin1(format), {jetschema::table(tableDe("eleves2000", "eleves"), lignes)}),
            chemin));
        return root_.readFile(u("C:\\pupilles.mdb"));
    }
    // The pupils' template with a table of rows of its own, damaged where SQLite's quick check
    // does not look: an index whose entries are another column's, or the list of free pages cut
    // (the rows all whole).
    QByteArray baseAbimee(bool index)
    {
        const QString chemin = u("C:\\abime.mdb");
        root_.writeFile(chemin, modele(u("ELEVES2000.M~B")));
        sqlite3* db = nullptr;
        EXPECT_EQ(sqlite3_open(QFile::encodeName(root_.native(chemin)).constData(), &db), SQLITE_OK);
        const auto sql = [db](const char* texte) {
            EXPECT_EQ(sqlite3_exec(db, texte, nullptr, nullptr, nullptr), SQLITE_OK) << texte;
        };
        sql("CREATE TABLE abime (a, b, c)");
        sql("WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 60) "
            "INSERT INTO abime SELECT i, 100 - i, zeroblob(3000) FROM n");
        if (index) {
            sql("CREATE INDEX abime_a ON abime (a)");
            sql("PRAGMA writable_schema = ON");
            sql("UPDATE sqlite_master SET sql = 'CREATE INDEX abime_a ON abime (b)' WHERE name = 'abime_a'");
        } else {
            sql("DROP TABLE abime"); // its pages go to the free list
        }
        sqlite3_close(db);
        QByteArray b = root_.readFile(chemin);
        if (!index) {
            // The first trunk page of the free list now lists no page.
            const quint32 page = qFromBigEndian<quint16>(b.constData() + 16);
            const quint32 tronc = qFromBigEndian<quint32>(b.constData() + 32);
            EXPECT_GT(tronc, 1u);
            qToBigEndian<quint32>(0, b.data() + (tronc - 1) * page + 4);
        }
        return b;
    }
    // The whole check, as a start runs it; the closing box, answered.
    QStringList verifie()
    {
        ui::ScopedScriptedDialogs boites;
        boites->answer(ui::vbOK);
        VerificationFichiers v;
        v.execute({[] { return true; }, [] {}, {}, {}, {}});
        return boites->transcript();
    }
};

QString boite(const QString& texte)
{
    return u("MSGBOX Perlinor - Vérification des fichiers | ") + QString(texte).replace(QLatin1Char('\n'), u("\\n"))
        + u(" -> ok");
}

const QString Illisibles =
    u("Les fichiers suivants ne sont pas des bases de données que le logiciel peut lire ; ils restent tels quels :\n\n");
const QString NonRepris =
    u("Les anciens fichiers suivants n'ont pas pu être repris entièrement ; ils restent tels quels :\n\n");

TEST_F(FichiersEndommages, EachIsKeptAndNamedOverTwoStarts)
{
    if (!pret())
        return;
    struct Cas {
        const char* quoi;
        const char* nom;                            // the data file it stands as
        std::function<QByteArray()> octets;
        bool sansPresences;                         // ELEVES2.PRS gone: the dates are reset
        QString message;                            // the closing message of each start
        const char* gardeSous;                      // where its bytes are after both starts
        QString secondMessage = QStringLiteral("="); // "=" : the same as the first
    };
    const QString d = Donnees;
    const auto catalogueSansLignes = [this](const char* format) {
        QByteArray b = pupilles(format);
        const PageCatalogue p = pageCatalogue(b);
        EXPECT_GE(p.debut, 0);
        // The row-offset table of the catalogue's page says it holds no row.
        EXPECT_GT(p.lignes, 0);
        b[p.offsets - 2] = 0;
        b[p.offsets - 1] = 0;
        return b;
    };
    const auto dates = [this](bool tronque, bool page0) {
        const QString chemin = root_.native(u("C:\\dates.mdb"));
        EXPECT_TRUE(jetfixture::write(jetschema::base(u("jet4"), {jetschema::table(tableDe("dates", "datalpha"), {})}),
                                      chemin));
        QByteArray b = root_.readFile(u("C:\\dates.mdb"));
        if (tronque)
            b.truncate(b.size() - 4096);
        if (page0)
            b.replace(0x40, 4096 - 0x40, QByteArray(4096 - 0x40, '\xff'));
        return b;
    };
    const QString datesGardees =
        u("Le fichier des dates ") + d
        + u("DATES.MDB était illisible (Erreur n° 3343) : il est gardé tel quel sous DATES.jet, et un fichier "
            "des dates vide le remplace pour la remise à zéro des présences.\n\n"
            "Le fichier des présences ") + d
        + u("ELEVES2.PRS manquait : pour le refaire, Perlinor a remis à zéro les présences de l'année. Les jours de "
            "présence enregistrés sont gardés dans ") + d
        + u("DATESVG.SVG. Pour les retrouver, restaurez une sauvegarde faite avant ce jour.");
    const std::vector<Cas> cas = {
        {"0 byte", "ELEVES2000.MDB", [] { return QByteArray(); }, false,
         Illisibles + d + u("ELEVES2000.MDB (illisible, Erreur n° 3343)"), "ELEVES2000.MDB"},
        {"1 byte", "ELEVES2000.MDB", [] { return QByteArray("x"); }, false,
         Illisibles + d + u("ELEVES2000.MDB (illisible, Erreur n° 3343)"), "ELEVES2000.MDB"},
        {"all zeros", "ELEVES2000.MDB", [] { return QByteArray(8192, '\0'); }, false,
         Illisibles + d + u("ELEVES2000.MDB (illisible, Erreur n° 3343)"), "ELEVES2000.MDB"},
        {"all 0xFF", "ELEVES2000.MDB", [] { return QByteArray(8192, '\xff'); }, false,
         Illisibles + d + u("ELEVES2000.MDB (illisible, Erreur n° 3343)"), "ELEVES2000.MDB"},
        {"1-byte supplies", "FOURNIT2.MDB", [] { return QByteArray("\x01", 1); }, false,
         Illisibles + d + u("FOURNIT2.MDB (illisible, Erreur n° 3343)"), "FOURNIT2.MDB"},
        {"catalogue rows damaged", "ELEVES2000.MDB",
         [] { return jetfixture::damagedFile(u("empty-catalogue-ELEVES2000.mdb")); }, false,
         NonRepris + d + u("ELEVES2000.MDB (illisible, Erreur n° 3343)"), "ELEVES2000.MDB"},
        {"catalogue row offsets, jet3", "ELEVES2000.MDB", [&] { return catalogueSansLignes("jet3"); }, false,
         NonRepris + d + u("ELEVES2000.MDB (illisible, Erreur n° 3343)"), "ELEVES2000.MDB"},
        {"catalogue row offsets, jet4", "DIRUZO2000.MDB", [&] { return catalogueSansLignes("jet4"); }, false,
         NonRepris + d + u("DIRUZO2000.MDB (illisible, Erreur n° 3343)"), "DIRUZO2000.MDB"},
        // Found by the check of the indexes, which the quick check leaves out.
        {"an index of other entries", "ELEVES2000.MDB", [&] { return baseAbimee(true); }, false,
         Illisibles + d
             + u("ELEVES2000.MDB (endommagé : un index du fichier ne correspond plus à ses fiches, Erreur n° 3343)"),
         "ELEVES2000.MDB"},
        // Every row whole: used, so not called unreadable.
        {"free pages only", "ELEVES2000.MDB", [&] { return baseAbimee(false); }, false,
         u("Des pages libres du fichier ") + d
             + u("ELEVES2000.MDB sont abîmées : elles ne contiennent aucune fiche, et ses fiches sont entières ; il "
                 "reste utilisé, mais un ajout peut y être refusé. Faites une sauvegarde, puis demandez à "
                 "l'administrateur de l'ordinateur de le faire réparer."),
         "ELEVES2000.MDB"},
        {"dates truncated, attendance kept", "DATES.MDB", [&] { return dates(true, false); }, false,
         NonRepris + d + u("DATES.MDB (illisible, Erreur n° 3343)"), "DATES.MDB"},
        // The reset remakes the dates: their bytes first get a name no later reset takes.
        {"dates truncated, reset", "DATES.MDB", [&] { return dates(true, false); }, true, datesGardees,
         "DATES.jet", QString()},
        {"dates page 0 damaged, reset", "DATES.MDB", [&] { return dates(false, true); }, true, datesGardees,
         "DATES.jet", QString()},
        {"dates all zeros, reset", "DATES.MDB", [] { return QByteArray(4096, '\0'); }, true, datesGardees,
         "DATES.jet", QString()},
    };
    for (const Cas& c : cas) {
        SCOPED_TRACE(c.quoi);
        dossierComplet();
        const QByteArray octets = c.octets();
        root_.writeFile(Donnees + u(c.nom), octets);
        if (c.sansPresences)
            plat::kill(CheminEssai(Donnees + u("ELEVES2.PRS")));

        const QStringList premier = verifie();
        ASSERT_EQ(premier.size(), 1) << qPrintable(premier.join(QLatin1Char('\n')));
        EXPECT_EQ(premier.at(0), boite(c.message));
        const QStringList second = verifie();
        if (c.secondMessage == u("="))
            EXPECT_EQ(second, premier);
        else
            EXPECT_TRUE(second.isEmpty()) << qPrintable(second.join(QLatin1Char('\n')));

        EXPECT_EQ(root_.readFile(Donnees + u(c.gardeSous)), octets);
        // One name for the bytes, over both starts; the reset's dates are sound.
        EXPECT_TRUE(plat::dir(Donnees + u("*.1.jet")).isEmpty());
        if (QString::fromLatin1(c.gardeSous) == u("DATES.jet")) {
            EXPECT_EQ(root_.readFile(Donnees + u("DATES.MDB")), modele(u("DATES.M~B")));
            EXPECT_TRUE(plat::fileExists(Donnees + u("ELEVES2.PRS")));
        }
    }
}

// A catalogue damaged so the reader finds no table is not converted to an empty file: the
// school's 60 pupils stay in ELEVES2000.MDB, no ".jet" is made, the import refuses it too.
TEST_F(FichiersEndommages, ACatalogueWithoutTablesIsNeverConvertedToAnEmptyFile)
{
    if (!pret())
        return;
    dossierComplet();
    const QByteArray octets = jetfixture::damagedFile(u("empty-catalogue-ELEVES2000.mdb"));
    root_.writeFile(Donnees + u("ELEVES2000.MDB"), octets);
    VerificationFichiers v;
    {
        const DossierEntier entier(Donnees);
        v.commence();
        v.conversions();
    }
    EXPECT_EQ(v.bilan(), NonRepris + Donnees + u("ELEVES2000.MDB (illisible, Erreur n° 3343)"));
    EXPECT_EQ(root_.readFile(Donnees + u("ELEVES2000.MDB")), octets);
    EXPECT_TRUE(plat::dir(Donnees + u("*.jet")).isEmpty());
    EXPECT_TRUE(plat::dir(Donnees + u("*.$$$")).isEmpty());
}

// One byte of a table's row in the catalogue changed (the first letter of its name): the reader
// no longer finds that table, and finds the others.
void cacheTable(QByteArray& b, const QString& table)
{
    const bool jet4 = b.at(0x14) != 0;
    const PageCatalogue p = pageCatalogue(b);
    ASSERT_GE(p.debut, 0);
    QByteArray nom = table.toLatin1();
    if (jet4) {
        nom.clear();
        for (const QChar c : table)
            nom += char(c.unicode()) + QByteArray(1, '\0');
    }
    const qsizetype i = b.indexOf(nom, p.debut);
    ASSERT_TRUE(i >= 0 && i < p.debut + (jet4 ? 4096 : 2048)) << qPrintable(table);
    b[i] = 'Q';
}

class TablesPerdues : public FichiersEndommages, public ::testing::WithParamInterface<const char*> {
protected:
    QByteArray ecrit(const QJsonArray& tables)
    {
        const QString chemin = root_.native(u("C:\\fixture.mdb"));
        EXPECT_TRUE(jetfixture::write(jetschema::base(QString::fromLatin1(GetParam()), tables), chemin));
        return root_.readFile(u("C:\\fixture.mdb"));
    }
    static std::vector<jetschema::Ligne> lignes(int n, const char* champ, const char* valeur)
    {
        std::vector<jetschema::Ligne> l;
        for (int i = 0; i < n; ++i)
            l.push_back({{u(champ), QString::fromUtf8(valeur).arg(i)}});
        return l;
    }
    // 3 articles and 25 suppliers; the suppliers given instead when asked.
    QByteArray fournitures(const QJsonObject& fournisseurs = {})
    {
        return ecrit({jetschema::table(tableDe("fournit2", "Fournit1"), lignes(3, "référence", "R%1")),
                      fournisseurs.isEmpty()
                          ? jetschema::table(tableDe("fournit2", "Fournisseur"), lignes(25, "Fournisseur", "Fournisseur %1"))
                          : fournisseurs});
    }
    // 2 notes and 4 contacts.
    QByteArray blocNotes()
    {
        return ecrit({jetschema::table(tableDe("blocagen", "BLOCNOTES"), lignes(2, "nom", "Note %1")),
                      jetschema::table(tableDe("blocagen", "Agenda"), lignes(4, "nom", "Contact %1"))});
    }
    qint64 compte(const QString& fichier, const char* table)
    {
        const auto base = db::Database::open(Donnees + fichier, true);
        const auto rs = base->openRecordset(u("SELECT COUNT(*) FROM [") + u(table) + u("]"));
        const qint64 n = rs->value(0).toLongLong();
        rs->Close();
        base->close();
        return n;
    }
};

// A Windows file is converted only with every table of its template: one of which a table is
// hidden from the reader, or of which a table's every row is refused, would be a converted file
// without the school's suppliers, contacts or pupils. It is left as it is and the loss named,
// over two starts; its bytes stay under its name.
TEST_P(TablesPerdues, AFileThatWouldLoseATableOrEveryRowIsKeptAndNamed)
{
    if (!pret())
        return;
    struct Cas {
        const char* quoi;
        const char* nom;
        std::function<QByteArray()> octets;
        QString ligne;                                  // its line among those kept; empty: converted
        std::vector<std::pair<const char*, qint64>> comptes = {}; // converted: the rows of each table
    };
    const auto cache = [](QByteArray b, const char* table) {
        cacheTable(b, u(table));
        return b;
    };
    // A supplier whose postal code is wider than its field: its one row refused (3163).
    const auto fournisseurTropLarge = [this] {
        QJsonObject t = jetschema::table(tableDe("fournit2", "Fournisseur"),
                                         {{{u("Fournisseur"), u("Papeterie")}, {u("Code_P"), QString(40, u'7')}}});
        QJsonArray colonnes = t.value(u("columns")).toArray();
        for (qsizetype i = 0; i < colonnes.size(); ++i)
            if (colonnes.at(i).toArray().at(0).toString() == u("Code_P"))
                colonnes.replace(i, QJsonArray{u("Code_P"), u("text"), 60});
        t.insert(u("columns"), colonnes);
        return fournitures(t);
    };
    // 70 pupils without a name: every row refused (3058), as a damaged column count does.
    const auto elevesSansNom = [this] {
        return ecrit({jetschema::table(tableDe("eleves2000", "eleves"), lignes(70, "Prénom", "Zoé %1"))});
    };
    const std::vector<Cas> cas = {
        {"supplies whole", "FOURNIT2.MDB", [&] { return fournitures(); }, QString(), {{"Fournit1", 3}, {"Fournisseur", 25}}},
        {"suppliers hidden", "FOURNIT2.MDB", [&] { return cache(fournitures(), "Fournisseur"); },
         u("FOURNIT2.MDB (table Fournisseur introuvable, Erreur n° 3343)")},
        {"articles hidden", "FOURNIT2.MDB", [&] { return cache(fournitures(), "Fournit1"); },
         u("FOURNIT2.MDB (table Fournit1 introuvable, Erreur n° 3343)")},
        {"notes whole", "BLOCAGEN.MDB", [&] { return blocNotes(); }, QString(), {{"BLOCNOTES", 2}, {"Agenda", 4}}},
        {"contacts hidden", "BLOCAGEN.MDB", [&] { return cache(blocNotes(), "Agenda"); },
         u("BLOCAGEN.MDB (table Agenda introuvable, Erreur n° 3343)")},
        {"notes hidden", "BLOCAGEN.MDB", [&] { return cache(blocNotes(), "BLOCNOTES"); },
         u("BLOCAGEN.MDB (table BLOCNOTES introuvable, Erreur n° 3343)")},
        {"every pupil refused", "ELEVES2000.MDB", elevesSansNom,
         u("ELEVES2000.MDB (table eleves : aucune de ses 70 fiches n'a pu être reprise, Erreur n° 3058)")},
        {"the one supplier refused", "FOURNIT2.MDB", fournisseurTropLarge,
         u("FOURNIT2.MDB (table Fournisseur : sa fiche n'a pas pu être reprise, Erreur n° 3163)")},
    };
    for (const Cas& c : cas) {
        SCOPED_TRACE(c.quoi);
        dossierComplet();
        const QByteArray octets = c.octets();
        root_.writeFile(Donnees + u(c.nom), octets);

        const QStringList premier = verifie();
        ASSERT_EQ(premier.size(), 1) << qPrintable(premier.join(QLatin1Char('\n')));
        if (c.ligne.isEmpty()) {
            EXPECT_EQ(premier.at(0), boite(u("Les fichiers suivants, de la version Windows de Perlinor, ont été "
                                             "convertis ; chaque ancien fichier est gardé tel quel, sous un autre "
                                             "nom :\n\n")
                                           + Donnees + u(c.nom) + u(" (l'ancien est gardé sous ")
                                           + QString::fromLatin1(c.nom).replace(u(".MDB"), u(".jet")) + u(")")));
            for (const auto& [table, n] : c.comptes)
                EXPECT_EQ(compte(u(c.nom), table), n) << table;
            EXPECT_TRUE(verifie().isEmpty());
            continue;
        }
        EXPECT_EQ(premier.at(0), boite(NonRepris + Donnees + c.ligne));
        EXPECT_EQ(verifie(), premier);
        EXPECT_EQ(root_.readFile(Donnees + u(c.nom)), octets);
        EXPECT_TRUE(plat::dir(Donnees + u("*.jet")).isEmpty());
        EXPECT_TRUE(plat::dir(Donnees + u("*.$$$")).isEmpty());
    }
}

INSTANTIATE_TEST_SUITE_P(Jet, TablesPerdues, ::testing::Values("jet3", "jet4"));

// A data file's name held by something that is no file of the program: named at start with what
// it is, nothing converted, migrated or created there, nothing overwritten, over two starts.
TEST_F(FichiersEndommages, ANameTakenBySomethingElseIsNamedAndLeftAlone)
{
    if (!pret())
        return;
    const QString d = Donnees;
    const QString pris =
        u("Les noms suivants du dossier des données sont pris par autre chose qu'un fichier du logiciel ; rien n'y a "
          "été écrit. Déplacez ou renommez ce qui s'y trouve, puis relancez Perlinor :\n\n");
    const QString perdu = root_.native(u("C:\\Ailleurs\\ELEVES2000.MDB"));
    struct Cas {
        const char* quoi;
        const char* nom;
        std::function<void(const QString&)> pose; // on the native path
        QString message;
    };
    const auto dossier = [](const QString& n) {
        QDir().mkpath(n);
        QFile f(n + u("/garde.txt"));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("à garder");
    };
    const auto copieDe = [this](const char* modeleCopie) {
        return [this, modeleCopie](const QString& n) {
            QFile f(n);
            ASSERT_TRUE(f.open(QIODevice::WriteOnly));
            f.write(modele(u(modeleCopie)));
        };
    };
    const std::vector<Cas> cas = {
        {"pre-enrolments a folder", "DIRUZO2000.MDB", dossier, pris + d + u("DIRUZO2000.MDB : un dossier")},
        {"supplies a folder", "FOURNIT2.MDB", dossier, pris + d + u("FOURNIT2.MDB : un dossier")},
        {"queries a folder", "REQUETE.INI", dossier, pris + d + u("REQUETE.INI : un dossier")},
        {"pupils a link to nothing", "ELEVES2000.MDB",
         [&](const QString& n) { ASSERT_TRUE(QFile::link(perdu, n)); },
         pris + d + u("ELEVES2000.MDB : un lien vers C:\\Ailleurs\\ELEVES2000.MDB, qui n'existe pas")},
        {"inventory a pipe", "INVENTA2.MDB",
         [](const QString& n) { ASSERT_EQ(::mkfifo(QFile::encodeName(n).constData(), 0600), 0); },
         pris + d + u("INVENTA2.MDB : ni un fichier ni un dossier")},
        {"notes a database of dates", "BLOCAGEN.MDB", copieDe("DATES.M~B"),
         Illisibles + d + u("BLOCAGEN.MDB (base d'autres tables : tables BLOCNOTES, Agenda introuvables, Erreur n° 3078)")},
        {"pre-enrolments a database of supplies", "DIRUZO2000.MDB", copieDe("FOURNIT.M~B"),
         Illisibles + d + u("DIRUZO2000.MDB (base d'autres tables : table eleves introuvable, Erreur n° 3078)")},
    };
    for (const Cas& c : cas) {
        SCOPED_TRACE(c.quoi);
        dossierComplet();
        const QString natif = root_.native(Donnees) + u("/") + u(c.nom);
        QFile::remove(natif);
        c.pose(natif);
        const QFileInfo avant(natif);
        const QByteArray octets = avant.isFile() ? root_.readFile(Donnees + u(c.nom)) : QByteArray();

        const QStringList premier = verifie();
        ASSERT_EQ(premier.size(), 1) << qPrintable(premier.join(QLatin1Char('\n')));
        EXPECT_EQ(premier.at(0), boite(c.message));
        EXPECT_EQ(verifie(), premier);

        const QFileInfo apres(natif);
        EXPECT_EQ(apres.isSymLink(), avant.isSymLink());
        EXPECT_EQ(apres.symLinkTarget(), avant.symLinkTarget());
        EXPECT_EQ(apres.isDir(), avant.isDir());
        if (apres.isDir()) {
            EXPECT_EQ(QDir(natif).entryList(QDir::Files), QStringList{u("garde.txt")});
        }
        if (avant.isFile()) {
            EXPECT_EQ(root_.readFile(Donnees + u(c.nom)), octets);
        }
        EXPECT_TRUE(plat::dir(Donnees + u("*.jet")).isEmpty());
    }
}

} // namespace

namespace {

// Ends the run, naming what it waited on, when a start has not come back within its time: a
// start that waits for ever fails here rather than at the suite's time limit.
class Chien {
public:
    explicit Chien(std::string quoi) : fil_([this, quoi = std::move(quoi)] {
        std::unique_lock verrou(m_);
        if (!cv_.wait_for(verrou, std::chrono::seconds(20), [this] { return fini_; })) {
            std::fprintf(stderr, "the start waits for ever: %s\n", quoi.c_str());
            std::_Exit(1);
        }
    })
    {
    }
    ~Chien()
    {
        {
            std::lock_guard verrou(m_);
            fini_ = true;
        }
        cv_.notify_one();
        fil_.join();
    }

private:
    std::mutex m_;
    std::condition_variable cv_;
    bool fini_ = false;
    std::thread fil_;
};

} // namespace

// A side file of a database (its journal, its write-ahead log, that log's index) that is not a
// plain file: each start names it as itself, within its time (a FIFO at the journal's name once
// held the start for ever), says nothing of the database being unreadable, and leaves both as
// they stand.
TEST_F(FichiersEndommages, AnOddSideFileIsNamedAsItselfWithoutWaiting)
{
    if (!pret())
        return;
    struct Sorte {
        const char* quoi;
        std::function<void(const QString&)> pose;
        const char* dit; // what stands there, in the words
    };
    const std::vector<Sorte> sortes = {
        {"a FIFO", [](const QString& n) { ASSERT_EQ(::mkfifo(QFile::encodeName(n).constData(), 0600), 0); },
         "un tube ou un périphérique"},
        {"a folder", [](const QString& n) { ASSERT_TRUE(QDir().mkpath(n)); }, "un dossier"},
        {"a link to a file of the folder",
         [](const QString& n) { ASSERT_TRUE(QFile::link(QFileInfo(n).absolutePath() + u("/Euro.ini"), n)); },
         "un lien vers"},
        {"a link to nothing", [](const QString& n) { ASSERT_TRUE(QFile::link(n + u(".perdu"), n)); }, "un lien vers"},
    };
    for (const char* base : {"ELEVES2000.MDB", "DATES.MDB", "FOURNIT2.MDB", "INVENTA2.MDB", "BLOCAGEN.MDB"})
        for (const char* suffixe : {"-journal", "-wal", "-shm"})
            for (const Sorte& s : sortes) {
                const QString nom = u(base) + u(suffixe);
                SCOPED_TRACE(qPrintable(nom + u(", ") + u(s.quoi)));
                dossierComplet();
                const QByteArray octets = root_.readFile(Donnees + u(base));
                const QString natif = root_.native(Donnees) + u("/") + nom;
                s.pose(natif);
                struct ::stat avant {};
                ASSERT_EQ(::lstat(QFile::encodeName(natif).constData(), &avant), 0);
                for (int depart = 0; depart < 2; ++depart) {
                    QStringList dit;
                    {
                        const Chien chien((nom + u(", ") + u(s.quoi)).toStdString());
                        dit = verifie();
                    }
                    const QString tout = dit.join(u'\n');
                    EXPECT_TRUE(tout.contains(Donnees + nom) && tout.contains(u(s.dit))) << qPrintable(tout);
                    EXPECT_FALSE(tout.contains(Donnees + u(base) + u(" ("))) << "the database called unreadable\n"
                                                                            << qPrintable(tout);
                }
                struct ::stat apres {};
                ASSERT_EQ(::lstat(QFile::encodeName(natif).constData(), &apres), 0);
                EXPECT_EQ(apres.st_mode & S_IFMT, avant.st_mode & S_IFMT);
                EXPECT_EQ(root_.readFile(Donnees + u(base)), octets);
                if (HasFailure())
                    return;
            }
}
