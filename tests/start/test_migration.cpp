/*
 * Runs the migration classes on older pupil, supplies and inventory databases built in a test data
 * folder, and checks what they leave on disk. A test first writes the older database, through
 * ancienne() or by hand when its shape is unusual, then calls execute() and checks the returned
 * BilanMigration. After a success it reopens the new database with nouvelle() and compares it
 * field by field. The older database has to be finished and closed before execute(), because the
 * two sides meet only through file names in the data folder. Rows travel as lists of field and
 * value pairs, and the same list can serve as input and as expected result.
 */
#include "support/baseessai.h"
#include "support/cheminessai.h"
#include "datafolder.h"
#include "db/database.h"
#include "db/schema/schema.h"
#include "kernel/globals.h"
#include "platform/error.h"
#include "platform/files.h"
#include "start/migrationeleves.h"
#include "start/migrationfournitures.h"
#include "support/testroot.h"
#include <QDir>
#include <QFile>
#include <gtest/gtest.h>
#include <utility>
#include <vector>

namespace {

using Ligne = std::vector<std::pair<QString, QVariant>>;

// Only the templates of the databases migrated.
class Migrations : public DossiersModelesEntiers {
protected:
    // The answer is the same whatever argument is passed. A migration that finds no template ends
    // with ModeleIntrouvable, so a test of a further database needs its template added here.
    QStringList modeles(const QString&) const override
    {
        return {u("ELEVES2000.M~B"), u("FOURNIT.M~B"), u("INVENTAI.M~B")};
    }

    // An older database of that schema key holding these rows.
    void ancienne(const QString& nom, const QString& cle, const QString& table,
                  const std::vector<Ligne>& lignes)
    {
        // The schema key decides which tables and fields exist, so the field names in the rows
        // must belong to that schema.
        auto base = BaseEssai(Donnees + nom, db::schema::database(cle));
        auto rs = base->openRecordset(table);
        for (const Ligne& l : lignes) {
            rs->AddNew();
            // Only the fields listed are set. One left out keeps what a new row holds, which is
            // how the tests obtain older rows with unset fields.
            for (const auto& [champ, valeur] : l)
                rs->setValue(champ, valeur);
            rs->Update();
        }
        // Recordset and database are closed here so that the migration, and the tests that compare
        // the file's raw bytes, find it complete on disk.
        rs->Close();
        base->close();
    }

    // Unlike ancienne(), this passes no schema: the tests see the tables and rows that the
    // migration put into the file. Call it only after execute() has succeeded.
    std::shared_ptr<db::Database> nouvelle(const QString& nom)
    {
        return db::Database::open(Donnees + nom, true);
    }
};

// One pupil of the first set with every one of its 47 fields filled.
Ligne eleveComplet()
{
    // Neighbouring fields get different values where a mix-up is likely: the four flags from
    // Cantine to GarderieM alternate between -1 and 0, and the parents' numbers and Champ1 to
    // Champ4 all differ. A value carried into the wrong one of these fields therefore shows.
    // Accents and the line break in Scolarité must also come through unchanged.
    return {
        {u("Nom"), u("DURAND")},
        {u("Prénom"), u("Léa")},
        {u("Sexe"), u("F")},
        {u("Ter_élève"), u("e")},
        {u("Naissance"), QDate(2019, 3, 12)},
        {u("Lieu"), u("NIORT")},
        {u("département"), 79},
        {u("Nationalité"), u("Française")},
        {u("Classe"), u("CP")},
        {u("Enseignant"), u("MARTIN Paul")},
        {u("Cantine"), -1},
        {u("Ramassage"), 0},
        {u("GarderieS"), -1},
        {u("GarderieM"), 0},
        {u("Scolarité"), u("PS à Niort\r\nMS à Aiffres")},
        {u("Assurance"), u("MAIF")},
        {u("Contrat"), u("123-A")},
        {u("Type_Responsable"), u("Mère")},
        {u("Nom_Responsable"), u("DURAND Anne")},
        {u("Ter_Responsable"), u("e")},
        {u("électeur"), -1},
        {u("Num_rue"), u("12 bis")},
        {u("rue"), u("rue des Écoles")},
        {u("adresse"), u("Bâtiment B")},
        {u("Code_Postal"), u("79000")},
        {u("Ville"), u("NIORT")},
        {u("Téléphone"), u("05 49 00 00 00")},
        {u("Contact_urgence"), u("DURAND Jean")},
        {u("Téléphone_urgence"), u("06 00 00 00 00")},
        {u("Médecin"), u("Dr SIMON")},
        {u("Retard_scol"), -1},
        {u("Sélection"), 2},
        {u("cours"), u("CP")},
        {u("fratrie"), u("Tom (CM1)")},
        {u("inscript"), QDate(2025, 9, 2)},
        {u("photo"), u("C:\\photos\\lea.jpg")},
        {u("TravPère"), u("05 49 11 11 11")},
        {u("TravMère"), u("05 49 22 22 22")},
        {u("Nourrice"), u("Mme PETIT")},
        {u("Observ"), u("Allergie aux arachides")},
        {u("AdMéd"), u("3 place du Marché")},
        {u("Accompt"), u("Grand-mère")},
        {u("Ordre"), u("12")},
        {u("Champ1"), u("un")},
        {u("Champ2"), u("deux")},
        {u("Champ3"), u("trois")},
        {u("Champ4"), u("quatre")},
    };
}

TEST_F(Migrations, FirstSetEveryFieldCarriedAndFixedValues)
{
    const Ligne complet = eleveComplet();
    // The three rows give the two suffix fields their three possible states: a letter, an empty
    // text, and not set at all.
    ancienne(u("ELEVES.MDB"), u("eleves_old"), u("eleves"),
             {complet,
              {{u("Nom"), u("ABADIE")},
               {u("Prénom"), u("Tom")},
               {u("Ter_élève"), u("")},
               {u("Ter_Responsable"), u("")}},
              {{u("Nom"), u("ZOLA")}, {u("Prénom"), u("Emma")}}});
    // Read after the older database is closed and before the migration runs, so any difference
    // found later comes from the migration.
    const QByteArray avant = root_.readFile(Donnees + u("ELEVES.MDB"));

    // The argument chooses the older set: 1 reads ELEVES.MDB and 2 reads ELEVES2.MDB. Both write
    // ELEVES2000.MDB.
    const BilanMigration b = MigrationEleves(1).execute();
    EXPECT_EQ(b.issue, BilanMigration::Faite);
    EXPECT_EQ(b.copiees, 3);
    EXPECT_EQ(b.refusees, 0);
    // The older database stays, unchanged; no temporary file is left.
    EXPECT_EQ(root_.readFile(Donnees + u("ELEVES.MDB")), avant);
    EXPECT_FALSE(plat::fileExists(Donnees + u("ELEVES2000.$$$")));

    auto base = nouvelle(u("ELEVES2000.MDB"));
    auto rs = base->openRecordset(u("eleves"));
    // An assertion rather than an expectation, because the loops below step through exactly three
    // rows without testing for the end.
    ASSERT_EQ(rs->RecordCount(), 3);
    // The checks below count on the rows coming back in the order they were written: DURAND,
    // ABADIE, ZOLA, which is not alphabetical.
    rs->MoveFirst();
    for (const auto& [champ, valeur] : complet)
        EXPECT_EQ(rs->value(champ), valeur) << qPrintable(champ);
    // The first set has none of these fields, so the migration supplies them for every row,
    // including the sparsely filled ones.
    const Ligne fixes = {{u("ProfPere"), u("n.c.")},
                         {u("ProfMere"), u("n.c.")},
                         {u("NumPere"), u("000")},
                         {u("NumMere"), u("000")},
                         {u("Etude"), 0},
                         {u("Vitesse"), u("Standard")}};
    // The fields no older set had keep what a new row holds.
    const Ligne neufs = {{u("text1"), {}}, {u("text4"), {}}, {u("reel1"), 0.0}, {u("reel2"), 0.0},
                         {u("NP"), {}},    {u("NM"), {}},    {u("date01"), {}}, {u("date02"), {}}};
    for (int ligne = 0; ligne < 3; ++ligne) {
        for (const auto& [champ, valeur] : fixes)
            EXPECT_EQ(rs->value(champ), valeur) << ligne << ' ' << qPrintable(champ);
        for (const auto& [champ, valeur] : neufs)
            EXPECT_EQ(rs->value(champ), valeur) << ligne << ' ' << qPrintable(champ);
        if (ligne == 1) {
            // An empty suffix becomes one blank; a Null one stays Null.
            EXPECT_EQ(rs->value(u("Nom")), u("ABADIE"));
            EXPECT_EQ(rs->value(u("Ter_élève")), u(" "));
            EXPECT_EQ(rs->value(u("Ter_Responsable")), u(" "));
        }
        if (ligne == 2) {
            EXPECT_EQ(rs->value(u("Nom")), u("ZOLA"));
            // Tested with isNull() because the point is to tell Null from an empty or blank text.
            EXPECT_TRUE(rs->value(u("Ter_élève")).isNull());
            EXPECT_TRUE(rs->value(u("Ter_Responsable")).isNull());
        }
        rs->MoveNext();
    }
}

TEST_F(Migrations, SecondSetKeepsItsOwnFields)
{
    // This set already has the parents' fields and Etude, which the first set lacks. The values
    // differ from the fixed ones on purpose: "37" would become "000" if the first set's rule were
    // applied here.
    ancienne(u("ELEVES2.MDB"), u("eleves298"), u("eleves"),
             {{{u("Nom"), u("MARTIN")},
               {u("Prénom"), u("Zoé")},
               {u("Ter_élève"), u("")},
               {u("Sélection"), 11},
               {u("ProfPere"), u("Boulanger")},
               {u("ProfMere"), {}},
               {u("NumPere"), u("37")},
               {u("NumMere"), u("12")},
               {u("Etude"), -1}},
              {{u("Nom"), u("PETIT")}, {u("Prénom"), u("Jean")}, {u("Ter_élève"), u("e")}, {u("Etude"), 0}}});

    const BilanMigration b = MigrationEleves(2).execute();
    EXPECT_EQ(b.issue, BilanMigration::Faite);
    EXPECT_EQ(b.copiees, 2);

    auto base = nouvelle(u("ELEVES2000.MDB"));
    auto rs = base->openRecordset(u("eleves"));
    ASSERT_EQ(rs->RecordCount(), 2);
    rs->MoveFirst();
    // ProfMere was written as Null and must stay Null instead of turning into "n.c.". Only Vitesse
    // still receives its fixed value, as this set does not supply it.
    const Ligne premier
        = {{u("Nom"), u("MARTIN")},         {u("Ter_élève"), u(" ")}, {u("Sélection"), 11},
           {u("ProfPere"), u("Boulanger")}, {u("ProfMere"), {}},      {u("NumPere"), u("37")},
           {u("NumMere"), u("12")},         {u("Etude"), -1},         {u("Vitesse"), u("Standard")}};
    for (const auto& [champ, valeur] : premier)
        EXPECT_EQ(rs->value(champ), valeur) << qPrintable(champ);
    rs->MoveNext();
    EXPECT_EQ(rs->value(u("Ter_élève")), u("e"));
    EXPECT_EQ(rs->value(u("Etude")), 0);
    EXPECT_EQ(rs->value(u("Vitesse")), u("Standard"));
}

// Having no row to copy counts as success: the new database must still be made, with its table
// present and empty.
TEST_F(Migrations, EmptyOlderTableGivesEmptyDatabase)
{
    ancienne(u("ELEVES2.MDB"), u("eleves298"), u("eleves"), {});
    ancienne(u("FOURNIT.MDB"), u("fournit_old"), u("Fournit1"), {});
    ancienne(u("INVENTAI.MDB"), u("inventai_old"), u("INVENTAI"), {});
    EXPECT_EQ(MigrationEleves(2).execute().issue, BilanMigration::Faite);
    EXPECT_EQ(MigrationFournitures().execute().issue, BilanMigration::Faite);
    EXPECT_EQ(MigrationInventaire().execute().issue, BilanMigration::Faite);
    // Pairs each new file with its table. The supplies and inventory files change name, FOURNIT to
    // FOURNIT2 and INVENTAI to INVENTA2, while their tables keep theirs.
    for (const auto& [nom, table] :
         {std::pair{u("ELEVES2000.MDB"), u("eleves")}, std::pair{u("FOURNIT2.MDB"), u("Fournit1")},
          std::pair{u("INVENTA2.MDB"), u("INVENTAI")}}) {
        auto base = nouvelle(nom);
        EXPECT_EQ(base->openRecordset(table)->RecordCount(), 0) << qPrintable(nom);
    }
}

// An older table of another make: only a name and first name, no key, two pupils whose names
// differ only by their case (one pupil for the current table).
TEST_F(Migrations, RowRefusedAndMissingFieldsPassedOver)
{
    // The schema is built by hand with two text fields and an empty last list, so the table has no
    // key and accepts both spellings of the same name.
    db::schema::DatabaseSchema s{
        u("essai"),
        {},
        {{u("eleves"),
          {{u("Nom"), db::schema::FieldType::Text, 50}, {u("Prénom"), db::schema::FieldType::Text, 50}},
          {}}}};
    {
        // The inner block releases the recordset and the database before the migration opens the
        // file.
        auto base = BaseEssai(Donnees + u("ELEVES.MDB"), s);
        auto rs = base->openRecordset(u("eleves"));
        for (const char* nom : {"DUPONT", "dupont", "ZOLA"}) {
            rs->AddNew();
            rs->setValue(u("Nom"), u(nom));
            rs->setValue(u("Prénom"), u("Marie"));
            rs->Update();
        }
    }
    const BilanMigration b = MigrationEleves(1).execute();
    EXPECT_EQ(b.issue, BilanMigration::Faite);
    // Three rows are read: DUPONT is copied, dupont is refused as its duplicate, and ZOLA is still
    // copied. One refusal is counted but neither stops the run nor changes its outcome.
    EXPECT_EQ(b.copiees, 2);
    EXPECT_EQ(b.refusees, 1);

    auto base = nouvelle(u("ELEVES2000.MDB"));
    auto rs = base->openRecordset(u("eleves"));
    ASSERT_EQ(rs->RecordCount(), 2);
    rs->MoveFirst();
    // Of two rows that clash, the first one read is kept.
    EXPECT_EQ(rs->value(u("Nom")), u("DUPONT"));
    // A field absent from the older table keeps the new row's own value, Null for Classe and 0 for
    // Cantine, while the fixed values are still written.
    EXPECT_TRUE(rs->value(u("Classe")).isNull());
    EXPECT_EQ(rs->value(u("Cantine")), 0);
    EXPECT_EQ(rs->value(u("ProfPere")), u("n.c."));
    rs->MoveNext();
    EXPECT_EQ(rs->value(u("Nom")), u("ZOLA"));
}

// Whatever stops a migration, nothing is left under the current name nor under the temporary
// one, and the older file is as it was.
TEST_F(Migrations, FailuresLeaveNothingHalfMade)
{
    // One way to fail: prepare sets up the files, then issue and erreur are what execute() must
    // report.
    struct Cas {
        const char* quoi;
        std::function<void()> prepare;
        BilanMigration::Issue issue;
        int erreur;
    };
    const std::vector<Cas> cas = {
        {"Jet file", [&] { root_.writeFile(Donnees + u("ELEVES2.MDB"), fichierJet()); },
         BilanMigration::AncienneIllisible, 3343},
        {"text file", [&] { root_.writeFile(Donnees + u("ELEVES2.MDB"), "Ceci n'est pas une base"); },
         BilanMigration::AncienneIllisible, 3343},
        {"no table eleves", [&] { ancienne(u("ELEVES2.MDB"), u("dates"), u("datalpha"), {}); },
         BilanMigration::AncienneIllisible, 3078},
        {"template missing",
         [&] {
             // The older database is sound here, so the failure can only come from the template.
             ancienne(u("ELEVES2.MDB"), u("eleves298"), u("eleves"),
                      {{{u("Nom"), u("A")}, {u("Prénom"), u("B")}}});
             // Nothing puts the template back between cases, so a case that needs the real one has
             // to stand before this one.
             plat::kill(CheminEssai(Programme + u("ELEVES2000.M~B")));
         },
         BilanMigration::ModeleIntrouvable, 53},
        // A template that stands but is no empty database is never copied: the new one would be
        // taken for the school's, and the migration never tried again.
        {"template emptied",
         [&] {
             ancienne(u("ELEVES2.MDB"), u("eleves298"), u("eleves"),
                      {{{u("Nom"), u("A")}, {u("Prénom"), u("B")}}});
             // The file exists but holds no bytes. The outcome is the same as for a missing
             // template, and only the error number differs: 75 instead of 53.
             root_.writeFile(Programme + u("ELEVES2000.M~B"), QByteArray());
         },
         BilanMigration::ModeleIntrouvable, 75},
    };
    for (const Cas& c : cas) {
        SCOPED_TRACE(c.quoi);
        c.prepare();
        // Has to follow prepare(), which creates the older file.
        const QByteArray avant = root_.readFile(Donnees + u("ELEVES2.MDB"));
        // A leftover of an earlier, interrupted run is not taken for anything.
        root_.writeFile(Donnees + u("ELEVES2000.$$$"), "reste");

        const BilanMigration b = MigrationEleves(2).execute();
        EXPECT_EQ(b.issue, c.issue);
        EXPECT_EQ(b.erreur, c.erreur);
        EXPECT_EQ(b.copiees, 0);
        EXPECT_EQ(root_.readFile(Donnees + u("ELEVES2.MDB")), avant);
        // The exact listing proves three things at once: no new database, no temporary file, not
        // even the leftover just written, and the older file still in place.
        EXPECT_EQ(QDir(root_.native(Donnees)).entryList(QDir::Files), QStringList{u("ELEVES2.MDB")});
        // Clears the data folder so that the next case starts without this one's file.
        plat::kill(CheminEssai(Donnees + u("ELEVES2.MDB")));
    }
}

TEST_F(Migrations, SuppliesReferencesAndFixedValues)
{
    // Thirteen articles: the second and the last without reference; the second has no date,
    // no class, no name, no count and no description.
    std::vector<Ligne> lignes;
    for (int i = 0; i < 13; ++i) {
        Ligne l = {{u("Classification"), u("Papeterie")},
                   {u("fourniture"), u("Cahier %1").arg(i)},
                   {u("nombre"), 10 + i},
                   {u("Description"), u("96 pages")},
                   {u("Datemvt"), QDate(2001, 9, 3)}};
        if (i != 1 && i != 12)
            l.push_back({u("référence"), u("R%1").arg(i)});
        // Comes last so that it empties the whole row: the second article is written without a
        // single field set.
        if (i == 1)
            l = {};
        lignes.push_back(l);
    }
    ancienne(u("FOURNIT.MDB"), u("fournit_old"), u("Fournit1"), lignes);

    const BilanMigration b = MigrationFournitures().execute();
    EXPECT_EQ(b.issue, BilanMigration::Faite);
    // The article with no field set is copied like the others, not refused or skipped.
    EXPECT_EQ(b.copiees, 13);

    auto base = nouvelle(u("FOURNIT2.MDB"));
    auto rs = base->openRecordset(u("Fournit1"));
    ASSERT_EQ(rs->RecordCount(), 13);
    rs->MoveFirst();
    QStringList references;
    for (int i = 0; i < 13; ++i, rs->MoveNext()) {
        references << rs->value(u("référence")).toString();
        const Ligne fixes = {{u("Fournisseur"), u("n.c.")}, {u("Code_F"), u("n.c.")}, {u("Réf_F"), u("n.c.")},
                             {u("prix_ht"), qint64(0)},     {u("Code_TVA"), 1},       {u("nb_commande"), 0}};
        for (const auto& [champ, valeur] : fixes)
            EXPECT_EQ(rs->value(champ), valeur) << i << ' ' << qPrintable(champ);
        // The empty article receives a replacement for each unset field: "n.c." for texts, 0 for
        // the count and 12 December 2026 for the date. The others keep their own values.
        const Ligne attendu = i == 1 ? Ligne{{u("Classification"), u("n.c.")},
                                             {u("fourniture"), u("n.c.")},
                                             {u("nombre"), 0},
                                             {u("Description"), u("n.c.")},
                                             {u("Datemvt"), QDate(2026, 12, 12)}}
                                     : Ligne{{u("Classification"), u("Papeterie")},
                                             {u("fourniture"), u("Cahier %1").arg(i)},
                                             {u("nombre"), 10 + i},
                                             {u("Description"), u("96 pages")},
                                             {u("Datemvt"), QDate(2001, 9, 3)}};
        for (const auto& [champ, valeur] : attendu)
            EXPECT_EQ(rs->value(champ), valeur) << i << ' ' << qPrintable(champ);
    }
    // A missing reference becomes "0000 " followed by the row's position counted from zero. The
    // second row gives "0000 1" and the thirteenth "0000 12", so the number is neither padded nor
    // a count of the missing references, which would have given 2 for the last.
    EXPECT_EQ(references,
              (QStringList{u("R0"), u("0000 1"), u("R2"), u("R3"), u("R4"), u("R5"), u("R6"), u("R7"),
                           u("R8"), u("R9"), u("R10"), u("R11"), u("0000 12")}));
}

TEST_F(Migrations, InventoryFixedValuesAndScrapFlag)
{
    // The first row fills every field of the older table and the second sets only Rebut, so one
    // shows the values carried over and the other the replacements.
    ancienne(u("INVENTAI.MDB"), u("inventai_old"), u("INVENTAI"),
             {{{u("numinv"), 17},
               {u("Classification"), u("Mobilier")},
               {u("Objet"), u("Bureau")},
               {u("Valeur"), qint64(1505000)},
               {u("Description"), u("chêne")},
               {u("Date_entrée"), QDate(1999, 1, 4)},
               {u("Rebut"), -1}},
              {{u("Rebut"), 0}}});

    const BilanMigration b = MigrationInventaire().execute();
    EXPECT_EQ(b.issue, BilanMigration::Faite);
    EXPECT_EQ(b.copiees, 2);

    auto base = nouvelle(u("INVENTA2.MDB"));
    auto rs = base->openRecordset(u("INVENTAI"));
    ASSERT_EQ(rs->RecordCount(), 2);
    rs->MoveFirst();
    // Nombre and Date_sortie are not in the older rows and come out as 0 and Null in both. The
    // scrap flag must keep its -1 and not become 1.
    const std::vector<Ligne> attendu = {
        {{u("numinv"), 17},
         {u("Classification"), u("Mobilier")},
         {u("Objet"), u("Bureau")},
         {u("Valeur"), qint64(1505000)},
         {u("Description"), u("chêne")},
         {u("Date_entrée"), QDate(1999, 1, 4)},
         {u("Rebut"), -1},
         {u("Nombre"), 0},
         {u("Date_sortie"), {}}},
        {{u("numinv"), 0},
         {u("Classification"), u("n.c.")},
         {u("Objet"), u("n.c.")},
         {u("Valeur"), qint64(0)},
         {u("Description"), u("n.c.")},
         {u("Date_entrée"), QDate(2026, 12, 12)},
         {u("Rebut"), 0},
         {u("Nombre"), 0},
         {u("Date_sortie"), {}}},
    };
    // Index and recordset advance together, which is why the count of two rows is asserted before
    // this loop.
    for (size_t i = 0; i < attendu.size(); ++i, rs->MoveNext())
        for (const auto& [champ, valeur] : attendu[i])
            EXPECT_EQ(rs->value(champ), valeur) << i << ' ' << qPrintable(champ);
}

} // namespace
