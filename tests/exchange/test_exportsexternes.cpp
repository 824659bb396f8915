/*
 * Exercises the pupil exports from both ends: the single line that ConstructeurLigne builds, and
 * the complete files and messages that ExportsExternes leaves behind. The fixture lays out a
 * temporary data folder with a pupil database, and each test inserts rows, then runs a command
 * through lance, which scripts the dialogs and hands back their transcript. The commands read the
 * ordered selection and, for the text and mail-merge exports, the choice held in export.ini.
 * Results are compared byte for byte, so encoding, padding, record order and line ends are all
 * part of what is checked. The dBase and XML tests for BCDI follow the same path, with small
 * helpers to build the expected binary layout.
 */
#include "support/baseessai.h"
#include "support/cheminessai.h"
#include "db/database.h"
#include "db/dbf.h"
#include "db/recordset.h"
#include "db/schema/schema.h"
#include "exchange/external/bcdi.h"
#include "exchange/external/exportsexternes.h"
#include "exchange/external/lignesexport.h"
#include "kernel/globals.h"
#include "kernel/messages.h"
#include "platform/encoding.h"
#include "platform/error.h"
#include "platform/files.h"
#include "platform/textfile.h"
#include "settings/fichelibelle.h"
#include "support/fulldisk.h"
#include "support/testroot.h"
#include "ui/dialogs.h"
#include "ui/uitest.h"
#include <QDate>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QXmlStreamReader>
#include <gtest/gtest.h>
#include <optional>
#include <sqlite3.h>

namespace {

// Tests use this Windows-style path everywhere; root_.native turns it into the real path under the
// temporary root when Qt needs one.
const QString Donnees = QStringLiteral("C:\\Perlinor\\datas\\");

QString u(const char* s)
{
    return plat::fromUtf8(s);
}

QByteArray ansi(const char* s)
{
    return u(s).toLatin1();
}

// Entries not listed stay 0. The value matters: 1 chooses a column, while 2 stands for a grey box
// and chooses none, as cases C and "grey box" check.
ChoixChamps choix(std::initializer_list<int> drapeaux, qint16 valeur = 1)
{
    ChoixChamps c{};
    for (int d : drapeaux)
        c[size_t(d)] = valeur;
    return c;
}

// Only the indexes of real columns are set, both e-mail ones included, so the count in entry
// champ::Compte and flag 46 stay at 0.
ChoixChamps tous()
{
    ChoixChamps c{};
    for (const ColonneExport& col : ColonnesExport())
        c[size_t(col.index)] = 1;
    return c;
}

// Shared by the tests that need a pupil table. One recordset is kept in selection_ across calls,
// so a test that changes the rows after an export must reset it for the query to run again.
class ExportExterne : public ::testing::Test {
protected:
    // DossierDonnees, CodeRne and ChampsChoisis are globals that outlive a test, so they are given
    // known values here; otherwise a choice loaded by one test would show in the next. The folder
    // must exist before the database file is created in it.
    void SetUp() override
    {
        ensureApp();
        QDir().mkpath(root_.native(Donnees));
        DossierDonnees = Donnees;
        CodeRne = QStringLiteral("0 791 2345 K");
        ChampsChoisis.fill(0);
        base_ = BaseEssai(Donnees + u("eleves2000.mdb"), db::schema::database(QStringLiteral("eleves2000")));
    }
    // The recordset goes before its database is closed, since it was opened from that database.
    void TearDown() override
    {
        selection_.reset();
        if (base_)
            base_->close();
    }
    // A pupil on the roll; the first name, required, is a blank unless given.
    void ajoute(QVariantMap champs)
    {
        if (!champs.contains(u("Prénom")))
            champs.insert(u("Prénom"), u(" "));
        // The selection query leaves out rows whose Sélection is 2; a 0 keeps each inserted pupil
        // in the exports.
        champs.insert(u("Sélection"), 0);
        QStringList noms;
        QStringList marques;
        QVariantList valeurs;
        // Names, marks and values are filled in the same pass, so the nth "?" stays bound to the
        // nth column. Only the column names enter the SQL text; values are bound, which lets
        // quotes and odd letters through unchanged.
        for (auto it = champs.cbegin(); it != champs.cend(); ++it) {
            noms << it.key();
            valeurs << it.value();
            marques << QStringLiteral("?");
        }
        base_->execute(QStringLiteral("INSERT INTO eleves (%1) VALUES (%2)").arg(noms.join(u", "), marques.join(u", ")),
                       valeurs);
    }
    db::Recordset& selection()
    {
        // Opening again replaces the former recordset, so a reference from an earlier call must
        // not be used after this one. Files come out in this order, by name then first name,
        // whatever the order of insertion.
        selection_ = base_->openRecordset(u("select * from eleves where (eleves.Sélection<>2) order by eleves.Nom, "
                                            "eleves.Prénom"));
        return *selection_;
    }
    void parascol(int numero, const QString& texte)
    {
        QByteArray f = QFile::exists(root_.native(Donnees + u("parascol.ini")))
                           ? root_.readFile(Donnees + u("parascol.ini"))
                           : QByteArray();
        // The file is a run of fixed-length records without separators. Padding to 13 records lets
        // any record from 1 to 13 be replaced in place, and leftJustified does not shorten a
        // longer file. Record 9, for example, starts at 8 * FicheLibelle::Length.
        f = f.leftJustified(13 * FicheLibelle::Length, ' ');
        f.replace((numero - 1) * FicheLibelle::Length, FicheLibelle::Length, FicheLibelle{texte}.write());
        root_.writeFile(Donnees + u("parascol.ini"), f);
    }
    void choixExport(const ChoixChamps& c)
    {
        // Goes through TableChamps::write so that the tests lay the file in the same binary form
        // the program loads.
        TableChamps t;
        for (int i = 0; i < TableChamps::Nombre; ++i)
            t[i] = c[size_t(i)];
        root_.writeFile(Donnees + u("export.ini"), t.write());
    }
    QByteArray fichier(const QString& nom) const { return root_.readFile(Donnees + nom); }
    bool existe(const QString& nom) const { return QFile::exists(root_.native(Donnees + nom)); }
    // Runs a command with these inputs, every message answered OK; gives the transcript.
    QStringList lance(const std::function<void(ExportsExternes&)>& commande, const QStringList& entrees,
                      int messages)
    {
        // Leftovers from an earlier run are dropped first, so each transcript covers one command
        // only.
        boites_->clear();
        for (const QString& e : entrees)
            boites_->input(e);
        for (int i = 0; i < messages; ++i)
            boites_->answer(ui::vbOK);
        // An already open selection is reused where it stands, even on its last record. This is
        // how tests check that an export goes back to the first record by itself.
        ExportsExternes x(selection_ ? *selection_ : selection(), *boites_);
        commande(x);
        // Counts are exact on this side: an input or an OK that was queued but not used fails the
        // test, so the messages argument also states how many boxes must appear.
        EXPECT_TRUE(boites_->unused().isEmpty()) << boites_->unused().join(u"\n").toStdString();
        return boites_->transcript();
    }

    // Members are destroyed in reverse order, so the folder outlives the database and the
    // recordset inside it. The date given here is the one expected later in the header of
    // WBCDI2.DBF.
    TestRoot root_{QDate(2026, 12, 12)};
    ui::ScopedScriptedDialogs boites_;
    std::shared_ptr<db::Database> base_;
    std::unique_ptr<db::Recordset> selection_;
    QString nomExport_;
    TableChamps tableExport_;
};

} // namespace

TEST(ColonnesExport, TheListsOrderAndFieldsWithTheExportsLabels)
{
    const auto& c = ColonnesExport();
    ASSERT_EQ(c.size(), 46u);
    EXPECT_EQ(c.front().index, champ::Ordre);
    EXPECT_EQ(c.front().titre, u("N° d'Ordre"));
    // A column may draw on two fields; here the kind of guardian and the name are joined under one
    // label.
    EXPECT_EQ(c[21].champ, u("Type_Responsable"));
    EXPECT_EQ(c[21].champ2, u("Nom_Responsable"));
    EXPECT_EQ(c.back().divers, 3);
    EXPECT_EQ(c.back().champ, u("Champ4"));
    // enrolpad's line: the same columns without the two e-mail columns.
    const auto& e = ColonnesExport(false);
    ASSERT_EQ(e.size(), 44u);
    for (const ColonneExport& col : e)
        EXPECT_TRUE(col.index != champ::MailEleve && col.index != champ::MailResponsable);
}

// Each case is a pupil whose Nom is the case letter. As the selection is sorted by Nom, the
// records come back in the order of the table, and both can be walked together. A new case must
// therefore take a letter after the last one.
TEST_F(ExportExterne, LineValuesAndSeparators)
{
    struct Cas {
        const char* nom;
        QVariantMap champs;
        ChoixChamps choix;
        const char* ligne;
    };
    const auto v = [](std::initializer_list<std::pair<const char*, QVariant>> l) {
        QVariantMap m;
        for (const auto& [k, x] : l)
            m.insert(u(k), x);
        return m;
    };
    const Cas cas[] = {
        {"A", {}, choix({}), ""},
        {"B", v({{"Prénom", u("  Léa ")}}), choix({champ::Prenom}), "Léa"},
        {"C", v({{"Prénom", u("Léa")}}), choix({champ::Prenom}, 2), ""},
        {"D", v({{"Prénom", u("Léa")}}), choix({champ::Prenom, champ::Compte, 46}), "Léa"},
        {"E", v({{"Sexe", u("   ")}, {"Lieu", QVariant()}}), choix({champ::Sexe, champ::Lieu}), " "},
        // Leading empty columns put no ";" before the first value.
        {"F", v({{"rue", u("  ")}, {"Médecin", u("Dr X")}}), choix({champ::Adresse, champ::LieuDit, champ::Medecin}),
         "Dr X"},
        {"G", v({{"Num_rue", u("12")}, {"adresse", u(" des Lilas ")}}), choix({champ::Adresse}), "12 rue : des Lilas"},
        {"H", v({{"adresse", u("des Lilas")}}), choix({champ::Adresse}), "rue : des Lilas"},
        {"I", v({{"Num_rue", u("12")}}), choix({champ::Adresse}), "12 "},
        {"J", v({{"Ville", u("NIORT")}}), choix({champ::Ville}), "NIORT"},
        {"K", v({{"Code_Postal", u("79000")}}), choix({champ::Ville}), "79000  "},
        {"L", {}, choix({champ::Ville, champ::Responsable, champ::Urgence}), "  ; ; "},
        {"M", v({{"Contact_urgence", u("Mamie")}, {"Téléphone_urgence", u("0549")}}), choix({champ::Urgence}),
         "Mamie 0549"},
        {"N", v({{"Téléphone_urgence", u("0549")}, {"Type_Responsable", u("Mme")}}),
         choix({champ::Urgence, champ::Responsable}), "Mme  ; 0549"},
        {"O", v({{"Naissance", QDate(2019, 3, 5)}, {"département", 79}}), choix({champ::Naissance, champ::Departement}),
         "05/03/2019; 79"},
        {"P", v({{"Naissance", QDate(1899, 12, 30)}, {"département", 0}}),
         choix({champ::Naissance, champ::Departement}), " ; 0"},
        {"Q", v({{"Naissance", QDate(1899, 12, 29)}, {"département", QVariant()}}), choix({champ::Naissance, champ::Departement}), " ; "},
        {"R", v({{"Cantine", true}, {"Etude", false}}), choix({champ::Cantine, champ::Etude, champ::Retard}),
         "oui;non;non"},
        {"S", v({{"Observ", u("x")}, {"Champ1", u("a;b\r\nc")}}), choix({champ::Divers1}), "a;b\r\nc"},
        // Letters of every length in UTF-8, outside Latin-1 and Windows-1252 too.
        {"T", v({{"Prénom", u("  é\xC2\x85Œ€ 😀 ÿx  ")}, {"Lieu", u("ü")}}), choix({champ::Prenom, champ::Lieu}),
         "é\xC2\x85Œ€ 😀 ÿx;ü"},
        // U+FEFF is a letter of the value, even alone or first: a "?" in the file.
        {"U", v({{"Lieu", u("\uFEFF")}, {"Médecin", u("A\uFEFFB")}}), choix({champ::Lieu, champ::Medecin}),
         "\uFEFF;A\uFEFFB"},
    };
    for (const Cas& c : cas) {
        // A copy is needed because the table is const and Nom has to be added to the fields of the
        // case.
        QVariantMap champs = c.champs;
        champs.insert(QStringLiteral("Nom"), u(c.nom));
        ajoute(champs);
    }
    db::Recordset& rs = selection();
    for (const Cas& c : cas) {
        SCOPED_TRACE(c.nom);
        // Stops the test if the records and the cases fall out of step, as every later comparison
        // would then be against the wrong pupil.
        ASSERT_EQ(rs.value(QStringLiteral("Nom")).toString(), u(c.nom));
        // The QString form must replace what the variable held, so it starts with a word that
        // would show if the line were appended. The QByteArray form does the opposite: it appends
        // and closes the line with CR LF.
        QString ligne = QStringLiteral("ancienne");
        ConstructeurLigne(rs, ColonnesExport(), c.choix).LigneExport(ligne);
        EXPECT_EQ(ligne, u(c.ligne));
        // The file's bytes: the same line after the lines before it.
        QByteArray octets("avant\r\n");
        ConstructeurLigne(rs, ColonnesExport(), c.choix).LigneExport(octets);
        EXPECT_EQ(octets, "avant\r\n" + plat::toAnsi(u(c.ligne)) + "\r\n");
        rs.MoveNext();
    }
}

// 46 chosen columns, none of them empty, give 45 separators. Fields hold "1" and second fields
// "2", so a joined column is easy to tell: "1 2" for the guardian, "1 rue : 2" for the address.
TEST_F(ExportExterne, AllColumnsGiveFortyFiveSeparatorsAndTheHeaderItsLabels)
{
    QVariantMap champs;
    for (const ColonneExport& c : ColonnesExport()) {
        champs.insert(c.champ, c.genre == GenreExport::OuiNon ? QVariant(true) : QVariant(u("1")));
        if (!c.champ2.isEmpty())
            champs.insert(c.champ2, u("2"));
    }
    // Inserting under an existing key replaces its value, so the date and the number take the
    // place of the "1" from the loop. These two lines have to stay after it.
    champs.insert(QStringLiteral("Naissance"), QDate(2018, 1, 2));
    champs.insert(u("département"), 79);
    ajoute(champs);
    QString ligne;
    ConstructeurLigne(selection(), ColonnesExport(), tous()).LigneExport(ligne);
    EXPECT_EQ(ligne.count(QLatin1Char(';')), 45);
    EXPECT_TRUE(ligne.startsWith(u("1;1;1;1;1;1;02/01/2018;1; 79;1;1;1;1;1;oui;oui;oui;oui;oui;1;1;1 2;1;1;oui;"
                                    "1 rue : 2;1;1 2;1;1 2;1;oui;")))
        << ligne.toStdString();

    // Record 9 feeds the title of the second free column. In the header it keeps its 50-character
    // padding, while the titles without a record fall back to "Divers 1", "Divers 3" and "Divers
    // 4".
    parascol(9, u("Allergies"));
    const QString entete = EnteteExport(ColonnesExport(), tous(), LitTitresDivers());
    EXPECT_EQ(entete,
              u("N° d'Ordre;Nom;prénom;sexe;term.;mail élève;naissance;lieu;département;nationalité;niveau;"
                "Enseignant;classe;Age/Niv;Cantine;garderiem;garderies;Etude;Ramassage;Assurance;contrat;"
                "Responsable;term.R.;mail resp.;Electeur;Adresse;Lieu dit;Ville;Téléphone;Urgence;Médecin;Retard;"
                "Nom Père;Nom Mère;profession père;Code du père;Tél. Travail père;profession mère;"
                "Code de la mère;Travail mère;Nourrice;Accompagnateur;Divers 1;")
                  + u("Allergies").leftJustified(50, QLatin1Char(' ')) + u(";Divers 3;Divers 4"));
    EXPECT_EQ(EnteteExport(ColonnesExport(), choix({}), LitTitresDivers()), QString());
}

// enrolpad's exports: export.ini's flags 47 and 48 are not loaded, so no e-mail column, and
// every text value goes as stored, blanks around it kept.
TEST_F(ExportExterne, EnrolpadWritesValuesAsStoredWithoutTheEmailColumns)
{
    QVariantMap champs;
    for (const ColonneExport& c : ColonnesExport()) {
        // The blanks around each value are what this test is about. A joined column keeps them and
        // adds its own: " 1 " + " " + " 2 " gives " 1   2 ", with three blanks in the middle.
        champs.insert(c.champ, c.genre == GenreExport::OuiNon ? QVariant(true) : QVariant(u(" 1 ")));
        if (!c.champ2.isEmpty())
            champs.insert(c.champ2, u(" 2 "));
    }
    champs.insert(QStringLiteral("Naissance"), QDate(2018, 1, 2));
    champs.insert(u("département"), 79);
    champs.insert(u("Ter_Responsable"), u(" 1")); // two characters at most
    ajoute(champs);
    choixExport(tous());
    // Shows that export.ini does hold the e-mail flags; their absence from the result then comes
    // from the loading and not from the choice.
    ASSERT_EQ(tous()[size_t(champ::MailEleve)], 1);
    parascol(9, u("Allergies"));

    lance([&](ExportsExternes& x) { x.ExportMailing(nomExport_, tableExport_, false, false); }, {u("pre")}, 1);
    const QString entete
        = u("N° d'Ordre;Nom;prénom;sexe;term.;naissance;lieu;département;nationalité;niveau;"
            "Enseignant;classe;Age/Niv;Cantine;garderiem;garderies;Etude;Ramassage;Assurance;contrat;"
            "Responsable;term.R.;Electeur;Adresse;Lieu dit;Ville;Téléphone;Urgence;Médecin;Retard;"
            "Nom Père;Nom Mère;profession père;Code du père;Tél. Travail père;profession mère;"
            "Code de la mère;Travail mère;Nourrice;Accompagnateur;Divers 1;")
        + u("Allergies").leftJustified(50, QLatin1Char(' ')) + u(";Divers 3;Divers 4");
    QString ligne = u(" 1 ; 1 ; 1 ; 1 ; 1 ;02/01/2018; 1 ; 79; 1 ; 1 ; 1 ; 1 ; 1 ;oui;oui;oui;oui;oui; 1 ; 1 ; 1   2 ;"
                      " 1;oui; 1  rue :  2 ; 1 ; 1   2 ; 1 ; 1   2 ; 1 ;oui");
    // The 14 columns after Retard are plain text: the ten from "Nom Père" to "Accompagnateur",
    // then the four free ones. With the 30 before them that makes 44 columns and 43 separators.
    for (int i = 0; i < 14; ++i)
        ligne += u("; 1 ");
    EXPECT_EQ(fichier(u("pre.DOC")), plat::toAnsi(entete + u("\r\n") + ligne + u("\r\n")));
    EXPECT_EQ(ligne.count(QLatin1Char(';')), 43);

    lance([&](ExportsExternes& x) { x.ExportTexte(nomExport_, tableExport_, false, false); }, {u("pre")}, 1);
    EXPECT_EQ(fichier(u("pre.TXT")), plat::toAnsi(ligne + u("\r\n")));
    EXPECT_EQ(ChampsChoisis[size_t(champ::MailEleve)], 0); // never loaded
}

TEST_F(ExportExterne, FieldChoiceLoadedFromAMissingOrShortFile)
{
    // Stale values are put in first: entry 5 must be cleared by the loading, and entry 0 must
    // survive it.
    ChampsChoisis[0] = 7;
    ChampsChoisis[5] = 1;
    ChargeChampsExport(tableExport_);
    EXPECT_EQ(fichier(u("export.ini")), QByteArray(98, '\0'));
    EXPECT_EQ(tableExport_, TableChamps{});
    EXPECT_EQ(ChampsChoisis[5], 0);
    EXPECT_EQ(ChampsChoisis[0], 7); // entry 0 is not the file's

    // Each flag takes two bytes, low byte first, and flag n starts at 2 * n. A file of 94 bytes
    // therefore ends with flag 46, at byte 92; flags 47 and 48 would start at 94 and 96, and must
    // read as 0 and not as an error.
    QByteArray court(94, '\0');
    court[2] = 1;  // flag 1
    court[92] = 1; // flag 46
    root_.writeFile(Donnees + u("export.ini"), court);
    ChargeChampsExport(tableExport_);
    EXPECT_EQ(ChampsChoisis[1], 1);
    EXPECT_EQ(ChampsChoisis[46], 1);
    EXPECT_EQ(ChampsChoisis[47], 0);
    EXPECT_EQ(ChampsChoisis[48], 0);
}

TEST(NomsExport, CutTrimmedAndRefused)
{
    // The cut to eight characters comes first and the trailing blanks go afterwards: "Abcdefg  x"
    // is cut to "Abcdefg " and then gives "Abcdefg". Leading blanks stay and count among the
    // eight.
    const std::pair<const char*, const char*> coupes[] = {
        {"classement", "classeme"}, {"liste", "liste"},  {"liste.ce", "liste.ce"},
        {"Ab   cdefg", "Ab   cde"}, {"Abcdefg  x", "Abcdefg"},        {"  x  ", "  x"},   {"", ""},
    };
    for (const auto& [reponse, nom] : coupes)
        EXPECT_EQ(CoupeNomExport(u(reponse)), u(nom)) << reponse;
    // An empty name passes this check, which only looks for characters that a file name can't
    // hold.
    for (const char* bon : {"liste.ce", "CE2 b", "", "é"})
        EXPECT_TRUE(NomFichierValide(u(bon))) << bon;
    for (const char* mauvais : {"CE2/CM1", "a\\b", "c:x", "a*", "a?", "a\"", "<a", "a>", "a|b"})
        EXPECT_FALSE(NomFichierValide(u(mauvais))) << mauvais;
    // The answer is trimmed, and a single digit gets a leading zero. Longer answers, letters and
    // an empty answer come back without padding.
    const std::pair<const char*, const char*> numeros[] = {{"1", "01"}, {" 7 ", "07"}, {"12", "12"}, {"123", "123"},
                                                          {"ab", "ab"}, {"", ""}};
    for (const auto& [reponse, numero] : numeros)
        EXPECT_EQ(NumeroClasseCasimir(u(reponse)), u(numero)) << reponse;
    // The blanks, the first 0 and the final letter are gone, and a 0 follows the seven digits that
    // remain: 7912345 gives 79123450, the eight characters of the CASIMIR file name.
    EXPECT_EQ(BaseCasimir(u("0 791 2345 K")), u("79123450"));
}

TEST_F(ExportExterne, TextAndMailMergeFilesByteForByte)
{
    ajoute({{u("Nom"), u("BERNARD")}, {u("Prénom"), u("Léa")}, {u("Naissance"), QDate(2019, 3, 5)}});
    ajoute({{u("Nom"), u("ADAM")}, {u("Prénom"), u("Zoé")}});
    choixExport(choix({champ::Nom, champ::Prenom, champ::Naissance}));
    // The old file is longer than the new one, so leftover bytes would show if it were overwritten
    // in place without being shortened.
    root_.writeFile(Donnees + u("liste.TXT"), QByteArray(500, 'x'));
    // The export must start from the first record although the selection stands on the last, and
    // must leave it on the first afterwards.
    selection().MoveLast();

    QStringList t = lance([&](ExportsExternes& x) { x.ExportTexte(nomExport_, tableExport_, true); }, {u("liste")}, 1);
    // A missing birth date is written as one blank, hence the "; " that ends ADAM's line.
    EXPECT_EQ(fichier(u("liste.TXT")), ansi("ADAM;Zoé; \r\nBERNARD;Léa;05/03/2019\r\n"));
    EXPECT_EQ(t.last(), u("MSGBOX Exportation de données | Le Fichier LISTE.TXT a été créé dans le répertoire "
                          "C:\\Perlinor\\datas\\ . -> ok"));
    EXPECT_EQ(selection_->value(QStringLiteral("Nom")).toString(), u("ADAM"));
    // The name that was typed comes back through the first argument, without the extension.
    EXPECT_EQ(nomExport_, u("liste"));

    t = lance([&](ExportsExternes& x) { x.ExportMailing(nomExport_, tableExport_, true); }, {u("publipostage")}, 1);
    // The box takes the name's eight characters, and says so of the rest.
    EXPECT_EQ(t.first(), u("INPUTBOX Fichier export | Entrez le nom de votre fichier sans répertoire et sans "
                           "extension |  -> publipos"));
    EXPECT_EQ(fichier(u("publipos.DOC")), ansi("Nom;prénom;naissance\r\nADAM;Zoé; \r\nBERNARD;Léa;05/03/2019\r\n"));
    EXPECT_TRUE(t.last().contains(u("Le Fichier PUBLIPOS.DOC a été créé")));
}

TEST_F(ExportExterne, OnAFullDiskTheExportSaysItFailedAndTheOldFileStays)
{
    ajoute({{u("Nom"), u("BERNARD")}, {u("Prénom"), u("Léa")}});
    choixExport(choix({champ::Nom, champ::Prenom}));
    root_.writeFile(Donnees + u("liste.TXT"), QByteArray(500, 'x'));
    // Opened before the files are listed; lance would otherwise open it between the two listings
    // being compared.
    selection();
    const auto avant = filesUnder(root_.path());
    for (const FullDisk kind : {FullDisk::FileSizeLimit, FullDisk::FolderLimit}) {
        SCOPED_TRACE(nameOf(kind));
        QStringList t;
        {
            // The inner block ends the life of the full-disk condition before the results are
            // checked.
            DiskFull plein(kind, Donnees);
            t = lance([&](ExportsExternes& x) { x.ExportTexte(nomExport_, tableExport_, true); }, {u("liste")}, 1);
        }
        EXPECT_EQ(t.last(), u("MSGBOX Exportation de données | Erreur n° 61 : Le fichier C:\\Perlinor\\datas\\liste.TXT n'a "
                              "pas pu être écrit : le disque qui le contient est plein. Il est gardé tel qu'il était. Faites de la place sur ce disque (ou demandez à "
                              "l'administrateur de l'ordinateur d'agrandir la place accordée à ce compte), puis "
                              "recommencez. Le Fichier LISTE.TXT n'a pas pu être créé dans le répertoire "
                              "C:\\Perlinor\\datas\\ . -> ok"));
        EXPECT_EQ(filesUnder(root_.path()), avant);
    }
}

// A choice without a single column would give empty lines: the export asks nothing, writes
// nothing and leaves the asking for fields to its caller. A missing export.ini is created with
// nothing chosen; the count, the "no field" flag, a grey box and, for enrolpad, the e-mail flags
// it never reads choose no column.
TEST_F(ExportExterne, NoFieldChosenNothingAskedNorWritten)
{
    ajoute({{u("Nom"), u("BERNARD")}});
    // An empty optional stands for no export.ini at all, which differs from a file with nothing
    // chosen.
    const struct {
        const char* cas;
        std::optional<ChoixChamps> choix;
        bool courriels;
    } cas[] = {
        {"missing export.ini", std::nullopt, true},
        {"count and no-field flags", choix({champ::Compte, 46}), true},
        {"grey box", choix({champ::Nom}, 2), true},
        {"e-mail flags in enrolpad", choix({champ::MailEleve, champ::MailResponsable}), false},
    };
    for (const auto& c : cas) {
        for (const bool mailing : {false, true}) {
            SCOPED_TRACE(std::string(c.cas) + (mailing ? " mail merge" : " text"));
            // The first case runs twice, and its text pass leaves a new export.ini behind. That
            // file has to go before the mail-merge pass, or the second run would no longer start
            // without one.
            if (c.choix)
                choixExport(*c.choix);
            else if (existe(u("export.ini")))
                plat::kill(CheminEssai(Donnees + u("export.ini")));
            // Both values are set to something the export would change: the name must stay as it
            // was, and the result must turn from true to false.
            nomExport_ = u("avant");
            bool fait = true;
            // No input and no answer are queued, and the empty transcript below shows that no box
            // was opened.
            const QStringList t = lance(
                [&](ExportsExternes& x) {
                    fait = mailing ? x.ExportMailing(nomExport_, tableExport_, c.courriels)
                                   : x.ExportTexte(nomExport_, tableExport_, c.courriels);
                },
                {}, 0);
            EXPECT_FALSE(fait);
            EXPECT_TRUE(t.isEmpty()) << t.join(u"\n").toStdString();
            EXPECT_EQ(nomExport_, u("avant"));
            EXPECT_EQ(QDir(root_.native(Donnees)).entryList({u("*.TXT"), u("*.DOC")}, QDir::Files), QStringList{});
            if (!c.choix) {
                EXPECT_EQ(fichier(u("export.ini")), QByteArray(98, '\0'));
            }
        }
    }
}

TEST_F(ExportExterne, EmptySelectionRefusedNameAndUnwritableFolder)
{
    // With no pupil, the text file is created empty, while the mail-merge file still holds its
    // header line.
    choixExport(choix({champ::Nom}));
    lance([&](ExportsExternes& x) { x.ExportTexte(nomExport_, tableExport_, true); }, {u("vide")}, 1);
    EXPECT_EQ(fichier(u("vide.TXT")), QByteArray());
    lance([&](ExportsExternes& x) { x.ExportMailing(nomExport_, tableExport_, true); }, {u("vide")}, 1);
    EXPECT_EQ(fichier(u("vide.DOC")), QByteArray("Nom\r\n"));
    // An empty answer gives the file name ce2.txt. Two OKs are needed, as this export shows a
    // notice before asking for the name and a result at the end.
    lance([&](ExportsExternes& x) { x.ExportJade(); }, {QString()}, 2);
    EXPECT_EQ(fichier(u("ce2.txt")), QByteArray());

    QStringList t = lance([&](ExportsExternes& x) { x.ExportJade(); }, {u(" CE2/CM1 ")}, 2);
    // The answer is trimmed and receives its extension before the check, so the message names
    // "CE2/CM1.txt".
    EXPECT_EQ(t.last(), u("MSGBOX Exportation de données pour JADE | Nom de fichier incorrect : CE2/CM1.txt -> ok"));
    t = lance([&](ExportsExternes& x) { x.ExportTexte(nomExport_, tableExport_, true); }, {u("a:b")}, 1);
    EXPECT_EQ(t.last(), u("MSGBOX Exportation de données | Nom de fichier incorrect : a:b -> ok"));
    // Looks for a trace of "a:b": a name cut at the colon would have left a file beginning with
    // "a".
    EXPECT_EQ(QDir(root_.native(Donnees)).entryList({u("a*")}, QDir::Files).size(), 0);

    ajoute({{u("Nom"), u("BERNARD")}});
    // The open selection was read while the table was empty; it is dropped so that the next run
    // sees BERNARD.
    selection_.reset();
    DossierDonnees = u("C:\\absent\\");
    t = lance([&](ExportsExternes& x) { x.ExportTexte(nomExport_, tableExport_, true); }, {u("liste")}, 1);
    EXPECT_TRUE(t.last().startsWith(u("MSGBOX Exportation de données | ")));
    EXPECT_TRUE(t.last().endsWith(
        u(" Le Fichier LISTE.TXT n'a pas pu être créé dans le répertoire C:\\absent\\ . -> ok")))
        << t.last().toStdString();
    EXPECT_TRUE(t.last().contains(u("Erreur n°"))) << t.last().toStdString();
}

// An export.ini that is a folder or emptied is named at once: no export file is asked for nor
// blamed, and what stood there stays.
TEST_F(ExportExterne, AChoiceFileThatCannotBeReadIsNamedBeforeAnyExportFile)
{
    const QString choix = Donnees + u("export.ini");
    for (bool dossier : {true, false}) {
        SCOPED_TRACE(dossier ? "a folder" : "emptied");
        // Each pass starts from nothing, whether the previous one left a folder or a file at this
        // path. With the folder still there, the emptied file could not be written.
        QDir(root_.native(choix)).removeRecursively();
        QFile::remove(root_.native(choix));
        if (dossier)
            ASSERT_TRUE(QDir().mkpath(root_.native(choix)));
        else
            root_.writeFile(choix, QByteArray());
        // One OK and no input: the only box allowed is the error itself, so a request for a file
        // name would fail the test.
        const QStringList t = lance([&](ExportsExternes& x) { x.ExportTexte(nomExport_, tableExport_, true); }, {}, 1);
        ASSERT_EQ(t.size(), 1);
        EXPECT_TRUE(t[0].startsWith(u("MSGBOX Exportation de données | Erreur n°"))) << t[0].toStdString();
        EXPECT_TRUE(t[0].contains(choix)) << t[0].toStdString();
        // CLASSEME is "classement" cut to eight letters and put in capitals, the way the result
        // messages show a file name. Its absence shows that no export file is blamed.
        EXPECT_FALSE(t[0].contains(u("CLASSEME"))) << t[0].toStdString();
        EXPECT_EQ(QFileInfo(root_.native(choix)).isDir(), dossier);
        if (!dossier) {
            EXPECT_EQ(fichier(u("export.ini")), QByteArray());
        }
    }
}

// The two formats take the same pupils but order them differently. JADE writes name, first name,
// birth date with a four-digit year, sex, 99 and school code. CASIMIR writes name, first name,
// school code, 99, sex and a birth date with a two-digit year.
TEST_F(ExportExterne, ClassFilesForJadeAndCasimir)
{
    parascol(13, u("0 791 2345 K"));
    ajoute({{u("Nom"), u("MARTIN  ")}, {u("Prénom"), u("Hugo")}, {u("Sexe"), u("M")},
            {u("Naissance"), QDate(1996, 3, 5)}});
    ajoute({{u("Nom"), u("ANDRÉ")}});
    root_.writeFile(Donnees + u("CE2 b.txt"), QByteArray(300, 'x'));

    QStringList t = lance([&](ExportsExternes& x) { x.ExportJade(); }, {u(" CE2 b ")}, 2);
    // ANDRÉ has only the blank first name that ajoute supplies, and it trims to nothing. In both
    // formats missing values leave their separators in place, so the number of columns stays
    // fixed.
    EXPECT_EQ(fichier(u("CE2 b.txt")), ansi("ANDRÉ;;;;99;7912345K\r\nMARTIN;Hugo;05/03/1996;M;99;7912345K\r\n"));
    ASSERT_EQ(t.size(), 3);
    EXPECT_EQ(t[0], u("MSGBOX PERLINOR | Si votre école comprend plusieurs classes de ce2, exportez-les les unes après les "
                      "autres. Vous entrerez leurs noms à la demande.\\n\\nLe PCS exporté est le n°99 (= non renseigné). "
                      "Effectivement, il n'est\\nactuellement pas précisé si le PCS exporté est celui du père ou de la "
                      "mère...\\nDe même, le n°UAI (ex-RNE) de l'école d'origine ne figurant pas dans Perlinor,\\nc'est "
                      "donc celui de votre établissement qui est exporté par défaut. -> ok"));
    EXPECT_EQ(t[2], u("MSGBOX Exportation de données pour JADE | Le Fichier CE2 B.TXT a été créé dans le répertoire "
                      "C:\\Perlinor\\datas\\ . -> ok"));

    t = lance([&](ExportsExternes& x) { x.ExportCasimir(tableExport_); }, {u("1")}, 1);
    // The answer "1" becomes "01" in the extension, and the name before it comes from the school
    // code.
    EXPECT_EQ(fichier(u("79123450.c01")), ansi("ANDRÉ;;7912345K;99;;\r\nMARTIN;Hugo;7912345K;99;M;05/03/96\r\n"));
    EXPECT_EQ(t[1], u("MSGBOX Exportation de données | Le Fichier 79123450.C01 a été créé dans le répertoire "
                      "C:\\Perlinor\\datas\\ . -> ok"));
    // The test never lays an export.ini itself, so its presence here is the doing of the exports.
    EXPECT_TRUE(existe(u("export.ini")));
    EXPECT_EQ(selection_->value(QStringLiteral("Nom")).toString(), u("ANDRÉ"));
}

// ---- the library program's borrower files ----

namespace {

QByteArray hex(const char* h)
{
    // fromHex skips characters that are not hexadecimal digits, which lets the expected headers be
    // written in groups with spaces.
    return QByteArray::fromHex(QByteArray(h));
}

QByteArray descripteur(const char* nom, int largeur)
{
    // A dBase field descriptor takes 32 bytes: the name from byte 0, filled with zeros, the type
    // at 11 and the width at 16. The width has a single byte, so it can't go above 255, and a name
    // is limited to 10 letters to keep its closing zero.
    QByteArray d(32, '\0');
    d.replace(0, int(qstrlen(nom)), nom);
    d[11] = 'C';
    d[16] = char(largeur);
    return d;
}

QByteArray rempli(const QByteArray& octets, int largeur)
{
    // Pads but never cuts. An expected value that is too long would shift the whole record, which
    // the size assertions on the expected bytes would reveal.
    return octets.leftJustified(largeur, ' ');
}

} // namespace

TEST(Bcdi, AnsiVersOemLettersAndTheRest)
{
    // Accented letters fall into two groups: É becomes the DOS byte 90, while À is not converted
    // and keeps its Windows-1252 byte C0. "éÀé" shows both in one text. A letter found in neither
    // set, such as Ω, becomes "?" (3F).
    const std::pair<const char*, const char*> cas[] = {
        {"ÇüéâäàçêëèïîÉôöûù", "8081828384858788898a8b8c9093949697"},
        {"ÀÂÈÊËÎÏÔÖÙÛÜ", "c0c2c8cacbcecfd4d6d9dbdc"},
        {"ÿæœ€’", "ffe69c8092"},
        {"Aa 1-Ω", "416120312d3f"},
        {"éÀé", "82c082"},
        {"", ""},
    };
    for (const auto& [texte, octets] : cas)
        EXPECT_EQ(AnsiVersOem(u(texte)).toHex(), QByteArray(octets)) << texte;
}

TEST(Bcdi, DbfTableAppendedByNameKeepsItsRecordsAndLayout)
{
    // A table of another program: an extra field, another order, a record already there.
    db::dbf::Table origine({{"VILLE_M", 5}, {"NOTE", 3}, {"EMPRUNTE_M", 4}}, 0x03, 0x57);
    origine.setDate(QDate(2001, 1, 1));
    origine.append(db::dbf::Values{{u("NOTE"), "abc"}});
    const QByteArray avant = origine.bytes(true);
    // 32 bytes of header, three descriptors of 32, the closing 0D, one record of 13 bytes (the
    // deletion mark plus 5 + 3 + 4) and the end mark.
    ASSERT_EQ(avant.size(), 32 + 3 * 32 + 1 + 13 + 1);

    db::dbf::Table t = db::dbf::Table::read(avant);
    EXPECT_EQ(t.count(), 1u);
    EXPECT_EQ(t.language(), 0x57);
    // Fields are found by name whatever the case and the order, NOTE is left blank, and "DUPONTX"
    // is cut to the four bytes of EMPRUNTE_M.
    t.append(db::dbf::Values{{u("emprunte_m"), "DUPONTX"}, {u("Ville_M"), "NIORT"}});
    t.setDate(QDate(2026, 12, 12));
    const QByteArray apres = t.bytes(true);
    // The year byte 7E is 126, counted from 1900, so 2026. The header length 8100 is 129 and the
    // record length 0d00 is 13, both with the low byte first. The language byte 57 of the original
    // table must survive the append.
    const QByteArray attendu = hex("03 7e 0c 0c 02000000 8100 0d00 0000000000000000000000000000000000 57 0000")
                               + descripteur("VILLE_M", 5) + descripteur("NOTE", 3) + descripteur("EMPRUNTE_M", 4)
                               + "\x0D" + "      abc    " + " NIORT   DUPO" + "\x1A";
    EXPECT_EQ(apres.toHex(' '), attendu.toHex(' '));
    // The argument of bytes decides only whether the final 1A is written.
    EXPECT_EQ(t.bytes(false), apres.chopped(1));

    EXPECT_THROW(t.append(db::dbf::Values{{u("ABSENT"), "x"}}), plat::Error);
    EXPECT_THROW(db::dbf::Table::read(QByteArray("pas une table")), plat::Error);
}

TEST_F(ExportExterne, BcdiDbaseIiiFileByteForByte)
{
    ajoute({{u("Nom"), u("DUPONT")}, {u("Prénom"), u("Léa")}, {u("Classe"), u("CE1")}, {u("Num_rue"), u("12")},
            {u("adresse"), u("rue des Écoles")}, {u("Code_Postal"), u("75001")}, {u("Ville"), u("PARIS")}});
    ajoute({{u("Nom"), u("ZOLA")}, {u("Prénom"), u("Émile-Ferdinand-Alexandre-Jean")}, {u("rue"), u("Les Prés")},
            {u("Code_Postal"), u("7é")}, {u("Ville"), u("SAINT-RÉMY-DE-PROVENCE-ET-X")}});
    root_.writeFile(Donnees + u("WBCDI.DBF"), QByteArray(5000, 'x'));
    selection().MoveLast();

    const QStringList t = lance([](ExportsExternes& x) { x.ExportBcdi(); }, {}, 1);
    // The date bytes 60 02 01 read as 1 February 1996 and do not follow the test's date. The
    // header length e100 is 225, or 32 + 6 * 32 + 1, and the record length a200 is 162, or 1 + 30
    // + 20 + 20 + 65 + 6 + 20.
    const QByteArray entete = hex("03 600201 02000000 e100 a200 0000000000000000000000000000000000000000")
                              + descripteur("EMPRUNT_M", 30) + descripteur("CATEGOR_M", 20)
                              + descripteur("CLASSE_M", 20) + descripteur("ADRESSE_M", 65)
                              + descripteur("CODEPOST_M", 6) + descripteur("VILLE_M", 20) + "\x0D";
    ASSERT_EQ(entete.size(), 225);
    const QByteArray categorie = rempli("El\x8A"
                                       "ve",
                                       20);
    // The literals are split after \x82 and \x90 because the next letter, "a" or "c", is itself a
    // hexadecimal digit and would be read as part of the escape.
    const QByteArray dupont = " " + rempli("DUPONT L\x82" "a", 30) + categorie + rempli("CE1", 20)
                              + rempli("12 rue des \x90" "coles ", 65) + rempli("75001", 6) + rempli("PARIS", 20);
    // "ZOLA " and "Émile-Ferdinand-Alexandre" make exactly 30 letters, so "-Jean" is lost. The
    // postal code is the one field here that keeps the Windows-1252 byte E9 for "é"; the others
    // use DOS letters.
    const QByteArray zola = " " + rempli("ZOLA \x90mile-Ferdinand-Alexandre", 30) + categorie + rempli("", 20)
                            + rempli("Les Pr\x82s", 65) + rempli("7\xE9", 6) + rempli("SAINT-R\x90MY-DE-PROVEN", 20);
    ASSERT_EQ(dupont.size(), 162);
    // Nothing follows the last record: unlike WBCDI2.DBF, this file has no 1A at its end.
    EXPECT_EQ(fichier(u("WBCDI.DBF")).toHex(' '), (entete + dupont + zola).toHex(' '));
    EXPECT_EQ(t.last(), u("MSGBOX Exportation vers BCDI | Le Fichier WBCDI.DBF a été créé dans le répertoire "
                          "C:\\Perlinor\\datas\\ . -> ok"));
    EXPECT_EQ(selection_->value(QStringLiteral("Nom")).toString(), u("DUPONT"));
}

// The shipped empty table, laid in the program folder; false when the build gives none.
bool posModele(const TestRoot& root)
{
    // The template is read from the real disk, in the folder named by the environment variable,
    // and copied into the test's root. Callers then skip the dBase IV checks when this gives
    // false.
    QFile f(qEnvironmentVariable("PERLINOR_TEMPLATES") + u("/WBCDI2.D~F"));
    if (!f.open(QIODevice::ReadOnly))
        return false;
    root.writeFile(u("C:\\Perlinor\\WBCDI2.D~F"), f.readAll());
    return true;
}

TEST_F(ExportExterne, BcdiDbaseIvValueRules)
{
    if (!posModele(root_))
        GTEST_SKIP() << "PERLINOR_TEMPLATES is not set";
    // The expected texts are already cut to their field but not padded, as the comparison adds the
    // blanks. A null adresse marks the one case whose text is computed in the loop.
    struct Cas {
        QVariantMap champs;
        const char* emprunte;
        const char* adresse;
        const char* autres; // CLASSE_M, CODEPOST_M, VILLE_M, TEL_M, IDENTIFI_M joined by "|"
    };
    const QString long50 = QString(50, QLatin1Char('r'));
    // The cases are listed in the order of their Nom, blanks first, because record r of the file
    // is compared with case r. In the first case the empty name still leaves the joining blank
    // before "Léa".
    const Cas cas[] = {
        {{{u("Nom"), u("   ")}, {u("Prénom"), u(" Léa ")}}, " Léa", " ", " | | | | "},
        {{{u("Nom"), u("A")}, {u("Num_rue"), u(" 12 ")}, {u("Classe"), u("   ")}}, "A", "12  ", " | | | | "},
        {{{u("Nom"), u("B")}, {u("Prénom"), u("x")}, {u("adresse"), u("rue X")},
          {u("Ville"), u("SAINT-ÉTIENNE-DU-GRÈS-X")}, {u("Téléphone"), u("05 49 00 00 00 12")},
          {u("Enseignant"), u("MARTIN Paul-Alexandre")}, {u("Classe"), u(" CE1 ")}, {u("Code_Postal"), u("79000")}},
         "B x", "rue X ", "CE1|79000|SAINT-ÉTIENNE-DU-GRÈ|05 49 00 00 00|MARTIN Paul-Alex"},
        {{{u("Nom"), u("C")}, {u("Num_rue"), u("3")}, {u("rue"), u("Le Bourg")}}, "C", "3  Le Bourg", " | | | | "},
        {{{u("Nom"), u("D")}, {u("Num_rue"), u("1")}, {u("adresse"), long50}, {u("rue"), u("Le Grand Lieu")}}, "D",
         nullptr, " | | | | "},
        {{{u("Nom"), u("E")}, {u("rue"), u("Le Bourg")}}, "E", "Le Bourg", " | | | | "},
    };
    for (const Cas& c : cas)
        ajoute(c.champs);
    root_.writeFile(Donnees + u("WBCDI2.DBF"), QByteArray(5000, 'x'));
    // The export also points this link at the new table; its folder and its table name, without
    // extension, are checked after the run.
    LiaisonDbf data3;
    const QStringList t = lance([&](ExportsExternes& x) { x.ExportBcdi2(data3, u("C:\\Perlinor\\")); }, {}, 1);
    EXPECT_EQ(t.last(), u("MSGBOX Exportation vers BCDI | Le Fichier WBCDI2.DBF a été créé dans le répertoire "
                          "C:\\Perlinor\\datas\\ . -> ok"));
    EXPECT_EQ(data3.DatabaseName, Donnees);
    EXPECT_EQ(data3.RecordSource, u("WBCDI2"));

    const QByteArray octets = fichier(u("WBCDI2.DBF"));
    const db::dbf::Table table = db::dbf::Table::read(octets);
    ASSERT_EQ(table.count(), 6u);
    EXPECT_EQ(table.date(), QDate(2026, 12, 12));
    EXPECT_EQ(table.language(), 0x03);
    // The template brings the header and the field widths, so the sizes are taken from the table
    // that was read back. The final + 1 is the end mark.
    EXPECT_EQ(octets.size(), table.headerLength() + 6 * table.recordLength() + 1);
    EXPECT_EQ(octets.back(), '\x1A');
    // Gives the raw bytes of field f in record r: it skips the header, the earlier records and the
    // deletion mark, then adds the widths of the fields before f.
    const auto valeur = [&](int r, int f) {
        int p = table.headerLength() + r * table.recordLength() + 1;
        for (int i = 0; i < f; ++i)
            p += table.fields()[size_t(i)].width;
        return octets.mid(p, table.fields()[size_t(f)].width);
    };
    for (int r = 0; r < 6; ++r) {
        const Cas& c = cas[r];
        SCOPED_TRACE(r);
        EXPECT_EQ(octets.at(table.headerLength() + r * table.recordLength()), ' ');
        EXPECT_EQ(valeur(r, 0), rempli(plat::toAnsi(u(c.emprunte)), 65));
        // "1 " and the 50 letters take 52 positions, which leaves 13 for " Le Grand Lieu". That
        // text has 14 characters, so its final "u" is cut.
        const QString adresse = c.adresse ? u(c.adresse) : (u("1 ") + long50 + u(" Le Grand Lieu")).left(65);
        EXPECT_EQ(valeur(r, 2), rempli(plat::toAnsi(adresse), 65));
        const QStringList autres = u(c.autres).split(QLatin1Char('|'));
        // Fields 0 and 2, the name and the address, are checked just above; these are the
        // positions of the other five. This table keeps Windows-1252 letters, without the DOS
        // conversion of the dBase III file.
        const int index[] = {1, 3, 4, 5, 6};
        for (int i = 0; i < 5; ++i)
            EXPECT_EQ(valeur(r, index[i]), rempli(plat::toAnsi(autres[i]), table.fields()[size_t(index[i])].width));
    }
}

TEST_F(ExportExterne, BcdiXmlLinesByteForByteAndWellFormed)
{
    ajoute({{u("Nom"), u("DUPONT")}, {u("Prénom"), u("Léa")}, {u("Ordre"), u("12")}, {u("Num_rue"), u("3")},
            {u("adresse"), u("rue \"Haute\" & <Basse>")}, {u("Code_Postal"), u("79000")}, {u("Ville"), u("NIORT")},
            {u("Classe"), u("CE1")}});
    ajoute({{u("Nom"), u("CŒUR\x01")}, {u("rue"), u("Les Prés")}});
    selection().MoveLast();
    const QStringList t = lance([](ExportsExternes& x) { x.ExportBcdi3(); }, {}, 1);
    // The file is declared as ISO-8859-1, so "é" is the single byte E9, while Œ, which that set
    // lacks, becomes the reference &#338;. The control character 01 is not allowed in XML 1.0 and
    // is dropped. Quotes stay as they are inside an element, while "&", "<" and ">" are escaped.
    // Missing values leave one blank in their element.
    const QByteArray attendu = QByteArray("<?xml version=\"1.0\" encoding=\"ISO-8859-1\" ?>\r\n<FICHES_XML>\r\n")
                               + "<EMPRUNTEURS>\r\n<EMPRUNTEUR_M>C&#338;UR</EMPRUNTEUR_M>\r\n"
                                 "<IDENTITE_E_M> </IDENTITE_E_M>\r\n<ADRESSE_M>Les Pr\xE9s</ADRESSE_M>\r\n"
                                 "<CODE_POSTAL_M> </CODE_POSTAL_M>\r\n<VILLE_M> </VILLE_M>\r\n"
                                 "<TELEPHONE_M>0000000000</TELEPHONE_M>\r\n<MEL_M>emprunteur@perlinor.invalid</MEL_M>\r\n"
                                 "<CATEGORIE_M>El\xE8ve</CATEGORIE_M>\r\n<CLASSE_M> </CLASSE_M>\r\n</EMPRUNTEURS>\r\n"
                               + "<EMPRUNTEURS>\r\n<EMPRUNTEUR_M>DUPONT L\xE9"
                                 "a</EMPRUNTEUR_M>\r\n"
                                 "<IDENTITE_E_M>12</IDENTITE_E_M>\r\n"
                                 "<ADRESSE_M>3 rue \"Haute\" &amp; &lt;Basse&gt; </ADRESSE_M>\r\n"
                                 "<CODE_POSTAL_M>79000</CODE_POSTAL_M>\r\n<VILLE_M>NIORT</VILLE_M>\r\n"
                                 "<TELEPHONE_M>0000000000</TELEPHONE_M>\r\n<MEL_M>emprunteur@perlinor.invalid</MEL_M>\r\n"
                                 "<CATEGORIE_M>El\xE8ve</CATEGORIE_M>\r\n<CLASSE_M>CE1</CLASSE_M>\r\n</EMPRUNTEURS>\r\n"
                               + "</FICHES_XML>\r\n";
    const QByteArray xml = fichier(u("WBCDI3.XML"));
    EXPECT_EQ(xml, attendu);
    EXPECT_EQ(t.last(), u("MSGBOX Exportation vers BCDI | Le Fichier WBCDI3.XML a été créé dans le répertoire "
                          "C:\\Perlinor\\datas\\ . -> ok"));
    EXPECT_EQ(selection_->value(QStringLiteral("Nom")).toString(), u("CŒUR\x01"));

    // Reading the file back with a real XML parser checks that it is well formed, and that the
    // references and escapes give the original letters again.
    QXmlStreamReader lecteur(xml);
    QStringList valeurs;
    while (!lecteur.atEnd()) {
        // Only the first condition moves the reader; the second looks at the same token again.
        // Calling readNext in both would skip elements.
        if (lecteur.readNext() == QXmlStreamReader::StartElement && lecteur.name() == u("EMPRUNTEUR_M"))
            valeurs << lecteur.readElementText();
        else if (lecteur.isStartElement() && lecteur.name() == u("ADRESSE_M"))
            valeurs << lecteur.readElementText();
    }
    EXPECT_FALSE(lecteur.hasError()) << lecteur.errorString().toStdString();
    EXPECT_EQ(valeurs, (QStringList{u("CŒUR"), u("Les Prés"), u("DUPONT Léa"), u("3 rue \"Haute\" & <Basse> ")}));

    // A second export holds the second selection only.
    base_->execute(u("DELETE FROM eleves WHERE Nom = 'DUPONT'"));
    selection_.reset();
    lance([](ExportsExternes& x) { x.ExportBcdi3(); }, {}, 1);
    EXPECT_EQ(fichier(u("WBCDI3.XML")).count("<EMPRUNTEURS>"), 1);
}

TEST_F(ExportExterne, BcdiEmptySelectionAndFailures)
{
    const bool modele = posModele(root_);
    LiaisonDbf data3;
    lance([](ExportsExternes& x) { x.ExportBcdi(); }, {}, 1);
    const QByteArray dbf = fichier(u("WBCDI.DBF"));
    // Just the header remains: 32 + 6 * 32 + 1 bytes, with the record count, in bytes 4 to 7, at
    // zero.
    ASSERT_EQ(dbf.size(), 225);
    EXPECT_EQ(dbf.mid(4, 4), QByteArray(4, '\0'));
    lance([](ExportsExternes& x) { x.ExportBcdi3(); }, {}, 1);
    EXPECT_EQ(fichier(u("WBCDI3.XML")),
              QByteArray("<?xml version=\"1.0\" encoding=\"ISO-8859-1\" ?>\r\n<FICHES_XML>\r\n</FICHES_XML>\r\n"));
    if (modele) {
        lance([&](ExportsExternes& x) { x.ExportBcdi2(data3, u("C:\\Perlinor\\")); }, {}, 1);
        const db::dbf::Table t = db::dbf::Table::read(fichier(u("WBCDI2.DBF")));
        EXPECT_EQ(t.count(), 0u);
        EXPECT_EQ(fichier(u("WBCDI2.DBF")).size(), t.headerLength() + 1);
    }

    // Without the template: said, and the earlier file kept as it was.
    ajoute({{u("Nom"), u("DUPONT")}});
    selection_.reset();
    root_.writeFile(Donnees + u("WBCDI2.DBF"), QByteArray("ancien"));
    // The data folder is passed as the program folder, and it holds no template. The message must
    // then carry the text of error 53 before the usual sentence.
    QStringList t = lance([&](ExportsExternes& x) { x.ExportBcdi2(data3, Donnees); }, {}, 1);
    EXPECT_EQ(t.last(), u("MSGBOX Exportation vers BCDI | ") + TexteErreur(plat::Error(53))
                            + u(" Le Fichier WBCDI2.DBF n'a pas pu être créé dans le répertoire C:\\Perlinor\\datas\\ "
                                ". -> ok"));
    EXPECT_EQ(fichier(u("WBCDI2.DBF")), QByteArray("ancien"));

    DossierDonnees = u("C:\\absent\\");
    // One body serves both exports: each pair holds the command and the file name its message must
    // mention.
    for (const auto& [commande, nom] : {std::pair<std::function<void(ExportsExternes&)>, const char*>{
                                            [](ExportsExternes& x) { x.ExportBcdi(); }, "WBCDI.DBF"},
                                        {[](ExportsExternes& x) { x.ExportBcdi3(); }, "WBCDI3.XML"}}) {
        t = lance(commande, {}, 1);
        EXPECT_TRUE(t.last().endsWith(u(" Le Fichier ") + u(nom)
                                      + u(" n'a pas pu être créé dans le répertoire C:\\absent\\ . -> ok")))
            << t.last().toStdString();
    }
}

// A name is cut after so many UTF-16 letters of the joined text, then at its field's bytes:
// a pair of surrogates is two letters and one "?", half a pair left by the cut one "?", and a
// letter the DOS table lacks takes its Windows-1252 byte.
TEST_F(ExportExterne, BcdiNamesCutAfterTheirLettersWhateverTheirBytes)
{
    const QString rire = u("😀");
    const QString a28 = QString(28, QLatin1Char('A'));
    // In 30 units, 28 "A", "B" and the joining blank leave no room for the first name. Without the
    // "B", one unit is left and holds the first half of a pair, hence a single "?". Sixteen 😀 make
    // 32 units, cut to 15 whole pairs, so 15 "?". The field of 65 holds all these names uncut. "é"
    // is 82 in the dBase III column and E9 in the dBase IV one.
    const struct {
        QString nom, prenom;
        QByteArray dbase3; // EMPRUNT_M, 30 wide
        QByteArray dbase4; // EMPRUNTE_M, 65 wide
    } cas[] = {
        {a28 + u("B"), rire + u("x"), a28.toLatin1() + "B ", a28.toLatin1() + "B ?x"},
        {a28 + u("C"), u("é") + rire, a28.toLatin1() + "C ", a28.toLatin1() + "C \xE9?"},
        {a28, rire + rire, a28.toLatin1() + " ?", a28.toLatin1() + " ??"},
        {rire.repeated(16), u("y"), QByteArray(15, '?'), QByteArray(16, '?') + " y"},
        {u("Œuvre€’é"), u("Ÿ"), "\x8Cuvre\x80\x92\x82 \x9F", "\x8Cuvre\x80\x92\xE9 \x9F"},
        {u("X\uFEFF"), u("\uFEFFA"), "X? ?A", "X? ?A"},
    };
    // Sixteen 😀 are 32 units, more than the field holds now that its size check counts UTF-16
    // units; a file whose check counted characters may hold them, and they export all the same.
    ASSERT_EQ(sqlite3_exec(base_->handle(), "PRAGMA ignore_check_constraints = ON", nullptr, nullptr, nullptr), SQLITE_OK);
    for (const auto& c : cas)
        ajoute({{u("Nom"), c.nom}, {u("Prénom"), c.prenom}});
    // The size checks are lifted only while the pupils are inserted.
    ASSERT_EQ(sqlite3_exec(base_->handle(), "PRAGMA ignore_check_constraints = OFF", nullptr, nullptr, nullptr), SQLITE_OK);
    const bool modele = posModele(root_);
    lance([](ExportsExternes& x) { x.ExportBcdi(); }, {}, 1);
    LiaisonDbf data3;
    if (modele)
        lance([&](ExportsExternes& x) { x.ExportBcdi2(data3, u("C:\\Perlinor\\")); }, {}, 1);
    // The records come in the selection's order: by name.
    db::Recordset& rs = selection();
    const QByteArray iii = fichier(u("WBCDI.DBF"));
    const QByteArray iv = modele ? fichier(u("WBCDI2.DBF")) : QByteArray();
    // r counts the records in the files while rs walks the same selection, so both point at the
    // same pupil.
    for (int r = 0; !rs.isEOF(); ++r, rs.MoveNext()) {
        // The cases are not listed in sorted order, so each record is matched by its Nom, which
        // has to stay unique among them.
        const auto* c = std::find_if(std::begin(cas), std::end(cas),
                                     [&](const auto& x) { return x.nom == rs.value(u("Nom")).toString(); });
        ASSERT_NE(c, std::end(cas));
        SCOPED_TRACE(c->nom.toStdString());
        // 225 is the header length and 162 the record length of this table; the 1 skips the
        // deletion mark.
        EXPECT_EQ(iii.mid(225 + r * 162 + 1, 30).toHex(' '), rempli(c->dbase3, 30).toHex(' '));
        if (modele) {
            const db::dbf::Table t = db::dbf::Table::read(iv);
            EXPECT_EQ(iv.mid(t.headerLength() + r * t.recordLength() + 1, 65).toHex(' '),
                      rempli(c->dbase4, 65).toHex(' '));
        }
    }
    // The loop has left the selection past its last record, and the export still has to find every
    // pupil. U+FEFF, written as "?" in the dBase files, is kept here as a numeric reference.
    lance([](ExportsExternes& x) { x.ExportBcdi3(); }, {}, 1);
    EXPECT_TRUE(fichier(u("WBCDI3.XML")).contains("<EMPRUNTEUR_M>X&#65279; &#65279;A</EMPRUNTEUR_M>"));
}
