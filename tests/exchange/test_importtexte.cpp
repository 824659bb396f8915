/*
 * Checks the import of pupils from a text file: measuring its shape, choosing a saved filter or
 * mapping the columns by hand, then converting the lines into a new database in the data folder. A
 * filter is an array indexed by the program's field number, whose value is the text column feeding
 * that field, 0 for none. The tests share a temporary drive C:, a fixed clock and scripted
 * dialogs, whose answers must be queued before the call that asks. The last ones replace an
 * earlier conversion while the disk fills up or the process is killed, and check that the old
 * database or the complete new one remains.
 */
#include "db/database.h"
#include "support/baseessai.h"
#include "support/cheminessai.h"
#include "exchange/import/filtreimport.h"
#include "exchange/import/importtexte.h"
#include "kernel/globals.h"
#include "kernel/procgen2.h"
#include "platform/error.h"
#include "platform/files.h"
#include "platform/recordfile.h"
#include "platform/textfile.h"
#include "support/fulldisk.h"
#include "support/interruption.h"
#include "support/machineneeds.h"
#include "support/testroot.h"
#include "platform/drivemap.h"
#include "db/schema/schema.h"
#include "ui/dialogs.h"
#include <QDir>
#include <QFileInfo>
#include <gtest/gtest.h>

namespace {

// The text's name holds two dots on purpose: the converted base takes what stands before the first
// one, hence liste.MDB and not liste.eleves.MDB.
const QString Donnees = QStringLiteral("C:\\datas\\");
const QString Texte = QStringLiteral("C:\\Exports\\liste.eleves.txt");
const QString Converti = QStringLiteral("C:\\datas\\liste.MDB");

QString u(const char* s)
{
    return QString::fromUtf8(s);
}

// One byte per character, as in the files on disk: é counts for one here and for two in the UTF-8
// source.
QByteArray ansi(const char* s)
{
    return u(s).toLatin1();
}

class TexteImport : public ::testing::Test {
protected:
    // Sets the global folders the conversion reads and puts an empty base with the eleves2000
    // schema in the program's folder as ELEVES2000.M~B, the model for converted files. Its size
    // also sets the range of limits in the full-disk test.
    void SetUp() override
    {
        DossierDonnees = Donnees;
        DossierProgramme = QStringLiteral("C:\\Perlinor\\");
        QDir().mkpath(root_.native(QStringLiteral("C:\\datas")));
        QDir().mkpath(root_.native(QStringLiteral("C:\\Perlinor")));
        BaseEssai(QStringLiteral("C:\\Perlinor\\ELEVES2000.M~B"),
                             db::schema::database(QStringLiteral("eleves2000")))
            ->close();
    }
    // Appends one filter record to filtres.ini. A filter's number is its position in that file, so
    // the order of the calls decides what the user must type. Each pair in cols is a field number,
    // then the text column that feeds it.
    void ajouteFiltre(const char* titre, const char* sep, int champs, std::initializer_list<std::pair<int, int>> cols)
    {
        FiltreImport f;
        f.titre = u(titre);
        f.separateur = u(sep);
        f.nombreChamps = qint16(champs);
        for (auto [champ, col] : cols)
            f.colonnes[size_t(champ)] = qint16(col);
        plat::RecordFile(CheminEssai(Donnees + QStringLiteral("filtres.ini")), FiltreImport::Length).append(f.write());
    }
    // Reads a converted base back, by default the one made from Texte, one map of field name to
    // value per row. The tests count on the rows coming in the order of the text's lines.
    std::vector<QMap<QString, QVariant>> fiches(const QString& chemin = Converti) const
    {
        auto base = db::Database::open(chemin, true);
        auto rs = base->openRecordset(QStringLiteral("eleves"));
        std::vector<QMap<QString, QVariant>> out;
        while (!rs->isEOF()) {
            QMap<QString, QVariant> f;
            for (const QString& n : rs->fieldNames())
                f[n] = rs->value(n);
            out.push_back(f);
            rs->MoveNext();
        }
        return out;
    }

    // The clock is fixed because a birth or enrolment date that cannot be read is replaced by the
    // current date and time, which the tests then compare exactly.
    TestRoot root_{QDate(2026, 12, 12), QTime(10, 30, 0)};
    ui::ScopedScriptedDialogs d_;
};

// Fixes the record's layout: 50 bytes of title, 10 of separator, 2 for the number of fields, then
// 34 columns of 2 bytes, in all 50 + 10 + 2 + 68 = 130. Numbers are little-endian, so column 300,
// 0x012c, is written 2c 01. Filters already saved in filtres.ini depend on this layout.
TEST(FiltreImportCodec, BytesOfARecord)
{
    FiltreImport f;
    f.titre = u("Liste de l'école");
    f.separateur = u("\t");
    f.nombreChamps = 5;
    f.colonnes[2] = 1;
    f.colonnes[3] = 2;
    f.colonnes[33] = 300;
    // The title has 16 characters and takes 34 blanks to reach 50. The 29 zero pairs are fields 4
    // to 32, between field 3 and field 33.
    const QByteArray attendu = ansi("Liste de l'école") + QByteArray(34, ' ') + QByteArray("\t") + QByteArray(9, ' ')
        + QByteArray::fromHex("0500" "0000" "0000" "0100" "0200") + QByteArray(2 * 29, '\0')
        + QByteArray::fromHex("2c01");
    ASSERT_EQ(attendu.size(), FiltreImport::Length);
    EXPECT_EQ(f.write().toHex(), attendu.toHex());
    const FiltreImport r = FiltreImport::read(attendu);
    // Reading keeps the padding: title and separator come back at full width, so code that
    // compares or shows them has to allow for the blanks.
    EXPECT_EQ(r.titre, u("Liste de l'école") + QString(34, u' '));
    EXPECT_EQ(r.separateur, u("\t") + QString(9, u' '));
    EXPECT_EQ(r.nombreChamps, 5);
    EXPECT_EQ(r.colonnes, f.colonnes);
}

TEST_F(TexteImport, ShapeFromTheLastLine)
{
    // The separator and the number of fields come from the last line alone: "d;e" gives 2 although
    // the first line has three. An empty last line counts as one field without separator. In
    // "a;b;c,d" both kinds of separator count, giving 4 fields, and the last one met is reported.
    // CR, LF and CR LF each end a line, but a line feed within quotes does not.
    const struct {
        QByteArray octets;
        int lignes;
        const char* sep;
        int champs;
    } cas[] = {
        {"a;b;c\r\nd;e\r\n", 2, ";", 2},
        {"a;b\r\n\r\n", 2, "", 1},
        {"a;b;c,d\r\n", 1, ",", 4},
        {"", 0, "", 0},
        {"a;b\rc;d;e\r", 2, ";", 3},
        {"a;b\nc;d;e\n", 2, ";", 3},
        {"a;\"x\ny\";b\r\nc\td\r\n", 2, "\t", 2},
    };
    for (const auto& c : cas) {
        root_.writeFile(Texte, c.octets);
        const FormeTexte f = MesureTexte(Texte);
        EXPECT_EQ(f.lignes, c.lignes) << c.octets.constData();
        EXPECT_EQ(f.separateur, u(c.sep)) << c.octets.constData();
        EXPECT_EQ(f.champs, c.champs) << c.octets.constData();
    }
    // Numbers are written with a leading blank, hence the two spaces before 3 and 5.
    EXPECT_EQ(ResumeTexte({3, u(";"), 5}),
              u("Il y a  3 enregistrements\rLe séparateur est le point virgule\rIl y a  5 champs par enregistrement\r"
                "Voulez-vous maintenant rechercher un filtre existant ou associer les champs trouvés aux champs gérés "
                "par Perlinor ?"));
    EXPECT_EQ(NomDuSeparateur(u("\t")), u("la tabulation"));
    EXPECT_EQ(NomDuSeparateur(QString()), u("inexistant ou non géré par le logiciel"));
}

TEST_F(TexteImport, FiltersOfferedAndChosen)
{
    ajouteFiltre("Un", ";", 3, {{2, 1}});
    ajouteFiltre("Deux", ",", 3, {{2, 2}});
    ajouteFiltre("Trois", ";", 3, {{2, 3}});
    ajouteFiltre("Quatre", ";", 4, {{2, 4}});
    const FiltresCompatibles f = ChercheFiltres({5, u(";"), 3});
    // The count covers all the records of the file, not just the compatible ones, since it bounds
    // the numbers the user may type.
    EXPECT_EQ(f.nombre, 4);
    // Only filters with the same separator and number of fields are listed, under their number in
    // the file: 1 and 3. Deux differs by its separator, Quatre by its four fields. Titles keep
    // their padding to 50.
    EXPECT_EQ(f.liste, u(" 1 - Un") + QString(48, u' ') + u("\r 3 - Trois") + QString(45, u' ') + u("\r"));
    // 0 asks for the mapping by hand and gives no filter. 2 is accepted although the list does not
    // show it. In the last case 5 is beyond the four records, and -1 and "0,3" are refused too, so
    // the box returns three times before 1 is taken.
    const struct {
        QStringList reponses;
        int colonne; // of field 2; 0: the mapping by hand
        const char* sep;
    } cas[] = {
        {{"0"}, 0, ""},
        {{"3"}, 3, ";"},
        {{"2"}, 2, ","},
        {{"5", "-1", "0,3", "1"}, 1, ";"},
    };
    for (const auto& c : cas) {
        d_->clear();
        for (const QString& r : c.reponses)
            d_->input(r);
        const std::optional<FiltreCourant> choix = ChoisitFiltre(f);
        // One box per answer: a refused number asks again, an accepted one ends the dialogue.
        EXPECT_EQ(d_->transcript().size(), c.reponses.size());
        EXPECT_EQ(choix.has_value(), c.colonne != 0);
        if (choix) {
            EXPECT_EQ(choix->colonnes[2], c.colonne);
            EXPECT_EQ(choix->separateur, u(c.sep));
        }
    }
    // Text that is not a number is not asked again: it raises error 13, type mismatch, which the
    // caller has to handle.
    d_->input(u("abc"));
    try {
        ChoisitFiltre(f);
        ADD_FAILURE() << "a word is no filter number";
    } catch (const plat::Error& e) {
        EXPECT_EQ(e.number(), 13);
    }
}

TEST_F(TexteImport, ColumnsMappedByHandAndTheFilterSaved)
{
    root_.writeFile(Texte, "A;B;C;D;E;F\r\nx;y\r\n");
    const FormeTexte forme{2, u(";"), 6};
    // Nine answers for six columns. For A, 34, -1 and 33.7 are out of range and asked again, then
    // "12abc" counts as 12. For B and C, "abc" and the empty answer count as 0, no field. D and E
    // both choose field 2, and 0.4 for F gives no field.
    for (const char* r : {"34", "-1", "33.7", "12abc", "abc", "", "2", "2", "0.4"})
        d_->input(u(r));
    const FiltreCourant c = AssocieChamps(Texte, forme);
    EXPECT_EQ(d_->transcript().size(), 9);
    EXPECT_TRUE(d_->transcript().first().startsWith(
        u("INPUTBOX Correspondance des champs | Tapez le n° du champ Perlinor correspondant au champ trouvé :\\n\\nA\\n\\n"
          "-1-  N° d'ordre\\n")));
    // Field 12 is fed by column 1 (A). Field 2 was given to column 4 (D), then to column 5 (E):
    // the later choice replaces the earlier one.
    std::array<qint16, 34> attendu{};
    attendu[12] = 1;
    attendu[2] = 5;
    EXPECT_EQ(c.colonnes, attendu);
    // Saved: a long title cut to 50; then an empty one stored as "Sans titre".
    d_->answer(ui::vbYes);
    // The mapping took transcript entries 0 to 8, so the question about saving is entry 9 and this
    // title box entry 10, the one read below.
    d_->input(QString(60, u'T'));
    ProposeEnregistrement(Texte, forme, c);
    d_->answer(ui::vbYes);
    d_->input(u("   "));
    ProposeEnregistrement(Texte, forme, c);
    d_->answer(ui::vbNo);
    ProposeEnregistrement(Texte, forme, c);
    // The box takes the title's fifty characters, and says so of the rest.
    EXPECT_TRUE(d_->transcript()[10].endsWith(u("| liste -> ") + QString(50, u'T')));
    plat::RecordReader f(plat::toRead(Donnees + QStringLiteral("filtres.ini")), FiltreImport::Length);
    // Two records for three proposals: the one answered no writes nothing. Records are numbered
    // from 1.
    ASSERT_EQ(f.count(), 2);
    EXPECT_EQ(FiltreImport::read(f.read(1)).titre, QString(50, u'T'));
    EXPECT_EQ(FiltreImport::read(f.read(2)).titre, u("Sans titre") + QString(40, u' '));
    EXPECT_EQ(FiltreImport::read(f.read(2)).colonnes, attendu);
    EXPECT_EQ(FiltreImport::read(f.read(2)).nombreChamps, 6);
}

TEST_F(TexteImport, BaseNames)
{
    // The name ends at the first dot of the whole path, then starts after the last backslash or
    // colon before that dot. In "C:\\Mes.Docs\\liste.txt" the first dot is in the folder's name,
    // which gives "Mes". A name that begins with its dot gives an empty base name, which the
    // conversion has to refuse.
    const std::pair<const char*, const char*> cas[] = {
        {"C:\\Exports\\liste.eleves.txt", "liste"},
        {"C:\\Mes.Docs\\liste.txt", "Mes"},
        {"C:liste.txt", "liste"},
        {"C:\\a\\sansext", "sansext"},
        {"C:\\a\\.txt", ""},
    };
    for (const auto& [chemin, base] : cas)
        EXPECT_EQ(BaseDuFichier(u(chemin)), u(base)) << chemin;
}

TEST_F(TexteImport, ConversionFieldByField)
{
    // Column k feeds field k; the second line stops after 7 columns.
    QStringList l;
    // The list counts from 0, the columns from 1: l[k - 1] is column k, so l[27] below is column
    // 28, the enrolment date.
    for (int k = 1; k <= 33; ++k)
        l += u("v%1").arg(k);
    l[1] = QString(40, u'N');            // cut to 30
    l[2] = u("\"Zoé\"");                // quotes removed
    l[3] = u("Fille");                   // cut to 1
    l[4] = u("05/03/04");
    l[6] = u("79");
    l[27] = u("01/09/2020");
    root_.writeFile(Texte, (l.join(u';') + u("\r\n1;DURAND;\"Léo\";;;;x\r\n")).toLatin1());
    FiltreCourant f;
    f.separateur = u(";");
    // An identity mapping, so a value such as "v18" found in Ville names both the column and the
    // field it passed through.
    for (int k = 1; k <= 33; ++k)
        f.colonnes[size_t(k)] = qint16(k);
    // Three dialogs in this order: the message that the rows are converted, a question declined
    // here, and the message that tells where the file is.
    d_->answer(ui::vbOK);
    d_->answer(ui::vbNo);
    d_->answer(ui::vbOK);
    ConvertitTexte(Texte, f);
    const auto r = fiches();
    ASSERT_EQ(r.size(), 2u);
    const QMap<QString, QVariant>& a = r[0];
    EXPECT_EQ(a[u("Ordre")], u("v1"));
    EXPECT_EQ(a[u("Nom")], QString(30, u'N'));
    EXPECT_EQ(a[u("Prénom")], u("Zoé"));
    EXPECT_EQ(a[u("Sexe")], u("F"));
    EXPECT_EQ(a[u("Naissance")].toDate(), QDate(2004, 3, 5));
    EXPECT_EQ(a[u("département")].toInt(), 79);
    // The fields copied as plain text, with their numbers. Fields 1 to 5, 7 and 28 are missing
    // from the list because they are checked on their own.
    const std::pair<const char*, int> textes[] = {
        {"Lieu", 6}, {"Nationalité", 8}, {"cours", 9}, {"Classe", 10}, {"Enseignant", 11}, {"Nom_Responsable", 12},
        {"Type_Responsable", 13}, {"Num_rue", 14}, {"adresse", 15}, {"rue", 16}, {"Code_Postal", 17},
        {"Ville", 18}, {"Téléphone", 19}, {"Contact_urgence", 20}, {"TravPère", 21}, {"TravMère", 22},
        {"Médecin", 23}, {"AdMéd", 24}, {"Assurance", 25}, {"Contrat", 26}, {"fratrie", 27}, {"NP", 29},
        {"NM", 30}, {"ProfPere", 31}, {"ProfMere", 32}, {"text3", 33}};
    for (const auto& [champ, k] : textes)
        EXPECT_EQ(a[u(champ)].toString(), u("v%1").arg(k).left(QString(champ) == "Code_Postal" ? 5 : 50)) << champ;
    EXPECT_EQ(a[u("inscript")].toDate(), QDate(2020, 9, 1));
    // No field number leads to text4, so it stays Null, unlike a mapped field whose column is
    // missing, which gets one blank.
    EXPECT_TRUE(a[u("text4")].isNull());
    // The short line: missing fields are one blank, "x" gives département 0, dates from the clock.
    const QMap<QString, QVariant>& b = r[1];
    EXPECT_EQ(b[u("Prénom")].toString(), u("Léo"));
    EXPECT_EQ(b[u("Sexe")], u(" "));
    EXPECT_EQ(b[u("Ville")], u(" "));
    EXPECT_EQ(b[u("département")].toInt(), 0);
    EXPECT_EQ(b[u("Naissance")].toDateTime(), QDateTime(QDate(2026, 12, 12), QTime(10, 30, 0)));
    // One line for each date replaced, birth before enrolment. Only the short line is named, since
    // both dates of the first one were readable; the count of 2 in the message below agrees with
    // it.
    EXPECT_EQ(QString::fromLatin1(root_.readFile(Donnees + u("Importation.txt"))),
              QString::fromLatin1(ansi("Modifier la date de naissance de l'élève Léo  DURAND\r\n"
                   "Vérifier la date d'inscription de l'élève Léo  DURAND\r\n")));
    EXPECT_EQ(d_->transcript().first(),
              u("MSGBOX PERLINOR | Les fiches sont converties et sont maintenant compatibles pour Perlinor. Néanmoins, "
                "vérifiez les dates de naissances et d'inscriptions des élèves notés dans le fichier IMPORTATION.TXT. Il "
                "peut y avoir  2 dates erronées. -> ok"));
    EXPECT_EQ(d_->transcript().last(),
              u("MSGBOX PERLINOR | Le fichier converti se trouve en C:\\datas\\liste.MDB\\nVous pourrez incorporer ses "
                "fiches en passant par Ajouter des fiches d'un fichier Perlinor 2000 et suivant. -> ok"));
}

TEST_F(TexteImport, DateRuleAndFailuresKeepTheRowsBefore)
{
    FiltreCourant f;
    f.separateur = u(";");
    f.colonnes[2] = 1;
    f.colonnes[3] = 2;
    f.colonnes[5] = 3;
    // Accepted dates have two digits for the day and the month, slashes, and a year of two or four
    // digits; blanks around them are dropped. 04 is read as 2004 and 95 as 1995. Other shapes do
    // not stop the conversion: the row takes the clock's date and is logged.
    const struct {
        const char* date;
        QDate attendue; // invalid: today, logged
    } cas[] = {{"05/03/2004", {2004, 3, 5}}, {" 05/03/04 ", {2004, 3, 5}}, {"05/03/95", {1995, 3, 5}},
               {"5/3/2004", {}}, {"05-03-2004", {}}, {"", {}}};
    QByteArray texte;
    // The first names P0 to P5 differ so that no row is refused as a duplicate of another.
    for (size_t i = 0; i < std::size(cas); ++i)
        texte += "N;P" + QByteArray::number(int(i)) + ";" + cas[i].date + "\r\n";
    // 31/02/2004 has the right shape but names no day, so it is not replaced by the clock's date:
    // it raises error 13 and ends the conversion. The correct line after it is not reached.
    root_.writeFile(Texte, texte + "N;Z;31/02/2004\r\nN;Y;01/01/2001\r\n");
    d_->answer(ui::vbOK);
    try {
        ConvertitTexte(Texte, f);
        ADD_FAILURE() << "31/02/2004 is no date";
    } catch (const plat::Error& e) {
        EXPECT_EQ(e.number(), 13);
    }
    const auto r = fiches();
    // The rows written before the failing line stay in the base; Z and Y are not there.
    ASSERT_EQ(r.size(), std::size(cas));
    for (size_t i = 0; i < std::size(cas); ++i) {
        const QDateTime d = r[i][u("Naissance")].toDateTime();
        if (cas[i].attendue.isValid())
            EXPECT_EQ(d, QDateTime(cas[i].attendue, QTime(0, 0))) << cas[i].date;
        else
            EXPECT_EQ(d, QDateTime(QDate(2026, 12, 12), QTime(10, 30, 0))) << cas[i].date;
    }
    // The three dates without an expected value: 5/3/2004, 05-03-2004 and the empty one.
    EXPECT_EQ(plat::readLines(plat::toRead(Donnees + u("Importation.txt"))).size(), 3);
    // A second pupil of the same name stops the conversion; the first stays.
    root_.writeFile(Texte, "N;A;01/01/2001\r\nN;B;01/01/2001\r\nN;a;01/01/2001\r\nN;C;01/01/2001\r\n");
    d_->clear();
    d_->answer(ui::vbYes); // the first conversion replaced
    try {
        ConvertitTexte(Texte, f);
        ADD_FAILURE() << "a duplicate is refused";
    } catch (const plat::Error& e) {
        EXPECT_EQ(e.number(), 3022);
    }
    // N A and N B stay. "N a" equals "N A", as letter case does not count in the key, and raises
    // 3022, so N C is not reached.
    EXPECT_EQ(fiches().size(), 2u);
}

// An earlier database of the conversion's name, in any letter case: "Non" leaves it byte for
// byte and writes nothing else; "Oui" replaces it under its name.
TEST_F(TexteImport, ADatabaseOfThatNameIsReplacedOnlyOnceTheUserSaysSo)
{
    FiltreCourant f;
    f.separateur = u(";");
    f.colonnes[2] = 1;
    f.colonnes[3] = 2;
    root_.writeFile(Texte, "DURAND;Zoe\r\n");
    // Not a database at all, so any opening or rewriting of the old file on the way to "Non" would
    // show up.
    const QByteArray avant("an earlier conversion, kept as it stands");
    const QString question = u("MSGBOX Conversion de fichier texte | Le fichier C:\\datas\\liste.MDB existe déjà. "
                               "Voulez-vous le remplacer par le fichier converti ? -> ");
    const QDir dossier(root_.native(Donnees));
    // The second spelling differs from the name the conversion builds, yet it must be recognised
    // as the same file.
    for (const char* nom : {"liste.MDB", "LISTE.mdb"}) {
        SCOPED_TRACE(nom);
        // The folder starts empty in each round, because the listings below expect exactly one
        // file.
        for (const QString& ancien : dossier.entryList(QDir::Files | QDir::Hidden))
            QFile::remove(dossier.filePath(ancien));
        root_.writeFile(Donnees + u(nom), avant);
        d_->clear();
        d_->answer(ui::vbNo);
        d_->answer(ui::vbOK);
        ConvertitTexte(Texte, f);
        EXPECT_EQ(root_.readFile(Donnees + u(nom)), avant);
        // Neither a log nor a temporary file may remain beside the old base.
        EXPECT_EQ(dossier.entryList(QDir::Files | QDir::Hidden), QStringList{u(nom)});
        EXPECT_EQ(d_->transcript(),
                  (QStringList{question + u("no"),
                               u("MSGBOX Conversion de fichier texte | La conversion est abandonnée : le fichier "
                                 "C:\\datas\\liste.MDB est gardé tel qu'il était. Renommez le fichier texte pour le "
                                 "convertir sous un autre nom. -> ok")}));

        d_->clear();
        // The replacement question comes first, then the three dialogs of an ordinary conversion.
        d_->answer(ui::vbYes);
        d_->answer(ui::vbOK);
        d_->answer(ui::vbNo);
        d_->answer(ui::vbOK);
        ConvertitTexte(Texte, f);
        EXPECT_EQ(d_->transcript().first(), question + u("yes"));
        EXPECT_TRUE(d_->unused().isEmpty());
        // The new base takes over the old file's spelling: LISTE.mdb stays LISTE.mdb. No date is
        // mapped, so no log appears either.
        EXPECT_EQ(dossier.entryList(QDir::Files | QDir::Hidden), QStringList{u(nom)});
        const auto r = fiches();
        ASSERT_EQ(r.size(), 1u);
        EXPECT_EQ(r[0][u("Nom")].toString(), u("DURAND"));
    }
}

// A conversion over an earlier one on a disk that fills up at any point of its walk or of its
// commit: the earlier database stands byte for byte, the log gains no line, and the words say
// the conversion was given up with the earlier file kept; or, with room enough, every line is
// converted. Never a database emptied, never "nothing written" beside a file replaced.
TEST_F(TexteImport, OnAFullDiskTheEarlierDatabaseStandsWholeAndTheWordsSaySo)
{
    // Field 5, the birth date, is mapped so that the conversions also write to the log, whose
    // state is compared with the rest.
    FiltreCourant f;
    f.separateur = u(";");
    f.colonnes[2] = 1;
    f.colonnes[3] = 2;
    f.colonnes[5] = 3;
    root_.writeFile(Texte, "ANCIEN;A;01/01/2001\r\nANCIEN;B;xx\r\n");
    d_->answer(ui::vbOK);
    d_->answer(ui::vbNo);
    d_->answer(ui::vbOK);
    ConvertitTexte(Texte, f);
    ASSERT_EQ(fiches().size(), 2u);
    QByteArray texte;
    // 400 rows, long enough to make the base grow well beyond its model. Each i divisible by 7
    // carries "?" for a date, 58 rows in all, so an abandoned conversion would have had lines to
    // log.
    for (int i = 0; i < 400; ++i)
        texte += "NOUVEAU;P" + QByteArray::number(i) + QByteArray(40, 'x') + ";" + (i % 7 ? "01/01/2001" : "?") + "\r\n";
    root_.writeFile(Texte, texte);
    const qint64 modele = QFileInfo(root_.native(u("C:\\Perlinor\\ELEVES2000.M~B"))).size();
    int abandons = 0;
    bool converti = false;
    // The limit starts 4096 bytes below the model's size and rises by 8192 each round, so the
    // failure moves from the start of the work towards its end. The loop stops at the first
    // conversion that fits, and the upper bound keeps it finite if none does.
    for (qint64 place = modele - 4096; !converti && place < modele + 400 * 4096; place += 8192) {
        SCOPED_TRACE(place);
        // Taken anew each round and covering the whole data folder, so a leftover temporary file
        // or an added log line counts as a change.
        const auto avant = filesUnder(root_.native(Donnees));
        d_->clear();
        // How many dialogs appear depends on where the disk fills up, so an unscripted one must
        // not fail the test.
        d_->setUnexpectedHandler([](const QString&) {});
        d_->answer(ui::vbYes);
        d_->answer(ui::vbOK);
        d_->answer(ui::vbNo);
        d_->answer(ui::vbOK);
        QString dit;
        try {
            // The limit lives as long as this object: it is lifted on leaving the try block,
            // before the files are read back and compared.
            DiskFull plein(FullDisk::FileSizeLimit, Donnees, place);
            ConvertitTexte(Texte, f);
        } catch (const plat::Error& e) {
            dit = e.description();
        }
        // No error means the conversion went through, and then all 400 rows are required, not just
        // a readable base.
        if (dit.isEmpty()) {
            EXPECT_EQ(fiches().size(), 400u);
            converti = true;
            continue;
        }
        ++abandons;
        EXPECT_EQ(filesUnder(root_.native(Donnees)), avant) << qPrintable(dit);
        EXPECT_TRUE(dit.contains(u("La conversion est abandonnée : le fichier C:\\datas\\liste.MDB est gardé tel "
                                   "qu'il était."))) << qPrintable(dit);
        EXPECT_TRUE(dit.contains(u("le disque"))) << qPrintable(dit);
        // The words must not claim that nothing could be written, nor pass the full disk off as a
        // syntax error.
        EXPECT_FALSE(dit.contains(u("rien n'a pu")) || dit.contains(u("syntaxe"))) << qPrintable(dit);
    }
    EXPECT_TRUE(converti);
    // Guards the test itself: at least three limits must really have interrupted a conversion, or
    // the checks above would have proved little.
    EXPECT_GE(abandons, 3);
}

TEST_F(TexteImport, NeverOverOneOfTheProgramsFiles)
{
    // The first two give the names of the program's own bases, in other letter case or with
    // another extension. The last gives an empty name, which would make a file called just ".MDB".
    for (const char* chemin : {"C:\\Exports\\Eleves2000.txt", "C:\\Exports\\diruzo2000.csv", "C:\\Exports\\.txt"}) {
        root_.writeFile(u(chemin), "N;P\r\n");
        d_->clear();
        d_->answer(ui::vbOK);
        // The empty filter is enough, as the name is refused before any line is converted.
        ConvertitTexte(u(chemin), FiltreCourant{});
        const QString base = BaseDuFichier(u(chemin));
        EXPECT_EQ(d_->transcript(),
                  QStringList{u("MSGBOX PERLINOR | Le fichier ") + u(chemin) + u(" ne peut pas être converti sous le nom ")
                              + base + u(".MDB, qui est celui d'un fichier de Perlinor. Renommez le fichier texte. -> ok")});
    }
    // The refusal comes before anything is created, so not even the log exists.
    EXPECT_TRUE(QDir(root_.native(Donnees)).isEmpty());
}

TEST_F(TexteImport, WholeImportEndsOnTheGeneralMessage)
{
    // A cancelled dialog ends silently; a missing file gives the general message.
    d_->file(QString());
    ImportTexte();
    // Puts another file in the folder, so that what is missing next is absent.txt itself and the
    // error is 53, file not found.
    root_.writeFile(u("C:\\Exports\\autre.txt"), "");
    d_->file(u("C:\\Exports\\absent.txt"));
    d_->answer(ui::vbOK);
    ImportTexte();
    EXPECT_EQ(d_->transcript().last().toStdString(),
              u("MSGBOX PERLINOR | Un problème pendant l'importation a provoqué l'erreur n° 53. Fin de la procédure. -> ok").toStdString());
    // A folder at the chosen name is named, with its cause and what to do.
    QDir().mkpath(root_.native(u("C:\\Exports\\dossier.txt")));
    d_->file(u("C:\\Exports\\dossier.txt"));
    d_->answer(ui::vbOK);
    ImportTexte();
    EXPECT_TRUE(d_->transcript().last().startsWith(
        u("MSGBOX PERLINOR | Un problème pendant l'importation a provoqué l'erreur n° 75 : À la place du fichier "
          "C:\\Exports\\dossier.txt se trouve un dossier : Perlinor ne le lit pas")))
        << qPrintable(d_->transcript().last());
    EXPECT_TRUE(d_->transcript().last().endsWith(u(" Fin de la procédure. -> ok")))
        << qPrintable(d_->transcript().last());
}

// A conversion that replaces an earlier one, killed at each of its renames and each write of its
// database's pages: the earlier database stands whole, or the new one with every row.
constexpr int Lignes = 30;

// Sets the globals the conversion depends on. The parent test and the child process each call it,
// since a child started as a new program does not share the parent's variables.
void prepareConversion()
{
    DossierDonnees = Donnees;
    DossierProgramme = QStringLiteral("C:\\Perlinor\\");
}

// The body of the child process that gets killed. It converts Texte over the earlier base, in the
// tree named by the environment variable; without that variable, as in an ordinary run, it returns
// at once.
ENTREE_ENFANT(ConversionTexte)
{
    const QString racine = qEnvironmentVariable(interruption::Racine);
    if (racine.isEmpty())
        return;
    plat::DriveMap::instance().setRoot(racine);
    prepareConversion();
    ui::ScopedScriptedDialogs d;
    // No one checks the child's dialogs; the parent judges by the files alone.
    d->setUnexpectedHandler([](const QString&) {});
    // Yes to replacing the earlier base, then the answers of an ordinary conversion.
    d->answer(ui::vbYes);
    d->answer(ui::vbOK);
    d->answer(ui::vbNo);
    d->answer(ui::vbOK);
    FiltreCourant f;
    f.separateur = u(";");
    f.colonnes[2] = 1;
    f.colonnes[3] = 2;
    ConvertitTexte(Texte, f);
}

// Counts the pupils and, if asked, gives the Nom of the first, which tells the old base from the
// new. On an empty table nom is left as it was.
int lignesDe(const QString& chemin, QString* nom = nullptr)
{
    auto base = db::Database::open(chemin, true);
    auto rs = base->openRecordset(QStringLiteral("eleves"));
    int n = 0;
    for (; !rs->isEOF(); rs->MoveNext(), ++n)
        if (nom && n == 0)
            *nom = rs->value(QStringLiteral("Nom")).toString();
    return n;
}

TEST(TexteImportInterrompu, KilledAtAnyCallTheEarlierDatabaseOrTheNewOneStandsWhole)
{
    // The kills rest on tracing system calls, so the test is skipped where strace cannot do it.
    if (!interruption::disponible())
        SKIP_WITHOUT("strace that can trace");
    // Kept outside the block because the root folder that it copies is removed at the block's end.
    QMap<QString, QByteArray> depart;
    {
        TestRoot root;
        prepareConversion();
        QDir().mkpath(root.native(QStringLiteral("C:\\Perlinor")));
        QDir().mkpath(root.native(Donnees));
        BaseEssai(QStringLiteral("C:\\Perlinor\\ELEVES2000.M~B"), db::schema::database(u("eleves2000")))
            ->close();
        // The earlier conversion: two pupils.
        root.writeFile(Texte, "ANCIEN;A\r\nANCIEN;B\r\n");
        FiltreCourant f;
        f.separateur = u(";");
        f.colonnes[2] = 1;
        f.colonnes[3] = 2;
        ui::ScopedScriptedDialogs d;
        d->answer(ui::vbOK);
        d->answer(ui::vbNo);
        d->answer(ui::vbOK);
        ConvertitTexte(Texte, f);
        ASSERT_EQ(lignesDe(Converti), 2);
        QByteArray texte;
        for (int i = 0; i < Lignes; ++i)
            texte += "NOUVEAU;P" + QByteArray::number(i) + "\r\n";
        // Replaces the text after the first conversion, so the snapshot holds the old base of two
        // rows together with the new text of 30 lines.
        root.writeFile(Texte, texte);
        depart = interruption::arbre(root.path());
    }
    int tues = 0;
    // Two passes: one over the renames, one over the page writes. In each, n is the rank of the
    // call at which the child is killed.
    for (const QString& appel : {u("renameat2"), u("pwrite64")})
        for (int n = 1; n < 400; ++n) {
            SCOPED_TRACE("killed at " + appel.toStdString() + " " + std::to_string(n));
            TestRoot root;
            // Every attempt starts from the same snapshot in a fresh root, so the remains of one
            // kill do not affect the next.
            interruption::ecrit(root.path(), depart);
            const interruption::Fin fin = interruption::lance(u("ConversionTexte"), root.path(), n, appel);
            ASSERT_NE(fin, interruption::Fin::Echoue);
            prepareConversion();
            QString nom;
            const int lignes = lignesDe(Converti, &nom);
            // Two rows of ANCIEN or thirty of NOUVEAU; any other count, or a count with the wrong
            // name, means a mixed or partial base.
            EXPECT_TRUE((lignes == 2 && nom == u("ANCIEN")) || (lignes == Lignes && nom == u("NOUVEAU")))
                << lignes << " " << qPrintable(nom);
            // The child ended by itself, having made fewer than n such calls. The new base must
            // then be complete, and larger values of n would add nothing, so the pass ends.
            if (fin == interruption::Fin::Fini) {
                EXPECT_EQ(lignes, Lignes);
                break;
            }
            ++tues;
        }
    // Without this, a run in which no kill ever struck would pass unnoticed.
    EXPECT_GE(tues, 2);
}

} // namespace
