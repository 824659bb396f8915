// Data files the check cannot use, whatever their size or bytes, through the whole check as a
// start runs it, twice: each is converted whole or kept and named, and its bytes survive both
// starts.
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
#include <QtEndian>
#include <functional>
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
    // Every data file the check looks for, sound: the templates, an attendance file, Euro.ini.
    void dossierComplet()
    {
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
            "des dates vide le remplace pour la remise à zéro des présences.");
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
        QDir(root_.native(Donnees)).removeRecursively();
        QDir().mkpath(root_.native(Donnees));
        dossierComplet();
        const QByteArray octets = c.octets();
        root_.writeFile(Donnees + u(c.nom), octets);
        if (c.sansPresences)
            plat::kill(Donnees + u("ELEVES2.PRS"));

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
    v.commence();
    v.conversions();
    EXPECT_EQ(v.bilan(), NonRepris + Donnees + u("ELEVES2000.MDB (illisible, Erreur n° 3343)"));
    EXPECT_EQ(root_.readFile(Donnees + u("ELEVES2000.MDB")), octets);
    EXPECT_TRUE(plat::dir(Donnees + u("*.jet")).isEmpty());
    EXPECT_TRUE(plat::dir(Donnees + u("*.$$$")).isEmpty());
}

} // namespace
