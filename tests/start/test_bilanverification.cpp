// The accounting of the start's check alone: the closing message its parts' lines make, in its
// fixed order, and an unreadable database replaced after all.
#include "datafolder.h"
#include "start/bilanverification.h"
#include "start/conversionjet.h"
#include "start/migration.h"
#include <functional>
#include <gtest/gtest.h>

namespace {

// Fills a BilanVerification with results built by hand, without running any conversion or
// migration, then compares its whole closing message character for character, and the error number
// it keeps for a database. Every test makes its own bilan, feeds it through calls such as
// conversion(), migration(), illisible() and signale(), and only then reads message() and
// erreur(). The expected lines begin with D, the data folder, though most calls pass bare file
// names: the folder is put in front when the line is made.
const QString D = u("C:\\Perlinor\\datas\\");

class Bilan : public ::testing::Test {
protected:
    void SetUp() override { dossiersGlobaux(); }
};

TEST_F(Bilan, NothingToSayIsAnEmptyMessage)
{
    BilanVerification b;
    // Left at its defaults, like the BilanMigration below: a result with no outcome set must add
    // neither a line nor a heading.
    BilanConversion pasJet;
    b.conversion(u("DATES.MDB"), u("DATES.M~B"), pasJet);
    b.migration(u("Fournit.mdb"), u("Fournit2.mdb"), u("FOURNIT.M~B"), BilanMigration{});
    b.nomsOccupes({});
    EXPECT_EQ(b.message(), QString());
    // erreur() returns an optional, so this asks that no number be held at all; a held 0 would
    // fail here.
    EXPECT_FALSE(b.erreur(u("DATES.MDB")));
}

// A converted database: its rows refused, what stayed in the Jet file alone, the tables written
// short, each under its heading, the counts said in the singular and the plural.
TEST_F(Bilan, AConversionSaysWhatItConvertedAndWhatStaysInTheOldFile)
{
    BilanVerification b;
    BilanConversion r;
    r.issue = BilanConversion::Faite;
    r.gardee = D + u("ELEVES2000.jet");
    // This text comes already worded; the message only puts the converted database's name before
    // it, as "ELEVES2000.MDB, eleves : DUPONT Marie...".
    r.refusees = {u("eleves : DUPONT Marie (Erreur n° 3022)")};
    // A pair is a table and a field. An empty field means the whole table stayed behind and gives
    // "table Archives : conservée"; a filled one gives "champ eleves.Photo : conservé".
    r.laissees = {{u("Archives"), {}}, {u("eleves"), u("Photo")}};
    // The numbers are rows read, refused and written. For eleves, 3 read less 1 refused should
    // leave 2, and 1 was written, so the table is short by one; for Classes, 1 read and none
    // refused left 0 written. Zero takes the singular, as in "0 fiche refusée".
    r.incompletes = {{u("eleves"), 3, 1, 1}, {u("Classes"), 1, 0, 0}};
    b.conversion(u("ELEVES2000.MDB"), u("ELEVES2000.M~B"), r);
    // The kept file's full path comes back on the line of each thing left in it, so that a line
    // can be understood without the first paragraph. Paragraphs are parted by a blank line, and
    // none follows the last one.
    EXPECT_EQ(b.message(),
              u("Les fichiers suivants, de la version Windows de Perlinor, ont été convertis ; chaque ancien fichier "
                "est gardé tel quel, sous un autre nom :\n\n")
                  + D + u("ELEVES2000.MDB (l'ancien est gardé sous ") + D + u("ELEVES2000.jet)\n\n")
                  + u("Les fiches suivantes n'ont pas pu être reprises dans la conversion ; elles restent dans "
                      "l'ancien fichier :\n\nELEVES2000.MDB, eleves : DUPONT Marie (Erreur n° 3022)\n\n")
                  + u("Les tables et champs suivants n'ont pas de place dans les nouveaux fichiers ; ils restent dans "
                      "l'ancien fichier :\n\nELEVES2000.MDB, table Archives : conservée dans ")
                  + D + u("ELEVES2000.jet\nELEVES2000.MDB, champ eleves.Photo : conservé dans ") + D
                  + u("ELEVES2000.jet\n\n")
                  + u("Les tables suivantes n'ont pas été reprises entières dans la conversion ; elles restent "
                      "entières dans l'ancien fichier :\n\n")
                  + u("ELEVES2000.MDB, table eleves : 3 fiches lues, 1 fiche refusée, 1 fiche écrite ; l'ancien est "
                      "gardé sous ")
                  + D + u("ELEVES2000.jet\nELEVES2000.MDB, table Classes : 1 fiche lue, 0 fiche refusée, 0 fiche "
                          "écrite ; l'ancien est gardé sous ")
                  + D + u("ELEVES2000.jet"));
    // A conversion that was done holds no error, even with rows refused and tables short: the
    // number is kept for databases that could not be used.
    EXPECT_FALSE(b.erreur(u("ELEVES2000.MDB")));
}

// Databases left as they are, in the order of the message's headings whatever the order they
// were found in; those unreadable keep their error for the reset.
TEST_F(Bilan, WhatWasLeftAsItIsComesUnderItsHeadingInAFixedOrder)
{
    BilanVerification b;
    // The calls run almost against the order of the message: this sentence goes in first and comes
    // out last, while the files not created go in last and come out first. Within one heading the
    // lines keep the order of the calls.
    b.signale(u("Le fichier C:\\Perlinor\\datas\\Euro.ini n'a pas pu être écrit (Erreur n° 61)."));
    BilanMigration m;
    // The migration is done, yet its 2 refused rows still earn a line, worded without an error
    // number. The mixed-case names passed here come out in capitals, as FOURNIT.MDB and
    // FOURNIT2.MDB.
    m.issue = BilanMigration::Faite;
    m.refusees = 2;
    b.migration(u("Fournit.mdb"), u("Fournit2.mdb"), u("FOURNIT.M~B"), m);
    BilanConversion incomplet;
    incomplet.issue = BilanConversion::Incomplet;
    incomplet.erreur = 3078;
    // Two names make the plural "tables Fournit1, Fournisseur introuvables"; the error number is
    // said once, after them.
    incomplet.introuvables = {u("Fournit1"), u("Fournisseur")};
    b.conversion(u("FOURNIT2.MDB"), u("FOURNIT.M~B"), incomplet);
    BilanConversion refusee;
    refusee.issue = BilanConversion::Incomplet;
    refusee.erreur = 3022;
    // Each entry is a table, its number of rows and its own error. One row gives "sa fiche n'a pas
    // pu être reprise", four give "aucune de ses 4 fiches", and each table is followed by its own
    // number, 3022 or 3163; erreur() answers with the 3022 of the result as a whole.
    refusee.toutesRefusees = {{u("BLOCNOTES"), 1, 3022}, {u("Agenda"), 4, 3163}};
    b.conversion(u("BLOCAGEN.MDB"), u("BLOCAGEN.M~B"), refusee);
    // A database in use elsewhere was not checked, so nothing is known of its state: it has its
    // own heading and no error number, as the last check of this test confirms.
    b.occupee(u("INVENTA2.MDB"));
    b.illisible(u("DATES.MDB"), 3049);
    // With an owner given, the line says the file is closed to this account and names the owner,
    // in place of "illisible".
    b.illisible(u("DIRUZO2000.MDX"), 3051, u("« alice »"));
    // No number is passed here nor for the damaged file below; the bilan supplies them itself,
    // 3078 for the table not found and 3343 for the damaged pages.
    b.autresTables(u("DIRUZO2000.MDB"), {u("eleves")});
    b.endommagee(u("ELEVES2000.MDB"));
    b.nomsOccupes({D + u("REQUETE.INI : un dossier")});
    // Both files share one heading and one closing sentence, which quotes the program folder
    // passed with them a single time.
    b.nonCree(D + u("REQUETE.INI"), u("C:\\Perlinor\\"));
    b.nonCree(D + u("BLOCAGEN.MDB"), u("C:\\Perlinor\\"));
    EXPECT_EQ(b.message(),
              u("Les fichiers suivants n'ont pas pu être créés :\n\n") + D + u("REQUETE.INI\n") + D
                  + u("BLOCAGEN.MDB\n\nLeurs modèles ont été cherchés dans le répertoire du programme C:\\Perlinor\\ "
                      ": vérifiez qu'ils s'y trouvent et que le disque n'est pas plein.\n\n")
                  + u("Les noms suivants du dossier des données sont pris par autre chose qu'un fichier du logiciel ; "
                      "rien n'y a été écrit. Déplacez ou renommez ce qui s'y trouve, puis relancez Perlinor :\n\n")
                  + D + u("REQUETE.INI : un dossier\n\n")
                  + u("Les fichiers suivants ne sont pas des bases de données que le logiciel peut lire ; ils restent "
                      "tels quels :\n\n")
                  + D + u("DATES.MDB (illisible, Erreur n° 3049)\n") + D
                  + u("DIRUZO2000.MDX (pas accessible à ce compte, propriétaire : « alice », Erreur n° 3051)\n") + D
                  + u("DIRUZO2000.MDB (base d'autres tables : table eleves introuvable, Erreur n° 3078)\n") + D
                  + u("ELEVES2000.MDB (endommagé : des pages du fichier sont abîmées, Erreur n° 3343)\n\n")
                  + u("Les fichiers suivants sont utilisés par un autre programme ; ils n'ont pas pu être vérifiés et "
                      "restent tels quels. Fermez ce programme, puis relancez Perlinor :\n\n")
                  + D + u("INVENTA2.MDB\n\n")
                  + u("Les anciens fichiers suivants n'ont pas pu être repris entièrement ; ils restent tels quels :\n\n")
                  + D + u("FOURNIT.MDB : 2 fiches n'ont pas pu être reprises dans FOURNIT2.MDB.\n") + D
                  + u("FOURNIT2.MDB (tables Fournit1, Fournisseur introuvables, Erreur n° 3078)\n") + D
                  + u("BLOCAGEN.MDB (table BLOCNOTES : sa fiche n'a pas pu être reprise, Erreur n° 3022 ; table "
                      "Agenda : aucune de ses 4 fiches n'a pu être reprise, Erreur n° 3163)\n\n")
                  + u("Le fichier C:\\Perlinor\\datas\\Euro.ini n'a pas pu être écrit (Erreur n° 61)."));
    // Each std::pair holds a const char* and an int, since its deduction turns the literals into
    // pointers; names of different lengths can therefore share one list.
    for (const auto& [nom, erreur] : {std::pair{"DATES.MDB", 3049}, std::pair{"DIRUZO2000.MDB", 3078},
                                      std::pair{"ELEVES2000.MDB", 3343}, std::pair{"FOURNIT2.MDB", 3078},
                                      std::pair{"BLOCAGEN.MDB", 3022}}) {
        SCOPED_TRACE(nom);
        EXPECT_EQ(b.erreur(u(nom)), erreur);
    }
    EXPECT_FALSE(b.erreur(u("INVENTA2.MDB")));
}

// Each way a conversion or a migration can fail, as the line of the older file.
TEST_F(Bilan, EachFailureOfAConversionOrAMigrationIsOneLine)
{
    // One failure per row: quoi labels it in the test's output, fait fills a new bilan, ligne is
    // the text expected after the common heading, and illisible tells whether an error must be
    // held for DATES.MDB.
    struct Cas {
        const char* quoi;
        std::function<void(BilanVerification&)> fait;
        QString ligne;
        bool illisible;
    };
    const auto conversion = [](BilanConversion::Issue issue, const QString& gardee) {
        // The result and the path are captured by value because this lambda is called later, from
        // the table, when the arguments of the outer one are gone.
        return [issue, gardee](BilanVerification& b) {
            BilanConversion r;
            r.issue = issue;
            r.erreur = 3044;
            r.gardee = gardee;
            b.conversion(u("DATES.MDB"), u("DATES.M~B"), r);
        };
    };
    const auto migration = [](BilanMigration::Issue issue, int refusees) {
        // Every call sets both 3044 and a count of refused rows; the outcome decides which is
        // said. Faite with 1 gives the row's sentence without the number, the others give the
        // number without the count.
        return [issue, refusees](BilanVerification& b) {
            BilanMigration m;
            m.issue = issue;
            m.erreur = 3044;
            m.refusees = refusees;
            b.migration(u("Eleves2.mdb"), u("Eleves2000.mdb"), u("ELEVES2000.M~B"), m);
        };
    };
    const std::vector<Cas> cas = {
        {"template missing", conversion(BilanConversion::ModeleIntrouvable, {}),
         D + u("DATES.MDB (le modèle C:\\Perlinor\\DATES.M~B n'a pas pu être copié, Erreur n° 3044)"), false},
        {"Jet unreadable", conversion(BilanConversion::JetIllisible, {}),
         D + u("DATES.MDB (illisible, Erreur n° 3044)"), true},
        {"new database not written", conversion(BilanConversion::NouvelleImpossible, {}),
         D + u("DATES.MDB (n'a pas pu être converti, Erreur n° 3044)"), false},
        {"new database not written, old kept", conversion(BilanConversion::NouvelleImpossible, D + u("DATES.jet")),
         D + u("DATES.MDB (n'a pas pu être converti, Erreur n° 3044 ; l'ancien est gardé sous ") + D
             + u("DATES.jet)"),
         false},
        {"one row refused", migration(BilanMigration::Faite, 1),
         D + u("ELEVES2.MDB : 1 fiche n'a pas pu être reprise dans ELEVES2000.MDB."), false},
        {"migration template missing", migration(BilanMigration::ModeleIntrouvable, 0),
         D + u("ELEVES2.MDB (le modèle C:\\Perlinor\\ELEVES2000.M~B n'a pas pu être copié, Erreur n° 3044)"), false},
        {"older unreadable", migration(BilanMigration::AncienneIllisible, 0),
         D + u("ELEVES2.MDB (illisible, Erreur n° 3044)"), false},
        // The error's own words when they name the file and its cause, never a bare number.
        {"older closed to this account",
         [](BilanVerification& b) {
             BilanMigration m;
             m.issue = BilanMigration::AncienneIllisible;
             m.erreur = 3051;
             m.description =
                 u("Le fichier ") + D + u("ELEVES2.MDB n'est pas accessible à ce compte (propriétaire : « alice »).");
             // This flag brings the description in after the number. The other rows of the table
             // leave it unset and show "Erreur n° 3044" alone.
             m.fichierNomme = true;
             b.migration(u("Eleves2.mdb"), u("Eleves2000.mdb"), u("ELEVES2000.M~B"), m);
         },
         D + u("ELEVES2.MDB (illisible, Erreur n° 3051 : Le fichier ") + D
             + u("ELEVES2.MDB n'est pas accessible à ce compte (propriétaire : « alice »).)"),
         false},
        {"newer not written", migration(BilanMigration::NouvelleImpossible, 0),
         D + u("ELEVES2.MDB (") + D + u("ELEVES2000.MDB n'a pas pu être écrit, Erreur n° 3044)"), false},
    };
    // A new bilan for each row, so the message must be the heading and that single line; a second
    // line or another heading would break the equality.
    for (const Cas& c : cas) {
        SCOPED_TRACE(c.quoi);
        BilanVerification b;
        c.fait(b);
        EXPECT_EQ(b.message(),
                  u("Les anciens fichiers suivants n'ont pas pu être repris entièrement ; ils restent tels quels :\n\n")
                      + c.ligne);
        // Only the unreadable Jet file leaves an error for DATES.MDB. A template not copied or a
        // new database not written says nothing against the old one, which can still be read.
        EXPECT_EQ(b.erreur(u("DATES.MDB")).has_value(), c.illisible);
    }
}

// The dates database found unreadable, then emptied by the attendance reset: its lines "kept as
// it is" give way to the sentence of what was done; the other files' lines stay.
TEST_F(Bilan, AnUnreadableDatabaseReplacedIsNoLongerSaidKeptAsItIs)
{
    BilanVerification b;
    BilanConversion r;
    // DATES.MDB is entered twice, here through its conversion and below through illisible(), under
    // two different headings; the replacement has to take both lines away.
    r.issue = BilanConversion::JetIllisible;
    r.erreur = 3049;
    b.conversion(u("DATES.MDB"), u("DATES.M~B"), r);
    b.illisible(u("DATES.MDB"), 3049);
    // This name begins with the whole of DATES.MDB, so a removal that matched on the beginning of
    // a line would wrongly take it too.
    b.illisible(u("DATES.MDB2"), 3049);
    b.signale(u("Avant."));
    b.remplacee(u("DATES.MDB"), u("Remplacé."));
    EXPECT_FALSE(b.erreur(u("DATES.MDB")));
    EXPECT_EQ(b.erreur(u("DATES.MDB2")), 3049);
    // The heading of the old files not fully taken over has lost its only line and must vanish
    // with it. The replacement's sentence comes after "Avant.", in the order the two were given.
    EXPECT_EQ(b.message(), u("Les fichiers suivants ne sont pas des bases de données que le logiciel peut lire ; ils "
                             "restent tels quels :\n\n")
                               + D + u("DATES.MDB2 (illisible, Erreur n° 3049)\n\nAvant.\n\nRemplacé."));
}

} // namespace
