// The list view: the columns of a choice, the cells and width samples of a pupil's line, the
// grid and ~liste.txt.
#include "platform/recordfile.h"
#include "support/cheminessai.h"
#include "platform/error.h"
#include "pupils/selection/listeeleves.h"
#include "support/fulldisk.h"
#include "settings/fieldchoice.h"
#include "test_selection_fixture.h"
#include "ui/twips.h"
#include <QApplication>
#include <QHeaderView>
#include <QKeyEvent>
#include <map>

namespace seltest {
namespace {

const TitresDivers Divers = {u("Divers 1"), u("Transport  "), u("Divers 3"), u("Divers 4")};

ChoixChamps choix(std::initializer_list<int> index)
{
    ChoixChamps c{};
    for (int i : index)
        c[size_t(i)] = 1;
    return c;
}

// A pupil as a map of fields; a missing field reads as Null.
LectureChamp eleve(std::map<QString, QVariant> champs)
{
    return [champs = std::move(champs)](const QString& nom) {
        const auto it = champs.find(nom);
        return it == champs.end() ? QVariant() : it->second;
    };
}

TEST(LigneListe, CellsOfEachKind)
{
    struct Cas {
        std::initializer_list<int> choix;
        std::map<QString, QVariant> champs;
        QString ligne;
        QStringList echantillons; // null: not measured
    } cas[] = {
        // The default choice.
        {{champ::Nom, champ::Prenom}, {{u("Nom"), u("DUPONT")}, {u("Prénom"), u("Marie")}}, u("DUPONT\tMarie\t"),
         {u("mmmmmm"), u("mmmmm")}},
        // Null and empty give an empty cell and still their Tab; blanks are a value.
        {{champ::Nom, champ::Sexe, champ::Lieu}, {{u("Nom"), u("A")}, {u("Sexe"), u("")}, {u("Lieu"), u("  ")}},
         u("A\t\t  \t"), {u("m"), QString(), u("mm")}},
        // Yes/no: the word or nothing.
        {{champ::Ramassage, champ::Cantine, champ::Retard}, {{u("Ramassage"), -1}, {u("Cantine"), 0}},
         u("\tPrend le ramassage\t\t"), {QString(), u("mmmmmmmmmmmmmmmm"), QString()}},
        // The département with its sign's blank; a Null one is empty.
        {{champ::Departement}, {{u("département"), 33}}, u(" 33\t"), {u("mm")}},
        {{champ::Departement}, {{u("département"), 0}}, u(" 0\t"), {u("m")}},
        {{champ::Departement}, {}, u("\t"), {QString()}},
        // The birth date after 30/12/1899 only.
        {{champ::Naissance}, {{u("Naissance"), QDate(2019, 3, 12)}}, u("12/03/2019\t"), {u("mmmmmmmmmm")}},
        {{champ::Naissance}, {{u("Naissance"), QDate(1899, 12, 30)}}, u("\t"), {QString()}},
        // Composite columns.
        {{champ::Responsable}, {{u("Type_Responsable"), u("M.")}}, u("M. \t"), {u("mmm")}},
        {{champ::Responsable}, {{u("Nom_Responsable"), u("DURAND")}}, u("DURAND\t"), {u("mmmmmm")}},
        {{champ::Adresse}, {{u("Num_rue"), u("12 ")}}, u("12  \t"), {u("12 ")}},
        {{champ::Adresse}, {{u("adresse"), u(" rue Haute")}}, u(" rue Haute\t"), {u("rue Haute")}},
        {{champ::Ville}, {{u("Code_Postal"), u("79000")}}, u("79000 \t"), {QString()}},
        {{champ::Ville}, {{u("Code_Postal"), u("79000")}, {u("Ville"), u("NIORT")}}, u("79000 NIORT\t"), {u("mmmmm")}},
        {{champ::Urgence}, {{u("Contact_urgence"), u("Mamie")}, {u("Téléphone_urgence"), u("0549")}},
         u("Mamie 0549\t"), {u("Mamie 0549")}},
        {{champ::LieuDit}, {}, u("\t"), {u("mmmmmmm")}},
        {{champ::LieuDit}, {{u("rue"), u(" La Mothe ")}}, u(" La Mothe \t"), {u("mmmmmmmLa Mothe")}},
        // Trimmed lengths and trimmed values.
        {{champ::Niveau, champ::Telephone}, {{u("Classe"), u(" CP ")}, {u("Téléphone"), u(" 05 49 ")}},
         u(" CP \t 05 49 \t"), {u("mm"), u("05 49")}},
        // A Tab inside a value is kept: the grid will shift the following cells.
        {{champ::Nom, champ::Prenom}, {{u("Nom"), u("A\tB")}, {u("Prénom"), u("C")}}, u("A\tB\tC\t"),
         {u("mmm"), u("m")}},
    };
    for (const Cas& c : cas) {
        SCOPED_TRACE(c.ligne.toStdString());
        const LigneListe l = ConstruitLigneListe(choix(c.choix), Divers, eleve(c.champs));
        EXPECT_EQ(l.ligne, c.ligne);
        ASSERT_EQ(l.echantillons.size(), c.echantillons.size());
        for (qsizetype i = 0; i < l.echantillons.size(); ++i) {
            EXPECT_EQ(l.echantillons[i].isNull(), c.echantillons[i].isNull()) << i;
            EXPECT_EQ(l.echantillons[i], c.echantillons[i]) << i;
        }
    }
}

TEST(LigneListe, EveryColumnInTheListsOwnOrder)
{
    ChoixChamps tous{};
    tous.fill(1);
    const QStringList titres = TitresListe(tous, Divers);
    const QStringList attendus = {
        u("N° Ordre"), u("Nom"), u("Prénom"), u("Sexe"), u("Term."), u("E-mail élève"), u("Date Naiss"), u("Lieu"),
        u("Dépt"), u("Nationalité"), u("Niv."), u("Enseig."), u("Classe"), u("Age/Niv"), u("Cantine"),
        u("Gard. Matin"), u("Gard. Soir"), u("Etude du soir"), u("Ramassage"), u("Assur."), u("Contrat"),
        u("Responsable"), u("Ter.R."), u("E-mail Responsable"), u("Electeur"), u("Adresse"), u("Lieu dit"),
        u("Ville"), u("Téléphone"), u("Urgence"), u("Médecin"), u("Retard Scolaire"), u("Nom Père"), u("Nom Mère"),
        u("Profession père"), u("Code père"), u("Travail père"), u("Profession mère"), u("Code mère"),
        u("Travail mère"), u("Nourrice"), u("Accompagnateur"), u("Divers 1"), u("Transport  "), u("Divers 3"),
        u("Divers 4")};
    EXPECT_EQ(titres, attendus);
    // Flags 0, 25 and 46 give no column; a flag other than 1 is not a choice.
    EXPECT_EQ(TitresListe(choix({0, 25, 46}), Divers), QStringList{});
    ChoixChamps deux{};
    deux[champ::Nom] = 2;
    deux[champ::Ordre] = 1;
    EXPECT_EQ(TitresListe(deux, Divers), QStringList{u("N° Ordre")});
}

// The list of a real selection: ConstruitListe, the grid and the file.
class ListeTest : public SelectionTest {
protected:
    // Width sample measured as 100 twips a character.
    static int mesure(QStringView s) { return int(s.size()) * 100; }
};

TEST_F(ListeTest, DefaultColumnsGridAndFile)
{
    ouvre();
    ListeEleves liste;
    liste.largeurs = {700, 0};
    ConstruitListe(*data->Recordset(), TableChamps::parDefaut().drapeaux, Divers, mesure, liste);
    EXPECT_EQ(liste.titres, (QStringList{u("Nom"), u("Prénom")}));
    EXPECT_EQ(liste.lignes.toStringList(), (QStringList{u("ABADIE\tEliott\t"), u("D'ALMEIDA\tInès\t"), u("DUPONT\tMarie\t"),
                                         u("MARTIN\tZoé\t"), u("N'DIAYE\tAwa\t")}));
    // Widths grow to the longest sample and never shrink below where they started.
    EXPECT_EQ(liste.largeurs, (std::vector<int>{900, 600}));
    EXPECT_TRUE(data->Recordset()->isEOF()); // a build leaves the recordset past its end

    GrilleEleves grille;
    RemplitGrille(grille, liste);
    ASSERT_EQ(grille.rowCount(), 6);
    ASSERT_EQ(grille.columnCount(), 2);
    const QStringList attendues[] = {{u("Nom"), u("Prénom")},     {u("ABADIE"), u("Eliott")},
                                     {u("D'ALMEIDA"), u("Inès")}, {u("DUPONT"), u("Marie")},
                                     {u("MARTIN"), u("Zoé")},     {u("N'DIAYE"), u("Awa")}};
    for (int r = 0; r < 6; ++r)
        for (int c = 0; c < 2; ++c)
            EXPECT_EQ(grille.text(r, c), attendues[r][c]) << r << "," << c;

    EcritFichierListe(liste.lignes);
    // In the file each cell is padded to its column's longest, so that the Tabs line up.
    QByteArray attendu = "Liste des El\xe8ves inscrits\r\n\r\n"
                         "ABADIE   \tEliott\t\r\nD'ALMEIDA\tIn\xe8s  \t\r\nDUPONT   \tMarie \t\r\n"
                         "MARTIN   \tZo\xe9   \t\r\nN'DIAYE  \tAwa   \t\r\n";
    EXPECT_EQ(root.readFile(QStringLiteral("C:\\DATAS\\~liste.txt")), attendu);
}

TEST_F(ListeTest, EmptySelectionGivesHeadingsAndTitleLinesOnly)
{
    ouvre({});
    ListeEleves liste;
    ConstruitListe(*data->Recordset(), TableChamps::parDefaut().drapeaux, Divers, mesure, liste);
    EXPECT_TRUE(liste.lignes.isEmpty());
    GrilleEleves grille;
    RemplitGrille(grille, liste);
    EXPECT_EQ(grille.rowCount(), 1);
    EXPECT_EQ(grille.text(0, 1), u("Prénom"));

    // An older ~Liste.txt is the same file, rewritten whole.
    root.writeFile(QStringLiteral("C:\\DATAS\\~Liste.txt"), "old contents that are longer\r\n");
    EcritFichierListe(liste.lignes);
    EXPECT_EQ(root.readFile(QStringLiteral("C:\\DATAS\\~Liste.txt")), "Liste des El\xe8ves inscrits\r\n\r\n");
}

TEST_F(ListeTest, ManyColumnsGridSizedToTheChoice)
{
    ouvre({{"DUPONT", "Marie", 0, "CP"}});
    data->Recordset()->Edit();
    data->Recordset()->setValue(u("Ordre"), u("12"));
    data->Recordset()->setValue(u("département"), 79);
    data->Recordset()->setValue(u("Cantine"), -1);
    data->Recordset()->setValue(u("Champ4"), u("vélo"));
    data->Recordset()->setValue(u("text4"), u("a@b.fr"));
    data->Recordset()->Update();
    data->Refresh();

    ChoixChamps tous{};
    tous.fill(1);
    ListeEleves liste;
    ConstruitListe(*data->Recordset(), tous, Divers, mesure, liste);
    ASSERT_EQ(liste.titres.size(), 46);
    GrilleEleves grille;
    RemplitGrille(grille, liste);
    // Every heading is written, beyond the 31st too, and every cell has its column.
    ASSERT_EQ(grille.columnCount(), 46);
    std::map<int, QString> pleines = {{0, u("12")}, {1, u("DUPONT")}, {2, u("Marie")},   {8, u(" 79")},
                                      {10, u("CP")}, {14, u("Cantine")}, {23, u("a@b.fr")}, {45, u("vélo")}};
    for (int c = 0; c < 46; ++c) {
        EXPECT_EQ(grille.text(0, c), liste.titres[c]);
        EXPECT_EQ(grille.text(1, c), pleines.count(c) ? pleines[c] : QString()) << c;
    }
    EXPECT_EQ(grille.text(0, 45), u("Divers 4"));
    EXPECT_EQ(liste.lignes.first().count(QLatin1Char('\t')), 46);
}

// The widths of a build are those of each line's samples, every kind of column included.
TEST_F(ListeTest, WidthsAreTheLargestSampleOfEachColumn)
{
    ouvre({{"DUPONT", "Marie", 0, " CP "}, {"MARTIN", "Zoé", 0, "CE1"}, {"N'DIAYE", "Awa", 0, ""}});
    const std::map<QString, QVariant> valeurs[] = {
        {{u("Ordre"), u("12")}, {u("Naissance"), QDate(2019, 3, 12)}, {u("département"), 79}, {u("Cantine"), -1},
         {u("Type_Responsable"), u("M.")}, {u("Nom_Responsable"), u("DURAND")}, {u("Num_rue"), u("12 ")},
         {u("adresse"), u(" rue Haute")}, {u("rue"), u(" La Mothe ")}, {u("Code_Postal"), u("79000")},
         {u("Ville"), u("NIORT")}, {u("Téléphone"), u(" 05 49 ")}, {u("Contact_urgence"), u("Mamie")},
         {u("Champ2"), u("vélo")}},
        {{u("département"), -5}, {u("électeur"), -1}, {u("Nom_Responsable"), u("LÉGER-DUVAL")},
         {u("Ville"), u("SAINT-MAIXENT-L'ÉCOLE")}, {u("Téléphone_urgence"), u("05 49 11 11 11")},
         {u("Médecin"), u("Dr Maillard")}, {u("NP"), u("  MARTIN  ")}, {u("Champ2"), u("car scolaire")}},
        {},
    };
    db::Recordset& rs = *data->Recordset();
    for (const auto& v : valeurs) {
        rs.Edit();
        for (const auto& [champ, valeur] : v)
            rs.setValue(champ, valeur);
        rs.Update();
        rs.MoveNext();
    }
    // An "m" does not weigh what another letter does.
    const auto poids = [](QStringView s) { return int(s.count(QLatin1Char('m'))) * 100 + int(s.size()) * 7 + 1; };
    ChoixChamps tous{};
    tous.fill(1);
    ListeEleves liste;
    ConstruitListe(rs, tous, Divers, poids, liste);
    std::vector<int> attendues(size_t(liste.titres.size()), 0);
    QStringList lignes;
    for (rs.MoveFirst(); !rs.isEOF(); rs.MoveNext()) {
        const LigneListe l = ConstruitLigneListe(tous, Divers, [&rs](const QString& champ) { return rs.value(champ); });
        lignes << l.ligne;
        for (qsizetype c = 0; c < l.echantillons.size(); ++c) {
            if (!l.echantillons[c].isNull())
                attendues[size_t(c)] = std::max(attendues[size_t(c)], poids(l.echantillons[c]));
        }
    }
    EXPECT_EQ(liste.lignes.toStringList(), lignes);
    EXPECT_EQ(liste.largeurs, attendues);
}

// A field the source lacks stops the build with the recordset's own error; the line it broke
// leaves nothing, in the list as in the file.
TEST_F(ListeTest, ALackingFieldStopsTheBuildWithoutAPartLine)
{
    ouvre();
    data->setRecordSource(u("select Nom, Prénom, Sexe from eleves order by Nom"));
    data->Refresh();
    ChoixChamps choix = TableChamps::parDefaut().drapeaux;
    choix[champ::Sexe] = 1;
    choix[champ::Lieu] = 1; // not in the source
    ListeEleves liste;
    liste.lignes << u("ancienne\t");
    try {
        ConstruitListe(*data->Recordset(), choix, Divers, mesure, liste);
        ADD_FAILURE() << "no error";
    } catch (const std::exception&) {
    }
    EXPECT_EQ(liste.titres, (QStringList{u("Nom"), u("Prénom"), u("Sexe"), u("Lieu")}));
    EXPECT_TRUE(liste.lignes.isEmpty());
    EXPECT_TRUE(liste.lignes.texte().isEmpty());
    EcritFichierListe(liste.lignes);
    EXPECT_EQ(root.readFile(QStringLiteral("C:\\DATAS\\~liste.txt")), "Liste des El\xe8ves inscrits\r\n\r\n");
}

// ~liste.txt written a piece at a time as the lines come: the bytes of the file written whole,
// and on a full disk the same failure once the lines are done, the old file kept and no
// temporary file left behind.
TEST_F(ListeTest, FileWrittenAsTheLinesComeIsTheFileWrittenWhole)
{
    const QString titre = u("Liste des Elèves préinscrits");
    QStringList lignes;
    for (int i = 0; i < 5000; ++i) // some pieces
        lignes << u("NOM%1\tZoé \U0001F600\tŒ\t").arg(i);
    // The first `combien` lines in the file, the names padded to the longest of them.
    const auto octets = [](int combien) {
        const qsizetype largeur = combien ? QByteArray::number(combien - 1).size() + 3 : 0;
        QByteArray o;
        for (int i = 0; i < combien; ++i)
            o += ("NOM" + QByteArray::number(i)).leftJustified(largeur, ' ') + "\tZo\xe9 ?\t\x8c\t\r\n";
        return o;
    };
    const QString fichier = QStringLiteral("C:\\DATAS\\~liste.txt");
    const auto ecrit = [&](int combien) {
        EcritureListe e(titre);
        LignesListe enCours;
        for (int i = 0; i < combien; ++i) {
            enCours << lignes[i];
            e.suit(enCours);
        }
        e.termine(enCours);
    };
    const QByteArray entete = "Liste des El\xe8ves pr\xe9inscrits\r\n\r\n";
    for (int combien : {0, 1, 5000}) {
        ecrit(combien);
        EXPECT_EQ(root.readFile(fichier), entete + octets(combien)) << combien;
    }
    EcritFichierListe(LignesListe(lignes), titre);
    EXPECT_EQ(root.readFile(fichier), entete + octets(5000));

    struct Cas {
        FullDisk kind;
        qint64 place;
    } const cas[] = {// no room, room for part of the first piece, for the first piece only
                     {FullDisk::FolderLimit, 0},      {FullDisk::FolderLimit, 1000},
                     {FullDisk::FolderLimit, 70000},  {FullDisk::FileSizeLimit, 0},
                     {FullDisk::FileSizeLimit, 70000}};
    for (const Cas& c : cas) {
        SCOPED_TRACE(std::string(nameOf(c.kind)) + " " + std::to_string(c.place));
        const auto avant = filesUnder(root.path());
        {
            DiskFull plein(c.kind, QStringLiteral("C:\\DATAS\\"), c.place);
            try {
                ecrit(5000);
                ADD_FAILURE() << "no failure";
            } catch (const plat::Error& e) {
                EXPECT_EQ(e.number(), 61);
            }
        }
        EXPECT_EQ(filesUnder(root.path()), avant);
    }
}

TEST_F(ListeTest, GridKeepsTheFirstTwoWidthsOfTheLastBuild)
{
    GrilleEleves grille;
    const int defaut = ui::pixelsToTwips(grille.horizontalHeader()->defaultSectionSize());
    ListeEleves large{{u("a"), u("b"), u("c")}, {u("x\ty\tz\t")}, {3000, 4500, 6000}};
    RemplitGrille(grille, large);
    EXPECT_EQ(LargeursDeDepart(grille, 4), (std::vector<int>{3000, 4500, defaut, defaut}));
    EXPECT_EQ(LargeursDeDepart(grille, 1), (std::vector<int>{3000}));

    // A line with a Tab inside a value shifts its cells; the one past the last column is
    // dropped.
    ListeEleves decale{{u("a"), u("b")}, {u("x\ty\tz\t")}, {900, 900}};
    RemplitGrille(grille, decale);
    EXPECT_EQ(grille.columnCount(), 2);
    EXPECT_EQ(grille.text(1, 1), u("y"));
}

TEST_F(ListeTest, HeadingsStayInViewAndOutOfTheSelection)
{
    ListeEleves liste{{u("Nom"), u("Prénom")}, {}, {1500, 1500}};
    for (int i = 1; i <= 80; ++i)
        liste.lignes << QStringLiteral("NOM%1\tP%1\t").arg(i);
    GrilleEleves grille;
    grille.resize(300, 200);
    grille.show();
    RemplitGrille(grille, liste);
    // The list's row numbers: row 0 the headings, row r the r-th pupil.
    ASSERT_EQ(grille.rowCount(), 81);
    EXPECT_EQ(grille.text(0, 1), u("Prénom"));
    EXPECT_EQ(grille.text(3, 0), u("NOM3"));
    EXPECT_EQ(grille.model()->headerData(1, Qt::Horizontal).toString(), u("Prénom"));

    // The headings are the grid's fixed bar, row 0 is not among the rows that scroll.
    EXPECT_TRUE(grille.isRowHidden(0));
    EXPECT_TRUE(grille.horizontalHeader()->isVisible());
    EXPECT_EQ(grille.indexAt(QPoint(5, 2)).row(), 1);
    grille.scrollToBottom();
    EXPECT_TRUE(grille.horizontalHeader()->isVisible());
    EXPECT_GT(grille.indexAt(QPoint(5, 2)).row(), 1);

    // The keys never reach the headings: up from the first pupil stays on it.
    grille.setCurrentCell(1, 0);
    QKeyEvent haut(QEvent::KeyPress, Qt::Key_Up, Qt::NoModifier);
    QApplication::sendEvent(&grille, &haut);
    EXPECT_EQ(grille.currentRow(), 1);
    QKeyEvent debut(QEvent::KeyPress, Qt::Key_Home, Qt::ControlModifier);
    QApplication::sendEvent(&grille, &debut);
    EXPECT_EQ(grille.currentRow(), 1);

    // A new build hides its heading row again.
    RemplitGrille(grille, ListeEleves{{u("Nom")}, {u("A\t")}, {900}});
    EXPECT_EQ(grille.rowCount(), 2);
    EXPECT_TRUE(grille.isRowHidden(0));
}

TEST_F(ListeTest, FreeFieldHeadingsFromParascol)
{
    // Created when missing: records 1 to 7, 12 and 13 blank, 8 to 11 never written.
    EXPECT_EQ(LitTitresDivers(), (TitresDivers{u("Divers 1"), u("Divers 2"), u("Divers 3"), u("Divers 4")}));
    const QByteArray cree = root.readFile(QStringLiteral("C:\\DATAS\\parascol.ini"));
    EXPECT_EQ(cree, QByteArray(350, ' ') + QByteArray(200, '\0') + QByteArray(100, ' '));

    // A label keeps its trailing blanks; a blank record gives the default heading.
    plat::RecordFile f(CheminEssai(QStringLiteral("C:\\DATAS\\parascol.ini")), 50);
    f.write(8, plat::FieldWriter().text(u("Piscine"), 50).data());
    f.write(9, QByteArray(50, ' '));
    f.close();
    EXPECT_EQ(LitTitresDivers(), (TitresDivers{u("Piscine") + QString(43, QLatin1Char(' ')), u("Divers 2"),
                                               u("Divers 3"), u("Divers 4")}));
}

} // namespace
} // namespace seltest
