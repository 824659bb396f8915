// The Windows versions' Jet files in the data folder: the older databases migrated, the current
// ones converted by the check, on Jet3 and Jet4 fixtures written by mkjet.
#include "support/cheminessai.h"
#include "datafolder.h"
#include "db/database.h"
#include "db/schema/schema.h"
#include "platform/files.h"
#include "start/migrationeleves.h"
#include "start/migrationfournitures.h"
#include "start/veriffichiers.h"
#include "support/jetfixture.h"
#include "support/jetschema.h"
#include "support/localzone.h"
#include <QDir>
#include <limits>
#include <map>
#include <QJsonArray>
#include <QFile>
#include <gtest/gtest.h>
#include <sqlite3.h>

namespace {

using jetschema::Ligne;

const db::schema::Table& tableDe(const char* cle, const char* table)
{
    return *db::schema::database(QString::fromLatin1(cle)).table(QString::fromLatin1(table));
}

class JetDonnees : public DossiersModelesEntiers, public ::testing::WithParamInterface<const char*> {
protected:
    QString format() const { return QString::fromLatin1(GetParam()); }

    // A Jet file of the data folder holding these rows of a declared table; its bytes.
    QByteArray jet(const QString& nom, const char* cle, const char* table, const std::vector<Ligne>& lignes)
    {
        const QJsonObject description = jetschema::base(format(), {jetschema::table(tableDe(cle, table), lignes)});
        EXPECT_TRUE(jetfixture::write(description, root_.native(Donnees + nom)));
        return root_.readFile(Donnees + nom);
    }
    // The same file cut short at a page: libmdb opens it and finds the table without its rows.
    QByteArray tronque(const QString& nom)
    {
        const QByteArray b = root_.readFile(Donnees + nom);
        const int page = format() == u("jet3") ? 2048 : 4096;
        const QByteArray court = b.left((b.size() / page - 1) * page);
        root_.writeFile(Donnees + nom, court);
        return court;
    }
    std::vector<std::map<QString, QVariant>> lignes(const QString& nom, const char* table)
    {
        std::vector<std::map<QString, QVariant>> out;
        const auto base = db::Database::open(Donnees + nom, true);
        const auto rs = base->openRecordset(QString::fromLatin1(table));
        for (; !rs->isEOF(); rs->MoveNext()) {
            std::map<QString, QVariant> l;
            for (const QString& c : rs->fieldNames())
                l[c] = rs->value(c);
            out.push_back(l);
        }
        base->close();
        return out;
    }
    bool existe(const QString& nom) const { return plat::fileExists(Donnees + nom); }
};

// The supplies' file holds its suppliers' table too, though the school may have entered none:
// a Jet file without it is not converted.
QJsonObject fournisseurs()
{
    return jetschema::table(tableDe("fournit2", "Fournisseur"), {});
}

// A pupil of the 2/98 set: accents, an empty ending, a Null ending, a birth before 1900 and an
// enrolment with a time of day.
Ligne coeur()
{
    return {{u("Nom"), u("CŒUR")},
            {u("Prénom"), u("Françoise")},
            {u("Sexe"), u("F")},
            {u("Ter_élève"), QString()},
            {u("Naissance"), QDate(1898, 5, 1)},
            {u("Lieu"), u("Saint-Cœur-d'Œuf")},
            {u("Nationalité"), u("Française")},
            {u("inscript"), QDateTime(QDate(2024, 9, 2), QTime(8, 30))},
            {u("Sélection"), 2},
            {u("Observ"), u("œuvre çà et là")},
            {u("NumPere"), u("37")},
            {u("Etude"), true}};
}

TEST_P(JetDonnees, PupilsOfAJetDatabaseMigratedAsTheirOwnWithTheDuplicateLeftOut)
{
    const QByteArray avant = jet(u("ELEVES2.MDB"), "eleves298", "eleves",
                                 {coeur(), {{u("Nom"), u("œil")}, {u("Prénom"), u("Zoé")}, {u("Ter_élève"), u("e")}},
                                  {{u("Nom"), u("CŒUR")}, {u("Prénom"), u("Françoise")}}});
    MigrationEleves m(2);
    const BilanMigration b = m.execute();
    EXPECT_EQ(b.issue, BilanMigration::Faite) << qPrintable(b.description);
    EXPECT_EQ(b.copiees, 2);
    EXPECT_EQ(b.refusees, 1);

    const auto l = lignes(u("ELEVES2000.MDB"), "eleves");
    ASSERT_EQ(l.size(), 2u);
    const std::map<QString, QVariant> attendu = {
        {u("Nom"), u("CŒUR")}, {u("Prénom"), u("Françoise")}, {u("Ter_élève"), u(" ")},
        {u("Ter_Responsable"), QVariant()}, {u("Naissance"), QDate(1898, 5, 1)},
        {u("Lieu"), u("Saint-Cœur-d'Œuf")}, {u("inscript"), QDateTime(QDate(2024, 9, 2), QTime(8, 30))},
        {u("Sélection"), 2}, {u("Observ"), u("œuvre çà et là")}, {u("NumPere"), u("37")}, {u("Etude"), -1},
        {u("Vitesse"), u("Standard")}, {u("Classe"), QVariant()}};
    for (const auto& [champ, valeur] : attendu) {
        EXPECT_EQ(l[0].at(champ), valeur) << qPrintable(champ);
        EXPECT_EQ(l[0].at(champ).isNull(), valeur.isNull()) << qPrintable(champ);
    }
    EXPECT_EQ(l[1].at(u("Ter_élève")), u("e"));
    EXPECT_EQ(l[1].at(u("Etude")), 0);
    EXPECT_EQ(root_.readFile(Donnees + u("ELEVES2.MDB")), avant);
}

TEST_P(JetDonnees, SuppliesAndInventoryOfJetDatabasesGetTheirDefaultsAndExactAmounts)
{
    const QByteArray fournit = jet(u("FOURNIT.MDB"), "fournit_old", "Fournit1",
                                   {{{u("référence"), u("R1")}, {u("fourniture"), u("Crayons « cœur »")},
                                     {u("nombre"), 12}, {u("Datemvt"), QDateTime(QDate(1899, 12, 1), QTime(10, 0))}},
                                    {{u("Description"), QString()}}});
    const QByteArray inventai = jet(u("INVENTAI.MDB"), "inventai_old", "INVENTAI",
                                    {{{u("numinv"), 5}, {u("Valeur"), qint64(12345678)},
                                      {u("Date_entrée"), QDate(1890, 1, 1)}, {u("Rebut"), true}},
                                     {{u("Objet"), u("Œuvre")}, {u("Valeur"), qint64(-1)}}});
    MigrationFournitures f;
    EXPECT_EQ(f.execute().issue, BilanMigration::Faite);
    MigrationInventaire i;
    EXPECT_EQ(i.execute().issue, BilanMigration::Faite);

    const auto a = lignes(u("FOURNIT2.MDB"), "Fournit1");
    ASSERT_EQ(a.size(), 2u);
    EXPECT_EQ(a[0].at(u("fourniture")), u("Crayons « cœur »"));
    EXPECT_EQ(a[0].at(u("nombre")), 12);
    EXPECT_EQ(a[0].at(u("Datemvt")), QDateTime(QDate(1899, 12, 1), QTime(10, 0)));
    EXPECT_EQ(a[1].at(u("référence")), u("0000 1"));
    EXPECT_EQ(a[1].at(u("fourniture")), u("n.c."));
    EXPECT_EQ(a[1].at(u("Description")), QString()); // the empty text is not Null: kept
    EXPECT_FALSE(a[1].at(u("Description")).isNull());
    EXPECT_EQ(a[1].at(u("Datemvt")), QDate(2026, 12, 12));
    EXPECT_EQ(a[1].at(u("prix_ht")), qint64(0));

    const auto v = lignes(u("INVENTA2.MDB"), "INVENTAI");
    ASSERT_EQ(v.size(), 2u);
    EXPECT_EQ(v[0].at(u("Valeur")), qint64(12345678));
    EXPECT_EQ(v[0].at(u("Date_entrée")), QDate(1890, 1, 1));
    EXPECT_EQ(v[0].at(u("Rebut")), -1);
    EXPECT_EQ(v[0].at(u("Objet")), u("n.c."));
    EXPECT_EQ(v[1].at(u("Objet")), u("Œuvre"));
    EXPECT_EQ(v[1].at(u("Valeur")), qint64(-1));
    EXPECT_EQ(v[1].at(u("numinv")), 0);
    EXPECT_EQ(root_.readFile(Donnees + u("FOURNIT.MDB")), fournit);
    EXPECT_EQ(root_.readFile(Donnees + u("INVENTAI.MDB")), inventai);
}

TEST_P(JetDonnees, ATruncatedJetDatabaseIsNotMigratedAndStaysAsItIs)
{
    jet(u("ELEVES2.MDB"), "eleves298", "eleves", {coeur()});
    const QByteArray court = tronque(u("ELEVES2.MDB"));
    MigrationEleves m(2);
    const BilanMigration b = m.execute();
    EXPECT_EQ(b.issue, BilanMigration::AncienneIllisible);
    EXPECT_EQ(b.erreur, 3343);
    EXPECT_FALSE(existe(u("ELEVES2000.MDB")));
    EXPECT_EQ(QDir(root_.native(Donnees)).entryList(QDir::Files), QStringList{u("ELEVES2.MDB")});
    EXPECT_EQ(root_.readFile(Donnees + u("ELEVES2.MDB")), court);
}

// The check converts the current databases of a Windows data folder once, keeps each Jet file
// beside under a free name, names the refused rows and leaves an unreadable one as it is.
TEST_P(JetDonnees, TheCheckConvertsTheFoldersJetDatabasesOnce)
{
    const QByteArray eleves = jet(u("ELEVES2000.MDB"), "eleves2000", "eleves",
                                  {coeur(), {{u("Nom"), u("ŒIL")}, {u("Prénom"), u("Ça")}, {u("reel1"), 2.5}},
                                   {{u("Nom"), u("CŒUR")}, {u("Prénom"), u("Françoise")}}});
    const QByteArray diruzo = jet(u("diruzo2000.mdb"), "eleves2000", "eleves", {coeur()});
    jet(u("DATES.MDB"), "dates", "datalpha", {});
    const QByteArray dates = tronque(u("DATES.MDB"));
    root_.writeFile(Donnees + u("ELEVES2000.jet"), "gardé");

    VerificationFichiers v;
    v.commence();
    v.conversions();
    EXPECT_EQ(v.bilan(),
              u("Les fichiers suivants, de la version Windows de Perlinor, ont été convertis ; chaque ancien fichier "
                "est gardé tel quel, sous un autre nom :\n\n"
                "C:\\Perlinor\\datas\\ELEVES2000.MDB (l'ancien est gardé sous ELEVES2000.1.jet)\n"
                "C:\\Perlinor\\datas\\DIRUZO2000.MDB (l'ancien est gardé sous DIRUZO2000.jet)\n\n"
                "Les fiches suivantes n'ont pas pu être reprises dans la conversion ; elles restent dans l'ancien "
                "fichier :\n\nELEVES2000.MDB, eleves : CŒUR Françoise (Erreur n° 3022)\n\n"
                "Les anciens fichiers suivants n'ont pas pu être repris entièrement ; ils restent tels quels :\n\n"
                "C:\\Perlinor\\datas\\DATES.MDB (illisible, Erreur n° 3343)"));

    EXPECT_EQ(root_.readFile(Donnees + u("ELEVES2000.1.jet")), eleves);
    EXPECT_EQ(root_.readFile(Donnees + u("ELEVES2000.jet")), QByteArray("gardé"));
    EXPECT_EQ(root_.readFile(Donnees + u("DIRUZO2000.jet")), diruzo);
    EXPECT_EQ(root_.readFile(Donnees + u("DATES.MDB")), dates);
    EXPECT_FALSE(existe(u("DATES.jet")));
    const auto l = lignes(u("ELEVES2000.MDB"), "eleves");
    ASSERT_EQ(l.size(), 2u);
    EXPECT_EQ(l[0].at(u("Naissance")), QDate(1898, 5, 1));
    EXPECT_EQ(l[0].at(u("Ter_élève")), QString()); // converted as it is: a blank for it is the migration's job
    EXPECT_FALSE(l[0].at(u("Ter_élève")).isNull());
    EXPECT_TRUE(l[0].at(u("Ter_Responsable")).isNull());
    EXPECT_EQ(l[0].at(u("inscript")), QDateTime(QDate(2024, 9, 2), QTime(8, 30)));
    EXPECT_EQ(l[1].at(u("Prénom")), u("Ça"));
    EXPECT_EQ(l[1].at(u("reel1")), 2.5);
    EXPECT_EQ(lignes(u("DIRUZO2000.MDB"), "eleves").size(), 1u);

    // Done once: the next check finds this system's databases and converts nothing.
    VerificationFichiers encore;
    encore.commence();
    encore.conversions();
    EXPECT_EQ(encore.bilan(), u("Les anciens fichiers suivants n'ont pas pu être repris entièrement ; ils restent "
                                "tels quels :\n\nC:\\Perlinor\\datas\\DATES.MDB (illisible, Erreur n° 3343)"));
    QStringList fichiers = QDir(root_.native(Donnees)).entryList(QDir::Files);
    EXPECT_TRUE(fichiers.removeOne(DernieresVerifications::Nom)); // the databases' last good check
    EXPECT_EQ(fichiers.size(), 6);
}

// What the new database holds is counted against what was read: a row it drops without an error
// (here a trigger of the template that ignores it) is not lost without a word.
TEST_P(JetDonnees, ARowTheNewDatabaseDropsSilentlyIsNamed)
{
    const QByteArray eleves = jet(u("ELEVES2000.MDB"), "eleves2000", "eleves",
                                  {{{u("Nom"), u("GARDÉ")}, {u("Prénom"), u("Un")}},
                                   {{u("Nom"), u("PERDU")}, {u("Prénom"), u("Deux")}},
                                   {{u("Nom"), u("GARDÉ")}, {u("Prénom"), u("Trois")}}});
    {
        const auto modele = db::Database::open(Programme + u("ELEVES2000.M~B"));
        ASSERT_EQ(sqlite3_exec(modele->handle(),
                               "CREATE TRIGGER perd BEFORE INSERT ON eleves WHEN NEW.Nom = 'PERDU' "
                               "BEGIN SELECT RAISE(IGNORE); END",
                               nullptr, nullptr, nullptr),
                  SQLITE_OK);
        modele->close();
    }
    VerificationFichiers v;
    v.commence();
    v.conversions();
    EXPECT_EQ(v.bilan(),
              u("Les fichiers suivants, de la version Windows de Perlinor, ont été convertis ; chaque ancien fichier "
                "est gardé tel quel, sous un autre nom :\n\n"
                "C:\\Perlinor\\datas\\ELEVES2000.MDB (l'ancien est gardé sous ELEVES2000.jet)\n\n"
                "Les tables suivantes n'ont pas été reprises entières dans la conversion ; elles restent entières "
                "dans l'ancien fichier :\n\n"
                "ELEVES2000.MDB, table eleves : 3 fiches lues, 0 fiche refusée, 2 fiches écrites ; l'ancien est "
                "gardé sous ELEVES2000.jet"));
    EXPECT_EQ(root_.readFile(Donnees + u("ELEVES2000.jet")), eleves);
    EXPECT_EQ(lignes(u("ELEVES2000.MDB"), "eleves").size(), 2u);
}

// A column of a table's description given another definition, and its value in each row.
void change(QJsonObject& table, const QString& colonne, const QJsonArray& definition, const QJsonArray& valeurs)
{
    QJsonArray colonnes = table.value(u("columns")).toArray();
    QJsonArray lignes = table.value(u("rows")).toArray();
    qsizetype i = 0;
    while (i < colonnes.size() && colonnes.at(i).toArray().at(0).toString() != colonne)
        ++i;
    if (i == colonnes.size())
        colonnes.append(definition);
    else
        colonnes.replace(i, definition);
    for (qsizetype r = 0; r < lignes.size(); ++r) {
        QJsonArray l = lignes.at(r).toArray();
        if (i == l.size())
            l.append(valeurs.at(r));
        else
            l.replace(i, valeurs.at(r));
        lignes.replace(r, l);
    }
    table.insert(u("columns"), colonnes);
    table.insert(u("rows"), lignes);
}

// Nothing of a converted file is dropped without a word: a table and a field the template lacks,
// and a field whose type this system cannot hold, are named; a Decimal is taken exactly as its
// field asks, a GUID as its text. The waiting panel names each file before its conversion.
TEST_P(JetDonnees, TheCheckNamesWhatAConversionLeavesInTheJetFile)
{
    if (format() == u("jet3"))
        GTEST_SKIP() << "Decimal fields came with Jet4";
    const QJsonValue nul;
    QJsonObject eleves = jetschema::table(tableDe("eleves2000", "eleves"),
                                          {{{u("Nom"), u("DUPONT")}, {u("Prénom"), u("Marie")}},
                                           {{u("Nom"), u("MARTIN")}, {u("Prénom"), u("Léo")}}});
    change(eleves, u("reel1"), {u("reel1"), u("decimal"), 18, 6}, {u("-1234.567891"), u("0.1")});
    change(eleves, u("text1"), {u("text1"), u("guid")}, {u("{6F9619FF-8B86-D011-B42D-00C04FC964FF}"), nul});
    change(eleves, u("Champ4"), {u("Champ4"), u("ole")}, {u("objet"), nul});
    change(eleves, u("Remarque"), {u("Remarque"), u("memo")}, {u("à revoir"), nul});
    const QJsonObject divers{{"name", "Divers"},
                             {"columns", QJsonArray{QJsonArray{u("Libellé"), u("text"), 20}}},
                             {"rows", QJsonArray{QJsonArray{u("x")}}}};
    ASSERT_TRUE(jetfixture::write(jetschema::base(format(), {eleves, divers}), root_.native(Donnees + u("ELEVES2000.MDB"))));
    QJsonObject fournit = jetschema::table(tableDe("fournit2", "Fournit1"),
                                           {{{u("référence"), u("A")}}, {{u("référence"), u("B")}}, {{u("référence"), u("C")}}});
    change(fournit, u("prix_ht"), {u("prix_ht"), u("decimal"), 18, 6}, {u("12.345650"), u("-0.000050"), u("99.999950")});
    ASSERT_TRUE(jetfixture::write(jetschema::base(format(), {fournit, fournisseurs()}),
                                  root_.native(Donnees + u("FOURNIT2.MDB"))));

    QStringList annonces;
    VerificationFichiers v;
    v.commence();
    v.conversions([&](const QString& texte) { annonces << texte; });
    EXPECT_EQ(annonces, (QStringList{u("Conversion de ELEVES2000.MDB…"), QString(), u("Conversion de FOURNIT2.MDB…"), QString()}));
    EXPECT_EQ(v.bilan(),
              u("Les fichiers suivants, de la version Windows de Perlinor, ont été convertis ; chaque ancien fichier "
                "est gardé tel quel, sous un autre nom :\n\n"
                "C:\\Perlinor\\datas\\ELEVES2000.MDB (l'ancien est gardé sous ELEVES2000.jet)\n"
                "C:\\Perlinor\\datas\\FOURNIT2.MDB (l'ancien est gardé sous FOURNIT2.jet)\n\n"
                "Les tables et champs suivants n'ont pas de place dans les nouveaux fichiers ; ils restent dans "
                "l'ancien fichier :\n\n"
                "ELEVES2000.MDB, champ eleves.Champ4 : conservé dans ELEVES2000.jet\n"
                "ELEVES2000.MDB, champ eleves.Remarque : conservé dans ELEVES2000.jet\n"
                "ELEVES2000.MDB, table Divers : conservée dans ELEVES2000.jet"));

    const auto l = lignes(u("ELEVES2000.MDB"), "eleves");
    ASSERT_EQ(l.size(), 2u);
    EXPECT_EQ(l[0].at(u("reel1")), -1234.567891);
    EXPECT_EQ(l[1].at(u("reel1")), 0.1);
    EXPECT_EQ(l[0].at(u("text1")), u("{6F9619FF-8B86-D011-B42D-00C04FC964FF}"));
    EXPECT_TRUE(l[0].at(u("Champ4")).isNull());
    // Rounded half to even past four places, as Jet's Currency is.
    const auto f = lignes(u("FOURNIT2.MDB"), "Fournit1");
    ASSERT_EQ(f.size(), 3u);
    EXPECT_EQ(f[0].at(u("prix_ht")), qint64(123456));
    EXPECT_EQ(f[1].at(u("prix_ht")), qint64(0));
    EXPECT_EQ(f[2].at(u("prix_ht")), qint64(1000000));
}

// A converted database holds every value of the Jet file as it was: empty texts and Null kept
// apart, accents, memos of any length with their line ends, the extreme numbers, exact amounts,
// dates on either side of 1899, 1970 and 2038 and at the changes of summer time (the enrolment
// at 02:30 on the morning the clock skips that hour is still 02:30), Decimals as their fields ask.
TEST_P(JetDonnees, TheConversionKeepsEveryValueFieldByField)
{
    const LocalZone paris("Europe/Paris");
    // A day and time as the file holds them, which no time zone changes.
    const auto le = [](const QDate& d, const QTime& t) { return QDateTime(d, t, Qt::UTC); };
    const QString longue = u("Œuvre « à part » ; çà et là.\r\n").repeated(1500);
    std::vector<Ligne> eleves = {
        {{u("Nom"), u("DÉSIRÉ-L'HÔTE \"Zoë\"")}, {u("Prénom"), u("Ève")}, {u("Sexe"), u("F")},
         {u("Naissance"), QDate(1898, 5, 1)}, {u("Lieu"), u("Saint-Cœur-d'Œuf")}, {u("département"), -32768},
         {u("Cantine"), true}, {u("Scolarité"), u("PS\r\nMS\r\nGS")}, {u("Observ"), longue},
         {u("inscript"), le(QDate(2024, 3, 31), QTime(2, 30))},
         {u("date01"), le(QDate(2038, 1, 19), QTime(4, 14, 8))},
         {u("date02"), le(QDate(1969, 12, 31), QTime(23, 59, 59))}, {u("Sélection"), 32767},
         {u("reel1"), -0.1}, {u("reel2"), 1e300}},
        {{u("Nom"), u("VIDE")}, {u("Prénom"), u("Zéro")}, {u("Sexe"), QString()}, {u("Lieu"), QString()}, {u("Scolarité"), QString()},
         {u("inscript"), le(QDate(2024, 10, 27), QTime(2, 30))}, {u("Naissance"), QDate(2100, 2, 28)},
         {u("date01"), le(QDate(1899, 12, 29), QTime(6, 0))}, {u("date02"), QDate(1899, 12, 30)},
         {u("reel1"), 0.0}},
        {{u("Nom"), u("NUL")}, {u("Prénom"), u("Rien")}},
    };
    const std::vector<Ligne> fournitures = {
        {{u("référence"), u("R-1")}, {u("fourniture"), u("Crayons « cœur »")}, {u("nombre"), 2147483647},
         {u("prix_ht"), qint64(123456789012)}, {u("Datemvt"), le(QDate(2050, 3, 27), QTime(2, 0, 1))},
         {u("Description"), QString()}},
        {{u("référence"), u("R-2")}, {u("nombre"), int(-2147483647 - 1)}, {u("prix_ht"), qint64(-1)}},
        {{u("référence"), u("R-3")}, {u("prix_ht"), qint64(0)}, {u("Datemvt"), QDate(1950, 1, 1)}},
    };
    QJsonObject tableEleves = jetschema::table(tableDe("eleves2000", "eleves"), eleves);
    QJsonObject tableFournitures = jetschema::table(tableDe("fournit2", "Fournit1"), fournitures);
    if (format() == u("jet4")) {
        // Decimals, exact, into a Double field.
        change(tableEleves, u("reel2"), {u("reel2"), u("decimal"), 28, 10}, {u("-0.0000000001"), QJsonValue(), u("12.5")});
        eleves[0].back().second = -1e-10;
        eleves[2].emplace_back(u("reel2"), 12.5);
    }
    ASSERT_TRUE(jetfixture::write(jetschema::base(format(), {tableEleves}), root_.native(Donnees + u("ELEVES2000.MDB"))));
    ASSERT_TRUE(jetfixture::write(jetschema::base(format(), {tableFournitures, fournisseurs()}),
                                  root_.native(Donnees + u("FOURNIT2.MDB"))));

    VerificationFichiers v;
    v.commence();
    v.conversions();
    EXPECT_EQ(v.bilan(), u("Les fichiers suivants, de la version Windows de Perlinor, ont été convertis ; chaque ancien "
                           "fichier est gardé tel quel, sous un autre nom :\n\n"
                           "C:\\Perlinor\\datas\\ELEVES2000.MDB (l'ancien est gardé sous ELEVES2000.jet)\n"
                           "C:\\Perlinor\\datas\\FOURNIT2.MDB (l'ancien est gardé sous FOURNIT2.jet)"));

    // Each field given, as the Jet file holds it (a Yes/No as -1/0).
    const auto compare = [](const std::map<QString, QVariant>& lue, const Ligne& source, const char* table, size_t r) {
        for (const auto& [champ, attendu] : source) {
            SCOPED_TRACE(QStringLiteral("%1 ligne %2, %3").arg(QString::fromLatin1(table)).arg(r).arg(champ).toStdString());
            const QVariant& valeur = lue.at(champ);
            ASSERT_EQ(valeur.isNull(), attendu.isNull());
            if (attendu.typeId() == QMetaType::QDateTime) {
                ASSERT_EQ(valeur.typeId(), QMetaType::QDateTime);
                // compared as the file's day and time, whatever the local clock makes of them
                EXPECT_EQ(valeur.toDateTime().date(), attendu.toDateTime().date());
                EXPECT_EQ(valeur.toDateTime().time(), attendu.toDateTime().time());
            } else if (attendu.typeId() == QMetaType::Bool) {
                EXPECT_EQ(valeur, attendu.toBool() ? -1 : 0);
            } else {
                EXPECT_EQ(valeur.typeId(), attendu.typeId());
                EXPECT_EQ(valeur, attendu);
            }
        }
    };
    const auto l = lignes(u("ELEVES2000.MDB"), "eleves");
    ASSERT_EQ(l.size(), eleves.size());
    for (size_t r = 0; r < l.size(); ++r) {
        compare(l[r], eleves[r], "eleves", r);
        for (const char* jamais : {"Ter_élève", "Médecin", "photo", "Champ4"})
            EXPECT_TRUE(l[r].at(u(jamais)).isNull()) << jamais;
        EXPECT_EQ(l[r].at(u("Cantine")), r == 0 ? -1 : 0);
    }
    const auto f = lignes(u("FOURNIT2.MDB"), "Fournit1");
    ASSERT_EQ(f.size(), fournitures.size());
    for (size_t r = 0; r < f.size(); ++r)
        compare(f[r], fournitures[r], "Fournit1", r);
}

// Amounts kept exactly to both ends of the Currency range, from a Currency field and, in Jet4,
// from a Decimal one: converted, read back, written again through the recordset.
TEST_P(JetDonnees, AmountsKeptExactlyToBothEndsOfTheCurrencyRange)
{
    constexpr qint64 bas = std::numeric_limits<qint64>::min(), haut = std::numeric_limits<qint64>::max();
    const qint64 montants[] = {bas, bas + 1, -(qint64(1) << 50) - 1, -1, 0, 199900, qint64(1) << 50, haut - 1, haut};
    std::vector<Ligne> fournitures, objets;
    for (size_t r = 0; r < std::size(montants); ++r) {
        fournitures.push_back({{u("référence"), QStringLiteral("R-%1").arg(r)}, {u("prix_ht"), montants[r]}});
        objets.push_back({{u("numinv"), int(r)}, {u("Valeur"), montants[r]}});
    }
    QJsonObject tableObjets = jetschema::table(tableDe("inventa2", "INVENTAI"), objets);
    if (format() == u("jet4")) {
        QJsonArray textes;
        for (const qint64 m : montants)
            textes.append(jetschema::valeurJet(*tableDe("inventa2", "INVENTAI").field(u("Valeur")), m));
        change(tableObjets, u("Valeur"), {u("Valeur"), u("decimal"), 28, 4}, textes);
    }
    ASSERT_TRUE(jetfixture::write(
        jetschema::base(format(), {jetschema::table(tableDe("fournit2", "Fournit1"), fournitures), fournisseurs()}),
        root_.native(Donnees + u("FOURNIT2.MDB"))));
    ASSERT_TRUE(jetfixture::write(jetschema::base(format(), {tableObjets}), root_.native(Donnees + u("INVENTA2.MDB"))));

    VerificationFichiers v;
    v.commence();
    v.conversions();
    EXPECT_EQ(v.bilan(), u("Les fichiers suivants, de la version Windows de Perlinor, ont été convertis ; chaque ancien "
                           "fichier est gardé tel quel, sous un autre nom :\n\n"
                           "C:\\Perlinor\\datas\\FOURNIT2.MDB (l'ancien est gardé sous FOURNIT2.jet)\n"
                           "C:\\Perlinor\\datas\\INVENTA2.MDB (l'ancien est gardé sous INVENTA2.jet)"));
    const auto f = lignes(u("FOURNIT2.MDB"), "Fournit1");
    const auto o = lignes(u("INVENTA2.MDB"), "INVENTAI");
    ASSERT_EQ(f.size(), std::size(montants));
    ASSERT_EQ(o.size(), std::size(montants));
    for (size_t r = 0; r < std::size(montants); ++r) {
        EXPECT_EQ(f[r].at(u("prix_ht")), QVariant(montants[r])) << r;
        EXPECT_EQ(o[r].at(u("Valeur")), QVariant(montants[r])) << r;
    }

    // Written again, each row keeps its amount.
    {
        const auto base = db::Database::open(Donnees + u("INVENTA2.MDB"));
        const auto rs = base->openRecordset(u("select * from INVENTAI order by numinv"));
        for (size_t r = 0; !rs->isEOF(); rs->MoveNext(), ++r) {
            rs->Edit();
            rs->setValue(u("Valeur"), montants[std::size(montants) - 1 - r]);
            rs->Update();
        }
        base->close();
    }
    const auto encore = lignes(u("INVENTA2.MDB"), "INVENTAI");
    for (size_t r = 0; r < std::size(montants); ++r)
        EXPECT_EQ(encore[r].at(u("Valeur")), QVariant(montants[std::size(montants) - 1 - r])) << r;
}

INSTANTIATE_TEST_SUITE_P(Jet, JetDonnees, ::testing::Values("jet3", "jet4"));

class JetEndommages : public DossiersModelesEntiers {};

// Damaged files that once froze or crashed every start: each conversion and each migration ends
// with its line "illisible" in the closing message, the files keep their bytes, no temporary
// file is left, and the check goes on to its later steps.
TEST_F(JetEndommages, TheCheckNamesEachUnreadableFileAndGoesOn)
{
    const QStringList endommages = jetfixture::damagedFiles();
    ASSERT_EQ(endommages.size(), 6);
    const QStringList converties = {u("ELEVES2000.MDB"), u("DATES.MDB"),    u("FOURNIT2.MDB"),
                                    u("INVENTA2.MDB"),   u("BLOCAGEN.MDB"), u("DIRUZO2000.MDB")};
    std::map<QString, QByteArray> avant;
    for (int i = 0; i < 6; ++i) {
        avant[converties[i]] = jetfixture::damagedFile(endommages[i]);
        root_.writeFile(Donnees + converties[i], avant[converties[i]]);
    }
    VerificationFichiers v;
    v.commence();
    v.conversions();
    v.migrations();
    // The catalogue of the one with an overflow reads, but none of its tables is the template's:
    // converted, it would be an empty database; it is unreadable like the others.
    QStringList lignes;
    for (const QString& nom : converties)
        lignes << Donnees + nom + u(" (illisible, Erreur n° 3343)");
    EXPECT_EQ(v.bilan(), u("Les anciens fichiers suivants n'ont pas pu être repris entièrement ; ils restent tels "
                           "quels :\n\n")
                             + lignes.join(u'\n'))
        << qPrintable(v.bilan());
    for (const auto& [nom, octets] : avant)
        EXPECT_EQ(root_.readFile(Donnees + nom), octets) << qPrintable(nom);
    EXPECT_EQ(QDir(root_.native(Donnees)).entryList(QDir::Files).size(), 6);

    // The older databases the migrations read: the pupils', the supplies', the inventory's.
    for (const QString& nom : converties)
        plat::kill(CheminEssai(Donnees + nom));
    const QStringList anciennes = {u("ELEVES2.MDB"), u("FOURNIT.MDB"), u("INVENTAI.MDB")};
    for (int i = 0; i < 3; ++i)
        root_.writeFile(Donnees + anciennes[i], jetfixture::damagedFile(endommages[i * 2 + 1]));
    VerificationFichiers m;
    m.commence();
    m.migrations();
    EXPECT_EQ(m.bilan(), u("Les anciens fichiers suivants n'ont pas pu être repris entièrement ; ils restent tels "
                           "quels :\n\n")
                             + Donnees + u("ELEVES2.MDB (illisible, Erreur n° 3343)\n") + Donnees
                             + u("FOURNIT.MDB (illisible, Erreur n° 3343)\n") + Donnees
                             + u("INVENTAI.MDB (illisible, Erreur n° 3343)"));
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(root_.readFile(Donnees + anciennes[i]), jetfixture::damagedFile(endommages[i * 2 + 1]));
    EXPECT_EQ(QDir(root_.native(Donnees)).entryList(QDir::Files).size(), 3);
}

} // namespace
